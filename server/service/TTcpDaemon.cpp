/*
 * Accepts TCP clients, queues the protocol lines they send, and runs them against the bus kernel,
 * the campus, the file transfer, the modem and four monitor lists. A new connection is checked
 * against loopback, the allowed subnets and the client limit, then its signals are wired. Each
 * received line goes into that client's queue, and a single queued WorkQueues pass hands it to
 * Execute, which dispatches on the classified command. Kernel notices arrive in onKernelNotice:
 * job results go to the campus or file transfer, and other bus messages go to the monitor lists by
 * controller. StartServer opens the kernel before listening, and m_ready holds back every queued
 * line until the ready timer fires; any kernel close clears it again.
 */
#include "server/service/TTcpDaemon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "server/service/DurationText.h"
#include "server/bus/BusCommandEncoder.h"
#include "server/bus/BusMessageDecoder.h"
#include "server/bus/ControllerDebugLog.h"
#include "server/bus/ModemLink.h"
#include "server/bus/RawUdpBridge.h"
#include "server/service/IDaemonWindow.h"
#include "server/storage/ServerDatabase.h"
#include "server/campus/TCampusScan.h"
#include "server/files/TFileTransfer.h"
#include "server/service/TSrvMonList.h"
#include "server/service/TTcpSrvClient.h"
#include "platform/buscore/buscore.h"
#include "shared/BusIds.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolLine.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/ProcessAndDataFolder.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerNet, "server.net")
Q_LOGGING_CATEGORY(lcServerBus, "server.bus")

using ProtocolCommand::Id;

namespace {

// Bytes from clients and the bus are read as Windows-1252, so every byte maps to one character and
// nothing is rejected as bad encoding.
QString text(QByteArrayView bytes)
{
    return Win1252::toUnicode(bytes);
}

// True only for a non-empty run of ASCII digits: QChar::isDigit also accepts other scripts'
// digits, and all of those have codes above '9'. For example, "042" gives true, while "" and "4a"
// give false.
bool isDecimal(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    return true;
}

// The words behind position 'from' as the client sent them (a trailing blank
// gives no extra word).
QList<QByteArray> sentWordsFrom(const QByteArray& line, int from)
{
    // Splitting on single blanks keeps empty words where blanks are doubled, so the text keeps its
    // spacing. For example, "A B C D " splits into five words, the last one empty; that one is
    // dropped, and from 2 gives "C","D". Only one trailing empty word is removed.
    QList<QByteArray> words = line.split(' ');
    if (!line.isEmpty() && line.endsWith(' '))
        words.removeLast();
    return words.mid(from);
}

} // namespace

TTcpDaemon::TTcpDaemon(const Setup& setup, BusKernel* kernel, IDaemonWindow* window, const DaemonParts& parts,
                       QObject* parent)
    : QObject(parent), m_port(setup.port), m_kernel(kernel), m_window(window),
      m_sleep([](int ms) { QThread::msleep(ulong(ms)); }), m_allowedClients(setup.allowedClients),
      m_maxLineLength(setup.maxLineLength), m_maxClientOutput(setup.maxClientOutput)
{
    // tickCount() reads this clock, so ticks are milliseconds since the daemon was built.
    m_clock.start();
    m_tmpFolder = setup.tmpFolder;
    // The default folder includes the port, so daemons on different ports keep separate temporary
    // files.
    if (m_tmpFolder.isEmpty())
        m_tmpFolder = GetCommonAppDataFolder() + QStringLiteral("/Brightmoor/Zarn-Server/tmp/") + m_port + '/';
    // Later code appends file names directly, as in m_tmpFolder + "campus.xml", so the slash must
    // be there.
    if (!m_tmpFolder.endsWith('/'))
        m_tmpFolder += '/';
    QDir().mkpath(m_tmpFolder);

    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &TTcpDaemon::onNewConnection);
    // A failed accept is not retried here; the window's restart timer takes over.
    connect(m_server, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        LogServer(QStringLiteral("Server exception occured: QTcpServer: ") + m_server->errorString());
        LogServer(QStringLiteral("Try to Restart Server"));
        m_window->StartRestartTimer();
    });
    m_readyTimer = new QTimer(this);
    m_readyTimer->setSingleShot(true);
    // A coarse timer may fire up to 5 % early; lines must never run before the delay.
    m_readyTimer->setTimerType(Qt::PreciseTimer);
    connect(m_readyTimer, &QTimer::timeout, this, &TTcpDaemon::ReadyTimer);
    connect(m_kernel, &BusKernel::noticeReceived, this, &TTcpDaemon::onKernelNotice);
    connect(m_kernel, &BusKernel::noticesDropped, this, [this](quint64 count, quint64 total) {
        LogServer(QStringLiteral("Bus messages dropped, server overloaded: %1 (%2 since start)").arg(count).arg(total));
    });

    // Each factory in parts may replace a component. setParent makes the daemon own whichever
    // object was built.
    m_fileTransfer = parts.fileTransfer ? parts.fileTransfer(m_tmpFolder, m_kernel, this)
                                        : new TFileTransfer(m_tmpFolder, m_kernel, this);
    m_fileTransfer->setParent(this);
    m_campus = parts.campus ? parts.campus(this, m_tmpFolder) : new TCampusScan(this, m_tmpFolder);
    m_campus->setParent(this);
    m_campus->SetLiftLogPath(setup.liftLogPath);
    m_campus->SetLiftLogFile(setup.liftLogFile);
    m_campus->SetEmergencyCallLogic(setup.emergencyCallLogic);
    // Every list gets the alive timeout from setup before any client can subscribe.
    auto makeList = [&](int kind) {
        TSrvMonList* list = parts.monList ? parts.monList(kind, m_campus, this) : new TSrvMonList(kind, m_campus, this);
        list->setParent(this);
        list->SetAliveTimeout(setup.aliveTimeoutMs);
        return list;
    };
    m_liftList = makeList(TSrvMonList::Lifts);
    m_keypadList = makeList(TSrvMonList::Keypads);
    m_groupList = makeList(TSrvMonList::Groups);
    m_escalatorList = makeList(TSrvMonList::Escalators);
    m_encoder.reset(parts.encoder ? parts.encoder(m_kernel, m_campus) : new BusCommandEncoder(m_kernel, m_campus));
    m_encoder->SetWindow(m_window);
    m_vktDebug = new ControllerDebugLog(this);
    // The modem waits through sleepMs, so a replaced m_sleep also governs modem waits.
    m_modem = new ModemLink(
        m_kernel, [this](int ms) { sleepMs(ms); }, [this](const QString& line) { LogServer(line); }, this);
    m_modem->setCommandWaitMs(m_timings.modemCommandWaitMs);
    // The bridge reads m_kernelOpen through the lambda on each use, so it always sees the current
    // kernel state.
    m_rawBridge = new RawUdpBridge(
        m_port, m_kernel, [this] { return m_kernelOpen; }, [this](const QString& line) { LogServer(line); }, this);
}

TTcpDaemon::~TTcpDaemon()
{
    // Raw mode is switched off before the kernel closes. A close failure is only logged, so the
    // destructor never throws.
    SetRawMode(false);
    if (m_kernelOpen) {
        m_kernelOpen = false;
        m_ready = false;
        try {
            m_kernel->closeKernel();
        } catch (const std::exception& e) {
            qCWarning(lcServerBus) << "knl_CloseKernel:" << e.what();
        }
    }
    // Disconnecting each live client from this daemon stops its signals from reaching the daemon
    // while it is destroyed.
    for (const auto& client : std::as_const(m_clients)) {
        if (client)
            client->disconnect(this);
    }
    m_server->close();
}

void TTcpDaemon::setModemInit(const QString& init)
{
    m_modem->setInit(init);
}

void TTcpDaemon::setTimings(const DaemonTimings& timings)
{
    m_timings = timings;
    // The modem keeps its own command wait, so new timings must be passed on to it.
    m_modem->setCommandWaitMs(m_timings.modemCommandWaitMs);
}

void TTcpDaemon::setDatabase(ServerDatabase* database)
{
    m_database = database;
    m_encoder->SetDatabase(database);
}

bool TTcpDaemon::isListening() const
{
    return m_server->isListening();
}

quint16 TTcpDaemon::listeningPort() const
{
    return m_server->serverPort();
}

QList<TTcpSrvClient*> TTcpDaemon::clients() const
{
    QList<TTcpSrvClient*> result;
    // m_clients holds QPointers that go null once a client is destroyed; only live clients are
    // returned.
    for (const auto& client : m_clients) {
        if (client)
            result.append(client.data());
    }
    return result;
}

qint64 TTcpDaemon::tickCount() const
{
    return m_clock.elapsed();
}

void TTcpDaemon::sleepMs(int ms)
{
    // Zero and negative waits return at once, without calling m_sleep.
    if (ms > 0)
        m_sleep(ms);
}

// ---------------------------------------------------------------- logs and sending

void TTcpDaemon::LogTraffic(const QString& text)
{
    m_window->AddTrafficLog(text);
}

bool TTcpDaemon::TrafficLogWanted() const
{
    return m_window->TrafficLogWanted();
}

void TTcpDaemon::LogServer(const QString& text)
{
    m_window->AddServerLog(text);
}

void TTcpDaemon::SendToAll(const QByteArray& line)
{
    if (line.isEmpty())
        return;
    const QList<TTcpSrvClient*> all = clients();
    for (TTcpSrvClient* client : all) {
        if (!client->isConnected())
            continue;
        // The logged text drops the last two bytes, the line end. qMin keeps a one-byte line from
        // being chopped past its start; "X\r\n" logs as "X".
        if (m_window->TrafficLogWanted())
            LogTraffic(QStringLiteral("Send to ") + client->peerText() + ':' +
                       text(line.chopped(qMin<qsizetype>(2, line.size()))));
        client->SendStr(line);
    }
}

// Same as SendToAll, but without traffic logging.
void TTcpDaemon::SendToAllQuiet(const QByteArray& line)
{
    if (line.isEmpty())
        return;
    const QList<TTcpSrvClient*> all = clients();
    for (TTcpSrvClient* client : all) {
        if (client->isConnected())
            client->SendStr(line);
    }
}

// ---------------------------------------------------------------- start and stop

void TTcpDaemon::StartServer()
{
    // A kernel that fails to open ends the start here, so the server never listens without a bus.
    // The ready delay depends on whether m_comPort is -1.
    try {
        SetKernelOpen(true);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_OpenKernel: ") + QString::fromUtf8(e.what()));
        m_kernelOpen = false;
    }
    if (!m_kernelOpen) {
        LogServer(QStringLiteral("Kernel Couldn't open Comport"));
        return;
    }
    StartReadyTimer(m_comPort == -1 ? m_timings.readyDelayNoComPortMs : m_timings.readyDelayMs);

    // The else branch also runs when the server is already listening, so a repeated start logs
    // "started" again.
    if (!m_server->isListening() && !m_server->listen(m_bindAddress, quint16(m_port.toUInt()))) {
        LogServer(QStringLiteral("Tcp-Server on Port ") + m_port + QStringLiteral(" cannot listen: ") +
                  m_server->errorString());
    } else {
        // Without a modem there is a single bus, and the database gets bus id 0.
        if (!m_modem->isAllowed() && m_database && m_database->Connected())
            m_database->SetBusId(0);
        QString line =
            QStringLiteral("Tcp-Server on Port ") + m_port + QStringLiteral(" started and waiting for clients. ");
        line += m_maxClients > 0 ? QStringLiteral("Max. %1 Client(s) allowed.").arg(m_maxClients)
                                 : QStringLiteral("Unlimited Number of Clients allowed.");
        if (m_modem->isAllowed())
            line += QStringLiteral(" Modem allowed.");
        LogServer(line);
    }
    m_modem->clearBusId();
}

void TTcpDaemon::StopServer()
{
    // m_stopping is set while clients close, so that a client count reaching 0 with auto-quit does
    // not call StopServer again. The old value is restored, so a nested call leaves the flag set
    // for its caller.
    const bool wasStopping = m_stopping;
    m_stopping = true;
    const QList<TTcpSrvClient*> all = clients();
    for (TTcpSrvClient* client : all)
        client->close();
    m_server->close();
    LogServer(QStringLiteral("Tcp-Server on Port ") + m_port + QStringLiteral(" closed."));
    if (m_window->EvacControlEnabled())
        m_window->SwitchEvacControlOff();
    // Pending events are handled here, while the kernel is still open.
    QCoreApplication::processEvents();
    try {
        SetKernelOpen(false);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_CloseKernel: ") + QString::fromUtf8(e.what()));
    }
    m_stopping = wasStopping;
}

void TTcpDaemon::StartReadyTimer(int ms)
{
    // Queued lines wait from now until ReadyTimer fires. A negative delay is clamped to 0.
    m_ready = false;
    m_readyTimer->start(qMax(0, ms));
}

void TTcpDaemon::ReadyTimer()
{
    m_ready = true;
    // Lines that arrived during the delay are processed at once. The campus loads from campus.xml
    // only without a modem; with a modem, it loads per bus id in ModemState.
    PostWorkQueues();
    if (!m_modem->isAllowed())
        m_campus->LoadOrScan(m_tmpFolder + QStringLiteral("campus.xml"));
}

// ---------------------------------------------------------------- clients

void TTcpDaemon::onNewConnection()
{
    // Every pending connection is taken in one call. The client object is built before the checks,
    // so peerText() can be logged for a refused peer.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* client = new TTcpSrvClient(
            socket, m_maxLineLength > 0 ? m_maxLineLength : LineFramer::DefaultMaxLineLength, this, m_maxClientOutput);
        QHostAddress peer = socket->peerAddress();
        // Loopback is always allowed. Otherwise the first matching entry wins, either inside its
        // subnet or equal to its address. TolerantConversion lets an IPv4-mapped IPv6 peer equal
        // the IPv4 address.
        bool allowed = peer.isLoopback();
        for (const auto& subnet : std::as_const(m_allowedClients)) {
            if (allowed)
                break;
            allowed = peer.isInSubnet(subnet) || peer.isEqual(subnet.first, QHostAddress::TolerantConversion);
        }
        if (!allowed) {
            LogServer(QStringLiteral("Client refused (not in the allowed clients): ") + client->peerText());
            socket->abort();
            client->deleteLater();
            continue;
        }
        // The new client is not yet in m_clients, so the count is of the others. With a limit of 2
        // and two clients connected, the third gets the refusal line and is closed.
        if (m_maxClients > 0 && clients().size() >= m_maxClients) {
            socket->write(QByteArray(ProtocolWords::MaxClientsConnected) + "\r\n");
            client->close();
            client->deleteLater();
            continue;
        }
        // The client is appended before ClientConnect, so the count it logs includes the new
        // client.
        m_clients.append(client);
        ClientConnect(client);
    }
}

void TTcpDaemon::ClientConnect(TTcpSrvClient* client)
{
    const QString report = QStringLiteral("Client connecting: ") + client->peerText();
    LogServer(report);
    ClientCountChanged(int(clients().size()));
    // A line that is too long or a full output queue aborts the connection. Socket errors are only
    // traffic-logged.
    connect(client, &TTcpSrvClient::lineReceived, this, &TTcpDaemon::ClientDataAvailable);
    connect(client, &TTcpSrvClient::disconnected, this, &TTcpDaemon::ClientDisconnect);
    connect(client, &TTcpSrvClient::socketError, this, [this](TTcpSrvClient* c, int code, const QString& message) {
        LogTraffic(QStringLiteral("DataAvailable, Error=%1 (%2)").arg(code).arg(message));
        Q_UNUSED(c)
    });
    connect(client, &TTcpSrvClient::lineTooLong, this, [this](TTcpSrvClient* c) {
        LogServer(QStringLiteral("Client dropped, line too long: ") + c->peerText());
        c->abort();
    });
    connect(client, &TTcpSrvClient::outputFull, this, [this](TTcpSrvClient* c) {
        LogServer(QStringLiteral("Client dropped, output queue full: ") + c->peerText());
        c->abort();
    });
    m_window->ShowBalloon(QStringLiteral("Zarn-Connection-Report"), report);
}

void TTcpDaemon::ClientDataAvailable(TTcpSrvClient* client, const QByteArray& line)
{
    if (line.isEmpty()) {
        LogTraffic(QStringLiteral("Discarded 0 Bytes from ") + client->peerText());
        return;
    }
    if (m_window->TrafficLogWanted())
        LogTraffic(QStringLiteral("Received %1 Bytes from ").arg(line.size()) + client->peerText() +
                   QStringLiteral(":\r\n") + text(line));
    // The line is only queued here. Commands run from WorkQueues, never inside the socket's
    // signal.
    client->requests().enqueue(line);
    if (m_window->TrafficLogWanted())
        LogTraffic(QStringLiteral("Now %1 Request's in Queue").arg(client->requests().size()));
    PostWorkQueues();
}

void TTcpDaemon::ClientDisconnect(TTcpSrvClient* client)
{
    // Queued lines are dropped, so none runs for a leaving client. Its subscriptions in all four
    // lists and in the campus go too.
    client->requests().clear();
    m_liftList->RemoveClient(client);
    m_keypadList->RemoveClient(client);
    m_groupList->RemoveClient(client);
    m_escalatorList->RemoveClient(client);
    m_campus->RemoveXmlClient(client);
    m_campus->StopRecvBrief(client);
    m_campus->CancelErrorScan(client);

    // The leaving client is still counted, so count 1 means it was the last. With the modem in
    // use, the campus is cleared and the line is hung up. count - 1 reports the number after
    // removal.
    const int count = int(clients().size());
    if (m_modem->inUse() && count == 1) {
        m_campus->Clear();
        m_modem->hangUp(m_timings.lastModemClientWaitMs);
        m_modem->setInUse(false);
    }

    const QString report = QStringLiteral("Client disconnecting: ") + client->peerText() +
                           QStringLiteral(" Duration: ") +
                           formatDuration(client->connectTime().secsTo(QDateTime::currentDateTime()));
    LogServer(report);
    // deleteLater is used because this runs inside the client's own disconnected signal.
    m_clients.removeAll(QPointer<TTcpSrvClient>(client));
    client->disconnect(this);
    client->deleteLater();
    ClientCountChanged(count - 1);
    m_window->ShowBalloon(QStringLiteral("Zarn-Connection-Report"), report);
}

void TTcpDaemon::ClientCountChanged(int count)
{
    LogServer(QStringLiteral("Connected Clients=%1").arg(count));
    emit clientCountChanged(count);
    // With auto-quit, the last client leaving stops the server (unless a stop is running) and ends
    // the window.
    if (count == 0 && m_autoQuit) {
        if (!m_stopping)
            StopServer();
        m_window->Terminate();
    }
}

// ---------------------------------------------------------------- request queues

void TTcpDaemon::PostWorkQueues()
{
    // At most one WorkQueues call is queued at a time. The flag is cleared when the pass starts,
    // so lines that arrive during it post another.
    if (m_workPosted)
        return;
    m_workPosted = true;
    QMetaObject::invokeMethod(this, &TTcpDaemon::WorkQueues, Qt::QueuedConnection);
}

void TTcpDaemon::WorkQueues()
{
    m_workPosted = false;
    if (!m_ready)
        return;
    // A copy is walked because a command can change m_clients. The newest client is served first.
    const QList<QPointer<TTcpSrvClient>> all = m_clients;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (*it)
            ProcessRequests(it->data());
    }
    // A pass can leave lines behind (a busy file transfer, a failed line); they
    // must not wait for the next line to arrive.
    if (!m_ready)
        return;
    // One post covers every client with lines left.
    for (const auto& client : std::as_const(m_clients)) {
        if (client && client->hasRequests()) {
            PostWorkQueues();
            break;
        }
    }
}

void TTcpDaemon::ProcessRequests(TTcpSrvClient* client)
{
    // Execute can run the event loop (a kernel reset calls processEvents), so the client may be
    // destroyed after a command; the QPointer ends the loop then. A kernel close clears m_ready,
    // so the remaining lines wait for the ready timer.
    QPointer<TTcpSrvClient> guard(client);
    while (guard && m_ready && guard->hasRequests()) {
        const QByteArray line = guard->requests().dequeue();
        if (m_window->TrafficLogWanted())
            LogTraffic(QStringLiteral(" PROCESSING: ") + text(line));
        const QList<QByteArray> words = ProtocolLine::split(line);
        try {
            // false means the file transfer was busy. That line was already dequeued and answered
            // with a busy status; the client's later lines wait for the next pass.
            if (!Execute(guard.data(), line, words))
                break;
        } catch (const std::exception& e) {
            LogServer(QString::fromUtf8(e.what()));
            break;
        }
    }
}

// ---------------------------------------------------------------- dispatcher

bool TTcpDaemon::Execute(TTcpSrvClient* client, const QByteArray& line, const QList<QByteArray>& words)
{
    const ProtocolCommand::Command cmd = ProtocolCommand::classify(words);
    // The controller number as decimal text is the key of every monitor list.
    const QString lliText = QString::number(cmd.lli);
    switch (cmd.id) {
    case Id::None:
        break;
    case Id::StartLog:
        m_window->SetLogSwitch(true);
        break;
    case Id::StopLog:
        m_window->SetLogSwitch(false);
        break;
    case Id::StatLog:
        m_window->WriteStatistics();
        break;
    case Id::StatReset:
        m_window->ResetByteStatistics();
        break;
    case Id::ResetKernel:
        // A wait that is not a number becomes 0.
        ResetKernel(ProtocolCommand::toIntDef(words[1], 0));
        break;
    case Id::ResetServer:
        LogServer(QStringLiteral("Try to Restart Server"));
        m_window->StartRestartTimer();
        m_fileTransfer->SetBusy(0);
        break;
    case Id::ResetFtx:
        m_fileTransfer->SetBusy(0);
        break;
    case Id::CampusInvalidateXml:
        m_campus->Invalidate(client);
        break;
    case Id::CampusGetXml:
        m_campus->GetXml(client);
        break;
    case Id::CampusStartRecvBrief:
        m_campus->StartRecvBrief(client);
        break;
    case Id::CampusStopRecvBrief:
        m_campus->StopRecvBrief(client);
        break;
    case Id::CampusFetchErrors:
        m_campus->FetchErrors(client, -1);
        break;
    case Id::CampusClearErrors:
        m_campus->ClearErrors();
        break;
    case Id::CampusSetVar:
        ExecuteSetVar(line, words);
        break;
    // Evacuation commands are ignored without a reply when the window has evacuation control off.
    // Word 2 goes to the window as text.
    case Id::CampusStopEvac:
    case Id::CampusStartEvacNormal:
    case Id::CampusStartEvacEmergencyPower:
        if (m_window->EvacControlEnabled()) {
            const auto command = cmd.id == Id::CampusStopEvac ? IDaemonWindow::EvacCommand::Stop
                                 : cmd.id == Id::CampusStartEvacNormal
                                     ? IDaemonWindow::EvacCommand::StartNormal
                                     : IDaemonWindow::EvacCommand::StartEmergencyPower;
            m_window->EvacRequest(command, text(words[2]));
        }
        break;
    case Id::CampusGetModemLog:
        m_campus->SendFile(client, QString::fromLatin1(ProtocolWords::ModemLogFile), m_modem->logFile());
        break;
    case Id::CampusDeleteModemLog:
        // A delete is only tried when a log file is named and exists.
        if (const QString logFile = m_modem->logFile(); !logFile.isEmpty() && QFile::exists(logFile))
            QFile::remove(logFile);
        break;
    case Id::ModemDial:
    case Id::ModemDialCancel:
    case Id::ModemCmd:
    case Id::ModemHangup:
    case Id::ModemOther:
        ExecuteModem(client, cmd.id, line, words);
        break;
    case Id::SetTimeAll:
        m_encoder->StartSetTimeAll();
        break;
    case Id::DoAction:
        ExecuteDoAction(line, words);
        break;
    case Id::FetchErrors:
        m_campus->FetchErrors(client, cmd.lli);
        break;
    case Id::MonStart:
        m_liftList->Add(lliText, client);
        break;
    case Id::MonStop:
        m_liftList->Remove(lliText, client);
        break;
    case Id::MonRefresh:
        m_liftList->Refresh(lliText, client);
        break;
    case Id::MonGroupStart:
        m_groupList->Add(lliText, client);
        break;
    case Id::MonGroupStop:
        m_groupList->Remove(lliText, client);
        break;
    case Id::MonGroupRefresh:
        m_groupList->Refresh(lliText, client);
        break;
    case Id::MonEscalatorStart:
        m_escalatorList->Add(lliText, client);
        break;
    case Id::MonEscalatorStop:
        m_escalatorList->Remove(lliText, client);
        break;
    case Id::MonEscalatorRefresh:
        m_escalatorList->Refresh(lliText, client);
        break;
    // The keypad list has no refresh command; only start and stop reach it.
    case Id::MonKeypadStart:
        m_keypadList->Add(lliText, client);
        break;
    case Id::MonKeypadStop:
        m_keypadList->Remove(lliText, client);
        break;
    case Id::FileGet:
    case Id::FilePut:
        // A busy transfer answers the client with a busy status and returns false, which ends this
        // client's pass.
        if (m_fileTransfer->Busy() != 0) {
            client->SendStr(QByteArray(ProtocolWords::FileStatus) + ' ' + ProtocolWords::Busy + "\r\n");
            return false;
        }
        m_fileTransfer->ClientRequest(client, cmd.lli, words, cmd.id == Id::FilePut);
        break;
    default: // the controller commands of the encoder, ZARN_CUS included
        m_encoder->ControllerCommand(cmd.id, cmd.lli, words);
        break;
    }
    return true;
}

void TTcpDaemon::ExecuteSetVar(const QByteArray& line, const QList<QByteArray>& words)
{
    // The id and the value reach the database: only integers pass.
    int id = 0, value = 0, lli = -1;
    const bool lliOk = words[5].isEmpty() || ProtocolCommand::toInt(words[5], &lli);
    if (!ProtocolCommand::toInt(words[2], &id) || !ProtocolCommand::toInt(words[3], &value) || !lliOk) {
        LogServer(QStringLiteral("Request dropped, not a number: ") + text(line));
        return;
    }
    // Only a value that reached its row is reported.
    if (m_encoder->SetActionVar(id, value, text(words[4]), lli))
        m_campus->SendVar(nullptr, id, value);
}

void TTcpDaemon::ExecuteDoAction(const QByteArray& line, const QList<QByteArray>& words)
{
    // Only the item id must be numeric; words 2 and 3 pass as text.
    int itemId = 0;
    if (!ProtocolCommand::toInt(words[1], &itemId)) {
        LogServer(QStringLiteral("Request dropped, not a number: ") + text(line));
        return;
    }
    m_encoder->DoAction(itemId, text(words[2]), text(words[3]));
}

void TTcpDaemon::ResetKernel(int waitMs)
{
    // The wait is clamped to [0, maxResetKernelWaitMs]. With a maximum of 2000, a request of 9000
    // sleeps 2000, and -5 sleeps 0. The file transfer is cleared after the reopen.
    CloseKernel();
    // The wait comes from a client: keep the server answering.
    sleepMs(qBound(0, waitMs, m_timings.maxResetKernelWaitMs));
    ReopenKernel();
    m_fileTransfer->SetBusy(0);
}

void TTcpDaemon::ExecuteModem(TTcpSrvClient* client, Id id, const QByteArray& line, const QList<QByteArray>& words)
{
    Q_UNUSED(words)
    if (!m_modem->isAllowed()) {
        client->SendStr(QByteArray(ProtocolWords::Modem) + ' ' + ProtocolWords::NotAllowed + "\r\n");
        return;
    }
    const QList<QByteArray> sent = sentWordsFrom(line, 2);
    switch (id) {
    case Id::ModemDial: {
        // Empty words from doubled blanks are dropped. For example, sent words "0","","55" dial "0
        // 55". ModemCmd keeps the words as sent, doubled blanks included.
        QList<QByteArray> parts;
        for (const QByteArray& w : sent) {
            if (!w.trimmed().isEmpty())
                parts.append(w);
        }
        m_modem->dial(parts.join(' '));
        break;
    }
    case Id::ModemDialCancel:
        m_modem->cancelDial();
        break;
    case Id::ModemCmd:
        m_modem->sendCommand(sent.join(' '));
        break;
    case Id::ModemHangup:
        // The hangup first drops all of this client's campus and monitor subscriptions, then hangs
        // up. ModemState(0, false) is reported before noteHangupReported, and it may send a
        // disconnect line to every client and clear the campus.
        m_modem->clearBusId();
        m_modem->setInUse(true);
        m_campus->StopRecvBrief(client);
        m_campus->RemoveXmlClient(client);
        m_campus->CancelErrorScan(client);
        m_liftList->RemoveClient(client);
        m_keypadList->RemoveClient(client);
        m_groupList->RemoveClient(client);
        m_escalatorList->RemoveClient(client);
        m_modem->hangUp(m_timings.modemCommandWaitMs);
        ModemState(0, false);
        m_modem->noteHangupReported();
        m_modem->setInUse(false);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- kernel

void TTcpDaemon::SetKernelOpen(bool open)
{
    if (open) {
        // An open kernel stays as it is. If openKernel throws, the exception is logged and
        // m_kernelOpen keeps its old value.
        if (m_kernelOpen)
            return;
        try {
            m_kernelOpen = m_kernel->openKernel(m_comPort);
            // Only an open kernel is set up; a refusal is reported by the caller.
            if (m_kernelOpen) {
                // Raw notification follows the bridge's state. The three message ids registered
                // here are the ones ModuleMessage handles.
                m_kernel->setNotifyRaw(m_rawBridge->isActive());
                LogServer(QStringLiteral("Kernel opened COM%1").arg(m_comPort) +
                          (m_modem->isAllowed() ? QStringLiteral(" Modem allowed") : QString()));
                m_kernel->setTmpFilePath(m_tmpFolder);
                m_kernel->registerZarnModule(
                    {BusMessageId::DebugText, BusMessageId::SpecialModeState, BusMessageId::DestCallResponse});
            }
        } catch (const std::exception& e) {
            LogServer(QStringLiteral("Kernel Exception: ") + QString::fromUtf8(e.what()));
        }
        return;
    }
    // m_ready goes false and the ready timer stops before the close, so the timer cannot mark a
    // closed kernel ready. "Kernel closed" is logged even when closeKernel throws.
    m_campus->Clear();
    m_kernelOpen = false;
    m_ready = false;
    m_readyTimer->stop();
    QCoreApplication::processEvents();
    try {
        m_kernel->closeKernel();
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("Kernel Exception: ") + QString::fromUtf8(e.what()));
    }
    LogServer(QStringLiteral("Kernel closed COM%1").arg(m_comPort));
}

void TTcpDaemon::CloseKernel()
{
    // Pending events run before the close starts.
    QCoreApplication::processEvents();
    try {
        SetKernelOpen(false);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_CloseKernel: ") + QString::fromUtf8(e.what()));
    }
}

void TTcpDaemon::ReopenKernel()
{
    try {
        SetKernelOpen(true);
    } catch (const std::exception& e) {
        LogServer(QStringLiteral("knl_OpenKernel: ") + QString::fromUtf8(e.what()));
        m_kernelOpen = false;
    }
    // A reopen waits reopenReadyDelayMs, not the startup readyDelayMs, unless there is no COM
    // port.
    if (m_kernelOpen)
        StartReadyTimer(m_comPort == -1 ? m_timings.readyDelayNoComPortMs : m_timings.reopenReadyDelayMs);
    else
        LogServer(QStringLiteral("Kernel Couldn't open Comport"));
}

void TTcpDaemon::onKernelNotice(const KernelNotice& notice)
{
    switch (notice.message) {
    case KNL_MSG_BUSMESSAGE:
        BusMessage(notice.record);
        break;
    case KNL_MSG_FILEXFER:
        try {
            // A failing progress update is only written to the debug log. It reaches neither the
            // clients nor the server log.
            m_fileTransfer->TransferProgress(notice.wParam, notice.length);
        } catch (const std::exception& e) {
            qCWarning(lcServerBus) << "transfer progress:" << e.what();
        }
        break;
    case KNL_MSG_MODULE:
        ModuleMessage(notice.record);
        break;
    case KNL_MSG_MODEM:
        ModemState(notice.wParam, true);
        break;
    case KNL_MSG_RAWBLOCK:
        RawBlock(notice.record);
        break;
    default:
        break;
    }
}

void TTcpDaemon::BusMessage(const QByteArray& record)
{
    using namespace BusMessageDecoder;
    try {
        // Job results that the campus or file transfer consumes stop here. Brief results go on to
        // the lists only while m_msgBrief is set.
        const quint32 kind = kindOf(record);
        bool handled = false;
        switch (kind) {
        case BusJob::FetchErrorList:
        case BusJob::FetchGroupDescription:
        case BusJob::FetchLiftDescription:
        case BusJob::Probe:
        case BusJob::DataBlock:
            handled = m_campus->JobResult(record);
            break;
        case BusJob::Download:
        case BusJob::Upload:
            m_fileTransfer->JobResult(record);
            handled = true;
            break;
        case BusJob::StartBrief:
        case BusJob::StopBrief:
            m_campus->HandleBrief(record);
            handled = !m_msgBrief;
            break;
        case BusJob::StartEvents:
        case BusJob::StopEvents:
            handled = m_campus->HandleEvent(record);
            break;
        case BusJob::StartGroupMode:
            handled = m_campus->HandleGroupMode(record);
            break;
        case BusJob::StartEscalator:
            handled = m_campus->HandleEscalator(record);
            break;
        default:
            break;
        }
        if (handled)
            return;

        const QString lliText = QString::number(lliOf(record));
        const qint64 tick = tickCount();
        // made once: every item of the controller is handed them
        const TSrvMonList::ServerLog log = [this](const QString& line) { LogServer(line); };
        const TSrvMonList::Delivery deliver = [&](MonItemTarget& item, const TSrvMonList::ServerLog& itemLog) {
            deliverToItem(item, record, tick, m_minPosChange, itemLog);
        };
        // The 64-bit mask is built from two 32-bit words, the high one at offset 19 and the low
        // one at 15. High 0x1 and low 0x2 give 0x100000002. Masks reach only the lift and group
        // lists, and the return keeps them from the others.
        if (BusJob::isCallMask(int(kind)) && messageIdOf(record) == BusMessageId::CallMask) {
            const int slot = callMaskSlot(kind);
            const quint64 mask = (quint64(word32At(record, 19)) << 32) | word32At(record, 15);
            m_liftList->ForEachItemCallMask(lliText, slot, mask, tick, deliver, log);
            m_groupList->ForEachItemCallMask(lliText, slot, mask, tick, deliver, log);
            return;
        }
        // One kind can match several lists; each predicate is checked on its own.
        if (forLifts(kind))
            m_liftList->ForEachItem(lliText, deliver, log);
        if (forGroups(kind))
            m_groupList->ForEachItem(lliText, deliver, log);
        if (forKeypads(kind))
            m_keypadList->ForEachItem(lliText, deliver, log);
        if (forEscalators(kind))
            m_escalatorList->ForEachItem(lliText, deliver, log);
    } catch (const std::exception& e) {
        LogServer(QString::fromUtf8(e.what()));
    }
}

void TTcpDaemon::ModuleMessage(const QByteArray& record)
{
    using namespace BusMessageDecoder;
    try {
        const int lli = int(word32At(record, KNL_MOD_LLI));
        switch (word16At(record, KNL_MOD_ID)) {
        case BusMessageId::DebugText: {
            // Byte 11 is the text length, and text is read from offset 16. A record with byte 10
            // non-zero or an empty text is skipped.
            const int length = byteAt(record, 11);
            if (byteAt(record, 10) != 0 || length == 0)
                break;
            QByteArray bytes = record.mid(16, length);
            // Text without a leading newline continues the last line, if there is one. Otherwise
            // it starts a new line with a timestamp and the low 16 bits of lli as four uppercase
            // hex digits; lli 300 gives "012C". The bool tells SendDebugMsg whether the line is
            // new.
            const bool newLine = bytes.startsWith('\n');
            if (newLine)
                bytes.remove(0, 1);
            const QString debugText = text(bytes);
            if (!newLine && !m_vktDebug->isEmpty()) {
                m_campus->SendDebugMsg(m_vktDebug->appendToLastLine(debugText), false, lli);
            } else {
                const QString line = QLatin1Char('[') +
                                     QDateTime::currentDateTime().toString(QStringLiteral("dd.MM. hh:mm:ss,zzz")) +
                                     QStringLiteral(" LLI=") +
                                     QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() +
                                     QStringLiteral("]=>") + debugText;
                m_vktDebug->addLine(line);
                m_campus->SendDebugMsg(line, true, lli);
            }
            break;
        }
        case BusMessageId::SpecialModeState:
            m_campus->SetSpecialMode(lli, record.mid(4));
            break;
        case BusMessageId::DestCallResponse:
            m_campus->SendDestCallResp(record.mid(4));
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        qCWarning(lcServerBus) << "module message:" << e.what();
    }
}

// ---------------------------------------------------------------- modem

void TTcpDaemon::SetModemInUse(bool use)
{
    m_modem->setInUse(use);
}

void TTcpDaemon::ModemState(quintptr state, bool fromKernel)
{
    // passState decides whether this state is reported at all. States 0 to 3 get protocol words,
    // and any other state is sent as its number to every client.
    if (!m_modem->passState(state, fromKernel))
        return;

    const QString busIdText = m_modem->busIdText();
    QByteArray line = ProtocolWords::Modem;
    switch (state) {
    case 0:
        line += QByteArray(" ") + ProtocolWords::Disconnect;
        break;
    case 1:
        line += QByteArray(" ") + ProtocolWords::Connect + ' ' + Win1252::fromUnicode(busIdText);
        break;
    case 2:
        line += QByteArray(" ") + ProtocolWords::Busy;
        break;
    case 3:
        line += QByteArray(" ") + ProtocolWords::DialError;
        break;
    default:
        line += ' ' + QByteArray::number(quint64(state));
        break;
    }
    SendToAll(line + "\r\n");

    switch (state) {
    case 1: {
        // A bus id "12-7" is logged as not a number and skips the database, but the campus still
        // loads campus_127.xml.
        m_modem->markConnected();
        // The bus id names the campus file and a database row: a text that is not a
        // plain number is reported, and the campus still loads from its digits.
        const bool decimal = isDecimal(busIdText);
        if (!decimal)
            LogServer(QStringLiteral("Modem-Connect: Bus-ID \"") + busIdText + QStringLiteral("\" is not a number"));
        if (decimal && m_database && m_database->Connected()) {
            try {
                m_database->SetBusId(busIdText.toInt());
            } catch (const std::exception& e) {
                LogServer(QString::fromUtf8(e.what()));
            }
        }
        QString digits;
        for (QChar c : busIdText) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                digits += c;
        }
        m_campus->LoadOrScan(m_tmpFolder + QStringLiteral("campus_") + digits + QStringLiteral(".xml"));
        break;
    }
    case 0:
        // After a disconnect, the campus subscriptions are dropped with no client given, the
        // campus is cleared and the modem log is written.
        m_campus->RemoveXmlClient(nullptr);
        m_campus->StopRecvBrief(nullptr);
        m_campus->CancelErrorScan(nullptr);
        m_campus->Clear();
        m_modem->writeLog();
        break;
    default:
        // Busy, dial error and unknown states all make the modem forget the call.
        m_modem->forgetCall();
        break;
    }
}

// ---------------------------------------------------------------- raw mode

void TTcpDaemon::SetRawMode(bool on)
{
    // Raw mode lives in the bridge; SetKernelOpen also passes its state to the kernel.
    m_rawBridge->setActive(on);
}

void TTcpDaemon::RawBlock(const QByteArray& block)
{
    m_rawBridge->forwardBlock(block);
}

} // namespace server
