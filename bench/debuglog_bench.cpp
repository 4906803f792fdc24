// Debugger log benchmark of the operators' client: a flood of debug lines
// (by default 1,000,000 lines of 72 characters) handed to the real server
// debugger window as the parser hands them, the window never shown, as when a
// controller keeps emitting debug text. Prints the process's resident memory
// before the flood, every tenth of the way and at the end, the lines per
// second, the CPU time per line, and the characters the log keeps.
//
// --link sends the same flood as "CAMPUS DEBUGMSG" lines from a thread of its
// own over a loopback socket to the real connection, its receive queue and
// the real parser, with the debugger window registered and never shown, and
// --events of the lines "CAMPUS EVENT" lines among them. After the flood one
// more line goes out; the time until the parser has handed it on is how late
// the client answers. Prints the client's CPU time per line, the lines its
// queue dropped, and the events that reached the main window.

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include "client/core/MonitorWindows.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/debugger/TfrmDebug.h"

using namespace client;

namespace {

using SteadyClock = std::chrono::steady_clock;

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The text of debug line i, as hex.
QByteArray debugHex(int i, int length)
{
    return QByteArray::number(i).rightJustified(10, '0').leftJustified(length, '.').toHex().toUpper();
}

int runDirect(int lines, int length)
{
    TfrmDebug debug({});
    const qint64 before = residentKb();
    std::printf("lines %d of %d characters, window never shown\n", lines, length);
    std::printf("%10s %12s\n", "lines", "RSS MiB");
    std::printf("%10d %12.1f\n", 0, before / 1024.0);
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = threadCpuSeconds();
    for (int i = 1; i <= lines; ++i) {
        debug.AddLogLine(QStringLiteral("NEWLINE") + QString::fromLatin1(debugHex(i, length)));
        if (i % qMax(1, lines / 10) == 0)
            std::printf("%10d %12.1f\n", i, residentKb() / 1024.0);
    }
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 after = residentKb();
    std::printf("lines/s %.0f; CPU %.2f us per line; RSS %.1f -> %.1f MiB (%+.1f); the log keeps %d characters\n",
                seconds > 0 ? lines / seconds : 0.0, cpu * 1e6 / lines, before / 1024.0, after / 1024.0,
                (after - before) / 1024.0, debug.ServerLogPage()->CharacterCount());
    return 0;
}

// The event of the flood's event lines, and that of the line sent after the flood.
constexpr int FloodEvent = 998;
constexpr int ProbeEvent = 999;

// The main window as the parser sees it: counts the flood's events, and marks
// when the line sent after the flood arrives. An event, so that a full queue
// keeps it as it keeps the flood's events.
class CountingMainWindow : public AbstractMainWindow
{
public:
    void UpdateLiftFailure(const QString&, int, int, int, int) override {}
    void UpdateEscalatorFailure(int, const QString&) override {}
    void AddCriticalEvent(const QString&, int, int EventId, const QString&, const QString&) override
    {
        if (EventId == FloodEvent) {
            ++events;
        } else if (EventId == ProbeEvent) {
            answered = SteadyClock::now();
            done = true;
        }
    }
    void SetActionVar(int, int) override {}
    bool EventViewerChecked() const override { return false; }
    void ShowWarning(const QString&) override {}

    int events = 0;
    bool done = false;
    SteadyClock::time_point answered;
};

// Takes the connection's socket as it is: the writer thread owns it.
class FloodServer : public QTcpServer
{
public:
    std::atomic<qintptr> socket{-1};

protected:
    void incomingConnection(qintptr descriptor) override { socket = descriptor; }
};

bool sendAll(int descriptor, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(descriptor, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

int runLink(int lines, int length, int events)
{
    QTemporaryDir appData;
    qputenv("COMMON_APPDATA", appData.path().toLocal8Bit());
    FloodServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen on loopback\n");
        return 1;
    }
    TfrmDebug debug({});
    CountingMainWindow mainWindow;
    MonitorWindows windows = monitorWindows();
    windows.frmDebug = &debug;
    windows.MainForm = &mainWindow;
    setMonitorWindows(windows);

    // The flood as the server writes it, made before the clock starts.
    const int every = events > 0 ? qMax(1, lines / events) : 0;
    int eventLines = 0;
    QByteArray flood;
    flood.reserve(qsizetype(lines) * (2 * length + 40));
    for (int i = 1; i <= lines; ++i) {
        if (every > 0 && i % every == 0 && eventLines < events) {
            flood += "CAMPUS EVENT 0100A3C4D510 256 05.03.24-10:15:30,250 " + QByteArray::number(FloodEvent) +
                     " 00010000\r\n";
            ++eventLines;
        } else {
            flood += "CAMPUS DEBUGMSG 256 NEWLINE " + debugHex(i, length) + "\r\n";
        }
    }
    const QByteArray probe =
        "CAMPUS EVENT 0100A3C4D510 256 05.03.24-10:15:31,000 " + QByteArray::number(ProbeEvent) + " 00010000\r\n";

    TMonitorModul link(QStringLiteral("127.0.0.1"), QString::number(server.serverPort()), 0, 3000, {}, 0);
    new TMonitorParser(&link);
    QElapsedTimer wait;
    wait.start();
    while (server.socket < 0 && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    while (!link.State().testFlag(TMonitorState::msReady) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (server.socket < 0 || !link.State().testFlag(TMonitorState::msReady)) {
        std::fprintf(stderr, "the link did not connect\n");
        return 1;
    }
    std::printf("%d lines of %d characters through the link, %d of them events, window never shown\n", lines, length,
                eventLines);

    SteadyClock::time_point probeSent;
    const int descriptor = int(server.socket.load());
    const double cpuBefore = threadCpuSeconds();
    const qint64 before = residentKb();
    QElapsedTimer clock;
    clock.start();
    std::thread writer([&] {
        if (sendAll(descriptor, flood)) {
            probeSent = SteadyClock::now();
            sendAll(descriptor, probe);
        }
    });
    while (!mainWindow.done && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double cpu = threadCpuSeconds() - cpuBefore;
    const double seconds = clock.elapsed() / 1000.0;
    writer.join();
    ::close(descriptor);
    if (!mainWindow.done) {
        std::fprintf(stderr, "the line after the flood never arrived\n");
        return 1;
    }
    const double late = std::chrono::duration<double>(mainWindow.answered - probeSent).count();
    std::printf("client CPU %.2f s, %.2f us per line; wall %.2f s; the line after the flood answered %.3f s after "
                "it was sent\n",
                cpu, cpu * 1e6 / lines, seconds, late);
    std::printf("lines dropped by the queue %lld; events reached the main window %d of %d; RSS %.1f -> %.1f MiB; "
                "the log keeps %d characters\n",
                static_cast<long long>(link.DroppedLineCount()), mainWindow.events, eventLines, before / 1024.0,
                residentKb() / 1024.0, debug.ServerLogPage()->CharacterCount());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Floods the debugger window's log and reports its cost."));
    options.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Lines to send (1000000)."),
                                         QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption lengthOption(QStringLiteral("length"), QStringLiteral("Characters per line (72)."),
                                          QStringLiteral("n"), QStringLiteral("72"));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Send the lines over a socket to the connection and parser."));
    const QCommandLineOption eventsOption(QStringLiteral("events"),
                                          QStringLiteral("With --link: event lines among the lines (0)."),
                                          QStringLiteral("n"), QStringLiteral("0"));
    options.addOption(linesOption);
    options.addOption(lengthOption);
    options.addOption(linkOption);
    options.addOption(eventsOption);
    options.process(app);
    const int lines = qMax(1, options.value(linesOption).toInt());
    const int length = qMax(10, options.value(lengthOption).toInt());
    if (options.isSet(linkOption))
        return runLink(lines, length, qBound(0, options.value(eventsOption).toInt(), lines));
    return runDirect(lines, length);
}
