// View file benchmark of the operators' client: the real Skyvane program,
// offscreen, starts on a project whose last view is a custom view file, once
// per case: files within the 16 MiB cap that ask for much (many pictures,
// large minimum sizes, a wide text strip, repeated properties) and views as
// large as the bounds let through, beside an empty view. A stop request
// (SIGTERM) goes out as soon as the project begins to open. Per case it
// prints the seconds until the view is shown or refused, the seconds from
// the stop request to the program's end and its exit code, and the
// program's peak resident memory. --skyvane runs another build's program
// (an older one, for its figures), under --timeout and --memory-limit so a
// case that runs away ends; --campus-changed has the project bring the view
// up to a new campus description first, as it does after a bus scan.

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchCampus.h"

namespace {

struct Case
{
    QString name;
    QByteArray view;
};

QByteArray viewOf(const QByteArray& blocks)
{
    return "object MainElevatorBox: TElevatorScrollBox\r\n  Width = 1000\r\n  Height = 660\r\n" + blocks + "end\r\n";
}

QByteArray minimalPictures(int count)
{
    return QByteArray("  object TMiniElevatorImage\r\n  end\r\n").repeated(count);
}

// Overview boxes that each look different (a name of their own), in rows of
// perRow, or stacked in one place (perRow 0), where every one is drawn.
QByteArray namedBoxes(int count, int width, int height, int perRow, const QList<int>& liftIds = {})
{
    QByteArray blocks;
    for (int i = 0; i < count; ++i) {
        const int x = perRow ? (i % perRow) * (width + 4) : 0;
        const int y = perRow ? 22 + (i / perRow) * (height + 4) : 22;
        blocks += "  object TMiniElevatorImage\r\n    Left = " + QByteArray::number(x) +
                  "\r\n    Top = " + QByteArray::number(y) + "\r\n    ControlName = 'Lift " + QByteArray::number(i) +
                  "'\r\n    width = " + QByteArray::number(width) + "\r\n    height = " + QByteArray::number(height) +
                  "\r\n";
        if (!liftIds.isEmpty())
            blocks += "    LiftID = " + QByteArray::number(liftIds.value(i)) + "\r\n";
        blocks += "  end\r\n";
    }
    return blocks;
}

// A BMP file of width x height pixels in one colour, 8 bits a pixel, run-length
// encoded: a few kilobytes for tens of millions of pixels.
QByteArray runLengthBmp(int width, int height)
{
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        for (int left = width; left > 0; left -= 255) {
            rows += char(std::min(left, 255));
            rows += char(1);
        }
        rows += QByteArray("\0\0", 2);
    }
    rows += QByteArray("\0\1", 2);
    QByteArray palette(256 * 4, '\0');
    palette[4] = char(0x60);
    palette[5] = char(0xA0);
    palette[6] = char(0x60);
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i)
            b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    };
    const quint32 offset = 14 + 40 + quint32(palette.size());
    QByteArray file = "BM" + le32(offset + quint32(rows.size())) + le32(0) + le32(offset);
    file += le32(40) + le32(quint32(width)) + le32(quint32(height)) + QByteArray("\1\0\x08\0", 4) + le32(1) +
            le32(quint32(rows.size())) + le32(2835) + le32(2835) + le32(256) + le32(0);
    return file + palette + rows;
}

// Nested views, each with an embedded background of width x height pixels.
QByteArray viewsWithBackgrounds(int count, int width, int height)
{
    const QByteArray bmp = runLengthBmp(width, height);
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = char((quint32(bmp.size()) >> (8 * i)) & 0xFF);
    const QByteArray hex = (length + bmp).toHex().toUpper();
    QByteArray blocks;
    for (int i = 0; i < count; ++i) {
        blocks += "  object TElevatorScrollBox\r\n    Left = " + QByteArray::number(10 + 300 * i) +
                  "\r\n    Top = 30\r\n    Width = 280\r\n    Height = 300\r\n    BackBitmap.Data = {\r\n";
        for (qsizetype at = 0; at < hex.size(); at += 64)
            blocks += "      " + hex.mid(at, 64) + "\r\n";
        blocks += "    }\r\n  end\r\n";
    }
    return blocks;
}

QList<Case> cases(const QList<int>& largestCampusLifts)
{
    QList<Case> list;
    list.append({QStringLiteral("empty view"), viewOf({})});
    list.append({QStringLiteral("460,000 minimal pictures"), viewOf(minimalPictures(460000))});
    list.append({QStringLiteral("20,000 minimal pictures"), viewOf(minimalPictures(20000))});
    list.append({QStringLiteral("3 pictures, minimum 16000x16000"),
                 viewOf(QByteArray("  object TMiniElevatorImage\r\n    Constraints.MinHeight = 16000\r\n"
                                   "    Constraints.MinWidth = 16000\r\n  end\r\n")
                            .repeated(3))});
    list.append({QStringLiteral("status strip 100000x2000"),
                 viewOf("  object TElevatorImage\r\n    TxtLayerStatus.AutoWidth = False\r\n"
                        "    TxtLayerStatus.Width = 100000\r\n    TxtLayerStatus.Height = 2000\r\n"
                        "    TxtLayerStatus.Text = 'Out of service'\r\n  end\r\n")});
    // One picture and 1,150,000 lines that set one property again and again.
    list.append(
        {QStringLiteral("1,150,000 property lines"),
         viewOf("  object TMiniElevatorImage\r\n" + QByteArray("    Left = 1\r\n").repeated(1150000) + "  end\r\n")});
    list.append({QStringLiteral("largest campus: 2,032 boxes 100x62"),
                 viewOf(namedBoxes(2032, 100, 62, 40, largestCampusLifts))});
    list.append({QStringLiteral("9,999 boxes (the number bound)"), viewOf(namedBoxes(9999, 40, 62, 100))});
    // With their name strips just below the pixel bound.
    list.append(
        {QStringLiteral("1,800 boxes 256x256 stacked (the pixel bound)"), viewOf(namedBoxes(1800, 256, 256, 0))});
    list.append({QStringLiteral("name strip 16384x7900 (the pixel bound)"),
                 viewOf("  object TMiniElevatorImage\r\n    ControlName = 'Wide'\r\n"
                        "    TxtLayerName.AutoWidth = False\r\n    TxtLayerName.Width = 16384\r\n"
                        "    TxtLayerName.Height = 7900\r\n  end\r\n")});
    list.append({QStringLiteral("3 views, backgrounds 8192x4096"), viewOf(viewsWithBackgrounds(3, 8192, 4096))});
    return list;
}

struct Outcome
{
    double shownSeconds = -1; // until the view was shown or refused
    double endSeconds = -1;   // from the stop request to the end
    int exitCode = -1;        // -1: killed by a signal
    int signal = 0;
    long peakKb = 0;
    bool refused = false;
    bool stoppedByForce = false;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    benchWriteFile(path, bytes);
}

// The settings, project and view of one run under appData.
void writeInstallation(const QString& appData, const QString& database, const QByteArray& campus,
                       const QByteArray& view, bool campusChanged)
{
    const QString client = appData + QStringLiteral("/Brightmoor/Skyvane-Client");
    const QString project = client + QStringLiteral("/data/Bench");
    QDir().mkpath(project);
    const QString db = appData + QStringLiteral("/ele.fdb");
    QFile::remove(db);
    if (!QFile::copy(database, db)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(database));
        std::exit(1);
    }
    QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(client + QStringLiteral("/Skyvane.ini"),
              "[GENERAL]\r\nLoginMode=0\r\nSHOWSPLASH=0\r\nLOADLASTPROJECT=1\r\nLASTPROJECT=Bench\r\n"
              "ShowZarnServerConnectError=0\r\nDB=" +
                  db.toLocal8Bit() + "\r\nDB_USER=SYSDBA\r\n");
    // The campus stamp the view was last brought up to: the same one, and the
    // view is shown as it is; another one, and the project reads it first to
    // bring it up to the campus, and writes it again.
    writeFile(project + QStringLiteral("/project.dat"),
              "[GENERAL]\r\nProjectName=Bench\r\nLastView=5Bench View\r\nVIEWCAMPUSUPDATE=" +
                  QByteArray(campusChanged ? "earlier" : "bench") +
                  "\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=1\r\nDB-CONNECTION=" + db.toLocal8Bit() +
                  "\r\n\r\n[CustomView1]\r\nNAME=Bench View\r\n");
    writeFile(project + QStringLiteral("/campus.xml"), campus);
    writeFile(project + QStringLiteral("/CustomView1.dfm"), view);
}

Outcome run(const QString& skyvane, const QString& appData, int timeoutSeconds, long memoryLimitMb)
{
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const QByteArray program = QFile::encodeName(skyvane);
    const QByteArray runtime = QFile::encodeName(appData + QStringLiteral("/run"));
    QDir().mkpath(QString::fromLocal8Bit(runtime));
    QFile::setPermissions(QString::fromLocal8Bit(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray data = QFile::encodeName(appData);
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::setenv("COMMON_APPDATA", data.constData(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtime.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const rlimit limit{rlim_t(memoryLimitMb) * 1024 * 1024, rlim_t(memoryLimitMb) * 1024 * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
        ::execl(program.constData(), program.constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);

    Outcome outcome;
    QByteArray output;
    qint64 stopAt = -1;
    bool ended = false;
    int status = 0;
    rusage usage = {};
    while (!ended) {
        pollfd fd{out[0], POLLIN, 0};
        ::poll(&fd, 1, 50);
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, got);
        const double now = clock.elapsed() / 1000.0;
        if (outcome.shownSeconds < 0 && (output.contains("started with the project") ||
                                         output.contains("is not shown:") || output.contains("cannot be read:"))) {
            outcome.shownSeconds = now;
            outcome.refused = !output.contains("started with the project");
        }
        // The database is attached as the project opens, before its last
        // view is shown; a view refused before that leaves the error box
        // standing, and the request comes then.
        if (stopAt < 0 && (output.contains("Opening database") || outcome.shownSeconds >= 0)) {
            stopAt = clock.elapsed();
            ::kill(child, SIGTERM);
        }
        if (!outcome.stoppedByForce && now > timeoutSeconds) {
            ::kill(child, SIGKILL);
            outcome.stoppedByForce = true;
        }
        ended = ::wait4(child, &status, WNOHANG, &usage) == child;
    }
    ::close(out[0]);
    if (stopAt >= 0 && !outcome.stoppedByForce)
        outcome.endSeconds = (clock.elapsed() - stopAt) / 1000.0;
    outcome.peakKb = usage.ru_maxrss;
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        outcome.signal = WTERMSIG(status);
    if (qEnvironmentVariableIsSet("BENCH_VIEWFILES_OUTPUT"))
        std::fprintf(stderr, "%s\n", output.right(2000).constData());
    return outcome;
}

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Starts Skyvane on view files that ask for much."));
    options.addHelpOption();
    const QCommandLineOption skyvaneOption(QStringLiteral("skyvane"), QStringLiteral("The Skyvane program to run."),
                                           QStringLiteral("path"), QStringLiteral(ZARN_BENCH_SKYVANE));
    const QCommandLineOption databaseOption(QStringLiteral("database"),
                                            QStringLiteral("An empty database that each run copies."),
                                            QStringLiteral("path"), QStringLiteral(ZARN_BENCH_ELE_FDB));
    const QCommandLineOption timeoutOption(QStringLiteral("timeout"),
                                           QStringLiteral("Seconds after which a run is ended by force (120)."),
                                           QStringLiteral("s"), QStringLiteral("120"));
    const QCommandLineOption memoryOption(QStringLiteral("memory-limit"),
                                          QStringLiteral("Address space a run may take, in MiB (5120)."),
                                          QStringLiteral("MiB"), QStringLiteral("5120"));
    const QCommandLineOption casesOption(
        QStringLiteral("cases"), QStringLiteral("Numbers of the cases to run, from 1 (all)."), QStringLiteral("list"));
    const QCommandLineOption changedOption(QStringLiteral("campus-changed"),
                                           QStringLiteral("The campus changed since the view was written: the "
                                                          "project brings the view up to it first."));
    options.addOptions({skyvaneOption, databaseOption, timeoutOption, memoryOption, casesOption, changedOption});
    options.process(app);
    const QString skyvane = options.value(skyvaneOption);
    const int timeout = std::max(5, options.value(timeoutOption).toInt());
    const long memoryLimit = std::max(512L, options.value(memoryOption).toLong());

    BenchCampus largest;
    largest.couplers = 254;
    largest.liftsPerGroup = 8;
    largest.floors = 4;
    const QByteArray campus = largest.campusXml();
    const QList<Case> all = cases(largest.liftIds());
    QList<int> chosen;
    for (const QString& number : options.value(casesOption).split(QLatin1Char(','), Qt::SkipEmptyParts))
        chosen.append(number.toInt());

    std::printf("Skyvane: %s%s\n", qPrintable(skyvane),
                options.isSet(changedOption) ? "; the campus changed since the view was written" : "");
    std::printf("stop request as the database is opened, else once the view is shown or refused; ended by force "
                "after %d s; address space %ld MiB\n",
                timeout, memoryLimit);
    std::printf("%-3s %-46s %8s %10s %10s %9s %6s %s\n", "#", "case", "file MB", "view s", "stop->end s", "peak MiB",
                "exit", "view");
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!chosen.isEmpty() && !chosen.contains(int(i + 1)))
            continue;
        QTemporaryDir appData;
        writeInstallation(appData.path(), options.value(databaseOption), campus, all[i].view,
                          options.isSet(changedOption));
        const double load = loadAverage();
        const Outcome outcome = run(skyvane, appData.path(), timeout, memoryLimit);
        const QString view = outcome.stoppedByForce     ? QStringLiteral("not done, ended by force")
                             : outcome.shownSeconds < 0 ? QStringLiteral("never shown")
                             : outcome.refused          ? QStringLiteral("refused")
                                                        : QStringLiteral("shown");
        const QString exit =
            outcome.signal ? QStringLiteral("sig %1").arg(outcome.signal) : QString::number(outcome.exitCode);
        std::printf("%-3lld %-46s %8.1f %10s %10s %9.0f %6s %s (load %.1f)\n", qlonglong(i + 1),
                    qPrintable(all[i].name), all[i].view.size() / 1e6,
                    outcome.shownSeconds < 0 ? "-" : qPrintable(QString::number(outcome.shownSeconds, 'f', 1)),
                    outcome.endSeconds < 0 ? "-" : qPrintable(QString::number(outcome.endSeconds, 'f', 1)),
                    outcome.peakKb / 1024.0, qPrintable(exit), qPrintable(view), load);
        std::fflush(stdout);
    }
    return 0;
}
