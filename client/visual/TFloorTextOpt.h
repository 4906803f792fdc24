#pragma once

#include "client/visual/PictureFont.h"
#include "client/visual/PublishedProperties.h"

namespace client {

class TElevatorImage;

// Where and how the large lift picture writes its floor names. Owned by its
// picture; every change repaints the picture's floors.
class TFloorTextOpt : public Persistent
{
public:
    explicit TFloorTextOpt(TElevatorImage* picture);

    const PictureFont& Font() const { return m_font; }
    void SetFont(const PictureFont& value);
    bool ShaftLeft() const { return m_shaftLeft; }
    void SetShaftLeft(bool value);
    bool ShaftRight() const { return m_shaftRight; }
    void SetShaftRight(bool value);
    bool ShaftCenterLeft() const { return m_shaftCenterLeft; }
    void SetShaftCenterLeft(bool value);
    bool ShaftCenterRight() const { return m_shaftCenterRight; }
    void SetShaftCenterRight(bool value);
    // Anti-aliasing level of the names; 0 draws without.
    int RenderQuality() const { return m_renderQuality; }
    void SetRenderQuality(int value);

    // Copies the values of Other; the picture stays this one's.
    void Assign(const TFloorTextOpt& Other);

    QList<PropertyInfo> publishedProperties() override;

private:
    void changed();

    TElevatorImage* m_picture;
    PictureFont m_font;
    bool m_shaftLeft = false;
    bool m_shaftRight = false;
    bool m_shaftCenterLeft = false;
    bool m_shaftCenterRight = false;
    int m_renderQuality = 0;
};

} // namespace client
