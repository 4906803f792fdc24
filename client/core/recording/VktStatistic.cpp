#include "client/core/recording/VktStatistic.h"

#include <functional>

#include <QCoreApplication>
#include <QLocale>
#include <QtEndian>

#include "shared/ControllerFileBlock.h"

namespace client::VktStatistic {

namespace {

constexpr int Hours = 24;
// Offsets in the general part of the data block.
constexpr int ColdStarts = 0;
constexpr int SlotDrives = 16;
constexpr int StateSeconds = 1168;
constexpr int StateEvents = 1232;
// Offsets in a floor record: tables of 24 hourly counters.
constexpr int CarCalls = 0;
constexpr int UpCalls = 96;
constexpr int DownCalls = 192;
constexpr int Drives = 288;
constexpr int DriveTables = 3;
constexpr int DoorCycles = 576;
constexpr int DoorTables = 2;
constexpr int UpWaitSum = 768;
constexpr int DownWaitSum = 772;
constexpr int HourTableSize = Hours * 4;

QString tr(const char* text)
{
    return QCoreApplication::translate("VktStatistic", text);
}

// Reads stay inside the block whatever index a caller computes.
double u32(const QByteArray& data, int offset)
{
    if (offset < 0 || offset + 4 > data.size())
        return 0;
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

int floorRecord(int floor)
{
    return GeneralSize + floor * FloorRecordSize;
}

// Sum of Tables consecutive hourly tables of a floor, over all hours.
double floorSum(const QByteArray& data, int floor, int table, int tables = 1)
{
    double sum = 0;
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
    for (int floor = 0; floor <= top; ++floor) {
        for (int t = 0; t < tables; ++t)
            sum += u32(data, floorRecord(floor) + table + t * HourTableSize + hour * 4);
    }
    return sum;
}

// A zero keeps its place and label but shows no value.
void addPoint(TChartSeries& series, double x, double y, const QString& label)
{
    series.Points.append(TChartPoint{x, y == 0 ? std::nullopt : std::optional<double>(y), label});
}

} // namespace

IntakeResult takeIn(const QByteArray& File)
{
    IntakeResult result;
    if (File.size() < DataOffset)
        return result;
    const auto header = ControllerFileBlocks::headerAt(File, 0);
    if (!header || header->kind != ControllerFileBlocks::KindStatistics)
        return result;
    result.TopFloor = quint8(File.at(TopFloorOffset));
    result.Result = Intake::Refused;
    if (result.TopFloor > MaxTopFloor)
        return result;
    const int size = GeneralSize + (result.TopFloor + 1) * FloorRecordSize;
    if (File.size() < DataOffset + size)
        return result;
    result.Data = File.mid(DataOffset, size);
    result.Data.append(QByteArray(DataSize - size, '\0'));
    result.Result = Intake::Taken;
    return result;
}

QString dateTimeText(const QDateTime& DateTime)
{
    return QLocale().toString(DateTime.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           DateTime.time().toString(QStringLiteral("hh:mm:ss"));
}

Chart makeChart(int Kind, const QByteArray& Data, int TopFloor, const QStringList& FloorNames,
                const QStringList& StateNames, const QString& LiftName, const QDateTime& ReadTime)
{
    Chart chart;
    if (Kind < FirstKind || Kind > LastKind)
        return chart;
    if (ReadTime.isValid())
        chart.SubTitle =
            QStringLiteral("VKT: ") + LiftName + QStringLiteral("  (") + dateTimeText(ReadTime) + QLatin1Char(')');
    const int top = qBound(-1, TopFloor, MaxTopFloor);
    const auto floorName = [&FloorNames](int floor) {
        return floor < FloorNames.size() ? FloorNames.at(floor) : QString();
    };
    const auto perFloor = [&](int series, const std::function<double(int)>& value) {
        for (int floor = 0; floor <= top; ++floor)
            addPoint(chart.Series[series], floor, value(floor), floorName(floor));
    };
    const auto perHour = [&](int series, const std::function<double(int)>& value) {
        for (int hour = 0; hour < Hours; ++hour)
            addPoint(chart.Series[series], hour, value(hour), QString::number(hour));
    };
    // The top floor has no way up, floor 0 none down: whatever the file holds there is no call.
    const auto upCalls = [&](int floor) { return floor < top ? floorSum(Data, floor, UpCalls) : 0.0; };
    const auto downCalls = [&](int floor) { return floor > 0 ? floorSum(Data, floor, DownCalls) : 0.0; };
    const QString floors = tr("Floors");
    const QString timeOfDay = tr("Time of Day");

    switch (Kind) {
    case 101:
        chart.Title = tr("Car Calls to Floors");
        chart.BottomCaption = floors;
        chart.LeftCaption = tr("Number of Car Calls");
        perFloor(0, [&](int floor) { return floorSum(Data, floor, CarCalls); });
        break;
    case 102:
        chart.Title = tr("Car Calls over Time");
        chart.BottomCaption = timeOfDay;
        chart.LeftCaption = tr("Number of Car Calls");
        perHour(0, [&](int hour) { return hourSum(Data, top, hour, CarCalls); });
        break;
    case 103:
        chart.Title = tr("Landing Calls over Floors");
        chart.BottomCaption = floors;
        chart.LeftCaption = tr("Number of Landing Calls");
        chart.SeriesTitles = {tr("Landingcalls Up"), tr("Landingcalls Down"), QString()};
        chart.Legend = true;
        perFloor(0, upCalls);
        perFloor(1, downCalls);
        break;
    case 104:
        chart.Title = tr("Landing Calls over Time");
        chart.BottomCaption = timeOfDay;
        chart.LeftCaption = tr("Number of Landing Calls");
        chart.SeriesTitles = {tr("Landingcalls Up"), tr("Landingcalls Down"), QString()};
        chart.Legend = true;
        perHour(0, [&](int hour) { return hourSum(Data, top, hour, UpCalls); });
        perHour(1, [&](int hour) { return hourSum(Data, top, hour, DownCalls); });
        break;
    case 105:
        chart.Title = tr("Drives from Floors");
        chart.BottomCaption = floors;
        chart.LeftCaption = tr("Number of Drives");
        perFloor(0, [&](int floor) { return floorSum(Data, floor, Drives, DriveTables); });
        break;
    case 106:
        chart.Title = tr("Drives over Time");
        chart.BottomCaption = timeOfDay;
        chart.LeftCaption = tr("Number of Drives");
        perHour(0, [&](int hour) { return hourSum(Data, top, hour, Drives, DriveTables); });
        break;
    case 107:
        chart.Title = tr("Drives over Time [high resolution]");
        chart.BottomCaption = timeOfDay;
        chart.LeftCaption = tr("Number of Drives");
        chart.BottomLabelAngle = 90;
        chart.BottomMaximum = SlotCount - 1;
        for (int slot = 0; slot < SlotCount; ++slot)
            addPoint(chart.Series[2], slot, u32(Data, SlotDrives + slot * 4),
                     QString::asprintf("%.2d:%.2d", slot / 12, slot % 12 * 5));
        break;
    case 108: {
        chart.Title = tr("Average Waittime on the Floors");
        chart.BottomCaption = floors;
        chart.LeftCaption = tr("Waitingtime [s]");
        chart.SeriesTitles = {tr("Waittime Up"), tr("Waittime Down"), QString()};
        chart.Legend = true;
        // A sum without calls to divide it by is shown as one call's.
        const auto average = [](double sum, double calls) { return sum / (calls == 0 ? 1 : calls) / 10; };
        perFloor(0, [&](int floor) { return average(u32(Data, floorRecord(floor) + UpWaitSum), upCalls(floor)); });
        perFloor(1, [&](int floor) { return average(u32(Data, floorRecord(floor) + DownWaitSum), downCalls(floor)); });
        break;
    }
    case 109:
        chart.Title = tr("Doorcycles on Floors");
        chart.BottomCaption = floors;
        chart.LeftCaption = tr("Number of Doorcycles");
        perFloor(0, [&](int floor) { return floorSum(Data, floor, DoorCycles, DoorTables); });
        break;
    case 110:
    case 111:
        if (Kind == 110) {
            chart.Title = tr("Systemstates (active Time)");
            chart.LeftCaption = tr("Active Time [h]");
            chart.ShowMarks = Chart::Marks::Percent;
        } else {
            chart.Title = tr("Systemstates (Event-Counter)");
            chart.LeftCaption = tr("Number of Events");
            chart.ShowMarks = Chart::Marks::Values;
        }
        chart.BottomCaption = Kind == 110 ? tr("System State") : tr("System State ");
        chart.BottomLabelAngle = 90;
        for (int state = 0; state < SystemStateCount; ++state) {
            const double value =
                Kind == 110 ? u32(Data, StateSeconds + state * 4) / 3600 : u32(Data, StateEvents + state * 4);
            addPoint(chart.Series[0], state, value, state < StateNames.size() ? StateNames.at(state) : QString());
        }
        break;
    case 112: {
        chart.Title = tr("Accumulated Counters");
        chart.BottomCaption = tr("Counter ");
        chart.LeftCaption = tr("Totals");
        chart.ShowMarks = Chart::Marks::Values;
        const QStringList names{tr("Coldstarts"), tr("Re-Levelling"), tr("Floors travelled"), tr("Motorstarts")};
        for (int counter = 0; counter < names.size(); ++counter)
            addPoint(chart.Series[0], counter + 1, u32(Data, ColdStarts + counter * 4), names.at(counter));
        break;
    }
    }
    return chart;
}

} // namespace client::VktStatistic
