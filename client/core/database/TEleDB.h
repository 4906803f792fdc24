#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "client/core/recording/IRecEventNames.h"
#include "client/core/database/TRecFilter.h"

class QSqlDatabase;
class QSqlQueryModel;

namespace client {

class DatabaseTrace;
class TRecordTable;
class TRecordingQuery;
class TSchedTable;

Q_DECLARE_LOGGING_CATEGORY(lcClientDb)

// A name with the id it belongs to.
struct TNamedId
{
    QString Name;
    int Id = 0;
};
using TNamedIdList = QList<TNamedId>;

// One entry of an action-variable list: an action variable, or, in the main
// window's list, an action button ("caption;command"). A variable's name may
// hold a ";" too: the kind is told by Button, never by the text.
struct TActionVarItem
{
    QString Text;
    int Id = 0;
    bool Checked = false;
    bool Button = false;
};

// The decoded fields of a recording row.
struct TRecCalcFields
{
    QString RecExt;
    QString RecExt2;
    QString RecExt3;
};

// One point of a chart series; a point without a value keeps its place and label.
struct TChartPoint
{
    double X = 0;
    std::optional<double> Y;
    QString Label;
};

struct TChartSeries
{
    QList<TChartPoint> Points;
};

// The figures of one call statistics chart, as plain data for the statistics
// window to draw. Series 0: landing calls up, 1: landing calls down, 2: all
// landing calls; charts with one series use series 0.
struct TCallChart
{
    QList<TChartSeries> Series = QList<TChartSeries>(3);
    // The bottom axis shows the point labels (floor names) rather than numbers.
    bool BottomAxisLabels = false;
    // Points shown per page of the bottom axis; 0 = all.
    int PointsPerPage = 0;
    // X is a time of day in hours (8.5 = 08:30) rather than a number.
    bool XIsTimeOfDay = false;
    // Maximum of the left axis: read as the chart's current one, set by the fill.
    double LeftAxisMaximum = 0;
    // Counts the fills that asked for a redraw.
    int Redraws = 0;
};

// What the database module asks of the windows while it opens the recording list.
class TEleDbUi
{
public:
    virtual ~TEleDbUi() = default;

    // The recording list was opened: the playback window hides its file, save and
    // controller-recording bars and enables "Save to File".
    virtual void RecordingListShown() = 0;
    // After the recording list opened: the main window's counter (tag and caption
    // "0 / <count>") and its track bar range 0 .. count.
    virtual void RecordingListOpened(int RecordCount) = 0;
    // Progress while all rows are fetched, with the caption "Fetching Recording-Records".
    virtual void RecordingFetchProgress(const QString& Caption, int Fetched) = 0;
};

// The client's data module: reads what the server and the recorder wrote (events,
// event and action names, recordings, schedules, calls) for the bus of the open
// project, edits schedules, deletes events and calls on request and renumbers its
// bus. Every value reaches SQL as a bound parameter.
class TEleDB : public QObject, public IRecEventNames
{
    Q_OBJECT
public:
    static const QString EnglishDayNames;
    static const QString GermanDayNames;

    // Reads VktRecording.ini beside Skyvane.ini (or takes the built-in event list)
    // and [GENERAL] DBFetchAll of Skyvane.ini.
    explicit TEleDB(QObject* parent = nullptr);
    ~TEleDB() override;

    // --- Connection and keys ------------------------------------------------

    bool Connected() const { return m_connected; }
    int Port() const { return m_port; }
    int BusId() const { return m_busId; }
    int Lli() const { return m_lli; }
    QDateTime FromDate() const { return m_fromDate; }
    QDateTime TsFrom() const { return m_tsFrom; }
    QDateTime TsTo() const { return m_tsTo; }
    const QStringList& LliList() const { return m_lliList; }
    QString ConnectionName() const { return m_connectionName; }

    void SetUi(TEleDbUi* Ui) { m_ui = Ui; }
    // Every statement the module runs and its connects and disconnects.
    DatabaseTrace* Trace() const { return m_trace; }

    // Protocol is kept for the callers' sake: Database decides it (host:path over
    // TCP, a bare path embedded). False with the driver's text on failure.
    bool Connect(int Protocol, const QString& Database, const QString& User, const QString& Password,
                 QString* error = nullptr);
    void Disconnect();
    void SetBus(int Port, const QString& BusText);
    static int BusIdOf(const QString& Text);
    void RenumberBus(int Port, const QString& OldText, const QString& NewText);
    bool IsBusRecording(int Port, const QString& BusText) const;
    // Runs one statement in its own transaction; a refused one is rolled back and
    // only logged. Values are bound to the "?" marks in order.
    bool ExecSQL(const QString& Sql, const QVariantList& Values = {});
    // Texts of the current language: day names, event list statement, name lists,
    // captions of the lists.
    void LoadTexts();

    // --- Names --------------------------------------------------------------

    const TNamedIdList& CriticalEventNames() const { return m_criticalEventNames; }
    const TNamedIdList& EventNames() const { return m_eventNames; }
    const TNamedIdList& ActionVarNames() const { return m_actionVarNames; }
    const TNamedIdList& RecEventNames() const { return m_recEventNames; }
    const TNamedIdList& RecEventDescriptions() const { return m_recEventDescriptions; }
    const TRecFilter& RecFilter() const { return m_recFilter; }
    QString DayNames() const { return m_dayNames; }

    QString GetCriticalEventName(int Id) const;
    QString GetEventName(int Id) const;
    QString GetActionVarName(int Id) const;
    QString GetRecEventName(int Id) const override;
    // The lines of the action item memo.
    QStringList ListActionItems();
    // Kind 1: action variables; kind 2: action items.
    TNamedIdList ReadNameList(int Kind);
    QString GetActionItemMsg(int Id);
    QStringList ReadActionParams(int Id);
    // IdFilter: comma list of ids, empty = all.
    QList<TActionVarItem> FillActionVarList(const QString& IdFilter);
    void RefreshActionVarChecks(QList<TActionVarItem>& Items);

    // --- Event list ---------------------------------------------------------

    enum class TEventClassFilter { None, VktEvents, ZarnEvents };

    QSqlQueryModel* q_eventlist() const { return m_eventList.get(); }
    QSqlQueryModel* q_print() const { return m_print.get(); }
    void OpenEventList(int Lli);
    // Lli -1 keeps the current lift.
    void OpenEventListFrom(int Lli, const QDateTime& FromDate);
    void RefreshEventList();
    void RefreshEventListOf(int Lli);
    void DeleteEventList();
    // The error list's type buttons: controller events (classes above 2) or the
    // system's own (classes 1 and 2); reopens an open list.
    void SetEventClassFilter(TEventClassFilter Filter);
    TEventClassFilter EventClassFilter() const { return m_classFilter; }
    // q_print gets the event list's statement and values and opens.
    void PreparePrint();

    // --- Recording list -----------------------------------------------------

    TRecordTable* q_recordinglist() const;
    TRecordTable* kbm_recordinglist() const { return m_kbmRecordingList.get(); }
    TRecordTable* kbm_recordinglist_filtered() const { return m_kbmRecordingListFiltered.get(); }
    TRecordTable* kbm_file() const { return m_kbmFile.get(); }
    QStringList& FileFilter() { return m_fileFilter; }

    // A valid TsFrom or TsTo replaces the kept one, a given list replaces LliList.
    // False with the database's text when the rows cannot be read.
    bool OpenRecordingList(const QStringList* LliList, const QDateTime& TsFrom, const QDateTime& TsTo,
                           QString* error = nullptr);
    void CloseRecordingList();
    // "Close File": the loaded file's rows go, and with them the rows taken from
    // it by the pre-filter and the search, so that their memory is free again.
    void CloseRecordingFile();
    void SetFetchAll(bool Value);
    bool FetchAll() const { return m_fetchAll; }
    // Writes the open recording list as a recording text file. OnProgress gets the
    // rows written so far and returns true to stop.
    bool ExportRecordingList(const QString& FileName, const std::function<bool(int Count)>& OnProgress,
                             QString* error = nullptr);
    static void OnCalcField_Recordinglist(const QString& RecTxt, TRecCalcFields& Fields);
    // The record filter of kbm_file: the lines of FileFilter.
    bool MatchFileFilter(const TRecordTable& Table, int Row) const;
    // Filter lines "<flags>,<field>,<mask>" tested in order against a row whose
    // field texts FieldText gives.
    static bool MatchFilterLines(const QStringList& Lines, const std::function<QString(const QString&)>& FieldText);

    // --- Schedules ----------------------------------------------------------

    TSchedTable* q_sched1() const { return m_sched1.get(); }
    TSchedTable* q_sched2() const { return m_sched2.get(); }
    static QString DayMaskToText(int Mask, const QString& DayNames);

    // --- Call statistics ----------------------------------------------------

    // Fills Chart with the figures of one chart kind (1..7) for a lift or group.
    // FromDate invalid: no date range (else from midnight of FromDate up to
    // ToDate). FloorNames: the names of floors 0..63. A statement the database
    // refuses ends the fill with false; what was filled before stays.
    // LandingGroup: the group of a group lift, whose landing calls (kinds 1..5)
    // count for the lift too; -1 for none.
    bool FillCallStatistic(int Kind, int Lli, TCallChart& Chart, const QDateTime& FromDate, const QDateTime& ToDate,
                           int FloorCount, const QStringList& FloorNames, QString* error = nullptr,
                           int LandingGroup = -1);
    // Deletes the bus's calls of the chosen kinds; UpTo valid: only those set on or
    // before that day.
    void DeleteCalls(bool CarCalls, bool LandingCalls, const QDate& UpTo);

signals:
    void connectedChanged(bool Connected);

private:
    void CONNConnectedChanged(bool Connected);
    void readRecordingSettings();
    bool isGerman() const;
    QSqlDatabase database() const;
    void fillNameList(TNamedIdList& list, const QString& sql);
    bool openEventListQuery(QSqlQueryModel& model) const;
    QString eventListSql() const;
    QVariantList eventListValues() const;
    void applyRecordingLabels();

    QString m_connectionName;
    bool m_connected = false;
    int m_port = 0;
    int m_busId = 0;
    int m_lli = 0;
    QDateTime m_fromDate;
    QDateTime m_tsFrom;
    QDateTime m_tsTo;
    QStringList m_lliList;
    TNamedIdList m_criticalEventNames;
    TNamedIdList m_eventNames;
    TNamedIdList m_actionVarNames;
    TNamedIdList m_recEventNames;
    TNamedIdList m_recEventDescriptions;
    TRecFilter m_recFilter;
    QStringList m_fileFilter;
    QString m_dayNames;
    bool m_fetchAll = true;
    bool m_germanTexts = false;
    // The event list starts with the statement of language 1 (German) until LoadTexts runs.
    bool m_eventListGerman = true;
    bool m_eventListOpen = false;
    TEventClassFilter m_classFilter = TEventClassFilter::None;
    TEleDbUi* m_ui = nullptr;

    std::unique_ptr<QSqlQueryModel> m_eventList;
    std::unique_ptr<QSqlQueryModel> m_print;
    std::unique_ptr<TRecordingQuery> m_recordingList;
    std::unique_ptr<TRecordTable> m_kbmRecordingList;
    std::unique_ptr<TRecordTable> m_kbmRecordingListFiltered;
    std::unique_ptr<TRecordTable> m_kbmFile;
    std::unique_ptr<TSchedTable> m_sched1;
    std::unique_ptr<TSchedTable> m_sched2;
    DatabaseTrace* m_trace = nullptr;
};

// The one database module of the client; null until a project with a database
// opens.
extern TEleDB* EleDB;
// Creates EleDB when there is none (it then reloads its texts on every change of
// language) and returns it.
TEleDB* CreateEleDB();
// Disconnects and frees EleDB.
void FreeEleDB();

} // namespace client
