// The call statistics of the client's data module: grouped CALLLIST queries of
// one lift or group turned into chart figures, and the deletion of calls.
#include "client/core/database/TEleDB.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <optional>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "client/core/database/DatabaseTrace.h"

namespace client {

namespace {

// The floor names cover floors 0..63, the controllers of a group A..H.
constexpr int MaxFloors = 64;
// Sizes the per-controller counts of chart kind 5; a CALL_VKT outside 0..7 is skipped, and bar
// number n gets the letter 'A' + n.
constexpr int MaxControllers = 8;
// The left axis keeps at least this maximum while the counts stay small.
constexpr double MinLeftAxisMaximum = 20;
// Added to M when the left axis follows it: an M of 37 gives a maximum of 47.
constexpr double LeftAxisMargin = 10;

// What every statement of one fill shares: the connection, the trace, the date condition with its
// two values, the key values and where the error text goes. The date values are bound before the
// keys because the date condition stands before the key condition in every statement.
struct StatementRunner
{
    QSqlDatabase db;
    DatabaseTrace* trace = nullptr;
    QString dateCondition;
    QVariantList dateValues;
    QVariantList keys;
    QString* error = nullptr;

    // Runs head + date condition + tail with the date values and then the keys
    // bound, and calls row() for every row in the statement's order.
    bool run(const QString& head, const QString& tail, const std::function<void(const QSqlQuery&)>& row) const
    {
        QSqlQuery query(db);
        // The rows are read once, front to back, so the query need not keep them for scrolling
        // back.
        query.setForwardOnly(true);
        const QString sql = head + dateCondition + tail;
        // On a refusal no row callback runs; the text reaches error only when the caller gave one,
        // and the statement is logged with it.
        if (!DatabaseTrace::Exec(trace, query, sql, dateValues + keys)) {
            if (error)
                *error = query.lastError().text();
            qCWarning(lcClientDb) << "call statistics refused:" << sql << ":" << query.lastError().text();
            return false;
        }
        while (query.next())
            row(query);
        return true;
    }
};

// Three marks, bound to port, bus id and lift from StatementRunner::keys; LiftAndGroupKeys has a
// fourth, which is why FillCallStatistic appends LandingGroup only when it picks that text.
const QString Keys = QStringLiteral("PORT=? AND BUSID=? AND LLI=?");
// A group lift's landing calls: those of its own and those the recorder keeps
// under its group's id.
const QString LiftAndGroupKeys = QStringLiteral("PORT=? AND BUSID=? AND (LLI=? OR LLI=?)");
// Kinds 1..5 count landing calls; kinds 6 and 7 count car calls (CALL_TYPE=4) and never take the
// group.
constexpr int LastLandingKind = 5;

// Whole seconds of an average the database gives.
double wholeSeconds(const QVariant& value)
{
    // Cuts toward zero, so an average of 12.8 s draws as 12; a null average gives 0.
    return std::trunc(value.toDouble());
}

// One fill of a chart: what every chart kind draws with, and M, the largest
// figure the left axis follows.
struct CallChartFill
{
    // These are references to locals of FillCallStatistic, so a fill lives only for that call.
    const StatementRunner& runner;
    const QString& keys;
    TCallChart& chart;
    const QStringList& floorNames;
    // Already bounded to 0..64 by FillCallStatistic.
    int floors = 0;
    // Starts at 0, so a fill without rows leaves M at 0.
    double maximum = 0;

    // Runs head + date condition + keys + tail.
    bool run(const QString& head, const QString& tail, const std::function<void(const QSqlQuery&)>& row) const
    {
        // The statement reads head, date condition, key condition, tail, the same order in which
        // the date values and keys are bound.
        return runner.run(head, keys + tail, row);
    }

    // A floor number from the database names a floor only within the 64 names.
    QString floorName(int floor) const
    {
        // Also guards against a name list shorter than 64; any floor without a name gets an empty
        // label.
        return floor >= 0 && floor < MaxFloors && floor < floorNames.size() ? floorNames.at(floor) : QString();
    }

    // Series indexes come from CALL_TYPE - 1, so type 1 goes to series 0 and type 2 to series 1;
    // an index outside the chart's series is dropped without notice.
    void addPoint(int series, double x, std::optional<double> y, const QString& label)
    {
        if (series >= 0 && series < chart.Series.size())
            chart.Series[series].Points.append(TChartPoint{x, y, label});
    }

    // M only grows during a fill; the kinds decide which of their figures feed it.
    void takeMaximum(double value) { maximum = qMax(maximum, value); }

    // Every floor gets its place on the axis in all three series, drawn or not.
    void prepareFloorAxis()
    {
        chart.BottomAxisLabels = true;
        chart.XIsTimeOfDay = false;
        // With 10 floors this gives 30; with 0 floors it gives 0, which means all points.
        chart.PointsPerPage = floors * 3;
        // The query rows later append their own points; these placeholders are not replaced, so a
        // floor with calls has a point without Y and one with Y at the same X.
        for (int series = 0; series < 3; ++series) {
            chart.Series[series].Points.clear();
            for (int floor = 0; floor < floors; ++floor)
                addPoint(series, floor, std::nullopt, floorName(floor));
        }
    }

    // Only the first seriesCount series are cleared; the others keep what an earlier fill put
    // there.
    void prepareTimeAxis(int seriesCount)
    {
        chart.BottomAxisLabels = false;
        chart.XIsTimeOfDay = true;
        chart.PointsPerPage = 0;
        for (int series = 0; series < seriesCount; ++series)
            chart.Series[series].Points.clear();
    }

    // One labelled bar per number from 0 up, in series 0.
    void prepareBars()
    {
        chart.BottomAxisLabels = true;
        chart.XIsTimeOfDay = false;
        chart.PointsPerPage = 0;
        chart.Series[0].Points.clear();
    }
};

// The first statement splits up (type 1) and down (type 2) calls into series 0 and 1, the second
// counts types 1..3 together into series 2; only the totals feed M. Through && the second
// statement runs only if the first succeeded.
bool fillLandingCallsPerFloor(CallChartFill& fill)
{
    fill.prepareFloorAxis();
    return fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR, CALL_TYPE FROM CALLLIST WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                   "CALL_FLOOR,CALL_TYPE"),
                    [&](const QSqlQuery& q) {
                        const int floor = q.value(1).toInt();
                        fill.addPoint(q.value(2).toInt() - 1, floor, q.value(0).toDouble(), fill.floorName(floor));
                    }) &&
           fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR FROM CALLLIST WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_FLOOR ORDER BY CALL_FLOOR"),
                    [&](const QSqlQuery& q) {
                        const int floor = q.value(1).toInt();
                        const double count = q.value(0).toDouble();
                        fill.addPoint(2, floor, count, fill.floorName(floor));
                        fill.takeMaximum(count);
                    });
}

// Like the per-floor chart, but X is the hour CALLHOUR_SET gives, e.g. 14 for the calls set
// between 14:00 and 15:00.
bool fillLandingCallsPerHour(CallChartFill& fill)
{
    fill.prepareTimeAxis(3);
    return fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_TYPE,CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALLHOUR_SET,CALL_TYPE ORDER BY "
                                   "CALLHOUR_SET,CALL_TYPE"),
                    [&](const QSqlQuery& q) {
                        fill.addPoint(q.value(1).toInt() - 1, q.value(2).toInt(), q.value(0).toDouble(), QString());
                    }) &&
           fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALLHOUR_SET ORDER BY CALLHOUR_SET"),
                    [&](const QSqlQuery& q) {
                        const double count = q.value(0).toDouble();
                        fill.addPoint(2, q.value(1).toInt(), count, QString());
                        fill.takeMaximum(count);
                    });
}

// The minimum and maximum columns are asked for but not drawn.
bool fillWaitingTimePerFloor(CallChartFill& fill)
{
    // Here M follows the up and down averages only; the averages over all landing calls in series
    // 2 do not feed it.
    fill.prepareFloorAxis();
    return fill.run(QStringLiteral("SELECT CALL_FLOOR, CALL_TYPE,AVG(CALL_TIME) as AVG_CALLTIME, MIN(CALL_TIME) as "
                                   "MIN_CALLTIME, MAX(CALL_TIME) as MAX_CALLTIME FROM CALLLIST WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                   "CALL_FLOOR,CALL_TYPE"),
                    [&](const QSqlQuery& q) {
                        const int floor = q.value(0).toInt();
                        const double average = wholeSeconds(q.value(2));
                        fill.addPoint(q.value(1).toInt() - 1, floor, average, fill.floorName(floor));
                        fill.takeMaximum(average);
                    }) &&
           fill.run(QStringLiteral("SELECT CALL_FLOOR, AVG(CALL_TIME) as AVG_CALLTIME, MIN(CALL_TIME) as "
                                   "MIN_CALLTIME, MAX(CALL_TIME) as MAX_CALLTIME FROM CALLLIST WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_FLOOR ORDER BY CALL_FLOOR"),
                    [&](const QSqlQuery& q) {
                        const int floor = q.value(0).toInt();
                        // Column 1 is the average, since this statement selects no CALL_TYPE.
                        fill.addPoint(2, floor, wholeSeconds(q.value(1)), fill.floorName(floor));
                    });
}

bool fillWaitingTimePerTimeOfDay(CallChartFill& fill)
{
    fill.prepareTimeAxis(1);
    return fill.run(QStringLiteral("SELECT AVG(CALL_TIME) as AVG_CALLTIME,CALLHOUR_SET, CALLMIN_SET FROM "
                                   "CALLLIST_HOUR WHERE "),
                    QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALLHOUR_SET,CALLMIN_SET ORDER "
                                   "BY CALLHOUR_SET,CALLMIN_SET"),
                    [&](const QSqlQuery& q) {
                        const double average = wholeSeconds(q.value(0));
                        // Hour plus minutes as a fraction: hour 8, minute 30 gives 8.5.
                        fill.addPoint(0, q.value(1).toInt() + q.value(2).toInt() / 60.0, average, QString());
                        fill.takeMaximum(average);
                    });
}

// A controller without calls below the highest one with calls still gets its bar.
bool fillLandingCallsPerAnsweringLift(CallChartFill& fill)
{
    // Eight zero counts, one per controller number 0..7.
    fill.prepareBars();
    QList<double> counts(MaxControllers, 0);
    int highest = -1;
    const bool ok = fill.run(QStringLiteral("SELECT CALL_VKT, COUNT(*) as CALL_COUNT FROM CALLLIST WHERE "),
                             QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_VKT ORDER BY CALL_VKT"),
                             [&](const QSqlQuery& q) {
                                 // Calls without an answering controller have no bar.
                                 if (q.value(0).isNull())
                                     return;
                                 const int controller = q.value(0).toInt();
                                 if (controller < 0 || controller >= MaxControllers)
                                     return;
                                 counts[controller] = q.value(1).toDouble();
                                 highest = qMax(highest, controller);
                             });
    // Rows only for controllers 0 and 2 give three bars, "VKT-A", "VKT-B" with 0 and "VKT-C"; no
    // rows give no bars. A refused statement read no rows, so it adds none.
    for (int controller = 0; controller <= highest; ++controller)
        fill.addPoint(0, controller, counts.at(controller),
                      QStringLiteral("VKT-") + QLatin1Char(char('A' + controller)));
    return ok;
}

// A floor without calls below the highest one with calls still gets its bar.
bool fillCarCallsPerFloor(CallChartFill& fill)
{
    // Sixty-four zero counts, one per floor number; rows for floors outside 0..63 are skipped.
    fill.prepareBars();
    QList<double> counts(MaxFloors, 0);
    int highest = -1;
    const bool ok =
        fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR, CALL_TYPE FROM CALLLIST WHERE "),
                 QStringLiteral(" AND CALL_TYPE=4 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                "CALL_FLOOR,CALL_TYPE"),
                 [&](const QSqlQuery& q) {
                     const int floor = q.value(1).toInt();
                     if (floor < 0 || floor >= MaxFloors)
                         return;
                     const double count = q.value(0).toDouble();
                     counts[floor] = count;
                     highest = qMax(highest, floor);
                     fill.takeMaximum(count);
                 });
    // Bars run from floor 0 to the highest floor with car calls, labelled with the floor names.
    for (int floor = 0; floor <= highest; ++floor)
        fill.addPoint(0, floor, counts.at(floor), fill.floorName(floor));
    return ok;
}

// Car calls per hour of the day, in series 0 only.
bool fillCarCallsPerHour(CallChartFill& fill)
{
    fill.prepareTimeAxis(1);
    return fill.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT,CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                    QStringLiteral(" AND CALL_TYPE=4 GROUP BY CALLHOUR_SET ORDER BY CALLHOUR_SET"),
                    [&](const QSqlQuery& q) {
                        const double count = q.value(0).toDouble();
                        fill.addPoint(0, q.value(1).toInt(), count, QString());
                        fill.takeMaximum(count);
                    });
}

struct CallChartKind
{
    // Each fill clears its axis itself and returns false as soon as a statement is refused.
    bool (*fill)(CallChartFill&);
    // The left axis follows M; the bars of the answering lifts keep theirs.
    bool followsMaximum;
};

// Indexed by chart kind - 1.
constexpr CallChartKind CallChartKinds[] = {
    {fillLandingCallsPerFloor, true},          // 1
    {fillLandingCallsPerHour, true},           // 2
    {fillWaitingTimePerFloor, true},           // 3
    {fillWaitingTimePerTimeOfDay, true},       // 4
    {fillLandingCallsPerAnsweringLift, false}, // 5
    {fillCarCallsPerFloor, true},              // 6
    {fillCarCallsPerHour, true},               // 7
};

} // namespace

// A Kind outside 1..7 only counts a redraw and returns true, leaving the points and the left axis
// as they were.
bool TEleDB::FillCallStatistic(int Kind, int Lli, TCallChart& Chart, const QDateTime& FromDate, const QDateTime& ToDate,
                               int FloorCount, const QStringList& FloorNames, QString* error, int LandingGroup)
{
    if (Kind < 1 || Kind > int(std::size(CallChartKinds))) {
        ++Chart.Redraws;
        return true;
    }
    // The caller may have shortened Series; three are restored so that indexes 0..2 exist for
    // every kind.
    while (Chart.Series.size() < 3)
        Chart.Series.append(TChartSeries());

    StatementRunner runner;
    runner.db = database();
    runner.trace = m_trace;
    runner.error = error;
    // The group counts only for landing kinds, only when one is given and only when it differs
    // from the lift itself: kind 6 with group 3 still uses the lift alone.
    const bool withGroup = Kind <= LastLandingKind && LandingGroup >= 0 && LandingGroup != Lli;
    // Port, bus, lift and then group, in the order of the marks of Keys or LiftAndGroupKeys.
    runner.keys = {m_port, m_busId, Lli};
    if (withGroup)
        runner.keys.append(LandingGroup);
    if (FromDate.isValid()) {
        // From midnight of the first day up to the very moment of ToDate.
        runner.dateCondition = QStringLiteral("call_set>=? AND call_set<=? AND ");
        // A FromDate at 15:20 still starts the range at 00:00 of that day.
        runner.dateValues = {QDateTime(FromDate.date(), QTime(0, 0)), ToDate};
    }

    const CallChartKind& kind = CallChartKinds[Kind - 1];
    CallChartFill fill{runner, withGroup ? LiftAndGroupKeys : Keys, Chart, FloorNames,
                       qBound(0, FloorCount, MaxFloors)};
    // On a refusal Redraws and LeftAxisMaximum stay unchanged, while the points filled so far
    // remain.
    if (!kind.fill(fill))
        return false;

    if (kind.followsMaximum) {
        // M 15 with a current maximum of 47 gives 20; M 15 with a current 0 gives 25, since 15
        // exceeds 0; M 0 with current 0 gives 20; M 30 gives 40.
        if (fill.maximum <= MinLeftAxisMaximum && fill.maximum <= Chart.LeftAxisMaximum)
            Chart.LeftAxisMaximum = MinLeftAxisMaximum;
        else
            Chart.LeftAxisMaximum = fill.maximum + LeftAxisMargin;
    }
    // Counted only after a successful fill or an unknown kind.
    ++Chart.Redraws;
    return true;
}

// Landing calls are types 1..3, car calls type 4; with both flags every call of the bus goes, of
// any type, and with neither nothing runs.
void TEleDB::DeleteCalls(bool CarCalls, bool LandingCalls, const QDate& UpTo)
{
    QString sql;
    if (CarCalls && LandingCalls)
        sql = QStringLiteral("DELETE FROM CALLLIST WHERE PORT=? AND BUSID=?");
    else if (CarCalls)
        sql = QStringLiteral("DELETE FROM CALLLIST WHERE PORT=? AND BUSID=? AND CALL_TYPE=4");
    else if (LandingCalls)
        sql = QStringLiteral("DELETE FROM CALLLIST WHERE PORT=? AND BUSID=? AND CALL_TYPE BETWEEN 1 AND 3");
    else
        return;
    // The bus of SetBus; other ports and buses keep their calls.
    QVariantList values{m_port, m_busId};
    if (UpTo.isValid()) {
        // The whole day UpTo, up to its last fraction of a second.
        sql += QStringLiteral(" AND CALL_SET<?");
        // Strictly before midnight of the next day, so a call set at exactly that midnight stays.
        values.append(QDateTime(UpTo.addDays(1), QTime(0, 0)));
    }
    // DeleteCalls returns nothing, so a refused delete reaches the caller only through ExecSQL's
    // log.
    ExecSQL(sql, values);
}

} // namespace client
