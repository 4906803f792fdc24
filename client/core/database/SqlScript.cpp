/*
 * Cuts a script into statements in one pass over its characters, and runs such a list inside a
 * single transaction of a connection. Quoted text, comments and the current terminator decide
 * where a statement ends. SET TERM pieces only switch the terminator and never reach the output.
 * RunSqlScript stops at the first statement the database refuses.
 */
#include "client/core/database/SqlScript.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace client {

namespace {

// "SET TERM x" as a statement (its own terminator already cut): the new terminator.
bool setTermOf(const QString& statement, QString& terminator)
{
    // Built once. The pattern must cover the whole piece, so "SET TERM ^" matches: the old
    // terminator of "SET TERM ^ ;" has already been cut off by the splitter.
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(statement);
    if (!match.hasMatch())
        return false;
    terminator = match.captured(1);
    return true;
}

} // namespace

QStringList SplitSqlScript(const QString& Script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype size = Script.size();
    auto finish = [&] {
        const QString statement = current.trimmed();
        current.clear();
        // Blank pieces, such as the one between ";;", give no statement. A SET TERM piece switches
        // the terminator here, before the next character is read.
        if (statement.isEmpty() || setTermOf(statement, terminator))
            return;
        statements << statement;
    };
    qsizetype i = 0;
    while (i < size) {
        const QChar c = Script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quote doubled inside is part of the text.
            qsizetype end = i + 1;
            while (end < size) {
                if (Script.at(end) == c) {
                    // A doubled quote such as 'it''s' stays inside the text, so a terminator
                    // within it is not seen.
                    if (end + 1 < size && Script.at(end + 1) == c) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // An unclosed quote runs to the end of the script.
            end = qMin(end + 1, size);
            current += Script.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < size && Script.at(i + 1) == QLatin1Char('-')) {
            // The line comment is dropped, but the newline stays as a blank between words.
            const qsizetype end = Script.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? size : end;
        } else if (c == QLatin1Char('/') && i + 1 < size && Script.at(i + 1) == QLatin1Char('*')) {
            // Kept in the statement: a comment may carry a hint, and it does no harm there.
            const qsizetype close = Script.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? size : close + 2;
            current += Script.mid(i, end - i);
            i = end;
        } else if (QStringView(Script).mid(i).startsWith(terminator, Qt::CaseInsensitive)) {
            i += terminator.size();
            finish();
        } else {
            current += c;
            ++i;
        }
    }
    // The text after the last terminator still counts as a statement.
    finish();
    return statements;
}

SqlScriptResult RunSqlScript(const QSqlDatabase& Database, const QStringList& Statements)
{
    SqlScriptResult result;
    // A copy of the handle, because transaction, commit and rollback are not const.
    QSqlDatabase db = Database;
    if (!db.isOpen() || !db.transaction()) {
        result.Error = db.lastError().text();
        return result;
    }
    for (const QString& statement : Statements) {
        QSqlQuery query(db);
        if (!query.exec(statement)) {
            result.FailedStatement = statement;
            result.Error = query.lastError().text();
            query.finish();
            db.rollback();
            return result;
        }
        ++result.Executed;
    }
    // When the commit fails, FailedStatement stays empty and Executed still counts every
    // statement.
    if (!db.commit()) {
        result.Error = db.lastError().text();
        db.rollback();
        return result;
    }
    result.Ok = true;
    return result;
}

} // namespace client
