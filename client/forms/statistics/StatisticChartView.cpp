/*
 * A chart view for call figures and VktStatistic figures. Call figures appear as lines over a
 * 24-hour axis or as bars per category; VktStatistic figures appear as bars with optional text
 * marks above the first bar set. Every show call starts with resetChart, so the chart holds only
 * the latest figures. Marks are text items on the chart, placed from their category and value and
 * placed again whenever the plot area changes. categories(), values() and marks() read back what
 * is shown, with the invisible padding removed from category names.
 */
#include "client/forms/statistics/StatisticChartView.h"

#include <cmath>

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMap>
#include <QPainter>
#include <QValueAxis>

namespace client {

namespace {

// With 13 ticks over 24 hours the time-of-day axis gets a tick every 2 hours.
constexpr qreal HoursPerDay = 24;
// Room above the highest bar for its mark, and for a chart of zeros.
constexpr qreal HeadRoom = 1.1;
// An all-zero chart still gets the range 0 to 1.
constexpr qreal MinimumMaximum = 1;

// The category axis drops empty and repeated names: they are told apart by
// characters that show nothing.
constexpr QChar Invisible(0x200B);

// Beyond this many bars a label each has no room under the chart: only every
// SparseLabelStep-th is shown.
constexpr int MostLabelledBars = 48;
constexpr int SparseLabelStep = 12;

// Labels are padded until each is non-empty and unique. For example, "", "A", "A", "" become one
// invisible character, "A", "A" plus one invisible character, and two invisible characters.
QStringList distinct(const QStringList& labels)
{
    QStringList result;
    for (QString label : labels) {
        while (label.isEmpty() || result.contains(label))
            label += Invisible;
        result.append(label);
    }
    return result;
}

// The left axis from 0 to a little above the highest value; counts get
// ticks at whole numbers, not at fractions of a call.
void scaleLeftAxis(QValueAxis* axis, qreal highest, bool whole)
{
    // For example, highest 0 gives the maximum 1, and highest 37 gives 40.7.
    const qreal maximum = qMax(highest * HeadRoom, MinimumMaximum);
    axis->setRange(0, maximum);
    if (!whole)
        return;
    // The step grows through 1, 2, 5, 10, 20, 50 and so on until at most 10 intervals fit. For
    // 40.7, the steps 1 and 2 leave more than 10 intervals, and 5 gives 8.14, so the step is 5.
    // For 1.1, the loop never runs and the step stays 1.
    qreal step = 1;
    for (qreal decade = 1; maximum / step > 10; decade *= 10) {
        for (const qreal factor : {1.0, 2.0, 5.0}) {
            step = factor * decade;
            if (maximum / step <= 10)
                break;
        }
    }
    axis->setTickType(QValueAxis::TicksDynamic);
    // Anchoring at 0 puts the ticks on multiples of the step.
    axis->setTickAnchor(0);
    axis->setTickInterval(step);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

StatisticChartView::StatisticChartView(QWidget* parent) : QChartView(new QChart, parent)
{
    setRenderHint(QPainter::Antialiasing);
    chart()->legend()->hide();
    // Marks depend on the plot geometry, so they are repositioned after every resize or layout
    // change.
    connect(chart(), &QChart::plotAreaChanged, this, [this] { placeMarks(); });
}

void StatisticChartView::resetChart()
{
    QChart* c = chart();
    // Mark items are children of the chart and would stay in its scene until deleted.
    for (const Mark& mark : std::as_const(m_marks))
        delete mark.Item;
    m_marks.clear();
    // removeAllSeries deletes the series, but removeAxis only detaches an axis, so each axis is
    // deleted here.
    c->removeAllSeries();
    for (QAbstractAxis* axis : c->axes())
        c->removeAxis(axis), delete axis;
    // Each show call decides the legend again.
    c->legend()->hide();
}

void StatisticChartView::clearChart()
{
    resetChart();
    setTitles(QString(), QString());
}

void StatisticChartView::setTitles(const QString& Title, const QString& SubTitle)
{
    m_title = Title;
    m_subTitle = SubTitle;
    QString html = QStringLiteral("<b>") + escaped(Title) + QStringLiteral("</b>");
    if (!SubTitle.isEmpty())
        html += QStringLiteral("<br>") + escaped(SubTitle);
    // When both titles are empty the title is cleared, not set to empty bold markup.
    chart()->setTitle(Title.isEmpty() && SubTitle.isEmpty() ? QString() : html);
}

void StatisticChartView::showCallChart(const TCallChart& Figures, const QStringList& SeriesTitles)
{
    resetChart();
    QChart* c = chart();
    // used is one past the last non-empty series. Empty series before it still become series, so
    // indices keep matching SeriesTitles; sizes 3, 0, 5, 0 give used 3.
    int used = 0;
    for (int series = 0; series < Figures.Series.size(); ++series) {
        if (!Figures.Series.at(series).Points.isEmpty())
            used = series + 1;
    }
    auto* left = new QValueAxis;
    left->setLabelFormat(QStringLiteral("%.0f"));
    qreal highest = 0;
    if (Figures.XIsTimeOfDay) {
        auto* bottom = new QValueAxis;
        bottom->setRange(0, HoursPerDay);
        bottom->setTickCount(13);
        // With the 2-hour ticks the labels read 00:00, 02:00 up to 24:00.
        bottom->setLabelFormat(QStringLiteral("%02.0f:00"));
        c->addAxis(bottom, Qt::AlignBottom);
        c->addAxis(left, Qt::AlignLeft);
        for (int index = 0; index < used; ++index) {
            auto* line = new QLineSeries;
            line->setName(SeriesTitles.value(index));
            line->setPointsVisible(true);
            for (const TChartPoint& point : Figures.Series.at(index).Points) {
                // Points without a Y value are left out; the line joins the points on either side
                // of them.
                if (point.Y) {
                    line->append(point.X, *point.Y);
                    highest = qMax(highest, *point.Y);
                }
            }
            c->addSeries(line);
            line->attachAxis(bottom);
            line->attachAxis(left);
        }
    } else {
        // A floor's empty place and its value are points of their own: the
        // category keeps the label, the value the last point that has one.
        QMap<qreal, QString> labels;
        // QMap keeps the X values in ascending order. The first non-empty label for an X wins, and
        // it replaces an empty one.
        for (int index = 0; index < used; ++index) {
            for (const TChartPoint& point : Figures.Series.at(index).Points) {
                if (!labels.contains(point.X) || labels.value(point.X).isEmpty())
                    labels.insert(point.X, point.Label);
            }
        }
        const QList<qreal> xs = labels.keys();
        auto* bars = new QBarSeries;
        for (int index = 0; index < used; ++index) {
            auto* set = new QBarSet(SeriesTitles.value(index));
            // Each set gets one value per category, 0 where the series has no Y at that X. indexOf
            // always finds a point's X, because xs was built from every used series.
            QList<qreal> values(xs.size(), 0);
            for (const TChartPoint& point : Figures.Series.at(index).Points) {
                if (point.Y) {
                    values[xs.indexOf(point.X)] = *point.Y;
                    highest = qMax(highest, *point.Y);
                }
            }
            set->append(values);
            bars->append(set);
        }
        auto* bottom = new QBarCategoryAxis;
        // values() follows the same key order as xs, so each label lines up with its bar.
        bottom->append(distinct(labels.values()));
        c->addSeries(bars);
        c->addAxis(bottom, Qt::AlignBottom);
        c->addAxis(left, Qt::AlignLeft);
        bars->attachAxis(bottom);
        bars->attachAxis(left);
    }
    // A positive LeftAxisMaximum from the figures overrides the computed range. scaleLeftAxis is
    // not used here, so ticks stay dynamic.
    left->setRange(0, Figures.LeftAxisMaximum > 0 ? Figures.LeftAxisMaximum : qMax(highest * HeadRoom, MinimumMaximum));
    // The legend is shown only when more than one series is drawn.
    if (used > 1)
        c->legend()->show();
}

void StatisticChartView::showVktChart(const VktStatistic::Chart& Figures)
{
    resetChart();
    QChart* c = chart();
    setTitles(Figures.Title, Figures.SubTitle);
    auto* bars = new QBarSeries;
    QStringList labels;
    qreal highest = 0;
    qreal total = 0;
    bool whole = true;
    for (int index = 0; index < Figures.Series.size(); ++index) {
        const TChartSeries& series = Figures.Series.at(index);
        if (series.Points.isEmpty())
            continue;
        auto* set = new QBarSet(Figures.SeriesTitles.value(index));
        // Only the first non-empty series supplies category labels.
        const bool first = labels.isEmpty();
        for (const TChartPoint& point : series.Points) {
            // A missing value is drawn as a bar of 0 and still counts as a category.
            const qreal value = point.Y.value_or(0);
            set->append(value);
            highest = qMax(highest, value);
            total += value;
            // A single fractional value drops the whole-number ticks in scaleLeftAxis.
            whole = whole && value == std::trunc(value);
            if (first)
                labels.append(point.Label);
        }
        bars->append(set);
    }
    auto* bottom = new QBarCategoryAxis;
    bottom->append(distinct(labels));
    bottom->setTitleText(Figures.BottomCaption);
    // The figures' angle is negated before it is passed to the axis.
    bottom->setLabelsAngle(-Figures.BottomLabelAngle);
    auto* left = new QValueAxis;
    left->setTitleText(Figures.LeftCaption);
    scaleLeftAxis(left, highest, whole);
    c->addSeries(bars);
    c->addAxis(bottom, Qt::AlignBottom);
    c->addAxis(left, Qt::AlignLeft);
    bars->attachAxis(bottom);
    bars->attachAxis(left);
    // For example, 288 five-minute slots exceed 48, so labels go at indices 0, 12, 24 and so on,
    // giving 24 hourly labels.
    if (labels.size() > MostLabelledBars) {
        // The five-minute slots of a day: every label cut to an ellipsis. The
        // full hours stand under their first slot instead, on an axis of the
        // same range that carries the caption.
        bottom->setLabelsVisible(false);
        bottom->setTitleText(QString());
        auto* sparse = new QCategoryAxis;
        sparse->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // A bar category axis centres category i on the value i, so this range and on-value labels
        // put each label under its own bar.
        sparse->setRange(-0.5, labels.size() - 0.5);
        for (int index = 0; index < labels.size(); index += SparseLabelStep)
            sparse->append(labels.at(index), index);
        sparse->setTitleText(Figures.BottomCaption);
        sparse->setLabelsAngle(-Figures.BottomLabelAngle);
        sparse->setGridLineVisible(false);
        c->addAxis(sparse, Qt::AlignBottom);
    }
    c->legend()->setVisible(Figures.Legend);

    // Marks are made only for the first bar set. Percentages use the total over all sets: values 3
    // and 1 give "75.0 %" and "25.0 %". Zero bars get no mark.
    if (Figures.ShowMarks != VktStatistic::Chart::Marks::None && !bars->barSets().isEmpty()) {
        const QBarSet* set = bars->barSets().constFirst();
        for (int category = 0; category < set->count(); ++category) {
            const qreal value = set->at(category);
            if (value == 0)
                continue;
            const QString text = Figures.ShowMarks == VktStatistic::Chart::Marks::Percent
                                     ? QString::number(value / total * 100, 'f', 1) + QStringLiteral(" %")
                                     : QString::number(value);
            // The text item is parented to the chart; resetChart deletes it.
            m_marks.append(Mark{category, value, new QGraphicsSimpleTextItem(text, c)});
        }
        placeMarks();
    }
}

void StatisticChartView::placeMarks()
{
    QChart* c = chart();
    if (m_marks.isEmpty() || c->series().isEmpty())
        return;
    QAbstractSeries* series = c->series().constFirst();
    for (const Mark& mark : std::as_const(m_marks)) {
        // Mapping (category, value) through the first series gives the top centre of the bar. The
        // text is centred on it, 2 pixels above.
        const QPointF top = c->mapToPosition(QPointF(mark.Category, mark.Value), series);
        const QRectF box = mark.Item->boundingRect();
        mark.Item->setPos(top.x() - box.width() / 2, top.y() - box.height() - 2);
    }
}

QStringList StatisticChartView::categories() const
{
    // The first bar category axis is used. A time-of-day line chart has none, and the sparse
    // QCategoryAxis is not one, so a line chart gives an empty list.
    for (QAbstractAxis* axis : chart()->axes(Qt::Horizontal)) {
        if (auto* categoryAxis = qobject_cast<QBarCategoryAxis*>(axis)) {
            QStringList labels = categoryAxis->categories();
            // Removing the padding gives back the labels as they were passed in; an empty label
            // comes back empty.
            for (QString& label : labels)
                label.remove(Invisible);
            return labels;
        }
    }
    return {};
}

QList<QList<qreal>> StatisticChartView::values() const
{
    QList<QList<qreal>> result;
    for (QAbstractSeries* series : chart()->series()) {
        // Each bar set gives one list of values, and each line series gives the Y values of its
        // points.
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(series)) {
            for (const QBarSet* set : bars->barSets()) {
                QList<qreal> list;
                for (int i = 0; i < set->count(); ++i)
                    list.append(set->at(i));
                result.append(list);
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(series)) {
            QList<qreal> list;
            for (const QPointF& point : line->points())
                list.append(point.y());
            result.append(list);
        }
    }
    return result;
}

QStringList StatisticChartView::marks() const
{
    QStringList list;
    for (const Mark& mark : m_marks)
        list.append(mark.Item->text());
    return list;
}

} // namespace client
