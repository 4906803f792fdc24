#pragma once

#include <functional>

#include <QPointer>

#include "client/forms/AbstractNewProjectDialog.h"
#include "client/forms/projects/CampusFetchDialog.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace client {

// "New Project": makes a project folder with its project.dat, connects to the
// chosen server of the server list and stores the campus description it sends;
// or builds a project for one lift from a controller configuration file, with
// the recording the file may carry. While it runs it has its own handlers on
// the project and the connection; the main window puts its own back afterwards.
class TfrmNewProject : public CampusFetchDialog, public AbstractNewProjectDialog
{
    Q_OBJECT

public:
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
    QWidget* pnlVktConfigfile() const { return m_pnlVktConfigfile; }
    QComboBox* cbAssignToKob() const { return m_cbAssignToKob; }
    QPushButton* btnCreateFromQrx() const { return m_btnCreateFromQrx; }
    QLabel* lbNoServer() const { return m_lbNoServer; }
    QLabel* lbProjectName() const { return m_lbProjectName; }
    QLabel* lbHost() const { return m_lbHost; }

    bool CheckInput(bool AskOverwrite);
    bool WriteProjectDat(int AutoReconnect);

public slots:
    void CBServerChange();
    void RGProjectTypClick();
    void btnOKClick();
    void btnCancelClick();
    void btnCreateFromQrxClick();

protected:
    void FormShow() override;
    void FormActivate() override;
    void retranslateUi() override;
    bool campusReceived() override;

private:
    void FormCreate();
    void ProjectConnectedChanged(TCurrentProject* Sender);
    void ProjectDialRequest(TCurrentProject* Sender);
    void showError(const QString& Text);
    int projectType() const;
    // The controller file as the project's recording, when it carries one; ''
    // when it does not or the copy failed.
    QString takeRecording(const QString& File);
    // Takes back the folder the last check made, with what this dialog wrote
    // into it, when the attempt that made it did not become a project.
    void dropMadeFolder();

    QPointer<TCurrentProject> m_project;
    QString m_projectName;
    QString m_dialNumber;
    bool m_viaModem = false;
    QString m_host;
    QString m_port;
    int m_serverIndex = 0;
    QString m_projectFolder;
    // ProjectFolder when the last CheckInput created it, else ''.
    QString m_madeFolder;
    QString m_serverName;
    QString m_recordingFile;
    int m_controllerNr = 0;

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
};

} // namespace client
