// The server debugger: the log lines the parser hands it, the filter on the
// traffic lines' character positions, the modem log, and the commands it
// sends through the started client's link to a plain line server.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/debugger/DebugFilterPage.h"
#include "client/forms/debugger/DebugModemLogPage.h"
#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/notices/TfrmAbout.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "tests/support/LineServer.h"
#include "client/visual/Color32.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Tests the server debugger window. The data-driven cases feed hex-encoded log lines straight into
// a TfrmDebug built with no program, then check its server log, filter and modem log pages. The
// link cases start the client through SkyvaneFixture against a LineServer and read the command
// lines that server receives. CampusXml is the one-lift campus the started client loads as project
// "Annex". hex and traffic build the wire form the debugger decodes and the fixed-position traffic
// lines its filter reads. Rights and the theme are process-wide globals, so the cases that change
// them restore them with scope guards.
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// Builds the form AddLogLine and SetModemLog expect: every byte as two upper-case hex digits, so
// "AB" becomes "4142".
QString hex(const QByteArray& text)
{
    return QString::fromLatin1(text.toHex().toUpper());
}

// A traffic line as the server writes it: a time of 13 characters, the kind
// at 14..16, then each byte as two digits and a blank from character 18 on.
QString traffic(const char* kind, const QList<int>& bytes)
{
    // The prefix is 13 characters (0-based 0..12), the kind takes 13..15 and the colon 16. Byte k
    // therefore starts at 17 + 3k.
    QString line = QStringLiteral("12:00:00.000 ") + QLatin1String(kind) + QLatin1Char(':');
    for (int byte : bytes)
        line += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

// Bytes 3 and 4 the message id (low byte first), 5 the PUT's KOB, 6 the GET's.
const QString Get3 = traffic("GET", {0x10, 0x00, 0x00, 0x35, 0x80, 0x13, 0x03, 0x00});
// The id bytes are swapped, so the id is 0x3580 rather than 32821. The GET KOB at byte 6 is 0x13,
// which is 19, so "KOB 3" must not take it.
const QString Get13 = traffic("GET", {0x10, 0x00, 0x00, 0x80, 0x35, 0x03, 0x13, 0x00});
// A PUT's KOB is byte 5, here 03. Its byte 6 is 13, so only reading the right byte for the kind
// lets "KOB 3" keep it.
const QString Put3 = traffic("PUT", {0x10, 0x00, 0x00, 0x35, 0x80, 0x03, 0x13, 0x00});
// Only seven bytes, so the line ends at 38 characters. The filter rows show it kept or dropped
// together with the server messages, never with PUT and GET.
const QString ShortGet = traffic("GET", {0x10, 0x00, 0x00, 0x35, 0x80, 0x03, 0x03});
// It has no PUT or GET kind, so only the server-messages switch decides whether it is kept.
const QString Message = QStringLiteral("12:00:00.000 Client connected: 127.0.0.1 (1 clients)");

} // namespace

// Each slot builds its own TfrmDebug or its own fixture and server, so no state passes between
// cases except the globals the guards restore.
class tst_TfrmDebug : public QObject
{
    Q_OBJECT

private slots:
    void addLogLine_data();
    void addLogLine();
    void filter_data();
    void filter();
    void filterStopsAtAnIdThatIsNoNumber();
    void setModemLog_data();
    void setModemLog();

    void commandsGoThroughTheLink();
    void withoutProjectTheLogSwitchIsUndone();
    void floodStaysWithinTheBound();
    void memoShowsTheLogHiddenOrShown();
    void projectCloseTurnsTheLogSwitchOff();
    void themeRecoloursTheWindow();

private:
    // Starts the client on project "Annex" when project is true, or on no project at all. It
    // returns false as soon as a step fails, so QVERIFY reports the setup rather than a later
    // symptom.
    bool startProgram(SkyvaneFixture& fixture, LineServer& server, bool project = true);
};

// Each row lists the texts handed to AddLogLine in order and the lines the log must hold
// afterwards.
void tst_TfrmDebug::addLogLine_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("lines");
    const QString a = hex("A line");
    const QString b = hex("B line");
    const QString c = hex("C line");
    QTest::newRow("plain text into an empty log") << QStringList{a} << QStringList{"A line"};
    QTest::newRow("the next plain text replaces it") << QStringList{a, b} << QStringList{"B line"};
    // With a NEWLINE prefix each entry adds a line instead of overwriting the last one.
    QTest::newRow("NEWLINE appends") << QStringList{"NEWLINE" + a, "NEWLINE" + b} << QStringList{"A line", "B line"};
    QTest::newRow("plain text replaces the last line")
        << QStringList{"NEWLINE" + a, "NEWLINE" + b, c} << QStringList{"A line", "C line"};
    // "ZZ" is not hex. The log then holds only "B line", so the plain B text overwrote the line A
    // had left.
    QTest::newRow("malformed text is left out")
        << QStringList{"NEWLINE" + a, QStringLiteral("NEWLINEZZ"), b} << QStringList{"B line"};
    // E4 and FC decode to a-umlaut and u-umlaut, the same values in Latin-1 and the Windows code
    // page.
    QTest::newRow("Windows characters") << QStringList{QStringLiteral("NEWLINEE4FC")} << QStringList{"\u00E4\u00FC"};
}

void tst_TfrmDebug::addLogLine()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, lines);
    TfrmDebug debug({});
    for (const QString& text : texts)
        debug.AddLogLine(text);
    // Lines() is compared with no window shown, so the log is kept even though the memo never lays
    // it out.
    QCOMPARE(debug.ServerLogPage()->Lines(), lines);
    // "Delete Log" takes the right to change the settings.
    const quint32 rights = Rights;
    // Rights is global; the guard puts the caller's value back even when a QCOMPARE above returns
    // early.
    const auto restore = qScopeGuard([rights] { Rights = rights; });
    Rights = quint32(UserRight::Settings);
    debug.TBXItemDeleteLog()->trigger();
    QVERIFY(debug.ServerLogPage()->Lines().isEmpty());
}

void tst_TfrmDebug::filter_data()
{
    QTest::addColumn<QString>("kob");
    QTest::addColumn<QString>("ids");
    QTest::addColumn<bool>("putGet");
    QTest::addColumn<bool>("serverMessages");
    QTest::addColumn<QStringList>("taken");
    // Each row shows which of the five lines fed in order are copied to Memo1 for a KOB text, an
    // id list and the two switches.
    QTest::newRow("nothing chosen") << ""
                                    << "" << true << true << QStringList{Message, Get3, Get13, Put3, ShortGet};
    QTest::newRow("KOB 3 takes 03, not 13") << "3"
                                            << "" << true << true << QStringList{Message, Get3, Put3, ShortGet};
    // A KOB that does not parse is treated as no KOB, so the result matches "nothing chosen".
    QTest::newRow("KOB not a number is any") << "x"
                                             << "" << true << true << QStringList{Message, Get3, Get13, Put3, ShortGet};
    // Low byte first, 0x35 0x80 is 0x8035, which is 32821. In the line it sits at 1-based
    // characters 27..31.
    QTest::newRow("id 32821 is 35 80 at 27..31")
        << ""
        << "32821" << true << true << QStringList{Message, Get3, Put3, ShortGet};
    // Blanks are allowed around entries and a "$" prefix reads hex, so $8035 is 32821; the 1
    // matches no line.
    QTest::newRow("ids as a list") << ""
                                   << " 1, $8035" << true << true << QStringList{Message, Get3, Put3, ShortGet};
    // Get13 has KOB 19 and another id, Put3 the id and another KOB.
    QTest::newRow("KOB and id") << "19"
                                << "32821" << true << true << QStringList{Message, ShortGet};
    QTest::newRow("without server messages") << ""
                                             << "" << true << false << QStringList{Get3, Get13, Put3};
    QTest::newRow("without PUT and GET") << ""
                                         << "" << false << true << QStringList{Message, ShortGet};
}

void tst_TfrmDebug::filter()
{
    QFETCH(QString, kob);
    QFETCH(QString, ids);
    QFETCH(bool, putGet);
    QFETCH(bool, serverMessages);
    QFETCH(QStringList, taken);
    // These checks pin the positions the rows rely on. If traffic() changes, they fail here rather
    // than as a puzzling filter result.
    QCOMPARE(Get3.mid(26, 5), QStringLiteral("35 80"));
    QCOMPARE(Get3.mid(35, 2), QStringLiteral("03"));
    QCOMPARE(Put3.mid(32, 2), QStringLiteral("03"));
    QCOMPARE(ShortGet.size(), 38);
    TfrmDebug debug({});
    for (const QString& line : {Message, Get3, Get13, Put3, ShortGet})
        debug.AddLogLine(QStringLiteral("NEWLINE") + hex(line.toLatin1()));
    DebugFilterPage* page = debug.FilterPage();
    page->edKob()->setText(kob);
    page->edMessageId()->setText(ids);
    page->cbPutGet()->setChecked(putGet);
    page->cbServerMessages()->setChecked(serverMessages);
    page->btnStartFilter()->click();
    // Memo1 holds the kept lines joined by newlines, in the order they were logged.
    QCOMPARE(page->Memo1()->toPlainText().split(QLatin1Char('\n')), taken);
    // The log stays as it was.
    QCOMPARE(debug.ServerLogPage()->Lines().size(), 5);
}

// One bad entry stops the filter before anything is written, even though the entry before it is
// valid.
void tst_TfrmDebug::filterStopsAtAnIdThatIsNoNumber()
{
    TfrmDebug debug({});
    debug.AddLogLine(QStringLiteral("NEWLINE") + hex(Get3.toLatin1()));
    DebugFilterPage* page = debug.FilterPage();
    // A prior result is placed in Memo1 so that it can be seen the failed run did not clear or
    // rewrite it.
    page->Memo1()->setPlainText(QStringLiteral("earlier result"));
    page->edMessageId()->setText(QStringLiteral("32821,abc"));
    MessageBoxes boxes;
    page->btnStartFilter()->click();
    // The text comes from the integer conversion of the bad entry, shown through the message box
    // stub.
    QCOMPARE(boxes.texts, QStringList{QStringLiteral("'abc' is not a valid integer value")});
    QCOMPARE(page->Memo1()->toPlainText(), QStringLiteral("earlier result"));
}

void tst_TfrmDebug::setModemLog_data()
{
    QTest::addColumn<QString>("hexText");
    QTest::addColumn<QString>("shown");
    // CR LF in the decoded text arrives as a single newline in the plain-text memo.
    QTest::newRow("pairs") << hex("0049 89,14.12.26\r\nnext") << "0049 89,14.12.26\nnext";
    // The odd trailing digit is dropped: "4142" gives "AB" and the final "4" is ignored.
    QTest::newRow("odd number of digits") << QStringLiteral("41424") << "AB";
    QTest::newRow("empty") << QString() << "";
    // Malformed text leaves the shown log as it was.
    QTest::newRow("a sign is no hex digit") << QStringLiteral("41-1") << "old";
    QTest::newRow("a blank is no hex digit") << QStringLiteral("41 1") << "old";
    QTest::newRow("no hex digits at all") << QStringLiteral("4142ZZ") << "old";
}

void tst_TfrmDebug::setModemLog()
{
    QFETCH(QString, hexText);
    QFETCH(QString, shown);
    TfrmDebug debug({});
    debug.ModemLogPage()->memoModemLog()->setPlainText(QStringLiteral("old"));
    debug.SetModemLog(hexText);
    QCOMPARE(debug.ModemLogPage()->memoModemLog()->toPlainText(), shown);
}

bool tst_TfrmDebug::startProgram(SkyvaneFixture& fixture, LineServer& server, bool project)
{
    // listen() fails only when the server cannot bind. Nothing has been written at that point, so
    // returning false leaves no files behind.
    if (!server.listen())
        return false;
    QStringList settings{QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")};
    if (project)
        settings << QStringLiteral("LOADLASTPROJECT=1") << QStringLiteral("LASTPROJECT=Annex");
    fixture.writeSettings(settings);
    // AUTORECONNECT=0 keeps the client from dialling again after the server side closes, so a case
    // sees only the lines it caused.
    fixture.writeProject(QStringLiteral("Annex"),
                         "[GENERAL]\r\nProjectName=Annex\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\n"
                         "HOST=127.0.0.1\r\nPORT=" +
                             server.portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                         CampusXml);
    TMainForm* form = fixture.start();
    // The debugger must exist and be the one registered in monitorWindows, so that the parser's
    // log lines reach the window under test.
    if (!form || !fixture.program()->frmDebug() || monitorWindows().frmDebug != fixture.program()->frmDebug())
        return false;
    // With no project there is no connection to wait for, so startup counts as done once the form
    // exists.
    return !project || QTest::qWaitFor([&] { return form->Project()->Ready() && server.hasClient(); }, 20000);
}

void tst_TfrmDebug::commandsGoThroughTheLink()
{
    SkyvaneFixture fixture;
    LineServer server;
    QVERIFY(startProgram(fixture, server));
    TfrmDebug* debug = fixture.program()->frmDebug();
    QVERIFY(!debug->isVisible());
    // The About window's hidden request opens it.
    emit fixture.program()->frmAbout()->debugWindowRequested();
    QVERIFY(debug->isVisible());
    // Statistics make sense only while the log streams, so both items stay disabled until the
    // switch is on.
    QVERIFY(!debug->TBXItemGetStatistic()->isEnabled());

    const auto sent = [&server](const QByteArray& line) { return server.lines.contains(line); };
    debug->TBXItemServerLog()->trigger();
    QVERIFY(debug->TBXItemServerLog()->isChecked());
    QTRY_VERIFY(sent("START_LOG"));
    QVERIFY(debug->TBXItemGetStatistic()->isEnabled() && debug->TBXItemResetStatistic()->isEnabled());
    debug->TBXItemGetStatistic()->trigger();
    debug->TBXItemResetStatistic()->trigger();
    QTRY_VERIFY(sent("STAT_LOG") && sent("STAT_RESET"));

    // The parser hands it what the server streams.
    server.sendLine("SERVERMSG " + QByteArray("12:00:00.000 Server statistic").toHex().toUpper());
    QTRY_COMPARE(debug->ServerLogPage()->Lines(), QStringList{QStringLiteral("12:00:00.000 Server statistic")});

    // The modem log: fetched; deleted only after Yes.
    debug->ModemLogPage()->btnGetModemLog()->click();
    QTRY_VERIFY(sent("CAMPUS GETMODEMLOG"));
    server.sendLine("FILE MODEMLOG.TXT " + QByteArray("0049 89 1234,14.12.26 10:00:00").toHex().toUpper());
    QTRY_COMPARE(debug->ModemLogPage()->memoModemLog()->toPlainText(),
                 QStringLiteral("0049 89 1234,14.12.26 10:00:00"));
    {
        MessageBoxes boxes(QMessageBox::Yes);
        // The first box is answered Yes and the second No. Two clicks therefore send exactly one
        // delete, which the count below checks.
        boxes.answers << QMessageBox::No;
        debug->ModemLogPage()->btnDeleteModemLog()->click();
        debug->ModemLogPage()->btnDeleteModemLog()->click();
        QCOMPARE(boxes.texts, (QStringList{QStringLiteral(" Really delete the Modemlog on ZarnServer ?"),
                                           QStringLiteral(" Really delete the Modemlog on ZarnServer ?")}));
    }
    QTRY_COMPARE(server.lines.count("CAMPUS DELETEMODEMLOG"), 1);

    // One screenshot per tab; PageControl1's count sets how many.
    for (int page = 0; page < debug->PageControl1()->count(); ++page) {
        debug->PageControl1()->setCurrentIndex(page);
        QVERIFY(!Screenshots::save(debug, QStringLiteral("debugger-page-%1").arg(page + 1)).isEmpty());
    }

    // Hiding ends the stream and unchecks the switch.
    debug->close();
    // Closing, like hiding, sends STOP_LOG and resets the switch, so a reopened window does not
    // show a stale checked state.
    QTRY_VERIFY(sent("STOP_LOG"));
    QVERIFY(!debug->TBXItemServerLog()->isChecked());
    QVERIFY(!debug->TBXItemGetStatistic()->isEnabled());
}

void tst_TfrmDebug::withoutProjectTheLogSwitchIsUndone()
{
    SkyvaneFixture fixture;
    LineServer server;
    // Without a project there is no Monitor, so the command lines have no link to go through.
    QVERIFY(startProgram(fixture, server, false));
    QVERIFY(!fixture.program()->MainForm()->Monitor());
    TfrmDebug* debug = fixture.program()->frmDebug();
    debug->show();
    debug->TBXItemServerLog()->trigger();
    // The trigger is undone at once because START_LOG could not be sent. The checked state
    // therefore never claims a log that is not streaming.
    QVERIFY(!debug->TBXItemServerLog()->isChecked());
    QVERIFY(!debug->TBXItemGetStatistic()->isEnabled());
    MessageBoxes boxes;
    debug->ModemLogPage()->btnDeleteModemLog()->click();
    // No confirmation is asked when there is no link, so nothing is sent or deleted.
    QVERIFY(boxes.texts.isEmpty());
}

// A controller that never stops talking, the debugger never opened: the log
// keeps the newest lines within its bound, in order, and no undo history.
void tst_TfrmDebug::floodStaysWithinTheBound()
{
    SkyvaneFixture fixture;
    LineServer server;
    QVERIFY(startProgram(fixture, server));
    TfrmDebug* debug = fixture.program()->frmDebug();
    const auto text = [](int i) {
        // Each line is an 8-digit number, a blank and dots up to 72 characters. With its newline
        // it counts 73, the unit used in the bound check below.
        return QStringLiteral("%1 ").arg(i, 8, 10, QLatin1Char('0')).leftJustified(72, '.');
    };
    DebugServerLogPage* log = debug->ServerLogPage();

    // A server log entry of several lines, as the statistics are, comes whole.
    server.sendLine("SERVERMSG " + QByteArray("Log on").toHex().toUpper());
    server.sendLine("SERVERMSG " + QByteArray("Statistik from\r\nConnected Clients\r\nClient 0").toHex().toUpper());
    // The SERVERMSG entries are not prefixed with NEWLINE, yet both remain, and the CR LF entry
    // arrives as separate lines.
    QTRY_VERIFY(!log->IsEmpty() && log->Lines().constLast() == QLatin1String("Client 0"));
    QStringList entry = log->Lines();
    // Empty lines are dropped before comparing, so the check does not depend on whether the
    // entries are separated by a blank line.
    entry.removeAll(QString());
    QCOMPARE(entry, (QStringList{"Log on", "Statistik from", "Connected Clients", "Client 0"}));

    constexpr int Lines = 3000;
    for (int i = 0; i < Lines; ++i) {
        const QByteArray hexText = text(i).toLatin1().toHex().toUpper();
        // Every tenth line stands in for the last one, as a controller's progress does.
        server.sendLine("CAMPUS DEBUGMSG 512 " + QByteArray(i % 10 == 9 ? "" : "NEWLINE ") + hexText);
    }
    // The last line sent is 2999, which ends in 9 and so replaced 2998. It is waited for because
    // the lines arrive through the socket.
    QTRY_VERIFY_WITH_TIMEOUT(!log->IsEmpty() && log->Lines().constLast() == text(Lines - 1), 30000);
    QVERIFY(!debug->isVisible());

    QVERIFY2(log->CharacterCount() <= DebugServerLogPage::MaxCharacters,
             qPrintable(QString::number(log->CharacterCount())));
    // Nearly full: only whole oldest lines went.
    QVERIFY(log->CharacterCount() > DebugServerLogPage::MaxCharacters - 2 * 73);
    const QStringList lines = log->Lines();
    QVERIFY(lines.first() != text(0));
    // The first kept line gives its own number. The walk checks that every line from there on
    // follows in order with none missing.
    int expected = lines.first().left(8).toInt();
    for (const QString& line : lines) {
        QCOMPARE(line, text(expected));
        // The replaced line is gone from between its neighbours.
        expected += expected % 10 == 7 ? 2 : 1;
    }
    // Appending must not build an undo history, or memory would keep growing however the log is
    // trimmed.
    QVERIFY(!log->memo()->document()->isUndoAvailable());

    // Opened, it shows the newest lines; "Delete Log" still empties it.
    debug->show();
    QVERIFY(QTest::qWaitForWindowExposed(debug));
    QVERIFY(!Screenshots::save(debug, QStringLiteral("debugger-after-flood")).isEmpty());
    debug->TBXItemDeleteLog()->trigger();
    QVERIFY(log->IsEmpty());
}

// The memo lays out nothing while it is not on screen; shown, it holds the
// log's lines as they are, and keeps holding them while more come in.
void tst_TfrmDebug::memoShowsTheLogHiddenOrShown()
{
    TfrmDebug debug({});
    DebugServerLogPage* log = debug.ServerLogPage();
    const auto memoLines = [log] {
        QStringList lines;
        for (QTextBlock block = log->memo()->document()->begin(); block.isValid(); block = block.next())
            lines << block.text();
        return lines;
    };
    const auto sameAsLog = [&] {
        // QTextDocument counts one extra character for its final paragraph separator, hence the
        // minus one when comparing with the log's own count.
        return memoLines() == log->Lines() && log->memo()->document()->characterCount() - 1 == log->CharacterCount();
    };
    int n = 0;
    // Entries with line breaks of every kind, lines that stand in for the last
    // one, and enough lines to pass the bound.
    const auto feed = [&debug, &n](int lines) {
        const QList<QByteArray> entries{"A\r\nB", "C\rD", "E\nF", "G\r\r\nH", "I\r\n"};
        for (int i = 0; i < lines; ++i, ++n) {
            // Every seventh entry carries its own line breaks, cycling through CR LF, bare CR,
            // bare LF, CR CR LF and a trailing CR LF.
            const QByteArray text = n % 7 == 3 ? entries[n % entries.size()]
                                               : QByteArray::number(n).rightJustified(8, '0').leftJustified(72, '.');
            // Every fifth entry lacks NEWLINE and so overwrites the last line, including lines
            // that a multi-line entry produced.
            debug.AddLogLine((n % 5 == 4 ? QString() : QStringLiteral("NEWLINE")) + hex(text));
        }
    };

    feed(20);
    // While hidden, the memo document stays empty (a count of 1 is just its separator) even though
    // the log holds 20 lines.
    QCOMPARE(log->memo()->document()->characterCount(), 1);
    debug.show();
    QVERIFY(QTest::qWaitForWindowExposed(&debug));
    QCOMPARE(log->Lines().size(), 20);
    QVERIFY(sameAsLog());

    feed(1500);
    QVERIFY(log->CharacterCount() <= DebugServerLogPage::MaxCharacters);
    QVERIFY(log->Lines().first() != QString::number(0).rightJustified(8, '0').leftJustified(72, '.'));
    QVERIFY(sameAsLog());

    // Hidden again, and on another page while shown.
    debug.hide();
    feed(300);
    debug.show();
    QVERIFY(sameAsLog());
    debug.PageControl1()->setCurrentIndex(1);
    // Lines added while another tab is current must also appear once the log tab is shown again.
    feed(300);
    debug.PageControl1()->setCurrentIndex(0);
    QVERIFY(sameAsLog());
    QVERIFY(!log->memo()->document()->isUndoAvailable());
}

void tst_TfrmDebug::projectCloseTurnsTheLogSwitchOff()
{
    SkyvaneFixture fixture;
    LineServer server;
    QVERIFY(startProgram(fixture, server));
    TfrmDebug* debug = fixture.program()->frmDebug();
    emit fixture.program()->frmAbout()->debugWindowRequested();
    debug->TBXItemServerLog()->trigger();
    QVERIFY(debug->TBXItemServerLog()->isChecked());
    QTRY_VERIFY(server.lines.contains("START_LOG"));

    // The next connection never gets START_LOG: the switch must not say the log is on.
    fixture.program()->MainForm()->CloseProject(false);
    QVERIFY(debug->isVisible());
    QVERIFY(!debug->TBXItemServerLog()->isChecked());
    QVERIFY(!debug->TBXItemGetStatistic()->isEnabled() && !debug->TBXItemResetStatistic()->isEnabled());
}

void tst_TfrmDebug::themeRecoloursTheWindow()
{
    SkyvaneFixture fixture;
    LineServer server;
    QVERIFY(startProgram(fixture, server, false));
    TfrmDebug* debug = fixture.program()->frmDebug();
    const QString before = CurrentThemeName();
    const auto restore = qScopeGuard([before] { ApplyTheme(before); });
    // Switching to whichever of the two themes is not current ensures ApplyTheme really changes
    // something.
    const QString other = before == QLatin1String("Nexos4") ? QStringLiteral("Xito") : QStringLiteral("Nexos4");
    ApplyTheme(other);
    // The window's palette must follow ThemeColor after the switch, without the window being
    // recreated.
    QCOMPARE(debug->palette().color(QPalette::Window), toQColor(ThemeColor));
}

QTEST_MAIN(tst_TfrmDebug)
#include "tst_TfrmDebug.moc"
