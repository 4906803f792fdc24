#pragma once

#include <limits>

#include <QLoggingCategory>
#include <QString>

#include "client/views/TElevatorScrollBox.h"

namespace client {

class TElevatorTree;

Q_DECLARE_LOGGING_CATEGORY(lcClientViews)

// The handlers a view hands to its pictures and nested views. A view read
// from a file gets them back from the view it is read into: a file never
// binds a handler.
struct ViewHandlers
{
    TButtonPressEvent OnButtonPress;
    TContextPopupEvent OnContextPopup;
    TNameClickEvent OnNameClick;
    TMouseEvent OnLabelClick;
    TMouseEvent OnMouseDown;
    TNotifyEvent OnDblClick;

    static ViewHandlers of(const TElevatorScrollBox& Box);
};

// A custom view file holds one view with its nested views and pictures in the
// text form of components. Only the view classes are made from a file and only
// their published properties are set; a file is read only up to this size.
constexpr qint64 MaxViewFileBytes = 16 * 1024 * 1024;
// The places of pictures' text strips read from a file lie within
// -MaxViewCoordinate to MaxViewCoordinate, well beyond any screen; a value
// beyond is ignored and told, the property keeping what it has.
constexpr int MaxViewCoordinate = 16384;
// Sizes (widths, heights, minimum sizes, margins, and the text strips'
// widths and heights) lie within -MaxPictureSide to MaxPictureSide, told and
// ignored beyond alike: wider than a 6K screen, and small enough that one
// picture of any kind at this size each way is shown within MaxViewBytes.
constexpr int MaxPictureSide = 7168;
// What one view may hold with its nested views: so many pictures and views,
// and what the client keeps to show them live (ViewFileCost), at most so many
// bytes. The largest campus, 2,032 lifts, shown as overview boxes takes a
// fifth of the number and a tenth of the bytes; a view of about 700 large
// lifts as the editor drops them fits. A view beyond either is not shown at
// all, and not written.
constexpr qint64 MaxViewPictures = 10000;
constexpr qint64 MaxViewBytes = qint64(1024) * 1024 * 1024;
// Nested views one view may hold, at every depth together. Each is a
// scrolling area of its own that every repaint of the view around it weighs;
// the largest campus shown group by group takes tens of them.
constexpr qint64 MaxNestedViews = 256;
// The places (Left, Top) of views and pictures read from a file lie within
// -MaxViewPlace to MaxViewPlace. A place costs nothing to draw: the bound only
// keeps a place plus a size within the widgets' int geometry, far beyond the
// longest row a view may hold (its every picture of the largest size side by
// side), which a row of large lift pictures passes at a few hundred. A place
// beyond is ignored and told; an aligned picture whose place is ignored keeps
// its place in the file's order.
constexpr int MaxViewPlace = 1 << 30;
static_assert(MaxViewPictures * MaxPictureSide < MaxViewPlace);
static_assert(qint64(MaxViewPlace) + 2 * MaxPictureSide < std::numeric_limits<int>::max());
// A picture's text strip place or size as a file names it, such as
// "TxtLayerStatus.Width": the strip's name and the field (Left, Top, Width or
// Height); false for any other name.
bool SplitStripProperty(const QString& Name, QString* Strip, QString* Field);

// Reads a view file into Container: its properties, and its nested views and
// pictures as new children. False when the file does not exist, and when it
// cannot be read as a whole: what was read before the fault stays in
// Container, and the reason is logged and, unless Error takes it, shown in the
// error box. A view beyond what a view may hold is refused before anything of
// it is made, the same way. Raw (the untranslated component stream) is not
// read: false.
bool LoadViewFile(TElevatorScrollBox* Container, const QString& FileName, bool Raw, QString* Error = nullptr);
// Writes Container as a view file (replacing the file only once it is written
// whole). A background named by a file is kept as that name only. Raw is not
// written: false.
bool SaveViewFile(TElevatorScrollBox* Container, const QString& FileName, bool Raw, QString* Error = nullptr);
// The text SaveViewFile writes.
QString ViewFileText(TElevatorScrollBox* Container);

// After loading: gives Container and every nested view the handlers and the
// project folder for background files, reloads the backgrounds and hands the
// pictures their handlers.
void AttachViewHandlers(TElevatorScrollBox* Container, const ViewHandlers& Handlers, const QString& BaseFolder);

// Brings the pictures of a loaded view up to date with the tree's floors and
// call programs; a picture whose lift or escalator the tree does not hold
// keeps what it has.
void RefreshViewImages(const TElevatorTree* Tree, TElevatorScrollBox* Container);

} // namespace client
