#pragma once

#include <array>
#include <functional>

#include <QAbstractSocket>
#include <QByteArray>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include "client/core/MonitorPictures.h"
#include "client/core/connection/LogThrottle.h"
#include "client/core/connection/ReceiveQueue.h"
#include "shared/ProtocolLine.h"

class QTcpSocket;
class QTimer;

namespace client {

class AbstractTooltipManager;
class AbstractElevatorImage;
class AbstractMiniElevatorImage;
class AbstractMonitorImageTexts;

// Hung on every registered picture; the parser marks the pictures a line is for.
// A child of the picture's object, so it goes with the picture.
class TMonitorObject : public QObject
{
    Q_OBJECT
public:
    explicit TMonitorObject(QObject* picture);

    bool Matched = false;
    // A lift picture shows no floor and no state it was not told: it stays
    // veiled until its first floor (PositionTold) and state have come, also
    // when its lift is reported alive before them (AliveWaiting).
    bool PositionTold = false;
    bool StateTold = false;
    bool AliveWaiting = false;
    bool ValuesTold() const { return PositionTold && StateTold; }
    void ForgetValues()
    {
        PositionTold = false;
        StateTold = false;
        AliveWaiting = false;
    }

    // The parts of MonitorPictureDetails.h the parser asks a picture for on most
    // lines. What a picture offers never changes while it lives, so the parser
    // asks once and keeps the answer here, where it goes with the picture.
    struct Offers
    {
        bool known = false;
        AbstractElevatorImage* elevatorImage = nullptr;
        AbstractMiniElevatorImage* miniElevatorImage = nullptr;
        AbstractMonitorImageTexts* texts = nullptr;
    };
    Offers offers;
};

enum class TMonitorState : quint8 {
    msConnected = 0x01,      // the socket is connected
    msModemConnected = 0x02, // the server reported "MODEM CONNECT" (modem projects only)
    msReady = 0x04,          // commands may be sent
};
Q_DECLARE_FLAGS(TMonitorStates, TMonitorState)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMonitorStates)

class TMonitorModul;
using TMonitorStateEvent = std::function<void(TMonitorModul* Sender, TMonitorStates OldState, TMonitorStates NewState)>;
// Kind 1: a progress text of the server; kind 2: the requested campus file was written.
using TReceiveProgressEvent = std::function<void(TMonitorModul* Sender, int Kind, const QString& Text)>;
// Works one received line; Tokens() holds its words.
using TLineHandler = std::function<void(TMonitorModul* Sender, const QByteArray& Line)>;
// Tells what a received line is, before it waits in the queue.
using TLineClassifier = std::function<ReceivedLineKind(QByteArrayView Line)>;

// The client's one link to a server: the socket, the queue of received lines that
// a 1 ms timer hands to the parser one by one, the states that decide whether
// commands may go out, the reconnect timer, the blink tick of the overview boxes and
// the registered pictures. Every command of the protocol is one method.
class TMonitorModul : public QObject
{
    Q_OBJECT
public:
    // Port may end in "/M" (a server reached through its modem). For the host
    // "127.0.0.1" the local server is started first. AutoReconnect: seconds between
    // connect attempts, 0 = none. Language is kept for the caller's sake only.
    TMonitorModul(const QString& Host, const QString& Port, int Language, int DemoPort,
                  TMonitorStateEvent OnStateChange, int AutoReconnect, QObject* parent = nullptr);
    // Sends the stop lines of every subscription and lets them reach the server
    // before the socket closes.
    ~TMonitorModul() override;

    // The receive cap: a longer line drops the connection.
    static constexpr qsizetype MaxLineLength = LineFramer::DefaultMaxLineLength;
    // Received lines that may wait for the parser. Beyond it the oldest are
    // dropped, debug text and state reports before events and failure states:
    // what a busy parser cannot work off must not grow without bound.
    static constexpr int DefaultMaxQueuedLines = 100000;
    // Lines dropped from a full queue are logged at most this often (with a count).
    static constexpr int DropLogIntervalMs = 10000;
    // Longest wait for unsent lines when the link closes.
    static constexpr int CloseFlushTimeoutMs = 2000;
    // The pause a modem project takes before its socket connects, so the server's
    // modem side is ready. It blocks, so tests replace it; SetSleeper returns the
    // one it replaces (null restores the blocking one).
    static constexpr int ModemConnectPauseMs = 1000;
    using TSleeper = std::function<void(int Ms)>;
    static TSleeper SetSleeper(TSleeper Sleeper);

    TMonitorStates State() const { return m_state; }
    bool IsDemoServer() const { return m_isDemoServer; }
    QString Host() const { return m_host; }
    QString Port() const { return m_port; }
    bool ViaModem() const { return m_viaModem; }
    const QList<QByteArray>& Tokens() const { return m_tokens; }
    bool Parsing() const { return m_parsing; }
    QString CampusXmlFile() const { return m_campusXmlFile; }
    AbstractTooltipManager* TooltipManager() const { return m_tooltipManager; }
    QTimer* ReconnectTimer() const { return m_reconnectTimer; }
    QTimer* QueueTimer() const { return m_queueTimer; }
    QTimer* BlinkTimer() const { return m_blinkTimer; }
    int QueuedLineCount() const { return int(m_lineQueue.size()); }
    int MaxQueuedLines() const { return int(m_lineQueue.capacity()); }
    void SetMaxQueuedLines(int Lines) { m_lineQueue.setCapacity(Lines); }
    // Received lines dropped from a full queue since the link was made.
    qint64 DroppedLineCount() const { return m_lineQueue.dropped(); }
    qint64 DroppedLineCount(ReceivedLineKind Kind) const { return m_lineQueue.dropped(Kind); }
    void SetDropLogInterval(int Ms) { m_dropLog.setInterval(Ms); }

    // Registered pictures that still exist, in registration order.
    QList<AbstractMonitorImage*> Images() const;
    QList<AbstractKeypadImage*> Keypads() const;

    // A registered picture as the parser reaches it; a null object means the
    // picture has been destroyed and must not be touched.
    struct ImageEntry
    {
        QPointer<QObject> object;
        AbstractMonitorImage* image = nullptr;
    };
    // A lift or escalator id without bits 4..7: a lift, its group controller (bit 4)
    // and the overview boxes of both share one key, so every picture a line can be
    // for is found under the key of the line's id.
    static constexpr int ImageKey(int Id) { return Id & 0xFF0F; }
    // A large lift picture (of a single lift, a group lift or a group
    // controller): it waits for its lift's first position and state before it
    // drops its veil.
    static bool WaitsForValues(AbstractMonitorImage* Image);
    // The lift id of a lift picture, else the escalator id of an escalator
    // picture; -1 for a picture of neither.
    static int PictureId(AbstractMonitorImage* Image)
    {
        if (AbstractElevatorControl* lift = Image->elevatorControl())
            return lift->LiftID();
        if (AbstractEscalatorControl* escalator = Image->escalatorControl())
            return escalator->EscalatorID();
        return -1;
    }
    // The registered pictures whose lift or escalator id has Key, in registration
    // order (destroyed ones included, with a null object). The ids are taken when
    // the pictures are registered: a picture whose id changes is found under its
    // new id after the next RegisterImages. The list is a snapshot: registering
    // and unregistering meanwhile leave it as it is.
    QList<ImageEntry> ImagesOf(int Key) const { return m_imageIndex.value(Key); }

    bool Playback() const { return m_playback; }
    void SetPlayback(bool on) { m_playback = on; }
    bool ViewReloading() const { return m_viewReloading; }
    void SetViewReloading(bool on) { m_viewReloading = on; }

    TMonitorStateEvent OnStateChange;
    TReceiveProgressEvent OnReceiveProgress;

    // The parser's entry; the queue timer and recording playback call it.
    void SetLineHandler(TLineHandler handler) { m_lineHandler = std::move(handler); }
    // Without one every line is a state report: a full queue drops the oldest.
    void SetLineClassifier(TLineClassifier classifier) { m_lineClassifier = std::move(classifier); }
    // Opens a message box (Show, with Text) once the line being worked is done
    // and the event loop runs again: a box opened inside the parser would run its
    // message loop while every line behind it waits. A text already waiting is not
    // shown twice, nor one that stands.
    void ShowAfterLine(const QString& Text, std::function<void(const QString&)> Show);
    // True from ShowAfterLine until its boxes are closed.
    bool NoticePending() const { return !m_notices.isEmpty() || m_showingNotice; }
    // The server turned the link away as full: hangs up and tells the user in the
    // connect-error box, while the reconnect timer keeps trying. The box closes
    // once a server lets the link in and speaks on it.
    void ServerFull(const QString& Text);
    bool ServerFullShown() const { return m_serverFullShown; }
    void ProcessLine(const QByteArray& Line);
    void SplitTokens(const QByteArray& Line);

    void Connect();
    void Disconnect();
    // Line ends with CR LF and holds no other CR or LF. Sent only while ready and
    // not in playback; true unless refused or the socket failed.
    bool SendLine(const QByteArray& Line);
    void SetModemConnected(bool Connected);
    void RegisterImages(AbstractImageContainer* Container);
    void SetTooltip(QObject* Handle, const QString& Html);
    void RemoveTooltip(QObject* Handle);

    // The reply "FILE CAMPUS.XML <hex>": written to CampusXmlFile only when a request
    // named one, and only once per request. False when nobody asked or writing
    // failed; for a failed write Error gets the text to show the user. Throws
    // EConvertError on a bad hex text (the old file stays).
    bool StoreCampusXml(QByteArrayView Hex, QString* Error = nullptr);

    // Subscriptions.
    void StartMonitoring(AbstractImageContainer* Container);
    void StopImage(AbstractMonitorImage* Image);
    void StopAll();
    // The values of one lift, or with the group bit of a group controller, for a
    // window that shows them without a picture of its own (an overview box
    // subscribes nothing). Each call holds the lift once until UnsubscribeLift;
    // the start line goes out only when no picture and no other hold has the lift
    // already, and while it is held neither StopImage nor StopAll stops it. Held
    // lifts are subscribed again by StartMonitoring on a new connection. True when
    // the lift is subscribed now: by this call or already.
    bool SubscribeLift(int Lli);
    // Ends one hold; the stop line goes out when nothing holds the lift any more.
    void UnsubscribeLift(int Lli);
    // The lifts held by SubscribeLift, once per hold.
    QList<int> SubscribedLifts() const { return m_heldLifts; }
    bool StartKeypad(AbstractKeypadImage* Keypad);
    bool StopKeypad(AbstractKeypadImage* Keypad);
    bool Refresh(int Lli);
    bool StartRecvBrief();
    bool RequestCampusXml(const QString& FileName, bool Invalidate);
    // Withdraws the request for FileName while its reply has not come: a reply
    // arriving later is dropped, not written. A request for another file stays.
    void CancelCampusXml(const QString& FileName);

    // Lift commands. Door 0 = A, 1 = B. PlaceCall Kind: 0 car call, 1 up, 2 down, 3 stop.
    bool PlaceCall(AbstractMonitorImage* Image, int Floor, int Door, int Kind);
    bool LockCall(AbstractMonitorImage* Image, bool Lock, bool CarCall, int Door, int Floor);
    bool PlaceDestCall(int Lli, int FromFloor, int FromDoor, int DestFloor, int DestDoor, int Preselect, int Special);
    bool KeypadPress(int LiftId, TKeyPadKeys Keys);
    bool DebugPress(int Lli, quint8 Key);
    bool RemoteOff(int Lli, bool Active, bool Hard);
    bool ClearStats(int Lli);
    bool SetLandingCalls(int Lli, bool On);
    bool SetVipModeParam(int Lli, bool On, const QString& Param);
    bool SetVipMode(int Lli, bool On);
    bool SetDoorLock(int Lli, bool On);
    bool GoParking(int Lli, int Floor);
    bool SetParkFloor(int Lli, int Floor, bool On);
    bool SetGroupMode(int GroupLli, int Mode);
    bool FetchErrors(int Lli);
    bool SendCus(int Lli, quint8 Mode, quint8 OnOff, quint8 Extra);
    bool RecStart(int Lli, int Filter, bool Restart);
    bool RecStop(int Lli);
    bool RecStatus(int Lli);
    bool FileGet(int Lli, const QString& Name, const QString& P1, const QString& P2);
    // Sends the file's bytes as the caller read and checked them.
    bool FilePutData(int Lli, const QString& Name, const QString& P1, const QString& P2, const QByteArray& Data);
    bool ReadEscalatorErrors(int Lli, quint16 FirstRegister);
    bool ReadEscalatorOpData(int Lli);
    bool DoAction(const QString& Text);
    bool SetVar(const QString& A, const QString& B, const QString& C, const QString& D);

    // Server and campus commands.
    bool StartLog();
    bool StopLog();
    bool StatLog();
    bool StatReset();
    bool ResetServer();
    bool SetTime();
    bool StopCampusScan();
    bool DemoLoadXml(const QString& FileName);
    bool DemoStart();
    bool DemoStop();
    // Written directly, whatever the state: the dial has to go out before the
    // modem connects.
    bool ModemDial(const QString& Number);
    bool ModemDialCancel();
    bool ModemHangup();
    void GetModemLog();
    void DeleteModemLog();

private slots:
    void SocketChangeState(QAbstractSocket::SocketState NewState);
    void SocketSessionConnected(int ErrCode, const QString& ErrorText);
    void SocketDataAvailable();
    void QueueTimerTimer();
    void BlinkTimerTimer();
    void showNotices();
    void ReconnectTimerTimer();

private:
    struct RegisteredImage
    {
        QPointer<QObject> object;
        AbstractMonitorImage* image = nullptr;
        // Its keys in m_imageIndex; NoImageKey where there is none.
        std::array<int, 2> keys{};
    };
    struct KeypadEntry
    {
        QPointer<QObject> object;
        AbstractKeypadImage* keypad = nullptr;
    };

    static constexpr int NoImageKey = -1;
    static std::array<int, 2> imageKeys(AbstractMonitorImage* image);
    void pruneLists();
    void rebuildImageIndex();
    void unindexImage(const RegisteredImage& entry);
    int indexOfImage(const AbstractMonitorImage* image) const;
    int indexOfKeypad(const AbstractKeypadImage* keypad) const;
    void registerContainer(AbstractImageContainer* container);
    // Another picture of the same kind and lift that the server told alive.
    bool hasLiveTwin(AbstractMonitorImage* image) const;
    // A large lift picture new to the link has been told nothing of its lift.
    static void tellUntold(AbstractMonitorImage* image);
    // The picture's lift is subscribed already by a hold on this connection.
    bool joinsHeldSubscription(AbstractMonitorImage* image) const;
    bool isReady() const { return m_state.testFlag(TMonitorState::msReady); }
    bool send(const QString& line);
    bool sendDirect(const QString& line);
    static bool isOneLine(const QByteArray& line);
    void changeState(TMonitorStates newState);
    void closeSocket();
    void startQueueTimer();
    void veilImages();
    void tellWindowsLinkDown(bool down);
    // The character cells of a controller's keypad display.
    static constexpr int KeypadCells = 80;
    // A line came from the server: a server-full box no longer holds.
    void lineReceived(const QByteArray& line);
    void logDrops(qint64 count) const;
    // A full queue dropped lines.
    void linesDropped(qint64 count);
    // Dropped lines that a new subscription makes good: all but debug text.
    qint64 valueLinesDropped() const
    {
        return m_lineQueue.dropped() - m_lineQueue.dropped(ReceivedLineKind::DebugText);
    }
    // Subscribes the registered pictures (and the campus briefs, when asked for)
    // again, so that the server sends their values anew.
    void resubscribe();
    void sendStartLines(AbstractMonitorImage* image);
    // A server-side subscription: the lift list's entry of a lift (its id without
    // the group bit) or, with GroupChannel added, the group list's entry of a group
    // controller.
    static constexpr int GroupChannel = 0x10000;
    static int channelOfLift(int lli);
    // The subscriptions a picture's stop lines end; HeldOnly: only those its start
    // lines made (an overview box stops what it never started).
    static QList<int> channelsOf(AbstractMonitorImage* image, bool heldOnly);
    // Whether a hold or a registered picture other than except has the subscription.
    bool channelHeld(int channel, const AbstractMonitorImage* except) const;
    // channelHeld, for a stop line about to go out: true keeps the subscription.
    bool keepChannel(int channel, const AbstractMonitorImage* except);
    bool sendChannelLine(int channel, const char* word);
    // Starts the held subscriptions that no picture started on this connection.
    void startHeldLifts(bool again);

    TMonitorStates m_state;
    bool m_isDemoServer = false;
    QString m_host;
    QString m_port;
    bool m_viaModem = false;
    QList<RegisteredImage> m_images;
    // The registered pictures by ImageKey, each list in registration order: a line
    // reaches its few pictures without a walk over all of them.
    QHash<int, QList<ImageEntry>> m_imageIndex;
    QList<KeypadEntry> m_keypads;
    QList<QByteArray> m_tokens;
    bool m_parsing = false;
    // Set while the queue timer works the queue.
    bool m_draining = false;
    QTimer* m_queueTimer = nullptr;
    QTimer* m_blinkTimer = nullptr;
    QTimer* m_reconnectTimer = nullptr;
    int m_blinkTag = 0;
    ReceiveQueue m_lineQueue{DefaultMaxQueuedLines};
    // valueLinesDropped() when the subscriptions were last started anew: past
    // it, once the queue is worked off, the pictures the dropped lines were for
    // show stale values until asked for again.
    qint64 m_valueDropsRefreshed = 0;
    LogThrottle m_dropLog{1, DropLogIntervalMs, [this](qint64 count) { logDrops(count); }};
    // "CAMPUS START_RECV_BRIEF" went out on this connection.
    bool m_recvBrief = false;
    // SubscribeLift's holds, and the held subscriptions known to be started on
    // this connection.
    QList<int> m_heldLifts;
    QSet<int> m_startedChannels;
    struct Notice
    {
        QString text;
        std::function<void(const QString&)> show;
    };
    QList<Notice> m_notices;
    bool m_noticeScheduled = false;
    bool m_showingNotice = false;
    // The text of the notice on screen now.
    QString m_shownNotice;
    // The server-full text stands in the connect-error box.
    bool m_serverFullShown = false;
    // The connection was lost while lines were still queued.
    bool m_veilWhenWorkedOff = false;
    QString m_campusXmlFile;
    AbstractTooltipManager* m_tooltipManager = nullptr;
    QTcpSocket* m_socket = nullptr;
    QAbstractSocket::SocketState m_socketState = QAbstractSocket::UnconnectedState;
    bool m_connecting = false;
    // The connect-error box is shown once per outage, not on every retry; it
    // closes when the link connects again.
    bool m_connectErrorShown = false;
    LineFramer m_framer{MaxLineLength};
    bool m_playback = false;
    bool m_viewReloading = false;
    TLineHandler m_lineHandler;
    TLineClassifier m_lineClassifier;
};

} // namespace client
