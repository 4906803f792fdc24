#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace recorder {

// Small text helpers of the recorder: its time stamps and the number and list
// readings its settings and the received lines need.

// "dd.mm.yyyy hh:nn:ss.zzz": the stamp put in front of every received line and
// the text of every recorded time.
QString TimestampText(const QDateTime& time);

// "dd.mm.yyyy hh:nn:ss,zzz": the stamp of log lines (file and window).
QString LogTimestampText(const QDateTime& time);

// The system's short date text, as the settings file keeps dates of checks.
QString ShortDateText(const QDate& date);

// The system's date and time text, as the window shows its start-up time.
QString DateTimeText(const QDateTime& time);

// An integer as the recorder reads numbers everywhere: optional sign, then
// decimal digits, or "$" (or "0x") and hexadecimal digits; 32 bits. Anything
// else does not read.
bool ReadInteger(QByteArrayView text, int* value);
bool ReadInteger(const QString& text, int* value);

// The parts of a comma list as the window's lists take them: commas and blanks
// separate, empty parts are dropped.
QStringList CommaTextParts(const QString& text);

// "$" and four upper-case hexadecimal digits, as the recorder names a lift.
QString LiftIdText(int lli);

// Ids of the other processes (those this process may look into) that hold the
// file open, found through /proc.
QList<qint64> OtherProcessesHoldingFile(const QString& path);

} // namespace recorder
