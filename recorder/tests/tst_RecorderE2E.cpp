// ZarnRecorder beside the real ZarnServer on the simulated demo campus, with
// a real embedded database: what the server sends ends up in the tables.

#include <QtTest>

#include "recorder/tests/RecorderTestSupport.h"
#include "shared/IniFile.h"
#include "tests/support/ServerProcess.h"

using namespace recorder;

using namespace RecorderTest;

// initTestCase starts one server process, and the single test starts the recorder beside it; both
// share one settings folder. cleanupTestCase stops both and prints their output only after a
// failure.
class tst_RecorderE2E : public QObject
{
    Q_OBJECT

private:
    ServerProcess m_server;
    TestDatabase m_db;
    QProcess m_recorder;
    // Filled from the readyRead connection set up in initTestCase. It holds stdout and stderr
    // merged, for the dump on failure.
    QByteArray m_recorderOutput;

    // The recorder shares the server's common-data folder.
    QString folder() const { return m_server.settingsFolder() + QLatin1Char('/'); }
    // COMMON_APPDATA makes the recorder find the server's settings folder. XDG_RUNTIME_DIR is
    // moved under the same app-data folder, and the offscreen platform lets the window open
    // without a display.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COMMON_APPDATA"), m_server.appData());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_server.appData() + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Writes Latin-1 text with CRLF after every line, including the last. A failing QVERIFY here
    // returns only from this helper, but the failure is still recorded for the test.
    static void writeLines(const QString& path, const QStringList& lines)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    // Returns an empty string until the log exists, so the QTRY checks on it simply keep polling.
    QString recorderLog() const
    {
        QFile file(folder() + QStringLiteral("ZarnRecorder.log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordsTheDemoCampus();
};

// The settings are written before either process starts. The recorder commits after 20 lines or a
// commit time of 500, connects to the server's port on loopback, and counts calls from 200 ms.
void tst_RecorderE2E::initTestCase()
{
    // The server without a database of its own, on the demo campus, a little faster than life.
    m_server.writeIni();
    writeLines(folder() + QStringLiteral("buscore.ini"),
               {QStringLiteral("[SIMULATION]"), QStringLiteral("SPEED=4"), QStringLiteral("SEED=1")});
    IniFile ini(folder() + QStringLiteral("ZarnRecorder.ini"));
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), m_db.path());
    ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_COUNT"), 20);
    ini.writeInteger(QStringLiteral("DEFAULT"), QStringLiteral("COMMIT_TIME"), 500);
    ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("SERVER"), QStringLiteral("127.0.0.1"));
    ini.writeString(QStringLiteral("RECORDING"), QStringLiteral("PORT"), QString::number(m_server.port));
    // Simulated calls last a quarter of their time on the wall clock.
    ini.writeInteger(QStringLiteral("RECORDING"), QStringLiteral("MinCall_ms"), 200);
    QVERIFY(ini.save());

    m_recorder.setProcessEnvironment(environment());
    m_recorder.setProcessChannelMode(QProcess::MergedChannels);
    // Connected before the recorder starts, so no early output is lost.
    connect(&m_recorder, &QProcess::readyRead, this, [this] { m_recorderOutput += m_recorder.readAll(); });
    m_server.start();
    // Waits up to 30 s until the server takes connections, before the test starts the recorder.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.acceptsConnections(), 30000);
}

// The recorder is first asked to end, given 20 s, and then killed. Output and log are printed only
// when the test failed, so a passing run stays quiet.
void tst_RecorderE2E::cleanupTestCase()
{
    if (m_recorder.state() != QProcess::NotRunning) {
        m_recorder.terminate();
        if (!m_recorder.waitForFinished(20000)) {
            m_recorder.kill();
            m_recorder.waitForFinished();
        }
    }
    m_server.stop();
    if (QTest::currentTestFailed()) {
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server.output());
        qWarning().noquote() << "ZarnRecorder output:\n" << QString::fromLocal8Bit(m_recorderOutput);
        qWarning().noquote() << "ZarnRecorder log:\n" << recorderLog();
    }
}

void tst_RecorderE2E::recordsTheDemoCampus()
{
    // ZARN_RECORDER_BIN is defined at build time as the path of the recorder binary.
    m_recorder.start(QStringLiteral(ZARN_RECORDER_BIN));
    QVERIFY(m_recorder.waitForStarted(10000));
    // The log line appears once the first subscription has gone out. A connection error logged
    // before that point fails the test at once.
    QTRY_VERIFY_WITH_TIMEOUT(recorderLog().contains(QStringLiteral("Start Recording $")), 60000);
    QVERIFY(!recorderLog().contains(QStringLiteral("TCP/IP Connection Error")));

    // Lift lines and campus lines, with the codes of their keywords.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_db.count(QStringLiteral(
            "SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_ID=1 AND REC_TXT STARTING WITH 'MON POSMM '")) > 0,
        120000);
    // Campus lines are recorded under their own codes, as lift lines are under REC_ID 1.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_db.count(QStringLiteral(
            "SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_ID=101 AND REC_TXT STARTING WITH 'CAMPUS BRIEF '")) > 0,
        60000);
    // Only codes 1 to 20 and 101 to 105 may occur; any other REC_ID fails the test.
    QCOMPARE(m_db.count(QStringLiteral(
                 "SELECT COUNT(*) FROM RECORDINGLIST WHERE REC_ID<1 OR (REC_ID>20 AND REC_ID<101) OR REC_ID>105")),
             0);
    // Every row must carry the server's port, bound as the query's one parameter.
    QCOMPARE(m_db.count(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE PORT<>?"), {m_server.port}), 0);

    // Calls that the simulated lifts answered, with plausible durations.
    QTRY_VERIFY_WITH_TIMEOUT(m_db.count(QStringLiteral("SELECT COUNT(*) FROM CALLLIST")) > 0, 300000);
    // Each call must have a type from 1 to 4 and last between 200 ms (MinCall_ms) and 300 s.
    // CALL_TIME must be the whole seconds of that span, for example 1999 ms gives 1. CALL_VKT must
    // be NULL exactly for type 4.
    const QList<QVariantList> calls =
        m_db.rows(QStringLiteral("SELECT CALL_TYPE, CALL_SET, CALL_RESET, CALL_TIME, CALL_VKT FROM CALLLIST"));
    for (const QVariantList& call : calls) {
        const int type = call.at(0).toInt();
        QVERIFY(type >= 1 && type <= 4);
        const qint64 ms = call.at(1).toDateTime().msecsTo(call.at(2).toDateTime());
        QVERIFY(ms >= 200 && ms <= 300000);
        QCOMPARE(call.at(3).toLongLong(), ms / 1000);
        QCOMPARE(call.at(4).isNull(), type == 4);
    }
    // Exactly one BUS row is expected for this port with bus id 0.
    QCOMPARE(m_db.count(QStringLiteral("SELECT COUNT(*) FROM BUS WHERE PORT=? AND BUSID=0"), {m_server.port}), 1);

    ::kill(static_cast<pid_t>(m_recorder.processId()), SIGTERM);
    // SIGTERM reaches the recorder through TerminationSignals, which closes the main form. The
    // process must then end within 30 s with the form's exit code 0.
    QVERIFY(m_recorder.waitForFinished(30000));
    QCOMPARE(m_recorder.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_RecorderE2E)
#include "tst_RecorderE2E.moc"
