// The recorder's window, offscreen, on a scripted server and a real database.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include "recorder/RecorderShell.h"
#include "recorder/TMainForm.h"
#include "recorder/Tdm.h"
#include "recorder/tests/RecorderTestSupport.h"
#include "shared/IniFile.h"

using namespace recorder;

using namespace RecorderTest;

class tst_TMainForm : public QObject
{
    Q_OBJECT

private:
    struct Fixture
    {
        QTemporaryDir appData;
        TestDatabase db;
        LineServer server;
        FakeClock clock;
        std::unique_ptr<TMainForm> form;

        // The INI is written before the form is built because FormCreate reads it at once. Each
        // extraDefault entry is "KEY=value", split at the first '=' only, so "A=b=c" writes key
        // "A" with value "b=c". Entries are written after COMMIT_COUNT, so an entry with that key
        // replaces the 1.
        explicit Fixture(const QStringList& extraDefault = {})
        {
            server.listen();
            // COMMON_APPDATA points at the temporary folder, and iniPath expects the recorder's
            // INI to be found under it. The tests therefore never touch a real settings file.
            qputenv("COMMON_APPDATA", appData.path().toLocal8Bit());
            IniFile ini(iniPath());
            ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), db.path());
            // With a commit count of 1, every recorded line is written and committed by itself, so
            // the counter labels change line by line.
            ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), 1);
            for (const QString& keyValue : extraDefault)
                ini.writeString(QStringLiteral("DEFAULT"), keyValue.section(u'=', 0, 0), keyValue.section(u'=', 1));
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("PORT"), QString::number(server.port()));
            ini.save();
            // Order matters: the form gets the fake clock, then FormCreate reads the INI and
            // starts recording, then the window is shown. recordAndStop relies on recording
            // already running after this.
            form = std::make_unique<TMainForm>(&clock);
            form->FormCreate();
            form->showAtStart();
        }
        QString iniPath() const { return appData.path() + QStringLiteral("/Brightmoor/Zarn-Server/ZarnRecorder.ini"); }
        // The server must first see the campus request. It answers with the demo campus, then
        // waits until the form subscribes "$0A01 MON START", the last id the XML log lists as
        // detected.
        void subscribe()
        {
            QTRY_VERIFY(server.lines.contains("CAMPUS GETXML"));
            sendCampus(server, demoCampus());
            QTRY_VERIFY(server.lines.contains("$0A01 MON START"));
        }
    };

private slots:
    void shownWithoutTray();
    void recordAndStop();
    void countersAndLists();
    void optionsPage();
    void memoFollowsShowLogAndSize();
    void memoShowsNewestLinesInOneUpdate();
    void quitWritesAndEnds();
};

// Tests run offscreen, where no tray exists, so the window itself must be visible at start. Its
// title bar offers no close button.
void tst_TMainForm::shownWithoutTray()
{
    Fixture f;
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.form->windowTitle(), QStringLiteral("Zarn-Recorder"));
    QVERIFY(f.form->lbVersion->text().startsWith(QStringLiteral("ZarnRecorder Version ")));
    QVERIFY(f.form->lbVersion->text().contains(QStringLiteral("\r\nStartup-Time : ")));
    QVERIFY(!f.form->TBXItemTestRecs->isVisible());
    QVERIFY(!(f.form->windowFlags() & Qt::WindowCloseButtonHint));
}

void tst_TMainForm::recordAndStop()
{
    Fixture f;
    // FormCreate started recording.
    QVERIFY(!f.form->TBXItemRecord->isEnabled());
    QVERIFY(f.form->TBXItemStop->isEnabled());
    QTRY_VERIFY(f.server.hasClient());
    // Retried because the edit is disabled once the connection is up, which happens through the
    // event loop. The database edit is already disabled, while the commit edit stays editable
    // during recording.
    QTRY_VERIFY(!f.form->edZarnServer->isEnabled());
    QVERIFY(!f.form->edDatabase->isEnabled());
    QVERIFY(f.form->edCommitRec->isEnabled());

    // In modem mode "Stop" asks first; "No" keeps recording.
    IniFile ini(f.iniPath());
    // Modem mode is switched on through the INI and re-read with ReadIniOptions, so the running
    // form asks before stopping without a restart.
    ini.writeBool(QStringLiteral("RECORDING"), QStringLiteral("MODEM"), true);
    ini.save();
    f.form->shell()->ReadIniOptions();
    QStringList questions;
    bool answer = false;
    // The dialog is replaced by a lambda that records the question and returns the captured
    // answer. Both are captured by reference, so setting answer to true later changes the next
    // reply.
    f.form->askStop = [&](const QString& question) {
        questions.append(question);
        return answer;
    };
    f.form->TBXItemStop->trigger();
    QCOMPARE(questions.size(), 1);
    QVERIFY(questions.first().startsWith(QStringLiteral("If your Modem is currently connected")));
    // Answering "No" leaves everything as it was: Stop stays enabled and the client stays
    // connected.
    QVERIFY(f.form->TBXItemStop->isEnabled());
    QVERIFY(f.server.hasClient());

    answer = true;
    f.form->TBXItemStop->trigger();
    QVERIFY(f.form->TBXItemRecord->isEnabled());
    QVERIFY(!f.form->TBXItemStop->isEnabled());
    QTRY_VERIFY(f.form->edZarnServer->isEnabled());
    QTRY_VERIFY(!f.server.hasClient());

    // The server counts every connection ever accepted, so 2 proves that Record opened a new
    // connection after Stop.
    f.form->TBXItemRecord->trigger();
    QTRY_COMPARE(f.server.connections, 2);
    QVERIFY(!f.form->TBXItemRecord->isEnabled());
}

void tst_TMainForm::countersAndLists()
{
    Fixture f;
    f.subscribe();
    // The XML log must list every lift id it detected. Its "After Excluding" line is accepted with
    // either line ending.
    QVERIFY(
        f.form->LogXML->toPlainText().contains(QStringLiteral(" Detected from XML: $0110,$0101,$0102,$0201,$0A01")));
    QVERIFY(
        f.form->LogXML->toPlainText().contains(QStringLiteral("After Excluding:\r\n$0110,$0101,$0102,$0201,$0A01")) ||
        f.form->LogXML->toPlainText().contains(QStringLiteral("After Excluding:\n$0110,$0101,$0102,$0201,$0A01")));
    // Two position lines from lift 257. With a commit count of 1, each is saved and committed
    // alone, so both labels reach 2 and none stays unsaved.
    f.server.sendLine("257 MON POSMM 1");
    f.server.sendLine("257 MON POSMM 2");
    QTRY_COMPARE(f.form->lbSaved->text(), QStringLiteral("2"));
    QTRY_COMPARE(f.form->lbCommited->text(), QStringLiteral("2"));
    QCOMPARE(f.form->lbUnsaved->text(), QStringLiteral("0"));

    // A double-click on the counter panel resets the labels and also the data module's own total.
    QTest::mouseDClick(f.form->TBXAlignmentPanel1, Qt::LeftButton);
    QCOMPARE(f.form->lbSaved->text(), QStringLiteral("0"));
    QCOMPARE(f.form->lbCommited->text(), QStringLiteral("0"));
    QCOMPARE(f.form->shell()->dm()->SavedTotal(), 0);
}

void tst_TMainForm::optionsPage()
{
    Fixture f;
    // Page 1 is the options page; its fields are filled from the INI when it is shown. With no
    // DELETEAFTER value written, 15 appears.
    f.form->PageControl1->setCurrentIndex(1);
    QVERIFY(f.form->Label8->text().startsWith(QStringLiteral("Size of this database-file is currently: ")));
    QVERIFY(f.form->Label8->text().endsWith(QStringLiteral(" MB")));
    QCOMPARE(f.form->edDeleteAfter->text(), QStringLiteral("15"));
    QCOMPARE(f.form->edZarnServerPort->text(), QString::number(f.server.port()));

    // An unsaved edit is gone after a page change.
    f.form->edNewDB->setText(QStringLiteral("/unsaved.fdb"));
    // Switching pages refills the fields from the INI, so an edit that was not saved is discarded.
    f.form->PageControl1->setCurrentIndex(0);
    f.form->PageControl1->setCurrentIndex(1);
    QCOMPARE(f.form->edNewDB->text(), QString());

    f.form->edNewDB->setText(QStringLiteral("/template.fdb"));
    f.form->edMaxCall->setText(QStringLiteral("100000"));
    // Save writes every field, including the untouched delete-after value of 15. It also passes
    // the call limit to the data module. The database connection is awaited because it is checked
    // after saving, not at once.
    f.form->btnSave->click();
    IniFile ini(f.iniPath());
    QCOMPARE(ini.readString(QStringLiteral("DEFAULT"), QStringLiteral("DBCHANGE_NEW_DB")),
             QStringLiteral("/template.fdb"));
    QCOMPARE(ini.readInteger(QStringLiteral("RECORDING"), QStringLiteral("MaxCall_ms"), 0), 100000);
    QCOMPARE(ini.readInteger(QStringLiteral("RECORDING"), QStringLiteral("DELETEAFTER_DAYS"), 0), 15);
    QCOMPARE(f.form->shell()->dm()->MaxCallMs(), 100000);
    QTRY_VERIFY(f.form->shell()->dm()->Connected());

    // Delete-now takes the edit's current value without a Save.
    f.form->edDeleteAfter->setText(QStringLiteral("4"));
    f.form->btnDeleteNow->click();
    QCOMPARE(f.form->shell()->deleteAfterDays(), 4);
}

void tst_TMainForm::memoFollowsShowLogAndSize()
{
    // The memo is limited to 2000 characters through DELETELOGSIZE.
    Fixture f({QStringLiteral("DELETELOGSIZE=2000")});
    f.subscribe();
    f.server.sendLine("257 MON POSMM 77");
    QTRY_VERIFY(f.form->LogMemo->toPlainText().contains(QStringLiteral(" 257 MON POSMM 77")));

    // Unchecking Show-log is written to the INI at once, as "0".
    f.form->cbShowLog->click();
    QVERIFY(!f.form->cbShowLog->isChecked());
    QCOMPARE(IniFile(f.iniPath()).readString(QStringLiteral("DEFAULT"), QStringLiteral("SHOWLOG")),
             QStringLiteral("0"));
    f.server.sendLine("257 MON POSMM 78");
    QTRY_COMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_TXT='MON POSMM 78'")), 1);
    QVERIFY(!f.form->LogMemo->toPlainText().contains(QStringLiteral(" 257 MON POSMM 78")));

    // Past DELETELOGSIZE characters the memo starts again.
    for (int i = 0; i < 100; ++i)
        f.form->shell()->AddLog(QStringLiteral("filler line %1").arg(i));
    QTRY_VERIFY(f.form->LogMemo->toPlainText().contains(QStringLiteral("filler line 99")));
    // Overflow empties the memo and starts it again, so it stays near the 2000 limit; 200
    // characters over it are allowed.
    QVERIFY(f.form->LogMemo->toPlainText().size() < 2200);
    QVERIFY(!f.form->LogMemo->toPlainText().contains(QStringLiteral("filler line 0\n")));

    // A double-click on the memo's viewport empties it.
    QTest::mouseDClick(f.form->LogMemo->viewport(), Qt::LeftButton);
    QVERIFY(f.form->LogMemo->toPlainText().isEmpty());
}

void tst_TMainForm::memoShowsNewestLinesInOneUpdate()
{
    Fixture f;
    // Waiting for the startup lines makes the later emptying a real change that the spy can see.
    QTRY_VERIFY(!f.form->LogMemo->toPlainText().isEmpty());
    QSignalSpy updates(f.form->LogMemo->document(), &QTextDocument::contentsChanged);
    // More lines at once than one update takes in: the page starts again
    // with the newest of them, in order, without a gap among them.
    for (int i = 0; i < 2500; ++i)
        f.form->shell()->AddLog(QStringLiteral("traffic line %1.").arg(i), true, true, false);
    QTRY_VERIFY(f.form->LogMemo->toPlainText().endsWith(QStringLiteral("traffic line 2499.")));
    QCOMPARE(f.form->LogMemo->blockCount(), 1000);
    QCOMPARE(f.form->LogMemo->document()->firstBlock().text(), QStringLiteral("traffic line 1500."));
    QVERIFY(updates.size() <= 2); // emptied, then the lines in one piece
}

void tst_TMainForm::quitWritesAndEnds()
{
    // A commit count of 200 and a commit time of ten minutes keep both lines unsaved, so only the
    // quit itself can write them.
    Fixture f({QStringLiteral("COMMIT_COUNT=200"), QStringLiteral("COMMIT_TIME=600000")});
    f.subscribe();
    f.server.sendLine("257 MON POSMM 1");
    f.server.sendLine("257 MON POSMM 2");
    QTRY_COMPARE(f.form->lbUnsaved->text(), QStringLiteral("2"));
    // Quit must write the two unsaved rows before it closes, and it ends with exit code 0.
    f.form->TBXItemQuit->trigger();
    QVERIFY(f.form->isClosed());
    QCOMPARE(f.form->exitCode(), 0);
    QVERIFY(!f.form->isVisible());
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")), 2);
}

QTEST_MAIN(tst_TMainForm)
#include "tst_TMainForm.moc"
