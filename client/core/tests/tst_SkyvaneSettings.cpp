// The log-in and database keys of Skyvane.ini: their names and their defaults.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/SkyvaneSettings.h"

using namespace client;

class tst_SkyvaneSettings : public QObject
{
    Q_OBJECT

private slots:
    void keys_data();
    void keys();
    void userRecordsByLowerCaseName();

private:
    QTemporaryDir m_dir;
};

using Reader = QString (*)(const SkyvaneSettings&);
Q_DECLARE_METATYPE(Reader)

void tst_SkyvaneSettings::keys_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("line"); // under its section, in another letter case
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("missing");

    const auto row = [](const char* name, Reader read, const QString& line, const QString& stored,
                        const QString& missing) { QTest::newRow(name) << read << line << stored << missing; };
    row(
        "DB", [](const SkyvaneSettings& s) { return s.database(); }, "[general]\r\ndb=h:/x.fdb", "h:/x.fdb", "");
    row(
        "DB_USER", [](const SkyvaneSettings& s) { return s.databaseUser(); }, "[GENERAL]\r\ndb_user=u", "u", "SYSDBA");
    row(
        "DB_PASS", [](const SkyvaneSettings& s) { return s.databasePassword(); }, "[GENERAL]\r\nDb_Pass=p", "p",
        "quillstep");
    row(
        "LoginMode", [](const SkyvaneSettings& s) { return QString::number(s.loginMode()); },
        "[GENERAL]\r\nLOGINMODE=1", "1", "0");
    row(
        "LoginName", [](const SkyvaneSettings& s) { return s.loginName(); }, "[GENERAL]\r\nloginname=AnNa", "AnNa", "");
    row(
        "Flag", [](const SkyvaneSettings& s) { return s.flag(); }, "[GENERAL]\r\nflag=1F", "1F", "FFFFFFFF");
    row(
        "AUTOLOGIN USER", [](const SkyvaneSettings& s) { return s.autoLoginUser(); }, "[autologin]\r\nuser=anna",
        "anna", "");
    row(
        "AUTOLOGIN PASS", [](const SkyvaneSettings& s) { return s.autoLoginPassword(); }, "[AutoLogin]\r\nPass=pw",
        "pw", "");
}

void tst_SkyvaneSettings::keys()
{
    QFETCH(Reader, read);
    QFETCH(QString, line);
    QFETCH(QString, stored);
    QFETCH(QString, missing);

    QCOMPARE(read(SkyvaneSettings(m_dir.filePath("missing.ini"))), missing);
    const QString path = m_dir.filePath("Skyvane.ini");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(line.toLatin1() + "\r\n");
    file.close();
    QCOMPARE(read(SkyvaneSettings(path)), stored);
}

void tst_SkyvaneSettings::userRecordsByLowerCaseName()
{
    const QString path = m_dir.filePath("users.ini");
    SkyvaneSettings settings(path);
    settings.setUserRecord("AnNa", "  R1 ");
    QVERIFY(settings.save());
    const SkyvaneSettings reread(path);
    QCOMPARE(reread.userNames(), QStringList{"anna"});
    QCOMPARE(reread.userRecord("ANNA"), "R1");
    QCOMPARE(reread.userRecord("bert"), "");
}

QTEST_GUILESS_MAIN(tst_SkyvaneSettings)
#include "tst_SkyvaneSettings.moc"
