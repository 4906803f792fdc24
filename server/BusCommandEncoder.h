#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "server/ProtocolCommand.h"

class BusKernel;
class TCampusScan;

// Turns the clients' controller commands and the action items into bus
// messages and kernel jobs. The dispatcher hands every controller command
// here with its words as received; converting the words and encoding the
// messages is the encoder work, and until it lands nothing is sent.
class BusCommandEncoder
{
public:
    BusCommandEncoder(BusKernel* kernel, TCampusScan* campus);
    virtual ~BusCommandEncoder();

    // KEYPADPRESS .. REC STATUS, <lli> SETTIME, ZARN_CUS; may throw EConvertError
    // for a word that must be a number.
    virtual void ControllerCommand(ProtocolCommand::Id id, int lli, const QList<QByteArray>& words);
    // SETTIME: set the time of every group controller, lift and escalator of the campus.
    virtual void StartSetTimeAll();
    // DOACTION: action item with its parameter text, for a comma list of lifts
    // (empty: the item's own list).
    virtual void DoAction(int itemId, const QString& params, const QString& lliList);
    // CAMPUS SETVAR: sets the variable and runs the action item bound to the
    // value; lli -1 when none was given.
    virtual void SetActionVar(int varId, int value, const QString& params, int lli);

protected:
    BusKernel* m_kernel;
    TCampusScan* m_campus;
};
