// ZarnDemo PORT_<port> [TICK_<ms>] [AUTOQUIT]
// The demo server the client starts for a project on the demo port.
#include <cstdio>

#include <QCoreApplication>
#include <QStringList>

#include "platform/demoserver/DemoServer.h"

using namespace demoserver;

namespace {

// Returns main's exit code, 1, after a message on stderr.
int fail(const QString& text)
{
    std::fprintf(stderr, "ZarnDemo: %s\n", qPrintable(text));
    return 1;
}

bool numberBehind(const QString& argument, const QString& prefix, int min, int max, int& value)
{
    if (!argument.startsWith(prefix))
        return false;
    const QString digits = argument.mid(prefix.size());
    // Only ASCII digits may follow the prefix, so "PORT_", "PORT_12;x" and "PORT_-1" all fail.
    bool ok = !digits.isEmpty();
    for (const QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // toInt can still fail on a digit string too long for an int.
    value = ok ? digits.toInt(&ok) : 0;
    // Out of range also fails: a port must be 1..65535 and a step time 10..10000 ms.
    return ok && value >= min && value <= max;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int port = 0;
    // Without TICK_ a step comes every 500 ms.
    int tickMs = 500;
    bool autoQuit = false;
    for (const QString& argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("PORT_"))) {
            if (!numberBehind(argument, QStringLiteral("PORT_"), 1, 65535, port))
                return fail(QStringLiteral("bad port: %1").arg(argument));
        } else if (argument.startsWith(QLatin1String("TICK_"))) {
            if (!numberBehind(argument, QStringLiteral("TICK_"), 10, 10000, tickMs))
                return fail(QStringLiteral("bad step time: %1").arg(argument));
        } else if (argument == QLatin1String("AUTOQUIT")) {
            autoQuit = true;
        } else {
            return fail(QStringLiteral("unknown argument: %1").arg(argument));
        }
    }
    // Zero means no PORT_ argument was given.
    if (port == 0)
        return fail(QStringLiteral("usage: ZarnDemo PORT_<port> [TICK_<ms>] [AUTOQUIT]"));

    DemoServer server(tickMs);
    QString error;
    // A demo server already on this port serves the client; this one is not needed.
    if (!server.listen(quint16(port), &error))
        return fail(QStringLiteral("cannot listen on port %1: %2").arg(port).arg(error));
    // Without AUTOQUIT the process runs until it is killed; with it, it ends when the last client
    // leaves, but not before a first one has come.
    if (autoQuit)
        QObject::connect(&server, &DemoServer::lastClientLeft, &app, &QCoreApplication::quit);
    return app.exec();
}
