#pragma once

#include <QChartView>
#include <QList>
#include <QStringList>

#include "client/core/database/TEleDB.h"
#include "client/core/recording/VktStatistic.h"

class QGraphicsSimpleTextItem;

namespace client {

// One chart of the statistics window: the figures of a recording-based or a
// controller-based statistic drawn as bars (floors, lifts, states, counters)
// or lines (times of day), with a title, a subtitle below it and the axis captions.
// An empty point is a zero bar that keeps its category.
class StatisticChartView : public QChartView
{
    Q_OBJECT

public:
    explicit StatisticChartView(QWidget* parent = nullptr);

    // A recording-based chart; kinds 2, 4 and 7 run over the time of day.
    void showCallChart(const TCallChart& Figures, const QStringList& SeriesTitles);
    void showVktChart(const VktStatistic::Chart& Figures);
    // Empties every series and the texts.
    void clearChart();

    void setTitles(const QString& Title, const QString& SubTitle);
    QString title() const { return m_title; }
    QString subTitle() const { return m_subTitle; }
    // The category labels of the bottom axis of a bar chart.
    QStringList categories() const;
    // The values drawn per series: bars per category, lines per point.
    QList<QList<qreal>> values() const;
    // The texts shown above the bars.
    QStringList marks() const;

private:
    void resetChart();
    void placeMarks();

    QString m_title;
    QString m_subTitle;
    struct Mark
    {
        int Category = 0;
        qreal Value = 0;
        QGraphicsSimpleTextItem* Item = nullptr;
    };
    QList<Mark> m_marks;
};

} // namespace client
