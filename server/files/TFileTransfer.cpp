/*
 * Runs one file transfer at a time between a temporary folder and a controller by starting a
 * kernel job and waiting for the kernel's result record. Download and Upload check that no
 * transfer is running, start the job through StartJob, and then Started records the transfer and
 * arms the silence timer. JobResult or TimedOut ends it through Finish, which for a download
 * copies the shared transfer file to the target and defers the done handler to a one-shot timer. A
 * configuration pair chains two such transfers through ConfigStep1 and ConfigStep2, and
 * ClientRequest wraps all of it and answers the requesting client.
 */
#include "server/files/TFileTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>

#include "server/bus/BusKernel.h"
#include "server/service/ProtocolCommand.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "shared/BusIds.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerTransfer, "server.transfer")

namespace {

// The two kernel file kinds of a configuration pair: the first carries the first ConfigPart1Size
// bytes, the second the rest.
constexpr quint16 ConfigKind1 = 4096;
constexpr quint16 ConfigKind2 = 4097;

const QByteArray fileStatus = QByteArray(ProtocolWords::FileStatus) + ' ';

// QFile::copy does not overwrite, so an existing target is removed first; if that removal fails,
// nothing is copied.
bool replaceFile(const QString& from, const QString& to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return file.write(bytes) == bytes.size();
}

// Throws EConvertError for a word that is not an integer; a valid one is cut to 16 bits, so 65537
// gives 1.
quint16 fileKind(QByteArrayView word)
{
    int kind = 0;
    if (!ProtocolCommand::toInt(word, &kind))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(Win1252::toUnicode(word)));
    return quint16(kind);
}

} // namespace

TFileTransfer::TFileTransfer(const QString& tmpFolder, BusKernel* kernel, TTcpDaemon* daemon, QObject* parent)
    : QObject(parent), m_tmpFolder(tmpFolder), m_kernel(kernel), m_daemon(daemon), m_completionTimer(new QTimer(this)),
      m_timeoutTimer(new QTimer(this))
{
    // The trailing slash lets file names be appended directly; an empty folder stays empty, so the
    // files are named relative to the working directory.
    if (!m_tmpFolder.isEmpty() && !m_tmpFolder.endsWith(QLatin1Char('/')))
        m_tmpFolder += QLatin1Char('/');
    // A 1 ms single shot runs the done handler from the event loop, after Finish and its caller
    // have returned.
    m_completionTimer->setInterval(1);
    m_completionTimer->setSingleShot(true);
    connect(m_completionTimer, &QTimer::timeout, this, &TFileTransfer::CompletionTimer);
    m_timeoutTimer->setSingleShot(true);
    m_timeoutTimer->setInterval(m_timeoutMs);
    connect(m_timeoutTimer, &QTimer::timeout, this, &TFileTransfer::TimedOut);
}

TFileTransfer::~TFileTransfer() = default;

TTcpSrvClient* TFileTransfer::Requester() const
{
    return m_requester.data();
}

// Only 0 stops the timers, so a pending completion is dropped and its handler never runs.
void TFileTransfer::SetBusy(quint8 busy)
{
    m_busy = busy;
    if (busy == 0) {
        m_completionTimer->stop();
        m_timeoutTimer->stop();
    }
}

void TFileTransfer::setTimeoutMs(int ms)
{
    m_timeoutMs = ms;
    m_timeoutTimer->setInterval(ms);
}

void TFileTransfer::Log(const QString& text)
{
    if (m_daemon)
        m_daemon->LogServer(text);
}

// A kernel error counts as not busy, so Download and Upload clear a stuck state rather than
// refusing forever.
bool TFileTransfer::KernelBusy()
{
    try {
        return m_kernel->fileXferInProgress();
    } catch (const std::exception& e) {
        qCWarning(lcServerTransfer) << "knl_GetFileXferInProgress:" << e.what();
        return false;
    }
}

bool TFileTransfer::StartJob(int job, int lli, quint16 kind, quint16 subType1, quint16 subType2)
{
    // Six bytes, each value little-endian: kind at offset 0, subType1 at 2 and subType2 at 4; kind
    // 4096 becomes bytes 00 10.
    QByteArray payload(6, '\0');
    qToLittleEndian<quint16>(kind, payload.data());
    qToLittleEndian<quint16>(subType1, payload.data() + 2);
    qToLittleEndian<quint16>(subType2, payload.data() + 4);
    try {
        return m_kernel->startZarnJob(quint16(lli), job, 0, payload);
    } catch (const std::exception& e) {
        qCWarning(lcServerTransfer) << "knl_StartZarnJob:" << e.what();
        return false;
    }
}

void TFileTransfer::Started(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName,
                            bool download, DoneHandler onDone)
{
    m_busy = 1;
    m_error = 0;
    m_lli = lli;
    m_kind = kind;
    m_subType1 = subType1;
    m_subType2 = subType2;
    m_fileName = fileName;
    m_isDownload = download;
    // An empty handler leaves the previous one in place.
    if (onDone)
        m_onDone = std::move(onDone);
    // TransferProgress restarts this timer on each report, so only silence ends the transfer.
    m_timeoutTimer->start();
    emit captionChanged((download ? QStringLiteral("Download ") : QStringLiteral("Upload ")) + fileName);
}

bool TFileTransfer::Download(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName,
                             DoneHandler onDone)
{
    // A running state that the kernel no longer confirms is dropped before the idle check.
    if (m_busy != 0 && !KernelBusy())
        SetBusy(0);
    if (m_busy != 0)
        return false;
    // Removing the target first means a failed download leaves no older file under this name.
    QFile::remove(fileName);
    if (!StartJob(BusJob::Download, lli, kind, subType1, subType2))
        return false;
    Started(lli, kind, subType1, subType2, fileName, true, std::move(onDone));
    return true;
}

bool TFileTransfer::Upload(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName,
                           DoneHandler onDone)
{
    if (m_busy != 0 && !KernelBusy())
        SetBusy(0);
    if (m_busy != 0 || !QFileInfo::exists(fileName))
        return false;
    // The kernel takes the upload from TransferFile. The names are compared case-insensitively so
    // that replaceFile never removes its own source.
    if (fileName.toUpper() != TransferFile().toUpper() && !replaceFile(fileName, TransferFile()))
        return false;
    if (!StartJob(BusJob::Upload, lli, kind, subType1, subType2))
        return false;
    Started(lli, kind, subType1, subType2, fileName, false, std::move(onDone));
    return true;
}

void TFileTransfer::JobResult(QByteArrayView record)
{
    // Record layout: job u32 at 0, lli u32 at 4, result kind u16 at 8, result u32 at 12, so 16
    // bytes are needed.
    if (m_busy != 1 || record.size() < 16)
        return;
    const quint32 job = qFromLittleEndian<quint32>(record.data());
    const int lli = int(qFromLittleEndian<quint32>(record.data() + 4));
    const quint16 kind = qFromLittleEndian<quint16>(record.data() + 8);
    // Only the result of the running transfer ends it.
    if (kind != BusMessageId::TransferResult || lli != m_lli ||
        int(job) != (m_isDownload ? BusJob::Download : BusJob::Upload))
        return;
    // 0 means success; any other value becomes Error().
    Finish(int(qFromLittleEndian<quint32>(record.data() + 12)));
}

void TFileTransfer::Finish(int error)
{
    m_timeoutTimer->stop();
    m_error = error;
    // The kernel's download lands in TransferFile; if it cannot be copied to the target, the
    // result becomes FileError.
    if (m_error == 0 && m_isDownload && !replaceFile(TransferFile(), m_fileName))
        m_error = FileError;
    // State 2 lasts until CompletionTimer runs; without a handler the transfer is idle at once.
    m_busy = 2;
    if (m_onDone)
        m_completionTimer->start();
    else
        m_busy = 0;
}

void TFileTransfer::TimedOut()
{
    // A time-out that fires after the result or after a reset does nothing.
    if (m_busy != 1)
        return;
    qCWarning(lcServerTransfer) << "no answer of the kernel for" << m_fileName;
    Finish(TimeoutError);
}

void TFileTransfer::CompletionTimer()
{
    // The state is idle before the handler runs so that the handler can start the next transfer.
    // The copy keeps the handler alive while that next start replaces m_onDone.
    m_completionTimer->stop();
    m_busy = 0;
    const DoneHandler handler = m_onDone;
    if (handler)
        handler(this);
}

// Any running value other than 1 resets the progress bar and caption and reports 0 to the
// requester.
void TFileTransfer::TransferProgress(quintptr percent, quint32 running)
{
    try {
        if (m_busy == 1)
            m_timeoutTimer->start();
        if (running == 1) {
            emit progressChanged(int(percent));
            SendToRequester(fileStatus + ProtocolWords::Progress + ' ' + QByteArray::number(quint64(percent)));
        } else {
            emit progressChanged(0);
            emit captionChanged(QString());
            SendToRequester(fileStatus + ProtocolWords::Progress + " 0");
        }
    } catch (const std::exception& e) {
        qCWarning(lcServerTransfer) << "transfer progress:" << e.what();
    }
}

// ---------------------------------------------------------------- configuration pair

bool TFileTransfer::DownloadConfig(int lli, const QString& fileName, DoneHandler onDone)
{
    m_outerDone = std::move(onDone);
    m_configFile = fileName;
    return Download(lli, ConfigKind1, 0, 0, fileName, [this](TFileTransfer* t) { ConfigStep1(t); });
}

bool TFileTransfer::UploadConfig(int lli, const QString& fileName, DoneHandler onDone)
{
    if (m_busy != 0 && !KernelBusy())
        SetBusy(0);
    if (m_busy != 0)
        return false; // the part files may belong to the running pair
    QFile file(fileName);
    // The size is checked before reading: 4892 bytes split into 3096 for _syscfg and 1796 for
    // _drvcfg.
    if (file.size() != ConfigSize || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray whole = file.readAll();
    file.close();
    // On any failure both part files are removed, so no half split is left behind.
    if (whole.size() != ConfigSize || !writeFile(fileName + QStringLiteral("_syscfg"), whole.left(ConfigPart1Size)) ||
        !writeFile(fileName + QStringLiteral("_drvcfg"), whole.mid(ConfigPart1Size))) {
        QFile::remove(fileName + QStringLiteral("_syscfg"));
        QFile::remove(fileName + QStringLiteral("_drvcfg"));
        return false;
    }
    m_outerDone = std::move(onDone);
    m_configFile = fileName;
    // Only the first part is uploaded here; ConfigStep1 starts the second.
    if (Upload(lli, ConfigKind1, 0, 0, fileName + QStringLiteral("_syscfg"),
               [this](TFileTransfer* t) { ConfigStep1(t); }))
        return true;
    QFile::remove(fileName + QStringLiteral("_syscfg"));
    QFile::remove(fileName + QStringLiteral("_drvcfg"));
    return false;
}

// A zero argument keeps the error of the failed step. The outer handler is restored and called
// directly, not through the completion timer.
void TFileTransfer::EndConfig(int error)
{
    QFile::remove(m_configFile + QStringLiteral("_syscfg"));
    QFile::remove(m_configFile + QStringLiteral("_drvcfg"));
    if (error != 0)
        m_error = error;
    m_onDone = m_outerDone;
    const DoneHandler handler = m_onDone;
    if (handler)
        handler(this);
}

// The first part's completion. A download landed in the whole file's name and is moved to _syscfg,
// because the second part downloads into that same name.
void TFileTransfer::ConfigStep1(TFileTransfer*)
{
    m_busy = 0;
    const QString f = m_configFile;
    if (m_isDownload) {
        // No part files exist yet, so the outer handler is called without EndConfig.
        if (m_error != 0) {
            m_onDone = m_outerDone;
            const DoneHandler handler = m_onDone;
            if (handler)
                handler(this);
            return;
        }
        if (!replaceFile(f, f + QStringLiteral("_syscfg"))) {
            EndConfig(FileError);
            return;
        }
        // A second part that cannot start still owes the requester an answer.
        if (!Download(m_lli, ConfigKind2, 0, 0, f, [this](TFileTransfer* t) { ConfigStep2(t); }))
            EndConfig(FileError);
        return;
    }
    // The first part's error stays in m_error, since EndConfig(0) does not overwrite it.
    if (m_error != 0) {
        EndConfig(0);
        return;
    }
    if (!Upload(m_lli, ConfigKind2, 0, 0, f + QStringLiteral("_drvcfg"), [this](TFileTransfer* t) { ConfigStep2(t); }))
        EndConfig(FileError);
}

// The second part's completion. For an upload, the report names the whole file rather than the
// _drvcfg part.
void TFileTransfer::ConfigStep2(TFileTransfer*)
{
    m_busy = 0;
    const QString f = m_configFile;
    if (!m_isDownload) {
        m_fileName = f;
    } else if (m_error == 0) {
        QByteArray whole;
        // The second part lands in f and is moved to _drvcfg, then both parts are joined in order
        // into f.
        bool ok = replaceFile(f, f + QStringLiteral("_drvcfg"));
        for (const QString& part : {f + QStringLiteral("_syscfg"), f + QStringLiteral("_drvcfg")}) {
            QFile file(part);
            // After the first failure, no more parts are read.
            ok = ok && file.open(QIODevice::ReadOnly);
            if (ok)
                whole += file.readAll();
        }
        ok = ok && writeFile(f, whole);
        EndConfig(ok ? 0 : FileError);
        return;
    }
    EndConfig(0);
}

// ---------------------------------------------------------------- client requests

void TFileTransfer::SendToRequester(const QByteArray& line)
{
    // The guarded pointer is null once the client is destroyed, and a disconnected client gets
    // nothing.
    if (m_requester && m_requester->isConnected())
        m_requester->SendLine(line);
}

// The words used are: 2 for the kind or VktCfg, 3 and 4 for the subtypes, and 5 for the upload's
// hex data (3 for a configuration). A missing word is empty, so missing subtypes become 0.
void TFileTransfer::ClientRequest(TTcpSrvClient* client, int lli, const QList<QByteArray>& words, bool upload)
{
    m_requester = client;
    const DoneHandler done = [this](TFileTransfer* t) { FileTransferDone(t); };
    const bool config = words.value(2) == ProtocolWords::VktCfg;
    bool started = false;
    try {
        if (config) {
            // FileTransferDone recognises this name to answer with VktCfg instead of kind and
            // subtypes.
            const QString file = m_tmpFolder + QStringLiteral("transfer_cfg.dat");
            if (upload)
                started = writeFile(file, HexStrToStr(words.value(3))) && UploadConfig(lli, file, done);
            else
                started = DownloadConfig(lli, file, done);
        } else {
            const quint16 kind = fileKind(words.value(2));
            const quint16 sub1 = quint16(ProtocolCommand::toIntDef(words.value(3), 0));
            const quint16 sub2 = quint16(ProtocolCommand::toIntDef(words.value(4), 0));
            const QString file = m_tmpFolder + QStringLiteral("transfer.dat");
            if (upload)
                started = writeFile(file, HexStrToStr(words.value(5))) && Upload(lli, kind, sub1, sub2, file, done);
            else
                started = Download(lli, kind, sub1, sub2, file, done);
        }
    } catch (...) {
        // Nothing started, so no result line is owed to this client.
        m_requester = nullptr;
        throw;
    }
    // Any start that failed, including a temporary file that could not be written, is answered as
    // Busy.
    if (!started) {
        if (client && client->isConnected())
            client->SendLine(fileStatus + ProtocolWords::Busy);
        m_requester = nullptr;
    }
}

// Runs as the done handler of a client's transfer, including a configuration pair whose m_fileName
// is then the whole file.
void TFileTransfer::FileTransferDone(TFileTransfer*)
{
    const QFileInfo file(m_fileName);
    if (m_error == 0 && m_isDownload && file.exists()) {
        QFile in(m_fileName);
        if (in.open(QIODevice::ReadOnly)) {
            // Answer form: "<lli> <File word> <kind> <sub1> <sub2> <hex data>", or VktCfg in place
            // of the three numbers.
            QByteArray line = QByteArray::number(m_lli) + ' ' + ProtocolWords::File + ' ';
            // Only the file name is compared, not its folder.
            if (file.fileName() == QLatin1String("transfer_cfg.dat"))
                line += QByteArray(ProtocolWords::VktCfg) + ' ';
            else
                line += QByteArray::number(m_kind) + ' ' + QByteArray::number(m_subType1) + ' ' +
                        QByteArray::number(m_subType2) + ' ';
            SendToRequester(line + StrToHexStr(in.readAll()));
            Log(QStringLiteral("Filetransfer sucess: ") + m_fileName);
            m_requester = nullptr;
            return;
        }
    }
    if (m_error == 0 && !m_isDownload) {
        SendToRequester(fileStatus + ProtocolWords::UploadDone);
        Log(QStringLiteral("Filetransfer sucess: ") + m_fileName);
    } else {
        // Also a download whose file is not there: the requester still gets an answer.
        Log(QStringLiteral("Filetranfer failed: ") + m_fileName);
        SendToRequester(fileStatus + ProtocolWords::Error);
    }
    m_requester = nullptr;
}

} // namespace server
