/*
 * Shows call statistics for one lift or group on two pages. The recording page has seven charts
 * that EleDB fills from the database, limited to a date range when one is ticked. The controller
 * page has one chart that draws a statistic file, either read from the lift controller or opened
 * from disk. Tree selection enters through SelectNode or RefreshStatistic, which cache the node's
 * id, name and floor names and then redraw whichever chart GetCurrentStatistic last picked. Every
 * tab change runs GetCurrentStatistic to set m_currentChart and m_chartKind before drawing. Both
 * controller replies and opened files pass through StatisticReceived, and choosing another lift
 * drops the file held for the previous one.
 */
#include "client/forms/statistics/TfrmStatistic.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/recording/VktStatistic.h"
#include "client/forms/FormTools.h"
#include "client/forms/statistics/StatisticChartView.h"
#include "client/forms/statistics/TfrmStatisticDelete.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "client/visual/Color32.h"
#include "client/visual/QtDialogs.h"
#include "shared/ProtocolWords.h"
#include "shared/ReadRegularFile.h"

namespace client {

namespace {

// Set in a group's id: RefreshStatistic looks up a group node when it is set, and showsLift treats
// such an id as no lift.
constexpr int GroupBit = 0x10;
// Recording kinds run from 1 to this value, and kind k is drawn by m_recordingCharts[k - 1].
constexpr int RecordingKinds = 7;
// The left axis of a recording-based chart shows at least this much.
constexpr double MinimumLeftAxis = 20;
// The chart of the answering group lifts sets no maximum of its own.
constexpr int AnsweringLiftKind = 5;
// The only status StatisticReceived accepts; the read callback treats any other status as a failed
// read.
const QString FileStatus = QLatin1String(ProtocolWords::File);
// Shared by the open and save dialogs.
const QString FileFilter = QStringLiteral("*.sts (*.sts);;*.* (*)");

// The second-level tabs of each first-level tab, with their chart kinds.
struct SlaveTab
{
    // Marked under this class's translation context, so tr() in retranslateUi and rebuildSlaveTabs
    // finds its translation at run time.
    const char* Caption;
    // Handed to VktStatistic::makeChart through ShowVKTStatistic; GetCurrentStatistic copies it
    // into m_chartKind.
    int Kind;
};
// The outer index matches the master tab index. Callers use value(), so an invalid index such as
// -1 on an empty bar yields no slave tabs rather than a crash.
const QList<QList<SlaveTab>>& slaveTabs()
{
    // Built once, on the first call, and only read afterwards.
    static const QList<QList<SlaveTab>> tabs{
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Floors"), 101},
         {QT_TRANSLATE_NOOP("client::TfrmStatistic", "Time"), 102}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Floors"), 103},
         {QT_TRANSLATE_NOOP("client::TfrmStatistic", "Time"), 104}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Floors"), 105},
         {QT_TRANSLATE_NOOP("client::TfrmStatistic", "Time"), 106},
         {QT_TRANSLATE_NOOP("client::TfrmStatistic", "Time [High Resoulution]"), 107}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Floors"), 108}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Floors"), 109}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Duration"), 110},
         {QT_TRANSLATE_NOOP("client::TfrmStatistic", "Counter"), 111}},
        {{QT_TRANSLATE_NOOP("client::TfrmStatistic", "Accumulated"), 112}},
    };
    return tabs;
}

// Uses the default locale's short format, so the subtitle's date range follows the user's locale.
QString dateText(const QDate& date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

} // namespace

// The tree is only used here and never deleted by this class; FormCreate builds every widget.
TfrmStatistic::TfrmStatistic(MonitorSource Monitor, TElevatorTree* Tree, QWidget* parent)
    : QWidget(parent, Qt::Window), m_monitor(std::move(Monitor)), m_tree(Tree)
{
    setObjectName(QStringLiteral("frmStatistic"));
    FormCreate();
}

// Unregisters only while the shared registry still points at this window, so destroying a stale
// window never clears a newer one. The registry is copied, changed and written back.
TfrmStatistic::~TfrmStatistic()
{
    if (monitorWindows().frmStatistic == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmStatistic = nullptr;
        setMonitorWindows(windows);
    }
}

// Starts the buffer zero-filled at full size, so makeChart has complete data before any file
// arrives.
void TfrmStatistic::FormCreate()
{
    m_statisticData = QByteArray(VktStatistic::DataSize, '\0');
    // Both name lists get MaxTreeFloors empty slots, so ShowForNode can assign by index without
    // growing them.
    for (int floor = 0; floor < MaxTreeFloors; ++floor) {
        m_floorNames.append(QString());
        m_liftFloorNames.append(QString());
    }

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl"));
    buildRecordingPage();
    buildVktPage();
    m_pages->addTab(m_recordingPage, QString());
    m_pages->addTab(m_vktPage, QString());
    connect(m_pages, &QTabWidget::currentChanged, this, &TfrmStatistic::PageControlChange);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &TfrmStatistic::TBXItemRefreshClick);

    // Must exist before ApplyThemeColor and retranslateUi, since both call into the dialog.
    m_deleteDialog = new TfrmStatisticDelete(this);
    // Colouring comes after both pages exist, because styleTabs styles their tab bars.
    // Retranslation needs every action, and the slave tabs need the master bar.
    ApplyThemeColor(ThemeColor);
    retranslateUi();
    rebuildSlaveTabs();
    resize(900, 620);
}

// The recording-based page: its bar, then one chart per tab.
void TfrmStatistic::buildRecordingPage()
{
    m_recordingPage = new QWidget(m_pages);
    // The page is created first because the bar and the tabs use it as their parent.
    buildRecordingBar();
    buildRecordingTabs();
    auto* recordingLayout = new QVBoxLayout(m_recordingPage);
    recordingLayout->addWidget(m_toolbarRecording);
    recordingLayout->addWidget(m_recordingTabs, 1);
}

void TfrmStatistic::buildRecordingBar()
{
    m_toolbarRecording = new QToolBar(m_recordingPage);
    m_toolbarRecording->setObjectName(QStringLiteral("TBXToolbarRecording"));
    m_toolbarRecording->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The action's text is set later, in retranslateUi, as it is for every action in both bars.
    m_refresh = m_toolbarRecording->addAction(QString(), this, &TfrmStatistic::TBXItemRefreshClick);
    m_toolbarRecording->addSeparator();
    m_dateRange = new QCheckBox(m_toolbarRecording);
    m_dateRange->setObjectName(QStringLiteral("cbDateRange"));
    m_toolbarRecording->addWidget(m_dateRange);
    m_fromLabel = new QLabel(m_toolbarRecording);
    m_from = new QDateEdit(QDate::currentDate(), m_toolbarRecording);
    m_from->setObjectName(QStringLiteral("DTFrom"));
    m_toLabel = new QLabel(m_toolbarRecording);
    m_to = new QDateEdit(QDate::currentDate(), m_toolbarRecording);
    m_to->setObjectName(QStringLiteral("DTTo"));
    // The date controls start disabled; cbDateRangeClick enables them while the range box is
    // ticked.
    for (QWidget* widget : {static_cast<QWidget*>(m_fromLabel), static_cast<QWidget*>(m_from),
                            static_cast<QWidget*>(m_toLabel), static_cast<QWidget*>(m_to)}) {
        m_toolbarRecording->addWidget(widget);
        widget->setEnabled(false);
    }
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        // Forces a redraw of the current node so the changed date takes effect at once.
        // RefreshStatistic does nothing while no lift is shown.
        const auto refresh = [this] { RefreshStatistic(m_currentLli, true); };
        connect(edit, &QDateEdit::editingFinished, this, refresh);
        // Queued: the edit takes the picked date only after the calendar's own signal.
        connect(edit->calendarWidget(), &QCalendarWidget::clicked, this, refresh, Qt::QueuedConnection);
    }
    connect(m_dateRange, &QCheckBox::toggled, this, &TfrmStatistic::cbDateRangeClick);
    m_toolbarRecording->addSeparator();
    m_printRecording = m_toolbarRecording->addAction(QString(), this, &TfrmStatistic::TBXItemPrintClick);
    m_delete = m_toolbarRecording->addAction(QString(), this, &TfrmStatistic::TBXItemDeleteClick);
}

void TfrmStatistic::buildRecordingTabs()
{
    m_recordingTabs = new QTabWidget(m_recordingPage);
    m_recordingTabs->setObjectName(QStringLiteral("RecordingTabs"));
    const QStringList chartNames{QStringLiteral("LandingChart1"), QStringLiteral("LandingChart2"),
                                 QStringLiteral("LandingChart3"), QStringLiteral("LandingChart4"),
                                 QStringLiteral("LandingChart5"), QStringLiteral("CarChart1"),
                                 QStringLiteral("CarChart2")};
    for (const QString& name : chartNames) {
        auto* chart = new StatisticChartView(m_recordingTabs);
        chart->setObjectName(name);
        m_recordingCharts.append(chart);
        m_recordingTabs->addTab(chart, QString());
    }
    // A tab switch first chooses the chart and its kind, then redraws it for the node already
    // shown.
    connect(m_recordingTabs, &QTabWidget::currentChanged, this, [this] {
        GetCurrentStatistic();
        RefreshStatistic(m_currentLli, true);
    });
}

// The controller-based page: its bar, two rows of tabs over one chart.
void TfrmStatistic::buildVktPage()
{
    m_vktPage = new QWidget(m_pages);
    buildVktBar();
    m_tabMaster = new QTabBar(m_vktPage);
    m_tabMaster->setObjectName(QStringLiteral("Tab_Master"));
    // One master tab per slaveTabs entry; retranslateUi gives them their texts.
    for (int tab = 0; tab < slaveTabs().size(); ++tab)
        m_tabMaster->addTab(QString());
    m_tabSlave = new QTabBar(m_vktPage);
    m_tabSlave->setObjectName(QStringLiteral("Tab_Slave"));
    for (QTabBar* bar : {m_tabMaster, m_tabSlave}) {
        bar->setExpanding(false);
        bar->setDrawBase(false);
    }
    m_vktChart = new StatisticChartView(m_vktPage);
    m_vktChart->setObjectName(QStringLiteral("VKTChart"));
    connect(m_tabMaster, &QTabBar::currentChanged, this, &TfrmStatistic::Tab_MasterChange);
    // removeTab, addTab and setCurrentIndex in rebuildSlaveTabs each emit currentChanged. Without
    // this guard the chart would be redrawn from a half-built bar; rebuildSlaveTabs draws once
    // when it is done.
    connect(m_tabSlave, &QTabBar::currentChanged, this, [this] {
        if (m_rebuildingTabs)
            return;
        GetCurrentStatistic();
        ShowVKTStatistic();
    });
    auto* vktLayout = new QVBoxLayout(m_vktPage);
    vktLayout->addWidget(m_toolbarVkt);
    vktLayout->addWidget(m_tabMaster);
    vktLayout->addWidget(m_tabSlave);
    vktLayout->addWidget(m_vktChart, 1);
}

void TfrmStatistic::buildVktBar()
{
    m_toolbarVkt = new QToolBar(m_vktPage);
    m_toolbarVkt->setObjectName(QStringLiteral("TBXToolbarVkt"));
    m_toolbarVkt->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_read = m_toolbarVkt->addAction(QString(), this, &TfrmStatistic::TBXItemReadClick);
    m_clear = m_toolbarVkt->addAction(QString(), this, &TfrmStatistic::TBXItemClearClick);
    m_toolbarVkt->addSeparator();
    m_open = m_toolbarVkt->addAction(QString(), this, &TfrmStatistic::TBXItemOpenClick);
    m_save = m_toolbarVkt->addAction(QString(), this, &TfrmStatistic::TBXItemSaveClick);
    m_toolbarVkt->addSeparator();
    m_printVkt = m_toolbarVkt->addAction(QString(), this, &TfrmStatistic::TBXItemPrintClick);
    // updateControllerItems enables Read and Clear for a lift, and StatisticReceived enables Save
    // once a file is taken.
    m_read->setEnabled(false);
    m_clear->setEnabled(false);
    m_save->setEnabled(false);
}

void TfrmStatistic::retranslateUi()
{
    // Index 0 is the recording page and 1 the controller page, the order FormCreate added them in.
    m_pages->setTabText(0, tr("Recording-based Statistic"));
    m_pages->setTabText(1, tr("VKT-based Statistic"));
    m_refresh->setText(tr("Refresh Statistic [F5]"));
    m_dateRange->setText(tr("Date-Range"));
    m_fromLabel->setText(tr("From:"));
    m_toLabel->setText(tr("To:"));
    m_printRecording->setText(tr("Print Statistic"));
    m_delete->setText(tr("Delete Statistic"));
    m_read->setText(tr("Read Statistic from VKT"));
    m_clear->setText(tr("Clear Statistic on VKT"));
    m_open->setText(tr("Open from File"));
    m_save->setText(tr("Save to File"));
    m_printVkt->setText(tr("Print Statistic"));
    const QStringList recordingTabs{tr("Land.Calls / Floors"), tr("Land.Calls / Time"), tr("Waitting / Floors"),
                                    tr("Waiting / Time"),      tr("Land.Calls / VKT"),  tr("Car-Calls / Floors"),
                                    tr("Car-Calls / Time")};
    for (int tab = 0; tab < recordingTabs.size(); ++tab)
        m_recordingTabs->setTabText(tab, recordingTabs.at(tab));
    const QStringList masterTabs{tr("Car Calls"),   tr("Landing Calls"), tr("Drives"), tr("Waiting Times"),
                                 tr("Door Cycles"), tr("System States"), tr("Counter")};
    for (int tab = 0; tab < masterTabs.size(); ++tab)
        m_tabMaster->setTabText(tab, masterTabs.at(tab));
    // value() gives an empty list while no master tab is current. The loop is also bounded by the
    // slave bar's count, so a bar not yet rebuilt is never overrun.
    const QList<SlaveTab>& slaves = slaveTabs().value(m_tabMaster->currentIndex());
    for (int tab = 0; tab < slaves.size() && tab < m_tabSlave->count(); ++tab)
        m_tabSlave->setTabText(tab, tr(slaves.at(tab).Caption));
    m_deleteDialog->retranslateUi();
    setWindowTitle(nodeText().isEmpty() ? tr("Statistic") : tr("Statistic") + QLatin1Char(' ') + nodeText());
    // The controller chart is redrawn so the texts it builds in ShowVKTStatistic are made again. A
    // recording chart takes its translated title from the tab text on its next fill.
    if (m_currentChart == m_vktChart)
        ShowVKTStatistic();
}

void TfrmStatistic::ApplyThemeColor(TColor Color)
{
    // Kept because styleTabs reads it.
    m_themeColor = Color;
    applyFormColor(this, Color);
    applyFormColor(m_dateRange, Color);
    m_deleteDialog->ApplyThemeColor(Color);
    styleTabs();
}

void TfrmStatistic::styleTabs()
{
    // The active tab navy with white text, the others in the theme colour.
    const QColor theme = toQColor(m_themeColor);
    // QColor::name() gives the "#rrggbb" form the style sheet expects.
    const QString sheet = QStringLiteral("QTabBar::tab { background: %1; color: black; padding: 4px 10px; }"
                                         "QTabBar::tab:selected { background: navy; color: white; }")
                              .arg(theme.name());
    // One sheet serves all four tab bars of both pages.
    for (QTabBar* bar : {m_pages->tabBar(), m_recordingTabs->tabBar(), m_tabMaster, m_tabSlave})
        bar->setStyleSheet(sheet);
}

StatisticChartView* TfrmStatistic::RecordingChart(int Kind) const
{
    // For example, kind 7 gives index 6, the "CarChart2" view; kind 0 or 8 gives nullptr.
    return Kind >= 1 && Kind <= RecordingKinds ? m_recordingCharts.at(Kind - 1) : nullptr;
}

// --- Shown lift -------------------------------------------------------------------

void TfrmStatistic::SetRecordingPageVisible(bool Visible)
{
    // Hiding the recording page also moves to the controller page, so a hidden tab is never the
    // current one.
    m_pages->setTabVisible(0, Visible);
    if (!Visible)
        m_pages->setCurrentIndex(1);
}

void TfrmStatistic::ShowWindow()
{
    show();
    raise();
}

void TfrmStatistic::HideWindow()
{
    hide();
}

bool TfrmStatistic::Visible() const
{
    return isVisible();
}

// Only lift nodes carrying Lift data and group nodes carrying Group data are shown. The chart is
// redrawn only when the id changes or Force is set.
void TfrmStatistic::SelectNode(TTreeNodeData* Node, bool Force)
{
    if (!Node)
        return;
    const bool lift = (Node->Kind == TNodeKind::nkSingleLift || Node->Kind == TNodeKind::nkGroupLift) && Node->Lift;
    const bool group = Node->Kind == TNodeKind::nkGroup && Node->Group;
    if (!lift && !group)
        return;
    const int id = TElevatorTree::NodeLLI(Node);
    if (id != m_currentLli || Force)
        ShowForNode(Node, Force);
}

void TfrmStatistic::ForgetLift()
{
    // -1 makes nodeText, showsLift, RefreshStatistic and fillRecordingChart all treat the window
    // as showing nothing. The held file is dropped, and Read and Clear are disabled.
    m_currentLli = -1;
    m_landingGroup = -1;
    m_liftName.clear();
    dropStatisticFile();
    updateControllerItems();
    setWindowTitle(tr("Statistic"));
}

void TfrmStatistic::RefreshStatistic(int Lli, bool Force)
{
    // A negative id means no node is shown, so there is nothing to look up.
    if (!m_tree || Lli < 0)
        return;
    // A controller-0 id may also be an escalator's: only a lift or group is shown.
    TTreeNodeData* node = (Lli & GroupBit) ? m_tree->FindGroupNode(Lli) : m_tree->FindLiftNode(Lli);
    if (node)
        SelectNode(node, Force);
}

void TfrmStatistic::ShowForNode(TTreeNodeData* Node, bool Force)
{
    // Checked again because this method is public and can be called without SelectNode.
    const bool lift = (Node->Kind == TNodeKind::nkSingleLift || Node->Kind == TNodeKind::nkGroupLift) && Node->Lift;
    const bool group = Node->Kind == TNodeKind::nkGroup && Node->Group;
    if (!lift && !group)
        return;

    // The tree may have read more floors than a lift can have: the names cover 64.
    m_treeFloorCount = qBound(0, Node->FloorCount, MaxTreeFloors);
    // A group lift's floors start GroupOffset into the node's floor list. With 10 tree floors and
    // an offset of 3, m_liftFloorNames[0..6] take floors 3 to 9 and the rest stay empty.
    const int offset = Node->Kind == TNodeKind::nkGroupLift ? qBound(0, Node->Lift->GroupOffset, MaxTreeFloors) : 0;
    // Every slot is rewritten, so names from the previous node never linger past this node's
    // floors.
    for (int floor = 0; floor < MaxTreeFloors; ++floor) {
        const bool named = Node->Floors && floor < m_treeFloorCount;
        m_floorNames[floor] = named ? Node->Floors->at(floor).EAZText : QString();
        const bool liftNamed = Node->Floors && floor < m_treeFloorCount - offset;
        m_liftFloorNames[floor] = liftNamed ? Node->Floors->at(floor + offset).EAZText : QString();
    }

    const int id = TElevatorTree::NodeLLI(Node);
    // The recorder keeps the landing calls of a group under the group's id.
    m_landingGroup = Node->Kind == TNodeKind::nkGroupLift ? (id & 0xFF00) | GroupBit : -1;
    // A change of node always redraws, even without Force.
    Force = Force || id != m_currentLli;
    // The file shown belongs to the lift it was read from.
    if (id != m_currentLli) {
        dropStatisticFile();
        // Reset to the tree's last floor index, so 12 floors give 11; a file taken in later
        // replaces it.
        m_topFloor = m_treeFloorCount - 1;
    }
    m_currentLli = id;
    const QString name = lift ? Node->Lift->Name : Node->Group->Name;
    // An unnamed lift or group falls back to the tree's text for the node.
    m_liftName = name.isEmpty() ? TElevatorTree::NodeText(Node) : name;
    updateControllerItems();
    setWindowTitle(tr("Statistic") + QLatin1Char(' ') + nodeText());

    if (!Force)
        return;
    // Nothing has been drawn yet, so the chart is chosen from the current tabs first.
    if (!m_currentChart)
        GetCurrentStatistic();
    if (m_currentChart == m_vktChart)
        ShowVKTStatistic();
    else
        fillRecordingChart();
}

QString TfrmStatistic::nodeText() const
{
    if (m_currentLli == -1)
        return QString();
    return (showsLift() ? tr("Lift : ") : tr("Group : ")) + m_liftName;
}

bool TfrmStatistic::showsLift() const
{
    // For example, 0x0203 is a lift and 0x0210 is a group.
    return m_currentLli != -1 && !(m_currentLli & GroupBit);
}

void TfrmStatistic::updateControllerItems()
{
    // Only a lift controller keeps a statistic file.
    m_read->setEnabled(showsLift());
    m_clear->setEnabled(showsLift());
}

void TfrmStatistic::dropStatisticFile()
{
    // fill() keeps the buffer's full length, so makeChart reads zeros rather than a short array.
    m_statisticData.fill('\0');
    m_readTime = QDateTime();
    m_rawStatistic.clear();
    // Nothing is held to save now.
    m_save->setEnabled(false);
}

void TfrmStatistic::fillRecordingChart()
{
    StatisticChartView* view = m_currentChart;
    // The controller chart has its own drawing in ShowVKTStatistic, and nothing is drawn while no
    // node is shown.
    if (!view || view == m_vktChart || m_currentLli == -1)
        return;
    QString subTitle = nodeText();
    QDateTime from;
    QDateTime to;
    if (m_dateRange->isChecked()) {
        subTitle += QStringLiteral(" [") + dateText(m_from->date()) + QStringLiteral(" - ") + dateText(m_to->date()) +
                    QLatin1Char(']');
        // The range starts at midnight of the "From:" day.
        from = QDateTime(m_from->date(), QTime(0, 0));
        // The day "To:" names counts whole, as deleting up to a day does.
        to = QDateTime(m_to->date(), QTime(23, 59, 59, 999));
    }
    subTitle += QStringLiteral(" (") + VktStatistic::dateTimeText(QDateTime::currentDateTime()) + QLatin1Char(')');
    // Kind k is drawn on recording tab k - 1, so the chart's title is that tab's text.
    const QString title = m_recordingTabs->tabText(m_chartKind - 1);
    TCallChart figures;
    // 0 leaves the maximum to the figures for the answering-lift chart; every other recording
    // chart shows at least MinimumLeftAxis.
    figures.LeftAxisMaximum = m_chartKind == AnsweringLiftKind ? 0 : MinimumLeftAxis;
    // A statement the database refuses is logged by the module; what was
    // filled before it is drawn.
    if (EleDB && EleDB->Connected())
        EleDB->FillCallStatistic(m_chartKind, m_currentLli, figures, from, to, m_treeFloorCount, m_floorNames, nullptr,
                                 m_landingGroup);
    // Kinds 1 to 3 get three series titles; every other kind gets one series named after its tab.
    const bool pairs = m_chartKind <= 3;
    view->showCallChart(figures, pairs ? QStringList{tr("Landingcalls Up"), tr("Landingcalls Down"), tr("Landingcalls")}
                                       : QStringList{title});
    view->setTitles(title, subTitle);
}

void TfrmStatistic::GetCurrentStatistic()
{
    // The kind comes from the slave tab. qMax covers the -1 index of an empty slave bar; for
    // example, master tab 2 with slave tab 2 gives kind 107.
    if (m_pages->currentWidget() == m_vktPage) {
        m_currentChart = m_vktChart;
        const QList<SlaveTab>& slaves = slaveTabs().value(m_tabMaster->currentIndex());
        m_chartKind = slaves.value(qMax(0, m_tabSlave->currentIndex())).Kind;
    } else {
        // Recording kinds are the tab index plus one, matching RecordingChart.
        const int index = qMax(0, m_recordingTabs->currentIndex());
        m_currentChart = m_recordingCharts.at(index);
        m_chartKind = index + 1;
    }
}

void TfrmStatistic::ShowVKTStatistic()
{
    // A reply may come while the recording-based page is shown: its chart kind is
    // that page's and stays so; the controller chart takes the kind of its tabs.
    int kind = m_chartKind;
    // For example, a m_chartKind of 3 left by the recording page is replaced by the kind of the
    // current controller tabs. m_chartKind itself is not changed.
    if (kind < VktStatistic::FirstKind) {
        const QList<SlaveTab>& slaves = slaveTabs().value(m_tabMaster->currentIndex());
        kind = slaves.value(qMax(0, m_tabSlave->currentIndex())).Kind;
    }
    QStringList states;
    // The first SystemStateCount entries of LiftModeTxt name the bars of the system-state charts.
    for (int state = 0; state < VktStatistic::SystemStateCount; ++state)
        states.append(LiftModeTxt[state].Text);
    m_vktChart->showVktChart(
        VktStatistic::makeChart(kind, m_statisticData, m_topFloor, m_liftFloorNames, states, m_liftName, m_readTime));
}

void TfrmStatistic::StatisticReceived(QObject* Sender, const QString& Status, const QByteArray& Data)
{
    Q_UNUSED(Sender);
    // Any other status, such as a failure reported by the download, leaves the held file
    // untouched.
    if (Status != FileStatus)
        return;
    const VktStatistic::IntakeResult taken = VktStatistic::takeIn(Data);
    // Bytes that are no statistic file change nothing. Every other result drops the old file and
    // takes the file's top floor, but only Taken keeps its data.
    if (taken.Result == VktStatistic::Intake::NotStatistic)
        return;
    dropStatisticFile();
    // Clamped so the charts never run past VktStatistic::MaxTopFloor.
    m_topFloor = qMin(taken.TopFloor, int(VktStatistic::MaxTopFloor));
    if (taken.Result == VktStatistic::Intake::Taken) {
        m_readTime = QDateTime::currentDateTime();
        // The bytes are kept exactly as received, for SaveToFile to write back.
        m_rawStatistic = Data;
        m_save->setEnabled(true);
        m_statisticData = taken.Data;
    }
    // Redrawn on every result other than NotStatistic, so a file that was not taken shows as the
    // emptied data.
    ShowVKTStatistic();
}

// --- Commands -------------------------------------------------------------------------

void TfrmStatistic::TBXItemRefreshClick()
{
    RefreshStatistic(m_currentLli, true);
}

void TfrmStatistic::cbDateRangeClick()
{
    const bool range = m_dateRange->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(m_fromLabel), static_cast<QWidget*>(m_from),
                            static_cast<QWidget*>(m_toLabel), static_cast<QWidget*>(m_to)})
        widget->setEnabled(range);
    RefreshStatistic(m_currentLli, true);
}

void TfrmStatistic::TBXItemReadClick()
{
    // Reading needs a lift, since groups keep no file, and a download starter set through
    // SetStartDownload.
    if (!showsLift() || !m_startDownload)
        return;
    // Without a link nothing can be read: say so rather than flash the file window.
    const TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr;
    // The check runs only when a monitor source is set; without a source the download is started
    // anyway.
    if (m_monitor && (!monitor || !monitor->State().testFlag(TMonitorState::msReady))) {
        QMessageBox::information(this, windowTitle(),
                                 tr("No connection to the server: the statistic cannot be read from the VKT now."));
        return;
    }
    // The reply may come after another lift was chosen: it belongs to the one asked.
    const int requested = m_currentLli;
    // The window may be destroyed before the reply arrives; the QPointer then turns null and the
    // reply is dropped.
    QPointer<TfrmStatistic> self(this);
    QString refusal;
    const bool started = m_startDownload(
        m_currentLli, StatisticItem,
        [self, requested](QObject* sender, const QString& status, const QByteArray& data, const QString& why) {
            if (!self || self->m_currentLli != requested)
                return;
            self->StatisticReceived(sender, status, data);
            // StatisticReceived ignores such a status, so the failure is reported separately here.
            if (status != FileStatus)
                self->readFailed(why);
        },
        m_liftName, &refusal);
    // The starter fills the refusal text when it does not start, and notRead adds it below the
    // standard sentence.
    if (!started)
        QMessageBox::information(this, windowTitle(), notRead(refusal));
}

QString TfrmStatistic::notRead(const QString& Why) const
{
    const QString text = tr("The statistic could not be read from the VKT.");
    // With an empty reason only the first sentence is shown; otherwise the reason follows on a new
    // line.
    return Why.isEmpty() ? text : text + QLatin1Char('\n') + Why;
}

void TfrmStatistic::readFailed(const QString& Why)
{
    // The file window goes a second after the failure, and with it its status
    // line: the window the user asked in says what became of the read.
    if (!isVisible())
        return;
    QMessageBox::warning(this, windowTitle(), notRead(Why));
}

void TfrmStatistic::TBXItemClearClick()
{
    if (!showsLift())
        return;
    if (QMessageBox::question(this, windowTitle(), tr("Really clear VKT-Statistic ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Nothing on screen changes here; the chart keeps the data it already holds.
    if (TMonitorModul* monitor = m_monitor ? m_monitor() : nullptr)
        monitor->ClearStats(m_currentLli);
}

void TfrmStatistic::TBXItemSaveClick()
{
    const QString file = QtDialogs::getSaveFileName(this, QString(), QString(), FileFilter);
    // An empty name means the dialog was cancelled, which is not reported.
    if (!file.isEmpty() && !SaveToFile(file))
        QMessageBox::warning(this, windowTitle(), tr("Cannot write %1").arg(file));
}

bool TfrmStatistic::SaveToFile(const QString& FileName)
{
    // With nothing read or opened there is nothing to write, and the caller reports it as a write
    // failure.
    if (m_rawStatistic.isEmpty())
        return false;
    // Written aside and put in place at the end: a failed save keeps the old file whole.
    QSaveFile file(FileName);
    // A short write stops the chain before commit(), so the target is never replaced.
    return file.open(QIODevice::WriteOnly) && file.write(m_rawStatistic) == m_rawStatistic.size() && file.commit();
}

void TfrmStatistic::TBXItemOpenClick()
{
    const QString file = QtDialogs::getOpenFileName(this, QString(), QString(), FileFilter);
    if (!file.isEmpty())
        OpenFromFile(file);
}

bool TfrmStatistic::OpenFromFile(const QString& FileName)
{
    // The open dialog lets the operator pick a FIFO or a device as well.
    QByteArray bytes;
    // The read is capped at VktStatistic::MaxFileSize; on failure nothing held changes and false
    // is returned.
    if (!readRegularFile(FileName, VktStatistic::MaxFileSize, &bytes, nullptr))
        return false;
    // The bytes take the same path as a controller reply, so validation and drawing are the same
    // for both.
    StatisticReceived(this, FileStatus, bytes);
    return true;
}

StatisticChartView* TfrmStatistic::printedChart() const
{
    // Before any recording chart has been chosen, the controller chart is printed.
    return m_pages->currentWidget() == m_vktPage || !m_currentChart ? m_vktChart : m_currentChart;
}

bool TfrmStatistic::PrintCurrentChart(QPagedPaintDevice& Device) const
{
    return printView(printedChart(), Device);
}

void TfrmStatistic::TBXItemPrintClick()
{
    previewView(printedChart(), tr("Statistic-Preview"), this);
}

void TfrmStatistic::TBXItemDeleteClick()
{
    // Takes the current global theme each time it opens.
    m_deleteDialog->ApplyThemeColor(ThemeColor);
    m_deleteDialog->exec();
}

// --- Pages and tabs -------------------------------------------------------------------

void TfrmStatistic::PageControlChange()
{
    // rebuildSlaveTabs resets the slave bar to its first tab and draws the controller chart.
    if (m_pages->currentWidget() == m_vktPage) {
        rebuildSlaveTabs();
        return;
    }
    // On the recording page the current tab's chart is chosen and filled for the node shown.
    GetCurrentStatistic();
    RefreshStatistic(m_currentLli, true);
}

void TfrmStatistic::Tab_MasterChange()
{
    rebuildSlaveTabs();
}

void TfrmStatistic::rebuildSlaveTabs()
{
    // Blocks the slave bar's change handler until the bar is rebuilt.
    m_rebuildingTabs = true;
    while (m_tabSlave->count() > 0)
        m_tabSlave->removeTab(0);
    for (const SlaveTab& tab : slaveTabs().value(m_tabMaster->currentIndex()))
        m_tabSlave->addTab(tr(tab.Caption));
    // Always starts at the first slave tab of the new master tab.
    m_tabSlave->setCurrentIndex(0);
    m_rebuildingTabs = false;
    // On the recording page GetCurrentStatistic would choose a recording chart, so nothing is
    // drawn here.
    if (m_pages->currentWidget() != m_vktPage)
        return;
    GetCurrentStatistic();
    ShowVKTStatistic();
}

void TfrmStatistic::showEvent(QShowEvent* event)
{
    // Each show empties the recording charts so old figures do not flash; PageControlChange then
    // redraws the current page.
    for (StatisticChartView* chart : std::as_const(m_recordingCharts))
        chart->clearChart();
    PageControlChange();
    QWidget::showEvent(event);
}

void TfrmStatistic::changeEvent(QEvent* event)
{
    // Sent when the application's translator changes, so every text is set again.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

} // namespace client
