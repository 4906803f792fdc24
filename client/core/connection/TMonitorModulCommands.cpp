// The command set of the link: every request the client sends to its server.
#include "client/core/connection/TMonitorModul.h"

#include <algorithm>

#include <QStringList>

#include "client/core/ClientLog.h"
#include "client/core/ClientGlobals.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"
#include "shared/Win1252.h"

namespace client {

namespace W = ProtocolWords;

namespace {

// Bit 4 of a lift ID marks a lift that belongs to a group. Masking with 0xFFEF clears it, so
// 0x0213 becomes 0x0203.
constexpr int GroupBit = 0x10;

QString onOff(bool on)
{
    return QLatin1String(on ? W::On : W::Off);
}

QString num(int value)
{
    return QString::number(value);
}

// One protocol line: the words joined by single blanks (an empty word stays).
QString line(const QStringList& words)
{
    return words.join(QLatin1Char(' '));
}

QString hex2(int value)
{
    // Only the low byte is printed, as two uppercase hex digits with a leading zero. For example,
    // 10 gives "0A" and 0x1FF gives "FF".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

// The controller a landing call or landing-call lock goes to: the group controller
// of the KOB for the pictures of a group, the lift itself for a single lift.
int callAddress(const AbstractElevatorControl& lift)
{
    // A single lift keeps its own ID without the group bit. Otherwise the high byte is kept and
    // only the group bit is set, so lift 0x0205 in a group sends to 0x0210.
    if (lift.LiftType() == TLiftType::ltSingleLift)
        return lift.LiftID() & 0xFFEF;
    return (lift.LiftID() & 0xFF00) | GroupBit;
}

bool isEscalatorPicture(const AbstractMonitorImage& image)
{
    return image.imageKind() == AbstractMonitorImage::Kind::EscalatorImage ||
           image.imageKind() == AbstractMonitorImage::Kind::MiniEscalatorImage;
}

} // namespace

// --- Subscriptions ---------------------------------------------------------

void TMonitorModul::StartMonitoring(AbstractImageContainer* Container)
{
    // Registered also while the link is down: nothing can be subscribed then,
    // yet a view shown meanwhile must not look live, so its pictures wait
    // veiled for the next start.
    RegisterImages(Container);
    // During playback the start lines go out even though the link is not ready.
    if (!isReady() && !m_playback)
        return;
    for (AbstractMonitorImage* image : Images()) {
        // Mini elevator pictures get no start line here; sendStartLines skips that kind.
        sendStartLines(image);
        // Overview boxes live on the campus lines.
        if (image->imageKind() == AbstractMonitorImage::Kind::MiniElevatorImage)
            image->SetEnabled(true);
    }
    // Called with false, so held channels that were already started are not started twice.
    startHeldLifts(false);
}

void TMonitorModul::sendStartLines(AbstractMonitorImage* image)
{
    switch (image->imageKind()) {
    case AbstractMonitorImage::Kind::ElevatorImage:
        // The lift channel is always started with the group bit cleared. A lift carrying the group
        // bit also gets a group start with its full ID.
        if (AbstractElevatorControl* lift = image->elevatorControl()) {
            const int id = lift->LiftID();
            send(line({num(id & 0xFFEF), W::Mon, W::Start}));
            if (id & GroupBit)
                send(line({num(id), W::Mon, W::Group, W::Start}));
        }
        break;
    case AbstractMonitorImage::Kind::EscalatorImage:
    case AbstractMonitorImage::Kind::MiniEscalatorImage:
        if (AbstractEscalatorControl* escalator = image->escalatorControl())
            send(line({num(escalator->EscalatorID()), W::Mon, W::Escalator, W::Start}));
        break;
    case AbstractMonitorImage::Kind::MiniElevatorImage:
        break;
    }
}

void TMonitorModul::resubscribe()
{
    // Nothing is resent during playback. Only a ready, live link re-subscribes.
    if (!isReady() || m_playback)
        return;
    // A subscription started again makes the server send all its values anew.
    for (AbstractMonitorImage* image : Images())
        sendStartLines(image);
    // With true, every held channel is started again, even one already marked as started, so its
    // values also come anew.
    startHeldLifts(true);
    // The brief stream is asked for again only if an earlier StartRecvBrief went out.
    if (m_recvBrief)
        StartRecvBrief();
}

void TMonitorModul::StopImage(AbstractMonitorImage* Image)
{
    const int index = indexOfImage(Image);
    // A picture that was never registered is ignored, so it sends no stop lines.
    if (index < 0)
        return;
    if (isReady()) {
        if (isEscalatorPicture(*Image)) {
            if (AbstractEscalatorControl* escalator = Image->escalatorControl())
                send(line({num(escalator->EscalatorID()), W::Mon, W::Escalator, W::Stop}));
        } else if (AbstractElevatorControl* lift = Image->elevatorControl()) {
            // The server keeps one subscription per lift and client, whoever asked
            // for it: what another picture or a window still shows must stay.
            // Sent unmasked: the server clears the group bit of "MON STOP" itself.
            const int id = lift->LiftID();
            // The channel key here is the masked lift ID, matching what channelsOf and
            // channelOfLift produce for that lift.
            if (!keepChannel(id & 0xFFEF, Image))
                send(line({num(id), W::Mon, W::Stop}));
            // The group channel key joins the group marker and the full 16-bit ID, as
            // channelOfLift builds it for a held LLI carrying the group bit.
            if ((id & GroupBit) && !keepChannel(GroupChannel | (id & 0xFFFF), Image))
                send(line({num(id), W::Mon, W::Group, W::Stop}));
        }
    }
    // The picture is dropped from the index and the list even when the link is down and no stop
    // line went out.
    unindexImage(m_images.at(index));
    m_images.removeAt(index);
}

void TMonitorModul::StopAll()
{
    if (isReady()) {
        // Works on a copy, since StopImage removes entries from m_images. Walking from the end
        // stops the pictures in reverse order of registration.
        const QList<AbstractMonitorImage*> images = Images();
        for (qsizetype i = images.size() - 1; i >= 0; --i)
            StopImage(images[i]);
        const QList<AbstractKeypadImage*> keypads = Keypads();
        for (qsizetype i = keypads.size() - 1; i >= 0; --i)
            send(line({num(keypads[i]->LiftId()), W::Mon, W::Keypad, W::Stop}));
    }
    // The lists are cleared whether or not the link was ready.
    m_images.clear();
    m_imageIndex.clear();
    m_keypads.clear();
}

int TMonitorModul::channelOfLift(int lli)
{
    // A group LLI maps to GroupChannel joined with its low 16 bits, so the group bit stays in the
    // key. Any other LLI maps to itself with bit 4 cleared.
    return (lli & GroupBit) ? GroupChannel | (lli & 0xFFFF) : lli & 0xFFEF;
}

QList<int> TMonitorModul::channelsOf(AbstractMonitorImage* image, bool heldOnly)
{
    const AbstractMonitorImage::Kind kind = image->imageKind();
    // heldOnly leaves out mini elevator pictures. Only full elevator pictures count as keeping a
    // channel alive, while channelsOf(image, false) also lists a mini picture's channels.
    const bool lifts = kind == AbstractMonitorImage::Kind::ElevatorImage ||
                       (!heldOnly && kind == AbstractMonitorImage::Kind::MiniElevatorImage);
    AbstractElevatorControl* lift = lifts ? image->elevatorControl() : nullptr;
    if (!lift)
        return {};
    const int id = lift->LiftID();
    // Lift 0x0213 yields two channels: 0x0203 and GroupChannel | 0x0213. Lift 0x0203 yields only
    // 0x0203.
    QList<int> channels{id & 0xFFEF};
    if (id & GroupBit)
        channels.append(GroupChannel | (id & 0xFFFF));
    return channels;
}

bool TMonitorModul::channelHeld(int channel, const AbstractMonitorImage* except) const
{
    // A hold through SubscribeLift keeps the channel whichever LLI form it used, since both forms
    // map through channelOfLift.
    for (const int lli : m_heldLifts) {
        if (channelOfLift(lli) == channel)
            return true;
    }
    for (const RegisteredImage& entry : m_images) {
        // Entries with no object are skipped, as is the picture being stopped, so a picture never
        // keeps its own channel alive.
        if (entry.object && entry.image != except && channelsOf(entry.image, true).contains(channel))
            return true;
    }
    return false;
}

bool TMonitorModul::keepChannel(int channel, const AbstractMonitorImage* except)
{
    // Returns true when the stop line must be withheld.
    if (!channelHeld(channel, except))
        return false;
    // A picture's subscription that a hold keeps is the hold's now.
    if (std::any_of(m_heldLifts.cbegin(), m_heldLifts.cend(),
                    [channel](int lli) { return channelOfLift(lli) == channel; }))
        m_startedChannels.insert(channel);
    return true;
}

bool TMonitorModul::sendChannelLine(int channel, const char* word)
{
    // Group channels carry the group marker. The line uses only the low 16 bits and adds the group
    // word, mirroring channelOfLift.
    if (channel & GroupChannel)
        return send(line({num(channel & 0xFFFF), W::Mon, W::Group, word}));
    return send(line({num(channel), W::Mon, word}));
}

void TMonitorModul::startHeldLifts(bool again)
{
    if (!isReady() || m_playback)
        return;
    // Several held LLIs can map to one channel, for example the same lift held twice. Each channel
    // is handled once per call.
    QSet<int> done;
    for (const int lli : std::as_const(m_heldLifts)) {
        const int channel = channelOfLift(lli);
        if (done.contains(channel))
            continue;
        done.insert(channel);
        // On a first start, channels already started by SubscribeLift or taken over by keepChannel
        // are left alone.
        if (!again && m_startedChannels.contains(channel))
            continue;
        // The pictures' own start lines went out just before.
        const bool byPicture = std::any_of(m_images.cbegin(), m_images.cend(), [channel](const RegisteredImage& entry) {
            return entry.object && channelsOf(entry.image, true).contains(channel);
        });
        // A channel started by a picture's own line counts as started. A failed send leaves the
        // channel unmarked, so a later call tries again.
        if (byPicture || sendChannelLine(channel, W::Start))
            m_startedChannels.insert(channel);
    }
}

bool TMonitorModul::SubscribeLift(int Lli)
{
    // Negative LLIs are rejected before anything is recorded.
    if (Lli < 0)
        return false;
    const int channel = channelOfLift(Lli);
    // Checked before the hold is added, against registered full elevator pictures only.
    const bool byPicture = std::any_of(m_images.cbegin(), m_images.cend(), [channel](const RegisteredImage& entry) {
        return entry.object && channelsOf(entry.image, true).contains(channel);
    });
    // The hold is recorded even when the link is down, so startHeldLifts starts it once the link
    // is ready. The false return then only means nothing was sent yet.
    m_heldLifts.append(Lli);
    if (!isReady() || m_playback)
        return false;
    // A registered picture's start line went out with StartMonitoring, or goes out
    // with the next one.
    if (byPicture || m_startedChannels.contains(channel))
        return true;
    if (!sendChannelLine(channel, W::Start))
        return false;
    m_startedChannels.insert(channel);
    return true;
}

void TMonitorModul::UnsubscribeLift(int Lli)
{
    const qsizetype index = m_heldLifts.indexOf(Lli);
    // Only one occurrence is removed, so a lift held twice needs two unsubscribes before its
    // channel can stop.
    if (index < 0)
        return;
    m_heldLifts.removeAt(index);
    const int channel = channelOfLift(Lli);
    // Another hold or a registered elevator picture still needs the channel, so it stays
    // subscribed and stays marked as started.
    if (channelHeld(channel, nullptr))
        return;
    // The mark is dropped even when the link is down, so the next start sends a fresh start line.
    m_startedChannels.remove(channel);
    if (isReady())
        sendChannelLine(channel, W::Stop);
}

bool TMonitorModul::StartKeypad(AbstractKeypadImage* Keypad)
{
    if (!Keypad)
        return false;
    const bool sent = send(line({num(Keypad->LiftId()), W::Mon, W::Keypad, W::Start}));
    // Pruned before the duplicate check, so an entry whose object is gone cannot block re-adding
    // the keypad.
    pruneLists();
    // A keypad started twice sends two start lines but is listed once.
    if (indexOfKeypad(Keypad) < 0)
        m_keypads.append(KeypadEntry{Keypad->imageObject(), Keypad});
    return sent;
}

bool TMonitorModul::StopKeypad(AbstractKeypadImage* Keypad)
{
    if (!Keypad)
        return false;
    const bool sent = send(line({num(Keypad->LiftId()), W::Mon, W::Keypad, W::Stop}));
    const int index = indexOfKeypad(Keypad);
    if (index >= 0)
        m_keypads.removeAt(index);
    return sent;
}

bool TMonitorModul::Refresh(int Lli)
{
    // The group bit picks the group refresh. The LLI is sent unmasked in both cases.
    if (Lli & GroupBit)
        return send(line({num(Lli), W::Mon, W::Group, W::Refresh}));
    return send(line({num(Lli), W::Mon, W::Refresh}));
}

bool TMonitorModul::StartRecvBrief()
{
    const bool sent = send(line({W::Campus, W::StartRecvBrief}));
    // The flag only ever turns on. Once one request has gone out, a later failed one does not
    // clear it, and resubscribe keeps repeating the request.
    m_recvBrief = m_recvBrief || sent;
    return sent;
}

bool TMonitorModul::RequestCampusXml(const QString& FileName, bool Invalidate)
{
    m_campusXmlFile = FileName;
    const bool sent = send(line({W::Campus, Invalidate ? W::InvalidateXml : W::GetXml}));
    // A request that did not go out asks for nothing: a reply arriving later must
    // not overwrite the file.
    if (!sent)
        m_campusXmlFile.clear();
    return sent;
}

void TMonitorModul::CancelCampusXml(const QString& FileName)
{
    // Only the pending request with that same file name is cancelled. An empty name never cancels
    // anything.
    if (!FileName.isEmpty() && m_campusXmlFile == FileName)
        m_campusXmlFile.clear();
}

// --- Lift commands ----------------------------------------------------------

bool TMonitorModul::PlaceCall(AbstractMonitorImage* Image, int Floor, int Door, int Kind)
{
    if (!isReady())
        return false;
    AbstractElevatorControl* lift = Image ? Image->elevatorControl() : nullptr;
    if (!lift)
        return false;
    // Any door other than 0 or 1 gives an empty word. The line then carries an extra blank where
    // the door would be.
    const QString door = Door == 0 ? QStringLiteral("A") : Door == 1 ? QStringLiteral("B") : QString();
    // Kind 0 is a car call to the lift itself. The floor is shifted down by the lift's group
    // offset, so floor 5 with offset 2 is sent as 3.
    if (Kind == 0)
        return send(line({num(lift->LiftID() & 0xFFEF), W::CallI, num(Floor - lift->GrpOffs()), door}));
    // Kinds 1 to 3 are landing calls in a direction. They go to callAddress with the floor
    // unshifted, and any other kind sends nothing.
    const char* direction = nullptr;
    switch (Kind) {
    case 1:
        direction = W::Up;
        break;
    case 2:
        direction = W::Down;
        break;
    case 3:
        direction = W::Stop;
        break;
    default:
        return false;
    }
    return send(line({num(callAddress(*lift)), W::CallA, num(Floor), door, direction}));
}

bool TMonitorModul::LockCall(AbstractMonitorImage* Image, bool Lock, bool CarCall, int Door, int Floor)
{
    if (!isReady())
        return false;
    AbstractElevatorControl* lift = Image ? Image->elevatorControl() : nullptr;
    if (!lift)
        return false;
    // Unlike PlaceCall, every door other than 0 is sent as B.
    const QString door = Door == 0 ? QStringLiteral("A") : QStringLiteral("B");
    // A car-call lock takes the floor as given: no group offset here.
    if (CarCall)
        return send(line({num(lift->LiftID() & 0xFFEF), Lock ? W::LockI : W::UnlockI, num(Floor), door}));
    // Landing-call locks go to callAddress, like landing calls.
    return send(line({num(callAddress(*lift)), Lock ? W::LockA : W::UnlockA, num(Floor), door}));
}

bool TMonitorModul::PlaceDestCall(int Lli, int FromFloor, int FromDoor, int DestFloor, int DestDoor, int Preselect,
                                  int Special)
{
    if (!isReady())
        return false;
    // The door word brings its own surrounding blanks, so it sits between the two floors. From
    // floor 2 door 0 to floor 7 door 1 gives "… 2 A 7 B <preselect> <special>".
    const auto side = [](int door) {
        return door == 0 ? QStringLiteral(" A ") : door == 1 ? QStringLiteral(" B ") : QString();
    };
    // Destination calls always go to the group controller: the high byte of the LLI with the group
    // bit set.
    return send(line({num((Lli & 0xFF00) | GroupBit), W::CallDest, num(FromFloor)}) + side(FromDoor) + num(DestFloor) +
                side(DestDoor) + line({num(Preselect), num(Special)}));
}

bool TMonitorModul::KeypadPress(int LiftId, TKeyPadKeys Keys)
{
    if (!isReady())
        return false;
    // The letters follow this table's order, not the order of the presses. Shift with Up and Enter
    // gives "SUE"; no keys gives an empty word.
    static constexpr struct
    {
        TKeyPadKey key;
        char letter;
    } Letters[] = {{TKeyPadKey::kpShift, 'S'}, {TKeyPadKey::kpLeft, 'L'}, {TKeyPadKey::kpRight, 'R'},
                   {TKeyPadKey::kpUp, 'U'},    {TKeyPadKey::kpDown, 'D'}, {TKeyPadKey::kpEnter, 'E'}};
    QString letters;
    for (const auto& entry : Letters) {
        if (Keys.testFlag(entry.key))
            letters += QLatin1Char(entry.letter);
    }
    return send(line({num(LiftId), W::KeypadPress, letters}));
}

bool TMonitorModul::DebugPress(int Lli, quint8 Key)
{
    if (!isReady())
        return false;
    // The key byte is always sent as two hex digits, so key 5 is sent as "05".
    return send(line({num(Lli), W::DebugPress, hex2(Key)}));
}

bool TMonitorModul::RemoteOff(int Lli, bool Active, bool Hard)
{
    QStringList words{num(Lli), W::RemoteOff, onOff(Active)};
    // The hard word is appended only when requested. The line otherwise ends with the on/off word.
    if (Hard)
        words.append(W::Hard);
    return send(line(words));
}

bool TMonitorModul::ClearStats(int Lli)
{
    return send(line({num(Lli), W::ClearStats}));
}

bool TMonitorModul::SetLandingCalls(int Lli, bool On)
{
    return send(line({num(Lli), W::LandingCalls, onOff(On)}));
}

bool TMonitorModul::SetVipModeParam(int Lli, bool On, const QString& Param)
{
    return send(line({num(Lli), W::VipMode, onOff(On), Param}));
}

bool TMonitorModul::SetVipMode(int Lli, bool On)
{
    return send(line({num(Lli), W::VipMode, onOff(On)}));
}

bool TMonitorModul::SetDoorLock(int Lli, bool On)
{
    return send(line({num(Lli), W::DoorLock, onOff(On)}));
}

bool TMonitorModul::GoParking(int Lli, int Floor)
{
    return send(line({num(Lli), W::GoParking, num(Floor)}));
}

bool TMonitorModul::SetParkFloor(int Lli, int Floor, bool On)
{
    return send(line({num(Lli), W::SetParkFloor, num(Floor), onOff(On)}));
}

bool TMonitorModul::SetGroupMode(int GroupLli, int Mode)
{
    // Only an LLI carrying the group bit is accepted as a group. A plain lift ID sends nothing and
    // returns false.
    if (!(GroupLli & GroupBit))
        return false;
    return send(line({num(GroupLli), W::GroupMode, num(Mode)}));
}

bool TMonitorModul::FetchErrors(int Lli)
{
    // An LLI of -1 asks the campus for errors instead of a single lift.
    if (Lli == -1)
        return send(line({W::Campus, W::FetchErrors}));
    return send(line({num(Lli), W::FetchErrors}));
}

bool TMonitorModul::SendCus(int Lli, quint8 Mode, quint8 OnOff, quint8 Extra)
{
    // Here the command word comes before the LLI. The three bytes are sent as decimal numbers, so
    // 255 is sent as "255".
    return send(line({W::ZarnCus, num(Lli), num(Mode), num(OnOff), num(Extra)}));
}

bool TMonitorModul::RecStart(int Lli, int Filter, bool Restart)
{
    return send(line({num(Lli), W::Rec, Restart ? W::Restart : W::Start, num(Filter)}));
}

bool TMonitorModul::RecStop(int Lli)
{
    return send(line({num(Lli), W::Rec, W::Stop}));
}

bool TMonitorModul::RecStatus(int Lli)
{
    return send(line({num(Lli), W::Rec, W::Status}));
}

namespace {

// "<lli> <command> <Name>", then P1 and P2 each only when given.
QStringList fileWords(int lli, const char* command, const QString& name, const QString& p1, const QString& p2)
{
    // P2 is appended even when P1 is empty, and then takes P1's place in the line.
    QStringList words{num(lli), command, name};
    if (!p1.isEmpty())
        words.append(p1);
    if (!p2.isEmpty())
        words.append(p2);
    return words;
}

} // namespace

bool TMonitorModul::FileGet(int Lli, const QString& Name, const QString& P1, const QString& P2)
{
    return send(line(fileWords(Lli, W::FileGet, Name, P1, P2)));
}

bool TMonitorModul::FilePutData(int Lli, const QString& Name, const QString& P1, const QString& P2,
                                const QByteArray& Data)
{
    // Bypasses send. The command words are encoded as Windows-1252, followed by a blank, the data
    // converted by StrToHexStr, and a CR LF ending.
    return SendLine(Win1252::fromUnicode(line(fileWords(Lli, W::FilePut, Name, P1, P2))) + ' ' + StrToHexStr(Data) +
                    "\r\n");
}

bool TMonitorModul::ReadEscalatorErrors(int Lli, quint16 FirstRegister)
{
    quint16 reg = FirstRegister;
    bool allSent = true;
    // Six lines of three registers each read eighteen consecutive registers from FirstRegister.
    // The arithmetic wraps at 16 bits through the quint16 casts.
    for (int i = 0; i < 6; ++i) {
        QStringList registers;
        for (int k = 0; k < 3; ++k) {
            const quint16 r = quint16(reg + k);
            // Each register is written as its high and low byte, so 0x9C40 becomes "$9C,$40". The
            // three registers are then joined with commas.
            registers.append(QLatin1Char('$') + hex2(r >> 8) + QStringLiteral(",$") + hex2(r & 0xFF));
        }
        // send comes before && so every line goes out even after a failure. The result is true
        // only if all six were sent.
        allSent =
            send(line({W::DoAction, QStringLiteral("24"), registers.join(QLatin1Char(',')), num(Lli)})) && allSent;
        reg = quint16(reg + 3);
    }
    return allSent;
}

bool TMonitorModul::ReadEscalatorOpData(int Lli)
{
    // Register $9C55, the operating data; the comma before it belongs to the line.
    return send(line({W::DoAction, QStringLiteral("24"), QStringLiteral(",$9C,$55"), num(Lli)}));
}

bool TMonitorModul::DoAction(const QString& Text)
{
    return send(line({W::DoAction, Text}));
}

bool TMonitorModul::SetVar(const QString& A, const QString& B, const QString& C, const QString& D)
{
    // As in fileWords, D is appended even when C is empty, and then stands in third place.
    QStringList words{W::Campus, W::SetVar, A, B};
    if (!C.isEmpty())
        words.append(C);
    if (!D.isEmpty())
        words.append(D);
    return send(line(words));
}

// --- Server and campus commands ----------------------------------------------

bool TMonitorModul::StartLog()
{
    // The server log and stat commands are bare words with no LLI and no campus prefix.
    return send(W::StartLog);
}

bool TMonitorModul::StopLog()
{
    return send(W::StopLog);
}

bool TMonitorModul::StatLog()
{
    return send(W::StatLog);
}

bool TMonitorModul::StatReset()
{
    return send(W::StatReset);
}

bool TMonitorModul::ResetServer()
{
    return send(W::ResetServer);
}

bool TMonitorModul::SetTime()
{
    return send(W::SetTime);
}

bool TMonitorModul::StopCampusScan()
{
    return send(line({W::CampusScan, W::Stop}));
}

bool TMonitorModul::DemoLoadXml(const QString& FileName)
{
    return send(line({W::Demo, W::LoadXml, FileName}));
}

bool TMonitorModul::DemoStart()
{
    return send(line({W::Demo, W::Start}));
}

bool TMonitorModul::DemoStop()
{
    return send(line({W::Demo, W::Stop}));
}

bool TMonitorModul::ModemDial(const QString& Number)
{
    // Dialing, cancelling a dial and the modem log requests go through sendDirect. Hangup uses
    // send like the other commands.
    return sendDirect(line({W::Modem, W::Dial, Number}));
}

bool TMonitorModul::ModemDialCancel()
{
    return sendDirect(line({W::Modem, W::DialCancel}));
}

bool TMonitorModul::ModemHangup()
{
    return send(line({W::Modem, W::Hangup}));
}

void TMonitorModul::GetModemLog()
{
    sendDirect(line({W::Campus, W::GetModemLog}));
}

void TMonitorModul::DeleteModemLog()
{
    sendDirect(line({W::Campus, W::DeleteModemLog}));
}

} // namespace client
