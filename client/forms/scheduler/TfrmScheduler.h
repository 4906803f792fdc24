#pragma once

#include <functional>

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"
#include "client/core/SchedulerRules.h"

class QAction;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QModelIndex;
class QSplitter;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTableWidgetItem;
class QToolBar;

namespace client {

class SchedGridDelegate;
class TElevatorTree;
class TSchedTable;
class TfrmDaySelect;

// The schedules the server runs, edited in the database of the open project:
// on "Simple Action" an action item with its parameters for chosen lifts,
// groups and escalators, on "Action-Variable" an action variable switched on
// or off, each on chosen week days at a time. A row can be tried at once
// through the server, and a simple action becomes an action button of the
// project. Made once at start and stays on top while shown; its tables are
// open only while it is shown.
//
// Rows behave as in a data-aware grid: a change puts the row into edit mode,
// and it is written when the current row changes, with "Save", at once after a
// parameter change and after the day dialog, and before "Refresh" or the
// window's hiding lets the rows go. Texts that would break the lines
// the server runs or the project's button entries are refused at their field.
class TfrmScheduler : public QWidget, public AbstractSchedulerWindow
{
    Q_OBJECT

public:
    enum class Page { SimpleAction, ActionVariable };

    // ProjectFolder: the open project's folder with its trailing '/', '' when none.
    TfrmScheduler(MonitorSource Monitor, TElevatorTree* Tree, std::function<QString()> ProjectFolder,
                  TfrmDaySelect* DaySelect, QWidget* parent = nullptr);
    ~TfrmScheduler() override;

    static QString RefusalText(SchedulerRules::Refusal Refusal);

    // --- AbstractSchedulerWindow
    void ShowWindow() override;
    void HideWindow() override;
    bool Visible() const override { return isVisible(); }

    void ApplyThemeColor(TColor Color);

    // --- Row display and editing
    // The current row of a page, -1 for none.
    int CurrentRow(Page P) const;
    void RowChanged();
    void ActIdChanged();
    void ShowLifts(const QString& LliList);
    void ShowParams(const QString& ParamText, int ActId);
    QString LliListText() const;
    QString ParamText() const;

    // --- Handlers
    void NewClick(Page P);
    void DeleteClick(Page P);
    void SaveClick(Page P);
    void RefreshClick(Page P);
    void TestItemClick(Page P);
    void NewButtonClick();
    void clbLLIClickCheck(QListWidgetItem* Item);
    void veParamsValueChanged(QTableWidgetItem* Item);
    void EditButtonClick(Page P, const QModelIndex& Index);

    // --- Components
    QTabWidget* PageControl1() const { return m_pages; }
    QTableView* gr_sched1() const { return m_grid[0]; }
    QTableView* gr_sched2() const { return m_grid[1]; }
    QTableWidget* veParams() const { return m_veParams; }
    QListWidget* clbLLI() const { return m_clbLLI; }
    QToolBar* Toolbar(Page P) const { return m_toolbar[int(P)]; }
    QAction* ItemNew(Page P) const { return m_new[int(P)]; }
    QAction* ItemDelete(Page P) const { return m_delete[int(P)]; }
    QAction* ItemSave(Page P) const { return m_save[int(P)]; }
    QAction* ItemRefresh(Page P) const { return m_refresh[int(P)]; }
    QAction* ItemTest(Page P) const { return m_test[int(P)]; }
    QAction* ItemNewButton() const { return m_newButton; }
    // The reason the last typed text was refused; hidden while none.
    QLabel* lbRefusal(Page P) const { return m_refusal[int(P)]; }
    TfrmDaySelect* DaySelect() const { return m_daySelect; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    // One builder per part of a page; the order makePage() calls them in makes the tab chain.
    QWidget* makePage(Page P);
    QToolBar* makePageBar(Page P, QWidget* page);
    QTableView* makePageGrid(Page P, QWidget* page);
    QLabel* makeRefusalLabel(Page P, QWidget* page);
    QSplitter* makeActionItemSplit(QWidget* page, QTableView* grid);
    QWidget* makeParamsPanel(QWidget* page);
    QWidget* makeLiftsPanel(QWidget* page);
    void retranslateUi();
    void openTables();
    void closeTables();
    void bindGrid(Page P);
    TSchedTable* table(Page P) const;
    // The update bar's rule: which items the state of the page's table allows.
    void updateItems();
    // Writes the previous row when the current one moves; a refused write
    // shows the database's text and keeps the row current and in edit.
    void currentRowMoved(Page P, int Current, int Previous);
    bool postRow(Page P, int Row);
    // Writes every row of the page still in edit; at the first refusal it
    // shows the database's text and stops.
    bool postPage(Page P);
    // Before the rows go with the window: writes the rows still in edit, and
    // for each one the database refuses says why and which row's change is lost.
    void postOrDropRows();
    static QString rowTitle(const TSchedTable* Rows, int Row);
    void selectRow(Page P, int Row);
    // The grid's typed texts pass here before they reach the row.
    SchedulerRules::Refusal checkField(const QString& Field, const QString& Value) const;
    void refuse(Page P, SchedulerRules::Refusal Refusal, QWidget* Field, const QRect& Where);
    void clearRefusal(Page P);
    void fillLiftList();
    // Lays the lift list out in its columns for a viewport this wide.
    void fitLiftColumns(int ViewportWidth);
    TMonitorModul* connection() const;

    MonitorSource m_monitor;
    QPointer<TElevatorTree> m_tree;
    std::function<QString()> m_projectFolder;
    TfrmDaySelect* m_daySelect = nullptr;

    QPointer<TSchedTable> m_tables[2];
    QList<QMetaObject::Connection> m_handlers;
    // The action item whose parameters the editor shows.
    int m_shownActId = -1;
    bool m_moving = false;

    QTabWidget* m_pages = nullptr;
    QToolBar* m_toolbar[2] = {};
    QAction* m_new[2] = {};
    QAction* m_delete[2] = {};
    QAction* m_save[2] = {};
    QAction* m_refresh[2] = {};
    QAction* m_test[2] = {};
    QAction* m_newButton = nullptr;
    QTableView* m_grid[2] = {};
    SchedGridDelegate* m_delegate[2] = {};
    QLabel* m_refusal[2] = {};
    QSplitter* m_split = nullptr;
    QLabel* m_lbParams = nullptr;
    QLabel* m_lbLifts = nullptr;
    QTableWidget* m_veParams = nullptr;
    QListWidget* m_clbLLI = nullptr;
};

} // namespace client
