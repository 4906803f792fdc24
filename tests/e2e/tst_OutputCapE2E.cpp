/*
 * An end-to-end test that a client which stops reading is cut off at the server's output cap while
 * other clients go on being served. Two busy groups of eight fast lifts are written as a
 * simulation scenario and a matching campus.xml, with the cap set to 64 KB. A normal LineClient
 * and a raw socket peer with a small receive buffer subscribe to every lift. The raw peer never
 * reads, so the server's queue for it fills. The test then checks the server's log for a single
 * drop of that peer before its disconnect, that a new client and the reading one are still served,
 * and the process's peak resident memory read from /proc.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

#include <QtTest>

#include "tests/support/ServerProcess.h"

// A client that stops reading while the lifts it watches keep moving: the
// server drops it at its output cap instead of growing, and everybody else
// goes on as before.
class tst_OutputCapE2E : public QObject
{
    Q_OBJECT
private slots:
    void stuckClientIsDropped();
};

namespace {

constexpr int Wait = 30000;
constexpr int Groups = 2;
// Two groups of eight lifts give 16 subscriptions per client.
constexpr int LiftsPerGroup = 8;

// Twelve upper-case hex digits: the KOB added to 0xA0000000 as eight digits, then the controller
// as four, e.g. kob 1 and controller 16 give "A00000010010".
QString neuronId(int kob, int controller)
{
    return QStringLiteral("%1%2")
        .arg(0xA0000000u + quint32(kob), 8, 16, QLatin1Char('0'))
        .arg(controller, 4, 16, QLatin1Char('0'))
        .toUpper();
}

// Busy groups of fast lifts.
QStringList scenario()
{
    // The group controller uses controller number 16, so its id never clashes with lifts 0 to 7.
    QStringList s{QStringLiteral("[CAMPUS]"), QStringLiteral("CYCLE=5")};
    for (int k = 1; k <= Groups; ++k) {
        s << QStringLiteral("[GROUP %1]").arg(k) << QStringLiteral("NEURONID=") + neuronId(k, 16)
          << QStringLiteral("FLOORS=20") << QStringLiteral("TRAFFIC=20000");
        for (int c = 0; c < LiftsPerGroup; ++c)
            s << QStringLiteral("[LIFT %1 %2]").arg(k).arg(QChar('A' + c))
              << QStringLiteral("NEURONID=") + neuronId(k, c) << QStringLiteral("STARTFLOOR=%1").arg((k + c) % 20)
              << QStringLiteral("SPEED=4000");
    }
    return s;
}

// Uses the same neuron ids and KOBs as scenario(), so the campus the server loads names the
// simulated lifts.
QByteArray campusXml()
{
    QByteArray x = "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n<CAMPUS created=\"t\">\r\n";
    for (int k = 1; k <= Groups; ++k) {
        x += QStringLiteral("  <GROUP NeuronId=\"%1\" KOB=\"%2\" GroupMembers=\"%3\" KOFloor=\"19\" "
                            "FriendlyName=\"Group %2\">\r\n")
                 .arg(neuronId(k, 16))
                 .arg(k)
                 .arg(LiftsPerGroup)
                 .toLatin1();
        for (int c = 0; c < LiftsPerGroup; ++c)
            x +=
                QStringLiteral("    <GROUPLIFT NeuronId=\"%1\" KOB=\"%2\" VKT-Nr=\"%3\" DoorCount=\"1\" KOFloor=\"19\" "
                               "GroupOffset=\"0\" FriendlyName=\"VKT-%4\" />\r\n")
                    .arg(neuronId(k, c))
                    .arg(k)
                    .arg(c)
                    .arg(QChar('A' + c))
                    .toLatin1();
        x += "  </GROUP>\r\n";
    }
    return x + "</CAMPUS>\r\n";
}

void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    // Lines are joined with CRLF and the last one gets a CRLF as well.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

// A peer that sends its requests and then never reads; its receive buffer is
// kept small so the server's side fills quickly.
class StuckPeer
{
public:
    // The receive buffer is made small before connecting, so it applies to this connection from
    // the start.
    explicit StuckPeer(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int small = 4096;
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
        sockaddr_in local{};
        socklen_t length = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length);
        m_localPort = ntohs(local.sin_port);
    }
    ~StuckPeer() { ::close(m_fd); }
    bool isConnected() const { return m_connected; }
    quint16 localPort() const { return m_localPort; }
    bool send(const QByteArray& bytes)
    {
        // True only when the whole buffer went out in one send call.
        return ::send(m_fd, bytes.constData(), size_t(bytes.size()), 0) == bytes.size();
    }

private:
    int m_fd = -1;
    bool m_connected = false;
    quint16 m_localPort = 0;
};

// Reads /proc/<pid>/status, where the value is in kB, and returns it in MiB, e.g. "VmHWM:  204800
// kB" gives 200; -1 when the file or the field is absent.
double residentMiB(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

void tst_OutputCapE2E::stuckClientIsDropped()
{
    ServerProcess server;
    // The cap is 64 KB of queued output per client.
    server.writeIni({QStringLiteral("MAX_CLIENT_OUTPUT_KB=64")});
    writeLines(server.settingsFolder() + QStringLiteral("/busy.ini"), scenario());
    writeLines(server.settingsFolder() + QStringLiteral("/buscore.ini"),
               {QStringLiteral("[SIMULATION]"), QStringLiteral("SCENARIO=busy.ini"), QStringLiteral("SPEED=50"),
                QStringLiteral("SEED=1")});
    const QString tmp = server.settingsFolder() + QStringLiteral("/tmp/%1").arg(server.port);
    QVERIFY(QDir().mkpath(tmp));
    QFile xml(tmp + QStringLiteral("/campus.xml"));
    QVERIFY(xml.open(QIODevice::WriteOnly));
    xml.write(campusXml());
    xml.close();
    server.start();
    // The wait also ends if the process exits, so a failed start does not take the full time-out.
    QVERIFY(QTest::qWaitFor([&] { return server.acceptsConnections() || !server.isRunning(); }, Wait));
    auto onFailure = qScopeGuard([&] {
        if (QTest::currentTestFailed())
            qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(server.output().right(20000));
    });

    QByteArray everyLift;
    for (int k = 1; k <= Groups; ++k) {
        for (int c = 0; c < LiftsPerGroup; ++c)
            everyLift += QByteArray::number(k * 256 + c) + " MON START\r\n";
    }
    LineClient reader;
    QVERIFY(reader.connectTo(server.port));
    reader.send(everyLift);
    // The reading client is subscribed and served before the stuck peer joins.
    QTRY_VERIFY_WITH_TIMEOUT(reader.lines.contains(QStringLiteral("256 MON ALIVE")), Wait);

    StuckPeer stuck(server.port);
    QVERIFY(stuck.isConnected());
    // The stuck peer sends the same subscriptions but never reads the answers.
    QVERIFY(stuck.send(everyLift));
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(stuck.localPort());
    const QByteArray dropped = ("Client dropped, output queue full: " + peer).toLatin1();
    const QByteArray left = ("Client disconnecting: " + peer).toLatin1();
    QTRY_VERIFY_WITH_TIMEOUT(server.output().contains(left), Wait);
    // The drop is logged once and comes before that peer's disconnect line.
    QCOMPARE(server.output().count(dropped), 1);
    QVERIFY(server.output().indexOf(dropped) < server.output().indexOf(left));

    // the reader kept up all along and still gets its lines; a newcomer is served at once
    const qsizetype before = reader.lines.size();
    LineClient fresh;
    QVERIFY(fresh.connectTo(server.port));
    fresh.send("257 MON START\r\n");
    // A newcomer must get its ALIVE within 5 s, well inside the usual wait.
    QTRY_VERIFY_WITH_TIMEOUT(fresh.lines.contains(QStringLiteral("257 MON ALIVE")), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(reader.lines.size() > before + 100, Wait);
    // The reader, who kept reading, must never appear in a drop line.
    QVERIFY(!server.output().contains(
        ("Client dropped, output queue full: 127.0.0.1:" + QByteArray::number(reader.socket.localPort()))));

    // the stuck client's backlog went with it: the server never held much more than its cap
    const double peak = residentMiB(server.pid(), "VmHWM:");
    // VmHWM is the peak resident size; it must be known and below 300 MiB.
    QVERIFY2(peak > 0 && peak < 300, qPrintable(QString::number(peak)));
}

QTEST_GUILESS_MAIN(tst_OutputCapE2E)
#include "tst_OutputCapE2E.moc"
