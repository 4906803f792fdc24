/*
 * Accepts loopback TCP clients, cuts their input into lines and routes each request: DEMO commands
 * load the campus or start and stop the step timer, CAMPUS and MON requests change what a client
 * subscribes to, and calls go to the campus. Each client keeps its own line framer, its sets of
 * subscribed lifts, groups and escalators, and a campus flag. The timer's step and each call
 * return audience-tagged lines, and dispatch sends each line to every client whose sets or flag
 * match it. Loading a campus resends full state to every current subscription. A client lives from
 * its connection until its socket reports disconnected.
 */
#include "platform/demoserver/DemoServer.h"

#include <QLoggingCategory>
#include <QTcpSocket>

#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace demoserver {

namespace W = ProtocolWords;

namespace {

Q_LOGGING_CATEGORY(lcDemo, "demo.server")

constexpr int GroupBit = 0x10;

// Accepts only a decimal word in 0..65535; "x" fails, and handleLine then ignores the line. lli is
// written even on failure.
bool toLli(const QByteArray& word, int& lli)
{
    bool ok = false;
    lli = word.toInt(&ok);
    return ok && lli >= 0 && lli <= 0xFFFF;
}

} // namespace

// The timer is only set up here; play begins only on DEMO START.
DemoServer::DemoServer(int tickMs, QObject* parent) : QObject(parent)
{
    m_timer.setInterval(tickMs);
    connect(&m_timer, &QTimer::timeout, this, &DemoServer::step);
    connect(&m_server, &QTcpServer::newConnection, this, &DemoServer::acceptClients);
}

// The lambdas hold raw Client pointers and the sockets are children of this server, destroyed
// after m_clients. Cutting their signals first keeps a late disconnected from reaching dropClient
// once the clients are gone.
DemoServer::~DemoServer()
{
    for (const auto& client : m_clients) {
        if (client->socket)
            client->socket->disconnect(this);
    }
}

bool DemoServer::listen(quint16 port, QString* error)
{
    // Port 0 lets the system pick a free port, which serverPort then reports; the tests rely on
    // this.
    if (m_server.listen(QHostAddress::LocalHost, port)) {
        qCInfo(lcDemo) << "demo server listening on 127.0.0.1 port" << m_server.serverPort();
        return true;
    }
    if (error)
        *error = m_server.errorString();
    return false;
}

void DemoServer::acceptClients()
{
    // One newConnection may stand for several connections, so all pending ones are taken.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto client = std::make_unique<Client>();
        client->socket = socket;
        // The pointer stays valid while the vector grows, because each Client sits in its own heap
        // block owned by its unique_ptr.
        Client* raw = client.get();
        m_clients.push_back(std::move(client));
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readClient(raw); });
        connect(socket, &QTcpSocket::disconnected, this, [this, raw] { dropClient(raw); });
        qCInfo(lcDemo) << "client connecting:" << socket->peerAddress().toString() << socket->peerPort();
    }
}

void DemoServer::readClient(Client* client)
{
    // The QPointer is null once the socket has been deleted.
    if (!client->socket)
        return;
    // feed returns false on an over-long line. The complete lines before it are still handled
    // below, and only then is the client closed.
    const bool fits = client->framer.feed(client->socket->readAll());
    while (client->framer.hasLine()) {
        const QByteArray line = client->framer.takeLine();
        if (!line.isEmpty())
            handleLine(*client, line);
    }
    if (!fits) {
        qCWarning(lcDemo) << "a client sent an over-long line; closing it";
        // Abort leads to disconnected and so to dropClient, which erases this client; nothing may
        // touch client after it.
        client->socket->abort();
    }
}

void DemoServer::dropClient(Client* client)
{
    for (auto it = m_clients.begin(); it != m_clients.end(); ++it) {
        if (it->get() != client)
            continue;
        // deleteLater, because this runs inside the socket's own disconnected signal.
        if (client->socket)
            client->socket->deleteLater();
        m_clients.erase(it);
        qCInfo(lcDemo) << "client disconnecting;" << m_clients.size() << "left";
        // Signalled only when the count falls to zero; with AUTOQUIT, main quits on it.
        if (m_clients.empty())
            emit lastClientLeft();
        return;
    }
}

void DemoServer::send(Client& client, const QByteArray& line)
{
    // Lines to a gone or closing socket are dropped without notice.
    if (client.socket && client.socket->state() == QAbstractSocket::ConnectedState)
        client.socket->write(line + "\r\n");
}

void DemoServer::sendAll(Client& client, const QList<QByteArray>& lines)
{
    for (const QByteArray& line : lines)
        send(client, line);
}

void DemoServer::handleLine(Client& client, const QByteArray& line)
{
    const QList<QByteArray> words = ProtocolLine::split(line);
    if (words[0] == W::Demo) {
        if (words[1] == W::LoadXml) {
            // The file name is the rest of the line: project folders may hold blanks.
            loadCampus(line.mid(qsizetype(qstrlen(W::Demo) + qstrlen(W::LoadXml) + 2)));
        } else if (words[1] == W::Start) {
            // Starting an active timer restarts it, so only the first start is logged.
            if (!m_timer.isActive())
                qCInfo(lcDemo) << "demo started";
            m_timer.start();
        } else if (words[1] == W::Stop) {
            m_timer.stop();
            qCInfo(lcDemo) << "demo stopped";
        }
        return;
    }
    if (words[0] == W::CampusScan) {
        // The client leaves the campus lines until it subscribes again.
        if (words[1] == W::Stop)
            client.campus = false;
        return;
    }
    if (words[0] == W::Campus) {
        if (words[1] == W::StartRecvBrief) {
            client.campus = true;
            sendAll(client, m_campus.campusState());
        } else if (words[1] == W::StopRecvBrief) {
            client.campus = false;
        } else if ((words[1] == W::GetXml || words[1] == W::InvalidateXml) && m_campus.isLoaded()) {
            send(client, QByteArray(W::File) + ' ' + W::CampusXmlFile + ' ' + StrToHexStr(m_campus.fileBytes()));
        }
        return;
    }
    int lli = 0;
    // Every other request must begin with an lli; otherwise it is ignored.
    if (!toLli(words[0], lli))
        return;
    if (words[1] == W::Mon) {
        handleMon(client, lli, words);
    } else if (words[1] == W::CallI) {
        bool ok = false;
        const int floor = words[2].toInt(&ok);
        // The lit lamp goes through dispatch, so only subscribers of the lift see it, the caller
        // included only if it subscribed.
        if (ok)
            dispatch(m_campus.carCall(lli, floor));
    } else if (words[1] == W::CallA) {
        bool ok = false;
        const int floor = words[2].toInt(&ok);
        // In "528 CALLA 3 A UP" the floor is word 2 and the direction word 4. Up is tested first,
        // so a word that holds both counts as up.
        if (ok && (words[4].contains(W::Up) || words[4].contains(W::Down)))
            dispatch(m_campus.landingCall(lli, floor, words[4].contains(W::Up)));
    }
}

void DemoServer::handleMon(Client& client, int lli, const QList<QByteArray>& words)
{
    // Lift subscriptions are "<lli> MON <action>" with the group bit cleared; group and escalator
    // subscriptions put the kind in word 2 and the action in word 3 and keep the lli as given.
    std::set<int>* list = &client.lifts;
    QByteArray action = words[2];
    int id = lli & ~GroupBit;
    if (words[2] == W::Group) {
        list = &client.groups;
        action = words[3];
        id = lli;
    } else if (words[2] == W::Escalator) {
        list = &client.escalators;
        action = words[3];
        id = lli;
    } else if (words[2] == W::Keypad) {
        return; // the demo controllers have no keypad
    }
    // The state is picked by whichever set was chosen above, so one lambda serves START and
    // REFRESH.
    const auto state = [&] {
        if (list == &client.groups)
            return m_campus.groupState(id);
        if (list == &client.escalators)
            return m_campus.escalatorState(id);
        return m_campus.liftState(id);
    };
    if (action == W::Start) {
        // A repeated START leaves the set unchanged but sends the state again.
        list->insert(id);
        sendAll(client, state());
    } else if (action == W::Stop) {
        list->erase(id);
    } else if (action == W::Refresh && list->count(id)) {
        sendAll(client, state());
    }
}

void DemoServer::loadCampus(const QByteArray& fileName)
{
    QString error;
    // The file name arrives as Windows-1252 bytes. On failure the old campus and all subscriptions
    // stay, and nothing is sent.
    if (!m_campus.load(Win1252::toUnicode(fileName), &error)) {
        qCWarning(lcDemo).noquote() << error;
        return;
    }
    qCInfo(lcDemo) << "loaded" << Win1252::toUnicode(fileName) << "with" << m_campus.liftCount() << "lifts and"
                   << m_campus.escalatorCount() << "escalators";
    // The new campus replaces what the subscribers saw so far.
    for (const auto& client : m_clients) {
        // An lli the new campus lacks gives an empty state list, so such a subscriber gets nothing
        // but stays subscribed.
        for (int lli : client->lifts)
            sendAll(*client, m_campus.liftState(lli));
        for (int lli : client->groups)
            sendAll(*client, m_campus.groupState(lli));
        for (int lli : client->escalators)
            sendAll(*client, m_campus.escalatorState(lli));
        if (client->campus)
            sendAll(*client, m_campus.campusState());
    }
}

void DemoServer::step()
{
    // Called on each timer tick; a call between ticks goes through dispatch directly.
    dispatch(m_campus.step());
}

void DemoServer::dispatch(const QList<DemoCampus::Line>& lines)
{
    // Lines go out in the order the campus produced them, so each client sees them in that order.
    for (const DemoCampus::Line& line : lines) {
        for (const auto& client : m_clients) {
            bool wanted = false;
            switch (line.audience) {
            case DemoCampus::Audience::Lift:
                wanted = client->lifts.count(line.lli) > 0;
                break;
            case DemoCampus::Audience::Group:
                wanted = client->groups.count(line.lli) > 0;
                break;
            case DemoCampus::Audience::Escalator:
                wanted = client->escalators.count(line.lli) > 0;
                break;
            case DemoCampus::Audience::Campus:
                wanted = client->campus;
                break;
            }
            if (wanted)
                send(*client, line.text);
        }
    }
}

} // namespace demoserver
