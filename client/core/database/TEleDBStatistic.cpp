// The call statistics of the client's data module: grouped CALLLIST queries of
// one lift or group turned into chart figures, and the deletion of calls.
#include "client/core/database/TEleDB.h"

#include <cmath>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "client/core/database/DatabaseTrace.h"

namespace client {

namespace {

// The floor names cover floors 0..63, the controllers of a group A..H.
constexpr int MaxFloors = 64;
constexpr int MaxControllers = 8;
// The left axis keeps at least this maximum while the counts stay small.
constexpr double MinLeftAxisMaximum = 20;
constexpr double LeftAxisMargin = 10;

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
        query.setForwardOnly(true);
        const QString sql = head + dateCondition + tail;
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

const QString Keys = QStringLiteral("PORT=? AND BUSID=? AND LLI=?");
// A group lift's landing calls: those of its own and those the recorder keeps
// under its group's id.
const QString LiftAndGroupKeys = QStringLiteral("PORT=? AND BUSID=? AND (LLI=? OR LLI=?)");
constexpr int LastLandingKind = 5;

// Whole seconds of an average the database gives.
double wholeSeconds(const QVariant& value)
{
    return std::trunc(value.toDouble());
}

} // namespace

bool TEleDB::FillCallStatistic(int Kind, int Lli, TCallChart& Chart, const QDateTime& FromDate, const QDateTime& ToDate,
                               int FloorCount, const QStringList& FloorNames, QString* error, int LandingGroup)
{
    if (Kind < 1 || Kind > 7) {
        ++Chart.Redraws;
        return true;
    }
    while (Chart.Series.size() < 3)
        Chart.Series.append(TChartSeries());

    StatementRunner runner;
    runner.db = database();
    runner.trace = m_trace;
    runner.error = error;
    const bool withGroup = Kind <= LastLandingKind && LandingGroup >= 0 && LandingGroup != Lli;
    const QString& keys = withGroup ? LiftAndGroupKeys : Keys;
    runner.keys = {m_port, m_busId, Lli};
    if (withGroup)
        runner.keys.append(LandingGroup);
    if (FromDate.isValid()) {
        // From midnight of the first day up to the very moment of ToDate.
        runner.dateCondition = QStringLiteral("call_set>=? AND call_set<=? AND ");
        runner.dateValues = {QDateTime(FromDate.date(), QTime(0, 0)), ToDate};
    }

    // A floor number from the database names a floor only within the 64 names.
    const auto floorName = [&FloorNames](int floor) {
        return floor >= 0 && floor < MaxFloors && floor < FloorNames.size() ? FloorNames.at(floor) : QString();
    };
    const int floors = qBound(0, FloorCount, MaxFloors);
    const auto addPoint = [&Chart](int series, double x, std::optional<double> y, const QString& label) {
        if (series >= 0 && series < Chart.Series.size())
            Chart.Series[series].Points.append(TChartPoint{x, y, label});
    };
    const auto prepareFloorAxis = [&] {
        Chart.BottomAxisLabels = true;
        Chart.XIsTimeOfDay = false;
        Chart.PointsPerPage = floors * 3;
        for (int series = 0; series < 3; ++series) {
            Chart.Series[series].Points.clear();
            for (int floor = 0; floor < floors; ++floor)
                addPoint(series, floor, std::nullopt, floorName(floor));
        }
    };
    const auto timeAxis = [&](int seriesCount) {
        Chart.BottomAxisLabels = false;
        Chart.XIsTimeOfDay = true;
        Chart.PointsPerPage = 0;
        for (int series = 0; series < seriesCount; ++series)
            Chart.Series[series].Points.clear();
    };

    double m = 0;
    bool setsAxis = true;
    bool ok = true;
    switch (Kind) {
    case 1:
        prepareFloorAxis();
        ok = runner.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR, CALL_TYPE FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                              "CALL_FLOOR,CALL_TYPE"),
                        [&](const QSqlQuery& q) {
                            const int floor = q.value(1).toInt();
                            addPoint(q.value(2).toInt() - 1, floor, q.value(0).toDouble(), floorName(floor));
                        }) &&
             runner.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_FLOOR ORDER BY CALL_FLOOR"),
                        [&](const QSqlQuery& q) {
                            const int floor = q.value(1).toInt();
                            const double count = q.value(0).toDouble();
                            addPoint(2, floor, count, floorName(floor));
                            m = qMax(m, count);
                        });
        break;
    case 2:
        timeAxis(3);
        ok = runner.run(
                 QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_TYPE,CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                 keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALLHOUR_SET,CALL_TYPE ORDER BY "
                                       "CALLHOUR_SET,CALL_TYPE"),
                 [&](const QSqlQuery& q) {
                     addPoint(q.value(1).toInt() - 1, q.value(2).toInt(), q.value(0).toDouble(), QString());
                 }) &&
             runner.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALLHOUR_SET ORDER BY "
                                              "CALLHOUR_SET"),
                        [&](const QSqlQuery& q) {
                            const double count = q.value(0).toDouble();
                            addPoint(2, q.value(1).toInt(), count, QString());
                            m = qMax(m, count);
                        });
        break;
    case 3:
        prepareFloorAxis();
        ok = runner.run(QStringLiteral("SELECT CALL_FLOOR, CALL_TYPE,AVG(CALL_TIME) as AVG_CALLTIME, MIN(CALL_TIME) as "
                                       "MIN_CALLTIME, MAX(CALL_TIME) as MAX_CALLTIME FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 2 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                              "CALL_FLOOR,CALL_TYPE"),
                        [&](const QSqlQuery& q) {
                            const int floor = q.value(0).toInt();
                            const double average = wholeSeconds(q.value(2));
                            addPoint(q.value(1).toInt() - 1, floor, average, floorName(floor));
                            m = qMax(m, average);
                        }) &&
             runner.run(QStringLiteral("SELECT CALL_FLOOR, AVG(CALL_TIME) as AVG_CALLTIME, MIN(CALL_TIME) as "
                                       "MIN_CALLTIME, MAX(CALL_TIME) as MAX_CALLTIME FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_FLOOR ORDER BY CALL_FLOOR"),
                        [&](const QSqlQuery& q) {
                            const int floor = q.value(0).toInt();
                            addPoint(2, floor, wholeSeconds(q.value(1)), floorName(floor));
                        });
        break;
    case 4:
        timeAxis(1);
        ok = runner.run(QStringLiteral("SELECT AVG(CALL_TIME) as AVG_CALLTIME,CALLHOUR_SET, CALLMIN_SET FROM "
                                       "CALLLIST_HOUR WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALLHOUR_SET,CALLMIN_SET ORDER "
                                              "BY CALLHOUR_SET,CALLMIN_SET"),
                        [&](const QSqlQuery& q) {
                            const double average = wholeSeconds(q.value(0));
                            addPoint(0, q.value(1).toInt() + q.value(2).toInt() / 60.0, average, QString());
                            m = qMax(m, average);
                        });
        break;
    case 5: {
        setsAxis = false;
        Chart.BottomAxisLabels = true;
        Chart.XIsTimeOfDay = false;
        Chart.PointsPerPage = 0;
        Chart.Series[0].Points.clear();
        QList<double> counts(MaxControllers, 0);
        int highest = -1;
        ok = runner.run(QStringLiteral("SELECT CALL_VKT, COUNT(*) as CALL_COUNT FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE BETWEEN 1 AND 3 GROUP BY CALL_VKT ORDER BY CALL_VKT"),
                        [&](const QSqlQuery& q) {
                            if (q.value(0).isNull())
                                return;
                            const int controller = q.value(0).toInt();
                            if (controller < 0 || controller >= MaxControllers)
                                return;
                            counts[controller] = q.value(1).toDouble();
                            highest = qMax(highest, controller);
                        });
        for (int controller = 0; controller <= highest; ++controller)
            addPoint(0, controller, counts.at(controller),
                     QStringLiteral("VKT-") + QLatin1Char(char('A' + controller)));
        break;
    }
    case 6: {
        Chart.BottomAxisLabels = true;
        Chart.XIsTimeOfDay = false;
        Chart.PointsPerPage = 0;
        Chart.Series[0].Points.clear();
        QList<double> counts(MaxFloors, 0);
        int highest = -1;
        ok = runner.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT, CALL_FLOOR, CALL_TYPE FROM CALLLIST WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE=4 GROUP BY CALL_FLOOR,CALL_TYPE ORDER BY "
                                              "CALL_FLOOR,CALL_TYPE"),
                        [&](const QSqlQuery& q) {
                            const int floor = q.value(1).toInt();
                            if (floor < 0 || floor >= MaxFloors)
                                return;
                            const double count = q.value(0).toDouble();
                            counts[floor] = count;
                            highest = qMax(highest, floor);
                            m = qMax(m, count);
                        });
        for (int floor = 0; floor <= highest; ++floor)
            addPoint(0, floor, counts.at(floor), floorName(floor));
        break;
    }
    case 7:
        timeAxis(1);
        ok = runner.run(QStringLiteral("SELECT COUNT(*) as CALL_COUNT,CALLHOUR_SET FROM CALLLIST_HOUR WHERE "),
                        keys + QStringLiteral(" AND CALL_TYPE=4 GROUP BY CALLHOUR_SET ORDER BY CALLHOUR_SET"),
                        [&](const QSqlQuery& q) {
                            const double count = q.value(0).toDouble();
                            addPoint(0, q.value(1).toInt(), count, QString());
                            m = qMax(m, count);
                        });
        break;
    }
    if (!ok)
        return false;

    if (setsAxis) {
        if (m <= MinLeftAxisMaximum && m <= Chart.LeftAxisMaximum)
            Chart.LeftAxisMaximum = MinLeftAxisMaximum;
        else
            Chart.LeftAxisMaximum = m + LeftAxisMargin;
    }
    ++Chart.Redraws;
    return true;
}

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
    QVariantList values{m_port, m_busId};
    if (UpTo.isValid()) {
        // The whole day UpTo, up to its last fraction of a second.
        sql += QStringLiteral(" AND CALL_SET<?");
        values.append(QDateTime(UpTo.addDays(1), QTime(0, 0)));
    }
    ExecSQL(sql, values);
}

} // namespace client
