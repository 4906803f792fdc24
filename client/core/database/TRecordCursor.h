#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include "client/core/database/TRecordTable.h"

namespace client {

// A current row over a recording list, as the playback, its grids and the main
// window's bar move it. Over a list read from the database it fetches on demand:
// stepping past the rows read so far reads the next batch, Last reads them all, and
// its end is the last row the query delivers (a recording that goes on meanwhile
// can make that differ from the count taken when it opened).
class TRecordCursor : public QObject
{
    Q_OBJECT
public:
    explicit TRecordCursor(QObject* parent = nullptr);

    // Null takes the list off: the cursor then stands nowhere and moves nothing.
    void SetTable(TRecordTable* Table);
    TRecordTable* Table() const { return m_table; }

    // The row the cursor stands on; -1 when the list is empty or none is set.
    int Row() const { return m_row; }
    // 1 for the first row; 0 when there is none.
    int RecNo() const { return m_row + 1; }
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_row < 0; }

    void First();
    void Next();
    void Prior();
    void Last();
    // Moves to RecNo (1 = first row), reading rows up to it when needed; a number
    // past the end stands on the last row.
    void SetRecNo(int RecNo);
    // Finds the first row whose REC_TS and REC_TXT are these; false (and no
    // move) when there is none.
    bool Locate(const QString& RecTs, const QString& RecTxt);

signals:
    // The cursor moved to another row, or its list was emptied or loaded anew.
    void currentChanged();

private:
    void moveTo(int row);
    void tableReset();
    bool fetchMore();

    QPointer<TRecordTable> m_table;
    QList<QMetaObject::Connection> m_links;
    int m_row = -1;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace client
