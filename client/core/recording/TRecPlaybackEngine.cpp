/*
 * Replays recorded rows as lines for the client's line parser. While the feed link to the cursor's
 * currentChanged signal is attached, RecordChanged turns the current row into lines, refreshes the
 * snapshot for converted rows and the shown time, and announces the change. PlaybackTimerTimer
 * moves the cursor one row per tick. It schedules the next tick from the stamp gap between the new
 * row and the one after it, and it detaches the feed while peeking so the peek feeds nothing. The
 * timer and the monotonic clock can be swapped. Every stop goes through StopPlayback, which
 * restores real-time mode and leaves the cursor on a row.
 */
#include "client/core/recording/TRecPlaybackEngine.h"

#include <cstdlib>
#include <exception>

#include <QElapsedTimer>
#include <QLocale>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QTimer>

#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/recording/TVktRecSnapshot.h"
#include "shared/EConvertError.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"
#include "shared/Win1252.h"

namespace client {

namespace W = ProtocolWords;

namespace {

class PreciseTimer : public PlaybackTimer
{
public:
    explicit PreciseTimer(QObject* parent) : m_timer(new QTimer(parent))
    {
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        // The connection's context is the timer itself, so it ends when the destructor deletes the
        // timer and the lambda capturing this can no longer run.
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            if (onTimeout)
                onTimeout();
        });
    }
    // Deleting the QTimer also removes it from its parent's children, so the parent does not
    // delete it a second time.
    ~PreciseTimer() override { delete m_timer; }

    void start(int Ms) override { m_timer->start(Ms); }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer* m_timer;
};

const QLatin1String VktRecWord("MSG_VKTREC");

// The recorder keeps an escalator's running state only as the campus line
// "CAMPUS ESCALATOR <id> OK|FAIL DRIVE UP|DOWN" or "... STOP"; live, its
// picture takes the same state from "<id> MON ESCALATOR <state>". Empty for
// any other line.
QString escalatorPictureLine(const QString& campusLine)
{
    // Worked case: "CAMPUS ESCALATOR 7 OK DRIVE UP" splits into six words and gives "7 MON
    // ESCALATOR OK DRIVE UP"; a line with fewer than four words, or with a fourth word other than
    // OK or FAIL, gives an empty string.
    const QStringList words = campusLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 4 || words.at(1) != QLatin1String(W::Escalator))
        return {};
    if (words.at(3) != QLatin1String(W::Ok) && words.at(3) != QLatin1String(W::Fail))
        return {};
    return words.at(2) + u' ' + QLatin1String(W::Mon) + u' ' + QLatin1String(W::Escalator) + u' ' +
           words.mid(3).join(QLatin1Char(' '));
}

} // namespace

std::unique_ptr<PlaybackTimer> makePreciseTimer(QObject* parent)
{
    return std::make_unique<PreciseTimer>(parent);
}

TRecPlaybackEngine::TRecPlaybackEngine(QObject* parent) : QObject(parent), m_cursor(new TRecordCursor(this))
{
    // The QTimer is parented to the engine; SetTimer also binds its timeout to PlaybackTimerTimer.
    SetTimer(makePreciseTimer(this));
    // The clock starts with the engine, so m_nowMs counts milliseconds since construction until
    // SetClock replaces it.
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    m_nowMs = [clock] { return clock->elapsed(); };
}

TRecPlaybackEngine::~TRecPlaybackEngine()
{
    // Drops the cursor link before the cursor, a child of this object, is destroyed with it.
    detachFeed();
}

void TRecPlaybackEngine::SetTimer(std::unique_ptr<PlaybackTimer> Timer)
{
    // The old timer is stopped first so a tick it still has pending cannot fire after the swap.
    if (m_timer)
        m_timer->stop();
    m_timer = std::move(Timer);
    if (m_timer)
        m_timer->onTimeout = [this] { PlaybackTimerTimer(); };
}

void TRecPlaybackEngine::AttachRecordList(TRecordTable* Table, int Count)
{
    m_cursor->SetTable(Table);
    // A negative Count takes the table's own count, and a null table gives 0.
    SetRecordCount(Count >= 0 ? Count : (Table ? Table->RecordCount() : 0));
}

void TRecPlaybackEngine::SetRecordCount(int Count)
{
    m_count = Count;
    emit displayChanged();
}

QString TRecPlaybackEngine::CounterText(int RecNo, int Count)
{
    if (Count <= 0)
        return QStringLiteral("0 / 0");
    // A fixed English locale makes the group separator a comma whatever the system locale is.
    const QLocale english(QLocale::English);
    return english.toString(RecNo) + QStringLiteral(" / ") + english.toString(Count);
}

void TRecPlaybackEngine::attachFeed()
{
    // Connecting only when no link exists keeps each row from being fed twice; InPlayback reads
    // this link.
    if (!m_feedLink)
        m_feedLink = connect(m_cursor, &TRecordCursor::currentChanged, this, &TRecPlaybackEngine::RecordChanged);
}

void TRecPlaybackEngine::detachFeed()
{
    if (m_feedLink)
        disconnect(m_feedLink);
    // Resetting the handle makes InPlayback false even if the connection was already gone.
    m_feedLink = {};
}

void TRecPlaybackEngine::BeginPlayback()
{
    attachFeed();
    // A fresh snapshot per run keeps state from an earlier playback out of this one.
    m_snapshot = std::make_unique<TVktRecSnapshot>(0);
    m_snapshotHex.clear();
    m_snapshotLines.clear();
}

void TRecPlaybackEngine::EndPlayback()
{
    StopPlayback();
    detachFeed();
    m_snapshot.reset();
    m_snapshotHex.clear();
    m_snapshotLines.clear();
    m_vktRecShown = false;
}

void TRecPlaybackEngine::Play()
{
    // PlaybackTimerTimer reads this mode on every tick to choose between the recorded gap and
    // TickMs.
    m_realTime = true;
    StartTimer();
}

void TRecPlaybackEngine::FastForward()
{
    m_realTime = false;
    StartTimer();
}

void TRecPlaybackEngine::StartTimer()
{
    // The current row was already fed, so the first tick only moves on to the next row after
    // TickMs.
    m_timer->start(TickMs);
    emit runningChanged(true);
}

void TRecPlaybackEngine::StopPlayback()
{
    m_timer->stop();
    // Every stop returns to real-time mode, so the next run is paced by the recording unless
    // FastForward is chosen again.
    m_realTime = true;
    // Leaves the cursor on a real row after a run has gone past either end, so the grids and RecNo
    // show a row.
    if (m_cursor->Bof())
        m_cursor->First();
    else if (m_cursor->Eof())
        m_cursor->Last();
    emit runningChanged(false);
}

void TRecPlaybackEngine::feed(const QString& Line)
{
    // Lines are sent as Windows-1252 bytes; with no feed set they are dropped.
    if (m_feed)
        m_feed(Win1252::fromUnicode(Line));
}

void TRecPlaybackEngine::RecordChanged()
{
    const TRecordTable* table = m_cursor->Table();
    const int row = m_cursor->Row();
    // With no table, or no current row, nothing is fed and no change is announced.
    if (!table || row < 0)
        return;
    QString text = table->FieldText(row, TRecordTable::REC_TXT);
    if (text.isEmpty())
        return;
    const QString lli = QString::number(table->Lli(row));
    // A row the parser cannot take must not stop the run nor leave this slot.
    try {
        // Set before anything that can throw, so VktRecShown reflects the current row even when
        // feeding fails.
        m_vktRecShown = text.contains(VktRecWord);
        if (m_vktRecShown) {
            const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // Word 1 is kept as the hex record and word 2 is the compressed state text; value()
            // gives an empty string when a word is missing.
            const QString hex = words.value(1);
            if (m_snapshot) {
                try {
                    // An empty state text leaves the state unchanged, so the lines of the previous
                    // state are fed again.
                    m_snapshot->LoadFromText(words.value(2));
                    m_snapshotLines = m_snapshot->GetMonitorLines();
                    m_snapshotHex = hex;
                    for (const QString& line : std::as_const(m_snapshotLines))
                        feed(lli + QLatin1Char(' ') + line);
                    emit snapshotChanged();
                } catch (const EZDecompressionError& error) {
                    qCWarning(lcClientDb)
                        << "playback: row" << m_cursor->RecNo() << "carries a damaged state text:" << error.what();
                }
            }
            // For a converted row the REC_EXT field, not REC_TXT, decides what is fed next.
            text = table->FieldText(row, TRecordTable::REC_EXT);
        }
        // Campus lines go out whole, without the lli prefix the other rows get.
        if (!text.isEmpty() && text.startsWith(QLatin1String(W::Campus))) {
            feed(text);
            if (const QString picture = escalatorPictureLine(text); !picture.isEmpty())
                feed(picture);
        } else if (text.contains(QLatin1String(W::MsgBrief))) {
            // The recorder's own brief rows drive no picture.
        } else if (!m_realTime &&
                   (text.contains(QLatin1String(W::Closing)) || text.contains(QLatin1String(W::Opening)))) {
            // Door movements would only flicker past in fast forward.
        } else {
            // One row may hold several lines separated by ';'; for example "A;B" with lli 3 feeds
            // "3 A" and then "3 B".
            for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                feed(lli + QLatin1Char(' ') + part);
        }
    } catch (const std::exception& error) {
        qCWarning(lcClientDb) << "playback: row" << m_cursor->RecNo() << "not fed:" << error.what();
    }
    try {
        // Only the time of day is kept; ParseTimestamp may throw, which keeps the previous time.
        const QString time =
            ParseTimestamp(table->FieldText(row, TRecordTable::REC_TS)).time().toString(QStringLiteral("hh:mm:ss"));
        if (time != m_recordingTime)
            m_recordingTime = time;
    } catch (const std::exception&) {
        // A stamp that does not read keeps the time shown.
    }
    // Announced for every fed row, because the counter and position change even when the time does
    // not.
    emit displayChanged();
}

QDateTime TRecPlaybackEngine::stampOf(int Row) const
{
    const TRecordTable* table = m_cursor->Table();
    // The table's typed value is preferred; parsing the text is the fallback and may throw, which
    // PlaybackTimerTimer catches.
    const QDateTime value = table->TimestampValue(Row);
    if (value.isValid())
        return value;
    return ParseTimestamp(table->FieldText(Row, TRecordTable::REC_TS));
}

qint64 TRecPlaybackEngine::gapToNext(bool& AtEnd)
{
    // The next row is only looked at here: it is fed when its time has come.
    const bool feeding = InPlayback();
    // With the link detached, Next and Prior below move the cursor without feeding; the scope
    // guard reattaches on every exit, including an exception from stampOf.
    detachFeed();
    const auto reattach = qScopeGuard([this, feeding] {
        if (feeding)
            attachFeed();
    });
    const QDateTime t1 = stampOf(m_cursor->Row());
    m_cursor->Next();
    AtEnd = m_cursor->Eof();
    const QDateTime t2 = stampOf(m_cursor->Row());
    // At the end the cursor is left where Next put it; the caller then stops, and StopPlayback
    // moves it back with Last.
    if (!AtEnd)
        m_cursor->Prior();
    // Rows out of order must not give a negative or a huge pause.
    return std::abs(t1.msecsTo(t2));
}

void TRecPlaybackEngine::PlaybackTimerTimer()
{
    // Stopping first leaves the restart below as the only pending tick.
    m_timer->stop();
    const qint64 tickStart = m_nowMs();
    try {
        if (m_cursor->Eof() || m_cursor->IsEmpty()) {
            StopPlayback();
            return;
        }
        // With the feed attached, this move feeds the new row before any wait is worked out.
        m_cursor->Next();
        if (m_cursor->Eof()) {
            StopPlayback();
            return;
        }
        if (!m_realTime) {
            m_timer->start(TickMs);
            return;
        }
        bool atEnd = false;
        const qint64 gap = gapToNext(atEnd);
        // Worked values: a gap of 0 waits TickMs, a gap of 3500 exceeds MaxGapMs and waits 1000,
        // and a gap of 750 waits 750.
        const int interval = gap == 0 ? TickMs : gap > MaxGapMs ? LongGapPauseMs : int(gap);
        // The row's own work is part of the gap, or every row would come late by it.
        const qint64 spent = m_nowMs() - tickStart;
        if (atEnd)
            StopPlayback();
        else
            m_timer->start(int(std::max<qint64>(0, interval - spent)));
    } catch (const std::exception& error) {
        // Any exception while moving or reading stamps ends the run instead of leaving the timer
        // stopped without a runningChanged signal.
        qCWarning(lcClientDb) << "playback stopped:" << error.what();
        StopPlayback();
    }
}

} // namespace client
