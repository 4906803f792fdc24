#pragma once

#include <QPointer>
#include <QString>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/PublishedProperties.h"
#include "client/visual/TooltipBalloon.h"

class QTimer;
class QWidget;

namespace client {

// The balloon of one overview picture: each new text, while active, shows it for
// ten seconds below the picture's middle; an empty text or an inactive window
// only hides it.
class TToolWin : public AbstractToolWin, public Persistent
{
public:
    static constexpr int ShowMs = 10000;

    explicit TToolWin(QWidget* owner);
    ~TToolWin() override;

    TToolWin(const TToolWin&) = delete;
    TToolWin& operator=(const TToolWin&) = delete;

    QString Text() const { return m_text; }
    void SetText(const QString& Value) override;
    bool Active() const { return m_active; }
    void SetActive(bool Value);
    // Copies Text and Active of Other; the owner stays this one's.
    void Assign(const TToolWin& Other);

    // Hides the balloon, gives it the text and, while active with a text, shows it.
    void Update();

    // The balloon while it exists (it is made at the first text), and whether a
    // hide is pending.
    TooltipBalloon* Balloon() const { return m_balloon; }
    bool HidePending() const { return m_hideTimer != nullptr; }

    QList<PropertyInfo> publishedProperties() override;

private:
    void stopHideTimer();

    QPointer<QWidget> m_owner;
    QPointer<TooltipBalloon> m_balloon;
    QTimer* m_hideTimer = nullptr;
    QString m_text;
    bool m_active = false;
};

} // namespace client
