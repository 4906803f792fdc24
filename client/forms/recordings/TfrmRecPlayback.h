#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "client/core/recording/PlaybackSnapshotView.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;

namespace client {

class TElevatorTree;
class TfrmRecPlaybackFilter;
class TMonitorModul;
class TRecordCursor;
class TRecordTable;
class TRecPlaybackEngine;

// The playback's detail window: the grid of the recorded rows the engine
// replays, recording text files loaded in place of the day's rows, the
// pre-filter and the search filter that pick and highlight rows, saving the
// day's rows to a file, and the state of a lift rebuilt from converted
// controller recording rows.
class TfrmRecPlayback : public QWidget
{
    Q_OBJECT

public:
    // The search panel makes the window this much wider.
    static constexpr int SearchPanelWidth = 400;
    // What a fed row sets is drawn at most this often.
    static constexpr int DrawIntervalMs = 40;

    explicit TfrmRecPlayback(QWidget* parent = nullptr);
    ~TfrmRecPlayback() override;

    TRecPlaybackEngine* Engine() const { return m_engine; }
    TMonitorModul* Monitor() const;
    void SetMonitor(TMonitorModul* Monitor);
    QString FileName() const { return m_fileName; }
    const QStringList& SearchLines() const { return m_searchLines; }
    bool Widened() const { return m_widened; }
    void SetFilterDialog(TfrmRecPlaybackFilter* Dialog);
    // The tree whose lift names the grids show beside the lift ids.
    void SetTree(TElevatorTree* Tree) { m_tree = Tree; }
    // A lift id as the grids show it: four hex digits, and "/" with the lift's
    // name when the tree has it.
    QString LliText(int Lli) const;

    // --- Called by the main window
    void BeginPlayback();
    void EndPlayback();
    void Play();
    void FastForward();
    void StopPlayback();
    // The database's list was opened: it is the list followed now.
    void RecordingListShown();
    // The count of the database's list, also of rows not read yet.
    void SetQueryCount(int Count);

    // --- Handlers
    // A text file; false (and nothing switched) when it cannot be read.
    bool LoadTextFile(const QString& FileName);
    // "Load from File": a controller recording (.bin) goes to the converter first.
    void TBXItemLoadFileClick();
    void TBXItemCloseFileClick();
    void TBXItemSaveFileClick();
    // The export into FileName, as "Save to File" runs it after its dialog.
    void SaveToFile(const QString& FileName);
    void TBXItemSaveAbortClick();
    void TBXcbLiveClick();
    void TBXItemSearchFilterClick();
    void TBXcomboPreFilterChange(int Index);
    void TBXComboFilter2Change(int Index);
    // Stops the export when it returns true.
    bool SaveProgress(int Count);
    void ShowSnapshot(const QString& HexRecord, const TVktSnapshotState& State);
    // Whether a grid row matches the search filter's lines.
    bool RowMatchesSearch(const TRecordTable& Table, int Row) const;
    // Draws what the fed rows set since the last draw.
    void DrawCurrent();

    // --- Components
    QTableView* DBGrid_Recordinglist() const { return m_grid; }
    QTableView* DBGrid_Recordinglist_Filtered() const { return m_filteredGrid; }
    QPlainTextEdit* memoEleRec() const { return m_memo; }
    QTabWidget* PageControl() const { return m_pages; }
    QWidget* tsEleRec() const { return m_tsEleRec; }
    QWidget* tsVktRec() const { return m_tsVktRec; }
    QWidget* Panel4() const { return m_panel4; }
    QToolBar* TBXToolbarLoadFile() const { return m_fileBar; }
    QToolBar* TBXToolbarSaveFile() const { return m_saveBar; }
    QToolBar* TBXToolbarVktRecording() const { return m_preFilterBar; }
    QAction* TBXItemLoadFile() const { return m_loadFile; }
    QAction* TBXItemSaveFile() const { return m_saveFile; }
    QAction* TBXItemCloseFile() const { return m_closeFile; }
    QAction* TBXItemSearchFilter() const { return m_searchFilter; }
    QAction* TBXItemSaveAbort() const { return m_saveAbort; }
    QCheckBox* TBXcbLive() const { return m_live; }
    QProgressBar* TBXSaveProgress() const { return m_saveProgress; }
    QLabel* TBXLabelRecordingfile() const { return m_fileLabel; }
    QComboBox* TBXcomboPreFilter() const { return m_preFilter; }
    QComboBox* TBXComboFilter2() const { return m_searchCombo; }
    QLabel* TBXLabelCurrentRecord() const { return m_currentRecord; }
    QLabel* TBXLabelRecordcount() const { return m_recordCount; }
    QLabel* lbMsgTyp() const { return m_msgTyp; }
    QLabel* lbSnapLastError() const { return m_lastError; }
    QLabel* lbSnapPosmm() const { return m_posMm; }
    QLabel* lbSnapVelocity() const { return m_velocity; }
    QLabel* lbSnapVST() const { return m_vst; }
    QLabel* lbSnapDrive() const { return m_drive; }
    QLabel* lbSnapLastSysStat() const { return m_sysStat; }
    QListWidget* clbSnapSigV() const { return m_sigV; }
    QListWidget* clbSnapSigR() const { return m_sigR; }
    // Door A flags 1 and 2, door B flags 1 and 2.
    QListWidget* clbSnapDoor(int Index) const { return m_doors[Index]; }
    QPlainTextEdit* memoSnapshotCmd() const { return m_snapshotCmd; }

signals:
    // What the fed rows set was drawn: the main window's bar follows.
    void drawn();
    // The window was closed by its own frame: "Detail-Grid" is unchecked.
    void closed();
    // A controller recording file to convert before it is loaded.
    void controllerRecordingChosen(const QString& FileName);

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // One builder per bar, page and panel; the order createComponents() calls them in makes the tab chain.
    void createComponents();
    QToolBar* buildMainBar();
    QToolBar* buildFileBar();
    QToolBar* buildPreFilterBar();
    QToolBar* buildSaveBar();
    QTabWidget* buildPages();
    QWidget* createRecordingPage();
    QWidget* createSnapshotPage();
    void buildSnapshotValues(QWidget* page, QGridLayout* grid);
    void buildSnapshotLists(QWidget* page, QGridLayout* grid);
    QWidget* buildSearchPanel();
    void retranslateUi();
    void fillFilterCombos();
    void attachRecordList(TRecordTable* Table, int Count = -1);
    void copyRecords(TRecordTable& Source, TRecordTable& Target, TRecordCursor* TargetCursor);
    void clearSearchFilter();
    void SyncFromSearchGrid();
    void attachSearchSync();
    void detachSearchSync();
    void setSearchPanelShown(bool Shown);
    void scheduleDraw();
    static void sizeColumns(QTableView* Grid, const TRecordTable& Table);
    void gridClicked(int Row);
    void searchGridClicked(int Row);

    TRecPlaybackEngine* m_engine;
    TRecordCursor* m_filteredCursor;
    QPointer<TMonitorModul> m_monitor;
    QPointer<TfrmRecPlaybackFilter> m_filterDialog;
    TElevatorTree* m_tree = nullptr;
    QMetaObject::Connection m_searchSync;
    QTimer* m_drawTimer;
    QStringList m_searchLines;
    QString m_fileName;
    int m_queryCount = 0;
    bool m_widened = false;
    bool m_drawing = false;
    bool m_saving = false;
    bool m_inSaveProgress = false;
    int m_saveAbortTag = 0;
    TRecordTable* m_keptTable = nullptr;
    QString m_shownSysStat;

    QToolBar* m_mainBar = nullptr;
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_saveBar = nullptr;
    QToolBar* m_preFilterBar = nullptr;
    QAction* m_loadFile = nullptr;
    QAction* m_saveFile = nullptr;
    QAction* m_closeFile = nullptr;
    QAction* m_searchFilter = nullptr;
    QAction* m_saveAbort = nullptr;
    QCheckBox* m_live = nullptr;
    QProgressBar* m_saveProgress = nullptr;
    QLabel* m_loadedFileCaption = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLabel* m_preFilterCaption = nullptr;
    QComboBox* m_preFilter = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_tsEleRec = nullptr;
    QWidget* m_tsVktRec = nullptr;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_panel4 = nullptr;
    QLabel* m_searchCaption = nullptr;
    QComboBox* m_searchCombo = nullptr;
    QLabel* m_currentRecord = nullptr;
    QLabel* m_recordCount = nullptr;
    QTableView* m_filteredGrid = nullptr;
    QLabel* m_msgTyp = nullptr;
    QLabel* m_lastError = nullptr;
    QLabel* m_posMm = nullptr;
    QLabel* m_velocity = nullptr;
    QLabel* m_vst = nullptr;
    QLabel* m_drive = nullptr;
    QLabel* m_sysStat = nullptr;
    QList<QLabel*> m_snapCaptions;
    QList<QGroupBox*> m_listBoxes;
    QListWidget* m_sigV = nullptr;
    QListWidget* m_sigR = nullptr;
    QListWidget* m_doors[4] = {};
    QPlainTextEdit* m_snapshotCmd = nullptr;
};

} // namespace client
