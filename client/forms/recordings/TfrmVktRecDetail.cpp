/*
 * Shows one VKT recording file in a stay-on-top window with three tabs: a drive curve (velocity,
 * position and floor marks over time), a text dump, and a converter to a text file. Each show runs
 * FormShow, which fills the converter fields from m_fileName and m_lli and, unless in convert
 * mode, calls fillChart. fillChart hands this window to FillRecordingChart, which feeds samples
 * through clearSeries, addPoint and repaint. The points are kept per series in m_points, and
 * flushSeries copies them into the Qt series and refits the axes. markFloors then turns position
 * samples into floor-name marks, and placeFloorMarks moves their text items whenever the plot area
 * or an axis changes. m_busy stops a second read or conversion from starting while events are
 * pumped during a long one.
 */
#include "client/forms/recordings/TfrmVktRecDetail.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QValueAxis>
#include <QVBoxLayout>

#include "client/core/database/TEleDB.h"
#include "client/core/recording/VktRecordingTools.h"
#include "client/forms/FormTools.h"

namespace client {

namespace {

// Starting pen width of both line series and the spin box's first value; the spin box allows 1 to
// 5.
constexpr int DefaultLineSize = 2;
// Gives KOB entries 0 to 254, so an entry's index equals its KOB number.
constexpr int KobItems = 255;
// Gives VKT letters A to H, one per value of the lift number's low three bits.
constexpr int VktItems = 8;
// A standing car is "at" a floor within this distance; a moving one only when it passes the floor's level.
constexpr int StandingTolerance = 500;
// Example: for a floor at 3000, a standing car at 3400 counts as at that floor (2500 < 3400 <
// 3500), but a moving car counts only between 2990 and 3010, bounds excluded.
constexpr int MovingTolerance = 10;

} // namespace

// retranslateUi runs last because it sets text on widgets made by every build step.
TfrmVktRecDetail::TfrmVktRecDetail(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmVktRecDetail"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    buildChartPage();
    buildTextPage();
    buildConvertPage();
    m_pages->addTab(m_chartPage, QString());
    m_pages->addTab(m_textPage, QString());
    m_pages->addTab(m_convertPage, QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    retranslateUi();
    resize(900, 600);
}

void TfrmVktRecDetail::buildChartPage()
{
    m_chartPage = new QWidget(m_pages);
    // The bar is parented to m_chartPage, so the page must exist first; buildChart must run before
    // the view is made from m_chart.
    buildChartBar();
    buildChart();
    m_chartView = new QChartView(m_chart, m_chartPage);
    m_chartView->setObjectName(QStringLiteral("DCurve"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    // Qt Charts has no text per point: the floor names are items kept at their points' places.
    connect(m_chart, &QChart::plotAreaChanged, this, &TfrmVktRecDetail::placeFloorMarks);
    // Changing an axis range moves the points on screen, so the text marks are placed again;
    // plotAreaChanged covers resizing.
    connect(m_timeAxis, &QDateTimeAxis::rangeChanged, this, &TfrmVktRecDetail::placeFloorMarks);
    connect(m_positionAxis, &QValueAxis::rangeChanged, this, &TfrmVktRecDetail::placeFloorMarks);
    // Only the velocity and position lines get the new width; the floor-mark scatter keeps its
    // marker size.
    connect(m_lineSize, &QSpinBox::valueChanged, this, [this](int size) {
        for (QLineSeries* series : {m_velocity, m_position}) {
            QPen pen = series->pen();
            pen.setWidth(size);
            series->setPen(pen);
        }
    });
    // setValue in buildChartBar ran before this connect, so the starting width is applied here by
    // hand.
    for (QLineSeries* series : {m_velocity, m_position}) {
        QPen pen = series->pen();
        pen.setWidth(DefaultLineSize);
        series->setPen(pen);
    }
    auto* chartLayout = new QVBoxLayout(m_chartPage);
    chartLayout->addWidget(m_chartBar);
    // A stretch of 1 gives the chart view all spare height below the bar.
    chartLayout->addWidget(m_chartView, 1);
}

void TfrmVktRecDetail::buildChartBar()
{
    m_chartBar = new QToolBar(m_chartPage);
    m_chartBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_print = m_chartBar->addAction(QString(), this, &TfrmVktRecDetail::TBXItemPrintClick);
    m_chartBar->addSeparator();
    m_lineSizeLabel = new QLabel(m_chartBar);
    m_chartBar->addWidget(m_lineSizeLabel);
    m_lineSize = new QSpinBox(m_chartBar);
    m_lineSize->setObjectName(QStringLiteral("seLinesize"));
    m_lineSize->setRange(1, 5);
    m_lineSize->setValue(DefaultLineSize);
    m_chartBar->addWidget(m_lineSize);
}

// The velocity on the left axis, the position and the floors passed on the right, both over the time.
void TfrmVktRecDetail::buildChart()
{
    // The chart has no parent here; the series and axes made next are parented to it.
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_velocity = new QLineSeries(m_chart);
    m_position = new QLineSeries(m_chart);
    m_floorNameSeries = new QScatterSeries(m_chart);
    m_floorNameSeries->setMarkerSize(7);
    m_velocity->setColor(Qt::red);
    m_position->setColor(Qt::blue);
    m_floorNameSeries->setColor(Qt::darkGreen);
    m_chart->addSeries(m_velocity);
    m_chart->addSeries(m_position);
    m_chart->addSeries(m_floorNameSeries);
    m_timeAxis = new QDateTimeAxis(m_chart);
    m_timeAxis->setFormat(QStringLiteral("hh:mm:ss"));
    m_velocityAxis = new QValueAxis(m_chart);
    m_positionAxis = new QValueAxis(m_chart);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_velocityAxis, Qt::AlignLeft);
    m_chart->addAxis(m_positionAxis, Qt::AlignRight);
    m_velocity->attachAxis(m_timeAxis);
    m_velocity->attachAxis(m_velocityAxis);
    // Position and floor marks share the right axis, so each mark sits on the position curve;
    // velocity has its own left axis.
    for (QXYSeries* series : {static_cast<QXYSeries*>(m_position), static_cast<QXYSeries*>(m_floorNameSeries)}) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_positionAxis);
    }
}

void TfrmVktRecDetail::buildTextPage()
{
    m_textPage = new QWidget(m_pages);
    m_text = new QTextEdit(m_textPage);
    m_text->setObjectName(QStringLiteral("RichEdit1"));
    m_text->setReadOnly(true);
    // No wrap and a fixed-width font keep the text's columns aligned.
    m_text->setLineWrapMode(QTextEdit::NoWrap);
    m_text->setFont(QFont(QStringLiteral("Monospace")));
    auto* textLayout = new QVBoxLayout(m_textPage);
    textLayout->addWidget(m_text);
}

void TfrmVktRecDetail::buildConvertPage()
{
    m_convertPage = new QWidget(m_pages);
    buildConvertFields();
    m_convertProgress = new QProgressBar(m_convertPage);
    // ShowProgress sets this bar during a conversion.
    m_convertProgress->setRange(0, 100);
    m_ok = new QPushButton(m_convertPage);
    m_ok->setObjectName(QStringLiteral("btnOK"));
    m_cancel = new QPushButton(m_convertPage);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, &TfrmVktRecDetail::btnOKClick);
    connect(m_cancel, &QPushButton::clicked, this, &TfrmVktRecDetail::btnCancelClick);
    m_inputLabel = new QLabel(m_convertPage);
    m_outputLabel = new QLabel(m_convertPage);
    m_startLabel = new QLabel(m_convertPage);
    m_kobLabel = new QLabel(m_convertPage);
    m_vktLabel = new QLabel(m_convertPage);
    // The labels are made before layOutConvertPage, which places them beside their fields.
    layOutConvertPage();
}

void TfrmVktRecDetail::buildConvertFields()
{
    m_inputFile = new QLineEdit(m_convertPage);
    m_inputFile->setObjectName(QStringLiteral("edInputFile"));
    m_outputFile = new QLineEdit(m_convertPage);
    m_outputFile->setObjectName(QStringLiteral("edOutputFile"));
    m_startDate = new QDateTimeEdit(m_convertPage);
    m_startDate->setObjectName(QStringLiteral("dtStartDate"));
    m_startDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_startDate->setCalendarPopup(true);
    m_kob = new QComboBox(m_convertPage);
    m_kob->setObjectName(QStringLiteral("cbRecordingKob"));
    // btnOKClick uses the current index as the KOB number, which works because item i reads "i".
    for (int kob = 0; kob < KobItems; ++kob)
        m_kob->addItem(QString::number(kob));
    m_vkt = new QComboBox(m_convertPage);
    m_vkt->setObjectName(QStringLiteral("cbRecordingVkt"));
    for (int vkt = 0; vkt < VktItems; ++vkt)
        m_vkt->addItem(QString(QChar(u'A' + vkt)));
}

void TfrmVktRecDetail::layOutConvertPage()
{
    auto* form = new QFormLayout;
    form->addRow(m_inputLabel, m_inputFile);
    form->addRow(m_outputLabel, m_outputFile);
    form->addRow(m_startLabel, m_startDate);
    auto* liftRow = new QHBoxLayout;
    liftRow->addWidget(m_kob);
    liftRow->addWidget(m_vktLabel);
    liftRow->addWidget(m_vkt);
    liftRow->addStretch(1);
    // The KOB box, the VKT label and the VKT box share one form row.
    form->addRow(m_kobLabel, liftRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* convertLayout = new QVBoxLayout(m_convertPage);
    convertLayout->addLayout(form);
    convertLayout->addWidget(m_convertProgress);
    convertLayout->addStretch(1);
    convertLayout->addLayout(buttons);
}

TfrmVktRecDetail::~TfrmVktRecDetail() = default;

void TfrmVktRecDetail::retranslateUi()
{
    m_pages->setTabText(0, tr("Drive-Curve"));
    m_pages->setTabText(1, tr("Debug (Text)"));
    m_pages->setTabText(2, tr("Recording-Converter"));
    m_print->setText(tr("Print"));
    m_lineSizeLabel->setText(tr("Linesize:"));
    m_chart->setTitle(tr("Velocity, Position   /   Time"));
    m_velocity->setName(tr("Velocity"));
    m_position->setName(tr("Position"));
    m_floorNameSeries->setName(tr("Floornames"));
    m_timeAxis->setTitleText(tr("Time"));
    m_velocityAxis->setTitleText(tr("Velocity (mm/s)"));
    m_positionAxis->setTitleText(tr("Position  (mm)"));
    m_inputLabel->setText(tr("VKT-Recording file:"));
    m_outputLabel->setText(tr("Skyvane-Recording file:"));
    m_startLabel->setText(tr("Start date:"));
    m_kobLabel->setText(tr("KOB:"));
    m_vktLabel->setText(tr("VKT:"));
    m_ok->setText(tr("OK"));
    m_cancel->setText(tr("Cancel"));
    // FormShow also sets this titled form when it shows a file.
    if (!m_fileName.isEmpty())
        setWindowTitle(tr("VKT-Recording File Details (%1)").arg(m_fileName));
    else
        setWindowTitle(tr("VKT-Recording File Details"));
}

void TfrmVktRecDetail::ApplyThemeColor(TColor Color)
{
    applyFormColor(this, Color);
}

void TfrmVktRecDetail::SetFloorCount(int Count)
{
    // Keeps FloorNameAt's loop at most MaxFloors long; a negative count becomes 0, so no position
    // matches any floor.
    m_floorCount = std::clamp(Count, 0, MaxFloors);
}

void TfrmVktRecDetail::SetModes(bool Chart, bool Text, bool Convert)
{
    // Only stored here; the tabs and whether the chart is read follow at the next FormShow.
    m_showChart = Chart;
    m_showText = Text;
    m_convertMode = Convert;
}

QString TfrmVktRecDetail::FloorNameAt(int Position, int Tolerance) const
{
    // The first floor in index order whose open interval holds Position wins; with no match, or a
    // count of 0, the result is empty.
    for (int i = 0; i < m_floorCount; ++i) {
        if (m_floorPos[i] - Tolerance < Position && Position < m_floorPos[i] + Tolerance)
            return m_floorNames[i];
    }
    return {};
}

QStringList TfrmVktRecDetail::FloorMarks() const
{
    return m_markNames;
}

// --- Showing a file ------------------------------------------------------------------

void TfrmVktRecDetail::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmVktRecDetail::FormShow()
{
    // A progress pump may show the window again while it reads: the read under way goes on alone.
    if (m_busy || m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return;
    m_pages->setTabVisible(0, m_showChart);
    m_pages->setTabVisible(1, m_showText);
    m_pages->setTabVisible(2, m_convertMode);
    // Picks the first visible tab; if all three modes are off, no tab is visible and the current
    // index stays as it was.
    for (int page = 0; page < m_pages->count(); ++page) {
        if (m_pages->isTabVisible(page)) {
            m_pages->setCurrentIndex(page);
            break;
        }
    }
    m_convertProgress->setValue(0);
    m_inputFile->setText(m_fileName);
    const QFileInfo info(m_fileName);
    // Same folder and name with ".txt" in place of only the last suffix: "a.b.dat" becomes
    // "a.b.txt".
    m_outputFile->setText(info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".txt"));
    const QDateTime start = GetRecordingStart(m_fileName);
    m_startDate->setDateTime(start.isValid() ? start : QDateTime::currentDateTime());
    // addPoint joins this date to each sample time; it falls back to today when the file gives no
    // valid start.
    m_day = start.isValid() ? start.date() : QDate::currentDate();
    // Splits the lift number: 0x0312 gives KOB 3 and VKT index 2 (0x12 & 7); a KOB above 254 is
    // clamped to 254.
    m_kob->setCurrentIndex(std::clamp(m_lli >> 8, 0, KobItems - 1));
    m_vkt->setCurrentIndex(m_lli & 7);
    setWindowTitle(tr("VKT-Recording File Details (%1)").arg(m_fileName));
    // In convert mode the file is not read here; the conversion waits for OK.
    if (!m_convertMode)
        fillChart();
}

void TfrmVktRecDetail::fillChart()
{
    // Set before any event pumping, so a show caused by that pumping returns early in FormShow.
    m_busy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_text->clear();
    // Clearing the floor series through clearSeries also drops the old text marks.
    for (int series = VelocitySeries; series <= FloorNameSeries; ++series)
        clearSeries(series);
    QString text;
    const ProgressHandler progress = m_onProgress;
    FillRecordingChart(
        m_fileName, this, m_showText,
        [this, progress](int percent) {
            if (progress)
                progress(percent);
            // Each progress step also pumps events so the window repaints during a long read;
            // pumpEvents blocks nesting.
            pumpEvents();
        },
        m_showChart, text, this);
    m_text->setPlainText(text);
    // Marks are worked out only once all velocity and position points are in.
    markFloors();
    QApplication::restoreOverrideCursor();
    m_busy = false;
}

void TfrmVktRecDetail::markFloors()
{
    QString last;
    QList<QPointF> marks;
    m_markNames.clear();
    const QList<QPointF> velocity = m_velocity->points();
    const QList<QPointF> position = m_position->points();
    // Pairs samples by index and stops at the shorter series. Example: floors "EG" at 0 and "1" at
    // 3000, samples (v 0, p 200), (0, 0), (800, 1500), (800, 3005), (0, 3000) give marks "EG" and
    // "1" only.
    for (qsizetype i = 0; i < velocity.size() && i < position.size(); ++i) {
        const int tolerance = velocity.at(i).y() != 0 ? MovingTolerance : StandingTolerance;
        const QString name = FloorNameAt(int(position.at(i).y()), tolerance);
        // A blank name does not reset last, so leaving a floor and coming back to it with no other
        // floor between adds no new mark.
        if (name != last && !name.trimmed().isEmpty()) {
            last = name;
            marks.append(position.at(i));
            m_markNames.append(name);
        }
    }
    m_floorNameSeries->replace(marks);
    // The old text items are deleted before one new item per name is made.
    qDeleteAll(m_markItems);
    m_markItems.clear();
    for (const QString& name : std::as_const(m_markNames)) {
        auto* item = new QGraphicsSimpleTextItem(name.trimmed(), m_chart);
        item->setBrush(Qt::darkGreen);
        m_markItems.append(item);
    }
    // Nothing signals after replace and new items, so the marks are placed here directly.
    placeFloorMarks();
}

void TfrmVktRecDetail::placeFloorMarks()
{
    const QList<QPointF> points = m_floorNameSeries->points();
    // Items and points are paired by index; any extra on either side is left alone.
    for (qsizetype i = 0; i < m_markItems.size() && i < points.size(); ++i) {
        const QPointF at = m_chart->mapToPosition(points.at(i), m_floorNameSeries);
        QGraphicsSimpleTextItem* item = m_markItems.at(i);
        // The text starts 4 px right of its point with its bottom at the point's height.
        item->setPos(at.x() + 4, at.y() - item->boundingRect().height());
        // A mark whose point lies outside the plot area is hidden rather than drawn over the axes.
        item->setVisible(m_chart->plotArea().contains(at));
    }
}

// --- IRecordingChart ----------------------------------------------------------------

void TfrmVktRecDetail::clearSeries(int series)
{
    // Series numbers outside the three known ones are ignored.
    if (series < VelocitySeries || series > FloorNameSeries)
        return;
    m_points[series].clear();
    // Clearing the floor series also drops its text items and names, so they stay in step with its
    // points.
    if (series == FloorNameSeries) {
        qDeleteAll(m_markItems);
        m_markItems.clear();
        m_markNames.clear();
    }
    flushSeries(series);
}

void TfrmVktRecDetail::addPoint(int series, QTime time, double value)
{
    if (series < VelocitySeries || series > FloorNameSeries)
        return;
    // The x value is milliseconds since the epoch of m_day at the sample time, matching the
    // date-time axis.
    const qreal at = qreal(QDateTime(m_day, time).toMSecsSinceEpoch());
    m_points[series].append(QPointF(at, value));
    // With auto repaint off, points collect until repaint() flushes all three; each flush replaces
    // the whole series.
    if (m_autoRepaint)
        flushSeries(series);
}

void TfrmVktRecDetail::setAutoRepaint(bool on)
{
    m_autoRepaint = on;
}

void TfrmVktRecDetail::repaint()
{
    for (int series = VelocitySeries; series <= FloorNameSeries; ++series)
        flushSeries(series);
}

void TfrmVktRecDetail::flushSeries(int series)
{
    // Any number other than velocity or position maps to the floor series; callers check the range
    // first.
    QXYSeries* target = series == VelocitySeries   ? static_cast<QXYSeries*>(m_velocity)
                        : series == PositionSeries ? static_cast<QXYSeries*>(m_position)
                                                   : static_cast<QXYSeries*>(m_floorNameSeries);
    target->replace(m_points[series]);
    // The axes follow the data: the time from the first to the last point of any series.
    qreal first = 0;
    qreal last = 0;
    bool any = false;
    // Takes each list's first and last entries as its earliest and latest times.
    for (const QList<QPointF>& points : m_points) {
        if (points.isEmpty())
            continue;
        first = any ? std::min(first, points.first().x()) : points.first().x();
        last = any ? std::max(last, points.last().x()) : points.last().x();
        any = true;
    }
    if (any) {
        m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first)),
                             QDateTime::fromMSecsSinceEpoch(qint64(std::max(last, first + 1000))));
    }
    const auto fit = [](QValueAxis* axis, const QList<QPointF>& points) {
        if (points.isEmpty())
            return;
        const auto [low, high] = std::minmax_element(points.cbegin(), points.cend(),
                                                     [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        // Margin is a twentieth of the span, at least 100: velocity 0 to 1600 shows -100 to 1700,
        // position 0 to 30000 shows -1500 to 31500.
        const qreal margin = std::max<qreal>(100, (high->y() - low->y()) / 20);
        axis->setRange(low->y() - margin, high->y() + margin);
    };
    // The floor-mark series is not fitted; it uses the position axis.
    fit(m_velocityAxis, m_points[VelocitySeries]);
    fit(m_positionAxis, m_points[PositionSeries]);
}

void TfrmVktRecDetail::ShowMessage(const QString& text)
{
    QMessageBox::information(this, windowTitle(), text);
}

// --- Progress, conversion, print ----------------------------------------------------

void TfrmVktRecDetail::pumpEvents()
{
    // A callback run inside processEvents that asks to pump again returns here instead of nesting.
    if (m_pumping)
        return;
    m_pumping = true;
    QCoreApplication::processEvents();
    m_pumping = false;
}

void TfrmVktRecDetail::ShowProgress(int Percent)
{
    m_convertProgress->setValue(Percent);
    // Pumping right after setting the value lets the bar repaint mid-conversion.
    pumpEvents();
}

void TfrmVktRecDetail::btnOKClick()
{
    // Shares m_busy with fillChart, so a conversion cannot start during a chart read or a second
    // conversion.
    if (m_busy)
        return;
    m_busy = true;
    // Reverses FormShow's split: KOB 3 and VKT "C" (index 2) give 0x0302.
    const int lli = (m_kob->currentIndex() << 8) | m_vkt->currentIndex();
    const QString output = m_outputFile->text();
    // Blocks until the conversion ends; progress comes back through ShowProgress.
    const bool converted = ConvertRecordingToCsv(
        m_inputFile->text(), output, lli, [this](int percent) { ShowProgress(percent); }, m_startDate->date(),
        QDateTime(), QDateTime(), this, EleDB);
    m_busy = false;
    // On failure the window stays open so the fields can be changed and OK pressed again.
    if (!converted) {
        QMessageBox::warning(this, windowTitle(),
                             tr(" Convert unsucessfull.\r\n Please Check: VKT-Recordingfile invalid? Write-access "
                                "in Output-Folder?"));
        return;
    }
    if (QMessageBox::question(this, windowTitle(), tr(" Do you want to playback this Recording now ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The window closes before the output path is sent to whoever handles playback.
    close();
    emit playbackRequested(output);
}

void TfrmVktRecDetail::btnCancelClick()
{
    close();
}

// Prints the chart view onto the given device; the result is printView's.
bool TfrmVktRecDetail::PrintChart(QPagedPaintDevice& Device)
{
    return printView(m_chartView, Device);
}

void TfrmVktRecDetail::TBXItemPrintClick()
{
    // Opens a preview of the chart view titled like the chart tab.
    previewView(m_chartView, tr("Drive-Curve"), this);
}

void TfrmVktRecDetail::changeEvent(QEvent* event)
{
    // Reapplies all texts, including the window title with the current file name.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

} // namespace client
