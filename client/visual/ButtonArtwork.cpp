/*
 * Builds the program's eleven-by-eleven call-button pictures from character patterns and hands
 * them to a TBitmap32List in a fixed index order. button() maps each pattern character to the rim,
 * face or symbol colour of a palette, and any other character to transparent. mask() keeps only
 * the '#' pixels, as opaque magenta, and makes the rest transparent. make() creates and names the
 * list and then calls fill(); fill() alone can refill an existing list.
 */
#include "client/visual/ButtonArtwork.h"

#include <array>

#include <QImage>
#include <QList>

#include "client/visual/TBitmap32List.h"

namespace client {

namespace {

// S sets both the picture size and, through the array type, the number of rows in each pattern;
// every pattern string must have at least S characters, because S of them are read per row.
constexpr int S = ButtonArtwork::Size;
using Pattern = std::array<const char*, S>;

constexpr QRgb Magenta = 0xFFFF00FFu;
constexpr QRgb Transparent = 0x00000000u;

// A button: 'o' rim, '.' face, '#' symbol, ' ' nothing.
struct Palette
{
    QRgb rim;
    QRgb face;
    QRgb symbol;
};
constexpr Palette Normal{0xFF3C3C3Cu, 0xFFD4D4D4u, 0xFF3C3C3Cu};
// Lit buttons glow amber, the way lit call buttons look on a landing.
constexpr Palette Lit{0xFF7A4A00u, 0xFFFFC820u, 0xFF7A1E00u};

constexpr Pattern CarCall{
    " ooooooooo ", "o.........o", "o.........o", "o...###...o", "o..#####..o", "o..#####..o",
    "o..#####..o", "o...###...o", "o.........o", "o.........o", " ooooooooo ",
};
constexpr Pattern LandingDown{
    " ooooooooo ", "o.........o", "o.........o", "o.........o", "o.#######.o", "o..#####..o",
    "o...###...o", "o....#....o", "o.........o", "o.........o", " ooooooooo ",
};
constexpr Pattern LandingUp{
    " ooooooooo ", "o.........o", "o.........o", "o....#....o", "o...###...o", "o..#####..o",
    "o.#######.o", "o.........o", "o.........o", "o.........o", " ooooooooo ",
};
constexpr Pattern LandingUpDown{
    " ooooooooo ", "o.........o", "o....#....o", "o...###...o", "o..#####..o", "o.........o",
    "o..#####..o", "o...###...o", "o....#....o", "o.........o", " ooooooooo ",
};
// The stroke across a locked button, two pixels wide.
constexpr Pattern LockedStroke{
    "         ##", "        ###", "       ### ", "      ###  ", "     ###   ", "    ###    ",
    "   ###     ", "  ###      ", " ###       ", "###        ", "##         ",
};
constexpr Pattern BoxFrame{
    "###########", "#         #", "#         #", "#         #", "#         #", "#         #",
    "#         #", "#         #", "#         #", "#         #", "###########",
};

QImage button(const Pattern& pattern, const Palette& colours)
{
    QImage image(S, S, QImage::Format_ARGB32);
    for (int y = 0; y < S; ++y) {
        // Format_ARGB32 keeps each pixel as one 32-bit QRgb, so the scan line can be written as a
        // QRgb array; the image starts uninitialised, so every pixel is written below.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < S; ++x) {
            // Example: CarCall row 3, "o...###...o", gives rim at x 0 and 10, face at 1 to 3 and 7
            // to 9, and symbol at 4 to 6.
            switch (pattern[size_t(y)][x]) {
            case 'o':
                line[x] = colours.rim;
                break;
            case '.':
                line[x] = colours.face;
                break;
            case '#':
                line[x] = colours.symbol;
                break;
            default:
                line[x] = Transparent;
            }
        }
    }
    return image;
}

QImage mask(const Pattern& pattern)
{
    QImage image(S, S, QImage::Format_ARGB32);
    for (int y = 0; y < S; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < S; ++x)
            line[x] = pattern[size_t(y)][x] == '#' ? Magenta : Transparent;
    }
    return image;
}

} // namespace

TBitmap32List* ButtonArtwork::make(QObject* parent, const QString& name)
{
    auto* list = new TBitmap32List(parent);
    list->setObjectName(name);
    fill(*list);
    return list;
}

// This order is the index contract of the list: LockedMask 8 and BoxMask 9 in the header must stay
// equal to the positions of the two masks, and Count 10 must equal the list's length.
void ButtonArtwork::fill(TBitmap32List& list)
{
    // Index order: car call, landing down, landing up, landing up/down, each
    // normal then lit; then the locked and the box mask.
    list.setBitmaps({
        button(CarCall, Normal),
        button(CarCall, Lit),
        button(LandingDown, Normal),
        button(LandingDown, Lit),
        button(LandingUp, Normal),
        button(LandingUp, Lit),
        button(LandingUpDown, Normal),
        button(LandingUpDown, Lit),
        mask(LockedStroke),
        mask(BoxFrame),
    });
}

} // namespace client
