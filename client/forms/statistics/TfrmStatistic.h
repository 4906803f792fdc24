#pragma once

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QPagedPaintDevice;
class QTabBar;
class QTabWidget;
class QToolBar;

namespace client {

class StatisticChartView;
class TElevatorTree;
class TfrmStatisticDelete;

// The statistics window ("Statistic"): call statistics of one lift or group,
// from the calls the recorder keeps in the database (seven charts) and from
// the statistic file the lift controller keeps itself (twelve charts), fetched
// through the controller file window or opened from a saved "*.sts" file.
// Made once at start; the main window tells it the focused lift or group.
class TfrmStatistic : public QWidget, public AbstractStatisticWindow
{
    Q_OBJECT

public:
    using DownloadDone = FileDownloadDone;
    using StartDownload = FileDownloadStart;

    // The controller file window's item of the statistic file.
    static constexpr int StatisticItem = 2;

    TfrmStatistic(MonitorSource Monitor, TElevatorTree* Tree, QWidget* parent = nullptr);
    ~TfrmStatistic() override;

    void SetStartDownload(StartDownload Start) { m_startDownload = std::move(Start); }
    void ApplyThemeColor(TColor Color);

    // --- Fields
    int CurrentLLI() const { return m_currentLli; }
    QString LiftName() const { return m_liftName; }
    // The top floor index the controller-based charts run to.
    int FloorCount() const { return m_topFloor; }
    QByteArray StatisticData() const { return m_statisticData; }
    QDateTime ReadTime() const { return m_readTime; }
    QByteArray RawStatistic() const { return m_rawStatistic; }
    StatisticChartView* CurrentChart() const { return m_currentChart; }
    int ChartKind() const { return m_chartKind; }

    // --- Components
    QTabWidget* PageControl() const { return m_pages; }
    QTabWidget* RecordingTabs() const { return m_recordingTabs; }
    QTabBar* Tab_Master() const { return m_tabMaster; }
    QTabBar* Tab_Slave() const { return m_tabSlave; }
    StatisticChartView* VKTChart() const { return m_vktChart; }
    StatisticChartView* RecordingChart(int Kind) const;
    QToolBar* TBXToolbarRecording() const { return m_toolbarRecording; }
    QToolBar* TBXToolbarVkt() const { return m_toolbarVkt; }
    QCheckBox* DateRange() const { return m_dateRange; }
    QDateEdit* DTFrom() const { return m_from; }
    QDateEdit* DTTo() const { return m_to; }
    QAction* ReadItem() const { return m_read; }
    QAction* ClearItem() const { return m_clear; }
    QAction* SaveItem() const { return m_save; }
    TfrmStatisticDelete* DeleteDialog() const { return m_deleteDialog; }

    // --- AbstractStatisticWindow
    void SetRecordingPageVisible(bool Visible) override;
    void ShowTreeNode(TTreeNodeData* Node, bool Force) override { SelectNode(Node, Force); }
    void ShowWindow() override;
    void HideWindow() override;
    bool Visible() const override;

    void SelectNode(TTreeNodeData* Node, bool Force);
    // The project closed: its lifts are gone, and the next project's lift of
    // the same id is another one.
    void ForgetLift();
    void RefreshStatistic(int Lli, bool Force);
    void ShowForNode(TTreeNodeData* Node, bool Force);
    void StatisticReceived(QObject* Sender, const QString& Status, const QByteArray& Data);
    void GetCurrentStatistic();
    void ShowVKTStatistic();

    // "Save to File" and "Open from File" once the dialog chose the file.
    bool SaveToFile(const QString& FileName);
    bool OpenFromFile(const QString& FileName);
    // The current chart, as "Print Statistic" prints it.
    bool PrintCurrentChart(QPagedPaintDevice& Device) const;

public slots:
    void TBXItemRefreshClick();
    void TBXItemReadClick();
    void TBXItemClearClick();
    void TBXItemSaveClick();
    void TBXItemOpenClick();
    void TBXItemPrintClick();
    void TBXItemDeleteClick();
    void PageControlChange();
    void Tab_MasterChange();
    void cbDateRangeClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One builder per page and its parts; the order FormCreate() calls them in makes the tab chain.
    void FormCreate();
    void buildRecordingPage();
    void buildRecordingBar();
    void buildRecordingTabs();
    void buildVktPage();
    void buildVktBar();
    void retranslateUi();
    void rebuildSlaveTabs();
    void dropStatisticFile();
    // The words that say the statistic was not read, and why.
    QString notRead(const QString& Why) const;
    // A read from the controller ended without the file, for the reason Why.
    void readFailed(const QString& Why);
    void fillRecordingChart();
    void updateControllerItems();
    // The chart "Print Statistic" prints: the controller-based one on its page.
    StatisticChartView* printedChart() const;
    // A lift is shown, not a group (whose id has bit 4 set) nor nothing.
    bool showsLift() const;
    // "Lift : <name>" or "Group : <name>"; empty while nothing is shown.
    QString nodeText() const;
    void styleTabs();

    MonitorSource m_monitor;
    TElevatorTree* m_tree = nullptr;
    StartDownload m_startDownload;
    TColor m_themeColor;

    QTabWidget* m_pages = nullptr;
    QWidget* m_recordingPage = nullptr;
    QWidget* m_vktPage = nullptr;
    QTabWidget* m_recordingTabs = nullptr;
    QList<StatisticChartView*> m_recordingCharts;
    QTabBar* m_tabMaster = nullptr;
    QTabBar* m_tabSlave = nullptr;
    StatisticChartView* m_vktChart = nullptr;
    QToolBar* m_toolbarRecording = nullptr;
    QToolBar* m_toolbarVkt = nullptr;
    QAction* m_refresh = nullptr;
    QAction* m_printRecording = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_read = nullptr;
    QAction* m_clear = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_printVkt = nullptr;
    QCheckBox* m_dateRange = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    TfrmStatisticDelete* m_deleteDialog = nullptr;

    int m_currentLli = -1;
    // The group whose landing calls a group lift shows; -1 for other nodes.
    int m_landingGroup = -1;
    QString m_liftName;
    // Floors of the node as the project tree counts them: the database's floors.
    int m_treeFloorCount = 0;
    // The top floor index of the controller-based charts: the node's, or the taken-in file's.
    int m_topFloor = -1;
    QStringList m_floorNames;
    QStringList m_liftFloorNames;
    QByteArray m_statisticData;
    QDateTime m_readTime;
    QByteArray m_rawStatistic;
    StatisticChartView* m_currentChart = nullptr;
    int m_chartKind = 0;
    bool m_rebuildingTabs = false;
};

} // namespace client
