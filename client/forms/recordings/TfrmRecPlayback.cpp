/*
 * A separate top-level window that plays back a recording list. It shows a grid of recorded rows
 * and the current row's detail text, a page that decodes a controller snapshot into values and
 * flag lists, and an optional side panel of rows that match a search filter. The source is either
 * the database's query list or a text file loaded into the database's file table and copied into
 * its recording list; a pre-filter narrows a file, and a search filter collects matches into a
 * separate table. The engine owns the playback cursor. Its change signals only start a short
 * single-shot timer, and DrawCurrent then brings grid, memo, page and snapshot in line with the
 * cursor in one pass. Exporting the query list calls back once per row and pumps the event loop
 * for progress, abort and live following.
 */
#include "client/forms/recordings/TfrmRecPlayback.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "client/forms/FormTools.h"
#include "client/forms/recordings/TfrmRecPlaybackFilter.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/Color32.h"
#include "client/visual/QtDialogs.h"
#include "shared/IniFile.h"

namespace client {

namespace {

const QColor Yellow(Qt::yellow);
const QColor Aqua(Qt::cyan);

// Rows of the grid that match the search filter are drawn on yellow; the
// selected or focused cell of such a row keeps its own background and gets a
// yellow font.
class SearchHighlightDelegate : public QStyledItemDelegate
{
public:
    // Window is not owned; the delegate is parented to the grid it draws and asks the window for
    // the LLI text and the search match.
    SearchHighlightDelegate(TfrmRecPlayback* Window, QObject* parent) : QStyledItemDelegate(parent), m_window(Window) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The LLI column shows the number as hex, with the lift's tree name when one is found,
        // instead of the raw integer.
        if (index.column() == TRecordTable::LLI)
            option->text = m_window->LliText(index.data().toInt());
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto* table = qobject_cast<const TRecordTable*>(index.model());
        // Normal drawing when there is no search, or when the model is not a TRecordTable and so
        // cannot be matched.
        if (!table || m_window->SearchLines().isEmpty() || !m_window->RowMatchesSearch(*table, index.row())) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem styled(option);
        // A selected or focused cell keeps the highlight background and turns its text yellow, so
        // the match stays visible on the selected row.
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            styled.palette.setColor(QPalette::HighlightedText, Yellow);
            styled.palette.setColor(QPalette::Text, Yellow);
        } else {
            // The rect is filled and the background brush is also set, so both the painter and the
            // style draw the match colour.
            painter->fillRect(option.rect, Yellow);
            styled.backgroundBrush = Yellow;
        }
        QStyledItemDelegate::paint(painter, styled, index);
    }

private:
    TfrmRecPlayback* m_window;
};

// Captions in bit order: the item at index n shows bit n of the array given to setChecks.
QStringList sigVCaptions()
{
    return {QStringLiteral("Bündig A/B"),   QStringLiteral("Bündig Motor Off"), QStringLiteral("Einfahrt"),
            QStringLiteral("Zone B"),       QStringLiteral("Nachholung Auf"),   QStringLiteral("Nachholung Ab"),
            QStringLiteral("Zonenfreigabe")};
}

QStringList sigRCaptions()
{
    // The two empty entries keep the later captions at bit positions 5 and 6.
    return {QStringLiteral("Zone"),
            QStringLiteral("KU"),
            QStringLiteral("KO"),
            QString(),
            QString(),
            QStringLiteral("Bremsüberwachung"),
            QStringLiteral("Motorüberwachung")};
}

QStringList doorFlags1Captions()
{
    return {QStringLiteral("Configured"),         QStringLiteral("Locked"),
            QStringLiteral("Reversing"),          QStringLiteral("Limitswitch-Opened"),
            QStringLiteral("Limitswitch-Closed"), QStringLiteral("Photocell"),
            QStringLiteral("Reversing-Switch"),   QStringLiteral("Empty-Load")};
}

QStringList doorFlags2Captions()
{
    return {QStringLiteral("Carlight-Sensor"), QStringLiteral("Inspection FAST"),       QStringLiteral("Inspection UP"),
            QStringLiteral("Inspection DOWN"), QStringLiteral("Inspection ON"),         QStringLiteral("Door closing"),
            QStringLiteral("Door opening"),    QStringLiteral("Door ready for driving")};
}

// The lists take no selection and no keyboard focus; each item starts unchecked.
QListWidget* checkList(QWidget* parent, const QString& name, const QStringList& captions)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    for (const QString& caption : captions) {
        auto* item = new QListWidgetItem(caption, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

// Checked items on yellow in bold, unchecked ones on the window colour.
template <std::size_t N> void setChecks(QListWidget* list, const std::array<bool, N>& bits)
{
    // Bounded by both the array size and the item count: a 7-item list given 8 bits sets items 0
    // to 6 and ignores bit 7.
    for (int n = 0; n < int(N) && n < list->count(); ++n) {
        QListWidgetItem* item = list->item(n);
        // Items with their flags cleared, the header rows of the R list, stay without a check box
        // and without colour.
        if (!(item->flags() & Qt::ItemIsUserCheckable))
            continue;
        item->setCheckState(bits[n] ? Qt::Checked : Qt::Unchecked);
        QFont font = item->font();
        font.setBold(bits[n]);
        item->setFont(font);
        item->setBackground(bits[n] ? QBrush(Yellow) : QBrush());
    }
}

// Passing no colour for both clears the style sheet back to the default; the background is filled
// only when one is given.
void setLabelColors(QLabel* label, const std::optional<QColor>& back, const std::optional<QColor>& text)
{
    QString sheet;
    if (back)
        sheet += QStringLiteral("background-color: %1;").arg(back->name());
    if (text)
        sheet += QStringLiteral("color: %1;").arg(text->name());
    label->setAutoFillBackground(back.has_value());
    label->setStyleSheet(sheet);
}

} // namespace

// The engine, the search cursor and the draw timer are children of this window and go with it.
TfrmRecPlayback::TfrmRecPlayback(QWidget* parent)
    : QWidget(parent, Qt::Window), m_engine(new TRecPlaybackEngine(this)), m_filteredCursor(new TRecordCursor(this)),
      m_drawTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("frmRecPlayback"));
    resize(900, 560);
    // Single-shot and restarted only when idle, so a burst of engine signals gives one redraw
    // DrawIntervalMs after its first signal.
    m_drawTimer->setSingleShot(true);
    m_drawTimer->setInterval(DrawIntervalMs);
    connect(m_drawTimer, &QTimer::timeout, this, &TfrmRecPlayback::DrawCurrent);
    connect(m_engine, &TRecPlaybackEngine::displayChanged, this, &TfrmRecPlayback::scheduleDraw);
    connect(m_engine, &TRecPlaybackEngine::snapshotChanged, this, &TfrmRecPlayback::scheduleDraw);
    // The grid is disabled while the engine runs, so clicks cannot move the cursor under it; the
    // draw then shows the new state.
    connect(m_engine, &TRecPlaybackEngine::runningChanged, this, [this](bool running) {
        m_grid->setEnabled(!running);
        scheduleDraw();
    });
    // Each line the engine plays is passed to the monitor when one is set, and dropped otherwise.
    m_engine->SetFeed([this](const QByteArray& line) {
        if (m_monitor)
            m_monitor->ProcessLine(line);
    });
    createComponents();
    applyFormColor(this, ThemeColor);
    retranslateUi();
    // The combos are filled after the captions, in the current language.
    fillFilterCombos();
}

// Signals are blocked first so that ending playback here notifies no one.
TfrmRecPlayback::~TfrmRecPlayback()
{
    // The main window that listens may be going too.
    m_engine->blockSignals(true);
    // The search cursor link is cut before the engine ends, so no late search move reaches the
    // main list.
    detachSearchSync();
    m_engine->EndPlayback();
}

void TfrmRecPlayback::createComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildMainBar());
    layout->addWidget(buildFileBar());
    layout->addWidget(buildPreFilterBar());
    layout->addWidget(buildSaveBar());
    auto* body = new QHBoxLayout;
    body->addWidget(buildPages(), 1);
    body->addWidget(buildSearchPanel());
    layout->addLayout(body, 1);
    // activated fires on user choice only, not on the programmatic index changes made elsewhere in
    // this class.
    connect(m_searchCombo, &QComboBox::activated, this, &TfrmRecPlayback::TBXComboFilter2Change);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex& index) { gridClicked(index.row()); });
    connect(m_filteredGrid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { searchGridClicked(index.row()); });
}

QToolBar* TfrmRecPlayback::buildMainBar()
{
    m_mainBar = new QToolBar(this);
    m_mainBar->setObjectName(QStringLiteral("TBXToolbarMain"));
    m_mainBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The three actions and their slots; texts come from retranslateUi.
    m_loadFile = m_mainBar->addAction(QString(), this, &TfrmRecPlayback::TBXItemLoadFileClick);
    m_loadFile->setObjectName(QStringLiteral("TBXItemLoadFile"));
    m_saveFile = m_mainBar->addAction(QString(), this, &TfrmRecPlayback::TBXItemSaveFileClick);
    m_saveFile->setObjectName(QStringLiteral("TBXItemSaveFile"));
    m_mainBar->addSeparator();
    m_searchFilter = m_mainBar->addAction(QString(), this, &TfrmRecPlayback::TBXItemSearchFilterClick);
    m_searchFilter->setObjectName(QStringLiteral("TBXItemSearchFilter"));
    // Checkable, so its checked state shows whether the search panel is open.
    m_searchFilter->setCheckable(true);
    return m_mainBar;
}

// Shown while a file, not the database, is the source.
QToolBar* TfrmRecPlayback::buildFileBar()
{
    m_fileBar = new QToolBar(this);
    m_fileBar->setObjectName(QStringLiteral("TBXToolbarLoadFile"));
    m_loadedFileCaption = new QLabel(m_fileBar);
    m_fileBar->addWidget(m_loadedFileCaption);
    m_fileLabel = new QLabel(m_fileBar);
    m_fileLabel->setObjectName(QStringLiteral("TBXLabelRecordingfile"));
    m_fileBar->addWidget(m_fileLabel);
    m_fileBar->addSeparator();
    m_closeFile = m_fileBar->addAction(QString(), this, &TfrmRecPlayback::TBXItemCloseFileClick);
    m_closeFile->setObjectName(QStringLiteral("TBXItemCloseFile"));
    m_fileBar->hide();
    return m_fileBar;
}

QToolBar* TfrmRecPlayback::buildPreFilterBar()
{
    m_preFilterBar = new QToolBar(this);
    m_preFilterBar->setObjectName(QStringLiteral("TBXToolbarVktRecording"));
    m_preFilterCaption = new QLabel(m_preFilterBar);
    m_preFilterBar->addWidget(m_preFilterCaption);
    m_preFilter = new QComboBox(m_preFilterBar);
    m_preFilter->setObjectName(QStringLiteral("TBXcomboPreFilter"));
    m_preFilter->setMinimumWidth(240);
    m_preFilterBar->addWidget(m_preFilter);
    // Hidden until a file is loaded; the pre-filter works on files only.
    m_preFilterBar->hide();
    connect(m_preFilter, &QComboBox::activated, this, &TfrmRecPlayback::TBXcomboPreFilterChange);
    return m_preFilterBar;
}

QToolBar* TfrmRecPlayback::buildSaveBar()
{
    m_saveBar = new QToolBar(this);
    m_saveBar->setObjectName(QStringLiteral("TBXToolbarSaveFile"));
    m_saveProgress = new QProgressBar(m_saveBar);
    m_saveProgress->setObjectName(QStringLiteral("TBXSaveProgress"));
    m_saveProgress->setMinimumWidth(240);
    m_saveBar->addWidget(m_saveProgress);
    m_saveAbort = m_saveBar->addAction(QString(), this, &TfrmRecPlayback::TBXItemSaveAbortClick);
    m_saveAbort->setObjectName(QStringLiteral("TBXItemSaveAbort"));
    m_live = new QCheckBox(m_saveBar);
    m_live->setObjectName(QStringLiteral("TBXcbLive"));
    m_saveBar->addWidget(m_live);
    connect(m_live, &QCheckBox::clicked, this, &TfrmRecPlayback::TBXcbLiveClick);
    // Hidden until SaveToFile starts an export, and hidden again when it ends.
    m_saveBar->hide();
    return m_saveBar;
}

QTabWidget* TfrmRecPlayback::buildPages()
{
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_tsEleRec = createRecordingPage();
    m_pages->addTab(m_tsEleRec, QString());
    m_tsVktRec = createSnapshotPage();
    m_pages->addTab(m_tsVktRec, QString());
    return m_pages;
}

QWidget* TfrmRecPlayback::createRecordingPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsEleRec"));
    auto* eleLayout = new QVBoxLayout(page);
    auto* split = new QSplitter(Qt::Vertical, page);
    m_grid = new QTableView(split);
    m_grid->setObjectName(QStringLiteral("DBGrid_Recordinglist"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows one text line plus 4 pixels high.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    // The delegate draws the search highlight and the LLI text for the main grid only.
    m_grid->setItemDelegate(new SearchHighlightDelegate(this, m_grid));
    m_memo = new QPlainTextEdit(split);
    m_memo->setObjectName(QStringLiteral("DBMemo1"));
    m_memo->setReadOnly(true);
    // The grid gets three parts of the height and the memo one.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    eleLayout->addWidget(split);
    return page;
}

QWidget* TfrmRecPlayback::buildSearchPanel()
{
    m_panel4 = new QWidget(this);
    m_panel4->setObjectName(QStringLiteral("Panel4"));
    // A fixed width lets setSearchPanelShown widen and narrow the window by exactly this amount.
    m_panel4->setFixedWidth(SearchPanelWidth);
    auto* searchLayout = new QVBoxLayout(m_panel4);
    auto* searchRow = new QHBoxLayout;
    m_searchCaption = new QLabel(m_panel4);
    searchRow->addWidget(m_searchCaption);
    m_searchCombo = new QComboBox(m_panel4);
    m_searchCombo->setObjectName(QStringLiteral("TBXComboFilter2"));
    searchRow->addWidget(m_searchCombo, 1);
    searchLayout->addLayout(searchRow);
    auto* countRow = new QHBoxLayout;
    // The current and total counts of search matches, shown as "current / total".
    m_currentRecord = new QLabel(QStringLiteral("0"), m_panel4);
    m_currentRecord->setObjectName(QStringLiteral("TBXLabelCurrentRecord"));
    m_recordCount = new QLabel(QStringLiteral("0"), m_panel4);
    m_recordCount->setObjectName(QStringLiteral("TBXLabelRecordcount"));
    countRow->addWidget(m_currentRecord);
    countRow->addWidget(new QLabel(QStringLiteral("/"), m_panel4));
    countRow->addWidget(m_recordCount);
    countRow->addStretch();
    searchLayout->addLayout(countRow);
    m_filteredGrid = new QTableView(m_panel4);
    m_filteredGrid->setObjectName(QStringLiteral("DBGrid_Recordinglist_Filtered"));
    m_filteredGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_filteredGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_filteredGrid->verticalHeader()->hide();
    m_filteredGrid->setWordWrap(false);
    searchLayout->addWidget(m_filteredGrid, 1);
    // Hidden until the search-filter action is checked.
    m_panel4->hide();
    return m_panel4;
}

QWidget* TfrmRecPlayback::createSnapshotPage()
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("tsVktRec"));
    auto* grid = new QGridLayout(page);
    buildSnapshotValues(page, grid);
    buildSnapshotLists(page, grid);
    m_snapshotCmd = new QPlainTextEdit(page);
    m_snapshotCmd->setObjectName(QStringLiteral("memoSnapshotCmd"));
    m_snapshotCmd->setReadOnly(true);
    // Below the values (rows 0 to 3) and the flag lists (row 4); the lists get twice the command
    // memo's stretch.
    grid->addWidget(m_snapshotCmd, 5, 0, 1, 6);
    grid->setRowStretch(4, 2);
    grid->setRowStretch(5, 1);
    return page;
}

// The snapshot's values with their captions, rows 0 to 3 of the page's grid.
void TfrmRecPlayback::buildSnapshotValues(QWidget* page, QGridLayout* grid)
{
    // Caption labels are collected in creation order; retranslateUi sets their texts in that same
    // order: record, last error, position, velocity, VST, drive, lift mode.
    const auto caption = [this, page](const QString& name) {
        auto* label = new QLabel(page);
        label->setObjectName(name);
        m_snapCaptions << label;
        return label;
    };
    const auto value = [page](const QString& name) {
        auto* label = new QLabel(page);
        label->setObjectName(name);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        return label;
    };
    m_msgTyp = value(QStringLiteral("lbMsgTyp"));
    m_msgTyp->setWordWrap(true);
    m_lastError = value(QStringLiteral("lbSnapLastError"));
    // Shown only while a snapshot carries a last error.
    m_lastError->hide();
    m_posMm = value(QStringLiteral("lbSnapPosmm"));
    m_velocity = value(QStringLiteral("lbSnapVelocity"));
    m_vst = value(QStringLiteral("lbSnapVST"));
    m_drive = value(QStringLiteral("lbSnapDrive"));
    m_sysStat = value(QStringLiteral("lbSnapLastSysStat"));
    grid->addWidget(caption(QStringLiteral("lbCapMsgTyp")), 0, 0);
    grid->addWidget(m_msgTyp, 0, 1, 1, 5);
    grid->addWidget(caption(QStringLiteral("lbCapLastError")), 1, 0);
    grid->addWidget(m_lastError, 1, 1, 1, 5);
    grid->addWidget(caption(QStringLiteral("lbCapPosmm")), 2, 0);
    grid->addWidget(m_posMm, 2, 1);
    grid->addWidget(caption(QStringLiteral("lbCapVelocity")), 2, 2);
    grid->addWidget(m_velocity, 2, 3);
    grid->addWidget(caption(QStringLiteral("lbCapVST")), 2, 4);
    grid->addWidget(m_vst, 2, 5);
    grid->addWidget(caption(QStringLiteral("lbCapDrive")), 3, 0);
    grid->addWidget(m_drive, 3, 1);
    grid->addWidget(caption(QStringLiteral("lbCapSysStat")), 3, 2);
    grid->addWidget(m_sysStat, 3, 3, 1, 3);
}

// The signal and door flag lists side by side, each in its titled box, row 4 of the page's grid.
void TfrmRecPlayback::buildSnapshotLists(QWidget* page, QGridLayout* grid)
{
    m_sigV = checkList(page, QStringLiteral("clbSnapSigV"), sigVCaptions());
    m_sigR = checkList(page, QStringLiteral("clbSnapSigR"), sigRCaptions());
    // Items 3 and 4 are header rows.
    for (int n : {3, 4})
        m_sigR->item(n)->setFlags(Qt::NoItemFlags);
    // Clearing the check-state data removes the check box itself, not just its ability to be
    // toggled.
    m_sigR->item(3)->setData(Qt::CheckStateRole, QVariant());
    m_sigR->item(4)->setData(Qt::CheckStateRole, QVariant());
    const char* doorNames[4] = {"clbSnapDoorAF1", "clbSnapDoorAF2", "clbSnapDoorBF1", "clbSnapDoorBF2"};
    // Even indices get the first flag set and odd ones the second: 0 is A1, 1 A2, 2 B1, 3 B2, as
    // the names give.
    for (int n = 0; n < 4; ++n)
        m_doors[n] =
            checkList(page, QString::fromLatin1(doorNames[n]), n % 2 ? doorFlags2Captions() : doorFlags1Captions());
    auto* lists = new QHBoxLayout;
    for (QListWidget* list : {m_sigV, m_sigR, m_doors[0], m_doors[1], m_doors[2], m_doors[3]}) {
        auto* box = new QGroupBox(page);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(2, 2, 2, 2);
        // Each list moves into its own group box; the box order in m_listBoxes matches the titles
        // in retranslateUi.
        list->setParent(box);
        boxLayout->addWidget(list);
        m_listBoxes << box;
        lists->addWidget(box);
    }
    grid->addLayout(lists, 4, 0, 1, 6);
}

void TfrmRecPlayback::retranslateUi()
{
    setWindowTitle(tr("Detail-Grid Recording"));
    m_loadFile->setText(tr("Load from File"));
    m_saveFile->setText(tr("Save to File"));
    m_searchFilter->setText(tr("Search-Filter"));
    m_loadedFileCaption->setText(tr("Loaded File:"));
    m_closeFile->setText(tr("Close File"));
    m_preFilterCaption->setText(tr("Pre-Filter:"));
    m_saveAbort->setText(tr("Abort"));
    m_live->setText(tr("Live"));
    m_searchCaption->setText(tr("Search-Filter:"));
    m_pages->setTabText(0, tr("Recording"));
    m_pages->setTabText(1, tr("VKT-Recording"));
    const QStringList captions{tr("Record:"), tr("Last Error:"), tr("Position [mm]:"), tr("Velocity:"),
                               tr("VST:"),    tr("Drive:"),      tr("Lift-Mode:")};
    // Both loops stop at the shorter of labels and texts, so a count mismatch leaves labels unset
    // but does not overrun.
    for (int n = 0; n < m_snapCaptions.size() && n < captions.size(); ++n)
        m_snapCaptions[n]->setText(captions.at(n));
    const QStringList lists{tr("Signals V"),      tr("Signals R"),      tr("Door A Flags 1"),
                            tr("Door A Flags 2"), tr("Door B Flags 1"), tr("Door B Flags 2")};
    for (int n = 0; n < m_listBoxes.size() && n < lists.size(); ++n)
        m_listBoxes[n]->setTitle(lists.at(n));
}

void TfrmRecPlayback::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The filter names are read for the current language, so they are read again after a
        // switch.
        fillFilterCombos();
    }
    QWidget::changeEvent(event);
}

void TfrmRecPlayback::fillFilterCombos()
{
    const IniFile ini(PlaybackFilters::IniPath());
    // Both combos read the same ini file, each from its own section.
    for (auto [combo, section] : {std::pair{m_preFilter, PlaybackFilters::PreFilterSection},
                                  std::pair{m_searchCombo, PlaybackFilters::SearchFilterSection}}) {
        // No signals while a combo is cleared and refilled.
        const QSignalBlocker block(combo);
        combo->clear();
        combo->addItems(PlaybackFilters::ReadFilterNames(ini, QString::fromLatin1(section), LanguageCode));
        // The first entry is selected, or none when the section has no names.
        combo->setCurrentIndex(combo->count() ? 0 : -1);
    }
}

void TfrmRecPlayback::SetFilterDialog(TfrmRecPlaybackFilter* Dialog)
{
    // The dialog is not owned here; it may be null, and then search choice 1 opens nothing.
    m_filterDialog = Dialog;
}

TMonitorModul* TfrmRecPlayback::Monitor() const
{
    return m_monitor;
}

void TfrmRecPlayback::SetMonitor(TMonitorModul* Monitor)
{
    m_monitor = Monitor;
}

// --- Playback -------------------------------------------------------------------

void TfrmRecPlayback::BeginPlayback()
{
    m_engine->BeginPlayback();
}

void TfrmRecPlayback::EndPlayback()
{
    // An export still running stops with its next row.
    m_saveAbortTag = 1;
    // The engine stops, the search link is cut, then the list closes; the engine is detached last
    // so it no longer points at the closed list.
    m_engine->EndPlayback();
    detachSearchSync();
    // EleDB may be null, as when no project is open; the window still resets and hides.
    if (EleDB)
        EleDB->CloseRecordingList();
    m_engine->AttachRecordList(nullptr);
    m_fileName.clear();
    m_fileBar->hide();
    m_preFilterBar->hide();
    m_searchLines.clear();
    // Hiding also closes the search panel through hideEvent.
    hide();
}

void TfrmRecPlayback::Play()
{
    m_engine->Play();
}

void TfrmRecPlayback::FastForward()
{
    m_engine->FastForward();
}

void TfrmRecPlayback::StopPlayback()
{
    m_engine->StopPlayback();
}

void TfrmRecPlayback::RecordingListShown()
{
    // Back to the database list: file and save bars hidden, saving allowed again, no file name.
    m_fileBar->hide();
    m_saveBar->hide();
    m_preFilterBar->hide();
    m_saveFile->setEnabled(true);
    m_fileName.clear();
    if (EleDB)
        attachRecordList(EleDB->q_recordinglist(), m_queryCount);
}

void TfrmRecPlayback::SetQueryCount(int Count)
{
    m_queryCount = Count;
    // The count reaches the engine only while it shows the query list; otherwise it is kept for
    // the next attach to that list.
    if (EleDB && m_engine->ds_recordinglist()->Table() == EleDB->q_recordinglist())
        m_engine->SetRecordCount(Count);
}

void TfrmRecPlayback::attachRecordList(TRecordTable* Table, int Count)
{
    m_engine->AttachRecordList(Table, Count);
    // A new model comes with a new selection model, so the keyboard link is made once per model
    // change, and repeats of the same table make no second connection.
    if (m_grid->model() != Table) {
        m_grid->setModel(Table);
        // Stepping through the grid by keyboard moves the list as a click does.
        if (QItemSelectionModel* selection = m_grid->selectionModel())
            connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
                if (current.isValid())
                    gridClicked(current.row());
            });
    }
    // Column widths only with a table; a null table leaves the grid empty.
    if (Table)
        sizeColumns(m_grid, *Table);
    scheduleDraw();
}

// Widths in characters, as the lists give them; never narrower than the caption,
// and the stamp whole.
void TfrmRecPlayback::sizeColumns(QTableView* Grid, const TRecordTable& Table)
{
    // Example: field width 10 at an average char width of 7 gives 70; with a 50-pixel caption the
    // column is 70 + 21 = 91 pixels.
    const QFontMetrics metrics = Grid->fontMetrics();
    const int padding = 3 * metrics.averageCharWidth();
    for (int column = 0; column < Table.columnCount(); ++column) {
        const int caption = metrics.horizontalAdvance(Table.headerData(column, Qt::Horizontal).toString());
        const int width = Table.FieldWidth(column) * metrics.averageCharWidth();
        Grid->setColumnWidth(column, std::max(width, caption) + padding);
    }
    // The stamp column is then sized from a sample stamp string, not from the field width.
    Grid->setColumnWidth(TRecordTable::REC_TS,
                         metrics.horizontalAdvance(QStringLiteral("00.00.00 00:00:00.000")) + padding);
}

QString TfrmRecPlayback::LliText(int Lli) const
{
    // Four upper-case hex digits, e.g. 26 becomes "001A"; with a tree node found it becomes
    // "001A/" followed by the node text.
    const QString hex = QStringLiteral("%1").arg(Lli, 4, 16, QLatin1Char('0')).toUpper();
    if (!m_tree)
        return hex;
    const TTreeNodeData* node = m_tree->FindLiftNode(Lli);
    return node ? hex + QLatin1Char('/') + TElevatorTree::NodeText(node) : hex;
}

void TfrmRecPlayback::scheduleDraw()
{
    // A running timer is left alone, so further signals do not postpone the pending draw.
    if (!m_drawTimer->isActive())
        m_drawTimer->start();
}

void TfrmRecPlayback::DrawCurrent()
{
    const TRecordCursor* cursor = m_engine->ds_recordinglist();
    const TRecordTable* table = cursor->Table();
    const int row = cursor->Row();
    // Moving the grid's current index here fires currentRowChanged; gridClicked sees the flag and
    // does not move the cursor back, and the guard clears the flag on every exit.
    m_drawing = true;
    const auto done = qScopeGuard([this] { m_drawing = false; });
    if (table && row >= 0 && m_grid->model() == table) {
        const QModelIndex index = table->index(row, 0);
        // The grid moves only when its row differs, so a redraw at the same row does not scroll.
        if (m_grid->currentIndex().row() != row) {
            m_grid->setCurrentIndex(index);
            m_grid->scrollTo(index);
        }
        m_memo->setPlainText(table->FieldText(row, TRecordTable::REC_EXT2));
    } else {
        m_memo->clear();
    }
    // The engine decides which page is shown; the snapshot page is filled only when it also has a
    // snapshot.
    m_pages->setCurrentWidget(m_engine->VktRecShown() ? m_tsVktRec : m_tsEleRec);
    if (m_engine->VktRecShown() && m_engine->Snapshot()) {
        m_snapshotCmd->setPlainText(m_engine->SnapshotLines().join(QLatin1Char('\n')));
        ShowSnapshot(m_engine->SnapshotHex(), m_engine->Snapshot()->State);
    }
    // Listeners learn that grid and pages now match the cursor.
    emit drawn();
}

void TfrmRecPlayback::gridClicked(int Row)
{
    // Grid rows start at 0 and record numbers at 1: row 0 becomes record 1.
    if (!m_drawing)
        m_engine->ds_recordinglist()->SetRecNo(Row + 1);
}

// --- Files ----------------------------------------------------------------------

void TfrmRecPlayback::TBXItemLoadFileClick()
{
    const QString file = QtDialogs::getOpenFileName(
        this, tr("Load from File"), QString(), QStringLiteral("*.TXT (*.TXT *.txt);;*.BIN (*.BIN *.bin);;*.* (*)"));
    if (file.isEmpty())
        return;
    // A .bin file is handed on by signal to whoever converts controller recordings; this window
    // loads only text files.
    if (QFileInfo(file).suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0) {
        emit controllerRecordingChosen(file);
        return;
    }
    LoadTextFile(file);
}

bool TfrmRecPlayback::LoadTextFile(const QString& FileName)
{
    if (!EleDB)
        return false;
    // The wait cursor is restored by the guard on every return, including the failure path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TRecordTable* file = EleDB->kbm_file();
    TRecordTable* list = EleDB->kbm_recordinglist();
    QString error;
    if (!file->LoadFromFile(FileName, &error)) {
        // The file shown before stays loaded and says so on its bar.
        qCWarning(lcClientDb) << "cannot load" << FileName << ":" << error;
        // The box stands over this window, not over the main window: the window
        // manager raises a box's own window with it, and the main window raised
        // would cover this one, which the operator is to choose again in.
        QMessageBox::critical(this, windowTitle(),
                              tr("Cannot load %1:\n%2").arg(QDir::toNativeSeparators(FileName), error));
        return false;
    }
    // A freshly loaded file is shown whole, without a pre-filter.
    file->SetFiltered(false);
    m_fileName = FileName;
    // Rows of a converted controller recording carry their own REC_EXT and REC_EXT2.
    const bool converted =
        file->RecordCount() > 0 && file->FieldText(0, TRecordTable::REC_TXT).contains(QLatin1String("MSG_VKTREC"));
    list->SetExtCalculated(!converted);
    // Search results belonged to the previous source, so the search is reset before the copy.
    clearSearchFilter();
    EleDB->FileFilter().clear();
    copyRecords(*file, *list, m_engine->ds_recordinglist());
    attachRecordList(list);
    m_fileLabel->setText(QFileInfo(FileName).fileName());
    m_fileBar->show();
    m_preFilterBar->show();
    // Export works on the database list only, so saving is off while a file is shown.
    m_saveFile->setEnabled(false);
    return true;
}

void TfrmRecPlayback::TBXItemCloseFileClick()
{
    if (!EleDB)
        return;
    // The file table is closed and the query list comes back with its stored count.
    EleDB->CloseRecordingFile();
    m_fileName.clear();
    attachRecordList(EleDB->q_recordinglist(), m_queryCount);
    m_fileBar->hide();
    m_preFilterBar->hide();
    m_saveFile->setEnabled(true);
    setSearchPanelShown(false);
}

void TfrmRecPlayback::copyRecords(TRecordTable& Source, TRecordTable& Target, TRecordCursor* TargetCursor)
{
    QString ts;
    QString txt;
    // The position is remembered only when the cursor is on the target table and on a row.
    const bool remembered = TargetCursor && TargetCursor->Table() == &Target && TargetCursor->Row() >= 0;
    if (remembered) {
        // Stamp and text together identify the row, so the cursor can find it again after the
        // reload.
        ts = Target.FieldText(TargetCursor->Row(), TRecordTable::REC_TS);
        txt = Target.FieldText(TargetCursor->Row(), TRecordTable::REC_TXT);
    }
    // The target is refilled with the rows the source accepts, which depends on whether the source
    // is filtered.
    Target.LoadAcceptedRows(Source);
    if (remembered)
        TargetCursor->Locate(ts, txt);
}

void TfrmRecPlayback::clearSearchFilter()
{
    // Both combos go back to their first entry without signals, so no filter is run by the reset.
    for (QComboBox* combo : {m_preFilter, m_searchCombo}) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(combo->count() ? 0 : -1);
    }
    detachSearchSync();
    if (EleDB)
        EleDB->kbm_recordinglist_filtered()->Clear();
    m_searchLines.clear();
    // A repaint removes the yellow highlights now that there are no search lines.
    m_grid->viewport()->update();
}

void TfrmRecPlayback::TBXcomboPreFilterChange(int Index)
{
    // The pre-filter acts only while a file is loaded.
    if (!EleDB || m_fileName.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TRecordTable* file = EleDB->kbm_file();
    // The file is unfiltered, given the chosen lines and filtered again only if there are any; an
    // empty choice shows the whole file.
    file->SetFiltered(false);
    const IniFile ini(PlaybackFilters::IniPath());
    EleDB->FileFilter() =
        PlaybackFilters::ReadFilterLines(ini, QString::fromLatin1(PlaybackFilters::PreFilterSection), Index);
    file->SetFiltered(!EleDB->FileFilter().isEmpty());
    copyRecords(*file, *EleDB->kbm_recordinglist(), m_engine->ds_recordinglist());
    attachRecordList(EleDB->kbm_recordinglist());
}

void TfrmRecPlayback::TBXComboFilter2Change(int Index)
{
    if (!EleDB)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    TRecordTable* file = EleDB->kbm_file();
    file->SetFiltered(false);
    // Choice 1 opens the filter dialog first, so the lines below are read from the ini after it
    // closes.
    if (Index == 1 && m_filterDialog) {
        // The dialog is the user's: no hourglass over it.
        QApplication::restoreOverrideCursor();
        m_filterDialog->exec();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    EleDB->FileFilter().clear();
    m_searchLines.clear();
    detachSearchSync();
    const IniFile ini(PlaybackFilters::IniPath());
    const QStringList search =
        PlaybackFilters::ReadFilterLines(ini, QString::fromLatin1(PlaybackFilters::SearchFilterSection), Index);
    // The file filter is the current pre-filter lines followed by the search lines, so matches
    // also satisfy the pre-filter.
    EleDB->FileFilter() = PlaybackFilters::ReadFilterLines(ini, QString::fromLatin1(PlaybackFilters::PreFilterSection),
                                                           m_preFilter->currentIndex());
    EleDB->FileFilter() += search;
    TRecordTable* results = EleDB->kbm_recordinglist_filtered();
    // No search lines: the results are emptied and the main grid loses its highlights.
    if (search.isEmpty()) {
        results->Clear();
    } else {
        file->SetFiltered(true);
        copyRecords(*file, *results, m_filteredCursor);
        m_searchLines = search;
    }
    m_filteredCursor->SetTable(results);
    // The search grid's row link is made once per model change, as for the main grid.
    if (m_filteredGrid->model() != results) {
        m_filteredGrid->setModel(results);
        connect(m_filteredGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    if (current.isValid())
                        searchGridClicked(current.row());
                });
        // The results show their stamp, line and event.
        m_filteredGrid->setColumnHidden(TRecordTable::LLI, true);
        m_filteredGrid->setColumnHidden(TRecordTable::REC_TXT, true);
        sizeColumns(m_filteredGrid, *results);
    }
    // The search cursor drives the main list only while a search is active.
    if (!search.isEmpty())
        attachSearchSync();
    m_filteredCursor->First();
    // With a match, the main list moves at once to the first one.
    if (!search.isEmpty() && m_filteredCursor->Row() >= 0)
        SyncFromSearchGrid();
    m_currentRecord->setText(QStringLiteral("0"));
    m_recordCount->setText(QString::number(results->RecordCount()));
    m_grid->viewport()->update();
}

void TfrmRecPlayback::attachSearchSync()
{
    // The connection handle marks the link, so a second attach makes no duplicate connection.
    if (!m_searchSync)
        m_searchSync =
            connect(m_filteredCursor, &TRecordCursor::currentChanged, this, &TfrmRecPlayback::SyncFromSearchGrid);
}

void TfrmRecPlayback::detachSearchSync()
{
    if (m_searchSync)
        disconnect(m_searchSync);
    // The handle is reset even when nothing was connected, so the next attach always connects.
    m_searchSync = {};
}

void TfrmRecPlayback::SyncFromSearchGrid()
{
    const TRecordTable* results = m_filteredCursor->Table();
    const int row = m_filteredCursor->Row();
    // The match number is shown before the check, so an empty result still updates the label.
    m_currentRecord->setText(QString::number(m_filteredCursor->RecNo()));
    if (!results || row < 0)
        return;
    // The main list is moved to the row with the same stamp and text as the chosen match.
    m_engine->ds_recordinglist()->Locate(results->FieldText(row, TRecordTable::REC_TS),
                                         results->FieldText(row, TRecordTable::REC_TXT));
}

void TfrmRecPlayback::searchGridClicked(int Row)
{
    m_filteredCursor->SetRecNo(Row + 1);
}

bool TfrmRecPlayback::RowMatchesSearch(const TRecordTable& Table, int Row) const
{
    // Each filter line is checked against this row's field text, looked up by field name.
    return TEleDB::MatchFilterLines(m_searchLines, [&](const QString& field) { return Table.FieldText(Row, field); });
}

void TfrmRecPlayback::TBXItemSearchFilterClick()
{
    setSearchPanelShown(m_searchFilter->isChecked());
}

void TfrmRecPlayback::setSearchPanelShown(bool Shown)
{
    m_searchFilter->setChecked(Shown);
    m_panel4->setVisible(Shown);
    // m_widened keeps showing and hiding in step with the window size, so two shows in a row widen
    // the window only once.
    if (Shown && !m_widened) {
        m_widened = true;
        resize(width() + SearchPanelWidth, height());
    } else if (!Shown && m_widened) {
        m_widened = false;
        // Narrowing never goes below the minimum width: at 1000 wide with a 300 panel it becomes
        // max(700, minimum).
        resize(std::max(width() - SearchPanelWidth, minimumWidth()), height());
    }
}

// --- Saving ---------------------------------------------------------------------

void TfrmRecPlayback::TBXItemSaveFileClick()
{
    // An export already running, including one reached through processEvents, starts no second
    // one.
    if (m_saving)
        return;
    const QString file =
        QtDialogs::getSaveFileName(this, tr("Save to File"), QString(), QStringLiteral("*.TXT (*.TXT *.txt);;*.* (*)"));
    if (!file.isEmpty())
        SaveToFile(file);
}

void TfrmRecPlayback::SaveToFile(const QString& FileName)
{
    // Only the database list is exported; with a file loaded, or no database, nothing happens.
    if (!EleDB || m_saving || !m_fileName.isEmpty())
        return;
    m_saving = true;
    m_saveFile->setEnabled(false);
    m_saveAbortTag = 0;
    // The bar's range is the engine's record count, never negative.
    m_saveProgress->setRange(0, std::max(m_engine->RecordCount(), 0));
    m_saveProgress->setValue(0);
    m_saveBar->show();
    m_keptTable = EleDB->q_recordinglist();
    m_live->setChecked(false);
    // The engine lets go of the list during the export but keeps the count, so the grid does not
    // follow the export unless Live is checked.
    m_engine->AttachRecordList(nullptr, m_engine->RecordCount());
    // The guarded pointer turns null if the database object is deleted while events are pumped
    // during the export.
    const QPointer<TEleDB> db(EleDB);
    QString error;
    // A file that cannot be made is the user's to notice: nothing was written.
    if (!db->ExportRecordingList(
            FileName, [this](int count) { return SaveProgress(count); }, &error))
        qCWarning(lcClientDb) << "recording list not saved:" << error;
    m_saving = false;
    m_saveBar->hide();
    m_live->setChecked(false);
    // Saving is enabled again only if no file was loaded meanwhile.
    m_saveFile->setEnabled(m_fileName.isEmpty());
    // The project may have closed meanwhile: its list is gone then.
    if (db && m_engine->InPlayback()) {
        m_engine->AttachRecordList(m_keptTable, m_queryCount);
        m_engine->ds_recordinglist()->First();
    }
    m_keptTable = nullptr;
}

bool TfrmRecPlayback::SaveProgress(int Count)
{
    m_saveProgress->setValue(Count);
    // With Live checked, the playback cursor follows the export to the row count just reached.
    if (m_live->isChecked() && m_engine->ds_recordinglist()->Table())
        m_engine->ds_recordinglist()->SetRecNo(Count);
    // The loop runs for the bar, "Abort" and "Live"; a second export must not start in it.
    if (!m_inSaveProgress) {
        m_inSaveProgress = true;
        QCoreApplication::processEvents();
        m_inSaveProgress = false;
    }
    // Returning true asks the export to stop; Abort and EndPlayback both set the tag to 1.
    return m_saveAbortTag == 1;
}

void TfrmRecPlayback::TBXItemSaveAbortClick()
{
    m_saveAbortTag = 1;
}

void TfrmRecPlayback::TBXcbLiveClick()
{
    if (!m_saving)
        return;
    // Live attaches the kept query table again, or detaches it when unchecked, only while an
    // export runs.
    m_engine->AttachRecordList(m_live->isChecked() ? m_keptTable : nullptr, m_queryCount);
}

// --- Snapshot page --------------------------------------------------------------

void TfrmRecPlayback::ShowSnapshot(const QString& HexRecord, const TVktSnapshotState& State)
{
    // Event ids are named by the database when one is open, and shown as numbers otherwise.
    const PlaybackSnapshotView view = ReadPlaybackSnapshot(
        HexRecord, State, [](int id) { return EleDB ? EleDB->GetEventName(id) : QString::number(id); });
    m_msgTyp->setText(view.MsgTyp);
    // An invalid record shows only its message type; the other labels keep what they showed
    // before.
    if (view.Invalid)
        return;
    if (view.LastError.isEmpty()) {
        m_lastError->clear();
        m_lastError->hide();
    } else {
        m_lastError->setText(view.LastError);
        // The last error is drawn in dark green or red, as the view decides.
        setLabelColors(m_lastError, std::nullopt, view.LastErrorGreen ? QColor(Qt::darkGreen) : QColor(Qt::red));
        m_lastError->show();
    }
    setChecks(m_sigV, view.SigV);
    setChecks(m_sigR, view.SigR);
    for (int n = 0; n < 4; ++n)
        setChecks(m_doors[n], view.Doors[n]);
    m_posMm->setText(QString::number(view.PositionMm));
    m_velocity->setText(QString::number(view.Velocity));
    m_vst->setText(view.Vst);
    if (view.DriveState) {
        m_drive->setText(QString::fromLatin1(DriveStateNames[*view.DriveState]));
        // Drive state 0 has the default background, any other state an aqua one.
        setLabelColors(m_drive, *view.DriveState == 0 ? std::nullopt : std::optional<QColor>(Aqua), std::nullopt);
    }
    if (view.LiftMode) {
        const TStatusTxt& mode = LiftModeTxt[*view.LiftMode];
        // The style is reapplied only when the mode text changes, so an unchanged mode is not
        // redrawn at each step.
        if (m_sysStat->text() != mode.Text) {
            m_sysStat->setText(mode.Text);
            // Mode 0 keeps the default colours; other modes use the colours from their table
            // entry.
            if (*view.LiftMode == 0)
                setLabelColors(m_sysStat, std::nullopt, std::nullopt);
            else
                setLabelColors(m_sysStat, toQColor(toWinColor(mode.BkColor)), toQColor(mode.TextColor));
        }
    }
}

// --- Window ---------------------------------------------------------------------

void TfrmRecPlayback::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // closed is emitted after the base handling, so listeners learn of every close.
    emit closed();
}

void TfrmRecPlayback::hideEvent(QHideEvent* event)
{
    // Hiding closes the search panel and returns the window to its narrower width.
    setSearchPanelShown(false);
    QWidget::hideEvent(event);
}

} // namespace client
