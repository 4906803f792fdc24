// Parser benchmark of the operators' client: recorded server lines through
// TMonitorModul::ProcessLine into the real protocol parser and real picture
// objects (the lift picture base, never shown), with 1, 513 and 2,000
// registered pictures. Reports lines/s for each count.
//
// --record writes a new capture: the real ZarnServer on the stand-in bus with
// the campus of bench_fanout, one client subscribed to every lift and group
// controller and to the campus brief lines; every line it receives is kept.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include "bench/BenchCampus.h"
#include "client/core/MonitorPictureDetails.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/visual/TElevatorControl.h"

using namespace client;

namespace {

// The campus of the capture (bench_fanout's default): one group of 8 lifts on
// each of 32 couplers, 20 floors. Lift c of coupler k has the id k * 256 + c,
// the group controller k * 256 + 16.
constexpr int Couplers = 32;
constexpr int LiftsPerGroup = 8;
constexpr int Floors = 20;
constexpr int GroupBit = 0x10;

// --- Pictures ---------------------------------------------------------------

// The large lift picture: the lift base plus the cabin flags and call buttons the
// parser sets, kept as values (what a drawn picture keeps before it paints).
class BenchElevatorImage : public TElevatorControl, public AbstractElevatorImage
{
public:
    BenchElevatorImage(int liftId, TLiftType type)
    {
        SetLiftID(liftId);
        SetLiftType(type);
        QStringList names;
        for (int floor = 0; floor < Floors; ++floor)
            names << QStringLiteral("%1").arg(floor, 2);
        SetFloorText(0, names);
        SetRealPosFloor(names);
    }

    Kind imageKind() const override { return Kind::ElevatorImage; }
    TCabinStates CabinState() const override { return m_cabin; }
    void SetCabinState(TCabinStates value) override
    {
        m_cabin = value;
        Changed();
    }
    bool AnimatedDoors() const override { return true; }
    void SetButtonActive(int Floor, int Door, TButtonType Kind, bool On) override
    {
        if (Floor < 0 || Floor >= 64)
            return;
        quint64& mask = buttons(Door, Kind);
        mask = On ? mask | (quint64(1) << Floor) : mask & ~(quint64(1) << Floor);
        Changed();
    }
    void SetButtonsActive(int Door, TButtonType Kind, quint64 Mask) override
    {
        buttons(Door, Kind) = Mask;
        Changed();
    }
    void SetAllButtonsActive(int Door, TButtonType Kind, bool On) override
    {
        buttons(Door, Kind) = On ? ~quint64(0) : 0;
        Changed();
    }
    void SetButtonsLocked(int Door, bool CarCalls, quint64 Mask) override
    {
        m_locked[Door & 1][CarCalls ? 1 : 0] = Mask;
        Changed();
    }
    void SetButtonsBoxed(int Door, bool CarCalls, quint64 Mask) override
    {
        m_boxed[Door & 1][CarCalls ? 1 : 0] = Mask;
        Changed();
    }

private:
    quint64& buttons(int door, TButtonType kind) { return m_buttons[door & 1][int(kind)]; }

    TCabinStates m_cabin;
    quint64 m_buttons[2][4] = {};
    quint64 m_locked[2][2] = {};
    quint64 m_boxed[2][2] = {};
};

// The overview lift box; its tooltip text is built from the mode texts.
class BenchMiniElevatorImage : public TElevatorControl, public AbstractMiniElevatorImage
{
public:
    explicit BenchMiniElevatorImage(int liftId)
    {
        SetLiftID(liftId);
        SetLiftType(TLiftType::ltGroupLift);
    }

    Kind imageKind() const override { return Kind::MiniElevatorImage; }
    QString GetToolTipHtml() const override
    {
        if (ModeText().isEmpty() && SpecialText().isEmpty())
            return QString();
        return TMonitorParser::BuildTooltipHtml(ModeText(), NameText(), false, 0xFF000000u, ModeBkColor());
    }
    void SetBlinkColor(TColor32 value) override { m_blinkColor = value; }
    AbstractToolWin* ToolWindow() override { return nullptr; }

private:
    TColor32 m_blinkColor;
};

class BenchContainer : public AbstractImageContainer
{
public:
    QList<AbstractMonitorImage*> monitorImages() override { return pictures; }
    QList<AbstractImageContainer*> nestedContainers() override { return {}; }

    QList<AbstractMonitorImage*> pictures;
};

// The first Count pictures of a project over the campus of the capture and
// beyond: a large picture and an overview box for every lift of the capture,
// the large picture of the first group controller (513 in all), then pictures of
// lifts on further couplers, whose lines are not in the capture.
std::vector<std::unique_ptr<TElevatorControl>> makePictures(int count)
{
    std::vector<std::unique_ptr<TElevatorControl>> pictures;
    const auto add = [&](std::unique_ptr<TElevatorControl> picture) {
        if (int(pictures.size()) < count)
            pictures.push_back(std::move(picture));
    };
    for (int k = 1; k <= Couplers; ++k) {
        for (int c = 0; c < LiftsPerGroup; ++c) {
            add(std::make_unique<BenchElevatorImage>(k * 256 + c, TLiftType::ltGroupLift));
            add(std::make_unique<BenchMiniElevatorImage>(k * 256 + c));
        }
        if (k == 1)
            add(std::make_unique<BenchElevatorImage>(256 + GroupBit, TLiftType::ltGroupController));
    }
    for (int k = Couplers + 1; k <= 254 && int(pictures.size()) < count; ++k) {
        for (int c = 0; c < LiftsPerGroup; ++c) {
            add(std::make_unique<BenchElevatorImage>(k * 256 + c, TLiftType::ltGroupLift));
            add(std::make_unique<BenchMiniElevatorImage>(k * 256 + c));
        }
    }
    return pictures;
}

struct Result
{
    int pictures = 0;
    double linesPerSecond = 0;
    // On a machine shared with other work the wall clock counts their time too.
    double linesPerCpuSecond = 0;
    qint64 updatesPerPass = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

Result measure(const QList<QByteArray>& lines, int pictureCount, double seconds)
{
    Result r;
    // Nothing listens on port 1: the link stays unconnected, and the lines that
    // would send a request (a refresh after a silence) send nothing.
    TMonitorModul link(QStringLiteral("localhost"), QStringLiteral("1"), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    std::vector<std::unique_ptr<TElevatorControl>> pictures = makePictures(pictureCount);
    r.pictures = int(pictures.size());
    BenchContainer view;
    for (const auto& picture : pictures)
        view.pictures.append(picture.get());
    link.RegisterImages(&view);

    // One pass that counts the picture updates, so that runs with more pictures
    // show they did the same work; then the timed passes, uncounted.
    qint64 updates = 0;
    std::vector<QMetaObject::Connection> counters;
    for (const auto& picture : pictures)
        counters.push_back(QObject::connect(picture.get(), &TMonitorImage::stateChanged, [&updates] { ++updates; }));
    for (const QByteArray& line : lines)
        link.ProcessLine(line);
    for (const auto& counter : counters)
        QObject::disconnect(counter);
    r.updatesPerPass = updates;

    qint64 done = 0;
    QElapsedTimer clock;
    clock.start();
    const double cpuStart = threadCpuSeconds();
    const qint64 limit = qint64(seconds * 1e9);
    qint64 elapsed = 0;
    while (elapsed < limit) {
        for (const QByteArray& line : lines)
            link.ProcessLine(line);
        done += lines.size();
        elapsed = clock.nsecsElapsed();
    }
    r.linesPerSecond = double(done) / (double(elapsed) / 1e9);
    r.linesPerCpuSecond = double(done) / qMax(1e-9, threadCpuSeconds() - cpuStart);
    return r;
}

QList<QByteArray> readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QList<QByteArray> lines;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
        if (!text.isEmpty())
            lines.append(text);
    }
    return lines;
}

// --- Recording a capture ----------------------------------------------------

void record(const QString& serverBin, const QString& target, qint64 maxBytes, double speed)
{
    QTemporaryDir appData;
    const quint16 port = benchFreePort();
    BenchCampus{}.writeServerFiles(appData.path(), port, speed);

    QProcess server;
    QProcessEnvironment env = benchServerEnvironment(appData.path());
    server.setProcessEnvironment(env);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(serverBin, {QStringLiteral("PORT_%1").arg(port)});
    if (!server.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(serverBin));

    QTcpSocket client;
    for (int attempt = 0; attempt < 100 && client.state() != QAbstractSocket::ConnectedState; ++attempt) {
        client.connectToHost(QHostAddress::LocalHost, port);
        if (!client.waitForConnected(1000)) {
            client.abort();
            QThread::msleep(100);
        }
    }
    if (client.state() != QAbstractSocket::ConnectedState)
        qFatal("cannot connect to the server");

    // What a client showing a large picture of every lift and group controller
    // and an overview box of every lift asks for.
    QByteArray subscribe = "CAMPUS START_RECV_BRIEF\r\n";
    for (int k = 1; k <= Couplers; ++k) {
        for (int c = 0; c < LiftsPerGroup; ++c)
            subscribe += QByteArray::number(k * 256 + c) + " MON START\r\n";
        subscribe += QByteArray::number(k * 256 + GroupBit) + " MON GROUP START\r\n";
    }
    client.write(subscribe);
    client.flush();

    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    while (received.size() < maxBytes && clock.elapsed() < 120000) {
        if (client.waitForReadyRead(1000))
            received += client.readAll();
        if (client.state() != QAbstractSocket::ConnectedState)
            break;
    }
    // Whole lines only.
    received.truncate(qMin(received.size(), maxBytes));
    received.truncate(received.lastIndexOf('\n') + 1);
    benchWriteFile(target, received);
    std::printf("recorded %lld bytes, %lld lines in %.1f s into %s\n", qlonglong(received.size()),
                qlonglong(received.count('\n')), clock.elapsed() / 1000.0, qPrintable(target));

    client.abort();
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(5000);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // The pictures are widgets, but none is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Parser benchmark of the operators' client"));
    parser.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("The recorded server lines."),
                                         QStringLiteral("file"), QStringLiteral(ZARN_BENCH_PARSER_LINES));
    const QCommandLineOption picturesOption(QStringLiteral("pictures"),
                                            QStringLiteral("Registered picture counts, comma-separated."),
                                            QStringLiteral("list"), QStringLiteral("1,513,2000"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Measuring time per count."),
                                           QStringLiteral("s"), QStringLiteral("3"));
    const QCommandLineOption recordOption(QStringLiteral("record"),
                                          QStringLiteral("Record a new capture into this file and stop."),
                                          QStringLiteral("file"));
    const QCommandLineOption bytesOption(QStringLiteral("record-bytes"), QStringLiteral("Size of a new capture."),
                                         QStringLiteral("n"), QStringLiteral("262144"));
    const QCommandLineOption speedOption(QStringLiteral("speed"),
                                         QStringLiteral("Simulated time per real second while recording."),
                                         QStringLiteral("x"), QStringLiteral("2"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("The ZarnServer that records."),
                                          QStringLiteral("path"), QStringLiteral(ZARN_BENCH_SERVER));
    parser.addOptions(
        {linesOption, picturesOption, secondsOption, recordOption, bytesOption, speedOption, serverOption});
    parser.process(app);

    if (parser.isSet(recordOption)) {
        if (parser.value(serverOption).isEmpty())
            qFatal("no ZarnServer was built; name one with --server");
        record(parser.value(serverOption), parser.value(recordOption),
               qMax<qint64>(1024, parser.value(bytesOption).toLongLong()),
               qMax(0.1, parser.value(speedOption).toDouble()));
        return 0;
    }

    InitStatusTexts();
    const QList<QByteArray> lines = readLines(parser.value(linesOption));
    if (lines.isEmpty())
        qFatal("no lines in %s", qPrintable(parser.value(linesOption)));
    const double seconds = qMax(0.1, parser.value(secondsOption).toDouble());
    std::printf("%lld recorded lines from %s, %.1f s per count\n", qlonglong(lines.size()),
                qPrintable(parser.value(linesOption)), seconds);
    std::printf("%10s %14s %14s %22s\n", "pictures", "lines/s", "lines/CPU s", "picture updates/pass");
    for (const QString& text : parser.value(picturesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const Result r = measure(lines, qMax(1, text.toInt()), seconds);
        std::printf("%10d %14.0f %14.0f %22lld\n", r.pictures, r.linesPerSecond, r.linesPerCpuSecond,
                    qlonglong(r.updatesPerPass));
        std::fflush(stdout);
    }
    return 0;
}
