#pragma once

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/TElevatorControl.h"

namespace client {

// The overview box of one lift: a coloured rectangle with a frame, the lift's
// name strip on top and its floor or name inside.
class TMiniElevatorImage : public TElevatorControl, public AbstractMiniElevatorImage
{
    Q_OBJECT
public:
    explicit TMiniElevatorImage(QWidget* parent = nullptr);
    ~TMiniElevatorImage() override;

    Kind imageKind() const override { return Kind::MiniElevatorImage; }

    QString GetToolTipHtml() const override;
    void SetBlinkColor(TColor32 Value) override;
    AbstractToolWin* ToolWindow() override;
};

} // namespace client
