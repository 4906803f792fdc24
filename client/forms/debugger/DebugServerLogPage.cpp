#include "client/forms/debugger/DebugServerLogPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace client {

DebugServerLogPage::DebugServerLogPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabServerLog"));
    m_heading = new QLabel(QStringLiteral("M0 M1 DP SP DF SF"), this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setReadOnly(true);
    // Every added or replaced line would stay in the undo history for ever.
    m_memo->setUndoRedoEnabled(false);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The traffic lines are read by their columns.
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    m_memo->setFont(fixed);
    m_heading->setFont(fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_heading);
    layout->addWidget(m_memo, 1);
}

QStringList DebugServerLogPage::Lines() const
{
    if (IsEmpty())
        return {};
    QStringList lines;
    for (QTextBlock block = m_memo->document()->begin(); block.isValid(); block = block.next())
        lines << block.text();
    return lines;
}

bool DebugServerLogPage::IsEmpty() const
{
    return m_memo->document()->isEmpty();
}

int DebugServerLogPage::CharacterCount() const
{
    // The document counts one closing separator more than it shows.
    return m_memo->document()->characterCount() - 1;
}

int DebugServerLogPage::addedLines(const QString& Line)
{
    // A server log entry may hold line breaks of its own: each starts a line.
    int lines = 1;
    for (const QChar ch : Line) {
        if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::ParagraphSeparator)
            ++lines;
    }
    return lines;
}

int DebugServerLogPage::linesToKeep(int Adding) const
{
    // Whole lines from the top; the newest line stays, however long.
    const QTextDocument* document = m_memo->document();
    int excess = CharacterCount() + Adding - MaxCharacters;
    int keep = document->blockCount();
    for (QTextBlock block = document->begin(); excess > 0 && keep > 0 && block.isValid(); block = block.next()) {
        excess -= block.length();
        --keep;
    }
    return keep;
}

void DebugServerLogPage::dropOldestLines()
{
    // The document's own line limit drops them: lines removed by hand leave
    // memory behind in a memo that keeps being appended to.
    if (CharacterCount() <= MaxCharacters)
        return;
    QTextDocument* document = m_memo->document();
    document->setMaximumBlockCount(qMax(1, linesToKeep(0)));
    document->setMaximumBlockCount(0);
}

void DebugServerLogPage::AddLine(const QString& Line)
{
    if (IsEmpty()) {
        // An empty document already holds one empty line: the first text fills it.
        ReplaceLastLine(Line);
        return;
    }
    // Appended under a line limit, the memo drops the oldest lines itself.
    QTextDocument* document = m_memo->document();
    document->setMaximumBlockCount(linesToKeep(int(Line.size()) + 1) + addedLines(Line));
    m_memo->appendPlainText(Line);
    document->setMaximumBlockCount(0);
    dropOldestLines();
}

void DebugServerLogPage::ReplaceLastLine(const QString& Line)
{
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Line);
    dropOldestLines();
    m_memo->moveCursor(QTextCursor::End);
    m_memo->ensureCursorVisible();
}

} // namespace client
