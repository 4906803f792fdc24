// Project tree benchmark of the operators' client: a project whose campus.xml
// holds a very large campus (30,000 groups by default, each with its group
// lifts and floors) is loaded into the real TElevatorTree, shown offscreen as
// the main window shows it. Reports per run the seconds the load took and the
// campus elements read per second.

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bench/BenchCampus.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"

using namespace client;

namespace {

// A group's KOB repeats every 256 groups: the tree takes no more than a byte.
QByteArray campusXml(int groups, int lifts, int floors, int* elements)
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
                     "<CAMPUS created=\"14.12.2026 12:00:00\">\r\n";
    // The count starts at 1 for the CAMPUS element itself. With the defaults (30,000 groups, 2
    // lifts, 2 floors), each group adds 1 + 2 + 2 × (1 + 2) = 9 elements, so the total is 1 +
    // 270,000 = 270,001.
    int count = 1;
    // Appends n FLOOR elements, numbered from 0, with RelPos rising by 3000 a floor, and counts
    // each one.
    const auto addFloors = [&](int n) {
        for (int floor = 0; floor < n; ++floor) {
            xml += "<FLOOR Nr=\"" + QByteArray::number(floor) + "\" EAZText=\"" + QByteArray::number(floor) +
                   "\" RelPos=\"" + QByteArray::number(floor * 3000) + "\" RufeProg=\"4\" DoorProg=\"1\" />\r\n";
            ++count;
        }
    };
    for (int group = 0; group < groups; ++group) {
        // Groups share KOB values: group 300, for example, gets KOB 44, the same as group 44.
        const int kob = group % 256;
        // The group takes member 0 of its KOB's NeuronId, and its lifts take 1 to lifts, so within
        // a group no two ids repeat.
        xml += "<GROUP NeuronId=\"" + benchNeuronId(kob, 0).toLatin1() + "\" KOB=\"" + QByteArray::number(kob) +
               "\" GroupMembers=\"" + QByteArray::number(lifts) + "\" KOFloor=\"" + QByteArray::number(floors - 1) +
               "\" Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"Group " + QByteArray::number(group) + "\">\r\n";
        ++count;
        addFloors(floors);
        for (int lift = 0; lift < lifts; ++lift) {
            xml += "<GROUPLIFT NeuronId=\"" + benchNeuronId(kob, lift + 1).toLatin1() + "\" KOB=\"" +
                   QByteArray::number(kob) + "\" VKT-Nr=\"" + QByteArray::number(lift) +
                   "\" DoorCount=\"1\" KOFloor=\"" + QByteArray::number(floors - 1) +
                   "\" GroupOffset=\"0\" Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"VKT-" +
                   QByteArray(1, char('A' + lift % 26)) + "\">\r\n";
            ++count;
            addFloors(floors);
            xml += "</GROUPLIFT>\r\n";
        }
        xml += "</GROUP>\r\n";
    }
    xml += "</CAMPUS>\r\n";
    *elements = count;
    return xml;
}

} // namespace

int main(int argc, char* argv[])
{
    // Set before QApplication is constructed, so the platform is chosen then and no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Project tree benchmark of the operators' client"));
    parser.addHelpOption();
    const QCommandLineOption groupsOption(QStringLiteral("groups"), QStringLiteral("Groups of the campus."),
                                          QStringLiteral("n"), QStringLiteral("30000"));
    const QCommandLineOption liftsOption(QStringLiteral("lifts"), QStringLiteral("Group lifts per group (0 to 16)."),
                                         QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption floorsOption(QStringLiteral("floors"), QStringLiteral("Floors per group and lift."),
                                          QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Loads, each into a fresh tree."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({groupsOption, liftsOption, floorsOption, runsOption});
    parser.process(app);
    // toInt gives 0 on text it cannot parse, so the std::max and std::clamp calls below also keep
    // bad input inside the usable ranges.
    const int groups = std::max(1, parser.value(groupsOption).toInt());
    const int lifts = std::clamp(parser.value(liftsOption).toInt(), 0, 16);
    const int floors = std::clamp(parser.value(floorsOption).toInt(), 1, MaxTreeFloors);
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // Holds campus.xml and project.dat for every run; the directory is removed when main returns.
    QTemporaryDir project;
    int elements = 0;
    benchWriteFile(project.filePath(QStringLiteral("campus.xml")), campusXml(groups, lifts, floors, &elements));
    benchWriteFile(project.filePath(QStringLiteral("project.dat")),
                   "[GENERAL]\r\nProjectName=Bench\r\nViewTextRoot=Views\r\nElevatorFolderText=Lifts\r\n"
                   "EscalatorFolderText=Escalators\r\n");
    std::printf("campus: %d groups x %d lifts, %d floors each: %d elements\n", groups, lifts, floors, elements);

    // Each run builds a fresh tree, so nothing loaded in an earlier run carries over into the
    // timing.
    for (int run = 1; run <= runs; ++run) {
        TElevatorTree tree;
        tree.resize(260, 600);
        // Shown before the load, so the timed load includes the work of a visible tree.
        tree.show();
        QElapsedTimer timer;
        // Only LoadCampusXml is timed, not the construction or showing of the tree.
        timer.start();
        QString error;
        // A failed load ends the benchmark with the error text instead of reporting a time.
        if (!tree.LoadCampusXml(project.path(), QString(), TViewUpdateProgress(), &error))
            qFatal("cannot load the campus: %s", qPrintable(error));
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // The node count is taken after the timer is read, so it is not part of the timed load.
        const qsizetype nodes = tree.Model()->AllNodes().size();
        std::printf("run %d: %.3f s, %.0f elements/s, %lld nodes\n", run, seconds, elements / seconds,
                    static_cast<long long>(nodes));
        std::fflush(stdout);
    }
    return 0;
}
