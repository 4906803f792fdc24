/*
 * Builds what the snapshot page shows for one converted recording row. RecordHexToText decodes the
 * hex record into MsgTyp, and the state's bit fields are spread into bool arrays. Vst is formatted
 * as two hex bytes. The drive state and lift mode are set only when their tables name the number.
 */
#include "client/core/recording/PlaybackSnapshotView.h"

#include "client/core/connection/TStatusTxt.h"
#include "client/core/recording/VktRecordingTools.h"

namespace client {

PlaybackSnapshotView ReadPlaybackSnapshot(QStringView HexRecord, const TVktSnapshotState& State,
                                          const std::function<QString(int)>& EventName)
{
    PlaybackSnapshotView view;
    // An odd length returns at once, with every field except Invalid and MsgTyp left at its
    // default.
    if (HexRecord.size() % 2 != 0) {
        view.Invalid = true;
        view.MsgTyp = QStringLiteral("INVALID");
        return view;
    }
    RecordHexToText(HexRecord, view.MsgTyp);
    if (State.LastError != 0) {
        // E.g. LastError 130 with no EventName gives "130 130"; 130 has bit 7 (0x80) set, so it
        // shows green.
        view.LastError = QString::number(State.LastError) + QLatin1Char(' ') +
                         (EventName ? EventName(State.LastError) : QString::number(State.LastError));
        view.LastErrorGreen = (State.LastError & 0x80) != 0;
    }
    // Only bits 0 to 6 are taken; bit 7 of SigV and SigR is not shown.
    for (int bit = 0; bit < 7; ++bit) {
        view.SigV[bit] = (State.SigV >> bit) & 1;
        view.SigR[bit] = (State.SigR >> bit) & 1;
    }
    const quint8 doors[4] = {State.DoorAFlags1, State.DoorAFlags2, State.DoorBFlags1, State.DoorBFlags2};
    for (int list = 0; list < 4; ++list) {
        for (int bit = 0; bit < 8; ++bit)
            view.Doors[list][bit] = (doors[list] >> bit) & 1;
    }
    view.PositionMm = State.PositionMm;
    view.Velocity = State.Velocity;
    // E.g. Vst0 0x0A and Vst1 0xFF give "0A FF".
    view.Vst = QStringLiteral("%1 %2")
                   .arg(State.Vst0, 2, 16, QLatin1Char('0'))
                   .arg(State.Vst1, 2, 16, QLatin1Char('0'))
                   .toUpper();
    // A drive state the table does not name leaves the field unset.
    if (DriveStateNames.contains(State.DriveState))
        view.DriveState = State.DriveState;
    // The mode byte comes from a file: a number past the table names no mode.
    if (State.LiftMode < LiftModeTxt.size())
        view.LiftMode = State.LiftMode;
    return view;
}

} // namespace client
