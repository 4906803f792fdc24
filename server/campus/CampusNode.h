#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QString>
#include <QtGlobal>

namespace server {

// One node of the server's campus tree: a group controller, a lift, an
// escalator, or an event or error entry below a lift or group. The campus
// model owns the nodes; the main window, the subscription lists and the
// evacuation control read them.
struct CampusNode
{
    enum NodeKind { Group = 0, SingleLift = 1, GroupLift = 2, Entry = 3, Escalator = 4 };

    int Kind = SingleLift;
    // 12 hex digits; "000000000000" for a foreign lift, empty for an escalator
    QString NeuronId;
    int Lli = 0;
    bool HasErrors = false;
    int BriefClients = 0;
    int MonitorCount = 0;
    int KeypadCount = 0;
    // Whole seconds since LastTick, as the one-second timer last worked them out.
    int AliveSeconds = 0;
    // Clock (ms) of the node's last brief, event, escalator or special-mode message.
    qint64 LastTick = 0;
    int Floor = 0;
    int Dir = 0;
    // Brief operating mode 0..15 (for a group: its traffic mode); ExtStatus 16
    // (parking) or 17 (VIP mode) while Status is 0.
    int Status = 0;
    int ExtStatus = 0;
    QString StatusText;
    // Special-mode report; -1 while never reported.
    int SpecialMode = -1;
    quint8 SpecialA = 0;
    quint8 SpecialB = 0;
    QString EventText;
    int GroupOffset = 0;
    QString Name;
    bool EmergencyCall = false;
    bool IsForeign = false;
    // Floor positions (mm) of a foreign lift.
    std::array<qint64, 64> FloorPos{};

    // Further bits of the brief state, shown in the tree only.
    bool BriefLoadFlag = false; // (byte 17 shr 2) and 3 = 1
    bool BriefBit16_5 = false;
    bool BriefBit16_6 = false;
    int BriefEvac = 0; // byte 19 and 7
    bool BriefBit18_6 = false;
    bool BriefBit18_7 = false;
    bool BriefDriveFlag = false; // (byte 16 shr 2) and 7 = 2

    std::array<quint8, 16> EscState{};

    CampusNode* Parent = nullptr;
    std::vector<std::unique_ptr<CampusNode>> Children;

    bool isLift() const { return Kind == SingleLift || Kind == GroupLift; }
    // Nodes the polling and liveness look after (not event or error entries).
    bool isController() const { return Kind != Entry; }
};

} // namespace server
