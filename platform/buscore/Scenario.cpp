/*
 * Reads a scenario INI file into a Campus. The CAMPUS section is read first. A pass over the GROUP
 * sections then fills groupOfKob, so that a later LIFT section finds its group whatever its place
 * in the file. A second pass reads the MODEM, LIFT, GENERIC and ESCALATOR sections, and any other
 * section name fails. Each section is read through a Reader, whose methods return false after
 * writing "[section] text" into the caller's error string. Identifier and KOB cross-checks run
 * last, and the caller's Campus is written only when every check has passed.
 */
#include "platform/buscore/Scenario.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "shared/IniFile.h"

namespace buscore {

namespace Scenario {

namespace {

// Bounds FLOORS for groups and single lifts, and the STARTFLOOR, PARKFLOOR, PARKFLOORS and
// MAINFLOOR indices, so any floor index stays within 0..63.
constexpr int MaxFloors = 64;
// A generic interface reports its floors in the data blocks 12..59.
constexpr int MaxGenericFloors = 48;

// Reads typed values from one section. Each reader returns true and the default when the key is
// empty. On bad text it returns false through fail(), so a caller can write "return r.fail(...)"
// or chain the readers with || and &&.
struct Reader
{
    const IniFile& ini;
    QString section;
    QString folder;
    // Owned by the caller of load. fail() writes through it without a check, so it must point to a
    // string.
    QString* error;
    QDate startDay; // relative error days count from here

    // Always returns false. Example: section "LIFT 3 A" and the text "FLOORS is missing" give
    // "[LIFT 3 A] FLOORS is missing".
    bool fail(const QString& text) const
    {
        *error = QStringLiteral("[%1] %2").arg(section, text);
        return false;
    }

    QString string(const QString& key, const QString& def = {}) const
    {
        // Both the stored value and def are trimmed, so a value of only spaces counts as empty for
        // every caller that tests isEmpty().
        return ini.readString(section, key, def).trimmed();
    }

    // An empty value yields def without the range check, so def may lie outside min..max.
    // readFloors relies on this: FLOORS defaults to 0 under a minimum of 1, which tells a missing
    // key apart from an explicit 0. Parsing is base 10 only, so "0x10" and "1.5" both fail.
    bool integer(const QString& key, int def, int min, int max, int* out) const
    {
        const QString text = string(key);
        if (text.isEmpty()) {
            *out = def;
            return true;
        }
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        if (!ok || value < min || value > max)
            return fail(QStringLiteral("%1=%2 is not a number from %3 to %4").arg(key, text).arg(min).arg(max));
        *out = value;
        return true;
    }

    // Accepts only values of at least 0. seconds() passes a default of -1, so a negative result
    // there can only mean that the key was empty.
    bool real(const QString& key, double def, double* out) const
    {
        const QString text = string(key);
        if (text.isEmpty()) {
            *out = def;
            return true;
        }
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || value < 0)
            return fail(QStringLiteral("%1=%2 is not a number of at least 0").arg(key, text));
        *out = value;
        return true;
    }

    // Only "0" or "1" are accepted; words such as "true" fail the 0..1 range of integer().
    bool boolean(const QString& key, bool def, bool* out) const
    {
        int value = 0;
        if (!integer(key, def ? 1 : 0, 0, 1, &value))
            return false;
        *out = value != 0;
        return true;
    }

    // Seconds in the file, milliseconds inside.
    bool seconds(const QString& key, qint64 def, qint64* out) const
    {
        double value = 0;
        if (!real(key, -1, &value))
            return false;
        *out = value < 0 ? def : qint64(value * 1000.0);
        return true;
    }

    // Never fails. Empty parts are kept, so "1,,2" gives "1", "" and "2", and intList then rejects
    // the empty part.
    bool list(const QString& key, QStringList* out) const
    {
        const QString text = string(key);
        out->clear();
        if (text.isEmpty())
            return true;
        for (const QString& part : text.split(QLatin1Char(',')))
            out->append(part.trimmed());
        return true;
    }

    // Example: "0, 7" with range 0..7 gives [0, 7]. One bad part fails the whole key, and an empty
    // or missing key gives an empty list.
    bool intList(const QString& key, int min, int max, QList<int>* out) const
    {
        QStringList parts;
        list(key, &parts);
        out->clear();
        for (const QString& part : parts) {
            bool ok = false;
            const int value = part.toInt(&ok, 10);
            if (!ok || value < min || value > max)
                return fail(QStringLiteral("%1: %2 is not a number from %3 to %4").arg(key, part).arg(min).arg(max));
            out->append(value);
        }
        return true;
    }
};

// A missing NEURONID gives 6 zero bytes. Otherwise exactly 12 hexadecimal digits are turned into 6
// bytes.
bool readNeuronId(const Reader& r, QByteArray* out)
{
    const QString text = r.string(QStringLiteral("NEURONID"));
    if (text.isEmpty()) {
        *out = QByteArray(6, '\0');
        return true;
    }
    static const QRegularExpression hex12(QStringLiteral("^[0-9A-Fa-f]{12}$"));
    if (!hex12.match(text).hasMatch())
        return r.fail(QStringLiteral("NEURONID=%1 is not 12 hexadecimal digits").arg(text));
    *out = QByteArray::fromHex(text.toLatin1());
    return true;
}

bool readError(const Reader& r, const QString& key, const QString& text, ErrorEntry* out)
{
    // "dd.mm hh:mm:ss[.zzz] <number> <8 hex digits>", or with "-n" in place of
    // "dd.mm": n days before the start day ("0" the start day itself).
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{1,2})\\.(\\d{1,2})|(-\\d{1,4}|0))\\s+(\\d{1,2}):(\\d{2}):(\\d{2})(?:\\.(\\d{1,3}))?"
                       "\\s+(\\d+)\\s+([0-9A-Fa-f]{8})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return r.fail(QStringLiteral("%1=%2 is not \"dd.mm hh:mm:ss.zzz number data\" or \"-days hh:mm:ss.zzz number "
                                     "data\"")
                          .arg(key, text));
    // In the relative form, groups 1 and 2 are empty and read as 0; the block below replaces them.
    int day = m.captured(1).toInt();
    int month = m.captured(2).toInt();
    // Group 3 is set only in the relative form. Example: a start day of 10 March and "-1
    // 08:30:00.5 123 0A0B0C0D" give day 9 and month 3.
    if (m.capturedLength(3) > 0) {
        const QDate date = r.startDay.addDays(m.captured(3).toInt());
        day = date.day();
        month = date.month();
    }
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // Missing fraction digits are padded on the right, so ".5" gives 500 ms and ".05" gives 50 ms.
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).leftJustified(3, QLatin1Char('0')).toInt();
    const int number = m.captured(8).toInt();
    if (day < 1 || day > 31 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59 || number > 65535)
        return r.fail(QStringLiteral("%1=%2 holds a value out of range").arg(key, text));
    // Continuing the example: month 3 and day 9 give 0x0309, and msOfDay is
    // ((8*60+30)*60+0)*1000+500 = 30600500.
    out->dateWord = quint16(month << 8 | day);
    out->msOfDay = quint32(((hour * 60 + minute) * 60 + second) * 1000 + ms);
    out->number = quint16(number);
    // The pattern allows exactly 8 hex digits, so data always holds 4 bytes.
    out->data = QByteArray::fromHex(m.captured(9).toLatin1());
    return true;
}

// textLength cuts ANLAGE and AUFTRAG: load passes 20 for groups and lifts, and 10 for generic
// interfaces and escalators.
bool readCommon(const Reader& r, Common* c, int textLength)
{
    if (!readNeuronId(r, &c->neuronId))
        return false;
    c->anlage = r.string(QStringLiteral("ANLAGE")).left(textLength);
    c->auftrag = r.string(QStringLiteral("AUFTRAG")).left(textLength);
    if (!r.real(QStringLiteral("EVENTRATE"), 0, &c->eventRate))
        return false;
    if (!r.seconds(QStringLiteral("SILENTAFTER"), -1, &c->silentAfterMs))
        return false;
    if (!r.seconds(QStringLiteral("SILENTFOR"), 0, &c->silentForMs))
        return false;
    // Any key beginning with FILE, in any case, names a stored file. The rest of the key is the
    // decimal kind; for example FILE4096=cfg.bin stores that file's bytes under kind 4096. A bare
    // "FILE" fails because its empty rest does not parse. A relative name is resolved against the
    // scenario's folder.
    for (const QString& key : r.ini.keys(r.section)) {
        const QString upper = key.toUpper();
        if (upper.startsWith(QLatin1String("FILE"))) {
            bool ok = false;
            const int kind = upper.mid(4).toInt(&ok, 10);
            if (!ok || kind < 0 || kind > 65535)
                return r.fail(QStringLiteral("%1 does not name a file kind").arg(key));
            const QString name = r.string(key);
            const QString path = QFileInfo(name).isAbsolute() ? name : QDir(r.folder).filePath(name);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return r.fail(QStringLiteral("%1: cannot read %2").arg(key, path));
            c->files.insert(quint16(kind), file.readAll());
        }
    }
    // Error entries are numbered from 1 without gaps; the list ends at the first missing number.
    for (int n = 1;; ++n) {
        const QString key = QStringLiteral("ERROR%1").arg(n);
        if (!r.ini.valueExists(r.section, key))
            break;
        ErrorEntry entry;
        // One malformed entry aborts the whole load, not just the list.
        if (!readError(r, key, r.string(key), &entry))
            return false;
        c->errors.append(entry);
    }
    return true;
}

// Floors of a group, a single lift or a generic interface.
bool readFloors(const Reader& r, int maxFloors, QList<Floor>* floors)
{
    int count = 0;
    // The default of 0 lies outside 1..maxFloors, so it can only come from a missing key, which
    // the next check rejects.
    if (!r.integer(QStringLiteral("FLOORS"), 0, 1, maxFloors, &count))
        return false;
    if (count == 0)
        return r.fail(QStringLiteral("FLOORS is missing"));
    QStringList names;
    r.list(QStringLiteral("FLOORNAMES"), &names);
    // FLOORNAMES is either absent or holds exactly one name per floor.
    if (!names.isEmpty() && names.size() != count)
        return r.fail(QStringLiteral("FLOORNAMES names %1 floors, FLOORS says %2").arg(names.size()).arg(count));
    QList<int> positions;
    if (!r.intList(QStringLiteral("POSITIONS"), 0, 1000000000, &positions))
        return false;
    if (!positions.isEmpty() && positions.size() != count)
        return r.fail(QStringLiteral("POSITIONS names %1 floors, FLOORS says %2").arg(positions.size()).arg(count));
    int height = 0;
    // FLOORHEIGHT is used only when POSITIONS is absent. Floor i then lies at i*height, so the
    // default of 3000 gives 0, 3000, 6000 and so on.
    if (!r.integer(QStringLiteral("FLOORHEIGHT"), 3000, 500, 100000, &height))
        return false;
    QList<int> doorProg;
    if (!r.intList(QStringLiteral("DOORPROG"), 0, 7, &doorProg))
        return false;
    // A single value applies to every floor; otherwise there must be one value per floor. The same
    // rule holds for CALLPROG below.
    if (doorProg.size() > 1 && doorProg.size() != count)
        return r.fail(QStringLiteral("DOORPROG names %1 floors, FLOORS says %2").arg(doorProg.size()).arg(count));
    QList<int> callProg;
    if (!r.intList(QStringLiteral("CALLPROG"), 0, 31, &callProg))
        return false;
    if (callProg.size() > 1 && callProg.size() != count)
        return r.fail(QStringLiteral("CALLPROG names %1 floors, FLOORS says %2").arg(callProg.size()).arg(count));

    floors->clear();
    for (int i = 0; i < count; ++i) {
        Floor f;
        // Default names are zero-padded indices ("00", "01" and so on), which stay two characters
        // up to MaxFloors.
        const QString name = names.isEmpty() ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : names.at(i);
        if (name.size() > 2)
            return r.fail(QStringLiteral("floor name \"%1\" is longer than two characters").arg(name));
        // Shorter names are padded on the left, so "E" is stored as " E".
        f.name = name.rightJustified(2, QLatin1Char(' ')).toLatin1();
        f.position = quint32(positions.isEmpty() ? i * height : positions.at(i));
        // Positions must rise strictly from floor to floor, whether they come from POSITIONS or
        // from FLOORHEIGHT.
        if (i > 0 && f.position <= floors->last().position)
            return r.fail(QStringLiteral("floor %1 does not lie above floor %2").arg(i).arg(i - 1));
        // With a single listed value, value(i, first()) returns that value for every floor; with
        // no list, every floor gets 1.
        f.doorProg = quint8(doorProg.isEmpty() ? 1 : doorProg.value(i, doorProg.first()));
        f.callProg = quint8(callProg.isEmpty() ? 1 : callProg.value(i, callProg.first()));
        floors->append(f);
    }
    return true;
}

// The && chain stops at the first bad key, so the error names that key. STARTFLOOR and PARKFLOOR
// are checked here only against MaxFloors; load checks them against the lift's real floor count
// once all sections are read.
bool readDrive(const Reader& r, Lift* lift)
{
    return r.integer(QStringLiteral("DOORS"), 1, 1, 2, &lift->doors) &&
           r.integer(QStringLiteral("SPEED"), 1600, 100, 10000, &lift->speed) &&
           r.integer(QStringLiteral("ACCEL"), 800, 100, 5000, &lift->accel) &&
           r.integer(QStringLiteral("DOORTIME"), 2500, 100, 60000, &lift->doorTimeMs) &&
           r.integer(QStringLiteral("DWELL"), 4000, 100, 600000, &lift->dwellMs) &&
           r.integer(QStringLiteral("MODE"), 0, 0, 15, &lift->mode) &&
           r.integer(QStringLiteral("STARTFLOOR"), 0, 0, MaxFloors - 1, &lift->startFloor) &&
           r.integer(QStringLiteral("PARKFLOOR"), -1, -1, MaxFloors - 1, &lift->parkFloor) &&
           r.real(QStringLiteral("TRAFFIC"), 0, &lift->traffic) &&
           r.real(QStringLiteral("FAULTRATE"), 0, &lift->faultRate) &&
           r.real(QStringLiteral("EMERGENCYRATE"), 0, &lift->emergencyRate) &&
           r.real(QStringLiteral("LIGHTRATE"), 0.05, &lift->lightRate);
}

// Accepts A..H or 0..7 in either case, giving 0..7. Example: "c" gives 2 and "3" gives 3. Anything
// else, including an empty word, gives -1.
int letterIndex(const QString& text)
{
    if (text.size() != 1)
        return -1;
    const QChar c = text.at(0).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('H'))
        return c.unicode() - 'A';
    if (c >= QLatin1Char('0') && c <= QLatin1Char('7'))
        return c.unicode() - '0';
    return -1;
}

// A known name gives its code; otherwise a non-negative integer is used as it stands. Anything
// else gives -1, which the callers reject.
int outcomeOf(const QString& text)
{
    const QString upper = text.trimmed().toUpper();
    if (upper == QLatin1String("CONNECT"))
        return 1;
    if (upper == QLatin1String("BUSY"))
        return 2;
    if (upper == QLatin1String("DIALERROR"))
        return 3;
    if (upper == QLatin1String("DISCONNECT"))
        return 0;
    bool ok = false;
    const int value = upper.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

// Keeps only digit characters. Example: "12-34 5" gives "12345".
QByteArray digitsOf(const QString& text)
{
    QByteArray digits;
    for (QChar c : text)
        if (c.isDigit())
            digits.append(char(c.unicode()));
    return digits;
}

} // namespace

// The scenario is a Qt resource path, so it is read from the application's compiled-in resources.
QString builtInPath()
{
    return QStringLiteral(":/buscore/democampus.ini");
}

bool load(const QString& path, Campus* campus, QString* error)
{
    // The file is checked for existence first, because the INI reader is not asked whether it
    // could open the file.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("scenario %1 does not exist").arg(path);
        return false;
    }
    const IniFile ini(path);
    Campus result;
    result.path = path;
    // FILE keys with relative names are resolved against this folder, not the working directory.
    const QString folder = QFileInfo(path).absolutePath();
    // A scenario may date its errors relative to the day the campus starts, so
    // they stay recent whenever it runs.
    const QDate startDay = QDate::currentDate();

    {
        // The CAMPUS section may be absent; then every value keeps its default.
        const Reader r{ini, QStringLiteral("CAMPUS"), folder, error, startDay};
        double cycle = 0;
        QList<int> events;
        if (!r.real(QStringLiteral("CYCLE"), 5, &cycle) ||
            !r.integer(QStringLiteral("XFERRATE"), 4000, 10, 100000000, &result.xferRate) ||
            !r.intList(QStringLiteral("EVENTS"), 1, 255, &events) ||
            !r.integer(QStringLiteral("CALLEVENT"), 0, 0, 255, &result.callEvent))
            return false;
        QStringList pairs;
        r.list(QStringLiteral("MODEEVENTS"), &pairs);
        // Example: "3:20, 5:21" maps mode 3 to event 20 and mode 5 to event 21. A repeated mode
        // keeps the last event given.
        for (const QString& pair : std::as_const(pairs)) {
            const QStringList parts = pair.split(QLatin1Char(':'));
            bool okMode = false;
            bool okEvent = false;
            const int mode = parts.value(0).trimmed().toInt(&okMode);
            const int event = parts.value(1).trimmed().toInt(&okEvent);
            if (parts.size() != 2 || !okMode || !okEvent || mode < 0 || mode > 15 || event < 1 || event > 255)
                return r.fail(QStringLiteral("MODEEVENTS: \"%1\" is not <mode 0..15>:<event 1..255>").arg(pair));
            result.modeEvents.insert(mode, event);
        }
        // CYCLE is in seconds, with a floor of 100 ms. Example: the default 5 gives 5000 ms, and
        // 0.05 gives 50, which is raised to 100.
        result.cycleMs = qMax(100, int(cycle * 1000));
        for (int e : events)
            result.randomEvents.append(quint16(e));
    }

    QMap<int, int> groupOfKob; // KOB -> index in result.groups
    const QStringList sections = ini.sections();
    // Groups first: a lift section finds its group by KOB whatever the order in the file.
    for (const QString& section : sections) {
        // Example: "group  3" gives ["GROUP", "3"]. The KOB check below also rejects names with
        // extra words.
        const QStringList words = section.simplified().toUpper().split(QLatin1Char(' '));
        if (words.first() != QLatin1String("GROUP"))
            continue;
        const Reader r{ini, section, folder, error, startDay};
        bool ok = false;
        const int kob = words.value(1).toInt(&ok);
        if (words.size() != 2 || !ok || kob < 0 || kob > 255)
            return r.fail(QStringLiteral("a group section is named \"GROUP <KOB>\""));
        if (groupOfKob.contains(kob))
            return r.fail(QStringLiteral("KOB %1 has two groups").arg(kob));
        Group g;
        g.kob = kob;
        // Example: KOB 3 gives 3*256+16 = 0x0310. Lifts use a low byte of 0..7, so a group never
        // collides with its own members.
        g.lli = quint16(kob * 256 + 16);
        QList<int> parks;
        if (!readCommon(r, &g, 20) || !readFloors(r, MaxFloors, &g.floors) ||
            !r.integer(QStringLiteral("GROUPMODE"), 0, 0, 3, &g.groupMode) ||
            !r.intList(QStringLiteral("PARKFLOORS"), 0, MaxFloors - 1, &parks) ||
            !r.integer(QStringLiteral("MAINFLOOR"), 0, 0, MaxFloors - 1, &g.mainFloor) ||
            !r.real(QStringLiteral("TRAFFIC"), 0, &g.traffic))
            return false;
        // A group holds at most 8 park floors, and each must index one of the group's floors.
        if (parks.size() > 8)
            return r.fail(QStringLiteral("PARKFLOORS holds at most 8 floors"));
        for (int p : parks)
            if (p >= g.floors.size())
                return r.fail(QStringLiteral("park floor %1 is not a floor of the group").arg(p));
        g.parkFloors = parks;
        // The index is recorded before the append, so it points at this group in result.groups.
        groupOfKob.insert(kob, int(result.groups.size()));
        result.groups.append(g);
    }

    for (const QString& section : sections) {
        const QStringList words = section.simplified().toUpper().split(QLatin1Char(' '));
        const QString& kind = words.first();
        const Reader r{ini, section, folder, error, startDay};
        bool ok = false;
        const int kob = words.value(1).toInt(&ok);
        // CAMPUS and GROUP sections are already read. Every other known kind is handled below, and
        // an unknown kind ends the load at the last line of the loop.
        if (kind == QLatin1String("CAMPUS") || kind == QLatin1String("GROUP"))
            continue;
        if (kind == QLatin1String("MODEM")) {
            if (!r.integer(QStringLiteral("DIALTIME"), 4, 0, 600, &result.dialMs))
                return false;
            // DIALTIME is given in whole seconds. Example: the default 4 becomes 4000 ms.
            result.dialMs *= 1000;
            const QString def = r.string(QStringLiteral("DEFAULT"), QStringLiteral("DIALERROR"));
            result.modemDefault = outcomeOf(def);
            if (result.modemDefault < 0)
                return r.fail(QStringLiteral("DEFAULT=%1 is no modem outcome").arg(def));
            for (int n = 1;; ++n) {
                const QString key = QStringLiteral("NUMBER%1").arg(n);
                if (!ini.valueExists(section, key))
                    break;
                // The last word is the outcome, and all words before it are joined and cut down to
                // their digits. Example: "030 1234 BUSY" gives digits "0301234" and outcome 2.
                const QStringList parts = r.string(key).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                ModemNumber number;
                number.digits = digitsOf(parts.mid(0, parts.size() - 1).join(QString()));
                number.outcome = outcomeOf(parts.value(parts.size() - 1));
                // Checked after parsing: a single word leaves the digits empty and is rejected
                // here, as is an unknown outcome.
                if (parts.size() < 2 || number.digits.isEmpty() || number.outcome < 0)
                    return r.fail(QStringLiteral("%1 is not \"<number> CONNECT|BUSY|DIALERROR\"").arg(key));
                result.modemNumbers.append(number);
            }
            continue;
        }
        if (kind == QLatin1String("LIFT")) {
            const int letter = letterIndex(words.value(2));
            if (words.size() != 3 || !ok || kob < 0 || kob > 255 || letter < 0)
                return r.fail(QStringLiteral("a lift section is named \"LIFT <KOB> <A..H>\""));
            Lift lift;
            lift.kob = kob;
            lift.letter = letter;
            // Example: KOB 3 and letter B give 3*256+1 = 769.
            lift.lli = quint16(kob * 256 + letter);
            if (!readCommon(r, &lift, 20) || !readDrive(r, &lift))
                return false;
            QList<int> faults;
            if (!r.intList(QStringLiteral("FAULTERRORS"), 0, 65535, &faults) ||
                !r.boolean(QStringLiteral("DESTMEMORY"), false, &lift.destMemory))
                return false;
            for (int f : faults)
                lift.faultErrors.append(quint16(f));
            // A group member takes its floors from the group; its own FLOORNAMES, POSITIONS and
            // CALLPROG are not read.
            if (groupOfKob.contains(kob)) {
                const Group& g = result.groups.at(groupOfKob.value(kob));
                lift.inGroup = true;
                if (!r.integer(QStringLiteral("OFFSET"), 0, 0, int(g.floors.size()) - 1, &lift.offset))
                    return false;
                int count = 0;
                // FLOORS defaults to all the group floors above OFFSET, and may be no more than
                // that. Example: 10 group floors and OFFSET 2 allow FLOORS 1..8, with 8 as the
                // default.
                if (!r.integer(QStringLiteral("FLOORS"), int(g.floors.size()) - lift.offset, 1,
                               int(g.floors.size()) - lift.offset, &count))
                    return false;
                // A member serves a run of the group's floors; positions count from its own floor 0.
                const quint32 base = g.floors.at(lift.offset).position;
                QList<int> doorProg;
                if (!r.intList(QStringLiteral("DOORPROG"), 0, 7, &doorProg))
                    return false;
                if (doorProg.size() > 1 && doorProg.size() != count)
                    return r.fail(
                        QStringLiteral("DOORPROG names %1 floors, the lift has %2").arg(doorProg.size()).arg(count));
                for (int i = 0; i < count; ++i) {
                    // Name and call program come from the group floor, and the door program from
                    // this lift's DOORPROG. Example: group positions 0, 3000, 6000 with OFFSET 1
                    // give this lift 0 and 3000.
                    Floor f = g.floors.at(lift.offset + i);
                    f.position -= base;
                    f.doorProg = quint8(doorProg.isEmpty() ? 1 : doorProg.value(i, doorProg.first()));
                    lift.floors.append(f);
                }
            } else if (!readFloors(r, MaxFloors, &lift.floors)) {
                return false;
            }
            result.lifts.append(lift);
            continue;
        }
        if (kind == QLatin1String("GENERIC")) {
            if (words.size() != 2 || !ok || kob < 0 || kob > 255)
                return r.fail(QStringLiteral("a generic interface section is named \"GENERIC <KOB>\""));
            Lift lift;
            lift.kob = kob;
            // A generic interface and an escalator both use low byte 0, so two of them on one KOB
            // are caught by the identifier check after the loop.
            lift.lli = quint16(kob * 256);
            lift.generic = true;
            if (!readCommon(r, &lift, 10) || !readDrive(r, &lift) ||
                !r.integer(QStringLiteral("TYPE"), 2, 1, 3, &lift.genericType) ||
                !r.boolean(QStringLiteral("ORVANE_ONE"), false, &lift.orvaneOne) ||
                !readFloors(r, MaxGenericFloors, &lift.floors))
                return false;
            // Replaces any NEURONID that readCommon read, so a generic interface always reports a
            // zero id; escalators do the same below.
            lift.neuronId = QByteArray(6, '\0');
            result.lifts.append(lift);
            continue;
        }
        if (kind == QLatin1String("ESCALATOR")) {
            if (words.size() != 2 || !ok || kob < 0 || kob > 255)
                return r.fail(QStringLiteral("an escalator section is named \"ESCALATOR <KOB>\""));
            Escalator e;
            e.kob = kob;
            e.lli = quint16(kob * 256);
            const QString direction = r.string(QStringLiteral("DIRECTION"), QStringLiteral("UP")).toUpper();
            if (direction != QLatin1String("UP") && direction != QLatin1String("DOWN"))
                return r.fail(QStringLiteral("DIRECTION is UP or DOWN"));
            // DIRECTION defaults to UP and is compared in upper case, so "down" is accepted.
            e.up = direction == QLatin1String("UP");
            double repair = 0;
            if (!readCommon(r, &e, 10) || !r.integer(QStringLiteral("TYP"), 0, 0, 255, &e.typ) ||
                !r.integer(QStringLiteral("GENERICTYP"), 0, 0, 255, &e.genericTyp) ||
                !r.real(QStringLiteral("FAILRATE"), 0, &e.failRate) ||
                !r.real(QStringLiteral("REPAIR"), 120, &repair) ||
                !r.integer(QStringLiteral("FAILURE"), 0, 0, EscalatorFailures, &e.failure))
                return false;
            // REPAIR is in seconds. Example: the default 120 gives 120000 ms.
            e.repairMs = int(repair * 1000);
            e.neuronId = QByteArray(6, '\0');
            result.escalators.append(e);
            continue;
        }
        return r.fail(QStringLiteral("unknown section"));
    }

    // Every identifier answers once on the bus.
    QMap<quint16, QString> owners;
    // Records the first owner of each identifier; a second claim writes an error that names both
    // sections.
    auto claim = [&](quint16 lli, const QString& what) {
        if (owners.contains(lli)) {
            *error = QStringLiteral("identifier %1 is used by %2 and %3").arg(lli).arg(owners.value(lli), what);
            return false;
        }
        owners.insert(lli, what);
        return true;
    };
    // Groups claim first, then lifts, then escalators, so a clash names the earlier kind first.
    for (const Group& g : std::as_const(result.groups)) {
        if (!claim(g.lli, QStringLiteral("GROUP %1").arg(g.kob)))
            return false;
    }
    for (const Lift& l : std::as_const(result.lifts)) {
        if (!claim(
                l.lli,
                QStringLiteral("%1 %2").arg(l.generic ? QStringLiteral("GENERIC") : QStringLiteral("LIFT")).arg(l.kob)))
            return false;
        // STARTFLOOR and PARKFLOOR must index a floor of this lift. A PARKFLOOR of -1 always
        // passes.
        if (l.startFloor >= l.floors.size() || l.parkFloor >= l.floors.size()) {
            *error = QStringLiteral("lift %1: STARTFLOOR or PARKFLOOR lies beyond its floors").arg(l.lli);
            return false;
        }
        // A KOB may hold a group or a generic interface, not both; the same rule holds for
        // escalators below.
        if (l.generic && groupOfKob.contains(l.kob)) {
            *error = QStringLiteral("KOB %1 holds a group and a generic interface").arg(l.kob);
            return false;
        }
    }
    for (const Escalator& e : std::as_const(result.escalators)) {
        if (!claim(e.lli, QStringLiteral("ESCALATOR %1").arg(e.kob)))
            return false;
        if (groupOfKob.contains(e.kob)) {
            *error = QStringLiteral("KOB %1 holds a group and an escalator").arg(e.kob);
            return false;
        }
    }
    // Every group needs at least one lift that names it, by KOB, as its group.
    for (const Group& g : std::as_const(result.groups)) {
        bool hasMember = false;
        for (const Lift& l : std::as_const(result.lifts))
            hasMember = hasMember || (l.inGroup && l.kob == g.kob);
        if (!hasMember) {
            *error = QStringLiteral("GROUP %1 has no lift").arg(g.kob);
            return false;
        }
    }
    *campus = result;
    return true;
}

} // namespace Scenario

} // namespace buscore
