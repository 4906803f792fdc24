/*
 * Runs the evacuation page: a toolbar that switches evacuation control on and off and starts or
 * stops all groups, and two tabs, a log and an editor for Evacuation.xml in the program folder.
 * Switching on reads that file into a new TEvacControl. The control is given callbacks for
 * stopped, complete and started, which log the event and send a SetIo line to every daemon client
 * when a completion output is configured. Start, stop and daemon group requests go to the control
 * only while it exists. The log is cleared by a double-click or once its estimated size passes
 * m_deleteLogSize.
 */
#include "server/widgets/EvacuationPage.h"

#include <QDateTime>
#include <QEvent>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "server/campus/TCampusScan.h"
#include "server/evacuation/TEvacControl.h"
#include "server/service/TTcpDaemon.h"
#include "server/widgets/TForm1.h"
#include "shared/ProtocolWords.h"
#include "shared/Win1252.h"

namespace server {

namespace {

// Adds a button showing its text beside its icon, placed in the bar as a widget.
QToolButton* toolButton(QToolBar* bar, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

} // namespace

EvacuationPage::EvacuationPage(TForm1& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    buildUi();
}

EvacuationPage::~EvacuationPage() = default;

void EvacuationPage::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    m_btEvacEnable = toolButton(bar, QStringLiteral("Enable Evac-Control "));
    m_btEvacEnable->setCheckable(true);
    m_btEvacEnable->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    bar->addSeparator();
    m_btEvacStartEmergency = toolButton(bar, QStringLiteral("Start Evacuation (Emergency-Power)"));
    m_btEvacStartNormal = toolButton(bar, QStringLiteral("Start Evacuation (Normal-Power)"));
    m_btEvacStop = toolButton(bar, QStringLiteral("Stop Evacuation"));
    m_btEvacStartEmergency->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_btEvacStartNormal->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    m_btEvacStop->setIcon(style()->standardIcon(QStyle::SP_MediaStop));
    layout->addWidget(bar);

    m_evacPages = new QTabWidget(this);
    m_memoEvacLog = new QPlainTextEdit(m_evacPages);
    m_memoEvacLog->setReadOnly(true);
    // Mouse events of a QPlainTextEdit go to its viewport, so the filter for the double-click is
    // installed there.
    m_memoEvacLog->viewport()->installEventFilter(this);
    m_evacPages->addTab(m_memoEvacLog, QStringLiteral("Evacuation (Log)"));

    auto* xmlPage = new QWidget(m_evacPages);
    auto* xmlLayout = new QVBoxLayout(xmlPage);
    m_memoEvacuation = new QPlainTextEdit(xmlPage);
    m_memoEvacuation->setLineWrapMode(QPlainTextEdit::NoWrap);
    xmlLayout->addWidget(m_memoEvacuation);
    auto* saveBar = new QHBoxLayout;
    auto* btnSave = new QPushButton(QStringLiteral("Save Evacuation.xml"), xmlPage);
    saveBar->addWidget(btnSave);
    saveBar->addWidget(
        new QLabel(QStringLiteral("for any changes take effect, you have to  re-enable  Evac-Control !"), xmlPage));
    saveBar->addStretch();
    xmlLayout->addLayout(saveBar);
    m_evacPages->addTab(xmlPage, QStringLiteral("Evacuation-XML-Configuration"));
    layout->addWidget(m_evacPages);

    connect(m_btEvacEnable, &QToolButton::clicked, this, &EvacuationPage::btEvacEnableClick);
    connect(m_btEvacStartEmergency, &QToolButton::clicked, this, &EvacuationPage::btEvacStartEmergencyClick);
    connect(m_btEvacStartNormal, &QToolButton::clicked, this, &EvacuationPage::btEvacStartNormalClick);
    connect(m_btEvacStop, &QToolButton::clicked, this, &EvacuationPage::btEvacStopClick);
    connect(btnSave, &QPushButton::clicked, this, &EvacuationPage::btSaveEvacuationClick);
    // The XML tab reloads the file each time it is selected. Unsaved edits are replaced when the
    // tab is entered again.
    connect(m_evacPages, &QTabWidget::currentChanged, this, [this, xmlPage](int index) {
        if (m_evacPages->widget(index) == xmlPage)
            loadEvacuationMemo();
    });
    // Starts in the "off" state, with the start and stop buttons disabled.
    setEvacControlOn(false);
}

bool EvacuationPage::eventFilter(QObject* watched, QEvent* event)
{
    // A double-click on the log clears it and resets the size counter. Returning true consumes the
    // event, so no word gets selected.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_memoEvacLog->viewport()) {
        m_memoEvacLog->clear();
        m_evacLogSize = 0;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString EvacuationPage::EvacuationFile() const
{
    return QDir(m_window.environment().programFolder).filePath(QStringLiteral("Evacuation.xml"));
}

void EvacuationPage::loadEvacuationMemo()
{
    // If the file cannot be opened, the editor keeps its previous text. The bytes are decoded as
    // Windows-1252.
    QFile file(EvacuationFile());
    if (file.open(QIODevice::ReadOnly))
        m_memoEvacuation->setPlainText(Win1252::toUnicode(file.readAll()));
}

void EvacuationPage::btSaveEvacuationClick()
{
    // QSaveFile only replaces Evacuation.xml on commit. A failed open or short write leaves the
    // old file intact, and commit is not even tried after such a failure.
    QSaveFile file(EvacuationFile());
    QString text = m_memoEvacuation->toPlainText();
    // The editor's line feeds are written as CR LF, and the text is encoded as Windows-1252,
    // matching how loadEvacuationMemo reads the file.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = Win1252::fromUnicode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        m_window.AddServerLog(
            QStringLiteral("Cannot create file \"%1\". %2").arg(EvacuationFile(), file.errorString()));
}

void EvacuationPage::AddEvacLog(const QString& text)
{
    m_window.AddTrafficLog(text);
    // Each line is stamped with the local date and time down to milliseconds, followed by ":" and
    // the text.
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss,zzz")) + QLatin1Char(':') + text;
    // The log is cleared before appending once the estimate exceeds m_deleteLogSize. The new line
    // is then the first line of the fresh log.
    if (m_evacLogSize > m_deleteLogSize) {
        m_memoEvacLog->clear();
        m_evacLogSize = 0;
    }
    m_memoEvacLog->appendPlainText(line);
    // The estimate counts each line's characters plus 2 for the line end.
    m_evacLogSize += line.size() + 2;
}

void EvacuationPage::setEvacControlOn(bool on)
{
    m_btEvacEnable->setText(on ? QStringLiteral("Disable Evac-Control") : QStringLiteral("Enable  Evac-Control"));
    m_btEvacEnable->setIcon(style()->standardIcon(on ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
    m_btEvacEnable->setChecked(on);
    m_btEvacStartEmergency->setEnabled(on);
    m_btEvacStartNormal->setEnabled(on);
    m_btEvacStop->setEnabled(on);
}

void EvacuationPage::btEvacEnableClick()
{
    // Works as a toggle. Control is built only when the file exists and none is running. In every
    // other case, including a missing file, any control is dropped, "disabled" is logged, and the
    // checkable button is reset to unchecked.
    if (QFileInfo::exists(EvacuationFile()) && !m_evacControl) {
        // Refreshes the editor, so it shows the file the new control is built from.
        loadEvacuationMemo();
        m_evacControl.reset();
        EvacEnvironment env;
        env.kernel = m_window.environment().kernel;
        // The control finds campus nodes by LLI through the main window and writes its log lines
        // through AddEvacLog.
        env.findNode = [this](int lli) { return m_window.FindCampusNode(lli); };
        env.clock = m_window.environment().evacClock;
        env.log = [this](const QString& text) { AddEvacLog(text); };
        m_evacControl = std::make_unique<TEvacControl>(
            EvacuationFile(), [this] { EvacStopped(); }, [this] { EvacComplete(); }, [this] { EvacStarted(); }, env);
        AddEvacLog(QStringLiteral("Evacuation-Control enabled"));
        setEvacControlOn(true);
    } else {
        m_evacControl.reset();
        AddEvacLog(QStringLiteral("Evacuation-Control disabled"));
        setEvacControlOn(false);
    }
}

void EvacuationPage::RebuildEvacControl()
{
    // Built anew from the current file for every loaded campus: on stays on
    // (off and on again), off goes on when the file exists.
    if (m_evacControl)
        btEvacEnableClick();
    // Worked cases: when on, the first call switches off and this one switches on again from the
    // file. When off, this one call switches on if the file exists; otherwise it logs "disabled"
    // once more.
    btEvacEnableClick();
}

void EvacuationPage::btEvacStartEmergencyClick()
{
    // The start and stop buttons are disabled while off, but the check also covers direct calls.
    if (!m_evacControl)
        return;
    m_evacControl->StartAll(true);
    AddEvacLog(QStringLiteral("Evacuation-Start-Request with Emergency-Power"));
}

void EvacuationPage::btEvacStartNormalClick()
{
    if (!m_evacControl)
        return;
    m_evacControl->StartAll(false);
    AddEvacLog(QStringLiteral("Evacuation-Start-Request with Normal-Power"));
}

void EvacuationPage::btEvacStopClick()
{
    if (!m_evacControl)
        return;
    m_evacControl->StopAll();
    AddEvacLog(QStringLiteral("Evacuation-Stop-Request"));
}

void EvacuationPage::releaseControl()
{
    // Drops the control without logging and without updating the buttons.
    m_evacControl.reset();
}

bool EvacuationPage::EvacControlEnabled() const
{
    return m_evacControl != nullptr;
}

void EvacuationPage::SwitchEvacControlOff()
{
    // Goes through the toggle so that the log entry and the button states follow.
    if (m_evacControl)
        btEvacEnableClick();
}

void EvacuationPage::EvacRequest(IDaemonWindow::EvacCommand command, const QString& groups)
{
    // Daemon requests are ignored while evacuation control is off. The group string is logged and
    // passed on unchanged.
    if (!m_evacControl)
        return;
    switch (command) {
    case IDaemonWindow::EvacCommand::Stop:
        AddEvacLog(QStringLiteral("Evacuation-Stop-Request ") + groups);
        m_evacControl->StopGroup(groups);
        break;
    case IDaemonWindow::EvacCommand::StartNormal:
        AddEvacLog(QStringLiteral("Evacuation-Start-Request with Normal-Power ") + groups);
        m_evacControl->StartGroup(false, groups);
        break;
    case IDaemonWindow::EvacCommand::StartEmergencyPower:
        AddEvacLog(QStringLiteral("Evacuation-Start-Request with Emergency-Power ") + groups);
        m_evacControl->StartGroup(true, groups);
        break;
    }
}

void EvacuationPage::SendIO(int io, int value, int extra)
{
    TTcpDaemon* daemon = m_window.Daemon();
    if (!daemon)
        return;
    // The line is the SetIo word, the output number and the value. For example, io 5 and value 1
    // give "<SetIo> 5 1" followed by CR LF.
    QByteArray line = QByteArray(ProtocolWords::SetIo) + ' ' + QByteArray::number(io) + ' ' + QByteArray::number(value);
    // An extra of -1 means no third number is sent.
    if (extra != -1)
        line += ' ' + QByteArray::number(extra);
    daemon->SendToAll(line + "\r\n");
}

void EvacuationPage::EvacStarted()
{
    m_window.AddServerLog(QStringLiteral("Evacuation-Started"));
    // A negative CompleteIO means no completion output is configured, and then nothing is sent.
    // Start and stop set the output to 0; completion sets it to 1.
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 0);
}

void EvacuationPage::EvacComplete()
{
    m_window.AddServerLog(QStringLiteral("Evacuation-Complete"));
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 1);
}

void EvacuationPage::EvacStopped()
{
    m_window.AddServerLog(QStringLiteral("Evacuation-Stopped"));
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 0);
}

} // namespace server
