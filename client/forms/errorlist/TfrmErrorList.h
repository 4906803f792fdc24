#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QAction;
class QDateEdit;
class QLabel;
class QTableView;
class QToolBar;

namespace client {

class EventListGridModel;
class TElevatorTree;
class TfrmWait;

// The stored events of one lift ("Errorlist"): what the server stored from
// the lift's controller and the system's own events, from a chosen first day
// on, oldest first. The user filters them by type, has the server read the
// controller's error list again, deletes them and prints them. Made once at
// start and stays above the main window; the main window tells it the focused
// lift, and while its item is checked the parser refreshes the list.
class TfrmErrorList : public QWidget, public AbstractErrorListWindow
{
    Q_OBJECT

public:
    static constexpr char ReportFileName[] = "eventreport.rep";
    static constexpr int ReadErrorsTimeoutMs = 30000;
    // The first day shown at start, counted back from today.
    static constexpr int FirstDayBack = 60;

    TfrmErrorList(MonitorSource Monitor, TElevatorTree* Tree, TfrmWait* Wait, QWidget* parent = nullptr);
    ~TfrmErrorList() override;

    // --- Fields
    int CurrentLLI() const { return m_currentLli; }
    QString LiftName() const { return m_liftName; }

    // Where the report template is read; the program's folder unless a caller sets another.
    QString ReportFolder() const { return m_reportFolder; }
    void SetReportFolder(const QString& Folder) { m_reportFolder = Folder; }

    // --- Components
    QToolBar* TBXToolbar1() const { return m_toolbar; }
    QDateEdit* EventListDate() const { return m_date; }
    QAction* TBXItemVKTList() const { return m_vktList; }
    QAction* TBXItemZarnList() const { return m_zarnList; }
    QAction* TBXItemReadErrors() const { return m_readErrors; }
    QAction* TBXItemDelete() const { return m_delete; }
    QAction* TBXItemReport() const { return m_report; }
    QToolBar* IB_NavBar() const { return m_navBar; }
    QTableView* Grid_Eventlist() const { return m_grid; }

    // --- AbstractErrorListWindow
    // SelectNode: a single lift or group lift; other nodes are ignored.
    void ShowTreeNode(TTreeNodeData* Node, bool Reload) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool Visible() const override { return isVisible(); }

    void SelectNode(TTreeNodeData* Node, bool Reopen);
    // The window and its navigation bar in the theme's face colour.
    void ApplyThemeColor(TColor Color);

    // The report of the list as it is shown; '' with a message naming the
    // template when the template cannot be read.
    QString ReportHtml(QString* error = nullptr);

    // --- Handlers
    void EventListDateChange();
    void EventListDateCloseUp();
    void ApplyTypeFilter(QAction* Sender);
    void TBXItemReadErrorsClick();
    void TBXItemDeleteClick();
    void TBXItemReportClick();

    // The report's lift name: the name, with the type filtered out named behind it.
    static QString ReportLiftName(const QString& Name, bool VktOn, bool ZarnOn);
    // KOB in decimal, " / ", the controller letter ("A" for controller 0).
    static QString ReportKobVkt(int Lli);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void ShowCaption();
    void reopenFromDate();
    void applyClassFilter();
    TTreeNodeData* liftNode() const;
    void bindList();
    bool eventFilter(QObject* watched, QEvent* event) override;

    MonitorSource m_monitor;
    TElevatorTree* m_tree = nullptr;
    TfrmWait* m_wait = nullptr;
    int m_currentLli = -1;
    QString m_liftName;
    QString m_reportFolder;

    QToolBar* m_toolbar = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_dateLabel = nullptr;
    QAction* m_vktList = nullptr;
    QAction* m_zarnList = nullptr;
    QAction* m_readErrors = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_report = nullptr;
    QToolBar* m_navBar = nullptr;
    QTableView* m_grid = nullptr;
    EventListGridModel* m_gridModel = nullptr;
};

} // namespace client
