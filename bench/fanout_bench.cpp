// Fan-out benchmark of ZarnServer: a simulated campus of many moving lifts,
// the real server on the stand-in bus kernel, and C clients that each
// subscribe to every lift. Reports the lines delivered per second, the
// server's CPU seconds per million lines and its peak memory.

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace {

struct Options
{
    int couplers = 32;
    int liftsPerGroup = 8;
    int floors = 20;
    double speed = 2;
    int trafficPerHour = 3000;
    int warmupSeconds = 3;
    int measureSeconds = 10;
    QList<int> clientCounts{1, 10, 100};
    QString server = QStringLiteral(ZARNSERVER_BIN);
};

QString neuronId(int kob, int controller)
{
    return QStringLiteral("%1%2")
        .arg(0xA0000000u + quint32(kob), 8, 16, QLatin1Char('0'))
        .arg(controller, 4, 16, QLatin1Char('0'))
        .toUpper();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

// The scenario of the stand-in: one busy group of lifts per coupler.
QByteArray scenario(const Options& o)
{
    QByteArray s = "[CAMPUS]\r\nCYCLE=5\r\nEVENTS=10\r\n";
    for (int k = 1; k <= o.couplers; ++k) {
        s += QStringLiteral("[GROUP %1]\r\nNEURONID=%2\r\nFLOORS=%3\r\nTRAFFIC=%4\r\nEVENTRATE=0\r\n")
                 .arg(k)
                 .arg(neuronId(k, 16))
                 .arg(o.floors)
                 .arg(o.trafficPerHour)
                 .toLatin1();
        for (int c = 0; c < o.liftsPerGroup; ++c)
            s += QStringLiteral("[LIFT %1 %2]\r\nNEURONID=%3\r\nSTARTFLOOR=%4\r\nSPEED=2500\r\nEVENTRATE=0\r\n")
                     .arg(k)
                     .arg(QChar('A' + c))
                     .arg(neuronId(k, c))
                     .arg((k + c) % o.floors)
                     .toLatin1();
    }
    return s;
}

// campus.xml of the same campus, so the server loads it instead of scanning the bus.
QByteArray campusXml(const Options& o)
{
    QByteArray x =
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n<CAMPUS created=\"bench\">\r\n";
    for (int k = 1; k <= o.couplers; ++k) {
        x +=
            QStringLiteral(
                "  <GROUP NeuronId=\"%1\" KOB=\"%2\" GroupMembers=\"%3\" KOFloor=\"%4\" FriendlyName=\"Group %2\">\r\n")
                .arg(neuronId(k, 16))
                .arg(k)
                .arg(o.liftsPerGroup)
                .arg(o.floors - 1)
                .toLatin1();
        for (int c = 0; c < o.liftsPerGroup; ++c)
            x +=
                QStringLiteral("    <GROUPLIFT NeuronId=\"%1\" KOB=\"%2\" VKT-Nr=\"%3\" DoorCount=\"1\" KOFloor=\"%4\" "
                               "GroupOffset=\"0\" FriendlyName=\"VKT-%5\" />\r\n")
                    .arg(neuronId(k, c))
                    .arg(k)
                    .arg(c)
                    .arg(o.floors - 1)
                    .arg(QChar('A' + c))
                    .toLatin1();
        x += "  </GROUP>\r\n";
    }
    return x + "</CAMPUS>\r\n";
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// utime + stime of a process, in seconds
double cpuSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // the fields behind the command name, which may hold blanks
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields.value(11).toDouble() + fields.value(12).toDouble()) / ticks;
}

// VmHWM of a process, in MiB
double peakMemoryMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A client that counts the lines it receives.
class CountingClient
{
public:
    QTcpSocket socket;
    qint64 lines = 0;

    CountingClient()
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] {
            const QByteArray bytes = socket.readAll();
            lines += bytes.count('\n');
        });
    }
};

struct Result
{
    int clients = 0;
    double linesPerSecond = 0;
    double cpuPerMillion = 0;
    double idleCpuPerSecond = 0;
    double peakMiB = 0;
};

void wait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::usleep(200);
    }
}

Result runOnce(const Options& o, int clientCount)
{
    Result r;
    r.clients = clientCount;
    QTemporaryDir appData;
    const QString settings = appData.filePath(QStringLiteral("Brightmoor/Zarn-Server"));
    const quint16 port = freePort();
    QDir().mkpath(settings + QStringLiteral("/tmp/%1").arg(port));
    QDir().mkpath(appData.filePath(QStringLiteral("run")));
    writeFile(settings + QStringLiteral("/bench.ini"), scenario(o));
    writeFile(settings + QStringLiteral("/tmp/%1/campus.xml").arg(port), campusXml(o));
    writeFile(settings + QStringLiteral("/buscore.ini"),
              QStringLiteral("[SIMULATION]\r\nSCENARIO=bench.ini\r\nSPEED=%1\r\nSEED=1\r\n").arg(o.speed).toLatin1());
    writeFile(settings + QStringLiteral("/ZarnServer.ini"),
              QStringLiteral("[DEFAULT]\r\nDB=\r\nFORCE_KERNEL_UDP_DEBUG=0\r\nSTARTOPC=0\r\n[PORT_%1]\r\nCOMPORT=0\r\n")
                  .arg(port)
                  .toLatin1());

    QProcess server;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("COMMON_APPDATA"), appData.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), appData.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    server.setProcessEnvironment(env);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(o.server, {QStringLiteral("PORT_%1").arg(port)});
    if (!server.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(o.server));
    const qint64 pid = server.processId();

    std::vector<std::unique_ptr<CountingClient>> clients;
    for (int i = 0; i < clientCount; ++i) {
        auto client = std::make_unique<CountingClient>();
        for (int attempt = 0; attempt < 100; ++attempt) {
            client->socket.connectToHost(QHostAddress::LocalHost, port);
            if (client->socket.waitForConnected(1000))
                break;
            client->socket.abort();
            wait(100);
        }
        if (client->socket.state() != QAbstractSocket::ConnectedState)
            qFatal("cannot connect to the server");
        clients.push_back(std::move(client));
    }
    // the service runs requests only after its ready delay; the lines wait in its queues
    wait(3000);
    const double idleStart = cpuSeconds(pid);
    wait(2000);
    r.idleCpuPerSecond = (cpuSeconds(pid) - idleStart) / 2.0;

    QByteArray subscribe;
    for (int k = 1; k <= o.couplers; ++k) {
        for (int c = 0; c < o.liftsPerGroup; ++c)
            subscribe += QByteArray::number(k * 256 + c) + " MON START\r\n";
    }
    for (auto& client : clients) {
        client->socket.write(subscribe);
        client->socket.flush();
    }
    wait(o.warmupSeconds * 1000);

    qint64 linesBefore = 0;
    for (auto& client : clients)
        linesBefore += client->lines;
    const double cpuBefore = cpuSeconds(pid);
    QElapsedTimer clock;
    clock.start();
    wait(o.measureSeconds * 1000);
    const double seconds = clock.elapsed() / 1000.0;
    qint64 lines = -linesBefore;
    for (auto& client : clients)
        lines += client->lines;
    const double cpu = cpuSeconds(pid) - cpuBefore;
    r.linesPerSecond = lines / seconds;
    r.cpuPerMillion = lines > 0 ? cpu / (lines / 1e6) : 0;
    r.peakMiB = peakMemoryMiB(pid);

    clients.clear();
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(5000);
    }
    return r;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fan-out benchmark of ZarnServer"));
    parser.addHelpOption();
    const QCommandLineOption couplers(QStringLiteral("couplers"), QStringLiteral("Couplers (one group each)."),
                                      QStringLiteral("n"), QStringLiteral("32"));
    const QCommandLineOption lifts(QStringLiteral("lifts"), QStringLiteral("Lifts per group (1..8)."),
                                   QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("Client counts, comma-separated."),
                                     QStringLiteral("list"), QStringLiteral("1,10,100"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Measuring time per run."),
                                     QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption speed(QStringLiteral("speed"), QStringLiteral("Simulated time per real second."),
                                   QStringLiteral("x"), QStringLiteral("2"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The ZarnServer to measure."),
                                    QStringLiteral("path"), QStringLiteral(ZARNSERVER_BIN));
    parser.addOptions({couplers, lifts, clients, seconds, speed, server});
    parser.process(app);

    Options o;
    o.couplers = qBound(1, parser.value(couplers).toInt(), 254);
    o.liftsPerGroup = qBound(1, parser.value(lifts).toInt(), 8);
    o.measureSeconds = qMax(1, parser.value(seconds).toInt());
    o.speed = qMax(0.1, parser.value(speed).toDouble());
    o.server = parser.value(server);
    o.clientCounts.clear();
    for (const QString& c : parser.value(clients).split(QLatin1Char(','), Qt::SkipEmptyParts))
        o.clientCounts << qMax(1, c.toInt());

    std::printf("campus: %d couplers x %d lifts, simulation speed %.1f, %d s per run\n", o.couplers, o.liftsPerGroup,
                o.speed, o.measureSeconds);
    std::printf("%8s %14s %20s %16s %12s\n", "clients", "lines/s", "CPU s / 1M lines", "idle CPU s/s", "peak MiB");
    for (int count : std::as_const(o.clientCounts)) {
        const Result r = runOnce(o, count);
        std::printf("%8d %14.0f %20.3f %16.3f %12.1f\n", r.clients, r.linesPerSecond, r.cpuPerMillion,
                    r.idleCpuPerSecond, r.peakMiB);
        std::fflush(stdout);
    }
    return 0;
}
