/*
 * Runs the recorder program as a child process with its settings and data in a temporary folder of
 * its own. The constructor writes the ini file and starts collecting output; start() must come
 * after it and points the program at that folder through its environment. The process and its
 * output live as long as the object does.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include "shared/IniFile.h"

// The real ZarnRecorder in a temporary common-data folder of its own, writing
// into Database what the server on Port sends it. Rows are committed every
// CommitCount rows or CommitMs milliseconds. The process is killed with the
// fixture; a failed test prints its output and log.
class RecorderProcess
{
public:
    RecorderProcess(const QString& Program, const QString& Database, quint16 Port, int CommitCount = 1,
                    int CommitMs = 200)
        : m_program(Program)
    {
        QDir().mkpath(runtime());
        IniFile ini(folder() + QStringLiteral("ZarnRecorder.ini"));
        ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), Database);
        ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), CommitCount);
        ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_TIME"), CommitMs);
        ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("PORT"), QString::number(Port));
        ini.save();
        // Both output channels go into one stream, and each chunk is appended to m_output as it
        // arrives.
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&m_process, &QProcess::readyRead, &m_process, [this] { m_output += m_process.readAll(); });
    }
    ~RecorderProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            // Waits after the kill so the process has ended before m_appData removes the folder it
            // works in.
            m_process.kill();
            m_process.waitForFinished();
        }
        // Runs while m_appData still exists, so log() can still read the file.
        if (QTest::currentTestFailed())
            qWarning().noquote() << "ZarnRecorder output:\n" << QString::fromLocal8Bit(m_output) << "\nlog:\n" << log();
    }

    bool start()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COMMON_APPDATA"), m_appData.path());
        // Points at the folder created in the constructor.
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.start(m_program);
        // True once the process has started; it does not wait for the recorder to connect to the
        // server.
        return m_process.waitForStarted(10000);
    }

    QString folder() const { return m_appData.path() + QStringLiteral("/Brightmoor/Zarn-Server/"); }
    QString log() const
    {
        QFile file(folder() + QStringLiteral("ZarnRecorder.log"));
        // A log that is missing or cannot be opened gives an empty string.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }

private:
    QString runtime() const { return m_appData.path() + QStringLiteral("/run"); }

    QString m_program;
    QTemporaryDir m_appData;
    QProcess m_process;
    QByteArray m_output;
};
