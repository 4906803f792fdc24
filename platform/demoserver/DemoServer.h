#pragma once

#include <memory>
#include <set>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include "platform/demoserver/DemoCampus.h"
#include "shared/ProtocolLine.h"

class QTcpSocket;

namespace demoserver {

// The demo server: speaks the line protocol on a loopback port and plays a
// loaded campus to its clients. It answers "DEMO LOADXML <file>", "DEMO START",
// "DEMO STOP" and "CAMPUSSCAN STOP", the lift, group and escalator subscriptions,
// the campus subscription and request, and car and landing calls; every other
// request is ignored, as the server ignores unknown commands.
class DemoServer : public QObject
{
    Q_OBJECT
public:
    explicit DemoServer(int tickMs, QObject* parent = nullptr);
    ~DemoServer() override;

    // Listens on 127.0.0.1 only: the demo serves the client on its own machine.
    bool listen(quint16 port, QString* error = nullptr);
    quint16 port() const { return m_server.serverPort(); }
    bool isPlaying() const { return m_timer.isActive(); }
    const DemoCampus& campus() const { return m_campus; }
    int clientCount() const { return int(m_clients.size()); }

signals:
    void lastClientLeft();

private:
    struct Client
    {
        QPointer<QTcpSocket> socket;
        LineFramer framer;
        std::set<int> lifts, groups, escalators;
        bool campus = false; // receives the campus lines
    };

    void acceptClients();
    void readClient(Client* client);
    void dropClient(Client* client);
    void handleLine(Client& client, const QByteArray& line);
    void handleMon(Client& client, int lli, const QList<QByteArray>& words);
    void loadCampus(const QByteArray& fileName);
    void step();
    void dispatch(const QList<DemoCampus::Line>& lines);
    static void send(Client& client, const QByteArray& line);
    static void sendAll(Client& client, const QList<QByteArray>& lines);

    QTcpServer m_server;
    QTimer m_timer;
    DemoCampus m_campus;
    std::vector<std::unique_ptr<Client>> m_clients;
};

} // namespace demoserver
