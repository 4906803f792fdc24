/*
 * Turns parsed client commands and database action items into binary bus messages and kernel jobs.
 * ControllerCommand picks one Send or Start method per command id. Each builds a zero-filled
 * buffer with the message id little-endian in bytes 0-1 and its fields from byte 6 on, then hands
 * it to the kernel through SendMessage or StartJob. The action-item path reads message text from
 * the server database and first offers it to the evacuation handling of the daemon window.
 * Otherwise it compiles each ';'-separated entry into one buffer per controller of a comma list.
 * Waiting and the clock come from m_sleep and m_clock rather than being called directly.
 */
#include "server/bus/BusCommandEncoder.h"

#include <QLoggingCategory>
#include <QThread>
#include <QtEndian>

#include "server/bus/BusKernel.h"
#include "server/service/IDaemonWindow.h"
#include "server/storage/ServerDatabase.h"
#include "server/campus/TCampusScan.h"
#include "shared/BusIds.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"

namespace server {

Q_LOGGING_CATEGORY(lcServerEncoder, "server.encoder")

using ProtocolCommand::Id;

namespace {

QByteArray buffer(quint16 id, int length)
{
    // Bytes 2-5 stay zero here; callers write from byte 6. For example, id 0x1234 gives the first
    // bytes 34 12.
    QByteArray b(length, '\0');
    qToLittleEndian(id, b.data());
    return b;
}

bool number(QByteArrayView word, int* value)
{
    return ProtocolCommand::toInt(word, value);
}

int numberDef(QByteArrayView word, int def)
{
    return ProtocolCommand::toIntDef(word, def);
}

// A number the command cannot do without: the conversion error reaches the dispatcher.
int numberOrRaise(QByteArrayView word)
{
    int value = 0;
    if (!number(word, &value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(word)));
    return value;
}

// ON gives 1, OFF 0; anything else -1 (the command sends nothing).
int onOffWord(QByteArrayView word)
{
    // The comparison is exact, byte for byte, so case matters unless the caller has already
    // changed the word's case.
    if (word == QByteArrayView(ProtocolWords::On))
        return 1;
    if (word == QByteArrayView(ProtocolWords::Off))
        return 0;
    return -1;
}

// 1 shl the controller number, or 0 for the numbers 8..15 that have no bit
quint8 controllerBit(int lli)
{
    // Only the low nibble counts. For example, lli 0x0203 gives controller 3 and bit 0x08, while
    // 0x020A gives controller 10 and bit 0.
    const int controller = lli & 0x0F;
    return controller > 7 ? 0 : quint8(1u << controller);
}

// A function message to the controllers of bit, the function number set.
QByteArray liftFunction(quint8 bit, quint8 function)
{
    QByteArray message = buffer(BusMessageId::Function, 18);
    message[6] = char(bit);
    // Byte 6 is the controller mask and byte 7 the function; bytes 8 and up are left to the
    // caller.
    message[7] = char(function);
    return message;
}

bool isGroupController(int lli)
{
    // For example, 0x0310 is a group controller but 0x0311 is not.
    return (lli & 0xFF) == 16;
}

int liftOf(int lli)
{
    // Keeps the high byte and the controller nibble and clears bits 4-7; for example, 0x0213
    // becomes 0x0203.
    return lli & 0xFF0F;
}

QByteArrayView wordAt(const QList<QByteArray>& words, int index)
{
    // A missing word becomes an empty view instead of an out-of-range index.
    return index < words.size() ? QByteArrayView(words[index]) : QByteArrayView();
}

// 0 when the word holds an A, else 1 when it holds a B (else 2 when it holds a C, where asked)
int sideOf(QByteArrayView word, bool withC)
{
    // A gives 0 and B gives 1. A word with neither letter, or with C when withC is false, also
    // gives 0, so side A is the default; "AB" counts as A.
    if (word.contains('A'))
        return 0;
    if (word.contains('B'))
        return 1;
    if (withC && word.contains('C'))
        return 2;
    return 0;
}

} // namespace

BusCommandEncoder::BusCommandEncoder(BusKernel* kernel, TCampusScan* campus)
    : m_kernel(kernel), m_campus(campus), m_sleep([](int ms) { QThread::msleep(ulong(ms)); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

BusCommandEncoder::~BusCommandEncoder() = default;

void BusCommandEncoder::Log(const QString& text)
{
    // Without a daemon window the text goes to the logging category instead.
    if (m_window)
        m_window->AddServerLog(text);
    else
        qCWarning(lcServerEncoder) << text;
}

void BusCommandEncoder::SendMessage(int lli, int mode, const QByteArray& message)
{
    // Without a kernel the message is dropped silently, and lli is cut to 16 bits.
    if (m_kernel)
        m_kernel->sendZarnMessage(quint16(lli), mode, message);
}

void BusCommandEncoder::StartJob(int lli, int job, QByteArrayView payload)
{
    if (m_kernel)
        m_kernel->startZarnJob(quint16(lli), job, 0, payload);
}

// ---------------------------------------------------------------- controller commands

void BusCommandEncoder::ControllerCommand(Id id, int lli, const QList<QByteArray>& w)
{
    // -1 means no controller was named, so nothing is sent. The other cases index w directly, so
    // the words must hold every entry a case reads (for example w[2] to w[4] for a call); only the
    // destination call's eighth word may be missing.
    if (lli == -1)
        return;
    switch (id) {
    case Id::KeypadPress:
        SendKeypadKeys(lli, w[2]);
        break;
    case Id::DebugPress:
        SendDebugKey(lli, w[2]);
        break;
    case Id::CallI:
    case Id::CallA:
        SendCall(lli, id == Id::CallI, w[2], w[3], w[4]);
        break;
    case Id::CallDest:
        SendDestCall(lli, w[2], w[3], w[4], w[5], w[6], wordAt(w, 7));
        break;
    case Id::LockI:
    case Id::LockA:
    case Id::UnlockI:
    case Id::UnlockA:
        SendFloorLock(lli, id, w[2], w[3]);
        break;
    case Id::SetTime:
        StartSetTime(lli);
        break;
    case Id::GroupMode:
        SendGroupMode(lli, w[2]);
        break;
    case Id::RemoteOff:
        SendRemoteOff(lli, w[2], w[3]);
        break;
    case Id::InnenPrio:
        SendCarCallPriority(lli, w[2]);
        break;
    case Id::ClearStats:
        StartClearStats(lli);
        break;
    case Id::LandingCalls:
        SendLandingCalls(lli, w[2]);
        break;
    case Id::VipMode:
        SendVipMode(lli, w[2], w[3]);
        break;
    case Id::DoorLock:
        SendDoorLock(lli, w[2]);
        break;
    case Id::GoParking:
        SendGoParking(lli, w[2]);
        break;
    case Id::SetParkFloor:
        SendParkFloor(lli, w[2], w[3]);
        break;
    case Id::ZarnCus:
        SendCustom(lli, w[2], w[3], w[4]);
        break;
    case Id::RecStart:
    case Id::RecRestart:
        // Recording takes its count from w[3] and skips w[2].
        StartRecording(lli, w[3], id == Id::RecRestart);
        break;
    case Id::RecStop:
        StopRecording(lli);
        break;
    case Id::RecStatus:
        StartRecStatus(lli);
        break;
    default:
        break;
    }
}

void BusCommandEncoder::SendKeypadKeys(int lli, QByteArrayView keys)
{
    const bool s = keys.contains('S');
    const bool u = keys.contains('U'), l = keys.contains('L'), e = keys.contains('E'), r = keys.contains('R'),
               d = keys.contains('D');
    const int others = int(u) + int(l) + int(e) + int(r) + int(d);
    // The bit counts only when exactly one arrow is set. For example, "SU" gives 16+1 = 17 and "D"
    // gives 32. Combinations not listed, such as "UL", leave code at -1 and send nothing.
    const int bit = u ? 1 : l ? 2 : e ? 4 : r ? 8 : d ? 32 : 0;
    int code = -1;
    if (others == 1)
        code = (s ? 16 : 0) + bit;
    else if (s && l && r && !u && !e && !d)
        code = 26;
    else if (s && e && u && !l && !r && !d)
        code = 21;
    else if (!s && !e && l && r && u && d) {
        // all four arrows: the keypad goes back to its first page
        QByteArray payload = buffer(BusMessageId::CounterCommand, 9);
        qToLittleEndian<quint16>(BusCounterCommand::KeypadFirstPage, payload.data() + 6);
        StartJob(lli, BusJob::CounterCommand, payload);
        return;
    }
    if (code < 0)
        return;
    QByteArray message = buffer(BusMessageId::KeypadKey, 9);
    qToLittleEndian<quint16>(quint16(code), message.data() + 6);
    // Byte 8 carries the controller number in its low three bits.
    message[8] = char(lli & 7);
    SendMessage(lli, 0, message);
}

void BusCommandEncoder::SendDebugKey(int lli, QByteArrayView key)
{
    // A key that does not convert raises EConvertError; only its low 8 bits reach byte 7.
    const int code = numberOrRaise(QByteArray("$") + key.toByteArray());
    QByteArray message = buffer(BusMessageId::DebugKey, 39);
    message[6] = 1;
    message[7] = char(code);
    SendMessage(lli, 0, message);
}

void BusCommandEncoder::SendCall(int lli, bool carCall, QByteArrayView floor, QByteArrayView door, QByteArrayView dir)
{
    const int f = numberOrRaise(floor);
    QByteArray message = buffer(BusMessageId::Call, 8);
    // Byte 6 holds the floor in its low six bits, plus 0x40 for a car call or 0x80 for a landing
    // call. For example, floor 5 as a car call gives 0x45, and floor 70 as a landing call wraps to
    // 6 and gives 0x86.
    message[6] = char((f & 0x3F) | (carCall ? 0x40 : 0x80));
    // Byte 7 holds the side in its low bits, 0x18 for a stop or any car call, 0x08 for up, nothing
    // for other directions, and always 0x20. For example, a landing call on side B going up gives
    // 1|0x08|0x20 = 0x29.
    int b7 = sideOf(door, true);
    if (dir == QByteArrayView(ProtocolWords::Stop) || carCall)
        b7 |= 0x18;
    else if (dir == QByteArrayView(ProtocolWords::Up))
        b7 |= 0x08;
    message[7] = char(b7 | 0x20);
    SendMessage(lli, 0, message);
}

void BusCommandEncoder::SendDestCall(int lli, QByteArrayView floor, QByteArrayView side, QByteArrayView destFloor,
                                     QByteArrayView destSide, QByteArrayView controller, QByteArrayView special)
{
    QByteArray message = buffer(BusMessageId::DestCall, 15);
    // Words that do not convert become 0 and send no error; byte 10 stays zero.
    message[6] = char(numberDef(floor, 0));
    message[7] = char(sideOf(side, false));
    message[8] = char(numberDef(destFloor, 0));
    message[9] = char(sideOf(destSide, false));
    message[11] = char(numberDef(controller, 0));
    message[12] = char(numberDef(special, 0));
    SendMessage(lli, 0, message);
}

void BusCommandEncoder::SendFloorLock(int lli, Id command, QByteArrayView floor, QByteArrayView side)
{
    int f = 0;
    // A floor that does not convert sends nothing, whereas SendCall raises an error for a bad
    // floor.
    if (!number(floor, &f))
        return;
    QByteArray message = buffer(BusMessageId::FloorLock, 10);
    message[6] = char(command == Id::LockI || command == Id::LockA ? 1 : 0);
    message[7] = char(f);
    message[8] = char(command == Id::LockA || command == Id::UnlockA ? 1 : 0);
    // Only an exact "A" gives side 0; anything else, including "a" or an empty word, gives 1.
    message[9] = char(side == QByteArrayView("A") ? 0 : 1);
    SendMessage(lli, 0, message);
}

void BusCommandEncoder::SendGroupMode(int lli, QByteArrayView mode)
{
    int m = 0;
    if (!number(mode, &m))
        return;
    // Byte 6 stays zero because no controller mask is set. The message goes with mode 2 to lli
    // unchanged, not to liftOf.
    QByteArray message = buffer(BusMessageId::Function, 18);
    message[7] = char(BusFunction::GroupMode);
    message[8] = 1;
    message[9] = char(m);
    SendMessage(lli, 2, message);
}

void BusCommandEncoder::SendRemoteOff(int lli, QByteArrayView onOff, QByteArrayView hard)
{
    const int on = onOffWord(onOff);
    const quint8 bit = controllerBit(lli);
    // The shared guard of the lift functions: an unknown ON/OFF word or a controller numbered 8-15
    // sends nothing. The message goes to liftOf(lli) with mode 0.
    if (on < 0 || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::RemoteOff);
    message[8] = char(on);
    message[9] = char(hard == QByteArrayView(ProtocolWords::Hard) ? 1 : 0);
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendCarCallPriority(int lli, QByteArrayView onOff)
{
    const int on = onOffWord(onOff);
    const quint8 bit = controllerBit(lli);
    if (on < 0 || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::CarCallPriority);
    message[8] = char(on);
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendLandingCalls(int lli, QByteArrayView onOff)
{
    const int on = onOffWord(onOff);
    const quint8 bit = controllerBit(lli);
    if (on < 0 || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::LandingCalls);
    message[8] = char(on ? 0 : 1); // the controller is told to switch them off
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendVipMode(int lli, QByteArrayView onOff, QByteArrayView value)
{
    const int on = onOffWord(onOff);
    const quint8 bit = controllerBit(lli);
    if (on < 0 || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::PriorityDrive);
    // OFF leaves bytes 8 and 9 at zero, and the value is converted only for ON, so a bad value
    // raises only then.
    if (on) {
        message[9] = char(numberOrRaise(value));
        message[8] = 1;
    }
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendDoorLock(int lli, QByteArrayView onOff)
{
    const int on = onOffWord(onOff);
    const quint8 bit = controllerBit(lli);
    if (on < 0 || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::DoorLock);
    message[8] = char(on);
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendGoParking(int lli, QByteArrayView floor)
{
    int f = 0;
    const quint8 bit = controllerBit(lli);
    if (!number(floor, &f) || bit == 0)
        return;
    QByteArray message = liftFunction(bit, BusFunction::ParkDrive);
    message[8] = char(f);
    message[9] = 4;
    message[10] = 16;
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::SendParkFloor(int lli, QByteArrayView floor, QByteArrayView state)
{
    // Upper-casing makes the state word case-insensitive here, unlike the other ON/OFF commands.
    const QByteArray upper = state.toByteArray().toUpper();
    int s = -1;
    if (upper == ProtocolWords::AllOff)
        s = 2;
    else if (upper == ProtocolWords::On)
        s = 1;
    else if (upper == ProtocolWords::Off)
        s = 0;
    int f = 0;
    if (s < 0 || !number(floor, &f))
        return;
    QByteArray message = buffer(BusMessageId::Function, 18);
    message[7] = char(BusFunction::ParkFloors);
    message[8] = char(s);
    message[9] = char(f);
    SendMessage(lli, 2, message);
}

void BusCommandEncoder::SendCustom(int lli, QByteArrayView a, QByteArrayView b, QByteArrayView c)
{
    int first = 0;
    if (!number(a, &first))
        return;
    // The first number is required; the second and third default to 0.
    QByteArray message = buffer(BusMessageId::SpecialMode, 17);
    message[6] = char(first);
    message[7] = char(numberDef(b, 0));
    message[8] = char(numberDef(c, 0));
    SendMessage(liftOf(lli), 0, message);
}

void BusCommandEncoder::StartSetTime(int lli)
{
    StartJob(lli, BusJob::SetTime);
}

void BusCommandEncoder::StartClearStats(int lli)
{
    QByteArray payload = buffer(BusMessageId::CounterCommand, 9);
    qToLittleEndian<quint16>(BusCounterCommand::ClearStatistics, payload.data() + 6);
    StartJob(lli, BusJob::CounterCommand, payload);
}

void BusCommandEncoder::StartRecording(int lli, QByteArrayView count, bool restart)
{
    QByteArray payload = buffer(BusMessageId::RecordingCommand, 10);
    payload[6] = char(restart ? BusRecordingOp::Restart : BusRecordingOp::Start);
    payload[7] = 1;
    // A missing or bad count gives 65535, and larger values are cut to 16 bits; for example, 70000
    // becomes 4464.
    qToLittleEndian<quint16>(quint16(numberDef(count, 65535)), payload.data() + 8);
    StartJob(lli, BusJob::Recording, payload);
}

void BusCommandEncoder::StopRecording(int lli)
{
    QByteArray payload = buffer(BusMessageId::RecordingCommand, 10);
    payload[6] = char(BusRecordingOp::Stop);
    // Stop leaves bytes 7-9 zero, with no count.
    StartJob(lli, BusJob::Recording, payload);
}

void BusCommandEncoder::StartRecStatus(int lli)
{
    StartJob(lli, BusJob::RecordingState);
}

QList<int> BusCommandEncoder::CampusControllers() const
{
    QList<int> controllers;
    // Without a campus the list is empty, so StartSetTimeAll starts no job.
    if (m_campus) {
        const QList<CampusNode*> nodes = m_campus->Controllers();
        for (const CampusNode* node : nodes)
            controllers << node->Lli;
    }
    return controllers;
}

void BusCommandEncoder::StartSetTimeAll()
{
    const QList<int> controllers = CampusControllers();
    // One set-time job is started per controller, in the campus's order.
    for (int lli : controllers)
        StartSetTime(lli);
}

// ---------------------------------------------------------------- action items

QStringList BusCommandEncoder::CommaTextToList(const QString& text)
{
    // Splits on commas and also on blanks (characters up to space) outside quotes. A doubled quote
    // inside quotes gives one quote character. For example, a, "b,""c""",,d gives a, b,"c", an
    // empty entry and d. A trailing comma adds one empty entry, and "a b" gives a and b.
    QStringList list;
    const int n = int(text.size());
    auto blank = [&](int i) { return i < n && text[i] > QChar(0) && text[i] <= QLatin1Char(' '); };
    int i = 0;
    while (blank(i))
        ++i;
    while (i < n) {
        QString entry;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        entry += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i++];
            }
        } else {
            const int start = i;
            while (i < n && text[i] > QLatin1Char(' ') && text[i] != QLatin1Char(','))
                ++i;
            entry = text.mid(start, i - start);
        }
        list << entry;
        while (blank(i))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            if (i + 1 == n)
                list << QString();
            do {
                ++i;
            } while (blank(i));
        }
    }
    return list;
}

bool BusCommandEncoder::ExecuteEvacuation(const QString& msg)
{
    // Returning false lets the caller treat the text as an ordinary action, which also happens
    // whenever evacuation control is off.
    if (!m_window || !m_window->EvacControlEnabled())
        return false;
    const QString upper = msg.toUpper();
    IDaemonWindow::EvacCommand command;
    // The prefix is matched on the upper-cased text, so case does not matter, and the stop word is
    // checked first.
    if (upper.startsWith(QLatin1String(ProtocolWords::StopEvac)))
        command = IDaemonWindow::EvacCommand::Stop;
    else if (upper.startsWith(QLatin1String(ProtocolWords::StartEvacNormal)))
        command = IDaemonWindow::EvacCommand::StartNormal;
    else if (upper.startsWith(QLatin1String(ProtocolWords::StartEvacEmergencyPower)))
        command = IDaemonWindow::EvacCommand::StartEmergencyPower;
    else
        return false;
    // the group list behind the first comma, without the item's help text
    const int comma = int(msg.indexOf(QLatin1Char(',')));
    // The groups are taken from the original text, so they keep their case. For example,
    // "<word>,G1, G2 *note" passes "G1, G2".
    QString groups = comma < 0 ? QString() : msg.mid(comma + 1);
    const int help = int(groups.indexOf(QLatin1Char('*')));
    if (help >= 0)
        groups.truncate(help);
    m_window->EvacRequest(command, groups.trimmed());
    return true;
}

void BusCommandEncoder::DoAction(int itemId, const QString& params, const QString& lliList)
{
    try {
        // Without a connected database nothing happens.
        if (!m_database || !m_database->Connected())
            return;
        const QString msg = m_database->GetActionItemMsg(itemId).trimmed();
        // A non-empty lliList from the caller takes precedence over the list stored with the item.
        if (ExecuteEvacuation(msg))
            return;
        QString list = lliList.trimmed();
        if (list.isEmpty())
            list = m_database->GetActionItemLliList(itemId).trimmed();
        ExecuteActionTextForList(list, msg, params);
    } catch (const std::exception& e) {
        qCWarning(lcServerEncoder) << "action item" << itemId << e.what();
    }
}

void BusCommandEncoder::DoActionLine(const QString& text)
{
    // Fields are split on single spaces, so the parameters and the list must each be one
    // space-free word. For example, "7 3,4 1,2" runs item 7 with parameters "3,4" on controllers 1
    // and 2.
    const QStringList fields = text.split(QLatin1Char(' '));
    auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    int itemId = 0;
    if (!number(field(0).toLatin1(), &itemId)) {
        Log(QStringLiteral("'%1' is not a valid integer value").arg(field(0)));
        return;
    }
    DoAction(itemId, field(1), field(2));
}

bool BusCommandEncoder::SetActionVar(int varId, int value, const QString& params, int lli)
{
    bool changed = false;
    try {
        if (!m_database || !m_database->Connected())
            return false;
        const VarAction action = m_database->SetVarAndGetAction(varId, value);
        // The return value reports only whether the variable changed, even if the action that
        // follows fails or is skipped.
        changed = action.changed;
        if (!action.actionItem)
            return changed;
        // Non-blank parameters from the caller take precedence over the ones stored with the
        // variable's action.
        const QString parameters = params.trimmed().isEmpty() ? action.params : params;
        const QString msg = m_database->GetActionItemMsg(*action.actionItem).trimmed();
        if (ExecuteEvacuation(msg) || msg.isEmpty())
            return changed;
        // A given lli sends to that controller alone and ignores both stored lists.
        if (lli != -1) {
            ExecuteActionText(lli, msg, parameters);
            return changed;
        }
        QString list = action.lliList.trimmed();
        if (list.isEmpty())
            list = m_database->GetActionItemLliList(*action.actionItem).trimmed();
        ExecuteActionTextForList(list, msg, parameters);
    } catch (const std::exception& e) {
        qCWarning(lcServerEncoder) << "variable" << varId << e.what();
    }
    return changed;
}

void BusCommandEncoder::ExecuteActionItemFor(int lli, int itemId, const QString& params)
{
    try {
        if (!m_database || !m_database->Connected())
            return;
        const QString msg = m_database->GetActionItemMsg(itemId).trimmed();
        const QString list = m_database->GetActionItemLliList(itemId).trimmed();
        // Unlike SetActionVar, the item's own list takes precedence over the given lli here.
        if (!list.isEmpty())
            ExecuteActionTextForList(list, msg, params);
        else
            ExecuteActionText(lli, msg, params);
    } catch (const std::exception& e) {
        qCWarning(lcServerEncoder) << "action item" << itemId << e.what();
    }
}

void BusCommandEncoder::ExecuteActionTextForList(const QString& lliList, const QString& msg, const QString& params)
{
    const QStringList entries = lliList.split(QLatin1Char(','));
    for (const QString& entry : entries) {
        // Entries that do not convert are skipped; for example, "1, x,3" runs on controllers 1 and
        // 3.
        int lli = 0;
        if (number(entry.trimmed().toLatin1(), &lli))
            ExecuteActionText(lli, msg, params);
    }
}

void BusCommandEncoder::ExecuteActionText(int lli, const QString& msg, const QString& params)
{
    try {
        const QString p = params.trimmed();
        // The parameters are parsed again for each controller.
        const QStringList list = p.isEmpty() ? QStringList() : CommaTextToList(p);
        ExecuteActionMessages(lli, msg, list);
    } catch (const std::exception& e) {
        qCWarning(lcServerEncoder) << "action text for" << lli << e.what();
    }
}

void BusCommandEncoder::ExecuteActionMessages(int lli, const QString& msg, const QStringList& params)
{
    QString text = msg;
    // Everything from '*' on is help text and is never sent.
    const int help = int(text.indexOf(QLatin1Char('*')));
    if (help >= 0)
        text.truncate(help);
    const QStringList messages = text.trimmed().split(QLatin1Char(';'));
    const bool group = isGroupController(lli);
    for (const QString& entry : messages) {
        const QByteArray message = entry.trimmed().toUpper().toLatin1();
        // An empty entry ends the whole text, so in "A;;B" entry B is never sent.
        if (message.isEmpty())
            return;
        if (message.startsWith('W')) {
            // "W" followed by up to four digits waits that many milliseconds. For example, "W500"
            // waits 500 ms, and "W12345" reads only 1234; a bad or negative number waits 0.
            m_sleep(qMax(0, numberDef(message.mid(1, 4), 0)));
            continue;
        }
        QByteArray data(ActionBufferSize, '\0');
        int length = 0;
        int declared = -1;
        // Every field goes behind the one before it, a time taking six bytes.
        // Once a field does not fit the buffer, it and the rest are left out
        // (they are still checked, as a bad one ends the text).
        bool full = false;
        const QList<QByteArray> fields = message.split(',');
        for (int i = 0; i < fields.size(); ++i) {
            const QByteArray field = fields[i].trimmed();
            // An empty field ends this entry's fields, so "1,,5" sends only the id.
            if (field.isEmpty())
                break;
            if (i == 0) {
                int id = 0;
                if (!number(field, &id))
                    return; // a bad field ends the whole text
                // Field 0 is the message id in bytes 0-1, and the length then jumps to 6, leaving
                // bytes 2-5 zero. Field 1 is the declared length and is never stored as a byte.
                qToLittleEndian<quint16>(quint16(id), data.data());
                length = 6;
                continue;
            }
            if (i == 1) {
                declared = numberDef(field, -1);
                continue;
            }
            if (field == "TI") {
                full = full || length + 6 > ActionBufferSize;
                if (full)
                    continue;
                const QDateTime now = m_clock();
                // The six bytes are second, minute, hour, day, month and the year minus 2000.
                const quint8 time[6] = {quint8(now.time().second()), quint8(now.time().minute()),
                                        quint8(now.time().hour()),   quint8(now.date().day()),
                                        quint8(now.date().month()),  quint8(now.date().year() - 2000)};
                for (quint8 b : time)
                    data[length++] = char(b);
                continue;
            }
            quint8 byte = 0;
            if (field == "FM") {
                // FM gives the controller bit, or 0 when the target is a group controller.
                byte = group ? 0 : controllerBit(lli);
            } else if (field.startsWith('P')) {
                int index = 0;
                if (!number(field.mid(1, 2), &index))
                    return;
                int value = 0;
                // P followed by up to two digits indexes the parsed parameters, counting from 0. A
                // missing or non-numeric parameter gives 0, and only the low byte is kept: with
                // parameters "5,300", P1 gives 44.
                if (index >= 0 && index < params.size() && number(params[index].toLatin1(), &value))
                    byte = quint8(value);
            } else {
                int value = 0;
                if (!number(field, &value))
                    return;
                byte = quint8(value);
            }
            // full stays set once a field does not fit, so later, smaller fields cannot slip in
            // out of position.
            full = full || length + 1 > ActionBufferSize;
            if (!full)
                data[length++] = char(byte);
        }
        // An entry without an id field is skipped, and the next entry is tried.
        if (length < 6)
            continue;
        // A declared length from 6 up to the buffer size replaces the computed one, cutting fields
        // or padding with zeros. For example, "100,10,5" sends 10 bytes: the id, four zeros, 5 and
        // three zeros.
        if (declared >= 6 && declared <= ActionBufferSize)
            length = declared;
        data.truncate(length);
        // A group controller gets mode 2 at lli & 0xFF10, so 0x0210 stays 0x0210. Any other target
        // gets mode 0 at its lift address, so 0x0213 becomes 0x0203.
        if (group)
            SendMessage(lli & 0xFF10, 2, data);
        else
            SendMessage(lli & 0xFF0F, 0, data);
    }
}

} // namespace server
