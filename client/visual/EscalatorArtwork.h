#pragma once

#include <QString>

class QObject;

namespace client {

class TEscalatorBitmapList;
class TMiniEscalatorBitmapList;

// The escalator artwork of the program, drawn here pixel by pixel. The large
// pictures show an escalator from the side, the lower landing on the left and
// the upper one on the right, with its steps, balustrade and handrail; the
// moving phases shift the steps by a third of a step each. Type 0 has a glass
// balustrade, type 1 a steel one, type 2 is an inclined moving walk. The
// overview pictures are an arrow up, an arrow down and a stop bar in a box.
// Key colours are written exactly, never blended.
class EscalatorArtwork
{
public:
    static constexpr int Width = 120;
    // Types 0 and 1; type 2 is lower.
    static constexpr int Height = 95;
    static constexpr int WalkHeight = 91;
    static constexpr int MiniWidth = 22;
    static constexpr int MiniHeight = 97;

    // 24 entries: per type stopped, up 0..2, down 0..2, failure overlay.
    static TEscalatorBitmapList* escalators(QObject* parent, const QString& name = QStringLiteral("EscBitmaps"));
    // Arrow up, arrow down, stopped.
    static TMiniEscalatorBitmapList* arrows(QObject* parent, const QString& name = QStringLiteral("MiniEscBitmaps"));

    // Replace the entries of list.
    static void fill(TEscalatorBitmapList& list);
    static void fill(TMiniEscalatorBitmapList& list);
};

} // namespace client
