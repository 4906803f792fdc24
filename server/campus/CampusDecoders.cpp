/*
 * Turns fixed byte offsets of the kernel's bus-message records into dates, times, brief lift
 * states, controller events and display texts, and holds the status tables those texts index.
 * Every reader goes through byteAt, word16At and word32At, so a short record decodes as zeros
 * rather than failing. BusDate and BusTime feed BusDateTime, which decodeEvent uses with the
 * caller's today.
 */
#include "server/campus/CampusDecoders.h"

#include "server/bus/BusMessageDecoder.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"

namespace server {

using BusMessageDecoder::byteAt;
using BusMessageDecoder::word16At;
using BusMessageDecoder::word32At;

namespace {

constexpr quint32 clGray = 0x808080;
constexpr quint32 clWhite = 0xFFFFFF;

} // namespace

const std::array<TStatusTxt, 4> GroupModeTxt = {{
    {"Normal", clGray, clWhite},
    {"Up-Peak", 0xFF0000, 0xFFFFFF},
    {"Down-Peak", 0xFF0000, 0xFFFFFF},
    {"Noon-Peak", 0xFF0000, 0xFFFFFF},
}};

const std::array<TStatusTxt, 18> SystemStateTxt = {{
    {"Normal", 0x808080, 0xFFFFFF},
    {"System-Stop", 255, 0xFFFF},
    {"Emerg.Halt", 255, 0xFFFF},
    {"Inspektion", 0xFF0000, 0xFFFFFF},
    {"Homing", 0xFF0000, 0xFFFFFF},
    {"LSU", 255, 0xFFFF},
    {"Fire", 255, 0xFFFF},
    {"Fireman", 0xFFFF00, 128},
    {"Overload", 0xFFFF00, 128},
    {"Full Load", 0xFFFF00, 128},
    {"Lift Off", 0, 0xFFFFFF},
    {"Car-Prio", 0xFFFF00, 128},
    {"Landing-Prio", 0xFFFF00, 128},
    {"Land.Calls Off", 0xFFFF00, 128},
    {"Calibration", 255, 0xFFFF},
    {"Evacuation", 255, 0xFFFF},
    {"Parking", 0xFFFF00, 128},
    {"VIP-Mode", 0xFFFF00, 128},
}};

namespace CampusDecoders {

QDate BusDate(quint16 word, const QDate& today)
{
    if (word == 0)
        return {};
    // The high byte is the month and the low byte the day: 0x0C1F gives month 12, day 31. When
    // today is in month 3, 12 > 3, so the year before is used.
    const int month = word >> 8;
    const int day = word & 0xFF;
    const int year = month > today.month() ? today.year() - 1 : today.year();
    const QDate date(year, month, day);
    // An impossible pair such as 0x021E (month 2, day 30) gives a null date instead of an invalid
    // one.
    return date.isValid() ? date : QDate();
}

QTime BusTime(quint32 ms)
{
    if (ms == 0)
        return {};
    // For example, 45296789 ms splits into 12 h, 34 min, 56 s and 789 ms. Values of 86400000 or
    // more give 24 hours or more, which QTime rejects, so the result is null.
    const int hours = int(ms / 3600000);
    const int minutes = int((ms % 3600000) / 60000);
    const int seconds = int((ms % 60000) / 1000);
    const int millis = int(ms % 1000);
    const QTime time(hours, minutes, seconds, millis);
    return time.isValid() ? time : QTime();
}

QDateTime BusDateTime(quint16 word, quint32 ms, const QDate& today)
{
    QDate date = BusDate(word, today);
    // Both fallbacks make the result a valid QDateTime even when the date word or the time is
    // zero.
    if (!date.isValid())
        date = QDate(1899, 12, 30);
    QTime time = BusTime(ms);
    if (!time.isValid())
        time = QTime(0, 0);
    return QDateTime(date, time);
}

Brief decodeBrief(QByteArrayView record)
{
    const quint8 b14 = byteAt(record, 14);
    const quint8 b15 = byteAt(record, 15);
    const quint8 b16 = byteAt(record, 16);
    const quint8 b17 = byteAt(record, 17);
    const quint8 b18 = byteAt(record, 18);
    const quint8 b19 = byteAt(record, 19);
    Brief brief;
    // floor is the low six bits of byte 15, and dir is the top two bits of byte 14.
    brief.floor = b15 & 0x3F;
    brief.dir = b14 >> 6;
    brief.status = b18 & 0x0F;
    // status is four bits, 0..15. extStatus 16 or 17 sits just above that range, so sum() stays in
    // 0..17, the index range of SystemStateTxt. Byte 17 bit 1 wins over byte 19 bit 4.
    if (brief.status == 0) {
        if (b17 & 0x02)
            brief.extStatus = 16;
        else if (b19 & 0x10)
            brief.extStatus = 17;
    }
    brief.emergencyBit = (b19 & 0x08) != 0;
    // loadFlag is true only when bits 2..3 of byte 17 are exactly 01. driveFlag is true only when
    // bits 2..4 of byte 16 equal 2.
    brief.loadFlag = ((b17 >> 2) & 3) == 1;
    brief.bit16_5 = (b16 & 0x20) != 0;
    brief.bit16_6 = (b16 & 0x40) != 0;
    brief.evac = b19 & 7;
    brief.bit18_6 = (b18 & 0x40) != 0;
    brief.bit18_7 = (b18 & 0x80) != 0;
    brief.driveFlag = ((b16 >> 2) & 7) == 2;
    return brief;
}

Event decodeEvent(QByteArrayView record, const QDate& today)
{
    Event event;
    event.number = byteAt(record, 15);
    // The date word is read at offsets 20..21 and the milliseconds at 16..19.
    event.time = BusDateTime(word16At(record, 20), word32At(record, 16), today);
    event.b22 = byteAt(record, 22);
    event.b23 = byteAt(record, 23);
    event.b24 = byteAt(record, 24);
    event.b25 = byteAt(record, 25);
    event.b26 = byteAt(record, 26);
    // Only bytes 22..25 go into the hex text; b26 is kept separately.
    const char data[4] = {char(event.b22), char(event.b23), char(event.b24), char(event.b25)};
    event.data = QString::fromLatin1(StrToHexStr(QByteArrayView(data, 4)));
    return event;
}

QString groupModeText(int mode)
{
    // groupModeText(1) gives "1 Up-Peak", and an out-of-range 7 gives just "7".
    if (mode >= 0 && mode < int(GroupModeTxt.size()))
        return QString::number(mode) + u' ' + QLatin1String(GroupModeTxt[size_t(mode)].Text);
    return QString::number(mode);
}

QString systemStateText(int state)
{
    if (state >= 0 && state < int(SystemStateTxt.size()))
        return QString::number(state) + u' ' + QLatin1String(SystemStateTxt[size_t(state)].Text);
    return QString::number(state);
}

QByteArray escalatorStateText(quint8 first)
{
    namespace W = ProtocolWords;
    // Bit 0 chooses the failure word, bit 1 drive or stop, and bit 2 the direction, which is read
    // only while driving.
    QByteArray text = (first & 0x01) ? W::Fail : W::Ok;
    if (first & 0x02)
        text += QByteArray(" ") + W::Drive + ' ' + ((first & 0x04) ? W::Up : W::Down);
    else
        text += QByteArray(" ") + W::Stop;
    return text;
}

SpecialMode decodeSpecialMode(QByteArrayView moduleData)
{
    return {byteAt(moduleData, 6), byteAt(moduleData, 7), byteAt(moduleData, 8)};
}

QString eventTextTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yy-hh:mm:ss,zzz"));
}

QString eventTextTimeLong(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yyyy-hh:mm:ss,zzz"));
}

QString entryTextTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("dd.MM.yy hh:mm:ss,zzz"));
}

} // namespace CampusDecoders

} // namespace server
