#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace client {

// The debugger's page "Modem-Connectionlog": the server's modem log, fetched
// or deleted on request.
class DebugModemLogPage : public QWidget
{
    Q_OBJECT

public:
    explicit DebugModemLogPage(QWidget* parent = nullptr);

    QPlainTextEdit* memoModemLog() const { return m_log; }
    QPushButton* btnGetModemLog() const { return m_get; }
    QPushButton* btnDeleteModemLog() const { return m_delete; }

    void retranslateUi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_log = nullptr;
    QPushButton* m_get = nullptr;
    QPushButton* m_delete = nullptr;
};

} // namespace client
