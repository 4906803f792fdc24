#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace client {

class TMonitorModul;

// A modal dialog that has a server send a project's campus description: a log
// of what happens, OK and Cancel, the connection's progress in the log, and a
// short stay after the file arrived so the user can read the log. The dialogs
// lay their own controls around the log and decide what an arrived file is.
class CampusFetchDialog : public QDialog
{
    Q_OBJECT

public:
    // How long the dialog stays after the campus description arrived.
    static constexpr int CloseDelayMs = 1500;

    ~CampusFetchDialog() override;

    QPlainTextEdit* LogMemo() const { return m_logMemo; }
    QPushButton* btnOK() const { return m_btnOK; }

    void AddLog(const QString& Text);

protected:
    explicit CampusFetchDialog(QWidget* parent);

    // Top stands above the log, Beside left of the buttons; either may be null.
    void layOut(QWidget* Top, QWidget* Beside);

    // From now on the connection's progress comes to CampusReceiveProgress.
    void watchReceiveProgress(TMonitorModul* Monitor);
    void CampusReceiveProgress(TMonitorModul* Sender, int Kind, const QString& Text);
    // The file has been written; true when it is what the dialog waited for,
    // which closes the dialog after CloseDelayMs.
    virtual bool campusReceived() = 0;

    void startCloseTimer(int Ms);
    void stopCloseTimer();
    void CloseTimerTimer();

    // At each show, before the dialog is up.
    virtual void FormShow() {}
    // Once per show, after the dialog is up: Qt activates a dialog again after
    // every message box it opened, and this must not run each time.
    virtual void FormActivate() = 0;
    virtual void retranslateUi() = 0;

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

    QLabel* m_lbLog = nullptr;
    QPlainTextEdit* m_logMemo = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;

private:
    void activate();

    QTimer* m_closeTimer = nullptr;
    bool m_activatePending = false;
};

} // namespace client
