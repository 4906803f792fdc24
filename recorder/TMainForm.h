#pragma once

#include <functional>

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class QWidget;

namespace recorder {

class RecorderClock;
class RecorderShell;

// The recorder's main window: its log, options and lift list pages, the
// toolbar and the tray icon. What it does lies in RecorderShell; the window
// shows its reports and hands it the operator's clicks.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(RecorderClock* clock = nullptr, QWidget* parent = nullptr);
    ~TMainForm() override;

    RecorderShell* shell() const { return m_shell; }

    void FormCreate();
    // Shows the window, or leaves it hidden behind the tray icon when there is one.
    void showAtStart();
    // True once the window has closed; the exit code then tells whether every
    // received line was written.
    bool isClosed() const { return m_closed; }
    int exitCode() const { return m_exitCode; }

    // Asked before "Stop" in modem mode; true goes on stopping. Tests replace it.
    std::function<bool(const QString& question)> askStop;

    // Toolbar
    QToolBar* TBXToolbar1;
    QAction* TBXItemRecord;
    QAction* TBXItemStop;
    QAction* TBXItemQuit;
    QAction* TBXItemMinimize;
    QAction* TBXItemTestRecs;
    QLabel* lbVersion;
    QWidget* TBXAlignmentPanel1;
    QLabel* lbUnsaved;
    QLabel* lbSaved;
    QLabel* lbCommited;

    // Pages
    QTabWidget* PageControl1;
    QPlainTextEdit* LogMemo;
    QCheckBox* cbShowLog;
    QLineEdit* edDatabase;
    QLineEdit* edCommitRec;
    QLineEdit* edCommitTime;
    QCheckBox* cbDBChange;
    QLineEdit* edDaylyDBChangeTime;
    QLineEdit* edNewDB;
    QLineEdit* edZarnServer;
    QLineEdit* edZarnServerPort;
    QCheckBox* cbModem;
    QLineEdit* edExcludeRecAndStat;
    QLineEdit* edExcludeRec;
    QLineEdit* edDeleteAfter;
    QLineEdit* edMinCall;
    QLineEdit* edMaxCall;
    QPushButton* btnSave;
    QPushButton* btnDeleteNow;
    QLabel* Label8;
    QPlainTextEdit* LogXML;
    QSystemTrayIcon* TrayIcon;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QWidget* buildOptionsPage();
    void btnRecordClick();
    void btnStopClick();
    void btnQuitClick();
    void btnMinimizeClick();
    void btnSaveClick();
    void btnDeleteNowClick();
    void cbShowLogClick();
    void PageControl1Change(int index);
    void showOptions();
    void addMemoLine(const QString& text);
    void flushMemo();
    void setConnectionControlsEnabled(bool enabled);
    void setTrayImage(int image);
    void showWindow();

    RecorderShell* m_shell;
    QList<QWidget*> m_connectionControls; // disabled while the socket is connected
    // The most lines one update of the memo takes in.
    static constexpr qsizetype MaxMemoLinesPerFlush = 1000;

    qsizetype m_memoChars = 0;
    QStringList m_pendingMemo;
    bool m_memoSkipped = false; // lines were left out: the memo starts again
    QTimer m_memoTimer;
    bool m_closed = false;
    int m_exitCode = 0;
};

} // namespace recorder
