#pragma once

#include <QString>

class QObject;

namespace client {

class TBitmap32List;

// The call-button artwork of the program, drawn here pixel by pixel: ten
// pictures of Size × Size, the four button kinds normal and lit, then the two
// masks whose magenta pixels mark the locked stroke and the box.
class ButtonArtwork
{
public:
    static constexpr int Size = 11;
    static constexpr int Count = 10;
    static constexpr int LockedMask = 8;
    static constexpr int BoxMask = 9;

    static TBitmap32List* make(QObject* parent, const QString& name = QStringLiteral("BmlButton"));
    // Replaces the pictures of list.
    static void fill(TBitmap32List& list);
};

} // namespace client
