#pragma once

#include <functional>

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace client {

class IRecEventNames;
class IRecordingChart;
class IRecordingNotice;
class TVktRecSnapshot;

// Reader of the controller's recording file: a block of kind $1002 holding a ring of variable-length
// records (kind, time of day in ms, payload, total length as the last byte).

// Percent done, 0..100; may be empty.
using TRecordingProgress = std::function<void(int percent)>;

// The largest recording file read: a controller's whole file arrives in one
// protocol line, so a real one is far smaller.
constexpr qint64 MaxRecordingFileSize = 16 * 1024 * 1024;

// File offset of the recording block's header, -1 when there is none or the file cannot be read.
int FindRecordingBlock(const QString& fileName);
bool IsVktRecordingFile(const QString& fileName);
// The recording start; the year is the file's modification year (the header holds none). Invalid on failure.
QDateTime GetRecordingStart(const QString& fileName);
// A copy of the record area, oldest byte first; empty when there is no recording. A damaged recording
// block (write offset beyond the ring, ring beyond the file) is refused with a text in error.
QByteArray ReadRecordingData(const QString& fileName, QString* error = nullptr);

// Writes the recording text file, one row per record. startDate invalid: the recording start's date.
// fromTime/toTime invalid: no bound. Damaged recordings are reported through notice when given.
bool ConvertRecordingToCsv(const QString& recFile, const QString& csvFile, int lli,
                           const TRecordingProgress& onProgress, QDate startDate, const QDateTime& fromTime,
                           const QDateTime& toTime, IRecordingNotice* notice = nullptr,
                           const IRecEventNames* eventNames = nullptr);
// Plots the drive curves into chart and/or appends the decoded text of every record to text.
void FillRecordingChart(const QString& recFile, IRecordingChart* chart, bool withText,
                        const TRecordingProgress& onProgress, bool withChart, QString& text,
                        IRecordingNotice* notice = nullptr);
void PlotRecord(QByteArrayView rec, IRecordingChart* chart);

// The readable line of one record.
void DecodeRecord(QByteArrayView rec, QString& text);
void RecordHexToText(QStringView hexRecord, QString& text);
// Two hex digits per byte; a pair that does not read as hex gives 0.
void HexToRecord(QStringView hex, QByteArray& buf);
// One row of the recording text file (with CR LF); feeds the record to the snapshot first.
void RecordToCsvLine(QByteArrayView rec, int lli, QString& line, TVktRecSnapshot& snapshot, const QDateTime& time,
                     const IRecEventNames* eventNames = nullptr);

// Time of day from milliseconds since midnight; midnight for 24 hours or more.
QTime MsOfDayToTime(quint32 ms);
qint32 Int24BE(const uchar* p);
qint32 Int24LE(const uchar* p);

} // namespace client
