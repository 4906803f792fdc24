/*
 * Asks the open project's server for its campus description again and puts the answer in place of
 * the project's campus.xml only when it reads as one. btnOKClick builds both paths from the
 * project directory, deletes any leftover incoming file and sends the request with the full-rescan
 * choice. campusReceived checks the incoming file's root. It then renames the file over
 * campus.xml, or it logs why it cannot and deletes the file. Execute runs the dialog modally.
 * Afterwards it cancels any outstanding transfer to the incoming path and removes that file.
 */
#include "client/forms/projects/TfrmRefreshLiftdata.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QPushButton>

#include "client/core/ClientGlobals.h"
#include "client/core/TCurrentProject.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/forms/FormTools.h"
#include "shared/CampusXmlReader.h"

namespace client {

namespace {

Q_LOGGING_CATEGORY(lcRefreshLiftData, "client.refresh")

const QString CampusFile = QStringLiteral("campus.xml");

} // namespace

// Project is called at each use, not once, so each action reaches the project open at that moment;
// an empty function counts as no project.
TfrmRefreshLiftdata::TfrmRefreshLiftdata(std::function<TCurrentProject*()> Project, QWidget* parent)
    : CampusFetchDialog(parent), m_projectSource(std::move(Project))
{
    setObjectName(QStringLiteral("frmRefreshLiftdata"));
    m_cbFullRescan = new QCheckBox(this);
    m_cbFullRescan->setObjectName(QStringLiteral("cbFullRescan"));
    // A full rescan is the preselected choice.
    m_cbFullRescan->setChecked(true);
    layOut(nullptr, m_cbFullRescan);
    connect(m_btnOK, &QPushButton::clicked, this, &TfrmRefreshLiftdata::btnOKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &TfrmRefreshLiftdata::reject);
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

bool TfrmRefreshLiftdata::Execute()
{
    const int result = exec();
    stopCloseTimer();
    if (!m_incomingFile.isEmpty()) {
        // A reply still to come would otherwise be written after the dialog is gone.
        TCurrentProject* project = m_projectSource ? m_projectSource() : nullptr;
        // With no project or no monitor, nothing is cancelled, but the incoming file is still
        // removed below.
        if (TMonitorModul* monitor = project ? project->MonitorModul() : nullptr)
            monitor->CancelCampusXml(m_incomingFile);
        // A reply that did not become campus.xml is of no further use.
        QFile::remove(m_incomingFile);
    }
    return result == QDialog::Accepted;
}

void TfrmRefreshLiftdata::FormActivate()
{
    m_logMemo->clear();
}

void TfrmRefreshLiftdata::btnOKClick()
{
    TCurrentProject* project = m_projectSource ? m_projectSource() : nullptr;
    TMonitorModul* monitor = project ? project->MonitorModul() : nullptr;
    if (!monitor) {
        AddLog(QStringLiteral("Failure, the project has no connection to its server."));
        return;
    }
    watchReceiveProgress(monitor);
    m_campusFile = project->ProjectDir() + CampusFile;
    m_incomingFile = project->ProjectDir() + QLatin1String(IncomingFileName);
    // Removed before asking so that an old answer left from an earlier attempt cannot be taken for
    // this request's reply.
    QFile::remove(m_incomingFile);
    // The checkbox is read at send time, so changing it afterwards does not alter a request
    // already sent.
    if (!monitor->RequestCampusXml(m_incomingFile, m_cbFullRescan->isChecked()))
        AddLog(QStringLiteral("Failure, the request could not be sent: the server is not connected."));
}

bool TfrmRefreshLiftdata::campusReceived()
{
    // The project's campus.xml is all it knows of its lifts: an empty or broken
    // answer must not take its place.
    const CampusXmlResult received = CampusXmlReader::readFile(m_incomingFile);
    QString error = received.error;
    // A file that parses but has another root name is rejected with that name in the message; a
    // parse failure keeps the reader's own error text.
    if (received.ok && received.root.name != QLatin1String("CAMPUS"))
        error = QStringLiteral("its root is %1, not CAMPUS").arg(received.root.name);
    if (error.isEmpty()) {
        // rename() puts the new file in place in one step, also over the old one.
        if (std::rename(QFile::encodeName(m_incomingFile).constData(), QFile::encodeName(m_campusFile).constData()) ==
            0)
            return true;
        // errno is read right after the failed rename, before any other call can change it.
        error = QString::fromLocal8Bit(std::strerror(errno));
    }
    const QString text =
        QStringLiteral("Failure, the received campus description cannot be used (%1); %2 stays as it was.")
            .arg(error, m_campusFile);
    AddLog(text);
    qCWarning(lcRefreshLiftData).noquote() << text;
    // The rejected reply is deleted, so the next request starts without it.
    QFile::remove(m_incomingFile);
    return false;
}

} // namespace client
