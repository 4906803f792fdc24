#pragma once

#include <QDialog>
#include <QStringList>

#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace client {

// The error table and the operating data of an escalator with a foreign
// controller, read register by register through the server's register-read
// action. The operating data is read again every five seconds while the list
// is open.
class TfrmEscalatorErrorlist : public QDialog, public AbstractEscalatorErrorList
{
    Q_OBJECT

public:
    static constexpr int RefreshOpDataMs = 5000;
    // The error table's first and last register, and the operating data's.
    static constexpr int FirstErrorRegister = 40001;
    static constexpr int LastErrorRegister = 40018;
    static constexpr int OpDataRegister = 40021;

    // The sixteen operating states, bit i of the operating data checking item i.
    static QStringList OpDataItems();

    explicit TfrmEscalatorErrorlist(MonitorSource Monitor, QWidget* parent = nullptr);
    ~TfrmEscalatorErrorlist() override;

    // --- AbstractEscalatorErrorList
    bool Visible() const override { return isVisible(); }
    int CurrentLLI() const override { return m_currentLli; }
    // A reply of three registers and their values, each four hexadecimal digits
    // from its fifth character on.
    void AddIOReply(const QString& Hex) override;
    void SetCurrentLLI(int Lli) override { m_currentLli = Lli; }
    void ShowModal() override;

    // --- Handlers
    void btnRefreshClick();
    void TmrRefreshOpDataTimer();

    // --- Components
    QListWidget* clbOpData() const { return m_clbOpData; }
    QPlainTextEdit* Memo1() const { return m_memo; }
    QPushButton* btnRefresh() const { return m_btnRefresh; }
    QTimer* TmrRefreshOpData() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TMonitorModul* connection() const;
    void addLine(const QString& Text);

    MonitorSource m_monitor;
    int m_currentLli = -1;
    QListWidget* m_clbOpData = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QPushButton* m_btnRefresh = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace client
