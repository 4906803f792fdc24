/*
 * Keeps the campus model: a tree of controller nodes read from campus.xml, plus the TCP clients
 * that receive its lines. LoadOrScan either loads the file or starts a TCampusBusScan that writes
 * it; when that scan reports done, Load rebuilds the tree, sends the file to waiting XML clients,
 * starts polling every controller and restarts the alive timer. Kernel records then reach
 * JobResult (results meant for a running scan) or the Handle methods (brief, event, group mode,
 * escalator), which update nodes, store events in a connected database and send changed lines to
 * brief clients. FetchErrors runs one TCampusErrScan at a time and hangs its entries under their
 * lifts. AliveTimer reports liveness changes and runs due scheduled actions.
 */
#include "server/campus/TCampusScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include "server/bus/BusCommandEncoder.h"
#include "server/bus/BusKernel.h"
#include "server/bus/BusMessageDecoder.h"
#include "server/campus/CampusDecoders.h"
#include "server/campus/TCampusErrScan.h"
#include "server/service/TTcpDaemon.h"
#include "server/service/TTcpSrvClient.h"
#include "shared/BusIds.h"
#include "shared/CampusXmlReader.h"
#include "shared/EConvertError.h"
#include "shared/IniFile.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace server {

using BusMessageDecoder::byteAt;
using BusMessageDecoder::lliOf;
using BusMessageDecoder::messageIdOf;

namespace {

// After its first request, each lift of an error scan is asked at most this many more times.
constexpr int ErrScanRetryLimit = 2;
// Event number stored for a new emergency call; HandleBrief also writes it literally into the
// event text.
constexpr int EmergencyCallEvent = 2048;
// Status changes are stored as events with this bit added, e.g. status 5 gives code 0x405 = 1029.
constexpr int StatusEventFlag = 0x400;
constexpr int ForeignStopWaitMs = 150;
// Neuron id given to foreign lifts, which report none of their own.
constexpr char NoNeuronId[] = "000000000000";

// What polling a controller means, by its node kind: the jobs in the order they
// start and stop. Kinds without a row (campus entries) are not polled.
struct PollingJob
{
    int kind;
    BusJob::Id start;
    BusJob::Id stop;
    // Passed as the mode argument of both the start and the stop job.
    int mode;
    // A foreign lift's interface has no such job: stopping it sends the foreign stop instead.
    bool notForeign;
};

// The whole table is searched for each node, so a kind with two rows gets both jobs in row order.
// A group gets events and group mode in mode 2, single and group lifts get brief and events, and
// an escalator only its own job. A foreign single lift gets only its brief started, and stopping
// it sends StopBrief and then the foreign stop.
constexpr PollingJob PollingJobs[] = {
    {CampusNode::Group, BusJob::StartEvents, BusJob::StopEvents, 2, false},
    {CampusNode::Group, BusJob::StartGroupMode, BusJob::StopGroupMode, 2, false},
    {CampusNode::SingleLift, BusJob::StartBrief, BusJob::StopBrief, 0, false},
    {CampusNode::SingleLift, BusJob::StartEvents, BusJob::StopEvents, 0, true},
    {CampusNode::GroupLift, BusJob::StartBrief, BusJob::StopBrief, 0, false},
    {CampusNode::GroupLift, BusJob::StartEvents, BusJob::StopEvents, 0, false},
    {CampusNode::Escalator, BusJob::StartEscalator, BusJob::StopEscalator, 0, false},
};

QString hex4(int lli)
{
    return QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

// Low byte as two upper-case hex digits, e.g. floor 10 gives "0A".
QString hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QByteArray bytes(const QString& text)
{
    // Every text field sent to clients is encoded as Windows-1252.
    return Win1252::fromUnicode(text);
}

QByteArray campusLine(const char* word)
{
    // Prefix of every campus line: the Campus protocol word, a space and the line's own word.
    return QByteArray(ProtocolWords::Campus) + ' ' + word;
}

qint64 systemTicks()
{
    // Milliseconds since the monotonic clock's reference, so the difference of two calls is
    // elapsed time; this is the default clock behind LastTick and AliveTimer.
    QElapsedTimer timer;
    timer.start();
    return timer.msecsSinceReference();
}

// A decimal integer attribute; a value that is not one ends the reading.
int decimal(const CampusXmlElement& element, const char* name)
{
    const QString value = element.attribute(QString::fromLatin1(name));
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    // The exception reaches the catch in Load, which stops reading the rest of the file but keeps
    // the nodes already added.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return number;
}

// Same as decimal for 64-bit values; used for floor positions.
qint64 decimal64(const CampusXmlElement& element, const char* name)
{
    const QString value = element.attribute(QString::fromLatin1(name));
    bool ok = false;
    const qint64 number = value.toLongLong(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value));
    return number;
}

// KOB with -1 for a missing or unreadable value.
int kobOf(const CampusXmlElement& element)
{
    bool ok = false;
    const int kob = element.attribute(QStringLiteral("KOB")).toInt(&ok, 10);
    // Missing, non-numeric or out-of-range values give -1, which Load uses to skip the element,
    // e.g. KOB="300" gives -1.
    return ok && kob >= 0 && kob <= 255 ? kob : -1;
}

// Keeps the file as lines for resending: CRLF, LF or CR each end a line, and a final line break
// adds no empty last line, e.g. "A\r\nB\n" gives ["A", "B"]. SendCampusXml joins them again with
// CRLF.
QStringList pageLines(const QByteArray& file)
{
    QString text = Win1252::toUnicode(file);
    if (text.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        lines.removeLast();
    return lines;
}

// Depth-first, each node before its children, through every level including Entry nodes.
template <typename Fn> void forEachNode(const std::vector<std::unique_ptr<CampusNode>>& nodes, Fn&& fn)
{
    for (const auto& node : nodes) {
        fn(node.get());
        forEachNode(node->Children, fn);
    }
}

} // namespace

// Clock and sleep are held as functions so they can be replaced. Event names come from the
// database only while it is connected, and are empty otherwise.
TCampusScan::TCampusScan(TTcpDaemon* daemon, const QString& tmpFolder, QObject* parent)
    : QObject(parent), m_daemon(daemon), m_tmpFolder(tmpFolder), m_clock(systemTicks),
      m_sleep([](int ms) { QThread::msleep(ulong(ms)); })
{
    m_liftLog.setEventNames([this](int code) {
        ServerDatabase* db = ConnectedDatabase();
        return db ? db->GetEventName(code) : QString();
    });
}

TCampusScan::~TCampusScan()
{
    // Scans and the timer are children; they go with the model.
    m_nodes.clear();
}

// ---------------------------------------------------------------- settings

void TCampusScan::SetLiftLogPath(const QString& path)
{
    m_liftLogPath = path;
    m_liftLog.setPath(path);
}

void TCampusScan::SetLiftLogFile(const QString& file)
{
    m_liftLogFile = file;
    m_liftLog.setFile(file);
}

void TCampusScan::SetOptions(const CampusOptions& options)
{
    m_options = options;
    m_liftLog.setProgramFolder(options.programFolder);
}

qint64 TCampusScan::TickCount() const
{
    return m_clock();
}

// Blocks the calling thread; zero or negative waits and a missing sleep function do nothing.
void TCampusScan::Sleep(int ms)
{
    if (ms > 0 && m_sleep)
        m_sleep(ms);
}

ServerDatabase* TCampusScan::ConnectedDatabase() const
{
    // Null when there is no daemon, no database or no connection, so callers need only one check.
    ServerDatabase* db = m_daemon ? m_daemon->Database() : nullptr;
    return db && db->Connected() ? db : nullptr;
}

void TCampusScan::ServerLog(const QString& text)
{
    if (m_daemon)
        m_daemon->LogServer(text);
}

// ---------------------------------------------------------------- nodes

CampusNode* TCampusScan::FindNode(int lli) const
{
    // The lli index is built on first use while m_nodeIndexValid is false and then reused. Entry
    // nodes are left out because they copy their lift's lli.
    if (!m_nodeIndexValid) {
        m_nodeIndex.clear();
        // try_emplace keeps the first of equal identifiers in depth-first order
        forEachNode(m_nodes, [this](CampusNode* node) {
            if (node->Kind != CampusNode::Entry)
                m_nodeIndex.try_emplace(node->Lli, node);
        });
        m_nodeIndexValid = true;
    }
    const auto it = m_nodeIndex.find(lli);
    return it == m_nodeIndex.end() ? nullptr : it->second;
}

// Nodes whose isController() holds, in depth-first order of the tree.
QList<CampusNode*> TCampusScan::Controllers() const
{
    QList<CampusNode*> list;
    forEachNode(m_nodes, [&](CampusNode* node) {
        if (node->isController())
            list << node;
    });
    return list;
}

void TCampusScan::AddMonitorCount(int lli, int delta)
{
    if (CampusNode* node = FindNode(lli)) {
        // Clamped at zero, e.g. a count of 1 with delta -3 becomes 0; an unknown lli changes
        // nothing and emits nothing.
        node->MonitorCount = qMax(0, node->MonitorCount + delta);
        emit nodeChanged(lli);
    }
}

void TCampusScan::AddKeypadCount(int lli, int delta)
{
    if (CampusNode* node = FindNode(lli)) {
        node->KeypadCount = qMax(0, node->KeypadCount + delta);
        emit nodeChanged(lli);
    }
}

CampusNode* TCampusScan::TopLevelWithNeuronId(const QString& neuronId) const
{
    // Only top-level nodes are searched, so group lifts and entries never match. The result both
    // refuses a second group or single lift with the same neuron id and finds the group of a
    // GROUPLIFT.
    for (const auto& node : m_nodes) {
        if (node->NeuronId == neuronId)
            return node.get();
    }
    return nullptr;
}

std::unique_ptr<CampusNode> TCampusScan::NewNode(int kind, int lli, const QString& neuronId,
                                                 const QString& friendlyName)
{
    // BriefClients starts at the current number of brief clients. If campus.ini exists in the
    // program folder, the Name key of its section named after the lli in four hex digits renames
    // the node, with the friendly name as default; e.g. lli 0x0510 reads section "0510".
    auto node = std::make_unique<CampusNode>();
    node->Kind = kind;
    node->Lli = lli;
    node->NeuronId = neuronId;
    node->BriefClients = int(m_briefClients.size());
    node->Name = friendlyName;
    const QString iniPath = QDir(m_options.programFolder).filePath(QStringLiteral("campus.ini"));
    if (!m_options.programFolder.isEmpty() && QFile::exists(iniPath))
        node->Name = IniFile(iniPath).readString(hex4(lli), QStringLiteral("Name"), friendlyName);
    return node;
}

CampusNode* TCampusScan::AddGroup(const QString& neuronId, const QString& friendlyName, int lli)
{
    // Returns null and only logs when a top-level node already has this neuron id.
    if (TopLevelWithNeuronId(neuronId)) {
        ServerLog(QStringLiteral("NeuronID ") + neuronId + QStringLiteral(" already in List"));
        return nullptr;
    }
    auto node = NewNode(CampusNode::Group, lli, neuronId, friendlyName);
    node->AliveSeconds = 20;
    // -1 keeps SendCusBrief silent for this node until a special mode has been decoded.
    node->SpecialMode = -1;
    if (ServerDatabase* db = ConnectedDatabase())
        db->EnsureLiftRow(lli, QString(), neuronId);
    m_nodes.push_back(std::move(node));
    NodesChanged();
    return m_nodes.back().get();
}

CampusNode* TCampusScan::AddGroupLift(CampusNode* group, const QString& neuronId, const QString& friendlyName, int lli,
                                      int groupOffset)
{
    // No duplicate check here: group lifts live under their group, not at the top level.
    // GroupOffset is later added to the floor in brief lines.
    auto node = NewNode(CampusNode::GroupLift, lli, neuronId, friendlyName);
    node->AliveSeconds = 0;
    node->SpecialMode = -1;
    node->GroupOffset = groupOffset;
    node->Parent = group;
    if (ServerDatabase* db = ConnectedDatabase())
        db->EnsureLiftRow(lli, QString(), neuronId);
    group->Children.push_back(std::move(node));
    NodesChanged();
    return group->Children.back().get();
}

CampusNode* TCampusScan::AddSingleLift(const QString& neuronId, const QString& friendlyName, int lli)
{
    if (TopLevelWithNeuronId(neuronId)) {
        ServerLog(QStringLiteral("NeuronID ") + neuronId + QStringLiteral(" already in List"));
        return nullptr;
    }
    auto node = NewNode(CampusNode::SingleLift, lli, neuronId, friendlyName);
    node->AliveSeconds = 20;
    node->SpecialMode = -1;
    if (ServerDatabase* db = ConnectedDatabase())
        db->EnsureLiftRow(lli, QString(), neuronId);
    m_nodes.push_back(std::move(node));
    NodesChanged();
    return m_nodes.back().get();
}

CampusNode* TCampusScan::AddForeignLift(int lli, const QString& friendlyName)
{
    // Gets no database row. Polling skips its event job, error scans skip it, and SpecialMode 0,
    // unlike -1, does not hold back its custom brief.
    auto node = NewNode(CampusNode::SingleLift, lli, QLatin1String(NoNeuronId), friendlyName);
    node->IsForeign = true;
    node->AliveSeconds = 20;
    node->SpecialMode = 0;
    m_nodes.push_back(std::move(node));
    NodesChanged();
    return m_nodes.back().get();
}

CampusNode* TCampusScan::AddEscalator(int lli, const QString& friendlyName)
{
    // The lli is the KOB times 256 with a zero low byte; no neuron id and no database row.
    auto node = NewNode(CampusNode::Escalator, lli, QString(), friendlyName);
    node->AliveSeconds = 20;
    node->SpecialMode = 0;
    m_nodes.push_back(std::move(node));
    NodesChanged();
    return m_nodes.back().get();
}

// ---------------------------------------------------------------- polling

void TCampusScan::StartJob(int lli, int job, int mode)
{
    // Without a kernel nothing happens. A job the kernel refuses by throwing is only logged, so
    // the node's remaining jobs still start.
    BusKernel* kernel = m_daemon ? m_daemon->Kernel() : nullptr;
    if (!kernel)
        return;
    try {
        kernel->startZarnJob(quint16(lli), job, mode, {});
    } catch (const std::exception& e) {
        ServerLog(QString::fromUtf8(e.what()));
    }
}

void TCampusScan::StartPolling(const CampusNode& node)
{
    for (const PollingJob& job : PollingJobs) {
        // A foreign lift's event job is not started; its stop is replaced by the foreign stop
        // message.
        if (job.kind == node.Kind && !(job.notForeign && node.IsForeign))
            StartJob(node.Lli, job.start, job.mode);
    }
}

void TCampusScan::StopPolling(const CampusNode& node)
{
    for (const PollingJob& job : PollingJobs) {
        if (job.kind != node.Kind)
            continue;
        if (job.notForeign && node.IsForeign)
            StopForeignInterface(node.Lli);
        else
            StartJob(node.Lli, job.stop, job.mode);
    }
}

void TCampusScan::StopForeignInterface(int lli)
{
    // The interface keeps reporting until it is told to stop.
    Sleep(ForeignStopWaitMs);
    // Ten bytes with the foreign stop id in bytes 0..1, low byte first; the rest stay zero.
    QByteArray message(10, '\0');
    message[0] = char(BusMessageId::ForeignStop & 0xFF);
    message[1] = char(BusMessageId::ForeignStop >> 8);
    if (BusKernel* kernel = m_daemon ? m_daemon->Kernel() : nullptr) {
        try {
            kernel->sendZarnMessage(quint16(lli), 0, message);
        } catch (const std::exception& e) {
            ServerLog(QString::fromUtf8(e.what()));
        }
    }
}

// ---------------------------------------------------------------- load, scan, clear

void TCampusScan::LoadOrScan(const QString& fileName)
{
    // Kept for later resends and for Invalidate. With scanAlways set, an existing file is deleted
    // so a new bus scan always runs.
    m_campusFile = fileName;
    if (m_options.scanAlways && QFile::exists(fileName))
        QFile::remove(fileName);
    if (QFile::exists(fileName))
        Load(fileName);
    else
        StartBusScan(fileName);
}

void TCampusScan::StartBusScan(const QString& fileName)
{
    // deleteLater lets a scan that is in the middle of a call finish it before it goes.
    if (m_busScan) {
        m_busScan->deleteLater();
        m_busScan = nullptr;
    }
    TCampusBusScan::Settings settings = m_scanTimings;
    // The retry limit is fixed at 2 whatever the timing settings hold; the other counts come from
    // the options.
    settings.retryLimit = 2;
    settings.repeat = m_options.scanRepeat;
    settings.delayMs = m_options.delayedScan;
    settings.maxVkt = m_options.scanMaxVkt;
    settings.maxKob = m_options.scanMaxKob;
    settings.hrwReset = m_options.scanHrwReset;
    settings.modemAllowed = m_daemon && m_daemon->modemAllowed();
    // The message callback needs its own scan: a scan that is no longer the
    // running one only writes the server log.
    auto self = std::make_shared<QPointer<TCampusBusScan>>();
    auto* scan = new TCampusBusScan(
        m_tmpFolder, m_daemon ? m_daemon->Kernel() : nullptr, settings, [this] { ScanDone(); },
        [this, self](const QString& text) { ScanMessage(self->data(), text); }, this);
    *self = scan;
    m_busScan = scan;
    scan->setLiftRowHandler([this](int lli, const QString& name, const QString& neuronId) {
        if (ServerDatabase* db = ConnectedDatabase())
            db->EnsureLiftRow(lli, name, neuronId);
    });
    connect(scan, &TCampusBusScan::progressCaption, this, &TCampusScan::progressCaption);
    // Its results arrive through JobResult while m_busScan points to it; ScanDone then loads the
    // file it wrote.
    scan->Start(fileName);
}

void TCampusScan::ScanMessage(QObject* scan, const QString& text)
{
    ServerLog(text);
    // Every message goes to the server log, but only the current bus scan's messages go to XML
    // clients; an error scan never equals m_busScan, so its messages stay in the log.
    if (!scan || scan != m_busScan.data())
        return;
    const QByteArray line = campusLine(ProtocolWords::Msg) + ' ' + bytes(text);
    // A copy is walked, so changes to the list while lines are sent do not disturb the loop.
    const QList<QPointer<TTcpSrvClient>> clients = m_xmlClients;
    for (const auto& client : clients) {
        if (client)
            SendToClient(client.data(), line);
    }
}

void TCampusScan::ScanDone()
{
    // Ignored when no scan is current. The file name is read before the scan is released; if the
    // scan wrote no file, Load returns at once and the tree stays as it was.
    if (!m_busScan)
        return;
    const QString fileName = m_busScan->FileName();
    m_busScan->deleteLater();
    m_busScan = nullptr;
    Load(fileName);
}

void TCampusScan::Load(const QString& fileName)
{
    // A missing file keeps the current tree; otherwise the tree is cleared and rebuilt from the
    // elements in document order.
    if (!QFile::exists(fileName))
        return;
    m_polarityDecided = false;
    m_nodes.clear();
    NodesChanged();
    QFile file(fileName);
    // An unreadable file is parsed as empty content, and the parser's error is then reported.
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    m_campusPage = pageLines(content);

    QString failure;
    const CampusXmlResult xml = CampusXmlReader::parse(content);
    // The failure is logged only after loading, and whatever elements the parser returned are
    // still used.
    if (!xml.ok)
        failure = fileName + QStringLiteral(": ") + xml.error;
    try {
        QString groupNeuronId;
        // The last foreign single lift, which the FLOOR elements right after it fill; any other
        // element ends that run.
        CampusNode* foreign = nullptr;
        for (const CampusXmlElement* element : xml.elements()) {
            const QString& name = element->name;
            const bool floor = name == QLatin1String("FLOOR");
            if (!floor)
                foreign = nullptr;
            if (name == QLatin1String("GROUP")) {
                groupNeuronId = element->attribute(QStringLiteral("NeuronId"));
                const int kob = kobOf(*element);
                if (kob >= 0)
                    AddGroup(groupNeuronId, element->attribute(QStringLiteral("FriendlyName")), kob * 256 + 16);
            } else if (name == QLatin1String("GROUPLIFT")) {
                const int kob = kobOf(*element);
                // VKT-Nr and GroupOffset must be integers even when the lift is later skipped; a
                // bad value ends loading through the catch.
                const int vkt = decimal(*element, "VKT-Nr");
                const int offset = decimal(*element, "GroupOffset");
                // A group lift belongs to the last GROUP read before it, found by neuron id, and
                // is dropped when that group was not added.
                CampusNode* group = TopLevelWithNeuronId(groupNeuronId);
                if (kob >= 0 && group && group->Kind == CampusNode::Group)
                    AddGroupLift(group, element->attribute(QStringLiteral("NeuronId")),
                                 element->attribute(QStringLiteral("FriendlyName")), kob * 256 + vkt, offset);
            } else if (name == QLatin1String("SINGLELIFT")) {
                const int kob = kobOf(*element);
                const int vkt = decimal(*element, "VKT-Nr");
                if (kob < 0)
                    continue;
                const QString friendly = element->attribute(QStringLiteral("FriendlyName"));
                // A non-empty FOREIGNTYPE makes a foreign lift at KOB × 256 + VKT, e.g. KOB 2, VKT
                // 3 gives 515.
                if (!element->attribute(QStringLiteral("FOREIGNTYPE")).isEmpty())
                    foreign = AddForeignLift(kob * 256 + vkt, friendly);
                else
                    AddSingleLift(element->attribute(QStringLiteral("NeuronId")), friendly, kob * 256 + vkt);
            } else if (floor && foreign) {
                const int nr = decimal(*element, "Nr");
                // Floor numbers outside FloorPos are skipped before RelPos is read.
                if (nr >= 0 && nr < int(foreign->FloorPos.size()))
                    foreign->FloorPos[size_t(nr)] = decimal64(*element, "RelPos");
            } else if (name == QLatin1String("ESCALATOR")) {
                const int kob = kobOf(*element);
                if (kob >= 0)
                    AddEscalator(kob * 256, element->attribute(QStringLiteral("FriendlyName")));
            }
        }
    } catch (const std::exception& e) {
        failure = fileName + QStringLiteral(": ") + QString::fromUtf8(e.what());
    }

    // Everything below runs even after a failure, with whatever nodes were added before it.
    emit campusChanged();
    SendCampusXml();
    for (CampusNode* node : Controllers())
        StartPolling(*node);
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
    }
    // A new timer with the current m_timerInterval replaces the old one, and m_schedTicks restarts
    // so the scheduler counts from this load.
    m_timer = new QTimer(this);
    m_timer->setInterval(m_timerInterval);
    connect(m_timer, &QTimer::timeout, this, &TCampusScan::AliveTimer);
    m_timer->start();
    m_schedTicks = 0;
    emit campusLoaded();
    if (!failure.isEmpty())
        ServerLog(failure);
}

void TCampusScan::Clear()
{
    // Polling is stopped while the nodes still exist; the campus file itself stays on disk.
    for (CampusNode* node : Controllers())
        StopPolling(*node);
    if (m_busScan) {
        m_busScan->deleteLater();
        m_busScan = nullptr;
    }
    FreeErrScan();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    m_campusPage.clear();
    m_nodes.clear();
    NodesChanged();
    emit campusChanged();
}

void TCampusScan::Invalidate(TTcpSrvClient* client)
{
    // Clear empties m_campusPage and drops the bus scan, and with the file removed, GetXml's
    // SendCampusXml starts a new bus scan whose result later reaches this client.
    Clear();
    if (!m_campusFile.isEmpty())
        QFile::remove(m_campusFile);
    GetXml(client);
}

void TCampusScan::GetXml(TTcpSrvClient* client)
{
    // Queued only once. It is served now if a file is loaded, otherwise after the scan it may
    // start has been loaded.
    if (client && !m_xmlClients.contains(client))
        m_xmlClients.append(client);
    SendCampusXml();
}

void TCampusScan::SendCampusXml()
{
    if (!m_campusPage.isEmpty() && !m_campusFile.isEmpty() && QFile::exists(m_campusFile)) {
        // The whole file goes as one line of hex text with CRLF line ends.
        const QByteArray line = QByteArray(ProtocolWords::File) + ' ' + ProtocolWords::CampusXmlFile + ' ' +
                                StrToHexStr(bytes(m_campusPage.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // Each waiting client gets the file once and leaves the queue, the last added first.
        while (!m_xmlClients.isEmpty()) {
            const QPointer<TTcpSrvClient> client = m_xmlClients.takeLast();
            if (client)
                SendToClient(client.data(), line);
        }
        return;
    }
    // Without a file name (a modem bus before its call) there is nothing to scan into.
    if (!m_busScan && !m_campusFile.isEmpty())
        StartBusScan(m_campusFile);
}

void TCampusScan::RemoveXmlClient(TTcpSrvClient* client)
{
    // A null client empties the queue; entries of deleted clients are dropped in both cases.
    if (!client)
        m_xmlClients.clear();
    else
        m_xmlClients.removeAll(client);
    m_xmlClients.removeAll(nullptr);
}

// ---------------------------------------------------------------- brief clients and lines

void TCampusScan::UpdateBriefClients()
{
    // Drops clients that no longer exist and copies the count into every node, entries included.
    m_briefClients.removeAll(nullptr);
    const int count = int(m_briefClients.size());
    forEachNode(m_nodes, [count](CampusNode* node) { node->BriefClients = count; });
    emit campusChanged();
}

void TCampusScan::StartRecvBrief(TTcpSrvClient* client)
{
    if (!client)
        return;
    // A new client gets the full picture: a brief or escalator line with liveness for each
    // controller, then the custom briefs, then every database variable.
    if (!m_briefClients.contains(client))
        m_briefClients.append(client);
    UpdateBriefClients();
    const QList<CampusNode*> nodes = Controllers();
    for (const CampusNode* node : nodes) {
        if (node->isLift())
            SendBriefLine(client, *node);
        else if (node->Kind == CampusNode::Escalator)
            SendEscalatorLine(client, *node);
    }
    for (const CampusNode* node : nodes)
        SendCusBrief(client, *node);
    if (ServerDatabase* db = ConnectedDatabase()) {
        QStringList ids, values;
        db->ReadAllVars(ids, values);
        for (int i = 0; i < ids.size(); ++i) {
            // A missing or empty value is sent as 0.
            const QString value = i < values.size() && !values[i].isEmpty() ? values[i] : QStringLiteral("0");
            SendToClient(client, campusLine(ProtocolWords::Var) + ' ' + bytes(ids[i]) + ' ' + bytes(value));
        }
    }
}

void TCampusScan::StopRecvBrief(TTcpSrvClient* client)
{
    if (!client)
        m_briefClients.clear();
    else
        m_briefClients.removeAll(client);
    UpdateBriefClients();
}

void TCampusScan::SendToBriefClients(const QByteArray& line)
{
    const QList<QPointer<TTcpSrvClient>> clients = m_briefClients;
    for (const auto& client : clients) {
        if (client)
            SendToClient(client.data(), line);
    }
}

void TCampusScan::SendLiveness(TTcpSrvClient* client, const CampusNode& node)
{
    // Not alive only when AliveSeconds exceeds the time-out: with a time-out of 20, 21 seconds
    // gives NotAlive and 20 still gives Alive.
    const char* word = node.AliveSeconds > m_options.aliveTimeout ? ProtocolWords::NotAlive : ProtocolWords::Alive;
    const QByteArray line = campusLine(word) + ' ' + bytes(node.NeuronId) + ' ' + QByteArray::number(node.Lli);
    if (client)
        SendToClient(client, line);
    else
        SendToBriefClients(line);
}

void TCampusScan::SendBriefLine(TTcpSrvClient* client, const CampusNode& node)
{
    // The floor is sent with GroupOffset added, e.g. floor 3 of a lift with offset 2 goes as 5. A
    // null client means every brief client.
    const QByteArray line = campusLine(ProtocolWords::Brief) + ' ' + bytes(node.NeuronId) + ' ' +
                            QByteArray::number(node.Lli) + ' ' + QByteArray::number(node.Status) + ' ' +
                            QByteArray::number(node.Floor + node.GroupOffset) + ' ' + QByteArray::number(node.Dir);
    if (client)
        SendToClient(client, line);
    else
        SendToBriefClients(line);
    SendLiveness(client, node);
}

void TCampusScan::SendEscalatorLine(TTcpSrvClient* client, const CampusNode& node)
{
    // Only the first of the 16 escalator state bytes is put into this line.
    const QByteArray line = campusLine(ProtocolWords::Escalator) + ' ' + QByteArray::number(node.Lli) + ' ' +
                            CampusDecoders::escalatorStateText(node.EscState[0]);
    if (client)
        SendToClient(client, line);
    else
        SendToBriefClients(line);
    SendLiveness(client, node);
}

void TCampusScan::SendCusBrief(TTcpSrvClient* client, const CampusNode& node)
{
    // Only lifts with a decoded special mode (0 or more) are sent.
    if (!node.isLift() || node.SpecialMode < 0)
        return;
    const QByteArray line = campusLine(ProtocolWords::CusBrief) + ' ' + bytes(node.NeuronId) + ' ' +
                            QByteArray::number(node.Lli) + ' ' + QByteArray::number(node.SpecialMode) + ' ' +
                            QByteArray::number(node.SpecialA) + ' ' + QByteArray::number(node.SpecialB);
    if (client)
        SendToClient(client, line);
    else
        SendToBriefClients(line);
}

void TCampusScan::SendVar(TTcpSrvClient* client, int id, int value)
{
    const QByteArray line =
        campusLine(ProtocolWords::Var) + ' ' + QByteArray::number(id) + ' ' + QByteArray::number(value);
    if (client)
        SendToClient(client, line);
    else
        SendToBriefClients(line);
}

void TCampusScan::SendDebugMsg(const QString& text, bool newLine, int lli)
{
    // The text goes hex-encoded; newLine adds the NewLine word before it.
    QByteArray line = campusLine(ProtocolWords::DebugMsg) + ' ' + QByteArray::number(lli) + ' ';
    if (newLine)
        line += QByteArray(ProtocolWords::NewLine) + ' ';
    SendToBriefClients(line + StrToHexStr(bytes(text)));
}

void TCampusScan::SendDestCallResp(const QByteArray& data)
{
    // Bytes 11 and 12 of the response go as decimal numbers.
    SendToBriefClients(campusLine(ProtocolWords::DestCallResp) + ' ' + QByteArray::number(byteAt(data, 11)) + ' ' +
                       QByteArray::number(byteAt(data, 12)));
}

void TCampusScan::SetSpecialMode(int lli, const QByteArray& data)
{
    CampusNode* node = FindNode(lli);
    if (!node)
        return;
    // Any message refreshes LastTick, but clients hear only of a change in mode, a or b.
    node->LastTick = TickCount();
    const CampusDecoders::SpecialMode mode = CampusDecoders::decodeSpecialMode(data);
    if (mode.mode == node->SpecialMode && mode.a == node->SpecialA && mode.b == node->SpecialB)
        return;
    node->SpecialMode = mode.mode;
    node->SpecialA = mode.a;
    node->SpecialB = mode.b;
    SendCusBrief(nullptr, *node);
    emit nodeChanged(lli);
}

// ---------------------------------------------------------------- bus messages

bool TCampusScan::JobResult(QByteArrayView record)
{
    // Hands kernel results to the scan that waits for them; false when no such scan runs or the id
    // is of another kind, so the caller knows the record was not taken.
    switch (messageIdOf(record)) {
    case BusMessageId::ErrorListFetched:
        if (m_errScan) {
            m_errScan->FileFetched(record);
            return true;
        }
        return false;
    case BusMessageId::GroupDescriptionFetched:
    case BusMessageId::LiftDescriptionFetched:
        if (m_busScan) {
            m_busScan->FileFetched(record);
            return true;
        }
        return false;
    case BusMessageId::ModuleFound:
        if (m_busScan) {
            m_busScan->ModuleFound(record);
            return true;
        }
        return false;
    case BusMessageId::DataBlock:
        if (m_busScan) {
            m_busScan->DataBlock(record);
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool TCampusScan::HandleBrief(QByteArrayView record)
{
    CampusNode* node = FindNode(int(lliOf(record)));
    // Returns true even for an unknown lli.
    if (!node)
        return true;
    node->LastTick = TickCount();
    const int oldFloor = node->Floor;
    const int oldDir = node->Dir;
    const int oldStatus = node->Status;
    const int oldSum = node->Status + node->ExtStatus;
    const bool oldEmergency = node->EmergencyCall;
    const CampusDecoders::Brief brief = CampusDecoders::decodeBrief(record);

    // Decided once per load, since Load clears m_polarityDecided. With emergencyCallLogic other
    // than 1 or 2, the first brief decides: a set emergency bit then means negative logic, so that
    // bit reads as no call.
    if (!m_polarityDecided) {
        if (m_options.emergencyCallLogic == 1)
            m_polarityPositive = true;
        else if (m_options.emergencyCallLogic == 2)
            m_polarityPositive = false;
        else
            m_polarityPositive = !brief.emergencyBit;
        m_polarityDecided = true;
        ServerLog(m_polarityPositive ? QStringLiteral("Em.Call-Logic : positive")
                                     : QStringLiteral("Em.Call-Logic : negative"));
    }
    // A lift of its own logic keeps it for itself; the campus-wide polarity stays as decided.
    bool positive = m_polarityPositive;
    bool ignored = false;
    // Per-lift logic: 2 ignores the lift's calls, 1 makes it positive, any other value negative.
    for (const auto& entry : std::as_const(m_emergencyCallLogic)) {
        if (entry.first == node->Lli) {
            if (entry.second == 2)
                ignored = true;
            else
                positive = entry.second == 1;
            break;
        }
    }
    node->EmergencyCall = positive ? brief.emergencyBit : !brief.emergencyBit;

    node->Floor = brief.floor;
    node->Dir = brief.dir;
    node->Status = brief.status;
    node->ExtStatus = brief.extStatus;
    node->BriefLoadFlag = brief.loadFlag;
    node->BriefBit16_5 = brief.bit16_5;
    node->BriefBit16_6 = brief.bit16_6;
    node->BriefEvac = brief.evac;
    node->BriefBit18_6 = brief.bit18_6;
    node->BriefBit18_7 = brief.bit18_7;
    node->BriefDriveFlag = brief.driveFlag;

    const int sum = brief.sum();
    // Recomputed only when the decoded sum differs from the stored Status + ExtStatus, or when no
    // text exists yet.
    if (sum != oldSum || node->StatusText.isEmpty())
        node->StatusText = CampusDecoders::systemStateText(sum);

    // Every lift reports its brief several times a second, and the local time
    // costs a look at the time zone file: it is read only for what is stored.
    QDateTime stamp;
    auto now = [&stamp] {
        if (!stamp.isValid())
            stamp = QDateTime::currentDateTime();
        return stamp;
    };
    // Stored only with a connected database, e.g. status 5 on floor 10 gives code 1029 and data
    // "000A0000"; EventText and the lift log change only then as well.
    if (node->Status != oldStatus) {
        if (ServerDatabase* db = ConnectedDatabase()) {
            const int code = node->Status | StatusEventFlag;
            const QString data = QStringLiteral("00") + hex2(node->Floor) + QStringLiteral("0000");
            node->EventText = CampusDecoders::eventTextTime(now()) + u' ' + QString::number(code) +
                              QStringLiteral(" 00") + hex2(node->Floor) + QStringLiteral("0000");
            db->StoreEvent(node->Lli, code, now(), data, m_options.smtpEnabled, nullptr);
            if (m_liftLog.wanted())
                WriteLiftLog(*node, 0, now(), code, node->Floor, 0, 0, 0);
        }
    }
    // Brief clients hear only of changes in sum, direction or floor; a status change that leaves
    // the sum equal sends no brief line.
    if (sum != oldSum || node->Dir != oldDir || node->Floor != oldFloor)
        SendBriefLine(nullptr, *node);

    // Only the rising edge of a call is reported, and only when the option is on and the lift is
    // not ignored; the event line goes to brief clients even without a database.
    if (node->EmergencyCall && !oldEmergency && !ignored && m_options.emergencyCall) {
        const QString floorHex = hex2(node->Floor);
        node->EventText =
            CampusDecoders::eventTextTimeLong(now()) + QStringLiteral(" 2048 00") + floorHex + QStringLiteral("0000");
        if (ServerDatabase* db = ConnectedDatabase())
            db->StoreEvent(node->Lli, EmergencyCallEvent, now(),
                           QStringLiteral("00") + floorHex + QStringLiteral("0000"), m_options.smtpEnabled, nullptr);
        SendToBriefClients(campusLine(ProtocolWords::Event) + ' ' + bytes(node->NeuronId) + ' ' +
                           QByteArray::number(node->Lli) + ' ' + bytes(node->EventText));
    }
    emit nodeChanged(node->Lli);
    return true;
}

bool TCampusScan::HandleEvent(QByteArrayView record)
{
    // Any record of a known lift refreshes LastTick; only records with the Event id are decoded.
    CampusNode* node = FindNode(int(lliOf(record)));
    if (!node)
        return true;
    node->LastTick = TickCount();
    if (messageIdOf(record) != BusMessageId::Event)
        return true;
    const CampusDecoders::Event event = CampusDecoders::decodeEvent(record);
    node->EventText =
        CampusDecoders::eventTextTime(event.time) + u' ' + QString::number(event.number) + u' ' + event.data;
    // Each event is also hung under its lift as an Entry node, and these stay until DeleteEntries
    // removes them.
    AddEntry(node, node->EventText);
    if (m_liftLog.wanted())
        WriteLiftLog(*node, event.b26, event.time, event.number, event.b23, event.b22, event.b24, event.b25);
    // Storing the event and telling brief clients both need a connected database.
    if (ServerDatabase* db = ConnectedDatabase()) {
        db->StoreEvent(node->Lli, event.number, event.time, event.data, m_options.smtpEnabled, nullptr);
        SendToBriefClients(campusLine(ProtocolWords::Event) + ' ' + bytes(node->NeuronId) + ' ' +
                           QByteArray::number(node->Lli) + ' ' + bytes(node->EventText));
    }
    emit nodeChanged(node->Lli);
    return true;
}

bool TCampusScan::HandleGroupMode(QByteArrayView record)
{
    CampusNode* node = FindNode(int(lliOf(record)));
    // Status comes from byte 17; the function returns false in every case, even after updating a
    // group.
    if (node && node->Kind == CampusNode::Group) {
        node->Status = byteAt(record, 17);
        node->StatusText = CampusDecoders::groupModeText(node->Status);
        emit nodeChanged(node->Lli);
    }
    return false;
}

bool TCampusScan::HandleEscalator(QByteArrayView record)
{
    CampusNode* node = FindNode(int(lliOf(record)));
    if (!node)
        return false;
    node->LastTick = TickCount();
    // The 16 state bytes start at byte 14 of the record.
    std::array<quint8, 16> state{};
    for (int i = 0; i < 16; ++i)
        state[size_t(i)] = byteAt(record, 14 + i);
    const bool firstChanged = state[0] != node->EscState[0];
    const bool changed = state != node->EscState;
    node->EscState = state;
    // Clients get a line only when the first byte changed, while any changed byte updates the hex
    // status text.
    if (firstChanged)
        SendEscalatorLine(nullptr, *node);
    if (changed) {
        node->StatusText =
            QString::fromLatin1(StrToHexStr(QByteArrayView(reinterpret_cast<const char*>(state.data()), 16)));
        emit nodeChanged(node->Lli);
    }
    return false;
}

// ---------------------------------------------------------------- lift logs

void TCampusScan::WriteLiftLog(const CampusNode& node, int b0, const QDateTime& time, int code, int b1, int b2, int b3,
                               int b4)
{
    // HandleBrief passes 0 for b0 and the floor as b1; HandleEvent passes bytes of the decoded
    // event.
    LiftLog::Entry entry;
    entry.neuronId = node.NeuronId;
    entry.b0 = b0;
    entry.time = time;
    entry.code = code;
    entry.b1 = b1;
    entry.b2 = b2;
    entry.b3 = b3;
    entry.b4 = b4;
    entry.lliHex = hex4(node.Lli);
    m_liftLog.Write(entry);
}

// ---------------------------------------------------------------- error scan

void TCampusScan::AddEntry(CampusNode* node, const QString& text)
{
    // Entries copy lli and neuron id of their lift and hang under it; SpecialMode -1 keeps custom
    // briefs away from them.
    auto entry = std::make_unique<CampusNode>();
    entry->Kind = CampusNode::Entry;
    entry->Lli = node->Lli;
    entry->NeuronId = node->NeuronId;
    entry->EventText = text;
    entry->SpecialMode = -1;
    entry->Parent = node;
    node->Children.push_back(std::move(entry));
}

void TCampusScan::DeleteEntries(int lli)
{
    forEachNode(m_nodes, [lli](CampusNode* node) {
        // -1 clears the entries of every node; any other lli only those under nodes with that lli.
        // HasErrors is reset on each node visited.
        if (node->Kind == CampusNode::Entry || (lli != -1 && node->Lli != lli))
            return;
        auto& children = node->Children;
        // The entries are erased before forEachNode descends into the children, so the walk never
        // visits a removed entry.
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [](const auto& child) { return child->Kind == CampusNode::Entry; }),
                       children.end());
        node->HasErrors = false;
    });
    emit campusChanged();
}

void TCampusScan::FetchErrors(TTcpSrvClient* client, int lli)
{
    // Foreign lifts have no error file and are ignored.
    if (lli != -1) {
        const CampusNode* node = FindNode(lli);
        if (node && node->IsForeign)
            return;
    }
    // While a bus scan runs nothing starts; while an error scan runs, the client only joins the
    // waiting list and is told when that scan ends.
    if (m_busScan || m_errScan) {
        if (m_errScan && client && !m_errorClients.contains(client))
            m_errorClients.append(client);
        return;
    }
    // Old entries go first so the tree shows only what this scan reads.
    DeleteEntries(lli);
    TCampusErrScan::Callbacks callbacks;
    callbacks.onEntry = [this](int l, const QDateTime& time, int number, const QString& data) {
        ErrorEntry(l, time, number, data);
    };
    callbacks.onBegin = [this] { ErrScanBegin(); };
    callbacks.onEnd = [this] { ErrScanEnd(); };
    callbacks.onDone = [this] { ErrScanDone(); };
    auto self = std::make_shared<QPointer<TCampusErrScan>>();
    callbacks.onMessage = [this, self](const QString& text) { ScanMessage(self->data(), text); };
    callbacks.onProgressCaption = [this](const QString& text) { emit progressCaption(text); };
    auto* scan = new TCampusErrScan(m_tmpFolder, ErrScanRetryLimit, m_errScanInterval,
                                    m_daemon ? m_daemon->Kernel() : nullptr, callbacks, this);
    *self = scan;
    m_errScan = scan;
    // -1 scans every non-foreign lift among the controllers.
    if (lli == -1) {
        for (const CampusNode* node : Controllers()) {
            if (node->isLift() && !node->IsForeign)
                scan->AddLift(node->Lli);
        }
    } else {
        scan->AddLift(lli);
    }
    if (client && !m_errorClients.contains(client))
        m_errorClients.append(client);
    scan->Start();
}

void TCampusScan::ErrorEntry(int lli, const QDateTime& time, int errorNumber, const QString& data)
{
    // Entries of an unknown lli are dropped. m_varList, passed to StoreErrorEntry, is cleared at
    // each file's start and applied at its end.
    CampusNode* node = FindNode(lli);
    if (!node)
        return;
    AddEntry(node, CampusDecoders::entryTextTime(time) + u' ' + QString::number(errorNumber) + u' ' + data);
    node->HasErrors = true;
    if (ServerDatabase* db = ConnectedDatabase())
        db->StoreErrorEntry(lli, errorNumber, time, data, &m_varList);
    emit nodeChanged(lli);
}

void TCampusScan::ErrScanBegin()
{
    m_varList.clear();
}

void TCampusScan::ErrScanEnd()
{
    // Copied and cleared before use, so the list is empty for the next file whatever SetVariable
    // does.
    const ActionVarList vars = m_varList;
    m_varList.clear();
    for (const ActionVarValue& var : vars)
        SetVariable(var.id, var.value);
}

void TCampusScan::SetVariable(int id, int value)
{
    // Only a value that reached its row is reported.
    BusCommandEncoder* encoder = m_daemon ? m_daemon->Encoder() : nullptr;
    if (encoder && encoder->SetActionVar(id, value, QString(), -1))
        SendVar(nullptr, id, value);
}

void TCampusScan::ErrScanDone()
{
    // Called from inside the scan's RequestStep; FreeErrScan uses deleteLater, so the scan is not
    // destroyed while that call is still on the stack.
    FreeErrScan();
    const QByteArray line = campusLine(ProtocolWords::FetchErrors) + ' ' + ProtocolWords::Done;
    const QList<QPointer<TTcpSrvClient>> clients = m_errorClients;
    // The list is cleared before sending, so every waiting client is told exactly once.
    m_errorClients.clear();
    for (const auto& client : clients) {
        if (client)
            SendToClient(client.data(), line);
    }
    emit campusChanged();
}

void TCampusScan::FreeErrScan()
{
    if (m_errScan) {
        m_errScan->deleteLater();
        m_errScan = nullptr;
    }
}

void TCampusScan::CancelErrorScan(TTcpSrvClient* client)
{
    // A null client cancels for everyone; a named one stops the scan only when it was the last to
    // wait.
    if (client) {
        m_errorClients.removeAll(client);
        m_errorClients.removeAll(nullptr);
        // Others still wait for this scan: it goes on for them.
        if (!m_errorClients.isEmpty())
            return;
    } else {
        m_errorClients.clear();
    }
    FreeErrScan();
}

void TCampusScan::ClearErrors()
{
    // Drops a running error scan without telling its clients, then removes all entries.
    FreeErrScan();
    DeleteEntries(-1);
}

// ---------------------------------------------------------------- timer

void TCampusScan::AliveTimer()
{
    const qint64 now = TickCount();
    const int timeout = m_options.aliveTimeout;
    for (CampusNode* node : Controllers()) {
        const int old = node->AliveSeconds;
        // Seconds since the lift's last message, rounded, e.g. 12 600 ms gives 13.
        node->AliveSeconds = int(qRound64(double(now - node->LastTick) / 1000.0));
        // Every crossing of the time-out is reported once, both ways.
        const char* word = nullptr;
        if (old >= timeout && node->AliveSeconds < timeout)
            word = ProtocolWords::Alive;
        else if (old < timeout && node->AliveSeconds >= timeout)
            word = ProtocolWords::NotAlive;
        if (word)
            SendToBriefClients(campusLine(word) + ' ' + bytes(node->NeuronId) + ' ' + QByteArray::number(node->Lli));
    }

    // Scheduled actions run every schedRes ticks, e.g. with 6 on ticks 6, 12, 18; 0, or a modem
    // bus without schedModemEnable, turns them off.
    int resolution = m_options.schedRes;
    if (m_daemon && m_daemon->modemAllowed() && !m_options.schedModemEnable)
        resolution = 0;
    if (resolution <= 0)
        return;
    if (++m_schedTicks < resolution)
        return;
    m_schedTicks = 0;
    ServerDatabase* db = ConnectedDatabase();
    if (!db)
        return;
    ActionVarList vars;
    QList<ActionLine> actions;
    try {
        // Nothing more happens when no action is due or collecting them fails.
        if (db->CollectDueActions(vars, actions) <= 0)
            return;
    } catch (const std::exception& e) {
        ServerLog(QString::fromUtf8(e.what()));
        return;
    }
    BusCommandEncoder* encoder = m_daemon->Encoder();
    if (!encoder)
        return;
    // Variables are all set before any action runs.
    for (const ActionVarValue& var : std::as_const(vars))
        encoder->SetActionVar(var.id, var.value, QString(), -1);
    for (const ActionLine& action : std::as_const(actions))
        encoder->DoAction(action.itemId, action.params, action.lliList);
}

// ---------------------------------------------------------------- sending

void TCampusScan::SendFile(TTcpSrvClient* client, const QString& name, const QString& path)
{
    // Does nothing for a missing or disconnected client, an empty path or a file that cannot be
    // opened; any exception, of any type, is swallowed.
    try {
        if (!client || !client->isConnected() || path.isEmpty())
            return;
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return;
        SendToClient(client, QByteArray(ProtocolWords::File) + ' ' + bytes(name) + ' ' + StrToHexStr(file.readAll()));
    } catch (...) {
    }
}

void TCampusScan::SendToClient(TTcpSrvClient* client, const QByteArray& text)
{
    // Every line to a client passes here; a client that is gone or disconnected is skipped, and
    // the traffic log gets the line decoded back to Unicode.
    if (!client || !client->isConnected())
        return;
    client->SendLine(text);
    if (m_daemon && m_daemon->TrafficLogWanted())
        m_daemon->LogTraffic(Win1252::toUnicode(text));
}

} // namespace server
