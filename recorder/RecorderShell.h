#pragma once

#include <QByteArray>
#include <QDate>
#include <QObject>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "recorder/RecorderSettings.h"

namespace recorder {

class RecorderClock;
class RecorderLink;
class Tdm;

// Everything the recorder's main window does apart from showing it: the
// settings, the log, the link to the server, the list of lifts, the queue of
// received lines, the timers and the data module. The window shows what this
// object reports and hands it the operator's clicks.
class RecorderShell : public QObject
{
    Q_OBJECT

public:
    // Timer intervals in ms; tests shorten them.
    struct Timings
    {
        int retryMs = 5000;
        int processMs = 1000;
        int refreshMs = 20000;
        int deleteFirstMs = 10000;
        int deleteEveryMs = 18000000;
        int exchangeMs = 1000;
        int dbReconnectMs = 5000;
        int writeSliceMs = 20;
        // How long one turn of working off received lines may run before the
        // event loop gets a turn.
        int processSliceMs = 50;
    };

    explicit RecorderShell(RecorderClock* clock = nullptr, QObject* parent = nullptr);
    ~RecorderShell() override;

    void setTimings(const Timings& timings);
    void setSettingsFolder(const QString& folder);
    const RecorderSettings& settings() const { return m_settings; }

    // The window's FormCreate: reads the settings, opens the database, starts
    // recording and the daily timers.
    void FormCreate();
    // The window's FormClose: works off what was received, closes the link,
    // writes every pending row and closes the database. False when something
    // received could not be written.
    bool FormClose();

    // The operator's actions.
    void Record();
    void Stop();
    void setShowLog(bool show);
    void ReadIniOptions();
    bool WriteIniOptions(const RecorderOptions& edits);
    void DeleteOlderNow(const QString& daysText);
    void ResetCounters();
    void TestRecs(int passes = 1001, int linesPerPass = 181);

    void AddLog(const QString& msg, bool forceShow = true, bool raw = false, bool toFile = true);
    void RequestCampus();
    void LoadLiftList(const QByteArray& xmlText);
    void StartRecording();
    void RefreshRecording();
    void StopRecording();
    void DeleteOldRecordings();
    void ProcessReceiveQueue();
    // The timers' work, callable directly.
    void DeleteTimerTick();
    void ExchangeTimerTick();

    const RecorderOptions& options() const { return m_options; }
    bool isRecording() const { return m_recording; }
    bool isSocketConnected() const;
    bool showLog() const { return m_options.showLog; }
    int deleteLogSize() const { return m_deleteLogSize; }
    int deleteAfterDays() const { return m_deleteDays; }
    QStringList LiftList() const { return m_liftList; }
    int receiveQueueSize() const { return m_receiveQueue.size(); }
    // Received lines dropped because the queue was full, since start.
    qint64 droppedLines() const { return m_droppedTotal; }
    Tdm* dm() const { return m_dm; }
    QString versionText() const { return m_versionText; }
    // "Size of this database-file is currently: ..." or empty.
    QString databaseFileSizeText() const;
    int trayImage() const;

signals:
    // A line for the log memo of the window.
    void memoLine(const QString& text);
    void recordingChanged(bool recording);
    void socketConnectedChanged(bool connected);
    void trayImageChanged(int image);
    // The text of the "Dynamic Elevator-List" page.
    void liftListShown(const QString& text);
    void unsavedChanged(const QString& caption);
    void savedChanged(const QString& caption);
    void commitCounterChanged(const QString& caption);
    void optionsRead();

private:
    void onSessionConnected(const QString& errorText);
    void onLinkConnectedChanged(bool connected);
    void onLineReceived(const QByteArray& line);
    void RetryTimerTick();
    void TestRecsTick();
    void sendSubscriptions(const char* command);
    void connectDatabase();
    void startProcessTimer();
    bool databaseBacklogFull() const;
    void dropLine();
    void endDropping();
    void showUnsaved(int pending);

    // Rows the data module may hold unwritten before received lines wait in
    // the queue (at least two batches).
    static constexpr int MinDatabaseBacklog = 1000;
    // How often a queue that stays full tells its count.
    static constexpr qint64 DropReportMs = 60000;

    RecorderClock* m_clock;
    RecorderSettings m_settings;
    Timings m_timings;
    RecorderLink* m_link;
    Tdm* m_dm = nullptr;

    RecorderOptions m_options;
    // Values in force
    QString m_database;
    QString m_dbUser;
    QString m_dbPassword;
    QString m_server;
    int m_port = -1;
    int m_deleteDays = 0;
    int m_deleteLogSize = RecorderSettings::DefaultDeleteLogSize;

    QString m_versionText;
    bool m_recording = false;
    bool m_recordOnConnect = false; // the database was not there at start: record once it is
    bool m_closing = false;
    QQueue<QByteArray> m_receiveQueue; // ReceiveQueue: stamped lines
    int m_receiveQueueLimit = RecorderSettings::DefaultReceiveQueueLimit;
    qint64 m_droppedNow = 0; // since the queue last had room
    qint64 m_droppedTotal = 0;
    qint64 m_dropLoggedTick = 0;
    int m_unsaved = 0;
    QTimer m_unsavedTimer;
    QStringList m_liftList; // LiftList
    qint64 m_refreshTick = 0;
    QString m_exchangeRefusedFor; // the exchange minute whose refusal was logged

    QTimer m_retryTimer;
    QTimer m_processTimer;
    QTimer m_processAgainTimer;
    QTimer m_refreshTimer;
    QTimer m_deleteTimer;
    QTimer m_exchangeTimer;
    QTimer m_testRecsTimer;
    int m_testRecsPasses = 0;
    int m_testRecsLines = 0;
    int m_testRecsPass = 0;
    int m_testRecsLine = 0;
};

} // namespace recorder
