/*
 * Holds the floor-name options of one TElevatorImage: a font, four shaft flags and a render
 * quality. Every setter and Assign store the value and then go through changed(), so the owning
 * picture repaints its floors after each change. With a null picture the options are only stored.
 * publishedProperties() exposes the same six values by name, and each one is bound to its setter,
 * so a loaded value repaints too.
 */
#include "client/visual/TFloorTextOpt.h"

#include "client/visual/TElevatorImage.h"

namespace client {

// The picture is kept as given and is never replaced, not even by Assign.
TFloorTextOpt::TFloorTextOpt(TElevatorImage* picture) : m_picture(picture) {}

void TFloorTextOpt::SetFont(const PictureFont& value)
{
    m_font = value;
    changed();
}

void TFloorTextOpt::SetShaftLeft(bool value)
{
    m_shaftLeft = value;
    changed();
}

void TFloorTextOpt::SetShaftRight(bool value)
{
    m_shaftRight = value;
    changed();
}

void TFloorTextOpt::SetShaftCenterLeft(bool value)
{
    m_shaftCenterLeft = value;
    changed();
}

void TFloorTextOpt::SetShaftCenterRight(bool value)
{
    m_shaftCenterRight = value;
    changed();
}

void TFloorTextOpt::SetRenderQuality(int value)
{
    m_renderQuality = value;
    changed();
}

// All six values are copied before a single changed(), so one assignment repaints the floors once
// rather than six times.
void TFloorTextOpt::Assign(const TFloorTextOpt& Other)
{
    m_font = Other.m_font;
    m_shaftLeft = Other.m_shaftLeft;
    m_shaftRight = Other.m_shaftRight;
    m_shaftCenterLeft = Other.m_shaftCenterLeft;
    m_shaftCenterRight = Other.m_shaftCenterRight;
    m_renderQuality = Other.m_renderQuality;
    changed();
}

void TFloorTextOpt::changed()
{
    // The repaint is skipped when these options belong to no picture.
    if (m_picture)
        m_picture->PaintFloors();
}

QList<PropertyInfo> TFloorTextOpt::publishedProperties()
{
    using namespace Published;
    // Each getter and setter captures this, so the returned list is only usable while these
    // options exist.
    return {
        font(
            QStringLiteral("Font"), [this] { return m_font; }, [this](const PictureFont& v) { SetFont(v); }),
        boolean(
            QStringLiteral("ShaftLeft"), [this] { return m_shaftLeft; }, [this](bool v) { SetShaftLeft(v); }),
        boolean(
            QStringLiteral("ShaftRight"), [this] { return m_shaftRight; }, [this](bool v) { SetShaftRight(v); }),
        boolean(
            QStringLiteral("ShaftCenterLeft"), [this] { return m_shaftCenterLeft; },
            [this](bool v) { SetShaftCenterLeft(v); }),
        boolean(
            QStringLiteral("ShaftCenterRight"), [this] { return m_shaftCenterRight; },
            [this](bool v) { SetShaftCenterRight(v); }),
        integer(
            QStringLiteral("RenderQuality"), [this] { return m_renderQuality; },
            [this](int v) { SetRenderQuality(v); }),
    };
}

} // namespace client
