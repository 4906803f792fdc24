/*
 * Drives the VKT recording window and its detail window through a started client program that
 * talks to a local line server. The tests check the exact command lines the client sends and how
 * the windows react to the server's replies. Each test starts the program with a campus holding
 * group lift 256 and single lift 512, shows the window for one lift, then feeds MON RECSTATUS or
 * FILE lines through reply(), which waits until the window has handled them. The client sends
 * asynchronously, so every check of outgoing lines first calls syncLines(), whose marker request
 * arrives after anything sent before it, and counts lines only from an index noted before the
 * action. Recordings are built in memory from driveRecords() and are either written into the
 * project folder or sent as hex in a FILE reply.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QFileInfo>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPdfWriter>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include "client/core/ClientGlobals.h"
#include "client/core/MonitorWindows.h"
#include "client/core/TCurrentProject.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/database/TEleDB.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/core/recording/VktRecordingTools.h"
#include "client/core/tests/VktRecordingBuilder.h"
#include "client/forms/SkyvaneProgram.h"
#include "client/forms/TMainForm.h"
#include "client/forms/service/TfrmFileTransfer.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/recordings/TfrmVktRec.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ParsedMarks.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;
using namespace client::VktRecordingBuilder;

namespace {

// Group 272 (KOB 1) whose lift 256 starts at the group's floor 1; single lift 512 (KOB 2).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="1" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="U1" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="E" RelPos="3000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="2" EAZText="1" RelPos="6000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="1" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="U1" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="E" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="1" RelPos="6000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// A drive: standing at E (0 mm), then up through floor 1 (3000 mm) to stand at floor 2 (6000 mm).
QByteArray driveRecords()
{
    // Each curve point becomes one record and the call follows as a ninth, so the playback check
    // later counts exactly nine records.
    QByteArray records;
    // Pairs are {speed, position in mm}. Speed is zero only at the first two points and the last
    // one, which the detail chart treats as standing. The points at 2995 and 3005 pass floor 1
    // while moving.
    const QList<std::pair<int, int>> curve{{0, 0},       {0, 20},      {500, 1500}, {1000, 2995},
                                           {1000, 3005}, {1000, 4500}, {500, 5800}, {0, 5990}};
    for (int i = 0; i < curve.size(); ++i) {
        const auto [speed, position] = curve.at(i);
        // Each point is stamped ms(10, 0, i), one step per index. Its payload is the position as
        // four little-endian bytes followed by the speed as two.
        records += record(31, ms(10, 0, i), le32(quint32(position)) + le16(quint16(speed)));
    }
    // A call as the statistic records it: STATS-IDR floor 2, controller 0.
    records += record(20, ms(10, 0, 9), bytes({0x20, 0x02, 0x01}));
    return records;
}

} // namespace

// Each test gets a fresh server and fixture in init() and loses them in cleanup(), so no window,
// file or connection outlives a test. The private helpers are shared by all tests.
class tst_TfrmVktRec : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Each row gives the three filter boxes, which button is clicked, and the one REC line
    // expected. An empty line means a filter message is expected instead of a command.
    void filterTable_data();
    void filterTable();
    void statusSetsTheBoxesBack();
    void statePanel_data();
    void statePanel();
    void automaticCycle();
    void failedFetchEndsTheCycle_data();
    void failedFetchEndsTheCycle();
    void droppedCallbackEndsTheCycle();
    void fetchWaitsForABusyFileWindow();
    void refusedGetFileSaysWhy();
    void manualGetFileKeepsTheAutomaticRestart();
    void fileKeepsTheLiftOfTheRequest();
    void nothingSentWithoutALift();
    void toolbarItemShowsTheWindow();
    void fileListAndDelete();
    void fileListLeavesOutWhatIsNoFile();
    void floorNameAt_data();
    void floorNameAt();
    void detailDrawsTheCurve();
    void converterHandsOverToPlayback();
    void failedConversionSaysSo();
    void convertedFileThatDoesNotLoadLeavesPlayback();
    void followsLanguageAndTheme();

private:
    // With a database, playback can be entered.
    bool startProgram(bool database = false);
    TfrmVktRec* window() const { return m_fixture->program()->frmVktRec(); }
    TfrmVktRecDetail* detail() const { return m_fixture->program()->frmVktRecDetail(); }
    // Shows the window for lift Lli and waits for its first status request.
    bool showFor(int Lli);
    // Counts the lines equal to line among those the server received from index from on. A caller
    // that notes the size first therefore sees only lines caused by what it does next.
    qsizetype count(const QByteArray& line, qsizetype from = 0) const;
    // Asks the server for something whose line is known and waits for it: what
    // the client sent before is then all there.
    bool syncLines();
    // A reply from the server, waited for until the window has had it.
    bool reply(const QByteArray& line);
    // Resolves name inside the running project's folder, where the window looks for rec_*.bin
    // recordings.
    QString projectFile(const QString& name) const;

    // Plays the monitor server: it keeps every line the client sends, in order, and is the peer
    // for every reply.
    std::unique_ptr<LineServer> m_server;
    // Created only when startProgram(true) asks for a database; otherwise it stays empty.
    std::unique_ptr<TestDatabase> m_database;
    // Owns the running program. It is reset first in cleanup, so the program closes before its
    // server and database go.
    std::unique_ptr<SkyvaneFixture> m_fixture;
    TMainForm* m_form = nullptr;
    // Installed after the program starts; reply() uses it to know when the window has handled a
    // server line.
    ParsedMarks m_marks;
    // Numbers the marker requests of syncLines(), so each marker line is unique and can be counted
    // over the whole list.
    int m_syncs = 0;
};

void tst_TfrmVktRec::init()
{
    // A listening server is needed before startProgram, because its port goes into the project
    // file.
    m_server = std::make_unique<LineServer>();
    QVERIFY(m_server->listen());
    m_fixture = std::make_unique<SkyvaneFixture>();
    // Cleared here because a test may fail before startProgram sets it.
    m_form = nullptr;
}

void tst_TfrmVktRec::cleanup()
{
    // Order matters: the program goes first, then the marks hooked into it, then the server and
    // database it used.
    m_fixture.reset();
    m_marks.uninstall();
    m_server.reset();
    m_database.reset();
}

bool tst_TfrmVktRec::startProgram(bool database)
{
    // These settings start without login, load the Tower project at once on a fixed screen size,
    // and turn off connection-error messages.
    QStringList settings{QStringLiteral("LoginMode=0"),
                         QStringLiteral("Flag=FFFFFFFF"),
                         QStringLiteral("LOADLASTPROJECT=1"),
                         QStringLiteral("LASTPROJECT=Tower"),
                         QStringLiteral("SCREEN_WIDTH=1000"),
                         QStringLiteral("SCREEN_HEIGHT=700"),
                         QStringLiteral("ShowZarnServerConnectError=0")};
    // The project points at the local server's port with reconnect off, so a dropped connection is
    // not retried during a test.
    QByteArray project =
        "[GENERAL]\r\nProjectName=Tower\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + m_server->portText().toLatin1() +
        "\r\nAUTORECONNECT=0\r\n";
    // Only with a database does the project carry a DB connection. An invalid test database fails
    // the start before the program runs.
    if (database) {
        m_database = std::make_unique<TestDatabase>();
        if (!m_database->isValid())
            return false;
        settings << QStringLiteral("DB=") + m_database->path();
        project += "DB-CONNECTION=" + m_database->path().toLocal8Bit() + "\r\n";
    }
    m_fixture->writeSettings(settings);
    m_fixture->writeProject(QStringLiteral("Tower"), project, CampusXml);
    // start() may return null; the return below then fails without waiting.
    m_form = m_fixture->start();
    m_marks.install();
    // Waits up to 20 s for the project to be ready and the client to be connected; tests that need
    // a lift call showFor next.
    return m_form && QTest::qWaitFor([this] { return m_form->Project()->Ready() && m_server->hasClient(); }, 20000);
}

bool tst_TfrmVktRec::showFor(int Lli)
{
    // The count is noted first, so a status request from an earlier showing does not count.
    const qsizetype before = m_server->lines.size();
    window()->ShowLift(Lli);
    const QByteArray status = QByteArray::number(Lli) + " REC STATUS";
    // True only if the window is visible and a fresh "<Lli> REC STATUS" line arrives within 10 s;
    // for 512 that is "512 REC STATUS".
    return window()->isVisible() && QTest::qWaitFor([&] { return count(status, before) > 0; }, 10000);
}

qsizetype tst_TfrmVktRec::count(const QByteArray& line, qsizetype from) const
{
    qsizetype n = 0;
    // Linear scan; a from at or beyond the end gives 0.
    for (qsizetype i = from; i < m_server->lines.size(); ++i)
        n += m_server->lines[i] == line ? 1 : 0;
    return n;
}

bool tst_TfrmVktRec::syncLines()
{
    // The first call yields sync1, the next sync2, and so on.
    const QString name = QStringLiteral("sync%1").arg(++m_syncs);
    // Lift 999 is not in the campus. The request only serves as a marker that the server receives
    // after everything the client sent before it.
    m_form->Monitor()->FileGet(999, name, QString(), QString());
    const QByteArray line = "999 FILEGET " + name.toLatin1();
    // Counts from the start of the list, which works because each marker name is used only once.
    return QTest::qWaitFor([&] { return count(line) > 0; }, 10000);
}

bool tst_TfrmVktRec::reply(const QByteArray& line)
{
    return m_marks.reply(*m_server, line);
}

QString tst_TfrmVktRec::projectFile(const QString& name) const
{
    return QDir(m_form->Project()->ProjectDir()).filePath(name);
}

// --- Filter and state ---------------------------------------------------------------

void tst_TfrmVktRec::filterTable_data()
{
    QTest::addColumn<bool>("detail");
    QTest::addColumn<bool>("driveCurve");
    QTest::addColumn<bool>("statistic");
    QTest::addColumn<bool>("restart");
    // '' when nothing goes out and the filter is asked for.
    QTest::addColumn<QByteArray>("sent");

    // 58111 is the sum of the single-box values below (767 + 32768 + 24576), so checking all three
    // boxes sends their union.
    QTest::newRow("all three, Start new") << true << true << true << false << QByteArray("512 REC START 58111");
    // Continue sends REC RESTART instead of REC START, with the same value.
    QTest::newRow("all three, Continue") << true << true << true << true << QByteArray("512 REC RESTART 58111");
    QTest::newRow("Detail only") << true << false << false << false << QByteArray("512 REC START 767");
    QTest::newRow("Drive Curve only") << false << true << false << false << QByteArray("512 REC START 32768");
    QTest::newRow("Statistic only") << false << false << true << true << QByteArray("512 REC RESTART 24576");
    // With no box checked, neither button sends anything, whichever one is clicked.
    QTest::newRow("none: asks for a filter") << false << false << false << false << QByteArray();
    QTest::newRow("none, Continue: asks too") << false << false << false << true << QByteArray();
}

void tst_TfrmVktRec::filterTable()
{
    QFETCH(bool, detail);
    QFETCH(bool, driveCurve);
    QFETCH(bool, statistic);
    QFETCH(bool, restart);
    QFETCH(QByteArray, sent);
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // No status reply comes in this test, so only these calls decide the boxes.
    rec->cbDetail()->setChecked(detail);
    rec->cbDriveCurve()->setChecked(driveCurve);
    rec->cbStatistic()->setChecked(statistic);
    const qsizetype before = m_server->lines.size();
    // Answers every message box with Yes and records its text, so a filter warning does not block
    // the click.
    MessageBoxes boxes(QMessageBox::Yes);
    (restart ? rec->btnContinue() : rec->btnStart())->click();
    // Waits until the click's lines, if any, have reached the server.
    QVERIFY(syncLines());
    const QByteArrayList lines = m_server->lines.mid(before);
    // Looks for any start or restart, not only the expected one, so an empty row also fails on a
    // wrong command.
    const bool anyRec = std::any_of(lines.cbegin(), lines.cend(), [](const QByteArray& line) {
        return line.startsWith("512 REC START") || line.startsWith("512 REC RESTART");
    });
    if (sent.isEmpty()) {
        QVERIFY(!anyRec);
        QCOMPARE(boxes.texts, QStringList{QStringLiteral("Please define a Filter")});
    } else {
        // Exactly one line, so the click must not send the command twice.
        QCOMPARE(count(sent, before), 1);
        QVERIFY(boxes.texts.isEmpty());
    }
}

void tst_TfrmVktRec::statusSetsTheBoxesBack()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    const auto boxes = [rec] {
        return QList<bool>{rec->cbDetail()->isChecked(), rec->cbDriveCurve()->isChecked(),
                           rec->cbStatistic()->isChecked()};
    };
    // State 1 with value 58111 checks all three boxes, the union used in filterTable.
    QVERIFY(reply("512 MON RECSTATUS 1 5 0 58111 0"));
    QCOMPARE(boxes(), (QList<bool>{true, true, true}));
    // Statistic needs both of its bits, Detail all of its own.
    QVERIFY(reply("512 MON RECSTATUS 1 5 0 " + QByteArray::number(0x8000 | 0x2000 | 0x00FF) + " 0"));
    QCOMPARE(boxes(), (QList<bool>{false, true, false}));
    // Another lift's state is not this window's.
    QVERIFY(reply("256 MON RECSTATUS 1 5 0 58111 0"));
    QCOMPARE(boxes(), (QList<bool>{false, true, false}));
    // A state other than active leaves the boxes as the user set them.
    QVERIFY(reply("512 MON RECSTATUS 2 5 0 0 0"));
    QCOMPARE(boxes(), (QList<bool>{false, true, false}));
}

void tst_TfrmVktRec::statePanel_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("themed");
    QTest::addColumn<QColor>("back");
    QTest::addColumn<QColor>("font");

    // In themed rows the panel must take the filter panel's window colour instead of a fixed back
    // colour.
    QTest::newRow("0 off") << 0 << 0 << "Recording Off ( 0 % used )" << true << QColor() << QColor(Qt::black);
    QTest::newRow("1 active") << 1 << 42 << "Recording Active ( 42 % used )" << false << QColor(Qt::red)
                              << QColor(Qt::white);
    QTest::newRow("2 stopped") << 2 << 100 << "Recording Stopped ( 100 % used )" << true << QColor()
                               << QColor(Qt::black);
    // State 6 reads as Stopped, like state 2.
    QTest::newRow("6 stopped") << 6 << 7 << "Recording Stopped ( 7 % used )" << true << QColor() << QColor(Qt::black);
    // States outside the known ones leave the state word empty but keep the percentage, and paint
    // black on black; -1 behaves the same as 7.
    QTest::newRow("7 unknown") << 7 << 3 << " ( 3 % used )" << false << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("-1 unknown") << -1 << 0 << " ( 0 % used )" << false << QColor(Qt::black) << QColor(Qt::black);
}

void tst_TfrmVktRec::statePanel()
{
    QFETCH(int, state);
    QFETCH(int, percent);
    QFETCH(QString, text);
    QFETCH(bool, themed);
    QFETCH(QColor, back);
    QFETCH(QColor, font);
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // First another state, so every field changes.
    rec->SetRecStatus(state == 1 ? 0 : 1, 1, 0, 0, 0);
    rec->SetRecStatus(state, percent, 0, 0, 0);
    QCOMPARE(rec->pnlState()->text(), text);
    const QPalette palette = rec->pnlState()->palette();
    // The filter panel is the reference for the theme colour, so the check holds under any theme.
    QCOMPARE(palette.color(QPalette::Window), themed ? rec->pnlFilter()->palette().color(QPalette::Window) : back);
    QCOMPARE(palette.color(QPalette::WindowText), font);
}

// --- The automatic cycle ------------------------------------------------------------

void tst_TfrmVktRec::automaticCycle()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // The status requests go on every 2 s while shown; the test drives the cycle by the replies alone.
    QCOMPARE(rec->Timer1()->interval(), 2000);
    QVERIFY(rec->Timer1()->isActive());
    // Stopped so that no poll adds REC STATUS lines or starts a fetch between the replies.
    rec->Timer1()->stop();
    rec->cbDetail()->setChecked(true);
    rec->cbStatistic()->setChecked(true);
    // With Auto 80% on, the window stops the recording itself once the reported percentage reaches
    // 80.
    rec->cbAuto80()->setChecked(true);
    const qsizetype before = m_server->lines.size();
    // 79 % is still below the limit, so no stop follows.
    QVERIFY(reply("512 MON RECSTATUS 1 79 0 24576 0"));
    QVERIFY(syncLines());
    QCOMPARE(count("512 REC STOP", before), 0);
    // The active report set the boxes: Statistic only.
    QVERIFY(!rec->cbDetail()->isChecked());
    // Reports at 80, 81, 82 and 83 % together must give exactly one REC STOP, not one per report.
    for (int i = 0; i < 4; ++i)
        QVERIFY(reply("512 MON RECSTATUS 1 " + QByteArray::number(80 + i) + " 0 24576 0"));
    QVERIFY(syncLines());
    QCOMPARE(count("512 REC STOP", before), 1);
    // AutoStopped marks that the window, not the user, ended this recording; the fetch and restart
    // below depend on it.
    QVERIFY(rec->AutoStopped());
    // Stopped: fetched once, however often it is said.
    for (int i = 0; i < 3; ++i)
        QVERIFY(reply("512 MON RECSTATUS 2 84 0 24576 0"));
    QVERIFY(syncLines());
    // FILEGET 4098 0 0 asks for the recording file. While FetchPending is set, the three stopped
    // reports give only one request.
    QCOMPARE(count("512 FILEGET 4098 0 0", before), 1);
    QVERIFY(rec->FetchPending());
    // Nothing is listed until the file's reply arrives.
    QVERIFY(rec->Files().isEmpty());

    // unwrapped(...).block() builds the file bytes, which must be saved unchanged: they are
    // compared byte for byte below.
    const QByteArray file = unwrapped(driveRecords()).block();
    const qsizetype beforeFile = m_server->lines.size();
    // Sent as upper-case hex here and lower case in the other tests, so both forms are read.
    QVERIFY(reply("512 FILE 4098 0 0 " + file.toHex().toUpper()));
    QTRY_COMPARE(rec->Files().size(), 1);
    const QString saved = rec->Files().first();
    // The name carries the lift in four hex digits (512 gives 0200, and 256 gives 0100 elsewhere),
    // then two six-digit groups.
    QVERIFY2(QFileInfo(saved).fileName().contains(QRegularExpression(QStringLiteral("^rec_0200_\\d{6}_\\d{6}\\.bin$"))),
             qPrintable(saved));
    // The file lands directly in the project folder. A trailing slash on ProjectDir, if any, is
    // cut so both sides compare without it.
    QCOMPARE(QFileInfo(saved).absolutePath(),
             QFileInfo(m_form->Project()->ProjectDir())
                 .absoluteFilePath()
                 .chopped(m_form->Project()->ProjectDir().endsWith(QLatin1Char('/')) ? 1 : 0));
    QCOMPARE(SkyvaneFixture::read(saved), file);
    // The new recording with the boxes as they are.
    QTRY_COMPARE(count("512 REC START 24576", beforeFile), 1);
    QVERIFY(!rec->AutoStopped());
    QVERIFY(!rec->FetchPending());
    // Further stopped reports before the next automatic stop fetch nothing.
    QVERIFY(reply("512 MON RECSTATUS 2 84 0 24576 0"));
    QVERIFY(syncLines());
    // Counted from before, so this is still the single request of the first cycle.
    QCOMPARE(count("512 FILEGET 4098 0 0", before), 1);
}

void tst_TfrmVktRec::failedFetchEndsTheCycle_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("message");
    // Busy and error answers end the fetch silently. A FILE whose block is of another kind, or too
    // short, ends it with the corrupt-file message.
    QTest::newRow("busy") << QByteArray("FILESTATUS BUSY") << false;
    QTest::newRow("error") << QByteArray("FILESTATUS ERROR") << false;
    QTest::newRow("another kind of file") << "512 FILE 4098 0 0 " + blockHeader(0x1003, 24).toHex() << true;
    QTest::newRow("too short") << QByteArray("512 FILE 4098 0 0 0000") << true;
}

void tst_TfrmVktRec::failedFetchEndsTheCycle()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, message);
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    rec->Timer1()->stop();
    rec->cbDriveCurve()->setChecked(true);
    rec->cbAuto80()->setChecked(true);
    QVERIFY(reply("512 MON RECSTATUS 1 90 0 32768 0"));
    // State 3 after an active report at 90 % starts the fetch too, as state 2 does in the other
    // tests.
    QVERIFY(reply("512 MON RECSTATUS 3 90 0 32768 0"));
    QVERIFY(rec->FetchPending());
    const qsizetype before = m_server->lines.size();
    // Created before the answer so any message the answer causes is caught and recorded.
    MessageBoxes boxes(QMessageBox::Yes);
    QVERIFY(reply(answer));
    // Waits up to 5 s for the window to give up the fetch.
    QTRY_VERIFY_WITH_TIMEOUT(!rec->FetchPending(), 5000);
    QVERIFY(!rec->AutoStopped());
    QVERIFY(syncLines());
    // A failed fetch sends no restart and clears AutoStopped, so the cycle ends here.
    QCOMPARE(count("512 REC START 32768", before), 0);
    QVERIFY(rec->Files().isEmpty());
    // No rec_* file of any kind is left in the project folder.
    QVERIFY(QDir(m_form->Project()->ProjectDir()).entryList({QStringLiteral("rec_*")}).isEmpty());
    QCOMPARE(boxes.texts,
             message ? QStringList{QStringLiteral("Recording corrupt - This is not a valid Recording-QRX-File")}
                     : QStringList());
}

void tst_TfrmVktRec::droppedCallbackEndsTheCycle()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    rec->Timer1()->stop();
    rec->cbDriveCurve()->setChecked(true);
    rec->cbAuto80()->setChecked(true);
    QVERIFY(reply("512 MON RECSTATUS 1 90 0 32768 0"));
    QVERIFY(reply("512 MON RECSTATUS 2 90 0 32768 0"));
    QVERIFY(rec->FetchPending());
    // The user closes the file window: the fetch will never answer.
    m_fixture->program()->frmFileTransfer()->close();
    // Closing the file window drops its callback at once, which clears both flags without waiting
    // for a reply.
    QVERIFY(!rec->FetchPending());
    QVERIFY(!rec->AutoStopped());
    // The next cycle fetches again.
    QVERIFY(syncLines());
    const qsizetype before = m_server->lines.size();
    QVERIFY(reply("512 MON RECSTATUS 1 95 0 32768 0"));
    QVERIFY(reply("512 MON RECSTATUS 2 95 0 32768 0"));
    QVERIFY(syncLines());
    // At 95 % with Auto 80% the window stops again, and the stopped report asks for the file once
    // more.
    QCOMPARE(count("512 REC STOP", before), 1);
    QVERIFY2(count("512 FILEGET 4098 0 0", before) == 1, m_server->lines.mid(before).join('\n').constData());
}

void tst_TfrmVktRec::fetchWaitsForABusyFileWindow()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    rec->Timer1()->stop();
    rec->cbDriveCurve()->setChecked(true);
    rec->cbAuto80()->setChecked(true);
    // The user downloads lift 256's configuration in the file window.
    TfrmFileTransfer* files = m_fixture->program()->frmFileTransfer();
    // QTemporaryDir removes the download target when it goes out of scope.
    QTemporaryDir folder;
    const QString config = folder.filePath(QStringLiteral("tower.qrx"));
    files->ShowFor(256, QStringLiteral("Tower A"), 0);
    // Answers question boxes with Yes and the save dialog with the queued path, recording the
    // texts and titles shown.
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << config;
    files->TBXItemDownload()->trigger();
    QVERIFY(syncLines());
    // Lift 256's configuration download is now running in the file window.
    QCOMPARE(count("256 FILEGET VKTCFG"), 1);

    // The recording is stopped at 90 %: its fetch waits, and the user's download goes on.
    const qsizetype before = m_server->lines.size();
    QVERIFY(reply("512 MON RECSTATUS 1 90 0 32768 0"));
    QVERIFY(reply("512 MON RECSTATUS 2 90 0 32768 0"));
    QVERIFY(syncLines());
    QCOMPARE(count("512 REC STOP", before), 1);
    // The busy file window holds the fetch back. REC STOP goes out but FILEGET does not, and the
    // window keeps AutoStopped without a pending fetch.
    QCOMPARE(count("512 FILEGET 4098 0 0", before), 0);
    QVERIFY(rec->AutoStopped());
    QVERIFY(!rec->FetchPending());
    QVERIFY(files->isVisible());
    // The file window still belongs to lift 256's download.
    QCOMPARE(files->Lli(), 256);
    // Hex 0102 becomes the two bytes written to the chosen path, which ends that download.
    QVERIFY(reply("256 FILE VKTCFG 0102"));
    QCOMPARE(SkyvaneFixture::read(config), QByteArray("\x01\x02"));

    // The next status poll finds it stopped and fetches; the file starts the next recording.
    const qsizetype polled = m_server->lines.size();
    // Called directly because the timer was stopped; this one poll asks for the status.
    rec->Timer1Timer();
    QTRY_COMPARE(count("512 REC STATUS", polled), 1);
    // Still stopped, and AutoStopped is still set, so this poll's reply now starts the fetch.
    QVERIFY(reply("512 MON RECSTATUS 2 90 0 32768 0"));
    QVERIFY(syncLines());
    QCOMPARE(count("512 FILEGET 4098 0 0", before), 1);
    QVERIFY(rec->FetchPending());
    QVERIFY(reply("512 FILE 4098 0 0 " + unwrapped(driveRecords()).block().toHex()));
    QTRY_COMPARE(rec->Files().size(), 1);
    QTRY_COMPARE(count("512 REC START 32768", before), 1);
}

// The user's click on "Get File" that the file window refuses is told why; the
// automatic fetch, asked again at every status poll, goes on without a word.
void tst_TfrmVktRec::refusedGetFileSaysWhy()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    rec->Timer1()->stop();
    TfrmFileTransfer* files = m_fixture->program()->frmFileTransfer();
    QTemporaryDir folder;
    files->ShowFor(256, QStringLiteral("Tower A"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << folder.filePath(QStringLiteral("tower.qrx"));
    files->TBXItemDownload()->trigger();
    QVERIFY(syncLines());

    // A manual click while the file window is busy sends nothing and shows a message titled like
    // the recording window.
    rec->btnGetFile()->click();
    QVERIFY(syncLines());
    QCOMPARE(count("512 FILEGET 4098 0 0"), 0);
    QCOMPARE(answers.texts,
             QStringList{QStringLiteral("The recording could not be fetched from the VKT.\nThe Filetransfer window is "
                                        "busy with another transfer. Please retry when it is done.")});
    QCOMPARE(answers.titles.value(0), rec->windowTitle());

    // Stopped at 90 % with "Auto 80%": the fetch waits, and nobody is asked.
    rec->cbDriveCurve()->setChecked(true);
    rec->cbAuto80()->setChecked(true);
    QVERIFY(reply("512 MON RECSTATUS 1 90 0 32768 0"));
    QVERIFY(reply("512 MON RECSTATUS 2 90 0 32768 0"));
    QVERIFY(syncLines());
    QVERIFY(rec->AutoStopped());
    QCOMPARE(count("512 FILEGET 4098 0 0"), 0);
    // Still only the message from the click; the automatic attempt showed none.
    QCOMPARE(answers.texts.size(), 1);

    // The user clicks while the cycle waits for that fetch: told why all the same.
    rec->btnGetFile()->click();
    QVERIFY(syncLines());
    QCOMPARE(count("512 FILEGET 4098 0 0"), 0);
    QCOMPARE(answers.texts.size(), 2);
    // The second click gets the same text as the first.
    QCOMPARE(answers.texts.value(1), answers.texts.value(0));
    // The refused click does not end the waiting cycle.
    QVERIFY(rec->AutoStopped());
}

void tst_TfrmVktRec::manualGetFileKeepsTheAutomaticRestart()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    rec->Timer1()->stop();
    rec->cbDriveCurve()->setChecked(true);
    rec->cbAuto80()->setChecked(true);
    const qsizetype before = m_server->lines.size();
    QVERIFY(reply("512 MON RECSTATUS 1 90 0 32768 0"));
    QVERIFY(reply("512 MON RECSTATUS 2 90 0 32768 0"));
    // The automatic fetch has been sent and is waiting for its file.
    QVERIFY(rec->FetchPending());
    // The user clicks "Get File" while the automatic fetch runs.
    rec->btnGetFile()->click();
    QVERIFY(syncLines());
    // Counted from before, which includes the automatic request, so the click adds no second
    // FILEGET.
    QCOMPARE(count("512 FILEGET 4098 0 0", before), 1);
    // The click leaves the cycle's flags as they were, so the file still restarts the recording
    // below.
    QVERIFY(rec->AutoStopped());
    QVERIFY(rec->FetchPending());
    QVERIFY(reply("512 FILE 4098 0 0 " + unwrapped(driveRecords()).block().toHex()));
    QTRY_COMPARE(rec->Files().size(), 1);
    QTRY_COMPARE(count("512 REC START 32768", before), 1);
}

void tst_TfrmVktRec::fileKeepsTheLiftOfTheRequest()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // No Auto 80% here: a plain manual fetch for lift 512.
    rec->btnGetFile()->click();
    QVERIFY(syncLines());
    QCOMPARE(count("512 FILEGET 4098 0 0"), 1);
    // The user moves on to lift 256 before the file comes.
    QVERIFY(showFor(256));
    // The answer names lift 512, and the saved file keeps that lift although the window now shows
    // 256.
    QVERIFY(reply("512 FILE 4098 0 0 " + unwrapped(driveRecords()).block().toHex()));
    const QDir folder(m_form->Project()->ProjectDir());
    QTRY_COMPARE(folder.entryList({QStringLiteral("rec_*.bin")}).size(), 1);
    QVERIFY(folder.entryList({QStringLiteral("rec_*.bin")}).first().startsWith(QLatin1String("rec_0200_")));
    // The list holds only the shown lift's recordings.
    QVERIFY(rec->Files().isEmpty());
    QVERIFY(showFor(512));
    // The file is listed once the window shows 512 again.
    QCOMPARE(rec->Files().size(), 1);
}

void tst_TfrmVktRec::toolbarItemShowsTheWindow()
{
    QVERIFY(startProgram());
    TElevatorTree* tree = m_form->ElevatorTree();
    // The toolbar item acts on the lift focused in the tree; the test waits for it to become
    // enabled after this focus.
    tree->SetFocusedNode(tree->FindLiftNode(512));
    auto* item = m_form->findChild<QAction*>(QStringLiteral("TBXItemVktRecording"));
    QVERIFY(item);
    QTRY_VERIFY(item->isEnabled());
    const qsizetype before = m_server->lines.size();
    // Triggering shows the window for the focused lift and checks the item.
    item->trigger();
    QVERIFY(window()->isVisible());
    QCOMPARE(window()->CurrentLLI(), 512);
    QVERIFY(item->isChecked());
    // Showing the window also starts the status requests.
    QTRY_VERIFY(count("512 REC STATUS", before) > 0);

    // The item checked is the window shown: clicked again it hides the window.
    item->trigger();
    QVERIFY(!window()->isVisible());
    QVERIFY(!item->isChecked());
}

void tst_TfrmVktRec::nothingSentWithoutALift()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // A null node leaves the window without a lift, reported as -1.
    rec->SelectNode(nullptr);
    QCOMPARE(rec->CurrentLLI(), -1);
    const qsizetype before = m_server->lines.size();
    // Poll, Get File and Stop each run once without a lift, and none of them may send a line for
    // lift -1.
    rec->Timer1Timer();
    rec->btnGetFile()->click();
    rec->btnStop()->click();
    QVERIFY(syncLines());
    const QByteArrayList lines = m_server->lines.mid(before);
    QVERIFY2(std::none_of(lines.cbegin(), lines.cend(), [](const QByteArray& l) { return l.startsWith("-1 "); }),
             lines.join('\n').constData());
    // Get File must not leave a callback waiting in the file window either.
    QVERIFY(!m_fixture->program()->frmFileTransfer()->HasCallback());
}

// --- The file list ------------------------------------------------------------------

void tst_TfrmVktRec::fileListAndDelete()
{
    QVERIFY(startProgram());
    // File times are set back from now, so their order on disk is fixed: the 080000 file is the
    // newest on disk but comes last in the list.
    const QDateTime now = QDateTime::currentDateTime();
    // Starts on 3.4 at 10:00, 12:00, 12:00 (the later file first) and 8:00; another lift's and a non-recording file.
    const auto write = [&](const QString& name, quint32 start, int ageSeconds) {
        Recording r = unwrapped(driveRecords());
        // startMs replaces the start time written in the block.
        r.startMs = start;
        QVERIFY(writeFile(projectFile(name), r.block(), now.addSecs(-ageSeconds)));
    };
    write(QStringLiteral("rec_0200_010101_100000.bin"), ms(10, 0, 0), 400);
    write(QStringLiteral("rec_0200_010101_120000.bin"), ms(12, 0, 0), 300);
    write(QStringLiteral("rec_0200_010101_120001.bin"), ms(12, 0, 0), 200);
    write(QStringLiteral("rec_0200_010101_080000.bin"), ms(8, 0, 0), 100);
    // Lift 256's file (0100) must not appear for 512.
    write(QStringLiteral("rec_0100_010101_130000.bin"), ms(13, 0, 0), 100);
    // A header of another kind under a valid 0200 name is also left out of the list.
    QVERIFY(writeFile(projectFile(QStringLiteral("rec_0200_010101_140000.bin")), blockHeader(0x1003, 24)));
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    const auto names = [rec] {
        QStringList list;
        for (const QString& file : rec->Files())
            list << QFileInfo(file).fileName().mid(9, 13);
        return list;
    };
    QCOMPARE(names(), (QStringList{"010101_120001", "010101_120000", "010101_100000", "010101_080000"}));
    // After loading, the first row holds the focus.
    QCOMPARE(QFileInfo(rec->FocusedFile()).fileName(), QStringLiteral("rec_0200_010101_120001.bin"));
    QCOMPARE(rec->VTFiles()->headerItem()->text(0), QStringLiteral("Recording Start on VKT"));
    // Column 2 shows the file size formatted by the current locale.
    QCOMPARE(rec->VTFiles()->topLevelItem(0)->text(2), QLocale().toString(QFileInfo(rec->Files().first()).size()));

    // The next node takes the focus; after the last, the one before it.
    rec->TBXItemDeleteFileClick();
    QCOMPARE(QFileInfo(rec->FocusedFile()).fileName(), QStringLiteral("rec_0200_010101_120000.bin"));
    QVERIFY(!QFile::exists(projectFile(QStringLiteral("rec_0200_010101_120001.bin"))));
    // Row 2 is the last of the three left, so after deleting it the focus moves back to the row
    // before.
    rec->VTFiles()->setCurrentItem(rec->VTFiles()->topLevelItem(2));
    rec->TBXItemDeleteFileClick();
    QCOMPARE(QFileInfo(rec->FocusedFile()).fileName(), QStringLiteral("rec_0200_010101_100000.bin"));
    QCOMPARE(names(), (QStringList{"010101_120000", "010101_100000"}));

    {
        MessageBoxes boxes(QMessageBox::Yes);
        // The first question is answered No, so nothing is deleted.
        boxes.answers << QMessageBox::No;
        rec->TBXItemDeleteAllClick();
        QCOMPARE(boxes.texts,
                 QStringList{QStringLiteral("Do you really want to delete ALL recording-files for this Lift?")});
    }
    // Both files survive the No.
    QCOMPARE(rec->Files().size(), 2);
    {
        MessageBoxes boxes(QMessageBox::Yes);
        // With the default Yes, all of lift 512's files go this time.
        rec->TBXItemDeleteAllClick();
    }
    QVERIFY(rec->Files().isEmpty());
    // Only this lift's recordings went.
    QCOMPARE(QDir(m_form->Project()->ProjectDir()).entryList({QStringLiteral("rec_*.bin")}),
             (QStringList{"rec_0100_010101_130000.bin", "rec_0200_010101_140000.bin"}));
}

// --- The detail window --------------------------------------------------------------

// Whatever stands in a recording's place in the project folder is left out of
// the list, and nothing waits on it or reads it without end.
void tst_TfrmVktRec::fileListLeavesOutWhatIsNoFile()
{
    QVERIFY(startProgram());
    // One real recording, which must be the only entry listed.
    QVERIFY(writeFile(projectFile(QStringLiteral("rec_0200_010101_100000.bin")), unwrapped(driveRecords()).block()));
    const QList<QPair<QString, HostileFiles::Kind>> hostile{
        {QStringLiteral("rec_0200_010101_110000.bin"), HostileFiles::Kind::FifoLink},
        {QStringLiteral("rec_0200_010101_120000.bin"), HostileFiles::Kind::Fifo},
        {QStringLiteral("rec_0200_010101_130000.bin"), HostileFiles::Kind::Device},
        {QStringLiteral("rec_0200_010101_140000.bin"), HostileFiles::Kind::OverCap},
    };
    // Each entry puts one HostileFiles kind under a valid recording name, sized against
    // MaxRecordingFileSize.
    for (const auto& [name, kind] : hostile)
        QVERIFY(HostileFiles::make(projectFile(name), kind, MaxRecordingFileSize));
    // showFor returns only if building the list did not block on these entries.
    QVERIFY(showFor(512));
    QCOMPARE(window()->Files().size(), 1);
    QCOMPARE(QFileInfo(window()->Files().first()).fileName(), QStringLiteral("rec_0200_010101_100000.bin"));
}

void tst_TfrmVktRec::floorNameAt_data()
{
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("name");

    // Lift 512's floors stand at 0, 3000 and 6000 mm. The match is strict: 499 mm off still names
    // floor 1, but 500 mm off names none.
    QTest::newRow("standing at a floor") << 512 << 3000 << 500 << "1";
    QTest::newRow("standing 499 mm off") << 512 << 3499 << 500 << "1";
    QTest::newRow("standing 500 mm off: none") << 512 << 3500 << 500 << "";
    // With tolerance 10, position 5991 is 9 mm from 6000 and names floor 2, while 5990 is 10 mm
    // off and names none.
    QTest::newRow("moving 9 mm off") << 512 << 5991 << 10 << "2";
    QTest::newRow("moving 10 mm off: none") << 512 << 5990 << 10 << "";
    // -600 lies 600 mm below floor E at 0, beyond the 500 mm tolerance.
    QTest::newRow("below the first floor") << 512 << -600 << 500 << "";
    // The group lift's heights start at its group offset (floor 1 of the group, 3000 mm).
    QTest::newRow("group lift at its first floor") << 256 << 0 << 10 << "E";
    // -3000 reaches the group's floor 0, named U1.
    QTest::newRow("group lift below it") << 256 << -3000 << 10 << "U1";
    QTest::newRow("group lift above") << 256 << 3000 << 10 << "1";
}

void tst_TfrmVktRec::floorNameAt()
{
    QFETCH(int, lli);
    QFETCH(int, position);
    QFETCH(int, tolerance);
    QFETCH(QString, name);
    QVERIFY(startProgram());
    window()->ShowForLift(lli);
    // Both lifts have three floors, so each lookup runs over the same count.
    QCOMPARE(detail()->FloorCount(), 3);
    QCOMPARE(detail()->FloorNameAt(position, tolerance), name);
}

void tst_TfrmVktRec::detailDrawsTheCurve()
{
    QVERIFY(startProgram());
    QVERIFY(writeFile(projectFile(QStringLiteral("rec_0200_010101_100000.bin")), unwrapped(driveRecords()).block()));
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // Sizes the recording window for its screenshot below.
    rec->resize(560, 420);
    // Opens the focused recording as chart and text.
    rec->TBXItemOpenFileChartText()->trigger();
    TfrmVktRecDetail* d = detail();
    QVERIFY(d->isVisible());
    QVERIFY(rec->ProgressBar()->isVisible());
    // The progress bar stays visible at 100 after loading.
    QCOMPARE(rec->ProgressBar()->value(), 100);
    // Eight points, one per position record; the call record adds none.
    QCOMPARE(d->Velocity()->count(), 8);
    QCOMPARE(d->Position()->count(), 8);
    // Index 3 is the curve's {1000, 2995}: position and velocity are plotted as given.
    QCOMPARE(d->Position()->at(3).y(), 2995.0);
    QCOMPARE(d->Velocity()->at(3).y(), 1000.0);
    // E while standing (20 mm within 500), 1 only where the moving car was within 10 mm, 2 standing at 5990.
    QCOMPARE(d->FloorMarks(), (QStringList{"E", "1", "2"}));
    // One labelled point per floor mark. The mark for floor 1 sits at 2995, the earlier of the two
    // points within 10 mm of 3000.
    QCOMPARE(d->Floornames()->count(), 3);
    QCOMPARE(d->FloorMarkItems().size(), 3);
    QCOMPARE(d->Floornames()->at(1).y(), 2995.0);
    // The text tab lists the call record as "STATS-IDR  02 01".
    QVERIFY(d->RichEdit1()->toPlainText().contains(QLatin1String("STATS-IDR  02 01")));
    QVERIFY(d->windowTitle().startsWith(QLatin1String("VKT-Recording File Details (")));
    // Chart and text shows the first two tabs and hides the third.
    QVERIFY(d->Pages()->isTabVisible(0));
    QVERIFY(d->Pages()->isTabVisible(1));
    QVERIFY(!d->Pages()->isTabVisible(2));

    // The line width defaults to 2, and changing the spin box re-pens both series.
    QCOMPARE(d->Linesize()->value(), 2);
    d->Linesize()->setValue(4);
    QCOMPARE(d->Velocity()->pen().width(), 4);
    QCOMPARE(d->Position()->pen().width(), 4);

    d->resize(900, 560);
    // Lets the resize be laid out before the screenshot.
    QCoreApplication::processEvents();
    QVERIFY(!Screenshots::save(d, QStringLiteral("vktrec-detail-curve")).isEmpty());
    QVERIFY(!Screenshots::save(rec, QStringLiteral("vktrec-window")).isEmpty());
    QTemporaryDir out;
    QPdfWriter pdf(out.filePath(QStringLiteral("curve.pdf")));
    pdf.setPageOrientation(QPageLayout::Landscape);
    // PrintChart renders into the landscape PDF; a file larger than 1000 bytes shows that
    // something was drawn.
    QVERIFY(d->PrintChart(pdf));
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("curve.pdf"))).size() > 1000);
    // A copy goes next to the screenshots; its result is not checked.
    QFile::copy(out.filePath(QStringLiteral("curve.pdf")), Screenshots::folder() + QStringLiteral("/vktrec-curve.pdf"));

    // "Only Drive-Curve (fast)" leaves the text out.
    rec->TBXItemOpenFileChart()->trigger();
    QVERIFY(d->RichEdit1()->toPlainText().isEmpty());
    QVERIFY(!d->Pages()->isTabVisible(1));
    // The chart is still loaded with its eight points.
    QCOMPARE(d->Velocity()->count(), 8);
    // Hiding the recorder hides its detail window.
    rec->hide();
    QVERIFY(!d->isVisible());
}

void tst_TfrmVktRec::converterHandsOverToPlayback()
{
    // Playback needs the database, so this start creates one and waits until EleDB is connected.
    QVERIFY(startProgram(true));
    QTRY_VERIFY(EleDB && EleDB->Connected());
    // A recording of lift 256, hence the 0100 in its name.
    const QString bin = projectFile(QStringLiteral("rec_0100_010101_100000.bin"));
    QVERIFY(writeFile(bin, unwrapped(driveRecords()).block()));
    QVERIFY(showFor(256));
    TfrmVktRec* rec = window();
    // Opens the converter, which shows only the third tab.
    rec->TBXItemOpenFileRecorderConvert()->trigger();
    TfrmVktRecDetail* d = detail();
    QVERIFY(d->isVisible());
    QVERIFY(d->Pages()->isTabVisible(2));
    QVERIFY(!d->Pages()->isTabVisible(0));
    QCOMPARE(d->InputFile()->text(), bin);
    const QString txt = projectFile(QStringLiteral("rec_0100_010101_100000.txt"));
    // The output defaults to the input's name with .txt, in the same folder.
    QCOMPARE(QFileInfo(d->OutputFile()->text()).absoluteFilePath(), QFileInfo(txt).absoluteFilePath());
    // The defaults follow lift 256: KOB 1 and VKT A. The KOB list has 255 entries.
    QCOMPARE(d->cbRecordingKob()->currentText(), QStringLiteral("1"));
    QCOMPARE(d->cbRecordingVkt()->currentText(), QStringLiteral("A"));
    QCOMPARE(d->cbRecordingKob()->count(), 255);
    QVERIFY(!Screenshots::save(d, QStringLiteral("vktrec-detail-converter")).isEmpty());
    // Converted as controller B of KOB 2.
    d->cbRecordingKob()->setCurrentIndex(2);
    d->cbRecordingVkt()->setCurrentIndex(1);
    MessageBoxes boxes(QMessageBox::Yes);
    // Yes to the playback question closes both windows and enters playback with the converted
    // file.
    d->btnOK()->click();
    QVERIFY2(boxes.texts == QStringList{QStringLiteral(" Do you want to playback this Recording now ?")},
             qPrintable(boxes.texts.join(QLatin1Char('|'))));
    // The conversion has run to 100 before the question is asked.
    QCOMPARE(d->ConvertProgress()->value(), 100);
    const QList<QByteArray> rows = SkyvaneFixture::read(txt).split('\n');
    QVERIFY(rows.size() > 9);
    // The first row is CSV with quoted fields, and the chosen KOB and controller appear as 513.
    QVERIFY2(rows.first().contains("\",\"513\",\"MSG_VKTREC 1F"), rows.first().constData());
    QVERIFY(!d->isVisible());
    QVERIFY(!rec->isVisible());
    QVERIFY(m_form->TBXItemRecording()->isChecked());
    TfrmRecPlayback* playback = m_fixture->program()->frmRecPlayback();
    QVERIFY(playback->isVisible());
    QCOMPARE(QFileInfo(playback->FileName()).absoluteFilePath(), QFileInfo(txt).absoluteFilePath());
    // Every record is a row to play, and playing moves through them.
    QCOMPARE(playback->Engine()->RecordCount(), 9);
    const int at = playback->Engine()->RecNo();
    m_form->TBXRecPlay()->trigger();
    // Playing moves the row pointer; playback is stopped afterwards so the test ends idle.
    QTRY_VERIFY(playback->Engine()->RecNo() != at);
    m_form->TBXRecStop()->trigger();
}

void tst_TfrmVktRec::failedConversionSaysSo()
{
    QVERIFY(startProgram());
    // A recording without records converts nothing.
    const QString bin = projectFile(QStringLiteral("rec_0200_010101_100000.bin"));
    // A block built from no records, which gives nothing to convert.
    QVERIFY(writeFile(bin, unwrapped(QByteArray()).block()));
    TfrmVktRecDetail* d = detail();
    // The detail window is set up by hand for lift 512, without the recording window.
    d->SetFileName(bin);
    d->SetModes(false, false, true);
    d->SetLli(512);
    d->show();
    MessageBoxes boxes(QMessageBox::Yes);
    d->btnOK()->click();
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.first().startsWith(QLatin1String(" Convert unsucessfull.")));
    QVERIFY(boxes.texts.first().contains(
        QLatin1String(" Please Check: VKT-Recordingfile invalid? Write-access in Output-Folder?")));
    // After the failure the detail window stays open and playback is not entered.
    QVERIFY(d->isVisible());
    QVERIFY(!m_form->TBXItemRecording()->isChecked());
}

// A converted file that the playback cannot load says why, and the playback
// entered only for it is left again.
void tst_TfrmVktRec::convertedFileThatDoesNotLoadLeavesPlayback()
{
    QVERIFY(startProgram(true));
    QTRY_VERIFY(EleDB && EleDB->Connected());
    const QString txt = projectFile(QStringLiteral("rec_0100_010101_100000.txt"));
    QVERIFY(writeFile(txt, "\"10.03.26 08:00:00.000\",\"513\",\"MON FLOOR 1\"\r\n"
                           "\"10.03.26 08:00:01.000\",\"\",\"MON FLOOR 2\"\r\n"));
    // Default answers; the single error box is recorded.
    MessageBoxes boxes;
    // The detail window's signal is emitted directly, without converting.
    emit detail()->playbackRequested(txt);
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QLatin1String("Line 2:")), qPrintable(boxes.texts.first()));
    QVERIFY(!m_form->TBXItemRecording()->isChecked());
    QVERIFY(!m_fixture->program()->frmRecPlayback()->isVisible());
}

void tst_TfrmVktRec::followsLanguageAndTheme()
{
    QVERIFY(startProgram());
    QVERIFY(showFor(512));
    TfrmVktRec* rec = window();
    // An active state, so the panel text has something to translate below.
    rec->SetRecStatus(1, 12, 0, 0, 0);
    ChangeLanguage(QStringLiteral("de"));
    // Switches back to English even if a check fails, so later tests see English.
    auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    // QTRY waits until the buttons are retranslated.
    QTRY_COMPARE(rec->btnStart()->text(), QStringLiteral("Neu starten"));
    QCOMPARE(rec->windowTitle(), QStringLiteral("VKT-Aufzeichnung : Annex"));
    QCOMPARE(detail()->Pages()->tabText(0), QStringLiteral("Fahrkurve"));
    // A new percentage after the switch renders the German state text.
    rec->SetRecStatus(1, 13, 0, 0, 0);
    QCOMPARE(rec->pnlState()->text(), QStringLiteral("Aufzeichnung aktiv ( 13 % belegt )"));
    ChangeLanguage(QStringLiteral("en"));
    QTRY_COMPARE(rec->btnStart()->text(), QStringLiteral("Start new"));

    // A new theme colours both windows with the main window.
    m_form->ApplyThemeColor(0x00FFCC99);
    // 0x00FFCC99 is read with the low byte as red: 0x99 red, 0xCC green, 0xFF blue.
    QCOMPARE(rec->palette().color(QPalette::Window), QColor(0x99, 0xCC, 0xFF));
    QCOMPARE(detail()->palette().color(QPalette::Window), QColor(0x99, 0xCC, 0xFF));
    rec->SetRecStatus(0, 0, 0, 0, 0);
    // The Off state takes the theme colour, as in statePanel's themed rows.
    QCOMPARE(rec->pnlState()->palette().color(QPalette::Window), QColor(0x99, 0xCC, 0xFF));
}

QTEST_MAIN(tst_TfrmVktRec)
#include "tst_TfrmVktRec.moc"
