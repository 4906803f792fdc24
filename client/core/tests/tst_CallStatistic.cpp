#include <QtTest>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include "client/core/tests/EleDbFixture.h"
#include "client/core/database/TEleDB.h"
#include "client/core/ClientGlobals.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

constexpr int Port = 2000;
constexpr int Group = 0x0110; // group controller of KOB 1
constexpr int Lift = 0x0102;  // lift C of KOB 1
constexpr int Up = 1;
constexpr int Down = 2;
constexpr int NoDirection = 3;
constexpr int CarCall = 4;

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, minute, second));
}

QStringList floorNames()
{
    QStringList names;
    for (int floor = 0; floor < 64; ++floor)
        names.append(QStringLiteral("F%1").arg(floor));
    return names;
}

// "x:y:label" of every point with a value, "x:-:label" of an empty one.
QStringList points(const TChartSeries& series)
{
    QStringList list;
    for (const TChartPoint& point : series.Points)
        list.append(QStringLiteral("%1:%2:%3")
                        .arg(QString::number(point.X, 'g', 6))
                        .arg(point.Y ? QString::number(*point.Y) : QStringLiteral("-"))
                        .arg(point.Label));
    return list;
}

QStringList valuePoints(const TChartSeries& series)
{
    QStringList list = points(series);
    list.removeIf([](const QString& point) { return point.contains(QLatin1String(":-:")); });
    return list;
}

} // namespace

class tst_CallStatistic : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appData;
    std::unique_ptr<TestDatabase> m_database;
    TEleDB* m_db = nullptr;

    EleDbRows rows() const { return EleDbRows(m_db->ConnectionName()); }

    // The calls of one morning of group KOB 1 as the recorder pairs them: landing
    // calls answered by the group's own line (controller 0) or by its lifts A and C.
    void writeFixture()
    {
        const EleDbRows db = rows();
        // Floor 0: two up calls (10 s, 21 s), floor 2: one up (30 s) and two down
        // (40 s, 51 s), floor 3: one call without direction (60 s).
        QVERIFY(db.call(Port, 0, Group, 0, Up, at(1, 8, 5), 10, 0));
        QVERIFY(db.call(Port, 0, Group, 0, Up, at(1, 8, 20), 21, 2));
        QVERIFY(db.call(Port, 0, Group, 2, Up, at(1, 9, 5), 30, 2));
        QVERIFY(db.call(Port, 0, Group, 2, Down, at(1, 9, 5), 40, 0));
        QVERIFY(db.call(Port, 0, Group, 2, Down, at(2, 9, 40), 51, 2));
        QVERIFY(db.call(Port, 0, Group, 3, NoDirection, at(2, 12, 0, 1), 60, 0));
        // Car calls of lift C: floors 1 and 3.
        QVERIFY(db.call(Port, 0, Lift, 1, CarCall, at(1, 8, 0), 12));
        QVERIFY(db.call(Port, 0, Lift, 3, CarCall, at(1, 8, 30), 14));
        QVERIFY(db.call(Port, 0, Lift, 3, CarCall, at(1, 10, 0), 16));
        // Rows of another lift, bus and port that never count.
        QVERIFY(db.call(Port, 0, 0x0210, 0, Up, at(1, 8, 5), 99, 0));
        QVERIFY(db.call(Port, 7, Group, 0, Up, at(1, 8, 5), 99, 0));
        QVERIFY(db.call(Port + 1, 0, Group, 0, Up, at(1, 8, 5), 99, 0));
    }

    TCallChart fill(int kind, int lli, const QDateTime& from = QDateTime(), const QDateTime& to = QDateTime(),
                    int floorCount = 4)
    {
        TCallChart chart;
        chart.LeftAxisMaximum = 100;
        QString error;
        const bool ok = m_db->FillCallStatistic(kind, lli, chart, from, to, floorCount, floorNames(), &error);
        if (!ok)
            qWarning() << error;
        return chart;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        useTestAppData(m_appData.path());
    }

    void init()
    {
        m_database = std::make_unique<TestDatabase>();
        QVERIFY(m_database->isValid());
        const QString path = m_database->path();
        m_db = new TEleDB;
        QString error;
        QVERIFY2(m_db->Connect(2, path, QStringLiteral("SYSDBA"), QString(), &error), qPrintable(error));
        m_db->SetBus(Port, QString());
        writeFixture();
    }

    void cleanup()
    {
        delete m_db;
        m_db = nullptr;
        m_database.reset();
    }

    void landingCallsPerFloor()
    {
        const TCallChart chart = fill(1, Group);
        QVERIFY(chart.BottomAxisLabels);
        QCOMPARE(chart.PointsPerPage, 12);
        // Every floor has its empty place, then the counts follow.
        QCOMPARE(points(chart.Series[0]).mid(0, 4), QStringList({"0:-:F0", "1:-:F1", "2:-:F2", "3:-:F3"}));
        QCOMPARE(valuePoints(chart.Series[0]), QStringList({"0:2:F0", "2:1:F2"}));
        QCOMPARE(valuePoints(chart.Series[1]), QStringList({"2:2:F2"}));
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"0:2:F0", "2:3:F2", "3:1:F3"}));
        QCOMPARE(chart.LeftAxisMaximum, 20.0);
        QCOMPARE(chart.Redraws, 1);
    }

    void landingCallsPerHour()
    {
        const TCallChart chart = fill(2, Group);
        QVERIFY(chart.XIsTimeOfDay);
        QCOMPARE(points(chart.Series[0]), QStringList({"8:2:", "9:1:"}));
        QCOMPARE(points(chart.Series[1]), QStringList({"9:2:"}));
        QCOMPARE(points(chart.Series[2]), QStringList({"8:2:", "9:3:", "12:1:"}));
    }

    void waitingTimePerFloor()
    {
        const TCallChart chart = fill(3, Group);
        // Averages in whole seconds: (10 + 21) / 2, (40 + 51) / 2.
        QCOMPARE(valuePoints(chart.Series[0]), QStringList({"0:15:F0", "2:30:F2"}));
        QCOMPARE(valuePoints(chart.Series[1]), QStringList({"2:45:F2"}));
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"0:15:F0", "2:40:F2", "3:60:F3"}));
        // The largest average of the up/down statement decides the axis, not the
        // 60 s of the third.
        QCOMPARE(chart.LeftAxisMaximum, 55.0);
    }

    void waitingTimePerTimeOfDay()
    {
        const TCallChart chart = fill(4, Group);
        QCOMPARE(points(chart.Series[0]),
                 QStringList({"8.08333:10:", "8.33333:21:", "9.08333:35:", "9.66667:51:", "12:60:"}));
        QCOMPARE(chart.LeftAxisMaximum, 70.0);
    }

    void landingCallsPerAnsweringLift()
    {
        TCallChart chart;
        chart.LeftAxisMaximum = 100;
        QVERIFY(m_db->FillCallStatistic(5, Group, chart, QDateTime(), QDateTime(), 4, floorNames()));
        QCOMPARE(points(chart.Series[0]), QStringList({"0:3:VKT-A", "1:0:VKT-B", "2:3:VKT-C"}));
        QCOMPARE(chart.LeftAxisMaximum, 100.0); // this kind leaves the axis alone
    }

    void carCallsPerFloorAndHour()
    {
        TCallChart chart = fill(6, Lift);
        QCOMPARE(points(chart.Series[0]), QStringList({"0:0:F0", "1:1:F1", "2:0:F2", "3:2:F3"}));
        chart = fill(7, Lift);
        QCOMPARE(points(chart.Series[0]), QStringList({"8:2:", "10:1:"}));
    }

    // A group lift's landing calls are kept under its group's id when the group
    // had them open, else under its own: it shows both. Its car calls stay its own.
    void groupLiftTakesItsGroupsLandingCalls_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("series");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("1 per floor") << 1 << 2 << QStringList({"0:2:F0", "1:1:F1", "2:3:F2", "3:1:F3"});
        QTest::newRow("2 per hour") << 2 << 2 << QStringList({"7:1:", "8:2:", "9:3:", "12:1:"});
        QTest::newRow("5 per answering lift") << 5 << 0 << QStringList({"0:4:VKT-A", "1:0:VKT-B", "2:3:VKT-C"});
        QTest::newRow("6 car calls") << 6 << 0 << QStringList({"0:0:F0", "1:1:F1", "2:0:F2", "3:2:F3"});
    }

    void groupLiftTakesItsGroupsLandingCalls()
    {
        QFETCH(int, kind);
        QFETCH(int, series);
        QFETCH(QStringList, values);
        // A call the lift itself had open: the recorder names no answering lift.
        QVERIFY(rows().call(Port, 0, Lift, 1, Up, at(1, 7, 0), 5, 0));
        // Another group's lift answering the same floor counts for neither.
        QVERIFY(rows().call(Port, 0, 0x0201, 1, Up, at(1, 7, 0), 5, 0));
        TCallChart chart;
        QVERIFY(m_db->FillCallStatistic(kind, Lift, chart, QDateTime(), QDateTime(), 4, floorNames(), nullptr, Group));
        QCOMPARE(valuePoints(chart.Series[series]), values);
        if (kind == 6)
            return;
        // Without its group the lift has only its own.
        TCallChart own;
        QVERIFY(m_db->FillCallStatistic(kind, Lift, own, QDateTime(), QDateTime(), 4, floorNames()));
        QCOMPARE(valuePoints(own.Series[series]).size(), 1);
    }

    // From midnight of the first day up to the moment of the last.
    void dateRange()
    {
        TCallChart chart = fill(1, Group, at(2, 23, 0), at(2, 12, 0));
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"2:1:F2"})); // 12:00:01 is out
        chart = fill(1, Group, at(2, 23, 0), at(2, 12, 0, 1));
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"2:1:F2", "3:1:F3"}));
        chart = fill(1, Group, at(1, 9, 0), at(1, 23, 59));
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"0:2:F0", "2:2:F2"}));
    }

    void leftAxisMaximum_data()
    {
        QTest::addColumn<int>("calls");
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("maximum");
        QTest::newRow("15 calls") << 15 << 100.0 << 20.0;
        QTest::newRow("25 calls") << 25 << 100.0 << 35.0;
        QTest::newRow("15 calls, small axis") << 15 << 10.0 << 25.0;
    }
    void leftAxisMaximum()
    {
        QFETCH(int, calls);
        QFETCH(double, current);
        QFETCH(double, maximum);
        const EleDbRows db = rows();
        for (int n = 0; n < calls; ++n)
            QVERIFY(db.call(Port, 0, 0x0310, 5, Up, at(3, 8, 0, n), 5, 0));
        TCallChart chart;
        chart.LeftAxisMaximum = current;
        QVERIFY(m_db->FillCallStatistic(1, 0x0310, chart, QDateTime(), QDateTime(), 6, floorNames()));
        QCOMPARE(chart.LeftAxisMaximum, maximum);
    }

    // Floor and controller numbers from the database only name a floor or a
    // controller inside the tables.
    void numbersOutsideTheTables()
    {
        const EleDbRows db = rows();
        QVERIFY(db.call(Port, 0, 0x0410, 70, Up, at(3, 8, 0), 5, 9));
        QVERIFY(db.call(Port, 0, 0x0410, -1, Up, at(3, 8, 0), 5, -1));
        QVERIFY(db.call(Port, 0, 0x0402, 100000, CarCall, at(3, 8, 0), 5));
        TCallChart chart = fill(1, 0x0410);
        QCOMPARE(valuePoints(chart.Series[2]), QStringList({"-1:1:", "70:1:"}));
        chart = fill(5, 0x0410);
        QVERIFY(chart.Series[0].Points.isEmpty());
        chart = fill(6, 0x0402);
        QVERIFY(chart.Series[0].Points.isEmpty());
    }

    // After the project's dial number changed, the client reads the new bus: the
    // calls recorded under the old bus id are no longer shown.
    void renumberedBusHidesTheOldRows()
    {
        const EleDbRows db = rows();
        QVERIFY(db.call(Port, 123456789, Group, 1, Up, at(1, 8, 0), 5, 0));
        QVERIFY(db.exec(QStringLiteral("INSERT INTO BUS (PORT,BUSID,NAME) VALUES (?,?,'')"), {Port, 123456789}));
        m_db->SetBus(Port, QStringLiteral("0,0123456789"));
        QCOMPARE(valuePoints(fill(1, Group).Series[2]), QStringList({"1:1:F1"}));

        m_db->RenumberBus(Port, QStringLiteral("0,0123456789"), QStringLiteral("0,0555"));
        m_db->SetBus(Port, QStringLiteral("0,0555"));
        QVERIFY(valuePoints(fill(1, Group).Series[2]).isEmpty());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM CALLLIST WHERE BUSID=?"), {123456789}).toInt(), 1);
    }

    void kindWithoutChart()
    {
        TCallChart chart;
        chart.Series[0].Points.append(TChartPoint{1, 2.0, QStringLiteral("kept")});
        QVERIFY(m_db->FillCallStatistic(0, Group, chart, QDateTime(), QDateTime(), 4, floorNames()));
        QVERIFY(m_db->FillCallStatistic(8, Group, chart, QDateTime(), QDateTime(), 4, floorNames()));
        QCOMPARE(points(chart.Series[0]), QStringList({"1:2:kept"}));
        QCOMPARE(chart.Redraws, 2);
    }

    void refusedStatementKeepsWhatWasDrawn()
    {
        TCallChart chart = fill(1, Group);
        m_db->Disconnect();
        QString error;
        QVERIFY(!m_db->FillCallStatistic(2, Group, chart, QDateTime(), QDateTime(), 4, floorNames(), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(chart.Redraws, 1);
    }

    void deleteCalls_data()
    {
        QTest::addColumn<bool>("carCalls");
        QTest::addColumn<bool>("landingCalls");
        QTest::addColumn<QDate>("upTo");
        QTest::addColumn<int>("left"); // rows of the bus (port 2000, bus 0) left
        QTest::newRow("both") << true << true << QDate() << 0;
        QTest::newRow("car calls") << true << false << QDate() << 8;
        QTest::newRow("landing calls") << false << true << QDate() << 3;
        QTest::newRow("neither") << false << false << QDate() << 11;
        // The whole first day goes, also its last second.
        QTest::newRow("landing calls up to the first day") << false << true << QDate(2024, 3, 1) << 5;
    }
    void deleteCalls()
    {
        QFETCH(bool, carCalls);
        QFETCH(bool, landingCalls);
        QFETCH(QDate, upTo);
        QFETCH(int, left);
        const EleDbRows db = rows();
        QVERIFY(db.call(Port, 0, Group, 5, Up, QDateTime(QDate(2024, 3, 1), QTime(23, 59, 59, 500)), 5, 0));
        m_db->DeleteCalls(carCalls, landingCalls, upTo);
        const QString count = QStringLiteral("SELECT COUNT(*) FROM CALLLIST WHERE PORT=? AND BUSID=?");
        QCOMPARE(db.scalar(count, {Port, 0}).toInt(), left);
        QCOMPARE(db.scalar(count, {Port, 7}).toInt(), 1);
        QCOMPARE(db.scalar(count, {Port + 1, 0}).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_CallStatistic)
#include "tst_CallStatistic.moc"
