// The large escalator picture: the frame it draws for a state, its animation,
// the strips, the veil, what a view keeps of it, and the status lines as the
// parser hands them on.
#include <memory>

#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/LineServer.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Entry i of the fixture is filled with a colour of its own; the failure
// overlays are magenta with a green band in rows 10..19.
constexpr QRgb Green = 0xFF00FF00u;

// The same colouring as in the list test: the green channel 0x40 + index identifies each entry.
QRgb entryColour(int index)
{
    return qRgb(0x20, 0x40 + index, 0x80);
}

// Returns a new list owned by the caller; init hands it to m_list.
TEscalatorBitmapList* codedList()
{
    auto* list = new TEscalatorBitmapList;
    // A saved picture refers to the list by this name: viewKeepsThePicture expects "EscBitmaps =
    // CodedEscalators" in the text and expects the loaded copy to get this list back.
    list->setObjectName(QStringLiteral("CodedEscalators"));
    QList<QImage> entries;
    for (int i = 0; i < 24; ++i) {
        QImage entry(120, 95, QImage::Format_ARGB32);
        entry.fill(entryColour(i));
        // Entries 7, 15 and 23 are the failure overlays; their magenta lets the frame through, and
        // only the band in rows 10..19 shows, as green.
        if (i % 8 == 7) {
            entry.fill(TEscalatorBitmapList::KeyMagenta);
            for (int y = 10; y < 20; ++y)
                for (int x = 0; x < 120; ++x)
                    entry.setPixel(x, y, Green);
        }
        entries << entry;
    }
    list->setBitmaps(entries);
    return list;
}

// The rows of the picture's bitmap that show the colour across the whole width.
QList<int> rowsIn(const TEscalatorImage& picture, QRgb colour)
{
    QList<int> rows;
    const QImage& image = picture.bitmap();
    for (int y = 0; y < image.height(); ++y) {
        // A row counts only if every pixel across the width matches; the loop stops at the first
        // mismatch.
        bool whole = true;
        for (int x = 0; x < image.width() && whole; ++x)
            whole = image.pixel(x, y) == colour;
        if (whole)
            rows << y;
    }
    return rows;
}

// Both ends are included: range(20, 114) has 95 rows, the height of a coded entry.
QList<int> range(int first, int last)
{
    QList<int> rows;
    for (int y = first; y <= last; ++y)
        rows << y;
    return rows;
}

} // namespace

class tst_EscalatorImage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionDefaults();
    void frameForState();
    void unknownTypeDrawsNothing();
    void stopKeepsThePhase();
    void timerStepsThePhases();
    void rateWithoutIntervalNeverSteps_data();
    void rateWithoutIntervalNeverSteps();
    void frameHeightFollowsTheStrips();
    void veilWhileNotAlive();
    void statusFromTheParser();
    void viewKeepsThePicture();
    void screenshots();

private:
    // Rebuilt before each test by init and dropped by cleanup, so no picture keeps a list from an
    // earlier test.
    std::unique_ptr<TEscalatorBitmapList> m_list;
};

void tst_EscalatorImage::initTestCase()
{
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
    // Called once, before any test reads EscalatorStateTxt.
    InitStatusTexts();
}

void tst_EscalatorImage::init()
{
    m_list.reset(codedList());
}

void tst_EscalatorImage::cleanup()
{
    m_list.reset();
}

void tst_EscalatorImage::constructionDefaults()
{
    TEscalatorImage picture;
    QCOMPARE(picture.imageKind(), AbstractMonitorImage::Kind::EscalatorImage);
    // 135 = a 20-row name strip + a 95-row frame + a 20-row status strip, which matches the status
    // location (0,115,120,20).
    QCOMPARE(picture.size(), QSize(120, 135));
    QCOMPARE(picture.UpdateRate(), 500);
    QVERIFY(!picture.AnimationActive());
    QCOMPARE(picture.Phase(), 0);
    const TTextLayer* status = picture.TxtLayerStatus();
    QCOMPARE(status->Text(), QStringLiteral("------"));
    QCOMPARE(status->Color(), TColor32(0xFF7F7F7Fu));
    QCOMPARE(status->Font().Color, clWhite);
    QCOMPARE(status->Font().Name, QStringLiteral("Arial"));
    QCOMPARE(status->Font().Style, 0);
    QCOMPARE(status->RaiseRect(), 200);
    QVERIFY(!status->UseParentColor());
    QCOMPARE(status->location(), QRect(0, 115, 120, 20));
    QVERIFY(!picture.VeilLayer()->isVisible());
    QVERIFY(!picture.VeilLayer()->mouseEvents());
    // The veil starts hidden at alpha 125 and takes no mouse events; veilWhileNotAlive shows it.
    QCOMPARE(picture.VeilLayer()->masterAlpha(), 125);
}

void tst_EscalatorImage::frameForState()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    // A fresh picture is type 0, stopped, at phase 0, so entry 0 is drawn as soon as the list is
    // set.
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(0));

    // Type 1 going up, two animation steps on: phase 2, entry 11.
    picture.SetEscalatorTyp(1);
    picture.SetEscalatorDrive(TEscalatorDrive::edUp);
    // Each step advances the phase by one; two steps from 0 give phase 2, and type 1 going up maps
    // to 8+1+2 = 11.
    picture.AnimationStep();
    picture.AnimationStep();
    QCOMPARE(picture.Phase(), 2);
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(11));

    // Failed: entry 15 lies over it, its magenta letting entry 11 through.
    picture.SetEscalatorStatus(TEscalatorStatus::esFailure);
    // Bitmap row 60 is frame row 40, outside the overlay band, so entry 11 shows through the
    // magenta.
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(11));
    // Bitmap row 35 is frame row 15, because the frame starts below the 20-row name strip; that
    // lies inside the green band of rows 10..19.
    QCOMPARE(picture.bitmap().pixel(60, 20 + 15), Green);
    picture.SetEscalatorStatus(TEscalatorStatus::esOK);
    // Back at OK the overlay is gone, and the same pixel shows entry 11 again.
    QCOMPARE(picture.bitmap().pixel(60, 20 + 15), entryColour(11));
}

void tst_EscalatorImage::unknownTypeDrawsNothing()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    // Type 3 has no entries, so the bitmap must be fully transparent rather than keep a leftover
    // frame.
    picture.SetEscalatorTyp(3);
    const QImage& image = picture.bitmap();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    // Without artwork nothing is drawn either, and nothing breaks.
    TEscalatorImage bare;
    bare.SetEscalatorDrive(TEscalatorDrive::edUp);
    // With no list set, a step while running must neither draw anything nor fail.
    bare.AnimationStep();
    QCOMPARE(qAlpha(bare.bitmap().pixel(60, 60)), 0);
}

void tst_EscalatorImage::stopKeepsThePhase()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    picture.SetEscalatorTyp(2);
    picture.SetEscalatorDrive(TEscalatorDrive::edDown);
    // Setting a moving drive starts the animation at once.
    QVERIFY(picture.AnimationActive());
    // Type 2 going down at phase 0 gives 16+4+0 = 20.
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(16 + 4));
    picture.AnimationStep();
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(16 + 5));

    // Stopped: the timer stops and the picture shows the stopped escalator;
    // a step of a timer that fired late changes nothing.
    picture.SetEscalatorDrive(TEscalatorDrive::edStop);
    QVERIFY(!picture.AnimationActive());
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(16));
    picture.AnimationStep();
    // The late step leaves the phase at 1, the value it had before the stop.
    QCOMPARE(picture.Phase(), 1);
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(16));

    // The next start goes on from the kept phase.
    picture.SetEscalatorDrive(TEscalatorDrive::edUp);
    QVERIFY(picture.AnimationActive());
    // Starting up from the kept phase 1 shows 16+1+1 = 18 at once, without waiting for a step.
    QCOMPARE(picture.bitmap().pixel(60, 60), entryColour(16 + 1 + 1));
}

void tst_EscalatorImage::timerStepsThePhases()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    // A 20 ms interval keeps the wait below short.
    picture.SetUpdateRate(20);
    QList<int> phases;
    // The lambda records the phase each time a frame is drawn.
    connect(&picture, &TEscalatorImage::frameDrawn, &picture, [&] { phases << picture.Phase(); });
    picture.SetEscalatorDrive(TEscalatorDrive::edUp);
    // Polls the event loop until five frames have been drawn, or fails on timeout.
    QTRY_VERIFY(phases.size() >= 5);
    // Round and round: 0, 1, 2, 0, ...
    for (qsizetype i = 1; i < phases.size(); ++i)
        QCOMPARE(phases[i], (phases[i - 1] + 1) % 3);
}

void tst_EscalatorImage::rateWithoutIntervalNeverSteps_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<bool>("steps");
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("negative") << -20 << false;
    QTest::newRow("positive") << 20 << true;
}

// A view's rate of 0 stops the steps rather than running them as fast as the
// event loop turns; a positive rate is kept as it is.
void tst_EscalatorImage::rateWithoutIntervalNeverSteps()
{
    QFETCH(int, rate);
    QFETCH(bool, steps);
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    picture.SetUpdateRate(rate);
    picture.SetEscalatorDrive(TEscalatorDrive::edUp);
    // The rate is stored unchanged, even when it cannot drive the timer.
    QCOMPARE(picture.UpdateRate(), rate);
    QCOMPARE(picture.AnimationActive(), steps);

    // Set while the escalator runs, and set back.
    picture.SetUpdateRate(20);
    // A positive rate starts stepping while the escalator runs.
    QVERIFY(picture.AnimationActive());
    picture.SetUpdateRate(rate);
    QCOMPARE(picture.AnimationActive(), steps);
    if (steps) {
        const int phase = picture.Phase();
        // Only a running timer can move the phase, so this waits until it changes.
        QTRY_VERIFY(picture.Phase() != phase);
    }
}

void tst_EscalatorImage::frameHeightFollowsTheStrips()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    // Entry 0 is type 0 stopped, the picture's default.
    const QRgb stopped = entryColour(0);
    // Between the name strip and the status strip.
    QCOMPARE(rowsIn(picture, stopped), range(20, 114));
    // Without the name strip the frame reaches up to the top.
    picture.SetNameVisible(false);
    // Hiding the name strip moves the frame up 20 rows, so it covers 115 rows from 0 to 114.
    QCOMPARE(rowsIn(picture, stopped), range(0, 114));
    // Without the status strip down to the bottom, at any size.
    picture.TxtLayerStatus()->SetVisible(false);
    picture.resize(150, 200);
    // Applies the new size before the bitmap is read.
    picture.ensureLayout();
    QCOMPARE(rowsIn(picture, stopped), range(0, 199));
    // The hidden status strip still gets its place: the bottom 20 rows, full width.
    QCOMPARE(picture.TxtLayerStatus()->location(), QRect(0, 180, 150, 20));
}

void tst_EscalatorImage::veilWhileNotAlive()
{
    TEscalatorImage picture;
    picture.SetEscBitmaps(m_list.get());
    // A status strip in the veil's own grey would not show it.
    picture.TxtLayerStatus()->SetColor(0xFF0000FFu);
    // The picture with all its layers, taken before disabling so pixels can be compared.
    const QImage alive = picture.composedImage();
    // Disabled stands for not alive: the veil becomes visible.
    picture.SetEnabled(false);
    QVERIFY(picture.VeilLayer()->isVisible());
    // While shown, the veil is the top layer; once enabled again it goes back to index 0.
    QCOMPARE(picture.VeilLayer()->index(), picture.layerCount() - 1);
    // Over the whole picture, the strips as well.
    QCOMPARE(picture.VeilLayer()->location(), picture.rect());
    const QImage veiled = picture.composedImage();
    // Points in the name strip (y 5), the frame (y 60) and the status strip (y 130) must all
    // change under the veil.
    for (QPoint point : {QPoint(60, 5), QPoint(60, 60), QPoint(60, 130)})
        QVERIFY2(veiled.pixel(point) != alive.pixel(point), qPrintable(QString::number(point.y())));
    // The veil follows a resize.
    picture.resize(140, 150);
    QCOMPARE(picture.VeilLayer()->location(), picture.rect());
    picture.SetEnabled(true);
    QVERIFY(!picture.VeilLayer()->isVisible());
    QCOMPARE(picture.VeilLayer()->index(), 0);
}

void tst_EscalatorImage::statusFromTheParser()
{
    LineServer server;
    QVERIFY(server.listen());
    // The connection points at the local LineServer; the parser created next is given the
    // connection.
    TMonitorModul link("localhost", server.portText(), 0, 3000, TMonitorStateEvent(), 0);
    new TMonitorParser(&link);
    auto* picture = new TEscalatorImage;
    picture->SetEscalatorID(1024);
    picture->SetEscBitmaps(m_list.get());
    TestContainer view;
    view.pictures = {picture};
    // Registering the view is what lets lines addressed to ID 1024 reach this picture.
    link.RegisterImages(&view);

    // Running: the long text of the OK row; failed: the short one of the
    // failure row, in its colours.
    link.ProcessLine("1024 MON ESCALATOR OK DRIVE UP");
    const TStatusTxt& ok = EscalatorStateTxt[int(TEscalatorStatus::esOK)];
    QCOMPARE(picture->TxtLayerStatus()->Text(), ok.Text);
    QVERIFY(ok.Text != ok.ShortText);
    QCOMPARE(picture->TxtLayerStatus()->Color(), ok.BkColor);
    QCOMPARE(picture->TxtLayerStatus()->TxtBGColor(), ok.BkColor);
    QCOMPARE(picture->TxtLayerStatus()->Font().Color, ok.TextColor);
    QVERIFY(picture->AnimationActive());

    // FAIL STOP sets failure and stops the drive, so the animation halts and the overlay band
    // shows at bitmap row 35.
    link.ProcessLine("1024 MON ESCALATOR FAIL STOP");
    const TStatusTxt& failed = EscalatorStateTxt[int(TEscalatorStatus::esFailure)];
    QCOMPARE(picture->TxtLayerStatus()->Text(), failed.ShortText);
    QVERIFY(failed.Text != failed.ShortText);
    QCOMPARE(picture->TxtLayerStatus()->Color(), failed.BkColor);
    QCOMPARE(picture->TxtLayerStatus()->Font().Color, failed.TextColor);
    QCOMPARE(picture->EscalatorStatus(), TEscalatorStatus::esFailure);
    QVERIFY(!picture->AnimationActive());
    QCOMPARE(picture->bitmap().pixel(60, 20 + 15), Green);

    // NOTALIVE shows the veil and ALIVE hides it again.
    link.ProcessLine("1024 MON ESCALATOR NOTALIVE");
    QVERIFY(picture->VeilLayer()->isVisible());
    link.ProcessLine("1024 MON ESCALATOR ALIVE");
    QVERIFY(!picture->VeilLayer()->isVisible());
    // The view's list is emptied before the picture is deleted, so the view no longer lists a
    // freed picture.
    view.pictures.clear();
    delete picture;
}

void tst_EscalatorImage::viewKeepsThePicture()
{
    TEscalatorImage picture;
    picture.SetEscalatorID(1024);
    picture.SetEscalatorTyp(2);
    picture.SetEscBitmaps(m_list.get());
    picture.SetUpdateRate(250);
    picture.TxtLayerStatus()->SetColor(0xFF102030u);
    picture.SetNameVisible(false);
    // The picture's properties are written under the name Esc1 and class TEscalatorImage; each
    // listed line must appear, the list by its object name and the status text at its default.
    const QString text =
        ComponentText::writeComponent(picture, QStringLiteral("Esc1"), QStringLiteral("TEscalatorImage"));
    for (const char* line : {"EscBitmaps = CodedEscalators", "UpdateRate = 250", "EscalatorTyp = 2",
                             "EscalatorID = 1024", "TxtLayerStatus.Text = '------'"})
        QVERIFY2(text.contains(QLatin1String(line)), qPrintable(text));

    QString error;
    const auto node = ComponentText::parse(text, &error);
    QVERIFY2(node, qPrintable(error));
    TEscalatorImage copy;
    // Properties are applied between BeginLoad and Loaded, and the list named in the text must
    // resolve back to m_list.
    copy.BeginLoad();
    QStringList errors;
    ComponentText::applyProperties(copy, *node, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    copy.Loaded();
    QCOMPARE(copy.EscBitmaps(), m_list.get());
    QCOMPARE(copy.UpdateRate(), 250);
    QCOMPARE(copy.TxtLayerStatus()->Color(), TColor32(0xFF102030u));
    QVERIFY(!copy.TxtLayerName()->isVisible());
    // The copy is type 2, stopped (entry 16), with the name strip hidden, so the frame covers rows
    // 0..114.
    QCOMPARE(rowsIn(copy, entryColour(16)), range(0, 114));
}

void tst_EscalatorImage::screenshots()
{
    std::unique_ptr<TEscalatorBitmapList> artwork(EscalatorArtwork::escalators(nullptr));
    QWidget row;
    row.setAutoFillBackground(true);
    int x = 4;
    // Each picture is a child of row, placed 124 px to the right of the previous one and given the
    // OK status texts.
    const auto picture = [&](const char* name, int typ) {
        auto* escalator = new TEscalatorImage(&row);
        escalator->move(x, 4);
        x += 124;
        escalator->SetControlName(QString::fromLatin1(name));
        escalator->SetEscalatorTyp(typ);
        escalator->SetEscBitmaps(artwork.get());
        const TStatusTxt& ok = EscalatorStateTxt[0];
        escalator->SetStatus(ok.BkColor, ok.TextColor, ok.Text);
        return escalator;
    };
    picture("Mall Up", 0)->SetEscalatorDrive(TEscalatorDrive::edUp);
    picture("Mall Down", 1)->SetEscalatorDrive(TEscalatorDrive::edDown);
    picture("Walkway", 2);
    TEscalatorImage* failed = picture("Station", 0);
    const TStatusTxt& failure = EscalatorStateTxt[1];
    failed->SetEscalatorStatus(TEscalatorStatus::esFailure);
    failed->SetStatus(failure.BkColor, failure.TextColor, failure.ShortText);
    // "Silent" is disabled, so it shows the veil.
    picture("Silent", 1)->SetEnabled(false);
    // After five pictures x is 4 + 5*124; the height 143 is 135 plus 4 above and 4 below.
    row.resize(x, 143);
    row.show();
    // The window must be exposed before it can be captured.
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    QVERIFY(!Screenshots::save(&row, QStringLiteral("states")).isEmpty());
}

QTEST_MAIN(tst_EscalatorImage)
#include "tst_EscalatorImage.moc"
