/*
 * Builds the server's options page as four tabs with a save button below them, and fills its
 * controls from ServerSettings and from a separate buscore ini file. Button1Click writes every
 * control back to both files and then pushes the values that can change at runtime to the window,
 * database and daemon. Other parts of the program read single values through small getters and
 * campusOptions. The Ethernet-KOB tab keeps a table of addresses, one row per KOB number, which
 * can be pinged or opened in a browser. The alive timeout and the mail account edits take effect
 * as soon as they change, before any save.
 */
#include "server/widgets/OptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "server/campus/CampusOptions.h"
#include "server/service/ProtocolCommand.h"
#include "server/service/ServerSettings.h"
#include "server/campus/TCampusScan.h"
#include "server/service/TSrvMonList.h"
#include "server/widgets/PingTest.h"
#include "server/service/TTcpDaemon.h"
#include "server/widgets/TForm1.h"
#include "shared/BuscoreSettings.h"

namespace server {

namespace {

// Captions of the seven repeat edits. Caption i labels edRepeat[i], the same index used by
// BuscoreSettings::repeat and repeatDefault.
const char* const RepeatCaptions[7] = {
    "Zarn-Sense:", "MON-Mode:", "Stat-Brief:", "Keypad:", "Lock IDR:", "Lock ADR:", "HRW-Stat:"};

// An up-down whose number can only be stepped, not typed.
class UpDownOnly : public QSpinBox
{
public:
    // With its line edit read-only, the value can only be changed by stepping.
    explicit UpDownOnly(QWidget* parent) : QSpinBox(parent) { lineEdit()->setReadOnly(true); }
};

// Returns a plain spin box limited to [min, max]. QSpinBox clamps any value set outside that
// range, so a stored scan maximum of 300 shows as 254.
QSpinBox* spin(QWidget* parent, int min, int max)
{
    auto* box = new QSpinBox(parent);
    box->setRange(min, max);
    return box;
}

// Rows 125 and 126 of the Ethernet map get the caption "Dont use!" and are left out of the ping
// targets. Every other KOB number counts as usable.
bool kobRowUsable(int kob)
{
    return kob != 125 && kob != 126;
}

} // namespace

OptionsPage::OptionsPage(TForm1& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    buildUi();
}

void OptionsPage::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    tabs->addTab(buildGeneralTab(tabs), QStringLiteral("General"));
    tabs->addTab(buildMonitoringTab(tabs), QStringLiteral("Monitoring"));
    tabs->addTab(buildFileOutputTab(tabs), QStringLiteral("File-Output"));
    tabs->addTab(buildEtherKobTab(tabs), QStringLiteral("Ethernet-KOB's"));
    // The save row sits below the tab widget, not inside a tab, so it stays visible on every tab.
    layout->addLayout(buildSaveRow());
    buildPingTest();
    connectControls();
    // Runs last so the repeat edits start with the defaults. Load_BuscoreValues later overwrites
    // them only when the buscore ini exists.
    Button3Click();
}

QWidget* OptionsPage::buildGeneralTab(QWidget* parent)
{
    auto* general = new QWidget(parent);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addLayout(buildGeneralGrid(general));
    generalLayout->addWidget(buildMailGroup(general));
    generalLayout->addStretch();
    return general;
}

// Two-column grid with captions and check boxes in column 0 and edits and buttons in column 1.
// Check boxes that stand alone span both columns. The row advances only after the last widget
// placed on it.
QLayout* OptionsPage::buildGeneralGrid(QWidget* general)
{
    auto* generalGrid = new QGridLayout;
    int row = 0;
    m_opt.cbAutoQuit = new QCheckBox(QStringLiteral("auto-quit if no more user(s) are connected :"), general);
    generalGrid->addWidget(m_opt.cbAutoQuit, row++, 0, 1, 2);
    m_opt.cbRawMode = new QCheckBox(QStringLiteral("allow Raw-Mode"), general);
    generalGrid->addWidget(m_opt.cbRawMode, row++, 0, 1, 2);
    m_opt.cbStartRecorder = new QCheckBox(QStringLiteral("auto-start ZarnRecorder"), general);
    m_opt.btnLaunchZarnRecorder = new QPushButton(QStringLiteral("start Zarn-Recorder now"), general);
    generalGrid->addWidget(m_opt.cbStartRecorder, row, 0);
    generalGrid->addWidget(m_opt.btnLaunchZarnRecorder, row++, 1);
    m_opt.lbModemInit = new QLabel(QStringLiteral("Modem-Initstring :"), general);
    m_opt.edModemInit = new QLineEdit(general);
    generalGrid->addWidget(m_opt.lbModemInit, row, 0);
    generalGrid->addWidget(m_opt.edModemInit, row++, 1);
    // The note sits in column 1 of its own row, directly under the modem edit, and is enabled and
    // disabled together with it by showModemInit.
    m_opt.lbModemInitNote = new QLabel(QStringLiteral("(only with a modem)"), general);
    generalGrid->addWidget(m_opt.lbModemInitNote, row++, 1);
    m_opt.edSchedRes = new QLineEdit(general);
    generalGrid->addWidget(new QLabel(QStringLiteral("Scheduler Resolution (seconds)  :"), general), row, 0);
    generalGrid->addWidget(m_opt.edSchedRes, row++, 1);
    m_opt.cbSchedModemEnable = new QCheckBox(QStringLiteral("Enable Scheduler in Modem-Mode"), general);
    generalGrid->addWidget(m_opt.cbSchedModemEnable, row++, 0, 1, 2);
    m_opt.cbScanAlways = new QCheckBox(QStringLiteral("always a fresh Campusscan on startup"), general);
    generalGrid->addWidget(m_opt.cbScanAlways, row++, 0, 1, 2);
    m_opt.cbStartIoModul = new QCheckBox(QStringLiteral("Start ZarnServer-IOModul Service"), general);
    generalGrid->addWidget(m_opt.cbStartIoModul, row++, 0, 1, 2);
    m_opt.cbQuenta = new QCheckBox(QStringLiteral("allow Quenta-USB Device "), general);
    generalGrid->addWidget(m_opt.cbQuenta, row++, 0, 1, 2);
    m_opt.cbEtherKobs = new QCheckBox(QStringLiteral("allow Ethernet-Kobs"), general);
    generalGrid->addWidget(m_opt.cbEtherKobs, row++, 0, 1, 2);
    return generalGrid;
}

QWidget* OptionsPage::buildMailGroup(QWidget* general)
{
    auto* mail = new QGroupBox(general);
    auto* mailForm = new QFormLayout(mail);
    m_opt.cbSmtpEnabled = new QCheckBox(QStringLiteral("Send  e-mails (smtp-server required)"), mail);
    mailForm->addRow(m_opt.cbSmtpEnabled);
    m_opt.edSmtpServer = new QLineEdit(mail);
    m_opt.edSmtpUser = new QLineEdit(mail);
    m_opt.edSmtpPass = new QLineEdit(mail);
    // Only the password edit hides its text. mailSettings and Button1Click read it back as typed.
    m_opt.edSmtpPass->setEchoMode(QLineEdit::Password);
    m_opt.edSmtpFrom = new QLineEdit(mail);
    m_opt.edSmtpTo = new QLineEdit(mail);
    m_opt.edSmtpErrorNumbers = new QLineEdit(mail);
    mailForm->addRow(QStringLiteral("SMTP-Server:"), m_opt.edSmtpServer);
    mailForm->addRow(QStringLiteral("SMTP-User:"), m_opt.edSmtpUser);
    mailForm->addRow(QStringLiteral("SMTP-Password:"), m_opt.edSmtpPass);
    mailForm->addRow(QStringLiteral("Mail From :"), m_opt.edSmtpFrom);
    mailForm->addRow(QStringLiteral("Mail To,  multiple adresses separate with  ;  "), m_opt.edSmtpTo);
    mailForm->addRow(QStringLiteral("Send Mail if these  errornumbers occur :"), m_opt.edSmtpErrorNumbers);
    return mail;
}

QWidget* OptionsPage::buildMonitoringTab(QWidget* parent)
{
    auto* monitoring = new QWidget(parent);
    auto* monitoringLayout = new QHBoxLayout(monitoring);
    auto* left = new QVBoxLayout;
    left->addLayout(buildAliveForm(monitoring));
    left->addWidget(buildScanGroup(monitoring));
    left->addStretch();
    monitoringLayout->addLayout(left);
    monitoringLayout->addWidget(buildRepeatGroup(monitoring));
    return monitoring;
}

QLayout* OptionsPage::buildAliveForm(QWidget* monitoring)
{
    auto* monForm = new QFormLayout;
    m_opt.udAliveTimeout = new UpDownOnly(monitoring);
    // Range 0 to 40 seconds. udAliveTimeoutChangingEx multiplies it by 1000 for the monitor lists.
    m_opt.udAliveTimeout->setRange(0, 40);
    monForm->addRow(QStringLiteral("alive-timeout (sec.) :"), m_opt.udAliveTimeout);
    m_opt.udMinPosChange = spin(monitoring, 0, 30000);
    monForm->addRow(QStringLiteral("minimum position-change (mm) :"), m_opt.udMinPosChange);
    m_opt.cbMsgBrief = new QCheckBox(QStringLiteral("send also brief-message"), monitoring);
    monForm->addRow(m_opt.cbMsgBrief);
    m_opt.cbEmergencyCall = new QCheckBox(monitoring);
    monForm->addRow(QStringLiteral("use emergency-call detection:"), m_opt.cbEmergencyCall);
    m_opt.cbEmergencyCallLogic = new QComboBox(monitoring);
    // The item order gives the indexes 0, 1 and 2 that loadOptions clamps to and that
    // campusOptions and Button1Click store.
    m_opt.cbEmergencyCallLogic->addItems(
        {QStringLiteral("Auto"), QStringLiteral("Positive"), QStringLiteral("Negative")});
    monForm->addRow(QStringLiteral("emergency-call-logic:"), m_opt.cbEmergencyCallLogic);
    return monForm;
}

QWidget* OptionsPage::buildScanGroup(QWidget* monitoring)
{
    auto* scan = new QGroupBox(monitoring);
    auto* scanForm = new QFormLayout(scan);
    m_opt.udScanMaxKob = spin(scan, 1, 254);
    scanForm->addRow(QStringLiteral("scan Zarn-Bus from  KOB1 - KOB : "), m_opt.udScanMaxKob);
    m_opt.cbScanMaxVkt = new QComboBox(scan);
    // Letters A to H become indexes 0 to 7. The index, not the letter, is loaded and saved, so C
    // is stored as 2.
    for (char letter = 'A'; letter <= 'H'; ++letter)
        m_opt.cbScanMaxVkt->addItem(QString(QLatin1Char(letter)));
    scanForm->addRow(QStringLiteral("behind KOB's scan until VKT: "), m_opt.cbScanMaxVkt);
    m_opt.udScanRepeat = spin(scan, 0, 100);
    scanForm->addRow(QStringLiteral("Repeat Campusscan   :"), m_opt.udScanRepeat);
    m_opt.udDelayedScan = spin(scan, 0, 1000);
    scanForm->addRow(QStringLiteral("Delay (ms) between Kobs:"), m_opt.udDelayedScan);
    m_opt.cbScanHrwReset = new QCheckBox(QStringLiteral("Reset HRW before Filetransfer"), scan);
    scanForm->addRow(m_opt.cbScanHrwReset);
    return scan;
}

QWidget* OptionsPage::buildRepeatGroup(QWidget* monitoring)
{
    auto* repeat = new QGroupBox(QStringLiteral("Internal Message-Repeat Values:"), monitoring);
    auto* repeatForm = new QFormLayout(repeat);
    // Seven free-text edits in caption order. Save_BuscoreValues parses each one and falls back to
    // that index's default when parsing fails.
    for (int i = 0; i < 7; ++i) {
        m_opt.edRepeat[size_t(i)] = new QLineEdit(repeat);
        repeatForm->addRow(QString::fromLatin1(RepeatCaptions[i]), m_opt.edRepeat[size_t(i)]);
    }
    repeatForm->addRow(new QLabel(QStringLiteral("all values x 100 ms"), repeat));
    m_opt.Button3 = new QPushButton(QStringLiteral("Restore Defaults"), repeat);
    repeatForm->addRow(m_opt.Button3);
    m_opt.cbBuscoreDebug = new QCheckBox(QStringLiteral("Buscore in Debug-Mode (UDP-Log)"), repeat);
    repeatForm->addRow(m_opt.cbBuscoreDebug);
    m_opt.cbForceUdpDebug = new QCheckBox(QStringLiteral("Force internal UDP-Debug (recommended)"), repeat);
    repeatForm->addRow(m_opt.cbForceUdpDebug);
    return repeat;
}

QWidget* OptionsPage::buildFileOutputTab(QWidget* parent)
{
    auto* files = new QWidget(parent);
    auto* filesLayout = new QVBoxLayout(files);
    auto* filesForm = new QFormLayout;
    // WrapAllRows puts each long caption on its own line above its edit.
    filesForm->setRowWrapPolicy(QFormLayout::WrapAllRows);
    m_opt.edLiftLog_Path = new QLineEdit(files);
    m_opt.edLiftLog_File = new QLineEdit(files);
    m_opt.edHeartbeatFile = new QLineEdit(files);
    m_opt.udHeartbeatInterval = spin(files, 0, 1440);
    m_opt.edModemLogFile = new QLineEdit(files);
    filesForm->addRow(QStringLiteral("Directory for all LOGF_xxxxxxxxxxxx.dat files :"), m_opt.edLiftLog_Path);
    filesForm->addRow(QStringLiteral("1 Logfile for ALL Lifts (specify full filename):"), m_opt.edLiftLog_File);
    filesForm->addRow(QStringLiteral("Heartbeat-File :"), m_opt.edHeartbeatFile);
    filesForm->addRow(QStringLiteral("Write Interval (minutes, 0= do not write) :"), m_opt.udHeartbeatInterval);
    filesForm->addRow(QStringLiteral("Modem-Connection Logfile :"), m_opt.edModemLogFile);
    filesLayout->addLayout(filesForm);
    filesLayout->addStretch();
    return files;
}

QWidget* OptionsPage::buildEtherKobTab(QWidget* parent)
{
    auto* ether = new QWidget(parent);
    auto* etherLayout = new QHBoxLayout(ether);
    etherLayout->addWidget(buildEtherMap(ether));
    etherLayout->addLayout(buildEtherPingPanel(ether), 1);
    return ether;
}

QWidget* OptionsPage::buildEtherMap(QWidget* ether)
{
    // One row per KOB number, at row index kob - 1. Column 0 holds a caption and column 1 the
    // address the user types.
    m_opt.sgEtherMap = new QTableWidget(BuscoreSettings::KobCount, 2, ether);
    m_opt.sgEtherMap->horizontalHeader()->hide();
    m_opt.sgEtherMap->verticalHeader()->hide();
    m_opt.sgEtherMap->setColumnWidth(0, 90);
    m_opt.sgEtherMap->setColumnWidth(1, 140);
    m_opt.sgEtherMap->setMinimumWidth(260);
    for (int kob = 1; kob <= BuscoreSettings::KobCount; ++kob) {
        auto* caption =
            new QTableWidgetItem(kobRowUsable(kob) ? QStringLiteral("KOB %1 =").arg(kob) : QStringLiteral("Dont use!"));
        // With only ItemIsEnabled, the caption cell can be neither selected nor edited. The
        // address cells keep the default flags and stay editable.
        caption->setFlags(Qt::ItemIsEnabled);
        m_opt.sgEtherMap->setItem(kob - 1, 0, caption);
        // Every address cell gets an empty item, so item(kob - 1, 1) is never null when it is used
        // for loading, saving or pinging.
        m_opt.sgEtherMap->setItem(kob - 1, 1, new QTableWidgetItem());
    }
    return m_opt.sgEtherMap;
}

QLayout* OptionsPage::buildEtherPingPanel(QWidget* ether)
{
    auto* etherRight = new QVBoxLayout;
    auto* note = new QLabel(
        QStringLiteral(
            "every ethernetkob must have a logical KOB-Number. Here you can specify which IP-Adress has which "
            "kob-number. Every ethernetkob can be configured separately with an webbrowser. Click the "
            "button below to open the selected ethernet-kob in your default-webbrowser. The default port "
            "for communication is tcp-port 8001."),
        ether);
    note->setWordWrap(true);
    etherRight->addWidget(note);
    auto* etherButtons = new QHBoxLayout;
    m_opt.Button2 = new QPushButton(QStringLiteral("Open selected KOB in Webbrowser"), ether);
    m_opt.PingButton = new QPushButton(QStringLiteral("Ping-Test"), ether);
    etherButtons->addWidget(m_opt.Button2);
    etherButtons->addWidget(m_opt.PingButton);
    etherButtons->addStretch();
    etherRight->addLayout(etherButtons);
    m_opt.PingMemo = new QTextEdit(ether);
    m_opt.PingMemo->setReadOnly(true);
    etherRight->addWidget(m_opt.PingMemo);
    return etherRight;
}

QLayout* OptionsPage::buildSaveRow()
{
    m_opt.Button1 = new QPushButton(QStringLiteral("Save all Options"), this);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(m_opt.Button1);
    saveRow->addStretch();
    return saveRow;
}

void OptionsPage::buildPingTest()
{
    // The program comes from the window's environment. Each output line of the ping runner arrives
    // with a colour and is appended to the ping memo by AddColoredString.
    m_pingTest = new PingTest(this);
    m_pingTest->setProgram(m_window.environment().pingProgram);
    connect(m_pingTest, &PingTest::line, this, &OptionsPage::AddColoredString);
}

void OptionsPage::connectControls()
{
    connect(m_opt.Button1, &QPushButton::clicked, this, &OptionsPage::Button1Click);
    connect(m_opt.Button2, &QPushButton::clicked, this, &OptionsPage::Button2Click);
    connect(m_opt.Button3, &QPushButton::clicked, this, &OptionsPage::Button3Click);
    connect(m_opt.PingButton, &QPushButton::clicked, this, &OptionsPage::PingButtonClick);
    // The recorder button is handled by the main window, not by this page.
    connect(m_opt.btnLaunchZarnRecorder, &QPushButton::clicked, &m_window, &TForm1::btnLaunchZarnRecorderClick);
    // Every change of the spin box is applied to the running daemon at once, even without saving.
    // loadOptions blocks this signal while it fills the box.
    connect(m_opt.udAliveTimeout, &QSpinBox::valueChanged, this, &OptionsPage::udAliveTimeoutChangingEx);
    // The event mails use the account as it stands in the edits.
    for (QLineEdit* edit : {m_opt.edSmtpServer, m_opt.edSmtpUser, m_opt.edSmtpPass, m_opt.edSmtpFrom, m_opt.edSmtpTo})
        connect(edit, &QLineEdit::textChanged, this, [this] {
            // Each keystroke in these five edits pushes the whole account to the database, if one
            // exists. The error numbers edit is not in the list and reaches the database only
            // through Button1Click.
            if (ServerDatabase* database = m_window.Database())
                database->SetMailSettings(mailSettings());
        });
}

void OptionsPage::loadOptions(const ServerSettings& settings)
{
    // The blocker lasts until the function returns, so setting the alive timeout below does not
    // call udAliveTimeoutChangingEx while loading.
    const QSignalBlocker alive(m_opt.udAliveTimeout);
    m_opt.cbStartRecorder->setChecked(settings.startRecorder());
    m_opt.cbSmtpEnabled->setChecked(settings.smtpEnabled());
    m_opt.edSmtpServer->setText(settings.smtpServer());
    m_opt.edSmtpUser->setText(settings.smtpUser());
    m_opt.edSmtpPass->setText(settings.smtpPass());
    m_opt.edSmtpFrom->setText(settings.smtpMailFrom());
    m_opt.edSmtpTo->setText(settings.smtpMailTo());
    m_opt.edSmtpErrorNumbers->setText(settings.smtpErrorNumbers());
    m_opt.udScanMaxKob->setValue(settings.optScanMaxKob());
    m_opt.udScanRepeat->setValue(settings.optScanRepeat());
    m_opt.udDelayedScan->setValue(settings.optDelayedScan());
    m_opt.cbScanHrwReset->setChecked(settings.optScanHrwReset());
    m_opt.cbScanAlways->setChecked(settings.optScanAlways());
    // The stored index is clamped into the combo's range, so 9 loads as 7 (H) and -1 as 0 (A).
    m_opt.cbScanMaxVkt->setCurrentIndex(qBound(0, settings.optScanMaxVkt(), 7));
    m_opt.udAliveTimeout->setValue(settings.optAliveTimeout());
    m_opt.cbAutoQuit->setChecked(settings.optAutoQuit());
    m_opt.cbMsgBrief->setChecked(settings.optMsgBrief());
    m_opt.cbEmergencyCall->setChecked(settings.optEmergencyCall());
    // Same clamp, to the three logic entries 0 to 2.
    m_opt.cbEmergencyCallLogic->setCurrentIndex(qBound(0, settings.optEmergencyCallLogic(), 2));
    m_opt.edLiftLog_Path->setText(settings.liftLogPath());
    m_opt.edLiftLog_File->setText(settings.liftLogFile());
    m_opt.edModemLogFile->setText(settings.modemLogFile());
    m_opt.cbStartIoModul->setChecked(settings.startIoModul());
    m_opt.cbRawMode->setChecked(settings.rawMode());
    m_opt.udMinPosChange->setValue(settings.minPosChange());
    m_opt.edHeartbeatFile->setText(settings.heartbeatFile());
    m_opt.udHeartbeatInterval->setValue(settings.heartbeatInterval());
    // The scheduler resolution is stored as an int but edited as text, which campusOptions and
    // Button1Click parse back with toIntDef.
    m_opt.edSchedRes->setText(QString::number(settings.schedRes()));
    m_opt.cbSchedModemEnable->setChecked(settings.schedModemEnable());
    m_opt.cbForceUdpDebug->setChecked(settings.forceKernelUdpDebug());
    // The buscore values come from their own ini file and are loaded after the ServerSettings
    // values.
    Load_BuscoreValues();
}

// Collects the campus-related controls into a CampusOptions for Campus()->SetOptions. It is called
// on each save and on each alive timeout change.
CampusOptions OptionsPage::campusOptions() const
{
    CampusOptions options;
    options.scanAlways = m_opt.cbScanAlways->isChecked();
    options.delayedScan = m_opt.udDelayedScan->value();
    options.scanRepeat = m_opt.udScanRepeat->value();
    options.scanMaxVkt = m_opt.cbScanMaxVkt->currentIndex();
    options.scanMaxKob = m_opt.udScanMaxKob->value();
    options.scanHrwReset = m_opt.cbScanHrwReset->isChecked();
    options.aliveTimeout = m_opt.udAliveTimeout->value();
    options.emergencyCall = m_opt.cbEmergencyCall->isChecked();
    options.emergencyCallLogic = m_opt.cbEmergencyCallLogic->currentIndex();
    options.smtpEnabled = m_opt.cbSmtpEnabled->isChecked();
    // Text that toIntDef cannot parse, an empty edit included, gives a resolution of 0.
    options.schedRes = ProtocolCommand::toIntDef(m_opt.edSchedRes->text().trimmed().toLatin1(), 0);
    options.schedModemEnable = m_opt.cbSchedModemEnable->isChecked();
    options.programFolder = m_window.environment().programFolder;
    return options;
}

// When a modem is not allowed, the edit and its two labels are disabled and the edit keeps its old
// text.
void OptionsPage::showModemInit(bool allowed, const QString& init)
{
    m_opt.edModemInit->setEnabled(allowed);
    m_opt.lbModemInit->setEnabled(allowed);
    m_opt.lbModemInitNote->setEnabled(allowed);
    if (allowed)
        m_opt.edModemInit->setText(init.trimmed());
}

QString OptionsPage::mailErrorNumbers() const
{
    return m_opt.edSmtpErrorNumbers->text();
}

bool OptionsPage::emergencyCallDetection() const
{
    return m_opt.cbEmergencyCall->isChecked();
}

QString OptionsPage::heartbeatFile() const
{
    return m_opt.edHeartbeatFile->text().trimmed();
}

int OptionsPage::heartbeatIntervalMinutes() const
{
    return m_opt.udHeartbeatInterval->value();
}

int OptionsPage::aliveTimeoutSeconds() const
{
    return m_opt.udAliveTimeout->value();
}

void OptionsPage::setRawMode(bool on)
{
    m_opt.cbRawMode->setChecked(on);
}

// The values go in the order server, user, password, from, to, which must match the order
// MailSettings takes them in.
MailSettings OptionsPage::mailSettings() const
{
    return {m_opt.edSmtpServer->text(), m_opt.edSmtpUser->text(), m_opt.edSmtpPass->text(), m_opt.edSmtpFrom->text(),
            m_opt.edSmtpTo->text()};
}

// Saves the general settings, then the buscore ini, and then applies the values that can change
// while the server runs.
void OptionsPage::Button1Click()
{
    ServerSettings settings;
    settings.setOptScanMaxKob(m_opt.udScanMaxKob->value());
    settings.setOptScanRepeat(m_opt.udScanRepeat->value());
    settings.setOptDelayedScan(m_opt.udDelayedScan->value());
    settings.setOptScanHrwReset(m_opt.cbScanHrwReset->isChecked());
    settings.setOptScanMaxVkt(m_opt.cbScanMaxVkt->currentIndex());
    settings.setOptAliveTimeout(m_opt.udAliveTimeout->value());
    settings.setOptAutoQuit(m_opt.cbAutoQuit->isChecked());
    settings.setOptMsgBrief(m_opt.cbMsgBrief->isChecked());
    settings.setStartRecorder(m_opt.cbStartRecorder->isChecked());
    settings.setOptEmergencyCall(m_opt.cbEmergencyCall->isChecked());
    settings.setOptEmergencyCallLogic(m_opt.cbEmergencyCallLogic->currentIndex());
    settings.setRawMode(m_opt.cbRawMode->isChecked());
    settings.setMinPosChange(m_opt.udMinPosChange->value());
    settings.setHeartbeatFile(m_opt.edHeartbeatFile->text());
    settings.setHeartbeatInterval(m_opt.udHeartbeatInterval->value());
    settings.setSchedRes(ProtocolCommand::toIntDef(m_opt.edSchedRes->text().trimmed().toLatin1(), 0));
    settings.setSchedModemEnable(m_opt.cbSchedModemEnable->isChecked());
    settings.setLiftLogPath(m_opt.edLiftLog_Path->text());
    settings.setLiftLogFile(m_opt.edLiftLog_File->text());
    settings.setModemLogFile(m_opt.edModemLogFile->text());
    settings.setOptScanAlways(m_opt.cbScanAlways->isChecked());
    settings.setForceKernelUdpDebug(m_opt.cbForceUdpDebug->isChecked());
    settings.setStartIoModul(m_opt.cbStartIoModul->isChecked());
    settings.setSmtpEnabled(m_opt.cbSmtpEnabled->isChecked());
    settings.setSmtpServer(m_opt.edSmtpServer->text());
    settings.setSmtpUser(m_opt.edSmtpUser->text());
    settings.setSmtpPass(m_opt.edSmtpPass->text());
    settings.setSmtpMailFrom(m_opt.edSmtpFrom->text());
    settings.setSmtpMailTo(m_opt.edSmtpTo->text());
    settings.setSmtpErrorNumbers(m_opt.edSmtpErrorNumbers->text());
    // The modem init string is stored for the window's port, and only when a modem is allowed.
    if (m_window.modemAllowed())
        settings.setModemInit(m_window.port(), m_opt.edModemInit->text());
    QString error;
    // A failed save is only logged. The buscore values and the runtime changes below still go
    // ahead.
    if (!settings.save(&error))
        m_window.AddServerLog(QStringLiteral("Cannot save %1: %2").arg(settings.path(), error));
    Save_BuscoreValues();

    // What takes effect at once.
    if (m_opt.cbStartIoModul->isChecked())
        m_window.TimerService()->start();
    else
        m_window.TimerService()->stop();
    if (ServerDatabase* database = m_window.Database()) {
        // The error numbers are passed as the raw edit text, in a one-element list.
        database->SetMailEventIds({m_opt.edSmtpErrorNumbers->text()});
        database->SetMailSettings(mailSettings());
    }
    m_window.applyHeartbeatTimer();
    // Without a daemon, only the files, the IO service timer, the database and the heartbeat timer
    // are updated.
    if (TTcpDaemon* daemon = m_window.Daemon()) {
        daemon->setMinPosChange(m_opt.udMinPosChange->value());
        daemon->SetRawMode(m_opt.cbRawMode->isChecked());
        daemon->setAutoQuit(m_opt.cbAutoQuit->isChecked());
        daemon->setMsgBrief(m_opt.cbMsgBrief->isChecked());
        daemon->Campus()->SetOptions(campusOptions());
        // A blank modem init string is never passed to the daemon's setModemInit.
        if (m_window.modemAllowed() && !m_opt.edModemInit->text().trimmed().isEmpty())
            daemon->setModemInit(m_opt.edModemInit->text());
    }
}

// Applies a new alive timeout without saving it. Seconds become milliseconds for all four monitor
// lists, so 15 becomes 15000, and the campus options are sent again. Nothing happens when there is
// no daemon.
void OptionsPage::udAliveTimeoutChangingEx(int value)
{
    TTcpDaemon* daemon = m_window.Daemon();
    if (!daemon)
        return;
    for (TSrvMonList* list : {daemon->LiftList(), daemon->KeypadList(), daemon->GroupList(), daemon->EscalatorList()})
        list->SetAliveTimeout(value * 1000);
    daemon->Campus()->SetOptions(campusOptions());
}

// Resets only the seven repeat edits to their defaults. Nothing is written until Button1Click.
void OptionsPage::Button3Click()
{
    for (int i = 0; i < 7; ++i)
        m_opt.edRepeat[size_t(i)]->setText(QString::number(BuscoreSettings::repeatDefault(i)));
}

void OptionsPage::Load_BuscoreValues()
{
    const QString path = ServerSettings::buscoreIniPath();
    // Without the ini file, the Quenta, Ethernet, map, repeat and debug controls keep their
    // current contents.
    if (!QFileInfo::exists(path))
        return;
    const BuscoreSettings buscore(path);
    // Quenta shows as checked only when both the UDP flag and the UDP-Quenta flag are on in the
    // file.
    m_opt.cbQuenta->setChecked(buscore.udpEnabled() && buscore.udpQuenta());
    m_opt.cbEtherKobs->setChecked(buscore.tcpEnabled());
    for (int kob = 1; kob <= BuscoreSettings::KobCount; ++kob)
        m_opt.sgEtherMap->item(kob - 1, 1)->setText(buscore.kobMapping(kob));
    for (int i = 0; i < BuscoreSettings::RepeatCount; ++i)
        m_opt.edRepeat[size_t(i)]->setText(QString::number(buscore.repeat(i)));
    m_opt.cbBuscoreDebug->setChecked(buscore.udpLogEnabled());
}

void OptionsPage::Save_BuscoreValues()
{
    const QString path = ServerSettings::buscoreIniPath();
    // Writes only to an ini file that already exists. This function never creates one.
    if (!QFileInfo::exists(path))
        return;
    BuscoreSettings buscore(path);
    // The single Quenta box drives both UDP flags. A file with UDP on but Quenta off loads as
    // unchecked and is then saved with both flags off.
    buscore.setUdpEnabled(m_opt.cbQuenta->isChecked());
    buscore.setUdpQuenta(m_opt.cbQuenta->isChecked());
    buscore.setTcpEnabled(m_opt.cbEtherKobs->isChecked());
    for (int kob = 1; kob <= BuscoreSettings::KobCount; ++kob)
        buscore.setKobMapping(kob, m_opt.sgEtherMap->item(kob - 1, 1)->text());
    for (int i = 0; i < BuscoreSettings::RepeatCount; ++i)
        buscore.setRepeat(i, ProtocolCommand::toIntDef(m_opt.edRepeat[size_t(i)]->text().trimmed().toLatin1(),
                                                       BuscoreSettings::repeatDefault(i)));
    buscore.setUdpLogEnabled(m_opt.cbBuscoreDebug->isChecked());
    buscore.save();
}

void OptionsPage::Button2Click()
{
    // The current item may be any cell of the map. Only text that PingTest::isValidHost accepts is
    // opened.
    const QTableWidgetItem* item = m_opt.sgEtherMap->currentItem();
    const QString address = item ? item->text().trimmed() : QString();
    // Only a host name or an address goes to the browser, nothing that could
    // name another scheme, a path or a local file.
    if (address.isEmpty() || !PingTest::isValidHost(address)) {
        m_window.showMessage(QStringLiteral("Please select a valid KOB"));
        return;
    }
    // The URL carries only the http scheme and the host, with no port or path.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address);
    // An openUrl hook in the window's environment takes priority over the desktop service.
    if (m_window.environment().openUrl)
        m_window.environment().openUrl(url);
    else
        QDesktopServices::openUrl(url);
}

// Clears the memo and passes each non-empty address of a usable row to the ping runner as a (KOB,
// address) pair, in KOB order.
void OptionsPage::PingButtonClick()
{
    m_opt.PingMemo->clear();
    QList<QPair<int, QString>> targets;
    for (int kob = 1; kob <= BuscoreSettings::KobCount; ++kob) {
        const QString address = m_opt.sgEtherMap->item(kob - 1, 1)->text().trimmed();
        if (kobRowUsable(kob) && !address.isEmpty())
            targets.append({kob, address});
    }
    m_pingTest->start(targets);
}

// Appends the text as a new paragraph in 9-point Tahoma in the given colour.
void OptionsPage::AddColoredString(const QString& text, const QColor& color)
{
    QTextCursor cursor(m_opt.PingMemo->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setFont(QFont(QStringLiteral("Tahoma"), 9));
    format.setForeground(color);
    // A block break is inserted only when the memo already has text, so the first line has no
    // empty line above it.
    if (!m_opt.PingMemo->document()->isEmpty())
        cursor.insertBlock();
    cursor.insertText(text, format);
    // Puts the memo's own cursor after the new text and repaints the viewport.
    m_opt.PingMemo->setTextCursor(cursor);
    m_opt.PingMemo->viewport()->update();
}

} // namespace server
