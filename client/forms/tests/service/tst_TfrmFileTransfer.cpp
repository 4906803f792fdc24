// The controller file window in the client program started through its start-up
// class, on a project whose server is a plain line server: what each file kind
// offers and sends, what the window makes of the replies, the downloads it runs
// for other windows, the files it refuses to upload and the controller editor
// it offers after a configuration download.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/forms/service/TfrmFileTransfer.h"
#include "client/forms/statistics/TfrmStatistic.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/ParsedMarks.h"
#include "tests/support/SkyvaneFixture.h"
#include "shared/ControllerFileBlock.h"
#include "shared/IniFile.h"
#include "shared/TextAndFileTools.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Group KOB 1 (272) with lift A (256); single lift KOB 2 (512).
const QByteArray CampusXml = R"(<?xml version="1.0" standalone="yes" encoding="ISO-8859-1"?>
<CAMPUS created="01.03.2024 10:00:00">
  <GROUP NeuronId="0100A3C4D501" KOB="1" GroupMembers="1" KOFloor="0" Anlage-Text="Tower" Auftrag-Text="" FriendlyName="Tower">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
    <GROUPLIFT NeuronId="0100A3C4D510" KOB="1" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="A" Auftrag-Text="" FriendlyName="Tower A">
      <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="0" DoorProg="1" />
      <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="0" DoorProg="1" />
    </GROUPLIFT>
  </GROUP>
  <SINGLELIFT NeuronId="0200A3C4D501" KOB="2" VKT-Nr="0" DoorCount="1" KOFloor="0" GroupOffset="0" Anlage-Text="Annex" Auftrag-Text="" FriendlyName="Annex">
    <FLOOR Nr="0" EAZText="E" RelPos="0" RufeProg="2" DoorProg="1" />
    <FLOOR Nr="1" EAZText="1" RelPos="3000" RufeProg="1" DoorProg="1" />
  </SINGLELIFT>
</CAMPUS>
)";

// A controller file block: its header (magic, length, kind) and dataSize bytes behind it.
QByteArray block(quint16 kind, int dataSize, quint16 magic = ControllerFileBlocks::Magic)
{
    // The buffer is filled with one repeated byte. Each byte the header does not set keeps that
    // byte, including bytes 8 to 11 and the whole data part. Only bytes 0 to 7 and 12 to 13 are
    // written below.
    QByteArray bytes(ControllerFileBlocks::HeaderSize + dataSize, '\x5A');
    // The length written into the header counts the header as well as the data. The refusal texts
    // below put a whole configuration at 4892 bytes. That is two headers plus 3072 + 1772 data
    // bytes, so a header is 24 bytes and block(kind, 4868) has the same size as a configuration.
    const quint32 length = quint32(bytes.size());
    bytes[0] = 0;
    bytes[1] = 0;
    // Magic and kind are stored low byte first. For kind 0x1011, byte 12 becomes 0x11 and byte 13
    // becomes 0x10.
    bytes[2] = char(magic & 0xFF);
    bytes[3] = char(magic >> 8);
    // The 32-bit length is stored low byte first in bytes 4 to 7.
    for (int i = 0; i < 4; ++i)
        bytes[4 + i] = char((length >> (8 * i)) & 0xFF);
    bytes[12] = char(kind & 0xFF);
    bytes[13] = char(kind >> 8);
    return bytes;
}

// A whole lift configuration: its two parts as the controller keeps them.
QByteArray vktConfig()
{
    // The two blocks are simply joined, so the second header starts right after the first block's
    // data.
    return block(ControllerFileBlocks::KindConfig, 3072) + block(ControllerFileBlocks::KindConfig2, 1772);
}

// Holds one call of a download callback, with its four arguments kept so a test can check them
// after the window's timer has fired.
struct CallbackCall
{
    QObject* sender = nullptr;
    QString status;
    QByteArray data;
    QString why;
};

} // namespace

// Each slot runs against a freshly started program and a fresh line server, because init and
// cleanup build and tear them down around every test function and every data row.
class tst_TfrmFileTransfer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void kindsOfferAndSend_data();
    void kindsOfferAndSend();
    void uploadRefusesWhatIsNoFileOfTheKind_data();
    void uploadRefusesWhatIsNoFileOfTheKind();
    void repliesShowInTheStatusLine_data();
    void repliesShowInTheStatusLine();
    void fileReplyGoesOnlyToTheDownloadAskedFor();
    void startDownloadRefuses_data();
    void startDownloadRefuses();
    void callerGetsTheFileAndNoFileIsWritten();
    void callerGetsAFailureLater();
    void lateReplyOfAnotherKindIsNotTaken();
    void closingDropsTheCallback();
    void startDownloadLeavesARunningTransferAlone_data();
    void startDownloadLeavesARunningTransferAlone();
    void lostLinkEndsTheTransfer_data();
    void lostLinkEndsTheTransfer();
    void replyBeforeTheLossStillCounts();
    void readStatisticSaysWhyNothingHappens();
    void uploadSendsTheBytesChecked();
    void dialogsStartInTheProjectFolder();
    void configurationOpensInTheControllerEditor();
    void windowsKeepEachOthersEntries();
    void followsLanguageAndTheme();

private:
    bool startProgram(const QStringList& settings = {});
    // The file window is reached through the running program, not created by the test.
    TfrmFileTransfer* window() const { return m_fixture->program()->frmFileTransfer(); }
    // Returns the index of the first received line equal to line at or after from, or -1 if there
    // is none. Callers pass the line count taken before an action so that only what that action
    // sent is searched.
    qsizetype received(const QByteArray& line, qsizetype from = 0) const;
    // Asks the server for something whose line is known and waits for it: what
    // the client sent before is then all there.
    bool syncLines();
    // A reply from the server, waited for until the window has had it.
    bool reply(const QByteArray& line);
    // With no bytes given (a null array) only the path is returned and nothing is written. A later
    // QFile::exists on that path then tells whether the window wrote the file.
    QString tempFile(const QString& name, const QByteArray& bytes = {}) const;
    // Starts a transfer of lift 512 in the window: the user's "download" into
    // target or "upload", or else another window's download whose callback
    // notes its calls.
    bool startRunning(TfrmFileTransfer* files, const QString& running, const QString& target, DialogAnswers& answers,
                      QList<CallbackCall>* calls);

    // Plays the server; the project written by startProgram points the client at its port.
    std::unique_ptr<LineServer> m_server;
    // Owns the running program. Resetting it shuts the program down.
    std::unique_ptr<SkyvaneFixture> m_fixture;
    // Holds every file the tests choose in dialogs. It is dropped last in cleanup.
    std::unique_ptr<QTemporaryDir> m_files;
    ParsedMarks m_marks;
    // Set only when startProgram succeeds in starting the program; init clears it so no pointer
    // from an earlier test is left behind.
    TMainForm* m_form = nullptr;
    // Counts syncLines calls so each sync asks for a name never used before.
    int m_syncs = 0;
};

void tst_TfrmFileTransfer::init()
{
    m_server = std::make_unique<LineServer>();
    // A server that cannot listen ends the test before any program is started.
    QVERIFY(m_server->listen());
    m_fixture = std::make_unique<SkyvaneFixture>();
    m_files = std::make_unique<QTemporaryDir>();
    // Cleared so a failed start in this test cannot reuse the previous test's form.
    m_form = nullptr;
}

void tst_TfrmFileTransfer::cleanup()
{
    // The program is shut down first, while the server still listens and the marks are still
    // installed. Only then are the marks removed and the server and temporary files dropped.
    m_fixture.reset();
    m_marks.uninstall();
    m_server.reset();
    m_files.reset();
}

bool tst_TfrmFileTransfer::startProgram(const QStringList& settings)
{
    // Extra settings a test passes are appended after these defaults.
    m_fixture->writeSettings(QStringList{QStringLiteral("LoginMode=0"), QStringLiteral("Flag=FFFFFFFF"),
                                         QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Tower"),
                                         QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")} +
                             settings);
    // The project's server entry carries the LineServer's own port. AUTORECONNECT=0 is written
    // with it, and the link-loss tests wait for the project to stop being ready after the server
    // drops the client.
    m_fixture->writeProject(QStringLiteral("Tower"),
                            "[GENERAL]\r\nProjectName=Tower\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" +
                                m_server->portText().toLatin1() + "\r\nAUTORECONNECT=0\r\n",
                            CampusXml);
    // The marks are installed only after the program has started.
    m_form = m_fixture->start();
    m_marks.install();
    // Fails at once when no form came back. Otherwise it waits up to 20 seconds for both a ready
    // project and a connected client.
    return m_form && QTest::qWaitFor([this] { return m_form->Project()->Ready() && m_server->hasClient(); }, 20000);
}

qsizetype tst_TfrmFileTransfer::received(const QByteArray& line, qsizetype from) const
{
    // This is a linear scan, so the first match wins. For example, after two identical downloads,
    // received(line) finds the earlier one unless from is past it.
    for (qsizetype i = from; i < m_server->lines.size(); ++i) {
        if (m_server->lines[i] == line)
            return i;
    }
    return -1;
}

bool tst_TfrmFileTransfer::syncLines()
{
    // The names run sync1, sync2 and so on, so an earlier sync's line can never satisfy this wait.
    const QString name = QStringLiteral("sync%1").arg(++m_syncs);
    // Sent through the monitor under lift number 999, which appears nowhere in the campus. The
    // empty strings leave nothing to be saved.
    m_form->Monitor()->FileGet(999, name, QString(), QString());
    const QByteArray line = "999 FILEGET " + name.toLatin1();
    // The lambda is run again by qWaitFor until the line arrives or 10 seconds pass.
    return QTest::qWaitFor([&] { return received(line) >= 0; }, 10000);
}

bool tst_TfrmFileTransfer::reply(const QByteArray& line)
{
    // The waiting is done by the installed marks, given the server to send on.
    return m_marks.reply(*m_server, line);
}

bool tst_TfrmFileTransfer::startRunning(TfrmFileTransfer* files, const QString& running, const QString& target,
                                        DialogAnswers& answers, QList<CallbackCall>* calls)
{
    // The target is queued as the save dialog's answer before the button fires.
    if (running == QLatin1String("download")) {
        answers.files << target;
        files->TBXItemDownload()->trigger();
        // The user's paths report true without checking that anything was sent; the callers follow
        // up with syncLines.
        return true;
    }
    if (running == QLatin1String("upload")) {
        // The uploaded file is a correct configuration, so it passes the window's checks and waits
        // for the server's reply.
        answers.files << tempFile(QStringLiteral("upload.qrx"), vktConfig());
        files->TBXItemUpload()->trigger();
        return true;
    }
    // Item 1 of lift 512 is the Recording kind, so this sends "512 FILEGET 4098 0 0". The caller
    // branch later answers exactly that line.
    return files->StartDownload(
        512, 1,
        [calls](QObject* sender, const QString& status, const QByteArray& data, const QString& why) {
            *calls << CallbackCall{sender, status, data, why};
        },
        QStringLiteral("Annex"));
}

QString tst_TfrmFileTransfer::tempFile(const QString& name, const QByteArray& bytes) const
{
    // The file lies in the test's own temporary folder, never in the project's.
    const QString path = m_files->filePath(name);
    // A default QByteArray is null, while an explicitly empty one is not. So tempFile(name,
    // QByteArray("")) would still write an empty file.
    if (!bytes.isNull())
        SkyvaneFixture::write(path, bytes);
    return path;
}

// --- What each kind offers and sends ---------------------------------------------

void tst_TfrmFileTransfer::kindsOfferAndSend_data()
{
    // The lift number given to ShowFor. Bit 0x10 picks the group controller: 272 has it and 512
    // does not.
    QTest::addColumn<int>("lli");
    // Index into the item list of the kinds the window offers.
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("items");
    // The file name the window proposes in its dialogs.
    QTest::addColumn<QString>("proposed");
    // The request line for a download, or an empty array when the kind offers none.
    QTest::addColumn<QByteArray>("download");
    // The upload line before the file's hex text; '' when not offered.
    QTest::addColumn<QByteArray>("upload");
    // The bytes to upload, checked by the window before they go.
    QTest::addColumn<QByteArray>("file");

    // A single lift offers five kinds and a group offers two; these are the names Items() must
    // return in this order.
    const QStringList lift{"VKT-Config", "Recording", "Statistic", "VKT-Update", "LON-Update"};
    const QStringList group{"HRW-Config", "HRW-Update"};
    // Both directions of a lift configuration use the word VKTCFG, not a number.
    QTest::newRow("lift VKT-Config") << 512 << 0 << lift << "VKT-Config.qrx" << QByteArray("512 FILEGET VKTCFG")
                                     << QByteArray("512 FILEPUT VKTCFG") << vktConfig();
    QTest::newRow("lift Recording: download only")
        << 512 << 1 << lift << "Recording.dat" << QByteArray("512 FILEGET 4098 0 0") << QByteArray() << QByteArray();
    QTest::newRow("lift Statistic: download only")
        << 512 << 2 << lift << "Statistic.dat" << QByteArray("512 FILEGET 4103 0 0") << QByteArray() << QByteArray();
    QTest::newRow("lift VKT-Update: upload only") << 512 << 3 << lift << "VKT-Update.dat" << QByteArray()
                                                  << QByteArray("512 FILEPUT 4099 1 0") << block(0x1003, 100);
    // The row's name says a LON-Update accepts any block kind, and 0x2003 is used for it here.
    QTest::newRow("lift LON-Update: upload only, any block kind")
        << 512 << 4 << lift << "LON-Update.dat" << QByteArray() << QByteArray("512 FILEPUT 4099 0 0")
        << block(0x2003, 50);
    QTest::newRow("group HRW-Config") << 272 << 0 << group << "HRW-Config.dat" << QByteArray("272 FILEGET 4113 0 0")
                                      << QByteArray("272 FILEPUT 4113 0 0") << block(0x1011, 200);
    QTest::newRow("group HRW-Update: upload only") << 272 << 1 << group << "HRW-Update.dat" << QByteArray()
                                                   << QByteArray("272 FILEPUT 4099 2 0") << block(0x1003, 30);
}

void tst_TfrmFileTransfer::kindsOfferAndSend()
{
    // Each row starts its own program, as init runs again for every data row.
    QFETCH(int, lli);
    QFETCH(int, item);
    QFETCH(QStringList, items);
    QFETCH(QString, proposed);
    QFETCH(QByteArray, download);
    QFETCH(QByteArray, upload);
    QFETCH(QByteArray, file);
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The window is registered in the shared monitor table as the program's file window.
    QCOMPARE(monitorWindows().frmFileTransfer, files);
    QVERIFY(!files->isVisible());

    files->ShowFor(lli, QStringLiteral("Annex"), item);
    QVERIFY(files->isVisible());
    QCOMPARE(files->Items(), items);
    QCOMPARE(files->ItemIndex(), item);
    // 272 & 0x10 is 16, so a group gets "HRW: ". 512 & 0x10 is 0, so a lift gets "VKT: ".
    const QString controller = lli & 0x10 ? QStringLiteral("HRW: ") : QStringLiteral("VKT: ");
    QCOMPARE(files->windowTitle(), QStringLiteral("Filetransfer [") + controller + QStringLiteral("Annex]"));
    QCOMPARE(files->TBXItemDownload()->text(),
             QStringLiteral("Download from\n") + controller + QStringLiteral("Annex"));
    QCOMPARE(files->TBXItemUpload()->text(), QStringLiteral("Upload to\n") + controller + QStringLiteral("Annex"));
    // Each button is enabled exactly when the row has a line for it.
    QCOMPARE(files->TBXItemDownload()->isEnabled(), !download.isEmpty());
    QCOMPARE(files->TBXItemUpload()->isEnabled(), !upload.isEmpty());
    // Before any transfer the progress bar is shown and the status panel is hidden.
    QVERIFY(files->ProgressBar()->isVisible());
    QVERIFY(!files->Panel1()->isVisible());
    // Only one row saves a picture of the window.
    if (lli == 512 && item == 0)
        QVERIFY(!Screenshots::save(files, QStringLiteral("filetransfer-512")).isEmpty());

    // Message boxes are answered Yes here. File dialogs take the paths queued in answers.files,
    // and answers.proposed collects the names the dialogs offered.
    DialogAnswers answers(QMessageBox::Yes);
    if (!download.isEmpty()) {
        // Only lines sent after this point count for the download check.
        const qsizetype before = m_server->lines.size();
        // Queued as a path only, so the file does not exist until the reply is saved.
        answers.files << tempFile(QStringLiteral("download"));
        files->TBXItemDownload()->trigger();
        QCOMPARE(answers.proposed.value(0), proposed);
        QTRY_VERIFY(received(download, before) >= 0);
        // While the request waits, neither button is enabled, so no second transfer can start from
        // the window.
        QVERIFY(!files->TBXItemDownload()->isEnabled());
        QVERIFY(!files->TBXItemUpload()->isEnabled());
        // Skipping "FILEGET " (eight characters) keeps what follows. "512 FILEGET 4098 0 0"
        // becomes the reply "512 FILE 4098 0 0 0102", and "512 FILEGET VKTCFG" becomes "512 FILE
        // VKTCFG 0102".
        QVERIFY(reply(QByteArray::number(lli) + " FILE " + download.mid(download.indexOf("FILEGET") + 8) + " 0102"));
        // The reply's hex text 0102 is saved as the two bytes 0x01 and 0x02.
        QCOMPARE(SkyvaneFixture::read(tempFile(QStringLiteral("download"))), QByteArray("\x01\x02"));
        QCOMPARE(files->Panel1()->text(),
                 QStringLiteral("Success, file saved to ") + tempFile(QStringLiteral("download")));
        // When the transfer ends, the status panel takes the place of the progress bar.
        QVERIFY(files->Panel1()->isVisible());
        QVERIFY(!files->ProgressBar()->isVisible());
    }
    if (!upload.isEmpty()) {
        const qsizetype before = m_server->lines.size();
        // Cleared so value(0) is the name the upload dialog proposed, not the download's.
        answers.proposed.clear();
        answers.files << tempFile(QStringLiteral("upload"), file);
        files->TBXItemUpload()->trigger();
        QCOMPARE(answers.proposed.value(0), proposed);
        // The line sent is the upload line, a space, and then the whole file as hex text.
        QTRY_VERIFY(received(upload + ' ' + StrToHexStr(file), before) >= 0);
        // Only a configuration asks before it goes.
        const bool config =
            proposed.startsWith(QLatin1String("VKT-Config")) || proposed.startsWith(QLatin1String("HRW-Config"));
        // The question is answered Yes, so the configuration is still sent. Other kinds show no
        // such message at all.
        QCOMPARE(answers.texts.filter(QStringLiteral("Bad configuration-files")).size(), config ? 1 : 0);
        // One FILESTATUS reply ends the upload with no lift number in it.
        QVERIFY(reply("FILESTATUS UPLOADDONE"));
        QCOMPARE(files->Panel1()->text(), QStringLiteral("Success, file uploaded"));
    }
    // Choosing another item recomputes the buttons.
    files->SetItemIndex(1);
    // Item 1 is Recording for a lift, which has no upload. For a group it is HRW-Update, which has
    // one. So the upload button follows the group bit.
    QCOMPARE(files->TBXItemUpload()->isEnabled(), bool(lli & 0x10));
}

void tst_TfrmFileTransfer::uploadRefusesWhatIsNoFileOfTheKind_data()
{
    // The lift number given to ShowFor, as in kindsOfferAndSend.
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("file");
    // Part of the message; '' when the file goes.
    QTest::addColumn<QString>("refusal");

    // The copy keeps the full size; only one byte of the second header changes.
    QByteArray swapped = vktConfig();
    // Zeroing the low kind byte of the block at ConfigSecondBlockAt keeps the file's length. Only
    // that block's kind changes.
    swapped[TfrmFileTransfer::ConfigSecondBlockAt + 12] = 0x00;
    // A whole configuration is 4892 bytes, so one byte fewer reports 4891 and one more reports
    // 4893.
    QTest::newRow("VKT-Config one byte short") << 512 << 0 << vktConfig().chopped(1) << "holds 4891 bytes";
    QTest::newRow("VKT-Config one byte long") << 512 << 0 << vktConfig() + 'x' << "holds 4893 bytes";
    QTest::newRow("VKT-Config of the size, no second part") << 512 << 0 << swapped << "is no VKT-Config file";
    // 4868 data bytes plus a 24-byte header give the configuration's 4892 bytes. The only thing
    // wrong is the magic.
    QTest::newRow("VKT-Config without magic") << 512 << 0 << block(0x1000, 4868, 0xA502) << "is no controller file";
    // Four bytes are fewer than a header, so the window cannot read a kind or length.
    QTest::newRow("shorter than a header") << 512 << 3 << QByteArray("\0\0\x01\xA5", 4) << "is no controller file";
    QTest::newRow("VKT-Update of another kind") << 512 << 3 << block(0x1011, 100) << "is no VKT-Update file";
    // Any block kind is allowed for a LON-Update, but the magic must still be right.
    QTest::newRow("LON-Update needs the magic") << 512 << 4 << block(0x2003, 10, 0x1234) << "is no controller file";
    // The kind used for a lift configuration is refused on the group controller.
    QTest::newRow("HRW-Config of a lift") << 272 << 0 << block(0x1000, 100) << "is no HRW-Config file";
    // The only row whose file is sent.
    QTest::newRow("HRW-Update") << 272 << 1 << block(0x1003, 100) << "";
}

void tst_TfrmFileTransfer::uploadRefusesWhatIsNoFileOfTheKind()
{
    QFETCH(int, lli);
    QFETCH(int, item);
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    // A fresh program per row, since the refusal must leave no earlier transfer behind.
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    files->ShowFor(lli, QStringLiteral("Annex"), item);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << tempFile(QStringLiteral("upload.dat"), file);
    // Only lines after this count, so earlier traffic of the program cannot look like an upload.
    const qsizetype before = m_server->lines.size();
    files->TBXItemUpload()->trigger();
    // After the sync, any FILEPUT the button caused has already reached the server.
    QVERIFY(syncLines());
    const bool sent = std::any_of(m_server->lines.cbegin() + before, m_server->lines.cend(),
                                  [](const QByteArray& line) { return line.contains(" FILEPUT "); });
    // The file is sent exactly when the row expects no refusal.
    QCOMPARE(sent, refusal.isEmpty());
    if (!refusal.isEmpty()) {
        // A refusal is one message box, and it tells which check failed.
        QCOMPARE(answers.texts.size(), 1);
        QVERIFY2(answers.texts[0].contains(refusal), qPrintable(answers.texts[0]));
        // Every refusal also tells the user that nothing went to the controller.
        QVERIFY(answers.texts[0].contains(QLatin1String("Nothing was uploaded.")));
        // Refused before it was sent: the window is not waiting for the server.
        QVERIFY(files->TBXItemUpload()->isEnabled());
    }
}

// --- Replies -------------------------------------------------------------------------

void tst_TfrmFileTransfer::repliesShowInTheStatusLine_data()
{
    // A FILESTATUS reply that ends the transfer.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    // Background and text colour, separated by one space.
    QTest::addColumn<QString>("colours");
    QTest::newRow("busy") << QByteArray("FILESTATUS BUSY") << "Filetransfer busy elsewhere. Please retry later !"
                          << "#FFFF00 #000000";
    QTest::newRow("error") << QByteArray("FILESTATUS ERROR") << "Filetransfer Error"
                           << "#FF0000 #FFFFFF";
    QTest::newRow("upload done") << QByteArray("FILESTATUS UPLOADDONE") << "Success, file uploaded"
                                 << "#00FF00 #000000";
}

void tst_TfrmFileTransfer::repliesShowInTheStatusLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QFETCH(QString, colours);
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // Item 2 of a lift is the Statistic kind, which offers download only.
    files->ShowFor(512, QStringLiteral("Annex"), 2);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << tempFile(QStringLiteral("statistic.dat"));
    files->TBXItemDownload()->trigger();
    // The replies below are sent only once the request is in, so they answer a running transfer.
    QTRY_VERIFY(received("512 FILEGET 4103 0 0") >= 0);

    // A progress reply sets the bar to its number and leaves the transfer running.
    QVERIFY(reply("FILESTATUS PROGRESS 40"));
    QCOMPARE(files->ProgressBar()->value(), 40);
    // A progress value that is no number sets the bar to 0. The transfer keeps running and the
    // download button stays off.
    QVERIFY(reply("FILESTATUS PROGRESS abc"));
    QCOMPARE(files->ProgressBar()->value(), 0);
    QVERIFY(files->ProgressBar()->isVisible());
    QVERIFY(!files->TBXItemDownload()->isEnabled());

    // Each of the three words ends the transfer, successfully or not.
    QVERIFY(reply(line));
    QCOMPARE(files->Panel1()->text(), text);
    // colour[0] is the background and colour[1] the text colour, as the row wrote them.
    const QStringList colour = colours.split(QLatin1Char(' '));
    QVERIFY2(files->Panel1()->styleSheet().contains(QStringLiteral("background-color: ") + colour[0]) &&
                 files->Panel1()->styleSheet().contains(QStringLiteral("color: ") + colour[1]),
             qPrintable(files->Panel1()->styleSheet()));
    QVERIFY(files->Panel1()->isVisible());
    QVERIFY(!files->ProgressBar()->isVisible());
    // After the end the download button comes back. Upload stays off because the Statistic kind
    // has no upload.
    QVERIFY(files->TBXItemDownload()->isEnabled());
    QVERIFY(!files->TBXItemUpload()->isEnabled());
    // None of these replies carries a file, so nothing is saved at the chosen path.
    QVERIFY(!QFile::exists(tempFile(QStringLiteral("statistic.dat"))));
    if (line.endsWith("BUSY"))
        QVERIFY(!Screenshots::save(files, QStringLiteral("filetransfer-busy")).isEmpty());
}

void tst_TfrmFileTransfer::fileReplyGoesOnlyToTheDownloadAskedFor()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The path is only reserved here; the file appears once a matching reply is saved.
    const QString target = tempFile(QStringLiteral("Recording.dat"));

    // Nothing asked: a file reply writes nothing.
    files->ShowFor(512, QStringLiteral("Annex"), 1);
    QVERIFY(reply("512 FILE 4098 0 0 0A0B"));
    QVERIFY(!QFile::exists(target));

    // Asked for 512: a reply for another lift is not this one's file.
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << target;
    files->TBXItemDownload()->trigger();
    QTRY_VERIFY(received("512 FILEGET 4098 0 0") >= 0);
    // Lift 257's reply for the same kind is skipped, and the window keeps waiting.
    QVERIFY(reply("257 FILE 4098 0 0 0C0D"));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!files->TBXItemDownload()->isEnabled());
    // The reply matching both lift and kind is the one that is saved.
    QVERIFY(reply("512 FILE 4098 0 0 0E0F"));
    QCOMPARE(SkyvaneFixture::read(target), QByteArray("\x0E\x0F"));

    // A repeated reply finds nothing asked: what the user did with the file stays.
    SkyvaneFixture::write(target, "edited");
    // The transfer has ended, so a repeated reply has nothing waiting for it and the change stays.
    QVERIFY(reply("512 FILE 4098 0 0 0E0F"));
    QCOMPARE(SkyvaneFixture::read(target), QByteArray("edited"));
    QCOMPARE(files->Panel1()->text(), QStringLiteral("Success, file saved to ") + target);

    // The download is asked again, and the user keeps the file after all.
    answers.files << target;
    // No is queued before the trigger, so the overwrite question is answered No.
    answers.answers << QMessageBox::No;
    files->TBXItemDownload()->trigger();
    // With no earlier messages in this test, the overwrite question is the first text.
    QCOMPARE(answers.texts.value(0), target + QStringLiteral(" exists ! OK to Overwrite ?"));
    QVERIFY(syncLines());
    // Answering No sends nothing, so the single request is still the earlier one.
    QCOMPARE(m_server->lines.count("512 FILEGET 4098 0 0"), 1);
    QVERIFY(files->TBXItemDownload()->isEnabled());
}

// --- Downloads for other windows --------------------------------------------------------

void tst_TfrmFileTransfer::startDownloadRefuses_data()
{
    // The lift number passed to StartDownload.
    QTest::addColumn<int>("lli");
    QTest::addColumn<int>("item");
    // The line sent when it is started; '' when it is refused.
    QTest::addColumn<QByteArray>("line");
    // The caller's words for a refusal.
    QTest::addColumn<QString>("refusal");
    // Every refusal row expects this same text in why.
    const QString noSuchFile = QStringLiteral("The controller offers no such file to download.");
    QTest::newRow("group controller has no item 2") << 272 << 2 << QByteArray() << noSuchFile;
    // A negative lift number is refused like a kind that cannot be downloaded.
    QTest::newRow("no lift") << -1 << 0 << QByteArray() << noSuchFile;
    QTest::newRow("VKT-Update has no download") << 512 << 3 << QByteArray() << noSuchFile;
    QTest::newRow("HRW-Update has no download") << 272 << 1 << QByteArray() << noSuchFile;
    // A LON-Update is requested with the same number a VKT-Update is uploaded with.
    QTest::newRow("LON-Update travels as update") << 512 << 4 << QByteArray("512 FILEGET 4099 0 0") << QString();
    QTest::newRow("Recording") << 257 << 1 << QByteArray("257 FILEGET 4098 0 0") << QString();
    QTest::newRow("HRW-Config") << 272 << 0 << QByteArray("272 FILEGET 4113 0 0") << QString();
}

// Checks StartDownload's return value, its why text, what it sends and how the window looks, for
// downloads started by another window.
void tst_TfrmFileTransfer::startDownloadRefuses()
{
    QFETCH(int, lli);
    QFETCH(int, item);
    QFETCH(QByteArray, line);
    QFETCH(QString, refusal);
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The callback only counts, because StartDownload must never call it during the call itself.
    int calls = 0;
    const qsizetype before = m_server->lines.size();
    QString why;
    // why is filled only on refusal; it stays empty when the download starts.
    const bool started = files->StartDownload(
        lli, item, [&](QObject*, const QString&, const QByteArray&, const QString&) { ++calls; },
        QStringLiteral("Annex"), &why);
    QCOMPARE(started, !line.isEmpty());
    QCOMPARE(why, refusal);
    // A started download shows the window. A refused one leaves it hidden.
    QCOMPARE(files->isVisible(), started);
    QVERIFY(syncLines());
    const QByteArrayList sent = m_server->lines.mid(before);
    // Only FILEGET lines are collected, so other traffic cannot change the count.
    QByteArrayList requests;
    for (const QByteArray& sentLine : sent) {
        if (sentLine.contains(" FILEGET "))
            requests << sentLine;
    }
    // The last request is the one that syncs.
    QCOMPARE(requests.size(), started ? 2 : 1);
    if (started) {
        QCOMPARE(requests.first(), line);
        // While a caller's download runs, the whole window is locked. The kinds, Quit, download
        // and upload are all disabled, so the user cannot end or redirect it from there.
        QVERIFY(files->ForCaller());
        QVERIFY(!files->rgTransfer()->isEnabled());
        QVERIFY(!files->TBXItemQuit()->isEnabled());
        QVERIFY(!files->TBXItemDownload()->isEnabled());
        QVERIFY(!files->TBXItemUpload()->isEnabled());
    }
    // Neither success nor refusal calls back during StartDownload. A refusal speaks only through
    // the return value and why.
    QCOMPARE(calls, 0);
}

void tst_TfrmFileTransfer::callerGetsTheFileAndNoFileIsWritten()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The user's last download chose a file: the caller's reply must not land there.
    const QString chosen = tempFile(QStringLiteral("Statistic.dat"));
    {
        files->ShowFor(512, QStringLiteral("Annex"), 2);
        DialogAnswers answers(QMessageBox::Yes);
        answers.files << chosen;
        files->TBXItemDownload()->trigger();
        // This is the user's own download; its reply is saved at chosen.
        QVERIFY(reply("512 FILE 4103 0 0 0102"));
        QCOMPARE(SkyvaneFixture::read(chosen), QByteArray("\x01\x02"));
    }

    QList<CallbackCall> calls;
    QVERIFY(files->StartDownload(
        512, 2,
        [&](QObject* sender, const QString& status, const QByteArray& data, const QString& why) {
            calls << CallbackCall{sender, status, data, why};
        },
        QStringLiteral("Annex")));
    // The caller's reply carries different bytes, so a write to chosen would show.
    QVERIFY(reply("512 FILE 4103 0 0 A1B2C3"));
    // Not inside the parser: the timer calls it.
    QVERIFY(calls.isEmpty());
    // A file reply starts the timer with FileDoneMs. Failures use FailureDoneMs, as the next test
    // shows.
    QCOMPARE(files->OnDoneTimer()->interval(), TfrmFileTransfer::FileDoneMs);
    // QTRY_COMPARE keeps the event loop running, so the timer can fire.
    QTRY_COMPARE(calls.size(), 1);
    // The window passes itself as the sender, and the status is the word FILE.
    QCOMPARE(calls[0].sender, files);
    QCOMPARE(calls[0].status, QStringLiteral("FILE"));
    // The callback gets the decoded bytes; the hex text A1B2C3 becomes three bytes.
    QCOMPARE(calls[0].data, QByteArray("\xA1\xB2\xC3"));
    QVERIFY(calls[0].why.isEmpty());
    // After the call the window hides and lets the callback go, so it cannot be called twice.
    QVERIFY(!files->isVisible());
    QVERIFY(!files->HasCallback());
    // The user's earlier download file keeps its own bytes.
    QCOMPARE(SkyvaneFixture::read(chosen), QByteArray("\x01\x02"));
}

void tst_TfrmFileTransfer::callerGetsAFailureLater()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    QList<CallbackCall> calls;
    // Lift 257's Recording download, started under the name "Tower B".
    QVERIFY(files->StartDownload(
        257, 1,
        [&](QObject* sender, const QString& status, const QByteArray& data, const QString& why) {
            calls << CallbackCall{sender, status, data, why};
        },
        QStringLiteral("Tower B")));
    // Progress replies move the bar for a caller's download too.
    QVERIFY(reply("FILESTATUS PROGRESS 70"));
    QCOMPARE(files->ProgressBar()->value(), 70);
    QVERIFY(reply("FILESTATUS BUSY"));
    // The failure starts the done timer with FailureDoneMs. Its callback waits, with the reason
    // shown in the panel meanwhile.
    QVERIFY(files->OnDoneTimer()->isActive());
    QCOMPARE(files->OnDoneTimer()->interval(), TfrmFileTransfer::FailureDoneMs);
    QCOMPARE(files->Panel1()->text(), QStringLiteral("Filetransfer busy elsewhere. Please retry later !"));
    QVERIFY(calls.isEmpty());
    // Up to five seconds are allowed for the failure timer.
    QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, 5000);
    // The status given to the callback is the word after FILESTATUS.
    QCOMPARE(calls[0].status, QStringLiteral("BUSY"));
    QVERIFY(calls[0].data.isEmpty());
    // why carries the same text the panel showed.
    QCOMPARE(calls[0].why, QStringLiteral("Filetransfer busy elsewhere. Please retry later !"));
    QVERIFY(!files->isVisible());
}

// A transfer given up (its window closed) still has its reply coming; one for
// another kind of the same lift asked meanwhile must not take it.
void tst_TfrmFileTransfer::lateReplyOfAnotherKindIsNotTaken()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    QList<CallbackCall> recording;
    QList<CallbackCall> statistic;
    // Returns a callback that adds each call to the list it was given, so each download has its
    // own record.
    const auto noting = [](QList<CallbackCall>* calls) {
        return [calls](QObject* sender, const QString& status, const QByteArray& data, const QString& why) {
            *calls << CallbackCall{sender, status, data, why};
        };
    };
    QVERIFY(files->StartDownload(512, 1, noting(&recording), QStringLiteral("Annex")));
    // Closing gives up the Recording caller, but its request has already gone to the server.
    files->close();
    QVERIFY(files->StartDownload(512, 2, noting(&statistic), QStringLiteral("Annex")));
    QVERIFY(syncLines());
    QVERIFY(received("512 FILEGET 4098 0 0") >= 0);
    // The Statistic request was sent after the Recording one.
    QVERIFY(received("512 FILEGET 4103 0 0") > received("512 FILEGET 4098 0 0"));
    // The given-up kind's reply does not end the Statistic download: the transfer still waits and
    // no done timer runs.
    QVERIFY(reply("512 FILE 4098 0 0 0A0B"));
    QVERIFY(files->TransferPending());
    QVERIFY(!files->OnDoneTimer()->isActive());
    // Only the reply of the kind asked for reaches the Statistic caller.
    QVERIFY(reply("512 FILE 4103 0 0 0C0D"));
    QTRY_COMPARE(statistic.size(), 1);
    QCOMPARE(statistic[0].status, QStringLiteral("FILE"));
    QCOMPARE(statistic[0].data, QByteArray("\x0C\x0D"));
    // The closed caller is never called, not even by its own late reply.
    QVERIFY(recording.isEmpty());

    // The user's own download: the file chosen gets the kind asked for only.
    const QString target = tempFile(QStringLiteral("VKT-Config.qrx"));
    // Item 0 is the lift configuration, so the user's download waits for a VKTCFG reply.
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << target;
    files->TBXItemDownload()->trigger();
    // A reply of another kind for the same lift writes nothing to the user's chosen file.
    QVERIFY(reply("512 FILE 4103 0 0 0E0F"));
    QVERIFY(!QFile::exists(target));
    QVERIFY(files->TransferPending());
    // The VKTCFG reply is the answer; it is saved and ends the transfer.
    QVERIFY(reply("512 FILE VKTCFG 0102"));
    QCOMPARE(SkyvaneFixture::read(target), QByteArray("\x01\x02"));
    QVERIFY(!files->TransferPending());
}

void tst_TfrmFileTransfer::closingDropsTheCallback()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // Counts each callbackDropped signal, which the window emits when it lets a caller's callback
    // go.
    QSignalSpy dropped(files, &TfrmFileTransfer::callbackDropped);
    int calls = 0;
    // Shared by every StartDownload below, so calls totals all deliveries.
    const auto count = [&](QObject*, const QString&, const QByteArray&, const QString&) { ++calls; };

    // "Quit" only hides: the caller still gets its file.
    QVERIFY(files->StartDownload(512, 1, count, QStringLiteral("Annex")));
    // The Quit handler only hides the window; the transfer and its callback stay in place.
    files->TBXItemQuitClick();
    QVERIFY(!files->isVisible());
    // The reply still reaches the hidden window, and the callback runs after the timer.
    QVERIFY(reply("512 FILE 4098 0 0 01"));
    QTRY_COMPARE(calls, 1);
    QCOMPARE(dropped.size(), 0);

    // Closing lets the callback go, and says so.
    QVERIFY(files->StartDownload(512, 1, count, QStringLiteral("Annex")));
    // Closing, unlike Quit, drops the callback at once and emits callbackDropped once.
    files->close();
    QCOMPARE(dropped.size(), 1);
    QVERIFY(!files->HasCallback());
    QVERIFY(reply("512 FILE 4098 0 0 01"));
    // The window waits until no done timer runs. calls stays at 1, so the reply that followed
    // found no callback.
    QTRY_VERIFY(!files->OnDoneTimer()->isActive());
    QCOMPARE(calls, 1);

    // A second caller is refused while the first one waits.
    QVERIFY(files->StartDownload(512, 1, count, QStringLiteral("Annex")));
    // A second caller's start is refused while the first one still waits, and the first keeps its
    // callback.
    QVERIFY(!files->StartDownload(512, 2, count, QStringLiteral("Annex")));
    QCOMPARE(dropped.size(), 1);
    QVERIFY(files->HasCallback());

    // So does the user's own download, once it is asked for: a dialog given up keeps the caller.
    files->ShowFor(512, QStringLiteral("Annex"), 1);
    DialogAnswers answers(QMessageBox::Yes);
    // No file is queued, so the dialog ends without a choice and the caller's download stays.
    files->TBXItemDownload()->trigger();
    QVERIFY(files->HasCallback());
    answers.files << tempFile(QStringLiteral("user.dat"));
    // With a file chosen, the user's download takes over. The caller's callback is dropped, the
    // second signal is emitted, and the window no longer works for a caller.
    files->TBXItemDownload()->trigger();
    QCOMPARE(dropped.size(), 2);
    QVERIFY(!files->ForCaller());
    // The reply then goes to the user's file, and the dropped callback is not called.
    QVERIFY(reply("512 FILE 4098 0 0 0102"));
    QCOMPARE(SkyvaneFixture::read(tempFile(QStringLiteral("user.dat"))), QByteArray("\x01\x02"));
    QCOMPARE(calls, 1);
}

// --- One transfer at a time, and the link it runs on ----------------------------------------

namespace {

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    // The counter filters every event of the widget it is given.
    explicit ShowCounter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only Show events are counted, whatever else the widget receives.
        shown += event->type() == QEvent::Show ? 1 : 0;
        // Returning false lets every event reach the widget unchanged.
        return false;
    }
};

// Rewrites a file the moment a message box shows: a user's editor saving
// while the program asks its question.
class RewriteOnQuestion : public QObject
{
public:
    // The path and bytes are moved in; the filter is installed at once on the application.
    RewriteOnQuestion(QString path, QByteArray bytes) : m_path(std::move(path)), m_bytes(std::move(bytes))
    {
        // Installed on the application, it sees the Show event of every widget, including message
        // boxes the program creates on its own.
        qApp->installEventFilter(this);
    }
    int rewritten = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other widgets being shown do not trigger the write.
        if (event->type() == QEvent::Show && qobject_cast<QMessageBox*>(watched)) {
            // The file is rewritten while the question stands, between the window's check of the
            // file and the user's answer.
            SkyvaneFixture::write(m_path, m_bytes);
            ++rewritten;
        }
        // The message box still shows and is answered as usual.
        return false;
    }

private:
    QString m_path;
    QByteArray m_bytes;
};

// Keeps the lines that contain part anywhere in them, in their original order.
QByteArrayList containing(const QByteArrayList& lines, const QByteArray& part)
{
    QByteArrayList found;
    for (const QByteArray& line : lines) {
        if (line.contains(part))
            found << line;
    }
    return found;
}

QString canonical(const QString& path)
{
    // canonicalFilePath resolves symbolic links and relative parts, so one folder reached two ways
    // compares equal. It is empty for a path that does not exist.
    return QFileInfo(path).canonicalFilePath();
}

} // namespace

void tst_TfrmFileTransfer::startDownloadLeavesARunningTransferAlone_data()
{
    // "download" and "upload": the user's own; "caller": another window's.
    QTest::addColumn<QString>("running");
    // Each row keeps a different kind of transfer running while another window asks.
    QTest::newRow("the user's download") << "download";
    QTest::newRow("the user's upload") << "upload";
    QTest::newRow("another window's download") << "caller";
}

void tst_TfrmFileTransfer::startDownloadLeavesARunningTransferAlone()
{
    // The running transfer is one of "download", "upload" or "caller", as startRunning reads them.
    QFETCH(QString, running);
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    QSignalSpy dropped(files, &TfrmFileTransfer::callbackDropped);
    QList<CallbackCall> first;
    int second = 0;
    const QString target = tempFile(QStringLiteral("annex.qrx"));
    DialogAnswers answers(QMessageBox::Yes);
    // Item 0 is the configuration, which both the user's download and upload use.
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    QVERIFY(startRunning(files, running, target, answers, &first));
    QVERIFY(syncLines());
    // After the sync the window must still be waiting for its transfer.
    QVERIFY(files->TransferPending());

    // The statistics window asks for lift 257 meanwhile: refused, nothing sent, nothing changed.
    const qsizetype before = m_server->lines.size();
    // The title is kept to show that the refused request does not retitle the window.
    const QString title = files->windowTitle();
    // The second request names another lift and kind; a window already busy refuses it.
    QVERIFY(!files->StartDownload(
        257, 2, [&](QObject*, const QString&, const QByteArray&, const QString&) { ++second; },
        QStringLiteral("Tower B")));
    QVERIFY(syncLines());
    // The only FILEGET after before is the sync's own, so the refused request sent nothing.
    QCOMPARE(containing(m_server->lines.mid(before), "FILEGET").size(), 1);
    QVERIFY(files->isVisible());
    // The window still serves lift 512.
    QCOMPARE(files->Lli(), 512);
    QCOMPARE(files->windowTitle(), title);
    QVERIFY(!files->TBXItemDownload()->isEnabled());
    // The running caller's callback is not dropped by the refused start.
    QCOMPARE(dropped.size(), 0);

    // The running transfer still gets its answer.
    if (running == QLatin1String("download")) {
        QVERIFY(reply("512 FILE VKTCFG 0102"));
        QCOMPARE(SkyvaneFixture::read(target), QByteArray("\x01\x02"));
        QCOMPARE(files->Panel1()->text(), QStringLiteral("Success, file saved to ") + target);
    } else if (running == QLatin1String("upload")) {
        QVERIFY(reply("FILESTATUS UPLOADDONE"));
        QCOMPARE(files->Panel1()->text(), QStringLiteral("Success, file uploaded"));
    } else {
        // The caller's Recording request from startRunning is answered here.
        QVERIFY(reply("512 FILE 4098 0 0 0A0B"));
        QTRY_COMPARE(first.size(), 1);
        QCOMPARE(first[0].status, QStringLiteral("FILE"));
        QCOMPARE(first[0].data, QByteArray("\x0A\x0B"));
    }
    // The refused caller's callback is never called.
    QCOMPARE(second, 0);
    // The answer ended the running transfer.
    QVERIFY(!files->TransferPending());
}

void tst_TfrmFileTransfer::lostLinkEndsTheTransfer_data()
{
    QTest::addColumn<QString>("running");
    QTest::newRow("the user's download") << "download";
    QTest::newRow("the user's upload") << "upload";
    QTest::newRow("another window's download") << "caller";
}

void tst_TfrmFileTransfer::lostLinkEndsTheTransfer()
{
    QFETCH(QString, running);
    // The extra setting is passed with the value 0 so the lost link produces no message of its
    // own.
    QVERIFY(startProgram({QStringLiteral("ShowZarnServerConnectError=0")}));
    TfrmFileTransfer* files = window();
    QList<CallbackCall> calls;
    const QString target = tempFile(QStringLiteral("annex.qrx"));
    DialogAnswers answers(QMessageBox::Yes);
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    QVERIFY(startRunning(files, running, target, answers, &calls));
    QVERIFY(syncLines());
    // A progress reply makes the bar show before the link goes.
    QVERIFY(reply("FILESTATUS PROGRESS 30"));

    // The server ends the link in the middle of the transfer.
    m_server->dropClient();
    // The project stops being ready once the client notices the link is gone.
    QTRY_VERIFY(!m_form->Project()->Ready());
    QTRY_VERIFY(files->Panel1()->isVisible());
    // The panel shows its own error text for a lost link, in the error colour.
    QCOMPARE(files->Panel1()->text(), QStringLiteral("Filetransfer Error: the connection to the server was lost"));
    QVERIFY(files->Panel1()->styleSheet().contains(QLatin1String("background-color: #FF0000")));
    QVERIFY(!files->ProgressBar()->isVisible());
    // The transfer has ended, or, for a caller, waits only for its done timer.
    QVERIFY(!files->TransferPending() || files->OnDoneTimer()->isActive());
    // The lost link ends a download without creating its target file.
    QVERIFY(!QFile::exists(target));
    if (running == QLatin1String("caller")) {
        // As after any failure: the caller hears of it a second later, with nothing.
        QTRY_COMPARE_WITH_TIMEOUT(calls.size(), 1, 5000);
        QCOMPARE(calls[0].status, QStringLiteral("ERROR"));
        QVERIFY(calls[0].data.isEmpty());
        // A caller's window hides again after the callback, as after any failure.
        QVERIFY(!files->isVisible());
    } else {
        // The user's window stays visible, and all its buttons, Quit included, are enabled again.
        QVERIFY(files->isVisible());
        QVERIFY(files->TBXItemDownload()->isEnabled());
        QVERIFY(files->TBXItemUpload()->isEnabled());
        QVERIFY(files->TBXItemQuit()->isEnabled());
        QVERIFY(!Screenshots::save(files, QStringLiteral("filetransfer-link-lost-") + running).isEmpty());
    }
    // By now every kind of transfer has ended.
    QVERIFY(!files->TransferPending());
}

void tst_TfrmFileTransfer::replyBeforeTheLossStillCounts()
{
    // Link errors are kept quiet here too.
    QVERIFY(startProgram({QStringLiteral("ShowZarnServerConnectError=0")}));
    TfrmFileTransfer* files = window();
    const QString target = tempFile(QStringLiteral("annex.qrx"));
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << target;
    files->TBXItemDownload()->trigger();
    // The sync ensures the request was sent before the file is answered.
    QVERIFY(syncLines());
    // The file and the end of the link arrive together: the file is the answer.
    m_server->sendLine("512 FILE VKTCFG 0102");
    m_server->dropClient();
    QTRY_VERIFY(!m_form->Project()->Ready());
    // The transfer ends once the client has taken in both events.
    QTRY_VERIFY(!files->TransferPending());
    // The file read before the loss counts as the answer, so the lost link is not reported.
    QCOMPARE(files->Panel1()->text(), QStringLiteral("Success, file saved to ") + target);
    QCOMPARE(SkyvaneFixture::read(target), QByteArray("\x01\x02"));
}

void tst_TfrmFileTransfer::readStatisticSaysWhyNothingHappens()
{
    QVERIFY(startProgram({QStringLiteral("ShowZarnServerConnectError=0")}));
    TfrmFileTransfer* files = window();
    // The statistics window reads its data through the file window.
    TfrmStatistic* statistic = m_fixture->program()->frmStatistic();
    // Selecting lift 512's node makes it the statistic's current lift.
    statistic->SelectNode(m_form->ElevatorTree()->FindLiftNode(512), false);
    QCOMPARE(statistic->CurrentLLI(), 512);
    statistic->ShowWindow();
    // Every message the statistics window shows below starts with this sentence.
    const QString notRead = QStringLiteral("The statistic could not be read from the VKT.\n");

    // The user downloads a configuration: the statistic waits for the file window.
    DialogAnswers answers(QMessageBox::Yes);
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    answers.files << tempFile(QStringLiteral("annex.qrx"));
    // The user's own download keeps the file window busy.
    files->TBXItemDownload()->trigger();
    QVERIFY(syncLines());
    // A read while the file window is busy sends nothing. It is refused with a message instead.
    statistic->TBXItemReadClick();
    QVERIFY(syncLines());
    QCOMPARE(received("512 FILEGET 4103 0 0"), -1);
    QCOMPARE(answers.texts.value(0),
             notRead + "The Filetransfer window is busy with another transfer. Please retry when it is done.");
    QVERIFY(files->isVisible());
    // The user's download is not disturbed by the refused read.
    QVERIFY(files->TransferPending());
    QVERIFY(reply("512 FILE VKTCFG 0102"));
    // Quit after the answer frees the window for the reads below.
    files->TBXItemQuitClick();

    // While the playback runs nothing goes to the server: no transfer is busy.
    m_form->Monitor()->SetPlayback(true);
    statistic->TBXItemReadClick();
    m_form->Monitor()->SetPlayback(false);
    QCOMPARE(answers.texts.size(), 2);
    QCOMPARE(answers.texts.value(1), notRead + "Nothing is sent to the server while the playback runs.");
    // The file window is not shown for a read that cannot start.
    QVERIFY(!files->isVisible());

    // A read the lost link cuts short ends with a word in the statistics window.
    statistic->TBXItemReadClick();
    QVERIFY(syncLines());
    QVERIFY(received("512 FILEGET 4103 0 0") >= 0);
    // The link is cut while the statistic waits for its file.
    m_server->dropClient();
    QTRY_VERIFY(!m_form->Project()->Ready());
    // The failure comes through the file window's delayed callback, so up to five seconds are
    // allowed.
    QTRY_COMPARE_WITH_TIMEOUT(answers.texts.size(), 3, 5000);
    QCOMPARE(answers.texts.value(2), notRead + "Filetransfer Error: the connection to the server was lost");
    // The message carries the statistics window's title, not the file window's.
    QCOMPARE(answers.titles.value(2), statistic->windowTitle());

    // Without a connection it says so, and the file window stays away.
    ShowCounter shows(files);
    // The project is no longer ready, so the read stops before it reaches the file window.
    statistic->TBXItemReadClick();
    QCOMPARE(answers.texts.size(), 4);
    QVERIFY2(answers.texts.last().contains(QLatin1String("No connection to the server")),
             qPrintable(answers.texts.last()));
    // The file window is not shown, not even briefly, for a read without a connection.
    QCOMPARE(shows.shown, 0);
    QVERIFY(!files->isVisible());
}

void tst_TfrmFileTransfer::uploadSendsTheBytesChecked()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The file on disk first holds a correct configuration.
    const QString path = tempFile(QStringLiteral("annex.qrx"), vktConfig());
    // Checked as a configuration, then rewritten while the warning stands.
    QByteArray rewritten = vktConfig() + "tail";
    rewritten[0] = 'X';
    // The rewrite happens while the configuration question is on screen.
    RewriteOnQuestion editor(path, rewritten);
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << path;
    const qsizetype before = m_server->lines.size();
    files->TBXItemUpload()->trigger();
    QVERIFY(syncLines());
    // Exactly one message box showed: the configuration question.
    QCOMPARE(editor.rewritten, 1);
    const QByteArrayList puts = containing(m_server->lines.mid(before), " FILEPUT ");
    QCOMPARE(puts.size(), 1);
    // The line sent holds the configuration as checked before the question, not the file as it was
    // rewritten.
    QVERIFY(puts[0] == "512 FILEPUT VKTCFG " + StrToHexStr(vktConfig()));
}

void tst_TfrmFileTransfer::dialogsStartInTheProjectFolder()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The project folder must be known, because the first dialog is expected to open there.
    const QString project = m_form->Project()->ProjectDir();
    QVERIFY(!project.isEmpty());
    // A subfolder of its own makes its path differ from the project folder.
    QVERIFY(QDir().mkpath(m_files->filePath(QStringLiteral("kept"))));
    const QString kept = tempFile(QStringLiteral("kept/Statistic.dat"));

    // The first dialog opens in the project's folder.
    files->ShowFor(512, QStringLiteral("Annex"), 2);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << kept;
    files->TBXItemDownload()->trigger();
    // The download completes, so the last file's folder becomes the subfolder.
    QVERIFY(reply("512 FILE 4103 0 0 0102"));
    // One dialog has been shown so far, and it started in the project's folder.
    QCOMPARE(answers.folders.size(), 1);
    QCOMPARE(canonical(answers.folders[0]), canonical(project));

    // Then where the last file went, for downloads and uploads alike.
    files->TBXItemDownload()->trigger();
    // Item 0 offers an upload, so the upload button can start a dialog.
    files->SetItemIndex(0);
    files->TBXItemUpload()->trigger();
    // Three dialogs have now been shown.
    QCOMPARE(answers.folders.size(), 3);
    // The download's second dialog and the upload's dialog both start where the last file went.
    QCOMPARE(canonical(answers.folders[1]), canonical(QFileInfo(kept).path()));
    QCOMPARE(canonical(answers.folders[2]), canonical(QFileInfo(kept).path()));
}

// --- The controller editor -----------------------------------------------------------------

void tst_TfrmFileTransfer::configurationOpensInTheControllerEditor()
{
    QTemporaryDir editor;
    // DIRVKTEDIT points the program at a temporary folder that holds no editor yet.
    QVERIFY(startProgram({QStringLiteral("DIRVKTEDIT=") + editor.path()}));
    TfrmFileTransfer* files = window();
    // The script written below puts its argument count in this file.
    const QString record = editor.filePath(QStringLiteral("arguments.txt"));
    const QString config = tempFile(QStringLiteral("annex.qrx"));
    // The configuration as the hex text of a VKTCFG reply.
    const QByteArray hex = StrToHexStr(vktConfig());

    // Without the editor there is nothing to offer.
    files->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << config;
    // annex.qrx does not exist yet, so no overwrite question comes.
    files->TBXItemDownload()->trigger();
    QVERIFY(reply("512 FILE VKTCFG " + hex));
    QCOMPARE(SkyvaneFixture::read(config), vktConfig());
    // Without an executable editor in the folder, no question is asked.
    QVERIFY(answers.texts.isEmpty());

    // A stand-in editor records how many arguments it got.
    SkyvaneFixture::write(editor.filePath(QStringLiteral("vktedit")),
                          "#!/bin/sh\necho \"$#\" > \"$(dirname \"$0\")/arguments.tmp\"\n"
                          "mv \"$(dirname \"$0\")/arguments.tmp\" \"$(dirname \"$0\")/arguments.txt\"\n");
    // Only the owner may read, write and run the script, which is enough to start it.
    QVERIFY(QFile::setPermissions(editor.filePath(QStringLiteral("vktedit")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // No: the editor is left alone.
    answers.files << config;
    // The first Yes answers the overwrite question, since the file exists by now. The No declines
    // the editor.
    answers.answers << QMessageBox::Yes << QMessageBox::No;
    files->TBXItemDownload()->trigger();
    QVERIFY(reply("512 FILE VKTCFG " + hex));
    // The editor question comes after the overwrite question.
    QCOMPARE(answers.texts.value(1), QStringLiteral("Open downloaded File with VKT-Editor ?"));
    // Declining writes no settings file for the editor.
    QVERIFY(!QFile::exists(editor.filePath(QStringLiteral("vktedit.sys"))));

    // Yes: its settings name the file, and it starts without arguments.
    answers.files << config;
    // Yes to both: the file is overwritten and the editor is started.
    answers.answers << QMessageBox::Yes << QMessageBox::Yes;
    files->TBXItemDownload()->trigger();
    QVERIFY(reply("512 FILE VKTCFG " + hex));
    // The editor runs as its own process, so the record may take a while to appear.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), 10000);
    // $# is 0, so the editor got no arguments; the settings file is what names the configuration.
    QCOMPARE(SkyvaneFixture::read(record), QByteArray("0\n"));
    const IniFile settings(editor.filePath(QStringLiteral("vktedit.sys")));
    // The STARTUP section holds these three keys, in this order.
    QCOMPARE(settings.keys(QStringLiteral("STARTUP")),
             (QStringList{"LoadPrjOnStart", "LastProject", "ShowProjectManager"}));
    QCOMPARE(settings.readString(QStringLiteral("STARTUP"), QStringLiteral("LoadPrjOnStart")), QStringLiteral("1"));
    // The project the editor loads on start is the downloaded configuration's path.
    QCOMPARE(settings.readString(QStringLiteral("STARTUP"), QStringLiteral("LastProject")), config);
    QCOMPARE(settings.readString(QStringLiteral("STARTUP"), QStringLiteral("ShowProjectManager")), QStringLiteral("0"));

    // Only a configuration is offered to the editor.
    QFile::remove(record);
    files->SetItemIndex(2);
    // A new file name, so no overwrite question is asked.
    answers.files << tempFile(QStringLiteral("statistic.dat"));
    // Counted before the trigger; any question asked later would raise it.
    const qsizetype asked = answers.texts.size();
    files->TBXItemDownload()->trigger();
    QVERIFY(reply("512 FILE 4103 0 0 0102"));
    // A Statistic download asks nothing, because only a configuration is offered to the editor.
    QCOMPARE(answers.texts.size(), asked);
}

// --- Registration ---------------------------------------------------------------------------

namespace {

// A window that is never shown, put into the table in place of the program's scheduler.
class OtherScheduler : public AbstractSchedulerWindow
{
public:
    void ShowWindow() override {}
    void HideWindow() override {}
    bool Visible() const override { return false; }
};

} // namespace

void tst_TfrmFileTransfer::windowsKeepEachOthersEntries()
{
    QVERIFY(startProgram());
    // An entry someone else put in place of the program's own window.
    OtherScheduler scheduler;
    // The whole table is copied, one entry is changed, and the table is stored again. The other
    // entries stay the program's.
    MonitorWindows replaced = monitorWindows();
    replaced.frmScheduler = &scheduler;
    setMonitorWindows(replaced);
    QCOMPARE(monitorWindows().frmFileTransfer, window());
    // The file window fills two entries of the table.
    QCOMPARE(monitorWindows().frmFileTransferStart, window());
    QVERIFY(monitorWindows().MainForm);

    // The program goes: each of its windows takes back its own entry only.
    m_fixture.reset();
    // The foreign scheduler entry is left in place.
    QCOMPARE(monitorWindows().frmScheduler, &scheduler);
    QVERIFY(!monitorWindows().frmFileTransfer);
    QVERIFY(!monitorWindows().frmFileTransferStart);
    const MonitorWindows& after = monitorWindows();
    QVERIFY(!after.MainForm);
    QVERIFY(!after.frmWait);
    QVERIFY(!after.frmModemAnwahl);
    QVERIFY(!after.frmDiagnose);
    QVERIFY(!after.frmKeypad);
    QVERIFY(!after.frmDestCallDlg);
    QVERIFY(!after.frmEscalatorErrorlist);
    QVERIFY(!after.frmSettings);
    // The table is emptied because scheduler is destroyed when this function returns, and the
    // entry would point to it.
    setMonitorWindows({});
}

void tst_TfrmFileTransfer::followsLanguageAndTheme()
{
    QVERIFY(startProgram());
    TfrmFileTransfer* files = window();
    // The group controller 272, shown under the name "Tower".
    files->ShowFor(272, QStringLiteral("Tower"), 0);
    ChangeLanguage(QStringLiteral("de"));
    // The guard restores English even when a check below returns early.
    auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    // Titles follow the language change once the window has handled it, so the test retries until
    // they do.
    QTRY_COMPARE(files->windowTitle(), QStringLiteral("Dateitransfer [HRW: Tower]"));
    QCOMPARE(files->TBXItemDownload()->text(), QStringLiteral("Download von\nHRW: Tower"));
    // The kinds are the controller's names in every language.
    QCOMPARE(files->Items(), (QStringList{"HRW-Config", "HRW-Update"}));
    // The explicit switch back also checks the English title; the guard then sets English once
    // more.
    ChangeLanguage(QStringLiteral("en"));
    QTRY_COMPARE(files->windowTitle(), QStringLiteral("Filetransfer [HRW: Tower]"));

    // A new theme colours the window with the main window.
    m_form->ApplyThemeColor(0x00FFCC99);
    QCOMPARE(files->palette().color(QPalette::Window), QColor(0x99, 0xCC, 0xFF));
}

// QTEST_MAIN creates the application and runs every private slot, with init and cleanup around
// each test and each data row.
QTEST_MAIN(tst_TfrmFileTransfer)
#include "tst_TfrmFileTransfer.moc"
