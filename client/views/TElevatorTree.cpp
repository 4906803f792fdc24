/*
 * Builds and keeps a tree of a lift project: a project node with optional lift and escalator
 * folders, a view root with its custom views, and the groups, lifts, escalators and floors read
 * from the campus XML. LoadCampusXml reads the XML first, then calls BuildProjectNodes, then
 * findFolders, and then feeds each element in turn to a CampusWalk, which decides each node's
 * parent, visibility and name, with the override ini hiding or renaming items. SaveCampusXml
 * writes groups and single lifts back as XML, and the lookups map lift identifiers (KOB times 256
 * plus a low byte) to nodes. Loading, refreshing and renaming custom views, and importing dat
 * files, go through function members that the constructor fills in installCustomViewHandling. Row
 * visibility follows the model through the rowsInserted and visibilityChanged connections.
 */
#include "client/views/TElevatorTree.h"

#include <algorithm>
#include <optional>

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>

#include "client/core/ClientConvert.h"
#include "client/core/ClientUi.h"
#include "client/core/ProjectSettings.h"
#include "client/views/LegacyImport.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/views/ViewFiles.h"
#include "shared/CampusCreatedStamp.h"
#include "shared/CampusXmlReader.h"
#include "shared/EConvertError.h"
#include "shared/IniFile.h"
#include "shared/TXMLParser.h"
#include "shared/XmlTree.h"

namespace client {

// The QtInfoMsg level leaves the qCDebug messages of this category off unless logging rules turn
// them on.
Q_LOGGING_CATEGORY(lcClientProject, "client.project", QtInfoMsg)

namespace {

// The name of the project settings file. It is looked up in each project folder through
// projectFilePath, so a copy whose name differs only in case is found too.
const QString ProjectFileName = QLatin1String(ProjectSettings::FileName);
// A custom view's file is its section name plus this extension, for example section "V1" gives
// "V1.dfm".
const QString ViewFileExtension = QStringLiteral(".dfm");
// A group's lift identifier is its KOB with this low byte.
constexpr int GroupLowByte = 16;

// Adds a trailing '/' so that names can be appended, for example "proj" becomes "proj/". An empty
// folder stays empty, which makes projectFilePath list the current directory and return the bare
// name.
QString withSlash(const QString& folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Project folders may come from Windows, where names ignore case: a file
// missing under its exact name is taken under a name that differs only in
// case. Without either the exact path is given, to be created under it.
QString projectFilePath(const QString& folder, const QString& name)
{
    const QString exact = folder + name;
    if (QFileInfo::exists(exact))
        return exact;
    // An empty folder means the current directory, since QDir needs a path to list.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    // Hidden and system files are listed too, so a file with such attributes is still matched.
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    // If several entries differ from the name only in case, the first one in the listing wins.
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder + entry;
    }
    return exact;
}

// The override file is named like the campus file with the extension ".ini".
QString overrideFileName(const QString& campusFileName)
{
    // A dot only counts as the extension when it comes after the last slash. So "a.b/campus" gives
    // "a.b/campus.ini", and "campus.xml" gives "campus.ini".
    const qsizetype slash = campusFileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = campusFileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? campusFileName.left(dot) : campusFileName;
    return base + QStringLiteral(".ini");
}

// A view file lies in the project folder under the section's name: a name that
// would reach elsewhere is not a view.
bool isPlainFileName(const QString& name)
{
    // Any name holding "..", even inside a name such as "a..b", is refused, along with both kinds
    // of separator.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QStringLiteral(".."));
}

// Turns the low 16 bits into four upper-case hex digits, which is the ini section key. For
// example, a group with KOB 3 has 3*256+16 = 784 = 0x310, which gives "0310".
QString sectionOf(int lli)
{
    return QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

// Throws an EConvertError naming the element, the attribute and its text when tryStrToInt rejects
// the text. LoadCampusXml catches it and ends the walk there.
int requiredInt(const CampusXmlElement& element, QStringView name)
{
    const QString text = element.attribute(name);
    int value = 0;
    if (!ClientConvert::tryStrToInt(text, value))
        throw EConvertError(
            QStringLiteral("%1 %2: '%3' is not a valid integer value").arg(element.name, name.toString(), text));
    return value;
}

// Passes 0 as the default to StrToIntDef. This is used for attributes that may be absent, unlike
// requiredInt, which throws.
int optionalInt(const CampusXmlElement& element, QStringView name)
{
    return ClientConvert::StrToIntDef(element.attribute(name), 0);
}

// The walk over campus.xml: what the elements so far decided.
struct CampusWalk
{
    // The model that gets every node of the walk. It must be set before findFolders or element are
    // called.
    TElevatorTreeModel* model = nullptr;
    // The parent used when no folder of the kind is there. LoadCampusXml sets it from
    // BuildProjectNodes.
    TTreeNodeData* project = nullptr;
    // Set only when the override ini exists. Without it, every addressable item is shown under its
    // FriendlyName.
    std::optional<IniFile> overrides;
    // The "created" stamp of the CAMPUS element. LoadCampusXml compares it with the stamp stored
    // in the project file to decide whether views need a refresh.
    QString created;
    // GROUPLIFT and FLOOR follow the decision of the item they belong to.
    bool lastVisible = false;
    // The node of the last GROUP, SINGLELIFT or ESCALATOR element, and the node
    // created last.
    TTreeNodeData* lastItem = nullptr;
    // The node that the next FLOOR element goes to: a group before its first GROUPLIFT, then each
    // group lift in turn. It is null after a GROUPLIFT that was skipped.
    TTreeNodeData* lastNode = nullptr;
    // Both folder pointers are filled by findFolders and stay null when the project file named no
    // such folder.
    TTreeNodeData* liftFolder = nullptr;
    TTreeNodeData* escalatorFolder = nullptr;

    // An item is hidden only when its section sets Visible to false. A missing key, or no override
    // file, counts as visible.
    bool visible(int lli) const
    {
        return !overrides || overrides->readBool(sectionOf(lli), QStringLiteral("Visible"), true);
    }
    // A non-empty Name in the item's override section wins over the element's FriendlyName
    // attribute.
    QString name(int lli, const CampusXmlElement& element) const
    {
        const QString name = overrides ? overrides->readString(sectionOf(lli), QStringLiteral("Name")) : QString();
        return name.isEmpty() ? element.attribute(u"FriendlyName") : name;
    }
    // False, with a warning, when the element's KOB or controller number lies
    // outside what a lift identifier holds: no lift answers to it.
    static bool addressable(const CampusXmlElement& element, int kob, int vktNr = 0)
    {
        // A group or escalator passes no controller number, so its default of 0 always lies within
        // the range.
        if (kob >= 0 && kob <= MaxKob && vktNr >= 0 && vktNr <= MaxVktNr)
            return true;
        qCWarning(lcClientProject) << "campus.xml:" << element.name << "KOB" << kob << "VKT-Nr" << vktNr
                                   << "lies outside KOB 0 to" << MaxKob << "VKT-Nr 0 to" << MaxVktNr
                                   << "and is skipped";
        return false;
    }

    // The first folder of each kind in the tree, looked up once the project's
    // own folders are there: the walk adds no further folders, so these stay
    // the first, and a campus of thousands of items needs no walk over the
    // whole tree for each of them.
    void findFolders()
    {
        // AllNodes order decides which folder counts as the first. The check on the pointer keeps
        // the first one found.
        for (TTreeNodeData* node : model->AllNodes()) {
            if (node->Kind == TNodeKind::nkLiftFolder && !liftFolder)
                liftFolder = node;
            else if (node->Kind == TNodeKind::nkEscalatorFolder && !escalatorFolder)
                escalatorFolder = node;
        }
    }
    // The first folder of that kind, shown from now on, or the project node.
    TTreeNodeData* parentFor(TNodeKind folderKind) const
    {
        // BuildProjectNodes adds the folders hidden, so a folder becomes visible only once an item
        // is placed in it. Until then it stays hidden.
        TTreeNodeData* folder = folderKind == TNodeKind::nkLiftFolder ? liftFolder : escalatorFolder;
        if (!folder)
            return project;
        model->SetVisible(folder, true);
        return folder;
    }

    void readGroupTag(const CampusXmlElement& element, TTreeNodeData* node) const
    {
        // A group gets a fresh floor array and a count of 0, so the FLOOR elements that follow it
        // fill its own floors.
        node->FloorCount = 0;
        node->Floors = std::make_unique<TFloorArray>();
        node->Group = std::make_unique<TGroupData>();
        TGroupData& group = *node->Group;
        group.NeuronId = element.attribute(u"NeuronId");
        group.KOB = requiredInt(element, u"KOB");
        group.GroupMembers = requiredInt(element, u"GroupMembers");
        group.KOFloor = requiredInt(element, u"KOFloor");
        group.AnlageText = element.attribute(u"Anlage-Text").trimmed();
        group.AuftragText = element.attribute(u"Auftrag-Text").trimmed();
        // The override name is looked up under the group's identifier, KOB*256+16, the same value
        // NodeLLI gives for a group.
        group.Name = name(group.KOB * 256 + GroupLowByte, element);
    }

    void readLiftTag(const CampusXmlElement& element, TTreeNodeData* node) const
    {
        // Both SINGLELIFT and GROUPLIFT come here. Only a group lift must carry GroupOffset, and a
        // single lift keeps 0.
        const bool single = element.name == QLatin1String("SINGLELIFT");
        node->FloorCount = 0;
        node->Floors = std::make_unique<TFloorArray>();
        node->Lift = std::make_unique<TLiftData>();
        TLiftData& lift = *node->Lift;
        lift.NeuronId = element.attribute(u"NeuronId");
        lift.ForeignType = element.attribute(u"FOREIGNTYPE");
        lift.IsForeign = !lift.ForeignType.isEmpty();
        lift.KOB = requiredInt(element, u"KOB");
        lift.VktNr = requiredInt(element, u"VKT-Nr");
        const int doorCount = requiredInt(element, u"DoorCount");
        // A count outside 0 to MaxDoorCount is pulled to the nearer bound, for example -1 becomes
        // 0, and the warning reports it.
        lift.DoorCount = std::clamp(doorCount, 0, MaxDoorCount);
        if (lift.DoorCount != doorCount)
            qCWarning(lcClientProject) << "campus.xml:" << element.name << "door count" << doorCount
                                       << "lies outside 0 to" << MaxDoorCount << "and is taken as" << lift.DoorCount;
        lift.KOFloor = requiredInt(element, u"KOFloor");
        lift.AnlageText = element.attribute(u"Anlage-Text").trimmed();
        lift.AuftragText = element.attribute(u"Auftrag-Text").trimmed();
        // The override key for a lift is KOB*256+VktNr, for example KOB 5 and VKT-Nr 2 give 1282,
        // section "0502".
        lift.Name = name(lift.KOB * 256 + lift.VktNr, element);
        lift.GroupOffset = single ? 0 : requiredInt(element, u"GroupOffset");
    }

    void readEscalatorTag(const CampusXmlElement& element, TTreeNodeData* node) const
    {
        // No floor array is made here. element() relies on this null Floors to tell an escalator
        // apart when a FLOOR follows it.
        node->Escalator = std::make_unique<TEscalatorData>();
        TEscalatorData& escalator = *node->Escalator;
        escalator.KOB = requiredInt(element, u"KOB");
        escalator.AnlageText = element.attribute(u"Anlage-Text").trimmed();
        escalator.AuftragText = element.attribute(u"Auftrag-Text").trimmed();
        escalator.TYP = optionalInt(element, u"TYP");
        escalator.GENERICTYP = optionalInt(element, u"GENERICTYP");
        escalator.Name = name(escalator.KOB * 256, element);
    }

    void readFloorTag(const CampusXmlElement& element, TTreeNodeData* node) const
    {
        // A missing or non-numeric Nr throws before the range checks, which ends the whole walk.
        const int nr = requiredInt(element, u"Nr");
        // The floor array has one entry per floor the bus can address, and the
        // pictures walk it up to FloorCount.
        if (nr < 0 || nr >= MaxTreeFloors) {
            qCWarning(lcClientProject) << "campus.xml: floor" << nr << "lies outside 0 to" << MaxTreeFloors - 1
                                       << "and is skipped";
            return;
        }
        if (node->FloorCount >= MaxTreeFloors) {
            qCWarning(lcClientProject) << "campus.xml: more than" << MaxTreeFloors << "floors; floor" << nr
                                       << "is skipped";
            return;
        }
        // Each floor is filled in full here, so a repeated Nr replaces the earlier entry instead
        // of merging with it.
        TFloorData floor;
        floor.Nr = nr;
        floor.EAZText = element.attribute(u"EAZText");
        floor.RelPos = requiredInt(element, u"RelPos");
        floor.RufeProg = requiredInt(element, u"RufeProg");
        floor.DoorProg = requiredInt(element, u"DoorProg");
        floor.KoRelPos = optionalInt(element, u"KoRelPos");
        floor.KuRelPos = optionalInt(element, u"KuRelPos");
        floor.ZAStartRelPos = optionalInt(element, u"ZAStartRelPos");
        floor.ZAStopRelPos = optionalInt(element, u"ZAStopRelPos");
        floor.ZBStartRelPos = optionalInt(element, u"ZBStartRelPos");
        floor.ZBStopRelPos = optionalInt(element, u"ZBStopRelPos");
        floor.BUStartRelPos = optionalInt(element, u"BUStartRelPos");
        floor.BUStopRelPos = optionalInt(element, u"BUStopRelPos");
        // FloorCount counts the floor elements taken, while the entry lands at index Nr.
        // writeFloorTags later walks the entries by index from 0 to FloorCount-1.
        node->FloorCount += 1;
        (*node->Floors)[size_t(nr)] = floor;
    }

    // Handles one element in document order. Tags other than the six named here are passed over
    // without effect.
    void element(const CampusXmlElement& element)
    {
        const QString& tag = element.name;
        if (tag == QLatin1String("CAMPUS")) {
            created = element.attribute(u"created");
        } else if (tag == QLatin1String("GROUP")) {
            // The KOB is read before the reach check, so a GROUP without a valid KOB throws and
            // stops the walk instead of being skipped.
            const int kob = requiredInt(element, u"KOB");
            // An item out of reach is left out with its lifts and floors, as a hidden one.
            lastVisible = addressable(element, kob) && visible(kob * 256 + GroupLowByte);
            if (lastVisible) {
                // NodeChanged follows once the data is filled in, so the model reports the node
                // with its group data in place.
                TTreeNodeData* node = model->AddNode(parentFor(TNodeKind::nkLiftFolder), TNodeKind::nkGroup);
                lastItem = lastNode = node;
                readGroupTag(element, node);
                model->NodeChanged(node);
            }
        } else if (tag == QLatin1String("SINGLELIFT")) {
            const int kob = requiredInt(element, u"KOB");
            const int vktNr = requiredInt(element, u"VKT-Nr");
            lastVisible = addressable(element, kob, vktNr) && visible(kob * 256 + vktNr);
            if (lastVisible) {
                TTreeNodeData* node = model->AddNode(parentFor(TNodeKind::nkLiftFolder), TNodeKind::nkSingleLift);
                lastItem = lastNode = node;
                readLiftTag(element, node);
                model->NodeChanged(node);
            }
        } else if (tag == QLatin1String("GROUPLIFT")) {
            // A GROUPLIFT goes under lastItem, the latest GROUP, SINGLELIFT or ESCALATOR node.
            // After a hidden or skipped item it is dropped with its floors.
            if (lastVisible && lastItem) {
                const int kob = requiredInt(element, u"KOB");
                const int vktNr = requiredInt(element, u"VKT-Nr");
                if (addressable(element, kob, vktNr)) {
                    // lastItem is kept, so the group lifts that follow still go under the same
                    // item.
                    TTreeNodeData* node = model->AddNode(lastItem, TNodeKind::nkGroupLift);
                    lastNode = node;
                    readLiftTag(element, node);
                    model->NodeChanged(node);
                } else {
                    // Its floors must not fall to the lift before it.
                    lastNode = nullptr;
                }
            }
        } else if (tag == QLatin1String("FLOOR")) {
            // Floors go to lastNode, so floors listed before the first GROUPLIFT belong to the
            // group itself.
            if (lastVisible && lastNode) {
                // An escalator has no floors: a floor behind one belongs to nothing.
                if (lastNode->Floors)
                    readFloorTag(element, lastNode);
                else
                    qCDebug(lcClientProject) << "campus.xml: a floor after an escalator is ignored";
            }
        } else if (tag == QLatin1String("ESCALATOR")) {
            const int kob = requiredInt(element, u"KOB");
            // The override key for an escalator is KOB*256, with a low byte of 0.
            lastVisible = addressable(element, kob) && visible(kob * 256);
            if (lastVisible) {
                TTreeNodeData* node = model->AddNode(parentFor(TNodeKind::nkEscalatorFolder), TNodeKind::nkEscalator);
                lastItem = lastNode = node;
                readEscalatorTag(element, node);
                model->NodeChanged(node);
            }
        }
    }
};

// Attribute names are Latin-1 literals, and the value is stored as given.
void setXmlAttribute(TXMLTag* tag, const char* name, const QString& value)
{
    tag->Attributes.SetValue(QString::fromLatin1(name), value);
}

// Integers are written in decimal through QString::number.
void setXmlAttribute(TXMLTag* tag, const char* name, int value)
{
    tag->Attributes.SetValue(QString::fromLatin1(name), QString::number(value));
}

// Writes only Nr, EAZText, RelPos, RufeProg and DoorProg. Nr is the entry's index, not the Nr
// stored in the floor. The optional positions read in by readFloorTag are not written.
void writeFloorTags(TXMLTag* parent, const TTreeNodeData* node)
{
    if (!node->Floors)
        return;
    // The count is bounded so the loop stays inside the array: a negative FloorCount writes
    // nothing, and a larger one stops at MaxTreeFloors.
    const int count = qBound(0, node->FloorCount, MaxTreeFloors);
    for (int i = 0; i < count; ++i) {
        const TFloorData& floor = (*node->Floors)[size_t(i)];
        auto* tag = new TXMLTag(parent, QStringLiteral("FLOOR"));
        setXmlAttribute(tag, "Nr", i);
        setXmlAttribute(tag, "EAZText", floor.EAZText);
        setXmlAttribute(tag, "RelPos", floor.RelPos);
        setXmlAttribute(tag, "RufeProg", floor.RufeProg);
        setXmlAttribute(tag, "DoorProg", floor.DoorProg);
    }
}

void writeLiftTag(TXMLTag* parent, const TTreeNodeData* node, bool withGroupOffset)
{
    const TLiftData& lift = *node->Lift;
    // withGroupOffset picks both the tag name and the GroupOffset attribute, mirroring
    // readLiftTag's SINGLELIFT test.
    auto* tag = new TXMLTag(parent, withGroupOffset ? QStringLiteral("GROUPLIFT") : QStringLiteral("SINGLELIFT"));
    setXmlAttribute(tag, "NeuronId", lift.NeuronId);
    setXmlAttribute(tag, "KOB", lift.KOB);
    setXmlAttribute(tag, "VKT-Nr", lift.VktNr);
    setXmlAttribute(tag, "DoorCount", lift.DoorCount);
    setXmlAttribute(tag, "KOFloor", lift.KOFloor);
    if (withGroupOffset)
        setXmlAttribute(tag, "GroupOffset", lift.GroupOffset);
    setXmlAttribute(tag, "Anlage-Text", lift.AnlageText);
    setXmlAttribute(tag, "Auftrag-Text", lift.AuftragText);
    // Name may hold an override name from the ini, and it is written as FriendlyName.
    setXmlAttribute(tag, "FriendlyName", lift.Name);
    writeFloorTags(tag, node);
}

} // namespace

// The model is created with the tree as its parent, and every view setting below works against it.
TElevatorTree::TElevatorTree(QWidget* parent) : QTreeView(parent), m_model(new TElevatorTreeModel(this))
{
    setModel(m_model);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    // DragOnly with drag enabled lets nodes be dragged out to views, and nothing can be dropped
    // onto the tree.
    setDragDropMode(QAbstractItemView::DragOnly);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    // New rows are hidden or shown at once from the model's visibility, so a folder added hidden
    // never appears.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &TElevatorTree::applyVisibility);
    // Later changes, such as parentFor showing a folder, hide or show the row in place.
    connect(m_model, &TElevatorTreeModel::visibilityChanged, this,
            [this](const QModelIndex& index, bool visible) { setRowHidden(index.row(), index.parent(), !visible); });
    // Editing a custom view's text in the tree reaches the project file through RenameCustomView
    // and CustomViewRenamer.
    connect(m_model, &TElevatorTreeModel::customViewRenamed, this, &TElevatorTree::RenameCustomView);
    // The function members must be set before any custom view is loaded, refreshed or renamed,
    // since those calls do nothing without them.
    installCustomViewHandling();
}

TElevatorTree::~TElevatorTree() = default;

void TElevatorTree::applyVisibility(const QModelIndex& parent, int first, int last)
{
    // first and last are inclusive, as rowsInserted reports them.
    for (int row = first; row <= last; ++row) {
        const QModelIndex at = m_model->index(row, 0, parent);
        setRowHidden(row, parent, !m_model->IsVisible(m_model->NodeAt(at)));
    }
}

// --- Project files ------------------------------------------------------------

TTreeNodeData* TElevatorTree::BuildProjectNodes(const QString& Folder)
{
    // The stored Path keeps the trailing slash, and addCustomView relies on it when it appends a
    // file name to it.
    const QString folder = withSlash(Folder);
    // The project node has no parent, so it becomes a top-level row next to the view root added
    // below.
    TTreeNodeData* project = m_model->AddNode(nullptr, TNodeKind::nkProject);
    project->Project = std::make_unique<TProjectData>();
    project->Project->Path = folder;

    const QString fileName = projectFilePath(folder, ProjectFileName);
    ProjectSettings settings(fileName);
    // A folder without a project file gets one with a default name and texts. If saving fails, the
    // tree is still built from those defaults and only a warning is given.
    if (!QFileInfo::exists(fileName)) {
        settings.setProjectName(QStringLiteral("Neues Project"));
        settings.setNewProjectTexts();
        QString error;
        if (!settings.save(&error))
            qCWarning(lcClientProject) << "cannot create" << fileName << ":" << error;
    }
    project->Project->Name = settings.projectName();
    QString port;
    // The return value of SplitModemPort gives the modem flag, and the split port itself is not
    // kept.
    project->Project->IsModem = ClientConvert::SplitModemPort(settings.port(), port);
    project->Project->DialNumber = settings.dialNumber();
    m_model->NodeChanged(project);

    // A folder node is added only when its text is non-empty. The false argument keeps it hidden
    // until parentFor places an item in it.
    const QString liftFolder = settings.elevatorFolderText().trimmed();
    if (!liftFolder.isEmpty())
        m_model->AddNode(project, TNodeKind::nkLiftFolder, false)->FolderText = liftFolder;
    const QString escalatorFolder = settings.escalatorFolderText().trimmed();
    if (!escalatorFolder.isEmpty())
        m_model->AddNode(project, TNodeKind::nkEscalatorFolder, false)->FolderText = escalatorFolder;

    // The view root is a second top-level node, and every custom view of the project file goes
    // under it.
    TTreeNodeData* viewRoot = m_model->AddNode(nullptr, TNodeKind::nkViewRoot);
    viewRoot->View = std::make_unique<TViewData>();
    viewRoot->View->Name = settings.viewTextRoot();
    m_model->NodeChanged(viewRoot);

    // Each section that names a plain file becomes a view, and its file is found even when its
    // name differs in case.
    for (const QString& section : settings.customViewSections()) {
        if (!isPlainFileName(section)) {
            qCWarning(lcClientProject) << "project.dat: the view section" << section
                                       << "names no file of the project folder and is skipped";
            continue;
        }
        TTreeNodeData* view = m_model->AddNode(viewRoot, TNodeKind::nkCustomView);
        view->View = std::make_unique<TViewData>();
        view->View->Name = settings.customViewName(section);
        view->View->FileName = projectFilePath(folder, section + ViewFileExtension);
        m_model->NodeChanged(view);
    }
    return project;
}

bool TElevatorTree::LoadCampusXml(const QString& Folder, const QString& FileName, const TViewUpdateProgress& Progress,
                                  QString* Error)
{
    const QString folder = withSlash(Folder);
    // An empty FileName means DefaultCampusFileName, both here and in SaveCampusXml.
    const QString fileName = FileName.isEmpty() ? QString::fromLatin1(DefaultCampusFileName) : FileName;
    const QString campusFile = projectFilePath(folder, fileName);
    // Without a campus file nothing is built, not even the project nodes, and the call counts as a
    // success.
    if (!QFileInfo::exists(campusFile))
        return true;

    CampusWalk walk;
    walk.model = m_model;
    // The override ini sits in the same folder, named after the campus file, for example
    // "campus.xml" gives "campus.ini".
    const QString overrideFile = projectFilePath(folder, overrideFileName(fileName));
    if (QFileInfo::exists(overrideFile))
        walk.overrides.emplace(overrideFile);

    // A read error is kept in error, but the elements read before it are still walked.
    const CampusXmlResult campus = CampusXmlReader::readFile(campusFile);
    QString error = campus.ok ? QString() : campus.error;
    // Repaints are held back while possibly thousands of nodes go in, and they resume below.
    setUpdatesEnabled(false);
    walk.project = BuildProjectNodes(folder);
    // This must come after BuildProjectNodes, which creates the folders, and before the walk,
    // which places items in them.
    walk.findFolders();
    try {
        // After a syntax error the elements read before it are taken all the same.
        for (const CampusXmlElement* element : campus.elements())
            walk.element(*element);
    } catch (const EConvertError& e) {
        // The first bad integer ends the walk. The nodes made before it stay in the tree, and the
        // message is returned as the error.
        error = e.message();
    }
    // Releases the ini once the walk has read its names and visibility.
    walk.overrides.reset();

    // Views are refreshed only after a complete load, so a partial tree never rewrites them.
    if (error.isEmpty()) {
        const QString projectDat = projectFilePath(folder, ProjectFileName);
        if (QFileInfo::exists(projectDat)) {
            // A stored stamp that differs from the campus "created" stamp means the views were
            // made against other campus data.
            if (ProjectSettings(projectDat).viewCampusUpdate() != walk.created) {
                bool refreshed = false;
                for (TTreeNodeData* node : m_model->AllNodes())
                    refreshed = RefreshCustomView(node, Progress) || refreshed;
                // The new stamp is stored only if at least one view was saved. Otherwise the next
                // load tries again.
                if (refreshed) {
                    // The views may have written the file meanwhile.
                    ProjectSettings current(projectDat);
                    current.setViewCampusUpdate(walk.created);
                    QString saveError;
                    if (!current.save(&saveError))
                        qCWarning(lcClientProject) << "cannot write" << projectDat << ":" << saveError;
                }
            }
        }
    }

    setUpdatesEnabled(true);
    m_loadState = CampusLoaded;
    // Expands the top-level rows: the project and the view root.
    for (TTreeNodeData* node : m_model->NodeChildren(nullptr))
        expand(m_model->IndexOf(node));
    if (error.isEmpty())
        return true;
    qCWarning(lcClientProject).noquote() << campusFile << ":" << error;
    // Error is optional. The message is logged in any case.
    if (Error)
        *Error = error;
    return false;
}

bool TElevatorTree::SaveCampusXml(const QString& Folder, const QString& FileName, QString* Error)
{
    TTreeNodeData* project = ProjectNode();
    // An empty tree or a tree without a project writes no file and counts as a success.
    if (m_model->IsEmpty() || !project)
        return true;
    TXMLTag campus(nullptr, QStringLiteral("CAMPUS"));
    setXmlAttribute(&campus, "created", CampusCreatedStamp::now());
    // Only the project node's direct children are written: each group with its floors and group
    // lifts, and each single lift. Escalators are not written.
    for (const TTreeNodeData* node : m_model->NodeChildren(project)) {
        if (node->Kind == TNodeKind::nkGroup && node->Group) {
            const TGroupData& group = *node->Group;
            auto* tag = new TXMLTag(&campus, QStringLiteral("GROUP"));
            setXmlAttribute(tag, "NeuronId", group.NeuronId);
            setXmlAttribute(tag, "KOB", group.KOB);
            setXmlAttribute(tag, "GroupMembers", group.GroupMembers);
            setXmlAttribute(tag, "KOFloor", group.KOFloor);
            setXmlAttribute(tag, "Anlage-Text", group.AnlageText);
            setXmlAttribute(tag, "Auftrag-Text", group.AuftragText);
            setXmlAttribute(tag, "FriendlyName", group.Name);
            writeFloorTags(tag, node);
            for (const TTreeNodeData* child : m_model->NodeChildren(node)) {
                if (child->Kind == TNodeKind::nkGroupLift && child->Lift)
                    writeLiftTag(tag, child, true);
            }
        } else if (node->Kind == TNodeKind::nkSingleLift && node->Lift) {
            writeLiftTag(&campus, node, false);
        }
    }
    // With no item to write, no file is written and any existing campus file stays as it is.
    if (campus.Items.Count() == 0)
        return true;
    const QString folder = withSlash(Folder);
    const QString fileName = FileName.isEmpty() ? QString::fromLatin1(DefaultCampusFileName) : FileName;
    const QString path = projectFilePath(folder, fileName);
    QString error;
    if (TXMLParser().SaveToFile(&campus, path, true, true, &error))
        return true;
    qCWarning(lcClientProject) << "cannot write" << path << ":" << error;
    if (Error)
        *Error = error;
    return false;
}

QString TElevatorTree::ProjectFilePath(const QString& Folder, const QString& Name)
{
    // Adds the slash that projectFilePath expects before joining the folder and the name.
    return projectFilePath(withSlash(Folder), Name);
}

// --- Lookups ------------------------------------------------------------------

int TElevatorTree::NodeLLI(const TTreeNodeData* Node)
{
    // -1 stands for a node with no lift identifier, for a null node and for any node whose data is
    // missing.
    if (!Node)
        return -1;
    switch (Node->Kind) {
    case TNodeKind::nkGroup:
        // A group's identifier has the low byte 16, for example KOB 5 gives 1296 (0x510).
        return Node->Group ? Node->Group->KOB * 256 + GroupLowByte : -1;
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
        // For a VktNr below 256 this equals KOB*256+VktNr, for example KOB 5 and VKT-Nr 2 give
        // 0x502.
        return Node->Lift ? (Node->Lift->KOB << 8) | Node->Lift->VktNr : -1;
    case TNodeKind::nkEscalator:
        // An escalator's identifier has a low byte of 0.
        return Node->Escalator ? Node->Escalator->KOB << 8 : -1;
    default:
        return -1;
    }
}

QString TElevatorTree::NodeText(const TTreeNodeData* Node)
{
    return TElevatorTreeModel::NodeText(Node);
}

bool TElevatorTree::IsVisible(const TTreeNodeData* Node) const
{
    return m_model->IsVisible(Node);
}

TTreeNodeData* TElevatorTree::FindLiftNode(int LLI) const
{
    // For example, LLI 0x502 gives KOB 5 and controller 2.
    const int kob = LLI >> 8;
    // Only the low four bits are taken as the controller number, so a group's identifier (low byte
    // 16) looks for controller 0.
    const int controller = LLI & 0xF;
    for (TTreeNodeData* node : m_model->AllNodes()) {
        const bool lift = (node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift) &&
                          node->Lift && node->Lift->KOB == kob && node->Lift->VktNr == controller;
        // An escalator matches on its KOB alone. When a lift and an escalator share a KOB, the one
        // first in AllNodes order is returned.
        const bool escalator = node->Kind == TNodeKind::nkEscalator && node->Escalator && node->Escalator->KOB == kob;
        if (lift || escalator)
            return node;
    }
    return nullptr;
}

TTreeNodeData* TElevatorTree::FindGroupNode(int LLI) const
{
    // Only the KOB is compared, so any LLI with the group's KOB finds it, whatever its low byte.
    const int kob = LLI >> 8;
    for (TTreeNodeData* node : m_model->AllNodes()) {
        if (node->Kind == TNodeKind::nkGroup && node->Group && node->Group->KOB == kob)
            return node;
    }
    return nullptr;
}

void TElevatorTree::SelectLift(int LLI)
{
    // This compares the full identifier from NodeLLI, unlike FindLiftNode. Groups are never
    // selected, and an LLI with no match leaves the focus as it was.
    for (TTreeNodeData* node : m_model->AllNodes()) {
        const bool kind = node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift ||
                          node->Kind == TNodeKind::nkEscalator;
        if (kind && NodeLLI(node) == LLI) {
            SetFocusedNode(node);
            return;
        }
    }
}

void TElevatorTree::GetItemList(QList<ItemListLine>& List) const
{
    // The list is rebuilt from scratch, in AllNodes order.
    List.clear();
    for (const TTreeNodeData* node : m_model->AllNodes()) {
        int kob = 0;
        switch (node->Kind) {
        case TNodeKind::nkGroup:
            if (!node->Group)
                continue;
            kob = node->Group->KOB;
            break;
        case TNodeKind::nkSingleLift:
        case TNodeKind::nkGroupLift:
            if (!node->Lift)
                continue;
            kob = node->Lift->KOB;
            break;
        case TNodeKind::nkEscalator:
            if (!node->Escalator)
                continue;
            kob = node->Escalator->KOB;
            break;
        default:
            continue;
        }
        // Each line reads like "Name [KOB-5]" and carries the node's identifier from NodeLLI.
        List.append(
            {NodeText(node) + QStringLiteral(" [KOB-") + QString::number(kob) + QLatin1Char(']'), NodeLLI(node)});
    }
}

TTreeNodeData* TElevatorTree::ProjectNode() const
{
    // The first project node in AllNodes order. It is null before BuildProjectNodes has run or
    // after Clear.
    for (TTreeNodeData* node : m_model->AllNodes()) {
        if (node->Kind == TNodeKind::nkProject)
            return node;
    }
    return nullptr;
}

QString TElevatorTree::GetProjectName() const
{
    const TTreeNodeData* project = ProjectNode();
    // The project getters return empty or false values when there is no project node or it has no
    // data.
    return project && project->Project ? project->Project->Name : QString();
}

QString TElevatorTree::GetProjectPath() const
{
    const TTreeNodeData* project = ProjectNode();
    return project && project->Project ? project->Project->Path : QString();
}

bool TElevatorTree::GetProjectIsModem() const
{
    const TTreeNodeData* project = ProjectNode();
    return project && project->Project && project->Project->IsModem;
}

QString TElevatorTree::GetProjectDialNumber() const
{
    const TTreeNodeData* project = ProjectNode();
    return project && project->Project ? project->Project->DialNumber : QString();
}

// --- Last view ------------------------------------------------------------------

QString TElevatorTree::projectFile() const
{
    const QString path = GetProjectPath();
    // Without a project node there is no project file, even when a file exists in the current
    // folder.
    if (!ProjectNode())
        return QString();
    const QString file = projectFilePath(path, ProjectFileName);
    // An empty result tells SelectLastView and StoreLastView to do nothing, so neither creates a
    // project file.
    return QFileInfo::exists(file) ? file : QString();
}

void TElevatorTree::SelectLastView()
{
    TTreeNodeData* project = ProjectNode();
    const QString file = projectFile();
    if (!project || file.isEmpty())
        return;
    // The value is the one StoreLastView writes: the node kind as a digit, followed by the node
    // text.
    const QString lastView = ProjectSettings(file).lastView();
    TTreeNodeData* found = nullptr;
    if (!lastView.isEmpty()) {
        // Only the first character is read as the kind. A value that does not start with a digit
        // gives -1, which no node matches.
        const int kind = lastView.front().isDigit() ? lastView.front().digitValue() : -1;
        const QString text = lastView.mid(1);
        const QList<TTreeNodeData*> nodes = m_model->AllNodes();
        // The search starts at the project node's place in AllNodes. If the project node is
        // missing from that list, indexOf gives -1 and the loop does not run.
        for (qsizetype i = nodes.indexOf(project); i >= 0 && i < nodes.size(); ++i) {
            TTreeNodeData* node = nodes[i];
            // Folders are skipped because StoreLastView stores no text for them.
            if (int(node->Kind) != kind || node->Kind == TNodeKind::nkLiftFolder ||
                node->Kind == TNodeKind::nkEscalatorFolder)
                continue;
            if (NodeText(node) == text) {
                found = node;
                break;
            }
        }
    }
    if (!found)
        found = m_model->NodeChildren(nullptr).value(0);
    SetFocusedNode(found);
}

void TElevatorTree::StoreLastView()
{
    const TTreeNodeData* node = FocusedNode();
    const QString file = projectFile();
    if (!node || file.isEmpty())
        return;
    QString value = QString::number(int(node->Kind));
    // A folder stores only its kind. Other nodes add their text, which SelectLastView compares
    // with NodeText.
    if (node->Kind != TNodeKind::nkLiftFolder && node->Kind != TNodeKind::nkEscalatorFolder)
        value += NodeText(node);
    ProjectSettings settings(file);
    settings.setLastView(value);
    QString error;
    if (!settings.save(&error))
        qCWarning(lcClientProject) << "cannot write" << file << ":" << error;
}

void TElevatorTree::Clear()
{
    m_model->Clear();
    // The load state is updated so that callers can tell a cleared tree from a loaded one.
    m_loadState = Cleared;
}

// --- Custom views ---------------------------------------------------------------

namespace {

// The section of a view in project.dat: its file's name up to the first '.'.
QString viewSection(const TTreeNodeData* node)
{
    // For example, "V1.dfm" gives "V1". A name without a dot, or one that starts with a dot, gives
    // an empty section, and rename and delete then do nothing.
    if (!node || node->Kind != TNodeKind::nkCustomView || !node->View)
        return QString();
    const QString name = QFileInfo(node->View->FileName).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : QString();
}

QString viewProjectFile(const TTreeNodeData* node)
{
    // The project file is taken from the view file's own folder, not from GetProjectPath.
    const QString folder = withSlash(QFileInfo(node->View->FileName).path());
    return projectFilePath(folder, ProjectFileName);
}

bool hasViewFile(const TTreeNodeData* node)
{
    // The view must be a custom view whose file exists as a regular file. Otherwise loading and
    // refreshing are skipped.
    return node && node->Kind == TNodeKind::nkCustomView && node->View && QFileInfo(node->View->FileName).isFile();
}

// A change the project file did not take is not made: the tree would show
// what a reopened project no longer holds.
bool saveProjectFile(const ProjectSettings& settings)
{
    QString error;
    if (settings.save(&error))
        return true;
    qCWarning(lcClientProject) << "cannot write" << settings.path() << ":" << error;
    // The error box is shown only when clientUi returns an interface. The warning is logged in any
    // case.
    if (ClientUi* ui = clientUi())
        ui->ShowErrorBox(QStringLiteral("%1 cannot be written: %2").arg(settings.path(), error));
    return false;
}

} // namespace

void TElevatorTree::installCustomViewHandling()
{
    // Loads the view file into the shown container and then reattaches the handlers taken before
    // the load.
    CustomViewLoader = [](TElevatorTree* tree, TElevatorScrollBox* container, TTreeNodeData* node) {
        if (!hasViewFile(node))
            return;
        // The handlers of the view shown stay with it whatever the file holds.
        const ViewHandlers handlers = ViewHandlers::of(*container);
        try {
            // Any exception from the load is logged, and the handlers and the end of updating
            // below still run.
            LoadViewFile(container, node->View->FileName, false);
        } catch (...) {
            qCWarning(lcClientProject) << "view file" << node->View->FileName << "failed to load";
        }
        AttachViewHandlers(container, handlers, tree->GetProjectPath());
        // Ends the container's updating state after loading, whether the load worked or not.
        container->SetUpdating(false);
    };
    // Loads the view into a scratch box that is never shown, refreshes its images and saves it
    // back. The result is whether the save worked, which LoadCampusXml uses to decide whether to
    // store the new stamp.
    CustomViewRefresher = [](TElevatorTree* tree, TTreeNodeData* node) {
        const QString file = node->View->FileName;
        TElevatorScrollBox scratch;
        QString error;
        if (!LoadViewFile(&scratch, file, false, &error)) {
            // Written back, the part read would take the place of the whole view.
            qCWarning(lcClientProject).noquote() << "view file" << file << "is left as it is:" << error;
            return false;
        }
        RefreshViewImages(tree, &scratch);
        return tree->SaveCustomView(&scratch, node);
    };
    // The project file is written first, and the node takes the new name only once that save has
    // worked.
    CustomViewRenamer = [](TElevatorTree* tree, TTreeNodeData* node, const QString& name) {
        const QString section = viewSection(node);
        if (section.isEmpty())
            return;
        ProjectSettings settings(viewProjectFile(node));
        settings.setCustomViewName(section, name);
        if (!saveProjectFile(settings))
            return;
        node->View->Name = name;
        tree->Model()->NodeChanged(node);
    };
    // Qualified so that it names the namespace-level function, not this class's member of the same
    // name.
    DatFileImporter = [](TElevatorTree* tree, const QString& folder) { return client::ImportDatFiles(tree, folder); };
}

TTreeNodeData* TElevatorTree::NewCustomView()
{
    // With no write function, only the section is added and no view file is written yet.
    return addCustomView({});
}

TTreeNodeData* TElevatorTree::SaveNewCustomView(TElevatorScrollBox* Container, QString* Error)
{
    if (!Container)
        return nullptr;
    // The container's content is written to the new view's file before its section is added to the
    // project file.
    return addCustomView(
        [Container, Error](const QString& FileName) { return SaveViewFile(Container, FileName, false, Error); });
}

// Adds a view in three steps: the file is written first, then the section is saved in the project
// file, then the node is added. A failure at any step leaves no node behind.
TTreeNodeData* TElevatorTree::addCustomView(const std::function<bool(const QString& FileName)>& writeFile)
{
    TTreeNodeData* project = ProjectNode();
    TTreeNodeData* viewRoot = nullptr;
    for (TTreeNodeData* node : m_model->AllNodes()) {
        if (node->Kind == TNodeKind::nkViewRoot) {
            viewRoot = node;
            break;
        }
    }
    // Both the project node and the view root must exist, and a view always goes under the first
    // view root.
    if (!project || !viewRoot)
        return nullptr;
    const QString folder = GetProjectPath();
    ProjectSettings settings(projectFilePath(folder, ProjectFileName));
    // n is the first unused view number in the project file. It gives both the section and the
    // default name "UnnamedView n", the name ProjectSettings::UnnamedView followed by the number.
    const int n = settings.firstFreeCustomView();
    const QString section = ProjectSettings::customViewSection(n);
    const QString name = QLatin1String(ProjectSettings::UnnamedView) + QLatin1Char(' ') + QString::number(n);
    // GetProjectPath ends with a slash, as set in BuildProjectNodes, so the plain join gives a
    // path inside the project folder.
    const QString fileName = folder + section + ViewFileExtension;
    // When the file cannot be written, nothing has yet changed in the project file.
    if (writeFile && !writeFile(fileName))
        return nullptr;
    settings.setCustomViewName(section, name);
    if (!saveProjectFile(settings)) {
        // A file without its section belongs to no view.
        if (writeFile)
            QFile::remove(fileName);
        return nullptr;
    }
    TTreeNodeData* view = m_model->AddNode(viewRoot, TNodeKind::nkCustomView);
    view->View = std::make_unique<TViewData>();
    view->View->Name = name;
    view->View->FileName = fileName;
    m_model->NodeChanged(view);
    return view;
}

bool TElevatorTree::SaveCustomView(TElevatorScrollBox* Container, TTreeNodeData* Node, QString* Error)
{
    // Only a custom view with data has a file to save to. Any other node gives false.
    if (!Container || !Node || Node->Kind != TNodeKind::nkCustomView || !Node->View)
        return false;
    return SaveViewFile(Container, Node->View->FileName, false, Error);
}

bool TElevatorTree::DeleteCustomView(TTreeNodeData* Node)
{
    // A node without a section, such as any node that is not a custom view, is left in place and
    // gives false.
    const QString section = viewSection(Node);
    if (section.isEmpty())
        return false;
    ProjectSettings settings(viewProjectFile(Node));
    settings.eraseCustomView(section);
    // The project file is written first. If that fails, both the file and the node stay, so the
    // tree matches what a reopened project holds.
    if (!saveProjectFile(settings))
        return false;
    // A view file that cannot be deleted only gives a warning, and the node is still removed.
    if (QFileInfo::exists(Node->View->FileName) && !QFile::remove(Node->View->FileName))
        qCWarning(lcClientProject) << "cannot delete" << Node->View->FileName;
    m_model->RemoveNode(Node);
    return true;
}

bool TElevatorTree::RefreshCustomView(TTreeNodeData* Node, const TViewUpdateProgress& Progress)
{
    if (!hasViewFile(Node) || !CustomViewRefresher)
        return false;
    // Progress gets the view's text before the refresh, so a caller can show which view is being
    // rewritten.
    if (Progress)
        Progress(this, NodeText(Node));
    return CustomViewRefresher(this, Node);
}

void TElevatorTree::LoadCustomView(TElevatorScrollBox* Container, TTreeNodeData* Node)
{
    // Nodes that are not custom views, and a missing loader, leave the container as it is.
    if (CustomViewLoader && Container && Node && Node->Kind == TNodeKind::nkCustomView)
        CustomViewLoader(this, Container, Node);
}

bool TElevatorTree::ImportDatFiles(const QString& Folder)
{
    // Gives false when no importer is installed.
    return DatFileImporter ? DatFileImporter(this, Folder) : false;
}

void TElevatorTree::RenameCustomView(TTreeNodeData* Node, const QString& NewName)
{
    // Only custom views can be renamed. Other nodes' text edits go no further than here.
    if (Node && Node->Kind == TNodeKind::nkCustomView && CustomViewRenamer)
        CustomViewRenamer(this, Node, NewName);
}

// --- Focus and drag -----------------------------------------------------------------

void TElevatorTree::SetFocusedNode(TTreeNodeData* Node)
{
    const QModelIndex at = m_model->IndexOf(Node);
    // A null or unknown node gives an invalid index, which clears the selection instead of keeping
    // an old one.
    if (!at.isValid()) {
        selectionModel()->clear();
        return;
    }
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    // The new current node is scrolled into sight, which matters after SelectLift or
    // SelectLastView picks a node far down the tree.
    scrollTo(at);
}

TTreeNodeData* TElevatorTree::FocusedNode() const
{
    return m_model->NodeAt(currentIndex());
}

TTreeNodeData* TElevatorTree::NodeParent(const TTreeNodeData* Node) const
{
    return m_model->NodeParent(Node);
}

QList<TTreeNodeData*> TElevatorTree::NodeChildren(const TTreeNodeData* Node) const
{
    return m_model->NodeChildren(Node);
}

void TElevatorTree::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    TTreeNodeData* node = m_model->NodeAt(current);
    TTreeNodeData* before = m_model->NodeAt(previous);
    // focusChanged is emitted only when the node really changes, not when a current index moves
    // within the same node.
    if (node != before)
        emit focusChanged(node, before);
}

void TElevatorTree::mousePressEvent(QMouseEvent* event)
{
    // Recorded before the press moves the current index, so startDrag can report the node that had
    // focus before the drag began.
    m_focusBeforePress = FocusedNode();
    QTreeView::mousePressEvent(event);
}

void TElevatorTree::startDrag(Qt::DropActions supportedActions)
{
    // A drop takes the focused node (the container asks FocusedNode), and the
    // tree never gives a node away, whatever action the drop reports.
    const QModelIndex current = currentIndex();
    // Only the current index is dragged, whatever else may be selected.
    QMimeData* mime = current.isValid() ? m_model->mimeData({current}) : nullptr;
    if (!mime)
        return;
    TTreeNodeData* before = m_focusBeforePress;
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // Copy is the default action. When the drop is accepted, the focus from before the press is
    // reported so that the receiver can put it back.
    if (drag->exec(supportedActions, Qt::CopyAction) != Qt::IgnoreAction)
        emit dragDropped(before);
}

} // namespace client
