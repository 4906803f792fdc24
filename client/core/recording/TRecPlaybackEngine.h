#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include "client/core/database/TRecordCursor.h"

namespace client {

class TRecordTable;
class TVktRecSnapshot;

// The playback's timer: single-shot, restarted by the engine after every row.
// Tests hand in one that runs on their own clock.
class PlaybackTimer
{
public:
    virtual ~PlaybackTimer() = default;
    virtual void start(int Ms) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> onTimeout;
};

// A precise single-shot QTimer: the recorded gaps of a few milliseconds would
// otherwise round to the coarse timer's 5 % slack.
std::unique_ptr<PlaybackTimer> makePreciseTimer(QObject* parent);

// Replays a recording list through the client's line parser: the row the cursor
// moves to is fed (RecordChanged), and the timer moves it on, waiting the
// recorded gap between rows in real time or 1 ms in fast forward. Nothing here
// draws: what a fed row sets (time, counter, position, the snapshot of a
// converted row) is kept and announced, and the windows draw it when they next
// paint, so a fast run does not repaint per row.
class TRecPlaybackEngine : public QObject
{
    Q_OBJECT
public:
    // Rows further apart than this are played with the pause below instead.
    static constexpr int MaxGapMs = 2000;
    static constexpr int LongGapPauseMs = 1000;
    static constexpr int TickMs = 1;

    using Feed = std::function<void(const QByteArray& Line)>;

    explicit TRecPlaybackEngine(QObject* parent = nullptr);
    ~TRecPlaybackEngine() override;

    void SetTimer(std::unique_ptr<PlaybackTimer> Timer);
    // Milliseconds of a monotonic clock; tests hand in the clock their timer runs on.
    void SetClock(std::function<qint64()> NowMs) { m_nowMs = std::move(NowMs); }
    PlaybackTimer* Timer() const { return m_timer.get(); }
    // Where fed lines go: the parser of the playback's connection.
    void SetFeed(Feed Target) { m_feed = std::move(Target); }

    // The list the engine follows and the grids show (ds_recordinglist).
    TRecordCursor* ds_recordinglist() const { return m_cursor; }
    // Follows Table from its first row; Count is the counter's total (the rows of
    // the query, also those not read yet), -1 for the table's own count.
    void AttachRecordList(TRecordTable* Table, int Count = -1);
    int RecordCount() const { return m_count; }
    void SetRecordCount(int Count);

    bool RealTime() const { return m_realTime; }
    bool Running() const { return m_timer && m_timer->isActive(); }
    bool InPlayback() const { return bool(m_feedLink); }

    // Playback mode on: the current row is fed from now on; a new snapshot for lift 0.
    void BeginPlayback();
    // Stops, feeds nothing more and drops the snapshot.
    void EndPlayback();
    void Play();
    void FastForward();
    void StopPlayback();

    // Feeds the current row.
    void RecordChanged();
    void PlaybackTimerTimer();

    // What the bar shows: "hh:mm:ss" of the current row, its number and the counter.
    QString RecordingTime() const { return m_recordingTime; }
    int RecNo() const { return m_cursor->RecNo(); }
    QString CounterText() const { return CounterText(RecNo(), m_count); }
    // "1,234 / 5,678"; "0 / 0" when Count is 0 or less.
    static QString CounterText(int RecNo, int Count);

    // The snapshot of the last converted row fed; null outside playback.
    TVktRecSnapshot* Snapshot() const { return m_snapshot.get(); }
    QString SnapshotHex() const { return m_snapshotHex; }
    QStringList SnapshotLines() const { return m_snapshotLines; }
    // The current row is a converted controller recording row.
    bool VktRecShown() const { return m_vktRecShown; }

signals:
    // Time, counter or position changed.
    void displayChanged();
    void runningChanged(bool Running);
    // A converted row was fed: its snapshot, hex record and monitor lines.
    void snapshotChanged();

private:
    void StartTimer();
    void attachFeed();
    void detachFeed();
    void feed(const QString& Line);
    QDateTime stampOf(int Row) const;
    // Milliseconds from the current row's stamp to the next row's, staying on
    // the current row; AtEnd when there is no next row.
    qint64 gapToNext(bool& AtEnd);

    TRecordCursor* m_cursor;
    std::unique_ptr<PlaybackTimer> m_timer;
    Feed m_feed;
    std::function<qint64()> m_nowMs;
    QMetaObject::Connection m_feedLink;
    bool m_realTime = false;
    int m_count = 0;
    QString m_recordingTime;
    std::unique_ptr<TVktRecSnapshot> m_snapshot;
    QString m_snapshotHex;
    QStringList m_snapshotLines;
    bool m_vktRecShown = false;
};

} // namespace client
