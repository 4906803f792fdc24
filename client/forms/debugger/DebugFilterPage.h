#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace client {

// The debugger's page "Filter Server-Log": the server log's lines of one KOB
// and some message ids, with or without the server's own messages.
class DebugFilterPage : public QWidget
{
    Q_OBJECT

public:
    explicit DebugFilterPage(QWidget* parent = nullptr);

    QLineEdit* edKob() const { return m_kob; }
    QLineEdit* edMessageId() const { return m_messageId; }
    QPushButton* btnStartFilter() const { return m_start; }
    QCheckBox* cbPutGet() const { return m_putGet; }
    QCheckBox* cbServerMessages() const { return m_serverMessages; }
    QPlainTextEdit* Memo1() const { return m_result; }

    void retranslateUi();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_kob = nullptr;
    QLineEdit* m_messageId = nullptr;
    QPushButton* m_start = nullptr;
    QCheckBox* m_putGet = nullptr;
    QCheckBox* m_serverMessages = nullptr;
    QPlainTextEdit* m_result = nullptr;
    QLabel* m_kobLabel = nullptr;
    QLabel* m_messageIdLabel = nullptr;
};

} // namespace client
