/*
 * Maps a protocol request line, already split into words, to a command id and the controller it
 * addresses, and converts the protocol's number words to int. classify checks the first word
 * against the campus-wide keywords and hands CAMPUS and MODEM lines to their sub-word lookups.
 * Otherwise it reads the first word as a controller number and passes all the words on to
 * controllerCommand. Every lookup compares whole words, and a line that matches nothing comes back
 * as Id::None with lli -1. No state is kept, so the functions can be called in any order.
 */
#include "server/service/ProtocolCommand.h"

#include <climits>

#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"

namespace server {

namespace ProtocolCommand {

namespace W = ProtocolWords;

// *value is written only on success, so on false the caller's variable keeps its old value. An
// empty word, a lone sign or a lone '$' all fail.
bool toInt(QByteArrayView word, int* value)
{
    if (word.isEmpty())
        return false;
    // The hex path takes no sign and at most eight digits, and the unsigned result is
    // reinterpreted as int: "$FF" gives 255 and "$FFFFFFFF" gives -1.
    if (word.front() == '$') {
        const QByteArrayView digits = word.sliced(1);
        if (digits.isEmpty() || digits.size() > 8)
            return false;
        quint32 result = 0;
        for (char c : digits) {
            // hexDigitValue reports a non-hex character with a negative value, which rejects the
            // whole word.
            const int digit = hexDigitValue(char16_t(uchar(c)));
            if (digit < 0)
                return false;
            result = result * 16 + quint32(digit);
        }
        *value = int(result);
        return true;
    }
    qsizetype i = 0;
    bool negative = false;
    if (word.front() == '-' || word.front() == '+') {
        negative = word.front() == '-';
        i = 1;
    }
    if (i >= word.size())
        return false;
    qint64 result = 0;
    for (; i < word.size(); ++i) {
        const char c = word[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
        // Stopping as soon as the magnitude passes INT_MAX + 1 keeps long digit strings from
        // overflowing the 64-bit sum. INT_MAX + 1 itself still passes so that "-2147483648" can
        // give INT_MIN.
        if (result > qint64(INT_MAX) + 1)
            return false;
    }
    if (negative)
        result = -result;
    // The loop lets exactly one out-of-range magnitude through, and this check catches it.
    // "2147483648" reaches here as INT_MAX + 1 and fails, while its negated form equals INT_MIN
    // and passes.
    if (result > INT_MAX || result < INT_MIN)
        return false;
    *value = int(result);
    return true;
}

// A default equal to a valid result cannot be told apart from it: with def -1, the word "-1" and a
// non-number give the same value.
int toIntDef(QByteArrayView word, int def)
{
    int value;
    return toInt(word, &value) ? value : def;
}

namespace {

Command campusWide(Id id)
{
    return {id, -1};
}

// Looks the CAMPUS sub-word up in the table, and the first match wins. A sub-word that is not
// listed gives Id::None, so the line is ignored.
Command campusCommand(const QByteArray& word)
{
    struct Entry
    {
        const char* word;
        Id id;
    };
    static const Entry table[] = {
        {W::InvalidateXml, Id::CampusInvalidateXml},
        {W::GetXml, Id::CampusGetXml},
        {W::StartRecvBrief, Id::CampusStartRecvBrief},
        {W::StopRecvBrief, Id::CampusStopRecvBrief},
        {W::FetchErrors, Id::CampusFetchErrors},
        {W::ClearErrors, Id::CampusClearErrors},
        {W::SetVar, Id::CampusSetVar},
        {W::StopEvac, Id::CampusStopEvac},
        {W::StartEvacNormal, Id::CampusStartEvacNormal},
        {W::StartEvacEmergencyPower, Id::CampusStartEvacEmergencyPower},
        {W::GetModemLog, Id::CampusGetModemLog},
        {W::DeleteModemLog, Id::CampusDeleteModemLog},
    };
    for (const Entry& e : table) {
        if (word == e.word)
            return campusWide(e.id);
    }
    return {};
}

// Unlike CAMPUS, every MODEM line gets an id: a sub-word other than the four listed gives
// ModemOther rather than None.
Command modemCommand(const QByteArray& word)
{
    if (word == W::Dial)
        return campusWide(Id::ModemDial);
    if (word == W::DialCancel)
        return campusWide(Id::ModemDialCancel);
    if (word == W::Cmd)
        return campusWide(Id::ModemCmd);
    if (word == W::Hangup)
        return campusWide(Id::ModemHangup);
    return campusWide(Id::ModemOther);
}

// START / STOP / REFRESH of one subscription list
Command monCommand(const QByteArray& word, int lli, Id start, Id stop, Id refresh)
{
    if (word == W::Start)
        return {start, lli};
    if (word == W::Stop)
        return {stop, lli};
    // Passing Id::None as refresh turns REFRESH off for that list, so REFRESH falls through to
    // None like any unknown word.
    if (refresh != Id::None && word == W::Refresh)
        return {refresh, lli};
    return {};
}

// w needs at least four entries, because MON lines read w[2] and w[3]; classify only calls this
// with seven or more. FETCHERRORS and MON are tested before the table, then REC, then the file
// commands.
Command controllerCommand(const QList<QByteArray>& w, int lli)
{
    // ANDing with this mask clears bit 0x10 and everything above the low 16 bits of the controller
    // number. For example, 21 (0x15) becomes 5 and 0x1234 becomes 0x1224.
    constexpr int groupBit = 0xFFEF;
    const QByteArray& cmd = w[1];
    if (cmd == W::FetchErrors)
        return {Id::FetchErrors, lli};
    if (cmd == W::Mon) {
        // Plain START/STOP/REFRESH take the action from w[2] and use the masked number. The GROUP
        // and ESCALATOR lists read the action from w[3] and keep lli unmasked, while KEYPAD reads
        // w[3] but masks.
        if (w[2] == W::Start || w[2] == W::Stop || w[2] == W::Refresh)
            return monCommand(w[2], lli & groupBit, Id::MonStart, Id::MonStop, Id::MonRefresh);
        if (w[2] == W::Group)
            return monCommand(w[3], lli, Id::MonGroupStart, Id::MonGroupStop, Id::MonGroupRefresh);
        if (w[2] == W::Escalator)
            return monCommand(w[3], lli, Id::MonEscalatorStart, Id::MonEscalatorStop, Id::MonEscalatorRefresh);
        if (w[2] == W::Keypad)
            return monCommand(w[3], lli & groupBit, Id::MonKeypadStart, Id::MonKeypadStop, Id::None);
        return {};
    }
    struct Entry
    {
        const char* word;
        Id id;
    };
    static const Entry table[] = {
        {W::KeypadPress, Id::KeypadPress},
        {W::DebugPress, Id::DebugPress},
        {W::CallI, Id::CallI},
        {W::CallA, Id::CallA},
        {W::CallDest, Id::CallDest},
        {W::LockI, Id::LockI},
        {W::LockA, Id::LockA},
        {W::UnlockI, Id::UnlockI},
        {W::UnlockA, Id::UnlockA},
        {W::SetTime, Id::SetTime},
        {W::GroupMode, Id::GroupMode},
        {W::RemoteOff, Id::RemoteOff},
        {W::InnenPrio, Id::InnenPrio},
        {W::ClearStats, Id::ClearStats},
        {W::LandingCalls, Id::LandingCalls},
        {W::VipMode, Id::VipMode},
        {W::DoorLock, Id::DoorLock},
        {W::GoParking, Id::GoParking},
        {W::SetParkFloor, Id::SetParkFloor},
    };
    // A linear search over the single-word controller commands; the first equal entry supplies the
    // id, paired with the unmasked lli.
    for (const Entry& e : table) {
        if (cmd == e.word)
            return {e.id, lli};
    }
    // REC takes its action from w[2]. An unknown action yields None rather than falling through to
    // the file commands.
    if (cmd == W::Rec) {
        if (w[2] == W::Start)
            return {Id::RecStart, lli};
        if (w[2] == W::Restart)
            return {Id::RecRestart, lli};
        if (w[2] == W::Stop)
            return {Id::RecStop, lli};
        if (w[2] == W::Status)
            return {Id::RecStatus, lli};
        return {};
    }
    if (cmd == W::FileGet)
        return {Id::FileGet, lli};
    if (cmd == W::FilePut)
        return {Id::FilePut, lli};
    return {};
}

} // namespace

// Fewer than seven words is rejected before any index is read, which also covers the fixed w[1] to
// w[3] reads in controllerCommand.
Command classify(const QList<QByteArray>& words)
{
    if (words.size() < 7)
        return {};
    const QByteArray& w0 = words[0];
    // The keyword checks come first, so a first word equal to a keyword is never read as a
    // controller number.
    if (w0 == W::StartLog)
        return campusWide(Id::StartLog);
    if (w0 == W::StopLog)
        return campusWide(Id::StopLog);
    if (w0 == W::StatLog)
        return campusWide(Id::StatLog);
    if (w0 == W::StatReset)
        return campusWide(Id::StatReset);
    if (w0 == W::ResetKernel)
        return campusWide(Id::ResetKernel);
    if (w0 == W::ResetServer)
        return campusWide(Id::ResetServer);
    if (w0 == W::ResetFtx)
        return campusWide(Id::ResetFtx);
    if (w0 == W::Campus)
        return campusCommand(words[1]);
    if (w0 == W::Modem)
        return modemCommand(words[1]);
    if (w0 == W::SetTime)
        return campusWide(Id::SetTimeAll);
    if (w0 == W::DoAction)
        return campusWide(Id::DoAction);
    // ZARNCUS carries its number in the second word, parsed by toInt as decimal or $-hex. Unlike
    // the controller path, -1 is accepted here.
    if (w0 == W::ZarnCus) {
        int lli;
        if (!toInt(words[1], &lli))
            return {};
        return {Id::ZarnCus, lli};
    }
    // A controller command: an identifier that is not a number (or -1) skips the line.
    const int lli = toIntDef(w0, -1);
    if (lli == -1)
        return {};
    return controllerCommand(words, lli);
}

// Every enumerator has its own case; "?" is returned only for a value that matches none of them,
// such as an arbitrary integer cast to Id.
const char* name(Id id)
{
    switch (id) {
    case Id::None:
        return "None";
    case Id::StartLog:
        return "StartLog";
    case Id::StopLog:
        return "StopLog";
    case Id::StatLog:
        return "StatLog";
    case Id::StatReset:
        return "StatReset";
    case Id::ResetKernel:
        return "ResetKernel";
    case Id::ResetServer:
        return "ResetServer";
    case Id::ResetFtx:
        return "ResetFtx";
    case Id::CampusInvalidateXml:
        return "CampusInvalidateXml";
    case Id::CampusGetXml:
        return "CampusGetXml";
    case Id::CampusStartRecvBrief:
        return "CampusStartRecvBrief";
    case Id::CampusStopRecvBrief:
        return "CampusStopRecvBrief";
    case Id::CampusFetchErrors:
        return "CampusFetchErrors";
    case Id::CampusClearErrors:
        return "CampusClearErrors";
    case Id::CampusSetVar:
        return "CampusSetVar";
    case Id::CampusStopEvac:
        return "CampusStopEvac";
    case Id::CampusStartEvacNormal:
        return "CampusStartEvacNormal";
    case Id::CampusStartEvacEmergencyPower:
        return "CampusStartEvacEmergencyPower";
    case Id::CampusGetModemLog:
        return "CampusGetModemLog";
    case Id::CampusDeleteModemLog:
        return "CampusDeleteModemLog";
    case Id::ModemDial:
        return "ModemDial";
    case Id::ModemDialCancel:
        return "ModemDialCancel";
    case Id::ModemCmd:
        return "ModemCmd";
    case Id::ModemHangup:
        return "ModemHangup";
    case Id::ModemOther:
        return "ModemOther";
    case Id::SetTimeAll:
        return "SetTimeAll";
    case Id::DoAction:
        return "DoAction";
    case Id::ZarnCus:
        return "ZarnCus";
    case Id::FetchErrors:
        return "FetchErrors";
    case Id::MonStart:
        return "MonStart";
    case Id::MonStop:
        return "MonStop";
    case Id::MonRefresh:
        return "MonRefresh";
    case Id::MonGroupStart:
        return "MonGroupStart";
    case Id::MonGroupStop:
        return "MonGroupStop";
    case Id::MonGroupRefresh:
        return "MonGroupRefresh";
    case Id::MonEscalatorStart:
        return "MonEscalatorStart";
    case Id::MonEscalatorStop:
        return "MonEscalatorStop";
    case Id::MonEscalatorRefresh:
        return "MonEscalatorRefresh";
    case Id::MonKeypadStart:
        return "MonKeypadStart";
    case Id::MonKeypadStop:
        return "MonKeypadStop";
    case Id::KeypadPress:
        return "KeypadPress";
    case Id::DebugPress:
        return "DebugPress";
    case Id::CallI:
        return "CallI";
    case Id::CallA:
        return "CallA";
    case Id::CallDest:
        return "CallDest";
    case Id::LockI:
        return "LockI";
    case Id::LockA:
        return "LockA";
    case Id::UnlockI:
        return "UnlockI";
    case Id::UnlockA:
        return "UnlockA";
    case Id::SetTime:
        return "SetTime";
    case Id::GroupMode:
        return "GroupMode";
    case Id::RemoteOff:
        return "RemoteOff";
    case Id::InnenPrio:
        return "InnenPrio";
    case Id::ClearStats:
        return "ClearStats";
    case Id::LandingCalls:
        return "LandingCalls";
    case Id::VipMode:
        return "VipMode";
    case Id::DoorLock:
        return "DoorLock";
    case Id::GoParking:
        return "GoParking";
    case Id::SetParkFloor:
        return "SetParkFloor";
    case Id::RecStart:
        return "RecStart";
    case Id::RecRestart:
        return "RecRestart";
    case Id::RecStop:
        return "RecStop";
    case Id::RecStatus:
        return "RecStatus";
    case Id::FileGet:
        return "FileGet";
    case Id::FilePut:
        return "FilePut";
    }
    return "?";
}

} // namespace ProtocolCommand

} // namespace server
