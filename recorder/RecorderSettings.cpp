/*
 * Reads and writes the recorder's INI file, whose path and log path are built from a folder given
 * at construction. Every accessor opens the file anew through IniFile, so each call sees the file
 * as it is at that moment. Every writer changes its keys and then goes through save(), which marks
 * the file private and logs any failure. readOptions() and writeOptions() move the whole editable
 * set between the file and RecorderOptions, turning integer keys into text one way and parsing
 * them back the other.
 */
#include "recorder/RecorderSettings.h"

#include <QDir>
#include <QLoggingCategory>

#include "recorder/RecorderTools.h"
#include "shared/IniFile.h"
#include "shared/ProcessAndDataFolder.h"

namespace recorder {

namespace {

// Write failures are logged under this category, so logging rules can show or hide them.
Q_LOGGING_CATEGORY(lcSettings, "recorder.settings")

const QString sectionDefault = QStringLiteral("DEFAULT");
const QString sectionRecording = QStringLiteral("RECORDING");

const QString keyShowLog = QStringLiteral("SHOWLOG");
const QString keyDb = QStringLiteral("DB");
const QString keyDbUser = QStringLiteral("DB_USER");
const QString keyDbPass = QStringLiteral("DB_PASS");
const QString keyCommitCount = QStringLiteral("COMMIT_COUNT");
const QString keyCommitTime = QStringLiteral("COMMIT_TIME");
const QString keyDbChange = QStringLiteral("DBCHANGE");
const QString keyDbChangeTime = QStringLiteral("DBCHANGE_TIME");
const QString keyDbChangeNewDb = QStringLiteral("DBCHANGE_NEW_DB");
const QString keyDeleteLogSize = QStringLiteral("DELETELOGSIZE");
const QString keyReceiveQueueLimit = QStringLiteral("RECEIVE_QUEUE_LIMIT");
const QString keyLastDeleteCheck = QStringLiteral("LASTDELETECHECK");
const QString keyLastDbChange = QStringLiteral("LASTDBCHANGE");
const QString keyServer = QStringLiteral("SERVER");
const QString keyPort = QStringLiteral("PORT");
const QString keyModem = QStringLiteral("MODEM");
const QString keyExcludeRecAndStat = QStringLiteral("ExcludeRecAndStat");
const QString keyExcludeRec = QStringLiteral("ExcludeRec");
const QString keyDeleteAfterDays = QStringLiteral("DELETEAFTER_DAYS");
const QString keyMinCall = QStringLiteral("MinCall_ms");
const QString keyMaxCall = QStringLiteral("MaxCall_ms");

// Fallbacks returned by dbUser() and dbPassword() when the file holds no value for their keys.
const QString defaultDbUser = QStringLiteral("SYSDBA");
const QString defaultDbPass = QStringLiteral("quillstep");

} // namespace

QString RecorderSettings::defaultFolder()
{
    // Ends in a slash, so the constructor appends nothing to it.
    return GetCommonAppDataFolder() + QStringLiteral("/Brightmoor/Zarn-Server/");
}

// Adds a trailing slash when it is missing, so file names can be appended directly: "/data"
// becomes "/data/".
RecorderSettings::RecorderSettings(const QString& folder)
    : m_folder(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'))
{
}

QString RecorderSettings::iniPath() const
{
    return m_folder + QStringLiteral("ZarnRecorder.ini");
}

QString RecorderSettings::logPath() const
{
    return m_folder + QStringLiteral("ZarnRecorder.log");
}

bool RecorderSettings::save(IniFile& ini) const
{
    // Every write goes through here, so each saved file is marked private.
    ini.setPrivate(true);
    QString error;
    // A failure is logged with the path and IniFile's message and reported as false.
    if (!ini.save(&error)) {
        qCWarning(lcSettings) << "Cannot write" << ini.path() << ":" << error;
        return false;
    }
    return true;
}

RecorderOptions RecorderSettings::readOptions() const
{
    const IniFile ini(iniPath());
    RecorderOptions options;
    options.showLog = ini.readBool(sectionDefault, keyShowLog, true);
    options.database = ini.readString(sectionDefault, keyDb);
    // Integer keys become text for the editable options; a missing key gives the named default, so
    // an absent COMMIT_COUNT yields DefaultCommitCount as text.
    options.commitRec = QString::number(ini.readInteger(sectionDefault, keyCommitCount, DefaultCommitCount));
    options.commitTime = QString::number(ini.readInteger(sectionDefault, keyCommitTime, DefaultCommitTime));
    options.dbChange = ini.readBool(sectionDefault, keyDbChange, false);
    options.dbChangeTime = ini.readString(sectionDefault, keyDbChangeTime);
    options.newDb = ini.readString(sectionDefault, keyDbChangeNewDb);
    options.server = ini.readString(sectionRecording, keyServer);
    options.port = ini.readString(sectionRecording, keyPort);
    options.modem = ini.readBool(sectionRecording, keyModem, false);
    options.excludeRecAndStat = ini.readString(sectionRecording, keyExcludeRecAndStat);
    options.excludeRec = ini.readString(sectionRecording, keyExcludeRec);
    // A missing key shows 15 days here.
    options.deleteAfter = QString::number(ini.readInteger(sectionRecording, keyDeleteAfterDays, 15));
    options.minCall = QString::number(ini.readInteger(sectionRecording, keyMinCall, DefaultMinCallMs));
    options.maxCall = QString::number(ini.readInteger(sectionRecording, keyMaxCall, DefaultMaxCallMs));
    return options;
}

bool RecorderSettings::writeOptions(const RecorderOptions& options, QString* error) const
{
    IniFile ini(iniPath());
    // ok latches the first bad number, and from then on every helper, including the text and flag
    // ones, writes nothing. Example: with commitTime "abc", only SHOWLOG, DB and COMMIT_COUNT are
    // written and the result is false.
    bool ok = true;
    const auto writeNumber = [&](const QString& section, const QString& key, const QString& text) {
        if (!ok)
            return;
        int value;
        // The text is trimmed before parsing, so " 50 " is stored as 50, while the error message
        // quotes the untrimmed text.
        if (!ReadInteger(text.trimmed(), &value)) {
            ok = false;
            if (error)
                *error = QStringLiteral("'%1' is not a valid integer value").arg(text);
            return;
        }
        ini.writeInteger(section, key, value);
    };
    const auto writeText = [&](const QString& section, const QString& key, const QString& text) {
        if (ok)
            ini.writeString(section, key, text);
    };
    const auto writeFlag = [&](const QString& section, const QString& key, bool value) {
        if (ok)
            ini.writeBool(section, key, value);
    };
    writeFlag(sectionDefault, keyShowLog, options.showLog);
    writeText(sectionDefault, keyDb, options.database);
    writeNumber(sectionDefault, keyCommitCount, options.commitRec);
    writeNumber(sectionDefault, keyCommitTime, options.commitTime);
    writeFlag(sectionDefault, keyDbChange, options.dbChange);
    writeText(sectionDefault, keyDbChangeTime, options.dbChangeTime);
    writeText(sectionDefault, keyDbChangeNewDb, options.newDb);
    writeText(sectionRecording, keyServer, options.server);
    writeText(sectionRecording, keyPort, options.port);
    writeFlag(sectionRecording, keyModem, options.modem);
    writeText(sectionRecording, keyExcludeRecAndStat, options.excludeRecAndStat);
    writeText(sectionRecording, keyExcludeRec, options.excludeRec);
    writeNumber(sectionRecording, keyDeleteAfterDays, options.deleteAfter);
    writeNumber(sectionRecording, keyMinCall, options.minCall);
    writeNumber(sectionRecording, keyMaxCall, options.maxCall);
    // What was written before a bad number stays written.
    save(ini);
    // Reflects only the number checks; a failed save is logged by save() but does not change this
    // result.
    return ok;
}

QString RecorderSettings::dbUser() const
{
    return IniFile(iniPath()).readString(sectionDefault, keyDbUser, defaultDbUser);
}

QString RecorderSettings::dbPassword() const
{
    return IniFile(iniPath()).readString(sectionDefault, keyDbPass, defaultDbPass);
}

int RecorderSettings::commitCount() const
{
    return IniFile(iniPath()).readInteger(sectionDefault, keyCommitCount, DefaultCommitCount);
}

int RecorderSettings::commitTime() const
{
    return IniFile(iniPath()).readInteger(sectionDefault, keyCommitTime, DefaultCommitTime);
}

int RecorderSettings::deleteLogSize() const
{
    return IniFile(iniPath()).readInteger(sectionDefault, keyDeleteLogSize, DefaultDeleteLogSize);
}

int RecorderSettings::receiveQueueLimit() const
{
    const int limit = IniFile(iniPath()).readInteger(sectionDefault, keyReceiveQueueLimit, DefaultReceiveQueueLimit);
    // Zero or negative values fall back, so 0 or -5 both give DefaultReceiveQueueLimit.
    return limit > 0 ? limit : DefaultReceiveQueueLimit;
}

int RecorderSettings::deleteAfterDays() const
{
    // A missing key gives 0 here.
    return IniFile(iniPath()).readInteger(sectionRecording, keyDeleteAfterDays, 0);
}

int RecorderSettings::port() const
{
    int value;
    // Text that is not an integer, such as "abc", gives -1; the range is not checked here.
    if (!ReadInteger(IniFile(iniPath()).readString(sectionRecording, keyPort).trimmed(), &value))
        return -1;
    return value;
}

void RecorderSettings::writeShowLog(bool show) const
{
    // Opens the file, changes this one key and saves; the date writers below follow the same
    // pattern.
    IniFile ini(iniPath());
    ini.writeBool(sectionDefault, keyShowLog, show);
    save(ini);
}

QString RecorderSettings::lastDeleteCheck() const
{
    // The date text comes back exactly as stored; nothing here parses or checks it.
    return IniFile(iniPath()).readString(sectionDefault, keyLastDeleteCheck);
}

void RecorderSettings::writeLastDeleteCheck(const QString& dateText) const
{
    IniFile ini(iniPath());
    ini.writeString(sectionDefault, keyLastDeleteCheck, dateText);
    save(ini);
}

QString RecorderSettings::lastDatabaseChange() const
{
    return IniFile(iniPath()).readString(sectionDefault, keyLastDbChange);
}

void RecorderSettings::writeLastDatabaseChange(const QString& dateText) const
{
    IniFile ini(iniPath());
    ini.writeString(sectionDefault, keyLastDbChange, dateText);
    save(ini);
}

} // namespace recorder
