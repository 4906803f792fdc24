/*
 * Runs the debugger window: a toolbar that switches the server's log stream and requests or resets
 * statistics, plus three tab pages that it builds and wires. Log and modem-log text arrive as hex
 * through AddLogLine and SetModemLog, are decoded through Win1252 and are handed to the pages.
 * Requests go to the monitor module reached through the MonitorSource callable, which may yield
 * none; the handlers then do nothing or undo the toggle. m_logTurnedOn records whether this
 * window's own switch started the stream, and only then does a hide stop it. Actions that change
 * the server need the Settings right, which the handlers check again.
 */
#include "client/forms/debugger/TfrmDebug.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHideEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/debugger/DebugFilterPage.h"
#include "client/core/DebugLogFilter.h"
#include "client/forms/debugger/DebugModemLogPage.h"
#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/FormTools.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"
#include "shared/Win1252.h"

namespace client {

namespace {

// The mark at the start of a log text means a new line; text without it replaces the last line.
const QString NewLineMark = QLatin1String(ProtocolWords::NewLine);

// The server's hex text as the characters it stands for; false for a pair
// that is no hexadecimal number. An odd last digit is no character.
bool hexToText(QStringView Hex, QString& Text)
{
    try {
        // The hex digits are ASCII, so toLatin1 loses nothing; the bytes are then decoded as
        // Windows-1252. On a conversion error, Text keeps its old value.
        Text = Win1252::toUnicode(HexStrToStr(Hex.toLatin1()));
    } catch (const EConvertError&) {
        return false;
    }
    return true;
}

} // namespace

TfrmDebug::TfrmDebug(MonitorSource Monitor, QWidget* parent)
    // A window of its own that stays above the main window.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_monitor(std::move(Monitor))
{
    setObjectName(QStringLiteral("frmDebug"));
    applyFormColor(this, ThemeColor);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("TBXToolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Checkable: its state shows whether the stream is on, and the click handler reads the state
    // that Qt has already toggled.
    m_serverLog = m_toolbar->addAction(QString(), this, &TfrmDebug::TBXItemServerLogClick);
    m_serverLog->setObjectName(QStringLiteral("TBXItemServerLog"));
    m_serverLog->setCheckable(true);
    m_toolbar->addSeparator();
    m_getStatistic = m_toolbar->addAction(QString(), this, &TfrmDebug::TBXItemGetStatisticClick);
    m_getStatistic->setObjectName(QStringLiteral("TBXItemGetStatistic"));
    m_resetStatistic = m_toolbar->addAction(QString(), this, &TfrmDebug::TBXItemResetStatisticClick);
    m_resetStatistic->setObjectName(QStringLiteral("TBXItemResetStatistic"));
    m_toolbar->addSeparator();
    m_deleteLog = m_toolbar->addAction(QString(), this, &TfrmDebug::TBXItemDeleteLogClick);
    m_deleteLog->setObjectName(QStringLiteral("TBXItemDeleteLog"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_logPage = new DebugServerLogPage(m_pages);
    m_filterPage = new DebugFilterPage(m_pages);
    m_modemPage = new DebugModemLogPage(m_pages);
    m_pages->addTab(m_logPage, QString());
    m_pages->addTab(m_filterPage, QString());
    // retranslateUi names the tabs by index, so the order 0, 1, 2 must stay.
    m_pages->addTab(m_modemPage, QString());
    connect(m_filterPage->btnStartFilter(), &QPushButton::clicked, this, &TfrmDebug::btnStartFilterClick);
    connect(m_modemPage->btnGetModemLog(), &QPushButton::clicked, this, &TfrmDebug::btnGetModemLogClick);
    connect(m_modemPage->btnDeleteModemLog(), &QPushButton::clicked, this, &TfrmDebug::btnDeleteModemLogClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_pages, 1);
    resize(760, 480);
    retranslateUi();
    // The log switch starts unchecked, so the statistic items start disabled.
    updateStatisticItems();
    showRightsItems();
    // Visibility is worked out again whenever the rights change.
    AddRightsListener(this, [this] { showRightsItems(); });
}

TfrmDebug::~TfrmDebug()
{
    // The global entry is cleared only if it still names this window, so another debugger
    // registered meanwhile stays. The struct is copied, changed and set back whole.
    if (monitorWindows().frmDebug == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmDebug = nullptr;
        setMonitorWindows(windows);
    }
}

void TfrmDebug::retranslateUi()
{
    setWindowTitle(tr("Debugger"));
    m_serverLog->setText(tr("Zarn-Server Log"));
    m_getStatistic->setText(tr("Get Server -Statistic"));
    m_resetStatistic->setText(tr("Reset Server-Statistic"));
    m_deleteLog->setText(tr("Delete Log"));
    m_pages->setTabText(0, tr("Server-Log"));
    m_pages->setTabText(1, tr("Filter Server-Log"));
    m_pages->setTabText(2, tr("Modem-Connectionlog"));
    m_filterPage->retranslateUi();
    m_modemPage->retranslateUi();
}

void TfrmDebug::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

TMonitorModul* TfrmDebug::monitor() const
{
    // An empty MonitorSource counts the same as a source that returns none.
    return m_monitor ? m_monitor() : nullptr;
}

void TfrmDebug::updateStatisticItems()
{
    m_getStatistic->setEnabled(m_serverLog->isChecked());
    m_resetStatistic->setEnabled(m_serverLog->isChecked());
}

// The log stream goes to every client of the server, and the statistics and the
// modem log are the server's: only who may change the settings touches them.
// Reading what is there needs no right.
void TfrmDebug::showRightsItems()
{
    const bool allowed = HasRight(UserRight::Settings);
    m_serverLog->setVisible(allowed);
    m_resetStatistic->setVisible(allowed);
    m_deleteLog->setVisible(allowed);
    m_modemPage->btnDeleteModemLog()->setVisible(allowed);
}

// --- What the parser hands in ------------------------------------------------------

void TfrmDebug::AddLogLine(const QString& Text)
{
    QStringView hex(Text);
    // Text without the mark replaces the last line, unless the log is empty and has no line to
    // replace; then it is added.
    bool newLine = hex.startsWith(NewLineMark);
    if (newLine)
        hex = hex.mid(NewLineMark.size());
    else
        newLine = m_logPage->IsEmpty();
    QString line;
    // A line with bad hex is dropped whole.
    if (!hexToText(hex, line))
        return;
    if (newLine)
        m_logPage->AddLine(line);
    else
        m_logPage->ReplaceLastLine(line);
}

void TfrmDebug::SetModemLog(const QString& HexText)
{
    QString log;
    if (hexToText(HexText, log))
        m_modemPage->memoModemLog()->setPlainText(log.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

// --- Toolbar -------------------------------------------------------------------------

void TfrmDebug::TBXItemServerLogClick()
{
    TMonitorModul* link = monitor();
    if (!link || !HasRight(UserRight::Settings)) {
        // Without a module or the right, the click is undone: Qt toggled the check before calling
        // here, and flipping it back keeps the switch as it was.
        m_serverLog->setChecked(!m_serverLog->isChecked());
    } else if (m_serverLog->isChecked()) {
        // The flag takes StartLog's result, so a failed start never counts as this window's
        // stream.
        m_logTurnedOn = link->StartLog();
    } else {
        link->StopLog();
        m_logTurnedOn = false;
    }
    updateStatisticItems();
}

void TfrmDebug::ShowServerLogOn()
{
    // The switch shows on and the flag is set, so a later real hide will stop the stream.
    m_serverLog->setChecked(true);
    m_logTurnedOn = true;
    updateStatisticItems();
}

void TfrmDebug::ProjectClosed()
{
    // Nothing is sent to the server; only the switch, the flag and the statistic items are reset.
    m_serverLog->setChecked(false);
    m_logTurnedOn = false;
    updateStatisticItems();
}

void TfrmDebug::TBXItemGetStatisticClick()
{
    if (TMonitorModul* link = monitor())
        link->StatLog();
}

void TfrmDebug::TBXItemResetStatisticClick()
{
    // The right is checked again even though the item is hidden without it.
    if (!HasRight(UserRight::Settings))
        return;
    if (TMonitorModul* link = monitor())
        link->StatReset();
}

void TfrmDebug::TBXItemDeleteLogClick()
{
    if (!HasRight(UserRight::Settings))
        return;
    // Only the local log is emptied; the server's stream goes on.
    m_logPage->Clear();
}

void TfrmDebug::hideEvent(QHideEvent* event)
{
    // A minimised main window hides its windows too: only a real hide ends the stream.
    // The server's switch is one for all its clients: a stream this window did not
    // turn on is another client's, and stopping it takes the right that starts it.
    if (!event->spontaneous()) {
        if (TMonitorModul* link = monitor(); link && m_logTurnedOn && HasRight(UserRight::Settings))
            link->StopLog();
        // The flag and the switch reset on every real hide, even when no StopLog went out, so the
        // window opens again showing the stream off.
        m_logTurnedOn = false;
        m_serverLog->setChecked(false);
        updateStatisticItems();
    }
    QWidget::hideEvent(event);
}

// --- Filter --------------------------------------------------------------------------

void TfrmDebug::btnStartFilterClick()
{
    DebugLogFilter::Options options;
    QString error;
    // The ids are parsed first; on bad input a warning shows the parser's message and the previous
    // result stays.
    if (!DebugLogFilter::ParseMessageIds(m_filterPage->edMessageId()->text(), options.MessageIds, &error)) {
        QMessageBox::warning(this, windowTitle(), error);
        return;
    }
    options.Kob = DebugLogFilter::ParseKob(m_filterPage->edKob()->text());
    options.PutAndGet = m_filterPage->cbPutGet()->isChecked();
    options.ServerMessages = m_filterPage->cbServerMessages()->isChecked();
    // This filters the log as it stands now. Lines() gives an empty list for an empty log.
    const QStringList lines = DebugLogFilter::Apply(m_logPage->Lines(), options);
    m_filterPage->Memo1()->setPlainText(lines.join(QLatin1Char('\n')));
}

// --- Modem log -------------------------------------------------------------------------

void TfrmDebug::btnGetModemLogClick()
{
    if (TMonitorModul* link = monitor())
        link->GetModemLog();
}

void TfrmDebug::btnDeleteModemLogClick()
{
    TMonitorModul* link = monitor();
    // Deleting needs a module, the right and then a Yes in the warning; No or closing the box
    // sends nothing.
    if (!link || !HasRight(UserRight::Settings))
        return;
    if (QMessageBox::warning(this, windowTitle(), tr(" Really delete the Modemlog on ZarnServer ?"),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    link->DeleteModemLog();
}

} // namespace client
