#include "client/visual/TMiniElevatorImage.h"

namespace client {

TMiniElevatorImage::TMiniElevatorImage(QWidget* parent) : TElevatorControl(parent)
{
    resize(40, 62);
}

TMiniElevatorImage::~TMiniElevatorImage() = default;

QString TMiniElevatorImage::GetToolTipHtml() const
{
    return QString();
}

void TMiniElevatorImage::SetBlinkColor(TColor32) {}

AbstractToolWin* TMiniElevatorImage::ToolWindow()
{
    return nullptr;
}

} // namespace client
