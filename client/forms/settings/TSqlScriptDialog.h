#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace client {

// Runs a script of SQL statements on a connection of the program (the database
// module's), all in one transaction: every statement is kept, or none. Anything
// the script says is run, so only users with the settings right reach it.
class TSqlScriptDialog : public QDialog
{
    Q_OBJECT

public:
    // ConnectionName: a registered Qt SQL connection, used while the dialog is open.
    TSqlScriptDialog(const QString& ConnectionName, QWidget* parent = nullptr);

    QPlainTextEdit* Script() const { return m_script; }
    QPlainTextEdit* Result() const { return m_result; }
    QPushButton* btnExecute() const { return m_execute; }

public slots:
    // True when every statement ran and was committed.
    bool btnExecuteClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();

    QString m_connectionName;
    QLabel* m_label = nullptr;
    QPlainTextEdit* m_script = nullptr;
    QPlainTextEdit* m_result = nullptr;
    QPushButton* m_execute = nullptr;
    QPushButton* m_close = nullptr;
};

} // namespace client
