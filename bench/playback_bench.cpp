// Playback benchmark of the operators' client: an hour of recorded rows (the
// lines of bench/data/campus_lines.txt, stamped from a fixed seed: equal
// stamps, gaps up to 2 s and a few longer ones) in a real embedded database,
// replayed by the real playback engine into the real parser and registered
// pictures, with the detail window and a bar drawn as the main window draws
// its own. For a group view (the 8 lifts and the group controller of coupler 1)
// and a view of 513 pictures, each over --seconds:
//   - the rows/s of the same 1 ms single-shot tick with an empty handler,
//   - fast forward's rows/s and lines/s,
//   - real time: the gap between fed rows against the recorded interval
//     (p50, p99 of the difference) and the worst lateness,
//   - CPU seconds per second and the load average.
// With --file it measures a recording text file instead: the client's own
// saved rows (those lines over and over, as "Save to File" writes them) up to
// the largest file the playback takes, then the time and the resident memory
// (peak and after) of "Load from File", of a search filter that every row
// passes, and what "Close File" leaves held.

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRandomGenerator>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "client/core/ClientGlobals.h"
#include "client/core/MonitorPictureDetails.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/visual/TElevatorControl.h"
#include "shared/FirebirdDatabase.h"

using namespace client;

namespace {

constexpr int Couplers = 32;
constexpr int LiftsPerGroup = 8;
// Adding GroupBit to a coupler's base id gives its group controller's id: for coupler 1 that is
// 256 + 0x10 = 272.
constexpr int GroupBit = 0x10;
// Every inserted row gets this port, and SetBus selects the same port, so the recording list read
// back holds these rows.
constexpr int Port = 2000;
// The fixed seed makes makeHour give the same stamps on every run, so results from different runs
// compare.
constexpr quint32 Seed = 4711;

// The large lift picture as bench_parser has it: the values the parser sets, kept.
class BenchElevatorImage : public TElevatorControl, public AbstractElevatorImage
{
public:
    BenchElevatorImage(int liftId, TLiftType type)
    {
        SetLiftID(liftId);
        SetLiftType(type);
    }
    Kind imageKind() const override { return Kind::ElevatorImage; }
    TCabinStates CabinState() const override { return m_cabin; }
    void SetCabinState(TCabinStates value) override { m_cabin = value; }
    bool AnimatedDoors() const override { return true; }
    // Floors outside 0 to 63 are ignored because each mask has 64 bits. Door & 1 folds any door
    // number onto side 0 or 1. For example, Floor 3 with On sets bit 3 of that door's mask for
    // that kind, and Off clears only that bit.
    void SetButtonActive(int Floor, int Door, TButtonType Kind, bool On) override
    {
        if (Floor < 0 || Floor >= 64)
            return;
        quint64& mask = m_buttons[Door & 1][int(Kind)];
        mask = On ? mask | (quint64(1) << Floor) : mask & ~(quint64(1) << Floor);
    }
    void SetButtonsActive(int Door, TButtonType Kind, quint64 Mask) override { m_buttons[Door & 1][int(Kind)] = Mask; }
    void SetAllButtonsActive(int Door, TButtonType Kind, bool On) override
    {
        // On sets all 64 floor bits at once, and Off clears them.
        m_buttons[Door & 1][int(Kind)] = On ? ~quint64(0) : 0;
    }
    // Locked and boxed buttons are not kept; only the active masks and the cabin state are stored.
    void SetButtonsLocked(int, bool, quint64) override {}
    void SetButtonsBoxed(int, bool, quint64) override {}

private:
    // The last cabin state the parser set, returned unchanged by CabinState.
    TCabinStates m_cabin;
    // One floor bitmask per door side and button kind, indexed as [Door & 1][Kind], all zero at
    // the start.
    quint64 m_buttons[2][4] = {};
};

// The small picture of a lift, registered under the same lift id as its large picture; it has no
// tooltip, blink or tool window.
class BenchMiniElevatorImage : public TElevatorControl, public AbstractMiniElevatorImage
{
public:
    explicit BenchMiniElevatorImage(int liftId)
    {
        SetLiftID(liftId);
        SetLiftType(TLiftType::ltGroupLift);
    }
    Kind imageKind() const override { return Kind::MiniElevatorImage; }
    QString GetToolTipHtml() const override { return QString(); }
    void SetBlinkColor(TColor32) override {}
    AbstractToolWin* ToolWindow() override { return nullptr; }
};

// Hands the bench's flat picture list to RegisterImages; it has no nested containers.
class BenchContainer : public AbstractImageContainer
{
public:
    QList<AbstractMonitorImage*> monitorImages() override { return pictures; }
    QList<AbstractImageContainer*> nestedContainers() override { return {}; }
    QList<AbstractMonitorImage*> pictures;
};

// The group view gives 9 pictures: lifts 256 to 263 and the controller 272. The full view gives a
// large and a small picture for each of the 8 lifts of 32 couplers, 32 × 8 × 2 = 512, plus the one
// controller, 513.
std::vector<std::unique_ptr<TElevatorControl>> makePictures(bool groupView)
{
    std::vector<std::unique_ptr<TElevatorControl>> pictures;
    if (groupView) {
        for (int c = 0; c < LiftsPerGroup; ++c)
            pictures.push_back(std::make_unique<BenchElevatorImage>(256 + c, TLiftType::ltGroupLift));
        pictures.push_back(std::make_unique<BenchElevatorImage>(256 + GroupBit, TLiftType::ltGroupController));
        return pictures;
    }
    for (int k = 1; k <= Couplers; ++k) {
        for (int c = 0; c < LiftsPerGroup; ++c) {
            pictures.push_back(std::make_unique<BenchElevatorImage>(k * 256 + c, TLiftType::ltGroupLift));
            pictures.push_back(std::make_unique<BenchMiniElevatorImage>(k * 256 + c));
        }
        // Only coupler 1 gets a group controller picture, in both views.
        if (k == 1)
            pictures.push_back(std::make_unique<BenchElevatorImage>(256 + GroupBit, TLiftType::ltGroupController));
    }
    return pictures;
}

struct Row
{
    QDateTime ts;
    // Stays 0 when the line's first word is not a number; the whole line is then the text.
    int lli = 0;
    QString text;
};

// An hour of rows from the capture's lines, cycled, stamped from the seed.
QList<Row> makeHour(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QList<QByteArray> lines;
    // Lines are trimmed and blank ones dropped, so line endings and trailing blank lines do not
    // become rows.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QByteArray text = line.trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    QRandomGenerator random(Seed);
    QList<Row> rows;
    QDateTime at(QDate(2026, 3, 10), QTime(8, 0));
    const QDateTime end = at.addSecs(3600);
    // Rows are made until the running stamp reaches 09:00, cycling through the lines with n modulo
    // their count. The capture therefore needs at least one non-blank line.
    for (qsizetype n = 0; at < end; ++n) {
        const QByteArray& line = lines.at(n % lines.size());
        Row row;
        const qsizetype blank = line.indexOf(' ');
        bool number = false;
        const int lli = line.left(blank).toInt(&number);
        row.lli = number ? lli : 0;
        row.text = QString::fromLatin1(number ? line.mid(blank + 1) : line);
        // 40 % of rows share the previous stamp, 59.5 % advance 1 to 2000 ms (bounded excludes its
        // upper end), and 0.5 % advance 2001 to 10000 ms. For example, a pick of 0.7 falls in the
        // 1 to 2000 ms band.
        const double pick = random.generateDouble();
        if (pick < 0.4)
            ; // the same stamp
        else if (pick < 0.995)
            at = at.addMSecs(random.bounded(1, 2001));
        else
            at = at.addMSecs(random.bounded(2001, 10001));
        // The stamp is advanced before it is stored, and the loop only checks it beforehand. The
        // last row can therefore lie up to 10 s past 09:00.
        row.ts = at;
        rows << row;
    }
    return rows;
}

// CPU time of all the process's threads, in seconds. Differences of two calls divided by wall time
// give the CPU s/s figures.
double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The first field of /proc/loadavg is the one-minute load average; "?" is returned when the file
// cannot be read.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 0)
                                          : QStringLiteral("?");
}

// Runs a nested event loop, so the engine's timers, the feed and painting keep working while the
// benchmark waits.
void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The pause the engine waits before a row, from the recorded gap.
int recordedInterval(const QDateTime& previous, const QDateTime& next)
{
    const qint64 gap = std::abs(previous.msecsTo(next));
    if (gap == 0)
        return TRecPlaybackEngine::TickMs;
    return gap > TRecPlaybackEngine::MaxGapMs ? TRecPlaybackEngine::LongGapPauseMs : int(gap);
}

// A line of /proc/self/status in MiB ("VmRSS:", "VmHWM:").
double statusMiB(const char* key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// The peak (VmHWM) starts again from the present resident size.
void resetPeak()
{
    // On Linux, writing "5" to clear_refs sets the peak resident size back to the current one.
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (!file.open(QIODevice::WriteOnly) || file.write("5") != 1)
        std::printf("  (cannot reset the peak: it counts from the start)\n");
}

// Wraps the text in double quotes and doubles any inner quote, so a text holding a quote stays one
// field.
QByteArray quoted(const QString& text)
{
    return '"' + text.toLatin1().replace('"', "\"\"") + '"';
}

// The rows as "Save to File" writes them, hour after hour, as long as the file
// stays within maxBytes. Returns the rows written.
qint64 writeRecordingFile(const QString& path, const QList<Row>& hour, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    QByteArray chunk;
    qint64 size = 0;
    qint64 rows = 0;
    for (int h = 0;; ++h) {
        for (const Row& row : hour) {
            // The stamp's text only: as UTC, without a look into the zone files for every row.
            const QDateTime stamp(row.ts.date(), row.ts.time(), Qt::UTC);
            const QByteArray line = quoted(TRecordTable::TimestampText(stamp.addSecs(3600LL * h))) + ',' +
                                    quoted(QString::number(row.lli)) + ',' + quoted(row.text.left(250)) + "\r\n";
            if (size + line.size() > maxBytes) {
                file.write(chunk);
                return rows;
            }
            chunk += line;
            size += line.size();
            ++rows;
            // Writes in chunks of 1 MiB (1 << 20 bytes), so the buffer never holds the whole file.
            if (chunk.size() >= 1 << 20) {
                file.write(chunk);
                chunk.clear();
            }
        }
    }
}

// The second processEvents runs work that handlers posted during the first pass. Timings and
// memory are read only after the window has finished reacting.
void waitForEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The file's playback in the window: load, a search over every row, close.
void measureFile(const QList<Row>& hour, qint64 maxBytes, const QString& folder)
{
    // Filters as VktRecording.ini gives them: the pre-filter's first entry keeps
    // every row, the search entry 2 matches every row.
    QDir().mkpath(folder + QStringLiteral("/Brightmoor/Skyvane-Client"));
    // The ini lands under the folder main also sets as COMMON_APPDATA and AppDataDir, so the
    // playback window finds these filters.
    QFile ini(folder + QStringLiteral("/Brightmoor/Skyvane-Client/VktRecording.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        qFatal("cannot write VktRecording.ini");
    ini.write("[PREFILTER]\r\n0=All;Alle\r\n[FILTER2]\r\n0=None;Keiner\r\n1=User;Benutzer\r\n"
              "2=Every row;Jede Zeile;1,REC_TXT,*\r\n");
    ini.close();

    const QString path = folder + QStringLiteral("/recording.TXT");
    const qint64 rows = writeRecordingFile(path, hour, maxBytes);
    std::printf("recording text file: %lld bytes (cap %lld), %lld rows\n", qlonglong(QFileInfo(path).size()),
                qlonglong(TRecordTable::MaxFileSize), qlonglong(rows));

    // BeginPlayback runs and its events settle before the baseline RSS is read and the peak is
    // reset, so the load figures count only from here.
    TfrmRecPlayback playback;
    playback.show();
    playback.BeginPlayback();
    waitForEvents();
    const double before = statusMiB("VmRSS:");
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    // A refused file ends the benchmark, since the search and close steps would then measure
    // nothing.
    if (!playback.LoadTextFile(path))
        qFatal("the file was refused");
    waitForEvents();
    const double loadSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double loadPeak = statusMiB("VmHWM:");
    const double loaded = statusMiB("VmRSS:");
    std::printf("  before:            RSS %8.0f MiB\n", before);
    std::printf("  Load from File:    %8.1f s  peak %8.0f MiB  RSS after %8.0f MiB  (%d rows shown)\n", loadSeconds,
                loadPeak, loaded, playback.Engine()->RecordCount());

    clock.start();
    // Selects search entry 2, "Every row", as a user would in the combo box.
    playback.TBXComboFilter2Change(2);
    waitForEvents();
    const double searchSeconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("  search, every row: %8.1f s  peak %8.0f MiB  RSS after %8.0f MiB\n", searchSeconds,
                statusMiB("VmHWM:"), statusMiB("VmRSS:"));

    clock.start();
    playback.TBXItemCloseFileClick();
    waitForEvents();
    const double closeSeconds = double(clock.nsecsElapsed()) / 1e9;
    const double closed = statusMiB("VmRSS:");
    // Three seconds of event loop let deferred work finish, so the second RSS shows what stays
    // held after closing.
    runFor(3);
    std::printf("  Close File:        %8.1f s  RSS after %8.0f MiB, 3 s later %8.0f MiB\n", closeSeconds, closed,
                statusMiB("VmRSS:"));
    playback.EndPlayback();
}

// Nearest rank with rounding: the index is round(p × (n − 1)). For 200 values at p = 0.99, 0.99 ×
// 199 + 0.5 = 197.51 gives index 197. The vector is taken by value, so sorting leaves the caller's
// list as it was; an empty list gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen is the default, so the windows are created and drawn without a display unless the
    // caller picks a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Playback benchmark of the operators' client"));
    parser.addHelpOption();
    const QCommandLineOption linesOption(QStringLiteral("lines"), QStringLiteral("The recorded server lines."),
                                         QStringLiteral("file"), QStringLiteral(ZARN_BENCH_PARSER_LINES));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Measuring time per mode."),
                                           QStringLiteral("s"), QStringLiteral("5"));
    const QCommandLineOption fileOption(QStringLiteral("file"),
                                        QStringLiteral("Measure a recording text file instead of the replay."));
    const QCommandLineOption fileMibOption(QStringLiteral("file-mib"),
                                           QStringLiteral("Size of that file (default: the largest taken)."),
                                           QStringLiteral("MiB"));
    parser.addOptions({linesOption, secondsOption, fileOption, fileMibOption});
    parser.process(app);
    // A measuring time below 0.5 s, or one that does not parse (0), is raised to 0.5 s.
    const double seconds = std::max(0.5, parser.value(secondsOption).toDouble());
    // --file-mib is converted from MiB to bytes, and without it the largest file the playback
    // takes is written.
    const qint64 fileBytes = parser.isSet(fileMibOption) ? qint64(parser.value(fileMibOption).toDouble() * 1024 * 1024)
                                                         : TRecordTable::MaxFileSize;

    QTemporaryDir work;
    const QString database = work.path() + QStringLiteral("/ele.fdb");
    // The database is copied into the temporary folder, which is removed at exit, so runs never
    // change the built file.
    if (!QFile::copy(QStringLiteral(ZARN_BENCH_ELE_FDB), database))
        qFatal("cannot copy %s (build the target ele_db)", ZARN_BENCH_ELE_FDB);
    QFile(database).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("COMMON_APPDATA", QFile::encodeName(work.path()));
    AppDataDir = work.path();
    FirebirdDatabase::useProjectConfiguration();
    InitStatusTexts();

    const QList<Row> hour = makeHour(parser.value(linesOption));
    CreateEleDB();
    // --file-mib on its own also selects the file measurement. That mode never connects to the
    // database and never inserts rows.
    if (parser.isSet(fileOption) || parser.isSet(fileMibOption)) {
        measureFile(hour, fileBytes, work.path());
        std::printf("\nload average %s\n", qPrintable(loadAverage()));
        FreeEleDB();
        return 0;
    }
    QString error;
    if (!EleDB->Connect(2, database, QStringLiteral("SYSDBA"), QString(), &error))
        qFatal("cannot open the database: %s", qPrintable(error));
    EleDB->SetBus(Port, QString());
    {
        QSqlDatabase db = QSqlDatabase::database(EleDB->ConnectionName(), false);
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO RECORDINGLIST (PORT,BUSID,LLI,REC_TS,REC_ID,REC_TXT) VALUES (?,0,?,?,1,?)"));
        for (const Row& row : hour) {
            insert.addBindValue(Port);
            insert.addBindValue(row.lli);
            insert.addBindValue(row.ts);
            insert.addBindValue(row.text.left(250));
            if (!insert.exec())
                qFatal("cannot insert a row");
        }
        db.commit();
    }
    std::printf("%lld rows over one hour, seed %u, %.1f s per mode\n", qlonglong(hour.size()), Seed, seconds);

    // Each view gets a fresh link, parser, pictures and window, so the second run starts from no
    // state of the first.
    for (const bool groupView : {true, false}) {
        // Nothing listens on port 1: the link stays unconnected, as in playback nothing is sent.
        TMonitorModul link(QStringLiteral("localhost"), QStringLiteral("1"), 0, 3000, TMonitorStateEvent(), 0);
        new TMonitorParser(&link);
        // Playback mode on the link, so lines reach the parser as replayed rows.
        link.SetPlayback(true);
        std::vector<std::unique_ptr<TElevatorControl>> pictures = makePictures(groupView);
        BenchContainer view;
        for (const auto& picture : pictures)
            view.pictures.append(picture.get());
        // After registering, the parser's values reach these pictures, which is the drawing load
        // the two views differ in.
        link.RegisterImages(&view);

        TfrmRecPlayback playback;
        playback.SetMonitor(&link);
        playback.show();
        // The main window's bar, drawn as it draws it.
        QToolBar bar;
        auto* slider = new QSlider(Qt::Horizontal, &bar);
        auto* counter = new QLabel(&bar);
        bar.addWidget(slider);
        bar.addWidget(counter);
        bar.show();
        TRecPlaybackEngine* engine = playback.Engine();
        // On each drawn signal the bar takes the record count, position and counter text from the
        // engine, the work the main window does.
        QObject::connect(&playback, &TfrmRecPlayback::drawn, &bar, [&] {
            slider->setRange(0, engine->RecordCount());
            slider->setValue(engine->RecNo());
            counter->setText(engine->CounterText());
        });

        playback.BeginPlayback();
        // A day from midnight covers the hour from 08:00, so every inserted row is read back.
        const QDateTime from(QDate(2026, 3, 10), QTime(0, 0));
        if (!EleDB->OpenRecordingList(nullptr, from, from.addDays(1), &error))
            qFatal("cannot read the rows: %s", qPrintable(error));
        playback.RecordingListShown();
        playback.SetQueryCount(EleDB->q_recordinglist()->RecordCount());
        const TRecordTable* table = EleDB->q_recordinglist();

        // What was fed: rows, lines and the moment each row came.
        qint64 rows = 0;
        qint64 lines = 0;
        int lastRecNo = -1;
        QElapsedTimer clock;
        std::vector<double> differences;
        double worstLate = 0;
        qint64 lastFedNs = -1;
        bool realTime = false;
        // Every line goes to the parser. A row counts once, when RecNo changes, since one row can
        // feed several lines. Gaps are measured only in real time and only between consecutive
        // rows, so restarts and jumps are left out. RecNo starts at 1 and TimestampValue at 0. For
        // example, rows 5 and 6 stamped 800 ms apart and fed 801.3 ms apart give a difference of
        // 1.3 and a lateness of 1.3; feeding early gives a negative lateness.
        engine->SetFeed([&](const QByteArray& line) {
            link.ProcessLine(line);
            ++lines;
            const int recNo = engine->RecNo();
            if (recNo == lastRecNo)
                return;
            ++rows;
            const qint64 now = clock.nsecsElapsed();
            if (realTime && lastFedNs >= 0 && lastRecNo >= 1 && recNo == lastRecNo + 1) {
                const int expected =
                    recordedInterval(table->TimestampValue(lastRecNo - 1), table->TimestampValue(recNo - 1));
                const double actual = double(now - lastFedNs) / 1e6;
                differences.push_back(std::abs(actual - expected));
                worstLate = std::max(worstLate, actual - expected);
            }
            lastFedNs = now;
            lastRecNo = recNo;
        });
        // A run that reaches the end starts again from the first row.
        bool measuring = false;
        // The restart is posted with a zero timer, so it runs after the engine has left its stop
        // handling, not inside the signal. lastFedNs is cleared so the jump back to row 1 is not
        // counted as a gap.
        QObject::connect(engine, &TRecPlaybackEngine::runningChanged, &bar, [&](bool running) {
            if (running || !measuring)
                return;
            QTimer::singleShot(0, engine, [&] {
                if (!measuring)
                    return;
                engine->ds_recordinglist()->First();
                lastFedNs = -1;
                realTime ? engine->Play() : engine->FastForward();
            });
        });

        // The empty handler on the same tick.
        qint64 ticks = 0;
        {
            QTimer tick;
            tick.setSingleShot(true);
            tick.setTimerType(Qt::PreciseTimer);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                ++ticks;
                tick.start(TRecPlaybackEngine::TickMs);
            });
            tick.start(TRecPlaybackEngine::TickMs);
            runFor(seconds);
        }
        const double emptyRate = double(ticks) / seconds;

        // Fast forward.
        engine->ds_recordinglist()->First();
        rows = lines = 0;
        clock.start();
        double cpu = processCpuSeconds();
        measuring = true;
        realTime = false;
        engine->FastForward();
        runFor(seconds);
        // measuring is cleared before StopPlayback, so the runningChanged(false) this stop may
        // bring does not start a new run.
        measuring = false;
        engine->StopPlayback();
        // Elapsed time is read after the stop, so the divisor covers all the rows counted.
        const double ffSeconds = double(clock.nsecsElapsed()) / 1e9;
        // CPU seconds per wall second; a value above 1 means more than one core was busy.
        const double ffCpu = (processCpuSeconds() - cpu) / ffSeconds;
        const double ffRows = double(rows) / ffSeconds;
        const double ffLines = double(lines) / ffSeconds;

        // Real time.
        engine->ds_recordinglist()->First();
        rows = lines = 0;
        lastFedNs = -1;
        clock.start();
        cpu = processCpuSeconds();
        measuring = true;
        realTime = true;
        engine->Play();
        runFor(seconds);
        measuring = false;
        engine->StopPlayback();
        const double rtSeconds = double(clock.nsecsElapsed()) / 1e9;
        const double rtCpu = (processCpuSeconds() - cpu) / rtSeconds;

        std::printf("\n%s (%zu pictures)\n", groupView ? "group view" : "513-picture view", pictures.size());
        std::printf("  empty 1 ms tick:   %8.0f rows/s\n", emptyRate);
        std::printf("  fast forward:      %8.0f rows/s  %8.0f lines/s  (%.0f %% of the empty tick, goal 80 %%)  "
                    "CPU %.2f s/s\n",
                    ffRows, ffLines, emptyRate > 0 ? 100.0 * ffRows / emptyRate : 0.0, ffCpu);
        std::printf("  real time:         %zu gaps, |gap - interval| p50 %.2f ms (goal 1), p99 %.2f ms (goal 5), "
                    "worst lateness %.2f ms  CPU %.2f s/s\n",
                    differences.size(), percentile(differences, 0.5), percentile(differences, 0.99), worstLate, rtCpu);
        // The window's playback ends before the link, pictures and bar go out of scope at the end
        // of the iteration.
        playback.EndPlayback();
    }
    std::printf("\nload average %s\n", qPrintable(loadAverage()));
    FreeEleDB();
    return 0;
}
