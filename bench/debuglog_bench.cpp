// Debugger log benchmark of the operators' client: a flood of debug lines
// (by default 1,000,000 lines of 72 characters) handed to the real server
// debugger window as the parser hands them, the window never shown, as when a
// controller keeps emitting debug text. Prints the process's resident memory
// before the flood, every tenth of the way and at the end, the lines per
// second, and the characters the log keeps.

#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>

#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/debugger/TfrmDebug.h"

using namespace client;

namespace {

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Floods the debugger window's log and reports its memory."));
    options.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("Lines to send (1000000)."),
                                         QStringLiteral("n"), QStringLiteral("1000000"));
    const QCommandLineOption lengthOption(QStringLiteral("length"), QStringLiteral("Characters per line (72)."),
                                          QStringLiteral("n"), QStringLiteral("72"));
    options.addOption(linesOption);
    options.addOption(lengthOption);
    options.process(app);
    const int lines = qMax(1, options.value(linesOption).toInt());
    const int length = qMax(10, options.value(lengthOption).toInt());

    TfrmDebug debug({});
    const qint64 before = residentKb();
    std::printf("lines %d of %d characters, window never shown\n", lines, length);
    std::printf("%10s %12s\n", "lines", "RSS MiB");
    std::printf("%10d %12.1f\n", 0, before / 1024.0);
    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= lines; ++i) {
        const QByteArray text = QByteArray::number(i).rightJustified(10, '0').leftJustified(length, '.');
        debug.AddLogLine(QStringLiteral("NEWLINE") + QString::fromLatin1(text.toHex().toUpper()));
        if (i % qMax(1, lines / 10) == 0)
            std::printf("%10d %12.1f\n", i, residentKb() / 1024.0);
    }
    const double seconds = clock.elapsed() / 1000.0;
    const qint64 after = residentKb();
    std::printf("lines/s %.0f; RSS %.1f -> %.1f MiB (%+.1f); the log keeps %d characters\n",
                seconds > 0 ? lines / seconds : 0.0, before / 1024.0, after / 1024.0, (after - before) / 1024.0,
                debug.ServerLogPage()->CharacterCount());
    return 0;
}
