#pragma once

#include <QDialog>

#include "client/core/MonitorWindows.h"

class QDialogButtonBox;
class QTabWidget;

namespace client {

class AlarmSound;
class SettingsBasicPage;
class SettingsServerPage;
class SettingsUserPage;
class SkyvaneSettings;
class TMainForm;
struct SettingsRefusal;

// "Skyvane-Settings": edits Skyvane.ini. OK writes the file and applies the
// values to the main window at once; Cancel writes nothing, but a language
// chosen meanwhile stays in force, as it was applied when chosen.
class TfrmEinstellungen : public QDialog, public AbstractModalDialog
{
    Q_OBJECT

public:
    explicit TfrmEinstellungen(TMainForm* MainForm);
    ~TfrmEinstellungen() override;

    bool Execute() override;

    void LoadSettings();
    // Writes and applies; false (and the dialog stays) when the values cannot
    // be stored as they are (the first reason is told, on its page), or when the
    // operator answers No to users that log in without a password.
    bool Store();

    SettingsBasicPage* BasicPage() const { return m_basic; }
    SettingsServerPage* ServerPage() const { return m_servers; }
    SettingsUserPage* UserPage() const { return m_users; }
    QTabWidget* PageControl1() const { return m_pages; }
    AlarmSound* SoundPlayer() const { return m_sound; }

public slots:
    void btnOKClick();
    void btnPlaySoundClick();
    void cbLanguageChange();
    // Visible only while the database module is connected; runs a script on its connection.
    void btnDatabaseScriptClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void retranslateUi();
    void applyToMainForm(const SkyvaneSettings& settings);
    void showRefusal(const SettingsRefusal& Refusal);
    bool confirmUsersWithoutPassword(const SkyvaneSettings& Settings);

    TMainForm* m_mainForm = nullptr;
    QTabWidget* m_pages = nullptr;
    SettingsBasicPage* m_basic = nullptr;
    SettingsServerPage* m_servers = nullptr;
    SettingsUserPage* m_users = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    AlarmSound* m_sound = nullptr;
};

} // namespace client
