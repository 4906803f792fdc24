#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

namespace server {

class BusKernel;

// Fetches the public error file errpub.dat of one lift or of every lift of
// the campus, one lift after the other (kernel job 2), decodes its ring of
// error entries and hands each entry on. A lift that sends no file is asked
// again when the interval passed, up to the retry limit.
class TCampusErrScan : public QObject
{
    Q_OBJECT
public:
    struct Callbacks
    {
        std::function<void()> onEnd;   // after the last entry of a file
        std::function<void()> onBegin; // before the first entry of a file
        // lli, the entry's time, error number, the four data bytes as 8 hex digits
        std::function<void(int lli, const QDateTime& time, int errorNumber, const QString& data)> onEntry;
        std::function<void()> onDone; // every lift done or out of retries
        std::function<void(const QString& text)> onMessage;
        // Caption of the window's file progress bar, with "%d%%" for the percent.
        std::function<void(const QString& caption)> onProgressCaption;
    };

    // One lift of the scan.
    struct Module
    {
        int lli = 0;
        bool done = false;
        int retries = 0;
        bool requested = false;
    };

    TCampusErrScan(const QString& tempDir, int retryLimit, int intervalMs, BusKernel* kernel, Callbacks callbacks,
                   QObject* parent = nullptr);
    ~TCampusErrScan() override;

    void AddLift(int lli);
    // Runs the request step once.
    void Start();
    // The kernel's result of job 2 (result kind 1; result code at bytes 12..15).
    void FileFetched(QByteArrayView record);

    // Reads one error file and hands its entries to the callbacks; false
    // (with a message) when the file does not decode.
    bool ReadErrFile(int lli, const QString& fileName);

    const QList<Module>& Modules() const { return m_modules; }
    bool IsRunning() const;
    // The date the bus dates are read against (current year, or the one
    // before for a month that lies ahead); tests fix it.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

private:
    void RequestStep();
    void Request(Module& module, const QString& suffix);
    void Message(const QString& text);
    int IndexOf(int lli) const;

    QString m_tempDir;
    int m_retryLimit;
    BusKernel* m_kernel;
    Callbacks m_callbacks;
    QList<Module> m_modules;
    QTimer* m_timer;
    std::function<QDate()> m_today;
};

} // namespace server
