// The new-project dialog in the started client, before a line server that
// stands in for ZarnServer: what it refuses, what it asks, the project.dat it
// writes, and the one-lift project from a controller configuration file with
// and without the recording it may carry.
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtEndian>

#include "client/core/recording/TVktConfig.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "client/forms/projects/TfrmNewProject.h"
#include "tests/support/MessageBoxes.h"
#include "client/views/TElevatorTree.h"
#include "shared/IniFile.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

// Passed as the first settings group of every fixture in this file.
const QString Quiet = QStringLiteral("ShowZarnServerConnectError=0");

QStringList serverList(const QList<std::pair<QString, QString>>& servers)
{
    QStringList lines{QStringLiteral("[SERVERLIST]")};
    for (int i = 0; i < servers.size(); ++i) {
        lines << QStringLiteral("HOST%1=127.0.0.1").arg(i + 1)
              << QStringLiteral("PORT%1=%2").arg(i + 1).arg(servers[i].second)
              << QStringLiteral("NAME%1=%2").arg(i + 1).arg(servers[i].first);
    }
    return lines;
}

// Returns a zero-filled header of TVktConfig::HeaderSize bytes. Three little-endian fields are
// set: a constant 16-bit value at offset 2, the block's total length at offset 4, and the block
// kind at offset 12. The length counts the header as well as dataSize.
QByteArray blockHeader(quint16 kind, int dataSize)
{
    QByteArray header(TVktConfig::HeaderSize, '\0');
    qToLittleEndian<quint16>(0xA501, header.data() + 2);
    qToLittleEndian<quint32>(quint32(TVktConfig::HeaderSize + dataSize), header.data() + 4);
    qToLittleEndian<quint16>(kind, header.data() + 12);
    return header;
}

// A configuration of controller 2 with two floors; with a recording block behind
// it when asked for, as the controller's combined file has it.
QByteArray configFile(bool withRecording)
{
    QByteArray block1(TVktConfig::Block1Size, '\0');
    block1[1355] = 2;
    block1[361] = 1;
    block1[8] = block1[11] = 1;
    block1[402] = 'E';
    block1[404] = '1';
    QByteArray block2(TVktConfig::Block2Size, '\0');
    qToLittleEndian<qint32>(6000, block2.data() + 8 + 4);
    block2[1106] = 1;
    // Each block is its header followed by its data. The two configuration blocks have kinds
    // 0x1000 and 0x1001, and a recording, when asked for, follows as kind 0x1002.
    QByteArray file = blockHeader(0x1000, block1.size()) + block1 + blockHeader(0x1001, block2.size()) + block2;
    if (withRecording) {
        // An empty ring that has not wrapped.
        QByteArray header(47, '\0');
        qToLittleEndian<quint32>(16, header.data() + 17);
        header[21] = 3;
        header[22] = 4;
        // The recording block's length covers its 47-byte header plus 16 data bytes filled with
        // 0xEE.
        file += blockHeader(0x1002, header.size() + 16) + header + QByteArray(16, '\xEE');
    }
    // The same input always produces the same bytes, so controllerFile can compare the copied
    // recording with a fresh configFile(true).
    return file;
}

} // namespace

class tst_TfrmNewProject : public QObject
{
    Q_OBJECT

private slots:
    void inputIsRefused_data();
    void inputIsRefused();
    void serverCountDecidesTheControls_data();
    void serverCountDecidesTheControls();
    void existingNameAsksToOverwrite();
    void projectFromTheServersAnswer();
    void visibleDebuggerGetsTheServerLog();
    void controllerFile_data();
    void controllerFile();
    void stoppedControllerFileLeavesNoFolder_data();
    void stoppedControllerFileLeavesNoFolder();

private:
    // Starts the client and opens the dialog through the main window's
    // "New Project"; act runs once the dialog's activation is done.
    bool runDialog(SkyvaneFixture& fixture, const std::function<void(TfrmNewProject*)>& act, bool* accepted = nullptr)
    {
        // A null main window means the client did not start. runDialog then returns false, and
        // QVERIFY(runDialog(...)) fails the test.
        TMainForm* form = fixture.start();
        if (!form)
            return false;
        TfrmNewProject* dialog = fixture.program()->frmNewProject();
        // The timer is queued before actProjectNewExecute is called, so it fires inside the event
        // loop the dialog runs in.
        QTimer::singleShot(0, dialog, [dialog, act] {
            // The activation runs queued behind the show.
            if (!QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000))
                return;
            // Lets the queued activation finish before act reads or changes any control.
            QCoreApplication::processEvents();
            // A failed check inside act returns early: the dialog must close all the same.
            const auto close = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    dialog->btnCancelClick();
            });
            act(dialog);
        });
        form->actProjectNewExecute();
        // A project that is open after the dialog returns counts as accepted.
        if (accepted)
            *accepted = form->Project()->IsOpen();
        return true;
    }
};

void tst_TfrmNewProject::inputIsRefused_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dialNumber");
    QTest::addColumn<QString>("error");
    // Each error text is checked with startsWith, so the box may add more after it.
    QTest::newRow("modem, name and number empty") << "2000/M"
                                                  << " "
                                                  << ""
                                                  << "Projectname cannot be empty.";
    QTest::newRow("modem, number empty") << "2000/M"
                                         << "Plant"
                                         << "  "
                                         << "Dialnumber cannot be empty (Modem-Project!)";
    QTest::newRow("modem, number with a line break") << "2000/M"
                                                     << "Plant"
                                                     << "0 12\n34"
                                                     << "The dial number must not contain control characters.";
    // "../x" would point outside the data folder. The last check in inputIsRefused makes sure no x
    // appeared beside it.
    QTest::newRow("name leaves the data folder") << "2000"
                                                 << "../x"
                                                 << ""
                                                 << "Projectname invalid!";
    QTest::newRow("name with a separator") << "2000"
                                           << "a/b"
                                           << ""
                                           << "Projectname invalid!";
}

void tst_TfrmNewProject::inputIsRefused()
{
    QFETCH(QString, port);
    QFETCH(QString, name);
    QFETCH(QString, dialNumber);
    QFETCH(QString, error);
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), port}}));
    MessageBoxes boxes(QMessageBox::Ok);
    QStringList log;
    bool stayedOpen = false;
    QVERIFY(runDialog(fixture, [&](TfrmNewProject* dialog) {
        dialog->edProjectName()->setText(name);
        dialog->edRufnummer()->setText(dialNumber);
        dialog->AddLog(QStringLiteral("before"));
        // The box is answered Ok, and the dialog must stay open and usable.
        dialog->btnOK()->click();
        // Qt activates the dialog again behind the box: that is no new show, the log stays.
        QCoreApplication::processEvents();
        // The log still holding only "before" shows that the re-activation did not clear it.
        stayedOpen = dialog->isVisible() && dialog->btnOK()->isEnabled() &&
                     dialog->LogMemo()->toPlainText() == QLatin1String("before");
        // The controller-file button checks the same input and shows the same box.
        dialog->btnCreateFromQrx()->click();
        log << dialog->LogMemo()->toPlainText();
        dialog->btnCancelClick();
    }));
    QVERIFY(stayedOpen);
    // OK and the controller-file button: one box each, and only this one.
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY2(boxes.texts.at(0).startsWith(error), qPrintable(boxes.texts.at(0)));
    QCOMPARE(boxes.texts.at(1), boxes.texts.at(0));
    // Nothing was made, inside the data folder or beside it.
    QCOMPARE(QDir(ProjectFolders::dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo::exists(SkyvaneSettings::folder() + QStringLiteral("/x")));
}

void tst_TfrmNewProject::serverCountDecidesTheControls_data()
{
    QTest::addColumn<int>("servers");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("two, the second a modem") << 2;
}

void tst_TfrmNewProject::serverCountDecidesTheControls()
{
    QFETCH(int, servers);
    SkyvaneFixture fixture;
    const QList<std::pair<QString, QString>> list{{QStringLiteral("Plant"), QStringLiteral("2000")},
                                                  {QStringLiteral("Remote plant"), QStringLiteral("2001/M")}};
    fixture.writeSettings({Quiet}, serverList(list.mid(0, servers)));
    bool checked = false;
    QVERIFY(runDialog(fixture, [&](TfrmNewProject* dialog) {
        // The server combo is enabled only when there is more than one server. OK and the name
        // field need at least one server, and the no-server label shows only when there is none.
        QCOMPARE(dialog->CBServer()->count(), servers);
        QCOMPARE(dialog->CBServer()->isEnabled(), servers > 1);
        QCOMPARE(dialog->lbProjectName()->isEnabled(), servers > 1);
        QCOMPARE(dialog->btnOK()->isEnabled(), servers > 0);
        QCOMPARE(dialog->lbNoServer()->isVisible(), servers == 0);
        QCOMPARE(dialog->edProjectName()->isEnabled(), servers > 0);
        // The project type group starts at id 0, and the dial field and controller panel start
        // hidden.
        QCOMPARE(dialog->RGProjectTyp()->checkedId(), 0);
        QVERIFY(!dialog->pnlVktConfigfile()->isVisible());
        QVERIFY(!dialog->edRufnummer()->isVisible());
        if (servers == 1)
            QCOMPARE(dialog->lbHost()->text(), QStringLiteral("( Host : 127.0.0.1  Port : 2000 )"));
        if (servers == 2) {
            dialog->CBServer()->setCurrentIndex(1);
            // QComboBox emits activated only on user interaction, so the test emits it itself
            // after setCurrentIndex.
            dialog->CBServer()->activated(1);
            QVERIFY(dialog->ViaModem());
            QVERIFY(dialog->edRufnummer()->isVisible());
            dialog->edProjectName()->setText(QStringLiteral("Remote"));
            dialog->edRufnummer()->setText(QStringLiteral("0 12 34"));
            // Type id 3 shows the controller-file panel.
            dialog->RGProjectTyp()->button(3)->click();
            QVERIFY(dialog->pnlVktConfigfile()->isVisible());
            // The KOB combo has 255 entries, and the last one reads 254.
            QCOMPARE(dialog->cbAssignToKob()->count(), 255);
            QCOMPARE(dialog->cbAssignToKob()->itemText(254), QStringLiteral("254"));
        }
        QVERIFY(!Screenshots::save(dialog, QStringLiteral("new-project-%1-servers").arg(servers)).isEmpty());
        // Shows that act really ran, since a failed check inside it only returns from the lambda.
        checked = true;
        dialog->btnCancelClick();
    }));
    QVERIFY(checked);
}

void tst_TfrmNewProject::existingNameAsksToOverwrite()
{
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), server.portText()}}));
    // writeProject returns the new project's folder path.
    const QString folder = fixture.writeProject(QStringLiteral("Tower"), "[GENERAL]\r\nProjectName=Old\r\n");
    // A view file that an overwrite must delete.
    SkyvaneFixture::write(folder + QStringLiteral("CustomView1.dfm"), "view");
    MessageBoxes boxes(QMessageBox::No);
    QVERIFY(runDialog(fixture, [&](TfrmNewProject* dialog) {
        dialog->edProjectName()->setText(QStringLiteral("Tower"));
        dialog->btnOK()->click();
        // No: nothing changed, the dialog waits.
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY(QFile::exists(folder + QStringLiteral("CustomView1.dfm")));
        QVERIFY(dialog->btnOK()->isEnabled());
        // No connection was made, which proves the No answer stopped OK before it reached the
        // server.
        QCOMPARE(server.connections, 0);
        // The next box is answered Yes, so the second OK overwrites the project.
        boxes.answerWith(QMessageBox::Yes);
        dialog->btnOK()->click();
        dialog->btnCancelClick();
    }));
    // The two boxes are the same overwrite question, asked once for each click.
    QCOMPARE(boxes.texts.size(), 2);
    QCOMPARE(boxes.texts.at(0), QStringLiteral("Project \"Tower\" exists. Overwrite ?\r\n\r\n"
                                               "Notice: all existing views,recordings will be deleted too."));
    QVERIFY(!QFile::exists(folder + QStringLiteral("CustomView1.dfm")));
}

// OK writes project.dat, connects, asks for the campus description and closes
// once it arrived.
void tst_TfrmNewProject::projectFromTheServersAnswer()
{
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), server.portText()}}));
    const QByteArray campus = SkyvaneFixture::read(QStringLiteral(ZARN_TEST_DATA "/vktconfig_campus.xml"));
    QVERIFY(!campus.isEmpty());
    QStringList log;
    bool visibleAfterSuccess = false;
    bool accepted = false;
    QVERIFY(runDialog(
        fixture,
        [&](TfrmNewProject* dialog) {
            // Blanks around the name are trimmed, so the project and folder are called Tower.
            dialog->edProjectName()->setText(QStringLiteral(" Tower "));
            // Type id 1 is stored as ProjectType 1.
            dialog->RGProjectTyp()->button(1)->click();
            dialog->btnOK()->click();
            // OK stays disabled while the dialog waits for the server.
            QVERIFY(!dialog->btnOK()->isEnabled());
            // Waits until the server has received the dialog's request for a fresh campus
            // description.
            QTRY_VERIFY(server.lines.contains("CAMPUS INVALIDATEXML"));
            server.sendLine("CAMPUS MSG Scanning KOB 2");
            // The file is sent as upper-case hex of its bytes. It is written to campus.xml byte
            // for byte, as checked below.
            server.sendLine("FILE CAMPUS.XML " + campus.toHex().toUpper());
            QTRY_VERIFY(dialog->LogMemo()->toPlainText().contains(QLatin1String("Sucess")));
            // The dialog is still open when Sucess is logged and closes afterwards.
            visibleAfterSuccess = dialog->isVisible();
            // The server's texts come as its words, each with a blank behind.
            for (const QString& line : dialog->LogMemo()->toPlainText().split(QLatin1Char('\n')))
                log << line.trimmed();
            QTRY_VERIFY(!dialog->isVisible());
        },
        &accepted));
    QVERIFY(visibleAfterSuccess);
    QVERIFY(accepted);
    const QString folder = ProjectFolders::folderOf(QStringLiteral("Tower"));
    QCOMPARE(log,
             (QStringList{QStringLiteral("Connected"), QStringLiteral("Get ") + folder + QStringLiteral("campus.xml"),
                          QStringLiteral("Scanning KOB 2"), QStringLiteral("Receive done"), QStringLiteral("Sucess")}));
    QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("campus.xml")), campus);
    const IniFile project(folder + QStringLiteral("project.dat"));
    const QString general = QStringLiteral("GENERAL");
    QCOMPARE(project.readString(general, QStringLiteral("ProjectName")), QStringLiteral("Tower"));
    QCOMPARE(project.readInteger(general, QStringLiteral("ProjectType"), -1), 1);
    QCOMPARE(project.readInteger(general, QStringLiteral("UseModem"), -1), 0);
    // A project that does not use a modem gets no DialNumber key.
    QVERIFY(!project.valueExists(general, QStringLiteral("DialNumber")));
    QCOMPARE(project.readString(general, QStringLiteral("ViewTextRoot")), QStringLiteral("Views"));
    QCOMPARE(project.readString(general, QStringLiteral("ElevatorFolderText")), QStringLiteral("Lifts"));
    QCOMPARE(project.readString(general, QStringLiteral("EscalatorFolderText")), QStringLiteral("Escalators"));
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("HOST")), QStringLiteral("127.0.0.1"));
    QCOMPARE(project.readString(QStringLiteral("SERVER"), QStringLiteral("PORT")), server.portText());
    // A project built from the server gets AUTORECONNECT 60. The controller-file project in
    // controllerFile gets 0.
    QCOMPARE(project.readInteger(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), -1), 60);
    QVERIFY(project.valueExists(QStringLiteral("SERVER"), QStringLiteral("DB-CONNECTION")));
    // The main window goes on with the project on its own handlers.
    QVERIFY(fixture.program()->MainForm()->ElevatorTree()->FindLiftNode(2 * 256 + 3));
    // The new project also becomes the last project in the settings.
    QCOMPARE(SkyvaneSettings().lastProject(), QStringLiteral("Tower"));
}

void tst_TfrmNewProject::visibleDebuggerGetsTheServerLog()
{
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), server.portText()}}));
    bool logBeforeRequest = false;
    bool checked = false;
    QVERIFY(runDialog(fixture, [&](TfrmNewProject* dialog) {
        TfrmDebug* debug = fixture.program()->frmDebug();
        debug->show();
        dialog->edProjectName()->setText(QStringLiteral("Logged"));
        dialog->btnOK()->click();
        QTRY_VERIFY(server.lines.contains("CAMPUS INVALIDATEXML"));
        // indexOf gives -1 for a missing line, so START_LOG must be present and must come before
        // the campus request.
        const qsizetype log = server.lines.indexOf("START_LOG");
        logBeforeRequest = log >= 0 && log < server.lines.indexOf("CAMPUS INVALIDATEXML");
        checked = debug->TBXItemServerLog()->isChecked();
        // Only the debug window is hidden here. runDialog's guard cancels the dialog if it is
        // still open.
        debug->hide();
    }));
    QVERIFY(logBeforeRequest);
    QVERIFY(checked);
}

void tst_TfrmNewProject::controllerFile_data()
{
    QTest::addColumn<bool>("withRecording");
    QTest::addColumn<bool>("fromTheProject"); // the file is the project's own recording already
    QTest::newRow("configuration only") << false << false;
    QTest::newRow("with a recording") << true << false;
    QTest::newRow("the project's own recording") << true << true;
}

void tst_TfrmNewProject::controllerFile()
{
    QFETCH(bool, withRecording);
    QFETCH(bool, fromTheProject);
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), server.portText()}}));
    // An existing folder is used as it is, without a question.
    const QString folder = fixture.writeProject(QStringLiteral("Lift"), "[GENERAL]\r\nProjectName=Old\r\n");
    SkyvaneFixture::write(folder + QStringLiteral("keep.txt"), "kept");
    QTemporaryDir source;
    const QString file =
        fromTheProject ? folder + QStringLiteral("rec_0000_init.bin") : source.filePath(QStringLiteral("VKT02.BIN"));
    SkyvaneFixture::write(file, configFile(withRecording));
    MessageBoxes boxes(QMessageBox::Ok);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    // The spy records each recording that the main window opens from the new project.
    QSignalSpy opened(form, &TMainForm::controllerRecordingOpened);
    TfrmNewProject* dialog = fixture.program()->frmNewProject();
    // OpenQrx returns the prepared file, so no file dialog appears.
    dialog->OpenQrx = [&](QWidget*) { return file; };
    QTimer::singleShot(0, dialog, [&] {
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000));
        QCoreApplication::processEvents();
        dialog->edProjectName()->setText(QStringLiteral("Lift"));
        dialog->RGProjectTyp()->button(3)->click();
        // Index 5 in cbAssignToKob becomes part of the lift's node key checked below.
        dialog->cbAssignToKob()->setCurrentIndex(5);
        dialog->btnCreateFromQrx()->click();
        // A failed step leaves the dialog open: it must close all the same.
        if (!QTest::qWaitFor([dialog] { return !dialog->isVisible(); }, 5000))
            dialog->btnCancelClick();
    });
    form->actProjectNewExecute();

    // The only box is the notice about the included recording.
    QCOMPARE(boxes.texts.size(), withRecording ? 1 : 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("keep.txt")));
    const IniFile project(folder + QStringLiteral("project.dat"));
    QCOMPARE(project.readInteger(QStringLiteral("GENERAL"), QStringLiteral("ProjectType"), -1), 3);
    // A project built from a controller file gets AUTORECONNECT 0.
    QCOMPARE(project.readInteger(QStringLiteral("SERVER"), QStringLiteral("AUTORECONNECT"), -1), 0);
    // The node key combines the chosen index 5 with the controller number 2 read from the file: 5
    // * 256 + 2 = 1282.
    QVERIFY(form->ElevatorTree()->FindLiftNode(5 * 256 + 2));
    const QString recording = folder + QStringLiteral("rec_0000_init.bin");
    QCOMPARE(QFile::exists(recording), withRecording);
    QCOMPARE(dialog->RecordingFile(), withRecording ? recording : QString());
    QCOMPARE(dialog->ControllerNr(), 2);
    QCOMPARE(dialog->LogMemo()->toPlainText().contains(QLatin1String("Try copy")), withRecording && !fromTheProject);
    if (withRecording) {
        // The recording file holds the whole controller file, configuration blocks included.
        QCOMPARE(SkyvaneFixture::read(recording), configFile(true));
        QVERIFY(boxes.texts.at(0).startsWith(QLatin1String("File has an included VKT-Recording.")));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.at(0).at(0).toString(), recording);
        QCOMPARE(opened.at(0).at(1).toInt(), 5 * 256 + 2);
    } else {
        QCOMPARE(opened.size(), 0);
    }
}

void tst_TfrmNewProject::stoppedControllerFileLeavesNoFolder_data()
{
    // An empty value makes OpenQrx return nothing, as a cancelled open dialog would.
    QTest::addColumn<QByteArray>("file"); // what the open dialog gives: none when empty
    QTest::addColumn<bool>("existing");   // the project folder was there before
    QTest::newRow("open dialog cancelled") << QByteArray() << false;
    QTest::newRow("refused file") << QByteArray("no configuration") << false;
    QTest::newRow("refused file, existing project") << QByteArray("no configuration") << true;
}

// Before, the folder the check made for the attempt stayed behind, empty and
// not listed, and the next try with the name asked to overwrite it.
void tst_TfrmNewProject::stoppedControllerFileLeavesNoFolder()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, existing);
    LineServer server;
    QVERIFY(server.listen());
    SkyvaneFixture fixture;
    fixture.writeSettings({Quiet}, serverList({{QStringLiteral("Plant"), server.portText()}}));
    const QString folder = ProjectFolders::folderOf(QStringLiteral("Lift"));
    if (existing) {
        fixture.writeProject(QStringLiteral("Lift"), "[GENERAL]\r\nProjectName=Lift\r\n");
        SkyvaneFixture::write(folder + QStringLiteral("keep.txt"), "kept");
    }
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("VKT02.BIN"));
    // The file is written only when it has contents, and the empty case needs no file.
    if (!file.isEmpty())
        SkyvaneFixture::write(path, file);
    // Any box is answered No and recorded. The second run expects no box at all, so an overwrite
    // question would show up there.
    MessageBoxes boxes(QMessageBox::No);
    bool goneAtOnce = false;
    QString log;
    QVERIFY(runDialog(fixture, [&](TfrmNewProject* dialog) {
        // OpenQrx returns the path only when there are contents to offer.
        dialog->OpenQrx = [&](QWidget*) { return file.isEmpty() ? QString() : path; };
        dialog->edProjectName()->setText(QStringLiteral("Lift"));
        dialog->RGProjectTyp()->button(3)->click();
        dialog->btnCreateFromQrx()->click();
        log = dialog->LogMemo()->toPlainText();
        // Gone already: a second try in the same dialog finds the name free.
        goneAtOnce = QDir(folder).exists() == existing;
        dialog->btnCancelClick();
    }));
    QVERIFY(goneAtOnce);
    // The failure line appears only when a file was actually offered and refused.
    QCOMPARE(log.contains(QLatin1String("Failure, INVALID VKT-Configfile")), !file.isEmpty());
    QCOMPARE(QDir(folder).exists(), existing);
    // An existing project keeps its files and its project.dat untouched.
    if (existing) {
        QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("keep.txt")), QByteArray("kept"));
        QVERIFY(QFile::exists(folder + QStringLiteral("project.dat")));
        return;
    }
    QCOMPARE(QDir(ProjectFolders::dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    // The next "New Project" with the name makes the project without a question.
    TMainForm* form = fixture.program()->MainForm();
    TfrmNewProject* dialog = fixture.program()->frmNewProject();
    QTimer::singleShot(0, dialog, [&] {
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000));
        QCoreApplication::processEvents();
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->btnCancelClick();
        });
        dialog->edProjectName()->setText(QStringLiteral("Lift"));
        dialog->RGProjectTyp()->button(0)->click();
        dialog->btnOK()->click();
        QTRY_VERIFY(server.lines.contains("CAMPUS INVALIDATEXML"));
    });
    form->actProjectNewExecute();
    // No box at all, so no overwrite question was asked.
    QCOMPARE(boxes.texts, QStringList());
    QVERIFY(server.lines.contains("CAMPUS INVALIDATEXML"));
    // Cancelled while waiting for the campus: that folder goes as well.
    QVERIFY(!QDir(folder).exists());
}

QTEST_MAIN(tst_TfrmNewProject)
#include "tst_TfrmNewProject.moc"
