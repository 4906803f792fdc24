#pragma once

#include <QSize>
#include <QWidget>

#include "client/core/MonitorPictures.h"
#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

namespace client {

class TVktKeypadImage;

// A floating window with the service keypad of one lift: its picture is
// subscribed to the server's keypad stream of that lift while the window shows
// it, and the keys pressed on it go to the lift. The window keeps the
// photograph's shape whatever size it is dragged to.
class TfrmKeypad : public QWidget, public AbstractKeypadWindow
{
    Q_OBJECT

public:
    static constexpr QSize InitialClientSize{279, 348};
    // A window dragged this small or smaller in both directions keeps its size.
    static constexpr QSize SmallestRefused{163, 225};

    explicit TfrmKeypad(MonitorSource Monitor, QWidget* parent = nullptr);
    ~TfrmKeypad() override;

    // --- AbstractKeypadWindow
    int GetLiftId() const override;
    void ShowKeypad(int Lli, const QString& Name) override;
    void ResumeKeypad() override;
    void HideKeypad() override;
    bool Visible() const override { return isVisible(); }

    // Ends the stream of the lift shown, then blanks the display for Lli (-1: none).
    void SetLiftId(int Lli);
    void VktKeypadImage1Command(TVktKeypadImage* Sender, int LiftId, TKeyPadKeys Keys);

    TVktKeypadImage* VktKeypadImage1() const { return m_image; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TMonitorModul* connection() const;
    bool connected() const;
    // Starts the keypad stream when connected and brings the window up.
    void startAndShow();
    // The window's size around the client area, as the window manager draws it.
    QSize frameExtent() const;
    // The client size at which the picture fills the window without a margin.
    QSize fittedSize(const QSize& clientSize) const;
    void rightsApplied();

    MonitorSource m_monitor;
    TVktKeypadImage* m_image = nullptr;
    bool m_fitting = false;
    QSize m_accepted;
    bool m_placed = false;
};

} // namespace client
