#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>

#include "client/forms/AbstractNewProjectDialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace client {

class TMonitorModul;

// "New Project": makes a project folder with its project.dat, connects to the
// chosen server of the server list and stores the campus description it sends;
// or builds a project for one lift from a controller configuration file, with
// the recording the file may carry. While it runs it has its own handlers on
// the project and the connection; the main window puts its own back afterwards.
class TfrmNewProject : public QDialog, public AbstractNewProjectDialog
{
    Q_OBJECT

public:
    // How long the dialog stays after the campus description arrived, so the
    // user can read the log.
    static constexpr int CloseDelayMs = 1500;

    explicit TfrmNewProject(QWidget* parent = nullptr);
    ~TfrmNewProject() override;

    // AbstractNewProjectDialog
    void SetProjectName(const QString& Name) override;
    void SetProjectType(int Type) override;
    void SetServerName(const QString& Name) override;
    void SetDialNumber(const QString& Number) override;
    bool Execute(TCurrentProject* Project) override;
    QString RecordingFile() const override { return m_recordingFile; }
    int ControllerNr() const override { return m_controllerNr; }
    QString AssignToKob() const override;

    QString ProjectName() const { return m_projectName; }
    QString DialNumber() const { return m_dialNumber; }
    bool ViaModem() const { return m_viaModem; }
    QString Host() const { return m_host; }
    QString Port() const { return m_port; }
    QString ProjectFolder() const { return m_projectFolder; }

    // The open dialog of the controller-file button; tests put their choice here.
    std::function<QString(QWidget* Parent)> OpenQrx;

    QComboBox* CBServer() const { return m_cbServer; }
    QLineEdit* edProjectName() const { return m_edProjectName; }
    QLineEdit* edRufnummer() const { return m_edRufnummer; }
    QButtonGroup* RGProjectTyp() const { return m_rgProjectTyp; }
    QPlainTextEdit* LogMemo() const { return m_logMemo; }
    QPushButton* btnOK() const { return m_btnOK; }
    QWidget* pnlVktConfigfile() const { return m_pnlVktConfigfile; }
    QComboBox* cbAssignToKob() const { return m_cbAssignToKob; }
    QPushButton* btnCreateFromQrx() const { return m_btnCreateFromQrx; }
    QLabel* lbNoServer() const { return m_lbNoServer; }
    QLabel* lbProjectName() const { return m_lbProjectName; }
    QLabel* lbHost() const { return m_lbHost; }

    bool CheckInput(bool AskOverwrite);
    bool WriteProjectDat(int AutoReconnect);
    void AddLog(const QString& Text);

public slots:
    void CBServerChange();
    void RGProjectTypClick();
    void btnOKClick();
    void btnCancelClick();
    void btnCreateFromQrxClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reject() override;

private:
    void FormCreate();
    void FormShow();
    void FormActivate();
    void retranslateUi();
    void ProjectConnectedChanged(TCurrentProject* Sender);
    void ProjectDialRequest(TCurrentProject* Sender);
    void CampusReceiveProgress(TMonitorModul* Sender, int Kind, const QString& Text);
    void startCloseTimer(int Ms);
    void CloseTimerTimer();
    void stopCloseTimer();
    void showError(const QString& Text);
    int projectType() const;
    // The controller file as the project's recording, when it carries one; ''
    // when it does not or the copy failed.
    QString takeRecording(const QString& File);

    QPointer<TCurrentProject> m_project;
    QString m_projectName;
    QString m_dialNumber;
    bool m_viaModem = false;
    QString m_host;
    QString m_port;
    int m_serverIndex = 0;
    QString m_projectFolder;
    QString m_serverName;
    QString m_recordingFile;
    int m_controllerNr = 0;
    QTimer* m_closeTimer = nullptr;
    bool m_activatePending = false;

    QWidget* m_pnlTop = nullptr;
    QLabel* m_lbServer = nullptr;
    QComboBox* m_cbServer = nullptr;
    QLabel* m_lbHost = nullptr;
    QLabel* m_lbProjectName = nullptr;
    QLineEdit* m_edProjectName = nullptr;
    QLabel* m_lbRufnummer = nullptr;
    QLineEdit* m_edRufnummer = nullptr;
    QGroupBox* m_grpProjectTyp = nullptr;
    QButtonGroup* m_rgProjectTyp = nullptr;
    QWidget* m_pnlVktConfigfile = nullptr;
    QLabel* m_lbAssignToKob = nullptr;
    QComboBox* m_cbAssignToKob = nullptr;
    QPushButton* m_btnCreateFromQrx = nullptr;
    QLabel* m_lbNoServer = nullptr;
    QLabel* m_lbLog = nullptr;
    QPlainTextEdit* m_logMemo = nullptr;
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
};

} // namespace client
