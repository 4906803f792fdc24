// The import of a project made before campus descriptions: its three tables
// read into the tree and saved as campus.xml, as opening the project does.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include "client/views/LegacyImport.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"

using namespace client;

namespace {

const QString Data = QStringLiteral(ZARN_LEGACY_DATA);

bool copyProject(const QString& to, const QStringList& leaveOut = {})
{
    const QDir from(Data + QStringLiteral("/project"));
    for (const QString& name : from.entryList(QDir::Files)) {
        if (leaveOut.contains(name))
            continue;
        if (!QFile::copy(from.filePath(name), QDir(to).filePath(name)) ||
            !QFile::setPermissions(QDir(to).filePath(name), QFile::ReadOwner | QFile::WriteOwner))
            return false;
    }
    return true;
}

// campus.xml without its stamp, which is the time of writing.
QString withoutStamp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll())
        .replace(QRegularExpression(QStringLiteral("created=\"[^\"]*\"")), QStringLiteral("created=\"\""));
}

} // namespace

class tst_LegacyImport : public QObject
{
    Q_OBJECT

private slots:
    void importedAndSavedAsCampus();
    void incompleteProjectImportsNothing_data();
    void incompleteProjectImportsNothing();
};

void tst_LegacyImport::importedAndSavedAsCampus()
{
    QTemporaryDir dir;
    QVERIFY(copyProject(dir.path()));
    TElevatorTree tree;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("floors.dat line 7 : floor 64 lies outside 0 to 63"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("floors.dat line 11 : floor -1 lies outside 0 to 63"));
    // What opening a project without campus.xml does: import, save, clear, load.
    QVERIFY(tree.ImportDatFiles(dir.path()));
    QCOMPARE(tree.LoadState(), int(TElevatorTree::LegacyImported));
    // The tables' groups and single lifts hang directly below the project
    // node, in the order of their group numbers; the folders stay empty.
    QStringList top;
    for (const TTreeNodeData* node : tree.NodeChildren(tree.ProjectNode()))
        top << QString::number(int(node->Kind)) + TElevatorTree::NodeText(node);
    QCOMPARE(top, (QStringList{"8Lifts", "7Escalators", "1Tower \"North\"", "2Car Park Lift", "1Annex group"}));
    QVERIFY(tree.SaveCampusXml(dir.path(), QStringLiteral("campus.xml")));
    tree.Clear();
    const QString saved = dir.filePath(QStringLiteral("campus.xml"));
    if (qEnvironmentVariableIsSet("ZARN_WRITE_GOLDEN")) {
        QFile::remove(Data + QStringLiteral("/campus.xml"));
        QFile::copy(saved, Data + QStringLiteral("/campus.xml"));
    }
    QCOMPARE(withoutStamp(saved), withoutStamp(Data + QStringLiteral("/campus.xml")));

    QVERIFY(tree.LoadCampusXml(dir.path()));
    // The single lift: KOB of its group row, controller of the group's first lift row.
    TTreeNodeData* single = tree.FindLiftNode(5 * 256 + 3);
    QVERIFY(single && single->Kind == TNodeKind::nkSingleLift);
    QCOMPARE(single->FloorCount, 2);
    QCOMPARE((*single->Floors)[0].EAZText, QStringLiteral("Leve"));
    // The group's own floors are the rows of controller -1.
    TTreeNodeData* group = tree.FindGroupNode(272);
    QCOMPARE(group->FloorCount, 3);
    QCOMPARE((*group->Floors)[2].DoorProg, 3);
    QCOMPARE(tree.FindLiftNode(257)->Lift->GroupOffset, 1);
    // A group without lift rows has only its own floors.
    QCOMPARE(tree.FindGroupNode(6 * 256 + 16)->FloorCount, 2);
}

void tst_LegacyImport::incompleteProjectImportsNothing_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("group.dat") << "group.dat";
    QTest::newRow("vkt.dat") << "vkt.dat";
    QTest::newRow("floors.dat") << "floors.dat";
}

void tst_LegacyImport::incompleteProjectImportsNothing()
{
    QFETCH(QString, missing);
    QTemporaryDir dir;
    QVERIFY(copyProject(dir.path(), {missing}));
    TElevatorTree tree;
    QVERIFY(!ImportDatFiles(&tree, dir.path()));
    QVERIFY(tree.Model()->IsEmpty());
    QCOMPARE(tree.LoadState(), int(TElevatorTree::Cleared));
    QVERIFY(tree.SaveCampusXml(dir.path()));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("campus.xml"))));
}

QTEST_MAIN(tst_LegacyImport)
#include "tst_LegacyImport.moc"
