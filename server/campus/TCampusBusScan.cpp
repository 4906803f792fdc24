/*
 * Discovers controllers on the bus and assembles campus.xml from what they report. Start probes
 * KOB 0, then the phase timer drives runTick through its phases: single lifts on KOB 0, a paced
 * coupler loop run by nextCoupler on its own timer, sweeps of further VKT letters, then one
 * request per found module with retries until each is done or out of attempts. Bus replies arrive
 * through ModuleFound, FileFetched and DataBlock, which record modules, convert files or blocks
 * into m_root through CampusXmlBuilder and pull the next tick forward. finish stops every timer,
 * writes the file and calls the done callback; m_finished turns later replies into no-ops.
 */
#include "server/campus/TCampusBusScan.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTimer>

#include "server/bus/BusKernel.h"
#include "server/bus/BusMessageDecoder.h"
#include "server/campus/CampusXmlBuilder.h"
#include "shared/BusIds.h"
#include "shared/CampusCreatedStamp.h"
#include "shared/XmlTree.h"
#include "shared/TXMLParser.h"

namespace server {

Q_DECLARE_LOGGING_CATEGORY(lcServerBus)

using BusMessageDecoder::byteAt;
using BusMessageDecoder::word32At;

namespace {

constexpr quint8 HrwResetKey = 0x78;
// LLI low byte 16 addresses a group controller rather than a lift letter; on KOB k the group sits
// at k * 256 + 16.
constexpr int GroupWithoutCoupler = 16;
// A controller reporting this neuron id is never merged with another by id.
constexpr char NoNeuronId[] = "000000000000";

QString hex4(int lli)
{
    return QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

TCampusBusScan::TCampusBusScan(const QString& tmpFolder, BusKernel* kernel, const Settings& settings, Done done,
                               Message message, QObject* parent)
    : QObject(parent), m_tmpFolder(tmpFolder), m_kernel(kernel), m_settings(settings), m_done(std::move(done)),
      m_message(std::move(message))
{
    // A trailing slash is added so FileFetched can append file names directly.
    if (!m_tmpFolder.isEmpty() && !m_tmpFolder.endsWith(u'/'))
        m_tmpFolder += u'/';
    // Settings are clamped once here; maxVkt 0..7 maps to letters A..H.
    m_settings.maxVkt = qBound(0, m_settings.maxVkt, 7);
    m_settings.maxKob = qBound(1, m_settings.maxKob, 254);
    m_settings.delayMs = qBound(0, m_settings.delayMs, 1000);
    m_settings.repeat = qMax(0, m_settings.repeat);
    // Three single-shot timers: the phase timer drives runTick, the coupler timer paces
    // nextCoupler, and the block timer paces generic data-block requests.
    m_phaseTimer = new QTimer(this);
    m_phaseTimer->setSingleShot(true);
    connect(m_phaseTimer, &QTimer::timeout, this, &TCampusBusScan::PhaseTimer);
    m_kobTimer = new QTimer(this);
    m_kobTimer->setSingleShot(true);
    connect(m_kobTimer, &QTimer::timeout, this, &TCampusBusScan::nextCoupler);
    m_blockTimer = new QTimer(this);
    m_blockTimer->setSingleShot(true);
    m_blockTimer->setInterval(m_settings.blockDelayMs);
    // The module is looked up again by LLI when the timer fires, so a module list cleared by a new
    // Start leaves nothing to request.
    connect(m_blockTimer, &QTimer::timeout, this, [this] {
        if (TExistingModul* module = findModule(m_blockLli))
            requestBlock(module, m_nextBlock);
    });
}

TCampusBusScan::~TCampusBusScan() = default;

void TCampusBusScan::message(const QString& text) const
{
    if (m_message)
        m_message(text);
}

void TCampusBusScan::Start(const QString& fileName)
{
    // Everything from a previous scan is dropped; the new root carries a creation stamp that is
    // written with the file.
    m_modules.clear();
    m_fileName = fileName;
    m_finished = false;
    m_phase = 0;
    m_letterIndex = 0;
    message(QStringLiteral("Try to create ") + fileName);
    m_root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("CAMPUS"));
    m_root->Attributes.SetValue(QStringLiteral("created"), CampusCreatedStamp::now());
    message(QStringLiteral("Scan for Group on KOB 0"));
    // The first probe is the group without coupler on KOB 0; an answer to it cuts the scan short
    // in ModuleFound.
    probe(GroupWithoutCoupler);
    m_interval = m_settings.startIntervalMs;
    startPhaseTimer(m_interval);
}

void TCampusBusScan::startPhaseTimer(int ms)
{
    // Negative intervals count as zero. Starting an active QTimer restarts it, which is how result
    // handlers pull the next tick forward.
    m_phaseTimer->start(qMax(0, ms));
}

void TCampusBusScan::probe(int lli)
{
    // Kernel exceptions are logged and swallowed so one failed probe does not end the scan.
    try {
        m_kernel->startZarnJob(quint16(lli), BusJob::Probe, 0, {});
    } catch (const std::exception& e) {
        qCWarning(lcServerBus) << "probe" << lli << e.what();
    }
}

void TCampusBusScan::PhaseTimer()
{
    runTick();
}

void TCampusBusScan::runTick()
{
    if (m_finished)
        return;
    // Stopped first so a tick called directly, as from ModuleFound, leaves no older timeout
    // pending.
    m_phaseTimer->stop();
    switch (m_phase) {
    case 0:
        m_phase = 1;
        message(QStringLiteral("Scan for Single on KOB 0 (VKT-A to VKT-H)"));
        // Phase 0 to 1: probes LLIs 0..7, the letters A..H on KOB 0.
        for (int lli = 0; lli <= 7; ++lli)
            probe(lli);
        break;
    case 1:
        m_phase = 2;
        m_interval = m_settings.loopIntervalMs;
        message(QStringLiteral("Scan for Group/Single on KOB 1-%1 (VKT-A) %2 x repeated  , %3 ms delay between every "
                               "Kob")
                    .arg(m_settings.maxKob)
                    .arg(m_settings.repeat)
                    .arg(m_settings.delayMs));
        // The coupler loop runs on its own timer; the phase timer waits until it is through.
        m_loopRunning = true;
        m_pass = 0;
        m_kob = 1;
        message(QStringLiteral("Scan-Loop: 0"));
        // Returning without rearming leaves the phase timer idle until the final callback of
        // nextCoupler restarts it.
        nextCoupler();
        return;
    case 2:
        // While the loop runs, a tick does nothing and does not rearm the timer.
        if (m_loopRunning)
            return;
        // Each tick sweeps one more letter across all couplers: with maxVkt 2 the ticks probe
        // letter B, then C, and the third tick ends discovery. Only lift addresses are probed
        // here, not groups.
        if (m_letterIndex < m_settings.maxVkt) {
            ++m_letterIndex;
            message(QStringLiteral("Scan for Group/Single on KOB 1-%1 (VKT-%2)")
                        .arg(m_settings.maxKob)
                        .arg(QChar(u'A' + m_letterIndex)));
            for (int kob = 1; kob <= m_settings.maxKob; ++kob)
                probe(kob * 256 + m_letterIndex);
            break;
        }
        if (m_modules.empty()) {
            message(QStringLiteral("Scan finished, no modules found."));
            m_phase = 4;
            break;
        }
        message(QStringLiteral("Scan finished, found %1 modules.").arg(m_modules.size()));
        // The stable sort by coupler keeps discovery order within a KOB; the first module's
        // timeout becomes the wait before the next tick.
        std::stable_sort(m_modules.begin(), m_modules.end(),
                         [](const auto& a, const auto& b) { return a->kob() < b->kob(); });
        m_phase = 3;
        m_moduleIndex = 0;
        m_interval = m_modules.front()->TimeoutMs;
        RequestModule(m_modules.front().get());
        break;
    case 3: {
        // Phase 3 requests one module per tick in list order; each request's timeout sets the
        // wait, and a reply moves the tick earlier.
        m_interval = m_settings.moduleIntervalMs;
        ++m_moduleIndex;
        if (m_moduleIndex < int(m_modules.size())) {
            TExistingModul* module = m_modules[size_t(m_moduleIndex)].get();
            m_interval = module->TimeoutMs;
            RequestModule(module);
            break;
        }
        // Past the last index, each tick re-requests the first module that is neither done nor
        // past the retry limit; when none is left the scan finishes.
        bool requested = false;
        for (const auto& module : m_modules) {
            if (module->Done || module->Attempts > m_settings.retryLimit)
                continue;
            m_interval = module->TimeoutMs;
            requested = RequestModule(module.get());
            if (requested)
                break;
        }
        if (!requested)
            m_phase = 4;
        break;
    }
    default:
        break;
    }
    if (m_phase == 4) {
        finish();
        return;
    }
    startPhaseTimer(m_interval);
}

void TCampusBusScan::nextCoupler()
{
    if (m_finished || !m_loopRunning)
        return;
    // Each step probes the group and letter A on one coupler: KOB 5 gives 0x0510 and 0x0500.
    probe(m_kob * 256 + GroupWithoutCoupler);
    probe(m_kob * 256);
    if (m_kob < m_settings.maxKob) {
        ++m_kob;
        m_kobTimer->start(m_settings.delayMs);
        return;
    }
    // End of a pass: a pause, then the next pass or the phase timer.
    if (m_pass < m_settings.repeat) {
        ++m_pass;
        m_kob = 1;
        // The callbacks check m_finished and m_loopRunning because a scan that finished, or was
        // cut short by ModuleFound, may still have them queued.
        QTimer::singleShot(m_settings.delayMs + m_settings.passPauseMs, this, [this] {
            if (m_finished || !m_loopRunning)
                return;
            message(QStringLiteral("Scan-Loop: %1").arg(m_pass));
            nextCoupler();
        });
        return;
    }
    QTimer::singleShot(m_settings.delayMs + m_settings.passPauseMs, this, [this] {
        if (m_finished || !m_loopRunning)
            return;
        m_loopRunning = false;
        // Only a scan still in phase 2 rearms the phase timer, which then runs the letter sweeps.
        if (m_phase == 2)
            startPhaseTimer(m_interval);
    });
}

void TCampusBusScan::finish()
{
    m_phaseTimer->stop();
    m_kobTimer->stop();
    m_blockTimer->stop();
    m_loopRunning = false;
    message(QStringLiteral("Campus-Scan completed"));
    // The file is written only when at least one element was added; a scan that converted nothing
    // leaves any existing file untouched.
    if (m_root && m_root->Items.TagCount() > 0) {
        TXMLParser writer;
        QString error;
        if (!writer.SaveToFile(m_root.get(), m_fileName, true, true, &error))
            message(QStringLiteral("Cannot write ") + m_fileName + QStringLiteral(": ") + error);
    }
    m_root.reset();
    // m_root is gone from here on; m_finished makes every later bus callback return before
    // touching it.
    m_finished = true;
    if (m_done)
        m_done();
}

TExistingModul* TCampusBusScan::findModule(int lli) const
{
    for (const auto& module : m_modules) {
        if (module->Lli == lli)
            return module.get();
    }
    return nullptr;
}

void TCampusBusScan::ModuleFound(QByteArrayView record)
{
    if (m_finished)
        return;
    // The LLI is the low 16 bits of the word at byte 4. Repeat passes find the same modules again,
    // and those answers stop here.
    const int lli = int(word32At(record, 4) & 0xFFFF);
    if (findModule(lli))
        return;
    auto module = std::make_unique<TExistingModul>();
    module->Lli = lli;
    module->IsGroup = byteAt(record, 14) == 1;
    module->GroupMembers = byteAt(record, 15);
    QByteArray neuron(6, '\0');
    for (int i = 0; i < 6; ++i)
        neuron[i] = char(byteAt(record, 16 + i));
    module->NeuronId = CampusXmlBuilder::neuronIdText(neuron);
    const int type = byteAt(record, 22);
    // Byte 22 picks the kind: 1 generic, 2 escalator, anything else a controller, each with its
    // own request timeout.
    module->Type = type == 1   ? TExistingModul::Generic
                   : type == 2 ? TExistingModul::Escalator
                               : TExistingModul::Controller;
    switch (module->Type) {
    case TExistingModul::Generic:
        module->TimeoutMs = m_settings.genericTimeoutMs;
        message(QStringLiteral("Found a KOB with Generic Controller on LLI ") + hex4(lli));
        break;
    case TExistingModul::Escalator:
        module->TimeoutMs = m_settings.escalatorTimeoutMs;
        message(QStringLiteral("Found a KOB with Escalator on LLI ") + hex4(lli));
        break;
    default:
        module->TimeoutMs = m_settings.controllerTimeoutMs;
        // A controller already known under another LLI with the same real neuron id is dropped, so
        // its file is fetched only once.
        if (module->NeuronId != QLatin1String(NoNeuronId)) {
            for (const auto& known : m_modules) {
                if (known->NeuronId == module->NeuronId)
                    return;
            }
        }
        if (module->IsGroup)
            message(QStringLiteral("Found a HRW on LLI %1 NeuronId=%2 GroupMembers=%3")
                        .arg(hex4(lli), module->NeuronId)
                        .arg(module->GroupMembers));
        else
            message(QStringLiteral("Found a VKT on LLI %1 NeuronId=%2").arg(hex4(lli), module->NeuronId));
        break;
    }
    // Answers that arrive after module requests have started are logged but not added.
    if (m_phase > 2)
        return;

    if (module->Type == TExistingModul::Controller) {
        try {
            // A group gets the reset-key message only when reset is enabled and modem use is not
            // allowed; the key value goes into byte 7 of the 39-byte payload.
            if (module->IsGroup && m_settings.hrwReset && !m_settings.modemAllowed) {
                QByteArray key(39, '\0');
                key[0] = char(BusMessageId::DebugKey & 0xFF);
                key[1] = char(BusMessageId::DebugKey >> 8);
                key[6] = 1;
                key[7] = char(HrwResetKey);
                m_kernel->sendZarnMessage(quint16(lli), 0, key);
            }
            // Every controller gets a StartEvents job, with parameter 2 for a group and 0
            // otherwise.
            m_kernel->startZarnJob(quint16(lli), BusJob::StartEvents, module->IsGroup ? 2 : 0, {});
        } catch (const std::exception& e) {
            qCWarning(lcServerBus) << "scan module" << lli << e.what();
        }
    }
    m_modules.push_back(std::move(module));
    // Found during the KOB 0 probes: setting letterIndex to maxVkt skips the letter sweeps, and
    // the direct runTick skips the coupler loop as well, going straight to sorting and requesting
    // modules.
    if (m_phase < 2) {
        // A controller without a coupler: no coupler range to look through.
        m_letterIndex = m_settings.maxVkt;
        m_phase = 2;
        m_loopRunning = false;
        runTick();
    }
}

bool TCampusBusScan::RequestModule(TExistingModul* module)
{
    // The limit counts retries: with retryLimit 3 a module is requested at most four times, the
    // last logged as " ( retry 3/3 )".
    if (!module || module->Done || module->Attempts > m_settings.retryLimit)
        return false;
    ++module->Attempts;
    const QString retry = module->Attempts > 1
                              ? QStringLiteral(" ( retry %1/%2 )").arg(module->Attempts - 1).arg(m_settings.retryLimit)
                              : QString();
    // True is returned once an attempt is counted, even when the kernel throws, so the phase tick
    // still waits out the module's timeout.
    try {
        if (module->Type == TExistingModul::Controller) {
            const QString what = QStringLiteral("%1-File on LLI %2 for NeuronId %3")
                                     .arg(module->IsGroup ? QStringLiteral("GID") : QStringLiteral("SID"),
                                          hex4(module->Lli), module->NeuronId);
            message(QStringLiteral("Request ") + what + retry);
            emit progressCaption(what + QStringLiteral(" ... [%d%%]"));
            m_kernel->startZarnJob(quint16(module->Lli),
                                   module->IsGroup ? BusJob::FetchGroupDescription : BusJob::FetchLiftDescription, 0,
                                   {});
        } else {
            // Blocks are cleared so a retry collects a generic lift's blocks from block 10 again;
            // an escalator needs only block 0.
            module->Blocks.clear();
            message(QStringLiteral("Request KOB_DATAGET on LLI ") + hex4(module->Lli) + retry);
            requestBlock(module, module->Type == TExistingModul::Generic ? CampusXmlBuilder::FirstGenericBlock : 0);
        }
    } catch (const std::exception& e) {
        qCWarning(lcServerBus) << "scan request" << module->Lli << e.what();
    }
    return true;
}

void TCampusBusScan::requestBlock(TExistingModul* module, int index)
{
    module->CurrentBlock = index;
    // Payload: the message id little-endian in bytes 0-1, the block index in byte 6, the rest
    // zero.
    QByteArray payload(8, '\0');
    payload[0] = char(BusMessageId::DataBlock & 0xFF);
    payload[1] = char(BusMessageId::DataBlock >> 8);
    payload[6] = char(index);
    try {
        m_kernel->startZarnJob(quint16(module->Lli), BusJob::DataBlock, 0, payload);
    } catch (const std::exception& e) {
        qCWarning(lcServerBus) << "scan data block" << module->Lli << e.what();
    }
}

void TCampusBusScan::FileFetched(QByteArrayView record)
{
    if (m_finished)
        return;
    const int lli = int(word32At(record, 4) & 0xFFFF);
    const quint16 kind = BusMessageDecoder::messageIdOf(record);
    const bool gid = kind == BusMessageId::GroupDescriptionFetched;
    const QString what = gid ? QStringLiteral("GID") : QStringLiteral("SID");
    // A non-zero result code means the transfer failed; the module stays open for a retry.
    const quint32 code = word32At(record, 12);
    TExistingModul* module = findModule(lli);
    if (code != 0) {
        message(QStringLiteral("Transfer %1-File from LLI %2 failed. Code=%3").arg(what, hex4(lli)).arg(code));
    } else if (module && !module->Done) {
        const QString base = gid ? QStringLiteral("ginstdsc") : QStringLiteral("sinstdsc");
        const QString fetched = m_tmpFolder + base + QStringLiteral(".dat");
        // The fetched file lands under one fixed name per kind and is renamed per LLI (0x0310
        // gives ginstdsc0310.dat) before the next fetch reuses that name. The old copy is removed
        // first because QFile::rename does not replace an existing file.
        const QString kept = m_tmpFolder + base + hex4(lli) + QStringLiteral(".dat");
        QFile::remove(kept);
        QFile::rename(fetched, kept);
        message(QStringLiteral("Process %1file for LLI=%2 %3")
                    .arg(gid ? QStringLiteral("Gid") : QStringLiteral("Sid"), hex4(lli), kept));
        QFile file(kept);
        // An unreadable file gives empty bytes, which the builder rejects as too short.
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QList<CampusXmlBuilder::LiftRow> rows;
        const auto note = [this](const QString& text) { message(text); };
        const bool converted = gid ? CampusXmlBuilder::addGroup(m_root.get(), bytes, lli, note, &rows)
                                   : CampusXmlBuilder::addSingleLift(m_root.get(), bytes, lli, note, &rows);
        if (converted) {
            module->Done = true;
            for (const auto& row : std::as_const(rows)) {
                if (m_liftRow)
                    m_liftRow(row.lli, row.name, row.neuronId);
            }
        } else {
            // Reading past the end of a short file would invent data: fetch it again.
            message(QStringLiteral("Transfer %1-File from LLI %2 failed. File too short (%3 Bytes)")
                        .arg(what, hex4(lli))
                        .arg(bytes.size()));
        }
    }
    // Every result, failed or not, moves the next phase tick to resultDelayMs from now.
    startPhaseTimer(m_settings.resultDelayMs);
}

void TCampusBusScan::DataBlock(QByteArrayView record)
{
    if (m_finished)
        return;
    const int lli = int(word32At(record, 4) & 0xFFFF);
    TExistingModul* module = findModule(lli);
    // Blocks for unknown, finished or controller modules are ignored.
    if (!module || module->Done || module->Type == TExistingModul::Controller)
        return;
    // The block index is byte 14 and its data starts at byte 15.
    const int index = byteAt(record, 14);
    const QByteArray data = record.size() > 15 ? record.sliced(15).toByteArray() : QByteArray();
    const auto note = [this](const QString& text) { message(text); };
    if (module->Type == TExistingModul::Escalator) {
        if (index != 0)
            return;
        CampusXmlBuilder::addEscalator(m_root.get(), data, lli, note);
        module->Done = true;
        startPhaseTimer(m_settings.resultDelayMs);
        return;
    }
    // Generic blocks outside 10..59 are ignored. Each stored block schedules a request for the
    // next one after blockDelayMs, and block 59 completes the lift. The chain tracks a single LLI,
    // and a block that never arrives stops it until a phase-3 retry starts again at block 10.
    if (index < CampusXmlBuilder::FirstGenericBlock || index > CampusXmlBuilder::LastGenericBlock)
        return;
    module->Blocks.insert(index, data);
    if (index < CampusXmlBuilder::LastGenericBlock) {
        m_blockLli = lli;
        m_nextBlock = index + 1;
        m_blockTimer->start();
        return;
    }
    CampusXmlBuilder::addForeignLift(m_root.get(), module->Blocks, lli, note);
    module->Done = true;
    startPhaseTimer(m_settings.resultDelayMs);
}

} // namespace server
