/*
 * Tests how TCabinBitmapList builds a cabin image from numbered entries, given a cabin state, a
 * door count and animation frames, and checks the ready-made lists from CabinArtwork. The key
 * lists from keyColumns give each entry its own column, so describe can turn a composed cabin into
 * a short string naming the base and every changed column, and compose checks that string against
 * the data table. Other slots capture the "client.visual" log through a temporary message handler,
 * round-trip the door settings through ComponentText, check the artwork's layout and alpha values,
 * and write a sheet of enlarged cabins with Screenshots::save.
 */
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/PublishedProperties.h"
#include "client/visual/TCabinBitmapList.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

using S = TCabinState;

// The three key colours the list recolours. compose_data shows the result: on the base, magenta
// becomes the cabin colour, dark magenta becomes transparent white and dark red is left as it is.
constexpr QRgb Magenta = TCabinBitmapList::KeyMagenta;
constexpr QRgb DarkMagenta = TCabinBitmapList::KeyDarkMagenta;
constexpr QRgb DarkRed = TCabinBitmapList::KeyDarkRed;
// Chosen to differ from every other named colour, so colourName can report it as 'c'.
constexpr QRgb CabinColour = 0xFF3366AAu;
// Backgrounds of the two bases, so a composed cabin tells which base it came from.
constexpr QRgb Base0 = 0xFF808080u;
constexpr QRgb Base1 = 0xFF404040u;
// One column per entry, so every entry index up to 33 has its own column. This matches the 34
// entries of the one-door artwork.
constexpr int ListSize = 34;

// A list whose entry i carries the three key colours in column i (magenta in
// row 0, dark magenta in row 1, dark red in row 2) and no other key: a composed
// cabin shows in column i whether entry i was laid on and how it was recoloured.
QList<QImage> keyColumns(int count)
{
    QList<QImage> list;
    for (int i = 0; i < count; ++i) {
        QImage entry(ListSize, 3, QImage::Format_ARGB32);
        // Entries other than the two bases are filled with a colour that colourName reports as
        // '?'. Any '?' in a description therefore means that such an entry's non-key pixels
        // reached the cabin.
        entry.fill(i == 0 ? Base0 : i == 1 ? Base1 : 0xFF123456u);
        entry.setPixel(i, 0, Magenta);
        entry.setPixel(i, 1, DarkMagenta);
        entry.setPixel(i, 2, DarkRed);
        list << entry;
    }
    return list;
}

// Reduces a pixel to one letter. The background test comes first, so a pixel equal to the base
// background is always '.'. 't' is fully transparent white, 'r' is an unrecoloured dark red key,
// and anything without a name is '?'.
QChar colourName(QRgb pixel, QRgb background)
{
    if (pixel == background)
        return QLatin1Char('.');
    switch (pixel) {
    case 0xFFFFFFFFu:
        return QLatin1Char('W');
    case 0xFF000000u:
        return QLatin1Char('K');
    case 0xFF00FF00u:
        return QLatin1Char('G');
    case 0xFFFF0000u:
        return QLatin1Char('R');
    case 0xFFFFFF00u:
        return QLatin1Char('Y');
    case 0xFF00FFFFu:
        return QLatin1Char('C');
    case CabinColour:
        return QLatin1Char('c');
    case 0x00FFFFFFu:
        return QLatin1Char('t');
    case DarkRed:
        return QLatin1Char('r');
    default:
        return QLatin1Char('?');
    }
}

// "base0 0:ctr 4:C.." : the base the cabin came from, then every column that
// differs from that base's background with its three rows.
QString describe(const QImage& cabin)
{
    // A null cabin, as given when the base entry is missing, reads "empty".
    if (cabin.isNull())
        return QStringLiteral("empty");
    // Column 33, row 0 only carries a key for entry 33, so on a composed cabin it normally keeps
    // the base background.
    const QRgb background = cabin.pixel(ListSize - 1, 0);
    // Any background other than Base0 is reported as base1.
    QStringList parts{background == Base0 ? QStringLiteral("base0") : QStringLiteral("base1")};
    for (int x = 0; x < cabin.width(); ++x) {
        QString rows;
        for (int y = 0; y < 3; ++y)
            rows += colourName(cabin.pixel(x, y), background);
        // Columns whose three rows all show the background are left out. "base0 0:ctr" therefore
        // means that only column 0 changed: row 0 is the cabin colour, row 1 is transparent and
        // row 2 is dark red.
        if (rows != QStringLiteral("..."))
            parts << QStringLiteral("%1:%2").arg(x).arg(rows);
    }
    return parts.join(QLatin1Char(' '));
}

// A function-local static, because the message handler is a plain function pointer and can reach
// no test state.
QStringList& visualLog()
{
    static QStringList lines;
    return lines;
}

// Keeps only messages of the "client.visual" category. Nothing is passed on to the previous
// handler while this one is installed.
void captureVisualLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QByteArray(context.category) == "client.visual")
        visualLog() << message;
}

int countPixels(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    }
    return n;
}

} // namespace

class tst_CabinBitmapList : public QObject
{
    Q_OBJECT
private slots:
    void compose_data();
    void compose();
    void missingEntryGivesPartialCabinAndOneLogLine();
    void doorSettingsRoundTrip();
    void artwork_data();
    void artwork();
    void doorFramesOpenStepByStep_data();
    void doorFramesOpenStepByStep();
    void screenshots();
};

void tst_CabinBitmapList::compose_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("animating");
    QTest::addColumn<int>("doorCount");
    QTest::addColumn<QList<int>>("frames");
    QTest::addColumn<QString>("expected");

    // The column holds a plain int. compose turns it back into flags with TCabinStates::fromInt.
    const auto st = [](TCabinStates states) { return int(states.toInt()); };
    const QList<int> none{0, 0, 0};

    // With state 0 only entry 0 is laid on and recoloured, so only column 0 changes.
    QTest::newRow("closed: the base in the cabin colour") << 0 << false << 1 << none << "base0 0:ctr";
    // The locked flag swaps the base to entry 1, so both the background and the recoloured column
    // change.
    QTest::newRow("locked takes entry 1") << st(S::csDoorLocked) << false << 1 << none << "base1 1:ctr";
    // Up and down lay on entries 2 and 3, whose magenta becomes green and red. Their other keys
    // leave the base showing.
    QTest::newRow("arrows") << st(S::csArrowUp | S::csArrowDown) << false << 1 << none << "base0 0:ctr 2:G.. 3:R..";
    // Entry 4 takes its colour from the other flags: cyan with the brake here, yellow with out of
    // group in the next row.
    QTest::newRow("landing and brake: cyan frame mark")
        << st(S::csLanding | S::csBrake) << false << 1 << none << "base0 0:ctr 4:C..";
    QTest::newRow("landing over out of group")
        << st(S::csOutOfGroup | S::csLanding) << false << 1 << none << "base0 0:ctr 4:Y..";
    QTest::newRow("opening A: green motion") << st(S::csOpeningDoorA) << false << 1 << none << "base0 0:ctr 10:WKG";
    QTest::newRow("closing A: red motion") << st(S::csClosingDoorA) << false << 1 << none << "base0 0:ctr 11:WKR";
    // With both motion flags set, only opening entry 10 is drawn.
    QTest::newRow("opening before closing")
        << st(S::csOpeningDoorA | S::csClosingDoorA) << false << 1 << none << "base0 0:ctr 10:WKG";
    // The open door entry 6 replaces closing entry 11, while light barrier entry 9 is still laid
    // on.
    QTest::newRow("open A hides its motion, not its light barrier")
        << st(S::csOpenDoorA | S::csClosingDoorA | S::csLightInterruptDoorA) << false << 1 << none
        << "base0 0:ctr 6:WK. 9:KY.";
    // A light barrier with no door flag lays on no entry.
    QTest::newRow("light barrier needs a door flag")
        << st(S::csLightInterruptDoorA) << false << 1 << none << "base0 0:ctr";
    // While animating, the given frame indices 22 and 29 are laid on instead of motion entries 10
    // and 13. In the next row a frame index of 0 lays on nothing.
    QTest::newRow("animating: frames in place of motion") << st(S::csOpeningDoorA | S::csClosingDoorB) << true << 2
                                                          << QList<int>{22, 29, 0} << "base0 0:ctr 22:WK. 29:WK.";
    QTest::newRow("animating without frames: no motion") << st(S::csOpeningDoorA) << true << 1 << none << "base0 0:ctr";
    // Half-open A takes the frame after DoorA_AnimStart: 21 + 1 = 22.
    QTest::newRow("half-open A: second frame")
        << st(S::csHalfOpenDoorA | S::csLightInterruptDoorA) << false << 1 << none << "base0 0:ctr 9:KY. 22:WK.";
    // With a door count of 1, every door B flag is ignored.
    QTest::newRow("door B only with two doors")
        << st(S::csOpenDoorB | S::csOpeningDoorB | S::csLightInterruptDoorB) << false << 1 << none << "base0 0:ctr";
    // Door B uses entry 7 when open and entry 14 for its light barrier.
    QTest::newRow("door B with two doors")
        << st(S::csOpenDoorB | S::csLightInterruptDoorB) << false << 2 << none << "base0 0:ctr 7:WK. 14:KY.";
    QTest::newRow("closing B: red motion") << st(S::csClosingDoorB) << false << 2 << none << "base0 0:ctr 13:WKR";
    // Door C flags need a door count of 3.
    QTest::newRow("two doors: half-open C draws nothing")
        << st(S::csHalfOpenDoorC) << false << 2 << none << "base0 0:ctr";
    // Door C uses entry 15 for the light barrier and entry 16 for opening. Its half-open frame is
    // DoorC_AnimStart + 1 = 31.
    QTest::newRow("three doors: door C") << st(S::csHalfOpenDoorC | S::csOpeningDoorC | S::csLightInterruptDoorC)
                                         << false << 3 << none << "base0 0:ctr 15:KY. 16:WKG 31:WK.";
    QTest::newRow("ASV driving in and out")
        << st(S::csASVDrivingIn | S::csASVDrivingOut) << false << 1 << none << "base0 0:ctr 18:YK. 19:YK.";
    QTest::newRow("ASV out") << st(S::csASVOut) << false << 1 << none << "base0 0:ctr 20:YK.";
    // The flush flag turns entry 20's magenta green instead of yellow.
    QTest::newRow("ASV out flush wins") << st(S::csASVOut | S::csASVOutBuendig) << false << 1 << none
                                        << "base0 0:ctr 20:GK.";
    // The error mark, entry 5, is drawn over the locked base, entry 1.
    QTest::newRow("error mark") << st(S::csError | S::csDoorLocked) << false << 1 << none << "base1 1:ctr 5:R..";
}

void tst_CabinBitmapList::compose()
{
    QFETCH(int, state);
    QFETCH(bool, animating);
    QFETCH(int, doorCount);
    QFETCH(QList<int>, frames);
    QFETCH(QString, expected);

    TCabinBitmapList list;
    // The object name appears in the log lines for missing entries, as the next test shows.
    list.setObjectName(QStringLiteral("Keys"));
    list.setBitmaps(keyColumns(ListSize));
    list.SetDoorCount(doorCount);
    // These animation starts fix the half-open frames used by the table: 22 for A and 31 for C.
    list.SetDoorA_AnimStart(21);
    list.SetDoorB_AnimStart(27);
    list.SetDoorC_AnimStart(30);
    const QImage cabin =
        list.Compose(TCabinStates::fromInt(quint32(state)), animating, frames[0], frames[1], frames[2], CabinColour);
    // The cabin comes back as ARGB32 whatever the format of the entries.
    QCOMPARE(cabin.format(), QImage::Format_ARGB32);
    QCOMPARE(describe(cabin), expected);
}

void tst_CabinBitmapList::missingEntryGivesPartialCabinAndOneLogLine()
{
    // The log is cleared first because it is a static shared by every test function.
    visualLog().clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureVisualLog);

    TCabinBitmapList list;
    list.setObjectName(QStringLiteral("ShortList"));
    // Only entries 0 to 5 exist, so opening motion entry 10 is missing while error mark entry 5 is
    // present.
    list.setBitmaps(keyColumns(6));
    // The arrow is laid on, the missing motion entry ends the cabin before the
    // error mark that the list does have.
    const TCabinStates state = S::csArrowUp | S::csOpeningDoorA | S::csError;
    QStringList cabins;
    // Five identical compositions give one log line for entry 10, not five.
    for (int tick = 0; tick < 5; ++tick)
        cabins << describe(list.Compose(state, false, 0, 0, 0, CabinColour));
    // Without a base there is nothing to show.
    cabins << describe(list.Compose(S::csDoorLocked, false, 0, 0, 0, CabinColour));
    // A one-entry list has no locked base, entry 1, so the cabin is null and one line is logged
    // for that entry.
    list.setBitmaps(keyColumns(1));
    cabins << describe(list.Compose(S::csDoorLocked, false, 0, 0, 0, CabinColour));

    // The previous handler is put back before comparing, so messages from a failing QCOMPARE are
    // not swallowed by the capture.
    qInstallMessageHandler(previous);
    QCOMPARE(cabins, QStringList({"base0 0:ctr 2:G..", "base0 0:ctr 2:G..", "base0 0:ctr 2:G..", "base0 0:ctr 2:G..",
                                  "base0 0:ctr 2:G..", "base1 1:ctr", "empty"}));
    QCOMPARE(visualLog(), QStringList({"Bitmap 10 not in ShortList", "Bitmap 1 not in ShortList"}));
}

void tst_CabinBitmapList::doorSettingsRoundTrip()
{
    QObject owner;
    // The list is parented to owner and is deleted with it.
    TCabinBitmapList* written = CabinArtwork::twoDoors(&owner);
    // Door C settings are changed even though this list has two doors. The read-back checks that
    // they survive anyway.
    written->SetDoorC_AnimStart(40);
    written->SetDoorC_AnimStop(44);
    const QString text =
        ComponentText::writeComponent(*written, QStringLiteral("CabinBitmaps2"), QStringLiteral("TCabinBitmapList"));
    QVERIFY2(text.contains(QStringLiteral("DoorB_AnimStop = 32")), qPrintable(text));
    const auto node = ComponentText::parse(text);
    QVERIFY(node);
    TCabinBitmapList read;
    QStringList errors;
    ComponentText::applyProperties(read, *node, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    const auto settings = [](const TCabinBitmapList& list) {
        return QList<int>{list.DoorCount(),      list.DoorA_AnimStart(), list.DoorA_AnimStop(), list.DoorB_AnimStart(),
                          list.DoorB_AnimStop(), list.DoorC_AnimStart(), list.DoorC_AnimStop()};
    };
    // All seven values survive the write, parse and apply: two doors, A from 21 to 26, B from 27
    // to 32 and C from 40 to 44.
    QCOMPARE(settings(read), QList<int>({2, 21, 26, 27, 32, 40, 44}));
}

void tst_CabinBitmapList::artwork_data()
{
    QTest::addColumn<bool>("twoDoors");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("doorCount");
    QTest::addColumn<QList<int>>("animation");
    QTest::addColumn<QList<int>>("empty");

    // One door: 34 entries, and only door A animates, over frames 21 to 33. The listed entries
    // must be null.
    QTest::newRow("one door") << false << 34 << 1 << QList<int>{21, 33, 0, 0, 0, 0}
                              << QList<int>{7, 8, 12, 13, 14, 15, 16, 17};
    // Two doors: 33 entries, with A animating over frames 21 to 26 and B over frames 27 to 32.
    QTest::newRow("two doors") << true << 33 << 2 << QList<int>{21, 26, 27, 32, 0, 0} << QList<int>{8, 15, 16, 17};
}

// The layout the composition relies on, and exact key pixels: every pixel is
// either fully transparent or fully opaque, so nothing was blended.
void tst_CabinBitmapList::artwork()
{
    QFETCH(bool, twoDoors);
    QFETCH(int, count);
    QFETCH(int, doorCount);
    QFETCH(QList<int>, animation);
    QFETCH(QList<int>, empty);

    QObject owner;
    TCabinBitmapList* list = twoDoors ? CabinArtwork::twoDoors(&owner) : CabinArtwork::oneDoor(&owner);
    QCOMPARE(list->parent(), &owner);
    QVERIFY(!list->objectName().isEmpty());
    QCOMPARE(list->count(), count);
    QCOMPARE(list->DoorCount(), doorCount);
    QCOMPARE((QList<int>{list->DoorA_AnimStart(), list->DoorA_AnimStop(), list->DoorB_AnimStart(),
                         list->DoorB_AnimStop(), list->DoorC_AnimStart(), list->DoorC_AnimStop()}),
             animation);

    // The keys each entry must carry for its recolouring to show anything.
    const auto keysOf = [](int index) -> QList<QRgb> {
        switch (index) {
        case TCabinBitmapList::EntryCabin:
        case TCabinBitmapList::EntryCabinLocked:
        case TCabinBitmapList::EntryLightBarrierA:
        case TCabinBitmapList::EntryLightBarrierB:
            return {Magenta, DarkMagenta};
        case TCabinBitmapList::EntryArrowUp:
        case TCabinBitmapList::EntryArrowDown:
        case TCabinBitmapList::EntryFrameMark:
        case TCabinBitmapList::EntryErrorMark:
            return {Magenta};
        case TCabinBitmapList::EntryOpeningDoorA:
        case TCabinBitmapList::EntryClosingDoorA:
        case TCabinBitmapList::EntryOpeningDoorB:
        case TCabinBitmapList::EntryClosingDoorB:
            return {Magenta, DarkMagenta, DarkRed};
        default: // open doors, door frames, the sill plate
            return {Magenta, DarkMagenta};
        }
    };
    for (int i = 0; i < list->count(); ++i) {
        const QImage entry = list->bitmap(i);
        // An entry listed as empty must be a null image and is not checked further.
        if (empty.contains(i)) {
            QVERIFY2(entry.isNull(), qPrintable(QStringLiteral("entry %1 should be empty").arg(i)));
            continue;
        }
        // Every other entry has the square artwork size.
        QCOMPARE(entry.size(), QSize(CabinArtwork::Size, CabinArtwork::Size));
        for (QRgb key : keysOf(i))
            QVERIFY2(countPixels(entry, key) > 0,
                     qPrintable(QStringLiteral("entry %1 lacks key %2").arg(i).arg(key, 0, 16)));
        for (int y = 0; y < entry.height(); ++y) {
            for (int x = 0; x < entry.width(); ++x) {
                const int alpha = qAlpha(entry.pixel(x, y));
                // Any alpha between 0 and 255 would show that an edge was anti-aliased, and the
                // key colours would no longer match exactly.
                QVERIFY2(alpha == 0 || alpha == 255,
                         qPrintable(QStringLiteral("entry %1 blended at %2,%3").arg(i).arg(x).arg(y)));
            }
        }
    }

    // The base: the cabin colour fills the body, a transparent margin lies round
    // it, and the locked cabin differs from the plain one.
    const QImage base = list->Compose({}, false, 0, 0, 0, CabinColour);
    // The corner lies in the transparent margin, which reads as transparent white because dark
    // magenta is recoloured that way.
    QCOMPARE(base.pixel(0, 0), 0x00FFFFFFu);
    // Four pixels in from the left at mid-height lies inside the body.
    QCOMPARE(base.pixel(4, CabinArtwork::Size / 2), CabinColour);
    QVERIFY(list->Compose(S::csDoorLocked, false, 0, 0, 0, CabinColour) != base);
}

void tst_CabinBitmapList::doorFramesOpenStepByStep_data()
{
    QTest::addColumn<bool>("twoDoors");
    QTest::newRow("one door") << false;
    QTest::newRow("two doors") << true;
}

// From nearly closed to open: each frame shows more of the inside, and the last
// frame is the open door.
void tst_CabinBitmapList::doorFramesOpenStepByStep()
{
    QFETCH(bool, twoDoors);
    QObject owner;
    TCabinBitmapList* list = twoDoors ? CabinArtwork::twoDoors(&owner) : CabinArtwork::oneDoor(&owner);
    // animStart and animStop take a door index, 0 for A.
    for (int door = 0; door < list->DoorCount(); ++door) {
        // Starts at 0, so even the first frame must show at least one magenta pixel.
        int shown = 0;
        for (int frame = list->animStart(door); frame <= list->animStop(door); ++frame) {
            const int inside = countPixels(list->bitmap(frame), Magenta);
            // A strict rise: two frames with the same magenta count fail the test.
            QVERIFY2(inside > shown, qPrintable(QStringLiteral("frame %1").arg(frame)));
            shown = inside;
        }
        // The last frame of door d equals the open-door entry EntryOpenDoorA + d, so for two doors
        // the open A and open B entries must be consecutive.
        QCOMPARE(list->bitmap(list->animStop(door)), list->bitmap(TCabinBitmapList::EntryOpenDoorA + door));
    }
}

// Composed cabins enlarged on the shaft colour, for a person to look at.
void tst_CabinBitmapList::screenshots()
{
    QObject owner;
    TCabinBitmapList* one = CabinArtwork::oneDoor(&owner);
    TCabinBitmapList* two = CabinArtwork::twoDoors(&owner);
    // Door C is never drawn here. Its frame is passed as 0.
    struct Shot
    {
        const char* caption;
        TCabinBitmapList* list;
        TCabinStates state;
        bool animating;
        int frameA, frameB;
        TColor32 colour;
    };
    const TColor32 white = 0xFFFFFFFFu;
    const TColor32 steel = 0xFF9DB4C8u;
    const QList<Shot> shots{
        {"closed", one, {}, false, 0, 0, white},
        {"frame 21", one, S::csOpeningDoorA, true, 21, 0, white},
        {"frame 25", one, S::csOpeningDoorA, true, 25, 0, white},
        {"frame 29", one, S::csOpeningDoorA, true, 29, 0, white},
        {"open", one, S::csOpenDoorA, false, 0, 0, white},
        {"open, barrier", one, S::csOpenDoorA | S::csLightInterruptDoorA, false, 0, 0, steel},
        {"opening mark", one, S::csOpeningDoorA | S::csArrowUp, false, 0, 0, steel},
        {"closing mark", one, S::csClosingDoorA | S::csArrowDown | S::csLanding, false, 0, 0, steel},
        {"locked", one, S::csDoorLocked | S::csOutOfGroup, false, 0, 0, steel},
        {"error", one, S::csError | S::csBrake, false, 0, 0, white},
        {"ASV driving out", one, S::csASVDrivingOut, false, 0, 0, steel},
        {"ASV out flush", one, S::csASVOut | S::csASVOutBuendig | S::csOpenDoorA, false, 0, 0, steel},
        {"two: closed", two, {}, false, 0, 0, white},
        {"two: A open, B frame 29", two, S::csOpenDoorA | S::csOpeningDoorB, true, 0, 29, white},
        {"two: B closing mark", two, S::csClosingDoorB | S::csOpenDoorA | S::csLightInterruptDoorA, false, 0, 0, steel},
        {"two: locked", two, S::csDoorLocked | S::csArrowUp, false, 0, 0, steel},
    };

    QWidget sheet;
    auto* grid = new QGridLayout(&sheet);
    constexpr int Zoom = 4;
    constexpr int Columns = 4;
    for (int i = 0; i < shots.size(); ++i) {
        const Shot& shot = shots[i];
        const QImage cabin = shot.list->Compose(shot.state, shot.animating, shot.frameA, shot.frameB, 0, shot.colour);
        QVERIFY(!cabin.isNull());
        // Each tile is the cabin scaled four times. Filling it with the cabin colour makes the
        // transparent parts show that colour.
        QImage tile(cabin.size() * Zoom, QImage::Format_ARGB32);
        tile.fill(QColor::fromRgba(shot.colour.argb()));
        QPainter painter(&tile);
        // Drawn without smooth scaling, so every cabin pixel becomes a four-by-four block.
        painter.drawImage(tile.rect(), cabin);
        painter.end();
        auto* picture = new QLabel(&sheet);
        picture->setPixmap(QPixmap::fromImage(tile));
        auto* caption = new QLabel(QString::fromLatin1(shot.caption), &sheet);
        caption->setAlignment(Qt::AlignHCenter);
        // Each shot takes two grid rows, picture and caption, so shot i goes to row (i / 4) * 2,
        // column i % 4.
        grid->addWidget(picture, (i / Columns) * 2, i % Columns);
        grid->addWidget(caption, (i / Columns) * 2 + 1, i % Columns);
    }
    // The sizes a picture stretches the cabin to, smoothly as it draws it.
    const int rows = int((shots.size() + Columns - 1) / Columns) * 2;
    const int sizes[] = {24, 36, 58, 80};
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        // The same animating cabin, frame 27 with the up arrow, is drawn at each size.
        const QImage cabin = one->Compose(S::csOpeningDoorA | S::csArrowUp, true, 27, 0, 0, 0xFFFFFFFFu);
        QImage tile(sizes[i], sizes[i], QImage::Format_ARGB32);
        tile.fill(Qt::white);
        QPainter painter(&tile);
        // Unlike the zoomed tiles, these are scaled smoothly, to show how the key-coloured artwork
        // looks when blended.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(tile.rect(), cabin);
        painter.end();
        auto* picture = new QLabel(&sheet);
        picture->setPixmap(QPixmap::fromImage(tile));
        picture->setAlignment(Qt::AlignCenter);
        grid->addWidget(picture, rows, i);
        grid->addWidget(new QLabel(QStringLiteral("%1 px").arg(sizes[i]), &sheet), rows + 1, i, Qt::AlignHCenter);
    }
    sheet.adjustSize();
    // The test needs a non-empty result from Screenshots::save.
    QVERIFY(!Screenshots::save(&sheet, QStringLiteral("cabins")).isEmpty());
}

QTEST_MAIN(tst_CabinBitmapList)
#include "tst_CabinBitmapList.moc"
