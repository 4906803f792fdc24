/*
 * Shows an owner widget's text in a balloon for a limited time. Each change of text or active
 * state goes through Update, which hides the balloon, hands it the text and, while active with a
 * text and a live owner, shows it and starts a single-shot timer that hides it again after ShowMs.
 */
#include "client/visual/TToolWin.h"

#include <QTimer>
#include <QWidget>

#include "client/visual/TooltipBalloon.h"

namespace client {

TToolWin::TToolWin(QWidget* owner) : m_owner(owner) {}

TToolWin::~TToolWin()
{
    stopHideTimer();
    delete m_balloon;
}

void TToolWin::SetText(const QString& Value)
{
    m_text = Value;
    Update();
}

void TToolWin::SetActive(bool Value)
{
    m_active = Value;
    Update();
}

void TToolWin::Assign(const TToolWin& Other)
{
    m_text = Other.m_text;
    m_active = Other.m_active;
    Update();
}

void TToolWin::stopHideTimer()
{
    delete m_hideTimer;
    m_hideTimer = nullptr;
}

void TToolWin::Update()
{
    // A hide pending from an earlier showing must not cut the new one short, so it is dropped
    // first.
    stopHideTimer();
    if (m_balloon)
        m_balloon->hide();
    // The balloon is made only once there is text; after that it takes every text, empty ones
    // included.
    if (!m_balloon && m_text.isEmpty())
        return;
    if (!m_balloon)
        m_balloon = new TooltipBalloon();
    m_balloon->setHtml(m_text);
    if (!m_active || m_text.isEmpty() || !m_owner)
        return;
    m_balloon->showAt(m_owner->mapToGlobal(QPoint(m_owner->width() / 2 - 10, m_owner->height() - 27)));
    m_hideTimer = new QTimer();
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(ShowMs);
    QObject::connect(m_hideTimer, &QTimer::timeout, m_hideTimer, [this] {
        if (m_balloon)
            m_balloon->hide();
        // Clearing the pointer here keeps stopHideTimer and the destructor from deleting the timer
        // a second time.
        m_hideTimer->deleteLater();
        m_hideTimer = nullptr;
    });
    m_hideTimer->start();
}

QList<PropertyInfo> TToolWin::publishedProperties()
{
    using namespace Published;
    return {
        neverStored(string(
            QStringLiteral("Text"), [this] { return m_text; }, [this](const QString& v) { SetText(v); })),
        boolean(
            QStringLiteral("Active"), [this] { return m_active; }, [this](bool v) { SetActive(v); }, false),
    };
}

} // namespace client
