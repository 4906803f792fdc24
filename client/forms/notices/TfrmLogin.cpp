/*
 * Runs the log-in of the built-in user administration and tells the main window its outcome. Login
 * asks StartLogin how to begin: it may end at once, set the admin user, or open TfrmLogin modally.
 * The dialog checks name and password through CheckLogin, and an accepted name is stored through
 * AcceptLogin. Two function-local hooks, installed by the main window, show or hide its Login item
 * and write the user's name; showLoginItem and showLoginUser call them only when one is set. The
 * dialog's outcome pauses block the main thread through the replaceable Pause.
 */
#include "client/forms/notices/TfrmLogin.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserLogin.h"
#include "client/forms/FormTools.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

constexpr TColor clGreen = 0x008000;

std::function<void(bool)>& loginItemHook()
{
    // Constructed on the first call, so the hook exists whichever of the setter or the caller
    // reaches it first.
    static std::function<void(bool)> hook;
    return hook;
}

std::function<void(const QString&)>& loginUserHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

void showLoginItem(bool visible)
{
    if (const auto& show = loginItemHook())
        show(visible);
}

void showLoginUser(const QString& name)
{
    if (const auto& show = loginUserHook())
        show(name);
}

} // namespace

// The default pause sleeps the calling thread, so the event loop does not run while an outcome is
// shown.
TfrmLogin::TfrmLogin(SkyvaneSettings& IniFile, QWidget* parent)
    // No border icons: the dialog is left only through its buttons.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      IniFile(IniFile), m_pause([](int ms) { QThread::msleep(ms); })
{
    setObjectName(QStringLiteral("frmLogin"));
    applyFormColor(this, ThemeColor);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);

    lbName = new QLabel(Panel1);
    lbName->setObjectName(QStringLiteral("lbName"));
    lbPassword = new QLabel(Panel1);
    lbPassword->setObjectName(QStringLiteral("lbPassword"));
    edName = new QLineEdit(Panel1);
    edName->setObjectName(QStringLiteral("edName"));
    edPassword = new QLineEdit(Panel1);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    lbName->setBuddy(edName);
    lbPassword->setBuddy(edPassword);
    // Focus-in on either edit reaches eventFilter, which hides the "Invalid !" label through
    // edNameEnter.
    edName->installEventFilter(this);
    edPassword->installEventFilter(this);

    lbGueltig = new QLabel(Panel1);
    lbGueltig->setObjectName(QStringLiteral("lbGueltig"));
    lbGueltig->hide();
    lbUngueltig = new QLabel(Panel1);
    lbUngueltig->setObjectName(QStringLiteral("lbUngueltig"));
    lbUngueltig->hide();
    QFont bold = lbGueltig->font();
    bold.setBold(true);
    lbGueltig->setFont(bold);
    lbUngueltig->setFont(bold);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(lbName, 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(lbPassword, 1, 0);
    grid->addWidget(edPassword, 1, 1);
    auto* outcome = new QHBoxLayout;
    outcome->addStretch();
    outcome->addWidget(lbGueltig);
    outcome->addWidget(lbUngueltig);
    outcome->addStretch();
    grid->addLayout(outcome, 2, 0, 1, 2);
    // Keeps the panel's height whichever outcome label shows.
    grid->setRowMinimumHeight(2, lbGueltig->sizeHint().height());

    btnLogin = new QPushButton(this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    // Return in either edit presses Login.
    btnLogin->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnQuit = new QPushButton(this);
    btnQuit->setObjectName(QStringLiteral("btnQuit"));
    connect(btnLogin, &QPushButton::clicked, this, &TfrmLogin::btnLoginClick);
    // Goes through the overridden reject, which does nothing while Cancel is disabled.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmLogin::reject);
    // exec returns 3 here, and Login turns only that result into false.
    connect(btnQuit, &QPushButton::clicked, this, [this] { done(QuitResult); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnQuit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    TimerAutoLogin = new QTimer(this);
    TimerAutoLogin->setObjectName(QStringLiteral("TimerAutoLogin"));
    // The timer repeats; TimerAutoLoginTimer stops it before the attempt, so a failed auto-login
    // is tried only once per start.
    TimerAutoLogin->setInterval(AutoLoginDelayMs);
    connect(TimerAutoLogin, &QTimer::timeout, this, &TfrmLogin::TimerAutoLoginTimer);

    setMinimumWidth(340);
    retranslateUi();
}

void TfrmLogin::setAllowCancel(bool AllowCancel)
{
    btnCancel->setEnabled(AllowCancel);
}

void TfrmLogin::setLoginName(const QString& Name)
{
    edName->setText(Name);
    // A new name never keeps an old password, and the focus goes to the first field still to be
    // typed.
    edPassword->clear();
    if (Name.isEmpty())
        edName->setFocus();
    else
        edPassword->setFocus();
}

QString TfrmLogin::loginName() const
{
    return edName->text();
}

void TfrmLogin::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void TfrmLogin::btnLoginClick()
{
    if (CheckLogin(IniFile, edName->text(), edPassword->text())) {
        const QColor green = toQColor(clGreen);
        setPanelColour(&green);
        lbUngueltig->hide();
        lbGueltig->show();
        // Paints now: the pause below blocks the event loop, so a queued update would only appear
        // after it.
        repaint();
        m_pause(AcceptedPauseMs);
        setPanelColour(nullptr);
        accept();
        return;
    }
    const QColor red = toQColor(clRed);
    setPanelColour(&red);
    lbUngueltig->show();
    repaint();
    // The panel turns back to its normal colour, but the dialog stays open with "Invalid !" shown
    // until an edit gains the focus.
    m_pause(RejectedPauseMs);
    setPanelColour(nullptr);
}

void TfrmLogin::TimerAutoLoginTimer()
{
    TimerAutoLogin->stop();
    btnLoginClick();
}

void TfrmLogin::edNameEnter()
{
    lbUngueltig->hide();
}

void TfrmLogin::reject()
{
    // With Cancel disabled, Escape and the close button leave exec running, so the first log-in
    // can end only through Login or Quit program.
    if (btnCancel->isEnabled())
        QDialog::reject();
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    centreOnMainForm(this);
    // The fields are filled only when an auto-login user is stored; the attempt comes 500 ms
    // later, after the dialog has been painted.
    if (AutoLogin) {
        const QString user = IniFile.autoLoginUser();
        if (!user.isEmpty()) {
            edName->setText(user);
            edPassword->setText(IniFile.autoLoginPassword());
            TimerAutoLogin->start();
        }
    }
    QDialog::showEvent(event);
}

void TfrmLogin::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == edName || watched == edPassword))
        edNameEnter();
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::retranslateUi()
{
    setWindowTitle(tr("Skyvane Login-Dialog"));
    lbName->setText(tr("Login-Name :"));
    lbPassword->setText(tr("Password :"));
    lbGueltig->setText(tr("OK"));
    lbUngueltig->setText(tr("Invalid !"));
    btnLogin->setText(tr("Login"));
    btnCancel->setText(tr("Cancel"));
    btnQuit->setText(tr("Quit program"));
}

void TfrmLogin::setPanelColour(const QColor* colour)
{
    // Without a colour of its own the panel shows the dialog's through it.
    Panel1->setAutoFillBackground(colour != nullptr);
    if (colour) {
        QPalette palette = Panel1->palette();
        palette.setColor(QPalette::Window, *colour);
        Panel1->setPalette(palette);
    }
    // Dark text cannot be read on the green or the red panel; on the dialog's
    // own colour the labels take the usual text colour again.
    for (QLabel* label : {lbName, lbPassword, lbGueltig, lbUngueltig}) {
        QPalette palette = label->palette();
        // When the outcome colour is removed, the labels go back to the panel's own text colour.
        palette.setColor(QPalette::WindowText,
                         colour ? QColor(Qt::white) : Panel1->palette().color(QPalette::WindowText));
        label->setPalette(palette);
    }
}

bool Login(bool AllowCancel, bool AutoLogin, QWidget* parent)
{
    return Login(AllowCancel, AutoLogin, SkyvaneSettings::path(), parent);
}

bool Login(bool AllowCancel, bool AutoLogin, const QString& settingsPath, QWidget* parent)
{
    // settings lives until Login returns, so it outlives the dialog declared after it, which holds
    // it by reference.
    SkyvaneSettings settings(settingsPath);
    switch (StartLogin(settings)) {
    case LoginStart::Abandoned:
        // Nothing is shown and the program goes on.
        return true;
    case LoginStart::Admin:
        // Without the administration the Login item hides and the status bar shows UserName.
        showLoginItem(false);
        showLoginUser(UserName);
        return true;
    case LoginStart::Dialog:
        break;
    }
    showLoginItem(true);
    TfrmLogin dialog(settings, parent);
    dialog.setAllowCancel(AllowCancel);
    dialog.setAutoLogin(AutoLogin);
    dialog.setLoginName(settings.loginName());
    // Modal: returns Accepted, Rejected or QuitResult.
    const int result = dialog.exec();
    if (result == TfrmLogin::QuitResult)
        return false;
    if (result == QDialog::Accepted) {
        // A name that cannot be stored still logs in; AcceptLogin has logged why.
        AcceptLogin(settings, dialog.loginName());
        showLoginUser(UserName);
    }
    // A cancelled dialog also returns true, and the current user stays unchanged.
    return true;
}

void ApplyLoginMode(const SkyvaneSettings& Settings)
{
    // LoginMode 1 means the user administration is on.
    const bool administered = Settings.loginMode() == 1;
    showLoginItem(administered);
    // With the administration a user keeps the rights of the log-in until the next one.
    if (!administered && StartLogin(Settings) == LoginStart::Admin)
        showLoginUser(UserName);
}

void SetLoginItemVisible(std::function<void(bool)> show)
{
    // Replaces any earlier hook; an empty function switches the call off.
    loginItemHook() = std::move(show);
}

void SetLoginUserShown(std::function<void(const QString&)> show)
{
    loginUserHook() = std::move(show);
}

} // namespace client
