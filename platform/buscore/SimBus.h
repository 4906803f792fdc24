#pragma once

#include <QByteArray>
#include <QDate>
#include <QtGlobal>

namespace buscore {

class SimRandom;

// What a simulated controller reports to the bus around it. The campus decides
// whether anything goes out (polling jobs, registered modules, silence).
class SimBus
{
public:
    virtual ~SimBus() = default;

    // Simulated milliseconds since the campus started.
    virtual qint64 now() const = 0;
    virtual SimRandom& random() = 0;

    // The controller's own clock.
    virtual quint32 msOfDay(quint16 lli) const = 0;
    virtual QDate date(quint16 lli) const = 0;

    // A call was lit or went out: the 16-bit call event word.
    virtual void callChanged(quint16 lli, quint16 flags) = 0;
    // A call was registered / the operating mode changed (may raise a controller event).
    virtual void callRegistered(quint16 lli, int floor, quint16 flags) = 0;
    virtual void modeChanged(quint16 lli, int mode, int floor) = 0;
    virtual void specialModeChanged(quint16 lli, int mode, int a, int b) = 0;
    // An entry for the controller's public error list.
    virtual void errorRaised(quint16 lli, quint16 number, const QByteArray& data) = 0;
};

} // namespace buscore
