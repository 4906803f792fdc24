/*
 * A floating scheduler window with two tab pages, simple actions and action-variable rows, each a
 * grid bound to a TSchedTable of the connected database and its own toolbar. A show by the program
 * opens the tables, and a hide by the program posts pending rows and closes them. On the
 * simple-action page, the current row's LLI_LIST and PARAM are mirrored into a lift check list and
 * a parameter table below the grid, and edits there are written back into the row. Leaving a row
 * in edit posts it; a refused post moves the cursor back, with m_moving stopping the re-entrant
 * move from posting again. updateItems recomputes the toolbar enables after every change.
 */
#include "client/forms/scheduler/TfrmScheduler.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QResizeEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/ProjectSettings.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TSchedTable.h"
#include "client/forms/FormTools.h"
#include "client/forms/scheduler/SchedGridDelegate.h"
#include "client/forms/scheduler/TfrmDaySelect.h"
#include "client/views/TElevatorTree.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

// Columns of the wrapping lift list; liftColumnWidth divides the viewport width by it.
constexpr int LiftColumns = 4;
// Column names of the schedule tables, as Value, SetValue and FieldIndex take them.
const QString ActIdField = QStringLiteral("ACT_ID");
const QString ParamField = QStringLiteral("PARAM");
const QString LliField = QStringLiteral("LLI_LIST");
const QString NameField = QStringLiteral("NAME");
const QString TimeField = QStringLiteral("EXE_TIME");
const QString ValueField = QStringLiteral("V_VALUE");
// Kinds of TEleDB::ReadNameList.
constexpr int ActionVariables = 1;
constexpr int ActionItems = 2;

using SchedulerRules::Refusal;

// Base paints the cells of an item view and Window the area around them, so both get the theme
// colour.
void applyBaseColor(QWidget* widget, TColor color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, toQColor(color));
    palette.setColor(QPalette::Window, toQColor(color));
    widget->setPalette(palette);
}

// The list wraps an item that would reach into the room it keeps for a
// vertical scroll bar, shown or not.
int liftColumnWidth(const QListWidget* list, int viewportWidth)
{
    // Example: viewport 600 and scroll bar extent 16 give (600 - 16 - 8) / 4 = 144 px per column;
    // a narrow viewport never goes below 40 px.
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return qMax(40, (viewportWidth - scrollBar - 8) / LiftColumns);
}

// A null field value reads as an empty string, whatever its type.
QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace

// Monitor and ProjectFolder are callables asked at the time of use, so the connection and the
// project folder can change after construction. The window flags make it a top-level dialog that
// stays on top, with min, max and close buttons.
TfrmScheduler::TfrmScheduler(MonitorSource Monitor, TElevatorTree* Tree, std::function<QString()> ProjectFolder,
                             TfrmDaySelect* DaySelect, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowStaysOnTopHint),
      m_monitor(std::move(Monitor)), m_tree(Tree), m_projectFolder(std::move(ProjectFolder)), m_daySelect(DaySelect)
{
    setObjectName(QStringLiteral("frmScheduler"));
    FormCreate();
}

// closeTables disconnects the table handlers and unbinds the grids before the widgets go.
TfrmScheduler::~TfrmScheduler()
{
    closeTables();
    // The global entry is cleared only while it still names this window, so another registered
    // scheduler keeps its entry.
    if (monitorWindows().frmScheduler == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmScheduler = nullptr;
        setMonitorWindows(windows);
    }
}

// Refusal::None and any unhandled value give an empty string.
QString TfrmScheduler::RefusalText(Refusal Refusal)
{
    switch (Refusal) {
    case Refusal::ParamValue:
        return tr("A parameter value may hold no blank, comma, \";\" or line break.");
    case Refusal::Name:
        return tr("A name may hold no \";\" or line break.");
    case Refusal::Time:
        return tr("Enter the time of day as hh:mm, for example 07:30.");
    case Refusal::None:
        break;
    }
    return QString();
}

// Tabs are added in Page order, because retranslateUi and openTables address them by int(Page).
void TfrmScheduler::FormCreate()
{
    applyFormColor(this, ThemeColor);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(makePage(Page::SimpleAction), QString());
    m_pages->addTab(makePage(Page::ActionVariable), QString());
    // Switching tabs recomputes the toolbar enables.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { updateItems(); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_pages);
    resize(820, 560);
    // Runs after every page is built, since it sets texts on all actions, on m_newButton and on
    // the parameter table.
    retranslateUi();
    updateItems();
}

// The action-variable page holds only its grid; the simple-action page puts its grid in a vertical
// splitter above the parameter and lift panels.
QWidget* TfrmScheduler::makePage(Page P)
{
    auto* page = new QWidget(m_pages);
    page->setObjectName(P == Page::SimpleAction ? QStringLiteral("tsSimpleAction")
                                                : QStringLiteral("tsActionVariable"));
    QToolBar* bar = makePageBar(P, page);
    QTableView* grid = makePageGrid(P, page);
    QLabel* refusal = makeRefusalLabel(P, page);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    if (P == Page::ActionVariable) {
        layout->addWidget(grid, 1);
        layout->addWidget(refusal);
        return page;
    }
    layout->addWidget(makeActionItemSplit(page, grid), 1);
    layout->addWidget(refusal);
    return page;
}

// Each action is stored in an array slot int(P) and captures P by value, so each toolbar acts on
// its own page. Object names get the suffix 1 or 2. Only the simple-action page gets New Button.
QToolBar* TfrmScheduler::makePageBar(Page P, QWidget* page)
{
    const int p = int(P);
    QToolBar* bar = m_toolbar[p] = new QToolBar(page);
    bar->setObjectName(QStringLiteral("TBXToolbar%1").arg(p + 1));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const QString suffix = QString::number(p + 1);
    m_new[p] = bar->addAction(QString());
    m_new[p]->setObjectName(QStringLiteral("TBXItemNew") + suffix);
    m_delete[p] = bar->addAction(QString());
    m_delete[p]->setObjectName(QStringLiteral("TBXItemDelete") + suffix);
    m_save[p] = bar->addAction(QString());
    m_save[p]->setObjectName(QStringLiteral("TBXItemSave") + suffix);
    m_refresh[p] = bar->addAction(QString());
    m_refresh[p]->setObjectName(QStringLiteral("TBXItemRefresh") + suffix);
    bar->addSeparator();
    m_test[p] = bar->addAction(QString());
    m_test[p]->setObjectName(QStringLiteral("TBXItemTest") + suffix);
    connect(m_new[p], &QAction::triggered, this, [this, P] { NewClick(P); });
    connect(m_delete[p], &QAction::triggered, this, [this, P] { DeleteClick(P); });
    connect(m_save[p], &QAction::triggered, this, [this, P] { SaveClick(P); });
    connect(m_refresh[p], &QAction::triggered, this, [this, P] { RefreshClick(P); });
    connect(m_test[p], &QAction::triggered, this, [this, P] { TestItemClick(P); });
    if (P == Page::SimpleAction) {
        m_newButton = bar->addAction(QString());
        m_newButton->setObjectName(QStringLiteral("TBXItemNewButton"));
        connect(m_newButton, &QAction::triggered, this, &TfrmScheduler::NewButtonClick);
    }
    return bar;
}

// Single-row selection; editing starts on a double click, a key or a click on the selected cell.
// Row height is the font height plus 8 px.
QTableView* TfrmScheduler::makePageGrid(Page P, QWidget* page)
{
    const int p = int(P);
    QTableView* grid = m_grid[p] = new QTableView(page);
    grid->setObjectName(P == Page::SimpleAction ? QStringLiteral("gr_sched1") : QStringLiteral("gr_sched2"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    grid->horizontalHeader()->setStretchLastSection(true);
    SchedGridDelegate* delegate = m_delegate[p] = new SchedGridDelegate(grid);
    // The delegate asks checkField before it takes an edited value; a refused value comes back
    // through the refused signal.
    delegate->SetCheck([this](const QString& Field, const QString& Value) { return checkField(Field, Value); });
    grid->setItemDelegate(delegate);
    connect(delegate, &SchedGridDelegate::editButtonClicked, this,
            [this, P](const QModelIndex& Index) { EditButtonClick(P, Index); });
    connect(delegate, &SchedGridDelegate::refused, this,
            [this, P, grid](const QModelIndex& Index, Refusal Refusal, QWidget*) {
                // The message is shown in the page label and as a tooltip at the refused cell's
                // bottom-left corner.
                refuse(P, Refusal, grid->viewport(), grid->visualRect(Index));
            });
    return grid;
}

// Hidden until refuse shows it; clearRefusal hides and empties it again.
QLabel* TfrmScheduler::makeRefusalLabel(Page P, QWidget* page)
{
    const int p = int(P);
    QLabel* refusal = m_refusal[p] = new QLabel(page);
    refusal->setObjectName(QStringLiteral("lbRefusal%1").arg(p + 1));
    refusal->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal->setWordWrap(true);
    refusal->hide();
    return refusal;
}

// Below the rows: the parameters of the row's action item and its lifts.
QSplitter* TfrmScheduler::makeActionItemSplit(QWidget* page, QTableView* grid)
{
    // The grid takes 3 parts of the height and the panels 2; within the panels, parameters take 1
    // part of the width and lifts 2.
    QWidget* params = makeParamsPanel(page);
    QWidget* lifts = makeLiftsPanel(page);
    auto* below = new QSplitter(Qt::Horizontal, page);
    below->addWidget(params);
    below->addWidget(lifts);
    below->setStretchFactor(0, 1);
    below->setStretchFactor(1, 2);
    m_split = new QSplitter(Qt::Vertical, page);
    m_split->addWidget(grid);
    m_split->addWidget(below);
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    return m_split;
}

// Value edits go to veParamsValueChanged. ShowParams hides or shows the whole panel through
// m_veParams->parentWidget(), so the table must stay a direct child of this panel.
QWidget* TfrmScheduler::makeParamsPanel(QWidget* page)
{
    m_lbParams = new QLabel(page);
    m_veParams = new QTableWidget(0, 2, page);
    m_veParams->setObjectName(QStringLiteral("veParams"));
    m_veParams->verticalHeader()->hide();
    m_veParams->horizontalHeader()->setStretchLastSection(true);
    m_veParams->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_veParams->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_veParams, &QTableWidget::itemChanged, this, &TfrmScheduler::veParamsValueChanged);
    auto* params = new QWidget(page);
    params->setObjectName(QStringLiteral("pnlParams"));
    auto* paramsLayout = new QVBoxLayout(params);
    paramsLayout->setContentsMargins(0, 0, 0, 0);
    paramsLayout->addWidget(m_lbParams);
    paramsLayout->addWidget(m_veParams);
    return params;
}

// Items flow left to right and wrap, with Adjust relaying them out on resize and no horizontal
// scroll bar.
QWidget* TfrmScheduler::makeLiftsPanel(QWidget* page)
{
    m_lbLifts = new QLabel(page);
    m_clbLLI = new QListWidget(page);
    m_clbLLI->setObjectName(QStringLiteral("clbLLI"));
    m_clbLLI->setFlow(QListView::LeftToRight);
    m_clbLLI->setWrapping(true);
    m_clbLLI->setResizeMode(QListView::Adjust);
    m_clbLLI->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport's resize events reach eventFilter, which refits the column width.
    m_clbLLI->viewport()->installEventFilter(this);
    // A user check fires itemChanged; every fill and resync by the program blocks the list's
    // signals, so only real clicks write into the row.
    connect(m_clbLLI, &QListWidget::itemChanged, this, &TfrmScheduler::clbLLIClickCheck);
    auto* lifts = new QWidget(page);
    auto* liftsLayout = new QVBoxLayout(lifts);
    liftsLayout->setContentsMargins(0, 0, 0, 0);
    liftsLayout->addWidget(m_lbLifts);
    liftsLayout->addWidget(m_clbLLI);
    return lifts;
}

// The two pages get the same toolbar texts; the loop bound matches the two slots of each action
// array.
void TfrmScheduler::retranslateUi()
{
    setWindowTitle(tr("Scheduler"));
    m_pages->setTabText(int(Page::SimpleAction), tr("Simple Action"));
    m_pages->setTabText(int(Page::ActionVariable), tr("Action-Variable"));
    for (int p = 0; p < 2; ++p) {
        m_new[p]->setText(tr("New"));
        m_delete[p]->setText(tr("Delete"));
        m_save[p]->setText(tr("Save"));
        m_refresh[p]->setText(tr("Refresh"));
        m_test[p]->setText(tr("Test Item"));
    }
    m_newButton->setText(tr("New Button"));
    m_veParams->setHorizontalHeaderLabels({tr("Parameter"), tr("Value")});
    m_lbParams->setText(tr("Parameters:"));
    m_lbLifts->setText(tr("Lifts, groups and escalators:"));
}

// Grids, parameter table and lift list take the colour as their base; the day dialog follows the
// same theme.
void TfrmScheduler::ApplyThemeColor(TColor Color)
{
    applyFormColor(this, Color);
    for (QWidget* widget : {static_cast<QWidget*>(m_grid[0]), static_cast<QWidget*>(m_grid[1]),
                            static_cast<QWidget*>(m_veParams), static_cast<QWidget*>(m_clbLLI)})
        applyBaseColor(widget, Color);
    if (m_daySelect)
        m_daySelect->ApplyThemeColor(Color);
}

// --- Showing and hiding ----------------------------------------------------------

void TfrmScheduler::ShowWindow()
{
    // raise brings an already shown window to the front.
    show();
    raise();
}

void TfrmScheduler::HideWindow()
{
    hide();
}

// A spontaneous show, such as a restore from minimised, keeps the state as it was. fillLiftList
// runs before openTables because openTables ends in RowChanged, which checks items of that list.
void TfrmScheduler::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ApplyThemeColor(ThemeColor);
    centreOnMainForm(this);
    fillLiftList();
    openTables();
}

void TfrmScheduler::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Minimised with the main window, it keeps its rows.
    if (!event->spontaneous()) {
        // Pending edits are posted before closeTables closes the tables.
        postOrDropRows();
        closeTables();
    }
}

void TfrmScheduler::changeEvent(QEvent* event)
{
    // Runs before the base handler so the new texts are in place when it returns.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

bool TfrmScheduler::eventFilter(QObject* watched, QEvent* event)
{
    // The event is passed on unchanged after the lift columns are fitted to the new width.
    if (watched == m_clbLLI->viewport() && event->type() == QEvent::Resize)
        fitLiftColumns(static_cast<QResizeEvent*>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

// Signals are blocked so adding unchecked items does not reach clbLLIClickCheck. Each item keeps
// its LLI id in Qt::UserRole, which ShowLifts and LliListText match by; without a tree the list
// stays empty.
void TfrmScheduler::fillLiftList()
{
    const QSignalBlocker blocker(m_clbLLI);
    m_clbLLI->clear();
    QList<ItemListLine> lines;
    if (m_tree)
        m_tree->GetItemList(lines);
    for (const ItemListLine& line : std::as_const(lines)) {
        auto* item = new QListWidgetItem(line.text, m_clbLLI);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setData(Qt::UserRole, line.lli);
        item->setCheckState(Qt::Unchecked);
        item->setToolTip(line.text);
    }
    fitLiftColumns(m_clbLLI->viewport()->width());
}

void TfrmScheduler::fitLiftColumns(int ViewportWidth)
{
    const QSignalBlocker blocker(m_clbLLI);
    // The row height comes from the first item's size hint, or from the font height plus 4 when
    // the list is empty.
    const int height = m_clbLLI->count() ? m_clbLLI->sizeHintForRow(0) : m_clbLLI->fontMetrics().height() + 4;
    const QSize cell(liftColumnWidth(m_clbLLI, ViewportWidth), height);
    m_clbLLI->setGridSize(cell);
    // An item as wide as its name reached over the check box of the next
    // column: each keeps to its cell, a long name cut short (its tooltip has it whole).
    for (int i = 0; i < m_clbLLI->count(); ++i)
        m_clbLLI->item(i)->setSizeHint(cell);
}

// m_tables holds QPointers, so this is null before openTables, after closeTables, or once the
// table object is gone.
TSchedTable* TfrmScheduler::table(Page P) const
{
    return m_tables[int(P)].data();
}

void TfrmScheduler::openTables()
{
    // Closing first keeps a second open from doubling the handlers in m_handlers.
    closeTables();
    // Without a connected database, both choice lists are empty, the action-variable tab is hidden
    // and the panels are cleared.
    TEleDB* db = EleDB && EleDB->Connected() ? EleDB : nullptr;
    const TNamedIdList items = db ? db->ReadNameList(ActionItems) : TNamedIdList();
    const TNamedIdList variables = db ? db->ReadNameList(ActionVariables) : TNamedIdList();
    m_delegate[int(Page::SimpleAction)]->SetChoices(items);
    m_delegate[int(Page::ActionVariable)]->SetChoices(variables);
    // The action-variable tab shows only when the database has action variables.
    m_pages->setTabVisible(int(Page::ActionVariable), !variables.isEmpty());
    if (!db) {
        ShowLifts(QString());
        ShowParams(QString(), -1);
        updateItems();
        return;
    }
    m_tables[int(Page::SimpleAction)] = db->q_sched1();
    m_tables[int(Page::ActionVariable)] = db->q_sched2();
    for (Page p : {Page::SimpleAction, Page::ActionVariable}) {
        QString error;
        // A table that fails to open is still bound to its grid, after the error is shown.
        if (!table(p)->Open(&error))
            QMessageBox::warning(this, windowTitle(), error);
        bindGrid(p);
    }
    TSchedTable* actions = table(Page::SimpleAction);
    // Every connection goes into m_handlers so closeTables can undo all of them. A change in any
    // cell of the simple table reaches ActIdChanged, which itself skips unless ACT_ID changed.
    m_handlers << connect(actions, &QAbstractItemModel::dataChanged, this, &TfrmScheduler::ActIdChanged);
    m_handlers << connect(m_grid[0]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                          [this](const QModelIndex& current, const QModelIndex& previous) {
                              currentRowMoved(Page::SimpleAction, current.row(), previous.row());
                          });
    m_handlers << connect(m_grid[1]->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                          [this](const QModelIndex& current, const QModelIndex& previous) {
                              currentRowMoved(Page::ActionVariable, current.row(), previous.row());
                          });
    for (Page p : {Page::SimpleAction, Page::ActionVariable}) {
        m_handlers << connect(table(p), &QAbstractItemModel::modelReset, this, [this] { updateItems(); });
        m_handlers << connect(table(p), &QAbstractItemModel::rowsInserted, this, [this] { updateItems(); });
        m_handlers << connect(table(p), &QAbstractItemModel::rowsRemoved, this, [this] { updateItems(); });
        m_handlers << connect(table(p), &QAbstractItemModel::dataChanged, this, [this] { updateItems(); });
    }
    // On an empty table selectRow does nothing; RowChanged then runs here so the panels are filled
    // even without a row to select.
    selectRow(Page::SimpleAction, 0);
    selectRow(Page::ActionVariable, 0);
    RowChanged();
    updateItems();
}

// Columns missing from VisibleFields are hidden. The visible ones are moved into VisibleFields
// order, starting at the visual place of the first visible field: with visible {NAME, EXE_TIME},
// EXE_TIME is moved to the section right after NAME. Check fields get 55 px, EXE_TIME 70 px and
// the rest 165 px.
void TfrmScheduler::bindGrid(Page P)
{
    QTableView* grid = m_grid[int(P)];
    TSchedTable* rows = table(P);
    grid->setModel(rows);
    QHeaderView* header = grid->horizontalHeader();
    const QStringList& fields = rows->FieldNames();
    const QStringList& visible = rows->VisibleFields();
    for (int column = 0; column < fields.size(); ++column)
        grid->setColumnHidden(column, !visible.contains(fields.at(column)));
    // The columns in the order the grid shows them.
    for (int at = 0; at < visible.size(); ++at) {
        const int column = rows->FieldIndex(visible.at(at));
        const int from = header->visualIndex(column);
        const int to = header->visualIndex(rows->FieldIndex(visible.first())) + at;
        if (from != to)
            header->moveSection(from, to);
    }
    for (const QString& field : visible) {
        const int column = rows->FieldIndex(field);
        if (rows->IsCheckField(field))
            grid->setColumnWidth(column, 55);
        else if (field == TimeField)
            grid->setColumnWidth(column, 70);
        else
            grid->setColumnWidth(column, 165);
    }
}

// Handlers are disconnected first so unbinding and closing do not run the row handlers.
void TfrmScheduler::closeTables()
{
    for (const QMetaObject::Connection& handler : std::as_const(m_handlers))
        disconnect(handler);
    m_handlers.clear();
    for (int p = 0; p < 2; ++p) {
        m_grid[p]->setModel(nullptr);
        if (m_tables[p])
            m_tables[p]->Close();
        m_tables[p] = nullptr;
        m_refusal[p]->hide();
    }
    // -1 makes the next ShowParams call come from a real row, whatever ACT_ID it has.
    m_shownActId = -1;
    updateItems();
}

// --- Rows -----------------------------------------------------------------------

int TfrmScheduler::CurrentRow(Page P) const
{
    // -1 when there is no table, the grid is bound to another model, or the current index lies
    // outside the records.
    const TSchedTable* rows = table(P);
    if (!rows || m_grid[int(P)]->model() != rows)
        return -1;
    const int row = m_grid[int(P)]->currentIndex().row();
    return row >= 0 && row < rows->RecordCount() ? row : -1;
}

// The current cell is put in the second visible column, or in the first when only one is visible;
// a row out of range is ignored.
void TfrmScheduler::selectRow(Page P, int Row)
{
    TSchedTable* rows = table(P);
    if (!rows || Row < 0 || Row >= rows->RecordCount())
        return;
    QTableView* grid = m_grid[int(P)];
    const QString first = rows->VisibleFields().value(1, rows->VisibleFields().value(0));
    grid->setCurrentIndex(rows->index(Row, rows->FieldIndex(first)));
}

// A row left while not in Browse state is posted; if the database refuses, the cursor goes back to
// it. m_moving stops that move back, and the moves made by Delete and Refresh, from posting again.
void TfrmScheduler::currentRowMoved(Page P, int Current, int Previous)
{
    if (m_moving)
        return;
    TSchedTable* rows = table(P);
    if (rows && Previous >= 0 && Previous < rows->RecordCount() && Previous != Current &&
        rows->State(Previous) != TSchedTable::RowState::Browse) {
        if (!postRow(P, Previous)) {
            m_moving = true;
            selectRow(P, Previous);
            m_moving = false;
            updateItems();
            return;
        }
    }
    clearRefusal(P);
    if (P == Page::SimpleAction)
        RowChanged();
    updateItems();
}

// False when there is no table or the post is refused; a refusal shows its error.
bool TfrmScheduler::postRow(Page P, int Row)
{
    TSchedTable* rows = table(P);
    if (!rows)
        return false;
    QString error;
    if (rows->Post(Row, &error))
        return true;
    QMessageBox::warning(this, windowTitle(), error);
    return false;
}

// Stops at the first refused row; the rows after it stay in edit.
bool TfrmScheduler::postPage(Page P)
{
    const TSchedTable* rows = table(P);
    for (int row = 0; rows && row < rows->RecordCount(); ++row) {
        if (rows->State(row) != TSchedTable::RowState::Browse && !postRow(P, row))
            return false;
    }
    return true;
}

// Unlike postPage, this goes on past a refused row, warning with the row's title; hideEvent then
// closes the tables with that row unposted.
void TfrmScheduler::postOrDropRows()
{
    for (Page p : {Page::SimpleAction, Page::ActionVariable}) {
        TSchedTable* rows = table(p);
        for (int row = 0; rows && row < rows->RecordCount(); ++row) {
            if (rows->State(row) == TSchedTable::RowState::Browse)
                continue;
            QString error;
            if (!rows->Post(row, &error))
                QMessageBox::warning(this, windowTitle(),
                                     tr("The change of the scheduler-entry %1 could not be saved and is dropped.")
                                             .arg(rowTitle(rows, row)) +
                                         QStringLiteral("\n\n") + error);
        }
    }
}

// Example: NAME "Morning" and ID 12 give "Morning" in quotes followed by (ID 12); without a name
// only (ID 12).
QString TfrmScheduler::rowTitle(const TSchedTable* Rows, int Row)
{
    const QString id = QStringLiteral("(ID %1)").arg(text(Rows->Value(Row, QStringLiteral("ID"))));
    const QString name = text(Rows->Value(Row, NameField));
    return name.isEmpty() ? id : QLatin1Char('"') + name + QStringLiteral("\" ") + id;
}

// Fills the lift checks and the parameters from the current simple-action row; without a row both
// are cleared.
void TfrmScheduler::RowChanged()
{
    const TSchedTable* rows = table(Page::SimpleAction);
    const int row = CurrentRow(Page::SimpleAction);
    if (!rows || row < 0) {
        ShowLifts(QString());
        ShowParams(QString(), -1);
        return;
    }
    ShowLifts(text(rows->Value(row, LliField)));
    ShowParams(text(rows->Value(row, ParamField)), rows->Value(row, ActIdField).toInt());
}

// Any cell change of the simple table reaches this; the parameters are rebuilt only when ACT_ID
// differs from the shown one, so a PARAM written by veParamsValueChanged does not rebuild the
// table it came from.
void TfrmScheduler::ActIdChanged()
{
    const TSchedTable* rows = table(Page::SimpleAction);
    const int row = CurrentRow(Page::SimpleAction);
    if (!rows || row < 0)
        return;
    const int actId = rows->Value(row, ActIdField).toInt();
    if (actId != m_shownActId)
        ShowParams(text(rows->Value(row, ParamField)), actId);
}

// Signals are blocked so setting the checks does not write back through clbLLIClickCheck; an item
// whose id is not in the list is unchecked.
void TfrmScheduler::ShowLifts(const QString& LliList)
{
    const QList<int> ids = SchedulerRules::LliIds(LliList);
    const QSignalBlocker blocker(m_clbLLI);
    for (int i = 0; i < m_clbLLI->count(); ++i) {
        QListWidgetItem* item = m_clbLLI->item(i);
        item->setCheckState(ids.contains(item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

// The parameter names come from the database for ActId, and the stored text is split into exactly
// that many values. Each value keeps its accepted text in Qt::UserRole, which veParamsValueChanged
// restores on a refusal. The name column is read-only, and the panel hides when there are no
// names, as for ActId -1 or no connection.
void TfrmScheduler::ShowParams(const QString& ParamText, int ActId)
{
    m_shownActId = ActId;
    const QStringList names =
        ActId >= 0 && EleDB && EleDB->Connected() ? EleDB->ReadActionParams(ActId) : QStringList();
    const QStringList values = SchedulerRules::ParamValues(ParamText, int(names.size()));
    const QSignalBlocker detached(m_veParams);
    // Setting 0 first drops every old item before the new row count is set.
    m_veParams->setRowCount(0);
    m_veParams->setRowCount(int(names.size()));
    for (int i = 0; i < names.size(); ++i) {
        auto* key = new QTableWidgetItem(SchedulerRules::ParamKey(names.at(i)));
        key->setFlags(Qt::ItemIsEnabled);
        m_veParams->setItem(i, 0, key);
        auto* value = new QTableWidgetItem(values.at(i));
        value->setData(Qt::UserRole, values.at(i));
        m_veParams->setItem(i, 1, value);
    }
    m_veParams->parentWidget()->setVisible(!names.isEmpty());
}

// The ids of the checked items, in list order.
QString TfrmScheduler::LliListText() const
{
    QList<int> checked;
    for (int i = 0; i < m_clbLLI->count(); ++i) {
        const QListWidgetItem* item = m_clbLLI->item(i);
        if (item->checkState() == Qt::Checked)
            checked.append(item->data(Qt::UserRole).toInt());
    }
    return SchedulerRules::LliListText(checked);
}

// One value per parameter row, in row order; a missing cell counts as empty.
QString TfrmScheduler::ParamText() const
{
    QStringList values;
    for (int i = 0; i < m_veParams->rowCount(); ++i) {
        const QTableWidgetItem* item = m_veParams->item(i, 1);
        values.append(item ? item->text() : QString());
    }
    return SchedulerRules::ParamText(values);
}

// --- Editing ----------------------------------------------------------------------

void TfrmScheduler::clbLLIClickCheck(QListWidgetItem*)
{
    // The whole checked list replaces LLI_LIST of the current row; the row stays in edit until it
    // is left or saved.
    TSchedTable* rows = table(Page::SimpleAction);
    const int row = CurrentRow(Page::SimpleAction);
    if (!rows || row < 0) {
        // Without a row a check means nothing.
        ShowLifts(QString());
        return;
    }
    rows->SetValue(row, LliField, LliListText());
}

// Only the value column is handled. A refused or rowless edit is undone under a signal blocker so
// the undo does not call this again. An accepted value becomes the new Qt::UserRole, PARAM is
// rebuilt from all rows, and the row is posted at once.
void TfrmScheduler::veParamsValueChanged(QTableWidgetItem* Item)
{
    if (!Item || Item->column() != 1)
        return;
    TSchedTable* rows = table(Page::SimpleAction);
    const int row = CurrentRow(Page::SimpleAction);
    const QString previous = Item->data(Qt::UserRole).toString();
    if (!rows || row < 0) {
        const QSignalBlocker detached(m_veParams);
        Item->setText(previous);
        return;
    }
    const Refusal refusal = SchedulerRules::CheckParamValue(Item->text());
    if (refusal != Refusal::None) {
        {
            const QSignalBlocker detached(m_veParams);
            Item->setText(previous);
        }
        refuse(Page::SimpleAction, refusal, m_veParams->viewport(), m_veParams->visualItemRect(Item));
        return;
    }
    clearRefusal(Page::SimpleAction);
    {
        const QSignalBlocker detached(m_veParams);
        Item->setData(Qt::UserRole, Item->text());
    }
    rows->SetValue(row, ParamField, ParamText());
    postRow(Page::SimpleAction, row);
    updateItems();
}

// The clicked row is made current first; if leaving the previous row fails, that row stays current
// and the dialog does not open. The row is posted whether the dialog closed with OK or not, since
// the day checks change EXE_DAY while it is open.
void TfrmScheduler::EditButtonClick(Page P, const QModelIndex& Index)
{
    TSchedTable* rows = table(P);
    if (!rows || !m_daySelect || !Index.isValid())
        return;
    const int row = Index.row();
    if (CurrentRow(P) != row) {
        selectRow(P, row);
        // The previous row could not be written: it stays current.
        if (CurrentRow(P) != row)
            return;
    }
    m_daySelect->Execute(rows, row);
    postRow(P, row);
    updateItems();
}

// Only NAME and EXE_TIME are checked; any other field is accepted.
SchedulerRules::Refusal TfrmScheduler::checkField(const QString& Field, const QString& Value) const
{
    if (Field == NameField)
        return SchedulerRules::CheckName(Value);
    if (Field == TimeField)
        return SchedulerRules::CheckTime(Value);
    return Refusal::None;
}

// The label keeps the message; the tooltip shows only while the field is visible.
void TfrmScheduler::refuse(Page P, Refusal Refusal, QWidget* Field, const QRect& Where)
{
    const QString message = RefusalText(Refusal);
    m_refusal[int(P)]->setText(message);
    m_refusal[int(P)]->show();
    if (Field && Field->isVisible())
        QToolTip::showText(Field->mapToGlobal(Where.bottomLeft()), message, Field);
}

void TfrmScheduler::clearRefusal(Page P)
{
    m_refusal[int(P)]->hide();
    m_refusal[int(P)]->clear();
}

// --- The update bars -----------------------------------------------------------------

void TfrmScheduler::updateItems()
{
    // Example: open table, current row in Browse: New, Delete, Refresh and Test are enabled and
    // Save is not. pending reads rows only when row >= 0, which CurrentRow gives only with a
    // table.
    for (Page P : {Page::SimpleAction, Page::ActionVariable}) {
        const int p = int(P);
        const TSchedTable* rows = table(P);
        const bool open = rows && rows->IsOpen();
        const int row = CurrentRow(P);
        const bool pending = row >= 0 && rows->State(row) != TSchedTable::RowState::Browse;
        const auto set = [](QAction* item, bool enabled) {
            // setEnabled is called only on a real change, so unchanged actions emit no change
            // signal.
            if (item->isEnabled() != enabled)
                item->setEnabled(enabled);
        };
        set(m_new[p], open);
        set(m_delete[p], open && row >= 0);
        set(m_save[p], open && pending);
        set(m_refresh[p], open);
        set(m_test[p], open && row >= 0);
        if (P == Page::SimpleAction)
            set(m_newButton, open && row >= 0);
    }
}

// --- Toolbar items ------------------------------------------------------------------

void TfrmScheduler::NewClick(Page P)
{
    // Insert returns the new row's index, or a negative value with the error. Selecting the new
    // row posts the previous one if it was in edit.
    TSchedTable* rows = table(P);
    if (!rows || !rows->IsOpen())
        return;
    QString error;
    const int row = rows->Insert(&error);
    if (row < 0) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    selectRow(P, row);
    m_grid[int(P)]->scrollTo(m_grid[int(P)]->currentIndex());
    updateItems();
}

void TfrmScheduler::DeleteClick(Page P)
{
    TSchedTable* rows = table(P);
    const int row = CurrentRow(P);
    if (!rows || row < 0)
        return;
    // The question defaults to No.
    if (QMessageBox::question(this, windowTitle(), tr("Really delete this scheduler-entry?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    QString error;
    // Gone from under the current index: the next row becomes current without
    // a write of the deleted one.
    m_moving = true;
    const bool deleted = rows->Delete(row, &error);
    m_moving = false;
    if (!deleted) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    // Example: deleting row 4 of 5 leaves 4, and qMin(4, 3) selects the new last row; an emptied
    // table gives -1, which selectRow ignores.
    selectRow(P, qMin(row, rows->RecordCount() - 1));
    if (P == Page::SimpleAction)
        RowChanged();
    updateItems();
}

// Only the current row is posted; other rows in edit stay so.
void TfrmScheduler::SaveClick(Page P)
{
    const int row = CurrentRow(P);
    if (row >= 0)
        postRow(P, row);
    updateItems();
}

void TfrmScheduler::RefreshClick(Page P)
{
    TSchedTable* rows = table(P);
    if (!rows)
        return;
    // The rows are read again: a row still in edit is written first, and one
    // the database refuses stays in edit, unread over.
    if (!postPage(P)) {
        updateItems();
        return;
    }
    // Example: with no current row (-1) and 3 rows after the refresh, qMax gives 0 and row 0 is
    // selected; otherwise the same index or the last row.
    const int row = CurrentRow(P);
    QString error;
    m_moving = true;
    const bool ok = rows->Refresh(&error);
    m_moving = false;
    if (!ok)
        QMessageBox::warning(this, windowTitle(), error);
    selectRow(P, qMin(qMax(row, 0), rows->RecordCount() - 1));
    clearRefusal(P);
    if (P == Page::SimpleAction)
        RowChanged();
    updateItems();
}

// A missing callable or a null result both give null, and callers then do nothing.
TMonitorModul* TfrmScheduler::connection() const
{
    return m_monitor ? m_monitor() : nullptr;
}

// A simple action goes to the monitor as an action line built from ACT_ID, PARAM and LLI_LIST; an
// action-variable row sets the variable named by ACT_ID to V_VALUE.
void TfrmScheduler::TestItemClick(Page P)
{
    const TSchedTable* rows = table(P);
    const int row = CurrentRow(P);
    TMonitorModul* monitor = connection();
    if (!rows || row < 0 || !monitor)
        return;
    const QString actId = text(rows->Value(row, ActIdField));
    if (P == Page::SimpleAction)
        monitor->DoAction(
            SchedulerRules::ActionLine(actId, text(rows->Value(row, ParamField)), text(rows->Value(row, LliField))));
    else
        monitor->SetVar(actId, text(rows->Value(row, ValueField)), QString(), QString());
}

// Needs a current simple-action row and a project folder. The folder text is joined to the
// settings file name with no separator added.
void TfrmScheduler::NewButtonClick()
{
    const TSchedTable* rows = table(Page::SimpleAction);
    const int row = CurrentRow(Page::SimpleAction);
    const QString folder = m_projectFolder ? m_projectFolder() : QString();
    if (!rows || row < 0 || folder.isEmpty())
        return;
    const QString name = text(rows->Value(row, NameField));
    const QString command = SchedulerRules::ActionLine(
        text(rows->Value(row, ActIdField)), text(rows->Value(row, ParamField)), text(rows->Value(row, LliField)));
    QString error;
    switch (SchedulerRules::AddActionButton(folder + QLatin1String(ProjectSettings::FileName), name, command, nullptr,
                                            &error)) {
    case SchedulerRules::ButtonResult::Added:
        QMessageBox::information(this, windowTitle(),
                                 tr("Button \"") + name + QStringLiteral("\"") + tr("was added to the Buttons.") +
                                     QStringLiteral("\r\n\r\n") +
                                     tr("The button is visible after reloading the project.") + QStringLiteral("\r\n") +
                                     tr("To edit/delete/reorder the buttons please go to") + QStringLiteral("\r\n") +
                                     tr("Project-Manager->Project Settings->Action-Buttons"));
        break;
    case SchedulerRules::ButtonResult::WriteFailed:
        // Not a success: the operator would look for a button that is not there.
        QMessageBox::warning(this, windowTitle(), tr("The button could not be added: %1").arg(error));
        break;
    // These results show no message.
    case SchedulerRules::ButtonResult::NoProjectFile:
    case SchedulerRules::ButtonResult::AllUsed:
        break;
    }
}

} // namespace client
