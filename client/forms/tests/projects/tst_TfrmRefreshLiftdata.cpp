// The lift-data refresh in the started client on a project whose server is a
// line server: the request it sends, the campus description it puts in place
// and the reload question behind it, and answers that must not replace the
// project's campus.xml.
#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

#include "client/forms/projects/TfrmRefreshLiftdata.h"
#include "tests/support/MessageBoxes.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

// The campus.xml the project starts with: one SINGLELIFT with two floors. Tests compare the file
// byte for byte against this array, so a kept campus means exactly these bytes.
const QByteArray OldCampus = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <SINGLELIFT DoorCount="1" KOFloor="1" Anlage-Text="Old" Auftrag-Text="" VKT-Nr="1" NeuronId="000000000000" KOB="2" FriendlyName="Old lift">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// Differs from OldCampus only in the friendly name and the created date, so a replaced file can be
// told apart from the old one by content.
QByteArray newCampus()
{
    // The copy is needed because replace changes the array it is called on, and OldCampus is
    // const.
    QByteArray campus = OldCampus;
    return campus.replace("Old lift", "New lift").replace("01.03.2024", "02.03.2024");
}

} // namespace

// Two data-driven slots, each starting its own client against its own line server. Refresh runs
// the dialog and hands control to a callback while the dialog is open.
class tst_TfrmRefreshLiftdata : public QObject
{
    Q_OBJECT

private slots:
    void refreshReplacesTheCampus_data();
    void refreshReplacesTheCampus();
    void unusableAnswerKeepsTheCampus_data();
    void unusableAnswerKeepsTheCampus();

private:
    // The client on project "Tower" before server, connected; the project's folder.
    QString start(SkyvaneFixture& fixture, LineServer& server)
    {
        // These settings make the started client reopen project Tower by itself, so no project has
        // to be chosen through the UI.
        fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                               QStringLiteral("ShowZarnServerConnectError=0")});
        const QString folder = fixture.writeProject(QStringLiteral("Tower"),
                                                    "[GENERAL]\r\nProjectName=Tower\r\n\r\n[SERVER]\r\nHOST=127.0.0.1"
                                                    "\r\nPORT=" +
                                                        server.portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                                                    OldCampus);
        TMainForm* form = fixture.start();
        // Waits up to 20 s until the project is Ready and the line server has accepted the client.
        // On failure it returns an empty string, which callers reject with QVERIFY.
        if (!form || !QTest::qWaitFor([&] { return form->Project()->Ready() && server.hasClient(); }, 20000))
            return QString();
        return folder;
    }
    // Runs "Refresh Lift-Data"; act drives the dialog once it is up.
    static void refresh(SkyvaneFixture& fixture, const std::function<void(TfrmRefreshLiftdata*)>& act)
    {
        TfrmRefreshLiftdata* dialog = fixture.program()->frmRefreshLiftdata();
        // Queued before the action fires, so it runs from the event loop while the dialog is up.
        // Callers check their flags right after refresh returns, so they rely on the trigger
        // returning only after this callback has run.
        QTimer::singleShot(0, dialog, [dialog, act] {
            // Runs on every exit of the callback, including a failed QVERIFY inside act. A dialog
            // still showing is cancelled, so it cannot hold up the run.
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
            });
            if (!QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000))
                return;
            // Lets pending events for the newly shown dialog be handled before act starts
            // clicking.
            QCoreApplication::processEvents();
            act(dialog);
        });
        fixture.program()->MainForm()->findChild<QAction*>(QStringLiteral("TBXItemRefreshLiftdata"))->trigger();
    }
};

void tst_TfrmRefreshLiftdata::refreshReplacesTheCampus_data()
{
    // Each row pairs the rescan checkbox state with the one request it must produce.
    QTest::addColumn<bool>("fullRescan");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("full rescan") << true << QByteArray("CAMPUS INVALIDATEXML");
    QTest::newRow("without a rescan") << false << QByteArray("CAMPUS GETXML");
}

void tst_TfrmRefreshLiftdata::refreshReplacesTheCampus()
{
    QFETCH(bool, fullRescan);
    QFETCH(QByteArray, request);
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    const QString folder = start(fixture, server);
    QVERIFY(!folder.isEmpty());
    MessageBoxes boxes;
    bool closed = false;
    refresh(fixture, [&](TfrmRefreshLiftdata* dialog) {
        // The checkbox starts checked, which is why the default run in the other test expects
        // INVALIDATEXML.
        QVERIFY(dialog->cbFullRescan()->isChecked());
        dialog->cbFullRescan()->setChecked(fullRescan);
        // Only lines sent after OK are searched, so lines from the connection phase cannot match.
        const qsizetype before = server.lines.size();
        dialog->btnOK()->click();
        QTRY_VERIFY(server.lines.indexOf(request, before) >= 0);
        // The other request must not be sent at all.
        QVERIFY(!server.lines.mid(before).contains(fullRescan ? "CAMPUS GETXML" : "CAMPUS INVALIDATEXML"));
        server.sendLine("CAMPUS MSG Scan done");
        // The file arrives as uppercase hex of the new campus after the file name.
        server.sendLine("FILE CAMPUS.XML " + newCampus().toHex().toUpper());
        QTRY_VERIFY(dialog->LogMemo()->toPlainText().contains(QLatin1String("Receive done")));
        if (fullRescan)
            QVERIFY(!Screenshots::save(dialog, QStringLiteral("refresh-lift-data")).isEmpty());
        // After success the dialog closes by itself; closed proves the callback got this far.
        QTRY_VERIFY(!dialog->isVisible());
        closed = true;
    });
    QVERIFY(closed);
    QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("campus.xml")), newCampus());
    QVERIFY(!QFile::exists(folder + QLatin1String(TfrmRefreshLiftdata::IncomingFileName)));
    // The reload question follows; answered with OK it is not a Yes, and the
    // tree keeps the project as it was loaded.
    QTRY_COMPARE(boxes.texts.size(), 1);
    QVERIFY(boxes.texts.at(0).startsWith(QLatin1String("Lift-Data refresh sucessfully.")));
    // The tree still shows the old name, because the reload was not accepted.
    TTreeNodeData* lift = fixture.program()->MainForm()->ElevatorTree()->FindLiftNode(2 * 256 + 1);
    QVERIFY(lift && lift->Lift);
    QCOMPARE(lift->Lift->Name, QStringLiteral("Old lift"));
}

void tst_TfrmRefreshLiftdata::unusableAnswerKeepsTheCampus_data()
{
    QTest::addColumn<QByteArray>("reply");
    // No payload, a truncated XML of 120 bytes, and well-formed XML with a root other than CAMPUS.
    QTest::newRow("empty") << QByteArray("FILE CAMPUS.XML");
    QTest::newRow("cut short") << "FILE CAMPUS.XML " + OldCampus.left(120).toHex().toUpper();
    QTest::newRow("another root") << "FILE CAMPUS.XML " +
                                         QByteArray("<?xml version=\"1.0\"?>\r\n<VIEWS />\r\n").toHex().toUpper();
}

// Before, whatever arrived was written over the good campus.xml, an empty
// answer emptied it, and the dialog reported success.
void tst_TfrmRefreshLiftdata::unusableAnswerKeepsTheCampus()
{
    QFETCH(QByteArray, reply);
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    const QString folder = start(fixture, server);
    QVERIFY(!folder.isEmpty());
    MessageBoxes boxes;
    QString log;
    bool stayedOpen = false;
    refresh(fixture, [&](TfrmRefreshLiftdata* dialog) {
        const qsizetype before = server.lines.size();
        dialog->btnOK()->click();
        // The checkbox is left at its checked default, so the rescan request is expected.
        QTRY_VERIFY(server.lines.indexOf("CAMPUS INVALIDATEXML", before) >= 0);
        server.sendLine(reply);
        QTRY_VERIFY(dialog->LogMemo()->toPlainText().contains(QLatin1String("Failure")));
        // Nothing closes it: the user reads the log and cancels.
        server.sendLine("CAMPUS MSG after");
        QTRY_VERIFY(dialog->LogMemo()->toPlainText().contains(QLatin1String("after")));
        stayedOpen = dialog->isVisible();
        log = dialog->LogMemo()->toPlainText();
    });
    QVERIFY(stayedOpen);
    QVERIFY2(log.contains(QLatin1String("stays as it was")), qPrintable(log));
    // The campus must match OldCampus byte for byte, not just still exist.
    QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("campus.xml")), OldCampus);
    QVERIFY(!QFile::exists(folder + QLatin1String(TfrmRefreshLiftdata::IncomingFileName)));
    // Cancelled: no reload question.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts, QStringList());
}

QTEST_MAIN(tst_TfrmRefreshLiftdata)
#include "tst_TfrmRefreshLiftdata.moc"
