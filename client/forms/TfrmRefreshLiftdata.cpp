/*
 * The dialog asks the open project's monitor module for a fresh campus description, logs the
 * server's progress, and puts the answer in place of campus.xml only when it parses with a CAMPUS
 * root. btnOKClick hooks CampusReceiveProgress onto the monitor's OnReceiveProgress, deletes any
 * leftover incoming file and sends the request. Progress kind 1 is logged, and kind 2 hands the
 * file to takeReceivedFile. On success a single-shot timer accepts the dialog after CloseDelayMs.
 * Execute, reject and the timer's own slot each stop that timer, and a new one is made only after
 * the old one is stopped.
 */
#include "client/forms/TfrmRefreshLiftdata.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/TCurrentProject.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/forms/FormTools.h"
#include "shared/CampusXmlReader.h"

namespace client {

namespace {

// Warnings about received files that are turned away go to this category, besides the dialog's
// log.
Q_LOGGING_CATEGORY(lcRefreshLiftData, "client.refresh")

const QString CampusFile = QStringLiteral("campus.xml");

} // namespace

// Project is called at each click, not here, so a request always goes to the project open at that
// moment; a null function or a null project only puts a line in the log.
TfrmRefreshLiftdata::TfrmRefreshLiftdata(std::function<TCurrentProject*()> Project, QWidget* parent)
    : QDialog(parent), m_projectSource(std::move(Project))
{
    setObjectName(QStringLiteral("frmRefreshLiftdata"));
    setModal(true);
    m_cbFullRescan = new QCheckBox(this);
    m_cbFullRescan->setObjectName(QStringLiteral("cbFullRescan"));
    m_cbFullRescan->setChecked(true);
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
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cbFullRescan);
    buttons->addStretch();
    buttons->addWidget(m_btnOK);
    buttons->addWidget(m_btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbLog);
    layout->addWidget(m_logMemo, 1);
    layout->addLayout(buttons);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmRefreshLiftdata::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmRefreshLiftdata::reject);
    // Runs after every widget exists, because retranslateUi sets their texts.
    FormCreate();
}

TfrmRefreshLiftdata::~TfrmRefreshLiftdata() = default;

void TfrmRefreshLiftdata::FormCreate()
{
    retranslateUi();
    applyFormColor(this, ThemeColor);
    resize(560, 380);
}

void TfrmRefreshLiftdata::retranslateUi()
{
    setWindowTitle(tr("Refresh Lift-Data"));
    m_cbFullRescan->setText(tr("Full Rescan  on Zarn-Server"));
    m_lbLog->setText(tr("Log :"));
    m_btnOK->setText(tr("Start Refresh"));
    m_btnCancel->setText(tr("Cancel"));
}

void TfrmRefreshLiftdata::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool TfrmRefreshLiftdata::Execute()
{
    // Returns when the close timer calls accept, or when Cancel or Escape reach reject.
    const int result = exec();
    // A close still pending after exec has returned must not call accept on a later show.
    stopCloseTimer();
    // A reply that did not become campus.xml is of no further use.
    if (!m_incomingFile.isEmpty())
        QFile::remove(m_incomingFile);
    // True only when a received file was taken as campus.xml and the timer closed the dialog.
    return result == QDialog::Accepted;
}

void TfrmRefreshLiftdata::showEvent(QShowEvent* event)
{
    // Modal, so never open while the theme changes: the colour of the day is taken at each show.
    applyFormColor(this, ThemeColor);
    centreOnMainForm(this);
    QDialog::showEvent(event);
    // Once per show: Qt activates the dialog again after every message box.
    if (!m_activatePending) {
        m_activatePending = true;
        // Queued, so FormActivate runs once the show has been handled, and the log of the previous
        // run is cleared then.
        QMetaObject::invokeMethod(this, &TfrmRefreshLiftdata::FormActivate, Qt::QueuedConnection);
    }
}

void TfrmRefreshLiftdata::FormActivate()
{
    m_activatePending = false;
    m_logMemo->clear();
}

void TfrmRefreshLiftdata::AddLog(const QString& Text)
{
    m_logMemo->appendPlainText(Text);
}

void TfrmRefreshLiftdata::btnOKClick()
{
    // Either step may give null; both end in the same log line, with nothing sent.
    TCurrentProject* project = m_projectSource ? m_projectSource() : nullptr;
    TMonitorModul* monitor = project ? project->MonitorModul() : nullptr;
    if (!monitor) {
        AddLog(QStringLiteral("Failure, the project has no connection to its server."));
        return;
    }
    // Assigning replaces any earlier handler, so repeated clicks still leave only one.
    monitor->OnReceiveProgress = [this](TMonitorModul* Sender, int Kind, const QString& Text) {
        CampusReceiveProgress(Sender, Kind, Text);
    };
    // The names are joined without a separator, so ProjectDir is expected to end in one: "/p/"
    // gives "/p/campus.xml" and "/p/campus.xml.new".
    m_campusFile = project->ProjectDir() + CampusFile;
    m_incomingFile = project->ProjectDir() + QLatin1String(IncomingFileName);
    // A file left from an earlier run must not be taken for this answer.
    QFile::remove(m_incomingFile);
    // The second argument is the Full Rescan box. A false return means nothing was sent and no
    // progress will follow.
    if (!monitor->RequestCampusXml(m_incomingFile, m_cbFullRescan->isChecked()))
        AddLog(QStringLiteral("Failure, the request could not be sent: the server is not connected."));
}

void TfrmRefreshLiftdata::CampusReceiveProgress(TMonitorModul*, int Kind, const QString& Text)
{
    // Kind 1 carries a progress line and kind 2 the end of receiving; every other kind is ignored.
    if (Kind == 1) {
        AddLog(Text);
        return;
    }
    if (Kind != 2)
        return;
    AddLog(QStringLiteral("Receive done"));
    // A refused file leaves the dialog open, with the reason in its log.
    if (!takeReceivedFile())
        return;
    stopCloseTimer();
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &TfrmRefreshLiftdata::CloseTimerTimer);
    // The delay leaves time to read the log before the dialog closes by itself.
    m_closeTimer->start(CloseDelayMs);
}

bool TfrmRefreshLiftdata::takeReceivedFile()
{
    // The project's campus.xml is all it knows of its lifts: an empty or broken
    // answer must not take its place.
    const CampusXmlResult received = CampusXmlReader::readFile(m_incomingFile);
    QString error = received.error;
    // A file can parse and still have another root, which counts as an error just as a parse
    // failure does.
    if (received.ok && received.root.name != QLatin1String("CAMPUS"))
        error = QStringLiteral("its root is %1, not CAMPUS").arg(received.root.name);
    if (error.isEmpty()) {
        // rename() puts the new file in place in one step, also over the old one.
        if (std::rename(QFile::encodeName(m_incomingFile).constData(), QFile::encodeName(m_campusFile).constData()) ==
            0)
            return true;
        // rename sets errno when it fails; its text becomes the reason in the log.
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    const QString text =
        QStringLiteral("Failure, the received campus description cannot be used (%1); %2 stays as it was.")
            .arg(error, m_campusFile);
    AddLog(text);
    qCWarning(lcRefreshLiftData).noquote() << text;
    // Only the refused file is deleted; campus.xml is never touched on this path.
    QFile::remove(m_incomingFile);
    return false;
}

void TfrmRefreshLiftdata::stopCloseTimer()
{
    if (m_closeTimer) {
        m_closeTimer->stop();
        // deleteLater rather than delete: this also runs from CloseTimerTimer, inside the timer's
        // own timeout signal.
        m_closeTimer->deleteLater();
        m_closeTimer = nullptr;
    }
}

void TfrmRefreshLiftdata::CloseTimerTimer()
{
    stopCloseTimer();
    // accept ends exec with Accepted, so Execute returns true.
    accept();
}

void TfrmRefreshLiftdata::reject()
{
    // Cancel and Escape both come here; the timer is stopped first so it cannot accept a dialog
    // that was already refused.
    stopCloseTimer();
    QDialog::reject();
}

} // namespace client
