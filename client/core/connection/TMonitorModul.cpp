#include "client/core/connection/TMonitorModul.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "client/core/ClientConvert.h"
#include "client/core/ClientLog.h"
#include "client/core/ClientUi.h"
#include "client/core/ClientGlobals.h"
#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorWindows.h"
#include "client/core/connection/ServerList.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"

namespace client {

TMonitorObject::TMonitorObject(QObject* picture) : QObject(picture) {}

namespace {

TMonitorModul::TSleeper blockingSleeper()
{
    return [](int ms) { QThread::msleep(ulong(ms)); };
}

TMonitorModul::TSleeper& sleeper()
{
    static TMonitorModul::TSleeper current = blockingSleeper();
    return current;
}

} // namespace

TMonitorModul::TSleeper TMonitorModul::SetSleeper(TSleeper Sleeper)
{
    return std::exchange(sleeper(), Sleeper ? std::move(Sleeper) : blockingSleeper());
}

TMonitorModul::TMonitorModul(const QString& Host, const QString& Port, int Language, int DemoPort,
                             TMonitorStateEvent OnStateChange, int AutoReconnect, QObject* parent)
    : QObject(parent)
{
    Q_UNUSED(Language);
    if (ClientUi* ui = clientUi())
        m_tooltipManager = ui->TooltipManager();

    m_viaModem = ClientConvert::SplitModemPort(Port, m_port);
    m_host = Host;
    m_isDemoServer = ClientConvert::StrToIntDef(m_port, 3000) == DemoPort;

    // The client does not wait for the server it starts: a first connect that fails
    // is retried by the reconnect timer.
    if (m_host == QLatin1String("127.0.0.1"))
        StartServerBefore(m_port);
    // Gives the server's modem side a moment before the socket connects.
    if (m_viaModem)
        sleeper()(ModemConnectPauseMs);

    this->OnStateChange = std::move(OnStateChange);

    // The queue timer runs only while lines are waiting; a line is still worked off
    // on the tick after it arrived.
    m_queueTimer = new QTimer(this);
    m_queueTimer->setInterval(1);
    connect(m_queueTimer, &QTimer::timeout, this, &TMonitorModul::QueueTimerTimer);

    m_blinkTimer = new QTimer(this);
    m_blinkTimer->setInterval(1000);
    connect(m_blinkTimer, &QTimer::timeout, this, &TMonitorModul::BlinkTimerTimer);
    m_blinkTimer->start();

    m_socket = new QTcpSocket(this);
    connect(m_socket, &QAbstractSocket::stateChanged, this, &TMonitorModul::SocketChangeState);
    connect(m_socket, &QAbstractSocket::connected, this, [this] { SocketSessionConnected(0, QString()); });
    connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (m_connecting)
            SocketSessionConnected(int(error) + 1, m_socket->errorString());
    });
    connect(m_socket, &QIODevice::readyRead, this, &TMonitorModul::SocketDataAvailable);

    Connect();

    if (AutoReconnect > 0) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setInterval(AutoReconnect * 1000);
        connect(m_reconnectTimer, &QTimer::timeout, this, &TMonitorModul::ReconnectTimerTimer);
        m_reconnectTimer->start();
    }
}

TMonitorModul::~TMonitorModul()
{
    StopAll();
    closeSocket();
}

void TMonitorModul::closeSocket()
{
    // The owner goes away: no more state reports to it.
    disconnect(m_socket, nullptr, this, nullptr);
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        // The stop lines written just before (unsubscribes, "CAMPUSSCAN STOP",
        // "DEMO STOP") must reach the server; an abort would drop them.
        const QDeadlineTimer deadline(CloseFlushTimeoutMs);
        while (m_socket->bytesToWrite() > 0 && !deadline.hasExpired()) {
            if (!m_socket->waitForBytesWritten(int(deadline.remainingTime())))
                break;
        }
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    m_socket->abort();
}

QList<AbstractMonitorImage*> TMonitorModul::Images() const
{
    QList<AbstractMonitorImage*> images;
    for (const RegisteredImage& entry : m_images) {
        if (entry.object)
            images.append(entry.image);
    }
    return images;
}

QList<AbstractKeypadImage*> TMonitorModul::Keypads() const
{
    QList<AbstractKeypadImage*> keypads;
    for (const KeypadEntry& entry : m_keypads) {
        if (entry.object)
            keypads.append(entry.keypad);
    }
    return keypads;
}

void TMonitorModul::pruneLists()
{
    if (m_images.removeIf([](const RegisteredImage& entry) { return entry.object.isNull(); }) > 0)
        rebuildImageIndex();
    m_keypads.removeIf([](const KeypadEntry& entry) { return entry.object.isNull(); });
}

std::array<int, 2> TMonitorModul::imageKeys(AbstractMonitorImage* image)
{
    // The parser matches lift pictures by their lift id and escalator pictures by
    // their escalator id; a picture that offered both is found under either.
    AbstractElevatorControl* lift = image->elevatorControl();
    AbstractEscalatorControl* escalator = image->escalatorControl();
    const int first = ImageKey(PictureId(image));
    const int second = lift && escalator ? ImageKey(escalator->EscalatorID()) : NoImageKey;
    return {first, second == first ? NoImageKey : second};
}

void TMonitorModul::rebuildImageIndex()
{
    m_imageIndex.clear();
    for (RegisteredImage& entry : m_images) {
        if (!entry.object)
            continue;
        entry.keys = imageKeys(entry.image);
        for (const int key : entry.keys) {
            if (key != NoImageKey)
                m_imageIndex[key].append(ImageEntry{entry.object, entry.image});
        }
    }
}

void TMonitorModul::unindexImage(const RegisteredImage& entry)
{
    for (const int key : entry.keys) {
        const auto bucket = m_imageIndex.find(key);
        if (bucket == m_imageIndex.end())
            continue;
        bucket->removeIf([&entry](const ImageEntry& indexed) { return indexed.image == entry.image; });
        if (bucket->isEmpty())
            m_imageIndex.erase(bucket);
    }
}

int TMonitorModul::indexOfImage(const AbstractMonitorImage* image) const
{
    for (int i = 0; i < m_images.size(); ++i) {
        if (m_images[i].image == image && m_images[i].object)
            return i;
    }
    return -1;
}

int TMonitorModul::indexOfKeypad(const AbstractKeypadImage* keypad) const
{
    for (int i = 0; i < m_keypads.size(); ++i) {
        if (m_keypads[i].keypad == keypad && m_keypads[i].object)
            return i;
    }
    return -1;
}

void TMonitorModul::SplitTokens(const QByteArray& Line)
{
    // Written over the words of the line before, so that their buffers are reused.
    ProtocolLine::splitInto(Line, m_tokens);
}

void TMonitorModul::ProcessLine(const QByteArray& Line)
{
    m_parsing = true;
    const auto done = qScopeGuard([this] {
        m_parsing = false;
        // Lines that came in while a caller of its own (playback, a window) had
        // the parser wait for the queue timer, which does not run meanwhile.
        if (!m_draining && !m_lineQueue.isEmpty())
            startQueueTimer();
    });
    SplitTokens(Line);
    if (m_lineHandler)
        m_lineHandler(this, Line);
}

void TMonitorModul::Connect()
{
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    bool ok = false;
    const int port = m_port.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        qCWarning(lcClientNet) << "cannot connect: the port is not a number:" << m_port;
        return;
    }
    m_connecting = true;
    m_framer.clear();
    m_socket->connectToHost(m_host, quint16(port));
}

void TMonitorModul::Disconnect()
{
    m_socket->disconnectFromHost();
}

bool TMonitorModul::isOneLine(const QByteArray& line)
{
    // A CR or LF inside the text would let an argument add a command of its own.
    return line.endsWith("\r\n") && line.indexOf('\r') == line.size() - 2 && line.indexOf('\n') == line.size() - 1;
}

bool TMonitorModul::SendLine(const QByteArray& Line)
{
    if (!isOneLine(Line)) {
        qCWarning(lcClientNet) << "refused to send a line with a line break inside:" << Line.left(80);
        return false;
    }
    if (!isReady() || m_playback)
        return false;
    return m_socket->write(Line) != -1;
}

bool TMonitorModul::send(const QString& line)
{
    return SendLine(Win1252::fromUnicode(line) + "\r\n");
}

bool TMonitorModul::sendDirect(const QString& line)
{
    const QByteArray bytes = Win1252::fromUnicode(line) + "\r\n";
    if (!isOneLine(bytes)) {
        qCWarning(lcClientNet) << "refused to send a line with a line break inside:" << bytes.left(80);
        return false;
    }
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    return m_socket->write(bytes) != -1;
}

void TMonitorModul::changeState(TMonitorStates newState)
{
    const TMonitorStates old = m_state;
    m_state = newState;
    // A new connection is a new client to the server: nothing is subscribed.
    if (!newState.testFlag(TMonitorState::msConnected)) {
        m_recvBrief = false;
        m_startedChannels.clear();
    }
    if (old.testFlag(TMonitorState::msReady) && !newState.testFlag(TMonitorState::msReady)) {
        // The lines received before the loss still belong to the live picture;
        // the veil goes on once they are worked.
        if (m_lineQueue.isEmpty())
            veilImages();
        else
            m_veilWhenWorkedOff = true;
    }
    if (newState.testFlag(TMonitorState::msReady)) {
        m_veilWhenWorkedOff = false;
        if (!old.testFlag(TMonitorState::msReady) && !m_playback)
            tellWindowsLinkDown(false);
    }
    if (OnStateChange)
        OnStateChange(this, old, newState);
}

bool TMonitorModul::WaitsForValues(AbstractMonitorImage* Image)
{
    // Only a large lift picture is told a state ("SYSSTAT"). A group controller's
    // picture is one too: the large picture of the group's first lift, whose
    // lines it is told.
    return Image->imageKind() == AbstractMonitorImage::Kind::ElevatorImage && Image->elevatorControl() &&
           dynamic_cast<AbstractElevatorImage*>(Image);
}

void TMonitorModul::veilImages()
{
    m_veilWhenWorkedOff = false;
    // Recorded lines drive the pictures in playback, not the server.
    if (m_playback)
        return;
    // Without a connection no picture shows the lift as it is now; each one comes
    // alive again with its first value after the reconnect, as after registering.
    for (const RegisteredImage& entry : std::as_const(m_images)) {
        if (!entry.object)
            continue;
        if (entry.image->Enabled())
            entry.image->SetEnabled(false);
        // What the next link tells is all the picture may show.
        if (TMonitorObject* object = entry.image->MonitorObject())
            object->ForgetValues();
    }
    tellWindowsLinkDown(true);
}

void TMonitorModul::tellWindowsLinkDown(bool down)
{
    // The service windows show what the server last said as the pictures do:
    // without the link they must not look live either.
    if (down) {
        for (const KeypadEntry& entry : std::as_const(m_keypads)) {
            auto* display = entry.object ? dynamic_cast<AbstractKeypadDisplay*>(entry.keypad) : nullptr;
            if (!display)
                continue;
            // Past the last cell the display ends the loop; an empty text is all blanks.
            display->SetDisplayChars(0, KeypadCells - 1, QString());
            display->SetOverlayChars(0, KeypadCells - 1, QString());
        }
    }
    const MonitorWindows& windows = monitorWindows();
    if (windows.frmDiagnose)
        windows.frmDiagnose->SetLinkDown(down);
    if (down && windows.frmVktRec)
        windows.frmVktRec->SetRecStatusUnknown();
}

void TMonitorModul::logDrops(qint64 count) const
{
    QString text = QStringLiteral("%1 more received lines dropped (%2 since the link was made)")
                       .arg(count)
                       .arg(m_lineQueue.dropped());
    if (const qint64 vital = m_lineQueue.dropped(ReceivedLineKind::Vital); vital > 0)
        text += QStringLiteral(", %1 of them events, failure states or answers").arg(vital);
    qCWarning(lcClientNet).noquote() << text;
}

void TMonitorModul::linesDropped(qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        if (m_dropLog.pass())
            qCWarning(lcClientNet).noquote()
                << QStringLiteral("the received lines are not worked off (%1 waiting): the oldest are dropped, "
                                  "debug text and state reports first")
                       .arg(m_lineQueue.size());
    }
}

void TMonitorModul::SocketChangeState(QAbstractSocket::SocketState NewState)
{
    const bool wasConnected = m_socketState == QAbstractSocket::ConnectedState;
    const bool isConnected = NewState == QAbstractSocket::ConnectedState;
    m_socketState = NewState;
    TMonitorStates next = m_state;
    if (wasConnected && !isConnected) {
        next.setFlag(TMonitorState::msConnected, false);
        // The server hangs its modem up when its last client leaves and reports
        // modem states only on change, so after a lost socket the modem call is
        // gone or unknown: the project has to dial again.
        next.setFlag(TMonitorState::msModemConnected, false);
    } else if (!wasConnected && isConnected) {
        next.setFlag(TMonitorState::msConnected, true);
    }
    if (next == m_state)
        return;
    next.setFlag(TMonitorState::msReady, next.testFlag(TMonitorState::msConnected) &&
                                             (!m_viaModem || next.testFlag(TMonitorState::msModemConnected)));
    changeState(next);
}

void TMonitorModul::SetModemConnected(bool Connected)
{
    if (!m_viaModem)
        return;
    TMonitorStates next = m_state;
    if (Connected) {
        next.setFlag(TMonitorState::msModemConnected, true);
        next.setFlag(TMonitorState::msReady, next.testFlag(TMonitorState::msConnected));
    } else {
        next.setFlag(TMonitorState::msModemConnected, false);
        next.setFlag(TMonitorState::msReady, false);
    }
    if (next != m_state)
        changeState(next);
}

void TMonitorModul::SocketSessionConnected(int ErrCode, const QString& ErrorText)
{
    m_connecting = false;
    if (ErrCode == 0) {
        // The server is back: its box would only stand in the operator's way.
        // A server-full box stays until the server speaks on the new link.
        if (m_connectErrorShown && !m_serverFullShown) {
            if (ClientUi* ui = clientUi())
                ui->CloseConnectErrorBox();
        }
        m_connectErrorShown = false;
        return;
    }
    qCInfo(lcClientNet) << "connect to" << m_host << m_port << "failed:" << ErrorText;
    ClientUi* ui = clientUi();
    if (!ui || !ui->ShowConnectError() || m_playback)
        return;
    if (m_connectErrorShown)
        return;
    // Set before the box: it may run a message loop in which the next retry fails.
    m_connectErrorShown = true;
    // The box now tells the outage, whatever it said before.
    m_serverFullShown = false;
    const QString text =
        QCoreApplication::translate("uMonitorModul", "TCP/IP Connection Error: <%s>")
            .replace(QLatin1String("%s"), ErrorText) +
        QStringLiteral("\r\n") +
        QCoreApplication::translate("uMonitorModul",
                                    "Most likely something went wrong in the Zarn-Server, please look there in the "
                                    "Log-Window !");
    ui->ShowConnectErrorBox(text);
}

void TMonitorModul::SocketDataAvailable()
{
    const bool fits = m_framer.feed(m_socket->readAll());
    while (m_framer.hasLine()) {
        QByteArray line = m_framer.takeLine();
        if (line.isEmpty())
            continue;
        // A full queue gives up the oldest line of the least kind: of a kind,
        // the newest lines tell the present state best.
        const ReceivedLineKind kind = m_lineClassifier ? m_lineClassifier(line) : ReceivedLineKind::StateReport;
        const qint64 dropped = m_lineQueue.dropped();
        m_lineQueue.enqueue(std::move(line), kind);
        if (m_lineQueue.dropped() != dropped)
            linesDropped(m_lineQueue.dropped() - dropped);
    }
    // While a line is worked the parser is busy further up the stack: the timer
    // would only spin. The line's end starts it.
    if (!m_lineQueue.isEmpty() && !m_parsing)
        startQueueTimer();
    if (!fits) {
        qCWarning(lcClientNet) << "received a line longer than" << MaxLineLength << "bytes; dropping the connection";
        m_socket->abort();
    }
}

void TMonitorModul::startQueueTimer()
{
    if (!m_queueTimer->isActive())
        m_queueTimer->start();
}

void TMonitorModul::QueueTimerTimer()
{
    m_queueTimer->stop();
    // The parser is running further up the stack (a message loop of its own):
    // its end starts the timer again.
    if (m_parsing || m_draining)
        return;
    m_draining = true;
    QPointer<TMonitorModul> self(this);
    const auto showError = [this](const QByteArray& line, const QString& text) {
        qCWarning(lcClientNet) << "line" << line.left(80) << "failed:" << text;
        ShowAfterLine(text, [](const QString& message) {
            if (ClientUi* ui = clientUi())
                ui->ShowErrorBox(message);
        });
    };
    while (!m_lineQueue.isEmpty()) {
        const QByteArray line = m_lineQueue.dequeue();
        if (m_playback)
            continue;
        lineReceived(line);
        try {
            ProcessLine(line);
        } catch (const EConvertError& error) {
            showError(line, error.message());
        } catch (const std::exception& error) {
            showError(line, QString::fromLocal8Bit(error.what()));
        }
        // A handler may close the project, and the link with it.
        if (!self)
            return;
    }
    m_draining = false;
    if (m_veilWhenWorkedOff && !isReady())
        veilImages();
    // Debug text that went is not sent again: only lost values ask for all.
    if (valueLinesDropped() != m_valueDropsRefreshed) {
        m_valueDropsRefreshed = valueLinesDropped();
        resubscribe();
    }
}

void TMonitorModul::BlinkTimerTimer()
{
    m_blinkTimer->stop();
    m_blinkTag = m_blinkTag == 0 ? 1 : 0;
    for (qsizetype i = m_images.size() - 1; i >= 0; --i) {
        const RegisteredImage entry = m_images.value(i);
        if (!entry.object || entry.image->imageKind() != AbstractMonitorImage::Kind::MiniElevatorImage)
            continue;
        if (AbstractElevatorControl* lift = entry.image->elevatorControl())
            lift->BlinkTick(m_blinkTag);
    }
    m_blinkTimer->start();
}

void TMonitorModul::ReconnectTimerTimer()
{
    m_reconnectTimer->stop();
    Connect();
    m_reconnectTimer->start();
}

void TMonitorModul::ShowAfterLine(const QString& Text, std::function<void(const QString&)> Show)
{
    const bool waiting = std::any_of(m_notices.cbegin(), m_notices.cend(),
                                     [&Text](const Notice& notice) { return notice.text == Text; });
    const bool standing = m_showingNotice && m_shownNotice == Text;
    if (!waiting && !standing)
        m_notices.append(Notice{Text, std::move(Show)});
    if (!m_noticeScheduled && !m_showingNotice) {
        m_noticeScheduled = true;
        QTimer::singleShot(0, this, &TMonitorModul::showNotices);
    }
}

void TMonitorModul::showNotices()
{
    m_noticeScheduled = false;
    m_showingNotice = true;
    QPointer<TMonitorModul> self(this);
    // A box runs a message loop; notices posted meanwhile are shown after it.
    while (!m_notices.isEmpty()) {
        const Notice notice = m_notices.takeFirst();
        m_shownNotice = notice.text;
        if (notice.show)
            notice.show(notice.text);
        if (!self)
            return;
    }
    m_showingNotice = false;
    m_shownNotice.clear();
}

void TMonitorModul::ServerFull(const QString& Text)
{
    Disconnect();
    ClientUi* ui = clientUi();
    if (!ui) {
        qCWarning(lcClientNet).noquote() << Text;
        return;
    }
    // Every retry meets the full server again: the box that stands says it already.
    if (m_serverFullShown)
        return;
    m_serverFullShown = true;
    ui->ShowConnectErrorBox(Text);
}

void TMonitorModul::lineReceived(const QByteArray& line)
{
    if (!m_serverFullShown || line == ProtocolWords::MaxClientsConnected)
        return;
    m_serverFullShown = false;
    if (ClientUi* ui = clientUi())
        ui->CloseConnectErrorBox();
}

void TMonitorModul::RegisterImages(AbstractImageContainer* Container)
{
    pruneLists();
    registerContainer(Container);
    // Also takes the ids of pictures registered before anew.
    rebuildImageIndex();
}

void TMonitorModul::registerContainer(AbstractImageContainer* container)
{
    if (!container)
        return;
    for (AbstractMonitorImage* image : container->monitorImages()) {
        if (!image || indexOfImage(image) >= 0)
            continue;
        QObject* object = image->imageObject();
        const bool fresh = !image->MonitorObject();
        if (fresh)
            image->SetMonitorObject(new TMonitorObject(object));
        if (!m_playback) {
            // What a new picture was made with (a view file's floor, the lowest
            // floor) nobody reported: it shows its lift's floor and state once told.
            if (fresh)
                tellUntold(image);
            const bool twinAlive = hasLiveTwin(image);
            // Its twin's values are not its own: the start lines bring them. A
            // subscription that a hold kept living is not told alive again
            // either: the values it sends anew show that the lift speaks.
            if ((twinAlive || joinsHeldSubscription(image)) && WaitsForValues(image)) {
                image->MonitorObject()->AliveWaiting = true;
                image->SetEnabled(false);
            } else {
                image->SetEnabled(twinAlive);
            }
        }
        m_images.append(RegisteredImage{object, image, {NoImageKey, NoImageKey}});
    }
    for (AbstractImageContainer* nested : container->nestedContainers())
        registerContainer(nested);
}

void TMonitorModul::tellUntold(AbstractMonitorImage* image)
{
    if (auto* large = WaitsForValues(image) ? dynamic_cast<AbstractElevatorImage*>(image) : nullptr) {
        large->SetFloorTold(false);
        large->SetStateTold(false);
    }
}

bool TMonitorModul::joinsHeldSubscription(AbstractMonitorImage* image) const
{
    const QList<int> channels = channelsOf(image, true);
    return isReady() && !channels.isEmpty() && m_startedChannels.contains(channels.first());
}

// The server tells a lift alive only to a new subscription, so a second picture
// of a lift already known alive (a copy dropped from the tree) would stay veiled
// although its values arrive: it takes the state of its live twin instead.
bool TMonitorModul::hasLiveTwin(AbstractMonitorImage* image) const
{
    if (!isReady())
        return false;
    const int id = PictureId(image);
    for (const RegisteredImage& entry : m_images) {
        if (!entry.object || entry.image->imageKind() != image->imageKind() || PictureId(entry.image) != id)
            continue;
        // A twin told alive and veiled until its values come is alive all the
        // same: the server does not say so again.
        const TMonitorObject* told = entry.image->MonitorObject();
        if (entry.image->Enabled() || (told && told->AliveWaiting))
            return true;
    }
    return false;
}

void TMonitorModul::RemoveTooltip(QObject* Handle)
{
    if (m_tooltipManager && Handle && m_tooltipManager->HasTooltip(Handle))
        m_tooltipManager->RemoveTooltip(Handle);
}

void TMonitorModul::SetTooltip(QObject* Handle, const QString& Html)
{
    RemoveTooltip(Handle);
    if (!m_tooltipManager || !Handle || Html.isEmpty())
        return;
    if (m_tooltipManager->HasTooltip(Handle))
        m_tooltipManager->UpdateTooltip(Handle, Html);
    else
        m_tooltipManager->AddTooltip(Handle, Html);
}

bool TMonitorModul::StoreCampusXml(QByteArrayView Hex, QString* Error)
{
    if (m_campusXmlFile.isEmpty()) {
        qCWarning(lcClientNet) << "ignored a campus description nobody asked for";
        return false;
    }
    const QString target = std::exchange(m_campusXmlFile, QString());
    QString reason;
    if (HexStrToFile(target, Hex, &reason))
        return true;
    if (Error)
        *Error = QCoreApplication::translate("uMonitorModul", "Cannot write %1: %2").arg(target, reason);
    return false;
}

} // namespace client
