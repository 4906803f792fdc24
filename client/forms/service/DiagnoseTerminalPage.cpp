/*
 * Shows a controller's debug output as a scrolling terminal and hands typed keys back to its
 * owner. AddDebugLine decodes each hex line to Windows-1252 text and cuts the server's prefix up
 * to the first "=>" unless general debug info is on. It then either appends the line or overwrites
 * the last one. The context menu toggles that flag and clears the memo.
 */
#include "client/forms/service/DiagnoseTerminalPage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "client/visual/SkyvaneFonts.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"
#include "shared/Win1252.h"

namespace client {

DiagnoseTerminalPage::DiagnoseTerminalPage(QWidget* parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("DiagMemo"));
    QFont font(QString::fromLatin1(SkyvaneFonts::TerminalFamily), 10);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    // A controller's lines are as wide as it writes them: scrolled, not wrapped.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_addGeneralDebugInfo = m_popup->addAction(QString());
    m_addGeneralDebugInfo->setObjectName(QStringLiteral("AddgeneralDebugInfo1"));
    m_addGeneralDebugInfo->setCheckable(true);
    m_addGeneralDebugInfo->setChecked(m_generalDebugInfo);
    connect(m_addGeneralDebugInfo, &QAction::triggered, this, &DiagnoseTerminalPage::AddgeneralDebugInfo1Click);
    m_clearLines = m_popup->addAction(QString());
    m_clearLines->setObjectName(QStringLiteral("ClearLines1"));
    connect(m_clearLines, &QAction::triggered, this, &DiagnoseTerminalPage::DiagMemoDblClick);
    // The actions are created without text; retranslateUi gives them theirs here and again
    // whenever the owning window retranslates.
    retranslateUi();
}

void DiagnoseTerminalPage::retranslateUi()
{
    m_addGeneralDebugInfo->setText(tr("Add general Debug-Info"));
    m_clearLines->setText(tr("Clear Lines"));
}

void DiagnoseTerminalPage::AddgeneralDebugInfo1Click()
{
    m_generalDebugInfo = !m_generalDebugInfo;
    // The flag is what AddDebugLine reads; the check mark is set from it, so a call from outside
    // the menu keeps both in step.
    m_addGeneralDebugInfo->setChecked(m_generalDebugInfo);
}

void DiagnoseTerminalPage::DiagMemoDblClick()
{
    clear();
}

void DiagnoseTerminalPage::AddDebugLine(const QString& Text)
{
    static const QString NewLineMark = QLatin1String(ProtocolWords::NewLine);
    QStringView hex(Text);
    bool newLine = hex.startsWith(NewLineMark);
    if (newLine)
        hex = hex.mid(NewLineMark.size());
    else
        newLine = document()->isEmpty();
    QString line;
    try {
        // Hex becomes bytes, then Unicode; text that is not hex throws, and the line is dropped
        // with the memo untouched.
        line = Win1252::toUnicode(HexStrToStr(hex.toLatin1()));
    } catch (const EConvertError&) {
        return;
    }
    if (!m_generalDebugInfo) {
        // The server's time and lift stand before the arrow; the controller's own text behind it.
        const qsizetype arrow = line.indexOf(QStringLiteral("=>"));
        if (arrow >= 0)
            line = line.mid(arrow + 2);
    }
    if (newLine)
        addLine(line);
    else
        replaceLastLine(line);
}

void DiagnoseTerminalPage::addLine(const QString& line)
{
    // The count holds the closing paragraph mark too.
    if (document()->characterCount() - 1 > MaxCharacters)
        clear();
    appendPlainText(line);
}

void DiagnoseTerminalPage::replaceLastLine(const QString& line)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Selects from the document's end back to the start of the last block, so insertText replaces
    // only that line.
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(line);
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void DiagnoseTerminalPage::keyPressEvent(QKeyEvent* event)
{
    // A typed character, as the controller's terminal knows it; keys without
    // one (arrows, function keys) move about the memo as ever.
    const QString text = event->text();
    if (!text.isEmpty() && m_keyHandler) {
        // Only the first character of the typed text is offered; if it converts to no byte, the
        // memo takes the key.
        const QByteArray code = Win1252::fromUnicode(QStringView(text).left(1));
        if (!code.isEmpty() && m_keyHandler(quint8(code.at(0)))) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DiagnoseTerminalPage::contextMenuEvent(QContextMenuEvent* event)
{
    m_popup->popup(event->globalPos());
    event->accept();
}

} // namespace client
