#pragma once

#include <QSize>
#include <QString>

#include "client/visual/PublishedProperties.h"

namespace client {

// What showing a view file would take, worked out from its text before
// anything is made of it: the pictures and nested views it holds, and the
// pixels drawn for them. A picture's drawing, and its text strips', is as
// large as the picture or strip; a view's background picture is kept at its
// own size, and a stretched one drawn again at the view's. Every estimate
// errs on the large side: a picture is as large as the largest size, or
// minimum size, the file gives it, an aligned one as large as the layout
// may stretch it, and pictures that look alike, which share their drawings,
// are counted one by one.
class ViewFileCost
{
public:
    // Visible: the size the view is shown at. Folder: where a background file
    // named without a folder lies.
    static ViewFileCost of(const ComponentNode& View, const QSize& Visible, const QString& Folder);

    // Pictures and nested views.
    qint64 Controls() const { return m_controls; }
    qint64 Pixels() const { return m_pixels; }

private:
    struct Size
    {
        qint64 width = 0;
        qint64 height = 0;
    };

    void addView(const ComponentNode& view, Size shown, const QString& folder);
    void addPicture(const ComponentNode& picture, Size size);
    void addPixels(qint64 pixels);
    static Size madeSize(const ComponentNode& node);
    static qint64 countControls(const ComponentNode& view);

    qint64 m_controls = 0;
    qint64 m_pixels = 0;
};

} // namespace client
