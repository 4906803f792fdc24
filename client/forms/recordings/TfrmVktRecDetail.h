#pragma once

#include <array>
#include <functional>

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "client/core/ClientGlobals.h"
#include "client/core/recording/IRecordingChart.h"
#include "client/core/recording/IRecordingNotice.h"

class QChart;
class QChartView;
class QComboBox;
class QDateTimeAxis;
class QDateTimeEdit;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QTabWidget;
class QTextEdit;
class QToolBar;
class QValueAxis;

namespace client {

// One controller recording file: its drive curve (velocity and position over
// time, with the floors the car passed), its records as debug text, or its
// conversion into a recording text file that the playback reads. Made once
// at start; each opener sets the fields and shows it.
class TfrmVktRecDetail : public QWidget, public IRecordingChart, public IRecordingNotice
{
    Q_OBJECT

public:
    static constexpr int MaxFloors = 64;
    using ProgressHandler = std::function<void(int Percent)>;
    enum Series { VelocitySeries = 0, PositionSeries = 1, FloorNameSeries = 2 };

    explicit TfrmVktRecDetail(QWidget* parent = nullptr);
    ~TfrmVktRecDetail() override;

    void ApplyThemeColor(TColor Color);

    // --- Fields, set by the opener before it shows the window
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString& Name) { m_fileName = Name; }
    int FloorCount() const { return m_floorCount; }
    // Bounded to the floors a lift can have.
    void SetFloorCount(int Count);
    std::array<QString, MaxFloors>& FloorNames() { return m_floorNames; }
    std::array<int, MaxFloors>& FloorPos() { return m_floorPos; }
    void SetOnProgress(ProgressHandler Handler) { m_onProgress = std::move(Handler); }
    bool ShowChart() const { return m_showChart; }
    bool ShowText() const { return m_showText; }
    bool ConvertMode() const { return m_convertMode; }
    void SetModes(bool Chart, bool Text, bool Convert);
    int Lli() const { return m_lli; }
    void SetLli(int Lli) { m_lli = Lli; }

    // The first floor within Tolerance of Position; '' when none.
    QString FloorNameAt(int Position, int Tolerance) const;

    // --- Components
    QTabWidget* Pages() const { return m_pages; }
    QChartView* DCurve() const { return m_chartView; }
    QLineSeries* Velocity() const { return m_velocity; }
    QLineSeries* Position() const { return m_position; }
    QScatterSeries* Floornames() const { return m_floorNameSeries; }
    // The names marked on the curve, in the order of their points.
    QStringList FloorMarks() const;
    QList<QGraphicsSimpleTextItem*> FloorMarkItems() const { return m_markItems; }
    QTextEdit* RichEdit1() const { return m_text; }
    QSpinBox* Linesize() const { return m_lineSize; }
    QLineEdit* InputFile() const { return m_inputFile; }
    QLineEdit* OutputFile() const { return m_outputFile; }
    QDateTimeEdit* StartDate() const { return m_startDate; }
    QComboBox* cbRecordingKob() const { return m_kob; }
    QComboBox* cbRecordingVkt() const { return m_vkt; }
    QProgressBar* ConvertProgress() const { return m_convertProgress; }
    QPushButton* btnOK() const { return m_ok; }
    QPushButton* btnCancel() const { return m_cancel; }

    // --- Handlers
    void FormShow();
    void btnOKClick();
    void btnCancelClick();
    void TBXItemPrintClick();
    void ShowProgress(int Percent);
    // The curve on one page of Device, as "Print" previews it.
    bool PrintChart(QPagedPaintDevice& Device);

    // --- IRecordingChart
    void clearSeries(int series) override;
    void addPoint(int series, QTime time, double value) override;
    void setAutoRepaint(bool on) override;
    void repaint() override;

    // --- IRecordingNotice
    void ShowMessage(const QString& text) override;

signals:
    // A conversion the user wants to play back now: the recording text file.
    void playbackRequested(const QString& TextFile);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One builder per page and its parts; the order the constructor calls them in makes the tab chain.
    void buildChartPage();
    void buildChartBar();
    void buildChart();
    void buildTextPage();
    void buildConvertPage();
    void buildConvertFields();
    void layOutConvertPage();
    void retranslateUi();
    void fillChart();
    void markFloors();
    void placeFloorMarks();
    void flushSeries(int series);
    // Lets the event loop run during a long read, unless it already runs one of ours.
    void pumpEvents();

    QString m_fileName;
    int m_floorCount = 0;
    std::array<QString, MaxFloors> m_floorNames;
    std::array<int, MaxFloors> m_floorPos{};
    ProgressHandler m_onProgress;
    bool m_showChart = false;
    bool m_showText = false;
    bool m_convertMode = false;
    int m_lli = 0;
    bool m_busy = false;
    bool m_pumping = false;
    bool m_autoRepaint = true;
    // The recording's day, for the time axis; the chart only shows times of day.
    QDate m_day;
    std::array<QList<QPointF>, 3> m_points;

    QTabWidget* m_pages = nullptr;
    QWidget* m_chartPage = nullptr;
    QWidget* m_textPage = nullptr;
    QWidget* m_convertPage = nullptr;
    QToolBar* m_chartBar = nullptr;
    QAction* m_print = nullptr;
    QLabel* m_lineSizeLabel = nullptr;
    QSpinBox* m_lineSize = nullptr;
    QChart* m_chart = nullptr;
    QChartView* m_chartView = nullptr;
    QLineSeries* m_velocity = nullptr;
    QLineSeries* m_position = nullptr;
    QScatterSeries* m_floorNameSeries = nullptr;
    QDateTimeAxis* m_timeAxis = nullptr;
    QValueAxis* m_velocityAxis = nullptr;
    QValueAxis* m_positionAxis = nullptr;
    QStringList m_markNames;
    QList<QGraphicsSimpleTextItem*> m_markItems;
    QTextEdit* m_text = nullptr;
    QLabel* m_inputLabel = nullptr;
    QLabel* m_outputLabel = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_kobLabel = nullptr;
    QLabel* m_vktLabel = nullptr;
    QLineEdit* m_inputFile = nullptr;
    QLineEdit* m_outputFile = nullptr;
    QDateTimeEdit* m_startDate = nullptr;
    QComboBox* m_kob = nullptr;
    QComboBox* m_vkt = nullptr;
    QProgressBar* m_convertProgress = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace client
