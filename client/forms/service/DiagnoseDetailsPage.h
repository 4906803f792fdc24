#pragma once

#include <initializer_list>
#include <utility>

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace client {

struct TTreeNodeData;

// The lift details window's first page: the identification of the shown lift
// or group from the project tree and what the server reports of it, each word
// decoded where it arrives. A word that is not a number leaves what it would
// have changed. The check lists only show; the special-mode buttons and the
// traffic program are the window's commands, which it connects here.
class DiagnoseDetailsPage : public QWidget
{
    Q_OBJECT

public:
    explicit DiagnoseDetailsPage(QWidget* parent = nullptr);

    // The identification of a lift's or a group's tree record, with the sections
    // that belong to it; Lli is the id the window shows it under.
    void ShowLiftRecord(const TTreeNodeData& Record, int Lli);
    void ShowGroupRecord(const TTreeNodeData& Record, int Lli);
    // Every value back to "?", nothing checked, no lift or special mode.
    void Reset();
    QString LiftName() const;

    // The words of the server's lines.
    void SetCounter(const QString& Seconds, const QString& Drives, const QString& CyclesA, const QString& CyclesB);
    void SetSHK(const QString& Value);
    void SetSysStat(const QString& Value);
    void SetMsgCar(const QString& Value);
    void SetMsgDoor(const QString& Value);
    void SetLoad(const QString& Text);
    void SetPosMM(const QString& Text);
    void SetGroupMode(const QString& Value);
    void SetSpecialMode(const QString& Mode, const QString& Floor1, const QString& Floor2);
    void UpdateSpecialModeText();

    // Row of the lift mode table from the last system state; -1 for none.
    int LiftMode() const { return m_liftMode; }
    // The special mode and its two floors from the last special-mode line; -1 for none.
    int SpecialMode() const { return m_specialMode; }
    quint8 SpecialFloor1() const { return m_specialFloor1; }
    quint8 SpecialFloor2() const { return m_specialFloor2; }

    QPushButton* RefreshButton() const { return btnRefresh; }
    QPushButton* IPrioOnButton() const { return btnIPrioOn; }
    QPushButton* IPrioOffButton() const { return btnIPrioOff; }
    QPushButton* LoadingOnButton() const { return btnLoadingOn; }
    QPushButton* LoadingOffButton() const { return btnLoadingOff; }
    QPushButton* RescueOffButton() const { return btnRescueOff; }
    // The traffic program chosen by the user: 0 normal, 1 up-peak, 2 down-peak.
    QButtonGroup* TrafficProgGroup() const { return m_trafficProg; }

    void retranslateUi();

private:
    // One builder per section; the order createComponents() calls them in makes the tab chain.
    void createComponents();
    void layOutSection(QGroupBox* box, std::initializer_list<std::pair<const char*, QLabel*>> rows, QWidget* below);
    void buildServiceSection();
    void buildIdentificationSection();
    void buildMiscSection();
    void buildPositioningSection();
    void buildDriveSection();
    void buildDoorSections();
    void buildSafetySection();
    void buildGroupSection();
    void buildSpecialModeSection();
    void buildSpecialModeCommands();
    QWidget* buildCommandPanel(QHBoxLayout* commands, const char* name,
                               std::initializer_list<std::pair<QPushButton**, const char*>> buttons);
    void placeSections();
    void showSections(bool lift);
    void setTrafficProgram(int index);

    // Service/Counter
    QGroupBox* pnlService = nullptr;
    QLabel* lbCountBSValue = nullptr;
    QLabel* lbCountFZValue = nullptr;
    QLabel* lbCountTAValue = nullptr;
    QLabel* lbCountTBValue = nullptr;
    QListWidget* clbService = nullptr;
    // Identification
    QGroupBox* Panel3 = nullptr;
    QLabel* lbLiftName = nullptr;
    QLabel* lbLiftNeuronId = nullptr;
    QLabel* lbLiftAuftrag = nullptr;
    QLabel* lbLiftAnlage = nullptr;
    QLabel* lbLiftKobVkt = nullptr;
    QLabel* lbLiftLLI = nullptr;
    // Misc
    QGroupBox* pnlMisc1 = nullptr;
    QLabel* lbLoadSensor = nullptr;
    QListWidget* clbMisc1 = nullptr;
    // Positioning
    QGroupBox* pnlPositioning = nullptr;
    QLabel* lbPosition = nullptr;
    QListWidget* clbPos = nullptr;
    // Drive
    QGroupBox* pnlDrive = nullptr;
    QLabel* lbDriveMotor = nullptr;
    QLabel* lbDriveStatus = nullptr;
    QLabel* lbDriveVelocity = nullptr;
    QListWidget* clbDrive = nullptr;
    // Doors
    QGroupBox* pnlDoorA = nullptr;
    QGroupBox* pnlDoorB = nullptr;
    QLabel* lbDoorAStatus = nullptr;
    QLabel* lbDoorBStatus = nullptr;
    QListWidget* clbDoorA = nullptr;
    QListWidget* clbDoorB = nullptr;
    // Safety circuit: one list per contact, each of one item
    QGroupBox* pnlSafety = nullptr;
    QListWidget* clbSHKTK = nullptr;
    QListWidget* clbSHKTA = nullptr;
    QListWidget* clbSHKTB = nullptr;
    QListWidget* clbSHKTC = nullptr;
    QListWidget* clbSHKNH = nullptr;
    // Group
    QGroupBox* pnlGroup = nullptr;
    QLabel* lbTrafficprog = nullptr;
    QGroupBox* rgTrafficProg = nullptr;
    QButtonGroup* m_trafficProg = nullptr;
    QList<QRadioButton*> m_trafficButtons;
    // System state and special mode
    QGroupBox* pnlSpecialMode = nullptr;
    QLabel* lbSpecialModeText = nullptr;
    QWidget* pnlSpecialModeCommands = nullptr;
    QWidget* pnlIPrio = nullptr;
    QWidget* pnlLoadingMode = nullptr;
    QWidget* pnlRescue = nullptr;
    QPushButton* btnIPrioOn = nullptr;
    QPushButton* btnIPrioOff = nullptr;
    QPushButton* btnLoadingOn = nullptr;
    QPushButton* btnLoadingOff = nullptr;
    QPushButton* btnRescueOff = nullptr;
    QPushButton* btnRefresh = nullptr;

    // The captions in front of the values, retranslated with the rest.
    QList<std::pair<QLabel*, const char*>> m_captions;

    int m_liftMode = -1;
    int m_specialMode = -1;
    quint8 m_specialFloor1 = 0;
    quint8 m_specialFloor2 = 0;
    // The shown lift's floor names, by floor number; a copy, as the tree's
    // records go with the project while the window stays.
    bool m_hasFloors = false;
    QStringList m_floorNames;
};

} // namespace client
