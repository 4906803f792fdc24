// Recording playback in the started client: the "Rec.Playback" switch, the
// playback bar and the lift menu's reset, on a real embedded database holding
// the day's rows, with a plain line server in the place of ZarnServer that
// shows what the client sends.
#include <QAction>
#include <QDateEdit>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimeEdit>
#include <QToolBar>
#include <QtTest>

#include "client/core/SkyvaneSettings.h"
#include "client/core/TCriticalEventListModel.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/alarms/TFailureListModel.h"
#include "client/forms/alarms/TfrmDefect.h"
#include "client/forms/recordings/TfrmRecDateRange.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TElevatorImage.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Group "Tower" (272) with lifts A and B (256, 257).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="2" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="3" DoorProg="1" />
    <FLOOR Nr="3" EAZText="3" RelPos="9000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="3" EAZText="3" RelPos="9000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
    <GROUPLIFT NeuronId="0100A3C4D511" KOB="1" VKT-Nr="1" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="B" Auftrag-Text="" FriendlyName="Tower B">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="2" EAZText="2" RelPos="6000" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="3" EAZText="3" RelPos="9000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
</CAMPUS>
)";

class PlaybackFixture
{
public:
    ~PlaybackFixture()
    {
        if (form)
            form->close();
    }

    bool start(bool database = true, const QStringList& general = {})
    {
        if (!db.isValid() || !server.listen())
            return false;
        QStringList lines = QStringList{QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                                        QStringLiteral("ShowZarnServerConnectError=0")} +
                            general;
        if (database)
            lines << QStringLiteral("DB=") + db.path();
        fixture.writeSettings(lines);
        QByteArray project =
            "[GENERAL]\r\nProjectName=Tower\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\n"
            "PORT=" +
            server.portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n";
        if (database)
            project += "DB-CONNECTION=" + db.path().toLocal8Bit() + "\r\n";
        fixture.writeProject(QStringLiteral("Tower"), project, CampusXml);
        form = fixture.start();
        if (!form || !QTest::qWaitFor([this] { return form->Project()->Ready(); }, 10000))
            return false;
        form->ElevatorTree()->SetFocusedNode(form->ElevatorTree()->FindGroupNode(272));
        return !database || (EleDB && EleDB->Connected());
    }

    // Rows of lift 257 today, one floor a second from 08:00, and one of yesterday.
    bool recordFloors()
    {
        const QString insert =
            QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,0,?,?,1,?)");
        const QDateTime start(QDate::currentDate(), QTime(8, 0));
        for (int floor : {1, 2, 3}) {
            if (!db.exec(insert,
                         {int(server.port()), 257, start.addSecs(floor), QStringLiteral("MON FLOOR %1").arg(floor)}))
                return false;
        }
        return db.exec(insert, {int(server.port()), 257, start.addDays(-1), QStringLiteral("MON FLOOR 0")});
    }

    // A System-Stop of lift 257 as the recorder keeps it: the lift's brief
    // line with the mode, the critical event the server stores for it, then
    // the floor it stopped at.
    bool recordSystemStop()
    {
        const QString insert =
            QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,0,?,?,?,?)");
        const QDateTime start(QDate::currentDate(), QTime(9, 0));
        const QString event = QStringLiteral("CAMPUS EVENT 0100A3C4D511 257 %1 1025 00010000")
                                  .arg(start.toString(QStringLiteral("dd.MM.yy-hh:mm:ss,000")));
        return db.exec(insert, {int(server.port()), 257, start, 101, QString::fromLatin1(SystemStopBrief)}) &&
               db.exec(insert, {int(server.port()), 257, start.addMSecs(10), 102, event}) &&
               db.exec(insert, {int(server.port()), 257, start.addSecs(1), 6, QStringLiteral("MON FLOOR 2")});
    }

    static constexpr const char* SystemStopBrief = "CAMPUS BRIEF 0100A3C4D511 257 1 0 0";

    int failureRows() const { return int(form->FailureList()->Rows().size()); }
    int eventRows() const { return form->CriticalEventList()->rowCount(); }
    bool alarmed() const { return form->frmDefect()->isVisible() || form->AlarmPlayer()->Active(); }

    TElevatorImage* picture(int lli) const
    {
        for (TElevatorImage* image : form->MainElevatorBox()->findChildren<TElevatorImage*>()) {
            if (image->LiftID() == lli)
                return image;
        }
        return nullptr;
    }

    // Waits until the line server has everything the client sent so far.
    qsizetype sentCount(const QByteArray& line) const { return server.lines.count(line); }

    TestDatabase db;
    SkyvaneFixture fixture;
    LineServer server;
    TMainForm* form = nullptr;
};

} // namespace

class tst_SkyvanePlayback : public QObject
{
    Q_OBJECT

private slots:
    // Entering loads today's rows without asking; "Play" moves the picture
    // through the recorded floors; nothing goes to the server and its lines
    // change nothing; a later date change asks for the time frame; leaving
    // subscribes the view's pictures again.
    void playTheDay()
    {
        PlaybackFixture f;
        QVERIFY(f.start());
        QVERIFY(f.recordFloors());
        QTRY_VERIFY(f.sentCount("257 MON START") >= 1);
        TElevatorImage* lift = f.picture(257);
        QVERIFY(lift);
        MessageBoxes boxes;

        const qsizetype sentBefore = f.server.lines.size();
        f.form->TBXItemRecording()->trigger();
        QVERIFY(f.form->TBXItemRecording()->isChecked());
        QVERIFY(!f.form->TBXRecordingToolbar()->isHidden());
        QVERIFY(f.form->Monitor()->Playback());
        QVERIFY(!f.form->Monitor()->ViewReloading());
        QCOMPARE(f.form->lbRecTimeFrame()->text(), QStringLiteral("00:00:00 - 23:59:59"));
        QVERIFY(boxes.texts.isEmpty());
        TfrmRecPlayback* playback = f.form->frmRecPlayback();
        QCOMPARE(playback->Engine()->RecordCount(), 3);
        lift = f.picture(257);
        QVERIFY(lift);
        QTRY_COMPARE(lift->Floor(), 1);

        // The server's own lines are dropped while the rows play.
        f.server.sendLine("257 MON FLOOR 0");
        f.form->TBXRecPlay()->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(lift->Floor(), 3, 5000);
        QTRY_VERIFY(f.form->TBXRecStop()->isChecked());
        QTRY_COMPARE(f.form->lbRecording()->text(), QStringLiteral("3 / 3"));
        QCOMPARE(f.form->TrackBarRecording()->value(), 3);
        QCOMPARE(f.form->RecordingTime()->text(), QStringLiteral("08:00:03"));
        Screenshots::save(f.form, QStringLiteral("playback-bar"));

        // The track bar moves the list and feeds the row.
        f.form->TrackBarRecording()->setValue(1);
        QCOMPARE(lift->Floor(), 1);

        // "Reset all Calls" feeds its lines to the parser only.
        f.form->MainElevatorBoxNameClick(lift, Qt::LeftButton, {});
        QTRY_VERIFY(QApplication::activePopupWidget());
        QVERIFY(f.form->RecordingPlaybackMenu()->menuAction()->isVisible());
        QApplication::activePopupWidget()->close();
        f.form->Monitor()->ProcessLine("257 MON CALLI 2 A ON");
        TButtonLayer* carCall = lift->ButtonLayer(2, 0, TButtonType::btIDR);
        QVERIFY(carCall && carCall->Active());
        f.form->TBXItem40()->trigger();
        QVERIFY(!carCall->Active());

        // Another day asks for the time frame.
        {
            ModalAnswers<TfrmRecDateRange> answer([](TfrmRecDateRange& dialog) {
                dialog.TimeRange()->setChecked(true);
                dialog.DateTimePicker1()->setTime(QTime(7, 0));
                dialog.DateTimePicker2()->setTime(QTime(9, 0));
                dialog.Button1()->click();
            });
            f.form->RecordingDate()->setDate(QDate::currentDate().addDays(-1));
            QCOMPARE(answer.answered, 1);
            QCOMPARE(f.form->lbRecTimeFrame()->text(), QStringLiteral("07:00:00 - 09:00:00"));
            QCOMPARE(playback->Engine()->RecordCount(), 1);
            QTRY_COMPARE(lift->Floor(), 0);
            QTRY_COMPARE(f.form->lbRecording()->text(), QStringLiteral("1 / 1"));
        }

        // Nothing reached the server in playback.
        QCOMPARE(f.server.lines.size(), sentBefore);

        f.form->TBXItemRecording()->trigger();
        QVERIFY(!f.form->TBXItemRecording()->isChecked());
        QVERIFY(f.form->TBXRecordingToolbar()->isHidden());
        QVERIFY(!f.form->Monitor()->Playback());
        QTRY_VERIFY(f.server.lines.mid(sentBefore).contains("257 MON START"));
        QVERIFY(!f.form->Monitor()->ViewReloading());
    }

    // A recorded System-Stop moves the pictures, but it is past: it
    // lists no failure or critical event, and sounds and shows nothing, however
    // often it is played. The lists are emptied on the way in and out, and the
    // live alarm works again afterwards.
    void replayedFailureStaysOutOfTheLiveAlarm()
    {
        PlaybackFixture f;
        QVERIFY(QFile::copy(QStringLiteral(ZARN_ALARM_WAV), SkyvaneSettings::folder() + QStringLiteral("/alarm.wav")));
        QVERIFY(f.start(true, {QStringLiteral("AlarmDialog=1"), QStringLiteral("AlarmWav=alarm.wav")}));
        QVERIFY(f.recordSystemStop());
        MessageBoxes boxes;
        QTRY_VERIFY(f.sentCount("257 MON START") >= 1);

        // Live, the same failure is listed and raises the alarm.
        f.server.sendLine(PlaybackFixture::SystemStopBrief);
        QTRY_COMPARE(f.failureRows(), 1);
        QVERIFY(f.form->frmDefect()->isVisible() && f.form->AlarmPlayer()->Active());

        f.form->TBXItemRecording()->trigger();
        QVERIFY(f.form->Monitor()->Playback());
        QCOMPARE(f.failureRows(), 0);
        QVERIFY(!f.alarmed());
        TfrmRecPlayback* playback = f.form->frmRecPlayback();
        QCOMPARE(playback->Engine()->RecordCount(), 3);

        for (int pass = 1; pass <= 2; ++pass) {
            f.form->TBXRecFirst()->trigger();
            f.form->TBXRecForward()->trigger();
            QTRY_VERIFY(f.form->TBXRecStop()->isChecked());
            QCOMPARE(f.form->lbRecording()->text(), QStringLiteral("3 / 3"));
            TElevatorImage* lift = f.picture(257);
            QVERIFY(lift);
            QCOMPARE(lift->Floor(), 2);
            QCOMPARE(f.failureRows(), 0);
            QCOMPARE(f.eventRows(), 0);
            QVERIFY(!f.alarmed());
        }
        // A loaded recording file feeds every row it holds, a signal too.
        f.form->Monitor()->ProcessLine("CAMPUS VAR 1114368 1");
        QCOMPARE(f.failureRows(), 0);
        QVERIFY(!f.alarmed());
        QVERIFY(!Screenshots::save(f.form, QStringLiteral("playback-after-a-replayed-system-stop")).isEmpty());

        f.form->TBXItemRecording()->trigger();
        QVERIFY(!f.form->Monitor()->Playback());
        QCOMPARE(f.failureRows(), 0);
        QCOMPARE(f.eventRows(), 0);
        QVERIFY(!f.alarmed());
        // The view subscribes again; the server's answer fills the lists anew.
        QTRY_VERIFY(f.sentCount("257 MON START") >= 2);
        f.server.sendLine(PlaybackFixture::SystemStopBrief);
        QTRY_COMPARE(f.failureRows(), 1);
        QVERIFY(f.form->frmDefect()->isVisible() && f.form->AlarmPlayer()->Active());
        QVERIFY(boxes.texts.isEmpty());
    }

    // The detail window follows its item; a controller recording goes to the
    // converter; closing the project leaves playback.
    void detailGridFileAndClose()
    {
        PlaybackFixture f;
        QVERIFY(f.start());
        QVERIFY(f.recordFloors());
        f.form->TBXItemRecording()->trigger();
        QVERIFY(f.form->Monitor()->Playback());
        TfrmRecPlayback* playback = f.form->frmRecPlayback();
        f.form->TBXItemDetailGrid()->trigger();
        QVERIFY(playback->isVisible());
        playback->close();
        QVERIFY(!f.form->TBXItemDetailGrid()->isChecked());

        emit playback->controllerRecordingChosen(QStringLiteral("/tmp/rec_0101.bin"));
        TfrmVktRecDetail* converter = f.fixture.program()->frmVktRecDetail();
        QVERIFY(converter->isVisible());
        QVERIFY(converter->ConvertMode());
        QVERIFY(!converter->ShowChart());
        QCOMPARE(converter->FileName(), QStringLiteral("/tmp/rec_0101.bin"));
        converter->close();

        f.form->CloseProject(false);
        QVERIFY(!f.form->TBXItemRecording()->isChecked());
        QVERIFY(f.form->TBXRecordingToolbar()->isHidden());
        QVERIFY(!playback->Engine()->InPlayback());
    }

    // A file the window refuses (beyond the row cap) leaves it open and in
    // front for the next choice, which then loads into it. The refusal stands
    // over the window itself: over the main window, the window manager raised
    // the main window with it, which covered this one.
    void refusedFileKeepsTheWindow()
    {
        PlaybackFixture f;
        QVERIFY(f.start());
        QVERIFY(f.recordFloors());
        f.form->TBXItemRecording()->trigger();
        TfrmRecPlayback* playback = f.form->frmRecPlayback();
        f.form->TBXItemDetailGrid()->trigger();
        QVERIFY(playback->isVisible());
        QTemporaryDir files;
        const QString tooLong = files.filePath(QStringLiteral("toolong.txt"));
        const QString good = files.filePath(QStringLiteral("good.txt"));
        SkyvaneFixture::write(tooLong, QByteArray(",1\n").repeated(TRecordTable::MaxFileRows + 1));
        SkyvaneFixture::write(good, "\"10.03.26 08:00:00.000\",\"257\",\"MON FLOOR 1\"\r\n"
                                    "\"10.03.26 08:00:01.000\",\"257\",\"MON FLOOR 2\"\r\n");
        QAction* load = playback->findChild<QAction*>(QStringLiteral("TBXItemLoadFile"));
        QVERIFY(load);

        QStringList choices{tooLong, good};
        ModalAnswers<QFileDialog> chooser([&choices](QFileDialog& dialog) {
            const QFileInfo file(choices.takeFirst());
            dialog.setDirectory(file.path());
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file.fileName());
            QMetaObject::invokeMethod(&dialog, "accept");
        });
        QStringList refusals;
        QList<QWidget*> refusedOver;
        ModalAnswers<QMessageBox> boxes([&refusals, &refusedOver](QMessageBox& box) {
            refusals << box.text();
            refusedOver << box.parentWidget();
            box.accept();
        });
        load->trigger();
        QCOMPARE(chooser.answered, 1);
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals.first().contains(QLatin1String("The file holds more than 8388608 rows")),
                 qPrintable(refusals.first()));
        QCOMPARE(refusedOver.first(), playback);
        QVERIFY(playback->isVisible());
        QVERIFY(f.form->TBXItemDetailGrid()->isChecked());
        // The day's rows stay.
        QVERIFY(!playback->TBXLabelRecordingfile()->isVisible());
        QCOMPARE(playback->Engine()->RecordCount(), 3);
        Screenshots::save(playback, QStringLiteral("playback-refused-file-window-open"));

        load->trigger();
        QCOMPARE(chooser.answered, 2);
        QCOMPARE(playback->TBXLabelRecordingfile()->text(), QStringLiteral("good.txt"));
        QVERIFY(playback->isVisible());
        QCOMPARE(playback->Engine()->RecordCount(), 2);
        QCOMPARE(refusals.size(), 1);
        Screenshots::save(playback, QStringLiteral("playback-good-file-after-refused"));
    }

    void noDatabaseNoPlayback()
    {
        PlaybackFixture f;
        QVERIFY(f.start(false));
        MessageBoxes boxes;
        f.form->TBXItemRecording()->trigger();
        QTRY_COMPARE(boxes.texts, QStringList{"No recording available for this project"});
        QVERIFY(!f.form->TBXItemRecording()->isChecked());
        QVERIFY(!f.form->Monitor()->Playback());
        QVERIFY(f.form->TBXRecordingToolbar()->isHidden());
    }

    // A switch whose rows cannot be read shows why and goes back to live
    // monitoring whole: bar hidden, engine off, the view subscribed again.
    void failedSwitchGoesBackLive()
    {
        PlaybackFixture f;
        QVERIFY(f.start());
        QTRY_VERIFY(f.sentCount("257 MON START") >= 1);
        QVERIFY(f.db.exec(QStringLiteral("DROP TABLE RECORDINGLIST")));
        const qsizetype sentBefore = f.server.lines.size();
        MessageBoxes boxes;
        f.form->TBXItemRecording()->trigger();
        QTRY_VERIFY(!boxes.texts.isEmpty());
        // The database's own words, not a made-up reason.
        QVERIFY(boxes.texts.last().contains(QLatin1String("RECORDINGLIST"), Qt::CaseInsensitive));
        QVERIFY(!f.form->TBXItemRecording()->isChecked());
        QVERIFY(f.form->TBXRecordingToolbar()->isHidden());
        QVERIFY(!f.form->Monitor()->Playback());
        QVERIFY(!f.form->Monitor()->ViewReloading());
        QVERIFY(!f.form->frmRecPlayback()->Engine()->InPlayback());
        QTRY_VERIFY(f.server.lines.mid(sentBefore).contains("257 MON START"));
    }
};

QTEST_MAIN(tst_SkyvanePlayback)
#include "tst_SkyvanePlayback.moc"
