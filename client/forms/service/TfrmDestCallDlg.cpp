/*
 * Places a destination call for a group and shows the group controller's answer. SetGroup fills
 * the floor list from the project tree, and SetSource stores the landing floor and door.
 * ShowDialog shows the dialog, and FormActivate checks that floor against the list and writes the
 * source line. Set Call hands the chosen floor, door, preselected VKT and special value to the
 * monitor. ShowResponse writes when the answer came and either the lift taking the call or the
 * reject code; the dialog closes when the user loses the Calls right.
 */
#include "client/forms/service/TfrmDestCallDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/ClientUi.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/FormTools.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"

namespace client {

namespace {

const QColor LiftColor(0x00, 0x80, 0x80);   // teal
const QColor RejectColor(0xFF, 0x00, 0x00); // red

// Only the palette's text role changes, so the label keeps its other colours.
void setTextColor(QLabel* label, const QColor& color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Room for the window manager's buttons and margins beside the caption.
constexpr int CaptionButtonsRoom = 96;

} // namespace

TfrmDestCallDlg::TfrmDestCallDlg(MonitorSource Monitor, TElevatorTree* Tree, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_monitor(std::move(Monitor)), m_tree(Tree)
{
    setObjectName(QStringLiteral("frmDestCallDlg"));
    applyFormColor(this, ThemeColor);
    setWindowTitle(tr("Destination-Call Dialog"));

    m_lbInfo = new QLabel(this);
    m_lbInfo->setObjectName(QStringLiteral("lbInfo"));
    QFont infoFont = m_lbInfo->font();
    infoFont.setBold(true);
    m_lbInfo->setFont(infoFont);

    m_cbFloors = new QComboBox(this);
    m_cbFloors->setObjectName(QStringLiteral("cbFloors"));
    m_cbFloors->setMinimumContentsLength(8);

    m_spinSpecial = new QSpinBox(this);
    m_spinSpecial->setObjectName(QStringLiteral("SpinSpecial"));
    // The special value goes to PlaceDestCall exactly as set here.
    m_spinSpecial->setRange(0, 255);
    m_spinSpecial->setValue(0);

    auto* doorBox = new QWidget(this);
    auto* doorLayout = new QHBoxLayout(doorBox);
    doorLayout->setContentsMargins(0, 0, 0, 0);
    m_rgDoor = new QButtonGroup(this);
    m_rgDoor->setObjectName(QStringLiteral("rgDoor"));
    // Door ids 0 and 1 show as A and B; checkedId gives the door number that is sent.
    for (int door = 0; door < 2; ++door) {
        auto* button = new QRadioButton(QString(QLatin1Char(char('A' + door))), doorBox);
        m_rgDoor->addButton(button, door);
        doorLayout->addWidget(button);
    }
    doorLayout->addStretch();
    // Door A starts checked, so a door is chosen before the user touches the group.
    m_rgDoor->button(0)->setChecked(true);

    m_cbPreSelectVkt = new QComboBox(this);
    m_cbPreSelectVkt->setObjectName(QStringLiteral("cbPreSelectVkt"));
    // Index 0 means no preselection; index i names VKT 'A'+i-1, which BitBtnSetCallClick maps
    // back.
    m_cbPreSelectVkt->addItem(tr("Keine"));
    for (int lift = 0; lift < LiftCount; ++lift)
        m_cbPreSelectVkt->addItem(QStringLiteral("VKT ") + QLatin1Char(char('A' + lift)));
    m_cbPreSelectVkt->setCurrentIndex(0);

    auto* form = new QFormLayout;
    form->addRow(tr("Destination-Floor"), m_cbFloors);
    form->addRow(tr("Special"), m_spinSpecial);
    form->addRow(tr("Door :"), doorBox);
    form->addRow(tr("Dest. VKT"), m_cbPreSelectVkt);

    auto* responseBox = new QGroupBox(this);
    auto* responseLayout = new QFormLayout(responseBox);
    m_lbTime = new QLabel(responseBox);
    m_lbTime->setObjectName(QStringLiteral("lbTime"));
    m_lbResponseType = new QLabel(tr("Reject-Code:"), responseBox);
    m_lbResponseType->setObjectName(QStringLiteral("lbResponseType"));
    m_lbResponse = new QLabel(responseBox);
    m_lbResponse->setObjectName(QStringLiteral("lbResponse"));
    QFont responseFont = m_lbResponse->font();
    responseFont.setBold(true);
    m_lbResponse->setFont(responseFont);
    responseLayout->addRow(tr("Resonse from :"), m_lbTime);
    responseLayout->addRow(m_lbResponseType, m_lbResponse);

    m_bitBtnClose = new QPushButton(tr("Close"), this);
    m_bitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    // Set Call is the default button, so Enter places a call rather than closing the dialog.
    m_bitBtnClose->setAutoDefault(false);
    m_bitBtnSetCall = new QPushButton(tr("Set Call"), this);
    m_bitBtnSetCall->setObjectName(QStringLiteral("BitBtnSetCall"));
    m_bitBtnSetCall->setDefault(true);
    connect(m_bitBtnClose, &QPushButton::clicked, this, &TfrmDestCallDlg::BitBtnCloseClick);
    connect(m_bitBtnSetCall, &QPushButton::clicked, this, &TfrmDestCallDlg::BitBtnSetCallClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_bitBtnClose);
    buttons->addWidget(m_bitBtnSetCall);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbInfo);
    layout->addLayout(form);
    layout->addWidget(responseBox);
    layout->addLayout(buttons);
    // The dialog takes exactly its layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The window manager draws the caption in a bold font beside its buttons:
    // narrower, the dialog cuts it until an answer widens the dialog.
    QFont captionFont = font();
    captionFont.setBold(true);
    // Example: a caption 250 pixels wide in bold keeps the dialog at least 346 pixels wide.
    layout->addStrut(QFontMetrics(captionFont).horizontalAdvance(windowTitle()) + CaptionButtonsRoom);

    AddRightsListener(this, [this] { rightsApplied(); });
}

TfrmDestCallDlg::~TfrmDestCallDlg()
{
    // Clears the registry entry only while it still points here, leaving a newer dialog
    // registered.
    if (monitorWindows().frmDestCallDlg == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmDestCallDlg = nullptr;
        setMonitorWindows(windows);
    }
}

void TfrmDestCallDlg::SetSource(int SourceFloor, int SourceDoor)
{
    m_sourceFloor = SourceFloor;
    m_sourceDoor = SourceDoor;
}

void TfrmDestCallDlg::SetGroup(int Lli)
{
    m_groupLli = Lli;
    // The list is emptied first; without a tree or floors it stays empty, and FormActivate then
    // reports any source floor as out of bounds.
    m_cbFloors->clear();
    if (!m_tree)
        return;
    // A destination call names floors by the group's numbering, so a group
    // lift offers its group's floors; a single lift has only its own.
    const TTreeNodeData* node = m_tree->FindGroupNode(Lli);
    if (!node || !node->Floors)
        node = m_tree->FindLiftNode(Lli);
    if (!node || !node->Floors)
        return;
    // The count is clamped to 0..MaxTreeFloors, so a negative count adds nothing and a larger one
    // is cut.
    const int count = qBound(0, node->FloorCount, MaxTreeFloors);
    for (int i = 0; i < count; ++i)
        m_cbFloors->addItem((*node->Floors)[size_t(i)].EAZText);
    m_cbFloors->setCurrentIndex(m_cbFloors->count() > 0 ? 0 : -1);
}

void TfrmDestCallDlg::ShowDialog()
{
    show();
    raise();
    activateWindow();
    // Runs after showing, so the source line follows the latest SetSource each time the dialog is
    // shown.
    FormActivate();
}

void TfrmDestCallDlg::FormActivate()
{
    // The floor comes from the picture's button and the list from the tree:
    // they can disagree, and the list is never read past its end.
    if (m_sourceFloor < 0 || m_sourceFloor >= m_cbFloors->count()) {
        m_lbInfo->clear();
        const QString text = QStringLiteral("List index out of bounds (%1)").arg(m_sourceFloor);
        if (ClientUi* ui = clientUi())
            ui->ShowErrorBox(text);
        return;
    }
    // The door becomes a letter: door 1 shows as B.
    m_lbInfo->setText(QStringLiteral("Source:  Floor=") + m_cbFloors->itemText(m_sourceFloor) +
                      QStringLiteral(" Door=") + QChar(QLatin1Char('A').unicode() + m_sourceDoor));
}

void TfrmDestCallDlg::BitBtnSetCallClick()
{
    // The right is checked at the click, not only when the dialog opened.
    if (!HasRight(UserRight::Calls))
        return;
    TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr;
    if (!monitor)
        return;
    const int chosen = m_cbPreSelectVkt->currentIndex();
    // Example: "Keine" at index 0 sends NoPreselect (15); index 3 sends 2, which is VKT C.
    const int preselect = chosen > 0 ? chosen - 1 : NoPreselect;
    // The destination floor is sent as its list index, which follows the tree's floor order.
    monitor->PlaceDestCall(m_groupLli, m_sourceFloor, m_sourceDoor, m_cbFloors->currentIndex(), m_rgDoor->checkedId(),
                           preselect, m_spinSpecial->value());
}

void TfrmDestCallDlg::BitBtnCloseClick()
{
    close();
}

void TfrmDestCallDlg::ShowResponse(int Lift, int Code)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_lbTime->setText(QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                      now.time().toString(QStringLiteral("hh:mm:ss")));
    // A lift number below LiftCount is shown as its letter in teal, so 2 shows as C; 8 or more is
    // a refusal, and its code is shown in red.
    if (Lift < LiftCount) {
        m_lbResponseType->setText(tr("Lift"));
        m_lbResponse->setText(QChar(QLatin1Char('A').unicode() + Lift));
        setTextColor(m_lbResponse, LiftColor);
    } else {
        m_lbResponseType->setText(tr("Reject-Code"));
        m_lbResponse->setText(QString::number(Code));
        setTextColor(m_lbResponse, RejectColor);
    }
}

void TfrmDestCallDlg::rightsApplied()
{
    // Runs on every rights change; a hidden dialog is left as it is.
    if (!HasRight(UserRight::Calls) && isVisible())
        close();
}

void TfrmDestCallDlg::showEvent(QShowEvent* event)
{
    // Centred before the base event on each show, so the dialog appears over the main form.
    centreOnMainForm(this);
    QDialog::showEvent(event);
}

} // namespace client
