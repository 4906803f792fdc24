#pragma once

#include <array>
#include <memory>

#include <QString>

namespace client {

// The kinds of the project tree's nodes; the number is what a node record and
// the last-view key store.
enum class TNodeKind {
    nkProject = 0,
    nkGroup = 1,
    nkSingleLift = 2,
    nkGroupLift = 3,
    nkViewRoot = 4,
    nkCustomView = 5,
    nkEscalator = 6,
    nkEscalatorFolder = 7,
    nkLiftFolder = 8,
};

struct TProjectData
{
    QString Name;
    // The project folder, with its trailing separator.
    QString Path;
    bool IsModem = false;
    QString DialNumber;
};

struct TGroupData
{
    QString NeuronId;
    int KOB = 0;
    int GroupMembers = 0;
    int KOFloor = 0;
    QString AnlageText;
    QString AuftragText;
    QString Name;
};

struct TLiftData
{
    QString NeuronId;
    bool IsForeign = false;
    QString ForeignType;
    int KOB = 0;
    // The controller number (VKT-Nr).
    int VktNr = 0;
    int DoorCount = 0;
    int KOFloor = 0;
    int GroupOffset = 0;
    QString AnlageText;
    QString AuftragText;
    QString Name;
};

struct TEscalatorData
{
    int KOB = 0;
    QString AnlageText;
    QString AuftragText;
    QString Name;
    int TYP = 0;
    int GENERICTYP = 0;
};

// One floor of a lift or group; positions in mm, 0 = none for the zone limits.
struct TFloorData
{
    int Nr = 0;
    QString EAZText;
    int RelPos = 0;
    // The landing-call program.
    int RufeProg = 0;
    // The door program.
    int DoorProg = 0;
    int KoRelPos = 0;
    int KuRelPos = 0;
    int ZAStartRelPos = 0;
    int ZAStopRelPos = 0;
    int ZBStartRelPos = 0;
    int ZBStopRelPos = 0;
    int BUStartRelPos = 0;
    int BUStopRelPos = 0;
};

// Indexed by the floor number; the bus addresses no more floors.
constexpr int MaxTreeFloors = 64;
// A lift identifier holds the KOB in its high byte and the controller number in
// its low four bits (bit 4 marks a group controller): nothing beyond can be
// addressed, and larger values would not fit the identifier.
constexpr int MaxKob = 255;
constexpr int MaxVktNr = 15;
// A controller reports its door count in one byte.
constexpr int MaxDoorCount = 255;
using TFloorArray = std::array<TFloorData, MaxTreeFloors>;

struct TViewData
{
    QString Name;
    // The full path of the view file.
    QString FileName;
};

// The record every node of the project tree carries. The parts a kind uses are
// made when the node is first filled and belong to the node.
struct TTreeNodeData
{
    TNodeKind Kind = TNodeKind::nkProject;
    std::unique_ptr<TProjectData> Project;
    std::unique_ptr<TGroupData> Group;
    std::unique_ptr<TLiftData> Lift;
    std::unique_ptr<TEscalatorData> Escalator;
    std::unique_ptr<TFloorArray> Floors;
    // How many floor entries were read for the node; the file decides, so it
    // may exceed the array.
    int FloorCount = 0;
    std::unique_ptr<TViewData> View;
    QString FolderText;
};

} // namespace client
