/*
 * Builds and fills a read-only diagnostics panel for one lift or one group: identification labels,
 * counters, check lists for status bits, two door sections, the safety-circuit contacts, the
 * traffic program and a coloured system-state bar with special-mode command buttons. The
 * constructor builds every section, sets the translatable texts and then resets all values to "?".
 * ShowLiftRecord or ShowGroupRecord fills the identification and switches between the lift
 * sections and the group section. Each Set method parses one status text into a number and maps
 * its bit fields onto labels and checks, changing nothing when the text does not parse. SetSysStat
 * and SetSpecialMode store the lift mode and special mode, and UpdateSpecialModeText combines them
 * with the floor names kept by ShowLiftRecord into the bar's text and colours.
 */
#include "client/forms/service/DiagnoseDetailsPage.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/views/TTreeNodeData.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

// Translation context used by the QT_TRANSLATE_NOOP marks below and by translated(), so the texts
// kept untranslated in these tables are looked up under the context they were marked with.
constexpr char Context[] = "client::DiagnoseDetailsPage";

// Translates a text marked at namespace level, where tr() is not available; used when the lists
// are built and again by retranslateUi().
QString translated(const char* text)
{
    return QCoreApplication::translate(Context, text);
}

// The items of each check list, in their order on screen.
constexpr const char* ServiceItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Service-Mode"),
                                        QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Service due")};
// Row indices into clbService in ServiceItems' order; SetSysStat checks the rows by these names.
enum ServiceItem { ServiceMode, ServiceDue };

constexpr const char* MiscItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Car Light"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Parking"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Homing"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Group-Member"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "In Group"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Min Wait Timer")};
// Row indices into clbMisc1; MinWaitTimer is set by SetMsgDoor, the other five by SetSysStat.
enum MiscItem { CarLight, Parking, Homing, GroupMember, InGroup, MinWaitTimer };

constexpr const char* PosItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Level"),
                                    QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Zone"),
                                    QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Zone Enabled"),
                                    QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Approaching")};
// Row indices into clbPos: ZoneEnabled comes from the system status word, the other three from the
// car message.
enum PosItem { Level, Zone, ZoneEnabled, Approaching };

constexpr const char* DriveItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Relevelling Up"),
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Relevelling Down")};
// Row indices into clbDrive, set from bits 18 and 19 of the system status word.
enum DriveItem { RelevellingUp, RelevellingDown };

constexpr const char* DoorItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Motor-Close"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Motor-Open"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Limitswitch-Closed"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Limitswitch-Opened"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Reversing"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Photocell"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Reversing-Switch"),
                                     QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Locked")};
// Door A's bit for each door item; door B's are 16 lower.
constexpr int DoorABits[] = {29, 30, 22, 21, 23, 19, 20, 28};

// Texts of the three traffic-program radio buttons; the index is the button id and the group mode
// value SetGroupMode accepts, 0 to 2.
constexpr const char* TrafficItems[] = {QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Normal"),
                                        QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Up-Peak"),
                                        QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "Down-Peak ")};

// The states of a door as the status word counts them; null leaves the label.
constexpr const char* DoorStates[] = {nullptr,
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "CLOSING"),
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "OPENING"),
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "OPEN"),
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "CLOSED"),
                                      QT_TRANSLATE_NOOP("client::DiagnoseDetailsPage", "ERROR"),
                                      nullptr,
                                      nullptr};

// Shown by each value label until a reading arrives, and for motor or drive codes that have no
// name.
constexpr char Unknown[] = "?";

// Bits count from 0 at the least significant end: bit(0x8000, 15) is true.
bool bit(quint32 value, int number)
{
    return (value >> number) & 1u;
}

// Builds a read-only check list with one unchecked item per text. Each item keeps its untranslated
// text under Qt::UserRole so retranslateUi() can translate it again after a language change. Both
// scroll bars are off because fitCheckList() sizes the list to show every row.
QListWidget* makeCheckList(QWidget* parent, const char* name, std::initializer_list<const char*> items)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const char* text : items) {
        auto* item = new QListWidgetItem(translated(text), list);
        item->setData(Qt::UserRole, QByteArray(text));
        // Shows its check, takes no click: the list reports, the user sets nothing here.
        item->setFlags(Qt::ItemIsEnabled);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

// A list's height for all its rows: none scrolls out of sight.
void fitCheckList(QListWidget* list)
{
    // Takes row 0's height for every row: 6 rows of 18 pixels in a 1-pixel frame give 110 pixels.
    // The width adds the frame on both sides and 4 more pixels to the widest item.
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 4);
}

void setChecked(QListWidget* list, int row, bool checked)
{
    // A row that does not exist is ignored, so a bit mapped to a missing row changes nothing.
    if (QListWidgetItem* item = list->item(row))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void uncheckAll(QListWidget* list)
{
    for (int row = 0; row < list->count(); ++row)
        setChecked(list, row, false);
}

QLabel* makeValue(QWidget* parent, const char* name)
{
    // Starts as "?" until a reading arrives; selectable so the operator can copy a value, and bold
    // to set values apart from their captions.
    auto* label = new QLabel(QString::fromLatin1(Unknown), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QGroupBox* makeSection(QWidget* parent, const char* name)
{
    auto* box = new QGroupBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Not auto-default, so the button does not become the default button that Enter presses when
    // the page sits in a dialog.
    button->setAutoDefault(false);
    return button;
}

// Counters as the operator reads them: thousands grouped, whatever the locale's default.
QString grouped(quint32 value)
{
    QLocale locale;
    // Clearing OmitGroupSeparator forces separators even where the locale's defaults drop them:
    // 1234567 becomes "1,234,567" in an English locale.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qulonglong(value));
}

// The state bar's colours while the page is enabled. Greyed, the page shows
// values last heard: the bar then takes the disabled colours the page inherits,
// as every other field does, rather than a live state's.
void setStateColors(QLabel* bar, const QColor& Back, const QColor& Text)
{
    QPalette palette = bar->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps the inherited colours
    // the greyed look described above relies on.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, Back);
        palette.setColor(group, QPalette::WindowText, Text);
    }
    bar->setPalette(palette);
}

} // namespace

DiagnoseDetailsPage::DiagnoseDetailsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    // Builds everything first: retranslateUi() then sets all texts and fits the lists to them, and
    // Reset() needs the built widgets to put the values into their unknown state.
    createComponents();
    retranslateUi();
    Reset();
}

void DiagnoseDetailsPage::createComponents()
{
    buildServiceSection();
    buildIdentificationSection();
    buildMiscSection();
    buildPositioningSection();
    buildDriveSection();
    buildDoorSections();
    buildSafetySection();
    buildGroupSection();
    buildSpecialModeSection();
    btnRefresh = makeButton(this, "btnRefresh");
    // Every section must exist before the grid places them.
    placeSections();
    // Starts in the lift layout until a record says otherwise.
    showSections(true);
}

// The values in rows, what else the section holds below them, all at the top.
void DiagnoseDetailsPage::layOutSection(QGroupBox* box, std::initializer_list<std::pair<const char*, QLabel*>> rows,
                                        QWidget* below)
{
    auto* layout = new QFormLayout;
    layout->setLabelAlignment(Qt::AlignLeft);
    for (const auto& [caption, value] : rows) {
        auto* label = new QLabel(box);
        // Each caption label is created empty and recorded with its untranslated text;
        // retranslateUi() gives it its text, so captions follow language changes.
        m_captions.append({label, caption});
        layout->addRow(label, value);
    }
    auto* outer = new QVBoxLayout(box);
    outer->addLayout(layout);
    // Sections with no check list or button group pass null and get only their rows.
    if (below)
        outer->addWidget(below);
    // The stretch keeps the rows at the top when a neighbouring section in the same grid row is
    // taller.
    outer->addStretch();
}

void DiagnoseDetailsPage::buildServiceSection()
{
    pnlService = makeSection(this, "pnlService");
    lbCountBSValue = makeValue(pnlService, "lbCountBSValue");
    lbCountFZValue = makeValue(pnlService, "lbCountFZValue");
    lbCountTAValue = makeValue(pnlService, "lbCountTAValue");
    lbCountTBValue = makeValue(pnlService, "lbCountTBValue");
    // The four counters are filled by SetCounter, the two checks below them by SetSysStat.
    clbService = makeCheckList(pnlService, "clbService", {ServiceItems[0], ServiceItems[1]});
    layOutSection(pnlService,
                  {{QT_TR_NOOP("Motor Hours:"), lbCountBSValue},
                   {QT_TR_NOOP("Drive Count:"), lbCountFZValue},
                   {QT_TR_NOOP("Door-Cycles A:"), lbCountTAValue},
                   {QT_TR_NOOP("Door-Cycles B:"), lbCountTBValue}},
                  clbService);
}

void DiagnoseDetailsPage::buildIdentificationSection()
{
    Panel3 = makeSection(this, "Panel3");
    lbLiftName = makeValue(Panel3, "lbLiftName");
    lbLiftNeuronId = makeValue(Panel3, "lbLiftNeuronId");
    lbLiftAuftrag = makeValue(Panel3, "lbLiftAuftrag");
    lbLiftAnlage = makeValue(Panel3, "lbLiftAnlage");
    lbLiftKobVkt = makeValue(Panel3, "lbLiftKobVkt");
    lbLiftLLI = makeValue(Panel3, "lbLiftLLI");
    // The identification rows are filled by ShowLiftRecord or ShowGroupRecord; Reset() leaves them
    // as they are.
    layOutSection(Panel3,
                  {{QT_TR_NOOP("Name:"), lbLiftName},
                   {QT_TR_NOOP("Neuron ID:"), lbLiftNeuronId},
                   {QT_TR_NOOP("Order-ID :"), lbLiftAuftrag},
                   {QT_TR_NOOP("Lift-ID Name :"), lbLiftAnlage},
                   {QT_TR_NOOP("KOB/VKT:"), lbLiftKobVkt},
                   {QT_TR_NOOP("LLI (hex):"), lbLiftLLI}},
                  nullptr);
}

void DiagnoseDetailsPage::buildMiscSection()
{
    pnlMisc1 = makeSection(this, "pnlMisc1");
    lbLoadSensor = makeValue(pnlMisc1, "lbLoadSensor");
    // The rows follow MiscItem's order, which the enum's indices rely on.
    clbMisc1 = makeCheckList(pnlMisc1, "clbMisc1",
                             {MiscItems[0], MiscItems[1], MiscItems[2], MiscItems[3], MiscItems[4], MiscItems[5]});
    layOutSection(pnlMisc1, {{QT_TR_NOOP("Load Sensor:"), lbLoadSensor}}, clbMisc1);
}

void DiagnoseDetailsPage::buildPositioningSection()
{
    pnlPositioning = makeSection(this, "pnlPositioning");
    lbPosition = makeValue(pnlPositioning, "lbPosition");
    clbPos = makeCheckList(pnlPositioning, "clbPos", {PosItems[0], PosItems[1], PosItems[2], PosItems[3]});
    layOutSection(pnlPositioning, {{QT_TR_NOOP("Position (mm):"), lbPosition}}, clbPos);
}

void DiagnoseDetailsPage::buildDriveSection()
{
    pnlDrive = makeSection(this, "pnlDrive");
    lbDriveMotor = makeValue(pnlDrive, "lbDriveMotor");
    lbDriveStatus = makeValue(pnlDrive, "lbDriveStatus");
    lbDriveVelocity = makeValue(pnlDrive, "lbDriveVelocity");
    clbDrive = makeCheckList(pnlDrive, "clbDrive", {DriveItems[0], DriveItems[1]});
    layOutSection(pnlDrive,
                  {{QT_TR_NOOP("Motor:"), lbDriveMotor},
                   {QT_TR_NOOP("Drive Status:"), lbDriveStatus},
                   {QT_TR_NOOP("Velocity:"), lbDriveVelocity}},
                  clbDrive);
}

void DiagnoseDetailsPage::buildDoorSections()
{
    // Both doors share one item list, so a row number indexes DoorABits the same way for door A
    // and door B.
    const std::initializer_list<const char*> doorItems{DoorItems[0], DoorItems[1], DoorItems[2], DoorItems[3],
                                                       DoorItems[4], DoorItems[5], DoorItems[6], DoorItems[7]};
    pnlDoorA = makeSection(this, "pnlDoorA");
    lbDoorAStatus = makeValue(pnlDoorA, "lbDoorAStatus");
    clbDoorA = makeCheckList(pnlDoorA, "clbDoorA", doorItems);
    layOutSection(pnlDoorA, {{QT_TR_NOOP("Status:"), lbDoorAStatus}}, clbDoorA);
    pnlDoorB = makeSection(this, "pnlDoorB");
    lbDoorBStatus = makeValue(pnlDoorB, "lbDoorBStatus");
    clbDoorB = makeCheckList(pnlDoorB, "clbDoorB", doorItems);
    layOutSection(pnlDoorB, {{QT_TR_NOOP("Status:"), lbDoorBStatus}}, clbDoorB);
}

void DiagnoseDetailsPage::buildSafetySection()
{
    pnlSafety = makeSection(this, "pnlSafety");
    auto* safety = new QHBoxLayout(pnlSafety);
    // Five single-item lists, one per contact, side by side; SetSHK sets row 0 of each.
    for (auto [list, name, text] : {std::tuple{&clbSHKTK, "clbSHKTK", "TK"}, std::tuple{&clbSHKTA, "clbSHKTA", "TA"},
                                    std::tuple{&clbSHKTB, "clbSHKTB", "TB"}, std::tuple{&clbSHKTC, "clbSHKTC", "TC"},
                                    std::tuple{&clbSHKNH, "clbSHKNH", "NH"}}) {
        *list = makeCheckList(pnlSafety, name, {text});
        safety->addWidget(*list);
    }
    safety->addStretch();
}

void DiagnoseDetailsPage::buildGroupSection()
{
    pnlGroup = makeSection(this, "pnlGroup");
    lbTrafficprog = makeValue(pnlGroup, "lbTrafficprog");
    rgTrafficProg = makeSection(pnlGroup, "rgTrafficProg");
    // The button group belongs to the radio box; button ids 0 to 2 equal the group mode values and
    // the TrafficItems indices.
    m_trafficProg = new QButtonGroup(rgTrafficProg);
    auto* programs = new QHBoxLayout(rgTrafficProg);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(rgTrafficProg);
        button->setObjectName(QStringLiteral("rgTrafficProg%1").arg(i));
        m_trafficProg->addButton(button, i);
        m_trafficButtons.append(button);
        programs->addWidget(button);
    }
    programs->addStretch();
    layOutSection(pnlGroup, {{QT_TR_NOOP("Traffic-Program:"), lbTrafficprog}}, rgTrafficProg);
}

void DiagnoseDetailsPage::buildSpecialModeSection()
{
    pnlSpecialMode = makeSection(this, "pnlSpecialMode");
    lbSpecialModeText = new QLabel(pnlSpecialMode);
    lbSpecialModeText->setObjectName(QStringLiteral("lbSpecialModeText"));
    // Auto-fill paints the palette's Window colour behind the text, which is how setStateColors()
    // colours the bar.
    lbSpecialModeText->setAutoFillBackground(true);
    lbSpecialModeText->setAlignment(Qt::AlignCenter);
    lbSpecialModeText->setFrameShape(QFrame::Panel);
    lbSpecialModeText->setFrameShadow(QFrame::Sunken);
    // At least two text lines high, so the bar keeps its size while its text is empty.
    lbSpecialModeText->setMinimumHeight(lbSpecialModeText->fontMetrics().height() * 2);
    QFont modeFont = lbSpecialModeText->font();
    modeFont.setBold(true);
    lbSpecialModeText->setFont(modeFont);
    // Must run before the layout below adds pnlSpecialModeCommands, which it creates.
    buildSpecialModeCommands();
    auto* special = new QVBoxLayout(pnlSpecialMode);
    special->addWidget(lbSpecialModeText);
    special->addWidget(pnlSpecialModeCommands);
}

void DiagnoseDetailsPage::buildSpecialModeCommands()
{
    pnlSpecialModeCommands = new QWidget(pnlSpecialMode);
    pnlSpecialModeCommands->setObjectName(QStringLiteral("pnlSpecialModeCommands"));
    auto* commands = new QHBoxLayout(pnlSpecialModeCommands);
    commands->setContentsMargins(0, 0, 0, 0);
    // Each command group sits in its own panel so SetSpecialMode can hide a panel whose buttons
    // are all hidden.
    pnlIPrio = buildCommandPanel(commands, "pnlIPrio", {{&btnIPrioOn, "btnIPrioOn"}, {&btnIPrioOff, "btnIPrioOff"}});
    pnlLoadingMode = buildCommandPanel(commands, "pnlLoadingMode",
                                       {{&btnLoadingOn, "btnLoadingOn"}, {&btnLoadingOff, "btnLoadingOff"}});
    pnlRescue = buildCommandPanel(commands, "pnlRescue", {{&btnRescueOff, "btnRescueOff"}});
    // The visible panels line up at the left edge.
    commands->addStretch();
}

QWidget* DiagnoseDetailsPage::buildCommandPanel(QHBoxLayout* commands, const char* name,
                                                std::initializer_list<std::pair<QPushButton**, const char*>> buttons)
{
    // Parented to pnlSpecialModeCommands, so buildSpecialModeCommands() must have created it
    // first; each button pointer passed in is filled here.
    auto* widget = new QWidget(pnlSpecialModeCommands);
    widget->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto& [button, buttonName] : buttons) {
        *button = makeButton(widget, buttonName);
        layout->addWidget(*button);
    }
    commands->addWidget(widget);
    return widget;
}

void DiagnoseDetailsPage::placeSections()
{
    // Three columns: identification spans two beside the service section, then positioning, drive
    // and misc, then the two doors with the safety contacts, then the full-width special mode and
    // group rows, and Refresh at the right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Panel3, 0, 0, 1, 2);
    grid->addWidget(pnlService, 0, 2);
    grid->addWidget(pnlPositioning, 1, 0);
    grid->addWidget(pnlDrive, 1, 1);
    grid->addWidget(pnlMisc1, 1, 2);
    grid->addWidget(pnlDoorA, 2, 0);
    grid->addWidget(pnlDoorB, 2, 1);
    grid->addWidget(pnlSafety, 2, 2, Qt::AlignTop);
    grid->addWidget(pnlSpecialMode, 3, 0, 1, 3);
    grid->addWidget(pnlGroup, 4, 0, 1, 3);
    grid->addWidget(btnRefresh, 5, 2, Qt::AlignRight);
    // The empty row 6 takes all spare height, so the sections stay packed at the top.
    grid->setRowStretch(6, 1);
}

void DiagnoseDetailsPage::retranslateUi()
{
    pnlService->setTitle(tr("Service/Counter:"));
    Panel3->setTitle(tr("Identification:"));
    pnlMisc1->setTitle(tr("Misc:"));
    pnlPositioning->setTitle(tr("Positioning:"));
    pnlDrive->setTitle(tr("Drive:"));
    pnlDoorA->setTitle(tr("Door-A:"));
    pnlDoorB->setTitle(tr("Door-B:"));
    pnlSafety->setTitle(tr("Safety Circuit:"));
    pnlGroup->setTitle(tr("Group:"));
    pnlSpecialMode->setTitle(tr("System-State / Special Mode:"));
    btnIPrioOn->setText(tr("Car-Prio On"));
    btnIPrioOff->setText(tr("Car-Prio Off"));
    btnLoadingOn->setText(tr("Loading-Mode On"));
    btnLoadingOff->setText(tr("Loading-Mode Off"));
    btnRescueOff->setText(tr("Rescue-Drive Off"));
    btnRefresh->setText(tr("Refresh"));
    // Captions registered by layOutSection are translated here, so retranslateUi() must follow
    // createComponents().
    for (const auto& [label, caption] : std::as_const(m_captions))
        label->setText(tr(caption));
    // Every check list is retranslated from its stored source text and refitted, since new texts
    // change the sizes fitCheckList() computes.
    for (QListWidget* list : findChildren<QListWidget*>()) {
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setText(translated(item->data(Qt::UserRole).toByteArray().constData()));
        }
        fitCheckList(list);
    }
    // A list asks for a wide default; the contacts stand side by side as narrow as their names.
    for (QListWidget* contact : {clbSHKTK, clbSHKTA, clbSHKTB, clbSHKTC, clbSHKNH})
        contact->setFixedWidth(contact->minimumWidth());
    // Button i takes TrafficItems[i]; the loop covers the three buttons built.
    for (int i = 0; i < m_trafficButtons.size(); ++i)
        m_trafficButtons[i]->setText(translated(TrafficItems[i]));
}

void DiagnoseDetailsPage::showSections(bool lift)
{
    // A lift shows all these sections and hides the group section; a group shows only the group
    // section. Identification and Refresh stay visible in both.
    for (QWidget* section :
         {pnlPositioning, pnlService, pnlMisc1, pnlDoorA, pnlDoorB, pnlDrive, pnlSafety, pnlSpecialMode})
        section->setVisible(lift);
    pnlGroup->setVisible(!lift);
}

void DiagnoseDetailsPage::ShowLiftRecord(const TTreeNodeData& Record, int Lli)
{
    // Record.Lift must point to a lift; it is dereferenced without a check.
    const TLiftData& lift = *Record.Lift;
    lbLiftName->setText(lift.Name);
    // KOB, a slash and the VKT number as a letter counted from 'A': KOB 5 with VktNr 2 gives "5 /
    // C"; a foreign lift adds its type in brackets.
    QString kobVkt = QString::number(lift.KOB) + QStringLiteral(" / ") + QChar(QLatin1Char('A').unicode() + lift.VktNr);
    if (lift.IsForeign)
        kobVkt += QStringLiteral(" (") + lift.ForeignType + QLatin1Char(')');
    lbLiftKobVkt->setText(kobVkt);
    // Only the low 16 bits, as four upper-case hex digits with leading zeros: Lli 0x1F gives
    // "001F".
    lbLiftLLI->setText(QStringLiteral("%1").arg(Lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper());
    lbLiftNeuronId->setText(lift.NeuronId);
    lbLiftAuftrag->setText(lift.AuftragText);
    lbLiftAnlage->setText(lift.AnlageText);
    showSections(true);

    // The floor names serve the boarding text of UpdateSpecialModeText(); m_hasFloors is set even
    // when the record has no floor table, leaving the list empty.
    m_floorNames.clear();
    m_hasFloors = true;
    if (Record.Floors) {
        // FloorCount is clamped to 0..MaxTreeFloors before the floor table is indexed, so a
        // negative or too large count reads nothing past that bound.
        const int count = qBound(0, Record.FloorCount, MaxTreeFloors);
        for (int i = 0; i < count; ++i)
            m_floorNames.append((*Record.Floors)[i].EAZText);
    }
}

void DiagnoseDetailsPage::ShowGroupRecord(const TTreeNodeData& Record, int Lli)
{
    // Record.Group must point to a group. A group has no VKT, so only its KOB is shown.
    const TGroupData& group = *Record.Group;
    lbLiftName->setText(group.Name);
    lbLiftKobVkt->setText(QString::number(group.KOB));
    lbLiftLLI->setText(QStringLiteral("%1").arg(Lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper());
    lbLiftNeuronId->setText(group.NeuronId);
    lbLiftAuftrag->setText(group.AuftragText);
    lbLiftAnlage->setText(group.AnlageText);
    // Switching to the group layout drops the floor names, so the special mode text never names
    // floors for a group.
    showSections(false);
    m_floorNames.clear();
    m_hasFloors = false;
}

QString DiagnoseDetailsPage::LiftName() const
{
    // Reads the label back: "?" until a record has been shown.
    return lbLiftName->text();
}

void DiagnoseDetailsPage::Reset()
{
    const QString unknown = QString::fromLatin1(Unknown);
    for (QLabel* label : {lbCountBSValue, lbCountFZValue, lbCountTAValue, lbCountTBValue, lbPosition, lbDriveMotor,
                          lbDriveStatus, lbDriveVelocity, lbDoorAStatus, lbDoorBStatus, lbTrafficprog})
        label->setText(unknown);
    lbLoadSensor->setText(QStringLiteral("? %"));
    // Unchecks every check list that is a child of the page, the safety contacts included.
    for (QListWidget* list : findChildren<QListWidget*>())
        uncheckAll(list);
    // Clears the radio buttons without emitting the group's signals.
    setTrafficProgram(-1);
    // -1 means no mode is known: UpdateSpecialModeText() then adds neither text, so the bar ends
    // up empty and white with black text.
    m_liftMode = -1;
    m_specialMode = -1;
    m_specialFloor1 = 0;
    m_specialFloor2 = 0;
    // The command row appears again only after SetSpecialMode receives a non-negative mode.
    pnlSpecialModeCommands->hide();
    setStateColors(lbSpecialModeText, Qt::white, Qt::black);
    UpdateSpecialModeText();
}

void DiagnoseDetailsPage::SetCounter(const QString& Seconds, const QString& Drives, const QString& CyclesA,
                                     const QString& CyclesB)
{
    // The controller counts in unsigned 32 bits; the first word that is no
    // number leaves its label and those after it.
    quint32 value = 0;
    if (!ClientConvert::tryStrToUInt32(Seconds, value))
        return;
    // Seconds shown as hours:minutes with at least two digits each, the seconds dropped: 3725
    // gives "01:02"; hours past 99 take more digits.
    lbCountBSValue->setText(QStringLiteral("%1:%2")
                                .arg(value / 3600, 2, 10, QLatin1Char('0'))
                                .arg(value / 60 % 60, 2, 10, QLatin1Char('0')));
    // Drive count, then door cycles A and B; a word that fails to parse stops the loop, leaving
    // its label and the later ones.
    for (const auto& [word, label] : {std::pair{&Drives, lbCountFZValue}, std::pair{&CyclesA, lbCountTAValue},
                                      std::pair{&CyclesB, lbCountTBValue}}) {
        if (!ClientConvert::tryStrToUInt32(*word, value))
            return;
        label->setText(grouped(value));
    }
}

void DiagnoseDetailsPage::SetSHK(const QString& Value)
{
    quint32 v = 0;
    if (!ClientConvert::tryStrToBits32(Value, v))
        return;
    // Checked: the contact is closed, its bit clear.
    setChecked(clbSHKNH, 0, !bit(v, 0));
    // Bits 0 to 4 map to NH, TC, TB, TA and TK: a value of 1 shows NH open and the other four
    // contacts closed.
    setChecked(clbSHKTC, 0, !bit(v, 1));
    setChecked(clbSHKTB, 0, !bit(v, 2));
    setChecked(clbSHKTA, 0, !bit(v, 3));
    setChecked(clbSHKTK, 0, !bit(v, 4));
}

void DiagnoseDetailsPage::SetSysStat(const QString& Value)
{
    quint32 v = 0;
    if (!ClientConvert::tryStrToBits32(Value, v))
        return;
    // Service-Mode is bit 15 and Service due bit 16; the misc, zone and relevelling checks take
    // bits 8, 9, 11, 12, 13, 17, 18 and 19.
    setChecked(clbService, ServiceMode, bit(v, 15));
    setChecked(clbService, ServiceDue, bit(v, 16));
    setChecked(clbMisc1, CarLight, bit(v, 17));
    setChecked(clbMisc1, Parking, bit(v, 9));
    setChecked(clbMisc1, Homing, bit(v, 8));
    setChecked(clbMisc1, GroupMember, bit(v, 13));
    setChecked(clbMisc1, InGroup, bit(v, 12));
    setChecked(clbPos, ZoneEnabled, bit(v, 11));
    setChecked(clbDrive, RelevellingUp, bit(v, 18));
    setChecked(clbDrive, RelevellingDown, bit(v, 19));
    // The low byte is the lift mode, an index into LiftModeTxt: 0x8003 gives mode 3 and also
    // checks Service-Mode.
    m_liftMode = int(v & 0xFF);
    UpdateSpecialModeText();
}

void DiagnoseDetailsPage::SetMsgCar(const QString& Value)
{
    quint32 v = 0;
    if (!ClientConvert::tryStrToBits32(Value, v))
        return;
    setChecked(clbPos, Level, bit(v, 21));
    setChecked(clbPos, Zone, bit(v, 22));
    setChecked(clbPos, Approaching, bit(v, 23));

    static constexpr const char* Motors[] = {QT_TR_NOOP("OFF"), nullptr, QT_TR_NOOP("DOWN"), QT_TR_NOOP("UP")};
    // Bits 16 and 17 give the motor: 0 OFF, 2 DOWN, 3 UP; 1 has no name and shows "?".
    const char* motor = Motors[(v >> 16) & 3];
    lbDriveMotor->setText(motor ? tr(motor) : QString::fromLatin1(Unknown));

    static constexpr const char* DriveStates[] = {QT_TR_NOOP("INACTIVE"),
                                                  QT_TR_NOOP("START"),
                                                  QT_TR_NOOP("DRIVE"),
                                                  QT_TR_NOOP("LANDING"),
                                                  QT_TR_NOOP("BRAKING"),
                                                  QT_TR_NOOP("STOP"),
                                                  nullptr,
                                                  nullptr};
    // Bits 18 to 20 give the drive state; 6 and 7 have no name and show "?".
    const char* drive = DriveStates[(v >> 18) & 7];
    lbDriveStatus->setText(drive ? tr(drive) : QString::fromLatin1(Unknown));

    // Bits 2 to 5 give the speed: 0 to 7 show V-1 to V-8, 8 to 11 the named speeds, and 12 to 15
    // leave the label empty.
    const int velocity = int((v >> 2) & 15);
    QString speed;
    if (velocity <= 7)
        speed = QStringLiteral("V-%1").arg(velocity + 1);
    else if (velocity == 8)
        speed = tr("V-Level");
    else if (velocity == 9)
        speed = QStringLiteral("V-Insp.");
    else if (velocity == 10)
        speed = tr("V-Homing");
    else if (velocity == 11)
        speed = tr("V-ReLevel.");
    lbDriveVelocity->setText(speed);
}

void DiagnoseDetailsPage::SetMsgDoor(const QString& Value)
{
    quint32 v = 0;
    if (!ClientConvert::tryStrToBits32(Value, v))
        return;
    // Bits 16 to 18 are door A's state; a code with a null entry (0, 6 or 7) leaves the label as
    // it was.
    if (const char* state = DoorStates[(v >> 16) & 7])
        lbDoorAStatus->setText(translated(state));
    // Bits 0 to 2 are door B's state, 0 meaning the lift has no door B.
    const int doorB = int(v & 7);
    if (doorB == 0)
        lbDoorBStatus->setText(tr("NOT EXISTING"));
    else if (const char* state = DoorStates[doorB])
        lbDoorBStatus->setText(translated(state));
    // Bit 31 belongs to the misc list, not to either door.
    setChecked(clbMisc1, MinWaitTimer, bit(v, 31));
    for (int row = 0; row < int(std::size(DoorABits)); ++row) {
        // Row r reads DoorABits[r] for door A and the bit 16 lower for door B: Motor-Close is bit
        // 29 for A and bit 13 for B.
        setChecked(clbDoorA, row, bit(v, DoorABits[row]));
        // A door B that is not there keeps what its list showed.
        if (doorB != 0)
            setChecked(clbDoorB, row, bit(v, DoorABits[row] - 16));
    }
}

void DiagnoseDetailsPage::SetLoad(const QString& Text)
{
    // Takes the text as given, with no parsing: "45" shows "45 %".
    lbLoadSensor->setText(Text + QStringLiteral(" %"));
}

void DiagnoseDetailsPage::SetPosMM(const QString& Text)
{
    lbPosition->setText(Text);
}

void DiagnoseDetailsPage::setTrafficProgram(int index)
{
    // Showing a program is no choice of the user's: nothing may go out.
    const QSignalBlocker blocker(m_trafficProg);
    // An index out of range, -1 included, clears every button instead.
    if (index >= 0 && index < m_trafficButtons.size()) {
        m_trafficButtons[index]->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared and restored after.
    m_trafficProg->setExclusive(false);
    for (QRadioButton* button : std::as_const(m_trafficButtons))
        button->setChecked(false);
    m_trafficProg->setExclusive(true);
}

void DiagnoseDetailsPage::SetGroupMode(const QString& Value)
{
    int v = 0;
    if (!ClientConvert::tryStrToInt(QStringView(Value), v))
        return;
    // 0 to 2 select a program and show its button's translated name; other numbers clear the
    // buttons and show the text as received.
    if (v >= 0 && v <= 2) {
        setTrafficProgram(v);
        lbTrafficprog->setText(m_trafficButtons[v]->text());
    } else {
        setTrafficProgram(-1);
        lbTrafficprog->setText(Value);
    }
}

void DiagnoseDetailsPage::SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2)
{
    int value = 0;
    // Mode, Floor1 and Floor2 are parsed in turn and each stored before the next; a failure stops
    // there with the earlier values kept and the display not updated.
    if (!ClientConvert::tryStrToInt(QStringView(Mode), value))
        return;
    m_specialMode = value;
    if (!ClientConvert::tryStrToInt(QStringView(Floor1), value))
        return;
    // Floors are kept in 8 bits: 300 is stored as 44.
    m_specialFloor1 = quint8(value);
    if (!ClientConvert::tryStrToInt(QStringView(Floor2), value))
        return;
    m_specialFloor2 = quint8(value);
    // A negative mode is stored but changes neither the buttons nor the text.
    if (m_specialMode < 0)
        return;
    // Mode 0 offers Loading-Mode On and Car-Prio On, 1 Rescue-Drive Off, 6 Loading-Mode Off and 8
    // Car-Prio Off; other modes show the command row with no button.
    btnRescueOff->setVisible(m_specialMode == 1);
    btnLoadingOn->setVisible(m_specialMode == 0);
    btnIPrioOn->setVisible(m_specialMode == 0);
    btnLoadingOff->setVisible(m_specialMode == 6);
    btnIPrioOff->setVisible(m_specialMode == 8);
    // isHidden() reads each button's own flag; isVisible() would be false while
    // pnlSpecialModeCommands itself is still hidden after Reset().
    pnlRescue->setVisible(!btnRescueOff->isHidden());
    pnlLoadingMode->setVisible(!btnLoadingOn->isHidden() || !btnLoadingOff->isHidden());
    pnlIPrio->setVisible(!btnIPrioOn->isHidden() || !btnIPrioOff->isHidden());
    pnlSpecialModeCommands->show();
    UpdateSpecialModeText();
}

void DiagnoseDetailsPage::UpdateSpecialModeText()
{
    QString text;
    // Starts from the bar's current colours, so when neither mode has a text row the colours of
    // the last update remain.
    const QPalette shown = lbSpecialModeText->palette();
    QColor back = shown.color(QPalette::Active, QPalette::Window);
    QColor fore = shown.color(QPalette::Active, QPalette::WindowText);
    // A known lift mode sets the text and both colours from its LiftModeTxt row; the background
    // goes through toWinColor first, the text colour does not.
    if (m_liftMode >= 0 && m_liftMode < LiftModeTxt.size()) {
        const TStatusTxt& row = LiftModeTxt[m_liftMode];
        text = row.Text.trimmed();
        back = toQColor(toWinColor(row.BkColor));
        fore = toQColor(row.TextColor);
    }
    // Special mode 0 adds nothing; a mode from 1 on is appended after " / " and turns the bar to
    // black on yellow over the lift mode's colours: lift text "A" and special text "B" give "A /
    // B".
    if (m_specialMode >= 1 && m_specialMode < SpecialModeTxt.size()) {
        if (!text.isEmpty())
            text += QStringLiteral(" / ");
        text += SpecialModeTxt[m_specialMode].Text.trimmed();
        // Boarding runs between two floors: named when the lift has both.
        if (m_specialMode == 3 && m_hasFloors && m_specialFloor1 < m_floorNames.size() &&
            m_specialFloor2 < m_floorNames.size())
            text += QStringLiteral(" [") + m_floorNames[m_specialFloor1].trimmed() + QStringLiteral("] - [") +
                    m_floorNames[m_specialFloor2].trimmed() + QLatin1Char(']');
        back = toQColor(clYellow);
        fore = toQColor(clBlack);
    }
    setStateColors(lbSpecialModeText, back, fore);
    lbSpecialModeText->setText(text);
}

} // namespace client
