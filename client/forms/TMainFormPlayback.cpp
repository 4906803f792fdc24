// The main window's part of recording playback: the "Rec.Playback" switch, the
// playback bar and the lift menu's "Recording-Playback" submenu.
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSlider>
#include <QToolBar>

#include "client/core/database/TEleDB.h"
#include "client/core/database/TRecordCursor.h"
#include "client/core/login/UserRights.h"
#include "client/core/recording/TRecPlaybackEngine.h"
#include "client/forms/FormTools.h"
#include "client/forms/TMainForm.h"
#include "client/forms/recordings/TfrmRecDateRange.h"
#include "client/forms/recordings/TfrmRecPlayback.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "shared/ProtocolWords.h"

namespace client {

namespace {

// The playback's failures reach the switch as this, with the text to show.
class PlaybackFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the database module tells while it opens the recording list: the
// playback window takes the list, the main window its count and the progress.
class PlaybackDbUi : public TEleDbUi
{
public:
    // Holds no playback window of its own: each callback asks the main window for it and does
    // nothing while there is none.
    PlaybackDbUi(TMainForm* Main, std::function<void(const QString&)> Progress)
        : m_main(Main), m_progress(std::move(Progress))
    {
    }
    void RecordingListShown() override
    {
        if (TfrmRecPlayback* playback = m_main->frmRecPlayback())
            playback->RecordingListShown();
    }
    void RecordingListOpened(int RecordCount) override
    {
        if (TfrmRecPlayback* playback = m_main->frmRecPlayback())
            playback->SetQueryCount(RecordCount);
    }
    void RecordingFetchProgress(const QString& Caption, int Fetched) override
    {
        // The count is appended after a space, so Caption "Fetched" with Fetched 250 reaches the
        // progress callback as "Fetched 250"; in createPlaybackBar that callback is setWaitText.
        m_progress(Caption + QStringLiteral(" ") + QString::number(Fetched));
    }

private:
    TMainForm* m_main;
    std::function<void(const QString&)> m_progress;
};

// The calendar of the date field is open: the day is taken when it closes.
class CalendarCloseWatch : public QObject
{
public:
    CalendarCloseWatch(std::function<void()> Closed, QObject* parent) : QObject(parent), m_closed(std::move(Closed)) {}

protected:
    // Reports only the Hide of the watched calendar window and returns the base result, so the
    // event still reaches the popup.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_closed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_closed;
};

} // namespace

// Fills m_recordingToolbar and builds the lift menu's playback submenu, so it must run before
// retranslatePlaybackBar, SetPlaybackWindows or any handler here touches these members.
// m_recordingDay starts as today, the date the field shows, so RecordingDateCloseUp sees no change
// until another day is picked.
void TMainForm::createPlaybackBar()
{
    QToolBar* bar = m_recordingToolbar;
    m_recordingDate = new QDateEdit(QDate::currentDate(), bar);
    m_recordingDate->setObjectName(QStringLiteral("RecordingDate"));
    m_recordingDate->setCalendarPopup(true);
    m_recordingDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_recordingDay = m_recordingDate->date();
    bar->addWidget(m_recordingDate);
    m_recTimeFrame = new QLabel(bar);
    m_recTimeFrame->setObjectName(QStringLiteral("lbRecTimeFrame"));
    m_recTimeFrame->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_recTimeFrame);
    m_recordingTime = new QLabel(QStringLiteral("00:00:00"), bar);
    m_recordingTime->setObjectName(QStringLiteral("RecordingTime"));
    m_recordingTime->setFrameShape(QFrame::StyledPanel);
    m_recordingTime->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_recordingTime);
    bar->addSeparator();

    auto* runGroup = new QActionGroup(this);
    // Makes one bar button: named for lookup, optionally checkable, wired to a member handler and
    // appended to the bar in call order.
    const auto item = [this, bar](const char* name, void (TMainForm::*handler)(), bool checkable) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(checkable);
        connect(action, &QAction::triggered, this, handler);
        bar->addAction(action);
        return action;
    };
    m_recFirst = item("TBXRecFirst", &TMainForm::TBXRecFirstClick, false);
    m_recPlay = item("TBXRecPlay", &TMainForm::TBXRecPlayClick, true);
    m_recForward = item("TBXRecForward", &TMainForm::TBXRecForwardClick, true);
    m_recStop = item("TBXRecStop", &TMainForm::TBXRecStopClick, true);
    m_recLast = item("TBXRecLast", &TMainForm::TBXRecLastClick, false);
    // Play, Fast Forward and Stop exclude each other, so checking one unchecks the others; First
    // and Last stay plain buttons outside the group.
    for (QAction* action : {m_recPlay, m_recForward, m_recStop})
        runGroup->addAction(action);
    // Nothing runs yet, so Stop starts as the checked one of the group.
    m_recStop->setChecked(true);
    bar->addSeparator();
    m_trackBar = new QSlider(Qt::Horizontal, bar);
    m_trackBar->setObjectName(QStringLiteral("TrackBarRecording"));
    m_trackBar->setMinimumWidth(100);
    m_trackBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Empty until updatePlaybackBar sets the range to the record count.
    m_trackBar->setRange(0, 0);
    bar->addWidget(m_trackBar);
    m_lbRecording = new QLabel(QStringLiteral("0 / 0"), bar);
    m_lbRecording->setObjectName(QStringLiteral("lbRecording"));
    // The "Tag" property carries the record count; updatePlaybackBar keeps it equal to the
    // slider's maximum.
    m_lbRecording->setProperty("Tag", 0);
    m_lbRecording->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_lbRecording);
    bar->addSeparator();
    m_detailGrid = item("TBXItemDetailGrid", &TMainForm::TBXItemDetailGridClick, true);

    // The bool result is dropped here; only enterPlayback acts on it.
    connect(m_recordingDate, &QDateEdit::dateChanged, this, [this] { RecordingDateChange(); });
    connect(m_trackBar, &QSlider::valueChanged, this, &TMainForm::TrackBarRecordingChange);
    // While the popup is open RecordingDateChange ignores date changes, so the popup's hiding
    // triggers RecordingDateCloseUp, which reloads only if the day differs from m_recordingDay.
    if (QCalendarWidget* calendar = m_recordingDate->calendarWidget(); calendar && calendar->window())
        calendar->window()->installEventFilter(
            new CalendarCloseWatch([this] { RecordingDateCloseUp(); }, m_recordingDate));

    m_recPlaybackMenu = new QMenu(this);
    m_recPlaybackMenu->setObjectName(QStringLiteral("TBXSubmenuRecordingPlayback"));
    // Only the first entry has a handler; the other two are added without one.
    m_resetAllCalls = m_recPlaybackMenu->addAction(QString(), this, &TMainForm::TBXItem40Click);
    m_resetAllCalls->setObjectName(QStringLiteral("TBXItem40"));
    // Kept inert: in a replay there is no controller whose calls they could reset.
    m_resetAllAdr = m_recPlaybackMenu->addAction(QString());
    m_resetAllAdr->setObjectName(QStringLiteral("TBXItem41"));
    m_resetAllIdr = m_recPlaybackMenu->addAction(QString());
    m_resetAllIdr->setObjectName(QStringLiteral("TBXItem42"));
    m_liftMenu->addSeparator();
    m_liftMenu->addMenu(m_recPlaybackMenu);
    // The submenu starts hidden, and leavePlayback hides it again.
    m_recPlaybackMenu->menuAction()->setVisible(false);

    // The main window owns the UI object; EleDB only receives the raw pointer through SetUi, and
    // leavePlayback takes it back with nullptr.
    m_playbackDbUi = std::make_shared<PlaybackDbUi>(this, [this](const QString& text) { setWaitText(text); });
}

void TMainForm::retranslatePlaybackBar()
{
    m_recFirst->setText(tr("First"));
    m_recPlay->setText(tr("Play"));
    m_recForward->setText(tr("Fast Forward"));
    m_recStop->setText(tr("Stop"));
    m_recLast->setText(tr("Last"));
    m_detailGrid->setText(tr("Detail-Grid"));
    m_recPlaybackMenu->setTitle(tr("Recording-Playback"));
    m_resetAllCalls->setText(tr("Reset all Calls (IDR+ADR)"));
    m_resetAllAdr->setText(tr("Reset all ADR"));
    m_resetAllIdr->setText(tr("Reset all IDR"));
}

// Colours only the playback windows SetPlaybackWindows has set, skipping any that are null.
void TMainForm::applyPlaybackTheme(TColor Color)
{
    if (m_frmRecPlayback)
        applyFormColor(m_frmRecPlayback, Color);
    if (m_frmRecDateRange)
        applyFormColor(m_frmRecDateRange, Color);
}

// Both pointers are stored even when null; the connections are made only for a real playback
// window.
void TMainForm::SetPlaybackWindows(TfrmRecPlayback* Playback, TfrmRecDateRange* DateRange)
{
    m_frmRecPlayback = Playback;
    m_frmRecDateRange = DateRange;
    if (!Playback)
        return;
    connect(Playback, &TfrmRecPlayback::drawn, this, &TMainForm::updatePlaybackBar);
    connect(Playback, &TfrmRecPlayback::closed, this, [this] { m_detailGrid->setChecked(false); });
    // Only the stop of a run matters: the date and time fields are enabled again, and checking
    // Stop unchecks Play or Fast Forward through the group.
    connect(Playback->Engine(), &TRecPlaybackEngine::runningChanged, this, [this](bool running) {
        if (running)
            return;
        m_recordingDate->setEnabled(true);
        m_recordingTime->setEnabled(true);
        m_recStop->setChecked(true);
    });
}

// Shows the engine's state without seeking back into it: the slider's signals are blocked while
// its range and value are set.
void TMainForm::updatePlaybackBar()
{
    if (!m_frmRecPlayback)
        return;
    const TRecPlaybackEngine* engine = m_frmRecPlayback->Engine();
    // A negative count is clamped to 0; with 120 records and RecNo 37 the slider gets range 0..120
    // and value 37.
    const int count = std::max(engine->RecordCount(), 0);
    m_lbRecording->setProperty("Tag", count);
    m_lbRecording->setText(engine->CounterText());
    const QSignalBlocker block(m_trackBar);
    m_trackBar->setRange(0, count);
    m_trackBar->setValue(engine->RecNo());
    // The time label changes only when the engine has a time and it differs from the one shown.
    if (!engine->RecordingTime().isEmpty() && m_recordingTime->text() != engine->RecordingTime())
        m_recordingTime->setText(engine->RecordingTime());
}

// --- The switch -------------------------------------------------------------------

void TMainForm::TBXItemRecordingClick()
{
    // Reads the check state the click has already left on the switch.
    if (m_recPlayback->isChecked())
        enterPlayback();
    else
        leavePlayback();
}

void TMainForm::enterPlayback()
{
    // Without the right or a playback window the switch is unchecked silently.
    if (!HasRight(UserRight::RecPlayback) || !m_frmRecPlayback) {
        m_recPlayback->setChecked(false);
        return;
    }
    if (!EleDB || !EleDB->Connected() || !m_monitor) {
        QMessageBox::information(this, windowTitle(), tr("No recording available for this project"));
        m_recPlayback->setChecked(false);
        return;
    }
    TMonitorModul* monitor = m_monitor;
    // Whatever happens on the way, the view must not stay marked as reloading.
    const auto reloaded = qScopeGuard([monitor = QPointer<TMonitorModul>(monitor)] {
        if (monitor)
            monitor->SetViewReloading(false);
    });
    try {
        ClearFailureLists();
        m_frmRecPlayback->SetMonitor(monitor);
        monitor->SetPlayback(true);
        // Reloading makes RecordingDateChange take the whole day without asking, and makes
        // ElevatorTreeFocusChanged rebuild the view.
        monitor->SetViewReloading(true);
        // Attached before BeginPlayback, so the list's callbacks already reach the playback window
        // and the wait text.
        EleDB->SetUi(m_playbackDbUi.get());
        m_frmRecPlayback->BeginPlayback();
        // Passing the same node twice keeps m_previousNode, and the reloading flag forces the view
        // to be rebuilt for playback.
        ElevatorTreeFocusChanged(m_elevatorTree->FocusedNode(), m_elevatorTree->FocusedNode());
        // The bar is long: a row of its own while it shows.
        insertToolBarBreak(m_monitorToolbar);
        m_recordingToolbar->show();
        // While reloading, RecordingDateChange shows no box of its own, so its error text is shown
        // once, by the catch below.
        if (!RecordingDateChange())
            throw PlaybackFailure(m_recordingError.toStdString());
    } catch (const std::exception& error) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error.what()));
        // Back to live monitoring as switching off would: bar, engine and subscriptions.
        m_recPlayback->setChecked(false);
        leavePlayback();
    }
}

// Every step tolerates a partial entry: the windows, the database and the monitor are each checked
// before use.
void TMainForm::leavePlayback()
{
    ClearFailureLists();
    m_recordingToolbar->hide();
    removeToolBarBreak(m_monitorToolbar);
    m_detailGrid->setChecked(false);
    if (m_frmRecPlayback) {
        m_frmRecPlayback->EndPlayback();
        m_frmRecPlayback->SetMonitor(nullptr);
    }
    if (EleDB)
        EleDB->SetUi(nullptr);
    m_recPlaybackMenu->menuAction()->setVisible(false);
    if (!m_monitor)
        return;
    m_monitor->SetPlayback(false);
    // The reloading flag makes the focus call below rebuild the live view; the guard clears the
    // flag on every exit.
    m_monitor->SetViewReloading(true);
    const auto reloaded = qScopeGuard([monitor = QPointer<TMonitorModul>(m_monitor)] {
        if (monitor)
            monitor->SetViewReloading(false);
    });
    ElevatorTreeFocusChanged(m_elevatorTree->FocusedNode(), m_elevatorTree->FocusedNode());
}

// --- The bar ----------------------------------------------------------------------

bool TMainForm::RecordingDateChange()
{
    // Returns false only without a monitor in playback and a database, or when the list fails to
    // open; a cancelled dialog or an open calendar return true.
    if (!m_monitor || !m_monitor->Playback() || !EleDB) {
        m_recordingError = tr("No recording available for this project");
        return false;
    }
    // The calendar changes the date on every click; the list is loaded once it closes.
    if (QCalendarWidget* calendar = m_recordingDate->calendarWidget(); calendar && calendar->isVisible())
        return true;
    const QDate day = m_recordingDate->date();
    m_recordingDay = day;
    QDateTime from(day, QTime(0, 0));
    QDateTime to;
    QString label;
    // Entering playback loads the whole day: a day D yields D 00:00 up to D+1 00:00, shown as
    // "00:00:00 - 23:59:59".
    if (m_monitor->ViewReloading()) {
        to = from.addDays(1);
        label = QStringLiteral("00:00:00 - 23:59:59");
    } else {
        // Cancelling the range dialog keeps the current list.
        if (!m_frmRecDateRange || m_frmRecDateRange->exec() != QDialog::Accepted)
            return true;
        if (m_frmRecDateRange->FromDayOn()) {
            // From the start of the picked day up to one year after today.
            to = QDateTime(QDate::currentDate().addDays(365), QTime(0, 0));
            label = QStringLiteral("> ") + QLocale().toString(day, QLocale::ShortFormat);
        } else {
            // Both bounds fall on the picked day: TimeFrom 08:00:00 and TimeTo 12:30:00 give the
            // label "08:00:00 - 12:30:00".
            from = QDateTime(day, m_frmRecDateRange->TimeFrom());
            to = QDateTime(day, m_frmRecDateRange->TimeTo());
            label = m_frmRecDateRange->TimeFrom().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") +
                    m_frmRecDateRange->TimeTo().toString(QStringLiteral("hh:mm:ss"));
        }
    }
    m_recTimeFrame->setText(label);
    EleDB->SetUi(m_playbackDbUi.get());
    // The old list is closed before the new one opens, with the UI attached so the callbacks reach
    // this window.
    EleDB->CloseRecordingList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor and hides the wait text from the progress callbacks, whichever way the
    // function returns.
    const auto restore = qScopeGuard([this] {
        QApplication::restoreOverrideCursor();
        hideWait();
    });
    m_recordingError.clear();
    const bool ok = EleDB->OpenRecordingList(&m_project->ViewLlis(), from, to, &m_recordingError);
    // The bar is refreshed even after a failure, so it shows the empty list.
    updatePlaybackBar();
    // While entering, the switch shows the failure as it goes back.
    if (!ok && !m_monitor->ViewReloading())
        QMessageBox::warning(this, windowTitle(), m_recordingError);
    return ok;
}

// Reloads only if the day picked in the calendar differs from the last one loaded.
void TMainForm::RecordingDateCloseUp()
{
    if (m_recordingDate->date() != m_recordingDay)
        RecordingDateChange();
}

void TMainForm::TBXRecStopClick()
{
    if (m_frmRecPlayback)
        m_frmRecPlayback->StopPlayback();
}

// Stops first, so a running replay does not move the cursor on after the jump.
void TMainForm::TBXRecFirstClick()
{
    if (!m_frmRecPlayback)
        return;
    m_frmRecPlayback->StopPlayback();
    m_frmRecPlayback->Engine()->ds_recordinglist()->First();
}

void TMainForm::TBXRecPlayClick()
{
    if (m_frmRecPlayback)
        m_frmRecPlayback->Play();
}

void TMainForm::TBXRecForwardClick()
{
    if (m_frmRecPlayback)
        m_frmRecPlayback->FastForward();
}

void TMainForm::TBXRecLastClick()
{
    if (!m_frmRecPlayback)
        return;
    m_frmRecPlayback->StopPlayback();
    m_frmRecPlayback->Engine()->ds_recordinglist()->Last();
}

// Shows or hides the detail window to match the check; the window's closed signal unchecks the
// item.
void TMainForm::TBXItemDetailGridClick()
{
    if (!m_frmRecPlayback)
        return;
    if (m_detailGrid->isChecked()) {
        m_frmRecPlayback->show();
        m_frmRecPlayback->raise();
    } else {
        m_frmRecPlayback->hide();
    }
}

void TMainForm::TrackBarRecordingChange(int Position)
{
    if (!m_frmRecPlayback)
        return;
    TRecordCursor* cursor = m_frmRecPlayback->Engine()->ds_recordinglist();
    // Seeks only when the slider's position differs from the cursor's record.
    if (Position != cursor->RecNo())
        cursor->SetRecNo(Position);
}

// Any negative lift id ends the handler without effect.
void TMainForm::TBXItem40Click()
{
    const int lli = menuLiftId(-1);
    if (!m_monitor || lli < 0)
        return;
    // Every call of the lift cleared, as the server's lines would clear them.
    namespace W = ProtocolWords;
    // Each line is the lift id, the monitor word and one call kind followed by AllOff, fed to the
    // monitor as if received: the inside call and the outside calls up, down and stop.
    const QByteArray lift = QByteArray::number(lli) + ' ' + W::Mon + ' ';
    const QByteArray calls[] = {QByteArray(W::CallI) + " 0 AB", QByteArray(W::CallA) + " 0 AB " + W::Up,
                                QByteArray(W::CallA) + " 0 AB " + W::Down, QByteArray(W::CallA) + " 0 AB " + W::Stop};
    for (const QByteArray& call : calls)
        m_monitor->ProcessLine(lift + call + ' ' + W::AllOff);
}

} // namespace client
