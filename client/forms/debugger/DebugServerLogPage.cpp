#include "client/forms/debugger/DebugServerLogPage.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace client {

namespace {

// The characters at which the memo starts a new line (CR LF counts once).
bool isLineBreak(QChar ch)
{
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar::ParagraphSeparator ||
           ch == QChar(0xFDD0) || ch == QChar(0xFDD1);
}

} // namespace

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
    return QStringList(m_lines.cbegin(), m_lines.cend());
}

bool DebugServerLogPage::IsEmpty() const
{
    return m_lines.size() == 1 && m_lines.front().isEmpty();
}

int DebugServerLogPage::CharacterCount() const
{
    return m_characters;
}

QStringList DebugServerLogPage::splitLines(const QString& Text)
{
    // A server log entry may hold line breaks of its own: each starts a line.
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar ch = Text.at(i);
        if (!isLineBreak(ch))
            continue;
        lines << Text.mid(start, i - start);
        if (ch == QLatin1Char('\r') && i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    lines << Text.mid(start);
    return lines;
}

void DebugServerLogPage::appendLines(const QStringList& Lines)
{
    for (const QString& line : Lines) {
        m_lines.push_back(line);
        m_characters += int(line.size()) + 1;
    }
}

void DebugServerLogPage::dropOldestLines()
{
    while (m_characters > MaxCharacters && m_lines.size() > 1) {
        m_characters -= int(m_lines.front().size()) + 1;
        m_lines.pop_front();
    }
}

void DebugServerLogPage::AddLine(const QString& Line)
{
    if (IsEmpty()) {
        // An empty log already holds one empty line: the first text fills it.
        ReplaceLastLine(Line);
        return;
    }
    appendLines(splitLines(Line));
    dropOldestLines();
    showInMemo(Line, true);
}

void DebugServerLogPage::ReplaceLastLine(const QString& Line)
{
    QStringList lines = splitLines(Line);
    m_characters += int(lines.first().size() - m_lines.back().size());
    m_lines.back() = lines.takeFirst();
    appendLines(lines);
    dropOldestLines();
    showInMemo(Line, false);
}

void DebugServerLogPage::Clear()
{
    m_lines = {QString()};
    m_characters = 0;
    m_memo->clear();
    m_memoBehind = false;
}

bool DebugServerLogPage::memoShown() const
{
    return isVisible() && !m_memoBehind;
}

void DebugServerLogPage::showInMemo(const QString& Line, bool NewLine)
{
    if (!memoShown()) {
        m_memoBehind = true;
        return;
    }
    // The memo holds what the log held before this line: the same change and
    // the log's line count make it hold what the log holds now. Under a line
    // limit the document drops its oldest lines itself; lines removed by hand
    // leave memory behind in a memo that keeps being appended to.
    QTextDocument* document = m_memo->document();
    const int keep = int(m_lines.size());
    if (NewLine) {
        document->setMaximumBlockCount(keep);
        m_memo->appendPlainText(Line);
        document->setMaximumBlockCount(0);
        return;
    }
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Line);
    if (document->blockCount() > keep) {
        document->setMaximumBlockCount(keep);
        document->setMaximumBlockCount(0);
    }
    m_memo->moveCursor(QTextCursor::End);
    m_memo->ensureCursorVisible();
}

void DebugServerLogPage::showEvent(QShowEvent* event)
{
    if (m_memoBehind) {
        m_memoBehind = false;
        m_memo->setPlainText(Lines().join(QLatin1Char('\n')));
        m_memo->moveCursor(QTextCursor::End);
        m_memo->ensureCursorVisible();
    }
    QWidget::showEvent(event);
}

} // namespace client
