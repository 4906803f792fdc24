/*
 * Runs the ping test of the Ethernet-KOB map one target at a time, using the system ping program
 * with a fixed argument list. start() stores the list and calls next(). next() reports a header
 * line and launches one process, and done() reports its outcome and calls next() again, until the
 * list is used up and finished() is emitted. m_process marks the one running ping, and a
 * single-shot kill timer bounds how long each ping may run. stop() cuts the chain at any point,
 * and every text reaches the page only through the line() signal.
 */
#include "server/widgets/PingTest.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>

namespace server {

PingTest::PingTest(QObject* parent) : QObject(parent), m_killTimer(new QTimer(this))
{
    m_killTimer->setSingleShot(true);
    // A killed ping still ends with finished(), which reaches done() as a crash exit and is
    // reported as "no answer".
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

bool PingTest::isValidHost(const QString& host)
{
    // 253 characters is the longest a DNS name can be.
    if (host.isEmpty() || host.size() > 253)
        return false;
    QHostAddress address;
    // Any address QHostAddress accepts, IPv4 or IPv6, passes without the name check.
    if (address.setAddress(host))
        return true;
    static const QRegularExpression name(QStringLiteral("^(?=.*[A-Za-z])[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                                                        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    return name.match(host).hasMatch();
}

QStringList PingTest::arguments(const QString& host)
{
    // One numeric ping of PacketSize bytes with a wait of TimeoutMs / 1000 = 4 seconds and the
    // given TTL. "--" ends the options, so the host is never read as an option.
    return {QStringLiteral("-n"),
            QStringLiteral("-c"),
            QStringLiteral("1"),
            QStringLiteral("-s"),
            QString::number(PacketSize),
            QStringLiteral("-W"),
            QString::number(TimeoutMs / 1000),
            QStringLiteral("-t"),
            QString::number(Ttl),
            QStringLiteral("--"),
            host};
}

void PingTest::start(const QList<QPair<int, QString>>& targets)
{
    // Stopping first clears the old list and kills any ping still running, so two runs never feed
    // one log.
    stop();
    m_targets = targets;
    m_index = 0;
    next();
}

void PingTest::stop()
{
    m_targets.clear();
    if (m_process) {
        QProcess* process = m_process;
        // m_process is cleared and the process disconnected before the kill, so its finished
        // signal no longer reaches done() and cannot start the next target.
        m_process = nullptr;
        process->disconnect(this);
        process->kill();
        // The kill is awaited for up to one second before the object is left to deleteLater.
        process->waitForFinished(1000);
        process->deleteLater();
    }
    m_killTimer->stop();
}

void PingTest::next()
{
    // The end of the list, or a list emptied by stop(), ends the run with finished().
    if (m_index >= m_targets.size()) {
        m_targets.clear();
        emit finished();
        return;
    }
    const auto [kob, host] = m_targets.at(m_index);
    // A blank line separates the output of each target from the one before it.
    if (m_index > 0)
        emit line(QString(), Qt::black);
    const QString now = m_clock ? m_clock() : QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    emit line(QStringLiteral("KOB %1 =>%2: Sending %3 bytes to %4").arg(kob).arg(now).arg(PacketSize).arg(host),
              Qt::black);
    // The index moves on before the launch, so done() and the failure paths need only call next().
    ++m_index;
    m_host = host;
    if (!isValidHost(host)) {
        emit line(QStringLiteral(" >> Cannot ping host %1 : not a valid host name or address").arg(host), Qt::red);
        // next() is queued rather than called, so a long run of invalid hosts does not grow the
        // stack and each line is emitted before the next one.
        QTimer::singleShot(0, this, &PingTest::next);
        return;
    }
    auto* process = new QProcess(this);
    m_process = process;
    connect(process, &QProcess::finished, this, &PingTest::done);
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // Only a failed start of the current process ends the ping here. Other errors, such as a
        // crash, still lead to finished() and done().
        if (error != QProcess::FailedToStart || process != m_process)
            return;
        m_killTimer->stop();
        m_process = nullptr;
        process->deleteLater();
        emit line(QStringLiteral(" >> Cannot ping host %1 : %2").arg(m_host, process->errorString()), Qt::red);
        next();
    });
    // The kill timer gives ping 2000 ms more than its own 4000 ms wait, so normally ping ends by
    // itself first.
    m_killTimer->start(TimeoutMs + 2000);
    process->start(m_program, arguments(host));
}

void PingTest::done(int exitCode, QProcess::ExitStatus status)
{
    m_killTimer->stop();
    QProcess* process = m_process;
    // A missing process means stop() or the start-failure path has already handled this ping.
    if (!process)
        return;
    m_process = nullptr;
    const QString out = QString::fromLocal8Bit(process->readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
    process->deleteLater();

    static const QRegularExpression reply(QStringLiteral("(\\d+) bytes from ([^:\\s]+).*time[=<]([0-9.]+) ?ms"));
    const QRegularExpressionMatch m = reply.match(out);
    if (status == QProcess::NormalExit && exitCode == 0 && m.hasMatch()) {
        emit line(QStringLiteral(" >> Received %1 bytes from %2 in %3 ms")
                      .arg(m.captured(1), m.captured(2))
                      .arg(qRound(m.captured(3).toDouble())),
                  QColor(0, 128, 0));
    } else {
        const QStringList messages = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& message : messages)
            emit line(QStringLiteral(" >> ") + message.trimmed(), Qt::red);
        // A crash or kill means "no answer". A normal exit with no error text means "Request timed
        // out". Otherwise the first error line is the reason.
        const QString reason = status != QProcess::NormalExit ? QStringLiteral("no answer")
                               : messages.isEmpty()           ? QStringLiteral("Request timed out")
                                                              : messages.first().trimmed();
        emit line(QStringLiteral(" >> Cannot ping host %1 : %2").arg(m_host, reason), Qt::red);
    }
    next();
}

} // namespace server
