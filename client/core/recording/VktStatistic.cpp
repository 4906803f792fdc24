/*
 * Turns a controller's statistic file into chart figures for the statistics window. takeIn checks
 * the block header, reads the top floor and copies the general part plus one record per floor into
 * a block padded with zeros to a fixed size. makeChart then picks a builder by chart kind from a
 * table and lets it fill titles, captions and series from that block through ChartSource. Every
 * counter is read through u32, which yields 0 outside the block, so a short or all-zero block
 * gives empty charts rather than reads past its end.
 */
#include "client/core/recording/VktStatistic.h"

#include <functional>
#include <iterator>

#include <QCoreApplication>
#include <QLocale>
#include <QtEndian>

#include "shared/ControllerFileBlock.h"

namespace client::VktStatistic {

namespace {

constexpr int Hours = 24;
// Offsets in the general part of the data block.
constexpr int ColdStarts = 0;
// 288 five-minute slots of 4 bytes each run from offset 16 to 16 + 1152 = 1168, where the state
// seconds begin.
constexpr int SlotDrives = 16;
constexpr int StateSeconds = 1168;
// The state seconds take 16 states × 4 bytes, 1168..1231; the event counters follow at 1232 and
// end at 1296, which is GeneralSize.
constexpr int StateEvents = 1232;
// Offsets in a floor record: tables of 24 hourly counters.
constexpr int CarCalls = 0;
// Each hourly table is 24 counters of 4 bytes, 96 bytes, so the car, up and down call tables sit
// at 0, 96 and 192.
constexpr int UpCalls = 96;
constexpr int DownCalls = 192;
// Three drive tables run from 288 to 576, where the two door tables start; those end at 768, and
// the two wait sums at 768 and 772 end at 776, which is FloorRecordSize.
constexpr int Drives = 288;
constexpr int DriveTables = 3;
constexpr int DoorCycles = 576;
constexpr int DoorTables = 2;
constexpr int UpWaitSum = 768;
constexpr int DownWaitSum = 772;
constexpr int HourTableSize = Hours * 4;

// lupdate files the texts of this tr() under the namespace it stands in: the
// catalogue's context for them.
QString tr(const char* text)
{
    return QCoreApplication::translate("client::VktStatistic", text);
}

// Reads stay inside the block whatever index a caller computes.
double u32(const QByteArray& data, int offset)
{
    // Both bounds are checked, so a negative offset or one whose four bytes pass the end gives 0;
    // the value is returned as a double so long sums of counters do not wrap.
    if (offset < 0 || offset + 4 > data.size())
        return 0;
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

int floorRecord(int floor)
{
    // Floor 2, for example, starts at 1296 + 2 × 776 = 2848.
    return GeneralSize + floor * FloorRecordSize;
}

// Sum of Tables consecutive hourly tables of a floor, over all hours.
double floorSum(const QByteArray& data, int floor, int table, int tables = 1)
{
    double sum = 0;
    // Table t starts t × 96 bytes after table, so the three drive tables add 72 counters for one
    // floor.
    for (int t = 0; t < tables; ++t) {
        for (int hour = 0; hour < Hours; ++hour)
            sum += u32(data, floorRecord(floor) + table + t * HourTableSize + hour * 4);
    }
    return sum;
}

// Sum of Tables consecutive hourly tables at one hour, over floors 0..top.
double hourSum(const QByteArray& data, int top, int hour, int table, int tables = 1)
{
    double sum = 0;
    // Floors run 0..top inclusive; top -1 adds nothing and gives 0.
    for (int floor = 0; floor <= top; ++floor) {
        for (int t = 0; t < tables; ++t)
            sum += u32(data, floorRecord(floor) + table + t * HourTableSize + hour * 4);
    }
    return sum;
}

// A zero keeps its place and label but shows no value.
void addPoint(TChartSeries& series, double x, double y, const QString& label)
{
    // Zero becomes an empty optional, so the point keeps its x and label but carries no value.
    series.Points.append(TChartPoint{x, y == 0 ? std::nullopt : std::optional<double>(y), label});
}

// What every chart reads: the data block of floors 0..top and the names that
// label the floors and the system states.
struct ChartSource
{
    const QByteArray& data;
    int top;
    const QStringList& floorNames;
    const QStringList& stateNames;

    // A floor without a name in the list gets an empty label.
    QString floorName(int floor) const { return floor < floorNames.size() ? floorNames.at(floor) : QString(); }

    // The top floor has no way up, floor 0 none down: whatever the file holds there is no call.
    double upCalls(int floor) const { return floor < top ? floorSum(data, floor, UpCalls) : 0.0; }
    double downCalls(int floor) const { return floor > 0 ? floorSum(data, floor, DownCalls) : 0.0; }

    void perFloor(TChartSeries& series, const std::function<double(int)>& value) const
    {
        // One point per floor, x being the floor index; none at all when top is -1.
        for (int floor = 0; floor <= top; ++floor)
            addPoint(series, floor, value(floor), floorName(floor));
    }

    void perHour(TChartSeries& series, const std::function<double(int)>& value) const
    {
        for (int hour = 0; hour < Hours; ++hour)
            addPoint(series, hour, value(hour), QString::number(hour));
    }

    void perState(TChartSeries& series, const std::function<double(int)>& value) const
    {
        // Always 16 points; states beyond the given names get empty labels.
        for (int state = 0; state < SystemStateCount; ++state)
            addPoint(series, state, value(state), state < stateNames.size() ? stateNames.at(state) : QString());
    }
};

void carCallsToFloors(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Car Calls to Floors");
    chart.BottomCaption = tr("Floors");
    chart.LeftCaption = tr("Number of Car Calls");
    source.perFloor(chart.Series[0], [&](int floor) { return floorSum(source.data, floor, CarCalls); });
}

void carCallsOverTime(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Car Calls over Time");
    chart.BottomCaption = tr("Time of Day");
    chart.LeftCaption = tr("Number of Car Calls");
    source.perHour(chart.Series[0], [&](int hour) { return hourSum(source.data, source.top, hour, CarCalls); });
}

void landingCallsOverFloors(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Landing Calls over Floors");
    chart.BottomCaption = tr("Floors");
    chart.LeftCaption = tr("Number of Landing Calls");
    // The third title stays empty because only series 0 and 1 are filled here.
    chart.SeriesTitles = {tr("Landingcalls Up"), tr("Landingcalls Down"), QString()};
    chart.Legend = true;
    source.perFloor(chart.Series[0], [&](int floor) { return source.upCalls(floor); });
    source.perFloor(chart.Series[1], [&](int floor) { return source.downCalls(floor); });
}

void landingCallsOverTime(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Landing Calls over Time");
    chart.BottomCaption = tr("Time of Day");
    chart.LeftCaption = tr("Number of Landing Calls");
    chart.SeriesTitles = {tr("Landingcalls Up"), tr("Landingcalls Down"), QString()};
    chart.Legend = true;
    // Unlike the floor chart, these hourly sums take the up table of the top floor and the down
    // table of floor 0 as the file holds them.
    source.perHour(chart.Series[0], [&](int hour) { return hourSum(source.data, source.top, hour, UpCalls); });
    source.perHour(chart.Series[1], [&](int hour) { return hourSum(source.data, source.top, hour, DownCalls); });
}

void drivesFromFloors(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Drives from Floors");
    chart.BottomCaption = tr("Floors");
    chart.LeftCaption = tr("Number of Drives");
    source.perFloor(chart.Series[0], [&](int floor) { return floorSum(source.data, floor, Drives, DriveTables); });
}

void drivesOverTime(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Drives over Time");
    chart.BottomCaption = tr("Time of Day");
    chart.LeftCaption = tr("Number of Drives");
    source.perHour(chart.Series[0],
                   [&](int hour) { return hourSum(source.data, source.top, hour, Drives, DriveTables); });
}

// Five-minute slots over the day, from the general part rather than the floors.
void drivesOverTimeHighResolution(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Drives over Time [high resolution]");
    chart.BottomCaption = tr("Time of Day");
    chart.LeftCaption = tr("Number of Drives");
    chart.BottomLabelAngle = 90;
    // The axis is fixed at slot 287 whatever the values.
    chart.BottomMaximum = SlotCount - 1;
    for (int slot = 0; slot < SlotCount; ++slot)
        addPoint(chart.Series[2], slot, u32(source.data, SlotDrives + slot * 4),
                 QString::asprintf("%.2d:%.2d", slot / 12, slot % 12 * 5));
}

void averageWaitingTimeOnFloors(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Average Waittime on the Floors");
    chart.BottomCaption = tr("Floors");
    chart.LeftCaption = tr("Waitingtime [s]");
    chart.SeriesTitles = {tr("Waittime Up"), tr("Waittime Down"), QString()};
    chart.Legend = true;
    // A sum without calls to divide it by is shown as one call's.
    const auto average = [](double sum, double calls) { return sum / (calls == 0 ? 1 : calls) / 10; };
    const QByteArray& data = source.data;
    source.perFloor(chart.Series[0], [&](int floor) {
        // upCalls is 0 at the top floor, so that floor's value is its stored sum divided by 10.
        return average(u32(data, floorRecord(floor) + UpWaitSum), source.upCalls(floor));
    });
    source.perFloor(chart.Series[1], [&](int floor) {
        return average(u32(data, floorRecord(floor) + DownWaitSum), source.downCalls(floor));
    });
}

void doorCyclesOnFloors(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Doorcycles on Floors");
    chart.BottomCaption = tr("Floors");
    chart.LeftCaption = tr("Number of Doorcycles");
    source.perFloor(chart.Series[0], [&](int floor) { return floorSum(source.data, floor, DoorCycles, DoorTables); });
}

void systemStatesActiveTime(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Systemstates (active Time)");
    chart.LeftCaption = tr("Active Time [h]");
    chart.ShowMarks = Chart::Marks::Percent;
    chart.BottomCaption = tr("System State");
    chart.BottomLabelAngle = 90;
    // Stored seconds become hours: 7200 shows as 2.
    source.perState(chart.Series[0], [&](int state) { return u32(source.data, StateSeconds + state * 4) / 3600; });
}

// The blank that ends the bottom caption is part of the window's text.
void systemStatesEventCounter(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Systemstates (Event-Counter)");
    chart.LeftCaption = tr("Number of Events");
    chart.ShowMarks = Chart::Marks::Values;
    chart.BottomCaption = tr("System State ");
    chart.BottomLabelAngle = 90;
    source.perState(chart.Series[0], [&](int state) { return u32(source.data, StateEvents + state * 4); });
}

void accumulatedCounters(Chart& chart, const ChartSource& source)
{
    chart.Title = tr("Accumulated Counters");
    chart.BottomCaption = tr("Counter ");
    chart.LeftCaption = tr("Totals");
    chart.ShowMarks = Chart::Marks::Values;
    // Four counters read at offsets 0, 4, 8 and 12, ahead of the slot table at 16; their x runs
    // 1..4.
    const QStringList names{tr("Coldstarts"), tr("Re-Levelling"), tr("Floors travelled"), tr("Motorstarts")};
    for (int counter = 0; counter < names.size(); ++counter)
        addPoint(chart.Series[0], counter + 1, u32(source.data, ColdStarts + counter * 4), names.at(counter));
}

using ChartBuilder = void (*)(Chart&, const ChartSource&);

// Indexed by chart kind - FirstKind.
constexpr ChartBuilder ChartBuilders[] = {
    carCallsToFloors,             // 101
    carCallsOverTime,             // 102
    landingCallsOverFloors,       // 103
    landingCallsOverTime,         // 104
    drivesFromFloors,             // 105
    drivesOverTime,               // 106
    drivesOverTimeHighResolution, // 107
    averageWaitingTimeOnFloors,   // 108
    doorCyclesOnFloors,           // 109
    systemStatesActiveTime,       // 110
    systemStatesEventCounter,     // 111
    accumulatedCounters,          // 112
};
// Keeps the table one entry per kind 101..112, so after makeChart's range check Kind - FirstKind
// always indexes inside it.
static_assert(std::size(ChartBuilders) == LastKind - FirstKind + 1);

} // namespace

IntakeResult takeIn(const QByteArray& File)
{
    IntakeResult result;
    // Too short or no header of the statistics kind: the result stays NotStatistic with TopFloor
    // -1.
    if (File.size() < DataOffset)
        return result;
    const auto header = ControllerFileBlocks::headerAt(File, 0);
    if (!header || header->kind != ControllerFileBlocks::KindStatistics)
        return result;
    // From here the file is a statistic file: TopFloor is set and the result is Refused unless it
    // is fully taken in.
    result.TopFloor = quint8(File.at(TopFloorOffset));
    result.Result = Intake::Refused;
    if (result.TopFloor > MaxTopFloor)
        return result;
    // Top floor 9 needs 1296 + 10 × 776 = 9056 data bytes, so the file must hold at least 96 +
    // 9056 = 9152 bytes.
    const int size = GeneralSize + (result.TopFloor + 1) * FloorRecordSize;
    if (File.size() < DataOffset + size)
        return result;
    result.Data = File.mid(DataOffset, size);
    // Pads to DataSize = 1296 + 64 × 776 = 50960 bytes; for top floor 9 that appends 41904 zeros,
    // which is what the floors beyond the file read as.
    result.Data.append(QByteArray(DataSize - size, '\0'));
    result.Result = Intake::Taken;
    return result;
}

QString dateTimeText(const QDateTime& DateTime)
{
    // The date follows the current locale's short form, while the time is always 24-hour with
    // seconds.
    return QLocale().toString(DateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           DateTime.time().toString(QStringLiteral("hh:mm:ss"));
}

Chart makeChart(int Kind, const QByteArray& Data, int TopFloor, const QStringList& FloorNames,
                const QStringList& StateNames, const QString& LiftName, const QDateTime& ReadTime)
{
    Chart chart;
    // An unknown kind gives a chart with empty texts and three empty series.
    if (Kind < FirstKind || Kind > LastKind)
        return chart;
    // The subtitle is left empty when ReadTime is invalid.
    if (ReadTime.isValid())
        chart.SubTitle =
            QStringLiteral("VKT: ") + LiftName + QStringLiteral("  (") + dateTimeText(ReadTime) + QLatin1Char(')');
    // TopFloor is clamped to -1..63: -1 leaves the floor and hour charts without floor data, and
    // 63 keeps every floor record within DataSize.
    const ChartSource source{Data, qBound(-1, TopFloor, MaxTopFloor), FloorNames, StateNames};
    ChartBuilders[Kind - FirstKind](chart, source);
    return chart;
}

} // namespace client::VktStatistic
