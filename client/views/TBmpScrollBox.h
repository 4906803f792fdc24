#pragma once

#include <QImage>
#include <QScrollArea>
#include <QSize>
#include <QString>

#include "client/core/MonitorPictures.h"
#include "client/visual/PublishedProperties.h"
#include "client/visual/TMonitorImage.h"

namespace client {

class ScrollBoxClient;

enum class TStretchFilter { sfNearest, sfLinear, sfLinear2, sfSpline };
enum class TBorderStyle { bsNone, bsSingle };

// A scrolling panel with a background picture, embedded in the component or
// loaded from a file, drawn at its natural size or stretched over the visible
// area below BackBitmapTop. The background stays where it is while the
// controls scroll. Controls go into ClientWidget(), which lays them out by
// their alignment.
class TBmpScrollBox : public QScrollArea, public Persistent
{
    Q_OBJECT
public:
    // The size a new one is made with, before a file or the user sizes it.
    static constexpr QSize MadeSize{185, 41};

    explicit TBmpScrollBox(QWidget* parent = nullptr);
    ~TBmpScrollBox() override;

    // The parent of every control of the box; positions are relative to it.
    QWidget* ClientWidget() const;
    // Lays the controls out again by their alignment.
    void AlignControls();
    // While held, the controls keep the places they are given; letting go
    // lays them out once (ScrollBoxClient::SetAlignmentHeld).
    void SetAlignmentHeld(bool held);
    // The alignment the layout gives a control.
    virtual TAlign ControlAlign(QWidget* control) const;

    // --- Background
    // The picture that is painted.
    const QImage& BackgroundBitmap() const { return m_background; }
    // The buffer the stretched background was last drawn into.
    const QImage& DrawBitmap() const { return m_drawBitmap; }
    const QImage& BackBitmap() const { return m_backBitmap; }
    // A null image clears both the embedded and the painted picture.
    void SetBackBitmap(const QImage& Value);
    int BackBitmapTop() const { return m_backBitmapTop; }
    void SetBackBitmapTop(int Value);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool Value);
    TStretchFilter StretchFilter() const { return m_stretchFilter; }
    void SetStretchFilter(TStretchFilter Value);
    QString BackBitmapFile() const { return m_backBitmapFile; }
    // Loads the file as named, else under BaseFolder; a file found under neither
    // leaves the painted picture as it is. The embedded picture stays.
    void SetBackBitmapFile(const QString& Value);
    // Tried in front of BackBitmapFile when that name alone is no file.
    QString BaseFolder() const { return m_baseFolder; }
    void SetBaseFolder(const QString& Value) { m_baseFolder = Value; }
    bool HasPropertyBitmap() const;
    bool HasBitmapFile() const;

    // --- Inherited properties
    TColor Color() const { return m_color; }
    void SetColor(TColor Value);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign Value);
    // A sunken frame around the box, or none.
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle Value);

    QList<PropertyInfo> publishedProperties() override;

protected:
    // The background is painted on the viewport, behind the scrolling client.
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Where the background file is when it exists; '' otherwise.
    QString existingBitmapFile() const;

private:
    void paintBackground(QPainter& painter);

    ScrollBoxClient* m_client = nullptr;
    QImage m_background;
    QImage m_drawBitmap;
    QImage m_backBitmap;
    int m_backBitmapTop = 0;
    bool m_stretch = false;
    TStretchFilter m_stretchFilter = TStretchFilter::sfLinear2;
    QString m_backBitmapFile;
    QString m_baseFolder;
    TColor m_color = clBtnFace;
    TAlign m_align = TAlign::alNone;
    TBorderStyle m_borderStyle = TBorderStyle::bsNone;
};

} // namespace client
