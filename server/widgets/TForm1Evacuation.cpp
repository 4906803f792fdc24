// The "Evacuation" page of the main window and its evacuation control.

#include <QDateTime>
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
#include "server/widgets/TForm1.h"
#include "shared/Win1252.h"

namespace server {

namespace {

// Creates a tool button that belongs to the bar, shows its text beside the icon and is already
// added to the bar. It is returned so the caller can store it, set its icon and connect it.
QToolButton* toolButton(QToolBar* bar, const QString& text)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->addWidget(button);
    return button;
}

} // namespace

// Builds the page: a tool bar with the enable toggle and three start/stop buttons, then tabs
// holding the read-only log and the editable XML configuration with its save button. The final
// setEvacControlOn(false) leaves the toggle unchecked and the start/stop buttons disabled until
// btEvacEnableClick builds a control.
QWidget* TForm1::buildEvacuationPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* bar = new QToolBar(page);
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

    m_evacPages = new QTabWidget(page);
    m_memoEvacLog = new QPlainTextEdit(m_evacPages);
    m_memoEvacLog->setReadOnly(true);
    // Events of the log's viewport pass through this form's event filter before the memo handles
    // them.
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

    connect(m_btEvacEnable, &QToolButton::clicked, this, &TForm1::btEvacEnableClick);
    connect(m_btEvacStartEmergency, &QToolButton::clicked, this, &TForm1::btEvacStartEmergencyClick);
    connect(m_btEvacStartNormal, &QToolButton::clicked, this, &TForm1::btEvacStartNormalClick);
    connect(m_btEvacStop, &QToolButton::clicked, this, &TForm1::btEvacStopClick);
    connect(btnSave, &QPushButton::clicked, this, &TForm1::btSaveEvacuationClick);
    // Each switch to the XML tab reloads the memo from disk whenever the file can be opened.
    // Unsaved edits are therefore replaced when the operator leaves the tab and comes back.
    connect(m_evacPages, &QTabWidget::currentChanged, this, [this, xmlPage](int index) {
        if (m_evacPages->widget(index) == xmlPage)
            loadEvacuationMemo();
    });
    setEvacControlOn(false);
    return page;
}

// Evacuation.xml in the program folder. Loading, saving, the existence check and the TEvacControl
// construction all go through this one path.
QString TForm1::EvacuationFile() const
{
    return QDir(m_env.programFolder).filePath(QStringLiteral("Evacuation.xml"));
}

// When the file cannot be opened, the memo keeps its current text. The bytes read are decoded as
// Windows-1252.
void TForm1::loadEvacuationMemo()
{
    QFile file(EvacuationFile());
    if (file.open(QIODevice::ReadOnly))
        m_memoEvacuation->setPlainText(Win1252::toUnicode(file.readAll()));
}

// QSaveFile replaces the existing file only on a successful commit. A failed open, a short write
// or a failed commit logs the path and error to the server log and leaves the old file as it was.
// Saving does not touch a running control.
void TForm1::btSaveEvacuationClick()
{
    QSaveFile file(EvacuationFile());
    QString text = m_memoEvacuation->toPlainText();
    // The memo separates lines with \n; the stored file gets \r\n line ends before it is encoded
    // to Windows-1252.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = Win1252::fromUnicode(text);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        AddServerLog(QStringLiteral("Cannot create file \"%1\". %2").arg(EvacuationFile(), file.errorString()));
}

// Every line also goes to the traffic log without a timestamp. Only the memo copy gets the date,
// time and milliseconds prefix.
void TForm1::AddEvacLog(const QString& text)
{
    AddTrafficLog(text);
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yy hh:mm:ss,zzz")) + QLatin1Char(':') + text;
    // m_evacLogSize counts the characters appended plus 2 per line. Once it passes
    // m_deleteLogSize, the memo is cleared before the next line, so the log restarts rather than
    // growing without bound.
    if (m_evacLogSize > m_deleteLogSize) {
        m_memoEvacLog->clear();
        m_evacLogSize = 0;
    }
    m_memoEvacLog->appendPlainText(line);
    m_evacLogSize += line.size() + 2;
}

// Keeps the toggle's text, icon and checked state, and the enabled state of the three buttons, in
// step with whether a control exists. Call it after every build or teardown.
void TForm1::setEvacControlOn(bool on)
{
    m_btEvacEnable->setText(on ? QStringLiteral("Disable Evac-Control") : QStringLiteral("Enable  Evac-Control"));
    m_btEvacEnable->setIcon(style()->standardIcon(on ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
    m_btEvacEnable->setChecked(on);
    m_btEvacStartEmergency->setEnabled(on);
    m_btEvacStartNormal->setEnabled(on);
    m_btEvacStop->setEnabled(on);
}

void TForm1::btEvacEnableClick()
{
    // Works as a toggle. A control is built only when the file exists and none is running. In
    // every other case (control present, or file missing) the control is dropped and "disabled" is
    // logged. Pressing enable without the file therefore leaves the control off, and the checkable
    // button's own check state is reset by setEvacControlOn.
    if (QFileInfo::exists(EvacuationFile()) && !m_evacControl) {
        // Fills the XML tab with the same file the new control is built from.
        loadEvacuationMemo();
        m_evacControl.reset();
        EvacEnvironment env;
        env.kernel = m_env.kernel;
        env.findNode = [this](int lli) { return FindCampusNode(lli); };
        // An injected clock from the environment takes priority. Otherwise the control reads the
        // form's own m_clock elapsed value.
        if (m_env.evacClock)
            env.clock = m_env.evacClock;
        else
            env.clock = [this] { return m_clock.elapsed(); };
        // Log output of the control goes through AddEvacLog, so it is timestamped in the memo and
        // copied to the traffic log.
        env.log = [this](const QString& text) { AddEvacLog(text); };
        // The callbacks are passed in the order stopped, complete, started. Each one ends in
        // SendIO on the control's complete output.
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

void TForm1::RebuildEvacControl()
{
    // Built anew from the current file for every loaded campus: on stays on
    // (off and on again), off goes on when the file exists.
    if (m_evacControl)
        btEvacEnableClick();
    // When the file has been removed, a control that was on ends off after the second call, and
    // "disabled" is logged twice.
    btEvacEnableClick();
}

void TForm1::btEvacStartEmergencyClick()
{
    // The buttons are disabled while no control exists; this guard also covers direct calls.
    if (!m_evacControl)
        return;
    m_evacControl->StartAll(true);
    AddEvacLog(QStringLiteral("Evacuation-Start-Request with Emergency-Power"));
}

void TForm1::btEvacStartNormalClick()
{
    if (!m_evacControl)
        return;
    m_evacControl->StartAll(false);
    AddEvacLog(QStringLiteral("Evacuation-Start-Request with Normal-Power"));
}

void TForm1::btEvacStopClick()
{
    if (!m_evacControl)
        return;
    m_evacControl->StopAll();
    AddEvacLog(QStringLiteral("Evacuation-Stop-Request"));
}

bool TForm1::EvacControlEnabled() const
{
    return m_evacControl != nullptr;
}

// Only ever switches off. Without a control it does nothing, whereas btEvacEnableClick could build
// one.
void TForm1::SwitchEvacControlOff()
{
    if (m_evacControl)
        btEvacEnableClick();
}

// Requests are ignored while the control is off. Each request is logged with its group string
// first, and the string is then passed unchanged to the control.
void TForm1::EvacRequest(EvacCommand command, const QString& groups)
{
    if (!m_evacControl)
        return;
    switch (command) {
    case EvacCommand::Stop:
        AddEvacLog(QStringLiteral("Evacuation-Stop-Request ") + groups);
        m_evacControl->StopGroup(groups);
        break;
    case EvacCommand::StartNormal:
        AddEvacLog(QStringLiteral("Evacuation-Start-Request with Normal-Power ") + groups);
        m_evacControl->StartGroup(false, groups);
        break;
    case EvacCommand::StartEmergencyPower:
        AddEvacLog(QStringLiteral("Evacuation-Start-Request with Emergency-Power ") + groups);
        m_evacControl->StartGroup(true, groups);
        break;
    }
}

// Sends "SETIO io value [extra]\r\n" to every client of the daemon; extra -1 leaves the third
// number out. For example, SendIO(5, 1) sends "SETIO 5 1\r\n". Nothing is sent without a daemon.
void TForm1::SendIO(int io, int value, int extra)
{
    if (!m_daemon)
        return;
    QByteArray line = "SETIO " + QByteArray::number(io) + ' ' + QByteArray::number(value);
    if (extra != -1)
        line += ' ' + QByteArray::number(extra);
    m_daemon->SendToAll(line + "\r\n");
}

// Started and Stopped set the complete output to 0, and Complete sets it to 1. A negative
// CompleteIO means no output is configured, so nothing is sent.
void TForm1::EvacStarted()
{
    AddServerLog(QStringLiteral("Evacuation-Started"));
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 0);
}

void TForm1::EvacComplete()
{
    AddServerLog(QStringLiteral("Evacuation-Complete"));
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 1);
}

void TForm1::EvacStopped()
{
    AddServerLog(QStringLiteral("Evacuation-Stopped"));
    if (m_evacControl && m_evacControl->CompleteIO() >= 0)
        SendIO(m_evacControl->CompleteIO(), 0);
}

} // namespace server
