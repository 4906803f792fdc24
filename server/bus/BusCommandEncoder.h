#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "server/service/ProtocolCommand.h"

namespace server {

class BusKernel;
class IDaemonWindow;
class ServerDatabase;
class TCampusScan;

// Turns the clients' controller commands and the database's action items into
// bus messages and kernel jobs.
//
// A bus message is a buffer of the 16-bit message id (little-endian), four
// zero bytes and the payload; every byte not set is 0. Commands address the
// controller as given ("unchanged", mode 0), its lift (the identifier with
// bits 4..7 cleared, mode 0) or its group controller (the identifier as given,
// mode 2).
class BusCommandEncoder
{
public:
    // Bytes an action message can hold, header included.
    static constexpr int ActionBufferSize = 40;

    BusCommandEncoder(BusKernel* kernel, TCampusScan* campus);
    virtual ~BusCommandEncoder();

    void SetWindow(IDaemonWindow* window) { m_window = window; }
    void SetDatabase(ServerDatabase* database) { m_database = database; }
    // Blocking waits of the main thread (ms) between action messages.
    void SetSleeper(std::function<void(int)> sleeper) { m_sleep = std::move(sleeper); }
    // Now, for the time fields of action messages.
    void SetClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // KEYPADPRESS .. REC STATUS, <lli> SETTIME, ZARN_CUS with the words as
    // received; throws EConvertError for a word that must be a number.
    virtual void ControllerCommand(ProtocolCommand::Id id, int lli, const QList<QByteArray>& words);
    // SETTIME: set the time of every group controller, lift and escalator of the campus.
    virtual void StartSetTimeAll();
    // DOACTION: action item with its parameter text, for a comma list of lifts
    // (empty: the item's own list).
    virtual void DoAction(int itemId, const QString& params, const QString& lliList);
    // "<item id> <params> <lift list>", as the scheduler keeps due actions.
    void DoActionLine(const QString& text);
    // CAMPUS SETVAR: sets the variable and runs the action item bound to the
    // value; lli -1 when none was given. True when the variable's row really
    // changed: only then is the value reported as "CAMPUS VAR".
    virtual bool SetActionVar(int varId, int value, const QString& params, int lli);
    // The window's "Execute": the item's own lift list when it has one, else lli.
    void ExecuteActionItemFor(int lli, int itemId, const QString& params);

    // Runs an action text ("id,len,field,...; W<ms>; ... * help") for one
    // controller, or for every number of a comma list.
    void ExecuteActionText(int lli, const QString& msg, const QString& params);
    void ExecuteActionTextForList(const QString& lliList, const QString& msg, const QString& params);

    // Encoders of the single commands; each sends nothing for values it cannot encode.
    void SendKeypadKeys(int lli, QByteArrayView keys);
    void SendDebugKey(int lli, QByteArrayView key);
    void SendCall(int lli, bool carCall, QByteArrayView floor, QByteArrayView door, QByteArrayView dir);
    void SendDestCall(int lli, QByteArrayView floor, QByteArrayView side, QByteArrayView destFloor,
                      QByteArrayView destSide, QByteArrayView controller, QByteArrayView special);
    void SendFloorLock(int lli, ProtocolCommand::Id command, QByteArrayView floor, QByteArrayView side);
    void SendGroupMode(int lli, QByteArrayView mode);
    void SendRemoteOff(int lli, QByteArrayView onOff, QByteArrayView hard);
    void SendCarCallPriority(int lli, QByteArrayView onOff);
    void SendLandingCalls(int lli, QByteArrayView onOff);
    void SendVipMode(int lli, QByteArrayView onOff, QByteArrayView value);
    void SendDoorLock(int lli, QByteArrayView onOff);
    void SendGoParking(int lli, QByteArrayView floor);
    void SendParkFloor(int lli, QByteArrayView floor, QByteArrayView state);
    void SendCustom(int lli, QByteArrayView a, QByteArrayView b, QByteArrayView c);
    void StartSetTime(int lli);
    void StartClearStats(int lli);
    void StartRecording(int lli, QByteArrayView count, bool restart);
    void StopRecording(int lli);
    void StartRecStatus(int lli);

    // A parameter text read as a comma list: commas and unquoted blanks
    // separate the entries, double quotes group.
    static QStringList CommaTextToList(const QString& text);

protected:
    // The identifiers whose time SETTIME sets.
    virtual QList<int> CampusControllers() const;

    void SendMessage(int lli, int mode, const QByteArray& message);
    void StartJob(int lli, int job, QByteArrayView payload = {});
    // An evacuation word at the start of msg is carried out; false when there is none.
    bool ExecuteEvacuation(const QString& msg);
    void ExecuteActionMessages(int lli, const QString& msg, const QStringList& params);
    void Log(const QString& text);

    BusKernel* m_kernel;
    TCampusScan* m_campus;
    IDaemonWindow* m_window = nullptr;
    ServerDatabase* m_database = nullptr;
    std::function<void(int)> m_sleep;
    std::function<QDateTime()> m_clock;
};

} // namespace server
