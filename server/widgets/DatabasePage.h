#pragma once

#include <QTabWidget>

class QSqlDatabase;
class QSqlTableModel;
class QTableView;

namespace server {

class GridTableModel;
class TForm1;
class TfrmActionVarID;

// The "Database" page of the main window: the editing grids of event
// definitions, action items, action variables and schedules on the database
// module's connection.
class DatabasePage : public QTabWidget
{
    Q_OBJECT
public:
    struct Ui
    {
        QTabWidget* pages = nullptr;
        QTableView* gridEvents = nullptr;
        QTableView* gridActionItems = nullptr;
        QTableView* gridActionVars = nullptr;
        QTableView* gridSched = nullptr;
        QSqlTableModel* q_events = nullptr;
        QSqlTableModel* q_actionitem = nullptr;
        QSqlTableModel* q_actionvars = nullptr;
        QSqlTableModel* q_sched = nullptr;
    };

    DatabasePage(TForm1& window, QWidget* parent);

    // Opened once the database module is connected.
    void OpenDatabaseGrids();
    void CloseDatabaseGrids();
    // Action-variables grid: the id dialog for the id of a row.
    void IB_Grid3EditButtonClick(int row);

    const Ui& databaseUi() const { return m_db; }
    TfrmActionVarID* actionVarIdDialog() const { return m_actionVarIdDialog; }

private:
    void buildUi();
    // One opener per grid, in the order of the page's tabs, on the database module's connection.
    void openTable(GridTableModel* model, const char* table);
    QSqlTableModel* openEventsGrid(const QSqlDatabase& db);
    QSqlTableModel* openActionItemsGrid(const QSqlDatabase& db);
    QSqlTableModel* openActionVarsGrid(const QSqlDatabase& db);
    QSqlTableModel* openSchedGrid(const QSqlDatabase& db);

    TForm1& m_window;
    Ui m_db;
    TfrmActionVarID* m_actionVarIdDialog = nullptr;
};

} // namespace server
