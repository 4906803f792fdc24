#pragma once

#include <QWidget>

#include "client/forms/service/DiagnoseTerminalPage.h"

class QLabel;
class QPlainTextEdit;

namespace client {

// The debugger's page "Server-Log": the server's log and traffic lines as the
// server streams them, until the user deletes them. The log keeps as much as
// the details terminal does; past that the oldest lines go, so a controller
// that never stops talking cannot fill the memory, shown or not.
class DebugServerLogPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCharacters = DiagnoseTerminalPage::MaxCharacters;

    explicit DebugServerLogPage(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }
    QStringList Lines() const;
    void AddLine(const QString& Line);
    void ReplaceLastLine(const QString& Line);
    bool IsEmpty() const;
    // The characters of the log, line breaks counted.
    int CharacterCount() const;

private:
    // The lines of the log to keep so that Adding more characters stay
    // within the bound.
    int linesToKeep(int Adding) const;
    // The lines Line makes in the memo.
    static int addedLines(const QString& Line);
    void dropOldestLines();

    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace client
