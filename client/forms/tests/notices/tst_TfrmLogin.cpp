// The log-in dialog and the Login routine on a real Skyvane.ini in a temporary folder.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRecord.h"
#include "client/forms/notices/TfrmLogin.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// The one password stored for "anna"; writeSettings derives her record from it, so only this text
// passes the check, whether typed or read from AUTOLOGIN.
const QString GoodPassword = QStringLiteral("lift-2");

// What the dialog looked like while an outcome held the thread.
struct PauseSeen
{
    // One pause runs per outcome shown: 1 after an automatic login, 2 after two failed clicks on
    // "Login".
    int calls = 0;
    // The length the dialog asked for: 1000 after a good login, 1500 after a bad one.
    int ms = 0;
    bool okShown = false;
    bool invalidShown = false;
    // Read while the pause holds, because after a bad outcome the panel stops filling its
    // background once the pause has returned.
    QColor panel;
    bool panelFilled = false;
    // Colour of whichever outcome label is up; lbUngueltig is read when lbGueltig is hidden.
    QColor outcomeText;
};

template <typename T> T* child(QWidget& dialog, const char* name)
{
    // Lookup by object name, so each name passed here must match the object name the dialog gives
    // its widget.
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

// Puts a probe in place of the dialog's pause that records the dialog's state and returns at once,
// so the tests never wait the asked milliseconds; it holds references to dialog and seen, which
// must outlive the dialog's last pause.
void recordPauses(TfrmLogin& dialog, PauseSeen& seen, const QString& screenshot = QString())
{
    dialog.setPause([&dialog, &seen, screenshot](int ms) {
        ++seen.calls;
        seen.ms = ms;
        seen.okShown = child<QLabel>(dialog, "lbGueltig")->isVisible();
        seen.invalidShown = child<QLabel>(dialog, "lbUngueltig")->isVisible();
        QWidget* panel = child<QWidget>(dialog, "Panel1");
        seen.panelFilled = panel->autoFillBackground();
        seen.panel = panel->palette().color(QPalette::Window);
        QLabel* outcome = child<QLabel>(dialog, seen.okShown ? "lbGueltig" : "lbUngueltig");
        seen.outcomeText = outcome->palette().color(QPalette::WindowText);
        if (!screenshot.isEmpty())
            Screenshots::save(&dialog, screenshot);
    });
}

} // namespace

// Each test function writes its own Skyvane.ini and drives TfrmLogin, or Login, against it,
// checking the globals the login sets.
class tst_TfrmLogin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void autoLoginFiresAfterTheDelay();
    void badAutoLoginStaysOnInvalid();
    void cancelOnlyWhereAllowed();
    void enteringAnEditHidesInvalid();
    void quitProgramEndsTheLogin();
    void goodLoginKeepsTheTypedName();

private:
    // A Skyvane.ini with user administration and the user "anna".
    void writeSettings(const QString& autoUser = QString(), const QString& autoPass = QString());

    // Replaced in init before every test function; the previous folder is then removed, so no
    // Skyvane.ini carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Login and the dialog set UserName, Rights, RightsMask and call the two hooks, so these are reset
// here before each test, and no hook a test set with its locals is left behind.
void tst_TfrmLogin::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Skyvane.ini"));
    UserName.clear();
    Rights = 0;
    RightsMask = 0;
    SetLoginItemVisible({});
    SetLoginUserShown({});
}

void tst_TfrmLogin::writeSettings(const QString& autoUser, const QString& autoPass)
{
    SkyvaneSettings settings(m_path);
    settings.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("LoginMode"), QStringLiteral("1"));
    settings.ini().writeString(QStringLiteral("GENERAL"), QStringLiteral("Flag"), QStringLiteral("FFFFFFFF"));
    // anna's record carries rights 0x1F, which the successful logins later expect in Rights.
    const QString part = UserRecord::newPasswordPart(GoodPassword, UserRecord::MinIterations);
    settings.setUserRecord(QStringLiteral("anna"), UserRecord::make(QStringLiteral("anna"), 0x1F, part).toString());
    // With no autoUser the AUTOLOGIN section is not written at all.
    if (!autoUser.isEmpty()) {
        settings.ini().writeString(QStringLiteral("AUTOLOGIN"), QStringLiteral("USER"), autoUser);
        settings.ini().writeString(QStringLiteral("AUTOLOGIN"), QStringLiteral("PASS"), autoPass);
    }
    // A failed save marks the test failed but returns only from this helper.
    QVERIFY(settings.save());
}

void tst_TfrmLogin::autoLoginFiresAfterTheDelay()
{
    writeSettings(QStringLiteral("anna"), GoodPassword);
    SkyvaneSettings settings(m_path);
    // Even with AUTOLOGIN entries the settings ask for the dialog, which then logs in by itself.
    QCOMPARE(StartLogin(settings), LoginStart::Dialog);
    TfrmLogin dialog(settings);
    dialog.setAutoLogin(true);
    PauseSeen seen;
    recordPauses(dialog, seen, QStringLiteral("login-ok"));

    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Skyvane Login-Dialog"));
    QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(child<QLineEdit>(dialog, "edName")->text(), QStringLiteral("anna"));
    QCOMPARE(child<QLineEdit>(dialog, "edPassword")->echoMode(), QLineEdit::Password);
    // The timer, not the showing, presses "Login".
    QCOMPARE(seen.calls, 0);
    // Half a second after showing, the timer presses "Login"; QTRY_COMPARE below polls until that
    // has happened.
    QCOMPARE(child<QTimer>(dialog, "TimerAutoLogin")->interval(), 500);

    // One pause only: the timer fires once and does not repeat the login.
    QTRY_COMPARE(seen.calls, 1);
    QCOMPARE(seen.ms, 1000);
    QVERIFY(seen.okShown);
    QVERIFY(!seen.invalidShown);
    QVERIFY(seen.panelFilled);
    QCOMPARE(seen.panel, QColor(0, 128, 0));
    QCOMPARE(seen.outcomeText, QColor(Qt::white));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Rights come from anna's record, 0x1F.
    QCOMPARE(Rights, 0x1Fu);
}

void tst_TfrmLogin::badAutoLoginStaysOnInvalid()
{
    writeSettings(QStringLiteral("anna"), QStringLiteral("wrong"));
    SkyvaneSettings settings(m_path);
    QCOMPARE(StartLogin(settings), LoginStart::Dialog);
    TfrmLogin dialog(settings);
    dialog.setAutoLogin(true);
    PauseSeen seen;
    recordPauses(dialog, seen, QStringLiteral("login-invalid"));

    dialog.show();
    QTRY_COMPARE(seen.calls, 1);
    // A bad outcome is held longer than a good one, 1500 against 1000 ms.
    QCOMPARE(seen.ms, 1500);
    QVERIFY(seen.invalidShown);
    QVERIFY(!seen.okShown);
    QCOMPARE(seen.panel, QColor(Qt::red));
    // Readable on the red as on the green.
    QCOMPARE(seen.outcomeText, QColor(Qt::white));

    // Waiting for input: open, "Invalid !" still up, the panel in the dialog's colour
    // and the text in the dialog's own again.
    QVERIFY(dialog.isVisible());
    // 0 means the dialog neither accepted nor rejected: it is still waiting.
    QCOMPARE(dialog.result(), 0);
    QVERIFY(child<QLabel>(dialog, "lbUngueltig")->isVisible());
    QVERIFY(!child<QWidget>(dialog, "Panel1")->autoFillBackground());
    QCOMPARE(child<QLabel>(dialog, "lbUngueltig")->palette().color(QPalette::WindowText),
             dialog.palette().color(QPalette::WindowText));
    // Stopped, so the wrong stored password is not tried again.
    QVERIFY(child<QTimer>(dialog, "TimerAutoLogin")->isActive() == false);
    QCOMPARE(Rights, 0u);
}

void tst_TfrmLogin::cancelOnlyWhereAllowed()
{
    writeSettings();
    SkyvaneSettings settings(m_path);
    // false runs first, so the screenshot shows the dialog without a cancel.
    for (const bool allowCancel : {false, true}) {
        TfrmLogin dialog(settings);
        dialog.setAllowCancel(allowCancel);
        dialog.setLoginName(QStringLiteral("anna"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (!allowCancel)
            QVERIFY(!Screenshots::save(&dialog, QStringLiteral("login")).isEmpty());
        QCOMPARE(child<QPushButton>(dialog, "btnCancel")->isEnabled(), allowCancel);
        // Escape and close both leave the dialog open unless cancel is allowed; when allowed,
        // Escape rejects it and close finds it already hidden.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        dialog.close();
        QCOMPARE(dialog.isVisible(), !allowCancel);
        QCOMPARE(dialog.result(), allowCancel ? int(QDialog::Rejected) : 0);
    }
}

void tst_TfrmLogin::enteringAnEditHidesInvalid()
{
    writeSettings();
    SkyvaneSettings settings(m_path);
    QCOMPARE(StartLogin(settings), LoginStart::Dialog);
    TfrmLogin dialog(settings);
    PauseSeen seen;
    recordPauses(dialog, seen);
    dialog.setLoginName(QStringLiteral("anna"));
    dialog.show();
    // Offscreen, focus changes only reach the edits of an active window.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    auto* edName = child<QLineEdit>(dialog, "edName");
    auto* edPassword = child<QLineEdit>(dialog, "edPassword");
    auto* invalid = child<QLabel>(dialog, "lbUngueltig");
    for (QLineEdit* edit : {edName, edPassword}) {
        // Focus away from both edits, so entering one is an entry.
        child<QPushButton>(dialog, "btnLogin")->setFocus();
        QTest::mouseClick(child<QPushButton>(dialog, "btnLogin"), Qt::LeftButton);
        QVERIFY(invalid->isVisible());
        edit->setFocus();
        QTRY_VERIFY(!invalid->isVisible());
    }
    // Each click with an empty password failed once, so the pause ran once per edit.
    QCOMPARE(seen.calls, 2);
}

void tst_TfrmLogin::quitProgramEndsTheLogin()
{
    writeSettings();
    QList<bool> itemShown;
    SetLoginItemVisible([&itemShown](bool visible) { itemShown.append(visible); });
    bool cancelEnabled = true;
    // Answers the modal dialog Login opens, after noting whether cancel was offered.
    ModalAnswers<TfrmLogin> quit([&cancelEnabled](TfrmLogin& dialog) {
        cancelEnabled = child<QPushButton>(dialog, "btnCancel")->isEnabled();
        QTest::mouseClick(child<QPushButton>(dialog, "btnQuit"), Qt::LeftButton);
    });

    // False tells the caller to end the program before a project opens.
    QVERIFY(!Login(false, true, m_path));
    QVERIFY(!cancelEnabled);
    // The hook heard exactly once, with true.
    QCOMPARE(itemShown, QList<bool>{true});
    QVERIFY(UserName.isEmpty());
    QCOMPARE(Rights, 0u);
}

void tst_TfrmLogin::goodLoginKeepsTheTypedName()
{
    writeSettings();
    QStringList shownUsers;
    SetLoginUserShown([&shownUsers](const QString& name) { shownUsers.append(name); });
    ModalAnswers<TfrmLogin> logIn([](TfrmLogin& dialog) {
        child<QLineEdit>(dialog, "edName")->setText(QStringLiteral("Anna"));
        child<QLineEdit>(dialog, "edPassword")->setText(GoodPassword);
        QTest::mouseClick(child<QPushButton>(dialog, "btnLogin"), Qt::LeftButton);
    });

    QVERIFY(Login(true, false, m_path));
    // The name stays as typed, "Anna", although the record is stored under "anna", so the lookup
    // accepts the other case.
    QCOMPARE(UserName, QStringLiteral("Anna"));
    QCOMPARE(Rights, 0x1Fu);
    QCOMPARE(shownUsers, QStringList{QStringLiteral("Anna")});
    // The typed name is written back into the file as the login name.
    QCOMPARE(SkyvaneSettings(m_path).loginName(), QStringLiteral("Anna"));
}

QTEST_MAIN(tst_TfrmLogin)
#include "tst_TfrmLogin.moc"
