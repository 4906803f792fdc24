#pragma once

#include <QTime>

namespace client {

// The drive-curve chart of the recording windows: series 0 velocity, 1 position, 2 spare. The recording
// reader plots into it without depending on the chart widgets.
class IRecordingChart
{
public:
    virtual ~IRecordingChart() = default;
    virtual void clearSeries(int series) = 0;
    virtual void addPoint(int series, QTime time, double value) = 0;
    // Off while many points arrive, so the chart is drawn once at the end.
    virtual void setAutoRepaint(bool on) = 0;
    virtual void repaint() = 0;
};

} // namespace client
