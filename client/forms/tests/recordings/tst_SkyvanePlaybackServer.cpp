// Playback end to end: the real ZarnServer on the stand-in bus, the real
// ZarnRecorder writing what it sends into a real embedded database, and the
// client program in the test process replaying that day. A relay between the
// programs and the server shows what each sends.
#include <memory>

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>
#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/forms/recordings/TfrmRecDateRange.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TElevatorImage.h"
#include "tests/support/DayRoom.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/RecorderProcess.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

using namespace client;

class tst_SkyvanePlaybackServer : public QObject
{
    Q_OBJECT

private slots:
    void recordedCallsPlayBack();

private:
    TElevatorImage* picture(TMainForm* form, int lli) const
    {
        for (TElevatorImage* image : form->MainElevatorBox()->findChildren<TElevatorImage*>()) {
            if (image->LiftID() == lli)
                return image;
        }
        return nullptr;
    }
};

void tst_SkyvanePlaybackServer::recordedCallsPlayBack()
{
    // Recording and the playback of today must fall on one day.
    QVERIFY(DayRoom::waitFor(180));
    TestDatabase database;
    QVERIFY(database.isValid());
    DemoCampusServer server;
    server.writeDemoIni();
    const QString scenario = server.settingsFolder() + QStringLiteral("/scenario.ini");
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {}));
    server.writeSimulation(4, scenario);
    QVERIFY(server.startWithCampus());
    // The recorder and the client meet the server through the relay: both know
    // the bus by the relay's port, the recorder's rows and the project alike.
    LineTap tap;
    QVERIFY(tap.listen(server.port));
    RecorderProcess recorder(QStringLiteral(ZARN_RECORDER_BIN), database.path(), tap.port());
    QVERIFY(recorder.start());

    SkyvaneFixture fixture;
    fixture.writeDemoProject(server.campusXml(), {.port = tap.port(), .database = database.path()});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(EleDB && EleDB->Connected(), 20000);
    form->ElevatorTree()->SetFocusedNode(form->ElevatorTree()->FindGroupNode(272));
    QTRY_VERIFY_WITH_TIMEOUT(tap.fromClient.contains("257 MON START"), 20000);
    TElevatorImage* lift = picture(form, 257);
    QVERIFY(lift);
    QTRY_VERIFY_WITH_TIMEOUT(lift->Floor() >= 0, 30000);

    // A call moves 257; the recorder stores the floors it passes.
    const int start = lift->Floor();
    const int target = start >= 3 ? 1 : 4;
    LineClient caller;
    QVERIFY(caller.connectTo(server.port));
    caller.sendLine("257 CALLI " + QByteArray::number(target) + " A");
    QTRY_VERIFY_WITH_TIMEOUT(lift->Floor() == target, 120000);
    const QString floorRow = QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE LLI=257 AND REC_TXT=?");
    QTRY_VERIFY_WITH_TIMEOUT(database.count(floorRow, {QStringLiteral("MON FLOOR %1").arg(target)}) > 0, 30000);

    // Playback of today: no time-frame dialog, the rows of the view's lifts.
    MessageBoxes boxes;
    const qsizetype sentBefore = tap.fromClient.size();
    form->TBXItemRecording()->trigger();
    QVERIFY(form->TBXItemRecording()->isChecked());
    QCOMPARE(form->lbRecTimeFrame()->text(), QStringLiteral("00:00:00 - 23:59:59"));
    TfrmRecPlayback* playback = form->frmRecPlayback();
    QVERIFY(playback->Engine()->RecordCount() > 0);
    lift = picture(form, 257);
    QVERIFY(lift);

    form->TBXRecFirst()->trigger();
    const QList<int> seen = [&] {
        QList<int> floors;
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [&] {
            if (floors.isEmpty() || floors.last() != lift->Floor())
                floors << lift->Floor();
        });
        sample.start(1);
        form->TBXRecForward()->trigger();
        if (!QTest::qWaitFor([&] { return form->TBXRecStop()->isChecked(); }, 120000))
            qWarning() << "fast forward did not end";
        return floors;
    }();
    QVERIFY(form->TBXRecStop()->isChecked());
    QVERIFY2(seen.size() >= 2 && seen.contains(start), qPrintable(QString::number(seen.size())));
    QCOMPARE(lift->Floor(), target);

    // A line from the server reaches the connection and is dropped there.
    auto* socket = form->Monitor()->findChild<QTcpSocket*>();
    QVERIFY(socket);
    QSignalSpy received(socket, &QTcpSocket::readyRead);
    tap.sendToClients("257 MON FLOOR 0");
    QTRY_VERIFY(received.count() > 0 && form->Monitor()->QueuedLineCount() == 0);
    QCOMPARE(lift->Floor(), target);

    // "Reset all Calls" goes to the parser only.
    form->MainElevatorBoxNameClick(lift, Qt::LeftButton, {});
    QTRY_VERIFY(QApplication::activePopupWidget());
    QApplication::activePopupWidget()->close();
    form->TBXItem40()->trigger();

    // Another day asks for the time frame.
    {
        ModalAnswers<TfrmRecDateRange> answer([](TfrmRecDateRange& dialog) { dialog.Button1()->click(); });
        form->RecordingDate()->setDate(QDate::currentDate().addDays(-1));
        QCOMPARE(answer.answered, 1);
        QCOMPARE(playback->Engine()->RecordCount(), 0);
    }

    // Nothing went to the server in playback; leaving subscribes the view again.
    QCOMPARE(tap.fromClient.size(), sentBefore);
    form->TBXItemRecording()->trigger();
    QVERIFY(!form->Monitor()->Playback());
    QTRY_VERIFY_WITH_TIMEOUT(tap.fromClient.mid(sentBefore).contains("257 MON START"), 10000);
    QVERIFY(boxes.texts.isEmpty());
    form->close();
}

QTEST_MAIN(tst_SkyvanePlaybackServer)
#include "tst_SkyvanePlaybackServer.moc"
