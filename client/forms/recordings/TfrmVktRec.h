#pragma once

#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include "client/core/ClientGlobals.h"
#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace client {

class TElevatorTree;
class TfrmVktRecDetail;

// "VKT-Recording": starts, continues and stops the recording inside the
// controller of one lift with a filter, shows its state and fill level, and
// fetches, keeps and lists the recording files in the project folder. With
// "Auto 80%" it stops a recording that is 80 % full, fetches and saves it and
// starts a new one on its own. Made once at start; the main window tells it the
// focused lift.
class TfrmVktRec : public QWidget, public AbstractVktRecWindow, public AbstractVktRecDisplay
{
    Q_OBJECT

public:
    using DownloadDone = FileDownloadDone;
    using StartDownload = FileDownloadStart;
    using FolderSource = std::function<QString()>;

    // The controller file window's item of the recording file.
    static constexpr int RecordingItem = 1;
    static constexpr int StatusIntervalMs = 2000;
    static constexpr int AutoStopPercent = 80;
    // Filter words of a recording, combined by OR.
    static constexpr int FilterDetail = 0x02FF;
    static constexpr int FilterDriveCurve = 0x8000;
    static constexpr int FilterStatistic = 0x6000;

    TfrmVktRec(MonitorSource Monitor, TElevatorTree* Tree, FolderSource ProjectFolder, TfrmVktRecDetail* Detail,
               QWidget* parent = nullptr);
    ~TfrmVktRec() override;

    void SetStartDownload(StartDownload Start) { m_startDownload = std::move(Start); }
    void ApplyThemeColor(TColor Color);

    // --- Fields
    int CurrentLLI() const override { return m_currentLli; }
    QString LiftName() const { return m_liftName; }
    bool AutoStopped() const { return m_autoStopped; }
    bool FetchPending() const { return m_fetchPending; }
    // The recording files listed, newest first.
    QStringList Files() const;
    // The file of the focused node; '' when none.
    QString FocusedFile() const;
    // "rec_<LLLL>_" : the start of the names of one lift's recording files.
    static QString FilePrefix(int Lli);

    // --- AbstractVktRecWindow
    void SetRecStatus(int State, int Percent, int Word5, int Filter, int Word7) override;
    // Without the link the controller may have stopped or started meanwhile.
    void SetRecStatusUnknown() override;

    // --- AbstractVktRecDisplay
    void ShowTreeNode(TTreeNodeData* Node) override;
    void ShowLift(int Lli) override;
    void HideWindow() override { hide(); }
    bool Visible() const override { return isVisible(); }

    void SelectNode(TTreeNodeData* Node);
    void ShowForLift(int Lli);
    void LoadTree();
    void OnVKTFileGet(QObject* Sender, const QString& Status, const QByteArray& Data);
    // The file window let go of the download asked for: no answer will come.
    void OnVKTFileDropped();
    void ShowProgress(int Percent);
    // Opens the focused file in the detail window (chart, text, convert).
    void OpenFocused(bool Chart, bool Text, bool Convert);

    // --- Handlers
    void btnStartClick();
    void btnContinueClick();
    void btnStopClick();
    void btnGetFileClick();
    void Timer1Timer();
    void TBXItemDeleteFileClick();
    void TBXItemDeleteAllClick();

    // --- Components
    QCheckBox* cbDetail() const { return m_detail; }
    QCheckBox* cbDriveCurve() const { return m_driveCurve; }
    QCheckBox* cbStatistic() const { return m_statistic; }
    QCheckBox* cbAuto80() const { return m_auto80; }
    QPushButton* btnStart() const { return m_start; }
    QPushButton* btnContinue() const { return m_continue; }
    QPushButton* btnStop() const { return m_stop; }
    QPushButton* btnGetFile() const { return m_getFile; }
    QLabel* pnlState() const { return m_state; }
    QGroupBox* pnlFilter() const { return m_filterBox; }
    QTimer* Timer1() const { return m_timer; }
    QTreeWidget* VTFiles() const { return m_files; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QAction* TBXItemDeleteFile() const { return m_deleteFile; }
    QAction* TBXItemDeleteAll() const { return m_deleteAll; }
    QAction* TBXItemOpenFileChartText() const { return m_openChartText; }
    QAction* TBXItemOpenFileChart() const { return m_openChart; }
    QAction* TBXItemOpenFileRecorderConvert() const { return m_openConvert; }
    TfrmVktRecDetail* frmVktRecDetail() const { return m_detailWindow; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    int filterWord() const;
    void startRecording(bool Restart);
    void setStatePanel(const QColor& Back, const QColor& Text, const QString& Caption);
    void PrepareDetail(int Lli);
    void endCycle();
    void updateOpenItems();

    MonitorSource m_monitor;
    TElevatorTree* m_tree = nullptr;
    FolderSource m_projectFolder;
    TfrmVktRecDetail* m_detailWindow = nullptr;
    StartDownload m_startDownload;
    TColor m_themeColor = 0;

    int m_currentLli = -1;
    QString m_liftName;
    bool m_autoStopped = false;
    bool m_fetchPending = false;
    // The lift a download was asked for: the shown lift may change before the file comes.
    int m_downloadLli = -1;
    bool m_downloading = false;

    QGroupBox* m_filterBox = nullptr;
    QCheckBox* m_detail = nullptr;
    QCheckBox* m_driveCurve = nullptr;
    QCheckBox* m_statistic = nullptr;
    QCheckBox* m_auto80 = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_getFile = nullptr;
    QLabel* m_state = nullptr;
    QTimer* m_timer = nullptr;
    QToolBar* m_fileBar = nullptr;
    QAction* m_deleteFile = nullptr;
    QAction* m_deleteAll = nullptr;
    QToolButton* m_openButton = nullptr;
    QMenu* m_openMenu = nullptr;
    QAction* m_openChartText = nullptr;
    QAction* m_openChart = nullptr;
    QAction* m_openConvert = nullptr;
    QTreeWidget* m_files = nullptr;
    QProgressBar* m_progress = nullptr;
};

} // namespace client
