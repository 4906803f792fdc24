#pragma once

#include <QString>

class IniFile;

namespace recorder {

// What the options page shows: every key of ZarnRecorder.ini that has a
// control. Numbers stay text here because the edits hold text; Save checks
// them.
struct RecorderOptions
{
    bool showLog = true;
    QString database;
    QString commitRec = QStringLiteral("200");
    QString commitTime = QStringLiteral("5000");
    bool dbChange = false;
    QString dbChangeTime;
    QString newDb;
    QString server;
    QString port;
    bool modem = false;
    QString excludeRecAndStat;
    QString excludeRec;
    QString deleteAfter = QStringLiteral("15");
    QString minCall = QStringLiteral("2000");
    QString maxCall = QStringLiteral("300000");
};

// ZarnRecorder.ini in the server's settings folder. The file holds the
// database password, so every write leaves it readable by its owner only.
class RecorderSettings
{
public:
    static constexpr int DefaultCommitCount = 200;
    static constexpr int DefaultCommitTime = 5000;
    static constexpr int DefaultDeleteLogSize = 1048576;
    static constexpr int DefaultMinCallMs = 2000;
    static constexpr int DefaultMaxCallMs = 300000;
    // Received lines that may wait for the database (about 100 bytes each);
    // more are dropped and counted.
    static constexpr int DefaultReceiveQueueLimit = 500000;

    // The common application-data folder + "/Brightmoor/Zarn-Server/".
    static QString defaultFolder();

    explicit RecorderSettings(const QString& folder = defaultFolder());

    QString folder() const { return m_folder; }
    QString iniPath() const;
    QString logPath() const;

    RecorderOptions readOptions() const;
    // Writes the options in the order of the page; a number that does not
    // read stops the writing there with *error set ("'x' is not a valid
    // integer value"); the keys before it stay written.
    bool writeOptions(const RecorderOptions& options, QString* error) const;

    QString dbUser() const;
    QString dbPassword() const;
    int commitCount() const;
    int commitTime() const;
    int deleteLogSize() const;
    // RECEIVE_QUEUE_LIMIT: how many received lines may wait; not on the page.
    int receiveQueueLimit() const;
    // The days in force: 0 (never) while the key is missing.
    int deleteAfterDays() const;
    // The port in force: -1 while the key is empty or no number.
    int port() const;

    void writeShowLog(bool show) const;
    QString lastDeleteCheck() const;
    void writeLastDeleteCheck(const QString& dateText) const;
    // The day of the last database exchange, kept so a restart does not
    // exchange twice on one day.
    QString lastDatabaseChange() const;
    void writeLastDatabaseChange(const QString& dateText) const;

private:
    bool save(IniFile& ini) const;

    QString m_folder;
};

} // namespace recorder
