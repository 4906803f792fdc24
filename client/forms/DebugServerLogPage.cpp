#include "client/forms/DebugServerLogPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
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

void DebugServerLogPage::dropOldestLines()
{
    int excess = CharacterCount() - MaxCharacters;
    if (excess <= 0)
        return;
    // Whole lines from the top; the newest line stays, however long.
    QTextBlock keep = m_memo->document()->begin();
    while (excess > 0 && keep.next().isValid()) {
        excess -= keep.length();
        keep = keep.next();
    }
    if (keep == m_memo->document()->begin())
        return;
    QTextCursor cursor(m_memo->document());
    cursor.setPosition(keep.position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void DebugServerLogPage::AddLine(const QString& Line)
{
    if (IsEmpty()) {
        // An empty document already holds one empty line: the first text fills it.
        ReplaceLastLine(Line);
        return;
    }
    m_memo->appendPlainText(Line);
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
