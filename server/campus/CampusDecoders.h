#pragma once

#include <array>

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QString>

namespace server {

// Status text of the server's tree: a text with its colours (Windows BGR values).
struct TStatusTxt
{
    const char* Text;
    quint32 BkColor;
    quint32 FontColor;
};

// The server's status tables, indexed by group traffic mode and by system state.
extern const std::array<TStatusTxt, 4> GroupModeTxt;
extern const std::array<TStatusTxt, 18> SystemStateTxt;

// Decoding of the campus-wide bus messages. Offsets count from the start of
// the kernel's bus-message record; bytes beyond a short record read as 0.
namespace CampusDecoders {

// The controller's date word (month * 256 + day) in the year of today, or the
// year before when the month lies ahead; 0 and impossible dates give a null date.
QDate BusDate(quint16 word, const QDate& today = QDate::currentDate());
// Milliseconds of the day; 0 and impossible times give a null time.
QTime BusTime(quint32 ms);
// Date and time of a controller event; without a date the time is taken on
// 30.12.1899, the zero of the controllers' calendar.
QDateTime BusDateTime(quint16 word, quint32 ms, const QDate& today = QDate::currentDate());

// The brief state of message 201 (record bytes 14..19).
struct Brief
{
    int floor = 0;
    int dir = 0;
    int status = 0;
    int extStatus = 0;
    bool emergencyBit = false; // bit 3 of byte 19, before the polarity is applied
    bool loadFlag = false;
    bool bit16_5 = false;
    bool bit16_6 = false;
    int evac = 0;
    bool bit18_6 = false;
    bool bit18_7 = false;
    bool driveFlag = false;

    int sum() const { return status + extStatus; }
};
Brief decodeBrief(QByteArrayView record);

// A controller event of message 346.
struct Event
{
    int number = 0;
    QDateTime time; // the controller's own clock
    QString data;   // record bytes 22..25 as 8 hex digits
    quint8 b22 = 0, b23 = 0, b24 = 0, b25 = 0, b26 = 0;
};
Event decodeEvent(QByteArrayView record, const QDate& today = QDate::currentDate());

// "<n> <text>" of a group traffic mode; the number alone outside 0..3.
QString groupModeText(int mode);
// "<n> <text>" of a system state 0..17.
QString systemStateText(int state);

// "OK"/"FAIL" and " DRIVE UP", " DRIVE DOWN" or " STOP" of an escalator's first state byte.
QByteArray escalatorStateText(quint8 first);

// Special mode and its two values: bytes 6, 7, 8 of the module data (counted
// from the module id).
struct SpecialMode
{
    int mode = 0;
    quint8 a = 0;
    quint8 b = 0;
};
SpecialMode decodeSpecialMode(QByteArrayView moduleData);

// Time stamps of the event texts and logs.
QString eventTextTime(const QDateTime& time);     // "dd.mm.yy-hh:nn:ss,zzz"
QString eventTextTimeLong(const QDateTime& time); // "dd.mm.yyyy-hh:nn:ss,zzz"
QString entryTextTime(const QDateTime& time);     // "dd.mm.yy hh:nn:ss,zzz"

} // namespace CampusDecoders

} // namespace server
