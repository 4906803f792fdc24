#pragma once

#include <QString>
#include <QStringList>

#include "shared/IniFile.h"

namespace client {

// The client settings file Skyvane.ini. Each reader opens it, reads and lets it
// go again; no part of the program holds it open. It holds the database password
// and the users' password hashes, so every save leaves it readable by its owner only.
class SkyvaneSettings
{
public:
    static constexpr int DefaultDemoPort = 3000;
    // Server list entries 1..MaxServers are looked at.
    static constexpr int MaxServers = 40;

    // <common application data>/Brightmoor/Skyvane-Client, without a trailing '/'.
    static QString folder();
    static QString path();

    // Opens the file at path().
    SkyvaneSettings();
    explicit SkyvaneSettings(const QString& path);

    IniFile& ini() { return m_ini; }
    const IniFile& ini() const { return m_ini; }

    // Why a file that exists could not be read; '' when it was read or is missing.
    QString loadError() const { return m_ini.loadError(); }
    bool save(QString* error = nullptr) const { return m_ini.save(error); }
    // Saves; a file that cannot be written is logged with what was to be stored.
    bool saveOrLog(const char* what) const;

    // Where a key's reader and the settings dialog disagree on the default, the
    // reader acts as if the key said Reader, and the dialog shows Dialog for a
    // missing key (and stores it on OK).
    enum class DefaultOf { Reader, Dialog };

    // [GENERAL] LANGUAGE: the language code, '' = the system's choice.
    QString language() const;
    void setLanguage(const QString& code);

    // [DEMOSERVER] PORT, [DEMOSERVER] STARTBEFORE, [SERVER] STARTBEFORE.
    int demoServerPort() const;
    QString demoServerStartBefore() const;
    QString serverStartBefore() const;

    // [SERVERLIST] HOST<n>, PORT<n>, NAME<n>; "-" when missing.
    QString serverHost(int n) const;
    QString serverPort(int n) const;
    QString serverName(int n) const;
    // Empties [SERVERLIST]; entries are then written from 1 without gaps.
    void clearServerList();
    void setServer(int n, const QString& host, const QString& port, const QString& name);

    // [GENERAL] DB, DB_USER, DB_PASS: the database path, user and password. The
    // password goes to the connection only, never to a log or a window.
    QString database() const;
    QString databaseUser() const;
    QString databasePassword() const;

    // [GENERAL] LoginMode: 1 = users must log in.
    int loginMode(DefaultOf of = DefaultOf::Reader) const;
    void setLoginMode(bool on);
    // [GENERAL] LoginName: the name last logged in with, as typed.
    QString loginName() const;
    void setLoginName(const QString& name);
    // [GENERAL] Flag: the rights mask as stored, hexadecimal text.
    QString flag() const;

    // [USER]: the names and the record of a name (looked up lower-cased), blanks
    // around it dropped; '' when there is none.
    QStringList userNames() const;
    QString userRecord(const QString& name) const;
    void setUserRecord(const QString& name, const QString& record);
    // Empties [USER].
    void clearUsers();

    // --- The main window's [GENERAL] keys
    // ShowZarnServerConnectError, AUTODIAL, CampusDoubleClickGotoLift, SHOWSPLASH,
    // AlarmSoundInit, UseDestCall, AutoDeleteCritEvents (seconds).
    bool showConnectError() const;
    void setShowConnectError(bool on);
    bool autoDial(DefaultOf of = DefaultOf::Reader) const;
    void setAutoDial(bool on);
    bool campusDoubleClickGotoLift() const;
    void setCampusDoubleClickGotoLift(bool on);
    bool showSplash() const;
    void setShowSplash(bool on);
    bool alarmSoundInit(DefaultOf of = DefaultOf::Reader) const;
    void setAlarmSoundInit(bool on);
    void setAlarmSound(bool on);
    bool useDestCall() const;
    void setUseDestCall(bool on);
    static constexpr int DefaultAutoDeleteSeconds = 20;
    int autoDeleteCritEvents() const;
    void setAutoDeleteCritEvents(int seconds);
    // DBFetchAll: the recording list fetches all its rows at once.
    bool dbFetchAll() const;
    void setDbFetchAll(bool on);
    // THEME: the toolbar theme's name.
    QString theme() const;
    void setTheme(const QString& name);
    // The largest coordinate and size a window can have on any screen (the X
    // protocol carries them in 16 bits). The window's place and the tree's
    // width are read within it, so that no sum of them leaves the int range.
    static constexpr int MaxScreenExtent = 32767;

    // SCREEN_TOP, SCREEN_LEFT, SCREEN_WIDTH, SCREEN_HEIGHT; a width of -1 means
    // maximised. Read within +-MaxScreenExtent; sizes are not negative, but -1
    // stays -1.
    struct ScreenGeometry
    {
        int top = 0;
        int left = 0;
        int width = -1;
        int height = 0;
    };
    ScreenGeometry screen() const;
    void setScreen(const ScreenGeometry& geometry);
    // DEVICETREE_WIDTH: the project tree panel's width, -1 = as laid out; read
    // within 0..MaxScreenExtent otherwise.
    int deviceTreeWidth() const;
    void setDeviceTreeWidth(int width);
    // LOADLASTPROJECT and LASTPROJECT: the folder name of the project opened last.
    bool loadLastProject(DefaultOf of = DefaultOf::Reader) const;
    void setLoadLastProject(bool on);
    QString lastProject() const;
    void setLastProject(const QString& name);
    // VIP_MODE: the parameter of the VIP mode command, "4" by default.
    QString vipMode() const;
    void setVipMode(const QString& value);
    // DIRVKTEDIT: the controller editor's folder as written, '' when missing.
    QString dirVktEdit() const;
    // [MENU_ESCALATOR_TYP1] <n>: "caption;command", '' when missing.
    QString escalatorMenuEntry(int n) const;
    // DEFAULT_COLOR_SINGLE and DEFAULT_COLOR_GROUP as written ("$" and hex digits,
    // a TColor32 $AARRGGBB). The reader's defaults have alpha 0, the dialog's $FF.
    QString defaultColorSingle(DefaultOf of = DefaultOf::Reader) const;
    QString defaultColorGroup(DefaultOf of = DefaultOf::Reader) const;
    void setDefaultColorSingle(const QString& text);
    void setDefaultColorGroup(const QString& text);

    // --- The alarm's [GENERAL] keys, read each time the alarm is raised
    // AlarmSound: the switch of the "Alarm" item; AlarmSoundLoop: the sound
    // repeats until the alarm ends; AlarmDialog: every failure shows the notice;
    // AlarmWav: the sound file's name in folder().
    bool alarmSound() const;
    bool alarmSoundLoop() const;
    bool alarmDialog() const;
    QString alarmWav() const;
    void setAlarmSoundLoop(bool on);
    void setAlarmDialog(bool on);
    void setAlarmWav(const QString& name);

    // [AUTOLOGIN] USER and PASS: the automatic log-in. The password is never logged or shown.
    QString autoLoginUser() const;
    QString autoLoginPassword() const;

private:
    IniFile m_ini;
};

} // namespace client
