#pragma once

#include <QCache>
#include <QSet>
#include <QSize>

#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorPictures.h"
#include "client/visual/TBitmap32List.h"

namespace client {

// The artwork of a lift cabin: square pictures at one size, each entry a part of
// the cabin (base, marks, doors, light barriers, door frames), and the door count
// and frame ranges that tell how the entries are used. Compose() lays the entries
// over each other for a set of cabin flags. The object name is the list's name in
// its messages. Shared by every lift picture with that many doors.
class TCabinBitmapList : public TBitmap32List
{
    Q_OBJECT
public:
    // What each entry shows; the door frames follow from DoorX_AnimStart.
    static constexpr int EntryCabin = 0;
    static constexpr int EntryCabinLocked = 1;
    static constexpr int EntryArrowUp = 2;
    static constexpr int EntryArrowDown = 3;
    static constexpr int EntryFrameMark = 4;
    static constexpr int EntryErrorMark = 5;
    static constexpr int EntryOpenDoorA = 6;
    static constexpr int EntryOpenDoorB = 7;
    static constexpr int EntryOpenDoorC = 8;
    static constexpr int EntryLightBarrierA = 9;
    static constexpr int EntryOpeningDoorA = 10;
    static constexpr int EntryClosingDoorA = 11;
    static constexpr int EntryOpeningDoorB = 12;
    static constexpr int EntryClosingDoorB = 13;
    static constexpr int EntryLightBarrierB = 14;
    static constexpr int EntryLightBarrierC = 15;
    static constexpr int EntryOpeningDoorC = 16;
    static constexpr int EntryClosingDoorC = 17;
    static constexpr int EntryASVDrivingIn = 18;
    static constexpr int EntryASVDrivingOut = 19;
    static constexpr int EntryASVOut = 20;

    // The key colours of the artwork; Compose() writes only pixels of these.
    static constexpr QRgb KeyMagenta = 0xFFFF00FFu;
    static constexpr QRgb KeyDarkMagenta = 0xFF7F007Fu;
    static constexpr QRgb KeyDarkRed = 0xFF7F0000u;

    explicit TCabinBitmapList(QObject* parent = nullptr);

    void setBitmaps(const QList<QImage>& bitmaps) override;

    int DoorCount() const { return m_doorCount; }
    void SetDoorCount(int Value) { m_doorCount = Value; }
    int DoorA_AnimStart() const { return m_animStart[0]; }
    void SetDoorA_AnimStart(int Value) { m_animStart[0] = Value; }
    int DoorA_AnimStop() const { return m_animStop[0]; }
    void SetDoorA_AnimStop(int Value) { m_animStop[0] = Value; }
    int DoorB_AnimStart() const { return m_animStart[1]; }
    void SetDoorB_AnimStart(int Value) { m_animStart[1] = Value; }
    int DoorB_AnimStop() const { return m_animStop[1]; }
    void SetDoorB_AnimStop(int Value) { m_animStop[1] = Value; }
    int DoorC_AnimStart() const { return m_animStart[2]; }
    void SetDoorC_AnimStart(int Value) { m_animStart[2] = Value; }
    int DoorC_AnimStop() const { return m_animStop[2]; }
    void SetDoorC_AnimStop(int Value) { m_animStop[2] = Value; }
    // The same by door: 0 = A, 1 = B, 2 = C; 0 for any other door.
    int animStart(int door) const { return door >= 0 && door < 3 ? m_animStart[door] : 0; }
    int animStop(int door) const { return door >= 0 && door < 3 ? m_animStop[door] : 0; }

    // A new cabin at the size of entry 0 for the given flags: with Animating the
    // door frames FrameA..FrameC (0 = none) take the place of the motion marks.
    // An entry the flags need beyond the list ends the composition: the cabin
    // so far is returned (an empty image when even the base is missing).
    QImage Compose(TCabinStates State, bool Animating, int FrameA, int FrameB, int FrameC, TColor32 CabinColour) const;

    // A composed cabin stretched over a cabin layer of that size: the layer's
    // bitmap (transparent where nothing was composed) and the same as the
    // painter draws it fastest (LayeredImage::drawable()).
    struct Stretched
    {
        QImage bitmap;
        QImage drawn;
    };
    // Compose() stretched to Size. The pictures of a view share this list and
    // show few states, each door frame among them: each is composed once and
    // kept, up to a few megabytes.
    Stretched ComposeStretched(TCabinStates State, bool Animating, int FrameA, int FrameB, int FrameC,
                               TColor32 CabinColour, const QSize& Size) const;

    QList<PropertyInfo> publishedProperties() override;

private:
    struct StretchedKey
    {
        quint32 state;
        bool animating;
        int frames[3];
        quint32 colour;
        int width;
        int height;
        // The door settings decide which entries a state takes.
        int doorCount;
        int animStart[3];

        bool operator==(const StretchedKey& other) const;
    };
    friend size_t qHash(const StretchedKey& key, size_t seed);

    void reportMissing(int index) const;

    int m_doorCount = 1;
    int m_animStart[3] = {0, 0, 0};
    int m_animStop[3] = {0, 0, 0};
    // A missing entry is asked for on every redraw, door ticks included: each
    // index is logged once per list.
    mutable QSet<int> m_reported;
    // Cost in KiB.
    mutable QCache<StretchedKey, Stretched> m_stretched{8 * 1024};
};

} // namespace client
