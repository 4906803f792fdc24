// The view settings dialog on a view made from a fixture tree: what each
// showing fills in, which pictures a change reaches, the numeric edits, the
// background choices and the test buttons, with the platform's dialogs
// replaced.
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "FixtureTree.h"
#include "client/core/ClientGlobals.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/views/ColorComboBox.h"
#include "client/views/PictureFontDialog.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "client/views/ViewFiles.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/Color32.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// Keeps the view's monitor images whose dynamic type is Picture, in the order monitorImages
// returns them.
template <class Picture> QList<Picture*> picturesOf(TElevatorScrollBox& view)
{
    QList<Picture*> list;
    for (AbstractMonitorImage* image : view.monitorImages()) {
        if (auto* picture = dynamic_cast<Picture*>(image))
            list << picture;
    }
    return list;
}

// Collects the texts of the checked items only, top to bottom.
QStringList tickedTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    }
    return texts;
}

// The value a numeric edit sets, read back from the picture.
int valueOf(TMonitorImage* picture, const QString& property)
{
    // Width, height and angle are read from any picture. The other names need a matching picture
    // type, and an unknown name ends the whole run with qFatal instead of failing one test.
    if (property == QLatin1String("Width"))
        return picture->width();
    if (property == QLatin1String("Height"))
        return picture->height();
    if (property == QLatin1String("Angle"))
        return picture->Angle();
    if (auto* box = qobject_cast<TMiniElevatorImage*>(picture); box && property == QLatin1String("BorderWidth"))
        return box->BorderWidth();
    if (auto* lift = qobject_cast<TElevatorImage*>(picture); lift && property == QLatin1String("EGFloorIndex"))
        return lift->EGFloorIndex();
    if (auto* esc = qobject_cast<TEscalatorImage*>(picture); esc && property == QLatin1String("UpdateRate"))
        return esc->UpdateRate();
    if (auto* esc = qobject_cast<TMiniEscalatorImage*>(picture); esc && property == QLatin1String("MarginHoriz"))
        return esc->MarginHoriz();
    qFatal("no such property in the test: %s", qPrintable(property));
}

// Returns the path after a successful 40 × 30 BMP save and an empty string otherwise, so callers
// check for empty before they use the result.
QString writeBitmap(const QString& path, QColor fill)
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(fill);
    return image.save(path, "BMP") ? path : QString();
}

} // namespace

// The dialog is opened on one view built in init. The platform's colour, font and picture choosers
// are replaced by lambdas that return the answers stored in the fields below.
class tst_ElevatorConfigDialog : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once per run; init builds a fresh view before each test and cleanup tears
    // it down after each one.
    void initTestCase();
    void init();
    void cleanup();

    void openedFromAnOverviewBox();
    void everyShowingRefills();
    void listButtonsTick();
    void nameStripTurnAndSizeOnEveryTab_data();
    void nameStripTurnAndSizeOnEveryTab();
    void numericEdits_data();
    void numericEdits();
    void numbersReadAsTheClientReadsThem_data();
    void numbersReadAsTheClientReadsThem();
    void angleSliderWritesItsEdit_data();
    void angleSliderWritesItsEdit();
    void containerColourDropsTheBackground();
    void storeAsFilenameOnly();
    void untickingFilenameOnlyEmbedsTheShownPicture();
    void pickedPictureThatIsNoFile_data();
    void pickedPictureThatIsNoFile();
    void borderCombos_data();
    void borderCombos();
    void showModes_data();
    void showModes();
    void escalatorTestButtonsCycle();
    void fontChoiceCarriesItsColour();
    void cancelledChoosersChangeNothing_data();
    void cancelledChoosersChangeNothing();
    void fontDialogKeepsWhatItHasNoControlFor_data();
    void fontDialogKeepsWhatItHasNoControlFor();
    void followsTheLanguage();
    void screenshotsOfEveryTab();

private:
    // Creates the dialog on first use and then reuses it, filling it for the given picture each
    // time; a null picture opens it on the container tab.
    TfrmElevatorConfigDialog* showFor(TMonitorImage* picture);
    // The view's pictures that a tab styles.
    QList<TMonitorImage*> picturesOfTab(int tab);

    // Each test gets a fresh tree, view and artwork from init, and cleanup releases them.
    std::unique_ptr<FixtureTree> m_tree;
    std::unique_ptr<TElevatorScrollBox> m_view;
    // Parent of every artwork list handed to the view, so resetting it frees them all at once.
    std::unique_ptr<QObject> m_artwork;
    std::unique_ptr<TfrmElevatorConfigDialog> m_dialog;
    // Created once for the whole run; its files are kept from one test to the next.
    QTemporaryDir m_dir;

    // What the replaced platform dialogs answer; unset: cancelled.
    std::optional<TColor> m_colorAnswer;
    std::optional<PictureFont> m_fontAnswer;
    // The picture chooser's answer; an empty path counts as cancelled.
    QString m_pictureAnswer;
    // Counts calls to any of the three choosers, so a test can check that exactly one was asked.
    int m_asked = 0;
};

// The choosers are set once and read the answer fields at call time, so a test sets its answer
// before it clicks the button that asks.
void tst_ElevatorConfigDialog::initTestCase()
{
    InitStatusTexts();
    QVERIFY(m_dir.isValid());
    // The lambdas capture this, so they are only valid while this test object is alive.
    TfrmElevatorConfigDialog::SetChoosers({
        [this](QWidget*, TColor) {
            ++m_asked;
            return m_colorAnswer;
        },
        [this](QWidget*, const PictureFont&) {
            ++m_asked;
            return m_fontAnswer;
        },
        [this](QWidget*) {
            ++m_asked;
            return m_pictureAnswer;
        },
    });
}

// A group of two lifts as large pictures and again as overview boxes, two
// escalators as large pictures and two as overview pictures.
void tst_ElevatorConfigDialog::init()
{
    // Clears the previous test's answers, so every chooser starts out cancelled.
    m_colorAnswer.reset();
    m_fontAnswer.reset();
    m_pictureAnswer.clear();
    m_asked = 0;
    m_artwork = std::make_unique<QObject>();
    m_view = std::make_unique<TElevatorScrollBox>();
    m_view->resize(900, 600);
    // Every artwork is parented to m_artwork, not to the view.
    m_view->SetBmlCabin1Door(CabinArtwork::oneDoor(m_artwork.get()));
    m_view->SetBmlCabin2Door(CabinArtwork::twoDoors(m_artwork.get()));
    m_view->SetBmlButton(ButtonArtwork::make(m_artwork.get()));
    m_view->SetBmlEscalator(EscalatorArtwork::escalators(m_artwork.get()));
    m_view->SetBmlMiniEscalator(EscalatorArtwork::arrows(m_artwork.get()));
    m_view->SetNameLabelText(QStringLiteral("Hall"));
    m_view->show();

    m_tree = std::make_unique<FixtureTree>();
    // A project with one group, which has three floors at 0, 3000 and 6000.
    TTreeNodeData* project = m_tree->add(nullptr, TNodeKind::nkProject);
    TTreeNodeData* group = m_tree->add(project, TNodeKind::nkGroup);
    FixtureTree::setFloors(group, {{0, "E", 2, 1}, {3000, "1", 4, 1}, {6000, "2", 1, 1}});
    // Two lifts with vktNr 0 and 1, named from 'A' + n: "Lift A" and "Lift B".
    for (int n = 0; n < 2; ++n) {
        TTreeNodeData* lift =
            m_tree->addLift(group, TNodeKind::nkGroupLift, 1, n, 1, 0, QStringLiteral("Lift %1").arg(QChar('A' + n)));
        FixtureTree::setFloors(lift, {{0, "E", 0, 1}, {3000, "1", 0, 1}, {6000, "2", 0, 1}});
    }
    // The escalators hang from the project, not the group, with KOB 5 and 6 and types 0 and 1.
    TTreeNodeData* first = m_tree->addEscalator(project, 5, 0, 0, QStringLiteral("Escalator 1"));
    TTreeNodeData* second = m_tree->addEscalator(project, 6, 1, 0, QStringLiteral("Escalator 2"));

    // The same group is inserted twice: first at (0, 0) in the default mode as large pictures,
    // then, after the insert mode changes, at (300, 40) as overview boxes. That gives two of each
    // lift kind.
    m_view->SetUpdating(true);
    m_view->InsertNode(m_tree.get(), group, 0, 0);
    m_view->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    m_view->InsertNode(m_tree.get(), group, 300, 40);
    m_view->AddEscalatorImage(m_tree.get(), first, 300, 200, 0, 0);
    m_view->AddEscalatorImage(m_tree.get(), second, 440, 200, 1, 0);
    m_view->AddMiniEscalatorImage(m_tree.get(), first, 300, 400, 0, 0);
    m_view->AddMiniEscalatorImage(m_tree.get(), second, 360, 400, 1, 0);
    m_view->SetUpdating(false);
    // Every tab-based test relies on exactly two pictures of each kind, a first and a last that
    // differ.
    QCOMPARE(picturesOf<TElevatorImage>(*m_view).size(), 2);
    QCOMPARE(picturesOf<TMiniElevatorImage>(*m_view).size(), 2);
    QCOMPARE(picturesOf<TEscalatorImage>(*m_view).size(), 2);
    QCOMPARE(picturesOf<TMiniEscalatorImage>(*m_view).size(), 2);
}

void tst_ElevatorConfigDialog::cleanup()
{
    // The dialog goes first, then the view it was shown on, then the tree and artwork the view was
    // built from.
    m_dialog.reset();
    m_view.reset();
    m_tree.reset();
    m_artwork.reset();
}

TfrmElevatorConfigDialog* tst_ElevatorConfigDialog::showFor(TMonitorImage* picture)
{
    // Within a test, every showFor returns this same dialog.
    if (!m_dialog)
        m_dialog = std::make_unique<TfrmElevatorConfigDialog>();
    // Each showing fills the dialog anew.
    m_dialog->hide();
    // The picture chosen here decides which tab is current and which list entry is ticked, as
    // openedFromAnOverviewBox and everyShowingRefills check.
    m_dialog->SetCallingParent(m_view.get(), picture);
    m_dialog->show();
    return m_dialog.get();
}

// Tabs without pictures of their own, such as the container tab, fall to default and give an empty
// list.
QList<TMonitorImage*> tst_ElevatorConfigDialog::picturesOfTab(int tab)
{
    QList<TMonitorImage*> pictures;
    // A generic lambda, because each picturesOf list holds a different pointer type.
    const auto take = [&](auto list) {
        for (auto* picture : list)
            pictures << picture;
    };
    switch (TfrmElevatorConfigDialog::Tab(tab)) {
    case TfrmElevatorConfigDialog::TabElevator:
        take(picturesOf<TElevatorImage>(*m_view));
        break;
    case TfrmElevatorConfigDialog::TabCampus:
        take(picturesOf<TMiniElevatorImage>(*m_view));
        break;
    case TfrmElevatorConfigDialog::TabEscalator:
        take(picturesOf<TEscalatorImage>(*m_view));
        break;
    case TfrmElevatorConfigDialog::TabCampusEscalator:
        take(picturesOf<TMiniEscalatorImage>(*m_view));
        break;
    default:
        break;
    }
    return pictures;
}

// Opened through the view's own entry point on the second overview box, "Lift B". Only that box
// gets the new colour, and its up/down colour follows the none colour.
void tst_ElevatorConfigDialog::openedFromAnOverviewBox()
{
    const QList<TMiniElevatorImage*> boxes = picturesOf<TMiniElevatorImage>(*m_view);
    TMiniElevatorImage* clicked = boxes[1];
    const TColor32 otherColour = boxes[0]->ColorDtNone();

    // The container shows its own dialog modally: look at it while it is up.
    int tab = -1;
    QString caption;
    QStringList listed;
    QStringList tickedBoxes;
    // A zero-delay timer fires inside the modal loop that ShowConfigDialog runs, so the dialog can
    // be read while it is up. Clicking OK ends that loop and lets the call return.
    QTimer::singleShot(0, this, [&] {
        TfrmElevatorConfigDialog* dialog = m_view->ConfigDialog();
        tab = dialog->PageControl->currentIndex();
        caption = dialog->PageControl->tabText(tab);
        for (int i = 0; i < dialog->clbCampusSelected->count(); ++i)
            listed << dialog->clbCampusSelected->item(i)->text();
        tickedBoxes = tickedTexts(dialog->clbCampusSelected);
        dialog->CBCampusNoneColor->SetSelected(clRed);
        dialog->btnOK->click();
    });
    // Returns only after the timer's click on OK.
    m_view->ShowConfigDialog(clicked);

    QCOMPARE(caption, QStringLiteral("Elevator-Campus-Image"));
    QCOMPARE(listed, QStringList({"Lift A", "Lift B"}));
    QCOMPARE(tickedBoxes, QStringList{"Lift B"});
    // clRed comes back as opaque ARGB 0xFFFF0000.
    QCOMPARE(clicked->ColorDtNone(), TColor32(0xFFFF0000u));
    QCOMPARE(clicked->ColorDtUpDown(), TColor32(0xFFFF0000u));
    QCOMPARE(boxes[0]->ColorDtNone(), otherColour);
    // The dialog the view creates is a child of the view and keeps its object name as its title.
    QCOMPARE(m_view->ConfigDialog()->parent(), m_view.get());
    QCOMPARE(m_view->ConfigDialog()->windowTitle(), QStringLiteral("frmElevatorConfigDialog"));
}

// Shows the dialog twice on the same object, to check that the second showing reads everything
// again and does not keep what the first one left.
void tst_ElevatorConfigDialog::everyShowingRefills()
{
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    QCOMPARE(dialog->PageControl->currentIndex(), int(TfrmElevatorConfigDialog::TabContainer));
    QCOMPARE(dialog->edContTitleText->text(), QStringLiteral("Hall"));
    QCOMPARE(dialog->clbEscSelected->count(), 2);
    QVERIFY(tickedTexts(dialog->clbEscSelected).isEmpty());
    // Without a calling picture of its kind a tab shows the first picture's values.
    QCOMPARE(dialog->edEscTitleText->text(), QStringLiteral("Escalator 1"));
    QVERIFY(!dialog->CBContBorder->isChecked());
    // The click takes effect at once, with no OK: the view's border and its file text both change.
    dialog->CBContBorder->click();
    QCOMPARE(m_view->BorderStyle(), TBorderStyle::bsSingle);
    QVERIFY(ViewFileText(m_view.get()).contains(QStringLiteral("BorderStyle = bsSingle")));
    dialog->hide();

    // Waited for with QTRY, so a removal the view defers also passes.
    m_view->DeleteControl(picturesOf<TEscalatorImage>(*m_view).first());
    QTRY_COMPARE(picturesOf<TEscalatorImage>(*m_view).size(), 1);
    // Changed behind the dialog's back, to check that the next showing reads the new name.
    m_view->SetNameLabelText(QStringLiteral("Lobby"));
    // Escalator 1 was deleted, so the one left is named "Escalator 2".
    TEscalatorImage* left = picturesOf<TEscalatorImage>(*m_view).first();
    showFor(left);
    QCOMPARE(dialog->PageControl->currentIndex(), int(TfrmElevatorConfigDialog::TabEscalator));
    QCOMPARE(dialog->edContTitleText->text(), QStringLiteral("Lobby"));
    QVERIFY(dialog->CBContBorder->isChecked());
    QCOMPARE(tickedTexts(dialog->clbEscSelected), QStringList{"Escalator 2"});
    QCOMPARE(dialog->clbEscSelected->count(), 1);
    QCOMPARE(dialog->edEscTitleText->text(), QStringLiteral("Escalator 2"));
    // Filling applied nothing back.
    QCOMPARE(left->ControlName(), QStringLiteral("Escalator 2"));
}

// The select-all, invert and deselect buttons are found by the list's object name plus a suffix.
void tst_ElevatorConfigDialog::listButtonsTick()
{
    TfrmElevatorConfigDialog* dialog = showFor(picturesOf<TElevatorImage>(*m_view).first());
    QListWidget* list = dialog->clbEleSelected;
    QCOMPARE(tickedTexts(list), QStringList{"Lift A"});
    dialog->findChild<QPushButton*>("clbEleSelectedInvertSelection")->click();
    QCOMPARE(tickedTexts(list), QStringList{"Lift B"});
    dialog->findChild<QPushButton*>("clbEleSelectedSelectAll")->click();
    QCOMPARE(tickedTexts(list), QStringList({"Lift A", "Lift B"}));
    // With both lifts ticked, the colour reaches both.
    dialog->CBEleShaftColor->SetSelected(clYellow);
    for (TElevatorImage* picture : picturesOf<TElevatorImage>(*m_view))
        QCOMPARE(picture->ColorShaft(), TColor32(0xFFFFFF00u));
    dialog->findChild<QPushButton*>("clbEleSelectedDeSelectAll")->click();
    QVERIFY(tickedTexts(list).isEmpty());
    // With nothing ticked, the change reaches no picture, so both stay yellow.
    dialog->CBEleShaftColor->SetSelected(clRed);
    for (TElevatorImage* picture : picturesOf<TElevatorImage>(*m_view))
        QCOMPARE(picture->ColorShaft(), TColor32(0xFFFFFF00u));
}

// Seven names in a fixed order: title edit, colour combo, font button, border combo, show-title
// check, angle slider, width edit. The lift tab has no show-title check and no width edit.
void tst_ElevatorConfigDialog::nameStripTurnAndSizeOnEveryTab_data()
{
    // The object names of the tab's controls; empty where it has none.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("controls");
    using D = TfrmElevatorConfigDialog;
    QTest::newRow("lift pictures")
        << int(D::TabElevator)
        << QStringList{
               "edEleTitleText", "CBEleTitleColor", "btnEleTitleFont", "comboEleTitleBorder", "", "tbEleAngle", ""};
    QTest::newRow("overview boxes") << int(D::TabCampus)
                                    << QStringList{"edCampusTitleText",      "CBCampusTitleColor", "btnCampusTitleFont",
                                                   "comboCampusTitleBorder", "CBCampusShowTitle",  "tbCampusAngle",
                                                   "edCampusWidth"};
    QTest::newRow("escalators") << int(D::TabEscalator)
                                << QStringList{"edEscTitleText",        "CBEscalatorTitleColor",
                                               "btnEscalatorTitleFont", "comboEscalatorTitleBorder",
                                               "CBEscalatorShowTitle",  "tbEscalatorAngle",
                                               "edEscalatorWidth"};
    QTest::newRow("overview escalators") << int(D::TabCampusEscalator)
                                         << QStringList{"edCampusEscTitleText",  "CBCampusEscTitleColor",
                                                        "btnCampusEscTitleFont", "comboCampusEscTitleBorder",
                                                        "CBCampusEscShowTitle",  "tbCampusEscAngle",
                                                        "edCampusEscWidth"};
}

// Each tab's title, its colour, font and border, its visibility, the angle and
// the width reach the ticked picture of the tab and no other.
void tst_ElevatorConfigDialog::nameStripTurnAndSizeOnEveryTab()
{
    // Checks that each control takes effect immediately and only on the ticked picture.
    QFETCH(int, kind);
    QFETCH(QStringList, controls);
    // With two pictures per tab, first is the ticked one and last is the bystander.
    const QList<TMonitorImage*> pictures = picturesOfTab(kind);
    TMonitorImage* clicked = pictures.first();
    TMonitorImage* other = pictures.last();
    // Every styled value is turned into text, so one comparison catches a change in any of them.
    const auto state = [](TMonitorImage* p) {
        return QStringList{p->ControlName(),
                           QString::number(p->TxtLayerName()->Color().argb(), 16),
                           p->TxtLayerName()->Font().Name,
                           QString::number(p->TxtLayerName()->RaiseRect()),
                           QString::number(int(p->NameVisible())),
                           QString::number(p->Angle()),
                           QString::number(p->width())};
    };
    const QStringList otherBefore = state(other);
    TfrmElevatorConfigDialog* dialog = showFor(clicked);
    QCOMPARE(dialog->PageControl->currentIndex(), kind);
    auto* title = dialog->findChild<QLineEdit*>(controls[0]);
    QVERIFY(title);
    QCOMPARE(title->text(), clicked->ControlName());

    title->setText(QStringLiteral("Renamed"));
    dialog->findChild<ColorComboBox*>(controls[1])->SetSelected(TColor(0x00FF00));
    PictureFont font;
    font.Name = QStringLiteral("DejaVu Serif");
    // Stored before the click, so the replaced font chooser returns this font.
    m_fontAnswer = font;
    dialog->findChild<QPushButton*>(controls[2])->click();
    auto* border = dialog->findChild<QComboBox*>(controls[3]);
    // The border combo's items are numbers as text, and "-25" is one of them.
    border->setCurrentIndex(border->findText(QStringLiteral("-25")));
    const bool nameVisible = clicked->NameVisible();
    // Where the tab has no such check, the expected visibility stays what it was.
    if (!controls[4].isEmpty())
        dialog->findChild<QCheckBox*>(controls[4])->setChecked(!nameVisible);
    dialog->findChild<QSlider*>(controls[5])->setValue(90);
    const int width = clicked->width();
    // The width is set to 7 more than the current one, so the change is always visible.
    if (!controls[6].isEmpty())
        dialog->findChild<QLineEdit*>(controls[6])->setText(QString::number(width + 7));

    QCOMPARE(clicked->ControlName(), QStringLiteral("Renamed"));
    QCOMPARE(clicked->TxtLayerName()->Color(), TColor32(0xFF00FF00u));
    QCOMPARE(clicked->TxtLayerName()->Font().Name, font.Name);
    QCOMPARE(clicked->TxtLayerName()->RaiseRect(), -25);
    QCOMPARE(clicked->NameVisible(), controls[4].isEmpty() ? nameVisible : !nameVisible);
    QCOMPARE(clicked->Angle(), 90);
    if (!controls[6].isEmpty())
        QCOMPARE(clicked->width(), width + 7);
    // The bystander's snapshot must match the one taken before the dialog was shown.
    QCOMPARE(state(other), otherBefore);
}

// applied says whether the picture takes the text. Letters are rejected, and so are -1 for a width
// and -999 for an angle. On the other hand, -1 is taken as an angle and as a border width.
void tst_ElevatorConfigDialog::numericEdits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("applied");

    using D = TfrmElevatorConfigDialog;
    QTest::newRow("width") << int(D::TabCampus) << "edCampusWidth"
                           << "Width"
                           << "120" << true;
    QTest::newRow("width, letters") << int(D::TabCampus) << "edCampusWidth"
                                    << "Width"
                                    << "abc" << false;
    QTest::newRow("width, -1 means none") << int(D::TabCampus) << "edCampusWidth"
                                          << "Width"
                                          << "-1" << false;
    QTest::newRow("height") << int(D::TabCampusEscalator) << "edCampusEscHeight"
                            << "Height"
                            << "77" << true;
    QTest::newRow("angle, letter") << int(D::TabElevator) << "edEleAngle"
                                   << "Angle"
                                   << "x" << false;
    QTest::newRow("angle, -999 means none") << int(D::TabEscalator) << "edEscalatorAngle"
                                            << "Angle"
                                            << "-999" << false;
    QTest::newRow("angle, -1 is an angle") << int(D::TabCampus) << "edCampusAngle"
                                           << "Angle"
                                           << "-1" << true;
    QTest::newRow("border width, -1 is a width") << int(D::TabCampus) << "edCampusBorderwidth"
                                                 << "BorderWidth"
                                                 << "-1" << true;
    QTest::newRow("update rate") << int(D::TabEscalator) << "edEscalatorUpdate"
                                 << "UpdateRate"
                                 << "250" << true;
    QTest::newRow("margin, letters") << int(D::TabCampusEscalator) << "edCampusEscMargin"
                                     << "MarginHoriz"
                                     << "5px" << false;
    QTest::newRow("margin") << int(D::TabCampusEscalator) << "edCampusEscMargin"
                            << "MarginHoriz"
                            << "3" << true;
    QTest::newRow("base floor") << int(D::TabElevator) << "edEleBaseFloor"
                                << "EGFloorIndex"
                                << "1" << true;
    // A base floor beyond the lift's floors leaves the picture out of the
    // shared scale; it still draws.
    QTest::newRow("base floor beyond the floors") << int(D::TabElevator) << "edEleBaseFloor"
                                                  << "EGFloorIndex"
                                                  << "9" << true;
}

// Puts the whole text into the edit at once and compares what the clicked picture and the other
// picture hold afterwards.
void tst_ElevatorConfigDialog::numericEdits()
{
    QFETCH(int, kind);
    QFETCH(QString, edit);
    QFETCH(QString, property);
    QFETCH(QString, text);
    QFETCH(bool, applied);

    const QList<TMonitorImage*> pictures = picturesOfTab(kind);
    TMonitorImage* clicked = pictures.first();
    TMonitorImage* other = pictures.last();
    TfrmElevatorConfigDialog* dialog = showFor(clicked);
    auto* field = dialog->findChild<QLineEdit*>(edit);
    QVERIFY(field);
    // Read from the picture, and the edit must already show the same number when the dialog opens.
    const int before = valueOf(clicked, property);
    const int otherBefore = valueOf(other, property);
    QCOMPARE(field->text(), QString::number(before));

    // The whole text at once, as pasted: typing applies every step of it.
    field->setText(text);

    // When applied, the expected value is the text read as a number: "120" gives 120 and "-1"
    // gives -1. Otherwise the value from before is kept.
    QCOMPARE(valueOf(clicked, property), applied ? text.toInt() : before);
    QCOMPARE(valueOf(other, property), otherBefore);
    // Only the base floor edit also redraws the picture, including with index 9, which lies beyond
    // the three floors.
    if (property == QLatin1String("EGFloorIndex")) {
        // The shared scale was worked out again and the picture draws.
        QVERIFY(!static_cast<TElevatorImage*>(clicked)->composedImage().isNull());
    }
}

// A width of -1 in this table means the text is rejected: "$40" reads as hexadecimal 64, " 90" as
// 90, and "90px" is refused.
void tst_ElevatorConfigDialog::numbersReadAsTheClientReadsThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("hexadecimal") << "$40" << 64;
    QTest::newRow("leading blank") << " 90" << 90;
    QTest::newRow("trailing letters") << "90px" << -1;
}

// The numeric edits take a number as the inspector's grid and every other
// field of the client do.
void tst_ElevatorConfigDialog::numbersReadAsTheClientReadsThem()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    // The first overview box, the one shown as ticked.
    TMonitorImage* box = picturesOfTab(TfrmElevatorConfigDialog::TabCampus).first();
    const int before = box->width();
    TfrmElevatorConfigDialog* dialog = showFor(box);
    dialog->edCampusWidth->setText(text);
    QCOMPARE(box->width(), width < 0 ? before : width);
}

void tst_ElevatorConfigDialog::angleSliderWritesItsEdit_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("slider");

    using D = TfrmElevatorConfigDialog;
    QTest::newRow("lift pictures") << int(D::TabElevator) << "clbEleSelected"
                                   << "edEleAngle"
                                   << "tbEleAngle";
    QTest::newRow("overview boxes") << int(D::TabCampus) << "clbCampusSelected"
                                    << "edCampusAngle"
                                    << "tbCampusAngle";
    QTest::newRow("escalators") << int(D::TabEscalator) << "clbEscSelected"
                                << "edEscalatorAngle"
                                << "tbEscalatorAngle";
    QTest::newRow("overview escalators") << int(D::TabCampusEscalator) << "clbCampusEscSelected"
                                         << "edCampusEscAngle"
                                         << "tbCampusEscAngle";
}

// Opens on the container tab and ticks every picture of one tab through that list's select-all
// button.
void tst_ElevatorConfigDialog::angleSliderWritesItsEdit()
{
    QFETCH(int, kind);
    QFETCH(QString, list);
    QFETCH(QString, edit);
    QFETCH(QString, slider);

    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    dialog->findChild<QPushButton*>(list + QStringLiteral("SelectAll"))->click();
    auto* bar = dialog->findChild<QSlider*>(slider);
    // The slider covers 0 to 360 degrees.
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 360);
    // The slider writes its value into the edit, and through the edit the angle reaches the ticked
    // pictures.
    bar->setValue(90);
    QCOMPARE(dialog->findChild<QLineEdit*>(edit)->text(), QStringLiteral("90"));
    int turned = 0;
    // Counts every picture in the view at 90, not only this tab's, so the count of 2 shows that no
    // other tab's pictures turned.
    for (TMonitorImage* picture : m_view->findChildren<TMonitorImage*>()) {
        if (picture->Angle() == 90)
            ++turned;
    }
    const QList<TMonitorImage*> pictures = picturesOfTab(kind);
    QCOMPARE(pictures.size(), 2);
    for (TMonitorImage* picture : pictures)
        QCOMPARE(picture->Angle(), 90);
    QCOMPARE(turned, 2);
}

// The view starts with both an embedded picture and a file. Picking a plain colour clears both,
// the file name and the dialog's file edit.
void tst_ElevatorConfigDialog::containerColourDropsTheBackground()
{
    const QString file = writeBitmap(m_dir.filePath("hall.bmp"), Qt::darkCyan);
    QVERIFY(!file.isEmpty());
    QImage embedded(20, 20, QImage::Format_RGB32);
    embedded.fill(Qt::green);
    m_view->SetBackBitmap(embedded);
    m_view->SetBackBitmapFile(file);
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    // A view with a file name shows the box ticked and the file's path in the edit.
    QCOMPARE(dialog->edContBitmapAsFile->text(), file);
    QVERIFY(dialog->cbContBitmapAsFile->isChecked());

    dialog->CBContColor->SetSelected(clYellow);

    QCOMPARE(m_view->Color(), clYellow);
    QVERIFY(m_view->BackBitmap().isNull());
    QVERIFY(m_view->BackgroundBitmap().isNull());
    QCOMPARE(m_view->BackBitmapFile(), QString());
    QCOMPARE(dialog->edContBitmapAsFile->text(), QString());
}

// Ticking "filename only" while only an embedded picture exists drops that picture; picking a file
// then keeps only its name.
void tst_ElevatorConfigDialog::storeAsFilenameOnly()
{
    QImage embedded(20, 20, QImage::Format_RGB32);
    embedded.fill(Qt::green);
    m_view->SetBackBitmap(embedded);
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    QVERIFY(!dialog->cbContBitmapAsFile->isChecked());

    dialog->cbContBitmapAsFile->click();
    QVERIFY(m_view->BackBitmap().isNull());
    QVERIFY(m_view->BackgroundBitmap().isNull());

    // The path the replaced picture chooser will return; the bitmap is 40 × 30.
    m_pictureAnswer = writeBitmap(m_dir.filePath("plan.bmp"), Qt::darkBlue);
    dialog->cbContSetBitmap->click();
    QCOMPARE(m_view->BackBitmapFile(), m_pictureAnswer);
    QCOMPARE(dialog->edContBitmapAsFile->text(), m_pictureAnswer);
    QCOMPARE(m_view->BackgroundBitmap().size(), QSize(40, 30));
    QVERIFY(m_view->BackBitmap().isNull());
    // A view kept by file name writes no embedded picture data into its text.
    QVERIFY(!ViewFileText(m_view.get()).contains(QStringLiteral("BackBitmap.Data")));

    // Unticked, a chosen file is embedded and named nowhere.
    dialog->cbContBitmapAsFile->click();
    // After unticking, a picked file is embedded and the file name is cleared.
    m_pictureAnswer = writeBitmap(m_dir.filePath("wall.bmp"), Qt::darkRed);
    dialog->cbContSetBitmap->click();
    QCOMPARE(m_view->BackBitmapFile(), QString());
    QCOMPARE(m_view->BackBitmap().pixelColor(0, 0), QColor(Qt::darkRed));
}

// Unticking turns the picture loaded from the file into an embedded one, so a saved view keeps it
// even when the file is gone.
void tst_ElevatorConfigDialog::untickingFilenameOnlyEmbedsTheShownPicture()
{
    const QString file = writeBitmap(m_dir.filePath("shown.bmp"), Qt::darkMagenta);
    m_view->SetBackBitmapFile(file);
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    QVERIFY(dialog->cbContBitmapAsFile->isChecked());

    dialog->cbContBitmapAsFile->click();

    QCOMPARE(m_view->BackBitmapFile(), QString());
    QCOMPARE(dialog->edContBitmapAsFile->text(), QString());
    // What the view shows is what a saved view keeps.
    QCOMPARE(m_view->BackgroundBitmap().pixelColor(0, 0), QColor(Qt::darkMagenta));
    const QString saved = m_dir.filePath("view.txt");
    QVERIFY(SaveViewFile(m_view.get(), saved, false));
    // With the file deleted, the reopened view can only take the picture from the saved text.
    QFile::remove(file);
    TElevatorScrollBox reopened;
    QVERIFY(LoadViewFile(&reopened, saved, false));
    // The reopened picture has the 40 × 30 size written by writeBitmap.
    QCOMPARE(reopened.BackBitmap().size(), QSize(40, 30));
    QCOMPARE(reopened.BackgroundBitmap().pixelColor(0, 0), QColor(Qt::darkMagenta));
}

void tst_ElevatorConfigDialog::pickedPictureThatIsNoFile_data()
{
    QTest::addColumn<HostileFiles::Kind>("kind");
    QTest::newRow("FIFO") << HostileFiles::Kind::Fifo;
    QTest::newRow("link to a FIFO") << HostileFiles::Kind::FifoLink;
    QTest::newRow("device") << HostileFiles::Kind::Device;
    QTest::newRow("folder") << HostileFiles::Kind::Folder;
}

// A picked picture is read only from a regular file: a FIFO held the client
// in open() for good. The view keeps the background it has.
void tst_ElevatorConfigDialog::pickedPictureThatIsNoFile()
{
    // Each row puts something other than a regular file at the picked path.
    QFETCH(HostileFiles::Kind, kind);
    QImage embedded(20, 20, QImage::Format_RGB32);
    embedded.fill(Qt::green);
    m_view->SetBackBitmap(embedded);
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    QVERIFY(!dialog->cbContBitmapAsFile->isChecked());
    m_pictureAnswer = m_dir.filePath(QStringLiteral("picked.bmp"));
    // The picked path is created as the row's kind of special file.
    QVERIFY(HostileFiles::make(m_pictureAnswer, kind, 0));

    // While unticked, the pick would embed the file; refused, it leaves the green embedded picture
    // in place.
    dialog->cbContSetBitmap->click();
    QCOMPARE(m_view->BackBitmap().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(m_view->BackgroundBitmap().pixelColor(0, 0), QColor(Qt::green));

    // Named only, it is kept by its name and shows nothing.
    dialog->cbContBitmapAsFile->click();
    // This time the pick is only named, so the path is stored even though nothing can be shown
    // from it.
    dialog->cbContSetBitmap->click();
    QCOMPARE(m_view->BackBitmapFile(), m_pictureAnswer);
    QVERIFY(m_view->BackgroundBitmap().isNull());
}

// A RaiseRect that matches no item leaves the combo's text empty, as the 202 row shows.
void tst_ElevatorConfigDialog::borderCombos_data()
{
    QTest::addColumn<int>("raiseRect");
    QTest::addColumn<QString>("shown");

    QTest::newRow("an item") << -25 << "-25";
    QTest::newRow("a frame colour is no item") << 202 << "";
}

// The second lift has a different border, 50, to check that it stays untouched.
void tst_ElevatorConfigDialog::borderCombos()
{
    QFETCH(int, raiseRect);
    QFETCH(QString, shown);

    const QList<TElevatorImage*> lifts = picturesOf<TElevatorImage>(*m_view);
    lifts[0]->TxtLayerName()->SetRaiseRect(raiseRect);
    lifts[1]->TxtLayerName()->SetRaiseRect(50);
    TfrmElevatorConfigDialog* dialog = showFor(lifts[0]);
    QCOMPARE(dialog->comboEleTitleBorder->currentText(), shown);
    // Showing the dialog fills the combo without writing anything back to the picture.
    QCOMPARE(lifts[0]->TxtLayerName()->RaiseRect(), raiseRect);

    // Typed text is applied to the ticked lift only.
    dialog->comboEleTitleBorder->setCurrentText(QStringLiteral("10"));
    QCOMPARE(lifts[0]->TxtLayerName()->RaiseRect(), 10);
    QCOMPARE(lifts[1]->TxtLayerName()->RaiseRect(), 50);
}

// The row number equals the integer value of the show mode; row 2's text has two spaces before the
// slash.
void tst_ElevatorConfigDialog::showModes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");

    QTest::newRow("normal") << 0 << "Normal";
    QTest::newRow("same height") << 1 << "Real Floor-Differences";
    QTest::newRow("same height, base floor") << 2 << "Real Floor-Differences  / Same Base-Floor";
    QTest::newRow("fixed") << 3 << "Fixed Floor-Distance (symmetric)";
    QTest::newRow("fixed, base floor") << 4 << "Fixed Floor-Distance (symmetric) / Same Base-Floor";
}

void tst_ElevatorConfigDialog::showModes()
{
    QFETCH(int, row);
    QFETCH(QString, text);

    // Start elsewhere, so that every row is a change.
    m_view->SetShowMode(row == 2 ? TShowMode::smFixed : TShowMode::smSameHeightEG);
    // Every row is a change from the starting mode: row 2 starts from fixed mode, and every other
    // row starts from the same-height mode.
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    QCOMPARE(dialog->lbContViewMode->item(row)->text(), text);
    // Selecting a row applies the mode to the view and to every lift picture at once.
    dialog->lbContViewMode->setCurrentRow(row);
    QCOMPARE(int(m_view->ShowMode()), row);
    for (TElevatorImage* picture : picturesOf<TElevatorImage>(*m_view))
        QCOMPARE(int(picture->ShowMode()), row);
}

// Works on the last escalator with type 7, a type the artwork does not have. The second overview
// escalator is ticked by hand as the target of the campus buttons.
void tst_ElevatorConfigDialog::escalatorTestButtonsCycle()
{
    TEscalatorImage* escalator = picturesOf<TEscalatorImage>(*m_view).last();
    TMiniEscalatorImage* arrow = picturesOf<TMiniEscalatorImage>(*m_view).last();
    escalator->SetEscalatorTyp(7);
    TfrmElevatorConfigDialog* dialog = showFor(escalator);
    dialog->clbCampusEscSelected->item(1)->setCheckState(Qt::Checked);

    // The first test button switches between failure and OK; failure shows a grey background,
    // white text and an empty status text.
    dialog->btnDefaultVisual1->click();
    QCOMPARE(escalator->EscalatorStatus(), TEscalatorStatus::esFailure);
    QCOMPARE(escalator->StatusBackColor(), TColor32(0xFF7F7F7Fu));
    QCOMPARE(escalator->StatusFontColor(), TColor(0xFFFFFF));
    QCOMPARE(escalator->StatusText(), QString());
    dialog->btnDefaultVisual1->click();
    QCOMPARE(escalator->EscalatorStatus(), TEscalatorStatus::esOK);

    QList<TEscalatorDrive> drives;
    QList<TEscalatorDrive> arrowDrives;
    QList<int> types;
    // Three rounds; each click of the drive buttons advances up, down, stop, and each click of the
    // type button advances the type.
    for (int step = 0; step < 3; ++step) {
        dialog->btnDefaultVisual2->click();
        drives << escalator->EscalatorDrive();
        dialog->btnCampusEscDefaultVisual2->click();
        arrowDrives << arrow->EscalatorDrive();
        dialog->btnDefaultVisual3->click();
        types << escalator->EscalatorTyp();
    }
    const QList<TEscalatorDrive> cycle{TEscalatorDrive::edUp, TEscalatorDrive::edDown, TEscalatorDrive::edStop};
    QCOMPARE(drives, cycle);
    QCOMPARE(arrowDrives, cycle);
    // A type outside the artworks starts again at the first.
    QCOMPARE(types, QList<int>({0, 1, 2}));
    // A fourth click after type 2 goes back to 0.
    dialog->btnDefaultVisual3->click();
    QCOMPARE(escalator->EscalatorTyp(), 0);

    // The campus failure button reaches only the ticked arrow, so the first one stays OK.
    dialog->btnCampusEscDefaultVisual1->click();
    QCOMPARE(arrow->EscalatorStatus(), TEscalatorStatus::esFailure);
    QCOMPARE(picturesOf<TMiniEscalatorImage>(*m_view).first()->EscalatorStatus(), TEscalatorStatus::esOK);
}

// The chosen font's colour, height and style are all taken over: into the view's name font and
// into the dialog's own ContTitleFont.
void tst_ElevatorConfigDialog::fontChoiceCarriesItsColour()
{
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    PictureFont font;
    font.Name = QStringLiteral("DejaVu Sans");
    font.Height = -20;
    font.Color = clYellow;
    font.Style = PictureFont::fsItalic;
    m_fontAnswer = font;
    dialog->btnContTitleFont->click();
    QCOMPARE(m_view->NameLabelFont(), font);
    QCOMPARE(dialog->ContTitleFont, font);

    TElevatorImage* lift = picturesOf<TElevatorImage>(*m_view).first();
    // The answer is still set, so the same font is applied again, this time to the ticked first
    // lift only.
    showFor(lift);
    dialog->btnEleTitleFont->click();
    QCOMPARE(lift->TxtLayerName()->Font(), font);
    QVERIFY(picturesOf<TElevatorImage>(*m_view).last()->TxtLayerName()->Font() != font);
}

void tst_ElevatorConfigDialog::cancelledChoosersChangeNothing_data()
{
    QTest::addColumn<QString>("control");

    QTest::newRow("title font") << "btnContTitleFont";
    QTest::newRow("picture") << "cbContSetBitmap";
    QTest::newRow("custom colour") << "CBContColorTitle";
}

// Every answer is unset after init, so each chooser counts as cancelled.
void tst_ElevatorConfigDialog::cancelledChoosersChangeNothing()
{
    QFETCH(QString, control);

    QImage embedded(20, 20, QImage::Format_RGB32);
    embedded.fill(Qt::green);
    m_view->SetBackBitmap(embedded);
    m_view->SetNameLabelColor(clNavy);
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    const QString before = ViewFileText(m_view.get());
    const PictureFont keptFont = dialog->ContTitleFont;

    // For the colour combo, item 0 opens the chooser; after the cancel, the combo goes back to the
    // colour it had, Navy.
    if (auto* box = dialog->findChild<ColorComboBox*>(control)) {
        // The first item asks for any colour.
        box->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so the
        // signal is sent by hand.
        emit box->activated(0);
        QCOMPARE(box->Selected(), clNavy);
        QCOMPARE(box->currentText(), QStringLiteral("Navy"));
    } else {
        dialog->findChild<QPushButton*>(control)->click();
    }

    // Exactly one chooser was asked, and neither the view's saved text nor the title font changed.
    QCOMPARE(m_asked, 1);
    QCOMPARE(ViewFileText(m_view.get()), before);
    QCOMPARE(dialog->ContTitleFont, keptFont);
}

void tst_ElevatorConfigDialog::fontDialogKeepsWhatItHasNoControlFor_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("style");
    // The program carries this face in regular and bold, on every machine.
    QTest::newRow("the client's own face")
        << QStringLiteral("Liberation Sans") << (PictureFont::fsBold | PictureFont::fsUnderline);
    // What view files name; the chooser lists no such family.
    QTest::newRow("a view file's face name")
        << QString::fromLatin1(SkyvaneFonts::StripFamily) << int(PictureFont::fsBold);
    QTest::newRow("a face not installed")
        << QStringLiteral("Zarn No Such Face") << (PictureFont::fsItalic | PictureFont::fsStrikeOut);
}

// Uses PictureFontDialog directly, without the replaced choosers. The install step must return an
// empty result before any font is shown.
void tst_ElevatorConfigDialog::fontDialogKeepsWhatItHasNoControlFor()
{
    QFETCH(QString, family);
    QFETCH(int, style);
    QVERIFY(SkyvaneFonts::Install().isEmpty());
    PictureFont font;
    font.Name = family;
    font.Height = -20;
    font.Color = TColor(0x123456);
    font.Style = style;
    font.Charset = 0;
    PictureFontDialog dialog;
    dialog.SetFont(font);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The file name comes from the data tag, with spaces turned into dashes and apostrophes
    // removed: "the client's own face" becomes "font-dialog-the-clients-own-face".
    QVERIFY(
        !Screenshots::save(&dialog, QStringLiteral("font-dialog-") + QString::fromLatin1(QTest::currentDataTag())
                                                                         .replace(QLatin1Char(' '), QLatin1Char('-'))
                                                                         .remove(QLatin1Char('\'')))
             .isEmpty());
    // Unchanged by the user, the font comes back as it went in, whatever the
    // chooser could show of it: the colour from the colour box, the
    // character set untouched.
    PictureFont back = dialog.Font();
    QCOMPARE(back, font);

    // Changing the colour box changes only the colour; the name and the character set stay as they
    // went in.
    dialog.findChild<ColorComboBox*>(QStringLiteral("cbFontColor"))->SetSelected(clRed);
    back = dialog.Font();
    QCOMPARE(back.Color, clRed);
    QCOMPARE(back.Name, family);
    QCOMPARE(back.Charset, 0);

    // What the user picks in the chooser is taken.
    auto* chooser = dialog.findChild<QFontDialog*>();
    QVERIFY(chooser);
    // Underline is set to the opposite of the row's style, so taking the user's pick shows up in
    // the style bits; the size is 14 points.
    QFont picked(QStringLiteral("Liberation Sans"));
    picked.setPointSize(14);
    picked.setUnderline(!(style & PictureFont::fsUnderline));
    chooser->setCurrentFont(picked);
    back = dialog.Font();
    QCOMPARE(back.Name, QStringLiteral("Liberation Sans"));
    QCOMPARE(back.Size(), 14);
    QCOMPARE(bool(back.Style & PictureFont::fsUnderline), !(style & PictureFont::fsUnderline));
}

void tst_ElevatorConfigDialog::followsTheLanguage()
{
    TfrmElevatorConfigDialog* dialog = showFor(nullptr);
    // The last entry keeps only the first word of the colour combo's item 0, its "Custom..." text.
    const auto texts = [dialog] {
        return QStringList{dialog->PageControl->tabText(TfrmElevatorConfigDialog::TabCampus),
                           dialog->cbContBitmapAsFile->text(), dialog->lbContViewMode->item(2)->text(),
                           dialog->findChild<QPushButton*>("clbEleSelectedSelectAll")->text(),
                           dialog->CBContColor->itemText(0).section(QLatin1Char(' '), 0, 0)};
    };
    const QStringList english = texts();
    QCOMPARE(english, QStringList({"Elevator-Campus-Image", "(store Bitmap as Filename only)",
                                   "Real Floor-Differences  / Same Base-Floor", "Select All", "Custom..."}));
    // The application tells its windows of a new language only while its event
    // loop runs, which a test has not: it is told here as it would be there.
    const auto changeLanguage = [dialog](const QString& language) {
        // Switches the translation, then sends the change event straight to the dialog.
        ChangeLanguage(language);
        QEvent change(QEvent::LanguageChange);
        QApplication::sendEvent(dialog, &change);
    };
    changeLanguage(QStringLiteral("de"));
    QCOMPARE(texts(),
             QStringList({"Aufzugs-Übersichtsbild", "(Bitmap nur als Dateiname speichern)",
                          "Reale Etagenabstände  / Gleiche Basis-Etage", "Alle auswählen", "Benutzerdefiniert..."}));
    // The longer texts get their room.
    QTRY_VERIFY(dialog->btnContTitleFont->width() >= dialog->btnContTitleFont->sizeHint().width());
    // Saved while German is shown, after the buttons have grown to fit.
    QVERIFY(!Screenshots::save(dialog, QStringLiteral("tab-0-container-de")).isEmpty());
    // Switching back must give exactly the English texts read at the start.
    changeLanguage(QStringLiteral("en"));
    QCOMPARE(texts(), english);
}

void tst_ElevatorConfigDialog::screenshotsOfEveryTab()
{
    m_view->SetNameLabelText(QStringLiteral("Main Hall"));
    const QList<TElevatorImage*> lifts = picturesOf<TElevatorImage>(*m_view);
    // Opened on the first lift picture, so that the lift tab shows a ticked picture.
    TfrmElevatorConfigDialog* dialog = showFor(lifts.first());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // One name for each tab index; the loop below indexes this array up to the dialog's tab count.
    const char* names[] = {"container", "elevator", "campus", "escalator", "campus-escalator"};
    for (int tab = 0; tab < dialog->PageControl->count(); ++tab) {
        // A screenshot of each tab in turn, named by its index and its name.
        dialog->PageControl->setCurrentIndex(tab);
        QVERIFY(!Screenshots::save(dialog, QStringLiteral("tab-%1-%2").arg(tab).arg(names[tab])).isEmpty());
    }
    // Styled through the dialog: the view as the user sees it afterwards.
    dialog->PageControl->setCurrentIndex(TfrmElevatorConfigDialog::TabContainer);
    // Colours applied through the dialog, as the user would, before the view is photographed.
    dialog->CBContColorTitle->SetSelected(TColor(0x008000));
    dialog->CBContColor->SetSelected(TColor(0xF0CAA6));
    dialog->PageControl->setCurrentIndex(TfrmElevatorConfigDialog::TabElevator);
    dialog->CBEleColor->SetSelected(TColor(0xC0DCC0));
    // The angle is set back to 0, so the lifts stand upright in the view screenshot.
    dialog->tbEleAngle->setValue(0);
    QVERIFY(!Screenshots::save(m_view.get(), QStringLiteral("view-styled")).isEmpty());
}

QTEST_MAIN(tst_ElevatorConfigDialog)
#include "tst_ElevatorConfigDialog.moc"
