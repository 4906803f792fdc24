// Recorder benchmark: a line source at a chosen rate feeds the real
// ZarnRecorder, which writes into a real Firebird database. Reports the rows
// written per second, the lag between a line's arrival and its commit, and
// the recorder's memory; and, in the same run, what a bare loop of prepared
// inserts committed in the same batch size writes into a copy of the same
// database, before and after the recorder, with the ratio of the recorder's
// rate to their mean.
//
// The source is either a scripted server in this process (a synthetic campus
// of groups of lifts, or a replay of recorded lines) or the real ZarnServer on
// a simulated campus of the same size.

#include <algorithm>
#include <cmath>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "shared/FirebirdDatabase.h"
#include "shared/TextAndFileTools.h"

namespace {

QTextStream out(stdout);

// Holds every setting taken from the command line; SyntheticLines and LineSource keep a reference
// to it, so it has to outlive both, as the one in main does.
struct Options
{
    int groups = 32;
    int liftsPerGroup = 8;
    // Lines per second for the scripted source; 0 or less switches it to a burst of `burst` lines
    // sent as fast as the recorder reads them.
    double rate = 5000;
    int seconds = 30;
    int warmup = 5;
    QString replay;
    bool realServer = false;
    double speed = 1;
    // Written into the recorder's ini as COMMIT_COUNT and also used as the bare loop's batch size,
    // where anything below 1 becomes 1.
    int commitCount = 200;
    int commitTime = 5000;
    bool showLog = true;
    // Filled in by main, either from --db or with the path of a fresh copy in the work folder.
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    // Length of each bare loop; 0 or less skips both the run before and the run after the
    // recorder.
    int bareSeconds = 10;
    int burst = 200000;
};

// Builds a fixed prefix followed by kob as two uppercase hex digits, so kob 10 ends in "0A".
// campusXml and scenario both use it, so the XML and the simulated campus name the same groups.
QByteArray groupNeuron(int kob)
{
    return "0000000010" + QByteArray::number(kob, 16).rightJustified(2, '0').toUpper();
}

// Builds the prefix, kob as two uppercase hex digits, a "0", and then vkt in hex with no padding.
// For example, kob 3 and vkt 11 give "00000002030B".
QByteArray liftNeuron(int kob, int vkt)
{
    return "00000002" + QByteArray::number(kob, 16).rightJustified(2, '0').toUpper() + "0" +
           QByteArray::number(vkt, 16).toUpper();
}

// Writes one GROUP element for each kob from 1 to groups, each holding one GROUPLIFT for each vkt
// from 0 to liftsPerGroup-1, with CRLF line ends. LineSource serves it in answer to CAMPUS GETXML,
// and main writes it into the real server's folder.
QByteArray campusXml(const Options& o)
{
    QByteArray xml = "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n<CAMPUS created=\"\">\r\n";
    for (int kob = 1; kob <= o.groups; ++kob) {
        xml += "  <GROUP NeuronId=\"" + groupNeuron(kob) + "\" KOB=\"" + QByteArray::number(kob) +
               "\" GroupMembers=\"" + QByteArray::number(o.liftsPerGroup) +
               "\" KOFloor=\"15\" Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"Group\">\r\n";
        for (int vkt = 0; vkt < o.liftsPerGroup; ++vkt) {
            xml += "    <GROUPLIFT NeuronId=\"" + liftNeuron(kob, vkt) + "\" KOB=\"" + QByteArray::number(kob) +
                   "\" VKT-Nr=\"" + QByteArray::number(vkt) +
                   "\" DoorCount=\"1\" KOFloor=\"15\" GroupOffset=\"0\" Anlage-Text=\"\" Auftrag-Text=\"\" "
                   "FriendlyName=\"VKT\" />\r\n";
        }
        xml += "  </GROUP>\r\n";
    }
    return xml + "</CAMPUS>\r\n";
}

// The lines a moving lift sends, in turn: mostly positions, and now and then a
// landing call and a car call that are answered a round later (about one call
// row per hundred lines, as the simulated demo campus gives).
class SyntheticLines
{
public:
    explicit SyntheticLines(const Options& o) : m_options(o) {}
    // Hands out one line per call and rotates through all lifts. The counter modulo the lift count
    // picks the lift, and the counter divided by it is the round. With 32×8 = 256 lifts, call 700
    // goes to lift index 188 (kob 24, vkt 4) in round 2.
    QByteArray next()
    {
        const int lifts = m_options.groups * m_options.liftsPerGroup;
        const int index = m_counter % lifts;
        const int step = m_counter / lifts;
        ++m_counter;
        const int kob = index / m_options.liftsPerGroup + 1;
        const int vkt = index % m_options.liftsPerGroup;
        // The lift address is kob*256+vkt, so kob 24 and vkt 4 give 6148; the group address puts
        // 16 in place of the vkt, giving 6160.
        const QByteArray lli = QByteArray::number(kob * 256 + vkt);
        const QByteArray group = QByteArray::number(kob * 256 + 16);
        // The floor moves on once every 256 rounds and cycles through 0..15, so round 700 gives
        // 700/256 = 2.
        const QByteArray floor = QByteArray::number(step / 256 % 16);
        // A call is answered a round after it was set, so it lasts long enough to be stored.
        const QByteArray answered = QByteArray::number((step / 256 + 15) % 16);
        // Of the 256 rounds in a cycle, 11 give status lines (0–3 and 40–46) and the other 245
        // give positions. In each cycle every lift sets one group landing call and one car call,
        // and clears the pair set a cycle earlier.
        switch (step % 256) {
        case 0:
            return group + " MON CALLA " + floor + " A UP ON";
        case 1:
            return lli + " MON CALLI " + floor + " A ON";
        case 2:
            return lli + " MON DIRPHYS UP";
        case 3:
            return lli + " MON SPEED 3";
        case 40:
            return lli + " MON FLOOR " + floor;
        case 41:
            return lli + " MON DOORA OPENING";
        case 42:
            return lli + " MON CALLA " + answered + " A UP OFF";
        case 43:
            return lli + " MON CALLI " + answered + " A OFF";
        case 44:
            return lli + " MON DOORA CLOSED";
        case 45:
            return "CAMPUS BRIEF 000000000000 " + lli + " 0 " + floor + " 1";
        case 46:
            // The message number is the round modulo 9999, padded to four digits, so round 46
            // gives "$00000046".
            return lli + " MON MSG_CAR $0000" + QByteArray::number(step % 9999).rightJustified(4, '0');
        default:
            // The position is the round times 250, wrapping at 45000, so round 200 gives 5000; the
            // pattern repeats every 180 rounds.
            return lli + " MON POSMM " + QByteArray::number(step * 250 % 45000);
        }
    }

private:
    const Options& m_options;
    // Counts every line handed out so far; it is 64-bit so that long runs at high rates do not
    // overflow it.
    qint64 m_counter = 0;
};

// The scripted server: answers the campus request and then sends lines at the rate.
class LineSource : public QObject
{
public:
    // If the replay file is missing or unreadable, m_replay stays empty and tick falls back to
    // synthetic lines without any message.
    explicit LineSource(const Options& o) : m_options(o), m_synthetic(o)
    {
        if (!o.replay.isEmpty()) {
            QFile file(o.replay);
            if (file.open(QIODevice::ReadOnly)) {
                for (QByteArray line : file.readAll().split('\n')) {
                    line = line.trimmed();
                    // A recorded log line carries its stamp: the line begins behind it.
                    const QList<QByteArray> words = line.split(' ');
                    // A stamp is recognised when the first word holds two dots and the second
                    // holds two colons. Both words and the two following blanks are cut, and the
                    // rest of the line is kept.
                    if (words.size() > 2 && words[0].count('.') == 2 && words[1].count(':') == 2)
                        line = line.mid(words[0].size() + words[1].size() + 2);
                    if (!line.isEmpty())
                        m_replay.append(line);
                }
            }
        }
        // Port 0 lets the system pick a free port, which port() reports and main writes into the
        // recorder's ini.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Only the latest connection is kept; any earlier socket is no longer read or written.
            m_client = m_server.nextPendingConnection();
            connect(m_client, &QTcpSocket::readyRead, this, &LineSource::onRead);
        });
        // The 10 ms ticker is started only in onRead, once every subscription has arrived.
        m_ticker.setInterval(10);
        connect(&m_ticker, &QTimer::timeout, this, &LineSource::tick);
    }
    quint16 port() const { return m_server.serverPort(); }
    bool streaming() const { return m_ticker.isActive(); }
    qint64 sent() const { return m_sent; }
    // Stopping the ticker ends the sending, but m_sent keeps its count so that main can compute
    // the sent rate for the window.
    void stop() { m_ticker.stop(); }

private:
    // Appends whatever arrived and handles each complete CRLF-terminated line. A partial line
    // stays in m_buffer until the next read completes it.
    void onRead()
    {
        m_buffer += m_client->readAll();
        qsizetype end;
        while ((end = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            // Answers with "FILE CAMPUS.XML " followed by the campus XML passed through
            // StrToHexStr.
            if (line == "CAMPUS GETXML")
                m_client->write("FILE CAMPUS.XML " + StrToHexStr(campusXml(m_options)) + "\r\n");
            else if (line.endsWith(" START") && line.startsWith('$') &&
                     ++m_subscribed == m_options.groups * (m_options.liftsPerGroup + 1)) {
                // The clock starts together with the ticker, so the rate schedule counts from the
                // moment streaming begins.
                m_clock.start();
                m_ticker.start();
            }
        }
    }
    // Works out how many lines should have gone out by now and sends the shortfall in one write.
    // Because the target comes from elapsed time rather than from the number of ticks, late ticks
    // are made up: at rate 5000 and 1234 ms, 6170 lines are due in all.
    void tick()
    {
        // Rate 0: a burst of lines as fast as the recorder reads them.
        if (m_options.rate <= 0 && m_client && m_client->bytesToWrite() > 256 * 1024)
            return;
        const qint64 due = m_options.rate <= 0 ? std::min<qint64>(m_sent + 5000, m_options.burst)
                                               : static_cast<qint64>(m_options.rate * m_clock.elapsed() / 1000.0);
        QByteArray chunk;
        for (; m_sent < due; ++m_sent) {
            // A replay is cycled by the count sent so far, so with a 3-line file the 8th line sent
            // (index 7) is line index 1.
            chunk += m_replay.isEmpty() ? m_synthetic.next() : m_replay.at(m_sent % m_replay.size());
            chunk += "\r\n";
        }
        if (m_client && !chunk.isEmpty())
            m_client->write(chunk);
    }

    const Options& m_options;
    SyntheticLines m_synthetic;
    QList<QByteArray> m_replay;
    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_buffer;
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_sent = 0;
    // Counts the START lines received; see onRead for the number that starts streaming.
    int m_subscribed = 0;
};

// Reads Linux's /proc/<pid>/status and returns the first number after the key, which includes its
// colon. For example, "VmRSS:   20480 kB" gives 20480. It returns -1 if the file cannot be opened
// (for instance once the process is gone) or if no line starts with the key.
qint64 statusKb(qint64 pid, const char* key)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Joins the lines with CRLF, adds a trailing CRLF and writes them as Latin-1. If the file cannot
// be opened, nothing is written and no error is reported.
void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// Builds the simulation scenario for the real server: a campus section, then one section per group
// and one per lift, carrying the same neuron ids as campusXml. It has no trailing CRLF; writeLines
// adds one.
QString scenario(const Options& o)
{
    QStringList lines{QStringLiteral("[CAMPUS]"), QStringLiteral("CYCLE=5")};
    for (int kob = 1; kob <= o.groups; ++kob) {
        lines << QStringLiteral("[GROUP %1]").arg(kob) << QStringLiteral("FLOORS=16") << QStringLiteral("TRAFFIC=2000")
              << QStringLiteral("NEURONID=") + QString::fromLatin1(groupNeuron(kob));
        for (int vkt = 0; vkt < o.liftsPerGroup; ++vkt) {
            lines << QStringLiteral("[LIFT %1 %2]").arg(kob).arg(vkt)
                  << QStringLiteral("NEURONID=") + QString::fromLatin1(liftNeuron(kob, vkt));
        }
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The bare loop: the recorder's insert, prepared in each transaction and
// committed every commitCount rows, with the values of the synthetic lines.
// Rows per second over the given seconds, or -1.
double bareInsertRate(const Options& o, const QString& database)
{
    // The connection name differs from main's "bench_reader", so the two connections can exist
    // side by side.
    const QString name = QStringLiteral("bench_bare");
    double rate = -1;
    {
        QString error;
        // The connection is closed on failure too, before -1 is returned.
        if (!FirebirdDatabase::open(name, database, o.user, o.password, &error)) {
            out << "bare loop: cannot open the database: " << error << "\n";
            FirebirdDatabase::close(name);
            return -1;
        }
        QSqlDatabase db = QSqlDatabase::database(name, false);
        SyntheticLines lines(o);
        // REC_TS is set to this start plus the row index in milliseconds, so each row gets its own
        // stamp 1 ms after the previous one, whatever the real insert speed.
        const QDateTime start = QDateTime::currentDateTime();
        QElapsedTimer clock;
        clock.start();
        qint64 rows = 0;
        const int batch = std::max(1, o.commitCount);
        // The time is checked only between transactions, so the last batch always runs to its end.
        // The rate below therefore divides by the time actually elapsed, not by bareSeconds.
        while (clock.elapsed() < o.bareSeconds * 1000) {
            if (!db.transaction()) {
                out << "bare loop: " << db.lastError().text() << "\n";
                break;
            }
            QSqlQuery query(db);
            query.prepare(QStringLiteral(
                "INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,?,?,?,?,?)"));
            for (int i = 0; i < batch; ++i, ++rows) {
                const QByteArray line = lines.next();
                // The line is split at its first blank: the first word becomes the LLI number and
                // the rest becomes REC_TXT. "6148 MON POSMM 5000" gives LLI 6148 and the text "MON
                // POSMM 5000"; the CAMPUS BRIEF line's first word is not a number, so toInt gives
                // 0.
                const qsizetype blank = line.indexOf(' ');
                query.bindValue(0, 1);
                query.bindValue(1, 0);
                query.bindValue(2, line.left(blank).toInt());
                query.bindValue(3, start.addMSecs(rows));
                query.bindValue(4, 1);
                query.bindValue(5, QString::fromLatin1(line.mid(blank + 1)));
                if (!query.exec()) {
                    out << "bare loop: " << query.lastError().text() << "\n";
                    // A failed insert ends only the current batch; the commit is still attempted
                    // and the outer loop goes on. The failed row is not counted, because the break
                    // skips ++rows.
                    break;
                }
            }
            // The query is finished and replaced by an empty one before the commit, so the
            // prepared statement is released before its transaction ends.
            query.finish();
            query = QSqlQuery();
            if (!db.commit()) {
                out << "bare loop: " << db.lastError().text() << "\n";
                break;
            }
        }
        // For example, 120000 rows in 10000 ms give 12000 rows/s. The rate stays -1 when no row
        // was inserted.
        if (rows > 0)
            rate = rows * 1000.0 / std::max<qint64>(1, clock.elapsed());
    }
    FirebirdDatabase::close(name);
    return rate;
}

// Uses the nearest rank on a sorted copy: the index is p times the count, clamped to the last
// element. With 20 values, 0.5 gives index 10, and 0.95 or 1.0 give index 19, the largest; an
// empty list gives 0.
double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, static_cast<qsizetype>(p * values.size())));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Feeds ZarnRecorder at a chosen rate and measures its writing."));
    parser.addHelpOption();
    const QCommandLineOption groupsOption(QStringLiteral("groups"), QStringLiteral("Groups (couplers)."),
                                          QStringLiteral("n"), QStringLiteral("32"));
    const QCommandLineOption liftsOption(QStringLiteral("lifts"), QStringLiteral("Lifts per group."),
                                         QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption rateOption(QStringLiteral("rate"),
                                        QStringLiteral("Lines per second sent; 0: as fast as the recorder reads."),
                                        QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption burstOption(QStringLiteral("burst"),
                                         QStringLiteral("Lines of the burst with --rate 0 (within the recorder's "
                                                        "queue limit, so none is dropped)."),
                                         QStringLiteral("n"), QStringLiteral("200000"));
    const QCommandLineOption bareOption(QStringLiteral("bare-seconds"),
                                        QStringLiteral("Seconds of the bare insert loop, run before and after the "
                                                       "recorder (0: none)."),
                                        QStringLiteral("n"), QStringLiteral("10"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Measured seconds."),
                                           QStringLiteral("n"), QStringLiteral("30"));
    const QCommandLineOption warmupOption(QStringLiteral("warmup"), QStringLiteral("Seconds before measuring."),
                                          QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption replayOption(QStringLiteral("replay"),
                                          QStringLiteral("Replay the lines of this file (cycled) instead of "
                                                         "synthetic ones."),
                                          QStringLiteral("file"));
    const QCommandLineOption serverOption(QStringLiteral("server"),
                                          QStringLiteral("Use the real ZarnServer on a simulated campus of that size "
                                                         "(the rate is then what the simulation makes)."));
    const QCommandLineOption speedOption(QStringLiteral("speed"), QStringLiteral("Simulation speed with --server."),
                                         QStringLiteral("x"), QStringLiteral("1"));
    const QCommandLineOption commitCountOption(QStringLiteral("commit-count"), QStringLiteral("COMMIT_COUNT."),
                                               QStringLiteral("n"), QStringLiteral("200"));
    const QCommandLineOption commitTimeOption(QStringLiteral("commit-time"), QStringLiteral("COMMIT_TIME (ms)."),
                                              QStringLiteral("n"), QStringLiteral("5000"));
    const QCommandLineOption showLogOption(QStringLiteral("show-log"),
                                           QStringLiteral("SHOWLOG: received lines go to the log page (1, default)."),
                                           QStringLiteral("0|1"), QStringLiteral("1"));
    const QCommandLineOption dbOption(QStringLiteral("db"),
                                      QStringLiteral("DB setting (default: a fresh copy of ele.fdb, embedded)."),
                                      QStringLiteral("setting"));
    const QCommandLineOption pollOption(QStringLiteral("poll-ms"),
                                        QStringLiteral("How often the database is polled (it is another attachment, "
                                                       "which costs the recorder)."),
                                        QStringLiteral("ms"), QStringLiteral("1000"));
    const QCommandLineOption passwordOption(QStringLiteral("password"), QStringLiteral("DB_PASS for --db."),
                                            QStringLiteral("text"));
    parser.addOptions({groupsOption, liftsOption, rateOption, secondsOption, warmupOption, replayOption, serverOption,
                       speedOption, commitCountOption, commitTimeOption, showLogOption, dbOption, passwordOption,
                       pollOption, bareOption, burstOption});
    // Handles --help and unknown options by exiting the process before anything else runs.
    parser.process(app);

    Options o;
    o.groups = parser.value(groupsOption).toInt();
    o.liftsPerGroup = parser.value(liftsOption).toInt();
    o.rate = parser.value(rateOption).toDouble();
    o.seconds = parser.value(secondsOption).toInt();
    o.warmup = parser.value(warmupOption).toInt();
    o.replay = parser.value(replayOption);
    o.realServer = parser.isSet(serverOption);
    o.speed = parser.value(speedOption).toDouble();
    o.commitCount = parser.value(commitCountOption).toInt();
    o.commitTime = parser.value(commitTimeOption).toInt();
    // Any value other than "0" turns the log on.
    o.showLog = parser.value(showLogOption) != QLatin1String("0");
    o.password = parser.value(passwordOption);
    o.bareSeconds = parser.value(bareOption).toInt();
    o.burst = parser.value(burstOption).toInt();
    // Burst mode applies only to the scripted source; with --server the rate option is not used at
    // all.
    const bool burst = !o.realServer && o.rate <= 0;

    // The temporary folder, including every database copy and the recorder's log, is removed when
    // main returns.
    QTemporaryDir work;
    // The children get COMMON_APPDATA set to the work path, and their ini files are written to
    // this folder under it; the recorder's log is read back from here after the run.
    const QString folder = work.path() + QStringLiteral("/Brightmoor/Zarn-Server/");
    QDir().mkpath(folder);
    QDir().mkpath(work.path() + QStringLiteral("/run"));
    o.database = parser.value(dbOption);
    if (o.database.isEmpty()) {
        o.database = work.path() + QStringLiteral("/ele.fdb");
        // ZARN_BENCH_ELE_FDB comes from the build. QFile::copy does not overwrite an existing
        // file, which is why the target is a fresh path in the temporary folder.
        if (!QFile::copy(QStringLiteral(ZARN_BENCH_ELE_FDB), o.database)) {
            out << "cannot copy " << ZARN_BENCH_ELE_FDB << " (build the target ele_db)\n";
            return 1;
        }
    }

    // The bare loop runs before and after the recorder, each on a fresh copy
    // of the same empty database, so that a change of the machine's load
    // during the run weighs on both sides alike.
    const auto runBare = [&](const QString& fileName, const char* when) {
        double rate = -1;
        const QString bareDatabase = work.path() + QLatin1Char('/') + fileName;
        if (QFile::copy(QStringLiteral(ZARN_BENCH_ELE_FDB), bareDatabase))
            rate = bareInsertRate(o, bareDatabase);
        out << QStringLiteral("bare prepared inserts %1: %2 rows/s (commit every %3 rows, %4 s)\n")
                   .arg(QLatin1String(when))
                   .arg(rate, 0, 'f', 0)
                   .arg(o.commitCount)
                   .arg(o.bareSeconds);
        out.flush();
        return rate;
    };
    double bareBefore = -1;
    if (o.bareSeconds > 0)
        bareBefore = runBare(QStringLiteral("bare-before.fdb"), "before");

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("COMMON_APPDATA"), work.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), work.path() + QStringLiteral("/run"));
    // The offscreen platform lets both children run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    // The scripted source is always constructed and listening, even with --server, where nothing
    // ever connects to it.
    LineSource source(o);
    QProcess server;
    quint16 port = source.port();
    if (o.realServer) {
        // A free port is found by binding to port 0 and closing the socket again; the server is
        // then configured and started on that number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        writeLines(folder + QStringLiteral("ZarnServer.ini"),
                   {QStringLiteral("[DEFAULT]"), QStringLiteral("DB="), QStringLiteral("STARTOPC=0"),
                    QStringLiteral("FORCE_KERNEL_UDP_DEBUG=0"), QStringLiteral("[PORT_%1]").arg(port),
                    QStringLiteral("COMPORT=0")});
        writeLines(folder + QStringLiteral("campus.ini"), {scenario(o)});
        // The campus description ready in the server's folder spares the bus scan.
        const QString campusFolder = folder + QStringLiteral("tmp/%1/").arg(port);
        QDir().mkpath(campusFolder);
        QFile campus(campusFolder + QStringLiteral("campus.xml"));
        if (campus.open(QIODevice::WriteOnly))
            campus.write(campusXml(o));
        writeLines(folder + QStringLiteral("buscore.ini"),
                   {QStringLiteral("[SIMULATION]"), QStringLiteral("SCENARIO=campus.ini"),
                    QStringLiteral("SPEED=") + QString::number(o.speed), QStringLiteral("SEED=1")});
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.setStandardOutputFile(QProcess::nullDevice());
        // The server is told its port section by name. Its standard output is discarded and its
        // errors go to this process's stderr.
        server.start(QStringLiteral(ZARN_BENCH_SERVER), {QStringLiteral("PORT_%1").arg(port)});
        QElapsedTimer wait;
        wait.start();
        // Tries to connect for up to 200 ms at a time. It gives up once 60 s have passed or the
        // server has exited; a successful probe connection closes when probeClient leaves scope.
        for (;;) {
            QTcpSocket probeClient;
            probeClient.connectToHost(QHostAddress::LocalHost, port);
            if (probeClient.waitForConnected(200))
                break;
            if (wait.elapsed() > 60000 || server.state() == QProcess::NotRunning) {
                out << "ZarnServer did not come up\n";
                return 1;
            }
        }
    }

    // PORT is either the scripted source's port or the real server's, depending on which one was
    // set up above.
    writeLines(folder + QStringLiteral("ZarnRecorder.ini"),
               {QStringLiteral("[DEFAULT]"), QStringLiteral("DB=") + o.database,
                QStringLiteral("DB_PASS=") + o.password, QStringLiteral("SHOWLOG=") + (o.showLog ? "1" : "0"),
                QStringLiteral("COMMIT_COUNT=%1").arg(o.commitCount),
                QStringLiteral("COMMIT_TIME=%1").arg(o.commitTime), QStringLiteral("[RECORDING]"),
                QStringLiteral("SERVER=127.0.0.1"), QStringLiteral("PORT=%1").arg(port)});
    // The file holds DB_PASS, so it is made readable and writable by its owner only.
    QFile(folder + QStringLiteral("ZarnRecorder.ini")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QProcess recorder;
    recorder.setProcessEnvironment(env);
    recorder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    recorder.setStandardOutputFile(QProcess::nullDevice());
    // waitForStarted only confirms that the process launched. Whether rows actually arrive is
    // guarded by the giveUp timer below.
    recorder.start(QStringLiteral(ZARN_BENCH_RECORDER));
    if (!recorder.waitForStarted(10000)) {
        out << "ZarnRecorder did not start\n";
        return 1;
    }

    out << "campus: " << o.groups << " groups x " << o.liftsPerGroup << " lifts; source: "
        << (o.realServer ? QStringLiteral("ZarnServer, speed %1").arg(o.speed)
                         : (o.replay.isEmpty() ? QStringLiteral("synthetic") : QStringLiteral("replay ") + o.replay))
        << (o.realServer  ? QString()
            : o.rate <= 0 ? QStringLiteral(", as fast as read")
                          : QStringLiteral(", %1 lines/s").arg(o.rate))
        << "; COMMIT_COUNT " << o.commitCount << ", COMMIT_TIME " << o.commitTime << " ms, SHOWLOG "
        << (o.showLog ? 1 : 0) << "\n";
    out.flush();

    // Polls the database through a connection of its own.
    const QString reader = QStringLiteral("bench_reader");
    QString error;
    // A second attachment to the same database the recorder writes into.
    if (!FirebirdDatabase::open(reader, o.database, o.user, o.password, &error)) {
        out << "cannot open the database: " << error << "\n";
        return 1;
    }

    struct Sample
    {
        qint64 atMs;
        qint64 rows;
    };
    QList<Sample> samples;
    QList<double> oldestLag; // poll time - stamp of the oldest row new since the last poll
    QList<double> newestLag; // poll time - stamp of the newest row
    qint64 peakRss = 0;
    // Starting at the epoch makes the first poll count every row already stored.
    QDateTime lastSeen = QDateTime::fromMSecsSinceEpoch(0);
    qint64 rows = 0;
    QElapsedTimer clock;
    bool measuring = false;
    // Set once, when the warm-up ends, together with the row and line counts at that moment; the
    // window's rates are measured from these.
    qint64 measureStart = 0;
    qint64 rowsAtStart = 0;
    qint64 sentAtStart = 0;

    QTimer poll;
    // Each lag includes the wait until the next poll, since it is measured at poll time, so with
    // the default 1000 ms a row can seem up to a second older than its commit.
    poll.setInterval(parser.value(pollOption).toInt());
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // With the scripted source nothing happens until streaming starts, so the clock and the
        // warm-up count from the first line sent. After that the clock stays valid even once the
        // source stops. With the real server the clock starts at the first poll.
        if (!o.realServer && !source.streaming() && !clock.isValid())
            return;
        if (!clock.isValid())
            clock.start();
        QSqlQuery query(QSqlDatabase::database(reader, false));
        // The strict REC_TS>lastSeen selects only rows newer than the newest stamp already seen;
        // rows sharing that stamp that commit later are missing from this count, which is why the
        // full count below is also taken.
        query.prepare(QStringLiteral("SELECT COUNT(*), MIN(REC_TS), MAX(REC_TS) FROM RECORDINGLIST "
                                     "WHERE PORT=? AND BUSID=0 AND REC_TS>?"));
        query.addBindValue(port);
        query.addBindValue(lastSeen);
        const QDateTime now = QDateTime::currentDateTime();
        if (!query.exec() || !query.next()) {
            out << "poll: " << query.lastError().text() << "\n";
            return;
        }
        const qint64 fresh = query.value(0).toLongLong();
        // Many lines share a millisecond: rows of the newest stamp seen may
        // still come in a later batch, so the rows are counted in full; in a
        // burst also when nothing newer came, or the burst's last batch, all
        // of one stamp seen before, would never be counted.
        if (fresh > 0 || burst) {
            QSqlQuery all(QSqlDatabase::database(reader, false));
            all.prepare(QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST WHERE PORT=? AND BUSID=0"));
            all.addBindValue(port);
            if (all.exec() && all.next())
                rows = all.value(0).toLongLong();
        }
        // The oldest stamp among the new rows marks the longest wait: a MIN stamp 800 ms before
        // the poll gives an oldest lag of 800. The MAX stamp gives the newest lag.
        if (fresh > 0) {
            if (measuring) {
                oldestLag.append(query.value(1).toDateTime().msecsTo(now));
                newestLag.append(query.value(2).toDateTime().msecsTo(now));
            }
            lastSeen = query.value(2).toDateTime();
        }
        // A -1 from an unreadable status file is ignored, because the peak starts at 0.
        peakRss = std::max(peakRss, statusKb(recorder.processId(), "VmRSS:"));
        const qint64 at = clock.elapsed();
        // With a 5 s warm-up and 1000 ms polls, measuring starts at the first poll at or after
        // 5000 ms on the clock.
        if (!measuring && at >= o.warmup * 1000) {
            measuring = true;
            measureStart = at;
            rowsAtStart = rows;
            sentAtStart = source.sent();
        }
        if (measuring)
            samples.append({at, rows});
        if (burst) {
            // From the first line sent to the burst's last row committed.
            if (rows >= o.burst) {
                // Zeroing these makes the burst window run from the clock's start and count every
                // row and every line.
                measureStart = 0;
                rowsAtStart = 0;
                sentAtStart = 0;
                // If the burst finished during the warm-up, no sample exists yet; the {0, 0} start
                // point gives the two samples the report needs.
                if (samples.isEmpty())
                    samples.append({0, 0});
                samples.append({at, rows});
                QCoreApplication::quit();
            }
        } else if (measuring && at - measureStart >= o.seconds * 1000) {
            QCoreApplication::quit();
        }
    });
    poll.start();
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // Fires 120 s plus the warm-up and measured seconds after start and ends the run with code 1.
    // A burst that has not finished by then also ends here.
    QObject::connect(&giveUp, &QTimer::timeout, [&] {
        out << "no data arrived within 120 s\n";
        QCoreApplication::exit(1);
    });
    giveUp.start(120000 + (o.warmup + o.seconds) * 1000);
    const int code = QCoreApplication::exec();
    poll.stop();
    source.stop();
    // In a burst sentAtStart was reset to 0, so this is every line sent.
    const qint64 sentInWindow = source.sent() - sentAtStart;

    qint64 callRows = 0;
    {
        QSqlQuery query(QSqlDatabase::database(reader, false));
        // Counts the whole CALLLIST table, without the port filter used for the recording rows.
        if (query.exec(QStringLiteral("SELECT COUNT(*) FROM CALLLIST")) && query.next())
            callRows = query.value(0).toLongLong();
    }
    // Both values are read before terminate, because the /proc entry goes away with the process.
    // VmHWM is the kernel's peak resident size.
    const qint64 hwm = statusKb(recorder.processId(), "VmHWM:");
    const qint64 rss = statusKb(recorder.processId(), "VmRSS:");
    recorder.terminate();
    recorder.waitForFinished(60000);
    // What the recorder could not store in time it counts in its log.
    QStringList dropNotes;
    {
        QFile log(folder + QStringLiteral("ZarnRecorder.log"));
        if (log.open(QIODevice::ReadOnly)) {
            // Only the last line that mentions "dropped" is reported below.
            for (const QByteArray& line : log.readAll().split('\n')) {
                if (line.contains("dropped"))
                    dropNotes.append(QString::fromLatin1(line.trimmed()));
            }
        }
    }
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        server.waitForFinished(20000);
    }
    FirebirdDatabase::close(reader);
    // When the run fails, no report is printed and the bare run after the recorder is skipped. The
    // exit code is the one from the event loop, or 1 if fewer than two samples were taken.
    if (code != 0 || samples.size() < 2)
        return code != 0 ? code : 1;

    double bareAfter = -1;
    if (o.bareSeconds > 0)
        bareAfter = runBare(QStringLiteral("bare-after.fdb"), "after ");
    // The ratio line needs both bare rates to be positive; otherwise it is left out.
    const double bareRate = bareBefore > 0 && bareAfter > 0 ? (bareBefore + bareAfter) / 2 : -1;

    // For example, a last sample at 36000 ms and a start at 5000 ms give 31 s; 155000 more rows in
    // that time give 5000 rows/s.
    const double windowS = (samples.last().atMs - measureStart) / 1000.0;
    const double written = (samples.last().rows - rowsAtStart) / windowS;
    if (burst)
        out << QStringLiteral("burst of %1 lines written in %2 s\n").arg(o.burst).arg(windowS, 0, 'f', 1);
    else
        out << QStringLiteral("measured %1 s after %2 s warm-up\n").arg(windowS, 0, 'f', 1).arg(o.warmup);
    // The sent rate is shown only for the scripted source, since the real server's lines are not
    // counted here.
    if (!o.realServer)
        out << QStringLiteral("lines sent:            %1 /s\n").arg(sentInWindow / windowS, 0, 'f', 0);
    out << QStringLiteral("rows written:          %1 /s (%2 recording rows and %3 call rows in all)\n")
               .arg(written, 0, 'f', 0)
               .arg(rows)
               .arg(callRows);
    out << QStringLiteral(
               "arrival-to-commit lag: oldest new row p50 %1 ms, p95 %2 ms, max %3 ms; newest row p50 %4 ms\n")
               .arg(percentile(oldestLag, 0.5), 0, 'f', 0)
               .arg(percentile(oldestLag, 0.95), 0, 'f', 0)
               .arg(percentile(oldestLag, 1.0), 0, 'f', 0)
               .arg(percentile(newestLag, 0.5), 0, 'f', 0);
    out << QStringLiteral("recorder memory:       RSS %1 MB at the end, peak %2 MB\n")
               .arg(rss / 1024.0, 0, 'f', 1)
               .arg(std::max(hwm, peakRss) / 1024.0, 0, 'f', 1);
    if (bareRate > 0) {
        // For example, 5000 rows/s written against a bare mean of 12500 gives 40 %.
        out << QStringLiteral("recorder / bare loop:  %1 % (%2 / %3 rows/s, the mean of before and after)\n")
                   .arg(100.0 * written / bareRate, 0, 'f', 0)
                   .arg(written, 0, 'f', 0)
                   .arg(bareRate, 0, 'f', 0);
    }
    out << "dropped by the recorder: " << (dropNotes.isEmpty() ? QStringLiteral("none") : dropNotes.last()) << "\n";
    if (!o.realServer) {
        // Every line of the synthetic mix is recorded; a replay may hold lines that are not.
        if (o.replay.isEmpty() && o.rate > 0)
            out << "kept up: " << (written >= 0.97 * (sentInWindow / windowS) ? "yes" : "NO") << "\n";
    }
    return 0;
}
