// The played campus: what it reads from campus.xml, the state lines a new
// subscriber gets, and that its steps move lifts and answer calls.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "platform/demoserver/DemoCampus.h"

using namespace demoserver;

namespace {
// DEMO_TEST_DATA is the data folder set at build time. Its campus.xml holds three lifts, one group
// and one escalator, as the first test checks.
const QString CampusFile = QStringLiteral(DEMO_TEST_DATA "/campus.xml");

// Keeps only the text, so results compare as plain lists without audience or lli.
QByteArrayList texts(const QList<DemoCampus::Line>& lines)
{
    QByteArrayList out;
    for (const DemoCampus::Line& line : lines)
        out.append(line.text);
    return out;
}
} // namespace

class tst_DemoCampus : public QObject
{
    Q_OBJECT

private slots:
    void loadsLiftsGroupsAndEscalators();
    void refusesFileWithoutCampus();
    void stateOfNewSubscribers();
    void campusState();
    void playedLinesAreProtocolLines();
    void carCallIsServed();
    void groupLandingCallIsServed();
};

void tst_DemoCampus::loadsLiftsGroupsAndEscalators()
{
    DemoCampus campus;
    QString error;
    QVERIFY2(campus.load(CampusFile, &error), qPrintable(error));
    QCOMPARE(campus.liftCount(), 3);
    QCOMPARE(campus.groupCount(), 1);
    QCOMPARE(campus.escalatorCount(), 1);
    QVERIFY(campus.hasLift(512));
    QVERIFY(campus.hasLift(513));
    QVERIFY(campus.hasLift(771));
    QVERIFY(campus.hasGroup(528));
    QVERIFY(campus.hasEscalator(1024));
    QFile file(CampusFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // fileBytes must equal the file byte for byte, since clients get it through CAMPUS GETXML.
    QCOMPARE(campus.fileBytes(), file.readAll());
}

void tst_DemoCampus::refusesFileWithoutCampus()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.xml");
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A CAMPUS element with no members must be refused with error text.
    file.write("<?xml version=\"1.0\"?>\r\n<CAMPUS created=\"x\">\r\n</CAMPUS>\r\n");
    file.close();
    QString error;
    QVERIFY(!campus.load(empty, &error));
    QVERIFY(!error.isEmpty());
    // A file that does not exist also fails.
    QVERIFY(!campus.load(dir.filePath("missing.xml")));
    // The campus loaded before stays.
    QCOMPARE(campus.liftCount(), 3);
}

void tst_DemoCampus::stateOfNewSubscribers()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    // The full ordered list for group lift 513 at rest: floor 0, doors closed, no lit calls.
    QCOMPARE(
        campus.liftState(513),
        QByteArrayList({"513 MON ALIVE", "513 MON SYSSTAT 12288", "513 MON SHK 31", "513 MON FLOOR 0",
                        "513 MON POSMM 0", "513 MON DIRPHYS NONE", "513 MON DIREAZ NONE", "513 MON DOORA CLOSED",
                        "513 MON SPEED 0", "513 MON DOORLOCK OFF", "513 MON LANDING OFF", "513 MON CALLI 0 A ALLOFF"}));
    // A single lift is no group member and keeps its own landing calls.
    const QByteArrayList single = campus.liftState(771);
    QVERIFY(single.contains("771 MON SYSSTAT 0"));
    QVERIFY(single.contains("771 MON CALLA 0 A UP ALLOFF"));
    QCOMPARE(campus.groupState(528),
             QByteArrayList({"528 MON GROUPMODE 0", "528 MON CALLA 0 A UP ALLOFF", "528 MON CALLA 0 A DOWN ALLOFF"}));
    QCOMPARE(campus.escalatorState(1024),
             QByteArrayList({"1024 MON ESCALATOR ALIVE", "1024 MON ESCALATOR OK DRIVE UP"}));
    // An unknown lli gives an empty list, which is all the server sends a subscriber of such a
    // lift.
    QVERIFY(campus.liftState(999).isEmpty());
}

void tst_DemoCampus::campusState()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    // Brief with liveness per lift (floors in the group's numbering), the
    // escalators, then the special modes.
    QCOMPARE(campus.campusState(),
             QByteArrayList({"CAMPUS BRIEF 01A2B3C4D5F0 512 0 0 2", "CAMPUS ALIVE 01A2B3C4D5F0 512",
                             "CAMPUS BRIEF 01A2B3C4D5F1 513 0 1 2", "CAMPUS ALIVE 01A2B3C4D5F1 513",
                             "CAMPUS BRIEF 01A2B3C4D600 771 0 0 2", "CAMPUS ALIVE 01A2B3C4D600 771",
                             "CAMPUS ESCALATOR 1024 OK DRIVE UP", "CAMPUS ALIVE  1024",
                             "CAMPUS CUSBRIEF 01A2B3C4D5F0 512 0 0 0", "CAMPUS CUSBRIEF 01A2B3C4D5F1 513 0 0 0",
                             "CAMPUS CUSBRIEF 01A2B3C4D600 771 0 0 0"}));
}

void tst_DemoCampus::playedLinesAreProtocolLines()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    QSet<QByteArray> kinds;
    // The campus plays from a fixed seed, so these 2000 steps and the kinds they show are the same
    // in every run.
    for (int i = 0; i < 2000; ++i) {
        for (const DemoCampus::Line& line : campus.step()) {
            const QList<QByteArray> words = line.text.split(' ');
            switch (line.audience) {
            case DemoCampus::Audience::Campus:
                QCOMPARE(words[0], QByteArray("CAMPUS"));
                kinds.insert("CAMPUS " + words[1]);
                break;
            case DemoCampus::Audience::Lift:
            case DemoCampus::Audience::Group:
            case DemoCampus::Audience::Escalator:
                // Subscription lines start with their own lli, the key dispatch matches clients
                // by.
                QCOMPARE(words[0].toInt(), line.lli);
                QCOMPARE(words[1], QByteArray("MON"));
                kinds.insert(words[2]);
                break;
            }
            // Any FLOOR line must stay within floors 0..4.
            if (words.size() > 3 && words[2] == "FLOOR") {
                QVERIFY(words[3].toInt() >= 0);
                QVERIFY(words[3].toInt() <= 4);
            }
        }
    }
    // Over a while the play shows travel, doors, calls, modes and the campus lines.
    for (const char* kind : {"FLOOR", "POSMM", "DIRPHYS", "DIREAZ", "DOORA", "SPEED", "CALLI", "CALLA", "SYSSTAT",
                             "ESCALATOR", "CAMPUS BRIEF", "CAMPUS ALIVE", "CAMPUS CUSBRIEF", "CAMPUS ESCALATOR"})
        QVERIFY2(kinds.contains(kind), kind);
}

void tst_DemoCampus::carCallIsServed()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    // Floor 2 of group lift 513 is floor 3 of its group.
    QCOMPARE(texts(campus.carCall(513, 2)), QByteArrayList({"513 MON CALLI 3 A ON"}));
    // A lit call gives no second lamp line.
    QVERIFY(campus.carCall(513, 2).isEmpty()); // already lit
    // Lift 513 has floors 0..3, so floor 4 is refused.
    QVERIFY(campus.carCall(513, 4).isEmpty()); // the lift has floors 0..3
    bool served = false;
    // Up to 500 steps; the loop ends at the first step that turns the lamp off.
    for (int i = 0; i < 500 && !served; ++i)
        served = texts(campus.step()).contains("513 MON CALLI 3 A OFF");
    QVERIFY(served);
    // The lift stands at its own floor 2, while the lamp line used the group's floor 3.
    QVERIFY(campus.liftState(513).contains("513 MON FLOOR 2"));
}

void tst_DemoCampus::groupLandingCallIsServed()
{
    DemoCampus campus;
    QVERIFY(campus.load(CampusFile));
    // Down call on group floor 4, sent to the group controller 528.
    QCOMPARE(texts(campus.landingCall(528, 4, false)), QByteArrayList({"528 MON CALLA 4 A DOWN ON"}));
    // The group state keeps the lit lamp until a lift serves the call.
    QVERIFY(campus.groupState(528).contains("528 MON CALLA 4 A DOWN ON"));
    bool served = false;
    for (int i = 0; i < 500 && !served; ++i)
        served = texts(campus.step()).contains("528 MON CALLA 4 A DOWN OFF");
    QVERIFY(served);
}

QTEST_GUILESS_MAIN(tst_DemoCampus)
#include "tst_DemoCampus.moc"
