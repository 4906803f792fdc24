/*
 * Fills an HTML report template with report parameters and the rows of an item model, then prints
 * the result. Load reads the whole file into m_template. Html fetches every row and splits the
 * template at the row markers into head, block and tail. It fills the block once per row with that
 * row's field values laid over the parameters, and fills head and tail with the parameters alone.
 * fill does each substitution in a single regular-expression pass, and Print lays the finished
 * HTML out on a paged device.
 */
#include "client/forms/errorlist/EventReport.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTextDocument>

namespace client {

namespace {

// A template is a page of markup, never more.
constexpr qint64 MaxTemplateBytes = 1024 * 1024;

// A query model's own field names are used, so titles set through setHeaderData do not change the
// names the marks use; any other model falls back to its horizontal header text.
QString fieldName(QAbstractItemModel& Rows, int Column)
{
    if (auto* query = qobject_cast<QSqlQueryModel*>(&Rows))
        return query->record().fieldName(Column);
    return Rows.headerData(Column, Qt::Horizontal).toString();
}

} // namespace

bool EventReport::Load(const QString& FileName, QString* error)
{
    QFile file(FileName);
    const QFileInfo info(FileName);
    // A missing path or a directory fails isFile, and a file above 1 MiB is refused before
    // anything is read.
    if (!info.isFile() || info.size() > MaxTemplateBytes || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QCoreApplication::translate("client::EventReport", "Cannot open the report template %1")
                         .arg(QDir::toNativeSeparators(FileName));
        return false;
    }
    m_template = QString::fromUtf8(file.readAll());
    return true;
}

QString EventReport::fill(QString Text, const QMap<QString, QString>& Values) const
{
    // One pass over the marks: a value that holds a mark is never read again.
    static const QRegularExpression mark(QStringLiteral(R"(\$([A-Z0-9_]+)\$|\[\[([^|\]]*)\|([^\]]*)\]\])"));
    QString result;
    qsizetype done = 0;
    for (auto it = mark.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Copies the text between the previous mark and this one unchanged.
        result += QStringView(Text).mid(done, match.capturedStart() - done);
        if (match.hasCaptured(1) && !match.captured(1).isEmpty()) {
            const auto value = Values.constFind(match.captured(1));
            // An unknown name leaves the mark as written: "$FOO$" with no FOO value stays "$FOO$".
            // Lower-case names never match the pattern, so they also stay as written.
            result += value == Values.cend() ? match.captured(0) : value->toHtmlEscaped();
        } else {
            // Template text in both languages, taken as written: "[[Ja|Yes]]" gives "Ja" when
            // German and "Yes" otherwise. Either part may be empty.
            result += m_german ? match.captured(2) : match.captured(3);
        }
        done = match.capturedEnd();
    }
    // Appends the rest after the last mark, or the whole text when there is no mark.
    result += QStringView(Text).mid(done);
    return result;
}

QString EventReport::Html(QAbstractItemModel& Rows) const
{
    // Fetches every row first, because a lazily filled model counts only the rows fetched so far.
    while (Rows.canFetchMore(QModelIndex()))
        Rows.fetchMore(QModelIndex());
    const qsizetype start = m_template.indexOf(QLatin1String(RowStart));
    const qsizetype end = start < 0 ? -1 : m_template.indexOf(QLatin1String(RowEnd), start);
    // If either marker is missing, there are no rows and the whole template is filled with the
    // parameters only.
    if (end < 0)
        return fill(m_template, m_parameters);

    const QString head = m_template.left(start);
    // sizeof counts the terminating zero, hence the -1. "<!--ROW-->" has 10 characters, so the
    // block starts at start+10 and is end-start-10 long.
    const QString block =
        m_template.mid(start + qsizetype(sizeof(RowStart)) - 1, end - start - qsizetype(sizeof(RowStart)) + 1);
    const QString tail = m_template.mid(end + qsizetype(sizeof(RowEnd)) - 1);
    QStringList fields;
    for (int column = 0; column < Rows.columnCount(); ++column)
        fields << fieldName(Rows, column).toUpper();

    QString rows;
    for (int row = 0; row < Rows.rowCount(); ++row) {
        // Each row starts from a fresh copy of the parameters, so a field named like a parameter
        // overrides it for that row only.
        QMap<QString, QString> values = m_parameters;
        for (int column = 0; column < fields.size(); ++column) {
            const QModelIndex index = Rows.index(row, column);
            values.insert(fields[column], index.data(Qt::DisplayRole).toString());
            // The critical flag is read as a number, not as displayed text: any non-zero value
            // prints the critical text parameter, and zero prints nothing.
            if (fields[column] == QLatin1String(CriticalField))
                values.insert(fields[column], index.data(Qt::EditRole).toInt() != 0
                                                  ? m_parameters.value(QLatin1String(CriticalTextParam))
                                                  : QString());
        }
        rows += fill(block, values);
    }
    return fill(head, m_parameters) + rows + fill(tail, m_parameters);
}

void EventReport::Print(const QString& Html, QPagedPaintDevice* Device)
{
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 8));
    document.setHtml(Html);
    document.print(Device);
}

} // namespace client
