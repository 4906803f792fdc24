#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>

class QTimer;

namespace server {

// Watches a system service through systemctl and starts it when it is
// stopped, never blocking the event loop: every step is a process of its own
// whose end is awaited by signal, and the wait for a starting service is
// polled with a timer and bounded.
class ServiceWatch : public QObject
{
    Q_OBJECT
public:
    explicit ServiceWatch(const QString& service, QObject* parent = nullptr);

    // The control program (systemctl; tests give a stand-in).
    void setProgram(const QString& program) { m_program = program; }
    QString program() const { return m_program; }
    QString service() const { return m_service; }
    // Time between the state queries while the service starts, and how many.
    void setPolling(int intervalMs, int maxPolls);
    // Longest time one systemctl call may take before it is given up.
    void setProcessTimeout(int ms) { m_processTimeoutMs = ms; }

    // One watch: when the service is stopped, start it and wait until it runs.
    // Nothing happens while an earlier watch is still busy.
    void check();
    bool busy() const { return m_step != Step::Idle; }

signals:
    // The service was stopped and runs again.
    void restarted();
    // The watch ended (whatever its outcome).
    void finished();

private:
    enum class Step { Idle, Query, Start, Poll };

    void run(Step step, const QStringList& arguments);
    void processDone(int exitCode, QProcess::ExitStatus status);
    void processFailed();
    void pollAgain();
    void end(bool restarted);

    QString m_service;
    QString m_program = QStringLiteral("systemctl");
    int m_pollIntervalMs = 1000;
    int m_maxPolls = 30;
    int m_processTimeoutMs = 10000;
    Step m_step = Step::Idle;
    int m_polls = 0;
    QPointer<QProcess> m_process;
    QTimer* m_pollTimer;
    QTimer* m_killTimer;
};

} // namespace server
