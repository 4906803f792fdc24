#pragma once

#include <array>

#include <QWidget>

#include "server/storage/ServerDatabase.h"

class QCheckBox;
class QColor;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextEdit;

namespace server {

class PingTest;
class ServerSettings;
class TForm1;
struct CampusOptions;

// The "Options" page of the main window: the settings of ZarnServer.ini and
// buscore.ini, the Ethernet-KOB map with its ping test. Saved options that
// take effect at once go to the window's service and database.
class OptionsPage : public QWidget
{
    Q_OBJECT
public:
    struct Ui
    {
        // General
        QCheckBox* cbAutoQuit = nullptr;
        QCheckBox* cbRawMode = nullptr;
        QCheckBox* cbStartRecorder = nullptr;
        QPushButton* btnLaunchZarnRecorder = nullptr;
        QLabel* lbModemInit = nullptr;
        QLabel* lbModemInitNote = nullptr;
        QLineEdit* edModemInit = nullptr;
        QLineEdit* edSchedRes = nullptr;
        QCheckBox* cbSchedModemEnable = nullptr;
        QCheckBox* cbScanAlways = nullptr;
        QCheckBox* cbStartIoModul = nullptr;
        QCheckBox* cbQuenta = nullptr;
        QCheckBox* cbEtherKobs = nullptr;
        QCheckBox* cbSmtpEnabled = nullptr;
        QLineEdit* edSmtpServer = nullptr;
        QLineEdit* edSmtpUser = nullptr;
        QLineEdit* edSmtpPass = nullptr;
        QLineEdit* edSmtpFrom = nullptr;
        QLineEdit* edSmtpTo = nullptr;
        QLineEdit* edSmtpErrorNumbers = nullptr;
        // Monitoring
        QSpinBox* udAliveTimeout = nullptr;
        QSpinBox* udMinPosChange = nullptr;
        QCheckBox* cbMsgBrief = nullptr;
        QCheckBox* cbEmergencyCall = nullptr;
        QComboBox* cbEmergencyCallLogic = nullptr;
        QSpinBox* udScanMaxKob = nullptr;
        QComboBox* cbScanMaxVkt = nullptr;
        QSpinBox* udScanRepeat = nullptr;
        QSpinBox* udDelayedScan = nullptr;
        QCheckBox* cbScanHrwReset = nullptr;
        // Zarn-Sense, MON-Mode, Stat-Brief, Keypad, Lock IDR, Lock ADR, HRW-Stat
        std::array<QLineEdit*, 7> edRepeat{};
        QPushButton* Button3 = nullptr; // "Restore Defaults"
        QCheckBox* cbBuscoreDebug = nullptr;
        QCheckBox* cbForceUdpDebug = nullptr;
        // File-Output
        QLineEdit* edLiftLog_Path = nullptr;
        QLineEdit* edLiftLog_File = nullptr;
        QLineEdit* edHeartbeatFile = nullptr;
        QSpinBox* udHeartbeatInterval = nullptr;
        QLineEdit* edModemLogFile = nullptr;
        // Ethernet-KOB's
        QTableWidget* sgEtherMap = nullptr;
        QPushButton* Button2 = nullptr; // "Open selected KOB in Webbrowser"
        QPushButton* PingButton = nullptr;
        QTextEdit* PingMemo = nullptr;
        QPushButton* Button1 = nullptr; // "Save all Options"
    };

    OptionsPage(TForm1& window, QWidget* parent);

    void Button1Click(); // "Save all Options"
    void Button2Click(); // "Open selected KOB in Webbrowser"
    void Button3Click(); // "Restore Defaults"
    void PingButtonClick();
    void udAliveTimeoutChangingEx(int value);
    void Load_BuscoreValues();
    void Save_BuscoreValues();

    void loadOptions(const ServerSettings& settings);
    // The modem's init string, editable only where the port may use a modem.
    void showModemInit(bool allowed, const QString& init);
    CampusOptions campusOptions() const;
    MailSettings mailSettings() const;
    QString mailErrorNumbers() const;
    bool emergencyCallDetection() const;
    QString heartbeatFile() const;
    int heartbeatIntervalMinutes() const;
    int aliveTimeoutSeconds() const;
    void setRawMode(bool on);

    const Ui& options() const { return m_opt; }
    PingTest* pingTest() const { return m_pingTest; }

private:
    // One builder per tab and per group within it; buildUi() calls them in the tab order.
    void buildUi();
    QWidget* buildGeneralTab(QWidget* parent);
    QLayout* buildGeneralGrid(QWidget* general);
    QWidget* buildMailGroup(QWidget* general);
    QWidget* buildMonitoringTab(QWidget* parent);
    QLayout* buildAliveForm(QWidget* monitoring);
    QWidget* buildScanGroup(QWidget* monitoring);
    QWidget* buildRepeatGroup(QWidget* monitoring);
    QWidget* buildFileOutputTab(QWidget* parent);
    QWidget* buildEtherKobTab(QWidget* parent);
    QWidget* buildEtherMap(QWidget* ether);
    QLayout* buildEtherPingPanel(QWidget* ether);
    QLayout* buildSaveRow();
    void buildPingTest();
    void connectControls();
    void AddColoredString(const QString& text, const QColor& color);

    TForm1& m_window;
    Ui m_opt;
    PingTest* m_pingTest = nullptr;
};

} // namespace server
