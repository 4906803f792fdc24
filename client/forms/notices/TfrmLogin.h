#pragma once

#include <functional>

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace client {

class SkyvaneSettings;

// The log-in dialog of the built-in user administration. It checks the typed
// name and password through CheckLogin and shows the outcome on its panel:
// green with "OK" before it closes, red with "Invalid !" while it stays open.
// Both outcomes hold the main thread for a moment so the user can read them.
class TfrmLogin : public QDialog
{
    Q_OBJECT

public:
    // How the outcome's pause holds the thread; the default sleeps.
    using Pause = std::function<void(int ms)>;

    // The modal result of "Quit program".
    static constexpr int QuitResult = 3;
    static constexpr int AutoLoginDelayMs = 500;
    static constexpr int AcceptedPauseMs = 1000;
    static constexpr int RejectedPauseMs = 1500;

    // IniFile must outlive the dialog.
    explicit TfrmLogin(SkyvaneSettings& IniFile, QWidget* parent = nullptr);

    // With AutoLogin, showing the dialog logs the [AUTOLOGIN] user in on its own.
    void setAutoLogin(bool AutoLogin) { this->AutoLogin = AutoLogin; }
    // Without it "Cancel" is disabled: the first log-in has only "Login" and "Quit program".
    void setAllowCancel(bool AllowCancel);
    // Fills the name (the last one logged in with) and puts the focus where typing goes on.
    void setLoginName(const QString& Name);
    QString loginName() const;

    void setPause(Pause pause);

public slots:
    void btnLoginClick();
    void TimerAutoLoginTimer();
    // Either edit gaining the focus: the last "Invalid !" is no longer news.
    void edNameEnter();

    // Escape and the window's close go through here: they cancel only where "Cancel" could.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retranslateUi();
    void setPanelColour(const QColor* colour);

    SkyvaneSettings& IniFile;
    bool AutoLogin = false;
    Pause m_pause;

    QFrame* Panel1 = nullptr;
    QLabel* lbName = nullptr;
    QLabel* lbPassword = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbGueltig = nullptr;
    QLabel* lbUngueltig = nullptr;
    QPushButton* btnLogin = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnQuit = nullptr;
    QTimer* TimerAutoLogin = nullptr;
};

// Logs a user in at start (AllowCancel false, AutoLogin true) or on demand (true,
// false). False means "quit the program": the user chose "Quit program". Without
// user administration the user is "admin" with the rights mask. The main window
// learns of the outcome through the hooks below.
bool Login(bool AllowCancel, bool AutoLogin, QWidget* parent = nullptr);
// The same with the settings file at settingsPath.
bool Login(bool AllowCancel, bool AutoLogin, const QString& settingsPath, QWidget* parent = nullptr);

// The LoginMode the settings dialog stored, applied at once: the "Login" item
// shows exactly with the user administration; without it the user is "admin"
// with the rights mask, as Login makes it, whoever had logged in before.
void ApplyLoginMode(const SkyvaneSettings& Settings);

// The main window installs what shows or hides its "Login" item and what writes
// the user's name into its status bar; nothing happens while none is installed.
void SetLoginItemVisible(std::function<void(bool)> show);
void SetLoginUserShown(std::function<void(const QString&)> show);

} // namespace client
