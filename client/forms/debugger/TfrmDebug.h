#pragma once

#include <QWidget>

#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QAction;
class QTabWidget;
class QToolBar;

namespace client {

class DebugFilterPage;
class DebugModemLogPage;
class DebugServerLogPage;

// The server debugger ("Debugger"), for service staff: the server's log and
// traffic as the server streams them to this client, filtered by coupler and
// message id, the server's statistics, and its modem log. Made once at start
// and opened from the About window; the parser hands it the log lines and
// the modem log. The server streams its log to every client between
// "Zarn-Server Log" checked and unchecked or the window hidden.
class TfrmDebug : public QWidget, public AbstractDebugWindow
{
    Q_OBJECT

public:
    explicit TfrmDebug(MonitorSource Monitor, QWidget* parent = nullptr);
    ~TfrmDebug() override;

    // --- AbstractDebugWindow
    void AddLogLine(const QString& Text) override;
    void SetModemLog(const QString& HexText) override;
    bool Visible() const override { return isVisible(); }
    void ShowServerLogOn() override;
    // The project closed: a next connection starts without the server's log,
    // so the switch shows it off.
    void ProjectClosed();

    // --- Handlers
    void TBXItemServerLogClick();
    void TBXItemGetStatisticClick();
    void TBXItemResetStatisticClick();
    void TBXItemDeleteLogClick();
    void btnStartFilterClick();
    void btnGetModemLogClick();
    void btnDeleteModemLogClick();

    // --- Components
    QToolBar* TBXToolbar1() const { return m_toolbar; }
    QAction* TBXItemServerLog() const { return m_serverLog; }
    QAction* TBXItemGetStatistic() const { return m_getStatistic; }
    QAction* TBXItemResetStatistic() const { return m_resetStatistic; }
    QAction* TBXItemDeleteLog() const { return m_deleteLog; }
    QTabWidget* PageControl1() const { return m_pages; }
    DebugServerLogPage* ServerLogPage() const { return m_logPage; }
    DebugFilterPage* FilterPage() const { return m_filterPage; }
    DebugModemLogPage* ModemLogPage() const { return m_modemPage; }

protected:
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    TMonitorModul* monitor() const;
    void updateStatisticItems();
    void showRightsItems();

    MonitorSource m_monitor;
    // This window's switch sent "START_LOG": only then may hiding it stop the
    // server's stream, which every client of the server receives.
    bool m_logTurnedOn = false;
    QToolBar* m_toolbar = nullptr;
    QAction* m_serverLog = nullptr;
    QAction* m_getStatistic = nullptr;
    QAction* m_resetStatistic = nullptr;
    QAction* m_deleteLog = nullptr;
    QTabWidget* m_pages = nullptr;
    DebugServerLogPage* m_logPage = nullptr;
    DebugFilterPage* m_filterPage = nullptr;
    DebugModemLogPage* m_modemPage = nullptr;
};

} // namespace client
