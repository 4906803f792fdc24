// The keys of project.dat: the names each is written under, what a file with
// other capitalisation reads back, the defaults, the action buttons and the
// sections of the custom views.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/ProjectSettings.h"

using namespace client;

// Each test builds a ProjectSettings on a path and then checks one of two things: what the getters
// return, or the exact bytes that save() leaves on disk. The path is either project.dat in the
// shared m_dir, created through writeFile, or a file in a fresh QTemporaryDir.
class tst_ProjectSettings : public QObject
{
    Q_OBJECT

private slots:
    // Each row of keysRead_data gives a reader lambda, one file line with its section header in
    // some letter case, the value read from that file, and the value read when no file exists.
    void keysRead_data();
    void keysRead();
    // Each row of keysWritten_data gives a setter lambda and the complete bytes that save() must
    // write for that one change.
    void keysWritten_data();
    void keysWritten();
    void newProjectTexts();
    void actionButtons();
    void customViews();
    void pathIn();

private:
    // Always targets the same project.dat in m_dir and truncates it, so each row replaces the file
    // of the row before. An empty return means the open failed, and callers reject it with
    // QVERIFY.
    QString writeFile(const QByteArray& text);
    // An unreadable file comes back as an empty array, so a save that wrote nothing fails the byte
    // comparison.
    static QByteArray fileText(const QString& path);

    // Shared by every test function; keysWritten and newProjectTexts use their own temporary
    // folders so that their saved file holds nothing but their own keys.
    QTemporaryDir m_dir;
};

using Reader = QString (*)(const ProjectSettings&);
using Writer = void (*)(ProjectSettings&);
// These declarations let the two function pointer types serve as QTest columns. The captureless
// lambdas in the rows convert to these pointers.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(Writer)

QString tst_ProjectSettings::writeFile(const QByteArray& text)
{
    const QString path = m_dir.filePath(QStringLiteral("project.dat"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(text);
    return path;
}

QByteArray tst_ProjectSettings::fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_ProjectSettings::keysRead_data()
{
    QTest::addColumn<Reader>("read");
    QTest::addColumn<QString>("line"); // under its section, in another letter case
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("missing");

    using S = const ProjectSettings&;
    using D = ProjectSettings::DefaultOf;
    // Wraps QTest::newRow so each row is one call: tag, reader, file line, value read, value read
    // when the file is missing.
    const auto row = [](const char* name, Reader read, const QString& line, const QString& stored,
                        const QString& missing) { QTest::newRow(name) << read << line << stored << missing; };
    row(
        "ProjectName", [](S s) { return s.projectName(); }, "[general]\r\nPROJECTNAME=Tower", "Tower", "");
    row(
        "ProjectName, manager", [](S s) { return s.projectName(D::Manager); }, "[General]\r\nprojectname=T", "T",
        "???");
    row(
        "ProjectType", [](S s) { return QString::number(s.projectType()); }, "[GENERAL]\r\nprojecttype=3", "3", "0");
    // This row and the next read one key written as DialNumber and as DIALNUMBER, and both
    // spellings must give the same value.
    row(
        "DialNumber as the manager writes it", [](S s) { return s.dialNumber(); }, "[GENERAL]\r\nDialNumber=0815",
        "0815", "");
    row(
        "DIALNUMBER", [](S s) { return s.dialNumber(); }, "[GENERAL]\r\nDIALNUMBER=0815", "0815", "");
    row(
        "ViewTextRoot", [](S s) { return s.viewTextRoot(); }, "[GENERAL]\r\nVIEWTEXTROOT=Sichten", "Sichten", "");
    row(
        "ElevatorFolderText", [](S s) { return s.elevatorFolderText(); }, "[GENERAL]\r\nelevatorfoldertext=Lifts",
        "Lifts", "");
    row(
        "EscalatorFolderText", [](S s) { return s.escalatorFolderText(); }, "[GENERAL]\r\nESCALATORFOLDERTEXT=E", "E",
        "");
    row(
        "LastView", [](S s) { return s.lastView(); }, "[GENERAL]\r\nlastview=3Lift A", "3Lift A", "");
    row(
        "VIEWCAMPUSUPDATE", [](S s) { return s.viewCampusUpdate(); }, "[GENERAL]\r\nViewCampusUpdate=20240101",
        "20240101", "");
    row(
        "ShowVars", [](S s) { return QString::number(s.showVars()); }, "[GENERAL]\r\nSHOWVARS=1", "1", "0");
    row(
        "ShowOnlyVars", [](S s) { return s.showOnlyVars(); }, "[GENERAL]\r\nshowonlyvars=1,5", "1,5", "");
    // ShowVarsHeight falls back to 60 and AUTORECONNECT below to 60, while the other numeric keys
    // fall back to 0.
    row(
        "ShowVarsHeight", [](S s) { return QString::number(s.showVarsHeight()); }, "[GENERAL]\r\nSHOWVARSHEIGHT=90",
        "90", "60");
    row(
        "ShowButtons", [](S s) { return QString::number(s.showButtons()); }, "[GENERAL]\r\nshowbuttons=1", "1", "0");
    row(
        "HOST", [](S s) { return s.host(); }, "[server]\r\nhost=tower.local", "tower.local", "");
    row(
        "HOST, manager", [](S s) { return s.host(D::Manager); }, "[Server]\r\nHost=h", "h", "???");
    row(
        "PORT", [](S s) { return s.port(); }, "[server]\r\nport=2000/M", "2000/M", "");
    row(
        "PORT, manager", [](S s) { return s.port(D::Manager); }, "[SERVER]\r\nPort=2000", "2000", "???");
    row(
        "AUTORECONNECT", [](S s) { return QString::number(s.autoReconnect()); }, "[SERVER]\r\nAutoReconnect=0", "0",
        "60");
    row(
        "DB-CONNECTION", [](S s) { return s.dbConnection(); }, "[SERVER]\r\ndb-connection=h:/db/ele.fdb",
        "h:/db/ele.fdb", "");
    // Action buttons are keyed by their number, so actionButton(2) reads the entry "2" of the
    // ActionButton section.
    row(
        "ACTIONBUTTON", [](S s) { return s.actionButton(2); }, "[ActionButton]\r\n2=Stop;7 1 256", "Stop;7 1 256", "");
    // The section CUSTOMVIEW1 in the file is found under the name CustomView1, and a missing name
    // reads as "unbenannt".
    row(
        "view NAME", [](S s) { return s.customViewName(QStringLiteral("CustomView1")); }, "[CUSTOMVIEW1]\r\nname=Hall",
        "Hall", "unbenannt");
}

void tst_ProjectSettings::keysRead()
{
    QFETCH(Reader, read);
    QFETCH(QString, line);
    QFETCH(QString, stored);
    QFETCH(QString, missing);

    // A settings object on a path that does not exist still answers every getter, with its
    // default.
    QCOMPARE(read(ProjectSettings(m_dir.filePath(QStringLiteral("missing.dat")))), missing);
    // The line gets the CRLF ending that every line in these files carries.
    const QString path = writeFile(line.toLatin1() + "\r\n");
    QVERIFY(!path.isEmpty());
    QCOMPARE(read(ProjectSettings(path)), stored);
}

void tst_ProjectSettings::keysWritten_data()
{
    QTest::addColumn<Writer>("write");
    QTest::addColumn<QByteArray>("file"); // the whole file written into an empty folder

    using S = ProjectSettings&;
    const auto row = [](const char* name, Writer write, const QByteArray& file) {
        QTest::newRow(name) << write << file;
    };
    row(
        "ProjectName", [](S s) { s.setProjectName(QStringLiteral("Tower")); }, "[GENERAL]\r\nProjectName=Tower\r\n");
    row(
        "ProjectType", [](S s) { s.setProjectType(2); }, "[GENERAL]\r\nProjectType=2\r\n");
    row(
        "UseModem", [](S s) { s.setUseModem(true); }, "[GENERAL]\r\nUseModem=1\r\n");
    row(
        "no modem", [](S s) { s.setUseModem(false); }, "[GENERAL]\r\nUseModem=0\r\n");
    row(
        "DialNumber", [](S s) { s.setDialNumber(QStringLiteral("0815")); }, "[GENERAL]\r\nDialNumber=0815\r\n");
    row(
        "LastView", [](S s) { s.setLastView(QStringLiteral("1")); }, "[GENERAL]\r\nLastView=1\r\n");
    // VIEWCAMPUSUPDATE is written in upper case, although its GENERAL neighbours are written in
    // mixed case and the read row gives the file as ViewCampusUpdate.
    row(
        "VIEWCAMPUSUPDATE", [](S s) { s.setViewCampusUpdate(QStringLiteral("x")); },
        "[GENERAL]\r\nVIEWCAMPUSUPDATE=x\r\n");
    row(
        "ShowVars", [](S s) { s.setShowVars(true); }, "[GENERAL]\r\nShowVars=1\r\n");
    row(
        "ShowOnlyVars", [](S s) { s.setShowOnlyVars(QStringLiteral("1,5")); }, "[GENERAL]\r\nShowOnlyVars=1,5\r\n");
    row(
        "ShowVarsHeight", [](S s) { s.setShowVarsHeight(90); }, "[GENERAL]\r\nShowVarsHeight=90\r\n");
    row(
        "ShowButtons", [](S s) { s.setShowButtons(false); }, "[GENERAL]\r\nShowButtons=0\r\n");
    // Keys of the SERVER section are written in upper case, unlike the mixed-case keys of GENERAL.
    row(
        "HOST", [](S s) { s.setHost(QStringLiteral("h")); }, "[SERVER]\r\nHOST=h\r\n");
    row(
        "PORT", [](S s) { s.setPort(QStringLiteral("2000/M")); }, "[SERVER]\r\nPORT=2000/M\r\n");
    row(
        "AUTORECONNECT", [](S s) { s.setAutoReconnect(0); }, "[SERVER]\r\nAUTORECONNECT=0\r\n");
    // An empty connection string still writes the key, with nothing after the equals sign.
    row(
        "DB-CONNECTION", [](S s) { s.setDbConnection(QString()); }, "[SERVER]\r\nDB-CONNECTION=\r\n");
    row(
        "ACTIONBUTTON", [](S s) { s.setActionButton(7, QStringLiteral("Go;1 0 256")); },
        "[ACTIONBUTTON]\r\n7=Go;1 0 256\r\n");
    // customViewSection(2) names the section CustomView2, and the view's name goes under the
    // upper-case key NAME.
    row(
        "view NAME", [](S s) { s.setCustomViewName(ProjectSettings::customViewSection(2), QStringLiteral("Hall")); },
        "[CustomView2]\r\nNAME=Hall\r\n");
}

void tst_ProjectSettings::keysWritten()
{
    QFETCH(Writer, write);
    QFETCH(QByteArray, file);

    // A new folder for each row means save() starts from no file at all.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.dat"));
    ProjectSettings settings(path);
    write(settings);
    QVERIFY(settings.save());
    QCOMPARE(fileText(path), file);
}

void tst_ProjectSettings::newProjectTexts()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("project.dat"));
    ProjectSettings settings(path);
    // setNewProjectTexts fills the three folder texts with English defaults in one call.
    settings.setNewProjectTexts();
    QVERIFY(settings.save());
    QCOMPARE(fileText(path),
             "[GENERAL]\r\nViewTextRoot=Views\r\nElevatorFolderText=Lifts\r\nEscalatorFolderText=Escalators\r\n");
}

void tst_ProjectSettings::actionButtons()
{
    // The first missing or empty entry ends the list; the rewrite numbers from 1.
    const QString path = writeFile("[GENERAL]\r\nShowButtons=1\r\n\r\n[actionbutton]\r\n1=A;1 0 256\r\n"
                                   "2=B;2 0 256\r\n3=\r\n4=D;4 0 256\r\n");
    QVERIFY(!path.isEmpty());
    ProjectSettings settings(path);
    QCOMPARE(settings.actionButtons(100), (QStringList{"A;1 0 256", "B;2 0 256"}));
    // The argument caps the count, so with 1 only the first entry comes back.
    QCOMPARE(settings.actionButtons(1), QStringList{"A;1 0 256"});
    settings.setActionButtons({QStringLiteral("D;4 0 256"), QStringLiteral("A;1 0 256")});
    QVERIFY(settings.save());
    // The old actionbutton section is replaced as a whole: its header comes back in upper case,
    // and entries 3 and 4 are gone, while the GENERAL section and the blank line after it stay
    // untouched.
    QCOMPARE(fileText(path), "[GENERAL]\r\nShowButtons=1\r\n\r\n[ACTIONBUTTON]\r\n1=D;4 0 256\r\n2=A;1 0 256\r\n");
    QCOMPARE(ProjectSettings(path).actionButtons(100), (QStringList{"D;4 0 256", "A;1 0 256"}));
}

void tst_ProjectSettings::customViews()
{
    const QString path = writeFile("[GENERAL]\r\nProjectName=P\r\n[customview3]\r\nNAME=C\r\n[CUSTOMVIEW1]\r\n"
                                   "[Custom]\r\nNAME=no view\r\n[CustomViewer]\r\nNAME=B\r\n");
    QVERIFY(!path.isEmpty());
    ProjectSettings settings(path);
    // Sections count as custom views by a case-blind prefix. Custom fails the prefix, but
    // CustomViewer passes, and the sections come back in file order with their own spelling.
    QCOMPARE(settings.customViewSections(), (QStringList{"customview3", "CUSTOMVIEW1", "CustomViewer"}));
    QCOMPARE(settings.customViewName(QStringLiteral("CustomView3")), QStringLiteral("C"));
    // CUSTOMVIEW1 exists but holds no NAME, so the default name appears.
    QCOMPARE(settings.customViewName(QStringLiteral("CustomView1")), QStringLiteral("unbenannt"));
    // Numbers 1 and 3 are taken, so the lowest free number is 2.
    QCOMPARE(settings.firstFreeCustomView(), 2);
    settings.eraseCustomView(QStringLiteral("CustomView1"));
    QCOMPARE(settings.firstFreeCustomView(), 1);
    QVERIFY(!ProjectSettings::isCustomViewSection(QStringLiteral("Custom")));
    // The prefix alone, in any case and with no number, counts as a custom view section.
    QVERIFY(ProjectSettings::isCustomViewSection(QStringLiteral("customVIEW")));
}

void tst_ProjectSettings::pathIn()
{
    // The file name is added with or without a trailing separator, and no double slash results.
    QCOMPARE(ProjectSettings::pathIn(QStringLiteral("/data/Tower/")), QStringLiteral("/data/Tower/project.dat"));
    QCOMPARE(ProjectSettings::pathIn(QStringLiteral("/data/Tower")), QStringLiteral("/data/Tower/project.dat"));
}

QTEST_GUILESS_MAIN(tst_ProjectSettings)
#include "tst_ProjectSettings.moc"
