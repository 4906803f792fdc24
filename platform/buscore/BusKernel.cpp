/*
 * Runs the library's single bus kernel: a simulated campus driven by its own thread and reached
 * through the entry points below, each of which takes the one mutex, journals the call if a
 * journal file is configured, and forwards to the campus only while the kernel is open. Settings
 * are read afresh on each open, and that read happens inside the first journal call. The thread
 * advances simulated time in steps and hands the campus's posts to the registered windows without
 * holding the lock, so a receiver may call straight back in. Each packet sent or received can also
 * be copied out by UDP, to a port chosen by its direction.
 */
#include "platform/buscore/BusKernel.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/buscore/Scenario.h"
#include "platform/buscore/SimCampus.h"
#include "shared/BuscoreSettings.h"
#include "shared/ProcessAndDataFolder.h"

namespace buscore {

Q_LOGGING_CATEGORY(lcBusCore, "platform.buscore")

namespace {

constexpr int TickMs = 100; // simulated milliseconds per step of the simulation

QByteArray number(const char* name, qint64 value)
{
    return QByteArray(" ") + name + "=" + QByteArray::number(value);
}

QByteArray hex(const char* name, const void* data, int length)
{
    QByteArray bytes;
    if (data && length > 0)
        bytes = QByteArray(static_cast<const char*>(data), length);
    return QByteArray(" ") + name + "=" + bytes.toHex().toUpper();
}

// Text as it came, with control characters (and the backslash) escaped so a line stays a line.
QByteArray text(const char* name, const char* value)
{
    QByteArray out = QByteArray(" ") + name + "=";
    if (!value)
        return out;
    for (const char* p = value; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else if (c < 0x20 || c == 0x7F)
            out += "\\x" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        else
            out += char(c);
    }
    return out;
}

QByteArray bytes(const void* data, int length)
{
    return data && length > 0 ? QByteArray(static_cast<const char*>(data), length) : QByteArray();
}

} // namespace

// ---------------------------------------------------------------- settings

QString KernelSettings::path()
{
    // The settings file lives in the common application data folder, not beside the program.
    return GetCommonAppDataFolder() + QStringLiteral("/Brightmoor/Zarn-Server/buscore.ini");
}

KernelSettings KernelSettings::read()
{
    const QString file = path();
    const QString folder = QFileInfo(file).absolutePath();
    const BuscoreSettings ini(file);
    // A relative scenario or journal path counts from the ini file's own folder, so the file can
    // be moved together with what it names.
    auto resolved = [&](const QString& value) {
        if (value.isEmpty() || QFileInfo(value).isAbsolute())
            return value;
        return QDir(folder).filePath(value);
    };
    KernelSettings s;
    s.scenario = resolved(ini.scenario());
    bool ok = false;
    const double speed = ini.speed().toDouble(&ok);
    // A speed that is missing, zero, negative or unparsable falls back to 1.0; a parsable one is
    // clamped, so 500000 becomes 100000 and 0.001 becomes 0.01.
    s.speed = ok && speed > 0 ? qBound(0.01, speed, 100000.0) : 1.0;
    const quint64 seed = ini.seed().toULongLong(&ok);
    s.seedGiven = ok;
    // Without a parsable seed a fresh random one is drawn; seedGiven stays false, which openKernel
    // uses to build its campus key.
    s.seed = ok ? seed : QRandomGenerator::global()->generate64();
    s.journal = resolved(ini.journal());
    s.udpLog = ini.udpLogEnabled();
    s.udpHost = ini.udpLogSendTo();
    s.udpGetPort = ini.udpLogPortGet();
    s.udpPutPort = ini.udpLogPortPut();
    return s;
}

// ---------------------------------------------------------------- kernel

BusKernel& BusKernel::instance()
{
    static BusKernel kernel;
    return kernel;
}

BusKernel::~BusKernel()
{
    std::unique_lock lock(m_mutex);
    stopThread(lock);
    closeUdpLog();
}

void BusKernel::ensureSettings()
{
    // Settings are read once per open, because openKernel clears m_settingsRead.
    if (m_settingsRead)
        return;
    m_settings = KernelSettings::read();
    m_settingsRead = true;
    // A journal left open under another name is closed first, so a changed path takes effect on
    // the next open.
    if (m_journal.isOpen() && m_journal.fileName() != m_settings.journal)
        m_journal.close();
    if (!m_settings.journal.isEmpty() && !m_journal.isOpen()) {
        // The journal's folder is created if it is missing; an open failure only warns, and
        // journaling then stays off.
        QDir().mkpath(QFileInfo(m_settings.journal).absolutePath());
        m_journal.setFileName(m_settings.journal);
        if (!m_journal.open(QIODevice::WriteOnly | QIODevice::Append))
            qCWarning(lcBusCore) << "cannot write the journal" << m_settings.journal << m_journal.errorString();
    }
}

bool BusKernel::journaling()
{
    ensureSettings();
    return m_journal.isOpen();
}

void BusKernel::journal(const QByteArray& line)
{
    if (!journaling())
        return;
    m_journal.write(line + '\n');
    // Each line is flushed at once, so the journal is complete up to the last call.
    m_journal.flush();
}

void BusKernel::wake()
{
    // The run loop's wait predicate also tests hasPosts, so a notify with nothing queued would
    // achieve nothing.
    if (m_campus && m_campus->hasPosts())
        m_wake.notify_all();
}

void BusKernel::stopThread(std::unique_lock<std::mutex>& lock)
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    // Joining from the kernel's own thread would wait on itself forever.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        // Closed from inside a report: the thread ends by itself after this report.
        m_thread.detach();
        return;
    }
    // The lock is released for the join because run takes m_mutex on every pass and could not
    // finish otherwise; it is taken again so the caller's lock state stays as it was.
    lock.unlock();
    m_thread.join();
    lock.lock();
}

void BusKernel::openUdpLog()
{
    closeUdpLog();
    if (!m_settings.udpLog)
        return;
    in_addr address{};
    // SENDTO must be a dotted IPv4 address; a host name is rejected and no socket is opened.
    if (inet_pton(AF_INET, m_settings.udpHost.toLatin1().constData(), &address) != 1) {
        qCWarning(lcBusCore) << "UDP_LOG SENDTO is no IPv4 address:" << m_settings.udpHost;
        return;
    }
    m_udpAddress = ntohl(address.s_addr);
    // If socket() fails, m_udpSocket is -1 and copyPacket then sends nothing.
    m_udpSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
}

void BusKernel::closeUdpLog()
{
    if (m_udpSocket >= 0)
        ::close(m_udpSocket);
    m_udpSocket = -1;
}

void BusKernel::copyPacket(const QByteArray& packet, bool received) const
{
    // Sending on a datagram socket needs no lock: both threads may copy at once.
    if (m_udpSocket < 0 || packet.isEmpty())
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(m_udpAddress);
    // Received packets go to the GET port, sent ones to the PUT port; MSG_DONTWAIT keeps a full
    // buffer from stalling a caller, and the send result is ignored.
    to.sin_port = htons(received ? m_settings.udpGetPort : m_settings.udpPutPort);
    ::sendto(m_udpSocket, packet.constData(), size_t(packet.size()), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to),
             sizeof to);
}

void BusKernel::deliver(const KernelPost& post, KNL_HWND target, KNL_HWND moduleTarget)
{
    if (post.hasRecord)
        copyPacket(post.record, true);
    // Module posts go only to the window given by registerZarnModule; until then moduleTarget is
    // null and they are dropped.
    KNL_HWND to = post.module ? moduleTarget : target;
    if (!to || !to->post)
        return;
    to->post(to, post.message, post.wParam, post.hasRecord ? post.record.constData() : nullptr, post.length);
}

void BusKernel::run(std::stop_token stop)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    // One step of TickMs simulated milliseconds takes TickMs / speed real milliseconds: at speed 4
    // that is 25 ms. The speed is read once, when the thread starts.
    const auto tick = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(TickMs / m_settings.speed));
    auto next = Clock::now() + tick;
    while (!stop.stop_requested()) {
        // The wait ends at the deadline, on a stop request, or as soon as the campus has posts
        // queued.
        m_wake.wait_until(lock, stop, next, [this] { return m_campus->hasPosts(); });
        if (stop.stop_requested())
            break;
        // Time advances only when the deadline has passed, so a wake caused by posts delivers them
        // without moving the clock.
        if (Clock::now() >= next) {
            m_campus->advance(TickMs);
            next += tick;
            // A machine that falls far behind does not catch up in a rush.
            if (Clock::now() - next > std::chrono::seconds(1))
                next = Clock::now() + tick;
        }
        // The posts and both targets are taken under the lock, and the lock is released for
        // delivery so a receiver's callback into the kernel does not deadlock.
        const std::vector<KernelPost> posts = m_campus->takePosts();
        const KNL_HWND target = m_target;
        const KNL_HWND moduleTarget = m_moduleTarget;
        lock.unlock();
        for (const KernelPost& post : posts) {
            // Once stop is requested, the rest of the batch is dropped.
            if (stop.stop_requested())
                break;
            deliver(post, target, moduleTarget);
        }
        lock.lock();
    }
}

int BusKernel::openKernel(int reserved, KNL_HWND window, int comPort)
{
    std::unique_lock lock(m_mutex);
    // The journal call below reads the settings, so it must come before m_settings is used.
    m_settingsRead = false; // every open reads the settings anew
    journal("knl_OpenKernel" + number("reserved", reserved) +
            number("window", qint64(reinterpret_cast<quintptr>(window))) + number("comPort", comPort));
    if (!window || !window->post)
        return 0;
    // A second open only changes the target window; the campus and thread stay as they are,
    // although the settings have been read again.
    if (m_open) {
        m_target = window;
        return 1;
    }
    const QString scenarioPath = m_settings.scenario.isEmpty() ? Scenario::builtInPath() : m_settings.scenario;
    // A kernel reopened on the same scenario finds its campus as it left it.
    const QString key = scenarioPath + QLatin1Char('|') +
                        QFileInfo(scenarioPath).lastModified().toString(Qt::ISODateWithMs) + QLatin1Char('|') +
                        (m_settings.seedGiven ? QString::number(m_settings.seed) : QStringLiteral("auto"));
    if (!m_campus || key != m_campusKey) {
        Scenario::Campus campus;
        QString error;
        if (!Scenario::load(scenarioPath, &campus, &error)) {
            qCWarning(lcBusCore).noquote() << "cannot open the bus kernel:" << error;
            // A failed load leaves the kernel closed and any earlier campus untouched.
            return 0;
        }
        m_campus = std::make_unique<SimCampus>(campus, m_settings.seed);
        m_campusKey = key;
    }
    m_campus->resetLink();
    m_campus->setTmpFolder(m_tmpFolder);
    m_target = window;
    m_moduleTarget = nullptr;
    m_open = true;
    openUdpLog();
    // The thread starts last; it first has to take m_mutex, so it cannot run until this call
    // returns.
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
    return 1;
}

void BusKernel::closeKernel()
{
    std::unique_lock lock(m_mutex);
    // The call is journaled even when the kernel is already closed.
    journal("knl_CloseKernel");
    if (!m_open)
        return;
    m_open = false;
    // The thread is stopped before the link is reset and the targets cleared, so no report is
    // delivered during the reset.
    stopThread(lock);
    m_campus->resetLink();
    m_target = nullptr;
    m_moduleTarget = nullptr;
    closeUdpLog();
}

void BusKernel::setTmpFilePath(const char* folder)
{
    std::unique_lock lock(m_mutex);
    journal("knl_SetTmpFilePath" + text("folder", folder));
    // The folder is kept even while the kernel is closed, and openKernel passes it to the campus
    // it opens; null clears it.
    m_tmpFolder = folder ? QFile::decodeName(folder) : QString();
    if (m_campus)
        m_campus->setTmpFolder(m_tmpFolder);
}

int BusKernel::registerZarnModule(KNL_HWND window, const uint16_t* moduleIds, int count)
{
    std::unique_lock lock(m_mutex);
    journal("knl_RegisterZarnModule" + number("window", qint64(reinterpret_cast<quintptr>(window))) +
            hex("moduleIds", moduleIds, count > 0 ? count * 2 : 0) + number("count", count));
    // A count of zero is accepted and registers the window with an empty module list; a positive
    // count needs a non-null array.
    if (!m_open || !window || !window->post || count < 0 || (count > 0 && !moduleIds))
        return 0;
    QList<quint16> ids;
    for (int i = 0; i < count; ++i)
        ids.append(moduleIds[i]);
    m_moduleTarget = window;
    m_campus->setModules(ids);
    return 1;
}

int BusKernel::sendZarnMessage(uint16_t lli, int mode, const uint8_t* buffer, int length)
{
    std::unique_lock lock(m_mutex);
    // Checking first avoids building the hex dump when no journal is written.
    if (journaling())
        journal("knl_SendZarnMessage" + number("lli", lli) + number("mode", mode) + hex("buffer", buffer, length) +
                number("length", length));
    if (!m_open)
        return 0;
    const QByteArray message = bytes(buffer, length);
    // The copy goes out before the campus sees the message, whether or not the campus accepts it.
    copyPacket(message, false);
    const int result = m_campus->sendMessage(lli, mode, message) ? 1 : 0;
    wake();
    return result;
}

int BusKernel::startZarnJob(int reserved, uint16_t lli, int jobNumber, int mode, const uint8_t* payload,
                            int payloadLength)
{
    std::unique_lock lock(m_mutex);
    if (journaling())
        journal("knl_StartZarnJob" + number("reserved", reserved) + number("lli", lli) +
                number("jobNumber", jobNumber) + number("mode", mode) + hex("payload", payload, payloadLength) +
                number("payloadLength", payloadLength));
    if (!m_open)
        return 0;
    const int result = m_campus->startJob(lli, jobNumber, mode, bytes(payload, payloadLength)) ? 1 : 0;
    wake();
    return result;
}

int BusKernel::getFileXferInProgress()
{
    std::unique_lock lock(m_mutex);
    journal("knl_GetFileXferInProgress");
    return m_open && m_campus->fileTransferInProgress() ? 1 : 0;
}

void BusKernel::setNotifyRaw(int on)
{
    std::unique_lock lock(m_mutex);
    journal("knl_SetNotifyRaw" + number("on", on));
    if (m_open)
        m_campus->setNotifyRaw(on != 0);
}

int BusKernel::putBlockRaw(const uint8_t* buffer, int length)
{
    std::unique_lock lock(m_mutex);
    journal("knl_PutBlockRaw" + hex("buffer", buffer, length) + number("length", length));
    if (!m_open)
        return 0;
    copyPacket(bytes(buffer, length), false);
    const int result = m_campus->putRaw(bytes(buffer, length)) ? 1 : 0;
    wake();
    return result;
}

void BusKernel::setUseModem(int on)
{
    std::unique_lock lock(m_mutex);
    journal("knl_SetUseModem" + number("on", on));
    if (m_open)
        m_campus->setUseModem(on != 0);
}

int BusKernel::sendModemCommandDirect(const char* command)
{
    std::unique_lock lock(m_mutex);
    journal("knl_SendModemCommandDirect" + text("text", command));
    // A null command or number is passed to the campus as an empty byte array.
    return m_open && m_campus->modemCommand(command ? QByteArray(command) : QByteArray()) ? 1 : 0;
}

int BusKernel::modemDial(const char* dialNumber)
{
    std::unique_lock lock(m_mutex);
    journal("knl_ModemDial" + text("number", dialNumber));
    return m_open && m_campus->modemDial(dialNumber ? QByteArray(dialNumber) : QByteArray()) ? 1 : 0;
}

void BusKernel::modemHangup()
{
    std::unique_lock lock(m_mutex);
    journal("knl_ModemHangup");
    if (m_open)
        m_campus->modemHangup();
}

void BusKernel::cancelDialAnswer()
{
    std::unique_lock lock(m_mutex);
    journal("knl_CancelDialAnswer");
    if (!m_open)
        return;
    m_campus->cancelDial();
    // Cancelling can queue reports, so the thread is woken to deliver them.
    wake();
}

} // namespace buscore
