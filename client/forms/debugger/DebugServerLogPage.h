#pragma once

#include <deque>

#include <QString>
#include <QWidget>

#include "client/forms/service/DiagnoseTerminalPage.h"

class QLabel;
class QPlainTextEdit;

namespace client {

// The debugger's page "Server-Log": the server's log and traffic lines as the
// server streams them, until the user deletes them. The log keeps as much as
// the details terminal does; past that the oldest lines go, so a controller
// that never stops talking cannot fill the memory, shown or not.
//
// The lines are kept apart from the memo, which gets them only while the page
// is on screen: laying text out in a memo nobody sees cost a flood of debug
// lines most of the client's time. Shown again, the memo takes what the log
// holds then in one go.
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
    // "Delete Log".
    void Clear();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Text broken into lines where the memo breaks it.
    static QStringList splitLines(const QString& Text);
    void appendLines(const QStringList& Lines);
    // Drops the oldest lines past the bound; the newest line stays, however long.
    void dropOldestLines();
    bool memoShown() const;
    void showInMemo(const QString& Line, bool NewLine);

    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    // Like the memo's document, never without a line: an empty log is one empty line.
    std::deque<QString> m_lines{QString()};
    // The characters of m_lines, each line's break counted but the last one's.
    int m_characters = 0;
    // The memo does not show what the log holds.
    bool m_memoBehind = false;
};

} // namespace client
