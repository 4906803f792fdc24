/*
 * Builds escalator animation frames from a flat image list laid out as blocks of EntriesPerType
 * entries per type. EntryIndex maps a drive, phase and type to a position in that list. Compose
 * copies that entry as ARGB32, lays the failure overlay over it when the status is esFailure, then
 * turns every key dark red pixel black. Missing entries go through reportMissing, which remembers
 * each index in m_reported until setBitmaps replaces the list.
 */
#include "client/visual/TEscalatorBitmapList.h"

#include "client/core/ClientLog.h"

namespace client {

namespace {

constexpr QRgb Black = 0xFF000000u;

// Copies each overlay pixel onto the frame with two exceptions: magenta is skipped, and red is
// skipped where the frame already holds dark red. Those dark red lines therefore survive for
// blackenDarkRed to turn black.
void layFailure(QImage& frame, const QImage& overlay)
{
    // Nearest neighbour keeps key pixels exact should the overlay differ in size.
    const QImage source = (overlay.size() == frame.size() ? overlay : overlay.scaled(frame.size()))
                              .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb pixel = from[x];
            if (pixel == TEscalatorBitmapList::KeyMagenta)
                continue;
            if (pixel == TEscalatorBitmapList::KeyRed && to[x] == TEscalatorBitmapList::KeyDarkRed)
                continue;
            to[x] = pixel;
        }
    }
}

void blackenDarkRed(QImage& frame)
{
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (line[x] == TEscalatorBitmapList::KeyDarkRed)
                line[x] = Black;
        }
    }
}

} // namespace

TEscalatorBitmapList::TEscalatorBitmapList(QObject* parent) : TBitmap32List(parent) {}

void TEscalatorBitmapList::setBitmaps(const QList<QImage>& bitmaps)
{
    TBitmap32List::setBitmaps(bitmaps);
    // New bitmaps may fill entries that were logged as missing, so each index is reported again if
    // it is still absent.
    m_reported.clear();
}

int TEscalatorBitmapList::EntryIndex(TEscalatorDrive Drive, int Phase, int Typ)
{
    if (Typ < 0 || Typ >= TypeCount)
        return -1;
    // Example: type 1, edDown, phase 2 gives 8 + 4 + 2 = 14. edStop ignores the phase, so type 2
    // stopped gives 16.
    const int base = Typ * EntriesPerType;
    switch (Drive) {
    case TEscalatorDrive::edUp:
        return base + EntryUp + Phase;
    case TEscalatorDrive::edDown:
        return base + EntryDown + Phase;
    case TEscalatorDrive::edStop:
        break;
    }
    return base + EntryStopped;
}

QImage TEscalatorBitmapList::Compose(TEscalatorStatus Status, TEscalatorDrive Drive, int Phase, int Typ) const
{
    const int index = EntryIndex(Drive, Phase, Typ);
    if (index < 0)
        return QImage();
    if (index >= count() || bitmap(index).isNull()) {
        reportMissing(index);
        return QImage();
    }
    QImage frame = bitmap(index).convertToFormat(QImage::Format_ARGB32);
    if (Status == TEscalatorStatus::esFailure) {
        const int overlay = Typ * EntriesPerType + EntryFailure;
        if (overlay >= count() || bitmap(overlay).isNull()) {
            reportMissing(overlay);
            return frame;
        }
        layFailure(frame, bitmap(overlay));
    }
    blackenDarkRed(frame);
    return frame;
}

void TEscalatorBitmapList::reportMissing(int index) const
{
    if (m_reported.contains(index))
        return;
    m_reported.insert(index);
    qCWarning(lcClientVisual).noquote() << QStringLiteral("Bitmap %1 not in %2").arg(index).arg(objectName());
}

} // namespace client
