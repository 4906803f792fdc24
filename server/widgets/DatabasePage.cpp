/*
 * Builds the four database grids of the page and wires them to QSqlTableModel editing. Each tab is
 * made by gridPage: a navigation bar, an update bar and a table view. The update-bar actions work
 * on whatever QSqlTableModel the view holds at click time, so they do nothing until
 * OpenDatabaseGrids has attached models on the database module's connection. Each opener caches an
 * upper-case name→column hash in the model's "columns" property, then labels and arranges the
 * columns. CloseDatabaseGrids detaches the views before deleting the models. The ID cell of the
 * action-variable grid opens the id dialog, whose accepted id is written back into that cell.
 */
#include "server/widgets/DatabasePage.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlRelationalDelegate>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "server/storage/TEleDB.h"
#include "server/widgets/GridTableModel.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmActionVarID.h"

namespace server {

namespace {

// The id column of the action variables: an edit with a button that opens
// the id dialog.
class IdEditDelegate : public QStyledItemDelegate
{
public:
    IdEditDelegate(std::function<void(int row)> onButton, QObject* parent)
        : QStyledItemDelegate(parent), m_onButton(std::move(onButton))
    {
    }

    // The editor is a line edit named "edit" beside a "..." button. Focus is proxied to the edit
    // so keyboard entry lands there. The row is captured when the editor is created, so the button
    // reports the row the editor was opened on.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QWidget(parent);
        auto* layout = new QHBoxLayout(editor);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* edit = new QLineEdit(editor);
        edit->setObjectName(QStringLiteral("edit"));
        auto* button = new QToolButton(editor);
        button->setText(QStringLiteral("..."));
        layout->addWidget(edit);
        layout->addWidget(button);
        editor->setFocusProxy(edit);
        const int row = index.row();
        connect(button, &QToolButton::clicked, editor, [this, row] { m_onButton(row); });
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The line edit is found by its object name, so an editor from another delegate, without
        // that child, is left untouched.
        if (auto* edit = editor->findChild<QLineEdit*>(QStringLiteral("edit")))
            edit->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Blank or whitespace-only text becomes a null value rather than an empty string. Any
        // other text is stored trimmed; for example, " 12 " is stored as "12".
        if (auto* edit = editor->findChild<QLineEdit*>(QStringLiteral("edit")))
            model->setData(index, edit->text().trimmed().isEmpty() ? QVariant() : QVariant(edit->text().trimmed()));
    }

private:
    std::function<void(int)> m_onButton;
};

// Check-box columns are ticked, never typed into.
class NoEditorDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor keeps typing and double-click from opening a text field on these
    // columns.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

// The widgets of one tab: the page itself, its table, and the bar that gets the
// Post/Cancel/Insert/Delete actions.
struct GridPage
{
    QWidget* page = nullptr;
    QTableView* view = nullptr;
    QToolBar* updateBar = nullptr;
};

// Lays out the navigation bar and the update bar side by side above an optional note and the
// table. The table selects one whole row at a time.
GridPage gridPage(QWidget* parent, const QString& note = {})
{
    GridPage g;
    g.page = new QWidget(parent);
    auto* layout = new QVBoxLayout(g.page);
    auto* bars = new QHBoxLayout;
    auto* navigation = new QToolBar(g.page);
    g.updateBar = new QToolBar(g.page);
    bars->addWidget(navigation);
    bars->addWidget(g.updateBar);
    bars->addStretch();
    layout->addLayout(bars);
    if (!note.isEmpty())
        layout->addWidget(new QLabel(note, g.page));
    g.view = new QTableView(g.page);
    g.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    g.view->setSelectionMode(QAbstractItemView::SingleSelection);
    g.view->setWordWrap(false);
    // Rows are one text line plus 6 pixels, which matches the disabled word wrap.
    g.view->verticalHeader()->setDefaultSectionSize(g.view->fontMetrics().height() + 6);
    layout->addWidget(g.view);

    QTableView* view = g.view;
    // The target is 0 for first, 1 for previous, 2 for next and 3 for last. The result is clamped
    // to the existing rows, so with 5 rows and row 4 current, "next" stays on row 4. Nothing
    // happens when there is no model or the model is empty.
    auto move = [view](int target) {
        QAbstractItemModel* model = view->model();
        if (!model || model->rowCount() == 0)
            return;
        // With no current cell, moves count from row 0, so "previous" and "next" then land on rows
        // 0 and 1.
        const int current = view->currentIndex().isValid() ? view->currentIndex().row() : 0;
        const int last = model->rowCount() - 1;
        const int row = target == 0   ? 0
                        : target == 1 ? qMax(0, current - 1)
                        : target == 2 ? qMin(last, current + 1)
                                      : last;
        // Keeps the current column. An invalid current index has column -1, which qMax turns into
        // column 0.
        view->setCurrentIndex(model->index(row, qMax(0, view->currentIndex().column())));
    };
    QObject::connect(navigation->addAction(QStringLiteral("|<")), &QAction::triggered, view, [move] { move(0); });
    QObject::connect(navigation->addAction(QStringLiteral("<")), &QAction::triggered, view, [move] { move(1); });
    QObject::connect(navigation->addAction(QStringLiteral(">")), &QAction::triggered, view, [move] { move(2); });
    QObject::connect(navigation->addAction(QStringLiteral(">|")), &QAction::triggered, view, [move] { move(3); });
    // Re-reads the table only for SQL table models; any other model is left as is.
    QObject::connect(navigation->addAction(QStringLiteral("Refresh")), &QAction::triggered, view, [view] {
        if (auto* model = qobject_cast<QSqlTableModel*>(view->model()))
            model->select();
    });
    return g;
}

// The columns of a table by name, as the table has them; a looked-up column
// later carries the name of the looked-up field instead.
QHash<QString, int> columnsOf(const QSqlTableModel* model)
{
    // Keys are upper-cased, so later lookups must use upper-case field names such as "NAME".
    QHash<QString, int> columns;
    const QSqlRecord record = model->record();
    for (int i = 0; i < record.count(); ++i)
        columns.insert(record.fieldName(i).toUpper(), i);
    return columns;
}

// Reads the hash cached by columnsOf rather than asking the model. After setRelation, the cached
// hash still finds a related column under its own field name. Returns -1 when the field, or the
// whole property, is missing.
int column(QSqlTableModel* model, const char* field)
{
    const QHash<QString, int> columns = model->property("columns").value<QHash<QString, int>>();
    return columns.value(QString::fromLatin1(field), -1);
}

// A field the table lacks is skipped without any message.
void label(QSqlTableModel* model, const char* field, const char* text)
{
    const int c = column(model, field);
    if (c >= 0)
        model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(text));
}

// Shows the columns in the given order, every other one hidden.
void arrange(QTableView* view, QSqlTableModel* model, const QStringList& fields)
{
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, true);
    // Each listed field that exists is shown and moved to the next visual position. Names the
    // table lacks are skipped.
    for (int visual = 0; visual < fields.size(); ++visual) {
        const int logical = column(model, fields[visual].toLatin1().constData());
        if (logical < 0)
            continue;
        view->setColumnHidden(logical, false);
        header->moveSection(header->visualIndex(logical), visual);
    }
    // Wide enough for the header and a line of text, never wider than a long description needs.
    view->resizeColumnsToContents();
    // The width is the content width, bounded below by header text plus 24 pixels and above by
    // max(that, 260). Example: a header needing 80 pixels with content of 500 gives 260; a header
    // needing 300 with content of 100 gives 300.
    for (int c = 0; c < model->columnCount(); ++c) {
        const int headerWidth =
            view->fontMetrics().horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + 24;
        view->setColumnWidth(c, qBound(headerWidth, view->columnWidth(c), qMax(headerWidth, 260)));
    }
}

} // namespace

DatabasePage::DatabasePage(TForm1& window, QWidget* parent) : QTabWidget(parent), m_window(window)
{
    buildUi();
}

void DatabasePage::buildUi()
{
    // The page is itself the tab widget, so the Ui struct points back at this object.
    m_db.pages = this;
    const GridPage events = gridPage(
        m_db.pages, QStringLiteral("Ignore means:  if this event happens it is NOT stored in the errorlist-database. "
                                   "(but always sent to monitoring clients)"));
    const GridPage items = gridPage(m_db.pages);
    const GridPage vars = gridPage(m_db.pages);
    const GridPage sched = gridPage(m_db.pages);
    m_db.gridEvents = events.view;
    m_db.gridActionItems = items.view;
    m_db.gridActionVars = vars.view;
    m_db.gridSched = sched.view;
    m_db.pages->addTab(events.page, QStringLiteral("Events/Errors"));
    m_db.pages->addTab(items.page, QStringLiteral("Action-items"));
    m_db.pages->addTab(vars.page, QStringLiteral("Action-variables"));
    m_db.pages->addTab(sched.page, QStringLiteral("Action-Scheduler"));

    // The update bars: post and cancel for every grid, insert and delete where rows may come and go.
    const struct
    {
        const GridPage* grid;
        // Only the events grid has no question, so event definitions get Post and Cancel but no
        // Insert or Delete.
        const char* question; // delete question; nullptr: no insert, no delete
    } bars[] = {{&events, nullptr},
                {&items, "Really delete this Action-Item ?"},
                {&vars, "Really delete this Action-Variable ?"},
                {&sched, "Really delete this scheduler-item ?"}};
    for (const auto& bar : bars) {
        QTableView* view = bar.grid->view;
        if (bar.question) {
            const QString question = QString::fromLatin1(bar.question);
            // Appends an empty row at the end and puts the cursor on its NAME cell. The view is
            // looked up at click time, so nothing happens before the grids are opened.
            connect(bar.grid->updateBar->addAction(QStringLiteral("Insert")), &QAction::triggered, this, [view] {
                auto* model = qobject_cast<QSqlTableModel*>(view->model());
                if (!model)
                    return;
                const int row = model->rowCount();
                if (model->insertRow(row))
                    view->setCurrentIndex(model->index(row, model->fieldIndex(QStringLiteral("NAME"))));
            });
            // The question is copied into the lambda as a QString, because the bars array only
            // lives during buildUi.
            connect(bar.grid->updateBar->addAction(QStringLiteral("Delete")), &QAction::triggered, this,
                    [this, view, question] {
                        auto* model = qobject_cast<QSqlTableModel*>(view->model());
                        if (!model || !view->currentIndex().isValid())
                            return;
                        const TForm1::Environment& env = m_window.environment();
                        // The environment's confirm hook wins. Without it, a message box is shown
                        // only in interactive mode. Otherwise the answer is "no", so nothing is
                        // ever deleted unattended.
                        const bool yes = env.confirm       ? env.confirm(question)
                                         : env.interactive ? QMessageBox::question(&m_window, m_window.windowTitle(),
                                                                                   question) == QMessageBox::Yes
                                                           : false;
                        if (!yes)
                            return;
                        // The removal is submitted at once and the table is re-read afterwards. A
                        // failed submit is logged, and the select still reloads the rows from the
                        // database.
                        model->removeRow(view->currentIndex().row());
                        if (!model->submitAll())
                            m_window.AddServerLog(model->lastError().text());
                        model->select();
                    });
        }
        // Post writes all pending changes. If that fails, the error is logged and every unsaved
        // change is thrown away, not just the failing row.
        connect(bar.grid->updateBar->addAction(QStringLiteral("Post")), &QAction::triggered, this, [this, view] {
            auto* model = qobject_cast<QSqlTableModel*>(view->model());
            if (model && !model->submitAll()) {
                m_window.AddServerLog(model->lastError().text());
                model->revertAll();
            }
        });
        // Cancel drops every pending change of the grid and submits nothing.
        connect(bar.grid->updateBar->addAction(QStringLiteral("Cancel")), &QAction::triggered, this, [view] {
            if (auto* model = qobject_cast<QSqlTableModel*>(view->model()))
                model->revertAll();
        });
    }
}

void DatabasePage::OpenDatabaseGrids()
{
    // Only a connected TEleDB gets grids. A set q_events marks the grids as already open, so
    // repeated calls create no second set of models.
    auto* eleDb = dynamic_cast<TEleDB*>(m_window.Database());
    if (!eleDb || !eleDb->Connected() || m_db.q_events)
        return;
    // Passing false takes the module's named connection as it is, without opening it here.
    const QSqlDatabase db = QSqlDatabase::database(eleDb->connectionName(), false);
    m_db.q_events = openEventsGrid(db);
    m_db.q_actionitem = openActionItemsGrid(db);
    m_db.q_actionvars = openActionVarsGrid(db);
    m_db.q_sched = openSchedGrid(db);
}

void DatabasePage::openTable(GridTableModel* model, const char* table)
{
    // A table set earlier by the opener is kept. The action-variable grid sets its own table
    // before adding relations.
    if (model->tableName().isEmpty())
        model->setTable(QString::fromLatin1(table));
    // A cached hash is not overwritten. The action-variable grid takes its hash before setRelation
    // renames the related columns.
    if (!model->property("columns").isValid())
        model->setProperty("columns", QVariant::fromValue(columnsOf(model)));
    // Rows are listed by ascending ID.
    model->setSort(model->fieldIndex(QStringLiteral("ID")), Qt::AscendingOrder);
    // Every change goes to the database when the row is left, as the grids always did.
    model->setEditStrategy(QSqlTableModel::OnRowChange);
    // A failed select is logged with the table name, for example "EVENTS: <driver error>". The
    // grid then stays empty.
    if (!model->select())
        m_window.AddServerLog(QStringLiteral("%1: %2").arg(QString::fromLatin1(table), model->lastError().text()));
}

QSqlTableModel* DatabasePage::openEventsGrid(const QSqlDatabase& db)
{
    auto* events = new GridTableModel(this, db);
    openTable(events, "EVENTS");
    // Events are fixed definitions: no inserting or deleting, CRITICAL and IGNORE are check boxes,
    // and ID is read-only.
    events->setInsertDelete(false);
    events->setCheckColumns(
        {events->fieldIndex(QStringLiteral("CRITICAL")), events->fieldIndex(QStringLiteral("IGNORE"))});
    events->setReadOnlyColumns({events->fieldIndex(QStringLiteral("ID"))});
    label(events, "NAME", "Name (Language-1)");
    label(events, "DESCR", "Description (Language-1)");
    label(events, "NAME1", "Name (Language-2)");
    label(events, "DESCR1", "Description (Language-2)");
    label(events, "NAME2", "Name (Language-3)");
    label(events, "DESCR2", "Description (Language-3)");
    label(events, "NAME3", "Name (Language-4)");
    label(events, "DESCR3", "Description (Language-4)");
    label(events, "IGNORE", "Ignore");
    label(events, "CRITICAL", "Critical");
    label(events, "ID", "ID");
    m_db.gridEvents->setModel(events);
    // The check-box columns get a delegate without an editor, so they are toggled rather than
    // typed into.
    for (const char* field : {"CRITICAL", "IGNORE"})
        m_db.gridEvents->setItemDelegateForColumn(events->fieldIndex(QString::fromLatin1(field)),
                                                  new NoEditorDelegate(m_db.gridEvents));
    arrange(m_db.gridEvents, events,
            {"NAME", "DESCR", "NAME1", "DESCR1", "NAME2", "DESCR2", "NAME3", "DESCR3", "IGNORE", "CRITICAL", "ID"});
    return events;
}

QSqlTableModel* DatabasePage::openActionItemsGrid(const QSqlDatabase& db)
{
    auto* items = new GridTableModel(this, db);
    openTable(items, "ACTIONITEM");
    label(items, "ID", "ID");
    label(items, "NAME", "Name (Language-1)");
    label(items, "NAME1", "Name (Language-2)");
    label(items, "LLI_LIST", "Fixed LLI-List ");
    label(items, "MSG",
          "Msg1 [MsgId,Len(6+n),B1,B2..Bn]; Msg2;   P0..Pn,FM,TI,Wxxxx  or  StopEvac ,  StartEvacNormal,  "
          "StartEvacEmergencyPower");
    m_db.gridActionItems->setModel(items);
    arrange(m_db.gridActionItems, items, {"ID", "NAME", "NAME1", "LLI_LIST", "MSG"});
    // MSG, the last field in the order, takes up the remaining width for its long format
    // description.
    m_db.gridActionItems->horizontalHeader()->setStretchLastSection(true);
    return items;
}

QSqlTableModel* DatabasePage::openActionVarsGrid(const QSqlDatabase& db)
{
    auto* vars = new GridTableModel(this, db);
    // A left join keeps variable rows whose action-item references are empty. An inner join would
    // drop them from the grid.
    vars->setJoinMode(QSqlRelationalTableModel::LeftJoin);
    vars->setTable(QStringLiteral("ACTIONVARS"));
    // The hash is taken before the relations are added, so ACTIONITEM_0 and ACTIONITEM_1 stay
    // findable under those names for label, arrange and the ID delegate.
    vars->setProperty("columns", QVariant::fromValue(columnsOf(vars)));
    // Both action columns show the NAME1 of the referenced ACTIONITEM, looked up through its ID.
    vars->setRelation(vars->fieldIndex(QStringLiteral("ACTIONITEM_0")),
                      QSqlRelation(QStringLiteral("ACTIONITEM"), QStringLiteral("ID"), QStringLiteral("NAME1")));
    vars->setRelation(vars->fieldIndex(QStringLiteral("ACTIONITEM_1")),
                      QSqlRelation(QStringLiteral("ACTIONITEM"), QStringLiteral("ID"), QStringLiteral("NAME1")));
    openTable(vars, "ACTIONVARS");
    label(vars, "ID", "ID");
    label(vars, "NAME", "Name (Language-1)");
    label(vars, "NAME1", "Name (Language-2)");
    label(vars, "V_VALUE", "VAL");
    label(vars, "ACTIONITEM_0", "Action VAL=0");
    label(vars, "PARAMS_0", "Params-0");
    label(vars, "ACTIONITEM_1", "Action VAL=1");
    label(vars, "PARAMS_1", "Params-1");
    label(vars, "REPEAT_0_SEC", "Rpt.0 (sec)");
    label(vars, "REPEAT_1_SEC", "Rpt.1 (sec)");
    label(vars, "TS_LAST", "Last Executed");
    label(vars, "LLI_LIST", "Fixed LLI-List ");
    m_db.gridActionVars->setModel(vars);
    // The relational delegate gives the two action columns a choice among the action items. The ID
    // column's own delegate below takes precedence for that column.
    m_db.gridActionVars->setItemDelegate(new QSqlRelationalDelegate(m_db.gridActionVars));
    m_db.gridActionVars->setItemDelegateForColumn(
        column(vars, "ID"), new IdEditDelegate([this](int row) { IB_Grid3EditButtonClick(row); }, m_db.gridActionVars));
    arrange(m_db.gridActionVars, vars,
            {"ID", "NAME", "NAME1", "V_VALUE", "ACTIONITEM_0", "PARAMS_0", "ACTIONITEM_1", "PARAMS_1", "REPEAT_0_SEC",
             "REPEAT_1_SEC", "TS_LAST", "LLI_LIST"});
    return vars;
}

QSqlTableModel* DatabasePage::openSchedGrid(const QSqlDatabase& db)
{
    auto* sched = new GridTableModel(this, db);
    openTable(sched, "SCHED");
    sched->setCheckColumns({sched->fieldIndex(QStringLiteral("ISACTIV"))});
    const int schedId = sched->fieldIndex(QStringLiteral("ID"));
    // The connection name, not the database object, is captured, and the connection is looked up
    // again for each insert.
    sched->setPrimeInsert([this, schedId, connection = db.connectionName()](QSqlRecord& record) {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        // Each new schedule row takes its ID from the SCHEDID_GEN generator before the insert. If
        // the query fails, the error is logged and the ID is left as primed.
        if (query.exec(QStringLiteral("SELECT NEXT VALUE FOR SCHEDID_GEN FROM RDB$DATABASE")) && query.next())
            record.setValue(schedId, query.value(0));
        else
            m_window.AddServerLog(query.lastError().text());
        // Marks the ID as generated, so the INSERT statement includes the ID column.
        record.setGenerated(schedId, true);
    });
    label(sched, "NAME", "Name");
    label(sched, "ISACTIV", "Activ");
    label(sched, "SCHEDTYP", "Typ");
    label(sched, "ACT_ID", "Act.ID/Var.ID");
    label(sched, "V_VALUE", "Var.Value");
    label(sched, "LLI_LIST", "Fixed LLI-List ");
    label(sched, "PARAM", "Params");
    label(sched, "TS_LAST", "Last Executed");
    label(sched, "TS_NEXT", "Next Execution");
    m_db.gridSched->setModel(sched);
    m_db.gridSched->setItemDelegateForColumn(sched->fieldIndex(QStringLiteral("ISACTIV")),
                                             new NoEditorDelegate(m_db.gridSched));
    arrange(m_db.gridSched, sched,
            {"ID", "NAME", "ISACTIV", "SCHEDTYP", "ACT_ID", "V_VALUE", "LLI_LIST", "PARAM", "EXE_DAY", "EXE_TIME",
             "EXE_TS", "TS_LAST", "TS_NEXT"});
    return sched;
}

void DatabasePage::CloseDatabaseGrids()
{
    // The models' queries must go before the connection does.
    for (QTableView* view : {m_db.gridEvents, m_db.gridActionItems, m_db.gridActionVars, m_db.gridSched})
        view->setModel(nullptr);
    // Deleting a null model does nothing, so closing grids that were never opened is harmless. The
    // pointers are then reset so that OpenDatabaseGrids can open the grids again.
    for (QSqlTableModel* model : {m_db.q_events, m_db.q_actionitem, m_db.q_actionvars, m_db.q_sched})
        delete model;
    m_db.q_events = m_db.q_actionitem = m_db.q_actionvars = m_db.q_sched = nullptr;
}

void DatabasePage::IB_Grid3EditButtonClick(int row)
{
    auto* model = m_db.q_actionvars;
    // The button only works while the action-variable grid is open.
    if (!model)
        return;
    const int idColumn = column(model, "ID");
    // An open editor of the cell would write its old text over the dialog's id.
    m_db.gridActionVars->setCurrentIndex(model->index(row, idColumn));
    m_db.gridActionVars->closePersistentEditor(model->index(row, idColumn));
    // The dialog is created once, parented to this page, and reused for every button click.
    if (!m_actionVarIdDialog)
        m_actionVarIdDialog = new TfrmActionVarID(this);
    // Drops the accepted-connection of the previous click. Without this, one accept would also
    // write into rows clicked earlier.
    m_actionVarIdDialog->disconnect(this);
    // The dialog starts from the row's current ID. A null or non-numeric ID starts it at 0.
    m_actionVarIdDialog->Prepare(model->index(row, idColumn).data(Qt::EditRole).toInt());
    // On accept, the dialog's id goes into the ID cell of the captured row. The write is submitted
    // by the grid's OnRowChange strategy when the row is left.
    connect(m_actionVarIdDialog, &QDialog::accepted, this,
            [this, model, row, idColumn] { model->setData(model->index(row, idColumn), m_actionVarIdDialog->Id()); });
    // open() returns at once, so the write happens later in the accepted handler, not here.
    m_actionVarIdDialog->open();
}

} // namespace server
