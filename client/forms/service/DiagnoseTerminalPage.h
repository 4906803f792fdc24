#pragma once

#include <functional>

#include <QPlainTextEdit>

class QAction;
class QMenu;

namespace client {

// The lift details window's second page ("Direct Control"): a terminal on the
// controller's debug interface. The controller's output arrives line by line
// as hex text; the keys typed here are the window's to send.
class DiagnoseTerminalPage : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Above this many characters the memo starts afresh with the next line.
    static constexpr int MaxCharacters = 64512;

    explicit DiagnoseTerminalPage(QWidget* parent = nullptr);

    // Gets each typed character (as its Windows-1252 code); true swallows the
    // key, false lets the memo take it as typed text.
    void SetKeyHandler(std::function<bool(quint8 Key)> Handler) { m_keyHandler = std::move(Handler); }

    // Hex text, behind "NEWLINE" when it starts a new line; otherwise it stands
    // in for the last line. Text that is no hex is dropped.
    void AddDebugLine(const QString& Text);

    // With it off, a line that holds "=>" shows only what follows the first one.
    bool GeneralDebugInfo() const { return m_generalDebugInfo; }
    void AddgeneralDebugInfo1Click();
    // "Clear Lines".
    void DiagMemoDblClick();

    QMenu* PopupMenu1() const { return m_popup; }
    QAction* AddgeneralDebugInfo1() const { return m_addGeneralDebugInfo; }
    QAction* ClearLines1() const { return m_clearLines; }

    void retranslateUi();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void addLine(const QString& line);
    void replaceLastLine(const QString& line);

    QMenu* m_popup = nullptr;
    QAction* m_addGeneralDebugInfo = nullptr;
    QAction* m_clearLines = nullptr;
    bool m_generalDebugInfo = true;
    std::function<bool(quint8)> m_keyHandler;
};

} // namespace client
