#pragma once

#include <QDialog>
#include <QPointer>

#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace client {

class TElevatorTree;

// Places a destination call from the landing call the user pressed (its floor
// and door) to a chosen floor and door of the group, and shows what the group
// controller answered: the lift that takes the call, or why it refused.
class TfrmDestCallDlg : public QDialog, public AbstractDestCallDialog
{
    Q_OBJECT

public:
    // The destination controller "Keine": the group controller chooses.
    static constexpr int NoPreselect = 15;
    // Answers naming a lift; anything else is a refusal with its code.
    static constexpr int LiftCount = 8;

    // Tree: the project tree whose floors the list offers.
    TfrmDestCallDlg(MonitorSource Monitor, TElevatorTree* Tree, QWidget* parent = nullptr);
    ~TfrmDestCallDlg() override;

    // --- AbstractDestCallDialog
    bool Visible() const override { return isVisible(); }
    void ShowResponse(int Lift, int Code) override;
    void SetSource(int SourceFloor, int SourceDoor) override;
    void SetGroup(int Lli) override;
    void ShowDialog() override;

    // --- Fields
    int GroupLli() const { return m_groupLli; }
    int SourceFloor() const { return m_sourceFloor; }
    int SourceDoor() const { return m_sourceDoor; }

    // --- Handlers
    void FormActivate();
    void BitBtnSetCallClick();
    void BitBtnCloseClick();

    // --- Components
    QLabel* lbInfo() const { return m_lbInfo; }
    QComboBox* cbFloors() const { return m_cbFloors; }
    QSpinBox* SpinSpecial() const { return m_spinSpecial; }
    QButtonGroup* rgDoor() const { return m_rgDoor; }
    QComboBox* cbPreSelectVkt() const { return m_cbPreSelectVkt; }
    QLabel* lbTime() const { return m_lbTime; }
    QLabel* lbResponseType() const { return m_lbResponseType; }
    QLabel* lbResponse() const { return m_lbResponse; }
    QPushButton* BitBtnClose() const { return m_bitBtnClose; }
    QPushButton* BitBtnSetCall() const { return m_bitBtnSetCall; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rightsApplied();

    MonitorSource m_monitor;
    QPointer<TElevatorTree> m_tree;
    int m_groupLli = -1;
    int m_sourceFloor = 0;
    int m_sourceDoor = 0;

    QLabel* m_lbInfo = nullptr;
    QComboBox* m_cbFloors = nullptr;
    QSpinBox* m_spinSpecial = nullptr;
    QButtonGroup* m_rgDoor = nullptr;
    QComboBox* m_cbPreSelectVkt = nullptr;
    QLabel* m_lbTime = nullptr;
    QLabel* m_lbResponseType = nullptr;
    QLabel* m_lbResponse = nullptr;
    QPushButton* m_bitBtnClose = nullptr;
    QPushButton* m_bitBtnSetCall = nullptr;
};

} // namespace client
