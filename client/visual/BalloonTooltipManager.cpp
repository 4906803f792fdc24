/*
 * Keeps each registered object's HTML in a hash and watches that object's events. A ToolTip event
 * fills one shared balloon with that object's HTML and shows it near the cursor; the balloon is
 * created on the first hover. A Leave or Hide event of the same object hides it. m_shownFor ties
 * the balloon to its current owner, so updates and removals touch the balloon only when it belongs
 * to that owner.
 */
#include "client/visual/BalloonTooltipManager.h"

#include <QHelpEvent>
#include <QWidget>

#include "client/visual/TooltipBalloon.h"

namespace client {

BalloonTooltipManager::BalloonTooltipManager(QObject* parent) : QObject(parent) {}

BalloonTooltipManager::~BalloonTooltipManager()
{
    // The balloon is created without a parent, so the manager deletes it; the QPointer is null if
    // the balloon is already gone, and deleting null does nothing.
    delete m_balloon;
}

bool BalloonTooltipManager::HasTooltip(QObject* owner) const
{
    return m_tooltips.contains(owner);
}

void BalloonTooltipManager::AddTooltip(QObject* owner, const QString& html)
{
    if (!owner)
        return;
    // The event filter and the destroyed handler are set up only on first registration, so a
    // repeated AddTooltip just replaces the HTML without doubling either.
    if (!m_tooltips.contains(owner)) {
        owner->installEventFilter(this);
        connect(owner, &QObject::destroyed, this, [this, owner] { m_tooltips.remove(owner); });
    }
    m_tooltips.insert(owner, html);
}

void BalloonTooltipManager::UpdateTooltip(QObject* owner, const QString& html)
{
    if (!m_tooltips.contains(owner))
        return;
    m_tooltips.insert(owner, html);
    // Only a visible balloon shown for this owner takes the new text now; otherwise the next hover
    // reads it from the hash.
    if (m_balloon && m_balloon->isVisible() && m_shownFor == owner)
        m_balloon->setHtml(html);
}

void BalloonTooltipManager::RemoveTooltip(QObject* owner)
{
    if (!m_tooltips.remove(owner))
        return;
    owner->removeEventFilter(this);
    disconnect(owner, &QObject::destroyed, this, nullptr);
    if (m_balloon && m_shownFor == owner)
        m_balloon->hide();
}

TooltipBalloon* BalloonTooltipManager::ShownBalloon() const
{
    return m_balloon && m_balloon->isVisible() ? m_balloon.data() : nullptr;
}

bool BalloonTooltipManager::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tooltips.contains(watched))
        return false;
    switch (event->type()) {
    case QEvent::ToolTip: {
        if (!m_balloon)
            m_balloon = new TooltipBalloon();
        m_balloon->setHtml(m_tooltips.value(watched));
        m_shownFor = watched;
        // The 12, 16 offset puts the balloon below and to the right of the cursor rather than
        // under it.
        m_balloon->showAt(static_cast<QHelpEvent*>(event)->globalPos() + QPoint(12, 16));
        // The picture's own hint stays away while the balloon speaks for it.
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        if (m_balloon && m_shownFor == watched)
            m_balloon->hide();
        return false;
    default:
        return false;
    }
}

} // namespace client
