#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include "client/core/ClientUi.h"
#include "client/visual/TooltipBalloon.h"

namespace client {

// The hover tooltips of the overview pictures: a widget with a tooltip shows it
// as a balloon while the mouse rests on it. A widget that goes away takes its
// tooltip with it.
class BalloonTooltipManager : public QObject, public AbstractTooltipManager
{
    Q_OBJECT
public:
    explicit BalloonTooltipManager(QObject* parent = nullptr);
    ~BalloonTooltipManager() override;

    bool HasTooltip(QObject* owner) const override;
    void AddTooltip(QObject* owner, const QString& html) override;
    void UpdateTooltip(QObject* owner, const QString& html) override;
    void RemoveTooltip(QObject* owner) override;

    QString TooltipHtml(QObject* owner) const { return m_tooltips.value(owner); }
    // The balloon of the last hover while it is shown; null otherwise.
    TooltipBalloon* ShownBalloon() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QObject*, QString> m_tooltips;
    QPointer<TooltipBalloon> m_balloon;
    QPointer<QObject> m_shownFor;
};

} // namespace client
