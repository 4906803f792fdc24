/*
 * A base dialog for fetching a campus description: a read-only log with OK and Cancel, which a
 * derived dialog arranges with layOut and fills through AddLog. watchReceiveProgress routes a
 * monitor's progress callback into CampusReceiveProgress. That method logs lines and, once receipt
 * is done and campusReceived agrees, starts a single-shot timer that accepts the dialog. Each show
 * also queues one call of activate, which runs FormActivate after the show has finished.
 */
#include "client/forms/projects/CampusFetchDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/forms/FormTools.h"

namespace client {

CampusFetchDialog::CampusFetchDialog(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    m_lbLog = new QLabel(this);
    m_logMemo = new QPlainTextEdit(this);
    m_logMemo->setObjectName(QStringLiteral("LogMemo"));
    m_logMemo->setReadOnly(true);
    m_lbLog->setBuddy(m_logMemo);
    m_btnOK = new QPushButton(this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setDefault(true);
    m_btnCancel = new QPushButton(this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
}

CampusFetchDialog::~CampusFetchDialog() = default;

// No layout exists until this runs; Top goes above the log and Beside to the left of the buttons,
// and either may be null.
void CampusFetchDialog::layOut(QWidget* Top, QWidget* Beside)
{
    auto* buttons = new QHBoxLayout;
    if (Beside)
        buttons->addWidget(Beside);
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    if (Top)
        layout->addWidget(Top);
    layout->addWidget(m_lbLog);
    layout->addWidget(m_logMemo, 1);
    layout->addLayout(buttons);
}

void CampusFetchDialog::AddLog(const QString& Text)
{
    m_logMemo->appendPlainText(Text);
}

void CampusFetchDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void CampusFetchDialog::showEvent(QShowEvent* event)
{
    // Modal, so never open while the theme changes: the colour of the day is taken at each show.
    applyFormColor(this, ThemeColor);
    FormShow();
    centreOnMainForm(this);
    QDialog::showEvent(event);
    // The flag stops a second show from queueing another call before the first one has run.
    if (!m_activatePending) {
        m_activatePending = true;
        // Queued, so FormActivate runs from the event loop after showEvent has returned.
        QMetaObject::invokeMethod(this, &CampusFetchDialog::activate, Qt::QueuedConnection);
    }
}

void CampusFetchDialog::activate()
{
    m_activatePending = false;
    // The dialog may have been hidden before the queued call arrived.
    if (isVisible())
        FormActivate();
}

// --- The campus description ---------------------------------------------------------

void CampusFetchDialog::watchReceiveProgress(TMonitorModul* Monitor)
{
    if (!Monitor)
        return;
    // Replaces any earlier callback on that monitor.
    Monitor->OnReceiveProgress = [this](TMonitorModul* Sender, int Kind, const QString& Text) {
        CampusReceiveProgress(Sender, Kind, Text);
    };
}

void CampusFetchDialog::CampusReceiveProgress(TMonitorModul*, int Kind, const QString& Text)
{
    // Kind 1 is a log line and kind 2 the end of receipt; any other kind is ignored.
    if (Kind == 1) {
        AddLog(Text);
        return;
    }
    if (Kind != 2)
        return;
    AddLog(QStringLiteral("Receive done"));
    if (campusReceived())
        startCloseTimer(CloseDelayMs);
}

// --- Close --------------------------------------------------------------------------------

void CampusFetchDialog::startCloseTimer(int Ms)
{
    stopCloseTimer();
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &CampusFetchDialog::CloseTimerTimer);
    m_closeTimer->start(Ms);
}

void CampusFetchDialog::stopCloseTimer()
{
    if (m_closeTimer) {
        m_closeTimer->stop();
        // Uses deleteLater because this can run inside that timer's own timeout.
        m_closeTimer->deleteLater();
        m_closeTimer = nullptr;
    }
}

void CampusFetchDialog::CloseTimerTimer()
{
    stopCloseTimer();
    accept();
}

void CampusFetchDialog::reject()
{
    // Stops a pending close, so the timer cannot accept after the dialog was cancelled.
    stopCloseTimer();
    QDialog::reject();
}

} // namespace client
