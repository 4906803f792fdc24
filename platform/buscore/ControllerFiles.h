#pragma once

#include <QByteArray>
#include <QList>

#include "platform/buscore/Scenario.h"

namespace buscore {

// The files and data blocks the simulated controllers hand out, built from the
// scenario: installation descriptions (GID/SID), configuration parts, the
// group configuration, the public error list and the data blocks of generic
// interfaces and escalators.
namespace ControllerFiles {

// A block header of a controller file (magic $A501, block length, kind) in front of data.
QByteArray block(quint16 kind, const QByteArray& data);

QByteArray groupDescription(const Scenario::Group& group, const QList<const Scenario::Lift*>& members); // ginstdsc.dat
QByteArray liftDescription(const Scenario::Lift& lift);                                                 // sinstdsc.dat
QByteArray groupConfiguration(const Scenario::Group& group, const QList<const Scenario::Lift*>& members); // kind 4113
QByteArray configurationPart1(const Scenario::Lift& lift); // kind 4096, 3096 bytes
QByteArray configurationPart2(const Scenario::Lift& lift); // kind 4097, 1796 bytes
// errpub.dat: the newest 100 of `written` entries, `entries` holding the newest ones last.
QByteArray errorList(const QList<Scenario::ErrorEntry>& entries, quint32 written);

// Data block `index` of a generic interface (10..59) or an escalator (0); empty when there is none.
QByteArray genericBlock(const Scenario::Lift& lift, int index);
QByteArray escalatorBlock(const Scenario::Escalator& escalator, int index);

} // namespace ControllerFiles

} // namespace buscore
