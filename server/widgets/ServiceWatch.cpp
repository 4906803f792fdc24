/*
 * Watches a system service through the control program without blocking: each of the query, start
 * and poll steps is a separate process whose end arrives at processDone(). m_step records which
 * step the current process belongs to, and processDone() uses it to choose the next step. When the
 * query finds the service stopped, the watch starts it and polls its state on a single-shot timer
 * until it is active, failed or out of polls. Every path ends in end(), which sets the step back
 * to Idle so a later check() can begin.
 */
#include "server/widgets/ServiceWatch.h"

#include <QTimer>

namespace server {

ServiceWatch::ServiceWatch(const QString& service, QObject* parent)
    : QObject(parent), m_service(service), m_pollTimer(new QTimer(this)), m_killTimer(new QTimer(this))
{
    // The poll timer fires once per poll and is re-armed only from processDone(), so no more than
    // one query is ever pending.
    m_pollTimer->setSingleShot(true);
    m_killTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &ServiceWatch::pollAgain);
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

void ServiceWatch::setPolling(int intervalMs, int maxPolls)
{
    // Only the polls of later watches use these values. A running watch reads them again at each
    // poll.
    m_pollIntervalMs = intervalMs;
    m_maxPolls = maxPolls;
}

void ServiceWatch::check()
{
    // A check while a watch is still running is dropped rather than queued.
    if (busy())
        return;
    run(Step::Query, {QStringLiteral("is-active"), m_service});
}

void ServiceWatch::run(Step step, const QStringList& arguments)
{
    m_step = step;
    auto* process = new QProcess(this);
    m_process = process;
    // Standard output and error are merged, so the state word is read from one channel whatever
    // the program writes it to.
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::finished, this, &ServiceWatch::processDone);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start ends the watch here, because a process that never started sends no
        // finished() signal. A crash still ends in processDone().
        if (error == QProcess::FailedToStart && process == m_process)
            processFailed();
    });
    // A call that hangs past the timeout is killed, and its finished() then arrives as a crash
    // exit, which ends the watch unsuccessfully.
    m_killTimer->start(m_processTimeoutMs);
    process->start(m_program, arguments);
}

void ServiceWatch::processFailed()
{
    m_killTimer->stop();
    if (m_process)
        m_process->deleteLater();
    end(false);
}

void ServiceWatch::processDone(int exitCode, QProcess::ExitStatus status)
{
    m_killTimer->stop();
    QProcess* process = m_process;
    // The output trimmed of its line break is the state word, such as "active", "inactive",
    // "activating" or "failed".
    const QString state = process ? QString::fromLocal8Bit(process->readAll()).trimmed() : QString();
    if (process)
        process->deleteLater();
    // For a query only the exit status counts, because is-active returns a non-zero code exactly
    // when the service is not active.
    const bool ok = status == QProcess::NormalExit;
    switch (m_step) {
    case Step::Query:
        // is-active says "inactive" or "failed" for a stopped service
        if (ok && (state == QLatin1String("inactive") || state == QLatin1String("failed")))
            run(Step::Start, {QStringLiteral("start"), QStringLiteral("--no-block"), m_service});
        else
            end(false);
        break;
    case Step::Start:
        if (ok && exitCode == 0) {
            m_polls = 0;
            m_step = Step::Poll;
            pollAgain();
        } else {
            end(false);
        }
        break;
    case Step::Poll:
        // A queued start may still read "inactive" before it turns "activating".
        if (ok && state == QLatin1String("active"))
            end(true);
        else if (ok && state != QLatin1String("failed") && m_polls < m_maxPolls)
            m_pollTimer->start(m_pollIntervalMs);
        else
            end(false);
        break;
    // A process ending while the watch is Idle changes nothing.
    case Step::Idle:
        break;
    }
}

void ServiceWatch::pollAgain()
{
    // The count rises before each query, so with the default 30 polls a start is queried at most
    // 30 times, about one second apart, before the watch gives up.
    ++m_polls;
    run(Step::Poll, {QStringLiteral("is-active"), m_service});
}

void ServiceWatch::end(bool restarted)
{
    m_step = Step::Idle;
    if (restarted)
        emit this->restarted();
    emit finished();
}

} // namespace server
