#include "client/forms/notices/TfrmWait.h"

#include <QLabel>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/forms/FormTools.h"
#include "client/forms/notices/NoticeArtwork.h"
#include "client/visual/Color32.h"

namespace client {

namespace {

constexpr TColor clInfoBk = TColor(qint32(0xFF000018));

} // namespace

TfrmWait::TfrmWait(QWidget* parent)
    // Always on top, so it stays in sight over whichever window the long step opens.
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_pause([](int ms) { QThread::msleep(ms); })
{
    setObjectName(QStringLiteral("frmWait"));
    applyFormColor(this, clInfoBk);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setPixmap(QPixmap::fromImage(NoticeArtwork::wait()));
    m_image->setAlignment(Qt::AlignCenter);

    ShowLabel = new QLabel(this);
    ShowLabel->setObjectName(QStringLiteral("ShowLabel"));
    ShowLabel->setAlignment(Qt::AlignCenter);
    ShowLabel->setWordWrap(true);
    ShowLabel->setText(tr("Loading View"));
    setLabelStyle(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_image);
    layout->addWidget(ShowLabel, 1);
    setFixedSize(300, 130);
    // The spaces place the name in the middle of the narrow title bar.
    setWindowTitle(QStringLiteral("        Skyvane"));
}

void TfrmWait::ShowText(const QString& Text, int TimeoutMs)
{
    stopTimeout();
    setLabelStyle(false);
    ShowLabel->setText(Text);
    if (TimeoutMs > 0) {
        m_timer = new QTimer(this);
        // A precise timer: the notice must not give up before the caller's time.
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(TimeoutMs);
        connect(m_timer, &QTimer::timeout, this, &TfrmWait::OnTimeout);
        m_timer->start();
    }
    show();
    repaint();
}

void TfrmWait::HideText()
{
    stopTimeout();
    setLabelStyle(false);
    hide();
}

int TfrmWait::TimeoutMs() const
{
    return m_timer ? m_timer->interval() : 0;
}

void TfrmWait::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

void TfrmWait::OnTimeout()
{
    // Only once per time-out, however long the pause holds the thread.
    if (m_timer)
        m_timer->stop();
    setLabelStyle(true);
    ShowLabel->setText(tr("TIMEOUT"));
    repaint();
    m_pause(TimeoutPauseMs);
    HideText();
}

void TfrmWait::showEvent(QShowEvent* event)
{
    applyFormColor(this, ThemeColor);
    centreOnMainForm(this);
    QWidget::showEvent(event);
}

void TfrmWait::stopTimeout()
{
    // The timer may be the one whose signal runs now: it goes once that returns.
    if (QTimer* timer = std::exchange(m_timer, nullptr)) {
        timer->stop();
        timer->disconnect(this);
        timer->deleteLater();
    }
}

void TfrmWait::setLabelStyle(bool alarm)
{
    QFont font = ShowLabel->font();
    font.setBold(alarm);
    ShowLabel->setFont(font);
    QPalette palette = ShowLabel->palette();
    palette.setColor(QPalette::WindowText, alarm ? toQColor(clRed) : QColor(Qt::black));
    ShowLabel->setPalette(palette);
}

} // namespace client
