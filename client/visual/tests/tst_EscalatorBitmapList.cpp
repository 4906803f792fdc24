// The two escalator artwork lists: which entry a state shows, how the failure
// overlay and the overview recolouring treat the key colours, and the program's
// own artwork with its key areas.
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "tests/support/Screenshots.h"

using namespace client;

Q_DECLARE_METATYPE(TEscalatorStatus)
Q_DECLARE_METATYPE(TEscalatorDrive)

namespace {

// The key colours come from TEscalatorBitmapList itself, so these checks follow whatever values
// the list defines; Black, White and Green are plain opaque colours and are not keys.
constexpr QRgb Magenta = TEscalatorBitmapList::KeyMagenta;
constexpr QRgb Red = TEscalatorBitmapList::KeyRed;
constexpr QRgb DarkRed = TEscalatorBitmapList::KeyDarkRed;
constexpr QRgb Black = 0xFF000000u;
constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Green = 0xFF00FF00u;

// Entry i is filled with a colour of its own.
QRgb entryColour(int index)
{
    // The green channel 0x40 + index keeps the 24 entries apart, from (0x20,0x40,0x80) for entry 0
    // to (0x20,0x57,0x80) for entry 23, so a frame's colour names the entry it came from.
    return qRgb(0x20, 0x40 + index, 0x80);
}

// Builds count entries of 4x2 pixels, each filled with its index's colour, so all 8 pixels of a
// composed frame identify the entry that was picked.
QList<QImage> codedEntries(int count)
{
    QList<QImage> entries;
    for (int i = 0; i < count; ++i) {
        QImage entry(4, 2, QImage::Format_ARGB32);
        entry.fill(entryColour(i));
        entries << entry;
    }
    return entries;
}

// A row of pixels as an image.
QImage row(std::initializer_list<QRgb> pixels)
{
    // The image is one pixel high and as wide as the list, written left to right; pixelsOf reads
    // back only row 0, which matches this shape.
    QImage image(int(pixels.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb pixel : pixels)
        image.setPixel(x++, 0, pixel);
    return image;
}

QList<QRgb> pixelsOf(const QImage& image)
{
    QList<QRgb> pixels;
    for (int x = 0; x < image.width(); ++x)
        pixels << image.pixel(x, 0);
    return pixels;
}

// Counts exact matches, alpha included, over every row; a null image has no rows and gives 0.
int count(const QImage& image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

} // namespace

class tst_EscalatorBitmapList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entryForState_data();
    void entryForState();
    void failureOverlay();
    void missingEntries();
    void artwork();
    void miniColours_data();
    void miniColours();
    void miniTexts();
    void miniArtwork();
    void screenshots();
};

void tst_EscalatorBitmapList::initTestCase()
{
    // Fonts are installed once before any test draws text; the test expects an empty list back.
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

// Each row gives the entry the test expects: stopped shows typ*8, up shows typ*8+1+phase, down
// shows typ*8+4+phase, so type 1 down at phase 1 is 8+4+1 = 13; types outside 0..2 give no frame.
void tst_EscalatorBitmapList::entryForState_data()
{
    QTest::addColumn<TEscalatorDrive>("drive");
    QTest::addColumn<int>("phase");
    QTest::addColumn<int>("typ");
    QTest::addColumn<int>("entry");

    using D = TEscalatorDrive;
    // While stopped the phase is ignored: type 0 stopped at phase 2 still shows entry 0.
    QTest::newRow("type 0 stopped") << D::edStop << 2 << 0 << 0;
    QTest::newRow("type 0 up, phase 0") << D::edUp << 0 << 0 << 1;
    QTest::newRow("type 1 up, phase 2") << D::edUp << 2 << 1 << 11;
    QTest::newRow("type 1 down, phase 1") << D::edDown << 1 << 1 << 13;
    QTest::newRow("type 2 stopped") << D::edStop << 0 << 2 << 16;
    QTest::newRow("type 2 down, phase 2") << D::edDown << 2 << 2 << 22;
    QTest::newRow("type 3") << D::edUp << 0 << 3 << -1;
    QTest::newRow("type -1") << D::edStop << 0 << -1 << -1;
}

void tst_EscalatorBitmapList::entryForState()
{
    QFETCH(TEscalatorDrive, drive);
    QFETCH(int, phase);
    QFETCH(int, typ);
    QFETCH(int, entry);

    TEscalatorBitmapList list;
    // 24 entries cover three types of eight each.
    list.setBitmaps(codedEntries(24));
    const QImage frame = list.Compose(TEscalatorStatus::esOK, drive, phase, typ);
    // A negative expected entry means Compose must return a null image.
    if (entry < 0) {
        QVERIFY(frame.isNull());
        return;
    }
    QCOMPARE(frame.size(), QSize(4, 2));
    // All 4x2 = 8 pixels must carry the expected entry's colour, so no key handling changed a
    // coded colour.
    QCOMPARE(count(frame, entryColour(entry)), 8);
}

void tst_EscalatorBitmapList::failureOverlay()
{
    // Entry 11 (type 1, up, phase 2) under its type's overlay, entry 15.
    constexpr QRgb A = 0xFF336699u;
    // Entry 11 is type 1 up at phase 2 (8+1+2) and entry 15 is type 1's overlay (8+7); making both
    // six-pixel rows lets each overlay colour meet a frame colour.
    QList<QImage> entries = codedEntries(24);
    entries[11] = row({A, A, DarkRed, DarkRed, A, A});
    entries[15] = row({Magenta, Red, Red, Magenta, Green, Black});
    TEscalatorBitmapList list;
    list.setBitmaps(entries);

    // Magenta lets the frame through, pure red does not cover dark red, every
    // other colour replaces; what is left of dark red turns black.
    QCOMPARE(pixelsOf(list.Compose(TEscalatorStatus::esFailure, TEscalatorDrive::edUp, 2, 1)),
             (QList<QRgb>{A, Red, Black, Black, Green, Black}));
    // Without the overlay the A pixels stay, yet both dark red pixels still turn black.
    QCOMPARE(pixelsOf(list.Compose(TEscalatorStatus::esOK, TEscalatorDrive::edUp, 2, 1)),
             (QList<QRgb>{A, A, Black, Black, A, A}));
}

void tst_EscalatorBitmapList::missingEntries()
{
    constexpr QRgb A = 0xFF336699u;
    // Only 12 entries: entry 11 exists, but type 1's overlay 15 and all of type 2 (16..23) do not.
    QList<QImage> entries = codedEntries(12);
    // In the failure compose below this dark red pixel survives, unlike the OK compose in
    // failureOverlay, where dark red turns black.
    entries[11] = row({A, DarkRed});
    TEscalatorBitmapList list;
    list.setBitmaps(entries);
    // Without its overlay the frame is what was built so far: the copy alone.
    QCOMPARE(pixelsOf(list.Compose(TEscalatorStatus::esFailure, TEscalatorDrive::edUp, 2, 1)),
             (QList<QRgb>{A, DarkRed}));
    // Type 2 stopped needs entry 16, which lies past the 12 entries, so the result is a null image
    // and not a partial one.
    QVERIFY(list.Compose(TEscalatorStatus::esOK, TEscalatorDrive::edStop, 0, 2).isNull());
    TEscalatorBitmapList empty;
    // A list with no bitmaps gives a null image even for entry 0.
    QVERIFY(empty.Compose(TEscalatorStatus::esOK, TEscalatorDrive::edStop, 0, 0).isNull());
}

void tst_EscalatorBitmapList::artwork()
{
    // The test owns the returned list; the unique_ptr deletes it when the test ends.
    std::unique_ptr<TEscalatorBitmapList> list(EscalatorArtwork::escalators(nullptr));
    QCOMPARE(list->count(), 24);
    // The list must be found under the name "Form1.EscBitmaps" and must be this same object.
    QCOMPARE(TBitmap32List::findByName<TEscalatorBitmapList>(QStringLiteral("Form1.EscBitmaps")), list.get());
    for (int typ = 0; typ < 3; ++typ) {
        // Types 0 and 1 are 120x95 and type 2 is 120x91, for all eight entries of a type, the
        // overlay included.
        const QSize size(120, typ == 2 ? 91 : 95);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(list->bitmap(typ * 8 + i).size(), size);

        // Each phase of a direction shows the steps elsewhere.
        for (TEscalatorDrive drive : {TEscalatorDrive::edUp, TEscalatorDrive::edDown}) {
            QImage frames[3];
            for (int phase = 0; phase < 3; ++phase)
                frames[phase] = list->Compose(TEscalatorStatus::esOK, drive, phase, typ);
            // All three pairs are compared, since phases 0 and 2 could match even when
            // neighbouring phases differ.
            QVERIFY(frames[0] != frames[1] && frames[1] != frames[2] && frames[0] != frames[2]);
        }

        // No key colour reaches a finished frame. Under the failure tint the
        // lines stay black: every black pixel of the running escalator is black
        // in the failed one, and there is red.
        for (int phase = 0; phase < 3; ++phase) {
            const QImage running = list->Compose(TEscalatorStatus::esOK, TEscalatorDrive::edUp, phase, typ);
            const QImage failed = list->Compose(TEscalatorStatus::esFailure, TEscalatorDrive::edUp, phase, typ);
            for (const QImage& frame : {running, failed}) {
                QCOMPARE(count(frame, Magenta), 0);
                QCOMPARE(count(frame, DarkRed), 0);
            }
            // More than 200 black pixels in each running frame, so the lost count below tests real
            // line work.
            QVERIFY(count(running, Black) > 200);
            QCOMPARE(count(running, Red), 0);
            // Over 1000 red pixels show that the failure overlay actually tints the frame.
            QVERIFY(count(failed, Red) > 1000);
            // Counts pixels that are black in the running frame but not in the failed frame of the
            // same phase; any such pixel would mean the tint covered a line.
            int lost = 0;
            for (int y = 0; y < running.height(); ++y)
                for (int x = 0; x < running.width(); ++x)
                    lost += running.pixel(x, y) == Black && failed.pixel(x, y) != Black;
            QCOMPARE(lost, 0);
        }
    }
}

// Each row gives the expected arrow and status-area colours: direction sets the arrow (green up,
// red down, black stopped), failure makes the area red, otherwise it is white.
void tst_EscalatorBitmapList::miniColours_data()
{
    QTest::addColumn<TEscalatorStatus>("status");
    QTest::addColumn<TEscalatorDrive>("drive");
    QTest::addColumn<QRgb>("arrow");
    QTest::addColumn<QRgb>("area");

    using S = TEscalatorStatus;
    using D = TEscalatorDrive;
    QTest::newRow("up") << S::esOK << D::edUp << Green << White;
    QTest::newRow("down") << S::esOK << D::edDown << Red << White;
    QTest::newRow("stopped") << S::esOK << D::edStop << Black << White;
    QTest::newRow("failed and stopped") << S::esFailure << D::edStop << Black << Red;
    QTest::newRow("failed, going up") << S::esFailure << D::edUp << Green << Red;
}

void tst_EscalatorBitmapList::miniColours()
{
    QFETCH(TEscalatorStatus, status);
    QFETCH(TEscalatorDrive, drive);
    QFETCH(QRgb, arrow);
    QFETCH(QRgb, area);

    std::unique_ptr<TMiniEscalatorBitmapList> list(EscalatorArtwork::arrows(nullptr));
    // Empty texts, so only the box with its arrow is drawn.
    const QImage picture = list->Compose(status, drive, QString(), QString());
    QCOMPARE(picture.size(), QSize(22, 97));
    // The outline runs round the box, the arrow stands in its middle, the
    // status area fills the rest.
    QCOMPARE(picture.pixel(0, 50), Black);
    // With the check above, these are fixed points in the program's artwork: columns 0 and 21 are
    // the side edges, (10,16) is the top outline, (10,48) the arrow and (3,50) the status area.
    QCOMPARE(picture.pixel(21, 20), Black);
    QCOMPARE(picture.pixel(10, 16), Black);
    QCOMPARE(picture.pixel(10, 48), arrow);
    QCOMPARE(picture.pixel(3, 50), area);
    // The arrow's head is wide: at the top going up, at the bottom going down.
    QCOMPARE(picture.pixel(4, 31), drive == TEscalatorDrive::edUp ? arrow : area);
    // Column 4 reaches the arrow only where its head is wide, at row 31 near the top or row 66
    // near the bottom; elsewhere it is status area.
    QCOMPARE(picture.pixel(4, 66), drive == TEscalatorDrive::edDown ? arrow : area);
    // No key is left, and nothing outside the box is drawn.
    for (QRgb key : {TMiniEscalatorBitmapList::KeyOutline, TMiniEscalatorBitmapList::KeyArrow,
                     TMiniEscalatorBitmapList::KeyStatus})
        QCOMPARE(count(picture, key), 0);
    // Rows 8 and 90 lie outside the box and must stay fully transparent when no texts are given.
    QCOMPARE(qAlpha(picture.pixel(10, 8)), 0);
    QCOMPARE(qAlpha(picture.pixel(10, 90)), 0);
}

void tst_EscalatorBitmapList::miniTexts()
{
    std::unique_ptr<TMiniEscalatorBitmapList> list(EscalatorArtwork::arrows(nullptr));
    // The same state with and without texts, so the box region can be compared pixel for pixel.
    const QImage plain = list->Compose(TEscalatorStatus::esOK, TEscalatorDrive::edUp, QString(), QString());
    const QImage texts =
        list->Compose(TEscalatorStatus::esOK, TEscalatorDrive::edUp, QStringLiteral("1"), QStringLiteral("EG"));
    // Returns the bounding box of every pixel with nonzero alpha in rows fromRow..toRow across the
    // full width; |= grows the empty QRect to the first pixel found.
    const auto ink = [&texts](int fromRow, int toRow) {
        QRect box;
        for (int y = fromRow; y <= toRow; ++y)
            for (int x = 0; x < texts.width(); ++x)
                if (qAlpha(texts.pixel(x, y)) != 0)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    // Above the box from row 2 on, below it from row 83 on, each centred.
    const QRect top = ink(0, 15);
    // Rows 82..96 lie below the box, which ends at row 81.
    const QRect bottom = ink(82, 96);
    QVERIFY(!top.isEmpty() && !bottom.isEmpty());
    QVERIFY2(top.top() >= 2 && top.top() <= 5, qPrintable(QString::number(top.top())));
    QVERIFY2(bottom.top() >= 83 && bottom.top() <= 86, qPrintable(QString::number(bottom.top())));
    for (const QRect& box : {top, bottom}) {
        // left+right is twice the centre, which avoids halving; the doubled centre of the 22-pixel
        // width is 0+21 = 21, and a tolerance of 2 lets the text sit one pixel off, e.g. 8..14
        // gives 22.
        const int middle2 = box.left() + box.right();
        QVERIFY2(qAbs(middle2 - 21) <= 2, qPrintable(QStringLiteral("%1..%2").arg(box.left()).arg(box.right())));
    }
    // "EG" has two letters and "1" has one, so the lower text must be wider.
    QVERIFY(bottom.width() > top.width());
    // The texts are black (anti-aliased into the transparent ground) and the
    // arrow stays as it was.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 22; ++x)
            QCOMPARE(qRgb(qRed(texts.pixel(x, y)), qGreen(texts.pixel(x, y)), qBlue(texts.pixel(x, y))), Black);
    // The box occupies rows 16..81 (66 rows from row 16), and drawing texts must leave them
    // unchanged.
    QCOMPARE(texts.copy(0, 16, 22, 66), plain.copy(0, 16, 22, 66));
}

void tst_EscalatorBitmapList::miniArtwork()
{
    std::unique_ptr<TMiniEscalatorBitmapList> list(EscalatorArtwork::arrows(nullptr));
    QCOMPARE(list->count(), 3);
    // Every pixel is a key or nothing: no blended edge escapes the recolouring.
    for (int i = 0; i < 3; ++i) {
        const QImage entry = list->bitmap(i);
        QCOMPARE(entry.size(), QSize(22, 97));
        for (int y = 0; y < entry.height(); ++y) {
            for (int x = 0; x < entry.width(); ++x) {
                const QRgb pixel = entry.pixel(x, y);
                QVERIFY2(qAlpha(pixel) == 0 || pixel == TMiniEscalatorBitmapList::KeyOutline ||
                             pixel == TMiniEscalatorBitmapList::KeyArrow ||
                             pixel == TMiniEscalatorBitmapList::KeyStatus,
                         qPrintable(QStringLiteral("entry %1 at %2,%3").arg(i).arg(x).arg(y)));
            }
        }
        // Each entry has over 100 arrow-key pixels, so the recolouring seen in miniColours has
        // something to act on.
        QVERIFY(count(entry, TMiniEscalatorBitmapList::KeyArrow) > 100);
    }
}

void tst_EscalatorBitmapList::screenshots()
{
    // Every entry of the artwork, composed as the pictures show it, in rows by type.
    std::unique_ptr<TEscalatorBitmapList> list(EscalatorArtwork::escalators(nullptr));
    std::unique_ptr<TMiniEscalatorBitmapList> arrows(EscalatorArtwork::arrows(nullptr));
    // Nine columns of 124 px (a 120 px frame plus a 4 px gap) plus a 4 px margin; three rows of 99
    // px plus the margin, then 101 rows for the 97-pixel arrow pictures.
    QImage sheet(9 * 124 + 4, 3 * 99 + 4 + 101, QImage::Format_ARGB32);
    sheet.fill(0xFFD0D0D0u);
    QPainter painter(&sheet);
    for (int typ = 0; typ < 3; ++typ) {
        int x = 4;
        const auto put = [&](const QImage& image) {
            painter.drawImage(x, 4 + typ * 99, image);
            x += 124;
        };
        put(list->Compose(TEscalatorStatus::esOK, TEscalatorDrive::edStop, 0, typ));
        for (TEscalatorDrive drive : {TEscalatorDrive::edUp, TEscalatorDrive::edDown})
            for (int phase = 0; phase < 3; ++phase)
                put(list->Compose(TEscalatorStatus::esOK, drive, phase, typ));
        put(list->Compose(TEscalatorStatus::esFailure, TEscalatorDrive::edStop, 0, typ));
        // The last column shows the raw overlay entry typ*8+7, not composed, so its key colours
        // stay visible.
        put(list->bitmap(typ * 8 + 7));
    }
    int x = 4;
    for (TEscalatorStatus status : {TEscalatorStatus::esOK, TEscalatorStatus::esFailure}) {
        for (TEscalatorDrive drive : {TEscalatorDrive::edUp, TEscalatorDrive::edDown, TEscalatorDrive::edStop}) {
            // Six 22-pixel arrow pictures 30 px apart: OK first, then failure, each going up, down
            // and stopped.
            painter.drawImage(x, 4 + 3 * 99, arrows->Compose(status, drive, QStringLiteral("2"), QStringLiteral("E")));
            x += 30;
        }
    }
    // The painter has to finish before the sheet is turned into a pixmap.
    painter.end();
    QWidget holder;
    holder.resize(sheet.size());
    QPalette palette;
    // The sheet becomes the widget's background brush so that Screenshots::save can capture it
    // through a widget.
    palette.setBrush(QPalette::Window, QPixmap::fromImage(sheet));
    holder.setPalette(palette);
    holder.setAutoFillBackground(true);
    QVERIFY(!Screenshots::save(&holder, QStringLiteral("artwork")).isEmpty());
}

QTEST_MAIN(tst_EscalatorBitmapList)
#include "tst_EscalatorBitmapList.moc"
