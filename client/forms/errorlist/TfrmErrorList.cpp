/*
 * A window listing a lift's stored events: a toolbar with the first day, two mutually exclusive
 * type filters and the read, delete and report commands, above a grid and a navigation bar. The
 * grid shows the global database module's event list through EventListGridModel. The module also
 * holds the list's filter and query state. SelectNode and the date handlers rebind the grid's
 * source, push the type filter to the module and reopen the list there. The window itself keeps
 * only the current lift number and name. The report loads a template from m_reportFolder, fills it
 * from the module's print query and shows it in a print preview.
 */
#include "client/forms/errorlist/TfrmErrorList.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/errorlist/EventListGridModel.h"
#include "client/forms/errorlist/EventReport.h"
#include "client/forms/FormTools.h"
#include "client/forms/notices/TfrmWait.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"

namespace client {

namespace {

// ReportKobVkt takes the bits above the lowest 8 as the first number, and the lowest four bits as
// the letter.
constexpr int KobShift = 8;
constexpr int VktMask = 0x0F;

bool databaseConnected()
{
    // EleDB is null while no project database exists, so it is checked before Connected is called.
    return EleDB && EleDB->Connected();
}

} // namespace

// Builds the widgets only. The grid gets a source model on show or on a lift selection, never
// here.
TfrmErrorList::TfrmErrorList(MonitorSource Monitor, TElevatorTree* Tree, TfrmWait* Wait, QWidget* parent)
    // A window of its own that stays above the main window.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_monitor(std::move(Monitor)), m_tree(Tree), m_wait(Wait), m_reportFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("frmErrorList"));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("TBXToolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_dateLabel = new QLabel(this);
    m_toolbar->addWidget(m_dateLabel);
    // Starts FirstDayBack days, that is 60, before today.
    m_date = new QDateEdit(QDate::currentDate().addDays(-FirstDayBack), this);
    m_date->setObjectName(QStringLiteral("EventListDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_toolbar->addWidget(m_date);
    // The popup is the calendar's own window; its hiding is the calendar's close-up.
    m_date->calendarWidget()->window()->installEventFilter(this);
    // dateChanged also fires for each step through the open calendar. EventListDateChange ignores
    // those steps.
    connect(m_date, &QDateEdit::dateChanged, this, &TfrmErrorList::EventListDateChange);
    m_toolbar->addSeparator();
    m_vktList = m_toolbar->addAction(QString());
    m_vktList->setObjectName(QStringLiteral("TBXItemVKTList"));
    m_zarnList = m_toolbar->addAction(QString());
    m_zarnList->setObjectName(QStringLiteral("TBXItemZarnList"));
    for (QAction* item : {m_vktList, m_zarnList}) {
        item->setCheckable(true);
        // The state is switched by ApplyTypeFilter alone: the two exclude each other.
        connect(item, &QAction::triggered, this, [this, item] { ApplyTypeFilter(item); });
    }
    m_toolbar->addSeparator();
    m_readErrors = m_toolbar->addAction(QString(), this, &TfrmErrorList::TBXItemReadErrorsClick);
    m_readErrors->setObjectName(QStringLiteral("TBXItemReadErrors"));
    m_delete = m_toolbar->addAction(QString(), this, &TfrmErrorList::TBXItemDeleteClick);
    m_delete->setObjectName(QStringLiteral("TBXItemDelete"));
    m_report = m_toolbar->addAction(QString(), this, &TfrmErrorList::TBXItemReportClick);
    m_report->setObjectName(QStringLiteral("TBXItemReport"));

    m_gridModel = new EventListGridModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("Grid_Eventlist"));
    m_grid->setModel(m_gridModel);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font's height plus 6 px.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Columns are fitted again on every reset, that is on each rebind or reopen of the list.
    connect(m_gridModel, &QAbstractItemModel::modelReset, m_grid, &QTableView::resizeColumnsToContents);

    m_navBar = new QToolBar(this);
    m_navBar->setObjectName(QStringLiteral("IB_NavBar"));
    // Clamps to the rows fetched so far: with 5 rows, 7 selects row 4 and -1 selects row 0. An
    // empty grid does nothing.
    const auto move = [this](int Row) {
        const int rows = m_gridModel->rowCount();
        if (rows > 0)
            m_grid->selectRow(qBound(0, Row, rows - 1));
    };
    // With no current row this gives -1, so Next selects row 0 and Prior clamps -2 to row 0.
    const auto current = [this] { return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1; };
    m_navBar->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), tr("First"), this, [move] { move(0); });
    m_navBar->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), tr("Prior"), this,
                        [move, current] { move(current() - 1); });
    m_navBar->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), tr("Next"), this,
                        [move, current] { move(current() + 1); });
    m_navBar->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), tr("Last"), this, [this, move] {
        // Fetches every row before moving, so Last reaches the true last event and not the last
        // one fetched.
        while (m_gridModel->canFetchMore(QModelIndex()))
            m_gridModel->fetchMore(QModelIndex());
        move(m_gridModel->rowCount() - 1);
    });
    m_navBar->addAction(style()->standardIcon(QStyle::SP_BrowserReload), tr("Refresh"), this, [] {
        if (EleDB)
            EleDB->RefreshEventList();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_navBar);
    resize(900, 420);
    ApplyThemeColor(ThemeColor);
    retranslateUi();
}

void TfrmErrorList::ApplyThemeColor(TColor Color)
{
    applyFormColor(this, Color);
    applyFormColor(m_navBar, Color);
}

TfrmErrorList::~TfrmErrorList()
{
    // Clears the shared registry entry only while it still points at this window. The change goes
    // back through setMonitorWindows as an altered copy.
    if (monitorWindows().frmErrorList == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmErrorList = nullptr;
        setMonitorWindows(windows);
    }
}

void TfrmErrorList::retranslateUi()
{
    // Without a lift name the title is "Errorlist"; with one it is "ErrorList : " followed by the
    // name.
    setWindowTitle(m_liftName.isEmpty() ? tr("Errorlist") : tr("ErrorList") + QStringLiteral(" : ") + m_liftName);
    m_dateLabel->setText(tr("Display from :") + QLatin1Char(' '));
    m_vktList->setText(tr("VKT"));
    m_zarnList->setText(tr("Zarn"));
    m_readErrors->setText(tr("Read VKT-Errors"));
    m_delete->setText(tr("Delete"));
    m_report->setText(tr("Report"));
}

void TfrmErrorList::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void TfrmErrorList::showEvent(QShowEvent* event)
{
    // The titles follow the language of the moment the window opens.
    bindList();
    m_gridModel->UpdateTitles();
    QWidget::showEvent(event);
}

bool TfrmErrorList::eventFilter(QObject* watched, QEvent* event)
{
    // The filter was installed on the calendar popup's window in the constructor. Its Hide event
    // counts as the user's final choice.
    if (event->type() == QEvent::Hide && watched == m_date->calendarWidget()->window())
        EventListDateCloseUp();
    return QWidget::eventFilter(watched, event);
}

void TfrmErrorList::bindList()
{
    // The module comes and goes with the project's database.
    QAbstractItemModel* list = EleDB ? EleDB->q_eventlist() : nullptr;
    // Sets the source only when it differs, because setSourceModel resets the proxy and its view.
    // A null source leaves the grid empty.
    if (m_gridModel->sourceModel() != list)
        m_gridModel->setSourceModel(list);
}

// --- Showing a lift -------------------------------------------------------------------

void TfrmErrorList::ShowTreeNode(TTreeNodeData* Node, bool Reload)
{
    SelectNode(Node, Reload);
}

void TfrmErrorList::ShowWindow()
{
    show();
    raise();
}

void TfrmErrorList::HideWindow()
{
    hide();
}

void TfrmErrorList::SelectNode(TTreeNodeData* Node, bool Reopen)
{
    // Only lift nodes that carry a Lift are taken; anything else leaves the window unchanged.
    if (!Node || (Node->Kind != TNodeKind::nkSingleLift && Node->Kind != TNodeKind::nkGroupLift) || !Node->Lift)
        return;
    // Stored before ShowCaption, which finds the node through this number.
    m_currentLli = TElevatorTree::NodeLLI(Node);
    ShowCaption();
    // Without a database the caption still changes, but no list is opened.
    if (!EleDB)
        return;
    bindList();
    // The type filter reaches the module before the list is opened.
    applyClassFilter();
    // Reopen reloads from the chosen first day. Otherwise the list is reopened for the lift only
    // while the window is shown, so a hidden window loads nothing.
    if (Reopen)
        EleDB->OpenEventListFrom(m_currentLli, m_date->date().startOfDay());
    else if (isVisible())
        EleDB->OpenEventList(m_currentLli);
}

void TfrmErrorList::ShowCaption()
{
    // If no node is found, the previous name is kept.
    if (const TTreeNodeData* node = liftNode())
        m_liftName = TElevatorTree::NodeText(node);
    retranslateUi();
}

TTreeNodeData* TfrmErrorList::liftNode() const
{
    // -1 means that no lift has been chosen yet.
    if (!m_tree || m_currentLli < 0)
        return nullptr;
    TTreeNodeData* node = m_tree->FindLiftNode(m_currentLli);
    return node && node->Lift ? node : nullptr;
}

// --- First day --------------------------------------------------------------------------

void TfrmErrorList::EventListDateChange()
{
    // Browsing in the open calendar is no choice yet: its close-up decides.
    if (m_date->calendarWidget()->isVisible())
        return;
    reopenFromDate();
}

void TfrmErrorList::EventListDateCloseUp()
{
    reopenFromDate();
}

void TfrmErrorList::reopenFromDate()
{
    // Needs a connected database, whereas SelectNode only needs the module to exist.
    if (!databaseConnected())
        return;
    bindList();
    applyClassFilter();
    EleDB->OpenEventListFrom(-1, m_date->date().startOfDay());
}

// --- Type filter ------------------------------------------------------------------------

void TfrmErrorList::ApplyTypeFilter(QAction* Sender)
{
    // The action checked itself already: its former state is the other one.
    QAction* other = Sender == m_vktList ? m_zarnList : m_vktList;
    // Checking one type unchecks the other. Unchecking leaves both off, which turns the filter
    // off.
    if (Sender->isChecked())
        other->setChecked(false);
    applyClassFilter();
}

void TfrmErrorList::applyClassFilter()
{
    if (!EleDB)
        return;
    // VKT is tested first, so it wins should both actions be checked through their accessors.
    const TEleDB::TEventClassFilter wanted = m_vktList->isChecked()    ? TEleDB::TEventClassFilter::VktEvents
                                             : m_zarnList->isChecked() ? TEleDB::TEventClassFilter::ZarnEvents
                                                                       : TEleDB::TEventClassFilter::None;
    // Calls the module only when the filter actually changes.
    if (EleDB->EventClassFilter() != wanted)
        EleDB->SetEventClassFilter(wanted);
}

// --- Commands ---------------------------------------------------------------------------

void TfrmErrorList::TBXItemReadErrorsClick()
{
    // m_monitor is a callable source. An empty source or a null monitor makes the command do
    // nothing.
    TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr;
    if (!monitor)
        return;
    // The parser hides the notice when the server reports the end.
    if (m_wait)
        m_wait->ShowText(tr("Read VKT-Errorlist"), ReadErrorsTimeoutMs);
    monitor->FetchErrors(m_currentLli);
}

void TfrmErrorList::TBXItemDeleteClick()
{
    if (!databaseConnected())
        return;
    const QString question = tr("Do you really want to delete the Errorlist of this lift?") +
                             QStringLiteral("\r\n\r\n") +
                             tr("Notice: you can always retrieve the last 100 errors from the VKT again,") +
                             QStringLiteral("\r\n") + tr("but you will lost all of your Zarn-Events.");
    // Any answer but Yes, including Escape, cancels.
    if (QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    EleDB->DeleteEventList();
}

// --- Report -------------------------------------------------------------------------------

QString TfrmErrorList::ReportLiftName(const QString& Name, bool VktOn, bool ZarnOn)
{
    // The label names the events the filter leaves out.
    if (VktOn)
        return Name + QStringLiteral("  [") + tr("Type-Filter : ") + QStringLiteral(" Zarn]");
    // VKT is tested first. "L1" with the VKT filter on gives "L1  [Type-Filter :  Zarn]", with two
    // spaces after the name and after the colon.
    if (ZarnOn)
        return Name + QStringLiteral("  [") + tr("Type-Filter : ") + QStringLiteral(" VKT]");
    return Name;
}

QString TfrmErrorList::ReportKobVkt(int Lli)
{
    // Lli 515 (0x203) gives 515 >> 8 = 2 and 515 & 15 = 3, so 'A' + 3 = 'D' and the text is "2 /
    // D". The mask allows only the letters 'A' to 'P'.
    return QString::number(Lli >> KobShift) + QStringLiteral(" / ") +
           QChar(QLatin1Char('A').unicode() + (Lli & VktMask));
}

QString TfrmErrorList::ReportHtml(QString* error)
{
    if (!EleDB)
        return QString();
    const TTreeNodeData* node = liftNode();
    // Prepares the module before its print query is read, at the end of this method.
    EleDB->PreparePrint();
    EventReport report;
    // Reads m_reportFolder/eventreport.rep. On failure the result is empty and error holds the
    // message.
    if (!report.Load(QDir(m_reportFolder).filePath(QLatin1String(ReportFileName)), error))
        return QString();
    // German only for exactly "de".
    report.SetGerman(LanguageCode == QLatin1String("de"));
    report.SetParameter(QStringLiteral("PARAM_PROJECTNAME"), m_tree ? m_tree->GetProjectName() : QString());
    report.SetParameter(QStringLiteral("PARAM_AUFZUGNAME"),
                        ReportLiftName(m_liftName, m_vktList->isChecked(), m_zarnList->isChecked()));
    report.SetParameter(QStringLiteral("PARAM_KOBVKT"), ReportKobVkt(m_currentLli));
    // Empty when the current lift's node cannot be found.
    report.SetParameter(QStringLiteral("PARAM_NEURONID"), node ? node->Lift->NeuronId : QString());
    report.SetParameter(QLatin1String(EventReport::CriticalTextParam), tr("YES"));
    return report.Html(*EleDB->q_print());
}

void TfrmErrorList::TBXItemReportClick()
{
    QString error;
    const QString html = ReportHtml(&error);
    // An empty result with no error text, for example when there is no database, closes silently.
    if (html.isEmpty()) {
        if (!error.isEmpty())
            QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    QPrinter printer;
    // Landscape page orientation.
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("Zarn-Report"));
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("VCLReport1"));
    preview.setWindowTitle(QStringLiteral("Zarn-Report"));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [&html](QPrinter* target) { EventReport::Print(html, target); });
    preview.exec();
}

} // namespace client
