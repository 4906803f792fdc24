#pragma once

#include <functional>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QString>

class QTimer;

namespace server {

// The Ethernet-KOB ping test: one ping after the other through the system's
// ping program (argument list, never a shell), each awaited by signal.
class PingTest : public QObject
{
    Q_OBJECT
public:
    static constexpr int PacketSize = 56;
    static constexpr int TimeoutMs = 4000;
    static constexpr int Ttl = 64;

    explicit PingTest(QObject* parent = nullptr);

    void setProgram(const QString& program) { m_program = program; }
    // Clock text of the header lines; tests fix it.
    void setClock(std::function<QString()> clock) { m_clock = std::move(clock); }
    // Pings every (KOB number, address) in order; a running test is stopped first.
    void start(const QList<QPair<int, QString>>& targets);
    void stop();
    bool running() const { return !m_process.isNull(); }

    // A host name or an IPv4/IPv6 address, nothing else (no options, no blanks).
    static bool isValidHost(const QString& host);
    static QStringList arguments(const QString& host);

signals:
    void line(const QString& text, const QColor& color);
    void finished();

private:
    void next();
    void done(int exitCode, QProcess::ExitStatus status);

    QString m_program = QStringLiteral("ping");
    std::function<QString()> m_clock;
    QList<QPair<int, QString>> m_targets;
    int m_index = 0;
    QString m_host;
    QPointer<QProcess> m_process;
    QTimer* m_killTimer;
};

} // namespace server
