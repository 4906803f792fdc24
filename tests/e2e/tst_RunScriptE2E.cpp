// What scripts/run.sh does once the programs are built: the settings step on
// sample settings of an earlier run and in folders whose names mean something
// to a shell, read back with the programs' own INI reader, and the demo's run
// with stand-in programs (the supervision) or the real ZarnServer (a server
// that cannot take port 2000 because another holds its lock).
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "server/service/ServerStartup.h"
#include "shared/IniFile.h"
#include "shared/SingleInstanceLock.h"

using namespace server;

namespace {

using Values = QList<QStringList>; // section, key, value as the programs read them

const QString Repository = QStringLiteral(ZARN_SOURCE_DIR);
const QByteArray OldMenu1 = "1=Read Operating Data;24 ,$9C,$55";
const QByteArray OldMenu2 = "2=Read Error Registers 1-3;24 $9C,$41,$9C,$42,$9C,$43";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How often a section of that name stands in the file, as the programs find sections.
qsizetype sectionCount(const IniFile& ini, const QString& name)
{
    const QStringList names = ini.sections();
    return std::count_if(names.cbegin(), names.cend(),
                         [&](const QString& s) { return s.compare(name, Qt::CaseInsensitive) == 0; });
}

// A stand-in for one of the demo's programs: it notes its process id and
// stays until it is ended; the server says it listens.
bool writeStandIn(const QString& folder, const QString& program)
{
    QByteArray text = "#!/bin/bash\necho $$ >\"$COMMON_APPDATA/" + program.toUtf8() + ".pid\"\n";
    if (program == QLatin1String("ZarnServer"))
        text += "echo \"Tcp-Server on Port 2000 started\"\n";
    text += "exec sleep 300\n";
    const QString path = QDir(folder).filePath(program);
    return writeFile(path, text) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool alive(pid_t pid)
{
    return pid > 0 && ::kill(pid, 0) == 0;
}

// The demo's settings folder, with what the settings step would otherwise
// make by a long way round: the database and the alarm sound. It lies in a
// folder of the name given, if any.
class DemoFolder
{
public:
    explicit DemoFolder(const QString& folder = {}) : m_top(folder.isEmpty() ? m_dir.path() : m_dir.filePath(folder))
    {
        writeFile(appData(QStringLiteral("Brightmoor/ele.fdb")), {});
        writeFile(QDir(bin()).filePath(QStringLiteral("alarm.wav")), "RIFF");
    }
    QString appData(const QString& relative = {}) const
    {
        return m_top.filePath(relative.isEmpty() ? QStringLiteral("app") : QStringLiteral("app/") + relative);
    }
    QString client(const QString& relative) const
    {
        return appData(QStringLiteral("Brightmoor/Skyvane-Client/") + relative);
    }
    QString bin() const { return m_top.filePath(QStringLiteral("bin")); }
    QString path(const QString& relative) const { return m_top.filePath(relative); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("COMMON_APPDATA"), appData());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // Runs the settings step to its end: its exit code (-1 when it did not
    // end by itself) and its output.
    int runSettingsStep(QByteArray* output) const
    {
        QProcess step;
        step.setProcessEnvironment(environment());
        step.setProcessChannelMode(QProcess::MergedChannels);
        step.start(QStringLiteral("bash"), {Repository + QStringLiteral("/scripts/demo-settings.sh"), bin()});
        const bool ended = step.waitForFinished(60000);
        *output = step.readAll();
        return ended && step.exitStatus() == QProcess::NormalExit ? step.exitCode() : -1;
    }
    bool settingsStep(QByteArray* output) const { return runSettingsStep(output) == 0; }

    pid_t pidOf(const QString& program) const
    {
        return readFile(appData(program + QStringLiteral(".pid"))).trimmed().toInt();
    }

private:
    QTemporaryDir m_dir;
    QDir m_top;
};

} // namespace

class tst_RunScriptE2E : public QObject
{
    Q_OBJECT

private slots:
    void earlierSettings_data();
    void earlierSettings();
    void settingsThroughLinks();
    void settingsInAnyFolder_data();
    void settingsInAnyFolder();
    void settingsEditFails_data();
    void settingsEditFails();
    void recorderEndsAfterServer_data();
    void recorderEndsAfterServer();
    void serverLockHolderNamed_data();
    void serverLockHolderNamed();
};

void tst_RunScriptE2E::earlierSettings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<Values>("values");
    QTest::addColumn<QByteArrayList>("gone"); // what marks a line the step rewrites

    const QByteArrayList loadLastGone{"LOADLASTPROJECT"};
    const QString skyvane = QStringLiteral("Skyvane.ini");
    const QString project = QStringLiteral("data/Demo/project.dat");
    const QStringList loadLast{"GENERAL", "LOADLASTPROJECT", "1"};
    const QStringList stop{"MENU_ESCALATOR_TYP1", "1", "Stop (Remote off on);1 0"};
    const QStringList runAgain{"MENU_ESCALATOR_TYP1", "2", "Run again (Remote off off);2 0"};

    QTest::newRow("escalator menu of another kind keeps its entries")
        << skyvane
        << QByteArray("[GENERAL]\nLOADLASTPROJECT=0\n\n[MENU_ESCALATOR_TYP2]\n" + OldMenu1 + "\n" + OldMenu2 +
                      "\n\n[MENU_ESCALATOR_TYP1]\n" + OldMenu1 + "\n" + OldMenu2 + "\n3=Mine;5 0\n")
        << Values{loadLast,
                  stop,
                  runAgain,
                  {"MENU_ESCALATOR_TYP1", "3", "Mine;5 0"},
                  {"MENU_ESCALATOR_TYP2", "1", "Read Operating Data;24 ,$9C,$55"},
                  {"MENU_ESCALATOR_TYP2", "2", "Read Error Registers 1-3;24 $9C,$41,$9C,$42,$9C,$43"}}
        << QByteArrayList{"LOADLASTPROJECT", "Read "};
    QTest::newRow("header with a note, CR LF")
        << skyvane << QByteArray("[GENERAL] ; the operator's\r\nLoginMode=1\r\nAlarmDialog = 0\r\n")
        << Values{loadLast,
                  {"GENERAL", "LoginMode", "1"},
                  {"GENERAL", "AlarmDialog", "0"},
                  {"GENERAL", "UseDestCall", "1"},
                  stop,
                  runAgain}
        << loadLastGone;
    QTest::newRow("header with blanks") << skyvane
                                        << QByteArray("[ General ]\nUseDestCall=0\n\n[SERVERLIST]\nHOST1=127.0.0.1\n")
                                        << Values{loadLast,
                                                  {"GENERAL", "UseDestCall", "0"},
                                                  {"GENERAL", "AutoDeleteCritEvents", "0"},
                                                  {"SERVERLIST", "HOST1", "127.0.0.1"}}
                                        << loadLastGone;
    // The programs read the first of two sections of one name: the keys go there.
    QTest::newRow("second section of the name")
        << skyvane << QByteArray("[GENERAL]\nLoginMode=0\n[SERVERLIST]\nPORT1=2000\n[GENERAL]\nAlarmDialog=0\n")
        << Values{loadLast, {"GENERAL", "AlarmDialog", "1"}, {"GENERAL", "AlarmSoundInit", "1"}} << loadLastGone;
    QTest::newRow("view entry under a header with blanks")
        << project << QByteArray("[GENERAL]\nProjectName=Demo campus\n\n[ CustomView1 ] ; mine\nNAME=My Overview\n")
        << Values{{"CustomView1", "NAME", "My Overview"}, {"GENERAL", "ProjectName", "Demo campus"}}
        << QByteArrayList{};
    // Filters an older demo wrote give way to the demo's ("(demo)"), unless the
    // operator changed them: the filter dialog rewrites key 1.
    QTest::newRow("playback filters of an older demo")
        << QStringLiteral("VktRecording.ini")
        << QByteArray("[PREFILTER]\r\n0=All rows;Alle Zeilen\r\n1=Without drive curve;Ohne Fahrkurve;0,REC_EXT2,"
                      "EV_POSVEL\r\n[FILTER2]\r\n0=No search;Keine Suche\r\n1=Events of the filter dialog;Ereignisse "
                      "des Filterdialogs;1O,REC_EXT2,EV_ERROR\r\n2=Mine;Meine;1,REC_TXT,*257*\r\n3=Failures;Stoerungen;"
                      "1O,REC_EXT2,EV_POL_HDLR;1O,REC_EXT2,EV_ERROR;1O,REC_EXT2,EV_ERRORP\r\n")
        << Values{{"PREFILTER", "1", "(demo)"},
                  {"FILTER2", "1", "Events of the filter dialog;Ereignisse des Filterdialogs;1O,REC_EXT2,EV_ERROR"},
                  {"FILTER2", "2", "Mine;Meine;1,REC_TXT,*257*"},
                  {"FILTER2", "3", "(demo)"}}
        << QByteArrayList{"EV_POSVEL", "3=Failures;"};
}

void tst_RunScriptE2E::earlierSettings()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, before);
    QFETCH(Values, values);
    QFETCH(QByteArrayList, gone);

    DemoFolder demo;
    const QString path = demo.client(file);
    QVERIFY(writeFile(path, before));
    QByteArray output;
    QVERIFY2(demo.settingsStep(&output), output.constData());

    const QByteArray after = readFile(path);
    const IniFile ini(path);
    const IniFile shipped(Repository + QStringLiteral("/demo/") + file);
    for (const QStringList& value : values) {
        const QString expected =
            value[2] == QLatin1String("(demo)") ? shipped.readString(value[0], value[1]) : value[2];
        QVERIFY(!expected.isEmpty());
        QCOMPARE(ini.readString(value[0], value[1], QStringLiteral("(none)")), expected);
    }
    // Nothing else the operator wrote is lost, and no section stands twice that stood once.
    for (const QByteArray& line : before.split('\n')) {
        if (std::none_of(gone.cbegin(), gone.cend(), [&](const QByteArray& mark) { return line.contains(mark); }))
            QVERIFY2(after.contains(line), line.constData());
    }
    const QString beforePath = demo.path(QStringLiteral("before.ini"));
    QVERIFY(writeFile(beforePath, before));
    const IniFile old(beforePath);
    for (const QString& section : old.sections())
        QCOMPARE(sectionCount(ini, section), sectionCount(old, section));
    // A file of CR LF lines keeps them.
    if (before.contains("\r\n"))
        QCOMPARE(after.count('\n'), after.count("\r\n"));
}

void tst_RunScriptE2E::settingsThroughLinks()
{
    DemoFolder demo;
    const QString target = demo.path(QStringLiteral("mine/Skyvane.ini"));
    QVERIFY(writeFile(target, "[GENERAL]\nLoginMode=1\n"));
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = demo.client(QStringLiteral("Skyvane.ini"));
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    QVERIFY(QFile::link(target, link));

    QByteArray output;
    QVERIFY2(demo.settingsStep(&output), output.constData());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    const QFile::Permissions modeBits{0x7077}; // owner, group, others
    QCOMPARE(QFile::permissions(target) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const IniFile ini(target);
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("LOADLASTPROJECT")), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("GENERAL"), QStringLiteral("LoginMode")), QStringLiteral("1"));
    QVERIFY(ini.sectionExists(QStringLiteral("MENU_ESCALATOR_TYP1")));
}

// Folder names that mean something to sed, awk -v or the shell: the settings
// name the database by its path as it stands, and a second run changes nothing.
void tst_RunScriptE2E::settingsInAnyFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("R&D") << QStringLiteral("R&D");
    QTest::newRow("bar") << QStringLiteral("a|b");
    QTest::newRow("blank") << QStringLiteral("with blank");
    QTest::newRow("backslashes") << QStringLiteral("back\\slash \\1");
    QTest::newRow("quotes") << QStringLiteral("it's \"ours\"");
}

void tst_RunScriptE2E::settingsInAnyFolder()
{
    QFETCH(QString, folder);
    DemoFolder demo(folder);
    QByteArray output;
    QVERIFY2(demo.settingsStep(&output), output.constData());

    const QString database = demo.appData(QStringLiteral("Brightmoor/ele.fdb"));
    const QList<QStringList> named{{"Zarn-Server/ZarnServer.ini", "DEFAULT", "DB"},
                                   {"Zarn-Server/ZarnRecorder.ini", "DEFAULT", "DB"},
                                   {"Skyvane-Client/Skyvane.ini", "GENERAL", "DB"},
                                   {"Skyvane-Client/data/Demo/project.dat", "SERVER", "DB-CONNECTION"}};
    for (const QStringList& setting : named) {
        const QString path = demo.appData(QStringLiteral("Brightmoor/") + setting[0]);
        QCOMPARE(IniFile(path).readString(setting[1], setting[2]), database);
        // The shipped file, the path in place and nothing else changed.
        const QString shipped = Repository + QStringLiteral("/demo/") + QFileInfo(path).fileName();
        QCOMPARE(readFile(path), readFile(shipped).replace("@DB@", database.toUtf8()));
    }

    QHash<QString, QByteArray> first;
    QDirIterator files(demo.appData(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        first.insert(path, readFile(path));
    }
    QVERIFY2(demo.settingsStep(&output), output.constData());
    QDirIterator again(demo.appData(), QDir::Files, QDirIterator::Subdirectories);
    qsizetype count = 0;
    while (again.hasNext()) {
        const QString path = again.next();
        QVERIFY2(first.contains(path), qPrintable(path));
        QVERIFY2(readFile(path) == first.value(path), qPrintable(path));
        ++count;
    }
    QCOMPARE(count, first.size());
}

// An edit that cannot be written leaves the file as it was, and the step
// stops with the reason.
void tst_RunScriptE2E::settingsEditFails_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("no temporary file beside it") << QStringLiteral("long name");
    QTest::newRow("read-only folder") << QStringLiteral("read-only folder");
    QTest::newRow("read-only file") << QStringLiteral("read-only file");
}

void tst_RunScriptE2E::settingsEditFails()
{
    QFETCH(QString, way);
    if (way != QLatin1String("long name") && ::geteuid() == 0)
        QSKIP("root writes read-only folders and files");

    DemoFolder demo;
    const QString settings = demo.client(QStringLiteral("Skyvane.ini"));
    const QByteArray before = "[GENERAL]\nLoginMode=1\n";
    // The file whose bytes the step must keep.
    QString file = settings;
    if (way == QLatin1String("long name")) {
        // A link to a file whose name leaves no room for the temporary name's suffix.
        file = demo.path(QString(250, QLatin1Char('x')));
        QVERIFY(writeFile(file, before));
        QVERIFY(QDir().mkpath(QFileInfo(settings).absolutePath()));
        QVERIFY(QFile::link(file, settings));
    } else {
        QVERIFY(writeFile(file, before));
    }
    // The folders the step makes are there: what fails is the edit.
    QVERIFY(QDir().mkpath(demo.client(QStringLiteral("data/Demo"))));
    const QString folder = QFileInfo(file).absolutePath();
    const QFile::Permissions open = QFile::permissions(folder);
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder, open);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    });
    if (way == QLatin1String("read-only folder"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (way == QLatin1String("read-only file"))
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));

    QByteArray output;
    QCOMPARE(demo.runSettingsStep(&output), 1);
    QCOMPARE(readFile(file), before);
    QVERIFY2(output.contains("cannot write " + QFileInfo(settings).absolutePath().toUtf8() + "/"), output.constData());
    QVERIFY2(output.contains("it is left as it was"), output.constData());
    const QStringList left =
        QDir(folder).entryList({QFileInfo(file).fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

void tst_RunScriptE2E::recorderEndsAfterServer_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("plain folder") << QString();
    QTest::newRow("folder R&D | it's") << QStringLiteral("R&D | it's");
}

void tst_RunScriptE2E::recorderEndsAfterServer()
{
    QFETCH(QString, folder);
    DemoFolder demo(folder);
    for (const char* program : {"ZarnServer", "ZarnRecorder", "Skyvane"})
        QVERIFY(writeStandIn(demo.bin(), QString::fromLatin1(program)));
    // The project has its campus already: no wait for a bus scan.
    QVERIFY(writeFile(demo.client(QStringLiteral("data/Demo/campus.xml")), "<campus/>"));

    QProcess run;
    run.setProcessEnvironment(demo.environment());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("bash"), {Repository + QStringLiteral("/scripts/run-demo.sh"), demo.bin()});
    // Whatever fails, no stand-in outlives the test.
    const auto cleanup = qScopeGuard([&] {
        for (const char* program : {"ZarnServer", "ZarnRecorder", "Skyvane"}) {
            if (alive(demo.pidOf(QString::fromLatin1(program))))
                ::kill(demo.pidOf(QString::fromLatin1(program)), SIGTERM);
        }
        run.terminate();
        run.waitForFinished(10000);
    });
    QByteArray output;
    const auto said = [&](const char* text) {
        return QTest::qWaitFor(
            [&] {
                output += run.readAll();
                return output.contains(text);
            },
            20000);
    };
    QVERIFY2(said("Skyvane shows the demo project"), output.constData());
    QTRY_VERIFY(alive(demo.pidOf(QStringLiteral("Skyvane"))));
    const pid_t skyvane = demo.pidOf(QStringLiteral("Skyvane"));

    QCOMPARE(::kill(demo.pidOf(QStringLiteral("ZarnServer")), SIGTERM), 0);
    QVERIFY2(said("ZarnServer ended"), output.constData());
    QVERIFY2(output.contains("Skyvane and ZarnRecorder keep running"), output.constData());
    QCOMPARE(::kill(demo.pidOf(QStringLiteral("ZarnRecorder")), SIGTERM), 0);
    QVERIFY2(said("ZarnRecorder ended"), output.constData());
    QVERIFY2(said("Skyvane keeps running; start the recorder again with:"), output.constData());
    QVERIFY2(said("/ZarnRecorder"), output.constData());
    QVERIFY(alive(skyvane));
    QCOMPARE(run.state(), QProcess::Running);

    // Closing Skyvane ends the demo.
    QCOMPARE(::kill(skyvane, SIGTERM), 0);
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
}

// The holder's name (argv[0]): empty when the test itself holds the lock.
void tst_RunScriptE2E::serverLockHolderNamed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QByteArray>("holderName");
    QTest::newRow("held by the test") << QString() << QByteArray();
    QTest::newRow("held by the test, folder R&D | it's") << QStringLiteral("R&D | it's") << QByteArray();
    // Its command line, shown as it stands, would name a process 1 on a line
    // of its own.
    QTest::newRow("held by a name with a line break")
        << QString() << QByteArray("zarn-lock-holder\nprocess 1: sleep\tfor ever");
}

void tst_RunScriptE2E::serverLockHolderNamed()
{
    QFETCH(QString, folder);
    QFETCH(QByteArray, holderName);
    DemoFolder demo(folder);
    // A ZarnServer started again by hand and left running holds the port's
    // lock: here the test or a process it starts holds it.
    const QString runFolder = demo.path(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runFolder));
    QVERIFY(QFile::setPermissions(runFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    SingleInstanceLock lock(ServerStartup::mutexName(2000), runFolder);
    QProcess holder;
    const auto endHolder = qScopeGuard([&] {
        holder.kill();
        holder.waitForFinished(10000);
    });
    pid_t holderPid = ::getpid();
    QByteArray holderLine = readFile(QStringLiteral("/proc/self/cmdline")).replace('\0', ' ').trimmed();
    if (holderName.isEmpty()) {
        QVERIFY(lock.tryLock());
    } else {
        holder.start(QStringLiteral("bash"),
                     {QStringLiteral("-c"), QStringLiteral("exec 9>>\"$1\" && flock 9 && exec -a \"$0\" sleep 300"),
                      QString::fromUtf8(holderName), lock.fileName()});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY([&] {
            SingleInstanceLock probe(ServerStartup::mutexName(2000), runFolder);
            return !probe.tryLock();
        }());
        holderPid = static_cast<pid_t>(holder.processId());
        QTRY_COMPARE(readFile(QStringLiteral("/proc/%1/cmdline").arg(holderPid)), holderName + '\0' + "300" + '\0');
        holderLine = holderName.replace('\n', ' ').replace('\t', ' ') + " 300";
    }

    QProcess run;
    run.setProcessEnvironment(demo.environment());
    run.setProcessChannelMode(QProcess::MergedChannels);
    // The real server, from the folder the build put it in.
    run.start(QStringLiteral("bash"), {Repository + QStringLiteral("/scripts/run-demo.sh"),
                                       QFileInfo(QStringLiteral(ZARNSERVER_BIN)).absolutePath()});
    QVERIFY(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    QCOMPARE(run.exitCode(), 1);
    QVERIFY2(output.contains("Another ZarnServer serves port 2000"), output.constData());
    // Named with its command line as the system keeps it, on one line.
    QVERIFY2(output.contains("\n    process " + QByteArray::number(holderPid) + ": " + holderLine + "\n"),
             output.constData());
    QVERIFY2(output.contains("End it with: kill " + QByteArray::number(holderPid) + ", then run the demo again."),
             output.constData());
}

QTEST_GUILESS_MAIN(tst_RunScriptE2E)
#include "tst_RunScriptE2E.moc"
