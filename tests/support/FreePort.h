#pragma once

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QUdpSocket>

// A loopback port nobody listens on, for a program a test starts and tells
// the port. The port is chosen below the range the system hands out for
// outgoing connections: between the probe and the program's own bind, any
// connection of a test running beside this one could otherwise take it.
namespace FreePort {

inline quint16 lowestEphemeral()
{
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> bounds = range.readAll().simplified().split(' ');
        bool ok = false;
        const int low = bounds.value(0).toInt(&ok);
        if (ok && low > 1024 && low <= 65535)
            return quint16(low);
    }
    return 32768;
}

template <class Probe> quint16 pick(Probe probe)
{
    const int low = 10000;
    const int high = lowestEphemeral();
    for (int attempt = 0; high > low && attempt < 200; ++attempt) {
        const auto port = quint16(QRandomGenerator::global()->bounded(low, high));
        if (probe(port))
            return port;
    }
    return 0;
}

inline quint16 tcp()
{
    return pick([](quint16 port) {
        QTcpServer server;
        return server.listen(QHostAddress::LocalHost, port);
    });
}

inline quint16 udp()
{
    return pick([](quint16 port) {
        QUdpSocket socket;
        return socket.bind(QHostAddress::LocalHost, port);
    });
}

} // namespace FreePort
