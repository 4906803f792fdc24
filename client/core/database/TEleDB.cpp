/*
 * Keeps the client's one named database connection together with the models that read through it:
 * the event list and its print copy, the recording list read in batches, three further record
 * tables and two schedule tables. Connect opens the connection and reports it through
 * connectedChanged. Disconnect first makes every model drop its query, because a driver result
 * must not outlive the connection. LoadTexts switches the language of statements, name lists and
 * captions, and CreateEleDB registers it as the text reload of the single global instance.
 * OnCalcField_Recordinglist turns recording rows into readable fields, and MatchFilterLines tests
 * rows against filter lines.
 */
#include "client/core/database/TEleDB.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include "client/core/ClientConvert.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/ClientGlobals.h"
#include "client/core/database/DatabaseTrace.h"
#include "client/core/database/TRecordTable.h"
#include "client/core/database/TSchedTable.h"
#include "client/core/recording/PlaybackFilters.h"
#include "client/core/recording/VktRecordingTools.h"
#include "shared/FirebirdDatabase.h"
#include "shared/IniFile.h"
#include "shared/Win1252.h"
#include "shared/TextAndFileTools.h"

namespace client {

Q_LOGGING_CATEGORY(lcClientDb, "client.db")

TEleDB* EleDB = nullptr;

// Comma lists split by DayMaskToText; the first name stands for bit 0 of a day mask.
const QString TEleDB::EnglishDayNames = QStringLiteral("Mon,Tue,Wed,Thu,Fri,Sat,Sun");
const QString TEleDB::GermanDayNames = QStringLiteral("Mo,Di,Mi,Do,Fr,Sa,So");

namespace {

// LoadTexts reads only the action variables whose id is at least this value.
constexpr int VktRecFirstActionVar = 1048576;
// Rows read between two progress calls when the whole recording list is fetched.
constexpr int FetchProgressStep = 1000;
// Rows read when the recording list is opened and on each fetchMore of its grid.
constexpr int FetchBatch = 1000;

// The controller's recording events when VktRecording.ini names none.
struct RecEvent
{
    int number;
    const char* name;
    const char* description;
};
// Used only when the ini file is missing. An entry with a null description gets a name but no
// description entry.
constexpr RecEvent BuiltInRecEvents[] = {
    {1, "EV_MSG", nullptr},
    {2, "EV_MSG_LON_IN", nullptr},
    {3, "EV_MSG_LON_OUT", nullptr},
    {4, "EV_MSG_H8", nullptr},
    {5, "EV_MSG_DOOR_STAT", nullptr},
    {6, "EV_DOOR_STATE", nullptr},
    {7, "EV_USR_STRG", nullptr},
    {8, "EV_KOPSIK", "Kopierung/SHK-Changes"},
    {9, "EV_POL_HDLR", nullptr},
    {10, "EV_COLD_START", nullptr},
    {11, "EV_PROG_EXIT", nullptr},
    {12, "EV_REC_RESTART", nullptr},
    {13, "EV_REC_STOPUSER", nullptr},
    {14, "EV_REC_STOPAUTO", nullptr},
    {15, "EV_REC_STOPCARD", nullptr},
    {16, "EV_NEW_DATE", "Date-Changed"},
    {17, "EV_TIMEDATE_CHGE", "Time-Changed"},
    {18, "EV_FILTER", "revised recording filter setting"},
    {19, "EV_ERROR", "VKT Error-List entry"},
    {20, "EV_STATS", "Statistic recording"},
    {21, "EV_TEST", "general purpose test event"},
    {22, "EV_ERRORCLR", "error list cleared (by menu or remote)"},
    {23, "EV_CM_STATE", "call manager state change"},
    {24, "EV_DM_STATE", "drive manager state change"},
    {25, "EV_CARD_INSERT", nullptr},
    {26, "EV_STATUS_SLEEP", "suppress repetitive status recording"},
    {27, "EV_STATUS_WAKEUP", "cancel sleep status suppression"},
    {28, "EV_MENU_EDIT", "something was changed and saved"},
    {29, "EV_ERRORPCLR", "private error list cleared (by menu or remote)"},
    {30, "EV_ERRORP", "vkt event (private error list entry)"},
    {31, "EV_POSVEL", "high speed position/velocity recording"},
    {32, "EV_NUISANCE", "nuisance detected"},
    {33, "EV_DSTSWITCH", "daylight saving time change"},
    {34, "EV_PSEUDOCALL", "pseudo call"},
    {35, "EV_REC_STOPSPS", "recording stopped by SPS FLAG"},
    {36, "EV_H8_DIAG", "H8 diagnosis event"},
    {37, "EV_REC_STOPZARN", nullptr},
    {38, "EV_CALL_REJECT", nullptr},
    {39, "EV_HRW_RESERVE", nullptr},
    {40, "EV_HRW_TEST", nullptr},
};

// Linear search that returns the name of the first entry with the id. It returns an empty string
// when no entry has that id, so a caller that must tell a missing id from an empty name asks for
// found.
QString nameOf(const TNamedIdList& list, int id, bool* found = nullptr)
{
    for (const TNamedId& entry : list) {
        if (entry.Id == id) {
            if (found)
                *found = true;
            return entry.Name;
        }
    }
    if (found)
        *found = false;
    return QString();
}

// Lets a model go of its query, so nothing keeps the connection's driver. (A
// cleared model still holds a result of the driver, which must not outlive it.)
void emptyModel(QSqlQueryModel& model)
{
    model.setQuery(QSqlQuery(QSqlDatabase()));
}

// The error text is optional; with a null pointer it is dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Delphi's StrToInt64 as the recording rows use it: decimal, or hexadecimal behind
// "$"; nothing around the number.
bool readInt64(const QString& text, quint64& value)
{
    // For example, "$1F" gives 31 and "42" gives 42. "-1" is read as signed and then cast, so
    // every bit of value is set. A lone "$" or an empty text fails.
    bool ok = false;
    if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toULongLong(&ok, 16);
    else
        value = quint64(text.toLongLong(&ok, 10));
    return ok && text.size() > (text.startsWith(QLatin1Char('$')) ? 1 : 0);
}

// Delphi's Copy(Text, Index, Count): one-based, clipped to the text.
QString copy(const QString& text, int index, int count)
{
    // For example, copy(text, 15, 30) takes characters 15 to 44, counted from 1, and fewer when
    // the text is shorter.
    return text.mid(index - 1, count);
}

int bits(quint64 value, int first, int count)
{
    // Takes count bits of value starting at bit first. For example, bits(0xB4, 2, 3) = (0xB4 >> 2)
    // & 7 = 45 & 7 = 5. The mask is built in 32 bits, so count must stay below 32.
    return int((value >> first) & ((1u << count) - 1));
}

QString hexByte(quint64 value)
{
    // The low byte as two upper-case hex digits; for example, 0x1A3 gives "A3".
    return QStringLiteral("%1").arg(uint(value & 0xFF), 2, 16, QLatin1Char('0')).toUpper();
}

QString hexWord(quint64 value)
{
    // The low 16 bits as four upper-case hex digits; for example, 0x5 gives "0005".
    return QStringLiteral("%1").arg(uint(value & 0xFFFF), 4, 16, QLatin1Char('0')).toUpper();
}

// Each label is followed by its number, with nothing between the pairs: {{"a=",1},{" b=",2}} gives
// "a=1 b=2".
QString labelled(std::initializer_list<std::pair<const char*, int>> fields)
{
    QString text;
    for (const auto& [label, value] : fields)
        text += QLatin1String(label) + QString::number(value);
    return text;
}

// The line break between the detail lines of RecExt2.
const QString CrLf = QStringLiteral("\r\n");

// The number starts at position 15 of the row and is read as up to 30 characters.
void decodeBrief(const QString& text, TRecCalcFields& fields)
{
    quint64 value = 0;
    // When that text is not a number, the fields stay as the caller left them.
    if (!readInt64(copy(text, 15, 30), value))
        return;
    // Index 0 is unused, so b[n] is byte n of the labels, with b[1] the lowest.
    quint64 b[7];
    for (int n = 1; n <= 6; ++n)
        b[n] = (value >> ((n - 1) * 8)) & 0xFF;
    // Highest byte first: 0x010203040506 gives "BRIEF = 01.02.03.04.05.06". Bits above the sixth
    // byte are not shown.
    fields.RecExt = QStringLiteral("BRIEF = %1.%2.%3.%4.%5.%6")
                        .arg(hexByte(b[6]), hexByte(b[5]), hexByte(b[4]), hexByte(b[3]), hexByte(b[2]), hexByte(b[1]));
    // Byte 4: inGroup keeps bit 4; loading takes bits 2-3, the two bits no other field shows.
    const QStringList lines = {
        labelled({{"Byte 6:     VIP = ", bits(b[6], 4, 1)},
                  {"  Notruf = ", bits(b[6], 3, 1)},
                  {"  EvacStat = ", bits(b[6], 0, 3)}}),
        labelled({{"Byte 5:     drvRqst = ", bits(b[5], 7, 1)},
                  {"  drvBlocked = ", bits(b[5], 6, 1)},
                  {"  grpMember = ", bits(b[5], 5, 1)},
                  {"  serviceDue = ", bits(b[5], 4, 1)},
                  {"  SysStat = ", bits(b[5], 0, 4)}}),
        labelled({{"Byte 4:     doorStatC = ", bits(b[4], 5, 3)},
                  {"  inGroup = ", bits(b[4], 4, 1)},
                  {"  loading = ", bits(b[4], 2, 2)},
                  {"  parking = ", bits(b[4], 1, 1)},
                  {"  ruecksend= ", bits(b[4], 0, 1)}}),
        labelled({{"Byte 3:     einfahrt = ", bits(b[3], 7, 1)},
                  {"  zone = ", bits(b[3], 6, 1)},
                  {"  buendig = ", bits(b[3], 5, 1)},
                  {"  drvStat = ", bits(b[3], 2, 3)},
                  {"  motor = ", bits(b[3], 0, 2)}}),
        labelled({{"Byte 2:     sysDir = ", bits(b[2], 6, 2)}, {"  physFlr = ", bits(b[2], 0, 6)}}),
        labelled({{"Byte 1:     physDir = ", bits(b[1], 6, 2)},
                  {"  doorStatB = ", bits(b[1], 3, 3)},
                  {"  doorStatA = ", bits(b[1], 0, 3)}}),
    };
    fields.RecExt2 = lines.join(CrLf);
}

// A 32-bit field of a MSG_CAR or MSG_DOOR row; hexadecimal texts may fill all 32 bits.
bool readInt32(const QString& text, quint64& value)
{
    int number = 0;
    if (!ClientConvert::tryStrToInt(text, number))
        return false;
    value = quint32(number);
    return true;
}

// The number starts at position 13, and c1 is its lowest byte. RecExt shows all four bytes,
// highest first, while RecExt2 details only bytes 3 to 1.
void decodeCar(const QString& text, TRecCalcFields& fields)
{
    quint64 value = 0;
    if (!readInt32(copy(text, 13, 25), value))
        return;
    const quint64 c1 = value & 0xFF;
    const quint64 c2 = (value >> 8) & 0xFF;
    const quint64 c3 = (value >> 16) & 0xFF;
    const quint64 c4 = (value >> 24) & 0xFF;
    fields.RecExt = QStringLiteral("CAR = %1.%2.%3.%4").arg(hexByte(c4), hexByte(c3), hexByte(c2), hexByte(c1));
    fields.RecExt2 = labelled({{"Byte 3:     einfahrt = ", bits(c3, 7, 1)},
                               {"  zone = ", bits(c3, 6, 1)},
                               {"  buendig = ", bits(c3, 5, 1)},
                               {"  drvStat = ", bits(c3, 2, 3)},
                               {"  motor = ", bits(c3, 0, 2)}}) +
                     CrLf + labelled({{"Byte 2:     sysDir = ", bits(c2, 6, 2)}, {"  physFlr = ", bits(c2, 0, 6)}}) +
                     CrLf + labelled({{"Byte 1:     vt = ", bits(c1, 2, 4)}, {"  physDir = ", bits(c1, 0, 2)}});
}

// One 16-bit door word: state in bits 0-2, single flags in bits 3-7 and 12-14, pos in bits 8-11.
// Only the label of bit 6 differs between the two doors.
QString doorFields(quint64 door, const char* esZuLabel)
{
    return labelled({{" state=", bits(door, 0, 3)},
                     {" ls=", bits(door, 3, 1)},
                     {" rs=", bits(door, 4, 1)},
                     {" esAuf=", bits(door, 5, 1)},
                     {esZuLabel, bits(door, 6, 1)},
                     {" reverse=", bits(door, 7, 1)},
                     {" pos=", bits(door, 8, 4)},
                     {" locked=", bits(door, 12, 1)},
                     {" zumot=", bits(door, 13, 1)},
                     {" aufmot=", bits(door, 14, 1)}});
}

// The number starts at position 14. The high word is door A and the low word door B; for example,
// 0x00050003 gives "DOOR= 0005.0003". wfTact is bit 15 of door A's word, which doorFields does not
// show.
void decodeDoor(const QString& text, TRecCalcFields& fields)
{
    quint64 value = 0;
    if (!readInt32(copy(text, 14, 25), value))
        return;
    const quint64 a = (value >> 16) & 0xFFFF;
    const quint64 b = value & 0xFFFF;
    fields.RecExt = QStringLiteral("DOOR= %1.%2").arg(hexWord(a), hexWord(b));
    fields.RecExt2 = QStringLiteral("Door-A:") + doorFields(a, " esZu=") + CrLf + CrLf + QStringLiteral("Door-B:") +
                     doorFields(b, " eaZu=") + CrLf + CrLf + QStringLiteral("Allg:  wfTact =  ") +
                     QString::number(bits(a, 15, 1));
}

} // namespace

// --- The recording list read from the database --------------------------------

// Rows of RECORDINGLIST read on demand (or all at once), so a grid over a long day
// does not wait for every row.
class TRecordingQuery : public TRecordTable
{
public:
    explicit TRecordingQuery(QObject* parent = nullptr) : TRecordTable(false, true, parent) {}

    // Runs sql on a forward-only cursor. With fetchAll every row is read at once while progress is
    // reported. Otherwise only the first batch is read, and the count statement, with the same
    // values, runs only when rows remain, so TotalCount also covers rows not yet fetched. If the
    // count fails, the total stays at the rows already read.
    bool Open(const QSqlDatabase& db, DatabaseTrace* trace, const QString& sql, const QString& countSql,
              const QVariantList& values, bool fetchAll, const std::function<void(int)>& progress, QString* error)
    {
        // Drops the previous cursor and rows before the new statement runs.
        CloseQuery();
        m_query = std::make_unique<QSqlQuery>(db);
        m_query->setForwardOnly(true);
        if (!DatabaseTrace::Exec(trace, *m_query, sql, values)) {
            setError(error, m_query->lastError().text());
            m_query.reset();
            return false;
        }
        // Set before fetching, since fetch does nothing once at the end.
        m_atEnd = false;
        if (fetchAll) {
            FetchAllRows(progress);
            m_total = RecordCount();
            return true;
        }
        fetch(FetchBatch);
        m_total = RecordCount();
        if (!m_atEnd) {
            QSqlQuery count(db);
            if (DatabaseTrace::Exec(trace, count, countSql, values) && count.next())
                m_total = count.value(0).toInt();
        }
        return true;
    }

    // Leaves the table empty and at its end, so canFetchMore is false until the next successful
    // Open.
    void CloseQuery()
    {
        m_query.reset();
        m_atEnd = true;
        m_total = 0;
        Clear();
    }

    // After each step of FetchProgressStep rows, progress gets the running row count. The call
    // does nothing once the cursor is at its end.
    void FetchAllRows(const std::function<void(int)>& progress = {})
    {
        while (!m_atEnd) {
            fetch(FetchProgressStep);
            if (progress)
                progress(RecordCount());
        }
    }

    // The rows of the list, also those not fetched yet.
    int TotalCount() const { return m_total; }

    // The list is flat: only the root can fetch more, and only while the cursor has rows.
    bool canFetchMore(const QModelIndex& parent) const override { return !parent.isValid() && !m_atEnd; }
    void fetchMore(const QModelIndex& parent) override
    {
        if (!parent.isValid())
            fetch(FetchBatch);
    }

private:
    // Reads up to max rows and hands them to the table in one append, so the grid sees one
    // insertion per batch. Columns 0 to 2 follow REC_TS, LLI and REC_TXT of the SELECT built in
    // OpenRecordingList.
    void fetch(int max)
    {
        if (!m_query || m_atEnd)
            return;
        QList<TRecordRow> rows;
        while (rows.size() < max) {
            if (!m_query->next()) {
                m_atEnd = true;
                // The cursor's transaction ends with the query.
                m_query.reset();
                break;
            }
            TRecordRow row;
            row.RecTsValue = m_query->value(0).toDateTime();
            row.RecTs = TimestampText(row.RecTsValue);
            row.Lli = m_query->value(1).toInt();
            row.RecTxt = m_query->value(2).toString();
            rows.append(std::move(row));
        }
        appendRows(std::move(rows));
    }

    std::unique_ptr<QSqlQuery> m_query;
    bool m_atEnd = true;
    int m_total = 0;
};

// The event list shows its time stamps with milliseconds.
class TEventListModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;

    // Only the display text of a date-time in column 0 is reformatted; every other role and column
    // passes through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant value = QSqlQueryModel::data(index, role);
        if (role == Qt::DisplayRole && index.column() == 0 && value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss.zzz"));
        return value;
    }
};

// --- Creation -----------------------------------------------------------------

TEleDB::TEleDB(QObject* parent)
    : QObject(parent), m_connectionName(QStringLiteral("EleDB-%1").arg(quintptr(this), 0, 16)),
      m_dayNames(EnglishDayNames), m_eventList(std::make_unique<TEventListModel>()),
      m_print(std::make_unique<TEventListModel>()), m_recordingList(std::make_unique<TRecordingQuery>()),
      m_kbmRecordingList(std::make_unique<TRecordTable>(true, false)),
      m_kbmRecordingListFiltered(std::make_unique<TRecordTable>(false, false)),
      m_kbmFile(std::make_unique<TRecordTable>(false, false)), m_sched1(std::make_unique<TSchedTable>(2)),
      m_sched2(std::make_unique<TSchedTable>(1)), m_trace(new DatabaseTrace(this))
{
    // Rows of the file table pass through MatchFileFilter, so the current m_fileFilter decides
    // which of them are shown.
    m_kbmFile->SetOnFilterRecord([this](const TRecordTable& table, int row) { return MatchFileFilter(table, row); });
    // Both schedule tables use this object's connection and trace. The day-text function reads
    // m_dayNames when it is called, so it follows the language that LoadTexts sets.
    for (TSchedTable* table : {m_sched1.get(), m_sched2.get()}) {
        table->SetConnectionName(m_connectionName);
        table->SetTrace(m_trace);
        table->SetDayText([this](int mask) { return DayMaskToText(mask, m_dayNames); });
    }
    // The fetch-all choice comes from the stored settings. The recording names are read before the
    // captions are applied.
    const SkyvaneSettings settings;
    SetFetchAll(settings.dbFetchAll());
    readRecordingSettings();
    applyRecordingLabels();
}

TEleDB::~TEleDB()
{
    // Disconnect releases every model's query before the connection is closed.
    Disconnect();
}

// Without the ini file, the built-in table fills the names and no filter options are added. With
// it, each key of the events section is an event number whose value is "name;description". For
// example, "EV_KOPSIK;Kopierung" gives both a name and a description, while a value without ";"
// gives only a name. Each FILTER entry "flag;text" adds one filter option, described from the
// language's description section under the same key.
void TEleDB::readRecordingSettings()
{
    m_recEventNames.clear();
    m_recEventDescriptions.clear();
    const QString path = PlaybackFilters::IniPath();
    if (!QFile::exists(path)) {
        for (const RecEvent& event : BuiltInRecEvents) {
            m_recEventNames.append({QString::fromLatin1(event.name), event.number});
            if (event.description)
                m_recEventDescriptions.append({QString::fromLatin1(event.description), event.number});
        }
        return;
    }
    const IniFile ini(path);
    const QString events = QString::fromLatin1(PlaybackFilters::EventsSection);
    for (const QString& key : ini.keys(events)) {
        bool ok = false;
        // The trimmed key must be a decimal number; for example, " 8 " gives 8. Other keys are
        // skipped with a warning.
        const int number = key.trimmed().toInt(&ok, 10);
        if (!ok) {
            qCWarning(lcClientDb) << "VktRecording.ini: event number" << key << "is not a number";
            continue;
        }
        const QString value = ini.readString(events, key);
        const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
        m_recEventNames.append({semicolon < 0 ? value : value.left(semicolon), number});
        if (semicolon >= 0)
            m_recEventDescriptions.append({value.mid(semicolon + 1), number});
    }
    const QString filters = QStringLiteral("FILTER");
    const QString descriptions =
        LanguageCode == QLatin1String("de") ? QStringLiteral("FILTERDESC_DE") : QStringLiteral("FILTERDESC_EN");
    for (const QString& key : ini.keys(filters)) {
        const QString value = ini.readString(filters, key);
        const qsizetype semicolon = value.indexOf(QLatin1Char(';'));
        const QString flag = semicolon < 0 ? value : value.left(semicolon);
        const QString text = semicolon < 0 ? QString() : value.mid(semicolon + 1);
        // An option is checked only when its flag trims to "1".
        m_recFilter.AddOption(text, ini.readString(descriptions, key), flag.trimmed() == QLatin1String("1"));
    }
}

bool TEleDB::isGerman() const
{
    return LanguageCode == QLatin1String("de");
}

QSqlDatabase TEleDB::database() const
{
    // Passing false means the named connection is only looked up, not opened.
    return QSqlDatabase::database(m_connectionName, false);
}

// --- Connection and keys ------------------------------------------------------

bool TEleDB::Connect(int Protocol, const QString& Database, const QString& User, const QString& Password,
                     QString* error)
{
    // Protocol has no effect. m_connected is reset first, so a successful open always emits
    // connectedChanged(true), even when the object was already connected. A failed open never
    // emits, because the state is already false.
    Q_UNUSED(Protocol);
    m_connected = false;
    QString text;
    const bool opened = FirebirdDatabase::open(m_connectionName, Database, User, Password, &text);
    // The trace records every attempt, with the error text only when it failed.
    m_trace->AddConnect(Database, User, opened ? QString() : text);
    if (!opened) {
        // The password is never part of what is logged or handed on.
        qCWarning(lcClientDb) << "cannot connect to the database" << Database << "as" << User << ":" << text;
        setError(error, text);
        CONNConnectedChanged(false);
        return false;
    }
    CONNConnectedChanged(true);
    return true;
}

void TEleDB::CONNConnectedChanged(bool Connected)
{
    // Signals only a real change of state.
    const bool changed = m_connected != Connected;
    m_connected = Connected;
    if (changed)
        emit connectedChanged(Connected);
}

void TEleDB::Disconnect()
{
    // The flag is cleared here without a signal; the signal below comes only when a connection was
    // open.
    m_connected = false;
    emptyModel(*m_eventList);
    emptyModel(*m_print);
    m_eventListOpen = false;
    m_recordingList->CloseQuery();
    m_kbmRecordingList->Clear();
    m_kbmRecordingListFiltered->Clear();
    m_kbmFile->Clear();
    m_sched1->Close();
    m_sched2->Close();
    // Taken before close, so the trace entry and the signal come only when an open connection is
    // closed.
    const bool wasOpen = QSqlDatabase::contains(m_connectionName) && database().isOpen();
    FirebirdDatabase::close(m_connectionName);
    if (wasOpen) {
        m_trace->AddDisconnect();
        emit connectedChanged(false);
    }
}

void TEleDB::SetBus(int Port, const QString& BusText)
{
    m_port = Port;
    // The bus text is stored as its number; see BusIdOf.
    m_busId = BusIdOf(BusText);
}

// Drops commas and every w or W, keeps the last nine characters and reads them as a decimal
// number, or 0 when that fails. For example, "1,234w5" gives 12345. Nine digits always fit in an
// int.
int TEleDB::BusIdOf(const QString& Text)
{
    QString digits = Text;
    digits.remove(QLatin1Char(','));
    digits.remove(QLatin1Char('w'), Qt::CaseInsensitive);
    if (digits.size() > 9)
        digits = digits.right(9);
    bool ok = false;
    const int value = digits.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

void TEleDB::RenumberBus(int Port, const QString& OldText, const QString& NewText)
{
    const int oldId = BusIdOf(OldText);
    const int newId = BusIdOf(NewText);
    // Texts with equal ids, such as "1,2" and "12", change nothing.
    if (oldId == newId)
        return;
    ExecSQL(QStringLiteral("UPDATE BUS SET BUSID=? WHERE PORT=? AND BUSID=?"), {newId, Port, oldId});
}

bool TEleDB::IsBusRecording(int Port, const QString& BusText) const
{
    // Port and bus are ignored; the answer is only whether the database is connected.
    Q_UNUSED(Port);
    Q_UNUSED(BusText);
    return m_connected;
}

// Each statement runs in its own transaction, which is committed at once or rolled back. Failures
// are logged and return false. The query is finished before commit or rollback, so no open result
// remains when the transaction ends.
bool TEleDB::ExecSQL(const QString& Sql, const QVariantList& Values)
{
    QSqlDatabase db = database();
    if (!db.isOpen()) {
        qCWarning(lcClientDb) << "statement without a database connection:" << Sql;
        return false;
    }
    db.transaction();
    QSqlQuery query(db);
    if (!DatabaseTrace::Exec(m_trace, query, Sql, Values)) {
        qCWarning(lcClientDb) << "statement refused:" << Sql << ":" << query.lastError().text();
        query.finish();
        db.rollback();
        return false;
    }
    query.finish();
    if (!db.commit()) {
        qCWarning(lcClientDb) << "commit refused:" << Sql << ":" << db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

// Column 0 is the id and column 1 the name. The list is cleared first, so a failed read leaves it
// empty.
void TEleDB::fillNameList(TNamedIdList& list, const QString& sql)
{
    list.clear();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!DatabaseTrace::Exec(m_trace, query, sql)) {
        qCWarning(lcClientDb) << "cannot read names:" << sql << ":" << query.lastError().text();
        return;
    }
    while (query.next())
        list.append({query.value(1).toString(), query.value(0).toInt()});
}

void TEleDB::LoadTexts()
{
    // The language is taken once and stored for both the recording captions and the event-list
    // statement.
    const bool german = isGerman();
    m_germanTexts = german;
    m_eventListGerman = german;
    // 1. Day names.
    m_dayNames = german ? GermanDayNames : EnglishDayNames;
    m_sched1->SetDayText([this](int mask) { return DayMaskToText(mask, m_dayNames); });
    m_sched2->SetDayText([this](int mask) { return DayMaskToText(mask, m_dayNames); });

    // 2. The event list's statement follows the language; an open list is read again.
    if (m_eventListOpen)
        openEventListQuery(*m_eventList);

    // 3. Name lists.
    const QString name = german ? QStringLiteral("NAME") : QStringLiteral("NAME1");
    // Without a connection the name lists are not read again and keep what they held.
    if (m_connected) {
        fillNameList(m_criticalEventNames,
                     QStringLiteral("SELECT ID,%1 AS STATNAME FROM EVENTS WHERE CRITICAL=1 ORDER BY ID").arg(name));
        fillNameList(m_eventNames, QStringLiteral("SELECT ID,%1 AS STATNAME FROM EVENTS ORDER BY ID").arg(name));
        QSqlQuery query(database());
        query.setForwardOnly(true);
        m_actionVarNames.clear();
        // Reads only ids from VktRecFirstActionVar upward; a failed read leaves the list empty.
        if (DatabaseTrace::Exec(
                m_trace, query,
                QStringLiteral("SELECT ID,%1 AS VARNAME FROM ACTIONVARS WHERE ID>=? ORDER BY ID").arg(name),
                {VktRecFirstActionVar})) {
            while (query.next())
                m_actionVarNames.append({query.value(1).toString(), query.value(0).toInt()});
        } else {
            qCWarning(lcClientDb) << "cannot read the action variable names:" << query.lastError().text();
        }
    }

    // 4., 5. Captions of the recording lists.
    applyRecordingLabels();

    // 6. Captions of the schedule grids.
    QHash<QString, QString> labels;
    if (german) {
        labels = {{"ISACTIV", "Aktiv"},
                  {"NAME", "Bezeichnung"},
                  {"EXE_SDAY", "Wochentage"},
                  {"EXE_TIME", "Zeit"},
                  {"TS_LAST", QStringLiteral("Letzte Ausführung")},
                  {"ACT_ID", "Aktion"}};
    } else {
        labels = {{"ISACTIV", "Activ"}, {"NAME", "Name (optional)"},  {"EXE_SDAY", "Week-Days"},
                  {"EXE_TIME", "Time"}, {"TS_LAST", "Last Executed"}, {"ACT_ID", "Action"}};
    }
    // Both schedule tables get the base captions. The second also gets its own ACT_ID caption and
    // a V_VALUE caption, because insert replaces an existing key.
    m_sched1->SetLabels(labels);
    labels.insert(QStringLiteral("ACT_ID"),
                  german ? QStringLiteral("Aktion-Variable") : QStringLiteral("Action-Variable"));
    labels.insert(QStringLiteral("V_VALUE"), german ? QStringLiteral("Ein/Aus") : QStringLiteral("On/Off"));
    m_sched2->SetLabels(labels);
}

void TEleDB::applyRecordingLabels()
{
    // Uses the language stored by the last LoadTexts rather than asking LanguageCode again.
    const bool german = m_germanTexts;
    TRecordTable* query = m_recordingList.get();
    query->SetFieldLabel(TRecordTable::REC_TS, german ? QStringLiteral("Zeitstempel") : QStringLiteral("Timestamp"),
                         19);
    query->SetFieldLabel(TRecordTable::LLI, QStringLiteral("Lift-ID / Name"), 12);
    query->SetFieldLabel(TRecordTable::REC_TXT, german ? QStringLiteral("Aufzeichnung") : QStringLiteral("Recording"),
                         30);
    query->SetFieldLabel(TRecordTable::REC_EXT, QStringLiteral("Message"), 23);
    query->SetFieldLabel(TRecordTable::REC_EXT2,
                         german ? QStringLiteral("Zusatz-Message") : QStringLiteral("Additional-Message"), 33);

    TRecordTable* list = m_kbmRecordingList.get();
    list->SetFieldLabel(TRecordTable::REC_TS, german ? QStringLiteral("Zeitstempel") : QStringLiteral("Timestamp"), 19);
    list->SetFieldLabel(TRecordTable::LLI, QStringLiteral("Lift-Id / Name"), 12);
    list->SetFieldLabel(TRecordTable::REC_TXT, german ? QStringLiteral("Aufzeichnung") : QStringLiteral("Recording"),
                        12);
    list->SetFieldLabel(TRecordTable::REC_EXT, QStringLiteral("Skyvane"), 12);
    list->SetFieldLabel(TRecordTable::REC_EXT2, QStringLiteral("Event"), 20);
    list->SetFieldLabel(TRecordTable::REC_EXT3, QStringLiteral("..."), 40);

    TRecordTable* filtered = m_kbmRecordingListFiltered.get();
    filtered->SetFieldLabel(TRecordTable::REC_TS, german ? QStringLiteral("Zeitstempel") : QStringLiteral("Timestamp"),
                            19);
    filtered->SetFieldLabel(TRecordTable::REC_EXT, QStringLiteral("Skyvane"), 50);
    filtered->SetFieldLabel(TRecordTable::REC_EXT2, QStringLiteral("Event"), 45);
}

// --- Names --------------------------------------------------------------------

QString TEleDB::GetCriticalEventName(int Id) const
{
    return nameOf(m_criticalEventNames, Id);
}

QString TEleDB::GetEventName(int Id) const
{
    bool found = false;
    const QString name = nameOf(m_eventNames, Id, &found);
    // An unknown id shows as its number; for example, 17 gives "17".
    return found ? name : QString::number(Id);
}

QString TEleDB::GetActionVarName(int Id) const
{
    return nameOf(m_actionVarNames, Id);
}

QString TEleDB::GetRecEventName(int Id) const
{
    return nameOf(m_recEventNames, Id);
}

// Builds one line per action item: "id  =  name", with "?" for a null name. It then adds, in
// brackets, up to 200 characters that follow the first "*" of msg; for example, msg "x*P0:5" adds
// "  [P0:5]".
QStringList TEleDB::ListActionItems()
{
    QStringList lines;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    const QString sql = isGerman() ? QStringLiteral("select id, name  as nam, msg from actionitem order by id")
                                   : QStringLiteral("select id, name1 as nam, msg from actionitem order by id");
    if (!DatabaseTrace::Exec(m_trace, query, sql)) {
        qCWarning(lcClientDb) << "cannot list the action items:" << query.lastError().text();
        return lines;
    }
    while (query.next()) {
        QString line = query.value(0).toString() + QStringLiteral("  =  ") +
                       (query.value(1).isNull() ? QStringLiteral("?") : query.value(1).toString());
        const QString msg = query.value(2).toString();
        const qsizetype star = msg.indexOf(QLatin1Char('*'));
        if (star >= 0)
            line += QStringLiteral("  [") + msg.mid(star + 1, 200) + QStringLiteral("]");
        lines.append(line);
    }
    return lines;
}

TNamedIdList TEleDB::ReadNameList(int Kind)
{
    TNamedIdList list;
    // Kind 1 reads actionvars and 2 reads actionitem. Any other kind gives an empty list without a
    // query. Rows with a null name are left out.
    const QString table = Kind == 1   ? QStringLiteral("actionvars")
                          : Kind == 2 ? QStringLiteral("actionitem")
                                      : QString();
    if (table.isEmpty())
        return list;
    const QString name = isGerman() ? QStringLiteral("name  as nam") : QStringLiteral("name1 as nam");
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!DatabaseTrace::Exec(m_trace, query, QStringLiteral("select id, %1 from %2 order by id").arg(name, table))) {
        qCWarning(lcClientDb) << "cannot read the names of" << table << ":" << query.lastError().text();
        return list;
    }
    while (query.next()) {
        if (!query.value(1).isNull())
            list.append({query.value(1).toString(), query.value(0).toInt()});
    }
    return list;
}

QString TEleDB::GetActionItemMsg(int Id)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    // Returns an empty string when the statement fails or no row with a non-null msg has the id.
    if (!DatabaseTrace::Exec(m_trace, query,
                             QStringLiteral("select msg from actionitem where msg is not null and id=?"), {Id}) ||
        !query.next())
        return QString();
    return query.value(0).toString();
}

// Takes the text after the first "*" of the message and cuts it at the markers P0:, P1: and so on;
// for example, "P0:10P1:abcP2:x" gives "10", "abc" and "x". Each value runs to the next marker,
// and the last one takes up to 300 characters. Empty values are dropped, and the walk stops at the
// first n for which P(n+1): is missing.
QStringList TEleDB::ReadActionParams(int Id)
{
    QStringList list;
    const QString msg = GetActionItemMsg(Id);
    const qsizetype star = msg.indexOf(QLatin1Char('*'));
    QString text = star < 0 ? QString() : msg.mid(star + 1);
    if (text.isEmpty())
        return list;
    for (int n = 0;; ++n) {
        const QString a = QStringLiteral("P%1:").arg(n);
        const QString b = QStringLiteral("P%1:").arg(n + 1);
        const qsizetype posA = text.indexOf(a);
        const qsizetype posB = text.indexOf(b);
        if (posA >= 0) {
            const qsizetype start = posA + a.size();
            QString value;
            if (posB >= start) {
                value = text.mid(start, posB - start);
                // The text is cut to start at the next marker, so later searches find that marker
                // first.
                text = text.mid(posB);
            } else {
                value = text.mid(start, 300);
            }
            if (!value.isEmpty())
                list.append(value);
        }
        if (posB < 0)
            break;
    }
    return list;
}

// IdFilter is a comma list such as "3, 7", and a blank filter means every variable. Parts that are
// not numbers are skipped, so a non-blank filter without any number selects nothing. A null name
// shows as "ID-3", and an item is checked when v_value is above 0.
QList<TActionVarItem> TEleDB::FillActionVarList(const QString& IdFilter)
{
    QList<TActionVarItem> items;
    QList<int> ids;
    for (const QString& part : IdFilter.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int id = 0;
        if (ClientConvert::tryStrToInt(part.trimmed(), id))
            ids.append(id);
    }
    const bool all = IdFilter.trimmed().isEmpty();
    QSqlQuery query(database());
    query.setForwardOnly(true);
    const QString sql = isGerman() ? QStringLiteral("select id, name  as nam, v_value from actionvars")
                                   : QStringLiteral("select id, name1 as nam, v_value from actionvars");
    if (!DatabaseTrace::Exec(m_trace, query, sql)) {
        qCWarning(lcClientDb) << "cannot read the action variables:" << query.lastError().text();
        return items;
    }
    while (query.next()) {
        const int id = query.value(0).toInt();
        if (!all && !ids.contains(id))
            continue;
        TActionVarItem item;
        item.Id = id;
        item.Text = query.value(1).isNull() ? QStringLiteral("ID-%1").arg(id) : query.value(1).toString();
        item.Checked = query.value(2).toInt() > 0;
        items.append(item);
    }
    return items;
}

// Only items with the row's id that are not buttons change. Items whose id has no row keep their
// state.
void TEleDB::RefreshActionVarChecks(QList<TActionVarItem>& Items)
{
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!DatabaseTrace::Exec(m_trace, query, QStringLiteral("select id, v_value from actionvars"))) {
        qCWarning(lcClientDb) << "cannot read the action variable values:" << query.lastError().text();
        return;
    }
    while (query.next()) {
        const int id = query.value(0).toInt();
        // Here any value other than 0 counts as on.
        const bool on = query.value(1).toInt() != 0;
        for (TActionVarItem& item : Items) {
            if (item.Id == id && !item.Button)
                item.Checked = on;
        }
    }
}

// --- Event list ---------------------------------------------------------------

QString TEleDB::eventListSql() const
{
    // Uses the language stored by LoadTexts. The bound values follow the order of the "?" marks:
    // port, bus, lift and start time, then the class bound when a filter adds its condition.
    const bool german = m_eventListGerman;
    QString sql = QStringLiteral("SELECT   EL.EVENT_TS,") +
                  (german ? QStringLiteral("EC.NAME") : QStringLiteral("EC.NAME1")) +
                  QStringLiteral(" AS EVENTCLASSNAME,ES.CRITICAL,EL.EVENT_ID,") +
                  (german ? QStringLiteral("ES.NAME AS EVENTNAME,EL.ETAGE,EL.SIGVIRT,EL.SIGREAL,EL.INFO,ES.DESCR AS "
                                           "EVENTDESCRIPTION")
                          : QStringLiteral("ES.NAME1 AS EVENTNAME,EL.ETAGE,EL.SIGVIRT,EL.SIGREAL,EL.INFO,ES.DESCR1 AS "
                                           "EVENTDESCRIPTION")) +
                  QStringLiteral(" FROM     EVENTLIST EL, EVENTS ES, EVENTCLASS EC"
                                 " WHERE    EL.PORT=? AND"
                                 " EL.BUSID=? AND"
                                 " EL.LLI=? AND"
                                 " EL.EVENT_TS>=? AND"
                                 " ES.ID=EL.EVENT_ID AND"
                                 " EC.ID=ES.CLASSID");
    // VktEvents keeps the classes above the bound and ZarnEvents those up to it. None adds no
    // condition.
    if (m_classFilter == TEventClassFilter::VktEvents)
        sql += QStringLiteral(" AND ES.CLASSID>?");
    else if (m_classFilter == TEventClassFilter::ZarnEvents)
        sql += QStringLiteral(" AND ES.CLASSID<=?");
    return sql + QStringLiteral(" ORDER BY EL.EVENT_TS");
}

QVariantList TEleDB::eventListValues() const
{
    // A date before every stored event stands for "from the beginning".
    const QDateTime from = m_fromDate.isValid() ? m_fromDate : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    QVariantList values{m_port, m_busId, m_lli, from};
    // One more value, for the "?" that eventListSql adds with a class filter.
    if (m_classFilter != TEventClassFilter::None)
        values.append(2);
    return values;
}

// On failure the model is emptied rather than left on an old result. On success, fixed captions
// cover at most ten columns.
bool TEleDB::openEventListQuery(QSqlQueryModel& model) const
{
    QSqlQuery query(database());
    if (!DatabaseTrace::Exec(m_trace, query, eventListSql(), eventListValues())) {
        qCWarning(lcClientDb) << "cannot read the event list:" << query.lastError().text();
        emptyModel(model);
        return false;
    }
    // The model keeps the query from now on, and with it the driver's result; this is why
    // Disconnect empties the model first.
    model.setQuery(std::move(query));
    const char* labels[] = {"Datum", "Typ", "Kritisch", "Code", "Name", "Etage", "Virt", "Real", "Info", "Information"};
    for (int column = 0; column < model.columnCount() && column < int(std::size(labels)); ++column)
        model.setHeaderData(column, Qt::Horizontal, QString::fromLatin1(labels[column]));
    return true;
}

void TEleDB::OpenEventList(int Lli)
{
    // The old query is released before the new one runs.
    emptyModel(*m_eventList);
    m_lli = Lli;
    m_eventListOpen = openEventListQuery(*m_eventList);
}

void TEleDB::OpenEventListFrom(int Lli, const QDateTime& FromDate)
{
    m_fromDate = FromDate;
    // Passing -1 keeps the current lift.
    OpenEventList(Lli == -1 ? m_lli : Lli);
}

void TEleDB::RefreshEventList()
{
    // Does nothing for a closed list. A refresh that fails marks the list closed, so later
    // refreshes skip it until the next OpenEventList.
    if (m_eventListOpen)
        m_eventListOpen = openEventListQuery(*m_eventList);
}

void TEleDB::RefreshEventListOf(int Lli)
{
    if (Lli == m_lli)
        RefreshEventList();
}

void TEleDB::DeleteEventList()
{
    // Deletes every event of the current port, bus and lift, then reads the emptied list again.
    ExecSQL(QStringLiteral("DELETE FROM EVENTLIST WHERE PORT=? AND BUSID=? AND LLI=?"), {m_port, m_busId, m_lli});
    RefreshEventList();
}

void TEleDB::SetEventClassFilter(TEventClassFilter Filter)
{
    m_classFilter = Filter;
    RefreshEventList();
}

void TEleDB::PreparePrint()
{
    // Fills the separate print model with the same statement and values; the open state of the
    // event list is untouched.
    emptyModel(*m_print);
    openEventListQuery(*m_print);
}

// --- Recording list -----------------------------------------------------------

TRecordTable* TEleDB::q_recordinglist() const
{
    return m_recordingList.get();
}

// Invalid times and a null lift list keep the values of the previous call, so a call with none of
// them reads the same view again.
bool TEleDB::OpenRecordingList(const QStringList* LliList, const QDateTime& TsFrom, const QDateTime& TsTo,
                               QString* error)
{
    if (TsFrom.isValid())
        m_tsFrom = TsFrom;
    if (TsTo.isValid())
        m_tsTo = TsTo;
    if (LliList)
        m_lliList = *LliList;
    m_recordingList->CloseQuery();

    // Port, bus and the time range come first, in the order of their "?" marks.
    QString where = QStringLiteral(" WHERE PORT=? AND BUSID=? AND REC_TS>=? AND REC_TS<=?");
    QVariantList values{m_port, m_busId, m_tsFrom, m_tsTo};
    // The lifts of the view: one more condition, so a row must belong to one of them.
    QStringList lifts;
    // For example, lifts "3" and "5" add " AND ((LLI=?) OR (LLI=?))" and the values 3 and 5.
    // Entries that are not numbers are skipped with a warning. With no valid lift, every lift of
    // the bus is read.
    for (const QString& entry : std::as_const(m_lliList)) {
        int lli = 0;
        if (!ClientConvert::tryStrToInt(entry.trimmed(), lli)) {
            qCWarning(lcClientDb) << "recording list: lift id" << entry << "is not a number";
            continue;
        }
        lifts.append(QStringLiteral("(LLI=?)"));
        values.append(lli);
    }
    if (!lifts.isEmpty())
        where += QStringLiteral(" AND (") + lifts.join(QStringLiteral(" OR ")) + QStringLiteral(")");

    const QString sql =
        QStringLiteral("SELECT REC_TS,LLI,REC_TXT FROM RECORDINGLIST") + where + QStringLiteral(" ORDER BY REC_TS");
    // The count uses the same condition and values, so it counts the rows the SELECT would return.
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM RECORDINGLIST") + where;
    const QString caption = QCoreApplication::translate("uEleDb", "Fetching Recording-Records");
    const bool ok = m_recordingList->Open(
        database(), m_trace, sql, countSql, values, m_fetchAll,
        [this, caption](int fetched) {
            if (m_ui)
                m_ui->RecordingFetchProgress(caption, fetched);
        },
        error);
    if (!ok)
        qCWarning(lcClientDb) << "cannot read the recording list";
    // The UI is told even when the open failed, and then the total is 0.
    if (m_ui) {
        m_ui->RecordingListShown();
        m_ui->RecordingListOpened(m_recordingList->TotalCount());
    }
    return ok;
}

void TEleDB::CloseRecordingList()
{
    // Also clears the stored lifts, unlike CloseRecordingFile, which keeps the database list and
    // its lifts.
    m_recordingList->CloseQuery();
    m_kbmRecordingList->Clear();
    m_kbmRecordingListFiltered->Clear();
    m_kbmFile->Clear();
    m_lliList.clear();
}

void TEleDB::CloseRecordingFile()
{
    m_kbmRecordingList->Clear();
    m_kbmRecordingListFiltered->Clear();
    m_kbmFile->Clear();
}

void TEleDB::SetFetchAll(bool Value)
{
    m_fetchAll = Value;
}

bool TEleDB::ExportRecordingList(const QString& FileName, const std::function<bool(int)>& OnProgress, QString* error)
{
    // Reads every remaining row first, so the file holds the whole list and not only what the grid
    // has fetched.
    m_recordingList->FetchAllRows();
    m_kbmRecordingList->Clear();
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        setError(error, file.errorString());
        qCWarning(lcClientDb) << "cannot create" << FileName << ":" << file.errorString();
        return false;
    }
    // Quotes inside a text are doubled, so the playback reads the row back whole.
    const auto quoted = [](const QString& text) {
        // For example, ab"c is written as "ab""c".
        return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    const TRecordTable& rows = *m_recordingList;
    for (int n = 0; n < rows.RecordCount(); ++n) {
        // One line per row: three quoted fields ended by CR LF, written as Windows-1252.
        const QString line = quoted(TRecordTable::TimestampText(rows.TimestampValue(n))) + QLatin1Char(',') +
                             quoted(QString::number(rows.Lli(n))) + QLatin1Char(',') +
                             quoted(rows.FieldText(n, TRecordTable::REC_TXT)) + QStringLiteral("\r\n");
        // A failed write stops the export with the file's error text.
        if (file.write(Win1252::fromUnicode(line)) < 0) {
            setError(error, file.errorString());
            return false;
        }
        // OnProgress gets the number of rows written so far. Returning true stops the export
        // early, and that still counts as success.
        if (OnProgress && OnProgress(n + 1))
            break;
    }
    file.close();
    return true;
}

void TEleDB::OnCalcField_Recordinglist(const QString& RecTxt, TRecCalcFields& Fields)
{
    // The fields are reset first, so a row that matches no decoder ends with empty fields.
    Fields = TRecCalcFields();
    const QString& text = RecTxt;
    if (text.contains(QLatin1String("MSG_VKTREC"))) {
        // "MSG_VKTREC <hex record> <state text>": the record is the second word.
        const QStringList words = text.split(QLatin1Char(' '));
        // A row without a second word, or with two blanks after its first word, is left without
        // fields.
        if (words.size() < 2 || words.at(1).isEmpty())
            return;
        QString decoded;
        RecordHexToText(words.at(1), decoded);
        // The leading time of the record ("hh:mm:ss.zzz =>") goes.
        Fields.RecExt3 = decoded.mid(15, 1000);
        return;
    }
    // Rows of neither kind keep empty fields.
    if (!text.contains(QLatin1String("MON MSG_")))
        return;
    // The character at index 8 follows "MSG_" when the row begins with "MON MSG_". For example, a
    // row beginning "MON MSG_C" goes to decodeCar. Any other character leaves the fields empty.
    switch (text.size() >= 9 ? text.at(8).unicode() : 0) {
    case 'B':
        decodeBrief(text, Fields);
        break;
    case 'C':
        decodeCar(text, Fields);
        break;
    case 'D':
        decodeDoor(text, Fields);
        break;
    default:
        break;
    }
}

// Each line has the form "flags,field,mask". A first flag of "1" requires the field text to match
// mask; anything else requires a mismatch. A second flag of "O" or "o" makes it an OR line, which
// accepts the row at once when it holds, while any other line rejects the row at once when it
// fails. If neither happens, the last line's result counts, and an empty list gives false.
bool TEleDB::MatchFilterLines(const QStringList& Lines, const std::function<QString(const QString&)>& FieldText)
{
    bool result = false;
    for (const QString& line : Lines) {
        const qsizetype first = line.indexOf(QLatin1Char(','));
        const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(','), first + 1);
        const QString flags = first < 0 ? line : line.left(first);
        const QString field = first < 0 ? QString() : line.mid(first + 1, second < 0 ? -1 : second - first - 1);
        const QString mask = second < 0 ? QString() : line.mid(second + 1);
        const bool must = flags.size() >= 1 && flags.at(0) == QLatin1Char('1');
        const bool orLine = flags.size() >= 2 && flags.at(1).toUpper() == QLatin1Char('O');
        result = must == WildcardMatch(FieldText(field), mask, false);
        if (orLine && result)
            return true;
        if (!orLine && !result)
            return false;
    }
    return result;
}

bool TEleDB::MatchFileFilter(const TRecordTable& Table, int Row) const
{
    // Applies the current m_fileFilter to one row of Table, reading its fields by name.
    return MatchFilterLines(m_fileFilter, [&](const QString& field) { return Table.FieldText(Row, field); });
}

// --- Schedules ----------------------------------------------------------------

QString TEleDB::DayMaskToText(int Mask, const QString& DayNames)
{
    // Bit n picks the n-th name, so mask 5 with the English names gives "Mon,Wed". Bits from 7 up,
    // and names after the seventh, are ignored.
    const QStringList names = DayNames.split(QLatin1Char(','));
    QStringList chosen;
    for (int day = 0; day < 7 && day < names.size(); ++day) {
        if (Mask & (1 << day))
            chosen.append(names.at(day));
    }
    return chosen.join(QLatin1Char(','));
}

// --- The global module ----------------------------------------------------------

TEleDB* CreateEleDB()
{
    // Only one instance is made. The first call also registers LoadTexts as the reload of the
    // database texts.
    if (!EleDB) {
        EleDB = new TEleDB;
        SetDatabaseTextsReload([] {
            if (EleDB)
                EleDB->LoadTexts();
        });
    }
    return EleDB;
}

void FreeEleDB()
{
    // The hook is removed before the instance is deleted, so no reload reaches a deleted object.
    SetDatabaseTextsReload({});
    delete EleDB;
    EleDB = nullptr;
}

} // namespace client
