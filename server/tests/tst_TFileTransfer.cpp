/*
 * Runs the file transfer service end to end: a real TTcpDaemon listens on loopback and a
 * RefusingKernel records job starts and posts kernel messages. Each test sends FILEGET or FILEPUT
 * lines from a LineClient and waits for the matching startZarnJob call. It then plays the kernel's
 * side: it writes or reads custom.dat in the temp folder and posts a 16-byte result record.
 * Finally it checks the client's reply lines, the transfer's Busy, Error and Requester state, and
 * the server log. The payloads seen are three little-endian 16-bit words, for example 4103 1 16
 * becomes 0710 0100 1000.
 */
#include <QtTest>

#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <memory>

#include "FakeBusKernel.h"
#include "FakeDaemonWindow.h"
#include "platform/buscore/buscore.h"
#include "server/files/TFileTransfer.h"
#include "server/service/TTcpDaemon.h"
#include "tests/support/LineClient.h"

using namespace server;

namespace {

// A kernel that refuses the n-th file job.
class RefusingKernel : public FakeBusKernel
{
public:
    // Ordinal of the file job to refuse, counted from 1; the default -1 is never reached because
    // the counter only climbs from 1.
    int refuseFileJob = -1;
    // Counts jobs 12 and 20 only; other jobs pass through without being counted.
    int fileJobs = 0;
    bool startZarnJob(quint16 lli, int job, int mode, QByteArrayView payload) override
    {
        // The base call is made first, so even a refused job lands in the call log that jobStarted
        // and called() search.
        FakeBusKernel::startZarnJob(lli, job, mode, payload);
        if (job == 12 || job == 20)
            return ++fileJobs != refuseFileJob;
        return true;
    }
};

// Lays out one result record: job at offset 0, lli at 4, msgId at 8, bytes 10 and 11 left zero,
// result at 12, all little-endian. Tests that cut this to 12 bytes drop the result field.
QByteArray resultRecord(quint32 job, quint32 lli, quint16 msgId, quint32 result)
{
    QByteArray r(16, '\0');
    qToLittleEndian<quint32>(job, r.data());
    qToLittleEndian<quint32>(lli, r.data() + 4);
    qToLittleEndian<quint16>(msgId, r.data() + 8);
    qToLittleEndian<quint32>(result, r.data() + 12);
    return r;
}

// Fills with seed + 7*i, wrapping modulo 256 through the char conversion; for seed 'a' the bytes
// start 0x61, 0x68, 0x6F. The step of 7 keeps neighbouring bytes distinct, so a shifted or cut
// copy fails the comparison.
QByteArray pattern(int size, char seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// Uppercase, because the daemon's FILE reply lines are compared as exact strings.
QString hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

} // namespace

// Controller file transfer through the real service, on loopback, with a fake kernel.
class tst_TFileTransfer : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void download_data();
    void download();
    void upload();
    void kernelError();
    void strayRecordsDoNotEndTheTransfer_data();
    void strayRecordsDoNotEndTheTransfer();
    void errorIsResetAtEachStart();
    void configDownload();
    void configUpload();
    void configUploadOfTheWrongSize();
    void refusedSecondPartAnswersError_data();
    void refusedSecondPartAnswersError();
    void secondClientIsBusy();
    void silentKernelTimesOut();
    void requesterLeavesMidTransfer();
    void invalidHexStartsNothing();

private:
    std::unique_ptr<LineClient> connectClient();
    QString tmp(const QString& name) const { return m_daemon->TmpFolder() + name; }
    void kernelWrites(const QByteArray& bytes);
    void postResult(quint32 job, quint32 result, quint32 lli = 257, quint16 msgId = 11);
    bool jobStarted(int job, const QString& payloadHex, int lli = 257);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RefusingKernel> m_kernel;
    std::unique_ptr<FakeDaemonWindow> m_window;
    std::unique_ptr<TTcpDaemon> m_daemon;
};

void tst_TFileTransfer::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_kernel = std::make_unique<RefusingKernel>();
    m_window = std::make_unique<FakeDaemonWindow>();
    TTcpDaemon::Setup setup;
    // Port 0 lets the system choose a free port; connectClient reads the port actually bound
    // through listeningPort().
    setup.port = QStringLiteral("0");
    setup.tmpFolder = m_dir->filePath(QStringLiteral("tmp"));
    m_daemon = std::make_unique<TTcpDaemon>(setup, m_kernel.get(), m_window.get());
    DaemonTimings timings;
    // A short ready delay keeps the QTRY_VERIFY on Ready() below from waiting long.
    timings.readyDelayMs = 10;
    m_daemon->setTimings(timings);
    m_daemon->setBindAddress(QHostAddress::LocalHost);
    // no campus of its own: the transfer needs none
    m_daemon->setModemAllowed(true);
    m_daemon->StartServer();
    QVERIFY(m_daemon->isListening());
    // Requests sent before Ready() are not covered by these tests, so every test starts only after
    // it.
    QTRY_VERIFY(m_daemon->Ready());
}

void tst_TFileTransfer::cleanup()
{
    // The daemon is released first because it was built with raw pointers to the kernel and
    // window, which must outlive it.
    m_daemon.reset();
    m_window.reset();
    m_kernel.reset();
}

std::unique_ptr<LineClient> tst_TFileTransfer::connectClient()
{
    // Hands the helper a way to read the daemon's current client count, so it can tell when the
    // service has taken the connection.
    return LineClient::connectCounted(m_daemon->listeningPort(), [this] { return m_daemon->clients().size(); });
}

void tst_TFileTransfer::kernelWrites(const QByteArray& bytes)
{
    // Truncating matters for config transfers, where the second part is written over the first and
    // must not keep its tail.
    QFile file(tmp(QStringLiteral("custom.dat")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void tst_TFileTransfer::postResult(quint32 job, quint32 result, quint32 lli, quint16 msgId)
{
    // With the defaults lli 257 and msgId 11, this is the record the transfer accepts;
    // strayRecordsDoNotEndTheTransfer shows that a change to either field is ignored.
    m_kernel->post(KNL_MSG_BUSMESSAGE, 0, resultRecord(job, lli, msgId, result));
}

bool tst_TFileTransfer::jobStarted(int job, const QString& payloadHex, int lli)
{
    // Matches the fake kernel's log line exactly, with mode fixed at 0 and the payload as hex. It
    // waits up to five seconds because the request travels over the socket.
    const QString call = QStringLiteral("startZarnJob %1 %2 0 %3").arg(lli).arg(job).arg(payloadHex);
    return QTest::qWaitFor([&] { return m_kernel->calls.contains(call); }, 5000);
}

void tst_TFileTransfer::download_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("head");
    // The head is the reply up to the file's hex. "$1002" shows a $ prefix read as hex and echoed
    // as decimal 4098, and a missing sub type echoes as 0.
    QTest::newRow("decimal kind") << QByteArray("4098 0 0") << "021000000000"
                                  << "257 FILE 4098 0 0 ";
    QTest::newRow("hex kind") << QByteArray("$1002 0 0") << "021000000000"
                              << "257 FILE 4098 0 0 ";
    QTest::newRow("sub types") << QByteArray("4103 1 $10") << "071001001000"
                               << "257 FILE 4103 1 16 ";
    QTest::newRow("sub types missing") << QByteArray("4107") << "0b1000000000"
                                       << "257 FILE 4107 0 0 ";
}

void tst_TFileTransfer::download()
{
    QFETCH(QByteArray, words);
    QFETCH(QString, payload);
    QFETCH(QString, head);
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET " + words);
    QVERIFY(jobStarted(12, payload));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(1));

    // The last argument 1 marks a progress step, which reaches the requester as PROGRESS 40.
    m_kernel->post(KNL_MSG_FILEXFER, 40, {}, 1);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS PROGRESS 40")), 1);
    const QByteArray file = pattern(300, 'a');
    kernelWrites(file);
    // The closing post with last argument 0 and value 100 is expected to yield exactly one
    // PROGRESS 0 line, checked below.
    m_kernel->post(KNL_MSG_FILEXFER, 100, {}, 0);
    postResult(12, 0);
    QTRY_COMPARE(client->count(head + hex(file)), 1);
    QCOMPARE(client->count(QStringLiteral("FILESTATUS PROGRESS 0")), 1);
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
    QVERIFY(m_window->serverLogHas(QStringLiteral("Filetransfer sucess: ") + tmp(QStringLiteral("transfer.dat"))));
}

void tst_TFileTransfer::upload()
{
    auto client = connectClient();
    QVERIFY(client);
    // The hex tail is decoded into custom.dat before job 20 starts, which is why the file can be
    // read right after jobStarted.
    client->sendLine("513 FILEPUT 4099 0 0 0A0B0C");
    QVERIFY(jobStarted(20, QStringLiteral("031000000000"), 513));
    QFile sent(tmp(QStringLiteral("custom.dat")));
    QVERIFY(sent.open(QIODevice::ReadOnly));
    QCOMPARE(sent.readAll(), QByteArray("\x0A\x0B\x0C"));
    postResult(20, 0, 513);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS UPLOADDONE")), 1);
    QVERIFY(m_window->serverLogHas(QStringLiteral("Filetransfer sucess: ") + tmp(QStringLiteral("transfer.dat"))));
}

void tst_TFileTransfer::kernelError()
{
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET 4098 0 0");
    QVERIFY(jobStarted(12, QStringLiteral("021000000000")));
    // A nonzero result ends the transfer as an error, and the raw value 2 is kept in Error().
    postResult(12, 2);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS ERROR")), 1);
    QVERIFY(m_window->serverLogHas(QStringLiteral("Filetranfer failed: ") + tmp(QStringLiteral("transfer.dat"))));
    QCOMPARE(m_daemon->FileTransfer()->Error(), 2);
}

void tst_TFileTransfer::strayRecordsDoNotEndTheTransfer_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("job");
    QTest::addColumn<QString>("done");
    QTest::newRow("download") << QByteArray("257 FILEGET 4098 0 0") << 12 << "257 FILE 4098 0 0 0102";
    QTest::newRow("upload") << QByteArray("257 FILEPUT 4099 0 0 0102") << 20 << "FILESTATUS UPLOADDONE";
}

void tst_TFileTransfer::strayRecordsDoNotEndTheTransfer()
{
    QFETCH(QByteArray, request);
    QFETCH(int, job);
    QFETCH(QString, done);
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine(request);
    QTRY_COMPARE(m_daemon->FileTransfer()->Busy(), quint8(1));
    TFileTransfer* transfer = m_daemon->FileTransfer();
    const int otherJob = job == 12 ? 20 : 12;
    // Each stray record differs from the awaited one in a single field: lli, msgId, job, or
    // length, where the last one is cut before the result.
    transfer->JobResult(resultRecord(job, 258, 11, 0));      // another lift
    transfer->JobResult(resultRecord(job, 257, 1, 0));       // another result kind
    transfer->JobResult(resultRecord(otherJob, 257, 11, 0)); // the other direction
    transfer->JobResult(resultRecord(job, 257, 11, 0).left(12));
    QCOMPARE(transfer->Busy(), quint8(1));

    kernelWrites(QByteArray("\x01\x02"));
    postResult(quint32(job), 0);
    QTRY_COMPARE(client->count(done), 1);
    // Only the final reply line arrives, so none of the stray records produced output.
    QCOMPARE(client->lines.size(), 1);
}

void tst_TFileTransfer::errorIsResetAtEachStart()
{
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET 4098 0 0");
    QVERIFY(jobStarted(12, QStringLiteral("021000000000")));
    postResult(12, 2);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS ERROR")), 1);

    client->sendLine("257 FILEGET 4103 0 0");
    // The second start must clear the 2 left by the failed transfer, or Error() would still report
    // the old failure.
    QVERIFY(jobStarted(12, QStringLiteral("071000000000")));
    QCOMPARE(m_daemon->FileTransfer()->Error(), 0);
    kernelWrites(QByteArray("\xAB"));
    postResult(12, 0);
    QTRY_COMPARE(client->count(QStringLiteral("257 FILE 4103 0 0 AB")), 1);
    QCOMPARE(client->count(QStringLiteral("FILESTATUS ERROR")), 1);
}

void tst_TFileTransfer::configDownload()
{
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET VKTCFG");
    // VKTCFG runs as two job-12 transfers, with first words 0x1000 and then 0x1001; the second
    // starts only after the first result arrives.
    QVERIFY(jobStarted(12, QStringLiteral("001000000000")));
    const QByteArray part1 = pattern(TFileTransfer::ConfigPart1Size, 1);
    const QByteArray part2 = pattern(TFileTransfer::ConfigPart2Size, 2);
    kernelWrites(part1);
    postResult(12, 0);
    QVERIFY(jobStarted(12, QStringLiteral("011000000000")));
    kernelWrites(part2);
    postResult(12, 0);
    QTRY_COMPARE(client->count(QStringLiteral("257 FILE VKTCFG ") + hex(part1 + part2)), 1);
    // only the joined file stays
    QFile joined(tmp(QStringLiteral("transfer_cfg.dat")));
    // The reply and the joined file hold part 1 followed by part 2, ConfigSize bytes in all.
    QCOMPARE(joined.size(), qint64(TFileTransfer::ConfigSize));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_syscfg"))));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_drvcfg"))));
}

void tst_TFileTransfer::configUpload()
{
    auto client = connectClient();
    QVERIFY(client);
    const QByteArray config = pattern(TFileTransfer::ConfigSize, 3);
    client->sendLine("257 FILEPUT VKTCFG " + config.toHex());
    QVERIFY(jobStarted(20, QStringLiteral("001000000000")));
    QFile kernelFile(tmp(QStringLiteral("custom.dat")));
    QVERIFY(kernelFile.open(QIODevice::ReadOnly));
    // Only the first ConfigPart1Size bytes go to the kernel for the first job; the rest waits for
    // that job's result.
    QCOMPARE(kernelFile.readAll(), config.left(TFileTransfer::ConfigPart1Size));
    kernelFile.close();
    postResult(20, 0);
    QVERIFY(jobStarted(20, QStringLiteral("011000000000")));
    QVERIFY(kernelFile.open(QIODevice::ReadOnly));
    QCOMPARE(kernelFile.readAll(), config.mid(TFileTransfer::ConfigPart1Size));
    postResult(20, 0);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS UPLOADDONE")), 1);
    QVERIFY(m_window->serverLogHas(QStringLiteral("Filetransfer sucess: ") + tmp(QStringLiteral("transfer_cfg.dat"))));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_syscfg"))));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_drvcfg"))));
}

void tst_TFileTransfer::configUploadOfTheWrongSize()
{
    auto client = connectClient();
    QVERIFY(client);
    // One byte short of ConfigSize: the service answers BUSY and starts no job, and Busy stays 0.
    client->sendLine("257 FILEPUT VKTCFG " + pattern(TFileTransfer::ConfigSize - 1, 3).toHex());
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS BUSY")), 1);
    QVERIFY(!m_kernel->called(QStringLiteral("startZarnJob 257 20")));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
}

void tst_TFileTransfer::refusedSecondPartAnswersError_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("job");
    QTest::newRow("download") << QByteArray("257 FILEGET VKTCFG") << 12;
    QTest::newRow("upload") << QByteArray("257 FILEPUT VKTCFG ") + pattern(TFileTransfer::ConfigSize, 5).toHex() << 20;
}

void tst_TFileTransfer::refusedSecondPartAnswersError()
{
    QFETCH(QByteArray, request);
    QFETCH(int, job);
    // The second counted file job is the config's second part, so startZarnJob returns false
    // exactly there.
    m_kernel->refuseFileJob = 2;
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine(request);
    QVERIFY(jobStarted(job, QStringLiteral("001000000000")));
    kernelWrites(pattern(TFileTransfer::ConfigPart1Size, 1));
    postResult(quint32(job), 0);
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS ERROR")), 1);
    // The refused start still appears in the call log, which shows the service attempted part 2
    // before it answered ERROR and removed the part files.
    QVERIFY(m_kernel->calls.contains(QStringLiteral("startZarnJob 257 %1 0 011000000000").arg(job)));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_syscfg"))));
    QVERIFY(!QFile::exists(tmp(QStringLiteral("transfer_cfg.dat_drvcfg"))));
}

void tst_TFileTransfer::secondClientIsBusy()
{
    auto first = connectClient();
    auto second = connectClient();
    QVERIFY(first && second);
    first->sendLine("257 FILEGET 4098 0 0");
    QTRY_COMPARE(m_daemon->FileTransfer()->Busy(), quint8(1));
    // The second request uses lli 258, so its BUSY reply cannot be confused with the first
    // client's lines.
    second->sendLine("258 FILEGET 4098 0 0");
    QTRY_COMPARE(second->count(QStringLiteral("FILESTATUS BUSY")), 1);
    m_kernel->post(KNL_MSG_FILEXFER, 50, {}, 1);
    kernelWrites(QByteArray("\x05"));
    postResult(12, 0);
    QTRY_COMPARE(first->count(QStringLiteral("257 FILE 4098 0 0 05")), 1);
    // progress and result go to the requester only
    QCOMPARE(first->count(QStringLiteral("FILESTATUS PROGRESS 50")), 1);
    QCOMPARE(second->lines, QStringList{QStringLiteral("FILESTATUS BUSY")});
}

void tst_TFileTransfer::silentKernelTimesOut()
{
    // 200 ms lets the QTRY below see the timeout without any kernel message being posted.
    m_daemon->FileTransfer()->setTimeoutMs(200);
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET 4098 0 0");
    QTRY_COMPARE(client->count(QStringLiteral("FILESTATUS ERROR")), 1);
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
    QCOMPARE(m_daemon->FileTransfer()->Error(), TFileTransfer::TimeoutError);
    // the service takes the next request
    client->sendLine("257 FILEGET 4103 0 0");
    QVERIFY(jobStarted(12, QStringLiteral("071000000000")));
    QCOMPARE(client->count(QStringLiteral("FILESTATUS BUSY")), 0);
    // a late answer of the lost transfer does not end the new one
    m_daemon->FileTransfer()->setTimeoutMs(60000);
    // lli 258 differs from the running request's 257, so Busy must stay 1.
    m_daemon->FileTransfer()->JobResult(resultRecord(12, 258, 11, 0));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(1));
}

void tst_TFileTransfer::requesterLeavesMidTransfer()
{
    auto client = connectClient();
    QVERIFY(client);
    client->sendLine("257 FILEGET 4098 0 0");
    QVERIFY(jobStarted(12, QStringLiteral("021000000000")));
    client.reset();
    QTRY_VERIFY(m_daemon->clients().isEmpty());
    // The requester pointer is cleared once its client is gone, yet the kernel job keeps running.
    QTRY_VERIFY(!m_daemon->FileTransfer()->Requester());
    m_kernel->post(KNL_MSG_FILEXFER, 60, {}, 1);
    kernelWrites(QByteArray("\x07"));
    postResult(12, 0);
    // Success is still logged and Busy drops to 0 with no one to receive the reply.
    QTRY_VERIFY(m_window->serverLogHas(QStringLiteral("Filetransfer sucess: ")));
    QCOMPARE(m_daemon->FileTransfer()->Busy(), quint8(0));
}

void tst_TFileTransfer::invalidHexStartsNothing()
{
    auto client = connectClient();
    QVERIFY(client);
    // G is not a hex digit, so the line is rejected with a log entry before any job starts or a
    // requester is set.
    client->sendLine("257 FILEPUT 4099 0 0 0AG1");
    QTRY_VERIFY(m_window->serverLogHas(QStringLiteral("is not a valid integer value")));
    QVERIFY(!m_kernel->called(QStringLiteral("startZarnJob 257 20")));
    QVERIFY(!m_daemon->FileTransfer()->Requester());
    // A kind that is not a number is rejected the same way, giving a second log entry.
    client->sendLine("257 FILEGET x 0 0");
    QTRY_COMPARE(int(m_window->serverLog.filter(QStringLiteral("is not a valid integer value")).size()), 2);
    // An odd-length hex tail is still accepted, and no BUSY appears because the rejected lines
    // left no transfer running.
    client->sendLine("257 FILEPUT 4099 0 0 0A1");
    QVERIFY(jobStarted(20, QStringLiteral("031000000000")));
    QCOMPARE(client->count(QStringLiteral("FILESTATUS BUSY")), 0);
}

// A non-GUI application object still provides the event loop that the sockets, timers and posted
// kernel messages need.
QTEST_GUILESS_MAIN(tst_TFileTransfer)
#include "tst_TFileTransfer.moc"
