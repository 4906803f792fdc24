/*
 * A dialog for running SQL scripts, with a fixed-font script editor, a read-only result pane and
 * Execute and Close buttons. Execute splits the editor text with SplitSqlScript and passes the
 * statements to RunSqlScript on the connection named at construction. It then writes the outcome
 * into the result pane. Close rejects the dialog. retranslateUi sets all texts, once at
 * construction and again on every language change.
 */
#include "client/forms/settings/TSqlScriptDialog.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/database/SqlScript.h"
#include "client/forms/FormTools.h"

namespace client {

TSqlScriptDialog::TSqlScriptDialog(const QString& ConnectionName, QWidget* parent)
    : QDialog(parent), m_connectionName(ConnectionName)
{
    setObjectName(QStringLiteral("SqlScriptDialog"));
    m_label = new QLabel(this);
    m_script = new QPlainTextEdit(this);
    m_script->setObjectName(QStringLiteral("Script"));
    // A fixed-width font keeps indented SQL aligned in columns.
    m_script->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName(QStringLiteral("Result"));
    m_result->setReadOnly(true);
    // The result pane is capped in height, so the script editor (stretch 1) gets the rest of the
    // dialog.
    m_result->setMaximumHeight(110);
    m_execute = new QPushButton(this);
    m_execute->setObjectName(QStringLiteral("btnExecute"));
    m_close = new QPushButton(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_execute);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_script, 1);
    layout->addWidget(m_result);
    layout->addLayout(buttons);
    connect(m_execute, &QPushButton::clicked, this, &TSqlScriptDialog::btnExecuteClick);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    retranslateUi();
    applyFormColor(this, ThemeColor);
    resize(640, 480);
}

void TSqlScriptDialog::retranslateUi()
{
    setWindowTitle(tr("Database-Script"));
    m_label->setText(tr("SQL statements, each ended with \";\" (SET TERM changes the terminator):"));
    m_execute->setText(tr("Execute"));
    m_close->setText(tr("Close"));
}

void TSqlScriptDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool TSqlScriptDialog::btnExecuteClick()
{
    // A script with no statements is reported here without touching the database.
    const QStringList statements = SplitSqlScript(m_script->toPlainText());
    if (statements.isEmpty()) {
        m_result->setPlainText(tr("The script holds no statement."));
        return false;
    }
    // Passing false asks Qt not to open the connection; the registered connection is used in
    // whatever state it is in.
    const SqlScriptResult result = RunSqlScript(QSqlDatabase::database(m_connectionName, false), statements);
    if (result.Ok) {
        m_result->setPlainText(tr("%n statement(s) executed and committed.", nullptr, result.Executed));
        return true;
    }
    // An empty FailedStatement is reported as the script not running at all. Otherwise Executed
    // counts the statements that passed before the failure, so 3 executed reads "Statement 4
    // failed".
    if (result.FailedStatement.isEmpty())
        m_result->setPlainText(tr("The script could not be run: %1").arg(result.Error));
    else
        m_result->setPlainText(tr("Statement %1 failed, nothing of the script was kept:\n%2\n\n%3")
                                   .arg(result.Executed + 1)
                                   .arg(result.FailedStatement, result.Error));
    return false;
}

} // namespace client
