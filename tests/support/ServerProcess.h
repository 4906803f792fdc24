#pragma once

#include <csignal>
#include <utility>

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QList>
#include <QHostAddress>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/LineClient.h"
#include "tests/support/FreePort.h"

// The real ZarnServer in a temporary common-data folder of its own, on a free
// loopback port, with the stand-in bus kernel beside it. Keeps everything the
// program writes so a failing test can show it.
class ServerProcess
{
public:
    ServerProcess()
    {
        m_runtime = m_appData.filePath(QStringLiteral("run"));
        QDir().mkpath(m_runtime);
        QDir().mkpath(settingsFolder());
        port = FreePort::tcp();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
    }
    ~ServerProcess() { stop(); }

    quint16 port = 0;

    QString appData() const { return m_appData.path(); }
    QString settingsFolder() const { return m_appData.filePath(QStringLiteral("Brightmoor/Zarn-Server")); }
    QString iniPath() const { return settingsFolder() + QStringLiteral("/ZarnServer.ini"); }
    QString journalPath() const { return settingsFolder() + QStringLiteral("/journal.txt"); }
    QString portSection() const { return QStringLiteral("PORT_%1").arg(port); }

    // ZarnServer.ini: no database, no kernel debug copies, then the given lines.
    void writeIni(const QStringList& defaultKeys = {}, const QStringList& portKeys = {}, bool withPortSection = true)
    {
        writeIniOn(QString(), defaultKeys, portKeys, withPortSection);
    }
    // The same with the server on the database at path.
    void writeIniOnDatabase(const QString& database, const QStringList& defaultKeys = {},
                            const QStringList& portKeys = {})
    {
        writeIniOn(database, defaultKeys, portKeys, true);
    }
    // buscore.ini: the demo campus, sped up, with the kernel's journal.
    void writeBuscoreIni(const QStringList& extra = {})
    {
        QStringList lines{QStringLiteral("[SIMULATION]"), QStringLiteral("SPEED=20"), QStringLiteral("SEED=1"),
                          QStringLiteral("JOURNAL=") + journalPath()};
        write(settingsFolder() + QStringLiteral("/buscore.ini"), lines + extra);
    }
    // buscore.ini: the demo campus, or scenario when given, at that speed, with
    // the kernel's journal.
    void writeSimulation(double speed, const QString& scenario = {})
    {
        QStringList lines{QStringLiteral("[SIMULATION]"), QStringLiteral("SPEED=") + QString::number(speed),
                          QStringLiteral("SEED=1"), QStringLiteral("JOURNAL=") + journalPath()};
        if (!scenario.isEmpty())
            lines << QStringLiteral("SCENARIO=") + scenario;
        write(settingsFolder() + QStringLiteral("/buscore.ini"), lines);
    }
    // ZarnServer.ini keys for a quick scan of the few nodes the demo campus has.
    static QStringList demoScan()
    {
        return {QStringLiteral("OPT_SCANMAXKOB=4"), QStringLiteral("OPT_SCANREPEAT=0"),
                QStringLiteral("OPT_DELAYEDSCAN=1")};
    }

    // The stand-in kernel's demo campus as its file holds it; empty when unreadable.
    static QByteArray demoCampus()
    {
        QFile file(QStringLiteral(ZARN_DEMO_CAMPUS));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A scenario file at path: the demo campus with each first text replaced by
    // its second. False when a text to replace is not there or path cannot be
    // written, so a changed demo campus fails the test rather than quietly
    // running another one.
    static bool writeDemoScenario(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& replacements)
    {
        QByteArray text = demoCampus();
        for (const auto& [from, to] : replacements) {
            if (!text.contains(from))
                return false;
            text.replace(from, to);
        }
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    }

    // A test may start a copy of the program, from a folder of its own.
    void start(const QStringList& arguments, const QString& program = QStringLiteral(ZARNSERVER_BIN))
    {
        m_process.setProcessEnvironment(environment());
        m_process.start(program, arguments);
        m_process.waitForStarted(10000);
    }
    void start() { start({portSection()}); }
    // Starts the server and waits until it takes connections; false when it
    // ended or did not listen within the time.
    bool startListening(int timeoutMs = 20000)
    {
        start();
        return waitListening(timeoutMs);
    }
    bool startListening(const QStringList& arguments, int timeoutMs = 20000)
    {
        start(arguments);
        return waitListening(timeoutMs);
    }
    // Waits until the started server takes connections; false when it ended
    // or did not listen within the time.
    bool waitListening(int timeoutMs)
    {
        return QTest::qWaitFor([this] { return acceptsConnections() || !isRunning(); }, timeoutMs) && isRunning();
    }

    // Runs a second ZarnServer with the same settings to its end; its output and exit code.
    int runToEnd(const QStringList& arguments, QByteArray* output, int timeoutMs = 20000) const
    {
        QProcess other;
        other.setProcessChannelMode(QProcess::MergedChannels);
        other.setProcessEnvironment(environment());
        other.start(QStringLiteral(ZARNSERVER_BIN), arguments);
        if (!other.waitForFinished(timeoutMs)) {
            other.kill();
            other.waitForFinished();
            *output = other.readAll();
            return -1000;
        }
        *output = other.readAll();
        return other.exitStatus() == QProcess::NormalExit ? other.exitCode() : -1001;
    }

    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    bool sendSignal(int number) const
    {
        const qint64 pid = m_process.processId();
        return pid > 0 && ::kill(pid_t(pid), number) == 0;
    }
    // The exit code once the server ended by itself within the time; -1 when
    // it is still running, -2 when it crashed or was killed.
    int waitForExit(int timeoutMs)
    {
        if (isRunning() && !m_process.waitForFinished(timeoutMs))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }
    qint64 pid() const { return m_process.processId(); }
    bool acceptsConnections() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }
    QByteArray output() const { return m_output; }
    // Shows the end of the program's output once the running test has failed,
    // so the failure can be read beside what the server said.
    void showOutputIfFailed() const
    {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_output.right(8000));
    }
    QString journal() const
    {
        QFile file(journalPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

    void stop(int graceMs = 5000)
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(graceMs)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    void writeIniOn(const QString& database, const QStringList& defaultKeys, const QStringList& portKeys,
                    bool withPortSection)
    {
        QStringList lines{QStringLiteral("[DEFAULT]"), QStringLiteral("DB=") + database,
                          QStringLiteral("FORCE_KERNEL_UDP_DEBUG=0"), QStringLiteral("STARTOPC=0")};
        lines += defaultKeys;
        if (withPortSection) {
            lines << QStringLiteral("[%1]").arg(portSection()) << QStringLiteral("COMPORT=0");
            lines += portKeys;
        }
        write(iniPath(), lines);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COMMON_APPDATA"), m_appData.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("server.*=true"));
        return env;
    }
    static void write(const QString& path, const QStringList& lines)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }

    QTemporaryDir m_appData;
    QString m_runtime;
    QProcess m_process;
    QByteArray m_output;
};
