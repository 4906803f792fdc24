#pragma once

#include <set>

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

namespace demoserver {

// A campus loaded from campus.xml and played: lifts travel between floors, open
// and close their doors, answer calls and now and then pass through an operating
// or special mode; escalators run and fail now and then. Each step reports what
// changed as protocol lines, as the server's monitor items and campus model would.
class DemoCampus
{
public:
    // Who receives a line.
    enum class Audience {
        Lift,      // subscribers of the lift (<lli> MON START)
        Group,     // subscribers of the group controller (<lli> MON GROUP START)
        Escalator, // subscribers of the escalator (<lli> MON ESCALATOR START)
        Campus,    // campus-subscribed clients (CAMPUS START_RECV_BRIEF)
    };
    struct Line
    {
        Audience audience;
        int lli; // the subscription the line belongs to; 0 for campus lines
        QByteArray text;
    };

    // Reads the file; false with error text when it holds no usable campus (the
    // current campus then stays).
    bool load(const QString& fileName, QString* error = nullptr);
    bool isLoaded() const { return !m_file.isEmpty(); }
    // The file as it was read, for a client that asks for the campus description.
    QByteArray fileBytes() const { return m_file; }

    int liftCount() const { return int(m_lifts.size()); }
    int groupCount() const { return int(m_groups.size()); }
    int escalatorCount() const { return int(m_escalators.size()); }
    bool hasLift(int lli) const { return findLift(lli) != nullptr; }
    bool hasGroup(int lli) const { return findGroup(lli) != nullptr; }
    bool hasEscalator(int lli) const { return findEscalator(lli) != nullptr; }

    // One step of the play.
    QList<Line> step();

    // Everything a new subscriber is sent first.
    QList<QByteArray> liftState(int lli) const;
    QList<QByteArray> groupState(int lli) const;
    QList<QByteArray> escalatorState(int lli) const;
    QList<QByteArray> campusState() const;

    // A car call (floor in the lift's own numbering) or a landing call (floor in
    // the group's numbering, addressed to the group controller or a single lift).
    // Returns the lines of the lit button.
    QList<Line> carCall(int lli, int floor);
    QList<Line> landingCall(int lli, int floor, bool up);

private:
    enum class Door { Closed, Opening, Open, Closing };
    enum class Dir { None, Up, Down };

    struct Lift
    {
        int lli = 0;
        int groupLli = 0; // 0 for a single lift
        QString neuronId;
        int offset = 0;       // the lift's floor 0 among the group's floors
        QList<int> positions; // mm of each floor
        int floor = 0;
        int position = 0;
        Dir dir = Dir::None;
        Door door = Door::Closed;
        int doorTicks = 0;
        int target = -1;
        std::set<int> carCalls;
        std::set<int> upCalls, downCalls; // landing calls of a single lift
        int mode = 0;
        int modeTicks = 0;
        int special = 0;
        int specialTicks = 0;
    };
    struct Group
    {
        int lli = 0;
        std::set<int> upCalls, downCalls; // group floors
    };
    struct Escalator
    {
        int lli = 0;
        bool failed = false;
        bool up = true;
        int ticks = 0;
    };

    Lift* findLift(int lli);
    const Lift* findLift(int lli) const;
    Group* findGroup(int lli);
    const Group* findGroup(int lli) const;
    const Escalator* findEscalator(int lli) const;

    void stepLift(Lift& lift, QList<Line>& out);
    void stepEscalator(Escalator& escalator, QList<Line>& out);
    void maybeRaiseCall(QList<Line>& out);
    void arrive(Lift& lift, QList<Line>& out);
    int nextTarget(const Lift& lift) const;

    static QByteArray dirWord(Dir dir);
    static int briefDir(Dir dir);
    static QByteArray doorWord(Door door);
    int sysStat(const Lift& lift) const;
    int speed(const Lift& lift) const;
    QByteArray briefLine(const Lift& lift) const;
    QByteArray cusBriefLine(const Lift& lift) const;
    QByteArray escalatorWords(const Escalator& escalator) const;

    QByteArray m_file;
    QList<Lift> m_lifts;
    QList<Group> m_groups;
    QList<Escalator> m_escalators;
    // A fixed seed: every run of the demo plays the same.
    QRandomGenerator m_random{20240917};
    int m_tick = 0;
};

} // namespace demoserver
