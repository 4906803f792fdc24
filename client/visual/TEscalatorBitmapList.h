#pragma once

#include <QSet>

#include "client/core/MonitorPictures.h"
#include "client/visual/TBitmap32List.h"

namespace client {

// The artwork of the large escalator picture: eight entries per escalator type
// (stopped, three phases up, three down, the failure overlay), types one after
// the other. Compose() builds the frame for a state. Shared by every escalator
// picture of a view.
class TEscalatorBitmapList : public TBitmap32List
{
    Q_OBJECT
public:
    static constexpr int EntriesPerType = 8;
    static constexpr int TypeCount = 3;
    static constexpr int EntryStopped = 0;
    static constexpr int EntryUp = 1;
    static constexpr int EntryDown = 4;
    static constexpr int EntryFailure = 7;
    static constexpr int Phases = 3;

    // Failure overlay: magenta lets the frame through, pure red tints it but
    // leaves its dark red lines; dark red turns black in every finished frame.
    static constexpr QRgb KeyMagenta = 0xFFFF00FFu;
    static constexpr QRgb KeyRed = 0xFFFF0000u;
    static constexpr QRgb KeyDarkRed = 0xFF7F0000u;

    explicit TEscalatorBitmapList(QObject* parent = nullptr);

    void setBitmaps(const QList<QImage>& bitmaps) override;

    // The index of the entry a state shows (its first for a type without
    // artwork, -1 for a type outside 0..2).
    static int EntryIndex(TEscalatorDrive Drive, int Phase, int Typ);

    // A new frame at its entry's size. A type outside 0..2 gives an empty image;
    // a missing entry ends the composition with what was built so far.
    QImage Compose(TEscalatorStatus Status, TEscalatorDrive Drive, int Phase, int Typ) const;

private:
    void reportMissing(int index) const;

    // A missing entry is asked for at every animation step: each index is
    // logged once per list.
    mutable QSet<int> m_reported;
};

} // namespace client
