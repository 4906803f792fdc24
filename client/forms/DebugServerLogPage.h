#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace client {

// The debugger's page "Server-Log": the server's log and traffic lines as the
// server streams them, kept whole until the user deletes them.
class DebugServerLogPage : public QWidget
{
    Q_OBJECT

public:
    explicit DebugServerLogPage(QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }
    QStringList Lines() const;
    void AddLine(const QString& Line);
    void ReplaceLastLine(const QString& Line);
    bool IsEmpty() const;

private:
    QLabel* m_heading = nullptr;
    QPlainTextEdit* m_memo = nullptr;
};

} // namespace client
