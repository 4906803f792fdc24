/*
 * Runs the recorder without its window. It reads the settings, creates the Tdm data module when a
 * database is set, connects to the server through RecorderLink, asks for the campus XML and turns
 * it into the lift list and its subscriptions. Received lines are stamped and queued, then handed
 * to the module in time slices; the queue pauses while the module's unwritten rows pile up and
 * drops lines once it reaches its limit. Timers handle reconnecting, hourly refreshes, the daily
 * deletion of old recordings and the daily database exchange. FormCreate has to run first, because
 * it creates the module that most work checks for, and FormClose drains the queue.
 */
#include "recorder/RecorderShell.h"

#include <algorithm>
#include <exception>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "recorder/RecorderClock.h"
#include "recorder/RecorderLink.h"
#include "recorder/RecorderTools.h"
#include "recorder/Tdm.h"
#include "shared/CampusXmlReader.h"
#include "shared/FirebirdDatabase.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace recorder {

namespace {

// Used only for the warning when the campus XML does not parse.
Q_LOGGING_CATEGORY(lcShell, "recorder.shell")

QString translated(const char* text)
{
    // The recorder ships no catalogue: its texts stay English.
    return QCoreApplication::translate("TMainForm", text);
}

QString exceptionText(const std::exception& e)
{
    // what() is read in the local 8-bit encoding.
    return QString::fromLocal8Bit(e.what());
}

// The file a DB setting names on this machine: the part behind the server name.
QString databaseFile(const QString& setting)
{
    // An empty optional gives an empty path, which databaseFileSizeText treats as no file.
    const std::optional<FirebirdTarget> target = FirebirdDatabase::parseSetting(setting);
    return target ? target->path : QString();
}

} // namespace

// A null clock falls back to the system clock. The link has this object as its parent, so it lives
// as long as the shell does.
RecorderShell::RecorderShell(RecorderClock* clock, QObject* parent)
    : QObject(parent), m_clock(clock ? clock : RecorderClock::system()), m_link(new RecorderLink(this))
{
    connect(m_link, &RecorderLink::sessionConnected, this, &RecorderShell::onSessionConnected);
    connect(m_link, &RecorderLink::connectedChanged, this, &RecorderShell::onLinkConnectedChanged);
    connect(m_link, &RecorderLink::lineReceived, this, &RecorderShell::onLineReceived);
    connect(m_link, &RecorderLink::receiveFault, this,
            [this](const QString& text) { AddLog(QStringLiteral("Exception in WSocketBGException:") + text); });

    // The process timer is single-shot and is started only while idle, so the first line of a
    // burst sets when the next pass runs.
    m_processTimer.setSingleShot(true);
    connect(&m_processTimer, &QTimer::timeout, this, &RecorderShell::ProcessReceiveQueue);
    // At 0 ms this continues a pass that ran out of its time slice on the next turn of the event
    // loop.
    m_processAgainTimer.setSingleShot(true);
    m_processAgainTimer.setInterval(0);
    connect(&m_processAgainTimer, &QTimer::timeout, this, &RecorderShell::ProcessReceiveQueue);
    connect(&m_retryTimer, &QTimer::timeout, this, &RecorderShell::RetryTimerTick);
    connect(&m_refreshTimer, &QTimer::timeout, this, &RecorderShell::RefreshRecording);
    // Single-shot, because DeleteTimerTick restarts it with deleteEveryMs after the first wait of
    // deleteFirstMs.
    m_deleteTimer.setSingleShot(true);
    connect(&m_deleteTimer, &QTimer::timeout, this, &RecorderShell::DeleteTimerTick);
    connect(&m_exchangeTimer, &QTimer::timeout, this, &RecorderShell::ExchangeTimerTick);
    // Each tick of 1 ms adds one made-up line.
    m_testRecsTimer.setInterval(1);
    // Throttles the unsaved label: at most one emit per 100 ms, always showing the latest
    // m_unsaved.
    m_unsavedTimer.setSingleShot(true);
    m_unsavedTimer.setInterval(100);
    connect(&m_unsavedTimer, &QTimer::timeout, this, [this] { emit unsavedChanged(QString::number(m_unsaved)); });
    connect(&m_testRecsTimer, &QTimer::timeout, this, &RecorderShell::TestRecsTick);
    // m_dm is still null here, so only the timer intervals are set.
    setTimings(Timings());
}

RecorderShell::~RecorderShell()
{
    // Any AddLog reached during destruction still writes the file but emits no memo line.
    m_closing = true;
}

// deleteFirstMs, deleteEveryMs and processSliceMs are read where they are used. The module's two
// values are pushed only once it exists, and FormCreate pushes them again when it creates it.
void RecorderShell::setTimings(const Timings& timings)
{
    m_timings = timings;
    m_retryTimer.setInterval(timings.retryMs);
    m_processTimer.setInterval(timings.processMs);
    m_refreshTimer.setInterval(timings.refreshMs);
    m_exchangeTimer.setInterval(timings.exchangeMs);
    if (m_dm) {
        m_dm->setReconnectInterval(timings.dbReconnectMs);
        m_dm->setWriteSliceMs(timings.writeSliceMs);
    }
}

void RecorderShell::setSettingsFolder(const QString& folder)
{
    // Only ReadIniOptions or FormCreate loads the values in force from the new folder, so call
    // this before them.
    m_settings = RecorderSettings(folder);
}

bool RecorderShell::isSocketConnected() const
{
    return m_link->isConnected();
}

int RecorderShell::trayImage() const
{
    return m_link->isConnected() ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Start and end

void RecorderShell::FormCreate()
{
    // The version and startup time are kept for versionText().
    const QString version = GetVersionInfo(9);
    m_versionText = QStringLiteral("ZarnRecorder Version ") + version + QStringLiteral("\r\nStartup-Time : ") +
                    DateTimeText(m_clock->now());
    AddLog(QStringLiteral("ZarnRecorder V") + version + QStringLiteral(" started"));
    // Must come first: the database setting decides whether a module is created at all.
    ReadIniOptions();
    // Without a database there is no module and Record refuses to start. The delete timer still
    // runs and still marks each day as checked.
    if (!m_options.database.isEmpty()) {
        m_dm = new Tdm(m_clock, this);
        m_dm->setReconnectInterval(m_timings.dbReconnectMs);
        m_dm->setWriteSliceMs(m_timings.writeSliceMs);
        connect(m_dm, &Tdm::logMessage, this, [this](const QString& text) { AddLog(text); });
        connect(m_dm, &Tdm::campusRequested, this, &RecorderShell::RequestCampus);
        connect(m_dm, &Tdm::unsavedChanged, this, &RecorderShell::showUnsaved);
        // Resumes a pass that stopped because the module's backlog was full.
        connect(m_dm, &Tdm::batchesWritten, this, [this] {
            if (!m_receiveQueue.isEmpty() && !m_closing)
                m_processAgainTimer.start();
        });
        connect(m_dm, &Tdm::savedChanged, this, [this](int n) { emit savedChanged(QString::number(n)); });
        connect(m_dm, &Tdm::commitCounterChanged, this,
                [this](int n) { emit commitCounterChanged(QString::number(n)); });
        connect(m_dm, &Tdm::connectedChanged, this, [this](bool connected) {
            if (!connected)
                return;
            // Nobody may be at the machine to press "Record": recording that
            // could not start with the database starts as soon as it is there.
            if (m_recordOnConnect && !m_recording) {
                AddLog(QStringLiteral("Database connected: recording started"));
                Record();
            }
            m_recordOnConnect = false;
            // Lines kept during an outage are worked off once the database is back.
            if (!m_receiveQueue.isEmpty())
                startProcessTimer();
        });
        int value;
        // A minimum or maximum call length that is not a number falls back to the default, for
        // example 2000 ms and 300000 ms.
        m_dm->setMinCallMs(ReadInteger(m_options.minCall, &value) ? value : RecorderSettings::DefaultMinCallMs);
        m_dm->setMaxCallMs(ReadInteger(m_options.maxCall, &value) ? value : RecorderSettings::DefaultMaxCallMs);
        m_dm->setCommitCount(m_settings.commitCount());
        m_dm->setCommitTime(m_settings.commitTime());
        QString error;
        // On success recording starts at once. On failure m_recordOnConnect lets the
        // connectedChanged handler start it later.
        if (m_dm->Connect(m_database, m_dbUser, m_dbPassword, m_port, 0, &error)) {
            Record();
        } else {
            // The module keeps trying; the daily timers below run all the same.
            AddLog(QStringLiteral("Exception in Application :") + error);
            m_recordOnConnect = true;
        }
    }
    // With the default timings the first check runs 10 s after start, then every 18000000 ms (5
    // hours). DeleteTimerTick acts once per day.
    m_deleteTimer.start(m_timings.deleteFirstMs);
    // Ticks every exchangeMs. ExchangeTimerTick itself picks the exchange minute.
    if (m_options.dbChange)
        m_exchangeTimer.start();
}

bool RecorderShell::FormClose()
{
    // Set first: ProcessReceiveQueue then ignores both the backlog limit and the time slice, so
    // the call below works off the whole queue while the database is connected.
    m_closing = true;
    // Stopped before draining so no made-up lines arrive after it.
    m_testRecsTimer.stop();
    ProcessReceiveQueue();
    if (m_link->isConnected())
        m_link->close();
    m_recording = false;
    m_retryTimer.stop();
    m_refreshTimer.stop();
    // The unwritten rows are counted after Disconnect, so rows it could not write make FormClose
    // return false.
    if (m_dm)
        m_dm->Disconnect();
    m_processTimer.stop();
    m_processAgainTimer.stop();
    m_deleteTimer.stop();
    m_exchangeTimer.stop();

    if (m_droppedTotal > 0) {
        AddLog(QStringLiteral("%1 received lines were dropped since start: the receive queue was full")
                   .arg(m_droppedTotal));
    }
    // Lines still here are ones the drain could not hand over, because there was no module or no
    // connection.
    const int lines = m_receiveQueue.size();
    const int rows = m_dm ? m_dm->unwrittenCount() : 0;
    // Both are cleared in any case; the log line and the return value are all that report the
    // loss.
    m_receiveQueue.clear();
    m_liftList.clear();
    if (lines > 0 || rows > 0) {
        AddLog(QStringLiteral("Closing without database: %1 received lines and %2 rows are not written")
                   .arg(lines)
                   .arg(rows));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Log

void RecorderShell::AddLog(const QString& msg, bool forceShow, bool raw, bool toFile)
{
    // Every call appends to the log file in Windows-1252 and creates its folder when missing. The
    // memo gets the line only while not closing and when showLog or forceShow is set. raw leaves
    // out the timestamp, for lines that already carry one.
    try {
        if (toFile) {
            QFile file(m_settings.logPath());
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                file.write(Win1252::fromUnicode(LogTimestampText(m_clock->now()) + QLatin1Char(' ') + msg +
                                                QStringLiteral("\r\n")));
            }
        }
        if (m_closing)
            return;
        if (m_options.showLog || forceShow)
            emit memoLine(raw ? msg : LogTimestampText(m_clock->now()) + QLatin1Char(' ') + msg);
    } catch (...) {
        // The log must never take the recorder down.
    }
}

// ---------------------------------------------------------------------------
// Settings

void RecorderShell::ReadIniOptions()
{
    // The values in force are copied apart from m_options. Without a module, WriteIniOptions
    // leaves server, port and database as read here; the database user and password are read only
    // here. optionsRead lets the window refill its page.
    m_options = m_settings.readOptions();
    m_database = m_options.database;
    m_dbUser = m_settings.dbUser();
    m_dbPassword = m_settings.dbPassword();
    m_server = m_options.server;
    m_port = m_settings.port();
    m_deleteDays = m_settings.deleteAfterDays();
    m_deleteLogSize = m_settings.deleteLogSize();
    m_receiveQueueLimit = m_settings.receiveQueueLimit();
    emit optionsRead();
}

bool RecorderShell::WriteIniOptions(const RecorderOptions& edits)
{
    QString error;
    // On failure the keys before the bad number are already written, but nothing in force changes.
    if (!m_settings.writeOptions(edits, &error)) {
        AddLog(QStringLiteral("Exception in Application :") + error);
        return false;
    }
    m_options = edits;
    int days;
    // A delete-after text that is not a number keeps the days in force.
    if (ReadInteger(edits.deleteAfter.trimmed(), &days))
        m_deleteDays = days;
    // Without a module only m_options and the delete days change.
    if (m_dm) {
        int value;
        if (ReadInteger(edits.minCall.trimmed(), &value))
            m_dm->setMinCallMs(value);
        if (ReadInteger(edits.maxCall.trimmed(), &value))
            m_dm->setMaxCallMs(value);
        if (ReadInteger(edits.commitRec.trimmed(), &value))
            m_dm->setCommitCount(value);
        if (ReadInteger(edits.commitTime.trimmed(), &value))
            m_dm->setCommitTime(value);
        // The database is reopened with the new server, port and database. The link keeps its
        // connection and uses the new server and port on its next connectTo, from Record or a
        // retry tick.
        m_dm->Disconnect();
        m_server = edits.server;
        // An empty or non-numeric port becomes -1, as RecorderSettings::port does.
        m_port = ReadInteger(edits.port.trimmed(), &value) ? value : -1;
        m_database = edits.database;
        connectDatabase();
        // The exchange timer follows dbChange only while a module exists.
        if (edits.dbChange)
            m_exchangeTimer.start();
        else
            m_exchangeTimer.stop();
    }
    return true;
}

// For example, counts 1 to 50 inside 100 ms give one emit that shows 50. A drop to 0 is shown at
// once and cancels the pending emit.
void RecorderShell::showUnsaved(int pending)
{
    // The count changes with every row: the label follows at a pace one can
    // read, and at once when a flush takes it to 0.
    m_unsaved = pending;
    if (pending == 0) {
        m_unsavedTimer.stop();
        emit unsavedChanged(QStringLiteral("0"));
    } else if (!m_unsavedTimer.isActive()) {
        m_unsavedTimer.start();
    }
}

void RecorderShell::setShowLog(bool show)
{
    m_options.showLog = show;
    // Writes just this key and leaves the other options in the file untouched.
    m_settings.writeShowLog(show);
}

void RecorderShell::connectDatabase()
{
    QString error;
    // A failure is only logged. Unlike FormCreate, this does not set m_recordOnConnect.
    if (!m_dm->Connect(m_database, m_dbUser, m_dbPassword, m_port, 0, &error))
        AddLog(QStringLiteral("Exception in Application :") + error);
}

QString RecorderShell::databaseFileSizeText() const
{
    // The path is checked on this machine. An empty path or a missing file gives empty text.
    const QFileInfo file(databaseFile(m_database));
    if (file.filePath().isEmpty() || !file.exists())
        return QString();
    // For example, 3145728 bytes show as 3.00 MB.
    return QString::asprintf("Size of this database-file is currently: %.2f MB",
                             static_cast<double>(file.size()) / 1024 / 1024);
}

// ---------------------------------------------------------------------------
// Link to the server

void RecorderShell::Record()
{
    if (!m_dm) {
        AddLog(QStringLiteral("No database set: recording not started"));
        return;
    }
    // Cleared so a later database connect does not call Record a second time.
    m_recordOnConnect = false;
    m_recording = true;
    emit recordingChanged(true);
    m_link->connectTo(m_server, m_port);
    // From here on, each tick reconnects the link whenever it is idle.
    m_retryTimer.start();
}

void RecorderShell::Stop()
{
    // Cleared so a database that connects later does not start recording after the operator
    // stopped it.
    m_recordOnConnect = false;
    m_recording = false;
    emit recordingChanged(false);
    m_retryTimer.stop();
    m_refreshTimer.stop();
    m_link->close();
}

void RecorderShell::RetryTimerTick()
{
    // Reconnects only while recording and with an idle link. The tray image is refreshed on every
    // tick.
    if (m_recording && m_link->isIdle())
        m_link->connectTo(m_server, m_port);
    emit trayImageChanged(trayImage());
}

void RecorderShell::onSessionConnected(const QString& errorText)
{
    // Empty error text means the session is up.
    if (!errorText.isEmpty()) {
        AddLog(translated("TCP/IP Connection Error: <%s>").replace(QLatin1String("%s"), errorText));
        return;
    }
    // In modem mode the campus request is sent only through the data module's campusRequested
    // signal or a later call.
    if (m_options.modem)
        AddLog(translated("TCP/IP Connection ok, waiting for Modem-Connect..."));
    else
        RequestCampus();
}

void RecorderShell::onLinkConnectedChanged(bool connected)
{
    // Only the refresh timer stops; m_recording stays set, so the retry timer reconnects.
    if (!connected) {
        AddLog(translated("TCP/IP Disconnect"));
        StopRecording();
    }
    emit socketConnectedChanged(connected);
    emit trayImageChanged(trayImage());
}

void RecorderShell::RequestCampus()
{
    // The reply comes back as a FILE CAMPUS.XML line and is handled in onLineReceived.
    m_link->sendLine(QByteArray(ProtocolWords::Campus) + ' ' + ProtocolWords::GetXml);
}

void RecorderShell::onLineReceived(const QByteArray& line)
{
    // Empty lines are neither shown nor queued.
    if (line.isEmpty())
        return;
    static const QByteArray campusFile =
        QByteArray(ProtocolWords::File) + ' ' + QByteArray(ProtocolWords::CampusXmlFile); // "FILE CAMPUS.XML"
    // The prefix must be followed by a separator and at least one byte. The hex text after them is
    // decoded and loaded; the line is never queued.
    if (line.size() > campusFile.size() + 1 && line.startsWith(campusFile)) {
        try {
            LoadLiftList(HexStrToStr(QByteArrayView(line).sliced(campusFile.size() + 1)));
        } catch (const std::exception& e) {
            AddLog(QStringLiteral("Exception in WSocketBGException:") + exceptionText(e));
        }
        return;
    }
    // Each other line gets the clock's stamp and a space. It goes to the memo raw when showLog is
    // set, but not to the log file.
    const QByteArray stamped = m_clock->stampText() + ' ' + line;
    if (m_options.showLog)
        AddLog(Win1252::toUnicode(stamped), false, true, false);
    // At the limit the line is dropped instead of queued. With the default 500000, the next line
    // that arrives while 500000 wait is dropped, although it was already shown.
    if (m_receiveQueue.size() >= m_receiveQueueLimit) {
        dropLine();
        return;
    }
    // The first line accepted after drops closes that run of drops and logs its count.
    if (m_droppedNow > 0)
        endDropping();
    m_receiveQueue.enqueue(stamped);
    startProcessTimer();
}

void RecorderShell::dropLine()
{
    ++m_droppedTotal;
    const qint64 ticks = m_clock->ticks();
    // The post-increment tests whether this is the first drop of a run. For example, drops at 0 s
    // and 61 s are logged and a drop at 30 s is not, with the 60000 ms DropReportMs.
    if (m_droppedNow++ == 0) {
        AddLog(QStringLiteral("Receive queue full (%1 lines waiting for the database): received lines are dropped")
                   .arg(m_receiveQueue.size()));
        m_dropLoggedTick = ticks;
    } else if (ticks - m_dropLoggedTick >= DropReportMs) {
        // Still full: the count is told now and then, not only when it ends.
        AddLog(QStringLiteral("Receive queue still full: %1 received lines dropped so far").arg(m_droppedNow));
        m_dropLoggedTick = ticks;
    }
}

void RecorderShell::endDropping()
{
    // The counts are logged before the run count resets; the total since start stays.
    AddLog(QStringLiteral("Receive queue has room again: %1 received lines were dropped (%2 since start)")
               .arg(m_droppedNow)
               .arg(m_droppedTotal));
    m_droppedNow = 0;
}

void RecorderShell::startProcessTimer()
{
    // A running timer is left alone: restarting it with every line would hold
    // the work off for as long as lines keep coming.
    if (!m_processTimer.isActive())
        m_processTimer.start();
}

bool RecorderShell::databaseBacklogFull() const
{
    // Rows the module has not written yet stay few: the lines behind them wait
    // here, in their received form, where the queue limit counts them.
    return m_dm->unwrittenCount() >= std::max(2 * m_dm->CommitCount(), MinDatabaseBacklog);
}

void RecorderShell::ProcessReceiveQueue()
{
    // Stopped so that the next received line can start it again.
    m_processTimer.stop();
    emit trayImageChanged(trayImage());
    QElapsedTimer slice;
    slice.start();
    // Lines stay queued while there is no module or no database connection; the connectedChanged
    // handler starts processing again once it connects.
    while (!m_receiveQueue.isEmpty() && m_dm && m_dm->Connected()) {
        // Taken up again when the module has written its batches.
        if (!m_closing && databaseBacklogFull())
            return;
        // Taken off before processing, so a line that throws is logged and lost.
        const QByteArray line = m_receiveQueue.dequeue();
        try {
            m_dm->ProcessLine(line);
        } catch (const std::exception& e) {
            AddLog(QStringLiteral("Exception in ProcessReceiveQueue:") + exceptionText(e));
        }
        // After processSliceMs of work, 50 ms by default, the rest waits for the 0 ms timer. While
        // closing, the queue is worked off in one call.
        if (!m_closing && !m_receiveQueue.isEmpty() && slice.elapsed() >= m_timings.processSliceMs) {
            m_processAgainTimer.start();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Lifts and subscriptions

void RecorderShell::LoadLiftList(const QByteArray& xmlText)
{
    const CampusXmlResult campus = CampusXmlReader::parse(xmlText);
    // A parse failure is only warned about; whatever elements the result still holds are walked.
    if (!campus.ok)
        qCWarning(lcShell) << "campus.xml:" << campus.error;
    // Each campus reply replaces the whole list.
    m_liftList.clear();
    for (const CampusXmlElement* element : campus.elements()) {
        int kob;
        int vkt;
        if (element->name == QLatin1String("GROUP")) {
            // A group gets kob*256+16; for example, KOB 3 gives 784. That value has bit 0x10 set,
            // which sendSubscriptions reads as a group.
            if (ReadInteger(element->attribute(u"KOB"), &kob))
                m_liftList.append(LiftIdText(kob * 256 + 16));
        } else if (element->name == QLatin1String("GROUPLIFT") || element->name == QLatin1String("SINGLELIFT")) {
            // A lift gets kob*256 plus its VKT-Nr; KOB 3 and VKT-Nr 2 give 770. An element missing
            // either number is left out.
            if (ReadInteger(element->attribute(u"KOB"), &kob) && ReadInteger(element->attribute(u"VKT-Nr"), &vkt))
                m_liftList.append(LiftIdText(kob * 256 + vkt));
        }
    }
    QString text = DateTimeText(m_clock->now()) + QStringLiteral(" Detected from XML: ") + m_liftList.join(u',');
    // Removes ids that match a comma part of excludeRecAndStat, ignoring case, before any
    // subscription is sent. excludeRec goes to the module separately.
    for (const QString& excluded : CommaTextParts(m_options.excludeRecAndStat)) {
        m_liftList.removeIf([&](const QString& id) { return id.compare(excluded, Qt::CaseInsensitive) == 0; });
    }
    text += QStringLiteral("\r\n\r\nAfter Excluding:\r\n") + m_liftList.join(u',');
    emit liftListShown(text);
    if (m_dm)
        m_dm->SetExcludeRec(m_options.excludeRec);
    // Every campus reply sends new subscriptions for the new list.
    StartRecording();
}

void RecorderShell::sendSubscriptions(const char* command)
{
    for (const QString& id : std::as_const(m_liftList)) {
        // An id that does not read back as a number keeps 0 and is subscribed without the Group
        // word.
        int lli = 0;
        ReadInteger(id, &lli);
        // Each line is the id, the Mon word, the Group word when bit 0x10 is set, then the
        // command. For example, 784 (0x310) is sent as a group and 770 (0x302) is not.
        QByteArray line = id.toLatin1() + ' ' + ProtocolWords::Mon + ' ';
        if (lli & 0x10)
            line += QByteArray(ProtocolWords::Group) + ' ';
        m_link->sendLine(line + command);
    }
}

void RecorderShell::StartRecording()
{
    // Each load first sends the campus start word, then a Start subscription for every lift.
    m_link->sendLine(QByteArray(ProtocolWords::Campus) + ' ' + ProtocolWords::StartRecvBrief);
    sendSubscriptions(ProtocolWords::Start);
    for (const QString& id : std::as_const(m_liftList))
        AddLog(translated("Start Recording") + QLatin1Char(' ') + id);
    // Resetting the tick puts the first refresh at least 10 minutes away.
    m_refreshTick = m_clock->ticks();
    m_refreshTimer.start();
    if (m_dm)
        m_dm->setCommitCounter(0);
    else
        emit commitCounterChanged(QStringLiteral("0"));
}

void RecorderShell::RefreshRecording()
{
    const qint64 ticks = m_clock->ticks();
    // Ticks below the stored value, as after a clock reset, count from 0.
    if (ticks < m_refreshTick)
        m_refreshTick = 0;
    // At most once an hour, at the full hour.
    if (ticks - m_refreshTick <= 600000 || m_clock->now().time().minute() != 0)
        return;
    sendSubscriptions(ProtocolWords::Refresh);
    for (const QString& id : std::as_const(m_liftList))
        AddLog(translated("Refresh Recording") + QLatin1Char(' ') + id, true, false, false);
    m_refreshTick = ticks;
}

// Only the refresh timer stops. No word goes to the server and m_recording is left as it is.
void RecorderShell::StopRecording()
{
    m_refreshTimer.stop();
    AddLog(translated("Stop Recording"));
}

// ---------------------------------------------------------------------------
// Old recordings

void RecorderShell::DeleteTimerTick()
{
    // The day is kept in the settings, so a restart on the same day does not delete again. It is
    // written before the deletion runs, so a failed deletion is not repeated that day.
    const QString today = ShortDateText(m_clock->now().date());
    if (m_settings.lastDeleteCheck() != today) {
        m_settings.writeLastDeleteCheck(today);
        DeleteOldRecordings();
    }
    // The timer is restarted after every tick, whatever the date check found.
    m_deleteTimer.start(m_timings.deleteEveryMs);
}

void RecorderShell::DeleteOlderNow(const QString& daysText)
{
    int days;
    // Bad text is logged in the same wording as a failed settings write.
    if (!ReadInteger(daysText.trimmed(), &days)) {
        AddLog(QStringLiteral("Exception in Application :") +
               QStringLiteral("'%1' is not a valid integer value").arg(daysText));
        return;
    }
    // Changes the days in force only; nothing is written to the ini file.
    m_deleteDays = days;
    DeleteOldRecordings();
}

void RecorderShell::DeleteOldRecordings()
{
    // Zero or fewer days means never.
    if (m_deleteDays <= 0 || !m_dm)
        return;
    // With 15 days the cutoff is today minus 15 days.
    const QDate date = m_clock->now().date().addDays(-m_deleteDays);
    AddLog(QStringLiteral("delete recording which is older than ") + ShortDateText(date));
    m_dm->DeleteOlder(date);
}

void RecorderShell::ResetCounters()
{
    // With a module the module resets its counters; without one the labels are simply zeroed.
    if (m_dm) {
        m_dm->ResetCounters();
        return;
    }
    emit unsavedChanged(QStringLiteral("0"));
    emit savedChanged(QStringLiteral("0"));
    emit commitCounterChanged(QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// Daily database exchange

void RecorderShell::ExchangeTimerTick()
{
    if (!m_options.dbChange || !m_dm)
        return;
    const QDateTime now = m_clock->now();
    const QString today = ShortDateText(now.date());
    // The tick runs every second but acts only when the clock's text matches dbChangeTime exactly,
    // so "2:30" never matches "02:30". Once today's date is stored, it stops acting.
    if (m_settings.lastDatabaseChange() == today || now.toString(QStringLiteral("hh:mm")) != m_options.dbChangeTime)
        return;

    // The file may move only while no other program has it open: a program
    // still attached would go on writing into the archive, and on a server the
    // template would be copied under its feet.
    const QString minute = today + QLatin1Char(' ') + m_options.dbChangeTime;
    // Keyed by minute plus reason: repeats of one reason in one minute stay silent, and a new
    // reason is logged again.
    const auto refuse = [&](const QString& why) {
        // Told once per reason in the exchange minute, though tried every tick.
        if (m_exchangeRefusedFor != minute + why)
            AddLog(QStringLiteral("Database exchange not done: ") + why);
        m_exchangeRefusedFor = minute + why;
    };
    // -1 when disconnected, because the count cannot be read then.
    const int others = m_dm->Connected() ? m_dm->otherAttachments() : -1;
    if (others != 0) {
        refuse(others < 0 ? QStringLiteral("cannot tell whether other programs use the database")
                          : QStringLiteral("%1 other connection(s) to the database").arg(others));
        return;
    }
    // Our own connection closes before the file is checked and moved.
    m_dm->Disconnect();

    const QString file = databaseFile(m_options.database);
    const QList<qint64> holders = OtherProcessesHoldingFile(file);
    if (!holders.isEmpty()) {
        QStringList ids;
        for (qint64 pid : holders)
            ids.append(QString::number(pid));
        refuse(QStringLiteral("the database file is open in process ") + ids.join(u','));
        // Reconnects and returns without storing the date, so later ticks in the same minute try
        // again.
        connectDatabase();
        return;
    }

    // An hour of "00" names the archive after the day before; at 00:05 the archive takes
    // yesterday's date.
    const QDate day = m_options.dbChangeTime.left(2) == QLatin1String("00") ? now.date().addDays(-1) : now.date();
    // The archive sits next to the live file as yyyy_MM_dd.fdb.
    const QString archive =
        QFileInfo(file).absolutePath() + QLatin1Char('/') + day.toString(QStringLiteral("yyyy_MM_dd")) + ".fdb";
    // An archive of that name is never overwritten; the live file then stays.
    const bool renamed = !QFileInfo::exists(archive) && QFile::rename(file, archive);
    AddLog((renamed ? QStringLiteral("sucess rename ") : QStringLiteral("failed rename ")) + file +
           QStringLiteral(" to ") + archive);
    if (renamed) {
        // The template goes only where the live file has just left.
        if (QFile::copy(m_options.newDb, file)) {
            AddLog(QStringLiteral("sucess copy ") + m_options.newDb + QStringLiteral(" to ") + file);
        } else {
            AddLog(QStringLiteral("failed copy ") + m_options.newDb + QStringLiteral(" to ") + file);
            // Go on recording into the old file rather than into nothing.
            const bool back = QFile::rename(archive, file);
            AddLog((back ? QStringLiteral("sucess rename ") : QStringLiteral("failed rename ")) + archive +
                   QStringLiteral(" to ") + file);
        }
    }
    // Stored even when the rename or copy failed, so the exchange is not tried again that day.
    // Only the refusals above leave the date unset.
    m_settings.writeLastDatabaseChange(today);
    // Reconnects to whatever file now has the live name: the new one, or the old one when the
    // exchange did not happen.
    connectDatabase();
}

// ---------------------------------------------------------------------------
// Made-up lines for a load test

void RecorderShell::TestRecs(int passes, int linesPerPass)
{
    // Each call resets the counters. With the defaults, 1001 passes of 181 lines add 181181 lines.
    m_testRecsPasses = passes;
    m_testRecsLines = linesPerPass;
    m_testRecsPass = 0;
    m_testRecsLine = 0;
    if (passes > 0 && linesPerPass > 0)
        m_testRecsTimer.start();
}

void RecorderShell::TestRecsTick()
{
    // The numbers run 0, 100, 200 and so on within a pass. Lines are queued directly, without the
    // limit check that received lines get.
    const QByteArray stamped = m_clock->stampText() + " 1024 " + ProtocolWords::Mon + ' ' + ProtocolWords::PosMm + ' ' +
                               QByteArray::number(m_testRecsLine * 100);
    AddLog(QString::fromLatin1(stamped), false, true, false);
    m_receiveQueue.enqueue(stamped);
    if (++m_testRecsLine < m_testRecsLines)
        return;
    m_testRecsLine = 0;
    // Processing is started once per pass rather than once per line.
    startProcessTimer();
    if (++m_testRecsPass >= m_testRecsPasses)
        m_testRecsTimer.stop();
}

} // namespace recorder
