#pragma once

#include <QMap>
#include <QString>

class QAbstractItemModel;
class QPagedPaintDevice;
class QTextDocument;

namespace client {

// The printed event list. Its template is HTML of our own with three kinds of
// marks: "$NAME$" is a parameter of the report (PARAM_PROJECTNAME, ...) or, in
// the row block between "<!--ROW-->" and "<!--/ROW-->", a field of the event
// list; "[[Deutsch|English]]" is a text in both languages. The block is
// repeated for every row. Every value is escaped before it enters the markup:
// names come from controllers, files and the database.
class EventReport
{
public:
    static constexpr char RowStart[] = "<!--ROW-->";
    static constexpr char RowEnd[] = "<!--/ROW-->";
    // The row field whose value is replaced by PARAM_CRITICAL_TEXT for a
    // critical event and left empty otherwise.
    static constexpr char CriticalField[] = "CRITICAL";
    static constexpr char CriticalTextParam[] = "PARAM_CRITICAL_TEXT";

    // Reads the template; false with a text naming the file when it cannot.
    bool Load(const QString& FileName, QString* error = nullptr);
    // A template given as text.
    void SetTemplate(const QString& Text) { m_template = Text; }

    void SetParameter(const QString& Name, const QString& Value) { m_parameters.insert(Name, Value); }
    // German texts for "de", English for every other language.
    void SetGerman(bool German) { m_german = German; }

    // The report as HTML over every row of Rows, whose header titles (the
    // query's field names) name the fields.
    QString Html(QAbstractItemModel& Rows) const;
    // Lays the report out onto the device's pages; the template's table head
    // stands on every page.
    static void Print(const QString& Html, QPagedPaintDevice* Device);

private:
    QString fill(QString Text, const QMap<QString, QString>& Values) const;

    QString m_template;
    QMap<QString, QString> m_parameters;
    bool m_german = false;
};

} // namespace client
