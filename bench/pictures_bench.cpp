// Drawing benchmark of the operators' client: one view with 200 lift pictures
// fed by the real ZarnServer on the stand-in bus (25 groups of 8 moving lifts,
// the campus of bench_fanout at that size). First the large pictures with
// animated doors, then 200 overview boxes. Reports per run the time to insert
// the pictures into the view, the frames the window composed per second, the
// pictures painted per second, the client's CPU seconds per second, how well
// door animations keep their interval, how late a 5 ms probe timer fires (the
// event loop's headroom for the door and blink timers), and the time of the
// first full repaint of all 200 pictures (right after the insert, before any
// was on the screen) and of the next ones. The window is made wide enough to
// show every picture at once, so all of them are drawn as they change.
//
// Offscreen by default; --display shows the view on the screen instead.

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "bench/BenchCampus.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/views/tests/FixtureTree.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TMiniElevatorImage.h"

using namespace client;

namespace {

constexpr int Groups = 25;
constexpr int LiftsPerGroup = 8;
constexpr int Floors = 20;
constexpr int FloorHeight = 3000;

// The project tree of the campus, built in code: groups with their lifts, every
// floor served by door A with one landing call button.
class BenchTree : public FixtureTree
{
public:
    BenchTree()
    {
        for (int k = 1; k <= Groups; ++k) {
            TTreeNodeData* group = add(nullptr, TNodeKind::nkGroup);
            group->Group = std::make_unique<TGroupData>();
            group->Group->KOB = k;
            group->Group->Name = QStringLiteral("Group %1").arg(k);
            setFloors(group, floors(1));
            for (int c = 0; c < LiftsPerGroup; ++c) {
                TTreeNodeData* lift = addLift(group, TNodeKind::nkGroupLift, k, c, 1, 0,
                                              QStringLiteral("%1-%2").arg(k).arg(QChar('A' + c)));
                lift->Lift->KOFloor = Floors - 1;
                setFloors(lift, floors(0));
            }
            m_groups << group;
        }
    }

    QList<TTreeNodeData*> groups() const { return m_groups; }

private:
    static QList<Floor> floors(int callProgram)
    {
        QList<Floor> list;
        for (int i = 0; i < Floors; ++i)
            list.append({i * FloorHeight, QStringLiteral("%1").arg(i, 2), callProgram, 1});
        return list;
    }

    QList<TTreeNodeData*> m_groups;
};

// CPU seconds of the calling thread: the insert's and the repaint's own work,
// whatever else the machine runs.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// CPU seconds of this process, all threads.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Counts the window's composed frames and the pictures' paints.
class PaintCounter : public QObject
{
public:
    int frames = 0;
    int paints = 0;
    QWidget* window = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == window)
            ++frames;
        else if (event->type() == QEvent::Paint && qobject_cast<TMonitorImage*>(watched))
            ++paints;
        return false;
    }
};

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

struct Result
{
    double framesPerSecond = 0;
    double paintsPerSecond = 0;
    double cpuPerSecond = 0;
    // Between two frames of one door animation (ms), and the interval set.
    double doorIntervalMean = 0;
    double doorIntervalP99 = 0;
    double doorTarget = 0;
    double probeP50 = 0;
    double probeP99 = 0;
    double probeMax = 0;
    double insertMs = 0;
    double insertCpuMs = 0;
    double firstRepaintMs = 0;
    double firstRepaintCpuMs = 0;
    double repaintMs = 0;
};

// Runs the event loop, idle between events, for that long.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop for seconds while measuring.
Result measure(QWidget& window, const QList<TElevatorImage*>& large, int seconds)
{
    PaintCounter counter;
    counter.window = &window;
    qApp->installEventFilter(&counter);

    // A 5 ms probe: how late it fires, and the door frames it sees change. The
    // time between two frames of one animation is a frame interval.
    std::vector<double> intervals;
    std::vector<double> frameIntervals;
    std::vector<int> lastFrame(size_t(large.size()), 0);
    std::vector<qint64> lastChange(size_t(large.size()), -1);
    QElapsedTimer probeClock;
    probeClock.start();
    qint64 lastProbe = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = probeClock.nsecsElapsed();
        intervals.push_back(double(now - lastProbe) / 1e6);
        lastProbe = now;
        for (qsizetype i = 0; i < large.size(); ++i) {
            const TElevatorImage* picture = large[i];
            const size_t n = size_t(i);
            if (!picture->DoorTimerActive(0)) {
                lastChange[n] = -1;
                continue;
            }
            const int frame = picture->DoorFrame(0);
            if (frame == lastFrame[n])
                continue;
            if (lastChange[n] >= 0)
                frameIntervals.push_back(double(now - lastChange[n]) / 1e6);
            lastFrame[n] = frame;
            lastChange[n] = now;
        }
    });

    const double cpuBefore = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    lastProbe = probeClock.nsecsElapsed();
    probe.start();
    runFor(seconds * 1000);
    probe.stop();
    const double wall = double(clock.elapsed()) / 1000.0;
    const double cpu = processCpuSeconds() - cpuBefore;
    qApp->removeEventFilter(&counter);

    Result result;
    result.framesPerSecond = counter.frames / wall;
    result.paintsPerSecond = counter.paints / wall;
    result.cpuPerSecond = cpu / wall;
    result.doorIntervalMean =
        frameIntervals.empty()
            ? 0
            : std::accumulate(frameIntervals.begin(), frameIntervals.end(), 0.0) / double(frameIntervals.size());
    result.doorIntervalP99 = percentile(frameIntervals, 0.99);
    result.doorTarget = large.isEmpty() ? 0 : large.first()->AnimatedInterval();
    result.probeP50 = percentile(intervals, 0.5);
    result.probeP99 = percentile(intervals, 0.99);
    result.probeMax = intervals.empty() ? 0 : *std::max_element(intervals.begin(), intervals.end());
    return result;
}

// One full repaint of everything the view holds, off the screen: the first
// (right after the insert, pictures that were never on the screen) and the
// mean of the next ones.
struct Repaint
{
    double firstMs;
    double firstCpuMs;
    double nextMs;
};

Repaint repaintMs(TElevatorScrollBox& view)
{
    QWidget* content = view.ClientWidget();
    // The pictures, not the background between them, and into memory that was
    // written before: the first touch of a new image's pages is not the view's.
    QImage image(content->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QWidget::RenderFlags flags = QWidget::DrawChildren;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuSeconds();
    {
        QPainter painter(&image);
        content->render(&painter, QPoint(), QRegion(), flags);
    }
    const double first = double(clock.nsecsElapsed()) / 1e6;
    const double firstCpu = (threadCpuSeconds() - cpuBefore) * 1000.0;
    const int rounds = 5;
    clock.restart();
    for (int i = 0; i < rounds; ++i) {
        QPainter painter(&image);
        content->render(&painter, QPoint(), QRegion(), flags);
    }
    return {first, firstCpu, double(clock.nsecsElapsed()) / 1e6 / rounds};
}

// Makes the window large enough to show every picture of the view at once.
void showAll(TElevatorScrollBox& view)
{
    const QRect content = view.ClientWidget()->childrenRect();
    const QSize frame = view.size() - view.ClientWidget()->size();
    view.resize(qMax(view.width(), content.right() + 1 + qMax(0, frame.width())),
                qMax(view.height(), content.bottom() + 1 + qMax(0, frame.height())));
    runFor(200);
}

void print(const char* what, int pictures, const Result& r)
{
    std::printf("%-14s %4d pictures: insert %6.1f ms (CPU %6.1f), first full repaint %6.1f ms (CPU %6.1f), "
                "insert + first %6.1f ms (CPU %6.1f), "
                "%6.1f frames/s, %7.0f picture paints/s, %5.2f CPU s/s, "
                "door frames every %4.1f ms (p99 %4.1f, set %2.0f), probe 5 ms p50 %5.1f p99 %5.1f max %6.1f ms, "
                "full repaint %6.1f ms\n",
                what, pictures, r.insertMs, r.insertCpuMs, r.firstRepaintMs, r.firstRepaintCpuMs,
                r.insertMs + r.firstRepaintMs, r.insertCpuMs + r.firstRepaintCpuMs, r.framesPerSecond,
                r.paintsPerSecond, r.cpuPerSecond, r.doorIntervalMean, r.doorIntervalP99, r.doorTarget, r.probeP50,
                r.probeP99, r.probeMax, r.repaintMs);
    std::fflush(stdout);
}

template <class Picture> QList<Picture*> picturesOf(TElevatorScrollBox& view)
{
    QList<Picture*> found;
    for (AbstractMonitorImage* image : view.monitorImages()) {
        if (auto* picture = dynamic_cast<Picture*>(image))
            found << picture;
    }
    return found;
}

// Waits until every picture has heard from its lift, or the time is up.
template <class Picture> void waitForLife(const QList<Picture*>& pictures, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        const bool all = std::all_of(pictures.begin(), pictures.end(),
                                     [](const Picture* p) { return !p->GetStatusText().isEmpty(); });
        if (all)
            return;
        runFor(100);
    }
    std::printf("note: not every picture heard from its lift within %d s\n", ms / 1000);
}

} // namespace

int main(int argc, char* argv[])
{
    bool display = false;
    for (int i = 1; i < argc; ++i)
        display = display || QByteArray(argv[i]) == "--display";
    if (!display)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drawing benchmark of the operators' client"));
    parser.addHelpOption();
    const QCommandLineOption displayOption(QStringLiteral("display"), QStringLiteral("Show the view on the screen."));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Measuring time per run."),
                                           QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption warmupOption(QStringLiteral("warmup"),
                                          QStringLiteral("Time after every picture heard from its lift."),
                                          QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption speedOption(QStringLiteral("speed"), QStringLiteral("Simulation speed of the bus."),
                                         QStringLiteral("x"), QStringLiteral("1"));
    const QCommandLineOption serverOption(QStringLiteral("server"), QStringLiteral("The ZarnServer program."),
                                          QStringLiteral("path"), QStringLiteral(ZARN_BENCH_SERVER));
    parser.addOptions({displayOption, secondsOption, warmupOption, speedOption, serverOption});
    parser.process(app);
    const int seconds = qMax(1, parser.value(secondsOption).toInt());
    const int warmup = qMax(0, parser.value(warmupOption).toInt());

    InitStatusTexts();
    SkyvaneFonts::Install();

    QTemporaryDir appData;
    const quint16 port = benchFreePort();
    BenchCampus campus;
    campus.couplers = Groups;
    campus.liftsPerGroup = LiftsPerGroup;
    campus.floors = Floors;
    campus.writeServerFiles(appData.path(), port, parser.value(speedOption).toDouble());
    QProcess server;
    server.setProcessEnvironment(benchServerEnvironment(appData.path()));
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(parser.value(serverOption), {QStringLiteral("PORT_%1").arg(port)});
    if (!server.waitForStarted(10000))
        qFatal("cannot start %s", qPrintable(parser.value(serverOption)));

    TMonitorModul link(QStringLiteral("127.0.0.1"), QString::number(port), 0, 3000, TMonitorStateEvent(), 1);
    new TMonitorParser(&link);
    QElapsedTimer connecting;
    connecting.start();
    while (!link.State().testFlag(TMonitorState::msReady) && connecting.elapsed() < 30000)
        runFor(50);
    if (!link.State().testFlag(TMonitorState::msReady))
        qFatal("cannot connect to the server");

    std::unique_ptr<TCabinBitmapList> oneDoor(CabinArtwork::oneDoor(nullptr));
    std::unique_ptr<TCabinBitmapList> twoDoors(CabinArtwork::twoDoors(nullptr));
    std::unique_ptr<TBitmap32List> buttons(ButtonArtwork::make(nullptr));
    BenchTree tree;
    TElevatorScrollBox view;
    view.SetBmlCabin1Door(oneDoor.get());
    view.SetBmlCabin2Door(twoDoors.get());
    view.SetBmlButton(buttons.get());
    view.SetNameLabelText(QStringLiteral("200 lifts"));
    view.resize(1600, 900);
    view.show();

    // Large pictures, door animations on.
    QElapsedTimer inserting;
    inserting.start();
    double cpuBefore = threadCpuSeconds();
    view.SetUpdating(true);
    for (TTreeNodeData* group : tree.groups())
        view.InsertNode(&tree, group, 0, 0);
    view.SetUpdating(false);
    const double insertMs = double(inserting.nsecsElapsed()) / 1e6;
    const double insertCpuMs = (threadCpuSeconds() - cpuBefore) * 1000.0;
    Repaint repaint = repaintMs(view);
    showAll(view);
    const QList<TElevatorImage*> large = picturesOf<TElevatorImage>(view);
    link.StartMonitoring(&view);
    waitForLife(large, 60000);
    runFor(warmup * 1000);
    Result result = measure(view, large, seconds);
    result.insertMs = insertMs;
    result.insertCpuMs = insertCpuMs;
    result.firstRepaintMs = repaint.firstMs;
    result.firstRepaintCpuMs = repaint.firstCpuMs;
    result.repaintMs = repaint.nextMs;
    print("large pictures", int(large.size()), result);

    // Overview boxes of the same lifts, on the campus lines.
    link.StopAll();
    view.ClearImages();
    runFor(200);
    view.SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    view.resize(1600, 900);
    inserting.restart();
    cpuBefore = threadCpuSeconds();
    view.SetUpdating(true);
    int row = 0;
    for (TTreeNodeData* group : tree.groups()) {
        view.InsertNode(&tree, group, 4 + (row % 4) * 8 * 42, 30 + (row / 4) * 70);
        ++row;
    }
    view.SetUpdating(false);
    const double boxesInsertMs = double(inserting.nsecsElapsed()) / 1e6;
    const double boxesInsertCpuMs = (threadCpuSeconds() - cpuBefore) * 1000.0;
    repaint = repaintMs(view);
    showAll(view);
    const QList<TMiniElevatorImage*> boxes = picturesOf<TMiniElevatorImage>(view);
    link.StartMonitoring(&view);
    link.StartRecvBrief();
    waitForLife(boxes, 60000);
    runFor(warmup * 1000);
    result = measure(view, {}, seconds);
    result.insertMs = boxesInsertMs;
    result.insertCpuMs = boxesInsertCpuMs;
    result.firstRepaintMs = repaint.firstMs;
    result.firstRepaintCpuMs = repaint.firstCpuMs;
    result.repaintMs = repaint.nextMs;
    print("overview boxes", int(boxes.size()), result);

    link.StopAll();
    server.terminate();
    if (!server.waitForFinished(5000)) {
        server.kill();
        server.waitForFinished(5000);
    }
    return 0;
}
