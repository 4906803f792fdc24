// Fan-out benchmark of ZarnServer: a simulated campus of many moving lifts,
// the real server on the stand-in bus kernel, and C clients that each
// subscribe to every lift. Reports the lines delivered per second in the
// steady state, the server's CPU seconds per million lines, its peak memory,
// its CPU after the clients left, and the bus messages it had to drop.
//
// When the MQTT broker mosquitto is installed, the same load runs through it
// side by side: one publisher at the server's bus rate (the lines per second
// one client received), the same message size, one topic per lift, and C
// subscribers to every topic. The broker side speaks MQTT 3.1.1 with QoS 0
// over plain sockets, so the benchmark needs no MQTT library to build. Its
// publisher and subscribers run on threads of their own, and every run prints
// the CPU of the benchmark's busiest thread: a side is never held back by a
// benchmark that cannot read or write as fast.

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "bench/BenchCampus.h"
#include "bench/CallMaskCheck.h"

namespace {

struct Options
{
    BenchCampus campus;
    QList<double> speeds{2};
    int warmupSeconds = 5;      // at least this long after the subscriptions
    int warmupMaxSeconds = 120; // the burst of initial values is over by then, or the run says so
    int measureSeconds = 10;
    int afterSeconds = 5; // CPU is measured this long after the clients left
    QList<int> clientCounts{1, 10, 100};
    QString server = QStringLiteral(ZARNSERVER_BIN);
    QString broker;      // empty: no broker run
    int mqttThreads = 4; // threads that read the broker's subscribers
};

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

// CPU seconds of a thread of this process so far.
double threadCpuSeconds(pthread_t thread)
{
    clockid_t clock;
    timespec t{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0;
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for ms milliseconds.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void stopProcess(QProcess& process)
{
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

bool waitForPort(quint16 port, QProcess& process)
{
    for (int attempt = 0; attempt < 100 && process.state() == QProcess::Running; ++attempt) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(1000))
            return true;
        wait(100);
    }
    return false;
}

// A receiver that counts what arrives: protocol lines, or MQTT PUBLISH packets.
// It lives on the thread that made it; the counts may be read from any.
class Receiver
{
public:
    enum class Kind { Lines, Mqtt };

    QTcpSocket socket;
    std::atomic<qint64> messages = 0;
    std::atomic<qint64> bytes = 0;
    std::atomic<bool> subscribed = false; // MQTT: SUBACK seen

    // Lines (the receiver lives on the main thread): from now on, note which
    // of the six call masks of each of these lifts arrive.
    void startCallCheck(const QList<int>& lliIds) { m_callCheck.emplace(lliIds); }
    // Stops noting; the lifts whose six call masks did not all arrive.
    int endCallCheck()
    {
        const int missing = m_callCheck ? m_callCheck->liftsMissing() : 0;
        m_callCheck.reset();
        return missing;
    }

    explicit Receiver(Kind kind) : m_kind(kind)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { read(); });
    }

private:
    void read()
    {
        const QByteArray data = socket.readAll();
        bytes += data.size();
        if (m_kind == Kind::Lines) {
            messages += data.count('\n');
            if (m_callCheck)
                m_callCheck->note(data);
            return;
        }
        m_pending += data;
        qsizetype at = 0;
        qint64 published = 0;
        for (;;) {
            // fixed header: type byte, remaining length as a base-128 number
            qsizetype p = at + 1;
            qint64 length = 0;
            int shift = 0;
            bool complete = false;
            while (p < m_pending.size() && shift <= 21) {
                const quint8 b = quint8(m_pending[p++]);
                length |= qint64(b & 0x7F) << shift;
                shift += 7;
                if (!(b & 0x80)) {
                    complete = true;
                    break;
                }
            }
            if (!complete || p + length > m_pending.size())
                break;
            const quint8 type = quint8(m_pending[at]) >> 4;
            if (type == 3)
                ++published;
            else if (type == 9)
                subscribed = true;
            at = p + length;
        }
        messages += published;
        m_pending.remove(0, at);
    }

    Kind m_kind;
    QByteArray m_pending;
    std::optional<CallMaskCheck> m_callCheck;
};

// Threads with an event loop each, for the broker's clients.
class WorkerThreads
{
public:
    explicit WorkerThreads(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto thread = std::make_unique<QThread>();
            auto context = std::make_unique<QObject>();
            context->moveToThread(thread.get());
            thread->start();
            m_threads.push_back(std::move(thread));
            m_contexts.push_back(std::move(context));
        }
        m_ids.resize(m_threads.size());
        for (int i = 0; i < count; ++i)
            run(i, [this, i] { m_ids[size_t(i)] = pthread_self(); });
    }
    ~WorkerThreads()
    {
        for (std::size_t i = 0; i < m_threads.size(); ++i) {
            // a context belongs to its thread and goes when the thread ends
            m_contexts[i].release()->deleteLater();
            m_threads[i]->quit();
            m_threads[i]->wait();
        }
    }

    int count() const { return int(m_threads.size()); }
    // Runs fn on thread i and waits for it.
    void run(int i, const std::function<void()>& fn)
    {
        QMetaObject::invokeMethod(m_contexts[size_t(i)].get(), fn, Qt::BlockingQueuedConnection);
    }
    double cpuSeconds(int i) const { return threadCpuSeconds(m_ids[size_t(i)]); }

private:
    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<std::unique_ptr<QObject>> m_contexts;
    std::vector<pthread_t> m_ids;
};

// ---------------------------------------------------------------- MQTT 3.1.1 packets, QoS 0

QByteArray mqttPacket(quint8 header, const QByteArray& body)
{
    QByteArray p(1, char(header));
    qsizetype n = body.size();
    do {
        quint8 b = quint8(n % 128);
        n /= 128;
        if (n > 0)
            b |= 0x80;
        p += char(b);
    } while (n > 0);
    return p + body;
}

QByteArray mqttString(const QByteArray& s)
{
    return QByteArray(1, char(s.size() >> 8)) + char(s.size() & 0xFF) + s;
}

QByteArray mqttConnect(const QByteArray& clientId)
{
    // protocol name, level 4, clean session, keep-alive 600 s
    const QByteArray body =
        mqttString("MQTT") + char(4) + char(0x02) + char(600 >> 8) + char(600 & 0xFF) + mqttString(clientId);
    return mqttPacket(0x10, body);
}

QByteArray mqttSubscribe(const QList<QByteArray>& topics)
{
    QByteArray body("\x00\x01", 2); // packet id
    for (const QByteArray& t : topics)
        body += mqttString(t) + char(0);
    return mqttPacket(0x82, body);
}

QByteArray mqttPublish(const QByteArray& topic, const QByteArray& payload)
{
    return mqttPacket(0x30, mqttString(topic) + payload);
}

// ---------------------------------------------------------------- runs

struct Result
{
    int clients = 0;
    double benchCpu = 0; // CPU s/s of the benchmark's thread that reads the clients, in the measured window
    double linesPerSecond = 0;
    double bytesPerLine = 0;
    double cpuPerMillion = 0;
    double idleCpu = 0;  // CPU s/s before the subscriptions
    double afterCpu = 0; // CPU s/s from afterSeconds after the clients left
    double peakMiB = 0;
    double warmupSeconds = 0;
    bool settled = true;
    double droppedPerSecond = -1; // bus messages, in the measured window; -1: the server did not say
    int droppedClients = 0;
    int clientsMissingCalls = 0; // clients short of a lift's first call masks after the warm-up
    int liftsMissingCalls = 0;   // over all clients
};

// The server's count of dropped bus messages, from its statistics report
// (STAT_LOG) in its log; -1 when no report came.
qint64 droppedSoFar(QTcpSocket& control, const QString& logFile)
{
    auto readLog = [&] {
        QFile log(logFile);
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    };
    const QString marker = QStringLiteral("Statistik from");
    const qsizetype reports = readLog().count(marker);
    control.write("STAT_LOG\r\n");
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        wait(50);
        const QString text = readLog();
        if (text.count(marker) <= reports)
            continue;
        // the report ends with its line of dashes
        const qsizetype start = text.lastIndexOf(marker);
        const qsizetype end = text.indexOf(QStringLiteral("-----"), start);
        if (end < 0)
            continue;
        static const QRegularExpression dropped(QStringLiteral("Dropped Bus Messages *: *(\\d+)"));
        const QRegularExpressionMatch m = dropped.match(text.mid(start, end - start));
        return m.hasMatch() ? m.captured(1).toLongLong() : 0;
    }
    return -1;
}

qint64 total(const std::vector<std::unique_ptr<Receiver>>& receivers, std::atomic<qint64> Receiver::*field)
{
    qint64 sum = 0;
    for (const auto& r : receivers)
        sum += ((*r).*field).load();
    return sum;
}

// Waits until the delivery rate has settled: three one-second windows in a row
// within 10 % of each other, after at least the minimal warm-up. The burst of
// initial values after the subscriptions is over by then.
double warmUp(const Options& o, const std::vector<std::unique_ptr<Receiver>>& receivers, bool* settled)
{
    QElapsedTimer clock;
    clock.start();
    QList<double> rates;
    qint64 last = total(receivers, &Receiver::messages);
    *settled = false;
    while (clock.elapsed() < o.warmupMaxSeconds * 1000) {
        wait(1000);
        const qint64 now = total(receivers, &Receiver::messages);
        rates << double(now - last);
        last = now;
        if (clock.elapsed() < o.warmupSeconds * 1000 || rates.size() < 3)
            continue;
        const auto tail = rates.mid(rates.size() - 3);
        const double hi = *std::max_element(tail.begin(), tail.end());
        const double lo = *std::min_element(tail.begin(), tail.end());
        if (hi > 0 && lo >= 0.9 * hi) {
            *settled = true;
            break;
        }
    }
    return clock.elapsed() / 1000.0;
}

Result runServer(const Options& o, double speed, int clientCount)
{
    Result r;
    r.clients = clientCount;
    QTemporaryDir appData;
    const quint16 port = benchFreePort();
    o.campus.writeServerFiles(appData.path(), port, speed);

    QProcess server;
    QProcessEnvironment env = benchServerEnvironment(appData.path());
    // the server log only: it states what was dropped
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*=false\nserver.log.info=true"));
    server.setProcessEnvironment(env);
    const QString logFile = appData.filePath(QStringLiteral("server.log"));
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(logFile);
    server.start(o.server, {QStringLiteral("PORT_%1").arg(port)});
    if (!server.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(o.server));
    const qint64 pid = server.processId();
    if (!waitForPort(port, server))
        qFatal("the server does not listen");

    // asks for the statistics; subscribes to nothing
    QTcpSocket control;
    control.connectToHost(QHostAddress::LocalHost, port);
    if (!control.waitForConnected(5000))
        qFatal("cannot connect to the server");
    QObject::connect(&control, &QTcpSocket::readyRead, &control, [&control] { control.readAll(); });

    std::vector<std::unique_ptr<Receiver>> clients;
    for (int i = 0; i < clientCount; ++i) {
        auto client = std::make_unique<Receiver>(Receiver::Kind::Lines);
        client->socket.connectToHost(QHostAddress::LocalHost, port);
        if (!client->socket.waitForConnected(5000))
            qFatal("cannot connect to the server");
        clients.push_back(std::move(client));
    }
    // the service runs requests only after its ready delay; the lines wait in its queues
    wait(3000);
    const double idleStart = cpuSeconds(pid);
    wait(2000);
    r.idleCpu = (cpuSeconds(pid) - idleStart) / 2.0;

    QByteArray subscribe;
    for (int lli : o.campus.liftIds())
        subscribe += QByteArray::number(lli) + " MON START\r\n";
    for (auto& client : clients) {
        client->startCallCheck(o.campus.liftIds());
        client->socket.write(subscribe);
    }
    r.warmupSeconds = warmUp(o, clients, &r.settled);
    // every subscription asked the bus for the lift's call masks: each
    // client holds all six of every lift by now, unless the answers were lost
    for (auto& client : clients) {
        const int missing = client->endCallCheck();
        r.clientsMissingCalls += missing > 0;
        r.liftsMissingCalls += missing;
    }

    const qint64 droppedBefore = droppedSoFar(control, logFile);
    const qint64 linesBefore = total(clients, &Receiver::messages);
    const qint64 bytesBefore = total(clients, &Receiver::bytes);
    const double cpuBefore = cpuSeconds(pid);
    const double benchBefore = threadCpuSeconds(pthread_self());
    QElapsedTimer clock;
    clock.start();
    wait(o.measureSeconds * 1000);
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 lines = total(clients, &Receiver::messages) - linesBefore;
    const qint64 bytes = total(clients, &Receiver::bytes) - bytesBefore;
    const double cpu = cpuSeconds(pid) - cpuBefore;
    r.benchCpu = (threadCpuSeconds(pthread_self()) - benchBefore) / seconds;
    r.linesPerSecond = lines / seconds;
    r.bytesPerLine = lines > 0 ? double(bytes) / double(lines) : 0;
    r.cpuPerMillion = lines > 0 ? cpu / (lines / 1e6) : 0;
    r.peakMiB = peakMemoryMiB(pid);
    const qint64 droppedAfter = droppedSoFar(control, logFile);
    if (droppedBefore >= 0 && droppedAfter >= 0)
        r.droppedPerSecond = (droppedAfter - droppedBefore) / seconds;

    clients.clear();
    wait(o.afterSeconds * 1000);
    const double afterStart = cpuSeconds(pid);
    wait(2000);
    r.afterCpu = (cpuSeconds(pid) - afterStart) / 2.0;

    control.abort();
    stopProcess(server);
    QFile log(logFile);
    if (log.open(QIODevice::ReadOnly))
        r.droppedClients =
            int(QString::fromLocal8Bit(log.readAll()).count(QStringLiteral("Client dropped, output queue full")));
    return r;
}

struct BrokerResult
{
    double messagesPerSecond = 0;
    double publishedPerSecond = 0;
    double cpuPerMillion = 0;
    double peakMiB = 0;
    double benchCpu = 0; // CPU s/s of the busiest of the benchmark's threads, in the measured window
};

// The broker under the same load: a publisher at rate messages/s in all,
// spread over the topics, payloads of messageSize bytes, and clientCount
// subscribers to every topic. The publisher has a thread of its own and the
// subscribers share the others, so that the benchmark reads and writes as
// fast as the broker does.
BrokerResult runBroker(const Options& o, int clientCount, double rate, int messageSize)
{
    BrokerResult r;
    QTemporaryDir folder;
    const quint16 port = benchFreePort();
    const QString config = folder.filePath(QStringLiteral("mosquitto.conf"));
    benchWriteFile(
        config,
        QStringLiteral("listener %1 127.0.0.1\nallow_anonymous true\npersistence false\n").arg(port).toLatin1());
    QProcess broker;
    broker.setStandardOutputFile(QProcess::nullDevice());
    broker.setStandardErrorFile(QProcess::nullDevice());
    broker.start(o.broker, {QStringLiteral("-c"), config});
    if (!broker.waitForStarted(10000) || !waitForPort(port, broker)) {
        std::fprintf(stderr, "cannot start %s\n", qPrintable(o.broker));
        return r;
    }
    const qint64 pid = broker.processId();

    QList<QByteArray> topics;
    for (int lli : o.campus.liftIds())
        topics << "lift/" + QByteArray::number(lli);
    // thread 0 publishes, the others read
    WorkerThreads threads(1 + qBound(1, clientCount, o.mqttThreads));
    const int readers = threads.count() - 1;
    std::vector<std::unique_ptr<Receiver>> subscribers(static_cast<std::size_t>(clientCount));
    for (int t = 0; t < readers; ++t) {
        threads.run(1 + t, [&, t] {
            for (int i = t; i < clientCount; i += readers) {
                auto s = std::make_unique<Receiver>(Receiver::Kind::Mqtt);
                s->socket.connectToHost(QHostAddress::LocalHost, port);
                if (!s->socket.waitForConnected(5000))
                    qFatal("cannot connect to the broker");
                s->socket.write(mqttConnect("sub" + QByteArray::number(i)) + mqttSubscribe(topics));
                subscribers[size_t(i)] = std::move(s);
            }
        });
    }
    QElapsedTimer subscribing;
    subscribing.start();
    while (subscribing.elapsed() < 30000 &&
           !std::all_of(subscribers.begin(), subscribers.end(), [](const auto& s) { return s->subscribed.load(); }))
        wait(50);

    // One prepared packet per topic; the payload is filler of the server line's size.
    QList<QByteArray> packets;
    for (const QByteArray& t : std::as_const(topics))
        packets << mqttPublish(t, QByteArray(qMax(1, messageSize), 'x'));
    std::atomic<qint64> published = 0;
    std::unique_ptr<QTcpSocket> publisher;
    std::unique_ptr<QTimer> pace;
    threads.run(0, [&] {
        publisher = std::make_unique<QTcpSocket>();
        publisher->connectToHost(QHostAddress::LocalHost, port);
        if (!publisher->waitForConnected(5000))
            qFatal("cannot connect to the broker");
        publisher->write(mqttConnect("publisher"));
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        auto next = std::make_shared<qsizetype>(0);
        pace = std::make_unique<QTimer>();
        pace->setTimerType(Qt::PreciseTimer);
        QObject::connect(pace.get(), &QTimer::timeout, publisher.get(), [&, since, next] {
            const qint64 due = qint64(rate * since->elapsed() / 1000.0);
            qint64 count = published;
            QByteArray batch;
            while (count < due) {
                // a broker that does not read fast enough is not fed faster than it takes
                if (publisher->bytesToWrite() + batch.size() > 4 * 1024 * 1024) {
                    count = due;
                    break;
                }
                batch += packets[*next];
                *next = (*next + 1) % packets.size();
                ++count;
            }
            published = count;
            publisher->write(batch);
        });
        pace->start(1);
    });

    auto busiestThread = [&] {
        std::vector<double> cpu{threadCpuSeconds(pthread_self())};
        for (int t = 0; t < threads.count(); ++t)
            cpu.push_back(threads.cpuSeconds(t));
        return cpu;
    };
    wait(3000);
    const qint64 before = total(subscribers, &Receiver::messages);
    const qint64 publishedBefore = published;
    const double cpuBefore = cpuSeconds(pid);
    const std::vector<double> benchBefore = busiestThread();
    QElapsedTimer clock;
    clock.start();
    wait(o.measureSeconds * 1000);
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 delivered = total(subscribers, &Receiver::messages) - before;
    r.messagesPerSecond = delivered / seconds;
    r.publishedPerSecond = (published - publishedBefore) / seconds;
    r.cpuPerMillion = delivered > 0 ? (cpuSeconds(pid) - cpuBefore) / (delivered / 1e6) : 0;
    r.peakMiB = peakMemoryMiB(pid);
    const std::vector<double> benchAfter = busiestThread();
    for (std::size_t t = 0; t < benchAfter.size(); ++t)
        r.benchCpu = qMax(r.benchCpu, (benchAfter[t] - benchBefore[t]) / seconds);
    threads.run(0, [&] {
        pace.reset();
        publisher->abort();
        publisher.reset();
    });
    for (int t = 0; t < readers; ++t) {
        threads.run(1 + t, [&, t] {
            for (int i = t; i < clientCount; i += readers)
                subscribers[size_t(i)].reset();
        });
    }
    stopProcess(broker);
    return r;
}

QString findBroker()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin")});
    return path;
}

QList<double> numbers(const QString& list)
{
    QList<double> values;
    for (const QString& v : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << v.toDouble();
    return values;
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
    const QCommandLineOption warmup(QStringLiteral("warmup"),
                                    QStringLiteral("Least warm-up after the subscriptions; it lasts until the rate "
                                                   "has settled, at most --warmup-max."),
                                    QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption warmupMax(QStringLiteral("warmup-max"), QStringLiteral("Longest warm-up."),
                                       QStringLiteral("s"), QStringLiteral("120"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("Simulated time per real second, comma-separated for several runs."),
                                   QStringLiteral("list"), QStringLiteral("2"));
    const QCommandLineOption server(QStringLiteral("server"), QStringLiteral("The ZarnServer to measure."),
                                    QStringLiteral("path"), QStringLiteral(ZARNSERVER_BIN));
    const QCommandLineOption broker(QStringLiteral("broker"),
                                    QStringLiteral("The mosquitto to compare with (default: from the path)."),
                                    QStringLiteral("path"));
    const QCommandLineOption noBroker(QStringLiteral("no-broker"), QStringLiteral("Do not run the broker."));
    const QCommandLineOption mqttThreads(QStringLiteral("mqtt-threads"),
                                         QStringLiteral("Threads that read the broker's subscribers (the publisher "
                                                        "has one more)."),
                                         QStringLiteral("n"), QStringLiteral("4"));
    parser.addOptions(
        {couplers, lifts, clients, seconds, warmup, warmupMax, speed, server, broker, noBroker, mqttThreads});
    parser.process(app);

    Options o;
    o.campus.couplers = qBound(1, parser.value(couplers).toInt(), 254);
    o.campus.liftsPerGroup = qBound(1, parser.value(lifts).toInt(), 8);
    o.measureSeconds = qMax(1, parser.value(seconds).toInt());
    o.warmupSeconds = qMax(0, parser.value(warmup).toInt());
    o.warmupMaxSeconds = qMax(o.warmupSeconds, parser.value(warmupMax).toInt());
    o.speeds.clear();
    for (double s : numbers(parser.value(speed)))
        o.speeds << qMax(0.1, s);
    o.server = parser.value(server);
    o.mqttThreads = qBound(1, parser.value(mqttThreads).toInt(), 64);
    if (!parser.isSet(noBroker))
        o.broker = parser.isSet(broker) ? parser.value(broker) : findBroker();
    o.clientCounts.clear();
    for (double c : numbers(parser.value(clients)))
        o.clientCounts << qMax(1, int(c));

    std::printf("campus: %d couplers x %d lifts, %d s per run, load average %s\n", o.campus.couplers,
                o.campus.liftsPerGroup, o.measureSeconds,
                [] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').mid(0, 3).join(' ').toStdString()
                                                       : std::string("?");
                }()
                    .c_str());
    std::printf("broker: %s\n",
                o.broker.isEmpty() ? "not run (mosquitto not found or --no-broker)" : qPrintable(o.broker));
    std::printf("%6s %7s %12s %8s %10s %9s %9s %9s %8s %9s %8s %9s %11s", "speed", "clients", "lines/s", "B/line",
                "CPU s/1M", "idle s/s", "after s/s", "peak MiB", "warm-up", "drop/s", "cl.drop", "bench s/s",
                "first calls");
    if (!o.broker.isEmpty())
        std::printf(" %12s %10s %9s %8s %9s %9s", "broker msg/s", "CPU s/1M", "peak MiB", "ratio", "CPU ratio",
                    "bench s/s");
    std::printf("\n");
    std::fflush(stdout);
    for (double s : std::as_const(o.speeds)) {
        for (int count : std::as_const(o.clientCounts)) {
            const Result r = runServer(o, s, count);
            std::printf("%6.1f %7d %12.0f %8.1f %10.3f %9.3f %9.3f %9.1f %7.0fs%s %9.0f %8d %9.2f %11s", s, r.clients,
                        r.linesPerSecond, r.bytesPerLine, r.cpuPerMillion, r.idleCpu, r.afterCpu, r.peakMiB,
                        r.warmupSeconds, r.settled ? " " : "!", r.droppedPerSecond, r.droppedClients, r.benchCpu,
                        r.clientsMissingCalls == 0 ? "all"
                                                   : qPrintable(QStringLiteral("%1 short").arg(r.clientsMissingCalls)));
            if (r.clientsMissingCalls > 0)
                std::printf(" (%d lifts in all)", r.liftsMissingCalls);
            if (!o.broker.isEmpty() && r.linesPerSecond > 0) {
                const BrokerResult b = runBroker(o, count, r.linesPerSecond / count, int(qRound(r.bytesPerLine)));
                std::printf(" %12.0f %10.3f %9.1f %7.1fx %8.0fx %9.2f", b.messagesPerSecond, b.cpuPerMillion, b.peakMiB,
                            b.messagesPerSecond > 0 ? r.linesPerSecond / b.messagesPerSecond : 0.0,
                            r.cpuPerMillion > 0 ? b.cpuPerMillion / r.cpuPerMillion : 0.0, b.benchCpu);
                if (b.publishedPerSecond < 0.95 * r.linesPerSecond / count)
                    std::printf(" (published only %.0f/s)", b.publishedPerSecond);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
    }
    std::printf("lines/s, B/line, CPU s/1M: all clients together, steady state after the warm-up\n"
                "idle s/s: server CPU before the subscriptions; after s/s: %d s after the clients left\n"
                "drop/s: bus messages the server dropped (overload) in the measured window; cl.drop: clients "
                "dropped at their output cap\n"
                "warm-up ending in '!': the rate had not settled within --warmup-max\n"
                "first calls: whether every client held the first six call masks of every lift it subscribed to "
                "by the end of the warm-up ('all'), or how many clients were short of some\n"
                "bench s/s: CPU s/s of the benchmark's busiest thread in the measured window (near 1: the benchmark, "
                "not the side measured, sets the pace)\n",
                o.afterSeconds);
    if (!o.broker.isEmpty())
        std::printf("broker: one publisher at the server's lines/s per client over one topic per lift, payload of "
                    "B/line bytes, the subscribers read by %d threads; ratio = server lines/s / broker msg/s; CPU "
                    "ratio = broker CPU s/1M / server CPU s/1M\n",
                    o.mqttThreads);
    return 0;
}
