// The scroll box's background: embedded, from a file (also under the base
// folder), stretched, and below the top rows it leaves free.
#include <QTemporaryDir>
#include <QtTest>

#include "client/views/TBmpScrollBox.h"
#include "client/visual/Color32.h"

using namespace client;

namespace {

// Four quadrants of four colours, so a stretched picture shows where it went.
QImage quadrants(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const int half = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QRgb colour = x < half ? (y < half ? 0xFFFF0000u : 0xFF00FF00u) : (y < half ? 0xFF0000FFu : 0xFFFFFF00u);
            image.setPixel(x, y, colour);
        }
    }
    return image;
}

QImage shot(TBmpScrollBox& box)
{
    return box.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class tst_BmpScrollBox : public QObject
{
    Q_OBJECT

private slots:
    void embeddedBackground();
    void backgroundFromFile_data();
    void backgroundFromFile();
    void stretchedBelowTheTop();
    void embeddedPictureRoundTrip();
};

void tst_BmpScrollBox::embeddedBackground()
{
    TBmpScrollBox box;
    box.resize(200, 150);
    box.SetColor(clWhite);
    QVERIFY(!box.HasPropertyBitmap());
    box.SetBackBitmap(quadrants(40));
    box.SetBackBitmapTop(10);
    QVERIFY(box.HasPropertyBitmap());
    QVERIFY(!box.HasBitmapFile());

    const QImage image = shot(box);
    QCOMPARE(image.pixel(5, 5), 0xFFFFFFFFu);   // above the top: the box's colour
    QCOMPARE(image.pixel(5, 15), 0xFFFF0000u);  // unscaled from row 10
    QCOMPARE(image.pixel(35, 45), 0xFFFFFF00u); // the lower right quadrant
    QCOMPARE(image.pixel(45, 15), 0xFFFFFFFFu); // beside it

    box.SetBackBitmap(QImage());
    QVERIFY(box.BackBitmap().isNull());
    QVERIFY(box.BackgroundBitmap().isNull());
    QCOMPARE(shot(box).pixel(5, 15), 0xFFFFFFFFu);
}

void tst_BmpScrollBox::backgroundFromFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("underBase");
    QTest::addColumn<bool>("found");
    QTest::newRow("full path") << "full" << false << true;
    QTest::newRow("under the base folder") << "back.png" << true << true;
    QTest::newRow("under neither") << "missing.png" << false << false;
}

void tst_BmpScrollBox::backgroundFromFile()
{
    QFETCH(QString, name);
    QFETCH(bool, underBase);
    QFETCH(bool, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("back.png"));
    QVERIFY(quadrants(20).save(file));

    TBmpScrollBox box;
    box.resize(100, 100);
    const QImage embedded(8, 8, QImage::Format_ARGB32);
    box.SetBackBitmap(embedded);
    if (underBase)
        box.SetBaseFolder(dir.path() + QLatin1Char('/'));
    box.SetBackBitmapFile(name == QLatin1String("full") ? file : name);

    QCOMPARE(box.HasBitmapFile(), found);
    // A file that is there counts as the background, not the embedded picture.
    QCOMPARE(box.HasPropertyBitmap(), !found);
    QCOMPARE(box.BackBitmap().size(), QSize(8, 8));
    QCOMPARE(box.BackgroundBitmap().size(), found ? QSize(20, 20) : QSize(8, 8));
    if (found)
        QCOMPARE(shot(box).pixel(15, 15), 0xFFFFFF00u);
}

void tst_BmpScrollBox::stretchedBelowTheTop()
{
    TBmpScrollBox box;
    box.resize(200, 120);
    box.SetBackBitmap(quadrants(20));
    box.SetBackBitmapTop(20);
    box.SetStretchFilter(TStretchFilter::sfNearest);
    box.SetStretch(true);
    const QImage image = shot(box);
    // Stretched over 200 × 120 and moved down by 20: the quadrants meet at
    // (100, 80); the lowest 20 rows of the stretched picture are cut off.
    QCOMPARE(box.DrawBitmap().size(), QSize(200, 100));
    QCOMPARE(image.pixel(90, 25), 0xFFFF0000u);
    QCOMPARE(image.pixel(110, 75), 0xFF0000FFu);
    QCOMPARE(image.pixel(110, 85), 0xFFFFFF00u);
    QCOMPARE(image.pixel(10, 119), 0xFF00FF00u);
}

void tst_BmpScrollBox::embeddedPictureRoundTrip()
{
    TBmpScrollBox box;
    box.SetBackBitmap(quadrants(6));
    box.SetStretch(true);
    box.SetBackBitmapFile(QStringLiteral("nowhere.bmp"));
    const QString text = ComponentText::writeComponent(box, QStringLiteral("Box"), QStringLiteral("TBmpScrollBox"));
    QVERIFY2(text.contains(QLatin1String("BackBitmap.Data = {")), qPrintable(text));
    // What the box computes is not kept.
    QVERIFY(!text.contains(QLatin1String("HasPropertyBitmap")));
    QVERIFY(!text.contains(QLatin1String("DrawBitmap")));

    const std::optional<ComponentNode> node = ComponentText::parse(text);
    QVERIFY(node);
    TBmpScrollBox copy;
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QCOMPARE(errors, QStringList());
    QCOMPARE(copy.BackBitmap().convertToFormat(QImage::Format_ARGB32), quadrants(6));
    QVERIFY(copy.Stretch());
    QCOMPARE(copy.BackBitmapFile(), QStringLiteral("nowhere.bmp"));
}

QTEST_MAIN(tst_BmpScrollBox)
#include "tst_BmpScrollBox.moc"
