#pragma once

#include <array>

#include <QSize>
#include <QString>

#include "client/visual/PublishedProperties.h"

namespace client {

// What showing a view file would take, worked out from its text before
// anything is made of it: the pictures and nested views it holds, and the
// bytes the client keeps for them while they are shown and their lifts move
// (each kind's drawings, layers and caches, per pixel of its area, and what
// each picture keeps whatever its size). Only the file decides, never the
// window it is shown in: a view opens, and is saved, on any window alike.
// Every estimate errs on the large side: a picture is as large as the
// largest size, or minimum size, the file gives it, an aligned one as large
// as the layout may stretch it in a view of ReferenceView, and pictures that
// look alike, which share their drawings, are counted one by one.
class ViewFileCost
{
public:
    enum class Kind { LargeLift, OverviewLift, Escalator, OverviewEscalator, View, Other };
    static constexpr int Kinds = int(Kind::Other) + 1;

    // The size a view shown in the main window is weighed at, whatever the
    // window: what a maximised main window gives its view on a 1920 x 1080
    // screen, with room to spare. The layout stretches aligned pictures to
    // the view's size, so a stretched picture is weighed as this view (or the
    // nested view it lies in, which keeps its own size) stretches it. A larger
    // screen shows them larger than weighed, in proportion; the bound on what
    // a view may take leaves room for that.
    static constexpr QSize ReferenceView{1920, 1080};

    // Folder: where a background file named without a folder lies.
    static ViewFileCost of(const ComponentNode& View, const QString& Folder);

    // Pictures and nested views.
    qint64 Controls() const { return m_controls; }
    qint64 Bytes() const { return m_bytes; }
    // Of one kind: how many, and the bytes they take (a view's with its
    // background).
    qint64 Count(Kind kind) const { return m_count[size_t(kind)]; }
    qint64 BytesOf(Kind kind) const { return m_bytesOf[size_t(kind)]; }
    // The kind that takes the most.
    Kind Heaviest() const;

private:
    struct Size
    {
        qint64 width = 0;
        qint64 height = 0;
    };

    void addView(const ComponentNode& view, Size shown, const QString& folder);
    void addPicture(const ComponentNode& picture, Size size);
    void add(Kind kind, qint64 bytes);
    static Size madeSize(const ComponentNode& node);
    static Kind kindOf(const ComponentNode& node);
    static qint64 countControls(const ComponentNode& view);

    qint64 m_controls = 0;
    qint64 m_bytes = 0;
    std::array<qint64, Kinds> m_count{};
    std::array<qint64, Kinds> m_bytesOf{};
};

} // namespace client
