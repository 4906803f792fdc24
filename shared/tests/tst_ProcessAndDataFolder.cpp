/*
 * Tests the process lookup by executable name and the common application data folder lookup. The
 * process rows search for the test's own process or for a spawned child. The folder rows set
 * environment variables first and compare the resulting path.
 */
#include <QtTest>

#include "shared/ProcessAndDataFolder.h"

class tst_ProcessAndDataFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findProcessByExeName_data();
    void findProcessByExeName();
    void findsNameLongerThanKernelCommand();

    void getCommonAppDataFolder_data();
    void getCommonAppDataFolder();

    void versionInfoWithoutBlock();
};

void tst_ProcessAndDataFolder::findProcessByExeName_data()
{
    QTest::addColumn<QString>("namePart");
    QTest::addColumn<bool>("findsSelf");

    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    QTest::newRow("own executable name") << self << true;
    // self.mid(2, 6) takes six characters from index 2, e.g. "t_Proc" from a file named
    // "tst_ProcessAndDataFolder", so a match anywhere inside the name must count.
    QTest::newRow("part of the name") << self.mid(2, 6) << true;
    QTest::newRow("full path finds nothing") << QCoreApplication::applicationFilePath() << false;
    QTest::newRow("case differs") << self.toUpper() << false;
    QTest::newRow("empty part") << QString() << false;
}

void tst_ProcessAndDataFolder::findProcessByExeName()
{
    QFETCH(QString, namePart);
    QFETCH(bool, findsSelf);
    // The lookup returns the matching process id, or NoProcessId when nothing matches.
    QCOMPARE(FindProcessByExeName(namePart), findsSelf ? QCoreApplication::applicationPid() : NoProcessId);
}

void tst_ProcessAndDataFolder::findsNameLongerThanKernelCommand()
{
    // The kernel's short command name keeps only 15 characters; a name part from
    // beyond them must still be found.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The copy's name has 26 characters and "helper_sleeper" starts at index 12, so a 15-character
    // short name ends in "hel" and only the full name can match.
    const QString exe = dir.filePath(QStringLiteral("zarn_lookup_helper_sleeper"));
    QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), exe));
    QProcess child;
    child.start(exe, {QStringLiteral("30")});
    QVERIFY(child.waitForStarted());

    const qint64 pid = child.processId();
    const qint64 found = FindProcessByExeName(QStringLiteral("helper_sleeper"));
    // The result is saved first and the child is stopped and reaped before comparing, so the child
    // ends whatever the comparison gives.
    child.kill();
    child.waitForFinished();
    QCOMPARE(found, pid);
}

void tst_ProcessAndDataFolder::getCommonAppDataFolder_data()
{
    QTest::addColumn<QByteArray>("common");
    QTest::addColumn<QString>("folder");

    QTest::newRow("environment") << QByteArray("/srv/zarn") << "/srv/zarn";
    QTest::newRow("trailing slashes dropped") << QByteArray("/srv/zarn//") << "/srv/zarn";
    QTest::newRow("unset gives the XDG data folder") << QByteArray() << "/home/op/.local/share";
}

void tst_ProcessAndDataFolder::getCommonAppDataFolder()
{
    QFETCH(QByteArray, common);
    QFETCH(QString, folder);

    // HOME is fixed and XDG_DATA_HOME removed, so the unset row always expects the fallback under
    // /home/op/.local/share.
    qputenv("HOME", "/home/op");
    qunsetenv("XDG_DATA_HOME");
    if (common.isEmpty())
        qunsetenv("COMMON_APPDATA");
    else
        qputenv("COMMON_APPDATA", common);
    QCOMPARE(GetCommonAppDataFolder(), folder);
}

void tst_ProcessAndDataFolder::versionInfoWithoutBlock()
{
    // This test carries no version block.
    for (int index = 1; index <= 10; ++index)
        QCOMPARE(GetVersionInfo(index), QString());
}

QTEST_GUILESS_MAIN(tst_ProcessAndDataFolder)
#include "tst_ProcessAndDataFolder.moc"
