#include "client/forms/service/TfrmKeypad.h"

#include <QCloseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/FormTools.h"
#include "client/visual/TVktKeypadImage.h"

namespace client {

namespace {

const QString BlankLine(TVktKeypadImage::Columns, QLatin1Char(' '));

} // namespace

TfrmKeypad::TfrmKeypad(MonitorSource Monitor, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_monitor(std::move(Monitor))
{
    setObjectName(QStringLiteral("frmKeypad"));
    setWindowTitle(tr("VKT-Keypad:"));

    m_image = new TVktKeypadImage(this);
    m_image->setObjectName(QStringLiteral("VktKeypadImage1"));
    m_image->setScale(0.8);
    m_image->SetBackLight(true);
    m_image->setBitmapAlign(TBitmapAlign::baTopLeft);
    m_image->OnCommand = [this](TVktKeypadImage* Sender, int LiftId, TKeyPadKeys Keys) {
        VktKeypadImage1Command(Sender, LiftId, Keys);
    };
    // The keys typed anywhere in the window reach the keypad.
    setFocusProxy(m_image);

    {
        const QScopedValueRollback guard(m_fitting, true);
        resize(InitialClientSize);
        m_image->setGeometry(QRect(QPoint(0, 0), InitialClientSize));
        m_accepted = InitialClientSize;
    }
    m_image->SetLiftId(-1);
    AddRightsListener(this, [this] { rightsApplied(); });
    hide();
}

TfrmKeypad::~TfrmKeypad()
{
    if (monitorWindows().frmKeypad == this) {
        MonitorWindows windows = monitorWindows();
        windows.frmKeypad = nullptr;
        setMonitorWindows(windows);
    }
}

TMonitorModul* TfrmKeypad::connection() const
{
    return m_monitor ? m_monitor() : nullptr;
}

bool TfrmKeypad::connected() const
{
    const TMonitorModul* monitor = connection();
    return monitor && monitor->State().testFlag(TMonitorState::msConnected);
}

int TfrmKeypad::GetLiftId() const
{
    return m_image->LiftId();
}

void TfrmKeypad::SetLiftId(int Lli)
{
    if (TMonitorModul* monitor = connection(); monitor && m_image->LiftId() != -1)
        monitor->StopKeypad(m_image);
    m_image->SetLiftId(Lli);
    for (int i = 0; i < TVktKeypadImage::Rows; ++i)
        m_image->SetLine(i, BlankLine);
}

void TfrmKeypad::ShowKeypad(int Lli, const QString& Name)
{
    SetLiftId(-1);
    SetLiftId(Lli);
    m_image->SetBackLight(true);
    setWindowTitle(tr("VKT-Keypad:") + QStringLiteral("    ") + Name);
    startAndShow();
}

void TfrmKeypad::ResumeKeypad()
{
    if (m_image->LiftId() == -1)
        return;
    startAndShow();
}

void TfrmKeypad::startAndShow()
{
    if (connected())
        connection()->StartKeypad(m_image);
    show();
    raise();
    activateWindow();
    m_image->setFocus();
}

void TfrmKeypad::HideKeypad()
{
    SetLiftId(-1);
    m_image->SetBackLight(false);
    hide();
}

void TfrmKeypad::VktKeypadImage1Command(TVktKeypadImage*, int LiftId, TKeyPadKeys Keys)
{
    // The right is asked for every key, not only when the window opened: a
    // log-in in between may have taken it away.
    if (LiftId == -1 || !HasRight(UserRight::KeypadDetails))
        return;
    if (TMonitorModul* monitor = connection())
        monitor->KeypadPress(LiftId, Keys);
}

void TfrmKeypad::rightsApplied()
{
    if (!HasRight(UserRight::KeypadDetails) && (isVisible() || m_image->LiftId() != -1))
        HideKeypad();
}

void TfrmKeypad::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        centreOnMainForm(this);
    }
}

void TfrmKeypad::closeEvent(QCloseEvent* event)
{
    SetLiftId(-1);
    QWidget::closeEvent(event);
}

QSize TfrmKeypad::frameExtent() const
{
    // Zero until the window manager framed the window.
    return frameGeometry().size() - geometry().size();
}

QSize TfrmKeypad::fittedSize(const QSize& clientSize) const
{
    m_image->resize(clientSize);
    return m_image->bitmapRect().size();
}

// Sizing from the corners only and snapping to the screen edges are left to the
// window manager; what the window decides is which sizes it takes.
void TfrmKeypad::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_fitting)
        return;
    const QScopedValueRollback guard(m_fitting, true);
    const QSize newSize = event->size();
    const QSize oldSize = event->oldSize();
    if (newSize == oldSize)
        return;
    // The first size, that of creation, is no size the user asked for.
    if (!oldSize.isValid()) {
        m_image->setGeometry(QRect(QPoint(0, 0), newSize));
        m_accepted = newSize;
        return;
    }
    // A drag goes on while the refusal is under way: back to the last size
    // taken, not to the one before, which may have been refused as well.
    const QSize outer = newSize + frameExtent();
    if (outer.width() <= SmallestRefused.width() && outer.height() <= SmallestRefused.height()) {
        resize(m_accepted);
        m_image->resize(m_accepted);
        return;
    }
    const QSize fitted = fittedSize(newSize);
    m_image->setGeometry(QRect(QPoint(0, 0), fitted));
    m_accepted = fitted;
    if (fitted != newSize)
        resize(fitted);
}

} // namespace client
