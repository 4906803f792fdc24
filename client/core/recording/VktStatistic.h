#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include "client/core/database/TEleDB.h"

namespace client {

// The statistic file a lift controller keeps of itself (block kind $1007, also
// saved as "*.sts"), and the charts the statistics window draws from it.
namespace VktStatistic {

// The 24-byte block header and the 72-byte statistic header come before the data.
constexpr int DataOffset = 96;
// The statistic header's byte that holds the top floor index F (floors 0..F).
constexpr int TopFloorOffset = 76;
constexpr int GeneralSize = 1296;
constexpr int FloorRecordSize = 776;
// The floor tables hold floors 0..63: a file beyond that would overrun them.
constexpr int MaxTopFloor = 63;
constexpr int DataSize = GeneralSize + (MaxTopFloor + 1) * FloorRecordSize;
// The largest statistic file read: many times a full one, which holds the
// headers and DataSize bytes.
constexpr qint64 MaxFileSize = 1024 * 1024;
constexpr int SlotCount = 288;
constexpr int SystemStateCount = 16;

// The first and last chart kinds of the controller-based page.
constexpr int FirstKind = 101;
constexpr int LastKind = 112;

enum class Intake {
    // Not a statistic file at all (no "FILE", too short for its header, wrong
    // magic or kind): whatever was taken in before stays.
    NotStatistic,
    // A statistic file that cannot be taken in (short, or more floors than the
    // tables hold): what was taken in before is dropped.
    Refused,
    Taken,
};

struct IntakeResult
{
    Intake Result = Intake::NotStatistic;
    // The top floor index of the file; -1 when it is not a statistic file.
    int TopFloor = -1;
    // The data block, DataSize bytes, zero behind the file's floors; empty unless taken.
    QByteArray Data;
};

IntakeResult takeIn(const QByteArray& File);

// One controller-based chart, as plain figures for the window to draw.
// Series 0 and 1 carry the pairs (up/down); kind 107 draws into series 2.
struct Chart
{
    enum class Marks { None, Values, Percent };

    QString Title;
    QString SubTitle;
    QString BottomCaption;
    QString LeftCaption;
    QList<TChartSeries> Series = QList<TChartSeries>(3);
    QStringList SeriesTitles = QStringList(3);
    bool Legend = false;
    Marks ShowMarks = Marks::None;
    int BottomLabelAngle = 0;
    // Fixed maximum of the bottom axis; negative: automatic.
    int BottomMaximum = -1;
};

// The chart of Kind (101..112; other kinds give an empty chart) from the data
// block Data (DataSize bytes, all zero when no file was taken in) for floors
// 0..TopFloor. FloorNames label the floor charts (index = floor), StateNames
// the system states 0..15. ReadTime invalid: no file, no subtitle.
Chart makeChart(int Kind, const QByteArray& Data, int TopFloor, const QStringList& FloorNames,
                const QStringList& StateNames, const QString& LiftName, const QDateTime& ReadTime);

// The date and time as the statistics window writes them into subtitles.
QString dateTimeText(const QDateTime& DateTime);

} // namespace VktStatistic

} // namespace client
