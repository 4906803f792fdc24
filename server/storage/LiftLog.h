#pragma once

#include <functional>

#include <QDateTime>
#include <QString>

namespace server {

// The lift log files: one file per lift controller (LOGF_<neuron id>.dat in
// the lift-log folder, fixed 76-byte lines with a running sequence number)
// and one all-lifts log for every lift.
class LiftLog
{
public:
    struct Entry
    {
        QString neuronId;
        int b0 = 0;
        QDateTime time;
        int code = 0;
        int b1 = 0;
        int b2 = 0;
        int b3 = 0;
        int b4 = 0;
        QString lliHex; // 4 hex digits
    };

    // Folder of the per-lift files (empty: none), with or without its trailing '/'.
    void setPath(const QString& path) { m_path = path; }
    QString path() const { return m_path; }
    // The all-lifts log file (empty: none).
    void setFile(const QString& file) { m_file = file; }
    QString file() const { return m_file; }
    // Folder holding BRIGHTMOOR.ID, whose [LLI] section renames lifts in the all-lifts log.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // The event's name for a code; empty when there is no database.
    void setEventNames(std::function<QString(int)> names) { m_eventName = std::move(names); }

    // Whether an event is to be logged at all: the folder exists or the file is set.
    bool wanted() const;
    // Appends the entry to both logs that are set. Never throws; failures are ignored.
    void Write(const Entry& entry) const;

    // The per-lift line (without CR LF) and the all-lifts line, for the given sequence number.
    static QByteArray liftLine(int seq, const Entry& entry, const QString& eventName);
    static QByteArray allLiftsLine(const QString& liftId, int seq, const Entry& entry, const QString& eventName);

private:
    int writeLiftFile(const Entry& entry, const QString& eventName) const;

    QString m_path;
    QString m_file;
    QString m_programFolder;
    std::function<QString(int)> m_eventName;
};

} // namespace server
