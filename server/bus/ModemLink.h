#pragma once

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

namespace server {

class BusKernel;

// The modem behind the bus kernel: whether the port may use one, its init
// string, the call in progress (the number dialled and the bus id it stands
// for, the connect time for the connection log) and the hang-up that the
// kernel reports a second time. Kernel failures go to the log; the waits
// after modem commands go through the given sleeper.
class ModemLink : public QObject
{
    Q_OBJECT
public:
    ModemLink(BusKernel* kernel, std::function<void(int ms)> sleep, std::function<void(const QString&)> log,
              QObject* parent = nullptr);

    void setAllowed(bool allowed) { m_allowed = allowed; }
    bool isAllowed() const { return m_allowed; }
    // The init string as configured; kept trimmed with CR LF behind.
    void setInit(const QString& init);
    QByteArray init() const { return m_init; }
    void setLogFile(const QString& file) { m_logFile = file; }
    QString logFile() const { return m_logFile; }
    // The wait after a modem command and after the init string.
    void setCommandWaitMs(int ms) { m_commandWaitMs = ms; }

    bool inUse() const { return m_inUse; }
    // The kernel's modem is switched on or off; on sends the init string first.
    void setInUse(bool use);
    // At most the last nine digits of the number dialled: the campus's bus id.
    QString busIdText() const { return m_busIdText; }
    void clearBusId() { m_busIdText.clear(); }
    QString dialledNumber() const { return m_dialledNumber; }

    void dial(const QByteArray& number);
    void cancelDial();
    void sendCommand(const QByteArray& command);
    void hangUp(int waitMs);
    // The server told the clients itself that the line is down.
    void noteHangupReported() { m_hangupReported = true; }
    // Whether a state goes on to the clients: not the kernel's own report of
    // a hang-up that was reported already.
    bool passState(quintptr state, bool fromKernel);
    void markConnected() { m_connectTime = QDateTime::currentDateTime(); }
    void forgetCall();
    // Appends the call (number, connect, end, duration) to the connection log.
    void writeLog();

private:
    void wait(int ms);

    BusKernel* m_kernel;
    std::function<void(int)> m_sleep;
    std::function<void(const QString&)> m_log;
    int m_commandWaitMs = 1000;
    bool m_allowed = false;
    bool m_inUse = false;
    QByteArray m_init;
    QString m_busIdText;
    QString m_dialledNumber;
    QDateTime m_connectTime;
    QString m_logFile;
    // The hang-up already reported the line as down; the kernel's own report of
    // that is not passed on a second time.
    bool m_hangupReported = false;
};

} // namespace server
