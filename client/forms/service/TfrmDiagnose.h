#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "client/core/MonitorWindows.h"

class QAction;
class QToolBar;

namespace client {

class DiagnoseDetailsPage;
class DiagnoseTerminalPage;
class TElevatorTree;
class TMonitorModul;

// The lift details window ("Lift-Details"): for the lift or group controller the
// main window chooses, the identification from the project tree and what the
// server reports of it, the switches of three special modes and the traffic
// program, and on a second page a terminal on the controller's debug interface.
// Made once at start and stays above the main window; the parser hands it the
// values of the shown lift.
//
// While shown, the window holds its lift's subscription through the link, as a
// lift seen only as an overview box is subscribed by nothing else; it lets go
// when it shows another lift or is hidden. Every command asks for the
// keypad/details right, and a log-in that drops the right hides the window.
class TfrmDiagnose : public QWidget, public AbstractDiagnoseWindow
{
    Q_OBJECT

public:
    explicit TfrmDiagnose(QWidget* parent = nullptr);
    ~TfrmDiagnose() override;

    // The open project's tree, in which lifts are looked up, and where the
    // window finds the project's link (which comes and goes with the project).
    void SetTree(TElevatorTree* Tree) { m_tree = Tree; }
    void SetMonitorSource(std::function<TMonitorModul*()> Source) { m_monitorSource = std::move(Source); }

    // --- Fields
    int CurrentLLI() const override { return m_currentLli; }
    int LiftMode() const;
    int SpecialMode() const;
    quint8 SpecialFloor1() const;
    quint8 SpecialFloor2() const;
    bool GeneralDebugInfo() const;

    // --- Components
    QToolBar* TBXToolbar1() const { return m_toolbar; }
    QAction* TBXItemDetails() const { return m_itemDetails; }
    QAction* TBXItemVktDirect() const { return m_itemVktDirect; }
    DiagnoseDetailsPage* Panel1() const { return m_details; }
    DiagnoseTerminalPage* DiagMemo() const { return m_memo; }

    // --- AbstractDiagnoseWindow: the lines of the shown lift
    void SetGroupMode(const QString& Value) override;
    void SetCounter(const QString& Seconds, const QString& Drives, const QString& CyclesA,
                    const QString& CyclesB) override;
    void SetLoad(const QString& Text) override;
    void SetMsgCar(const QString& Value) override;
    void SetMsgDoor(const QString& Value) override;
    void SetSHK(const QString& Value) override;
    void SetPosMM(const QString& Text) override;
    void SetSysStat(const QString& Value) override;
    void SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2) override;
    void AddDebugLine(const QString& Text) override;
    // Greys both pages while the link is down.
    void SetLinkDown(bool Down) override;

    // --- AbstractDiagnoseWindow: showing a lift
    void ShowTreeNode(TTreeNodeData* Node, bool Force) override;
    void ShowLift(int Lli, bool Force) override;
    void ShowWindow() override;
    void HideWindow() override;
    bool Visible() const override;
    // A lift or group record of the project tree; other records show nothing.
    void ShowNode(TTreeNodeData* Record, bool Force);
    // The project closed: the lift shown was one of its own, and the next
    // project's lift of the same id is another one. No lift is shown after.
    void ForgetLift();
    void UpdateSpecialModeText();

    // A typed character on the direct-control page; true when the memo must not take it.
    bool DiagMemoKeyPress(quint8 Key);

public slots:
    void btnRefreshClick();
    void btnLoadingOnClick();
    void btnLoadingOffClick();
    void btnIPrioOnClick();
    void btnIPrioOffClick();
    void btnRescueOffClick();
    void rgTrafficProgClick(int Index);
    void TBXItemDetailsClick();
    void AddgeneralDebugInfo1Click();
    void DiagMemoDblClick();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void retranslateUi();
    void updateCaption();
    bool projectLoaded() const;
    TMonitorModul* monitor() const;
    // The link for a command, or null when there is none to send: no right, no
    // lift shown or no project link.
    TMonitorModul* commandMonitor() const;
    void sendCus(quint8 Mode, quint8 OnOff);
    // Holds the shown lift's subscription while the window is shown, and only then.
    void holdShownLift();
    void releaseHold();
    void rightsApplied();

    QToolBar* m_toolbar = nullptr;
    QAction* m_itemDetails = nullptr;
    QAction* m_itemVktDirect = nullptr;
    DiagnoseDetailsPage* m_details = nullptr;
    DiagnoseTerminalPage* m_memo = nullptr;

    int m_currentLli = -1;
    TElevatorTree* m_tree = nullptr;
    std::function<TMonitorModul*()> m_monitorSource;
    // The subscription held: on which link, for which lift.
    QPointer<TMonitorModul> m_heldMonitor;
    int m_heldLli = -1;
};

} // namespace client
