#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QTimer;

namespace server {

class BusKernel;

class TTcpDaemon;
class TTcpSrvClient;

// Moves whole controller files between the temporary folder and a controller
// through kernel jobs 12 (download) and 20 (upload); one transfer at a time.
// Serves the clients' FILEGET/FILEPUT and the window's file-transfer dialog.
// The configuration of a lift controller (VKTCFG) travels as two kernel files
// that are split and joined here.
//
// Only the kernel's record of the running transfer (its job, lift and result
// kind) ends it; a transfer from which nothing is heard for the time-out ends
// with an error, so a lost kernel answer cannot keep every client on
// "FILESTATUS BUSY".
class TFileTransfer : public QObject
{
    Q_OBJECT
public:
    using DoneHandler = std::function<void(TFileTransfer* sender)>;

    // Result of a transfer that ended without the kernel's result.
    static constexpr int TimeoutError = -1;
    // Result of a configuration step that could not start, or of a file that could not be written.
    static constexpr int FileError = -2;
    static constexpr int ConfigSize = 4892;
    static constexpr int ConfigPart1Size = 3096;
    static constexpr int ConfigPart2Size = 1796;

    TFileTransfer(const QString& tmpFolder, BusKernel* kernel, TTcpDaemon* daemon, QObject* parent = nullptr);
    ~TFileTransfer() override;

    // 0 idle, 1 running, 2 finished and its completion pending
    quint8 Busy() const { return m_busy; }
    // RESETFTX, RESETKERNEL, RESETSERVER: 0 forgets the running transfer at once.
    void SetBusy(quint8 busy);
    bool IsDownload() const { return m_isDownload; }
    int Error() const { return m_error; }
    int Lli() const { return m_lli; }
    quint16 Kind() const { return m_kind; }
    quint16 SubType1() const { return m_subType1; }
    quint16 SubType2() const { return m_subType2; }
    QString FileName() const { return m_fileName; }
    QString TmpFolder() const { return m_tmpFolder; }
    QString TransferFile() const { return m_tmpFolder + QStringLiteral("custom.dat"); }
    TTcpSrvClient* Requester() const;
    // Silence (ms) after which a running transfer ends with TimeoutError.
    void setTimeoutMs(int ms);
    int timeoutMs() const { return m_timeoutMs; }

    bool Download(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName,
                  DoneHandler onDone = {});
    bool Upload(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName,
                DoneHandler onDone = {});
    bool DownloadConfig(int lli, const QString& fileName, DoneHandler onDone);
    bool UploadConfig(int lli, const QString& fileName, DoneHandler onDone);

    // FILEGET / FILEPUT of a client (words as received); called only while
    // idle. May throw EConvertError for a word that must be a number or an
    // invalid hex pair; then nothing starts.
    virtual void ClientRequest(TTcpSrvClient* client, int lli, const QList<QByteArray>& words, bool upload);
    // Bus messages of kinds 12 and 20.
    virtual void JobResult(QByteArrayView record);
    // The kernel's progress report: percent, and 1 while running.
    virtual void TransferProgress(quintptr percent, quint32 running);

    // Completion of a client's transfer: the result line to the requester.
    void FileTransferDone(TFileTransfer* sender);

signals:
    // The window's file progress bar: its percent and its caption.
    void progressChanged(int percent);
    void captionChanged(const QString& caption);

protected:
    QString m_tmpFolder;
    BusKernel* m_kernel;
    TTcpDaemon* m_daemon;
    quint8 m_busy = 0;

private:
    bool StartJob(int job, int lli, quint16 kind, quint16 subType1, quint16 subType2);
    void Started(int lli, quint16 kind, quint16 subType1, quint16 subType2, const QString& fileName, bool download,
                 DoneHandler onDone);
    void Finish(int error);
    void CompletionTimer();
    void TimedOut();
    void ConfigStep1(TFileTransfer* sender);
    void ConfigStep2(TFileTransfer* sender);
    void EndConfig(int error);
    void SendToRequester(const QByteArray& line);
    void Log(const QString& text);
    bool KernelBusy();

    bool m_isDownload = false;
    int m_error = 0;
    int m_lli = 0;
    quint16 m_kind = 0;
    quint16 m_subType1 = 0;
    quint16 m_subType2 = 0;
    QString m_fileName;
    DoneHandler m_onDone;
    DoneHandler m_outerDone;
    QString m_configFile; // the whole configuration file while a pair runs
    QTimer* m_completionTimer;
    QTimer* m_timeoutTimer;
    int m_timeoutMs = 60000;
    QPointer<TTcpSrvClient> m_requester;
};

} // namespace server
