#include "client/core/database/TRecordTable.h"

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

// One record of a recording text file and the line of the file it starts on.
struct TextRecord
{
    QStringList Fields;
    int Line = 0;
};

// Splits a recording text file into records of fields. A field in double quotes
// may hold commas, line breaks and doubled quotes; a record ends at a line break
// outside quotes; a comma behind the last field adds no field. CR LF, LF and a
// lone CR each end a line.
QList<TextRecord> splitRecords(const QString& text)
{
    QList<TextRecord> records;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 0;
    const auto endField = [&] {
        fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    const auto endRecord = [&] {
        if (fieldStarted)
            endField();
        if (!fields.isEmpty())
            records.append({fields, recordLine});
        fields.clear();
        recordLine = 0;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r');
        if (!lineBreak && recordLine == 0)
            recordLine = line;
        if (c == QLatin1Char('\n') ||
            (c == QLatin1Char('\r') && (i + 1 >= text.size() || text.at(i + 1) != QLatin1Char('\n'))))
            ++line;
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            fieldStarted = true;
            endField();
        } else if (lineBreak) {
            endRecord();
        } else {
            field += c;
            fieldStarted = true;
        }
    }
    endRecord();
    return records;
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

QString TRecordTable::FieldText(int Row, int Field) const
{
    if (Row < 0 || Row >= m_rows.size())
        return QString();
    const TRecordRow& row = m_rows.at(Row);
    switch (Field) {
    case REC_TS:
        return row.RecTs;
    case LLI:
        return QString::number(row.Lli);
    case REC_TXT:
        return row.RecTxt;
    case REC_EXT:
        return m_extCalculated ? row.CalcExt : row.RecExt;
    case REC_EXT2:
        return m_extCalculated ? row.CalcExt2 : row.RecExt2;
    case REC_EXT3:
        return m_hasExt3 ? row.CalcExt3 : QString();
    default:
        return QString();
    }
}

QString TRecordTable::FieldText(int Row, const QString& Name) const
{
    return FieldText(Row, FieldIndex(Name));
}

void TRecordTable::Clear()
{
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void TRecordTable::calculate(TRecordRow& row) const
{
    TRecCalcFields fields;
    TEleDB::OnCalcField_Recordinglist(row.RecTxt, fields);
    row.CalcExt = fields.RecExt;
    row.CalcExt2 = fields.RecExt2;
    row.CalcExt3 = m_hasExt3 ? fields.RecExt3 : QString();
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
    for (TRecordRow& row : rows)
        calculate(row);
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
}

bool TRecordTable::LoadFromFile(const QString& FileName, QString* error)
{
    // The rows are read aside: a file that fails leaves the rows loaded before.
    QByteArray bytes;
    QString readError;
    if (!readRegularFile(FileName, MaxFileSize, &bytes, &readError)) {
        if (error)
            *error = readError;
        return false;
    }
    const QList<TextRecord> records = splitRecords(Win1252::toUnicode(bytes));
    bytes.clear();
    QList<TRecordRow> rows;
    rows.reserve(records.size());
    for (const TextRecord& record : records) {
        QStringList fields = record.Fields;
        while (fields.size() < FileFieldCount)
            fields.append(QString());
        TRecordRow row;
        row.RecTs = fields.at(REC_TS);
        // The lift id is a required number: a file whose rows do not have one is no recording list.
        if (!ClientConvert::tryStrToInt(fields.at(LLI).trimmed(), row.Lli)) {
            if (error)
                *error =
                    QStringLiteral("Line %1: the lift id \"%2\" is not a number").arg(record.Line).arg(fields.at(LLI));
            return false;
        }
        row.RecTxt = fields.at(REC_TXT);
        row.RecExt = fields.at(REC_EXT);
        row.RecExt2 = fields.at(REC_EXT2);
        rows.append(std::move(row));
    }
    Clear();
    appendRows(std::move(rows));
    return true;
}

void TRecordTable::LoadAcceptedRows(const TRecordTable& Source)
{
    Clear();
    QList<TRecordRow> rows;
    for (int row = 0; row < Source.RecordCount(); ++row) {
        if (Source.Accepts(row))
            rows.append(Source.Row(row));
    }
    appendRows(std::move(rows));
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
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TRecordTable::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_hasExt3 ? FieldCount : FieldCount - 1;
}

QVariant TRecordTable::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        if (index.column() == LLI)
            return m_rows.at(index.row()).Lli;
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
