/*
 * A settings dialog with three tab pages: basic, servers and users. On every show, a
 * default-constructed SkyvaneSettings is given to each page's load. On OK, each page's store fills
 * a new SkyvaneSettings, which SettingsCheck must pass before it is saved. After saving, values go
 * to the database module and the main form, and the login mode is applied. Buttons on the basic
 * page play the chosen sound, switch the language at once and open the SQL script dialog.
 */
#include "client/forms/settings/TfrmEinstellungen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/settings/ColorBox.h"
#include "client/forms/FormTools.h"
#include "client/forms/notices/TfrmLogin.h"
#include "client/forms/settings/SettingsBasicPage.h"
#include "client/forms/settings/SettingsCheck.h"
#include "client/forms/settings/SettingsServerPage.h"
#include "client/forms/settings/SettingsUserPage.h"
#include "client/forms/TMainForm.h"
#include "client/forms/settings/TSqlScriptDialog.h"
#include "client/visual/Color32.h"

namespace client {

TfrmEinstellungen::TfrmEinstellungen(TMainForm* MainForm) : QDialog(MainForm), m_mainForm(MainForm)
{
    setObjectName(QStringLiteral("frmEinstellungen"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // Tab indices 0, 1 and 2 follow this order; retranslateUi relies on it for setTabText.
    m_basic = new SettingsBasicPage(m_pages);
    m_servers = new SettingsServerPage(m_pages);
    m_users = new SettingsUserPage(m_pages);
    m_pages->addTab(m_basic, QString());
    m_pages->addTab(m_servers, QString());
    m_pages->addTab(m_users, QString());
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(m_buttons);
    m_sound = new AlarmSound(this);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &TfrmEinstellungen::btnOKClick);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_basic->btnPlaySound, &QPushButton::clicked, this, &TfrmEinstellungen::btnPlaySoundClick);
    connect(m_basic->btnDatabaseScript, &QPushButton::clicked, this, &TfrmEinstellungen::btnDatabaseScriptClick);
    // The signal also fires when the index changes in code. cbLanguageChange therefore compares
    // against the current language before switching.
    connect(m_basic->cbLanguage, &QComboBox::currentIndexChanged, this, &TfrmEinstellungen::cbLanguageChange);
    FormCreate();
}

TfrmEinstellungen::~TfrmEinstellungen()
{
    // The registry entry is cleared only while it still points to this dialog, so an entry for
    // another instance stays. monitorWindows() is changed on a copy and written back.
    if (monitorWindows().frmSettings == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmSettings = nullptr;
        setMonitorWindows(windows);
    }
}

void TfrmEinstellungen::FormCreate()
{
    retranslateUi();
    applyFormColor(this, ThemeColor);
    // The active tab navy with white text, the others in the theme's face colour.
    const QColor face = toQColor(ThemeColor);
    // %1 becomes the face colour's "#rrggbb" name.
    m_pages->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { background: %1; padding: 4px 12px; }"
                                                    "QTabBar::tab:selected { background: navy; color: white; }")
                                         .arg(face.name()));
    resize(960, 620);
}

void TfrmEinstellungen::retranslateUi()
{
    setWindowTitle(tr("Skyvane-Settings"));
    m_pages->setTabText(0, tr("Basic Settings"));
    m_pages->setTabText(1, tr("Available Zarn-Server(s)"));
    m_pages->setTabText(2, tr("User Administration"));
    m_basic->retranslateUi();
    m_servers->retranslateUi();
    m_users->retranslateUi();
}

void TfrmEinstellungen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TfrmEinstellungen::showEvent(QShowEvent* event)
{
    // The settings are reread before the dialog appears. Values edited and then cancelled are
    // therefore gone at the next showing.
    FormShow();
    centreOnMainForm(this);
    QDialog::showEvent(event);
}

void TfrmEinstellungen::FormShow()
{
    LoadSettings();
    // The button's visibility is decided only at show time. btnDatabaseScriptClick checks the
    // connection again.
    m_basic->btnDatabaseScript->setVisible(EleDB && EleDB->Connected());
}

bool TfrmEinstellungen::Execute()
{
    // Each Execute opens on the first tab, whichever was last shown.
    m_pages->setCurrentIndex(0);
    return exec() == QDialog::Accepted;
}

void TfrmEinstellungen::LoadSettings()
{
    const SkyvaneSettings settings;
    m_basic->load(settings);
    m_servers->load(settings);
    m_users->load(settings);
}

void TfrmEinstellungen::btnOKClick()
{
    if (Store())
        accept();
}

// Nothing is written until both checks pass. On a refusal or a No, the file and the main window
// stay untouched, and btnOKClick leaves the dialog open.
bool TfrmEinstellungen::Store()
{
    // Judged on what would be written, as the programs reading the file will see it.
    SkyvaneSettings settings;
    m_basic->store(settings);
    m_servers->store(settings);
    m_users->store(settings);
    // Only the first refusal is shown, on the page it concerns.
    if (const SettingsRefusal refusal = SettingsCheck::FirstRefusal(settings)) {
        showRefusal(refusal);
        return false;
    }
    if (!confirmUsersWithoutPassword(settings)) {
        // The user page is brought forward so the operator sees the rows in question.
        m_pages->setCurrentWidget(m_users);
        return false;
    }
    settings.saveOrLog("the settings");
    applyToMainForm(settings);
    // Rights follow at once: a restricted user must not stay once the administration is off.
    ApplyLoginMode(settings);
    return true;
}

void TfrmEinstellungen::showRefusal(const SettingsRefusal& Refusal)
{
    if (Refusal.page == SettingsRefusal::Page::Servers) {
        m_pages->setCurrentWidget(m_servers);
        // topLevelItem returns null for a row out of range, and then no row is selected.
        if (QTreeWidgetItem* row = m_servers->VTServer()->topLevelItem(Refusal.row))
            m_servers->VTServer()->setCurrentItem(row);
    } else {
        m_pages->setCurrentWidget(m_users);
    }
    QMessageBox::warning(this, windowTitle(), Refusal.message);
}

bool TfrmEinstellungen::confirmUsersWithoutPassword(const SkyvaneSettings& Settings)
{
    // "Add User" makes a user with the empty password; given rights, that name
    // logs in by itself. The operator may mean it, so this asks and refuses nothing.
    const QStringList users = SettingsCheck::UsersWithoutPassword(Settings);
    if (users.isEmpty())
        return true;
    const QString question =
        tr("These users hold rights and log in without a password: %1.").arg(users.join(QStringLiteral(", "))) +
        QStringLiteral("\r\n") + tr("Save the settings anyway?");
    return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TfrmEinstellungen::applyToMainForm(const SkyvaneSettings& settings)
{
    // Fetch-all reaches the database module even when no main form is set.
    if (EleDB)
        EleDB->SetFetchAll(settings.dbFetchAll());
    if (!m_mainForm)
        return;
    m_mainForm->SetShowConnectError(settings.showConnectError());
    // The default colours come from the page's colour boxes rather than from the settings object.
    // They are converted through their RGB value.
    m_mainForm->SetDefaultColorSingle(fromRgb(m_basic->ColorBoxSingle->color().rgb()));
    m_mainForm->SetDefaultColorGroup(fromRgb(m_basic->ColorBoxGroup->color().rgb()));
    m_mainForm->SetUseDestCall(settings.useDestCall());
    m_mainForm->SetAutoDial(settings.autoDial());
    m_mainForm->SetDblClickGotoLift(settings.campusDoubleClickGotoLift());
    m_mainForm->SetAutoDeleteCritEvents(settings.autoDeleteCritEvents());
}

void TfrmEinstellungen::btnPlaySoundClick()
{
    const QString file = m_basic->ChosenWavFile();
    // With no WAV file chosen, nothing is played.
    if (!file.isEmpty())
        m_sound->Play(file, false);
}

void TfrmEinstellungen::cbLanguageChange()
{
    const QString code = m_basic->cbLanguage->currentText();
    // Reselecting the language already in force, or an empty entry, changes nothing.
    if (!code.isEmpty() && code != CurrentLanguage())
        ChangeLanguage(code);
}

void TfrmEinstellungen::btnDatabaseScriptClick()
{
    // The connection may have ended since the dialog was shown.
    if (!EleDB || !EleDB->Connected())
        return;
    // The dialog is modal and lives on the stack, so it is destroyed when exec returns.
    TSqlScriptDialog dialog(EleDB->ConnectionName(), this);
    dialog.exec();
}

} // namespace client
