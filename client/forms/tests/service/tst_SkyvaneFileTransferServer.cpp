// The controller file window end to end: the client program started in the
// test process on a project of the demo campus, the real ZarnServer with the
// stand-in bus behind it, and a relay between them that shows the lines both
// ways. A lift's configuration goes down into a file and back up, a transfer
// of another client makes the window's wait, a group controller's
// configuration comes down, and a download and an upload cut by the server's
// end fail and go through once it is back.
#include <csignal>
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTimer>
#include <QtTest>

#include "client/forms/service/TfrmFileTransfer.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/DialogAnswers.h"
#include "tests/support/SkyvaneFixture.h"
#include "shared/ControllerFileBlock.h"
#include "shared/TextAndFileTools.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

std::optional<quint16> kindAt(const QByteArray& file, int offset)
{
    const std::optional<ControllerFileBlock> header = ControllerFileBlocks::headerAt(file, offset);
    return header ? std::optional<quint16>(header->kind) : std::nullopt;
}

} // namespace

class tst_SkyvaneFileTransferServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void configurationDownAndUpWhileAnotherClientWaits();
    void groupConfigurationComesDown();
    void lostLinkEndsTheTransferAndARetryWorks();

private:
    // Starts the program on a project of the demo campus behind the relay.
    bool startProgram();
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    // Waits for the window's status line to show a text that starts with text.
    bool statusShows(const QString& text, int timeoutMs = 60000) const;
    // Kills the server once the window's transfer is under way; true when the
    // transfer then ends as failed.
    bool killDuringTransfer();
    // Starts the server again and waits until the program hears from it.
    bool restartServer();

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    QTemporaryDir m_files;
    QByteArray m_campusXml;
    TfrmFileTransfer* m_window = nullptr;
};

void tst_SkyvaneFileTransferServer::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    // Slow enough transfers that another client's request meets a running one.
    const QString scenario = m_server->settingsFolder() + QStringLiteral("/slow-transfers.ini");
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"XFERRATE=4000", "XFERRATE=2000"}}));
    m_server->writeSimulation(4, scenario);
    QVERIFY(m_server->startWithCampus(60000));
    m_campusXml = m_server->campusXml();

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_fixture = std::make_unique<SkyvaneFixture>();
    QVERIFY(startProgram());
}

void tst_SkyvaneFileTransferServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_fixture.reset();
    m_tap.reset();
    m_server.reset();
}

bool tst_SkyvaneFileTransferServer::startProgram()
{
    const QString folder = m_fixture->writeDemoProject(
        m_campusXml, {.port = m_tap->port(),
                      .settings = {QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700"),
                                   QStringLiteral("ShowZarnServerConnectError=0")},
                      .general = {}});
    // A lost link comes back within a second; [SERVER] is the file's last section.
    const QString projectFile = QDir(folder).filePath(QStringLiteral("project.dat"));
    SkyvaneFixture::write(projectFile, SkyvaneFixture::read(projectFile) + "AUTORECONNECT=1\r\n");
    TMainForm* form = m_fixture->start();
    if (!form || !QTest::qWaitFor([form] { return form->Project()->Ready(); }, 20000))
        return false;
    m_window = m_fixture->program()->frmFileTransfer();
    return m_window != nullptr;
}

qsizetype tst_SkyvaneFileTransferServer::sent(const QByteArray& line, qsizetype from) const
{
    for (qsizetype i = from; i < m_tap->fromClient.size(); ++i) {
        if (m_tap->fromClient[i].startsWith(line))
            return i;
    }
    return -1;
}

bool tst_SkyvaneFileTransferServer::statusShows(const QString& text, int timeoutMs) const
{
    return QTest::qWaitFor(
        [&] { return m_window->Panel1()->isVisible() && m_window->Panel1()->text().startsWith(text); }, timeoutMs);
}

void tst_SkyvaneFileTransferServer::configurationDownAndUpWhileAnotherClientWaits()
{
    // Another client's transfer runs: the window's request waits for nobody.
    LineClient other;
    QVERIFY(other.connectTo(m_server->port));
    other.sendLine("512 FILEGET VKTCFG");
    QTRY_VERIFY_WITH_TIMEOUT(!other.starting(QStringLiteral("FILESTATUS PROGRESS")).isEmpty(), 30000);

    const QString config = m_files.filePath(QStringLiteral("annex.qrx"));
    m_window->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << config;
    m_window->TBXItemDownload()->trigger();
    QVERIFY(statusShows(QStringLiteral("Filetransfer busy elsewhere. Please retry later !")));
    QVERIFY(!QFile::exists(config));
    QVERIFY(m_window->TBXItemDownload()->isEnabled());
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("filetransfer-busy-elsewhere")).isEmpty());

    // Once the other client has its file, the window's download goes through.
    QTRY_VERIFY_WITH_TIMEOUT(!other.starting(QStringLiteral("512 FILE VKTCFG ")).isEmpty(), 60000);
    answers.files << config;
    const qsizetype before = m_tap->fromClient.size();
    m_window->TBXItemDownload()->trigger();
    QTRY_VERIFY(sent("512 FILEGET VKTCFG", before) >= 0);
    QVERIFY(statusShows(QStringLiteral("Success, file saved to ") + config));
    const QByteArray bytes = SkyvaneFixture::read(config);
    QCOMPARE(bytes.size(), TfrmFileTransfer::ConfigFileSize);
    QCOMPARE(kindAt(bytes, 0), std::optional<quint16>(ControllerFileBlocks::KindConfig));
    QCOMPARE(kindAt(bytes, TfrmFileTransfer::ConfigSecondBlockAt),
             std::optional<quint16>(ControllerFileBlocks::KindConfig2));
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("filetransfer-saved")).isEmpty());

    // The same file goes back after the warning.
    answers.files << config;
    const qsizetype beforeUpload = m_tap->fromClient.size();
    m_window->TBXItemUpload()->trigger();
    QTRY_VERIFY(sent("512 FILEPUT VKTCFG " + StrToHexStr(bytes), beforeUpload) >= 0);
    QVERIFY(
        answers.texts.filter(QStringLiteral("Bad configuration-files could seriously damage your device.")).size() ==
        1);
    QVERIFY(statusShows(QStringLiteral("Success, file uploaded")));
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("filetransfer-uploaded")).isEmpty());
}

void tst_SkyvaneFileTransferServer::groupConfigurationComesDown()
{
    const QString config = m_files.filePath(QStringLiteral("tower.dat"));
    m_window->ShowFor(272, QStringLiteral("Tower"), 0);
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Filetransfer [HRW: Tower]"));
    DialogAnswers answers(QMessageBox::Yes);
    answers.files << config;
    const qsizetype before = m_tap->fromClient.size();
    m_window->TBXItemDownload()->trigger();
    QTRY_VERIFY(sent("272 FILEGET 4113 0 0", before) >= 0);
    QVERIFY(statusShows(QStringLiteral("Success, file saved to ") + config));
    QCOMPARE(kindAt(SkyvaneFixture::read(config), 0), std::optional<quint16>(ControllerFileBlocks::KindGroupConfig));
}

bool tst_SkyvaneFileTransferServer::killDuringTransfer()
{
    // Under way: the server reports progress.
    if (!QTest::qWaitFor([this] { return m_window->ProgressBar()->value() > 0; }, 30000))
        return false;
    if (!m_server->sendSignal(SIGKILL) || m_server->waitForExit(10000) == -1)
        return false;
    return statusShows(QStringLiteral("Filetransfer Error: the connection to the server was lost"), 20000) &&
           !m_window->TransferPending();
}

bool tst_SkyvaneFileTransferServer::restartServer()
{
    if (!m_server->startWithCampus(60000))
        return false;
    // Only a live link to the server brings its lines.
    const qsizetype heard = m_tap->fromServer.size();
    return QTest::qWaitFor(
        [this, heard] {
            return m_fixture->program()->MainForm()->Project()->Ready() && m_tap->fromServer.size() > heard;
        },
        30000);
}

void tst_SkyvaneFileTransferServer::lostLinkEndsTheTransferAndARetryWorks()
{
    const QString config = m_files.filePath(QStringLiteral("lost.qrx"));
    m_window->ShowFor(512, QStringLiteral("Annex"), 0);
    DialogAnswers answers(QMessageBox::Yes);

    // The server goes while the configuration comes down: nothing is written.
    answers.files << config;
    m_window->TBXItemDownload()->trigger();
    QVERIFY(killDuringTransfer());
    QVERIFY(!QFile::exists(config));
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->TBXItemDownload()->isEnabled());
    QVERIFY(!Screenshots::save(m_window, QStringLiteral("filetransfer-server-lost")).isEmpty());

    // Back again, the same download goes through.
    QVERIFY(restartServer());
    answers.files << config;
    m_window->TBXItemDownload()->trigger();
    QVERIFY(statusShows(QStringLiteral("Success, file saved to ") + config));
    QCOMPARE(SkyvaneFixture::read(config).size(), TfrmFileTransfer::ConfigFileSize);

    // The server goes while the file goes up; the retry is told it arrived.
    answers.files << config;
    m_window->TBXItemUpload()->trigger();
    QVERIFY(killDuringTransfer());
    QVERIFY(m_window->TBXItemUpload()->isEnabled());
    QVERIFY(restartServer());
    answers.files << config;
    m_window->TBXItemUpload()->trigger();
    QVERIFY(statusShows(QStringLiteral("Success, file uploaded")));
}

QTEST_MAIN(tst_SkyvaneFileTransferServer)
#include "tst_SkyvaneFileTransferServer.moc"
