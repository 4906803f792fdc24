#pragma once

#include <functional>

#include <QDialog>

#include "client/core/MonitorWindows.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace client {

class TCurrentProject;
class TMonitorModul;

// "Refresh Lift-Data": fetches the open project's campus description from its
// server again, with or without a new bus scan there. The answer replaces the
// project's campus.xml only when it reads as a campus description; anything
// else leaves the old one in place and the dialog open.
class TfrmRefreshLiftdata : public QDialog, public AbstractModalDialog
{
    Q_OBJECT

public:
    static constexpr int CloseDelayMs = 1500;
    // The answer is written here first, beside the project's campus.xml.
    static constexpr char IncomingFileName[] = "campus.xml.new";

    // Project gives the open project.
    explicit TfrmRefreshLiftdata(std::function<TCurrentProject*()> Project, QWidget* parent = nullptr);
    ~TfrmRefreshLiftdata() override;

    bool Execute() override;

    QCheckBox* cbFullRescan() const { return m_cbFullRescan; }
    QPlainTextEdit* LogMemo() const { return m_logMemo; }
    QPushButton* btnOK() const { return m_btnOK; }

    void AddLog(const QString& Text);

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormActivate();
    void retranslateUi();
    void CampusReceiveProgress(TMonitorModul* Sender, int Kind, const QString& Text);
    // Puts the received file in the place of campus.xml when it reads as one.
    bool takeReceivedFile();
    void CloseTimerTimer();
    void stopCloseTimer();

    std::function<TCurrentProject*()> m_projectSource;
    QString m_campusFile;
    QString m_incomingFile;
    QTimer* m_closeTimer = nullptr;
    bool m_activatePending = false;

    QLabel* m_lbLog = nullptr;
    QCheckBox* m_cbFullRescan = nullptr;
    QPlainTextEdit* m_logMemo = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace client
