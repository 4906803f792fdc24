/*
 * Imports an older project from three tables, groups, lifts and floors, into the tree. All three
 * files must exist and be readable before the tree is touched; then the project node is built and
 * each group row, in ID_GROUP order, becomes a group or single-lift node. A single lift's data and
 * floors sit on that node itself; a group gets one child node per lift row with its ID_GROUP, and
 * floors are matched by group and controller number. Bad rows and missing columns are logged under
 * client.import and skipped or read as empty; only files fail the import.
 */
#include "client/views/LegacyImport.h"

#include <algorithm>
#include <limits>

#include <QFileInfo>
#include <QLoggingCategory>

#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "shared/CsvTable.h"
#include "shared/ReadRegularFile.h"

namespace client {

Q_LOGGING_CATEGORY(lcClientImport, "client.import", QtInfoMsg)

namespace {

// Far beyond any project's tables, and still within memory.
constexpr qint64 MaxTableBytes = 64 * 1024 * 1024;
// The sizes of the tables' text columns.
constexpr int IdTextSize = 20;
constexpr int NameSize = 40;
constexpr int EazTextSize = 4;
// The controller number that marks a group's own floors.
constexpr qint64 GroupFloors = -1;

// One table with the columns the import takes from it.
class Table
{
public:
    // Parse warnings are logged once, when the table is built, prefixed with the file name.
    Table(QString fileName, CsvTable table) : m_fileName(std::move(fileName)), m_table(std::move(table))
    {
        for (const QString& warning : m_table.warnings())
            qCWarning(lcClientImport).noquote() << m_fileName << warning;
    }

    int rows() const { return m_table.rowCount(); }
    QString where(int row) const { return QStringLiteral("%1 line %2").arg(m_fileName).arg(m_table.lineOf(row)); }

    // Whole numbers beyond int are taken at its ends; a missing value is 0.
    qint64 number(int row, const char* name) const { return m_table.integer(row, column(name)).value_or(0); }
    // Clamps instead of wrapping: 5000000000 becomes 2147483647 and -5000000000 becomes
    // -2147483648.
    int integer(int row, const char* name) const
    {
        return int(
            std::clamp<qint64>(number(row, name), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    QString text(int row, const char* name, int size) const { return m_table.text(row, column(name), size); }
    bool boolean(int row, const char* name) const { return m_table.boolean(row, column(name)); }

private:
    int column(const char* name) const
    {
        const QString key = QString::fromLatin1(name);
        const int at = m_table.column(key);
        // m_missing is mutable so this const lookup can record each missing column and warn about
        // it once per table.
        if (at < 0 && !m_missing.contains(key)) {
            // A column the file lacks reads empty in every row.
            m_missing.append(key);
            qCWarning(lcClientImport).noquote() << m_fileName << "has no column" << key;
        }
        return at;
    }

    QString m_fileName;
    CsvTable m_table;
    mutable QStringList m_missing;
};

// Reads at most MaxTableBytes and only from a regular file; on failure the reason is logged and
// the caller gets nothing. Only the base name is kept for later messages.
std::optional<Table> openTable(const QString& path)
{
    QByteArray bytes;
    QString error;
    if (!readRegularFile(path, MaxTableBytes, &bytes, &error)) {
        qCWarning(lcClientImport).noquote() << path << "cannot be read:" << error;
        return std::nullopt;
    }
    return Table(QFileInfo(path).fileName(), CsvTable::parse(bytes));
}

void readFloors(const Table& floors, int groupId, qint64 controller, TTreeNodeData* node)
{
    // Any earlier floors of the node are replaced, so the count reflects only this pass.
    node->FloorCount = 0;
    node->Floors = std::make_unique<TFloorArray>();
    for (int row = 0; row < floors.rows(); ++row) {
        // A group passes GroupFloors as controller to take its own floors; a lift passes its
        // VktNr, so one table serves both.
        if (floors.number(row, "ID_GROUP") != groupId || floors.number(row, "VKTAddr") != controller)
            continue;
        const qint64 nr = floors.number(row, "FloorNr");
        // The floor array has one entry per floor the bus can address.
        if (nr < 0 || nr >= MaxTreeFloors) {
            qCWarning(lcClientImport).noquote()
                << floors.where(row) << ": floor" << nr << "lies outside 0 to" << MaxTreeFloors - 1 << "and is skipped";
            continue;
        }
        if (node->FloorCount >= MaxTreeFloors) {
            qCWarning(lcClientImport).noquote()
                << floors.where(row) << ": more than" << MaxTreeFloors << "floors; floor" << nr << "is skipped";
            continue;
        }
        // Entries are indexed by floor number, not row order, so a repeated number overwrites the
        // same entry; the count check above keeps FloorCount within the array when numbers repeat.
        TFloorData& floor = (*node->Floors)[size_t(nr)];
        // Resetting first leaves nothing from an earlier row in fields this loop does not set.
        floor = TFloorData();
        floor.Nr = int(nr);
        floor.RelPos = floors.integer(row, "FloorRel");
        floor.EAZText = floors.text(row, "EAZText", EazTextSize);
        floor.RufeProg = floors.integer(row, "RufProg");
        floor.DoorProg = floors.integer(row, "DoorProg");
        node->FloorCount += 1;
    }
}

void readLift(const Table& lifts, int row, int kob, TTreeNodeData* node)
{
    node->Lift = std::make_unique<TLiftData>();
    TLiftData& lift = *node->Lift;
    // The KOB address comes from the group row passed in, not from the lift table.
    lift.KOB = kob;
    lift.VktNr = lifts.integer(row, "VKTAddr");
    lift.KOFloor = lifts.integer(row, "KOFloor");
    lift.DoorCount = lifts.integer(row, "DoorNum");
    lift.GroupOffset = lifts.integer(row, "GroupOffs");
    lift.NeuronId = lifts.text(row, "NeuronID", IdTextSize);
    lift.Name = lifts.text(row, "Name", NameSize);
}

} // namespace

bool ImportDatFiles(TElevatorTree* Tree, const QString& Folder, const QString& GroupFile, const QString& LiftFile,
                    const QString& FloorFile)
{
    if (!Tree)
        return false;
    // An empty file name falls back to the older project's default name inside Folder.
    const auto pathOf = [&Folder](const QString& name, const char* fallback) {
        return TElevatorTree::ProjectFilePath(Folder, name.isEmpty() ? QString::fromLatin1(fallback) : name);
    };
    const QString groupPath = pathOf(GroupFile, "group.dat");
    const QString liftPath = pathOf(LiftFile, "vkt.dat");
    const QString floorPath = pathOf(FloorFile, "floors.dat");
    // All three files are checked together, so a partial project imports nothing.
    if (!QFileInfo::exists(groupPath) || !QFileInfo::exists(liftPath) || !QFileInfo::exists(floorPath)) {
        qCInfo(lcClientImport).noquote() << Folder
                                         << "holds no complete older project (group.dat, vkt.dat, floors.dat)";
        return false;
    }
    const std::optional<Table> groups = openTable(groupPath);
    const std::optional<Table> lifts = openTable(liftPath);
    const std::optional<Table> floors = openTable(floorPath);
    if (!groups || !lifts || !floors)
        return false;

    TElevatorTreeModel* model = Tree->Model();
    // From here on no path returns early, so updates are always switched back on below.
    Tree->setUpdatesEnabled(false);
    TTreeNodeData* project = Tree->BuildProjectNodes(Folder);

    QList<int> order;
    for (int row = 0; row < groups->rows(); ++row)
        order.append(row);
    // A stable sort keeps file order among equal IDs: IDs 3, 1, 3 in rows 0 to 2 give the order 1,
    // 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&groups](int a, int b) { return groups->number(a, "ID_GROUP") < groups->number(b, "ID_GROUP"); });
    for (const int row : order) {
        const int groupId = groups->integer(row, "ID_GROUP");
        const int kob = groups->integer(row, "KOBAddr");
        const bool single = groups->boolean(row, "SingleLift");
        TTreeNodeData* node = model->AddNode(project, single ? TNodeKind::nkSingleLift : TNodeKind::nkGroup);
        node->Group = std::make_unique<TGroupData>();
        TGroupData& group = *node->Group;
        group.KOB = kob;
        group.GroupMembers = groups->integer(row, "NumGroupMembers");
        group.KOFloor = groups->integer(row, "KOFloor");
        group.NeuronId = groups->text(row, "NeuronID", IdTextSize);
        group.AnlageText = groups->text(row, "AnlageID", IdTextSize);
        group.AuftragText = groups->text(row, "AuftragsID", IdTextSize);
        group.Name = groups->text(row, "Name", NameSize);

        QList<int> liftRows;
        for (int l = 0; l < lifts->rows(); ++l) {
            if (lifts->number(l, "ID_GROUP") == groupId)
                liftRows.append(l);
        }
        if (single) {
            if (liftRows.isEmpty()) {
                // Without a lift row the group row is all there is of it.
                qCWarning(lcClientImport).noquote()
                    << groups->where(row) << ": the single lift" << group.Name << "has no row in vkt.dat";
                // VktNr is not set here, so the floor lookup below uses its default value.
                node->Lift = std::make_unique<TLiftData>();
                node->Lift->KOB = kob;
                node->Lift->KOFloor = group.KOFloor;
                node->Lift->NeuronId = group.NeuronId;
                node->Lift->Name = group.Name;
            } else {
                // Only the first matching lift row is read; further rows for a single lift are
                // ignored.
                readLift(*lifts, liftRows.first(), kob, node);
            }
            readFloors(*floors, groupId, node->Lift->VktNr, node);
        } else {
            readFloors(*floors, groupId, GroupFloors, node);
            for (const int l : liftRows) {
                TTreeNodeData* liftNode = model->AddNode(node, TNodeKind::nkGroupLift);
                readLift(*lifts, l, kob, liftNode);
                readFloors(*floors, groupId, liftNode->Lift->VktNr, liftNode);
                // Each node is announced after its data is filled, because AddNode ran before the
                // fields were set.
                model->NodeChanged(liftNode);
            }
        }
        model->NodeChanged(node);
    }
    Tree->setUpdatesEnabled(true);
    Tree->SetLoadState(TElevatorTree::LegacyImported);
    return true;
}

} // namespace client
