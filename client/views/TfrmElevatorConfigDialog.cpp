/*
 * A modal dialog that edits the look of an elevator container and of the pictures inside it,
 * across five tabs: the container itself, elevator pictures, campus lift boxes, escalators and
 * campus escalators. Each time it is shown, it fills every control from the calling container and
 * picture while m_filling is set, so the controls' change signals apply nothing. After that, each
 * change is applied at once, either to the container or to every ticked picture in the tab's check
 * list; OK only closes the dialog. The four picture tabs share one control set, described by
 * PictureTab, wired by connectPictureTab and filled by fillPictureTab, and each tab adds its own
 * extras. SetCallingParent supplies the container and picture before showing; SetChoosers can
 * replace the colour, font and picture choosers.
 */
#include "client/views/TfrmElevatorConfigDialog.h"

#include <utility>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"
#include "client/views/BackgroundPictures.h"
#include "client/views/ColorComboBox.h"
#include "client/views/PictureFontDialog.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/ViewFiles.h"
#include "client/visual/Color32.h"
#include "client/visual/QtDialogs.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TFloorTextOpt.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"

namespace client {

namespace {

// One set shared by every dialog in the process. Members left empty are replaced by defaults in
// choosers(), not here.
ConfigDialogChoosers g_choosers;

// The border choices are held as text; setBorderCombo selects by exact text match.
const QStringList BorderItems{QStringLiteral("50"),  QStringLiteral("25"),  QStringLiteral("10"), QStringLiteral("0"),
                              QStringLiteral("-10"), QStringLiteral("-25"), QStringLiteral("-50")};

// Each number edit treats one value as "no value". -1 is used for borders, sizes, margins, update
// rates and the base floor. -999 is used for angles and the campus border width, so -1 can be
// applied there.
constexpr int NoNumber = -1;
constexpr int NoAngle = -999;
constexpr int MaxAngle = 360;
// The combo offers levels 0 to 12, and the item index is the level.
constexpr int ZoomLevels = 13;

// The edit's number, read as every number the user types into the client,
// unless it holds none or the value that stands for none.
std::optional<int> numberIn(const QString& text, int none)
{
    // For example, "25" gives 25, while "abc", "" or "-" gives nothing. With none = -1, "-1" also
    // gives nothing, so a half-typed edit applies nothing.
    int value = 0;
    if (!ClientConvert::tryStrToInt(text, value) || value == none)
        return std::nullopt;
    return value;
}

// The pictures keep their layer placement to themselves and run it when
// their size changes; a new font or border must be placed the same way.
struct LayoutAccess : TMonitorImage
{
    using TMonitorImage::Resized;
};

// LayoutAccess exists only to name the protected Resized as a member pointer. Calling through it
// runs Resized on this picture from outside the class.
void relayout(TMonitorImage* picture)
{
    (picture->*(&LayoutAccess::Resized))();
}

template <class Picture> bool isKind(TMonitorImage* picture)
{
    // Used as the kind filter for fillList. qobject_cast yields null for a null or foreign
    // picture, which gives false.
    return qobject_cast<Picture*>(picture) != nullptr;
}

template <class Picture> QList<Picture*> only(const QList<TMonitorImage*>& pictures)
{
    // Keeps the pictures of one class in their order and drops the rest.
    QList<Picture*> list;
    for (TMonitorImage* picture : pictures) {
        if (auto* one = qobject_cast<Picture*>(picture))
            list.append(one);
    }
    return list;
}

QLineEdit* newEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QCheckBox* newCheck(QWidget* parent, const char* name, const QString& caption)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* newButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default, Enter in an edit does not press a nearby button; only btnOK is the
    // default.
    button->setAutoDefault(false);
    return button;
}

QComboBox* newBorderCombo(QWidget* parent, const char* name)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->addItems(BorderItems);
    return combo;
}

QSlider* newAngleSlider(QWidget* parent, const char* name)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QLatin1String(name));
    // A range of 0 to 360 degrees. setValue clamps anything outside it, which setAngle relies on.
    slider->setRange(0, MaxAngle);
    slider->setPageStep(45);
    slider->setTickInterval(45);
    slider->setTickPosition(QSlider::TicksBelow);
    return slider;
}

QRadioButton* newRadio(QWidget* parent, const char* name, const QString& caption)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

QListWidget* newCheckList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setMinimumWidth(170);
    return list;
}

// The check list and the three buttons under it.
QWidget* checkListColumn(QWidget* parent, QListWidget* list)
{
    auto* column = new QWidget(parent);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list, 1);
    const QString base = list->objectName();
    // QT_TRANSLATE_NOOP leaves the English text on the buttons; keepSourceTexts and retranslateUi
    // translate it later in the dialog's context.
    QPushButton* all = newButton(column, "", QT_TRANSLATE_NOOP("client::TfrmElevatorConfigDialog", "Select All"));
    QPushButton* none = newButton(column, "", QT_TRANSLATE_NOOP("client::TfrmElevatorConfigDialog", "De-Select All"));
    QPushButton* invert =
        newButton(column, "", QT_TRANSLATE_NOOP("client::TfrmElevatorConfigDialog", "Invert Selection"));
    // The buttons are named after their list, for example "clbEleSelected" gives
    // "clbEleSelectedSelectAll".
    all->setObjectName(base + QStringLiteral("SelectAll"));
    none->setObjectName(base + QStringLiteral("DeSelectAll"));
    invert->setObjectName(base + QStringLiteral("InvertSelection"));
    layout->addWidget(all);
    layout->addWidget(none);
    layout->addWidget(invert);
    // The list is the context, so the handler goes away with the list.
    QObject::connect(all, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i) {
            // Select All and Invert skip disabled items, while De-Select All unchecks every item.
            if (list->item(i)->flags() & Qt::ItemIsEnabled)
                list->item(i)->setCheckState(Qt::Checked);
        }
    });
    QObject::connect(none, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
    });
    QObject::connect(invert, &QPushButton::clicked, list, [list] {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            if (item->flags() & Qt::ItemIsEnabled)
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        }
    });
    return column;
}

QWidget* angleRow(QWidget* parent, QLineEdit* edit, QSlider* slider)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    edit->setMaximumWidth(60);
    layout->addWidget(edit);
    layout->addWidget(slider, 1);
    return row;
}

QWidget* withButton(QWidget* parent, QWidget* field, QPushButton* button)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(button);
    return row;
}

// A value not in BorderItems makes findText return -1, which leaves the combo with no selection.
// For example, a raise of 5 shows nothing.
void setBorderCombo(QComboBox* combo, int raiseRect)
{
    combo->setCurrentIndex(combo->findText(QString::number(raiseRect)));
}

void setAngle(QSlider* slider, QLineEdit* edit, int angle)
{
    // The edit takes the slider's value, so it shows the clamped number: 400 gives "360" and -10
    // gives "0".
    slider->setValue(angle);
    edit->setText(QString::number(slider->value()));
}

} // namespace

TfrmElevatorConfigDialog::TfrmElevatorConfigDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmElevatorConfigDialog"));
    setWindowTitle(QStringLiteral("frmElevatorConfigDialog"));
    setModal(true);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Tabs must be added in the order of the Tab enum, because FillControls passes a Tab value
    // straight to setCurrentIndex.
    PageControl->addTab(buildContainerTab(), QT_TR_NOOP("Elevator-Container"));
    PageControl->addTab(buildElevatorTab(), QT_TR_NOOP("Elevator-Image"));
    PageControl->addTab(buildCampusTab(), QT_TR_NOOP("Elevator-Campus-Image"));
    PageControl->addTab(buildEscalatorTab(), QT_TR_NOOP("Escalator-Image"));
    PageControl->addTab(buildCampusEscalatorTab(), QT_TR_NOOP("Escalator-Campus-Image"));

    btnOK = newButton(this, "btnOK", QT_TR_NOOP("OK"));
    btnOK->setDefault(true);
    // OK only accepts. Every value has already been applied as it changed, and nothing is undone
    // on closing.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    // Wide enough for every tab's caption.
    setMinimumWidth(PageControl->tabBar()->sizeHint().width() + 40);

    // The chooser is looked up through choosers() on each call, so a later SetChoosers also
    // reaches boxes that already exist.
    const auto colorChooser = [this](QWidget* owner, TColor initial) -> std::optional<TColor> {
        return choosers().Color(owner, initial);
    };
    // This runs after all five tabs are built, so it finds every ColorComboBox on them.
    for (ColorComboBox* box : findChildren<ColorComboBox*>())
        box->SetChooser(colorChooser);

    connectContainerTab();
    connectElevatorTab();
    connectCampusTab();
    connectEscalatorTab();
    connectCampusEscalatorTab();
    // The source texts are recorded while the controls still hold their English strings. After
    // retranslateUi they hold translations, which could no longer serve as lookup keys.
    keepSourceTexts();
    retranslateUi();
}

TfrmElevatorConfigDialog::~TfrmElevatorConfigDialog() = default;

ConfigDialogChoosers TfrmElevatorConfigDialog::SetChoosers(ConfigDialogChoosers Value)
{
    // The previous set is returned, so a later call can restore it.
    return std::exchange(g_choosers, std::move(Value));
}

ConfigDialogChoosers TfrmElevatorConfigDialog::choosers() const
{
    // Works on a copy: unset members are filled for this use only, and g_choosers stays as it was.
    ConfigDialogChoosers use = g_choosers;
    if (!use.Color)
        use.Color = &ColorComboBox::AskPlatform;
    if (!use.Font)
        use.Font = &PictureFontDialog::Choose;
    if (!use.Picture) {
        use.Picture = [](QWidget* parent) {
            // An empty file name, as on a cancelled dialog, is treated by cbContSetBitmapClick as
            // nothing chosen.
            return QtDialogs::getOpenFileName(parent, QString(), QString(), tr("Bitmap (*.bmp)"));
        };
    }
    return use;
}

// --- Texts -----------------------------------------------------------------------

// The controls are built with their English texts; these are kept, so the
// texts follow every later change of the language.
void TfrmElevatorConfigDialog::keepSourceTexts()
{
    // Only widgets that already have text are recorded. A widget whose text is first set later is
    // not retranslated.
    for (QWidget* widget : findChildren<QWidget*>()) {
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            text = label->text();
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            text = group->title();
        if (!text.isEmpty())
            m_sourceTexts.append({widget, text});
    }
    // Tab captions and show-mode rows are kept by index. retranslateUi restores them by the same
    // index, relying on the five rows added in buildContainerTab.
    for (int tab = 0; tab < PageControl->count(); ++tab)
        m_tabSources.append(PageControl->tabText(tab));
    for (int row = 0; row < lbContViewMode->count(); ++row)
        m_showModeSources.append(lbContViewMode->item(row)->text());
}

void TfrmElevatorConfigDialog::retranslateUi()
{
    // tr is looked up in this class's context; a string with no translation comes back as its
    // source.
    const auto translated = [](const QString& source) { return tr(source.toUtf8().constData()); };
    for (const auto& [widget, source] : std::as_const(m_sourceTexts)) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(translated(source));
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(translated(source));
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(translated(source));
    }
    for (int tab = 0; tab < m_tabSources.size(); ++tab)
        PageControl->setTabText(tab, translated(m_tabSources[tab]));
    for (int row = 0; row < m_showModeSources.size(); ++row)
        lbContViewMode->item(row)->setText(translated(m_showModeSources[row]));
}

void TfrmElevatorConfigDialog::changeEvent(QEvent* event)
{
    // Retranslation runs before the event is passed on to QDialog.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

// --- Building --------------------------------------------------------------------

QWidget* TfrmElevatorConfigDialog::buildContainerTab()
{
    // The page has no parent here; addTab later makes the tab widget its owner.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsContainer"));
    edContTitleText = newEdit(page, "edContTitleText");
    CBContShowTitle = newCheck(page, "CBContShowTitle", QT_TR_NOOP("Show Container-Title:"));
    btnContTitleFont = newButton(page, "btnContTitleFont", QT_TR_NOOP("Set Title-Font"));
    CBContColorTitle = new ColorComboBox(page);
    CBContColorTitle->setObjectName(QStringLiteral("CBContColorTitle"));
    CBContColor = new ColorComboBox(page);
    CBContColor->setObjectName(QStringLiteral("CBContColor"));
    cbContSetBitmap = newButton(page, "cbContSetBitmap", QT_TR_NOOP("Use Bitmap"));
    CBContStretchBitmap = newCheck(page, "CBContStretchBitmap", QT_TR_NOOP("Stretch Bitmap to Fullscreen"));
    CBContBorder = newCheck(page, "CBContBorder", QT_TR_NOOP("Border"));
    cbContBitmapAsFile = newCheck(page, "cbContBitmapAsFile", QT_TR_NOOP("(store Bitmap as Filename only)"));
    edContBitmapAsFile = newEdit(page, "edContBitmapAsFile");
    lbContViewMode = new QListWidget(page);
    lbContViewMode->setObjectName(QStringLiteral("lbContViewMode"));
    // The row order is the TShowMode order. connectContainerTab casts the row to TShowMode, and
    // fillContainerTab selects int(ShowMode()).
    lbContViewMode->addItems({QT_TR_NOOP("Normal"), QT_TR_NOOP("Real Floor-Differences"),
                              QT_TR_NOOP("Real Floor-Differences  / Same Base-Floor"),
                              QT_TR_NOOP("Fixed Floor-Distance (symmetric)"),
                              QT_TR_NOOP("Fixed Floor-Distance (symmetric) / Same Base-Floor")});
    // Five rows plus 8 pixels for the frame, so every mode is visible without scrolling.
    lbContViewMode->setMaximumHeight(lbContViewMode->sizeHintForRow(0) * 5 + 8);

    auto* title = new QGroupBox(QT_TR_NOOP("Title"), page);
    auto* titleForm = new QFormLayout(title);
    titleForm->addRow(QT_TR_NOOP("Container-Title:"), edContTitleText);
    titleForm->addRow(CBContShowTitle);
    titleForm->addRow(QT_TR_NOOP("Background Color Title:"), withButton(title, CBContColorTitle, btnContTitleFont));

    auto* background = new QGroupBox(QT_TR_NOOP("Background"), page);
    auto* backForm = new QFormLayout(background);
    backForm->addRow(QT_TR_NOOP("Background Color:"), CBContColor);
    backForm->addRow(withButton(background, cbContBitmapAsFile, cbContSetBitmap));
    backForm->addRow(edContBitmapAsFile);
    backForm->addRow(CBContStretchBitmap);
    backForm->addRow(CBContBorder);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(title);
    layout->addWidget(background);
    layout->addWidget(new QLabel(QT_TR_NOOP("Show-Mode off all contained Elevators:"), page));
    layout->addWidget(lbContViewMode);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmElevatorConfigDialog::buildElevatorTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsElevator"));
    clbEleSelected = newCheckList(page, "clbEleSelected");
    // The box is written through a reference to the member pointer, so each named member is set in
    // place.
    const auto colorBox = [page](ColorComboBox*& box, const char* name) {
        box = new ColorComboBox(page);
        box->setObjectName(QLatin1String(name));
    };
    colorBox(CBEleColor, "CBEleColor");
    colorBox(CBEleShaftColor, "CBEleShaftColor");
    colorBox(CBEleRopeColor, "CBEleRopeColor");
    colorBox(CBEleSHKColor, "CBEleSHKColor");
    colorBox(CBEleFloorlineColor, "CBEleFloorlineColor");
    colorBox(CBEleBaseFloorColor, "CBEleBaseFloorColor");
    colorBox(CBEleTitleColor, "CBEleTitleColor");
    btnEleFloorlineFont = newButton(page, "btnEleFloorlineFont", QT_TR_NOOP("Font"));
    btnEleTitleFont = newButton(page, "btnEleTitleFont", QT_TR_NOOP("Font"));
    edEleAngle = newEdit(page, "edEleAngle");
    tbEleAngle = newAngleSlider(page, "tbEleAngle");
    edEleTitleText = newEdit(page, "edEleTitleText");
    comboEleTitleBorder = newBorderCombo(page, "comboEleTitleBorder");
    comboEleStatusBorder = newBorderCombo(page, "comboEleStatusBorder");
    comboEleZoomlevel = new QComboBox(page);
    comboEleZoomlevel->setObjectName(QStringLiteral("comboEleZoomlevel"));
    // Items "0" to "12"; connectElevatorTab uses the index, not the text, as the zoom level.
    for (int level = 0; level < ZoomLevels; ++level)
        comboEleZoomlevel->addItem(QString::number(level));
    CBEleThickFloorLines = newCheck(page, "CBEleThickFloorLines", QT_TR_NOOP("Thick Floorlines"));
    CBEleShowShaftHeight = newCheck(page, "CBEleShowShaftHeight", QT_TR_NOOP("Show Shaftheight (mm)"));
    edEleBaseFloor = newEdit(page, "edEleBaseFloor");

    auto* colors = new QGroupBox(QT_TR_NOOP("Colors"), page);
    auto* colorForm = new QFormLayout(colors);
    colorForm->addRow(QT_TR_NOOP("Background:"), CBEleColor);
    colorForm->addRow(QT_TR_NOOP("Shaft:"), CBEleShaftColor);
    colorForm->addRow(QT_TR_NOOP("Rope/Grayed  Shaft:"), CBEleRopeColor);
    colorForm->addRow(QT_TR_NOOP("SHK:"), CBEleSHKColor);
    colorForm->addRow(QT_TR_NOOP("Floor-Lines:"), withButton(colors, CBEleFloorlineColor, btnEleFloorlineFont));
    colorForm->addRow(QT_TR_NOOP("Base-Floor:"), CBEleBaseFloorColor);
    colorForm->addRow(QT_TR_NOOP("Title:"), withButton(colors, CBEleTitleColor, btnEleTitleFont));

    auto* borders = new QGroupBox(QT_TR_NOOP("Borders :"), page);
    auto* borderForm = new QFormLayout(borders);
    borderForm->addRow(QT_TR_NOOP("Title:"), comboEleTitleBorder);
    borderForm->addRow(QT_TR_NOOP("Status:"), comboEleStatusBorder);

    auto* fields = new QWidget(page);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QT_TR_NOOP("Title :"), edEleTitleText);
    form->addRow(QT_TR_NOOP("Angle:"), angleRow(fields, edEleAngle, tbEleAngle));
    form->addRow(QT_TR_NOOP("Zoomlevel :"), comboEleZoomlevel);
    form->addRow(QT_TR_NOOP("Base-Floor (Count from Floor 0) :"), edEleBaseFloor);
    form->addRow(CBEleThickFloorLines);
    form->addRow(CBEleShowShaftHeight);

    auto* right = new QVBoxLayout;
    right->addWidget(colors);
    right->addWidget(borders);
    right->addWidget(fields);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(checkListColumn(page, clbEleSelected));
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfrmElevatorConfigDialog::buildCampusTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCampus"));
    clbCampusSelected = newCheckList(page, "clbCampusSelected");
    const auto colorBox = [page](ColorComboBox*& box, const char* name) {
        box = new ColorComboBox(page);
        box->setObjectName(QLatin1String(name));
    };
    colorBox(CBCampusTitleColor, "CBCampusTitleColor");
    colorBox(CBCampusNoneColor, "CBCampusNoneColor");
    colorBox(CBCampusUpColor, "CBCampusUpColor");
    colorBox(CBCampusDownColor, "CBCampusDownColor");
    btnCampusTitleFont = newButton(page, "btnCampusTitleFont", QT_TR_NOOP("Font"));
    btnCampusFont = newButton(page, "btnCampusFont", QT_TR_NOOP("Text-Font "));
    CBCampusShowTitle = newCheck(page, "CBCampusShowTitle", QT_TR_NOOP("Show Title:"));
    comboCampusTitleBorder = newBorderCombo(page, "comboCampusTitleBorder");
    edCampusWidth = newEdit(page, "edCampusWidth");
    edCampusHeight = newEdit(page, "edCampusHeight");
    edCampusTitleText = newEdit(page, "edCampusTitleText");
    edCampusAngle = newEdit(page, "edCampusAngle");
    tbCampusAngle = newAngleSlider(page, "tbCampusAngle");
    edCampusBorderwidth = newEdit(page, "edCampusBorderwidth");
    rbCampusDirection = newRadio(page, "rbCampusDirection", QT_TR_NOOP("Direction"));
    rbCampusState = newRadio(page, "rbCampusState", QT_TR_NOOP("State"));
    rbCampusCurrentFloor = newRadio(page, "rbCampusCurrentFloor", QT_TR_NOOP("Current Floor"));
    rbCampusTitle = newRadio(page, "rbCampusTitle", QT_TR_NOOP("Title"));
    rbCampusNothing = newRadio(page, "rbCampusNothing", QT_TR_NOOP("Nothing"));

    // Each fill colour means a direction or a state, as the box is set to show.
    auto* colors = new QGroupBox(QT_TR_NOOP("Colors"), page);
    auto* grid = new QGridLayout(colors);
    grid->addWidget(new QLabel(QT_TR_NOOP("Title:"), colors), 0, 0);
    grid->addWidget(withButton(colors, CBCampusTitleColor, btnCampusTitleFont), 0, 1, 1, 2);
    grid->addWidget(new QLabel(QT_TR_NOOP("No Direction:"), colors), 1, 0);
    grid->addWidget(CBCampusNoneColor, 1, 1);
    grid->addWidget(new QLabel(QT_TR_NOOP("Normal State:"), colors), 1, 2);
    grid->addWidget(new QLabel(QT_TR_NOOP("UP Direction:"), colors), 2, 0);
    grid->addWidget(CBCampusUpColor, 2, 1);
    grid->addWidget(new QLabel(QT_TR_NOOP("Special State:"), colors), 2, 2);
    grid->addWidget(new QLabel(QT_TR_NOOP("Down Direction:"), colors), 3, 0);
    grid->addWidget(CBCampusDownColor, 3, 1);
    grid->addWidget(new QLabel(QT_TR_NOOP("Alert State:"), colors), 3, 2);
    // The text-font button sits under the colour column, apart from the title font.
    grid->addWidget(btnCampusFont, 4, 1);

    auto* shows = new QGroupBox(QT_TR_NOOP("Background-Color shows:"), page);
    auto* showsLayout = new QHBoxLayout(shows);
    showsLayout->addWidget(rbCampusDirection);
    showsLayout->addWidget(rbCampusState);
    auto* text = new QGroupBox(QT_TR_NOOP("Text in Box shows :"), page);
    auto* textLayout = new QHBoxLayout(text);
    textLayout->addWidget(rbCampusCurrentFloor);
    textLayout->addWidget(rbCampusTitle);
    textLayout->addWidget(rbCampusNothing);

    auto* fields = new QWidget(page);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QT_TR_NOOP("Title (as Window-Header) :"), edCampusTitleText);
    form->addRow(CBCampusShowTitle);
    form->addRow(QT_TR_NOOP("Border Title:"), comboCampusTitleBorder);
    form->addRow(QT_TR_NOOP("Width"), edCampusWidth);
    form->addRow(QT_TR_NOOP("Height"), edCampusHeight);
    form->addRow(QT_TR_NOOP("Angle:"), angleRow(fields, edCampusAngle, tbCampusAngle));
    form->addRow(QT_TR_NOOP("Border-Width:"), edCampusBorderwidth);

    auto* right = new QVBoxLayout;
    right->addWidget(colors);
    right->addWidget(fields);
    right->addWidget(shows);
    right->addWidget(text);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(checkListColumn(page, clbCampusSelected));
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfrmElevatorConfigDialog::buildEscalatorTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsEscalator"));
    clbEscSelected = newCheckList(page, "clbEscSelected");
    edEscTitleText = newEdit(page, "edEscTitleText");
    CBEscalatorTitleColor = new ColorComboBox(page);
    CBEscalatorTitleColor->setObjectName(QStringLiteral("CBEscalatorTitleColor"));
    btnEscalatorTitleFont = newButton(page, "btnEscalatorTitleFont", QT_TR_NOOP("Font"));
    CBEscalatorShowTitle = newCheck(page, "CBEscalatorShowTitle", QT_TR_NOOP("Show Title:"));
    CBEscalatorShowStatus = newCheck(page, "CBEscalatorShowStatus", QT_TR_NOOP("Show Status:"));
    comboEscalatorTitleBorder = newBorderCombo(page, "comboEscalatorTitleBorder");
    edEscalatorWidth = newEdit(page, "edEscalatorWidth");
    edEscalatorHeight = newEdit(page, "edEscalatorHeight");
    edEscalatorUpdate = newEdit(page, "edEscalatorUpdate");
    edEscalatorAngle = newEdit(page, "edEscalatorAngle");
    tbEscalatorAngle = newAngleSlider(page, "tbEscalatorAngle");
    btnDefaultVisual1 = newButton(page, "btnDefaultVisual1", QT_TR_NOOP("OK / Fail"));
    btnDefaultVisual2 = newButton(page, "btnDefaultVisual2", QT_TR_NOOP("Stop/Up/Down"));
    btnDefaultVisual3 = newButton(page, "btnDefaultVisual3", QT_TR_NOOP("Escalator-Typ"));

    auto* fields = new QWidget(page);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QT_TR_NOOP("Title :"), edEscTitleText);
    form->addRow(QT_TR_NOOP("Title:"), withButton(fields, CBEscalatorTitleColor, btnEscalatorTitleFont));
    form->addRow(CBEscalatorShowTitle);
    form->addRow(CBEscalatorShowStatus);
    form->addRow(QT_TR_NOOP("Border Title:"), comboEscalatorTitleBorder);
    form->addRow(QT_TR_NOOP("Width"), edEscalatorWidth);
    form->addRow(QT_TR_NOOP("Height"), edEscalatorHeight);
    form->addRow(QT_TR_NOOP("Updates (ms)"), edEscalatorUpdate);
    form->addRow(QT_TR_NOOP("Angle:"), angleRow(fields, edEscalatorAngle, tbEscalatorAngle));

    auto* test = new QGroupBox(QT_TR_NOOP("Test"), page);
    auto* testLayout = new QHBoxLayout(test);
    testLayout->addWidget(btnDefaultVisual1);
    testLayout->addWidget(btnDefaultVisual2);
    testLayout->addWidget(btnDefaultVisual3);

    auto* right = new QVBoxLayout;
    right->addWidget(fields);
    right->addWidget(test);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(checkListColumn(page, clbEscSelected));
    layout->addLayout(right, 1);
    return page;
}

QWidget* TfrmElevatorConfigDialog::buildCampusEscalatorTab()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsCampusEscalator"));
    clbCampusEscSelected = newCheckList(page, "clbCampusEscSelected");
    edCampusEscTitleText = newEdit(page, "edCampusEscTitleText");
    CBCampusEscTitleColor = new ColorComboBox(page);
    CBCampusEscTitleColor->setObjectName(QStringLiteral("CBCampusEscTitleColor"));
    btnCampusEscTitleFont = newButton(page, "btnCampusEscTitleFont", QT_TR_NOOP("Font"));
    CBCampusEscShowTitle = newCheck(page, "CBCampusEscShowTitle", QT_TR_NOOP("Show Title:"));
    comboCampusEscTitleBorder = newBorderCombo(page, "comboCampusEscTitleBorder");
    edCampusEscWidth = newEdit(page, "edCampusEscWidth");
    edCampusEscHeight = newEdit(page, "edCampusEscHeight");
    edCampusEscAngle = newEdit(page, "edCampusEscAngle");
    tbCampusEscAngle = newAngleSlider(page, "tbCampusEscAngle");
    edCampusEscMargin = newEdit(page, "edCampusEscMargin");
    edCampusEscTopTxt = newEdit(page, "edCampusEscTopTxt");
    edCampusEscBottomTxt = newEdit(page, "edCampusEscBottomTxt");
    btnCampusEscDefaultVisual1 = newButton(page, "btnCampusEscDefaultVisual1", QT_TR_NOOP("OK / Fail"));
    btnCampusEscDefaultVisual2 = newButton(page, "btnCampusEscDefaultVisual2", QT_TR_NOOP("Stop/Up/Down"));
    btnCampusEscRepaint = newButton(page, "btnCampusEscRepaint", QT_TR_NOOP("Repaint Background"));

    auto* fields = new QWidget(page);
    auto* form = new QFormLayout(fields);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(QT_TR_NOOP("Title :"), edCampusEscTitleText);
    form->addRow(QT_TR_NOOP("Title:"), withButton(fields, CBCampusEscTitleColor, btnCampusEscTitleFont));
    form->addRow(CBCampusEscShowTitle);
    form->addRow(QT_TR_NOOP("Border Title:"), comboCampusEscTitleBorder);
    form->addRow(QT_TR_NOOP("Width"), edCampusEscWidth);
    form->addRow(QT_TR_NOOP("Height"), edCampusEscHeight);
    form->addRow(QT_TR_NOOP("Angle:"), angleRow(fields, edCampusEscAngle, tbCampusEscAngle));
    form->addRow(QT_TR_NOOP("Margin :"), edCampusEscMargin);
    form->addRow(QT_TR_NOOP("Top-Floortext:"), edCampusEscTopTxt);
    form->addRow(QT_TR_NOOP("Bottom-Floortext:"), edCampusEscBottomTxt);

    auto* test = new QGroupBox(QT_TR_NOOP("Test"), page);
    auto* testLayout = new QHBoxLayout(test);
    testLayout->addWidget(btnCampusEscDefaultVisual1);
    testLayout->addWidget(btnCampusEscDefaultVisual2);
    testLayout->addWidget(btnCampusEscRepaint);

    auto* right = new QVBoxLayout;
    right->addWidget(fields);
    right->addWidget(test);
    right->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(checkListColumn(page, clbCampusEscSelected));
    layout->addLayout(right, 1);
    return page;
}

// --- Applying ----------------------------------------------------------------------

QList<TMonitorImage*> TfrmElevatorConfigDialog::ticked(const QListWidget* List,
                                                       const QList<QPointer<TMonitorImage>>& Items) const
{
    QList<TMonitorImage*> pictures;
    // Row i of the list is paired with Items[i], and the loop stops at the shorter of the two. A
    // ticked picture that has been deleted is null in its QPointer and is skipped.
    for (int i = 0; i < List->count() && i < Items.size(); ++i) {
        if (List->item(i)->checkState() == Qt::Checked && Items[i])
            pictures.append(Items[i]);
    }
    return pictures;
}

std::optional<PictureFont> TfrmElevatorConfigDialog::chooseFont(PictureFont& Kept)
{
    // Kept is the starting font, and it is replaced only when a font is chosen. On cancel, both
    // Kept and the pictures stay unchanged.
    const std::optional<PictureFont> chosen = choosers().Font(this, Kept);
    if (chosen)
        Kept = *chosen;
    return chosen;
}

void TfrmElevatorConfigDialog::connectContainerTab()
{
    // Every handler that applies a value waits while the controls are filled.
    const auto container = [this]() -> TElevatorScrollBox* { return m_filling ? nullptr : m_callingContainer.data(); };
    connect(edContTitleText, &QLineEdit::textChanged, this, [container](const QString& text) {
        if (TElevatorScrollBox* box = container())
            box->SetNameLabelText(text);
    });
    connect(CBContShowTitle, &QCheckBox::toggled, this, [container](bool on) {
        if (TElevatorScrollBox* box = container())
            box->SetNameLabelVisible(on);
    });
    connect(btnContTitleFont, &QPushButton::clicked, this, [this, container] {
        TElevatorScrollBox* box = container();
        if (!box)
            return;
        // The chosen font also becomes ContTitleFont, which is the starting point for the next
        // choice.
        if (const std::optional<PictureFont> font = chooseFont(ContTitleFont))
            box->SetNameLabelFont(*font);
    });
    connect(CBContColorTitle, &ColorComboBox::colorChanged, this, [container](TColor color) {
        if (TElevatorScrollBox* box = container())
            box->SetNameLabelColor(color);
    });
    // The background colour, the bitmap button and the as-file box have named slots, because each
    // one changes more than one container value.
    connect(CBContColor, &ColorComboBox::colorChanged, this, &TfrmElevatorConfigDialog::CBContColorChange);
    connect(cbContSetBitmap, &QPushButton::clicked, this, &TfrmElevatorConfigDialog::cbContSetBitmapClick);
    connect(CBContStretchBitmap, &QCheckBox::toggled, this, [container](bool on) {
        if (TElevatorScrollBox* box = container())
            box->SetStretch(on);
    });
    connect(CBContBorder, &QCheckBox::toggled, this, [container](bool on) {
        if (TElevatorScrollBox* box = container())
            box->SetBorderStyle(on ? TBorderStyle::bsSingle : TBorderStyle::bsNone);
    });
    connect(cbContBitmapAsFile, &QCheckBox::toggled, this, &TfrmElevatorConfigDialog::cbContBitmapAsFileClick);
    connect(edContBitmapAsFile, &QLineEdit::textChanged, this, [container](const QString& text) {
        if (TElevatorScrollBox* box = container())
            box->SetBackBitmapFile(text);
    });
    connect(lbContViewMode, &QListWidget::currentRowChanged, this, [container](int row) {
        TElevatorScrollBox* box = container();
        // Row -1, from a cleared list, and rows past smFixedEG change nothing.
        if (box && row >= 0 && row <= int(TShowMode::smFixedEG))
            box->SetShowMode(TShowMode(row));
    });
}

void TfrmElevatorConfigDialog::CBContColorChange(TColor Color)
{
    // The same guard as the lambdas: nothing is applied while filling or without a container.
    if (m_filling || !m_callingContainer)
        return;
    // A colour replaces the background picture, wherever it came from.
    m_callingContainer->SetBackBitmap(QImage());
    m_callingContainer->SetBackBitmapFile(QString());
    edContBitmapAsFile->clear();
    // The colour is set last, after both kinds of background picture are gone.
    m_callingContainer->SetColor(Color);
}

void TfrmElevatorConfigDialog::cbContSetBitmapClick()
{
    if (m_filling || !m_callingContainer)
        return;
    // The picture chooser is asked only once the guard has passed.
    const QString file = choosers().Picture(this);
    if (file.isEmpty())
        return;
    // In file-name mode, the chosen name is handed to the container and shown in the edit; the
    // file is not read here.
    if (cbContBitmapAsFile->isChecked()) {
        m_callingContainer->SetBackBitmapFile(file);
        edContBitmapAsFile->setText(file);
        return;
    }
    // Read only as a regular file: a FIFO picked here would hold the program.
    QString error;
    // If the picture cannot be read, the reason is logged and the background stays as it was.
    if (const std::optional<QImage> picture = BackgroundPictures::fromFile(file, &error))
        m_callingContainer->SetBackBitmap(*picture);
    else
        qCWarning(lcClientViews).noquote() << "picture" << file << "cannot be read:" << error;
}

void TfrmElevatorConfigDialog::cbContBitmapAsFileClick(bool Checked)
{
    if (m_filling || !m_callingContainer)
        return;
    // Switching to file-name mode drops the embedded picture, leaving the file name to describe
    // the background.
    if (Checked) {
        m_callingContainer->SetBackBitmap(QImage());
        return;
    }
    // The file's picture stays on screen when its name goes, so it is embedded:
    // a view saved afterwards keeps what it shows.
    const QImage shown = m_callingContainer->BackgroundBitmap();
    m_callingContainer->SetBackBitmapFile(QString());
    edContBitmapAsFile->clear();
    if (!shown.isNull())
        m_callingContainer->SetBackBitmap(shown);
}

// Describes one picture tab's shared controls for connectPictureTab and fillPictureTab. Members a
// tab lacks stay null: the elevator tab has no ShowTitle, Width or Height, and those steps are
// skipped for it.
TfrmElevatorConfigDialog::PictureTab TfrmElevatorConfigDialog::pictureTab(Tab Which)
{
    switch (Which) {
    case TabElevator:
        return {.List = clbEleSelected,
                .Items = &m_elevators,
                .TitleText = edEleTitleText,
                .TitleColor = CBEleTitleColor,
                .TitleFontButton = btnEleTitleFont,
                .TitleFont = &EleTitleFont,
                .TitleBorder = comboEleTitleBorder,
                .Angle = edEleAngle,
                .AngleBar = tbEleAngle};
    case TabCampus:
        return {.List = clbCampusSelected,
                .Items = &m_campusLifts,
                .TitleText = edCampusTitleText,
                .TitleColor = CBCampusTitleColor,
                .TitleFontButton = btnCampusTitleFont,
                .TitleFont = &CampusTitleFont,
                .TitleBorder = comboCampusTitleBorder,
                .ShowTitle = CBCampusShowTitle,
                .Angle = edCampusAngle,
                .AngleBar = tbCampusAngle,
                .Width = edCampusWidth,
                .Height = edCampusHeight};
    case TabEscalator:
        return {.List = clbEscSelected,
                .Items = &m_escalators,
                .TitleText = edEscTitleText,
                .TitleColor = CBEscalatorTitleColor,
                .TitleFontButton = btnEscalatorTitleFont,
                .TitleFont = &EscalatorTitleFont,
                .TitleBorder = comboEscalatorTitleBorder,
                .ShowTitle = CBEscalatorShowTitle,
                .Angle = edEscalatorAngle,
                .AngleBar = tbEscalatorAngle,
                .Width = edEscalatorWidth,
                .Height = edEscalatorHeight};
    case TabCampusEscalator:
        return {.List = clbCampusEscSelected,
                .Items = &m_campusEscalators,
                .TitleText = edCampusEscTitleText,
                .TitleColor = CBCampusEscTitleColor,
                .TitleFontButton = btnCampusEscTitleFont,
                .TitleFont = &CampusEscTitleFont,
                .TitleBorder = comboCampusEscTitleBorder,
                .ShowTitle = CBCampusEscShowTitle,
                .Angle = edCampusEscAngle,
                .AngleBar = tbCampusEscAngle,
                .Width = edCampusEscWidth,
                .Height = edCampusEscHeight};
    // The container tab has no picture list, so callers pass only the four picture tabs here.
    case TabContainer:
        break;
    }
    // The container's own tab has none of them.
    return {};
}

void TfrmElevatorConfigDialog::forEachTicked(const PictureTab& Controls,
                                             const std::function<void(TMonitorImage*)>& Apply)
{
    // The flag is checked when the change arrives, not when the handler was wired.
    if (m_filling)
        return;
    for (TMonitorImage* picture : ticked(Controls.List, *Controls.Items))
        Apply(picture);
}

void TfrmElevatorConfigDialog::connectFontButton(const PictureTab& Controls, QPushButton* Button, PictureFont* Kept,
                                                 const std::function<void(TMonitorImage*, const PictureFont&)>& Apply)
{
    // Controls is copied into the handler. Kept points to one of the dialog's font members, so it
    // lives as long as the handler does.
    connect(Button, &QPushButton::clicked, this, [this, Controls, Kept, Apply] {
        if (m_filling)
            return;
        if (const std::optional<PictureFont> font = chooseFont(*Kept)) {
            forEachTicked(Controls, [&](TMonitorImage* p) {
                Apply(p, *font);
                // A new font changes the text's size, so each picture places its layers again.
                relayout(p);
            });
        }
    });
}

void TfrmElevatorConfigDialog::connectPictureTab(const PictureTab& Controls)
{
    const auto each = [this, Controls](const std::function<void(TMonitorImage*)>& apply) {
        forEachTicked(Controls, apply);
    };
    // The title text is applied on every keystroke to each ticked picture.
    connect(Controls.TitleText, &QLineEdit::textChanged, this,
            [each](const QString& text) { each([&](TMonitorImage* p) { p->SetControlName(text); }); });
    connect(Controls.TitleColor, &ColorComboBox::colorChanged, this,
            [each](TColor color) { each([&](TMonitorImage* p) { p->TxtLayerName()->SetColor(toColor32(color)); }); });
    connectFontButton(Controls, Controls.TitleFontButton, Controls.TitleFont,
                      [](TMonitorImage* p, const PictureFont& font) { p->TxtLayerName()->SetFont(font); });
    connect(Controls.TitleBorder, &QComboBox::currentTextChanged, this, [each](const QString& text) {
        // Only a number is applied; with these items, "0" sets the title to a raise of 0.
        if (const std::optional<int> raise = numberIn(text, NoNumber)) {
            each([&](TMonitorImage* p) {
                p->TxtLayerName()->SetRaiseRect(*raise);
                relayout(p);
            });
        }
    });
    if (Controls.ShowTitle) {
        connect(Controls.ShowTitle, &QCheckBox::toggled, this, [each](bool on) {
            each([&](TMonitorImage* p) {
                p->SetNameVisible(on);
                relayout(p);
            });
        });
    }
    QLineEdit* angle = Controls.Angle;
    // The slider only writes the edit. The edit's textChanged then applies the angle, so dragging
    // and typing follow one path.
    connect(Controls.AngleBar, &QSlider::valueChanged, angle,
            [angle](int value) { angle->setText(QString::number(value)); });
    connect(angle, &QLineEdit::textChanged, this, [each](const QString& text) {
        // NoAngle serves as the "no value" marker here, so -1 is applied as an angle. A typed
        // value outside 0 to 360 is passed on as it is.
        if (const std::optional<int> value = numberIn(text, NoAngle))
            each([&](TMonitorImage* p) { p->SetAngle(*value); });
    });
    if (Controls.Width) {
        connect(Controls.Width, &QLineEdit::textChanged, this, [each](const QString& text) {
            if (const std::optional<int> width = numberIn(text, NoNumber))
                each([&](TMonitorImage* p) { p->resize(*width, p->height()); });
        });
    }
    if (Controls.Height) {
        connect(Controls.Height, &QLineEdit::textChanged, this, [each](const QString& text) {
            if (const std::optional<int> height = numberIn(text, NoNumber))
                each([&](TMonitorImage* p) { p->resize(p->width(), *height); });
        });
    }
}

void TfrmElevatorConfigDialog::connectElevatorTab()
{
    const PictureTab tab = pictureTab(TabElevator);
    connectPictureTab(tab);
    // Extends the shared ticked loop and skips any picture that is not a TElevatorImage.
    const auto each = [this, tab](const std::function<void(TElevatorImage*)>& apply) {
        forEachTicked(tab, [&](TMonitorImage* p) {
            if (auto* lift = qobject_cast<TElevatorImage*>(p))
                apply(lift);
        });
    };
    // Wires one colour box to one TElevatorImage setter through a member-function pointer,
    // converting the colour to TColor32.
    const auto color32 = [this, each](ColorComboBox* box, void (TElevatorImage::*set)(TColor32)) {
        connect(box, &ColorComboBox::colorChanged, this,
                [each, set](TColor color) { each([&](TElevatorImage* p) { (p->*set)(toColor32(color)); }); });
    };
    color32(CBEleColor, &TElevatorImage::SetColorBG);
    color32(CBEleShaftColor, &TElevatorImage::SetColorShaft);
    color32(CBEleRopeColor, &TElevatorImage::SetColorRope);
    color32(CBEleFloorlineColor, &TElevatorImage::SetColorFloorLine);
    color32(CBEleBaseFloorColor, &TElevatorImage::SetColorBaseFloor);
    connect(CBEleSHKColor, &ColorComboBox::colorChanged, this, [each](TColor color) {
        each([&](TElevatorImage* p) {
            // The strip draws its colour with its text only.
            p->TxtLayerSHK()->SetFontColor(color);
            // Setting the strip's current text again is what makes it draw with the new colour.
            p->TxtLayerSHK()->SetText(p->TxtLayerSHK()->Text());
        });
    });
    connectFontButton(tab, btnEleFloorlineFont, &EleFloorlineFont, [](TMonitorImage* p, const PictureFont& font) {
        if (auto* lift = qobject_cast<TElevatorImage*>(p))
            lift->FloorTextOpt()->SetFont(font);
    });
    // The status border is placed again after each change, like the title border.
    connect(comboEleStatusBorder, &QComboBox::currentTextChanged, this, [each](const QString& text) {
        if (const std::optional<int> raise = numberIn(text, NoNumber)) {
            each([&](TElevatorImage* p) {
                p->TxtLayerStatus()->SetRaiseRect(*raise);
                relayout(p);
            });
        }
    });
    connect(comboEleZoomlevel, &QComboBox::currentIndexChanged, this, [each](int index) {
        // Index -1 comes from a cleared combo and applies nothing.
        if (index >= 0)
            each([&](TElevatorImage* p) { p->SetZoomLevel(index); });
    });
    connect(CBEleThickFloorLines, &QCheckBox::toggled, this,
            [each](bool on) { each([&](TElevatorImage* p) { p->SetFloorLineThick(on); }); });
    connect(CBEleShowShaftHeight, &QCheckBox::toggled, this,
            [each](bool on) { each([&](TElevatorImage* p) { p->SetViewFloorPos(on); }); });
    connect(edEleBaseFloor, &QLineEdit::textChanged, this, [this, each](const QString& text) {
        const std::optional<int> index = numberIn(text, NoNumber);
        // The flag is checked here too, before the container is touched below.
        if (!index || m_filling)
            return;
        each([&](TElevatorImage* p) { p->SetEGFloorIndex(*index); });
        // A new base floor changes the container's layout limits, so they are recomputed.
        if (m_callingContainer)
            m_callingContainer->UpdateLayoutMaxima();
    });
}

void TfrmElevatorConfigDialog::connectCampusTab()
{
    const PictureTab tab = pictureTab(TabCampus);
    connectPictureTab(tab);
    const auto each = [this, tab](const std::function<void(TMiniElevatorImage*)>& apply) {
        forEachTicked(tab, [&](TMonitorImage* p) {
            if (auto* box = qobject_cast<TMiniElevatorImage*>(p))
                apply(box);
        });
    };
    connect(CBCampusNoneColor, &ColorComboBox::colorChanged, this, [each](TColor color) {
        each([&](TMiniElevatorImage* p) {
            // The no-direction colour also becomes the up-and-down colour.
            p->SetColorDtNone(toColor32(color));
            p->SetColorDtUpDown(toColor32(color));
        });
    });
    connect(CBCampusUpColor, &ColorComboBox::colorChanged, this,
            [each](TColor color) { each([&](TMiniElevatorImage* p) { p->SetColorDtUp(toColor32(color)); }); });
    connect(CBCampusDownColor, &ColorComboBox::colorChanged, this,
            [each](TColor color) { each([&](TMiniElevatorImage* p) { p->SetColorDtDown(toColor32(color)); }); });
    connectFontButton(tab, btnCampusFont, &CampusFont,
                      [](TMonitorImage* p, const PictureFont& font) { p->SetFont(font); });
    connect(edCampusBorderwidth, &QLineEdit::textChanged, this, [each](const QString& text) {
        // Uses NoAngle as "no value", so -1 is applied as a border width.
        if (const std::optional<int> width = numberIn(text, NoAngle))
            each([&](TMiniElevatorImage* p) { p->SetBorderWidth(*width); });
    });
    // toggled fires both for the button turned on and for the one turned off; only the one turning
    // on applies its setting.
    const auto onChecked = [this](QRadioButton* radio, std::function<void()> apply) {
        connect(radio, &QRadioButton::toggled, this, [apply = std::move(apply)](bool on) {
            if (on)
                apply();
        });
    };
    onChecked(rbCampusDirection, [each] {
        each([](TMiniElevatorImage* p) { p->SetColorControlledBy(TColorControlledBy::ccbDirection); });
    });
    onChecked(rbCampusState,
              [each] { each([](TMiniElevatorImage* p) { p->SetColorControlledBy(TColorControlledBy::ccbStatus); }); });
    onChecked(rbCampusCurrentFloor,
              [each] { each([](TMiniElevatorImage* p) { p->SetTextInside(TTextInside::txtEaz); }); });
    onChecked(rbCampusTitle, [each] { each([](TMiniElevatorImage* p) { p->SetTextInside(TTextInside::txtTitle); }); });
    onChecked(rbCampusNothing,
              [each] { each([](TMiniElevatorImage* p) { p->SetTextInside(TTextInside::txtNothing); }); });
}

void TfrmElevatorConfigDialog::connectEscalatorTab()
{
    const PictureTab tab = pictureTab(TabEscalator);
    connectPictureTab(tab);
    // The escalator list's ticked pictures, filtered down to TEscalatorImage.
    const auto pictures = [this] { return only<TEscalatorImage>(ticked(clbEscSelected, m_escalators)); };
    const auto each = [this, pictures](const std::function<void(TEscalatorImage*)>& apply) {
        // This loop checks m_filling itself and does not go through forEachTicked, so the test
        // buttons can use pictures without that check.
        if (m_filling)
            return;
        for (TEscalatorImage* picture : pictures())
            apply(picture);
    };
    connect(CBEscalatorShowStatus, &QCheckBox::toggled, this, [each](bool on) {
        each([&](TEscalatorImage* p) {
            p->TxtLayerStatus()->SetVisible(on);
            relayout(p);
        });
    });
    connect(edEscalatorUpdate, &QLineEdit::textChanged, this, [each](const QString& text) {
        if (const std::optional<int> rate = numberIn(text, NoNumber))
            each([&](TEscalatorImage* p) { p->SetUpdateRate(*rate); });
    });
    // The test buttons only show a state, which the next state line replaces;
    // they work also while the controls are filled.
    connect(btnDefaultVisual1, &QPushButton::clicked, this, [pictures] {
        for (TEscalatorImage* p : pictures()) {
            p->SetStatus(0xFF7F7F7Fu, TColor(0xFFFFFF), QString());
            // Toggles between OK and failure; any status other than OK turns to OK.
            p->SetEscalatorStatus(p->EscalatorStatus() == TEscalatorStatus::esOK ? TEscalatorStatus::esFailure
                                                                                 : TEscalatorStatus::esOK);
        }
    });
    connect(btnDefaultVisual2, &QPushButton::clicked, this, [pictures] {
        for (TEscalatorImage* p : pictures())
            p->SetEscalatorDrive(TEscalatorDrive((int(p->EscalatorDrive()) + 1) % 3));
    });
    connect(btnDefaultVisual3, &QPushButton::clicked, this, [pictures] {
        // A type outside the three artworks starts again at the first.
        for (TEscalatorImage* p : pictures())
            p->SetEscalatorTyp(p->EscalatorTyp() >= 0 && p->EscalatorTyp() < 2 ? p->EscalatorTyp() + 1 : 0);
    });
}

void TfrmElevatorConfigDialog::connectCampusEscalatorTab()
{
    const PictureTab tab = pictureTab(TabCampusEscalator);
    connectPictureTab(tab);
    const auto pictures = [this] {
        return only<TMiniEscalatorImage>(ticked(clbCampusEscSelected, m_campusEscalators));
    };
    const auto each = [this, pictures](const std::function<void(TMiniEscalatorImage*)>& apply) {
        if (m_filling)
            return;
        for (TMiniEscalatorImage* picture : pictures())
            apply(picture);
    };
    connect(edCampusEscMargin, &QLineEdit::textChanged, this, [each](const QString& text) {
        if (const std::optional<int> margin = numberIn(text, NoNumber))
            each([&](TMiniEscalatorImage* p) { p->SetMarginHoriz(*margin); });
    });
    connect(edCampusEscTopTxt, &QLineEdit::textChanged, this,
            [each](const QString& text) { each([&](TMiniEscalatorImage* p) { p->SetTxt_Top(text); }); });
    connect(edCampusEscBottomTxt, &QLineEdit::textChanged, this,
            [each](const QString& text) { each([&](TMiniEscalatorImage* p) { p->SetTxt_Bottom(text); }); });
    connect(btnCampusEscDefaultVisual1, &QPushButton::clicked, this, [pictures] {
        for (TMiniEscalatorImage* p : pictures())
            p->SetEscalatorStatus(p->EscalatorStatus() == TEscalatorStatus::esOK ? TEscalatorStatus::esFailure
                                                                                 : TEscalatorStatus::esOK);
    });
    connect(btnCampusEscDefaultVisual2, &QPushButton::clicked, this, [pictures] {
        for (TMiniEscalatorImage* p : pictures())
            p->SetEscalatorDrive(TEscalatorDrive((int(p->EscalatorDrive()) + 1) % 3));
    });
    // Lays out each ticked picture again. The repaint then goes to the parent of the last picture
    // that has one, and to that parent's direct children.
    connect(btnCampusEscRepaint, &QPushButton::clicked, this, [pictures] {
        QWidget* parent = nullptr;
        for (TMiniEscalatorImage* p : pictures()) {
            relayout(p);
            if (p->parentWidget())
                parent = p->parentWidget();
        }
        if (!parent)
            return;
        parent->update();
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->update();
    });
}

// --- Showing -----------------------------------------------------------------------

void TfrmElevatorConfigDialog::SetCallingParent(TElevatorScrollBox* Container, TMonitorImage* Picture)
{
    // The container and picture are only stored here; they are read when the dialog is next shown.
    m_callingContainer = Container;
    m_callingPicture = Picture;
}

void TfrmElevatorConfigDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The controls are filled after the base class has shown the dialog, and again on every later
    // show.
    FormShow();
}

void TfrmElevatorConfigDialog::FormShow()
{
    m_filling = true;
    // The scope guard clears the flag on every way out of FillControls, including its early
    // return.
    const auto done = qScopeGuard([this] { m_filling = false; });
    FillControls();
}

void TfrmElevatorConfigDialog::FillControls()
{
    // Without a container nothing is filled, and the controls keep the values from the last show.
    if (!m_callingContainer)
        return;
    fillContainerTab();

    TMonitorImage* picture = m_callingPicture;
    Tab active = TabContainer;
    // The calling picture's class decides the tab to open. A picture of none of the four classes,
    // or none at all, opens the container tab.
    if (qobject_cast<TElevatorImage*>(picture))
        active = TabElevator;
    else if (qobject_cast<TMiniElevatorImage*>(picture))
        active = TabCampus;
    else if (qobject_cast<TEscalatorImage*>(picture))
        active = TabEscalator;
    else if (qobject_cast<TMiniEscalatorImage*>(picture))
        active = TabCampusEscalator;
    PageControl->setCurrentIndex(active);

    // A list that finds no picture of its kind returns null, and that tab's controls keep their
    // previous values.
    if (TMonitorImage* source = fillList(clbEleSelected, m_elevators, &isKind<TElevatorImage>))
        fillElevatorTab(source);
    if (TMonitorImage* source = fillList(clbCampusSelected, m_campusLifts, &isKind<TMiniElevatorImage>))
        fillCampusTab(source);
    if (TMonitorImage* source = fillList(clbEscSelected, m_escalators, &isKind<TEscalatorImage>))
        fillEscalatorTab(source);
    if (TMonitorImage* source = fillList(clbCampusEscSelected, m_campusEscalators, &isKind<TMiniEscalatorImage>))
        fillCampusEscalatorTab(source);
}

void TfrmElevatorConfigDialog::fillContainerTab()
{
    TElevatorScrollBox* box = m_callingContainer;
    edContTitleText->setText(box->NameLabelText());
    CBContShowTitle->setChecked(box->NameLabelVisible());
    CBContColorTitle->SetSelected(box->NameLabelColor());
    CBContColor->SetSelected(box->Color());
    CBContStretchBitmap->setChecked(box->Stretch());
    edContBitmapAsFile->setText(box->BackBitmapFile());
    // The as-file box is ticked whenever the container has a background file name.
    cbContBitmapAsFile->setChecked(!box->BackBitmapFile().isEmpty());
    ContTitleFont = box->NameLabelFont();
    CBContBorder->setChecked(box->BorderStyle() == TBorderStyle::bsSingle);
    // The show mode's number is its row; see the row order in buildContainerTab.
    lbContViewMode->setCurrentRow(int(box->ShowMode()));
}

TMonitorImage* TfrmElevatorConfigDialog::fillList(QListWidget* List, QList<QPointer<TMonitorImage>>& Items,
                                                  const std::function<bool(TMonitorImage*)>& OfKind)
{
    // The list and Items are cleared and filled together, so row i keeps matching Items[i] for
    // ticked.
    List->clear();
    Items.clear();
    TMonitorImage* source = nullptr;
    bool sourceIsCalling = false;
    for (AbstractMonitorImage* image : m_callingContainer->monitorImages()) {
        auto* picture = qobject_cast<TMonitorImage*>(image->imageObject());
        // Images that are not a TMonitorImage, or are of another kind, get no row.
        if (!picture || !OfKind(picture))
            continue;
        auto* item = new QListWidgetItem(picture->ControlName(), List);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        const bool calling = picture == m_callingPicture;
        // Only the calling picture starts ticked, so edits reach it alone until the user ticks
        // more.
        item->setCheckState(calling ? Qt::Checked : Qt::Unchecked);
        Items.append(picture);
        // The calling picture's values are shown; else the first one's.
        if (!sourceIsCalling && (calling || !source)) {
            source = picture;
            sourceIsCalling = calling;
        }
    }
    return source;
}

void TfrmElevatorConfigDialog::fillPictureTab(const PictureTab& Controls, TMonitorImage* Source)
{
    Controls.TitleText->setText(Source->ControlName());
    // The title colour is shown converted back from the picture's TColor32.
    Controls.TitleColor->SetSelected(toWinColor(Source->TxtLayerName()->Color()));
    *Controls.TitleFont = Source->TxtLayerName()->Font();
    // A raise value missing from BorderItems leaves this combo empty.
    setBorderCombo(Controls.TitleBorder, Source->TxtLayerName()->RaiseRect());
    if (Controls.ShowTitle)
        Controls.ShowTitle->setChecked(Source->NameVisible());
    setAngle(Controls.AngleBar, Controls.Angle, Source->Angle());
    if (Controls.Width)
        Controls.Width->setText(QString::number(Source->width()));
    if (Controls.Height)
        Controls.Height->setText(QString::number(Source->height()));
}

void TfrmElevatorConfigDialog::fillElevatorTab(TMonitorImage* Source)
{
    fillPictureTab(pictureTab(TabElevator), Source);
    // Source came from fillList with the matching kind filter, so this cast yields a
    // TElevatorImage.
    auto* p = qobject_cast<TElevatorImage*>(Source);
    CBEleColor->SetSelected(toWinColor(p->ColorBG()));
    CBEleShaftColor->SetSelected(toWinColor(p->ColorShaft()));
    CBEleRopeColor->SetSelected(toWinColor(p->ColorRope()));
    // The SHK box shows the strip's font colour, the same value its handler sets.
    CBEleSHKColor->SetSelected(p->TxtLayerSHK()->Font().Color);
    CBEleFloorlineColor->SetSelected(toWinColor(p->ColorFloorLine()));
    CBEleBaseFloorColor->SetSelected(toWinColor(p->ColorBaseFloor()));
    EleFloorlineFont = p->FloorTextOpt()->Font();
    setBorderCombo(comboEleStatusBorder, p->TxtLayerStatus()->RaiseRect());
    // The zoom level is used directly as the combo index.
    comboEleZoomlevel->setCurrentIndex(p->ZoomLevel());
    CBEleShowShaftHeight->setChecked(p->ViewFloorPos());
    CBEleThickFloorLines->setChecked(p->FloorLineThick());
    edEleBaseFloor->setText(QString::number(p->EGFloorIndex()));
}

void TfrmElevatorConfigDialog::fillCampusTab(TMonitorImage* Source)
{
    fillPictureTab(pictureTab(TabCampus), Source);
    auto* p = qobject_cast<TMiniElevatorImage*>(Source);
    CBCampusNoneColor->SetSelected(toWinColor(p->ColorDtNone()));
    CBCampusUpColor->SetSelected(toWinColor(p->ColorDtUp()));
    CBCampusDownColor->SetSelected(toWinColor(p->ColorDtDown()));
    CampusFont = p->Font();
    edCampusBorderwidth->setText(QString::number(p->BorderWidth()));
    (p->ColorControlledBy() == TColorControlledBy::ccbStatus ? rbCampusState : rbCampusDirection)->setChecked(true);
    // Any text mode other than the floor text or the title checks the Nothing button.
    QRadioButton* text = rbCampusNothing;
    if (p->TextInside() == TTextInside::txtEaz)
        text = rbCampusCurrentFloor;
    else if (p->TextInside() == TTextInside::txtTitle)
        text = rbCampusTitle;
    text->setChecked(true);
}

void TfrmElevatorConfigDialog::fillEscalatorTab(TMonitorImage* Source)
{
    fillPictureTab(pictureTab(TabEscalator), Source);
    auto* p = qobject_cast<TEscalatorImage*>(Source);
    CBEscalatorShowStatus->setChecked(p->TxtLayerStatus()->Visible());
    // The update rate is shown in milliseconds, as the edit's label says.
    edEscalatorUpdate->setText(QString::number(p->UpdateRate()));
}

void TfrmElevatorConfigDialog::fillCampusEscalatorTab(TMonitorImage* Source)
{
    fillPictureTab(pictureTab(TabCampusEscalator), Source);
    auto* p = qobject_cast<TMiniEscalatorImage*>(Source);
    edCampusEscMargin->setText(QString::number(p->MarginHoriz()));
    edCampusEscTopTxt->setText(p->Txt_Top());
    // The top and bottom floor texts are copied unchanged into their edits.
    edCampusEscBottomTxt->setText(p->Txt_Bottom());
}

} // namespace client
