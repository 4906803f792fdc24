#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QString>
#include <QStringView>

#include "client/core/recording/TVktRecSnapshot.h"
#include "client/core/recording/VktRecordingNames.h"

namespace client {

// What the snapshot page shows for a converted recording row: the decoded record
// and the lift's state image after it.
struct PlaybackSnapshotView
{
    // An odd hex record: the page shows "INVALID" as its record and keeps the rest.
    bool Invalid = false;
    QString MsgTyp;
    // Empty and hidden when there was no error; green when bit 7 is set, else red.
    QString LastError;
    bool LastErrorGreen = false;
    std::array<bool, 7> SigV{};
    std::array<bool, 7> SigR{};
    // Door A flags 1 and 2, door B flags 1 and 2.
    std::array<std::array<bool, 8>, 4> Doors{};
    qint32 PositionMm = 0;
    qint16 Velocity = 0;
    QString Vst;
    // A drive state DriveStateNames names; unset: the label keeps what it shows.
    std::optional<int> DriveState;
    // A row of the lift-mode status texts; unset for a number past the table:
    // the label keeps what it shows.
    std::optional<int> LiftMode;
};

// EventName gives the name of a critical event number.
PlaybackSnapshotView ReadPlaybackSnapshot(QStringView HexRecord, const TVktSnapshotState& State,
                                          const std::function<QString(int)>& EventName);

} // namespace client
