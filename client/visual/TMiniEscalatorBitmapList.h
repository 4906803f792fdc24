#pragma once

#include <QString>

#include "client/core/MonitorPictures.h"
#include "client/visual/TBitmap32List.h"

namespace client {

// The artwork of the overview escalator: an arrow up, an arrow down and the
// stopped sign, each drawn in three key colours that Compose() replaces by the
// state's colours. Shared by every overview escalator of a view.
class TMiniEscalatorBitmapList : public TBitmap32List
{
    Q_OBJECT
public:
    static constexpr int EntryUp = 0;
    static constexpr int EntryDown = 1;
    static constexpr int EntryStopped = 2;

    static constexpr QRgb KeyOutline = 0xFF7F007Fu;
    static constexpr QRgb KeyArrow = 0xFF7F0000u;
    static constexpr QRgb KeyStatus = 0xFF007F7Fu;

    // Rows the texts above and below the arrow begin at.
    static constexpr int TopTextRow = 2;
    static constexpr int BottomTextRow = 83;

    explicit TMiniEscalatorBitmapList(QObject* parent = nullptr);

    // The colours a state gives the arrow and the status area.
    static TColor32 ArrowColor(TEscalatorDrive Drive);
    static TColor32 StatusColor(TEscalatorStatus Status);

    // A new picture at its entry's size with the state's colours and the texts
    // (none when empty) centred above and below the arrow. A missing entry gives
    // an empty image.
    QImage Compose(TEscalatorStatus Status, TEscalatorDrive Drive, const QString& TopText,
                   const QString& BottomText) const;

private:
    mutable bool m_reported = false;
};

} // namespace client
