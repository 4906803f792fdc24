#pragma once

#include <functional>

#include <QWidget>

#include "client/core/MonitorWindows.h"

class QLabel;
class QTimer;

namespace client {

// The wait notice other windows show during long steps and while a modem
// dials: a stay-on-top window with a text under a picture and an optional
// time-out. A time-out shows "TIMEOUT" in bold red, holds the main thread for
// 1500 ms so the user can read it, and hides the notice.
class TfrmWait : public QWidget, public AbstractWaitNotice
{
    Q_OBJECT

public:
    // How the time-out's pause holds the thread; the default sleeps.
    using Pause = std::function<void(int ms)>;

    static constexpr int TimeoutPauseMs = 1500;

    explicit TfrmWait(QWidget* parent = nullptr);

    // Replaces the text and any running time-out; TimeoutMs 0 or less shows
    // the notice until HideText.
    void ShowText(const QString& Text, int TimeoutMs);
    void HideText() override;

    // The interval of the running time-out; 0 when none runs.
    int TimeoutMs() const;

    void setPause(Pause pause);

public slots:
    void OnTimeout();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void stopTimeout();
    void setLabelStyle(bool alarm);

    QLabel* m_image = nullptr;
    QLabel* ShowLabel = nullptr;
    QTimer* m_timer = nullptr;
    Pause m_pause;
};

} // namespace client
