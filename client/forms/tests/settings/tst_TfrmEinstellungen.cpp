// The settings dialog inside the started client: Skyvane.ini read into its
// pages, written back on OK and applied to the main window.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSoundEffect>
#include <QTabWidget>
#include <QTreeWidget>

#include "client/core/database/TEleDB.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRecord.h"
#include "client/core/login/UserRights.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/settings/ColorBox.h"
#include "client/forms/settings/SettingsBasicPage.h"
#include "client/forms/settings/SettingsServerPage.h"
#include "client/forms/settings/SettingsUserPage.h"
#include "client/core/TCriticalEventListModel.h"
#include "client/forms/settings/TfrmEinstellungen.h"
#include "client/forms/settings/TfrmPassword.h"
#include "tests/support/MessageBoxes.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/forms/settings/TSqlScriptDialog.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

// The file the fixture writes before each start and the tests read back after Store; every test
// here works on that one path.
QString iniPath()
{
    return SkyvaneSettings::path();
}

// Reads one key through the client's own settings reader, so checks go by what the client sees,
// not raw text; the "<missing>" default tells a key that is gone from one stored empty.
QString stored(const QString& section, const QString& key)
{
    return SkyvaneSettings().ini().readString(section, key, QStringLiteral("<missing>"));
}

// Splits on CRLF only, so the whole-line contains() checks pass only if Store writes CRLF line
// ends; empty lines are dropped, and Latin-1 keeps each byte one character.
QStringList lines(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Answers the next modal dialog that opens with what the test does to it.
void whenModal(std::function<void(QWidget*)> act)
{
    // Parentless and polled every 10 ms, so it also fires from the nested event loop of a dialog
    // opened with exec after whenModal returns; the lambda ends the timer itself through
    // deleteLater.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        QWidget* modal = QApplication::activeModalWidget();
        // The settings dialog is passed over because it is the active modal widget while its
        // Execute runs; the timer keeps polling until a different dialog is on top.
        if (!modal || !modal->isVisible() || qobject_cast<TfrmEinstellungen*>(modal))
            return;
        // Deletion is deferred and the timer stopped before act runs, so act may spin its own
        // event loop or close the modal without the timer firing again or being freed under its
        // own slot.
        timer->deleteLater();
        timer->stop();
        act(modal);
    });
    timer->start(10);
}

} // namespace

// Each test builds its own SkyvaneFixture, so the settings file and the started client of one test
// never reach the next; each *_data slot fills the table QtTest runs the slot of the same name
// with, once per row.
class tst_TfrmEinstellungen : public QObject
{
    Q_OBJECT

private:
    // Starts the client on the file and loads the dialog as its show does.
    TfrmEinstellungen* open(SkyvaneFixture& f, const QByteArray& ini)
    {
        // Written before start so the client reads this text at launch; a failed start yields
        // nullptr, which the callers' QVERIFY turns into a failure.
        f.write(iniPath(), ini);
        if (!f.start())
            return nullptr;
        TfrmEinstellungen* dialog = f.program()->frmEinstellungen();
        dialog->LoadSettings();
        return dialog;
    }

private slots:
    void itemIsEnabledByTheDialog();
    void roundTripKeepsWhatItDoesNotOwn();
    void usersKeepTheirRecords();
    void dialogShows_data();
    void dialogShows();
    void okStores_data();
    void okStores();
    void loginModeNeedsAUser();
    void okRefuses_data();
    void okRefuses();
    void usersWithoutPasswordAreAsked_data();
    void usersWithoutPasswordAreAsked();
    void passwordDialog();
    void okAppliesAtOnce();
    void administrationOffGivesAdminAtOnce();
    void languageSwitchesAtOnce();
    void playPlaysTheProgramFoldersFile();
    void databaseScript();
    void screenshots();
};

void tst_TfrmEinstellungen::itemIsEnabledByTheDialog()
{
    SkyvaneFixture f;
    // Only SHOWSPLASH=0 is given; every other key is left to the client's defaults.
    QVERIFY(open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\n"));
    QAction* item = f.program()->MainForm()->findChild<QAction*>(QStringLiteral("TBXItemSettings"));
    QVERIFY(item);
    QVERIFY(item->isEnabled());
    // The monitor's record of the settings window must be this very dialog; the cast puts both
    // sides on the AbstractModalDialog base so QCOMPARE compares pointers of one type.
    QCOMPARE(monitorWindows().frmSettings, static_cast<AbstractModalDialog*>(f.program()->frmEinstellungen()));
}

void tst_TfrmEinstellungen::roundTripKeepsWhatItDoesNotOwn()
{
    SkyvaneFixture f;
    // Keys in the case of hand-written files, a gap in the server list, a
    // section and keys the dialog knows nothing of.
    const QByteArray ini = "; kept comment\r\n"
                           "[GENERAL]\r\n"
                           "showsplash=0\r\n"
                           "AUTODIAL=0\r\n"
                           "loadlastproject=0\r\n"
                           "DB=/var/lib/zarn/ele.fdb\r\n"
                           "THEME=Office\r\n"
                           "default_color_single=$FF102030\r\n"
                           "alarmsoundinit=1\r\n"
                           "LoginMode=0\r\n"
                           "[SERVERLIST]\r\n"
                           "HOST1=10.0.0.1\r\nPORT1=4001/M\r\nNAME1=Depot\r\n"
                           "HOST3=10.0.0.3\r\nPORT3=4003\r\nNAME3=Tower\r\n"
                           "[MENU_ESCALATOR_TYP1]\r\n1=Stop;STOP\r\n"
                           "[OTHER]\r\nX=1\r\n";
    TfrmEinstellungen* dialog = open(f, ini);
    QVERIFY(dialog);
    SettingsBasicPage* basic = dialog->BasicPage();
    // Keys match regardless of case on reading: the lower-case showsplash=0 unticks the box just
    // as SHOWSPLASH=0 would.
    QCOMPARE(basic->cbShowSplash->isChecked(), false);
    QCOMPARE(basic->cbAutoDial->isChecked(), false);
    QCOMPARE(basic->cbLoadLastProject->isChecked(), false);
    QCOMPARE(basic->CBAlarmSound->isChecked(), true);
    // "$FF102030" is read as alpha FF, then red 10, green 20, blue 30, giving QColor(0x10, 0x20,
    // 0x30).
    QCOMPARE(basic->ColorBoxSingle->color(), QColor(0x10, 0x20, 0x30));
    QTreeWidget* servers = dialog->ServerPage()->VTServer();
    // HOST1 and HOST3 with no HOST2 still give two rows: the gap is passed over, and reading does
    // not stop at it.
    QCOMPARE(servers->topLevelItemCount(), 2);
    // "4001/M" is split: the port cell keeps 4001, and the "/M" becomes the modem column and
    // ViaModem(0) true.
    QCOMPARE(servers->topLevelItem(0)->text(SettingsServerPage::ColPort), QStringLiteral("4001"));
    QCOMPARE(servers->topLevelItem(0)->text(SettingsServerPage::ColModem).trimmed(), QStringLiteral("Modem"));
    QCOMPARE(dialog->ServerPage()->ViaModem(0), true);
    QCOMPARE(servers->topLevelItem(1)->text(SettingsServerPage::ColHost), QStringLiteral("10.0.0.3"));

    QVERIFY(dialog->Store());
    const QStringList written = lines(SkyvaneFixture::read(iniPath()));
    // The comment before the first section survives Store as the file's first line.
    QCOMPARE(written.first(), QStringLiteral("; kept comment"));
    // Keys keep the spelling they were found in.
    QVERIFY(written.contains(QStringLiteral("showsplash=0")));
    QVERIFY(written.contains(QStringLiteral("AUTODIAL=0")));
    QVERIFY(written.contains(QStringLiteral("default_color_single=$FF102030")));
    // The file had no group colour at all, yet Store writes one in upper case with full alpha:
    // keys the dialog adds take its own spelling, while found keys keep theirs.
    QVERIFY(written.contains(QStringLiteral("DEFAULT_COLOR_GROUP=$FFA6CAF0")));
    QVERIFY(written.contains(QStringLiteral("DB=/var/lib/zarn/ele.fdb")));
    QVERIFY(written.contains(QStringLiteral("THEME=Office")));
    // Sections the dialog has no page for, the escalator menu and [OTHER], are carried through
    // Store line for line.
    QVERIFY(written.contains(QStringLiteral("1=Stop;STOP")));
    QVERIFY(written.contains(QStringLiteral("X=1")));
    // Both servers, numbered from 1, the modem one with its "/M".
    QCOMPARE(stored("SERVERLIST", "PORT1"), QStringLiteral("4001/M"));
    QCOMPARE(stored("SERVERLIST", "HOST2"), QStringLiteral("10.0.0.3"));
    QCOMPARE(stored("SERVERLIST", "PORT2"), QStringLiteral("4003"));
    QCOMPARE(stored("SERVERLIST", "NAME2"), QStringLiteral("Tower"));
    QCOMPARE(stored("SERVERLIST", "HOST3"), QStringLiteral("<missing>"));
    // The written file is readable by its owner and not by others, as it holds the user records.
    QVERIFY(QFile::permissions(iniPath()) & QFile::ReadOwner);
    QVERIFY(!(QFile::permissions(iniPath()) & QFile::ReadOther));
}

void tst_TfrmEinstellungen::usersKeepTheirRecords()
{
    SkyvaneFixture f;
    // Two records salted by newPasswordPart and one built from MD5Hex of the password.
    const QString salted =
        UserRecord::make(QStringLiteral("anna"), 0x3, UserRecord::newPasswordPart(QStringLiteral("a-pw"))).toString();
    const QString legacy = UserRecord::make(QStringLiteral("otto"), 0x5, MD5Hex(QStringLiteral("o-pw"))).toString();
    const QString bob =
        UserRecord::make(QStringLiteral("bob"), 0x1, UserRecord::newPasswordPart(QStringLiteral("b-pw"))).toString();
    // Checks that the MD5Hex record has the length UserRecord names legacy.
    QCOMPARE(legacy.size(), UserRecord::LegacyLength);
    // "short=0000" is a record too short to parse and "Bob" a key in mixed case; both must survive
    // loading and Store.
    const QByteArray ini = "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\n[USER]\r\nanna=" + salted.toLatin1() +
                           "\r\notto=" + legacy.toLatin1() + "\r\nshort=0000\r\nBob=" + bob.toLatin1() + "\r\n";
    TfrmEinstellungen* dialog = open(f, ini);
    QVERIFY(dialog);
    SettingsUserPage* users = dialog->UserPage();
    // All four keys become rows, the malformed one included.
    QCOMPARE(users->VTUser()->topLevelItemCount(), 4);
    // Rows follow the file's order: anna with rights 3 first, then otto with 5.
    QCOMPARE(users->RowRights(0), quint32(3));
    QCOMPARE(users->RowRights(1), quint32(5));

    QVERIFY(dialog->Store());
    // Untouched users are stored as the exact strings read: neither the salted nor the legacy
    // record is rebuilt, and the malformed "0000" stays as it was.
    QCOMPARE(stored("USER", "anna"), salted);
    QCOMPARE(stored("USER", "otto"), legacy);
    QCOMPARE(stored("USER", "short"), QStringLiteral("0000"));
    // The mixed-case key is written as "bob" with its record unchanged, and CheckLogin below still
    // accepts "Bob".
    QVERIFY(lines(SkyvaneFixture::read(iniPath())).contains(QStringLiteral("bob=") + bob));
    {
        // Scoped so this reader of the file is gone before the dialog stores again.
        SkyvaneSettings settings;
        QVERIFY(CheckLogin(settings, QStringLiteral("anna"), QStringLiteral("a-pw")));
        QVERIFY(CheckLogin(settings, QStringLiteral("Bob"), QStringLiteral("b-pw")));
        QVERIFY(CheckLogin(settings, QStringLiteral("otto"), QStringLiteral("o-pw")));
    }

    // A right toggled changes the digits and the tie only; a new password is salted.
    dialog->LoadSettings();
    QTreeWidget* tree = users->VTUser();
    // Double-clicking column 3 toggles one right bit: rights 3 become 7, so this column adds 0x4.
    users->VTUserColumnDblClick(tree->topLevelItem(0), 3);
    QCOMPARE(users->RowRights(0), quint32(7));
    // The malformed row 2 is made current, so SetFocusedPassword gives it a password.
    tree->setCurrentItem(tree->topLevelItem(2));
    users->SetFocusedPassword(QStringLiteral("s-pw"));
    // TBXItem3Click adds a user row; it is stored under the name "user" with an empty password, as
    // the last checks show.
    users->TBXItem3Click();
    QVERIFY(dialog->Store());
    const std::optional<UserRecord> anna = UserRecord::parse(stored("USER", "anna"));
    QVERIFY(anna);
    // Rights are held as eight hex digits; the password part beside them is the salted record's
    // own, so toggling a right leaves the password alone.
    QCOMPARE(anna->rightsDigits(), QStringLiteral("00000007"));
    QCOMPARE(anna->passwordPart(), UserRecord::parse(salted)->passwordPart());
    const std::optional<UserRecord> shortUser = UserRecord::parse(stored("USER", "short"));
    // The malformed row, once given a password, is written as a full salted record.
    QVERIFY(shortUser && !shortUser->isLegacy());
    SkyvaneSettings settings;
    QVERIFY(CheckLogin(settings, QStringLiteral("anna"), QStringLiteral("a-pw")));
    // CheckLogin sets the global Rights from the record it accepted: anna's toggled 7.
    QCOMPARE(Rights, quint32(7));
    QVERIFY(CheckLogin(settings, QStringLiteral("short"), QStringLiteral("s-pw")));
    QVERIFY(CheckLogin(settings, QStringLiteral("user"), QString()));
    QVERIFY(!UserRecord::parse(stored("USER", "user"))->isLegacy());
}

void tst_TfrmEinstellungen::dialogShows_data()
{
    // Each row names a control by its object name, or "rights:<row>" for a row of the user page,
    // and the value it must show after loading the given file.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("shows");

    // The dialog's defaults differ from the readers' for these four.
    const QByteArray fresh = "[GENERAL]\r\nSHOWSPLASH=0\r\n";
    QTest::newRow("fresh: LoginMode") << fresh << "CBLoginMode" << QVariant(true);
    QTest::newRow("fresh: LoadLastProject") << fresh << "cbLoadLastProject" << QVariant(true);
    QTest::newRow("fresh: AutoDial") << fresh << "cbAutoDial" << QVariant(true);
    QTest::newRow("fresh: AlarmSoundInit") << fresh << "CBAlarmSound" << QVariant(false);
    // A fresh file shows 20 in the auto-delete seconds.
    QTest::newRow("fresh: seconds") << fresh << "edAutoDelSeconds" << QVariant(QStringLiteral("20"));
    // With no key present the single colour shows C0DCC0.
    QTest::newRow("fresh: colour") << fresh << "ColorBoxSingle" << QVariant(QColor(0xC0, 0xDC, 0xC0));
    QTest::newRow("VIP_MODE 1") << QByteArray("[GENERAL]\r\nVIP_MODE=1\r\n") << "cbVipMode"
                                << QVariant(QStringLiteral("VIP-Mode 1"));
    // An alpha of 00 in the file does not make the colour shown transparent: $00FF8000 shows as
    // FF8000.
    QTest::newRow("colour with alpha 0") << QByteArray("[GENERAL]\r\nDEFAULT_COLOR_GROUP=$00FF8000\r\n")
                                         << "ColorBoxGroup" << QVariant(QColor(0xFF, 0x80, 0x00));
    // "XYZ" in the rights digits is not hexadecimal, so the row shows rights 0; the record goes on
    // with a new password part and 32 'A' characters.
    QTest::newRow("rights not hexadecimal")
        << QByteArray("[USER]\r\nzed=XYZ00001") + UserRecord::newPasswordPart(QStringLiteral("z")).toLatin1() +
               QByteArray(32, 'A') + "\r\n"
        << "rights:0" << QVariant(0u);
    // The admin row shows all 32 bits set whatever digits its record holds, here 00000000.
    QTest::newRow("admin has all rights") << QByteArray("[USER]\r\nadmin=00000000") + QByteArray(64, 'A') + "\r\n"
                                          << "rights:0" << QVariant(0xFFFFFFFFu);
}

void tst_TfrmEinstellungen::dialogShows()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, control);
    QFETCH(QVariant, shows);
    SkyvaneFixture f;
    TfrmEinstellungen* dialog = open(f, ini);
    QVERIFY(dialog);
    QVariant seen;
    // "rights:" is seven characters, so mid(7) leaves the row number.
    if (control.startsWith(QLatin1String("rights:")))
        seen = dialog->UserPage()->RowRights(control.mid(7).toInt());
    else if (auto* box = dialog->findChild<QCheckBox*>(control))
        seen = box->isChecked();
    else if (auto* combo = dialog->findChild<QComboBox*>(control))
        seen = combo->currentText();
    else if (auto* edit = dialog->findChild<QLineEdit*>(control))
        seen = edit->text();
    else if (auto* color = dialog->findChild<ColorBox*>(control))
        seen = color->color();
    // When no control of the four types has the name, seen stays an invalid QVariant and the
    // compare fails, so a misspelt name cannot pass.
    QCOMPARE(seen, shows);
}

void tst_TfrmEinstellungen::okStores_data()
{
    // Columns: a file tail, one edit step ("seconds:<text>", "rename:<row>:<name>",
    // "toggle:<row>:<column>", "delete:<row>" or none), a "SECTION/KEY", and the value expected
    // there; "digits:<hex>" is checked against the parsed record's rights digits.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // okStores drops this first line and puts its own [GENERAL] with SHOWSPLASH=0 in front, so the
    // keys after it stay in the general section.
    const QByteArray users = "[GENERAL]\r\nLoginMode=0\r\n";
    // Text that is not a number is stored as the default 20, not as 0 or as the text.
    QTest::newRow("seconds not a number") << users << "seconds:abc"
                                          << "GENERAL/AutoDeleteCritEvents"
                                          << "20";
    QTest::newRow("seconds") << users << "seconds:45"
                             << "GENERAL/AutoDeleteCritEvents"
                             << "45";
    QTest::newRow("VIP_MODE 1 stays 1") << users + "VIP_MODE=1\r\n"
                                        << ""
                                        << "GENERAL/VIP_MODE"
                                        << "1";
    QTest::newRow("fresh colour") << users << ""
                                  << "GENERAL/DEFAULT_COLOR_SINGLE"
                                  << "$FFC0DCC0";
    // The reader's colour written without alpha, $C0DCC0, comes back with full alpha as $FFC0DCC0.
    QTest::newRow("colour of the reader's default") << users + "DEFAULT_COLOR_SINGLE=$C0DCC0\r\n"
                                                    << ""
                                                    << "GENERAL/DEFAULT_COLOR_SINGLE"
                                                    << "$FFC0DCC0";
    // The ticked default a fresh file shows is what OK writes, so the stored value is 1 though the
    // file had no key.
    QTest::newRow("fresh shows, OK stores") << users << ""
                                            << "GENERAL/LOADLASTPROJECT"
                                            << "1";
    const auto user = [](const char* name, quint32 rights) {
        return QByteArray(name) + '=' +
               UserRecord::make(QLatin1String(name), rights, UserRecord::newPasswordPart(QStringLiteral("pw")))
                   .toString()
                   .toLatin1() +
               "\r\n";
    };
    // Toggling column 2 on admin's row, stored with rights 1, still stores FFFFFFFF: admin is
    // written with every right.
    QTest::newRow("admin stored with all rights") << users + "[USER]\r\n" + user("admin", 1) << "toggle:0:2"
                                                  << "USER/admin"
                                                  << "digits:FFFFFFFF";
    QTest::newRow("admin cannot be renamed") << users + "[USER]\r\n" + user("admin", 0xFFFFFFFF) << "rename:0:boss"
                                             << "USER/admin"
                                             << "digits:FFFFFFFF";
    // Renaming ann to "Admin" leaves her stored as ann with her digits; no second admin is made.
    QTest::newRow("no other user becomes admin")
        << users + "[USER]\r\n" + user("admin", 0xFFFFFFFF) + user("ann", 1) << "rename:1:Admin"
        << "USER/ann"
        << "digits:00000001";
    QTest::newRow("admin cannot be deleted") << users + "[USER]\r\n" + user("admin", 0xFFFFFFFF) << "delete:0"
                                             << "USER/admin"
                                             << "digits:FFFFFFFF";
    // There is only row 0, so okStores adds row 1 and names it ann; the stored record is the first
    // ann row's, rights 1.
    QTest::newRow("two rows of one user: the first") << users + "[USER]\r\n" + user("ann", 1) << "rename:1:ann"
                                                     << "USER/ann"
                                                     << "digits:00000001";
    // The new name is stored in lower case, and the record's tie must match "eve", not the old
    // name.
    QTest::newRow("a renamed user is lower-cased") << users + "[USER]\r\n" + user("ann", 1) << "rename:0:Eve"
                                                   << "USER/eve"
                                                   << "digits:00000001";
}

void tst_TfrmEinstellungen::okStores()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, edit);
    QFETCH(QString, key);
    QFETCH(QString, value);
    SkyvaneFixture f;
    MessageBoxes boxes;
    // ini.mid after the first '\n' drops the data row's own [GENERAL] line.
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\n" + ini.mid(ini.indexOf('\n') + 1));
    QVERIFY(dialog);
    QTreeWidget* users = dialog->UserPage()->VTUser();
    const QStringList step = edit.split(QLatin1Char(':'));
    if (step.first() == QLatin1String("seconds")) {
        dialog->BasicPage()->edAutoDelSeconds->setText(step.at(1));
    } else if (step.first() == QLatin1String("rename")) {
        const int row = step.at(1).toInt();
        // Renaming the row just past the end adds a user first, which is how the duplicate-name
        // case gets its second row.
        if (row >= users->topLevelItemCount())
            dialog->UserPage()->TBXItem3Click();
        users->topLevelItem(row)->setText(0, step.at(2));
    } else if (step.first() == QLatin1String("toggle")) {
        dialog->UserPage()->VTUserColumnDblClick(users->topLevelItem(step.at(1).toInt()), step.at(2).toInt());
    } else if (step.first() == QLatin1String("delete")) {
        users->topLevelItem(step.at(1).toInt())->setSelected(true);
        dialog->UserPage()->TBXItem4Click();
        // QTRY polls because the refusal may be shown only once the event loop runs; this message
        // is the check that delete was refused.
        QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("cannot delete admin")});
    }
    QVERIFY(dialog->Store());
    const QString section = key.section(QLatin1Char('/'), 0, 0);
    const QString name = key.section(QLatin1Char('/'), 1);
    if (value.startsWith(QLatin1String("digits:"))) {
        // "digits:" case: the stored record must parse, carry the expected digits and have its tie
        // match the key it is stored under.
        const std::optional<UserRecord> record = UserRecord::parse(stored(section, name));
        QVERIFY(record);
        QCOMPARE(record->rightsDigits(), value.mid(7));
        QVERIFY(record->tieMatches(name));
        // The file holds as many user keys as the page counts as stored, so a refused rename or
        // delete writes no extra or missing key.
        QCOMPARE(SkyvaneSettings().userNames().size(), dialog->UserPage()->storedUserCount());
    } else {
        QCOMPARE(stored(section, name), value);
    }
}

void tst_TfrmEinstellungen::loginModeNeedsAUser()
{
    SkyvaneFixture f;
    MessageBoxes boxes;
    const QByteArray ini = "[GENERAL]\r\nSHOWSPLASH=0\r\n";
    TfrmEinstellungen* dialog = open(f, ini);
    QVERIFY(dialog);
    // A fresh file shows the User-Administration ticked, as dialogShows checks, though no user
    // exists.
    QVERIFY(dialog->BasicPage()->CBLoginMode->isChecked());
    const QByteArray before = SkyvaneFixture::read(iniPath());
    // Store refuses: one message, and the file stays byte for byte as before.
    QVERIFY(!dialog->Store());
    QCOMPARE(boxes.texts.size(), 1);
    QCOMPARE(SkyvaneFixture::read(iniPath()), before);
    // A user that can open the settings again, with a password.
    dialog->UserPage()->TBXItem3Click();
    QTreeWidget* users = dialog->UserPage()->VTUser();
    // Column 2 toggles the Settings right on the new row, bit 0x2, as the "right:0:2" case of
    // okRefuses shows.
    dialog->UserPage()->VTUserColumnDblClick(users->topLevelItem(0), 2);
    dialog->UserPage()->SetFocusedPassword(QStringLiteral("pw"));
    QVERIFY(dialog->Store());
    // With a user who holds Settings and has a password, Store passes and writes the log-in as on.
    QCOMPARE(stored("GENERAL", "LoginMode"), QStringLiteral("1"));
}

namespace {

// Builds one "name=record" line with a salted password part; an empty password gives a user
// without a password.
QByteArray userLine(const char* name, quint32 rights, const QString& password = QStringLiteral("pw"))
{
    return QByteArray(name) + '=' +
           UserRecord::make(QLatin1String(name), rights, UserRecord::newPasswordPart(password)).toString().toLatin1() +
           "\r\n";
}

// The steps of a case, ";" between them: "login" ticks the User-Administration,
// "server:<host>,<port>,<name>" adds a server row, "add" adds a server as
// "Add Server" does, "right:<row>:<column>" toggles a user's right.
void editDialog(TfrmEinstellungen* dialog, const QString& steps)
{
    // Steps run in order, so each later server row gets the next index; empty pieces between
    // semicolons are skipped.
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList part = step.split(QLatin1Char(':'));
        if (part.first() == QLatin1String("login")) {
            dialog->BasicPage()->CBLoginMode->setChecked(true);
        } else if (part.first() == QLatin1String("add")) {
            dialog->ServerPage()->TBXItem1Click();
        } else if (part.first() == QLatin1String("server")) {
            // Adding makes the new row current, and its cells are filled through currentItem; a
            // blank port cell stays blank for the port checks.
            dialog->ServerPage()->TBXItem1Click();
            const QStringList cells = part.at(1).split(QLatin1Char(','));
            QTreeWidgetItem* row = dialog->ServerPage()->VTServer()->currentItem();
            row->setText(SettingsServerPage::ColHost, cells.at(0));
            row->setText(SettingsServerPage::ColPort, cells.at(1));
            row->setText(SettingsServerPage::ColName, cells.at(2));
        } else if (part.first() == QLatin1String("right")) {
            QTreeWidget* users = dialog->UserPage()->VTUser();
            dialog->UserPage()->VTUserColumnDblClick(users->topLevelItem(part.at(1).toInt()), part.at(2).toInt());
        }
    }
}

} // namespace

void tst_TfrmEinstellungen::okRefuses_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("steps");
    // The message's start; '' when OK stores.
    QTest::addColumn<QString>("message");
    // page is the tab OK must switch to on a refusal; row is the server row it must make current,
    // -1 where none is named.
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("row");

    // The file never has the log-in on: the client would ask for a user at its start.
    const QByteArray off = "LoginMode=0\r\n";
    const QByteArray admin = userLine("admin", 0xFFFFFFFF);
    const QString lockOut = QStringLiteral("No user holds the right \"Settings\"");
    // Tab indices of the dialog's page control: servers are tab 1 and users tab 2.
    const int users = 2;
    const int servers = 1;

    // 0x1FFD has bit 0x2, the Settings right, clear, so once the log-in is on nobody could open
    // the settings again.
    QTest::newRow("ticked, no user holds Settings")
        << off + "[USER]\r\n" + userLine("ann", 0x1FFD) << "login" << lockOut << users << -1;
    QTest::newRow("ticked, a user holds Settings") << off + "[USER]\r\n" + userLine("ann", 2) << "login"
                                                   << "" << 0 << -1;
    QTest::newRow("ticked, admin's record holds all") << off + "[USER]\r\n" + admin << "login"
                                                      << "" << 0 << -1;
    // The mask FFFFFFFD clears bit 0x2 from every record, admin's and ann's included, so the
    // message names the mask rather than the users.
    QTest::newRow("ticked, the mask takes Settings from admin")
        << off + "Flag=FFFFFFFD\r\n[USER]\r\n" + admin + userLine("ann", 2) << "login"
        << "The rights mask ([GENERAL] Flag) withholds the right \"Settings\"" << users << -1;
    QTest::newRow("ticked, the mask leaves Settings") << off + "Flag=2\r\n[USER]\r\n" + userLine("ann", 2) << "login"
                                                      << "" << 0 << -1;
    // Toggling column 2 on ann, rights 2, leaves only bob with rights 1, so the last holder of
    // Settings is gone.
    QTest::newRow("ticked, the last Settings right taken away")
        << off + "[USER]\r\n" + userLine("ann", 2) + userLine("bob", 1) << "login;right:0:2" << lockOut << users << -1;
    // The record is made for rights 0 and its first eight characters, the digits, are replaced by
    // 00000002; since the rest no longer matches those digits, the right they show is not counted.
    QTest::newRow("ticked, a record whose digits were edited by hand does not count")
        << off + "[USER]\r\nann=00000002" +
               UserRecord::make(QStringLiteral("ann"), 0, UserRecord::newPasswordPart(QStringLiteral("pw")))
                   .toString()
                   .mid(8)
                   .toLatin1() +
               "\r\n"
        << "login" << lockOut << users << -1;
    // With the log-in left off, no Settings holder is required.
    QTest::newRow("off, nobody needs Settings") << off + "[USER]\r\n" + userLine("ann", 1) << ""
                                                << "" << 0 << -1;

    QTest::newRow("server without a port") << off << "server:10.0.0.1,4001,Lab;server:10.0.0.2,,Depot"
                                           << "Server row 2 (\"Depot\") has no port." << servers << 1;
    // "/M" alone sets the modem flag but leaves the port empty.
    QTest::newRow("modem server without a port") << off + "[SERVERLIST]\r\nHOST1=10.0.0.1\r\nPORT1=/M\r\nNAME1=Lab\r\n"
                                                 << ""
                                                 << "Server row 1 (\"Lab\") has no port." << servers << 0;
    // A port made only of blanks counts as none.
    QTest::newRow("port of blanks") << off << "server:10.0.0.1,  ,Lab"
                                    << "Server row 1 (\"Lab\") has no port." << servers << 0;
    // " LAB " is trimmed and compared with "Lab" regardless of case; the message quotes the
    // trimmed name and names both rows.
    QTest::newRow("two names regardless of case")
        << off << "server:10.0.0.1,4001,Lab;server:10.0.0.2,4002,Depot;server:10.0.0.3,4003, LAB "
        << "Server row 3: the name \"LAB\" is already used by row 1" << servers << 2;
    // Two presses of "Add Server" give two rows with the same default name "New Server".
    QTest::newRow("\"Add Server\" twice")
        << off << "add;add"
        << "Server row 2: the name \"New Server\" is already used by row 1" << servers << 1;
    // Duplicates read from the file are refused too, not only ones typed in the dialog.
    QTest::newRow("stored duplicates") << off + "[SERVERLIST]\r\nHOST1=a\r\nPORT1=1\r\nNAME1=x\r\nHOST2=b\r\n"
                                                "PORT2=2\r\nNAME2=X\r\n"
                                       << ""
                                       << "Server row 2: the name \"X\" is already used by row 1" << servers << 1;
    QTest::newRow("names that differ") << off << "server:10.0.0.1,4001,Lab;server:10.0.0.2,4002,Lab 2"
                                       << "" << 0 << -1;
    // The lock-out is checked before the servers, and only the first refusal is shown though a
    // missing port and duplicate names follow.
    QTest::newRow("first refusal only: the lock-out before the servers")
        << off + "[USER]\r\n" + userLine("ann", 1) << "login;server:10.0.0.1,,Lab;add;add" << lockOut << users << -1;
    // Row 2's duplicate is reported before row 3's missing port: rows are checked in order and the
    // first problem ends the check.
    QTest::newRow("first refusal only: the first row")
        << off << "server:10.0.0.1,4001,Lab;server:10.0.0.2,4002,lab;server:10.0.0.3,,Depot"
        << "Server row 2: the name \"lab\"" << servers << 1;
}

void tst_TfrmEinstellungen::okRefuses()
{
    // Every refusal at OK goes through one check: one message naming the
    // row, on the page that holds it, and the file as it was.
    QFETCH(QByteArray, ini);
    QFETCH(QString, steps);
    QFETCH(QString, message);
    QFETCH(int, page);
    QFETCH(int, row);
    SkyvaneFixture f;
    // Every question is answered Yes, so a case meant to pass is not held up by one.
    MessageBoxes boxes(QMessageBox::Yes);
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\n" + ini);
    QVERIFY(dialog);
    // Shown first: its show loads the file again.
    dialog->show();
    editDialog(dialog, steps);
    // Taken after the edits, so the compare below shows whether OK wrote anything.
    const QByteArray before = SkyvaneFixture::read(iniPath());
    dialog->btnOKClick();
    if (message.isEmpty()) {
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(!dialog->isVisible());
        return;
    }
    QCOMPARE(boxes.texts.size(), 1);
    // Only the start is compared; on failure the full text is printed.
    QVERIFY2(boxes.texts.first().startsWith(message), qPrintable(boxes.texts.first()));
    QVERIFY(dialog->isVisible());
    QCOMPARE(SkyvaneFixture::read(iniPath()), before);
    QCOMPARE(dialog->PageControl1()->currentIndex(), page);
    // The refused server row is made current, and its index shows which row the message meant.
    if (row >= 0)
        QCOMPARE(dialog->ServerPage()->VTServer()->indexOfTopLevelItem(dialog->ServerPage()->VTServer()->currentItem()),
                 row);
    // Only this row saves a screenshot.
    if (QTest::currentDataTag() == QLatin1String("two names regardless of case"))
        QVERIFY(!Screenshots::save(dialog, QStringLiteral("settings-refuses-duplicate-server")).isEmpty());
    // Hidden so the shown dialog does not stay up after this data row.
    dialog->hide();
}

void tst_TfrmEinstellungen::usersWithoutPasswordAreAsked_data()
{
    QTest::addColumn<QByteArray>("users");
    QTest::addColumn<QString>("steps");
    // The users the question names; '' when nothing is asked.
    QTest::addColumn<QString>("named");

    const QByteArray admin = userLine("admin", 0xFFFFFFFF);
    // The added row, named "user", given the right of column 5 and no password, is named in the
    // question; without a right, or with a password, nothing is asked.
    QTest::newRow("added user given a right") << admin << "add;right:1:5"
                                              << "user";
    QTest::newRow("added user without rights") << admin << "add"
                                               << "";
    QTest::newRow("added user with a password") << admin << "add;right:1:5;password:secret"
                                                << "";
    // ann (salted) and otto (legacy) hold rights and were made with empty passwords, so both are
    // named, in file order; bob has a password and zero holds no right, so neither is.
    QTest::newRow("stored users: salted and legacy")
        << admin + userLine("ann", 4, QString()) + userLine("bob", 4) +
               "otto=" + UserRecord::make(QStringLiteral("otto"), 1, MD5Hex(QString())).toString().toLatin1() + "\r\n" +
               userLine("zero", 0, QString())
        << ""
        << "ann, otto";
    // admin with an empty password is not named.
    QTest::newRow("admin with the empty password is no other user") << userLine("admin", 0xFFFFFFFF, QString()) << ""
                                                                    << "";
}

void tst_TfrmEinstellungen::usersWithoutPasswordAreAsked()
{
    QFETCH(QByteArray, users);
    QFETCH(QString, steps);
    QFETCH(QString, named);
    SkyvaneFixture f;
    MessageBoxes boxes;
    // The first question is answered No and the second Yes.
    boxes.answers = {QMessageBox::No, QMessageBox::Yes};
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\n[USER]\r\n" + users);
    QVERIFY(dialog);
    dialog->show();
    for (const QString& step : steps.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList part = step.split(QLatin1Char(':'));
        SettingsUserPage* page = dialog->UserPage();
        if (part.first() == QLatin1String("add"))
            page->TBXItem3Click();
        else if (part.first() == QLatin1String("right"))
            page->VTUserColumnDblClick(page->VTUser()->topLevelItem(part.at(1).toInt()), part.at(2).toInt());
        else if (part.first() == QLatin1String("password"))
            page->SetFocusedPassword(part.at(1));
    }
    const QByteArray before = SkyvaneFixture::read(iniPath());
    // Starts on the basic page, so the switch to the user page on No can be seen.
    dialog->PageControl1()->setCurrentIndex(0);
    dialog->btnOKClick();
    if (named.isEmpty()) {
        QCOMPARE(boxes.texts, QStringList());
        QVERIFY(!dialog->isVisible());
        return;
    }
    // No: nothing written, back on the user page. Yes: stored as ever.
    QCOMPARE(boxes.texts.size(), 1);
    QVERIFY2(boxes.texts.first().contains(QStringLiteral("without a password: ") + named + QLatin1Char('.')),
             qPrintable(boxes.texts.first()));
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->PageControl1()->currentWidget(), static_cast<QWidget*>(dialog->UserPage()));
    QCOMPARE(SkyvaneFixture::read(iniPath()), before);
    // The second OK, answered Yes, stores and closes.
    dialog->btnOKClick();
    QCOMPARE(boxes.texts.size(), 2);
    QVERIFY(!dialog->isVisible());
    SkyvaneSettings settings;
    // Each named user was stored without a password: CheckLogin accepts the empty one.
    for (const QString& user : named.split(QStringLiteral(", ")))
        QVERIFY2(CheckLogin(settings, user, QString()), qPrintable(user));
}

void tst_TfrmEinstellungen::passwordDialog()
{
    // Two different entries keep the dialog open with the message.
    {
        MessageBoxes boxes;
        TfrmPassword dialog;
        dialog.show();
        dialog.Edit1()->setText(QStringLiteral("one"));
        dialog.Edit2()->setText(QStringLiteral("two"));
        dialog.BitBtn1()->click();
        // QTRY because the message box may open only after the click returns.
        QTRY_COMPARE(boxes.texts, QStringList{QStringLiteral("Passwords are not identically !")});
        QVERIFY(dialog.isVisible());
        // The mismatch keeps the dialog shown with its result still Rejected.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.Edit2()->setText(QStringLiteral("one"));
        dialog.BitBtn1()->click();
        // Once both entries agree, OK accepts and Password returns the text.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Password(), QStringLiteral("one"));
    }
    // Esc sets no password, even with two equal entries typed.
    SkyvaneFixture f;
    const QString record =
        UserRecord::make(QStringLiteral("anna"), 1, UserRecord::newPasswordPart(QStringLiteral("a"))).toString();
    // Without the User-Administration: anna holds no right to open the settings again.
    TfrmEinstellungen* dialog =
        open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\n[USER]\r\nanna=" + record.toLatin1() + "\r\n");
    QVERIFY(dialog);
    QTreeWidget* tree = dialog->UserPage()->VTUser();
    // TBXItem5Click acts on the current row, anna's.
    tree->setCurrentItem(tree->topLevelItem(0));
    bool asked = false;
    // Answers the password dialog TBXItem5Click opens: two equal entries, then Escape; asked stays
    // false if some other modal came up.
    whenModal([&asked](QWidget* modal) {
        auto* password = qobject_cast<TfrmPassword*>(modal);
        asked = password != nullptr;
        if (!password)
            return;
        password->Edit1()->setText(QStringLiteral("new"));
        password->Edit2()->setText(QStringLiteral("new"));
        QTest::keyClick(password, Qt::Key_Escape);
    });
    dialog->UserPage()->TBXItem5Click();
    QVERIFY(asked);
    QVERIFY(dialog->Store());
    // Esc changed nothing: anna's record is stored exactly as read.
    QCOMPARE(stored("USER", "anna"), record);
}

void tst_TfrmEinstellungen::okAppliesAtOnce()
{
    // A fixed clock the test moves by hand, so the removal does not depend on real time.
    QDateTime now(QDate(2024, 3, 5), QTime(10, 0));
    TMainForm::SetClock([&now] { return now; });
    // Puts the real clock back when the test ends, whatever its outcome.
    auto clock = qScopeGuard([] { TMainForm::SetClock({}); });
    SkyvaneFixture f;
    TfrmEinstellungen* dialog =
        open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\nAutoDeleteCritEvents=0\r\nUseDestCall=0\r\n");
    QVERIFY(dialog);
    TMainForm* form = f.program()->MainForm();
    // AutoDeleteCritEvents=0 in the file leaves the removal timer off at start.
    QVERIFY(!form->ErrorRemoveTimer()->isActive());
    TCriticalEventRow event;
    event.Lli = 256;
    event.EventId = 998;
    // The event arrives at the fixed now, so its age below is exactly the seconds added.
    event.ArrivalTime = now;
    form->CriticalEventList()->InsertTop(event);

    SettingsBasicPage* basic = dialog->BasicPage();
    basic->cbUseDestCall->setChecked(true);
    basic->cbAutoDial->setChecked(false);
    basic->cbShowZarnServerConnectError->setChecked(false);
    basic->CBDblKlickGotoLift->setChecked(false);
    basic->CBLoginMode->setChecked(false);
    basic->ColorBoxSingle->setColor(QColor(0x12, 0x34, 0x56));
    basic->ColorBoxGroup->setColor(QColor(0x65, 0x43, 0x21));
    basic->edAutoDelSeconds->setText(QStringLiteral("5"));
    QVERIFY(dialog->Store());

    // Store pushes each setting to the main form without a restart.
    QCOMPARE(form->UseDestCall(), true);
    QCOMPARE(form->AutoDial(), false);
    QCOMPARE(form->ShowConnectError(), false);
    QCOMPARE(form->DblClickGotoLift(), false);
    // With the log-in unticked, the Login item is hidden.
    QCOMPARE(form->TBXItemLogin()->isVisible(), false);
    // Colours are stored as "$", alpha FF, then red, green and blue.
    QCOMPARE(stored("GENERAL", "DEFAULT_COLOR_SINGLE"), QStringLiteral("$FF123456"));
    // The next view takes the colours.
    form->ResetViewBox(form->MainElevatorBox());
    // The view box reset after Store takes both colours with alpha FF.
    QCOMPARE(form->MainElevatorBox()->BGColorSingle(), TColor32(0xFF123456));
    QCOMPARE(form->MainElevatorBox()->BGColorGroup(), TColor32(0xFF654321));
    // The new seconds drive the removal.
    QVERIFY(form->ErrorRemoveTimer()->isActive());
    QCOMPARE(form->AutoDeleteCritEvents(), 5);
    // 4 seconds old, under 5: the event stays.
    now = now.addSecs(4);
    form->ErrorRemoveTimerTimer();
    QCOMPARE(form->CriticalEventList()->rowCount(), 1);
    // 6 seconds old, past 5: the event goes.
    now = now.addSecs(2);
    form->ErrorRemoveTimerTimer();
    QCOMPARE(form->CriticalEventList()->rowCount(), 0);

    // 0 switches the removal off.
    event.ArrivalTime = now;
    form->CriticalEventList()->InsertTop(event);
    // 0 stops the timer, and the timer slot called by hand removes nothing even an hour on.
    basic->edAutoDelSeconds->setText(QStringLiteral("0"));
    QVERIFY(dialog->Store());
    QVERIFY(!form->ErrorRemoveTimer()->isActive());
    now = now.addSecs(3600);
    form->ErrorRemoveTimerTimer();
    QCOMPARE(form->CriticalEventList()->rowCount(), 1);
}

// A user with few rights switches the user administration off: from OK on the
// client runs as "admin" with the mask, as a start without it would, not with
// the user's rights and no way to log in again.
void tst_TfrmEinstellungen::administrationOffGivesAdminAtOnce()
{
    SkyvaneFixture f;
    // The [AUTOLOGIN] entries log clerk in at start with rights 0x2; Flag sets the mask 1FFF.
    const QByteArray ini = "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=1\r\nFlag=1FFF\r\nLoginName=clerk\r\n"
                           "[AUTOLOGIN]\r\nUSER=clerk\r\nPASS=pw\r\n[USER]\r\n" +
                           userLine("clerk", 0x2);
    TfrmEinstellungen* dialog = open(f, ini);
    QVERIFY(dialog);
    TMainForm* form = f.program()->MainForm();
    QCOMPARE(UserName, QStringLiteral("clerk"));
    QCOMPARE(Rights, quint32(0x2));
    QVERIFY(form->TBXItemLogin()->isVisible());
    // With rights 0x2 the project menu is hidden.
    QVERIFY(!form->RightsAction(RightsItem::ProjectMenu)->isVisible());

    dialog->BasicPage()->CBLoginMode->setChecked(false);
    QVERIFY(dialog->Store());
    QCOMPARE(stored("GENERAL", "LoginMode"), QStringLiteral("0"));
    QCOMPARE(UserName, QStringLiteral("admin"));
    // admin's rights are the mask, 0x1FFF, not all 32 bits.
    QCOMPARE(Rights, quint32(0x1FFF));
    // The status bar's panel 2 names the current user.
    QCOMPARE(form->StatusPanel(2)->text(), QStringLiteral("admin"));
    QVERIFY(!form->TBXItemLogin()->isVisible());
    QVERIFY(form->RightsAction(RightsItem::ProjectMenu)->isVisible());
    QVERIFY(form->RightsAction(RightsItem::SettingsMenu)->isVisible());

    // Switched on again, "Login" is offered; the rights stay until a user logs in.
    dialog->LoadSettings();
    dialog->BasicPage()->CBLoginMode->setChecked(true);
    QVERIFY(dialog->Store());
    QVERIFY(form->TBXItemLogin()->isVisible());
    QCOMPARE(UserName, QStringLiteral("admin"));
    QCOMPARE(Rights, quint32(0x1FFF));
}

void tst_TfrmEinstellungen::languageSwitchesAtOnce()
{
    SkyvaneFixture f;
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\nLANGUAGE=en\r\n");
    QVERIFY(dialog);
    // Puts English back when the test ends, so later tests see English texts.
    auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    QComboBox* languages = dialog->BasicPage()->cbLanguage;
    // German must be among the languages offered.
    QVERIFY(languages->findText(QStringLiteral("de")) >= 0);
    QCOMPARE(languages->currentText(), QStringLiteral("en"));
    QAction* item = f.program()->MainForm()->findChild<QAction*>(QStringLiteral("TBXItemSettings"));
    const QString englishText = item->text();
    const QString englishTitle = dialog->windowTitle();

    // Runs inside Execute's event loop: picks German, then cancels.
    QTimer::singleShot(0, dialog, [languages, dialog] {
        languages->setCurrentIndex(languages->findText(QStringLiteral("de")));
        dialog->reject();
    });
    // Execute returns false for a cancelled dialog.
    QCOMPARE(dialog->Execute(), false);
    // Cancel wrote nothing, the language chosen stays in force.
    QCOMPARE(CurrentLanguage(), QStringLiteral("de"));
    QCOMPARE(stored("GENERAL", "LANGUAGE"), QStringLiteral("en"));
    QVERIFY(item->text() != englishText);
    // Qt posts the change to the windows.
    QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Skyvane-Einstellungen"));
    QVERIFY(dialog->windowTitle() != englishTitle);
    // Qt's own captions come from its catalogue.
    QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
    QVERIFY(buttons);
    QTRY_COMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // The OK caption reads "OK" in both languages.
    QCOMPARE(buttons->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));

    // Switching back restores the English captions and title.
    ChangeLanguage(QStringLiteral("en"));
    QTRY_COMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
    QCOMPARE(dialog->windowTitle(), englishTitle);
}

void tst_TfrmEinstellungen::playPlaysTheProgramFoldersFile()
{
    // The program folder of the test is its binary's; a sound with a mixed-case name.
    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Zarn-Settings-Test.WAV");
    // Removes any copy left by an earlier run, so the copy below can succeed.
    QFile::remove(file);
    // ZARN_ALARM_WAV gives a sound file, copied under the test's name.
    QVERIFY(QFile::copy(QStringLiteral(ZARN_ALARM_WAV), file));
    auto removeFile = qScopeGuard([file] { QFile::remove(file); });
    SkyvaneFixture f;
    TfrmEinstellungen* dialog =
        open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\nAlarmWav=zarn-settings-test.wav\r\n");
    QVERIFY(dialog);
    QComboBox* wavs = dialog->BasicPage()->CBAlarmWav;
    QVERIFY(wavs->findText(QStringLiteral("zarn-settings-test.wav")) >= 0);
    // Every name the list offers is lower case.
    for (int i = 0; i < wavs->count(); ++i)
        QCOMPARE(wavs->itemText(i), wavs->itemText(i).toLower());
    QCOMPARE(wavs->currentText(), QStringLiteral("zarn-settings-test.wav"));
    dialog->btnPlaySoundClick();
    QVERIFY(dialog->SoundPlayer()->Active());
    // The player gets the real path from the program folder, with the file's own case.
    QCOMPARE(dialog->SoundPlayer()->FileName(), file);
    // A preview plays once, not looped.
    QCOMPARE(dialog->SoundPlayer()->Looping(), false);
    // Without a sound device the effect reports an error, which is no failure of ours.
    QTRY_VERIFY(dialog->SoundPlayer()->Effect()->status() != QSoundEffect::Loading);
    // Store writes the lower-case name as chosen.
    QVERIFY(dialog->Store());
    QCOMPARE(stored("GENERAL", "AlarmWav"), QStringLiteral("zarn-settings-test.wav"));
}

void tst_TfrmEinstellungen::databaseScript()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    SkyvaneFixture f;
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\nLoginMode=0\r\n");
    QVERIFY(dialog);
    QPushButton* button = dialog->BasicPage()->btnDatabaseScript;
    // Starts true, so the check fails if the timer's lambda never ran.
    bool shown = true;
    // Runs inside Execute's loop: records whether the script button shows, then closes.
    QTimer::singleShot(0, dialog, [&] {
        shown = !button->isHidden();
        dialog->reject();
    });
    dialog->Execute();
    // Before a database module is connected, the button stays hidden.
    QVERIFY(!shown);

    // Frees the module created below when the test ends.
    auto freeModule = qScopeGuard([] { FreeEleDB(); });
    CreateEleDB();
    QString error;
    // The error text goes into the failure message.
    QVERIFY2(EleDB->Connect(2, database.path(), QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
    // Counts only the two IDs the scripts insert, so other rows of the table do not matter.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ACTIONVARS WHERE ID IN (9001, 9002)");
    const QString insert =
        QStringLiteral("INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) VALUES (%1, 'v', 'v', 0);\n");
    QStringList results;
    // One round: a whenModal answer for the script dialog the button opens, and a singleShot that
    // clicks the button inside Execute and cancels the settings once the script dialog has closed.
    auto runScript = [&](const QString& script, const QString& screenshot = QString()) {
        whenModal([&, script, screenshot](QWidget* modal) {
            // whenModal passes over the settings dialog, so the next modal is taken, and anything
            // but the script dialog is ignored.
            auto* runner = qobject_cast<TSqlScriptDialog*>(modal);
            if (!runner)
                return;
            runner->Script()->setPlainText(script);
            runner->btnExecute()->click();
            results << runner->Result()->toPlainText();
            if (!screenshot.isEmpty())
                Screenshots::save(runner, screenshot);
            runner->reject();
        });
        QTimer::singleShot(0, dialog, [&] {
            shown = !button->isHidden();
            button->click();
            dialog->reject();
        });
        dialog->Execute();
    };
    // A valid insert followed by a statement on a table that does not exist.
    runScript(insert.arg(9001) + QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1);"),
              QStringLiteral("script-failed"));
    QVERIFY(shown);
    QCOMPARE(results.size(), 1);
    // The result names the failing statement.
    QVERIFY2(results.last().contains(QLatin1String("INSERT INTO NO_SUCH_TABLE VALUES (1)")),
             qPrintable(results.last()));
    // Neither row is there: the insert before the failure was not kept.
    QCOMPARE(database.count(count), 0);
    runScript(insert.arg(9001) + insert.arg(9002));
    QCOMPARE(results.size(), 2);
    // Both statements run and are committed together.
    QCOMPARE(results.last(), QStringLiteral("2 statement(s) executed and committed."));
    QCOMPARE(database.count(count), 2);
}

void tst_TfrmEinstellungen::screenshots()
{
    SkyvaneFixture f;
    // Rights 0x1F3 give the user page a row with some rights set and some clear.
    const QString record =
        UserRecord::make(QStringLiteral("anna"), 0x1F3, UserRecord::newPasswordPart(QStringLiteral("a"))).toString();
    // Two servers, the second via modem, and an admin record of FFFFFFFF digits followed by 64 'A'
    // characters.
    TfrmEinstellungen* dialog = open(f, "[GENERAL]\r\nSHOWSPLASH=0\r\n[SERVERLIST]\r\nHOST1=127.0.0.1\r\nPORT1=3000\r\n"
                                        "NAME1=Demo\r\nHOST2=10.1.2.3\r\nPORT2=4001/M\r\nNAME2=Depot\r\n"
                                        "[USER]\r\nadmin=FFFFFFFF" +
                                            QByteArray(64, 'A') + "\r\nanna=" + record.toLatin1() + "\r\n");
    QVERIFY(dialog);
    // Pages are captured from inside Execute's event loop, while the dialog is shown modally.
    QTimer::singleShot(0, dialog, [dialog] {
        const QStringList names{QStringLiteral("settings-basic"), QStringLiteral("settings-servers"),
                                QStringLiteral("settings-users")};
        for (int page = 0; page < names.size(); ++page) {
            dialog->PageControl1()->setCurrentIndex(page);
            QVERIFY(!Screenshots::save(dialog, names[page]).isEmpty());
        }
        dialog->reject();
    });
    dialog->Execute();
    // The password dialog is captured with one entry filled.
    TfrmPassword password;
    password.show();
    password.Edit1()->setText(QStringLiteral("secret"));
    QVERIFY(!Screenshots::save(&password, QStringLiteral("password")).isEmpty());
}

// QTEST_MAIN builds the application object the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(tst_TfrmEinstellungen)
#include "tst_TfrmEinstellungen.moc"
