/*
 * Checks VktStatistic's reading of controller statistic files and the charts it builds from them.
 * Each test forges a file with StsBuilder, sized for a given top floor, and writes counts into
 * chosen floor, table and hour cells. The chart helper then runs takeIn and makeChart in turn, so
 * each file reaches the chart exactly as the client reads it. Series come back as "x:y:label"
 * strings, so one QCOMPARE checks a whole row of points.
 */
#include <QtTest>

#include "client/core/recording/VktStatistic.h"
#include "client/core/tests/StsBuilder.h"

using namespace client;

namespace {

constexpr int CarCalls = 0;
constexpr int Up = 1;
constexpr int Down = 2;
constexpr int Drives = 3;
constexpr int DoorCycles = 6;

// Builds prefix0 … prefix(count-1), the labels that charts take for floors and states.
QStringList names(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(prefix + QString::number(i));
    return list;
}

// "x:y:label" of every point, "x:-:label" for an empty one.
QStringList points(const TChartSeries& series)
{
    QStringList list;
    for (const TChartPoint& point : series.Points)
        list.append(QStringLiteral("%1:%2:%3")
                        .arg(QString::number(point.X))
                        .arg(point.Y ? QString::number(*point.Y) : QStringLiteral("-"))
                        .arg(point.Label));
    return list;
}

// Passes takeIn's data and top floor on to makeChart with 64 floor names (F0–F63), 16 state names
// (S0–S15), lift name "A" and a null read time.
VktStatistic::Chart chart(int kind, const QByteArray& file)
{
    const VktStatistic::IntakeResult taken = VktStatistic::takeIn(file);
    return VktStatistic::makeChart(kind, taken.Data, taken.TopFloor, names(QStringLiteral("F"), 64),
                                   names(QStringLiteral("S"), 16), QStringLiteral("A"), QDateTime());
}

} // namespace

class tst_VktStatistic : public QObject
{
    Q_OBJECT

private slots:
    // One row per file shape, giving the expected Intake result and top floor; files that are not
    // statistics report top floor -1.
    void intake_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("topFloor");

        constexpr int NotStatistic = int(VktStatistic::Intake::NotStatistic);
        constexpr int Refused = int(VktStatistic::Intake::Refused);
        constexpr int Taken = int(VktStatistic::Intake::Taken);
        // For top floor 63, 51,056 bytes is the smallest size taken; a file one byte shorter is
        // refused, though its header still gives the floor.
        QTest::newRow("F 63, 51,056 bytes") << StsBuilder::file(63) << Taken << 63;
        QTest::newRow("F 63, a byte short") << StsBuilder::file(63, 51055) << Refused << 63;
        // The floor tables end at floor 63: floor 64 would lie past them.
        QTest::newRow("F 64, long enough") << StsBuilder::file(64) << Refused << 64;
        // Refused even with 300,000 bytes, so a long file does not make up for a floor above 63.
        QTest::newRow("F 255") << StsBuilder::file(255, 300000) << Refused << 255;
        QTest::newRow("F 0") << StsBuilder::file(0) << Taken << 0;
        QTest::newRow("longer than its floors") << StsBuilder::file(3, 10000) << Taken << 3;
        QTest::newRow("header only") << StsBuilder::file(3, 96) << Refused << 3;
        // A file cut below the 96-byte header is not read as a statistic at all.
        QTest::newRow("shorter than a header") << StsBuilder::file(3).left(95) << NotStatistic << -1;
        QByteArray magic = StsBuilder::file(3);
        magic[2] = 0;
        QTest::newRow("wrong magic") << magic << NotStatistic << -1;
        QByteArray kind = StsBuilder::file(3);
        // Byte 12 carries the file kind; 0x02 there makes it not a statistic.
        kind[12] = 0x02;
        QTest::newRow("recording kind") << kind << NotStatistic << -1;
    }

    void intake()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, result);
        QFETCH(int, topFloor);
        const VktStatistic::IntakeResult taken = VktStatistic::takeIn(file);
        QCOMPARE(int(taken.Result), result);
        QCOMPARE(taken.TopFloor, topFloor);
        // Data is always DataSize long. Its start equals the file's body after the 96-byte header,
        // as much as fits, and a refused or foreign file yields no data.
        if (taken.Result == VktStatistic::Intake::Taken) {
            QCOMPARE(taken.Data.size(), VktStatistic::DataSize);
            QCOMPARE(taken.Data.left(file.size() - 96), file.mid(96, VktStatistic::DataSize));
        } else {
            QVERIFY(taken.Data.isEmpty());
        }
    }

    // The top floor's counters are the file's last bytes: all reach the chart.
    void topFloorOfAFullFile()
    {
        QByteArray file = StsBuilder::file(63);
        StsBuilder::hourly(file, 63, CarCalls, 23, 7);
        const VktStatistic::Chart c = chart(101, file);
        // Floors 0 to 63 give 64 points, and the last one reads the file's final counters.
        QCOMPARE(c.Series[0].Points.size(), 64);
        QCOMPARE(points(c.Series[0]).last(), QStringLiteral("63:7:F63"));
    }

    void floorCharts()
    {
        QByteArray file = StsBuilder::file(3);
        for (int floor = 0; floor <= 3; ++floor) {
            // Up and down calls on every floor, also where there is no way up or down.
            StsBuilder::hourly(file, floor, Up, 8, 10 + floor);
            StsBuilder::hourly(file, floor, Up, 17, 1);
            StsBuilder::hourly(file, floor, Down, 9, 20 + floor);
        }
        // Car calls are summed over the hours: 2 at hour 0 plus 3 at hour 23 give floor 1 the
        // value 5.
        StsBuilder::hourly(file, 1, CarCalls, 0, 2);
        StsBuilder::hourly(file, 1, CarCalls, 23, 3);
        for (int table = 0; table < 3; ++table)
            StsBuilder::hourly(file, 2, Drives + table, 5 + table, 100);
        StsBuilder::hourly(file, 0, DoorCycles, 1, 4);
        StsBuilder::hourly(file, 0, DoorCycles + 1, 2, 5);

        VktStatistic::Chart c = chart(101, file);
        QCOMPARE(c.Title, QStringLiteral("Car Calls to Floors"));
        QCOMPARE(c.BottomCaption, QStringLiteral("Floors"));
        QCOMPARE(c.LeftCaption, QStringLiteral("Number of Car Calls"));
        // Floors with no counts show an empty point "-", not 0.
        QCOMPARE(points(c.Series[0]), QStringList({"0:-:F0", "1:5:F1", "2:-:F2", "3:-:F3"}));
        QVERIFY(!c.Legend);

        c = chart(103, file);
        QCOMPARE(c.SeriesTitles.mid(0, 2), QStringList({"Landingcalls Up", "Landingcalls Down"}));
        QVERIFY(c.Legend);
        // Up calls are 10+floor at hour 8 plus 1 at hour 17, so floor 0 reads 11. The top floor
        // shows no up calls and floor 0 no down calls.
        QCOMPARE(points(c.Series[0]), QStringList({"0:11:F0", "1:12:F1", "2:13:F2", "3:-:F3"}));
        QCOMPARE(points(c.Series[1]), QStringList({"0:-:F0", "1:21:F1", "2:22:F2", "3:23:F3"}));

        c = chart(105, file);
        // Chart 105 adds the three drive tables: 3 × 100 = 300 on floor 2.
        QCOMPARE(points(c.Series[0]), QStringList({"0:-:F0", "1:-:F1", "2:300:F2", "3:-:F3"}));
        c = chart(109, file);
        // Tables 6 and 7 add up on floor 0: 4 + 5 = 9.
        QCOMPARE(points(c.Series[0]), QStringList({"0:9:F0", "1:-:F1", "2:-:F2", "3:-:F3"}));
    }

    void timeCharts()
    {
        QByteArray file = StsBuilder::file(2);
        StsBuilder::hourly(file, 0, CarCalls, 7, 1);
        StsBuilder::hourly(file, 2, CarCalls, 7, 2);
        StsBuilder::hourly(file, 1, Up, 8, 3);
        StsBuilder::hourly(file, 2, Down, 8, 4);
        StsBuilder::hourly(file, 1, Drives + 2, 23, 5);

        VktStatistic::Chart c = chart(102, file);
        QCOMPARE(c.BottomCaption, QStringLiteral("Time of Day"));
        QCOMPARE(c.Series[0].Points.size(), 24);
        // Time charts sum over floors: 1 on floor 0 plus 2 on floor 2 give 3 at hour 7, labelled
        // by the hour.
        QCOMPARE(points(c.Series[0]).at(7), QStringLiteral("7:3:7"));
        QCOMPARE(points(c.Series[0]).at(0), QStringLiteral("0:-:0"));
        c = chart(104, file);
        QCOMPARE(points(c.Series[0]).at(8), QStringLiteral("8:3:8"));
        QCOMPARE(points(c.Series[1]).at(8), QStringLiteral("8:4:8"));
        c = chart(106, file);
        QCOMPARE(points(c.Series[0]).at(23), QStringLiteral("23:5:23"));
    }

    void highResolutionDrives()
    {
        QByteArray file = StsBuilder::file(1);
        StsBuilder::slotDrives(file, 0, 1);
        StsBuilder::slotDrives(file, 103, 6); // 08:35
        StsBuilder::slotDrives(file, 287, 2);
        const VktStatistic::Chart c = chart(107, file);
        QVERIFY(c.Series[0].Points.isEmpty());
        const QStringList drawn = points(c.Series[2]);
        // The day has 288 five-minute slots. Slot 103 starts at 103 × 5 = 515 minutes, which is
        // 08:35, and this chart fills only its third series.
        QCOMPARE(drawn.size(), 288);
        QCOMPARE(drawn.at(0), QStringLiteral("0:1:00:00"));
        QCOMPARE(drawn.at(1), QStringLiteral("1:-:00:05"));
        QCOMPARE(drawn.at(103), QStringLiteral("103:6:08:35"));
        QCOMPARE(drawn.at(287), QStringLiteral("287:2:23:55"));
        QCOMPARE(c.BottomLabelAngle, 90);
        QCOMPARE(c.BottomMaximum, 287);
    }

    void waitingTimes()
    {
        QByteArray file = StsBuilder::file(2);
        // Floor 0: 4 up calls waiting 200 s together; a down sum with no way down.
        StsBuilder::hourly(file, 0, Up, 8, 4);
        StsBuilder::waitSums(file, 0, 2000, 90);
        // Floor 1: sums without calls show the sum / 10.
        StsBuilder::waitSums(file, 1, 35, 70);
        // Floor 2, the top: up calls there are no calls, 2 down calls.
        StsBuilder::hourly(file, 2, Up, 8, 5);
        StsBuilder::hourly(file, 2, Down, 8, 2);
        StsBuilder::waitSums(file, 2, 100, 300);
        const VktStatistic::Chart c = chart(108, file);
        QCOMPARE(c.SeriesTitles.mid(0, 2), QStringList({"Waittime Up", "Waittime Down"}));
        // Up: floor 0 gives 2000 / 4 calls / 10 = 50, and floor 1, with no calls, gives 35 / 10 =
        // 3.5. The top floor ignores its 5 up calls, so 100 / 10 = 10.
        QCOMPARE(points(c.Series[0]), QStringList({"0:50:F0", "1:3.5:F1", "2:10:F2"}));
        // Down: floor 0 has no way down, so 90 / 10 = 9. Floor 2 has 2 calls, so 300 / 2 / 10 =
        // 15.
        QCOMPARE(points(c.Series[1]), QStringList({"0:9:F0", "1:7:F1", "2:15:F2"}));
    }

    void statesAndCounters()
    {
        QByteArray file = StsBuilder::file(1);
        StsBuilder::stateSeconds(file, 0, 7200);
        StsBuilder::stateSeconds(file, 15, 1800);
        StsBuilder::stateEvents(file, 3, 12);
        StsBuilder::counters(file, 1, 2, 3, 4);

        VktStatistic::Chart c = chart(110, file);
        QCOMPARE(c.Series[0].Points.size(), 16);
        // State seconds are shown in hours: 7200 s gives 2 and 1800 s gives 0.5.
        QCOMPARE(points(c.Series[0]).at(0), QStringLiteral("0:2:S0"));
        QCOMPARE(points(c.Series[0]).at(15), QStringLiteral("15:0.5:S15"));
        QCOMPARE(c.ShowMarks, VktStatistic::Chart::Marks::Percent);
        QCOMPARE(c.BottomLabelAngle, 90);
        c = chart(111, file);
        QCOMPARE(points(c.Series[0]).at(3), QStringLiteral("3:12:S3"));
        QCOMPARE(c.ShowMarks, VktStatistic::Chart::Marks::Values);
        c = chart(112, file);
        // The four counters start at x = 1, each with its fixed label.
        QCOMPARE(points(c.Series[0]),
                 QStringList({"1:1:Coldstarts", "2:2:Re-Levelling", "3:3:Floors travelled", "4:4:Motorstarts"}));
    }

    void subtitle()
    {
        const QDateTime read(QDate(2026, 12, 14), QTime(9, 5, 7));
        const VktStatistic::Chart c = VktStatistic::makeChart(101, QByteArray(VktStatistic::DataSize, '\0'), 1, {}, {},
                                                              QStringLiteral("Lift C"), read);
        // The lift name is followed by two spaces, then the read time in brackets, formatted by
        // dateTimeText.
        QCOMPARE(c.SubTitle, QStringLiteral("VKT: Lift C  (") + VktStatistic::dateTimeText(read) + QLatin1Char(')'));
        QVERIFY(c.SubTitle.endsWith(QLatin1String(" 09:05:07)")));
        // With no data and a null read time the subtitle stays empty.
        QVERIFY(VktStatistic::makeChart(101, {}, 1, {}, {}, QStringLiteral("Lift C"), QDateTime()).SubTitle.isEmpty());
    }
};

// Runs without a GUI application, since only chart data is compared and nothing is drawn.
QTEST_GUILESS_MAIN(tst_VktStatistic)
#include "tst_VktStatistic.moc"
