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

void DebugServerLogPage::AddLine(const QString& Line)
{
    if (IsEmpty()) {
        // An empty document already holds one empty line: the first text fills it.
        ReplaceLastLine(Line);
        return;
    }
    m_memo->appendPlainText(Line);
}

void DebugServerLogPage::ReplaceLastLine(const QString& Line)
{
    QTextCursor cursor(m_memo->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(Line);
    m_memo->moveCursor(QTextCursor::End);
    m_memo->ensureCursorVisible();
}

} // namespace client
