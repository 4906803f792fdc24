#pragma once

#include <QString>

class QObject;

namespace client {

class TCabinBitmapList;

// The cabin artwork of the program, drawn here: a lift cabin seen from the front
// with its doors, at Size × Size pixels in the index layout and key colours that
// TCabinBitmapList composes. Key areas are drawn without anti-aliasing, so every
// key pixel is exact.
class CabinArtwork
{
public:
    static constexpr int Size = 58;

    // One door side A: 34 entries, frames 21..33.
    static TCabinBitmapList* oneDoor(QObject* parent, const QString& name = QStringLiteral("CabinBitmapsOneDoor"));
    // Door sides A (left) and B (right): 33 entries, frames 21..26 and 27..32.
    static TCabinBitmapList* twoDoors(QObject* parent, const QString& name = QStringLiteral("CabinBitmapsTwoDoors"));

    // Replace the entries and door settings of list.
    static void fillOneDoor(TCabinBitmapList& list);
    static void fillTwoDoors(TCabinBitmapList& list);
};

} // namespace client
