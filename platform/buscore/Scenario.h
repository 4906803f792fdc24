#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace buscore {

// What the simulated bus holds: read once from a scenario file (INI text, see
// README.md) and then only read by the simulation.
namespace Scenario {

struct Floor
{
    QByteArray name;      // two indicator characters
    quint32 position = 0; // mm above floor 0
    quint8 doorProg = 1;  // bit 0 door A, bit 1 door B, bit 2 door C
    quint8 callProg = 1;  // call program of the floor
};

// One entry of a controller's public error list.
struct ErrorEntry
{
    quint16 dateWord = 0; // month shl 8 + day
    quint32 msOfDay = 0;
    quint16 number = 0;
    QByteArray data; // 4 bytes
};

// Settings a controller of any kind may carry.
struct Common
{
    quint16 lli = 0;
    int kob = 0;
    QByteArray neuronId;             // 6 bytes, zero for interfaces without a neuron
    QString anlage;                  // installation text
    QString auftrag;                 // order text
    double eventRate = 0;            // random controller events per hour
    qint64 silentAfterMs = -1;       // the controller stops answering after this much simulated time (-1 never)
    qint64 silentForMs = 0;          // ... for this long (0 = for good)
    QMap<quint16, QByteArray> files; // stored controller files by kind
    QList<ErrorEntry> errors;
};

struct Lift : Common
{
    int letter = 0; // controller number 0..7
    bool inGroup = false;
    int offset = 0;       // index of the lift's floor 0 among the group floors
    bool generic = false; // behind a generic lift interface
    int genericType = 2;  // 1 KST, 2 GENERIC, 3 OTHER
    bool orvaneOne = false;
    QList<Floor> floors;
    int doors = 1;
    int speed = 1600; // mm/s
    int accel = 800;  // mm/s²
    int doorTimeMs = 2500;
    int dwellMs = 4000;
    int mode = 0; // operating mode at start
    int startFloor = 0;
    int parkFloor = -1; // single lifts: floor to park at when idle (-1 none)
    int parkAfterMs = 60000;
    double traffic = 0;         // passenger landing calls per hour (single lifts)
    bool destMemory = false;    // single lifts: keeps destination calls, also at its KOB's group address
    double faultRate = 0;       // system stops per hour
    double emergencyRate = 0;   // emergency calls per hour
    double lightRate = 0.05;    // chance of a light-barrier interrupt per door closing
    QList<quint16> faultErrors; // error numbers that a fault writes into the error list
};

struct Group : Common
{
    QList<Floor> floors;
    int groupMode = 0;
    QList<int> parkFloors;
    int mainFloor = 0;
    double traffic = 0; // passenger landing calls per hour for the whole group
};

// Failure codes of an escalator: 1 comb plate, 2 handrail speed, 3 skirt
// contact, 4 step sag, 5 motor protection.
constexpr int EscalatorFailures = 5;

struct Escalator : Common
{
    int typ = 0;
    int genericTyp = 0;
    bool up = true;
    double failRate = 0; // failures per hour
    int repairMs = 120000;
    int failure = 0; // a failure the escalator stands in for good (0 none)
};

struct ModemNumber
{
    QByteArray digits; // the number's digits only
    int outcome = 1;   // modem state reported after dialling
};

struct Campus
{
    QString path;
    int cycleMs = 5000;          // full state repeat while a controller is polled
    int xferRate = 4000;         // bytes per second of file transfers
    QList<quint16> randomEvents; // event numbers the random events draw from
    int callEvent = 0;           // event raised when a call is registered (0 none)
    QMap<int, int> modeEvents;   // operating mode -> event raised when a lift enters it
    QList<Group> groups;
    QList<Lift> lifts;
    QList<Escalator> escalators;
    QList<ModemNumber> modemNumbers;
    int modemDefault = 3;
    int dialMs = 4000;
};

// Reads the scenario; false with a readable error when the file is missing or
// describes no sound campus.
bool load(const QString& path, Campus* campus, QString* error);

// The campus the library simulates when no scenario is configured.
QString builtInPath();

} // namespace Scenario

} // namespace buscore
