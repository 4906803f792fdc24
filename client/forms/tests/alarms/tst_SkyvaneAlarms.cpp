// The main window's failure lists, alarm and action-variable list, fed with
// campus lines through the open project's connection and its parser, on a
// small database whose names the lists show, with a plain line server in the
// place of ZarnServer.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSoundEffect>
#include <QTreeView>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/alarms/ActionVarDelegate.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/core/TCriticalEventListModel.h"
#include "client/forms/alarms/TFailureListModel.h"
#include "client/forms/alarms/TfrmDefect.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Group "Tower" (272) with lifts A and B (256, 257); single lift "Annex" (512);
// escalator "Mall" (1024).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="B" Auftrag-Text="" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
  <ESCALATOR KOB="4" Anlage-Text="Mall" Auftrag-Text="" TYP="0" GENERICTYP="0" FriendlyName="Mall" />
</CAMPUS>
)";

// Signal variables: lift 256 index 1 (in the base content), lift 256 index 2
// whose name begins with a blank, lift 512 index 3.
constexpr int PitWater = 0x110100;
constexpr int QuietSignal = 0x120100;
constexpr int Smoke = 0x130200;

// The window started on the project "Tower", connected to a line server, with
// the database (when asked) that names the failures.
class AlarmFixture
{
public:
    ~AlarmFixture()
    {
        // The database module is global: it goes with the window's close, not
        // into the next case.
        if (form)
            form->close();
    }

    bool start(const QStringList& general = {}, bool database = true, const QByteArray& projectGeneral = {},
               const QByteArray& buttons = {})
    {
        if (!db.isValid() || !server.listen())
            return false;
        const QString vars = QStringLiteral("INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) VALUES (?, ?, ?, 0)");
        const QString events =
            QStringLiteral("INSERT INTO EVENTS (ID, CLASSID, CRITICAL, NAME, NAME1) VALUES (?, 4, 1, ?, ?)");
        if (!db.exec(vars, {5, QStringLiteral("Licht"), QStringLiteral("Lobby light")}) ||
            !db.exec(vars, {6, QStringLiteral("Treppe"), QStringLiteral("Stairs; north")}) ||
            !db.exec(vars, {QuietSignal, QStringLiteral(" Leise"), QStringLiteral(" Quiet signal")}) ||
            !db.exec(vars, {Smoke, QStringLiteral("Rauch"), QStringLiteral("Smoke detector")}) ||
            !db.exec(events, {998, QStringLiteral("Tuerfehler"), QStringLiteral("Door fault")}) ||
            // The base content has 999, not critical.
            !db.exec(QStringLiteral("UPDATE EVENTS SET CRITICAL=1 WHERE ID=999")))
            return false;
        QStringList lines{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                          QStringLiteral("ShowZarnServerConnectError=0")};
        if (!general.join(QLatin1Char(' ')).contains(QLatin1String("AlarmWav")))
            lines << QStringLiteral("AlarmWav=alarm.wav");
        if (database)
            lines << QStringLiteral("DB=") + db.path();
        fixture.writeSettings(lines + general);
        QFile::copy(QStringLiteral(ZARN_ALARM_WAV), SkyvaneSettings::folder() + QStringLiteral("/alarm.wav"));
        QByteArray project = "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n" + projectGeneral +
                             "\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + server.portText().toLatin1() +
                             "\r\nAUTORECONNECT=0\r\n";
        if (database)
            project += "DB-CONNECTION=" + db.path().toLocal8Bit() + "\r\n";
        project += buttons;
        fixture.writeProject(QStringLiteral("Tower"), project, CampusXml);
        form = fixture.start();
        return form && QTest::qWaitFor([this] { return form->Project()->Ready(); }, 10000) &&
               (!database || (EleDB && EleDB->Connected()));
    }

    // A campus line through the connection's parser, or a step of the user:
    // "!ok" presses the notice's OK, "!alarm" raises an alarm with the notice
    // and no row.
    void feed(const QByteArray& line)
    {
        if (line == "!ok")
            form->frmDefect()->BitBtn1()->click();
        else if (line == "!alarm")
            form->Alarm(true, QStringLiteral("Elsewhere"), QStringLiteral("Test"), QString(), true);
        else
            form->Monitor()->ProcessLine(line);
    }

    QStringList failures() const
    {
        QStringList rows;
        for (const TFailureRow& row : form->FailureList()->Rows())
            rows << row.LiftName + QStringLiteral(" | ") + row.Text;
        return rows;
    }

    QStringList events() const
    {
        QStringList rows;
        const TCriticalEventListModel* model = form->CriticalEventList();
        for (int i = 0; i < model->rowCount(); ++i) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(i, column).data().toString();
            rows << cells.join(QStringLiteral(" | "));
        }
        return rows;
    }

    bool sounding() const { return form->AlarmPlayer()->Active(); }
    bool noticeShown() const { return form->frmDefect()->isVisible(); }

    TestDatabase db;
    SkyvaneFixture fixture;
    LineServer server;
    TMainForm* form = nullptr;
};

QListWidgetItem* itemNamed(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == text)
            return list->item(i);
    }
    return nullptr;
}

void clickPicture(QListWidget* list, QListWidgetItem* item)
{
    const QRect picture = ActionVarDelegate::PictureRect(list->visualItemRect(item));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, picture.center());
}

} // namespace

class tst_SkyvaneAlarms : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void failureLists_data();
    void failureLists();
    void debugFloodKeepsTheEvents();
    void criticalEventsAgeOut_data();
    void criticalEventsAgeOut();
    void criticalEventsKeepTheNewest();
    void alarmItemNoticeAndClose();
    void actionVarList();
    void soundWithoutADevice();
    void soundFileFoundRegardlessOfCase_data();
    void soundFileFoundRegardlessOfCase();
};

namespace {

// Counts the log lines of the alarm's category that tell a missing sound.
int g_missingSoundLines = 0;
QtMessageHandler g_previousHandler = nullptr;

void countMissingSound(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("is not found in")))
        ++g_missingSoundLines;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

// The log lines that tell how many critical events the list dropped.
QStringList g_droppedEventLines;

void collectDroppedEvents(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category && qstrcmp(context.category, "client.events") == 0)
        g_droppedEventLines << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

} // namespace

void tst_SkyvaneAlarms::cleanup()
{
    TMainForm::SetClock({});
}

void tst_SkyvaneAlarms::failureLists_data()
{
    QTest::addColumn<QStringList>("general");
    QTest::addColumn<bool>("database");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("sounding");
    QTest::addColumn<bool>("notice");

    const QStringList none;
    const QStringList dialog{QStringLiteral("AlarmDialog=1")};
    const QString quiet;
    const QStringList escalator{QStringLiteral("Mall | Escalator Failure")};
    const QStringList systemStop{QStringLiteral("Tower A | System-Stop")};
    const QStringList pitWater{QStringLiteral("Tower A | Pit water KOB 1 lift A")};
    const QByteArray var = "CAMPUS VAR " + QByteArray::number(PitWater);
    const QByteArray brief = "CAMPUS BRIEF 0100A3C4D510 256 ";

    QTest::newRow("escalator fails") << none << true << QByteArrayList{"CAMPUS ESCALATOR 1024 FAIL"} << quiet
                                     << escalator << none << true << false;
    QTest::newRow("escalator repaired") << none << true
                                        << QByteArrayList{"CAMPUS ESCALATOR 1024 FAIL", "CAMPUS ESCALATOR 1024 OK"}
                                        << quiet << none << none << false << false;
    QTest::newRow("escalator state neither FAIL nor OK")
        << none << true << QByteArrayList{"CAMPUS ESCALATOR 1024 FAIL", "CAMPUS ESCALATOR 1024 STOP"} << quiet
        << escalator << none << true << false;
    QTest::newRow("escalator OK without a row ends the alarm of an empty list")
        << none << true << QByteArrayList{"!alarm", "CAMPUS ESCALATOR 1024 OK"} << quiet << none << none << false
        << false;
    QTest::newRow("escalator OK without a row keeps another failure")
        << none << true << QByteArrayList{brief + "1 0 0", "CAMPUS ESCALATOR 1024 OK"} << quiet << systemStop << none
        << true << false;
    QTest::newRow("lift fails") << none << true << QByteArrayList{brief + "1 0 0"} << quiet << systemStop << none
                                << true << false;
    QTest::newRow("lift of no node") << none << true << QByteArrayList{"CAMPUS BRIEF 0 1280 1 0 0"} << quiet << none
                                     << none << false << false;
    QTest::newRow("brief with an empty text ends the row and the alarm")
        << dialog << true << QByteArrayList{brief + "1 0 0", brief + "0 3 0"} << quiet << none << none << false
        << false;
    QTest::newRow("second brief raises the alarm again")
        << none << true << QByteArrayList{brief + "1 0 0", "!ok", brief + "34 0 0"} << quiet
        << QStringList{QStringLiteral("Tower A | Emerg.Halt")} << none << true << false;
    QTest::newRow("second brief shows the notice again with AlarmDialog")
        << dialog << true << QByteArrayList{brief + "1 0 0", "!ok", brief + "2 0 0"} << quiet
        << QStringList{QStringLiteral("Tower A | Emerg.Halt")} << none << true << true;
    QTest::newRow("notice's OK keeps the rows")
        << dialog << true << QByteArrayList{brief + "1 0 0", "!ok"} << quiet << systemStop << none << false << false;
    QTest::newRow("signal's first failure forces the notice")
        << none << true << QByteArrayList{var + " 1"} << quiet << pitWater << none << true << true;
    QTest::newRow("signal's later failures do not")
        << none << true << QByteArrayList{var + " 1", "!ok", var + " 1"} << quiet << pitWater << none << true << false;
    QTest::newRow("signal's later failures with AlarmDialog")
        << dialog << true << QByteArrayList{var + " 1", "!ok", var + " 2"} << quiet << pitWater << none << true << true;
    QTest::newRow("signal back to 0") << none << true << QByteArrayList{var + " 1", var + " 0"} << quiet << none << none
                                      << false << false;
    QTest::newRow("signal whose name begins with a blank")
        << none << true << QByteArrayList{"CAMPUS VAR " + QByteArray::number(QuietSignal) + " 1"} << quiet << none
        << none << false << false;
    QTest::newRow("critical events, server time forms")
        << none << true
        << QByteArrayList{"CAMPUS EVENT 0100A3C4D510 256 05.03.24-10:15:30,250 998 00010000",
                          "CAMPUS EVENT 0200A3C4D501 512 05.03.2024-10:15:31,500 999 00000000",
                          "CAMPUS EVENT 0200A3C4D501 512 05.03.24-10:15:32,000 1024 00000000"}
        << quiet << none
        << QStringList{QStringLiteral("10:15:31 | Annex |  | Unknown Error"),
                       QStringLiteral("10:15:30 | Tower A |  | Door fault [998]")}
        << false << false;
    QTest::newRow("critical event, time out of range")
        << none << true << QByteArrayList{"CAMPUS EVENT 0 512 31.02.24-10:15:30,000 998 0"} << quiet << none
        << QStringList{QStringLiteral("00:00:00 | Annex |  | Door fault [998]")} << false << false;
    QTest::newRow("critical event, time that is no date")
        << none << true << QByteArrayList{"CAMPUS EVENT 0 512 xx.03.24-10:15:30,000 998 0"}
        << QStringLiteral("dropped the line .*CAMPUS EVENT") << none << none << false << false;
    QTest::newRow("without a database only escalators fail")
        << none << false
        << QByteArrayList{brief + "1 0 0", "CAMPUS EVENT 0 512 05.03.24-10:15:30,000 998 0",
                          "CAMPUS ESCALATOR 1024 FAIL"}
        << quiet << escalator << none << true << false;
    QTest::newRow("sound switched off at start")
        << QStringList{QStringLiteral("AlarmSoundInit=0")} << true << QByteArrayList{"CAMPUS ESCALATOR 1024 FAIL"}
        << quiet << escalator << none << false << false;
    QTest::newRow("sound file not in the settings folder")
        << QStringList{QStringLiteral("AlarmWav=gone.wav")} << true << QByteArrayList{"CAMPUS ESCALATOR 1024 FAIL"}
        << quiet << escalator << none << false << false;
}

void tst_SkyvaneAlarms::failureLists()
{
    QFETCH(QStringList, general);
    QFETCH(bool, database);
    QFETCH(QByteArrayList, lines);
    QFETCH(QString, logged);
    QFETCH(QStringList, failures);
    QFETCH(QStringList, events);
    QFETCH(bool, sounding);
    QFETCH(bool, notice);

    AlarmFixture f;
    QVERIFY(f.start(general, database));
    const MessageBoxes boxes;
    if (!logged.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(logged));
    for (const QByteArray& line : lines)
        f.feed(line);
    QCOMPARE(f.failures(), failures);
    QCOMPARE(f.events(), events);
    QCOMPARE(f.sounding(), sounding);
    QCOMPARE(f.noticeShown(), notice);
    // Lines are no user's business: none of them opens a box.
    QCOMPARE(boxes.texts, QStringList());
}

// A controller floods the debugger, never shown, while events come in: the
// client falls behind and its queue overflows, but what it drops is the debug
// text, not the events.
void tst_SkyvaneAlarms::debugFloodKeepsTheEvents()
{
    AlarmFixture f;
    QVERIFY(f.start());
    TMonitorModul* link = f.form->Monitor();
    // A queue small enough for a flood of a few megabytes to overrun it.
    link->SetMaxQueuedLines(200);
    constexpr int Lines = 40000;
    constexpr int Events = 20;
    QByteArray flood;
    QStringList events;
    for (int i = 1; i <= Lines; ++i) {
        if (i % (Lines / Events) != 0) {
            flood +=
                "CAMPUS DEBUGMSG 256 NEWLINE " + ("Debug line " + QByteArray::number(i)).toHex().toUpper() + "\r\n";
            continue;
        }
        const QByteArray minute = QByteArray::number(i / (Lines / Events)).rightJustified(2, '0');
        flood += "CAMPUS EVENT 0100A3C4D510 256 05.03.24-10:" + minute + ":00,000 998 00010000\r\n";
        events.prepend(QStringLiteral("10:%1:00 | Tower A |  | Door fault [998]").arg(QLatin1String(minute)));
    }
    f.server.write(flood);
    // The flood ends with an event: once it is listed, every line was worked.
    QTRY_VERIFY_WITH_TIMEOUT(!f.events().isEmpty() && f.events().constFirst() == events.constFirst(), 60000);
    QVERIFY(link->DroppedLineCount() > 0);
    QCOMPARE(f.events(), events);
}

void tst_SkyvaneAlarms::criticalEventsAgeOut_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<bool>("playback");
    QTest::addColumn<int>("later");
    QTest::addColumn<int>("kept");
    QTest::newRow("younger than the limit") << 20 << false << 20 << 2;
    QTest::newRow("the older one goes") << 20 << false << 21 << 1;
    QTest::newRow("both go") << 20 << false << 40 << 0;
    QTest::newRow("0 removes nothing") << 0 << false << 3600 << 2;
    QTest::newRow("playback removes nothing") << 20 << true << 3600 << 2;
}

void tst_SkyvaneAlarms::criticalEventsAgeOut()
{
    QFETCH(int, seconds);
    QFETCH(bool, playback);
    QFETCH(int, later);
    QFETCH(int, kept);
    QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    TMainForm::SetClock([&now] { return now; });
    AlarmFixture f;
    QVERIFY(f.start({QStringLiteral("AutoDeleteCritEvents=%1").arg(seconds)}));
    QCOMPARE(f.form->AutoDeleteCritEvents(), seconds);
    QCOMPARE(f.form->ErrorRemoveTimer()->isActive(), seconds > 0);
    QCOMPARE(f.form->ErrorRemoveTimer()->interval(), 2000);

    f.feed("CAMPUS EVENT 0 256 05.03.24-09:59:00,000 998 0");
    now = now.addSecs(1);
    f.feed("CAMPUS EVENT 0 512 05.03.24-09:59:01,000 999 0");
    QCOMPARE(f.events().size(), 2);
    f.form->findChild<QAction*>(QStringLiteral("TBXItemRecording"))->setChecked(playback);
    now = now.addSecs(later - 1);
    f.form->ErrorRemoveTimerTimer();
    QCOMPARE(f.events().size(), kept);
    if (kept == 1)
        QVERIFY(f.events().first().endsWith(QLatin1String("Unknown Error")));
    // The tick switches the timer on again.
    QCOMPARE(f.form->ErrorRemoveTimer()->isActive(), true);
}

// A server that keeps sending critical events with the age limit off: the
// list keeps the newest 10,000, drops what is older as one batch for the
// lines that came together, and the log says how many went.
void tst_SkyvaneAlarms::criticalEventsKeepTheNewest()
{
    AlarmFixture f;
    QVERIFY(f.start({QStringLiteral("AutoDeleteCritEvents=0")}));
    QVERIFY(!f.form->ErrorRemoveTimer()->isActive());
    const TCriticalEventListModel* list = f.form->CriticalEventList();
    QCOMPARE(TCriticalEventListModel::MaxRows, 10000);
    g_droppedEventLines.clear();
    g_previousHandler = qInstallMessageHandler(collectDroppedEvents);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(g_previousHandler); });
    // Event n happened n seconds after midnight: the time column tells the events apart.
    const auto send = [&f](int from, int to) {
        for (int n = from; n <= to; ++n) {
            const QByteArray time = QTime(0, 0).addSecs(n).toString(QStringLiteral("hh:mm:ss")).toLatin1();
            f.feed("CAMPUS EVENT 0100A3C4D510 256 05.03.24-" + time + ",000 998 00010000");
        }
    };
    const auto timeOf = [list](int row) {
        return list->index(row, TCriticalEventListModel::TimeColumn).data().toString();
    };
    const auto timeText = [](int n) { return QTime(0, 0).addSecs(n).toString(QStringLiteral("hh:mm:ss")); };

    // At the bound nothing goes.
    send(1, 10000);
    QCOMPARE(list->rowCount(), 10000);
    // The 10,001st drops the oldest.
    send(10001, 10001);
    QTRY_COMPARE(list->rowCount(), 10000);
    QCOMPARE(timeOf(0), timeText(10001));
    QCOMPARE(timeOf(9999), timeText(2));
    QCOMPARE(g_droppedEventLines,
             QStringList{QStringLiteral("1 of the oldest critical events dropped: the list keeps the newest 10000")});

    // A flood: its lines go in one batch and one log line.
    send(10002, 12501);
    QTRY_COMPARE(list->rowCount(), 10000);
    QCOMPARE(timeOf(0), timeText(12501));
    QCOMPARE(timeOf(9999), timeText(2502));
    QCOMPARE(g_droppedEventLines.size(), 2);
    QCOMPARE(g_droppedEventLines.last(),
             QStringLiteral("2500 of the oldest critical events dropped: the list keeps the newest 10000"));
}

void tst_SkyvaneAlarms::alarmItemNoticeAndClose()
{
    AlarmFixture f;
    QVERIFY(f.start({QStringLiteral("AlarmDialog=1"), QStringLiteral("AlarmSoundLoop=1"),
                     QStringLiteral("SCREEN_WIDTH=1100"), QStringLiteral("SCREEN_HEIGHT=720"),
                     QStringLiteral("DEVICETREE_WIDTH=300")}));
    TMainForm* form = f.form;
    form->ElevatorTree()->expandAll();
    QVERIFY(SkyvaneSettings().alarmSound());

    f.feed("CAMPUS BRIEF 0100A3C4D511 257 2 0 0");
    f.feed("CAMPUS ESCALATOR 1024 FAIL");
    f.feed("CAMPUS EVENT 0 256 05.03.24-09:59:00,000 998 0");
    f.feed("CAMPUS EVENT 0 512 05.03.24-10:01:30,000 2048 0");
    QCOMPARE(f.failures(), (QStringList{"Tower B | Emerg.Halt", "Mall | Escalator Failure"}));
    // Below a narrow tree the lists cut names and texts short: under the mouse they read whole.
    const QList<const QAbstractItemModel*> lists{form->FailureList(), form->CriticalEventList()};
    for (const QAbstractItemModel* model : lists) {
        QVERIFY(model->rowCount() > 0);
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(0, column);
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), cell.data().toString());
        }
    }
    QCOMPARE(form->FailureList()->index(0, TFailureListModel::LiftColumn).data(Qt::ToolTipRole),
             QVariant(QStringLiteral("Tower B")));
    // The sound of the settings folder, over and over.
    AlarmSound* sound = form->AlarmPlayer();
    QVERIFY(sound->Active());
    QCOMPARE(sound->FileName(), SkyvaneSettings::folder() + QStringLiteral("/alarm.wav"));
    QVERIFY(sound->Looping());
    QCOMPARE(sound->Effect()->loopCount(), int(QSoundEffect::Infinite));
    // The last failure is on the notice: an escalator belongs to no group.
    TfrmDefect* notice = form->frmDefect();
    QVERIFY(notice->isVisible());
    QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
    // No window manager's title bar, so none of its buttons: the notice carries its caption itself.
    QVERIFY(notice->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(notice->lbCaption()->text(), QStringLiteral("Skyvane - Critical Failure"));
    QCOMPARE(notice->windowTitle(), QStringLiteral("Skyvane - Critical Failure"));
    QCOMPARE(notice->lbAufzug()->text(), QStringLiteral("Mall"));
    QCOMPARE(notice->lbError()->text(), QStringLiteral("Escalator Failure"));
    QVERIFY(notice->lbGruppe()->isHidden());
    QVERIFY(!Screenshots::save(form, QStringLiteral("1-main-window-with-failures")).isEmpty());
    // A group lift's failure names its group.
    f.feed("CAMPUS BRIEF 0100A3C4D511 257 1 0 0");
    QCOMPARE(notice->lbAufzug()->text(), QStringLiteral("Tower B"));
    QCOMPARE(notice->lbGruppe()->text(), QStringLiteral("Tower"));
    QVERIFY(!notice->lbGruppe()->isHidden());
    QCOMPARE(notice->lbError()->text(), QStringLiteral("System-Stop"));
    QVERIFY(!Screenshots::save(notice, QStringLiteral("2-notice")).isEmpty());

    // "Alarm" switches the sound off in the file, and what plays stops; the notice stays.
    QAction* item = form->TBXItemAlarm();
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(!SkyvaneSettings().alarmSound());
    QCOMPARE(item->data().toInt(), 17);
    QVERIFY(!sound->Active());
    QVERIFY(notice->isVisible());
    f.feed("CAMPUS ESCALATOR 1024 FAIL");
    QVERIFY(!sound->Active());
    item->trigger();
    QVERIFY(SkyvaneSettings().alarmSound());
    QCOMPARE(item->data().toInt(), 16);
    f.feed("CAMPUS ESCALATOR 1024 FAIL");
    QVERIFY(sound->Active());

    // OK silences and hides, and the rows stay.
    notice->BitBtn1()->click();
    QVERIFY(!notice->isVisible());
    QVERIFY(!(notice->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(!sound->Active());
    QCOMPARE(f.failures().size(), 2);

    // A double-click on a row focuses its lift.
    const auto doubleClick = [](QTreeView* view, const QModelIndex& index) {
        const QPoint at = view->visualRect(index).center();
        // As a user's: the first click's press and release, then the second's.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(form->VTDefect(), form->FailureList()->index(0, 1));
    QCOMPARE(TElevatorTree::NodeLLI(form->ElevatorTree()->FocusedNode()), 257);
    doubleClick(form->VTLastErrors(), form->CriticalEventList()->index(0, 3));
    QCOMPARE(TElevatorTree::NodeLLI(form->ElevatorTree()->FocusedNode()), 512);

    // "Delete List" of the critical events leaves the failures.
    form->findChild<QAction*>(QStringLiteral("TBXItem18"))->trigger();
    QCOMPARE(f.events(), QStringList());
    QCOMPARE(f.failures().size(), 2);

    // Closing the project ends the alarm and empties the lists.
    f.feed("CAMPUS ESCALATOR 1024 FAIL");
    f.feed("CAMPUS EVENT 0 256 05.03.24-09:59:00,000 998 0");
    QVERIFY(sound->Active() && notice->isVisible());
    form->TBXItem16Click();
    QVERIFY(!sound->Active());
    QVERIFY(!notice->isVisible());
    QCOMPARE(f.failures(), QStringList());
    QCOMPARE(f.events(), QStringList());
}

void tst_SkyvaneAlarms::actionVarList()
{
    AlarmFixture f;
    QVERIFY(f.start({QStringLiteral("SCREEN_WIDTH=900"), QStringLiteral("SCREEN_HEIGHT=640")}, true,
                    "ShowVars=1\r\nShowButtons=1\r\nShowVarsHeight=150\r\nShowOnlyVars=5,6," +
                        QByteArray::number(PitWater) + "," + QByteArray::number(Smoke),
                    "[ACTIONBUTTON]\r\n1=Open doors;12 1024\r\n2=Nothing to do\r\n"));
    TMainForm* form = f.form;
    QListWidget* list = form->clbActionVar();
    QVERIFY(!list->isHidden());
    QListWidgetItem* lobby = itemNamed(list, QStringLiteral("Lobby light"));
    QListWidgetItem* stairs = itemNamed(list, QStringLiteral("Stairs; north"));
    QListWidgetItem* pit = itemNamed(list, QStringLiteral("Pit water KOB 1 lift A"));
    QListWidgetItem* open = itemNamed(list, QStringLiteral("Open doors;12 1024"));
    QListWidgetItem* nothing = itemNamed(list, QStringLiteral("Nothing to do"));
    QVERIFY(lobby && stairs && pit && open && nothing);
    // A lift's signal is shown, not offered.
    QVERIFY(!(pit->flags() & Qt::ItemIsEnabled));
    QVERIFY(lobby->flags() & Qt::ItemIsEnabled);
    // A variable shows its whole name, a button its caption.
    const auto shown = [list](QListWidgetItem* item) {
        return ActionVarDelegate::ShownText(list->model()->index(list->row(item), 0));
    };
    QCOMPARE(shown(stairs), QStringLiteral("Stairs; north"));
    QCOMPARE(shown(open), QStringLiteral("Open doors"));

    // The commands among the client's lines.
    const auto sentSince = [&f](qsizetype from) {
        QByteArrayList commands;
        for (const QByteArray& line : f.server.lines.mid(from)) {
            if (line.startsWith("CAMPUS SETVAR") || line.startsWith("DOACTION"))
                commands << line;
        }
        return commands;
    };
    // A click asks the server; the mark waits for its answer.
    qsizetype from = f.server.lines.size();
    clickPicture(list, lobby);
    QTRY_COMPARE(sentSince(from), QByteArrayList{"CAMPUS SETVAR 5 1"});
    QCOMPARE(lobby->checkState(), Qt::Unchecked);
    f.server.sendLine("CAMPUS VAR 5 1");
    QTRY_COMPARE(lobby->checkState(), Qt::Checked);
    from = f.server.lines.size();
    clickPicture(list, lobby);
    QTRY_COMPARE(sentSince(from), QByteArrayList{"CAMPUS SETVAR 5 0"});
    QCOMPARE(lobby->checkState(), Qt::Checked);

    // A variable with a ";" in its name is still a variable; a button sends its
    // command, one without a command nothing, a signal nothing; a click on the
    // text is no click on the box.
    from = f.server.lines.size();
    clickPicture(list, stairs);
    clickPicture(list, nothing);
    clickPicture(list, pit);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(lobby).center());
    clickPicture(list, open);
    QTRY_COMPARE(sentSince(from).size(), 2);
    QCOMPARE(sentSince(from), (QByteArrayList{"CAMPUS SETVAR 6 1", "DOACTION 12 1024"}));

    // Without right 4096 a click that reaches the handler sends nothing.
    from = f.server.lines.size();
    const quint32 rights = Rights;
    Rights &= ~quint32(UserRight::Buttons);
    form->clbActionVarClickCheck(lobby);
    form->clbActionVarClickCheck(open);
    Rights = rights;
    form->clbActionVarClickCheck(stairs);
    QTRY_COMPARE(sentSince(from), QByteArrayList{"CAMPUS SETVAR 6 1"});

    // A signal's value marks it and lists its failure.
    f.server.sendLine("CAMPUS VAR " + QByteArray::number(PitWater) + " 1");
    QTRY_COMPARE(pit->checkState(), Qt::Checked);
    QCOMPARE(f.failures(), QStringList{QStringLiteral("Tower A | Pit water KOB 1 lift A")});
    QCOMPARE(ActionVarDelegate::ImageOf(list->model()->index(list->row(pit), 0)), ActionVarDelegate::SignalOn);
    form->frmDefect()->BitBtn1()->click();
    list->setCurrentItem(stairs);
    QVERIFY(!Screenshots::save(form, QStringLiteral("3-action-variables")).isEmpty());
    list->setCurrentItem(stairs);
    QVERIFY(!Screenshots::save(form, QStringLiteral("3-action-variables")).isEmpty());

    // "Refresh" takes the marks from the database, for every variable.
    QVERIFY(f.db.exec(QStringLiteral("UPDATE ACTIONVARS SET V_VALUE=1 WHERE ID=6")));
    QVERIFY(f.db.exec(QStringLiteral("UPDATE ACTIONVARS SET V_VALUE=0 WHERE ID=5")));
    form->findChild<QAction*>(QStringLiteral("TBXItem38"))->trigger();
    QCOMPARE(stairs->checkState(), Qt::Checked);
    QCOMPARE(lobby->checkState(), Qt::Unchecked);
    QCOMPARE(open->checkState(), Qt::Unchecked);
}

void tst_SkyvaneAlarms::soundWithoutADevice()
{
    // The machine may have no sound device: playing must neither block nor fail.
    AlarmSound sound;
    sound.Play(QStringLiteral(ZARN_ALARM_WAV), true);
    QVERIFY(sound.Active());
    QSoundEffect* effect = sound.Effect();
    QVERIFY(effect);
    QCOMPARE(effect->source(), QUrl::fromLocalFile(QStringLiteral(ZARN_ALARM_WAV)));
    QCOMPARE(effect->loopCount(), int(QSoundEffect::Infinite));
    // The file is read (ready) or the player gave up (error), but nothing hangs.
    QTRY_VERIFY_WITH_TIMEOUT(effect->status() == QSoundEffect::Ready || effect->status() == QSoundEffect::Error, 10000);
    sound.Play(QStringLiteral(ZARN_ALARM_WAV), false);
    QCOMPARE(effect->loopCount(), 1);
    sound.Stop();
    QVERIFY(!sound.Active());
    QVERIFY(!effect->isPlaying());
}

void tst_SkyvaneAlarms::soundFileFoundRegardlessOfCase_data()
{
    QTest::addColumn<QString>("onDisk");
    QTest::addColumn<QString>("stored");
    // The file played; '' for none.
    QTest::addColumn<QString>("played");

    // The settings dialog stores the name lower-cased.
    QTest::newRow("file spelt otherwise") << "Alarm.WAV"
                                          << "alarm.wav"
                                          << "Alarm.WAV";
    QTest::newRow("name stored otherwise") << "alarm.wav"
                                           << "ALARM.wav"
                                           << "alarm.wav";
    QTest::newRow("same spelling") << "alarm.wav"
                                   << "alarm.wav"
                                   << "alarm.wav";
    QTest::newRow("no such file") << "alarm.wav"
                                  << "gone.wav"
                                  << "";
}

void tst_SkyvaneAlarms::soundFileFoundRegardlessOfCase()
{
    QFETCH(QString, onDisk);
    QFETCH(QString, stored);
    QFETCH(QString, played);
    AlarmFixture f;
    QVERIFY(f.start({QStringLiteral("AlarmWav=") + stored}, false));
    const QString folder = SkyvaneSettings::folder();
    if (onDisk != QLatin1String("alarm.wav"))
        QVERIFY(QFile::rename(folder + QStringLiteral("/alarm.wav"), folder + QLatin1Char('/') + onDisk));
    g_missingSoundLines = 0;
    g_previousHandler = qInstallMessageHandler(countMissingSound);
    const MessageBoxes boxes;
    // Two failures: the missing sound is told once; the notice still shows.
    f.feed("!alarm");
    f.feed("!ok");
    f.feed("!alarm");
    qInstallMessageHandler(g_previousHandler);
    QCOMPARE(f.sounding(), !played.isEmpty());
    if (!played.isEmpty())
        QCOMPARE(f.form->AlarmPlayer()->FileName(), folder + QLatin1Char('/') + played);
    QCOMPARE(g_missingSoundLines, played.isEmpty() ? 1 : 0);
    QVERIFY(f.noticeShown());
}

QTEST_MAIN(tst_SkyvaneAlarms)
#include "tst_SkyvaneAlarms.moc"
