#include "client/core/database/TRecordTable.h"

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "client/core/ClientConvert.h"
#include "client/core/database/TEleDB.h"
#include "shared/ReadRegularFile.h"
#include "shared/Win1252.h"

namespace client {

namespace {

constexpr const char* FieldNames[] = {"REC_TS", "LLI", "REC_TXT", "REC_EXT", "REC_EXT2", "REC_EXT3"};
constexpr int FieldCount = 6;
// REC_TS, LLI, REC_TXT, REC_EXT, REC_EXT2 of a recording text file.
constexpr int FileFieldCount = 5;

// One field of a recording text file, quotes undone, still the file's bytes.
// Most fields are one piece of the file and are only pointed at; a field of
// several pieces (a doubled quote inside, a quote in its middle) is put together.
class TextField
{
public:
    QByteArrayView bytes() const { return m_bytes; }

    void clear()
    {
        m_bytes = {};
        m_joined = false;
    }

    void append(QByteArrayView piece)
    {
        if (m_bytes.isEmpty() && !m_joined) {
            m_bytes = piece;
            return;
        }
        if (!m_joined) {
            m_buffer = m_bytes.toByteArray();
            m_joined = true;
        }
        m_buffer.append(piece);
        m_bytes = m_buffer;
    }

private:
    QByteArrayView m_bytes;
    QByteArray m_buffer;
    bool m_joined = false;
};

// One record of a recording text file: its first fields and the line it starts on.
struct TextRecord
{
    TextField Fields[FileFieldCount];
    int Count = 0; // fields the record has, also those beyond FileFieldCount
    int Line = 0;
};

// Walks a recording text file record by record. A field in double quotes may
// hold commas, line breaks and doubled quotes; a record ends at a line break
// outside quotes; a comma behind the last field adds no field. CR LF, LF and a
// lone CR each end a line. The bytes are split as they are: the quote, the
// comma and the line breaks are the same bytes in Windows-1252.
class TextRecordReader
{
public:
    explicit TextRecordReader(QByteArrayView text) : m_text(text) {}

    // The next record with at least one field; false at the end of the text.
    bool next(TextRecord& record)
    {
        for (TextField& field : record.Fields)
            field.clear();
        record.Count = 0;
        record.Line = 0;
        m_fieldStarted = false;
        bool inQuotes = false;
        const qsizetype size = m_text.size();
        while (m_at < size) {
            const char c = m_text[m_at];
            const bool lineBreak = c == '\n' || c == '\r';
            if (!lineBreak && record.Line == 0)
                record.Line = m_line;
            if (lineBreak)
                countLine();
            if (inQuotes) {
                if (c != '"') {
                    takeRun(record, true);
                    continue;
                }
                if (m_at + 1 < size && m_text[m_at + 1] == '"') {
                    append(record, QByteArrayView("\"", 1));
                    m_at += 2;
                    continue;
                }
                inQuotes = false;
                ++m_at;
                continue;
            }
            if (c == '"') {
                inQuotes = true;
                m_fieldStarted = true;
                ++m_at;
            } else if (c == ',') {
                m_fieldStarted = true;
                endField(record);
                ++m_at;
            } else if (lineBreak) {
                ++m_at;
                if (endRecord(record))
                    return true;
            } else {
                m_fieldStarted = true;
                takeRun(record, false);
            }
        }
        return endRecord(record);
    }

private:
    void countLine()
    {
        const char c = m_text[m_at];
        if (c == '\n' || m_at + 1 >= m_text.size() || m_text[m_at + 1] != '\n')
            ++m_line;
    }

    // Takes the character at the position, which the caller has looked at, and
    // those behind it up to the next one that needs a look: a quote, a line break
    // (to be counted) and, outside quotes, a comma.
    void takeRun(TextRecord& record, bool inQuotes)
    {
        const qsizetype from = m_at++;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '"' || c == '\n' || c == '\r' || (c == ',' && !inQuotes))
                break;
            ++m_at;
        }
        append(record, m_text.sliced(from, m_at - from));
    }

    void append(TextRecord& record, QByteArrayView bytes)
    {
        if (record.Count < FileFieldCount)
            record.Fields[record.Count].append(bytes);
    }

    void endField(TextRecord& record)
    {
        ++record.Count;
        m_fieldStarted = false;
    }

    bool endRecord(TextRecord& record)
    {
        if (m_fieldStarted)
            endField(record);
        return record.Count > 0;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
    int m_line = 1;
    bool m_fieldStarted = false;
};

// The lift id of a record as a number.
bool readLli(QByteArrayView field, int& lli)
{
    const bool ascii = std::all_of(field.begin(), field.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii)
        return ClientConvert::tryStrToInt(field.trimmed(), lli);
    return ClientConvert::tryStrToInt(QStringView(Win1252::toUnicode(field).trimmed()), lli);
}

// Freed rows may lie in the middle of the heap, where the allocator keeps them
// for later; a list that took much memory gives it back to the system.
void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace

TRecordTable::TRecordTable(bool HasExt3, bool ExtCalculated, QObject* parent)
    : QAbstractTableModel(parent), m_hasExt3(HasExt3), m_extCalculated(ExtCalculated)
{
    for (int field = 0; field < FieldCount; ++field) {
        m_labels.append(QString::fromLatin1(FieldNames[field]));
        m_widths.append(0);
    }
}

QString TRecordTable::FieldName(int Field)
{
    return Field >= 0 && Field < FieldCount ? QString::fromLatin1(FieldNames[Field]) : QString();
}

int TRecordTable::FieldIndex(const QString& Name)
{
    for (int field = 0; field < FieldCount; ++field) {
        if (Name.trimmed().compare(QLatin1String(FieldNames[field]), Qt::CaseInsensitive) == 0)
            return field;
    }
    return -1;
}

QString TRecordTable::TimestampText(const QDateTime& Time)
{
    return Time.toString(QStringLiteral("dd.MM.yy hh:mm:ss.zzz"));
}

void TRecordTable::SetExtCalculated(bool On)
{
    if (m_extCalculated == On)
        return;
    beginResetModel();
    m_extCalculated = On;
    endResetModel();
}

TRecordRow TRecordTable::Row(int Row) const
{
    return TRecordRow{storedText(Row, PackedRecordRows::RecTs),
                      TimestampValue(Row),
                      Lli(Row),
                      storedText(Row, PackedRecordRows::RecTxt),
                      storedText(Row, PackedRecordRows::RecExt),
                      storedText(Row, PackedRecordRows::RecExt2)};
}

QDateTime TRecordTable::TimestampValue(int Row) const
{
    return m_store->stamp(m_refs.at(Row));
}

QString TRecordTable::storedText(int row, PackedRecordRows::Text which) const
{
    return m_store->text(m_refs.at(row), which);
}

QString TRecordTable::FieldText(int Row, int Field) const
{
    if (Row < 0 || Row >= m_refs.size())
        return QString();
    // The decoded fields are worked out when asked for: a grid shows a few rows,
    // a filter tests one field, and keeping them would cost every row.
    const auto calculated = [this, Row] {
        TRecCalcFields fields;
        TEleDB::OnCalcField_Recordinglist(storedText(Row, PackedRecordRows::RecTxt), fields);
        return fields;
    };
    switch (Field) {
    case REC_TS:
        return storedText(Row, PackedRecordRows::RecTs);
    case LLI:
        return QString::number(Lli(Row));
    case REC_TXT:
        return storedText(Row, PackedRecordRows::RecTxt);
    case REC_EXT:
        return m_extCalculated ? calculated().RecExt : storedText(Row, PackedRecordRows::RecExt);
    case REC_EXT2:
        return m_extCalculated ? calculated().RecExt2 : storedText(Row, PackedRecordRows::RecExt2);
    case REC_EXT3:
        return m_hasExt3 ? calculated().RecExt3 : QString();
    default:
        return QString();
    }
}

QString TRecordTable::FieldText(int Row, const QString& Name) const
{
    return FieldText(Row, FieldIndex(Name));
}

int TRecordTable::FindRow(const QString& RecTs, const QString& RecTxt, int From) const
{
    for (int row = std::max(From, 0); row < m_refs.size(); ++row) {
        const PackedRecordRows::Ref& ref = m_refs.at(row);
        if (m_store->textEquals(ref, PackedRecordRows::RecTs, RecTs) &&
            m_store->textEquals(ref, PackedRecordRows::RecTxt, RecTxt))
            return row;
    }
    return -1;
}

void TRecordTable::releaseRows()
{
    // A list of many rows gives their memory back; a few rows are not worth the walk through the heap.
    const bool large = m_refs.size() > 100000;
    // Not clear(): it would keep the list's capacity.
    m_refs = QList<PackedRecordRows::Ref>();
    m_store.reset();
    if (large)
        returnFreedMemory();
}

void TRecordTable::Clear()
{
    if (m_refs.isEmpty())
        return;
    beginResetModel();
    releaseRows();
    endResetModel();
}

void TRecordTable::Append(TRecordRow Row)
{
    appendRows({std::move(Row)});
}

void TRecordTable::Append(QList<TRecordRow> Rows)
{
    appendRows(std::move(Rows));
}

void TRecordTable::appendRows(QList<TRecordRow> rows)
{
    if (rows.isEmpty())
        return;
    // Rows added to a list that shares its texts with another go into the same
    // block: it only grows, so the rows of the other list stay where they are.
    std::shared_ptr<PackedRecordRows> store = m_store ? m_store : std::make_shared<PackedRecordRows>();
    QList<PackedRecordRows::Ref> refs;
    refs.reserve(rows.size());
    for (const TRecordRow& row : std::as_const(rows))
        refs.append(store->append(row.RecTs, row.RecTsValue, row.Lli, row.RecTxt, row.RecExt, row.RecExt2));
    rows = QList<TRecordRow>();
    addRows(std::move(store), std::move(refs));
}

void TRecordTable::addRows(std::shared_ptr<PackedRecordRows> store, QList<PackedRecordRows::Ref> refs)
{
    if (refs.isEmpty())
        return;
    // The refs point into their own block: rows go on only in the block already held.
    Q_ASSERT(m_refs.isEmpty() || store == m_store);
    beginInsertRows(QModelIndex(), int(m_refs.size()), int(m_refs.size() + refs.size() - 1));
    m_store = std::move(store);
    if (m_refs.isEmpty())
        m_refs = std::move(refs);
    else
        m_refs.append(refs);
    endInsertRows();
}

bool TRecordTable::LoadFromFile(const QString& FileName, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The rows are read aside: a file that fails leaves the rows loaded before.
    QByteArray bytes;
    QString readError;
    if (!readRegularFile(FileName, MaxFileSize, &bytes, &readError))
        return fail(readError);
    auto store = std::make_shared<PackedRecordRows>();
    // The rows take about the file's bytes; what is left over goes again below.
    store->reserve(bytes.size());
    QList<PackedRecordRows::Ref> refs;
    TextRecordReader reader(bytes);
    TextRecord record;
    while (reader.next(record)) {
        // The lift id is a required number: a file whose rows do not have one is no recording list.
        int lli = 0;
        if (!readLli(record.Fields[LLI].bytes(), lli))
            return fail(tr("Line %1: the lift id \"%2\" is not a number")
                            .arg(record.Line)
                            .arg(Win1252::toUnicode(record.Fields[LLI].bytes())));
        if (refs.size() >= MaxFileRows)
            return fail(tr("The file holds more than %1 rows").arg(MaxFileRows));
        refs.append(store->appendBytes(record.Fields[REC_TS].bytes(), record.Fields[REC_TXT].bytes(),
                                       record.Fields[REC_EXT].bytes(), record.Fields[REC_EXT2].bytes(), lli));
    }
    bytes = QByteArray();
    store->squeeze();
    Clear();
    addRows(std::move(store), std::move(refs));
    return true;
}

void TRecordTable::LoadAcceptedRows(const TRecordTable& Source)
{
    // The copy shares the source's texts: only which rows it holds is its own.
    QList<PackedRecordRows::Ref> refs;
    for (int row = 0; row < Source.RecordCount(); ++row) {
        if (Source.Accepts(row))
            refs.append(Source.m_refs.at(row));
    }
    std::shared_ptr<PackedRecordRows> store = Source.m_store;
    Clear();
    addRows(std::move(store), std::move(refs));
}

bool TRecordTable::Accepts(int Row) const
{
    if (!m_filtered || !m_filter)
        return true;
    return m_filter(*this, Row);
}

void TRecordTable::SetFieldLabel(int Field, const QString& Label, int Width)
{
    if (Field < 0 || Field >= FieldCount)
        return;
    m_labels[Field] = Label;
    m_widths[Field] = Width;
    const int column = Field;
    if (column < columnCount())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

int TRecordTable::FieldWidth(int Field) const
{
    return Field >= 0 && Field < FieldCount ? m_widths.at(Field) : 0;
}

int TRecordTable::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_refs.size());
}

int TRecordTable::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_hasExt3 ? FieldCount : FieldCount - 1;
}

QVariant TRecordTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_refs.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == LLI)
            return Lli(index.row());
        return FieldText(index.row(), index.column());
    }
    if (role == Qt::TextAlignmentRole && index.column() == LLI)
        return int(Qt::AlignCenter);
    return QVariant();
}

QVariant TRecordTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_labels.at(section);
}

} // namespace client
