/*
 * Builds the recorder's main window in code and wires RecorderShell's signals to its labels, log
 * memo, lift-list page, tray icon and the toolbar's Record and Stop actions. Buttons and the tray
 * menu hand the operator's actions to the shell. Log lines are gathered in a pending list and
 * drawn in bunches by a 200 ms single-shot timer, which trims them when they come too fast or grow
 * too long. The options page is refilled from the shell on optionsRead, and Save sends every field
 * back as one RecorderOptions. Closing runs once: it flushes the memo, takes the exit code from
 * the shell's FormClose and ends the event loop.
 */
#include "recorder/TMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "recorder/RecorderShell.h"

namespace recorder {

namespace {

// Tray image 0: not connected, 1: connected to the server.
QIcon trayImage(int image)
{
    // Any image value other than 1 draws the grey, not-connected icon.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(image == 1 ? QColor(0, 170, 0) : QColor(150, 150, 150));
    painter.drawEllipse(3, 3, 26, 26);
    painter.setBrush(Qt::white);
    painter.drawEllipse(12, 12, 8, 8);
    return QIcon(pixmap);
}

} // namespace

// The shell gets this window as its Qt parent, so it is deleted with the window. buildWindow must
// run before the connects below, because they use the labels and actions it creates as receivers.
TMainForm::TMainForm(RecorderClock* clock, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint),
      m_shell(new RecorderShell(clock, this))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(tr("Zarn-Recorder"));
    // This is the default question dialog; only the Yes answer lets Stop go on.
    askStop = [this](const QString& question) {
        return QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    buildWindow();

    // Single shot: the first line of a quiet spell starts the timer, and lines arriving within the
    // next 200 ms join the same flush.
    m_memoTimer.setSingleShot(true);
    m_memoTimer.setInterval(200);
    connect(&m_memoTimer, &QTimer::timeout, this, &TMainForm::flushMemo);
    connect(m_shell, &RecorderShell::memoLine, this, &TMainForm::addMemoLine);
    // Record and Stop are always set opposite to each other, following the shell's report of
    // whether it is recording.
    connect(m_shell, &RecorderShell::recordingChanged, this, [this](bool recording) {
        TBXItemRecord->setEnabled(!recording);
        TBXItemStop->setEnabled(recording);
    });
    // The server, port, modem, exclusion and database fields are locked while the socket is
    // connected.
    connect(m_shell, &RecorderShell::socketConnectedChanged, this,
            [this](bool connected) { setConnectionControlsEnabled(!connected); });
    connect(m_shell, &RecorderShell::trayImageChanged, this, &TMainForm::setTrayImage);
    connect(m_shell, &RecorderShell::liftListShown, this, [this](const QString& text) { LogXML->setPlainText(text); });
    connect(m_shell, &RecorderShell::unsavedChanged, lbUnsaved, &QLabel::setText);
    connect(m_shell, &RecorderShell::savedChanged, lbSaved, &QLabel::setText);
    connect(m_shell, &RecorderShell::commitCounterChanged, lbCommited, &QLabel::setText);
    connect(m_shell, &RecorderShell::optionsRead, this, &TMainForm::showOptions);
}

TMainForm::~TMainForm() = default;

void TMainForm::buildWindow()
{
    TBXToolbar1 = addToolBar(tr("Recorder"));
    TBXToolbar1->setObjectName(QStringLiteral("TBXToolbar1"));
    TBXToolbar1->setMovable(false);
    TBXItemRecord = TBXToolbar1->addAction(tr("Record"), this, &TMainForm::btnRecordClick);
    TBXItemRecord->setToolTip(tr("Start Recording"));
    TBXItemStop = TBXToolbar1->addAction(tr("Stop"), this, &TMainForm::btnStopClick);
    TBXItemStop->setEnabled(false);
    TBXItemQuit = TBXToolbar1->addAction(tr("Quit"), this, &TMainForm::btnQuitClick);
    TBXToolbar1->addSeparator();
    lbVersion = new QLabel(this);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    TBXToolbar1->addWidget(lbVersion);
    TBXToolbar1->addSeparator();

    TBXAlignmentPanel1 = new QWidget(this);
    TBXAlignmentPanel1->setObjectName(QStringLiteral("TBXAlignmentPanel1"));
    auto* counters = new QGridLayout(TBXAlignmentPanel1);
    counters->setContentsMargins(4, 0, 4, 0);
    counters->setVerticalSpacing(0);
    lbUnsaved = new QLabel(QStringLiteral("0"), TBXAlignmentPanel1);
    lbSaved = new QLabel(QStringLiteral("0"), TBXAlignmentPanel1);
    lbCommited = new QLabel(QStringLiteral("0"), TBXAlignmentPanel1);
    counters->addWidget(new QLabel(tr("New Records      :"), TBXAlignmentPanel1), 0, 0);
    counters->addWidget(lbUnsaved, 0, 1);
    counters->addWidget(new QLabel(tr("Saved Records   :"), TBXAlignmentPanel1), 1, 0);
    counters->addWidget(lbSaved, 1, 1);
    counters->addWidget(new QLabel(tr("Commit-Counter   :"), TBXAlignmentPanel1), 2, 0);
    counters->addWidget(lbCommited, 2, 1);
    // The panel's double-click resets the three counters; see eventFilter.
    TBXAlignmentPanel1->installEventFilter(this);
    TBXToolbar1->addWidget(TBXAlignmentPanel1);
    TBXToolbar1->addSeparator();
    TBXItemMinimize = TBXToolbar1->addAction(tr("Minimize"), this, &TMainForm::btnMinimizeClick);
    // Hidden action whose handler runs the shell's TestRecs, with the shell as the connection's
    // context.
    TBXItemTestRecs = TBXToolbar1->addAction(tr("Test-Recs"), m_shell, [this] { m_shell->TestRecs(); });
    TBXItemTestRecs->setVisible(false);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    setCentralWidget(PageControl1);

    auto* logPage = new QWidget(PageControl1);
    auto* logLayout = new QVBoxLayout(logPage);
    LogMemo = new QPlainTextEdit(logPage);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A QPlainTextEdit receives its mouse events on its viewport, so the filter goes there. A
    // double-click on it empties the memo.
    LogMemo->viewport()->installEventFilter(this);
    cbShowLog = new QCheckBox(tr("Show Recording-Log:"), logPage);
    cbShowLog->setObjectName(QStringLiteral("cbShowLog"));
    // RightToLeft places the box after its text, so the caption reads as a label in front of the
    // box.
    cbShowLog->setLayoutDirection(Qt::RightToLeft);
    connect(cbShowLog, &QCheckBox::clicked, this, &TMainForm::cbShowLogClick);
    logLayout->addWidget(cbShowLog, 0, Qt::AlignLeft);
    logLayout->addWidget(LogMemo);
    PageControl1->addTab(logPage, tr("Recording-Log"));

    PageControl1->addTab(buildOptionsPage(), tr("Options"));

    auto* listPage = new QWidget(PageControl1);
    auto* listLayout = new QVBoxLayout(listPage);
    LogXML = new QPlainTextEdit(listPage);
    LogXML->setObjectName(QStringLiteral("LogXML"));
    LogXML->setReadOnly(true);
    listLayout->addWidget(LogXML);
    PageControl1->addTab(listPage, tr("Dynamic Elevator-List"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TMainForm::PageControl1Change);

    // The tray icon starts hidden; showAtStart or Minimize shows it.
    TrayIcon = new QSystemTrayIcon(trayImage(0), this);
    TrayIcon->setToolTip(windowTitle());
    auto* trayMenu = new QMenu(this);
    trayMenu->addAction(tr("Show &Window"), this, &TMainForm::showWindow);
    trayMenu->addAction(tr("&Exit"), this, &TMainForm::btnQuitClick);
    TrayIcon->setContextMenu(trayMenu);
    connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow();
    });
    setWindowIcon(trayImage(0));
    resize(900, 600);
}

QWidget* TMainForm::buildOptionsPage()
{
    auto* page = new QWidget(PageControl1);
    auto* form = new QFormLayout(page);
    // Each field gets an object name, so it can be found by name.
    const auto edit = [page](const char* name) {
        auto* line = new QLineEdit(page);
        line->setObjectName(QString::fromLatin1(name));
        return line;
    };
    const auto label = [page](const QString& text) { return new QLabel(text, page); };

    edDatabase = edit("edDatabase");
    QLabel* databaseLabel = label(tr("Database-File ( in most cases  127.0.0.1:c:\\firebird\\db\\ele.fdb ) :"));
    form->addRow(databaseLabel, edDatabase);
    edCommitRec = edit("edCommitRec");
    form->addRow(label(tr("Commit after records :")), edCommitRec);
    edCommitTime = edit("edCommitTime");
    form->addRow(label(tr("Commit after ms without records :")), edCommitTime);
    cbDBChange = new QCheckBox(tr("Change Database dayly at (e.g \"00:00\")  :"), page);
    cbDBChange->setObjectName(QStringLiteral("cbDBChange"));
    edDaylyDBChangeTime = edit("edDaylyDBChangeTime");
    form->addRow(cbDBChange, edDaylyDBChangeTime);
    edNewDB = edit("edNewDB");
    form->addRow(label(tr("New (empty) database :")), edNewDB);
    edZarnServer = edit("edZarnServer");
    QLabel* serverLabel =
        label(tr("IP-Adress Zarn-Server") + QStringLiteral("\r\n") + tr("( in most cases 127.0.0.1) :"));
    form->addRow(serverLabel, edZarnServer);
    edZarnServerPort = edit("edZarnServerPort");
    QLabel* portLabel = label(tr("Zarn-Server Port :"));
    form->addRow(portLabel, edZarnServerPort);
    cbModem = new QCheckBox(tr("This is a Modem on the ZarnServer"), page);
    cbModem->setObjectName(QStringLiteral("cbModem"));
    // An empty label keeps the check box in the field column.
    form->addRow(QString(), cbModem);
    edExcludeRecAndStat = edit("edExcludeRecAndStat");
    QLabel* excludeAllLabel = label(tr("Not recorded, no statistics (\"$lli1,$lli2...\") :"));
    form->addRow(excludeAllLabel, edExcludeRecAndStat);
    edExcludeRec = edit("edExcludeRec");
    QLabel* excludeRecLabel = label(tr("Not recorded, statistics only (\"$lli1,$lli2...\") :"));
    form->addRow(excludeRecLabel, edExcludeRec);
    edDeleteAfter = edit("edDeleteAfter");
    auto* deleteRow = new QHBoxLayout;
    deleteRow->addWidget(edDeleteAfter);
    deleteRow->addWidget(label(tr("days (0=no delete)")));
    form->addRow(label(tr("Delete Recordings older than :")), deleteRow);
    edMinCall = edit("edMinCall");
    form->addRow(label(tr("Shortest call stored (ms) :")), edMinCall);
    edMaxCall = edit("edMaxCall");
    form->addRow(label(tr("Longest call stored (ms) :")), edMaxCall);

    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(tr("Save"), page);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    connect(btnSave, &QPushButton::clicked, this, &TMainForm::btnSaveClick);
    btnDeleteNow = new QPushButton(tr("Delete older Recording now ..."), page);
    btnDeleteNow->setObjectName(QStringLiteral("btnDeleteNow"));
    connect(btnDeleteNow, &QPushButton::clicked, this, &TMainForm::btnDeleteNowClick);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDeleteNow);
    buttons->addStretch();
    form->addRow(buttons);
    Label8 = new QLabel(page);
    Label8->setObjectName(QStringLiteral("Label8"));
    form->addRow(Label8);

    // Only these widgets follow the connection state. Commit settings, the daily change, the new
    // database, deletion and call lengths stay editable while connected.
    m_connectionControls = {edZarnServer,    serverLabel,         edZarnServerPort, portLabel,
                            cbModem,         edExcludeRecAndStat, excludeAllLabel,  edExcludeRec,
                            excludeRecLabel, edDatabase,          databaseLabel};
    return page;
}

void TMainForm::FormCreate()
{
    // Sets the version label after the shell's own start-up has run.
    m_shell->FormCreate();
    lbVersion->setText(m_shell->versionText());
}

void TMainForm::showAtStart()
{
    // With a tray available the window stays hidden and the tray icon stands for it.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon->show();
        return;
    }
    // Without a tray there is nothing to click to show the window.
    show();
}

void TMainForm::showWindow()
{
    // showNormal brings the window back whether it was hidden into the tray or minimized.
    showNormal();
    raise();
    activateWindow();
}

// Overwrites every field with the shell's current options, so any edits not yet saved are lost.
void TMainForm::showOptions()
{
    const RecorderOptions& options = m_shell->options();
    cbShowLog->setChecked(options.showLog);
    edDatabase->setText(options.database);
    edCommitRec->setText(options.commitRec);
    edCommitTime->setText(options.commitTime);
    cbDBChange->setChecked(options.dbChange);
    edDaylyDBChangeTime->setText(options.dbChangeTime);
    edNewDB->setText(options.newDb);
    edZarnServer->setText(options.server);
    edZarnServerPort->setText(options.port);
    cbModem->setChecked(options.modem);
    edExcludeRecAndStat->setText(options.excludeRecAndStat);
    edExcludeRec->setText(options.excludeRec);
    edDeleteAfter->setText(options.deleteAfter);
    edMinCall->setText(options.minCall);
    edMaxCall->setText(options.maxCall);
}

void TMainForm::PageControl1Change(int index)
{
    // Unsaved edits are dropped: the page shows what the file holds.
    m_shell->ReadIniOptions();
    // Label8 was created on the options page, so its parent widget tells which tab that is. Only
    // that tab refreshes the database size text.
    if (PageControl1->widget(index) == Label8->parentWidget())
        Label8->setText(m_shell->databaseFileSizeText());
}

void TMainForm::btnRecordClick()
{
    m_shell->Record();
}

void TMainForm::btnStopClick()
{
    // Outside modem mode Stop runs without asking. In modem mode a No answer leaves the recording
    // running.
    if (m_shell->options().modem &&
        !askStop(tr("If your Modem is currently connected, you  cannot start a Modem-Recording again without "
                    "redialing.") +
                 QStringLiteral("\r\n") + tr("Do you really want to stop now?")))
        return;
    m_shell->Stop();
}

void TMainForm::btnQuitClick()
{
    // Goes through closeEvent like any other close.
    close();
}

void TMainForm::btnMinimizeClick()
{
    // Without a tray the window is minimized instead, because a hidden window could not be brought
    // back.
    PageControl1->setFocus();
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon->show();
        hide();
    } else {
        showMinimized();
    }
}

void TMainForm::btnSaveClick()
{
    // Every field is read, so unchanged values are written again too.
    RecorderOptions edits;
    edits.showLog = cbShowLog->isChecked();
    edits.database = edDatabase->text();
    edits.commitRec = edCommitRec->text();
    edits.commitTime = edCommitTime->text();
    edits.dbChange = cbDBChange->isChecked();
    edits.dbChangeTime = edDaylyDBChangeTime->text();
    edits.newDb = edNewDB->text();
    edits.server = edZarnServer->text();
    edits.port = edZarnServerPort->text();
    edits.modem = cbModem->isChecked();
    edits.excludeRecAndStat = edExcludeRecAndStat->text();
    edits.excludeRec = edExcludeRec->text();
    edits.deleteAfter = edDeleteAfter->text();
    edits.minCall = edMinCall->text();
    edits.maxCall = edMaxCall->text();
    m_shell->WriteIniOptions(edits);
}

void TMainForm::btnDeleteNowClick()
{
    // Passes the field's raw text; the shell reads the number of days from it.
    m_shell->DeleteOlderNow(edDeleteAfter->text());
}

void TMainForm::cbShowLogClick()
{
    m_shell->setShowLog(cbShowLog->isChecked());
}

// Example with MaxMemoLinesPerFlush at 1000: when the 2000th line waits, the oldest 1000 are
// dropped and m_memoSkipped makes the next flush start a fresh memo.
void TMainForm::addMemoLine(const QString& text)
{
    // Lines reach the memo in bunches: one append per line would cost more
    // than the recording itself under heavy traffic.
    m_pendingMemo.append(text);
    if (m_pendingMemo.size() >= 2 * MaxMemoLinesPerFlush) {
        // The loop is late: lines this old would not be shown anyway.
        m_pendingMemo.remove(0, MaxMemoLinesPerFlush);
        m_memoSkipped = true;
    }
    if (!m_memoTimer.isActive())
        m_memoTimer.start();
}

void TMainForm::flushMemo()
{
    m_memoTimer.stop();
    // The memo is emptied whenever its text has grown past the log size; only
    // the lines behind the last such point go in. Of those at most the newest
    // MaxMemoLinesPerFlush: under heavy traffic the page shows the newest lines
    // and leaves a gap rather than lay out thousands of lines nobody can read.
    const qsizetype limit = m_shell->deleteLogSize();
    // A skip always starts the memo again, so no gap is hidden inside older text.
    bool clear = m_memoSkipped;
    qsizetype first = 0;
    qsizetype chars = m_memoChars;
    for (qsizetype i = 0; i < m_pendingMemo.size(); ++i) {
        if (chars > limit) {
            clear = true;
            first = i;
            chars = 0;
        }
        chars += m_pendingMemo.at(i).size() + 2;
    }
    // Example: with 2500 lines after the cut, only the newest 1000 go in and the memo is cleared.
    if (m_pendingMemo.size() - first > MaxMemoLinesPerFlush) {
        clear = true;
        first = m_pendingMemo.size() - MaxMemoLinesPerFlush;
    }
    QString chunk;
    // The character count then covers only the lines of this chunk.
    if (clear)
        m_memoChars = 0;
    for (qsizetype i = first; i < m_pendingMemo.size(); ++i) {
        if (i > first)
            chunk += QLatin1Char('\n');
        chunk += m_pendingMemo.at(i);
        m_memoChars += m_pendingMemo.at(i).size() + 2;
    }
    m_pendingMemo.clear();
    m_memoSkipped = false;
    if (clear)
        LogMemo->clear();
    // The chunk is empty when nothing was pending, for example when closeEvent flushes an idle
    // memo, so no blank line is added.
    if (!chunk.isEmpty())
        LogMemo->appendPlainText(chunk);
}

void TMainForm::setConnectionControlsEnabled(bool enabled)
{
    for (QWidget* control : std::as_const(m_connectionControls))
        control->setEnabled(enabled);
}

void TMainForm::setTrayImage(int image)
{
    TrayIcon->setIcon(trayImage(image));
}

// Only double-clicks on the two watched widgets are consumed; every other event goes on to
// QMainWindow.
bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == TBXAlignmentPanel1) {
            m_shell->ResetCounters();
            return true;
        }
        if (watched == LogMemo->viewport()) {
            // Pending lines are dropped as well, so a running flush timer does not bring back
            // lines from before the clear.
            m_pendingMemo.clear();
            m_memoSkipped = false;
            LogMemo->clear();
            m_memoChars = 0;
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // The flag makes the shutdown run once even when a close event arrives again.
    if (!m_closed) {
        m_closed = true;
        flushMemo();
        // FormClose's result decides the exit code: 0 when it returns true, otherwise 1.
        m_exitCode = m_shell->FormClose() ? 0 : 1;
        TrayIcon->hide();
        QCoreApplication::exit(m_exitCode);
    }
    // The event is always accepted, so a close is never refused here.
    event->accept();
}

} // namespace recorder
