// The real ZarnRecorder program: one instance at a time, and an end that
// writes what it holds.

#include <csignal>

#include <QtTest>

#include "recorder/tests/RecorderTestSupport.h"
#include "shared/IniFile.h"

using namespace recorder;

using namespace RecorderTest;

// Runs the built recorder binary as a child process against a throwaway settings tree, a test
// database and a local line server that stands in for the bus server.
class tst_ZarnRecorderProcess : public QObject
{
    Q_OBJECT

private:
    // Each test builds one fixture; the members are destroyed in reverse order, so the process is
    // dealt with while the temporary folder still exists.
    struct Fixture
    {
        QTemporaryDir appData;
        TestDatabase db;
        LineServer server;
        QProcess recorder;
        QByteArray output;

        Fixture()
        {
            server.listen();
            QDir().mkpath(runtime());
            // COMMIT_COUNT 200 and COMMIT_TIME 600000 ms (ten minutes) are far above what a test
            // produces, so rows reach the database only when the recorder ends; SERVER and PORT
            // send it to the local line server.
            IniFile ini(folder() + QStringLiteral("ZarnRecorder.ini"));
            ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), db.path());
            ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), 200);
            ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_TIME"), 600000);
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
            ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("PORT"), QString::number(server.port()));
            ini.save();
            recorder.setProcessChannelMode(QProcess::MergedChannels);
            // With stdout and stderr merged, everything the recorder prints lands in output, which
            // the destructor prints only when the test has failed.
            QObject::connect(&recorder, &QProcess::readyRead, &recorder, [this] { output += recorder.readAll(); });
        }
        ~Fixture()
        {
            // A recorder still running after a failed check is killed and waited for here.
            if (recorder.state() != QProcess::NotRunning) {
                recorder.kill();
                recorder.waitForFinished();
            }
            if (QTest::currentTestFailed())
                qWarning().noquote() << "ZarnRecorder output:\n"
                                     << QString::fromLocal8Bit(output) << "\nlog:\n"
                                     << log();
        }
        QString folder() const { return appData.path() + QStringLiteral("/Brightmoor/Zarn-Server/"); }
        QString runtime() const { return appData.path() + QStringLiteral("/run"); }
        // COMMON_APPDATA points the recorder at appData, where folder() holds the ini file and the
        // log; the offscreen platform lets it run without a display.
        QProcessEnvironment environment() const
        {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("COMMON_APPDATA"), appData.path());
            // Each fixture gets its own runtime folder, created in the constructor, instead of the
            // user's.
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            return env;
        }
        QString log() const
        {
            QFile file(folder() + QStringLiteral("ZarnRecorder.log"));
            // Gives an empty string until the log file exists, so the polling checks simply keep
            // waiting.
            return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
        }
        void start()
        {
            recorder.setProcessEnvironment(environment());
            recorder.start(QStringLiteral(ZARN_RECORDER_BIN));
            // A failing QVERIFY here returns only from start(); the test keeps running and is
            // reported as failed.
            QVERIFY(recorder.waitForStarted(10000));
        }
        // Subscribed, and the given lines handed to the database module: a
        // modem connect line behind them makes the recorder ask for the campus
        // again once it has worked them off.
        void feed(const QList<QByteArray>& lines)
        {
            // The first CAMPUS GETXML shows the recorder is connected; it gets the demo campus and
            // must subscribe with $0A01 MON START before the lines are cleared, so that a later
            // CAMPUS GETXML can only come from the closing modem line.
            QTRY_VERIFY_WITH_TIMEOUT(server.lines.contains("CAMPUS GETXML"), 20000);
            sendCampus(server, demoCampus());
            QTRY_VERIFY(server.lines.contains("$0A01 MON START"));
            server.lines.clear();
            for (const QByteArray& line : lines)
                server.sendLine(line);
            server.sendLine("MODEM CONNECT 0");
        }
        // Returns the exit code; -1000 if the process does not end within 30 s and -1001 if it
        // crashed, so a QCOMPARE against 0 or 1 fails in both cases.
        int endWithSignal(int signal)
        {
            ::kill(static_cast<pid_t>(recorder.processId()), signal);
            if (!recorder.waitForFinished(30000))
                return -1000;
            return recorder.exitStatus() == QProcess::NormalExit ? recorder.exitCode() : -1001;
        }
    };

private slots:
    void secondInstanceEndsAtOnce();
    void terminationWritesPendingRows();
    void terminationWithoutDatabaseFails();
    void recordsOnceTheDatabaseIsThere();
};

void tst_ZarnRecorderProcess::secondInstanceEndsAtOnce()
{
    Fixture f;
    f.start();
    // Waiting for " started" in the log makes sure the first instance is fully up before the
    // second is launched.
    QTRY_VERIFY_WITH_TIMEOUT(f.log().contains(QStringLiteral(" started")), 20000);

    QProcess second;
    second.setProcessEnvironment(f.environment());
    second.start(QStringLiteral(ZARN_RECORDER_BIN));
    // The second instance must end by itself with code 0, print nothing and add no " started"
    // line, while the first keeps running.
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAll(), QByteArray());
    QCOMPARE(f.recorder.state(), QProcess::Running);
    QCOMPARE(f.log().count(QStringLiteral(" started")), 1);

    QCOMPARE(f.endWithSignal(SIGTERM), 0);
    // The lock goes with the process: the next start is the only one again.
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.log().count(QStringLiteral(" started")) == 2, 20000);
    // SIGINT ends the recorder with code 0, just as SIGTERM does.
    QCOMPARE(f.endWithSignal(SIGINT), 0);
}

void tst_ZarnRecorderProcess::terminationWritesPendingRows()
{
    Fixture f;
    f.start();
    f.feed({"257 MON POSMM 1", "257 MON POSMM 2", "CAMPUS VAR 1048577 1"});
    // The new campus request follows the modem line, so all three lines (two positions and one
    // variable) have been worked off.
    QTRY_VERIFY_WITH_TIMEOUT(f.server.lines.contains("CAMPUS GETXML"), 20000);
    // Worked off, but the batch waits for 200 rows or ten minutes.
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")), 0);
    QCOMPARE(f.endWithSignal(SIGTERM), 0);
    // The three rows are written while the recorder ends on SIGTERM.
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")), 3);
}

void tst_ZarnRecorderProcess::terminationWithoutDatabaseFails()
{
    Fixture f;
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.server.lines.contains("CAMPUS GETXML"), 20000);
    // The database goes down only after the first campus request, so the recorder started with it
    // and loses it while running.
    QVERIFY(f.db.shutDown());
    // The modem line behind the row makes the module touch the database.
    f.feed({"257 MON POSMM 1"});
    QTRY_VERIFY_WITH_TIMEOUT(f.log().contains(QStringLiteral("Database connection lost")), 20000);
    // With no database the end is reported by exit code 1 and a log line.
    QCOMPARE(f.endWithSignal(SIGTERM), 1);
    QVERIFY(f.log().contains(QStringLiteral("Closing without database")));
    // The test database is brought back online before the fixture is destroyed.
    QVERIFY(f.db.bringOnline());
}

void tst_ZarnRecorderProcess::recordsOnceTheDatabaseIsThere()
{
    // Started unattended before its database exists: it must record as soon
    // as the file is there, without anybody pressing "Record".
    Fixture f;
    // Moving the file away makes the database missing when the recorder starts.
    const QString away = f.db.path() + QStringLiteral(".away");
    QVERIFY(QFile::rename(f.db.path(), away));
    f.start();
    QTRY_VERIFY_WITH_TIMEOUT(f.log().contains(QStringLiteral("Exception in Application :")), 20000);
    // While the database is missing, the recorder never connects to the line server.
    QCOMPARE(f.server.connections, 0);
    QVERIFY(QFile::rename(away, f.db.path()));
    f.feed({"257 MON POSMM 1"});
    QTRY_VERIFY_WITH_TIMEOUT(f.server.lines.contains("CAMPUS GETXML"), 20000);
    // After the file is back, recording starts by itself and the single position line becomes one
    // row.
    QVERIFY(f.log().contains(QStringLiteral("Database connected: recording started")));
    QCOMPARE(f.endWithSignal(SIGTERM), 0);
    QCOMPARE(f.db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST")), 1);
}

QTEST_GUILESS_MAIN(tst_ZarnRecorderProcess)
#include "tst_ZarnRecorderProcess.moc"
