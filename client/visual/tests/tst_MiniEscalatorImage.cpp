// The overview escalator: its arrow and status colours between the margins,
// the texts above and below, the veil, what a view keeps of it, and its
// balloon as the parser sets it from the campus lines.
#include <memory>

#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/FakeClientUi.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TToolWin.h"
#include "client/visual/TooltipBalloon.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

constexpr QRgb Black = 0xFF000000u;
constexpr QRgb Red = 0xFFFF0000u;
// The transparent colour $FFFFFE as a pixel.
constexpr QRgb Ground = 0xFFFEFFFFu;

// Points of a 100 × 100 picture with its name strip: the arrow is drawn into
// columns 40..58 and rows 20..98.
const QPoint Outline(40, 60);
// Checked against the arrow rect's columns 40..58 and rows 20..98: Outline is its left column,
// ArrowMiddle and AreaAboveArrow lie inside it, the margins lie outside it, and InNameStrip lies
// above row 20.
const QPoint ArrowMiddle(49, 60);
const QPoint AreaAboveArrow(49, 44);
const QPoint LeftMargin(20, 60);
const QPoint RightMargin(80, 60);
const QPoint InNameStrip(49, 10);

// The rows in which two pictures differ.
QList<int> differingRows(const QImage& a, const QImage& b)
{
    QList<int> rows;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows << y;
                break;
            }
        }
    }
    return rows;
}

} // namespace

class tst_MiniEscalatorImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionDefaults();
    void failedAndStopped();
    void textsAboveAndBelow();
    void veilInsideTheMargins();
    void viewKeepsThePicture();
    void balloonFromTheCampusLines();
    void screenshots();

private:
    // A fresh list is made in init and dropped in cleanup, so each test gets its own. Pictures
    // receive only the raw pointer.
    std::unique_ptr<TMiniEscalatorBitmapList> m_arrows;
};

void tst_MiniEscalatorImage::initTestCase()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    // Called once before any test, ahead of the one that reads EscalatorStateTxt.
    InitStatusTexts();
}

void tst_MiniEscalatorImage::init()
{
    // arrows(nullptr) returns a new list, which the unique_ptr takes over.
    m_arrows.reset(EscalatorArtwork::arrows(nullptr));
}

void tst_MiniEscalatorImage::cleanup()
{
    m_arrows.reset();
}

void tst_MiniEscalatorImage::constructionDefaults()
{
    TMiniEscalatorImage picture;
    QCOMPARE(picture.imageKind(), AbstractMonitorImage::Kind::MiniEscalatorImage);
    QCOMPARE(picture.size(), QSize(100, 100));
    QVERIFY(picture.ShowHint());
    QVERIFY(picture.isTransparent());
    QCOMPARE(picture.transparentColor(), TColor(0xFFFFFE));
    QCOMPARE(picture.MarginHoriz(), 40);
    QVERIFY(picture.Txt_Top().isEmpty() && picture.Txt_Bottom().isEmpty());
    QVERIFY(picture.ToolWin()->Active());
    // Seen through the AbstractMiniEscalatorImage base, ToolWindow returns the same object as
    // ToolWin.
    QCOMPARE(static_cast<AbstractMiniEscalatorImage&>(picture).ToolWindow(), picture.ToolWin());
    QVERIFY(!picture.VeilLayer()->isVisible());
    QVERIFY(!picture.VeilLayer()->mouseEvents());
    QCOMPARE(picture.VeilLayer()->masterAlpha(), 125);
    // A 19 × 79 rect at (40, 20) covers columns 40..58 and rows 20..98 of the 100 × 100 picture.
    QCOMPARE(picture.ArrowRect(), QRect(40, 20, 19, 79));
}

void tst_MiniEscalatorImage::failedAndStopped()
{
    TMiniEscalatorImage picture;
    picture.SetMiniEscBitmaps(m_arrows.get());
    // image refers to the picture's bitmap. The reads after each setter expect the picture to have
    // redrawn into that same image.
    const QImage& image = picture.bitmap();
    QCOMPARE(image.pixel(AreaAboveArrow), 0xFFFFFFFFu);

    picture.SetEscalatorStatus(TEscalatorStatus::esFailure);
    // Failure with drive stop gives a black outline and arrow with red above the arrow.
    picture.SetEscalatorDrive(TEscalatorDrive::edStop);
    QCOMPARE(image.pixel(Outline), Black);
    QCOMPARE(image.pixel(ArrowMiddle), Black);
    QCOMPARE(image.pixel(AreaAboveArrow), Red);
    // The margins stay in the transparent colour.
    QCOMPARE(image.pixel(LeftMargin), Ground);
    QCOMPARE(image.pixel(RightMargin), Ground);

    picture.SetEscalatorDrive(TEscalatorDrive::edUp);
    QCOMPARE(image.pixel(ArrowMiddle), 0xFF00FF00u);
    // Wider margins narrow the arrow.
    picture.SetMarginHoriz(45);
    // Margin 45 moves the arrow's left edge to x 45, so x 40 turns to ground. The rect's width
    // drops from 19 to 9; both fit 100 − 2 × margin − 1.
    QCOMPARE(image.pixel(Outline), Ground);
    QCOMPARE(picture.ArrowRect(), QRect(45, 20, 9, 79));
}

void tst_MiniEscalatorImage::textsAboveAndBelow()
{
    TMiniEscalatorImage picture;
    picture.SetMiniEscBitmaps(m_arrows.get());
    const QImage plain = picture.bitmap();
    picture.SetTxt_Top(QStringLiteral("1"));
    // The top text is cleared before the bottom one is set, so each list holds only the rows that
    // one text changed.
    const QList<int> top = differingRows(plain, picture.bitmap());
    picture.SetTxt_Top(QString());
    picture.SetTxt_Bottom(QStringLiteral("E"));
    const QList<int> bottom = differingRows(plain, picture.bitmap());
    // The texts stand above and below the box, which starts some 13 rows into
    // the arrow's place and ends some 14 rows before its end.
    QVERIFY(!top.isEmpty() && !bottom.isEmpty());
    // Top rows must lie in 20..32 and bottom rows in 86..98, both within the arrow's rows.
    QVERIFY2(top.first() >= 20 && top.last() < 33,
             qPrintable(QStringLiteral("%1..%2").arg(top.first()).arg(top.last())));
    QVERIFY2(bottom.first() > 85 && bottom.last() <= 98,
             qPrintable(QStringLiteral("%1..%2").arg(bottom.first()).arg(bottom.last())));
}

void tst_MiniEscalatorImage::veilInsideTheMargins()
{
    TMiniEscalatorImage picture;
    picture.SetMiniEscBitmaps(m_arrows.get());
    picture.TxtLayerName()->SetText(QStringLiteral("Esc"));
    const QImage alive = picture.composedImage();
    picture.SetEnabled(false);
    QVERIFY(picture.VeilLayer()->isVisible());
    const QImage veiled = picture.composedImage();
    // The veil changes the arrow's middle and (59, 99), one column right of the arrow rect, yet x
    // 39 and x 60 stay unchanged below.
    QVERIFY(veiled.pixel(ArrowMiddle) != alive.pixel(ArrowMiddle));
    QVERIFY(veiled.pixel(QPoint(59, 99)) != alive.pixel(QPoint(59, 99)));
    // Not over the margins, nor over the name strip.
    for (QPoint outside : {LeftMargin, RightMargin, InNameStrip, QPoint(39, 60), QPoint(60, 60)})
        QCOMPARE(veiled.pixel(outside), alive.pixel(outside));
    // Without the name strip the veil reaches the top.
    picture.SetNameVisible(false);
    QVERIFY(picture.composedImage().pixel(InNameStrip) != alive.pixel(InNameStrip));
    picture.SetEnabled(true);
    QVERIFY(!picture.VeilLayer()->isVisible());
}

void tst_MiniEscalatorImage::viewKeepsThePicture()
{
    TMiniEscalatorImage picture;
    picture.SetEscalatorID(1024);
    picture.SetMiniEscBitmaps(m_arrows.get());
    picture.SetMarginHoriz(30);
    picture.SetTxt_Top(QStringLiteral("1"));
    picture.SetTxt_Bottom(QStringLiteral("E"));
    // A balloon text set here must not appear in the written view.
    picture.ToolWin()->SetText(QStringLiteral("<b>running text</b>"));
    const QString text =
        ComponentText::writeComponent(picture, QStringLiteral("MiniEsc1"), QStringLiteral("TMiniEscalatorImage"));
    // The bitmap list is written by name, the tool window as its Active flag, and the other
    // properties as values.
    for (const char* line : {"MiniEscBitmaps = MiniEscBitmaps", "ToolWindow.Active = True", "MarginHoriz = 30",
                             "Txt_Top = '1'", "Txt_Bottom = 'E'", "EscalatorID = 1024"})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));
    // The balloon's text belongs to the running escalator.
    QVERIFY(!text.contains(QStringLiteral("running text")));

    QString error;
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    TMiniEscalatorImage copy;
    copy.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    copy.Loaded();
    // After loading, the named reference resolves to the same list object. The copy's bitmap must
    // then match the original pixel for pixel, margin and texts included.
    QCOMPARE(copy.MiniEscBitmaps(), m_arrows.get());
    QCOMPARE(copy.MarginHoriz(), 30);
    QCOMPARE(copy.Txt_Bottom(), QStringLiteral("E"));
    QCOMPARE(copy.bitmap(), picture.bitmap());
}

void tst_MiniEscalatorImage::balloonFromTheCampusLines()
{
    // FakeClientUi's tooltipManager records tooltips in a map, which is checked after each line.
    FakeClientUi ui;
    LineServer server;
    QVERIFY(server.listen());
    // link targets the local LineServer's port, and a TMonitorParser is created on it.
    TMonitorModul link("localhost", server.portText(), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    QWidget window;
    window.resize(120, 120);
    auto* picture = new TMiniEscalatorImage(&window);
    picture->SetEscalatorID(1024);
    picture->SetMiniEscBitmaps(m_arrows.get());
    picture->TxtLayerName()->SetText(QStringLiteral("Mall Up"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TestContainer view;
    view.pictures = {picture};
    // RegisterImages hands link the view listing the picture, so lines for EscalatorID 1024 can
    // reach it.
    link.RegisterImages(&view);

    link.ProcessLine("CAMPUS ESCALATOR 1024 FAIL STOP");
    const TStatusTxt& failed = EscalatorStateTxt[int(TEscalatorStatus::esFailure)];
    // The expected HTML is built with the parser's own builder from the failure entry of the
    // status text table, the picture's name and that entry's mini colours. The tool window's text,
    // the visible balloon and the manager's entry must all equal it.
    const QString html = TMonitorParser::BuildTooltipHtml(failed.Text, QStringLiteral("Mall Up"), true,
                                                          failed.MiniTextColor, failed.MiniBkColor);
    QCOMPARE(picture->ToolWin()->Text(), html);
    QVERIFY(picture->ToolWin()->Balloon() && picture->ToolWin()->Balloon()->isVisible());
    QCOMPARE(ui.tooltipManager.tooltips.value(picture), html);

    link.ProcessLine("CAMPUS ESCALATOR 1024 OK DRIVE UP");
    // An OK line clears the text, hides the balloon and removes the manager's entry.
    QVERIFY(picture->ToolWin()->Text().isEmpty());
    QVERIFY(!picture->ToolWin()->Balloon()->isVisible());
    QVERIFY(!ui.tooltipManager.tooltips.contains(picture));
    // The view's list is emptied before the locals are destroyed in reverse order.
    view.pictures.clear();
}

void tst_MiniEscalatorImage::screenshots()
{
    QWidget row;
    row.setAutoFillBackground(true);
    int x = 0;
    // Each picture is 60 × 100 with margins of 20 and placed 64 apart. x ends as the total width.
    const auto picture = [&](const char* name, TEscalatorStatus status, TEscalatorDrive drive) {
        auto* escalator = new TMiniEscalatorImage(&row);
        escalator->move(x, 4);
        x += 64;
        escalator->SetMarginHoriz(20);
        escalator->resize(60, 100);
        escalator->SetMiniEscBitmaps(m_arrows.get());
        escalator->TxtLayerName()->SetText(QString::fromLatin1(name));
        escalator->SetEscalatorStatus(status);
        escalator->SetEscalatorDrive(drive);
        escalator->SetTxt_Top(QStringLiteral("1"));
        escalator->SetTxt_Bottom(QStringLiteral("E"));
        return escalator;
    };
    picture("Up", TEscalatorStatus::esOK, TEscalatorDrive::edUp);
    picture("Down", TEscalatorStatus::esOK, TEscalatorDrive::edDown);
    picture("Stop", TEscalatorStatus::esOK, TEscalatorDrive::edStop);
    picture("Fail", TEscalatorStatus::esFailure, TEscalatorDrive::edStop);
    picture("Silent", TEscalatorStatus::esOK, TEscalatorDrive::edUp)->SetEnabled(false);
    // After five pictures x is 5 × 64 = 320. A height of 108 leaves 4 px around 100-high pictures
    // placed at y 4.
    row.resize(x, 108);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(!Screenshots::save(&row, QStringLiteral("states")).isEmpty());
}

QTEST_MAIN(tst_MiniEscalatorImage)
#include "tst_MiniEscalatorImage.moc"
