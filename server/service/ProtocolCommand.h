#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace server {

// Which command a request line holds: the server's table of protocol commands,
// as a pure function of the line's words.
namespace ProtocolCommand {

enum class Id {
    None, // unknown or not to be executed: ignored without a reply
    StartLog,
    StopLog,
    StatLog,
    StatReset,
    ResetKernel,
    ResetServer,
    ResetFtx,
    CampusInvalidateXml,
    CampusGetXml,
    CampusStartRecvBrief,
    CampusStopRecvBrief,
    CampusFetchErrors,
    CampusClearErrors,
    CampusSetVar,
    CampusStopEvac,
    CampusStartEvacNormal,
    CampusStartEvacEmergencyPower,
    CampusGetModemLog,
    CampusDeleteModemLog,
    ModemDial,
    ModemDialCancel,
    ModemCmd,
    ModemHangup,
    ModemOther, // a MODEM line with a sub-word the table does not hold
    SetTimeAll,
    DoAction,
    ZarnCus,
    FetchErrors,
    MonStart,
    MonStop,
    MonRefresh,
    MonGroupStart,
    MonGroupStop,
    MonGroupRefresh,
    MonEscalatorStart,
    MonEscalatorStop,
    MonEscalatorRefresh,
    MonKeypadStart,
    MonKeypadStop,
    KeypadPress,
    DebugPress,
    CallI,
    CallA,
    CallDest,
    LockI,
    LockA,
    UnlockI,
    UnlockA,
    SetTime,
    GroupMode,
    RemoteOff,
    InnenPrio,
    ClearStats,
    LandingCalls,
    VipMode,
    DoorLock,
    GoParking,
    SetParkFloor,
    RecStart,
    RecRestart,
    RecStop,
    RecStatus,
    FileGet,
    FilePut,
};

struct Command
{
    Id id = Id::None;
    // The controller the command addresses (lift subscriptions and keypads with
    // the group bit cleared); -1 for campus-wide commands.
    int lli = -1;
};

// words: the line cut by ProtocolLine::split (at least seven words).
Command classify(const QList<QByteArray>& words);

// The name of an id, for logs and test output.
const char* name(Id id);

// A number as the protocol writes it: decimal with an optional sign, or
// hexadecimal behind "$" (32 bits, as two's complement). false when the word is
// not such a number.
bool toInt(QByteArrayView word, int* value);
int toIntDef(QByteArrayView word, int def);

} // namespace ProtocolCommand

} // namespace server
