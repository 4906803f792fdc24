/*
 * Holds a current row over a TRecordTable and moves it by stepping, jumping or searching, reading
 * further batches through the table's fetchMore when a move runs past the rows held. SetTable
 * hooks the table's reset, insert and destroyed signals so the row follows the list, and
 * tableReset puts the cursor on row 0, or on -1 when the list is empty. Every move that changes
 * the row goes through moveTo, which clears both end flags, and each move then sets Bof or Eof
 * when it hits an end.
 */
#include "client/core/database/TRecordCursor.h"

#include "client/core/database/TRecordTable.h"

namespace client {

TRecordCursor::TRecordCursor(QObject* parent) : QObject(parent) {}

void TRecordCursor::SetTable(TRecordTable* Table)
{
    // The same list again (reopened in place): its own reset and inserts moved the cursor already.
    if (Table && Table == m_table) {
        // If the cursor still stands nowhere though the list now has rows, it is put on the first.
        if (m_row < 0 && Table->RecordCount() > 0)
            tableReset();
        return;
    }
    for (const QMetaObject::Connection& link : std::as_const(m_links))
        disconnect(link);
    m_links.clear();
    m_table = Table;
    if (Table) {
        m_links << connect(Table, &QAbstractItemModel::modelReset, this, &TRecordCursor::tableReset);
        // Rows read on demand or appended keep the row; a list that was empty gets its first.
        m_links << connect(Table, &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_row < 0)
                tableReset();
        });
        m_links << connect(Table, &QObject::destroyed, this, [this] { SetTable(nullptr); });
    }
    tableReset();
}

void TRecordCursor::tableReset()
{
    const int count = m_table ? m_table->RecordCount() : 0;
    m_row = count > 0 ? 0 : -1;
    m_bof = true;
    m_eof = count == 0;
    emit currentChanged();
}

bool TRecordCursor::fetchMore()
{
    if (!m_table || !m_table->canFetchMore(QModelIndex()))
        return false;
    const int before = m_table->RecordCount();
    m_table->fetchMore(QModelIndex());
    // It succeeds only if rows were actually added, so a fetch that delivers nothing ends the
    // loops in Last, SetRecNo and Locate.
    return m_table->RecordCount() > before;
}

void TRecordCursor::moveTo(int row)
{
    m_bof = false;
    m_eof = false;
    if (row == m_row)
        return;
    m_row = row;
    emit currentChanged();
}

void TRecordCursor::First()
{
    if (!m_table || m_table->RecordCount() == 0) {
        m_bof = m_eof = true;
        return;
    }
    moveTo(0);
    m_bof = true;
}

void TRecordCursor::Next()
{
    if (m_row < 0) {
        m_eof = true;
        return;
    }
    // At the last held row a batch is read first, and Eof is set only when no rows came.
    if (m_row + 1 >= m_table->RecordCount() && !fetchMore()) {
        m_eof = true;
        return;
    }
    moveTo(m_row + 1);
}

void TRecordCursor::Prior()
{
    if (m_row <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_row - 1);
}

void TRecordCursor::Last()
{
    if (m_row < 0) {
        m_bof = m_eof = true;
        return;
    }
    while (fetchMore()) {
    }
    moveTo(m_table->RecordCount() - 1);
    m_eof = true;
}

void TRecordCursor::SetRecNo(int RecNo)
{
    if (m_row < 0 || RecNo < 1)
        return;
    while (RecNo > m_table->RecordCount() && fetchMore()) {
    }
    // With 30 rows and nothing more to read, RecNo 50 stands on row 29, the last.
    moveTo(std::min(RecNo, m_table->RecordCount()) - 1);
}

bool TRecordCursor::Locate(const QString& RecTs, const QString& RecTxt)
{
    if (!m_table)
        return false;
    for (int from = 0;;) {
        if (const int row = m_table->FindRow(RecTs, RecTxt, from); row >= 0) {
            moveTo(row);
            return true;
        }
        // The next search starts behind the rows already checked, so each fetched batch is
        // searched once.
        from = m_table->RecordCount();
        if (!fetchMore())
            return false;
    }
}

} // namespace client
