// The main window's pictures: drawn at every size they carry, none blank,
// the pictures of one list told apart, and a contact sheet to look at.
#include <QLabel>
#include <QPainter>
#include <QtTest>

#include "client/forms/MainArtwork.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/views/TTreeNodeData.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// A picture with the name that labels it in failure messages, data rows and the contact sheet.
struct Named
{
    QString name;
    QIcon icon;
};

// Pairs names with icons by position and stops at the shorter list, so six names over five icons
// give five entries.
QList<Named> named(const QStringList& names, const QList<QIcon>& icons)
{
    QList<Named> result;
    for (int i = 0; i < names.size() && i < icons.size(); ++i)
        result.append({names[i], icons[i]});
    return result;
}

QList<Named> treeIcons()
{
    // The names follow the order of MainArtwork::treeImages(); the last, "failure", is the picture
    // that everyTreeNodeKindFindsItsImage keeps out of the kinds' range.
    return named({QStringLiteral("project"), QStringLiteral("group"), QStringLiteral("lift"), QStringLiteral("view"),
                  QStringLiteral("escalator"), QStringLiteral("failure")},
                 MainArtwork::treeImages());
}

QList<Named> actionVarIcons()
{
    return named({QStringLiteral("variable off"), QStringLiteral("variable on"), QStringLiteral("button"),
                  QStringLiteral("signal on")},
                 MainArtwork::actionVarImages());
}

QList<Named> statusIcons()
{
    return named({QStringLiteral("server off"), QStringLiteral("server on"), QStringLiteral("modem off"),
                  QStringLiteral("modem on")},
                 MainArtwork::statusImages());
}

QList<Named> toolbarIcons()
{
    return {
        {QStringLiteral("tree off"), MainArtwork::treeOff()},
        {QStringLiteral("tree on"), MainArtwork::treeOn()},
        {QStringLiteral("sound on"), MainArtwork::alarmSoundOn()},
        {QStringLiteral("sound off"), MainArtwork::alarmSoundOff()},
        {QStringLiteral("projects"), MainArtwork::projectManager()},
        {QStringLiteral("new"), MainArtwork::newProject()},
        {QStringLiteral("close"), MainArtwork::closeProject()},
        {QStringLiteral("quit"), MainArtwork::quit()},
        {QStringLiteral("about"), MainArtwork::about()},
        {QStringLiteral("login"), MainArtwork::login()},
    };
}

QImage imageAt(const QIcon& icon, int px)
{
    // Converted to ARGB32 so that qAlpha reads every picture alike and two renderings compare
    // pixel by pixel.
    return icon.pixmap(QSize(px, px)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels more than half opaque (alpha above 0x80); a 16 px image has 256 to count.
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0x80 ? 1 : 0;
    return count;
}

// The rows of icons, each at px on a toolbar's light grey with its name
// beneath, for a person to judge.
QImage contactSheet(const QList<QList<Named>>& rows, int px)
{
    // Cells are at least 72 wide so the names fit: 16 and 32 px give 72, 64 px gives 80.
    const int cell = qMax(px + 16, 72);
    // Room for the 4 px top margin, the picture, and the 14 px name strip that starts 6 px below
    // it: at 32 px the name spans 38 to 52 of a 56 px line.
    const int lineHeight = px + 24;
    int columns = 0;
    // As wide as the longest row; shorter rows leave grey cells at their end.
    for (const auto& row : rows)
        columns = qMax(columns, int(row.size()));
    QImage sheet(columns * cell, int(rows.size()) * lineHeight, QImage::Format_ARGB32);
    sheet.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter p(&sheet);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(0x40, 0x40, 0x40));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            const QPoint corner(c * cell, r * lineHeight);
            // Centred across the cell and 4 px below the line's top.
            p.drawPixmap(corner + QPoint((cell - px) / 2, 4), rows[r][c].icon.pixmap(QSize(px, px)));
            p.drawText(QRect(corner + QPoint(0, px + 6), QSize(cell, 14)), Qt::AlignCenter, rows[r][c].name);
        }
    }
    return sheet;
}

// Screenshots::save takes a widget, so the sheet goes on a label sized to it; success is a
// non-empty returned string.
bool saveSheet(const QImage& sheet, const QString& name)
{
    QLabel label;
    label.setPixmap(QPixmap::fromImage(sheet));
    label.resize(sheet.size());
    return !Screenshots::save(&label, name).isEmpty();
}

} // namespace

class tst_MainArtwork : public QObject
{
    Q_OBJECT

private slots:
    void drawnAtEachSize_data();
    void drawnAtEachSize();
    void picturesOfOneListDiffer_data();
    void picturesOfOneListDiffer();
    void everyTreeNodeKindFindsItsImage();
    void contactSheets();
};

void tst_MainArtwork::drawnAtEachSize_data()
{
    // One row per icon: each list's icons at 16 and 32 px, the program's icon also at 48 and 64.
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QList<int>>("sizes");
    for (const auto& list : {treeIcons(), statusIcons(), toolbarIcons(), actionVarIcons()})
        for (const Named& entry : list)
            QTest::newRow(qPrintable(entry.name)) << entry.icon << QList<int>{16, 32};
    QTest::newRow("application") << MainArtwork::applicationIcon() << QList<int>{16, 32, 48, 64};
}

void tst_MainArtwork::drawnAtEachSize()
{
    QFETCH(QIcon, icon);
    QFETCH(QList<int>, sizes);
    QVERIFY(!icon.isNull());
    for (int px : sizes) {
        // Drawn at that size, not left to QIcon to scale from another.
        QVERIFY2(icon.availableSizes().contains(QSize(px, px)), qPrintable(QString::number(px)));
        const QImage image = imageAt(icon, px);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(px, px));
        // Something is drawn, and not a solid square over the whole icon
        // (but for the program's tile, whose corners are rounded off).
        const int opaque = opaquePixels(image);
        // At least a tenth opaque: 16 px needs 25 of 256, by integer division.
        QVERIFY2(opaque >= px * px / 10, qPrintable(QStringLiteral("%1 px: %2 opaque").arg(px).arg(opaque)));
        QVERIFY2(opaque < px * px, qPrintable(QStringLiteral("%1 px: all opaque").arg(px)));
    }
}

void tst_MainArtwork::picturesOfOneListDiffer_data()
{
    // Pictures are compared only within a list, never across lists.
    QTest::addColumn<QList<Named>>("icons");
    QTest::newRow("tree") << treeIcons();
    QTest::newRow("status") << statusIcons();
    QTest::newRow("toolbar") << toolbarIcons();
    QTest::newRow("action variables") << actionVarIcons();
}

void tst_MainArtwork::picturesOfOneListDiffer()
{
    QFETCH(QList<Named>, icons);
    // Each pair once per size, j starting after i: four icons give six comparisons at 16 and six
    // at 32.
    for (int px : {16, 32}) {
        for (int i = 0; i < icons.size(); ++i) {
            for (int j = i + 1; j < icons.size(); ++j) {
                QVERIFY2(
                    imageAt(icons[i].icon, px) != imageAt(icons[j].icon, px),
                    qPrintable(QStringLiteral("%1 and %2 alike at %3 px").arg(icons[i].name, icons[j].name).arg(px)));
            }
        }
    }
}

void tst_MainArtwork::everyTreeNodeKindFindsItsImage()
{
    // A kind whose index runs past the list would show no picture in the tree;
    // the failure list's sign follows the kinds'.
    const int count = int(MainArtwork::treeImages().size()) - 1;
    // Six tree images are expected, matching the six names of treeIcons.
    QCOMPARE(count, 5);
    // Each kind value from nkProject to nkLiftFolder, by its integer, gets a node of its own.
    for (int kind = int(TNodeKind::nkProject); kind <= int(TNodeKind::nkLiftFolder); ++kind) {
        TTreeNodeData node;
        node.Kind = TNodeKind(kind);
        QVERIFY2(TElevatorTreeModel::ImageIndex(&node) < count, qPrintable(QString::number(kind)));
    }
}

void tst_MainArtwork::contactSheets()
{
    const QList<Named> application{{QStringLiteral("program"), MainArtwork::applicationIcon()}};
    // The program's icon has its own row of one, at the bottom of the sheet.
    const QList<QList<Named>> rows{treeIcons(), statusIcons(), toolbarIcons(), actionVarIcons(), application};
    QVERIFY(saveSheet(contactSheet(rows, 32), QStringLiteral("icons-32")));
    QVERIFY(saveSheet(contactSheet(rows, 16), QStringLiteral("icons-16")));
    // The program's icon alone at 64 px, a size the other lists do not carry.
    QVERIFY(saveSheet(contactSheet({application}, 64), QStringLiteral("program-64")));
}

// QTEST_MAIN builds the application object and runs the private slots in their declared order,
// each data function before its test.
QTEST_MAIN(tst_MainArtwork)
#include "tst_MainArtwork.moc"
