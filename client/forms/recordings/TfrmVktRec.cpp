/*
 * This top-level, stay-on-top window controls recording on one lift's controller. Checkboxes build
 * a filter word; Start new, Continue and Stop send commands through the monitor; and a timer asks
 * for the recording status while the window is visible. SetRecStatus takes each answer, colours
 * the state panel and drives the "Auto 80%" cycle. That cycle stops an active recording at
 * AutoStopPercent, clicks Get File once the status reports it stopped, saves the checked file into
 * the project folder and clicks Start new again. m_autoStopped and m_fetchPending carry this
 * cycle, and endCycle clears both on show, on hide, when a tree node is picked and when a fetch
 * ends. The lift's saved files are listed newest start first, and opening one hands it to the
 * detail window with its modes and a progress callback.
 */
#include "client/forms/recordings/TfrmVktRec.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/recording/VktRecordingTools.h"
#include "client/forms/FormTools.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "client/visual/Color32.h"
#include "shared/ControllerFileBlock.h"
#include "shared/ProtocolWords.h"

namespace client {

namespace {

// Column 0 also carries the file path, recording start and file date under these roles, so
// deleting and opening need no text parsing.
enum Column { StartColumn = 0, DateColumn = 1, SizeColumn = 2 };
constexpr int FileRole = Qt::UserRole;
constexpr int StartRole = Qt::UserRole + 1;
constexpr int DateRole = Qt::UserRole + 2;

} // namespace

// The monitor and the project folder are read through callables on every use; either may be empty
// or yield nothing, and each use checks for that.
TfrmVktRec::TfrmVktRec(MonitorSource Monitor, TElevatorTree* Tree, FolderSource ProjectFolder, TfrmVktRecDetail* Detail,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_monitor(std::move(Monitor)), m_tree(Tree),
      m_projectFolder(std::move(ProjectFolder)), m_detailWindow(Detail)
{
    setObjectName(QStringLiteral("frmVktRec"));
    m_filterBox = new QGroupBox(this);
    m_filterBox->setObjectName(QStringLiteral("pnlFilter"));
    m_filterBox->setAutoFillBackground(true);
    m_detail = new QCheckBox(m_filterBox);
    m_detail->setObjectName(QStringLiteral("cbDetail"));
    m_driveCurve = new QCheckBox(m_filterBox);
    m_driveCurve->setObjectName(QStringLiteral("cbDriveCurve"));
    m_statistic = new QCheckBox(m_filterBox);
    m_statistic->setObjectName(QStringLiteral("cbStatistic"));
    m_start = new QPushButton(m_filterBox);
    m_start->setObjectName(QStringLiteral("btnStart"));
    m_continue = new QPushButton(m_filterBox);
    m_continue->setObjectName(QStringLiteral("btnContinue"));
    m_stop = new QPushButton(m_filterBox);
    m_stop->setObjectName(QStringLiteral("btnStop"));
    m_getFile = new QPushButton(m_filterBox);
    m_getFile->setObjectName(QStringLiteral("btnGetFile"));
    m_auto80 = new QCheckBox(m_filterBox);
    m_auto80->setObjectName(QStringLiteral("cbAuto80"));
    connect(m_start, &QPushButton::clicked, this, &TfrmVktRec::btnStartClick);
    connect(m_continue, &QPushButton::clicked, this, &TfrmVktRec::btnContinueClick);
    connect(m_stop, &QPushButton::clicked, this, &TfrmVktRec::btnStopClick);
    connect(m_getFile, &QPushButton::clicked, this, &TfrmVktRec::btnGetFileClick);
    auto* boxes = new QVBoxLayout;
    boxes->addWidget(m_detail);
    boxes->addWidget(m_driveCurve);
    boxes->addWidget(m_statistic);
    auto* commands = new QVBoxLayout;
    commands->addWidget(m_start);
    commands->addWidget(m_continue);
    commands->addWidget(m_stop);
    auto* fetch = new QVBoxLayout;
    fetch->addWidget(m_getFile);
    fetch->addWidget(m_auto80);
    fetch->addStretch(1);
    auto* filterLayout = new QHBoxLayout(m_filterBox);
    filterLayout->addLayout(boxes);
    filterLayout->addLayout(commands);
    filterLayout->addLayout(fetch);

    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("pnlState"));
    m_state->setAlignment(Qt::AlignCenter);
    m_state->setAutoFillBackground(true);
    m_state->setFrameShape(QFrame::Panel);
    m_state->setFrameShadow(QFrame::Sunken);
    m_state->setMinimumHeight(28);
    QFont stateFont = m_state->font();
    stateFont.setBold(true);
    m_state->setFont(stateFont);

    m_fileBar = new QToolBar(this);
    m_fileBar->setObjectName(QStringLiteral("TBXToolbarFiles"));
    m_fileBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_openMenu = new QMenu(this);
    // Each menu entry passes its own chart, text and convert flags to OpenFocused.
    m_openChartText = m_openMenu->addAction(QString(), this, [this] { OpenFocused(true, true, false); });
    m_openChart = m_openMenu->addAction(QString(), this, [this] { OpenFocused(true, false, false); });
    m_openConvert = m_openMenu->addAction(QString(), this, [this] { OpenFocused(false, false, true); });
    m_openConvert->setObjectName(QStringLiteral("TBXItemOpenFileRecorderConvert"));
    m_openButton = new QToolButton(m_fileBar);
    m_openButton->setMenu(m_openMenu);
    m_openButton->setPopupMode(QToolButton::InstantPopup);
    m_fileBar->addWidget(m_openButton);
    m_fileBar->addSeparator();
    m_deleteFile = m_fileBar->addAction(QString(), this, &TfrmVktRec::TBXItemDeleteFileClick);
    m_deleteAll = m_fileBar->addAction(QString(), this, &TfrmVktRec::TBXItemDeleteAllClick);

    m_files = new QTreeWidget(this);
    m_files->setObjectName(QStringLiteral("VTFiles"));
    m_files->setColumnCount(3);
    m_files->setRootIsDecorated(false);
    m_files->setSortingEnabled(false);
    m_files->setSelectionMode(QAbstractItemView::SingleSelection);
    m_files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Open and Delete follow the focused item, so they are disabled whenever nothing is focused.
    connect(m_files, &QTreeWidget::currentItemChanged, this, &TfrmVktRec::updateOpenItems);
    m_progress = new QProgressBar(this);
    // Shows the percentage reported by the detail window while it loads a file; it stays hidden
    // until a file is opened.
    m_progress->setRange(0, 100);
    m_progress->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filterBox);
    layout->addWidget(m_state);
    layout->addWidget(m_fileBar);
    layout->addWidget(m_files, 1);
    layout->addWidget(m_progress);

    m_timer = new QTimer(this);
    // The timer is started in showEvent and stopped in hideEvent, so status polls run only while
    // the window is shown.
    m_timer->setInterval(StatusIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &TfrmVktRec::Timer1Timer);

    ApplyThemeColor(ThemeColor);
    retranslateUi();
    // The list starts empty, so this disables Open and both Delete entries.
    updateOpenItems();
    resize(520, 460);
}

TfrmVktRec::~TfrmVktRec()
{
    // The window is removed from whichever of the two monitor-window slots holds it, and the
    // registry is written back only if one did.
    MonitorWindows windows = monitorWindows();
    bool changed = false;
    if (windows.frmVktRec == this) {
        windows.frmVktRec = nullptr;
        changed = true;
    }
    if (windows.frmVktRecDisplay == this) {
        windows.frmVktRecDisplay = nullptr;
        changed = true;
    }
    if (changed)
        setMonitorWindows(windows);
}

void TfrmVktRec::retranslateUi()
{
    m_filterBox->setTitle(tr("Filter"));
    m_detail->setText(tr("Detail"));
    m_driveCurve->setText(tr("Drive Curve"));
    m_statistic->setText(tr("Statistic"));
    m_start->setText(tr("Start new"));
    m_continue->setText(tr("Continue"));
    m_stop->setText(tr("Stop"));
    m_getFile->setText(tr("Get File"));
    m_auto80->setText(tr("Auto 80%"));
    m_openButton->setText(tr("Open File"));
    m_openChartText->setText(tr("Drive-Curve + Debug-Text"));
    m_openChart->setText(tr("Only Drive-Curve (fast)"));
    m_openConvert->setText(tr("VKT-->Skyvane"));
    m_deleteFile->setText(tr("Delete File"));
    m_deleteAll->setText(tr("Delete ALL Files"));
    m_files->setHeaderLabels({tr("Recording Start on VKT"), tr("File-Date on PC"), tr("Size (Byte)")});
    setWindowTitle(tr("VKT-Recording : %1").arg(m_liftName));
}

void TfrmVktRec::ApplyThemeColor(TColor Color)
{
    m_themeColor = Color;
    applyFormColor(this, Color);
    applyFormColor(m_filterBox, Color);
    if (m_detailWindow)
        m_detailWindow->ApplyThemeColor(Color);
}

// --- Shown lift ---------------------------------------------------------------------

void TfrmVktRec::ShowLift(int Lli)
{
    // Unlike SelectNode, this keeps the cycle flags and the Auto 80% check as they are.
    ShowForLift(Lli);
    show();
    raise();
}

void TfrmVktRec::ShowTreeNode(TTreeNodeData* Node)
{
    // The main window's item opens the window: a hidden window polls nothing.
    SelectNode(Node);
    show();
    raise();
}

void TfrmVktRec::SelectNode(TTreeNodeData* Node)
{
    // Only single-lift and group-lift nodes give a lift id. Any other node, or none, gives -1,
    // which makes the commands do nothing and the file list empty.
    const bool lift = Node && (Node->Kind == TNodeKind::nkSingleLift || Node->Kind == TNodeKind::nkGroupLift);
    ShowForLift(lift ? TElevatorTree::NodeLLI(Node) : -1);
    // A cycle belongs to the lift it began on.
    m_autoStopped = false;
    m_fetchPending = false;
    m_auto80->setChecked(false);
}

void TfrmVktRec::ShowForLift(int Lli)
{
    m_currentLli = Lli;
    PrepareDetail(Lli);
    // The panel goes back to the theme colour with no caption until the first status answer for
    // this lift arrives.
    setStatePanel(toQColor(m_themeColor), Qt::black, QString());
    if (Lli >= 0) {
        // Asks for the status at once rather than waiting up to one timer interval.
        if (TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr)
            monitor->RecStatus(Lli);
    }
    LoadTree();
}

void TfrmVktRec::PrepareDetail(int Lli)
{
    TTreeNodeData* node = (m_tree && Lli >= 0) ? m_tree->FindLiftNode(Lli) : nullptr;
    // Without a tree node carrying lift data, the title loses its name and the detail window is
    // told there are no floors.
    if (!node || !node->Lift) {
        m_liftName.clear();
        setWindowTitle(tr("VKT-Recording : %1").arg(m_liftName));
        if (m_detailWindow)
            m_detailWindow->SetFloorCount(0);
        return;
    }
    m_liftName = node->Lift->Name.isEmpty() ? TElevatorTree::NodeText(node) : node->Lift->Name;
    setWindowTitle(tr("VKT-Recording : %1").arg(m_liftName));
    if (!m_detailWindow)
        return;
    // The file may list more floors than a lift can have.
    const int count = node->Floors ? std::clamp(node->FloorCount, 0, TfrmVktRecDetail::MaxFloors) : 0;
    m_detailWindow->SetFloorCount(count);
    // For a group lift, the floor at its GroupOffset is the zero point: with RelPos 3000 there, a
    // floor at 4500 is shown at 1500. An offset outside the floor range gives a base of 0.
    const int k = node->Kind == TNodeKind::nkGroupLift ? node->Lift->GroupOffset : 0;
    const int base = (k >= 0 && k < count) ? node->Floors->at(k).RelPos : 0;
    // Every slot up to MaxFloors is written, and those past count are blanked, so no name or
    // position is left over from the previous lift.
    for (int i = 0; i < TfrmVktRecDetail::MaxFloors; ++i) {
        m_detailWindow->FloorNames()[i] = i < count ? node->Floors->at(i).EAZText : QString();
        m_detailWindow->FloorPos()[i] = i < count ? node->Floors->at(i).RelPos - base : 0;
    }
}

// --- Commands -----------------------------------------------------------------------

int TfrmVktRec::filterWord() const
{
    // The checked boxes are OR-ed together as flag bits; 0 means no box is checked.
    int word = 0;
    if (m_detail->isChecked())
        word |= FilterDetail;
    if (m_driveCurve->isChecked())
        word |= FilterDriveCurve;
    if (m_statistic->isChecked())
        word |= FilterStatistic;
    return word;
}

void TfrmVktRec::startRecording(bool Restart)
{
    const int filter = filterWord();
    // The empty filter is refused before the lift is checked, so the message appears even when no
    // lift is shown.
    if (filter == 0) {
        QMessageBox::information(this, windowTitle(), tr("Please define a Filter"));
        return;
    }
    if (m_currentLli < 0)
        return;
    if (TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr)
        monitor->RecStart(m_currentLli, filter, Restart);
}

void TfrmVktRec::btnStartClick()
{
    startRecording(false);
}

void TfrmVktRec::btnContinueClick()
{
    startRecording(true);
}

void TfrmVktRec::btnStopClick()
{
    if (m_currentLli < 0)
        return;
    if (TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr)
        monitor->RecStop(m_currentLli);
}

void TfrmVktRec::btnGetFileClick()
{
    // This window's own fetch is under way: its answer brings the file and,
    // in the automatic cycle, the next recording.
    if (m_downloading)
        return;
    // With no lift or no way to start a download, the cycle is ended so the automatic fetch does
    // not keep waiting for an answer.
    if (m_currentLli < 0 || !m_startDownload) {
        endCycle();
        return;
    }
    // The automatic cycle clicks the button itself, with its fetch marked
    // pending; a user's click finds it unmarked, also while the cycle waits.
    const bool automatic = m_fetchPending;
    // The lift is remembered for this fetch, so the saved file is named for it even if another
    // lift is shown before the answer comes.
    m_downloadLli = m_currentLli;
    QString refusal;
    // The starter returns whether the fetch began; if it did, its answer arrives later in
    // OnVKTFileGet.
    m_downloading = m_startDownload(
        m_currentLli, RecordingItem,
        [this](QObject* sender, const QString& status, const QByteArray& data, const QString&) {
            OnVKTFileGet(sender, status, data);
        },
        m_liftName, &refusal);
    if (m_downloading)
        return;
    // Refused (another transfer runs, or the server is not reached): nothing
    // is pending any more, but the cycle goes on, so the next status poll that
    // finds the recording stopped asks again, without a word each time. The
    // user who clicked is told why nothing came, whether the cycle waits or not.
    m_fetchPending = false;
    if (!automatic)
        QMessageBox::information(this, windowTitle(),
                                 tr("The recording could not be fetched from the VKT.") +
                                     (refusal.isEmpty() ? QString() : QLatin1Char('\n') + refusal));
}

void TfrmVktRec::Timer1Timer()
{
    // No poll is sent while hidden or with no lift; the timer keeps running and simply skips.
    if (!isVisible() || m_currentLli < 0)
        return;
    if (TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr)
        monitor->RecStatus(m_currentLli);
}

// --- State --------------------------------------------------------------------------

void TfrmVktRec::setStatePanel(const QColor& Back, const QColor& Text, const QString& Caption)
{
    // Palette and text are written only when they differ, and repaint is forced only then, so
    // repeated polls with the same state cost nothing. Otherwise repaint draws the change at once
    // instead of waiting for the event loop.
    QPalette palette = m_state->palette();
    bool changed = false;
    if (palette.color(QPalette::Window) != Back) {
        palette.setColor(QPalette::Window, Back);
        changed = true;
    }
    if (palette.color(QPalette::WindowText) != Text) {
        palette.setColor(QPalette::WindowText, Text);
        changed = true;
    }
    if (changed)
        m_state->setPalette(palette);
    if (m_state->text() != Caption) {
        m_state->setText(Caption);
        changed = true;
    }
    if (changed)
        m_state->repaint();
}

void TfrmVktRec::SetRecStatus(int State, int Percent, int Word5, int Filter, int Word7)
{
    Q_UNUSED(Word5)
    Q_UNUSED(Word7)
    QString word;
    QColor back = toQColor(m_themeColor);
    QColor text = Qt::black;
    bool fetch = false;
    // 0 is off; 1 is active, drawn white on red, with the checkboxes set from the filter the
    // controller reports; 2 to 6 count as stopped; any other state is drawn on black with no state
    // word.
    if (State == 0) {
        word = tr("Recording Off");
    } else if (State == 1) {
        word = tr("Recording Active");
        back = Qt::red;
        text = Qt::white;
        m_statistic->setChecked((Filter & FilterStatistic) == FilterStatistic);
        m_driveCurve->setChecked((Filter & FilterDriveCurve) != 0);
        m_detail->setChecked((Filter & FilterDetail) == FilterDetail);
    } else if (State >= 2 && State <= 6) {
        word = tr("Recording Stopped");
        // A fetch is started only when the stop came from this window's Auto 80% and none is
        // already pending, so one stop leads to one automatic fetch.
        fetch = m_autoStopped && !m_fetchPending;
    } else {
        back = Qt::black;
    }
    // For example, state 1 at 85 percent shows "Recording Active ( 85 % used )".
    setStatePanel(back, text,
                  word + QStringLiteral(" ( ") + QString::number(Percent) + QStringLiteral(" % ") + tr("used") +
                      QStringLiteral(" )"));
    if (fetch) {
        // The pending mark is set before the click, so btnGetFileClick sees this as the automatic
        // cycle and keeps quiet if refused.
        m_fetchPending = true;
        m_getFile->click();
    }
    // m_autoStopped makes this fire once: later polls that still report active at, say, 85 percent
    // do not click Stop again.
    if (m_auto80->isChecked() && State == 1 && Percent >= AutoStopPercent && !m_autoStopped) {
        m_autoStopped = true;
        m_stop->click();
    }
}

void TfrmVktRec::SetRecStatusUnknown()
{
    // With no lift shown, the panel keeps what it has instead of showing UNKNOWN.
    if (m_currentLli < 0)
        return;
    setStatePanel(Qt::lightGray, Qt::black, tr("UNKNOWN"));
}

// --- Fetched files ------------------------------------------------------------------

QString TfrmVktRec::FilePrefix(int Lli)
{
    // Uses the low 16 bits as four uppercase hex digits: 0x1A2B gives "rec_1A2B_" and 0x12 gives
    // "rec_0012_".
    return QStringLiteral("rec_") + QStringLiteral("%1").arg(Lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper() +
           QLatin1Char('_');
}

void TfrmVktRec::endCycle()
{
    m_autoStopped = false;
    m_fetchPending = false;
}

void TfrmVktRec::OnVKTFileDropped()
{
    // A dropped transfer matters here only while this window's own fetch is running.
    if (!m_downloading)
        return;
    m_downloading = false;
    endCycle();
}

void TfrmVktRec::OnVKTFileGet(QObject* Sender, const QString& Status, const QByteArray& Data)
{
    Q_UNUSED(Sender)
    m_downloading = false;
    // The restart is decided before endCycle clears the flags; it holds only for a fetch the
    // automatic cycle started.
    const bool restart = m_autoStopped && m_fetchPending;
    endCycle();
    // Any other status ends the fetch and the cycle without a message.
    if (Status != QLatin1String(ProtocolWords::File))
        return;
    // A fetched file is a recording when its first block header says so.
    const std::optional<ControllerFileBlock> first = ControllerFileBlocks::headerAt(Data, 0);
    // A missing header, or one of another kind, is refused before anything is written.
    if (!first || first->kind != ControllerFileBlocks::KindRecording) {
        QMessageBox::warning(this, windowTitle(), tr("Recording corrupt - This is not a valid Recording-QRX-File"));
        return;
    }
    const QString folder = m_projectFolder ? m_projectFolder() : QString();
    // With no project folder or no remembered lift, the data is dropped without a message.
    if (folder.isEmpty() || m_downloadLli < 0)
        return;
    // The name is the lift prefix, the current day-month-year and hour-minute-second joined by an
    // underscore, and ".bin", so LoadTree's "*.bin" pattern for that prefix finds it.
    const QString name = FilePrefix(m_downloadLli) +
                         QDateTime::currentDateTime().toString(QStringLiteral("ddMMyy_HHmmss")) +
                         QStringLiteral(".bin");
    // QSaveFile writes to a temporary file and only commit puts it in place, so a failed write
    // leaves no partial recording.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(Data) != Data.size() || !file.commit()) {
        QMessageBox::warning(this, windowTitle(), tr("Could not write %1: %2").arg(name, file.errorString()));
        return;
    }
    LoadTree();
    if (restart)
        m_start->click();
}

void TfrmVktRec::LoadTree()
{
    // The focused path is kept so the same file is focused again after the list is rebuilt.
    const QString current = FocusedFile();
    m_files->clear();
    const QString folder = m_projectFolder ? m_projectFolder() : QString();
    if (folder.isEmpty() || m_currentLli < 0) {
        updateOpenItems();
        return;
    }
    struct Entry
    {
        QString path;
        QDateTime start;
        QDateTime date;
        qint64 size;
    };
    QList<Entry> entries;
    const QFileInfoList infos =
        QDir(folder).entryInfoList({FilePrefix(m_currentLli) + QStringLiteral("*.bin")}, QDir::Files);
    for (const QFileInfo& info : infos) {
        if (!IsVktRecordingFile(info.filePath()))
            continue;
        entries.append({info.filePath(), GetRecordingStart(info.filePath()), info.lastModified(), info.size()});
    }
    // The newest recording start comes first, ties go to the newest file date, and the stable sort
    // keeps directory order for full ties.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.start != b.start)
            return a.start > b.start;
        return a.date > b.date;
    });
    const QLocale locale;
    QTreeWidgetItem* focus = nullptr;
    for (const Entry& entry : std::as_const(entries)) {
        auto* item = new QTreeWidgetItem(m_files);
        item->setText(StartColumn, entry.start.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        item->setText(DateColumn, entry.date.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        item->setText(SizeColumn, locale.toString(entry.size));
        item->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(StartColumn, FileRole, entry.path);
        item->setData(StartColumn, StartRole, entry.start);
        item->setData(StartColumn, DateRole, entry.date);
        item->setToolTip(StartColumn, QFileInfo(entry.path).fileName());
        if (entry.path == current)
            focus = item;
    }
    // When the previously focused file is gone, the first item (the newest) is focused instead.
    if (!focus && m_files->topLevelItemCount() > 0)
        focus = m_files->topLevelItem(0);
    if (focus) {
        m_files->setCurrentItem(focus);
        focus->setSelected(true);
    }
    updateOpenItems();
}

QStringList TfrmVktRec::Files() const
{
    QStringList files;
    for (int i = 0; i < m_files->topLevelItemCount(); ++i)
        files << m_files->topLevelItem(i)->data(StartColumn, FileRole).toString();
    return files;
}

QString TfrmVktRec::FocusedFile() const
{
    const QTreeWidgetItem* item = m_files->currentItem();
    return item ? item->data(StartColumn, FileRole).toString() : QString();
}

void TfrmVktRec::updateOpenItems()
{
    const bool any = m_files->currentItem() != nullptr;
    m_openButton->setEnabled(any);
    m_deleteFile->setEnabled(any);
    m_deleteAll->setEnabled(m_files->topLevelItemCount() > 0);
}

void TfrmVktRec::TBXItemDeleteFileClick()
{
    QTreeWidgetItem* item = m_files->currentItem();
    if (!item)
        return;
    // The row index is kept so that focus moves to the item now in its place, or to the last item
    // when the deleted one was last.
    const int index = m_files->indexOfTopLevelItem(item);
    // The row is removed whether or not the file could be deleted.
    QFile::remove(item->data(StartColumn, FileRole).toString());
    delete item;
    const int count = m_files->topLevelItemCount();
    if (count > 0) {
        QTreeWidgetItem* next = m_files->topLevelItem(std::min(index, count - 1));
        m_files->setCurrentItem(next);
        next->setSelected(true);
    }
    updateOpenItems();
}

void TfrmVktRec::TBXItemDeleteAllClick()
{
    if (m_files->topLevelItemCount() == 0)
        return;
    if (QMessageBox::question(this, windowTitle(),
                              tr("Do you really want to delete ALL recording-files for this Lift?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The paths come from the listed items, so only files shown for this lift are removed.
    for (const QString& file : Files())
        QFile::remove(file);
    m_files->clear();
    updateOpenItems();
}

void TfrmVktRec::OpenFocused(bool Chart, bool Text, bool Convert)
{
    const QString file = FocusedFile();
    // A file deleted on disk since the list was loaded opens nothing.
    if (file.isEmpty() || !QFileInfo::exists(file) || !m_detailWindow)
        return;
    m_progress->setValue(0);
    m_progress->setVisible(true);
    m_detailWindow->SetFileName(file);
    m_detailWindow->SetModes(Chart, Text, Convert);
    m_detailWindow->SetLli(m_currentLli);
    m_detailWindow->SetOnProgress([this](int percent) { ShowProgress(percent); });
    // An already visible detail window reloads through FormShow; otherwise showing it loads the
    // file.
    if (m_detailWindow->isVisible())
        m_detailWindow->FormShow();
    else
        m_detailWindow->show();
    m_detailWindow->raise();
}

void TfrmVktRec::ShowProgress(int Percent)
{
    m_progress->setValue(Percent);
}

// --- Show and hide ------------------------------------------------------------------

void TfrmVktRec::showEvent(QShowEvent* event)
{
    applyFormColor(m_filterBox, m_themeColor);
    m_timer->start();
    LoadTree();
    // Each show starts with no cycle under way and Auto 80% unchecked.
    endCycle();
    m_auto80->setChecked(false);
    QWidget::showEvent(event);
}

void TfrmVktRec::hideEvent(QHideEvent* event)
{
    // Hiding ends any cycle, stops the polls and also hides the detail window.
    endCycle();
    m_timer->stop();
    if (m_detailWindow)
        m_detailWindow->hide();
    QWidget::hideEvent(event);
}

void TfrmVktRec::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

} // namespace client
