#pragma once

#include <QPointer>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/LayeredImage.h"
#include "client/visual/TBitmap32List.h"

namespace client {

// One call button on a lift picture, drawn from the shared button artwork: lit
// or not, usable or locked (a black stroke), boxed or not (a blue frame, for
// parking floors). The layer's tag tells a click on it from other clicks: it is
// the button type + 1.
class TButtonLayer : public BitmapLayer
{
public:
    static constexpr int LockedMaskIndex = 8;
    static constexpr int BoxMaskIndex = 9;

    TButtonLayer(LayeredImage* owner, TButtonType Type, TBitmap32List* Bitmaps, int Floor, int Door);

    TButtonType ButtonType() const { return TButtonType(tag() - 1); }
    int Floor() const { return m_floor; }
    // 0 = A, 1 = B.
    int Door() const { return m_door; }
    int NormalIndex() const { return m_normalIndex; }
    int ActiveIndex() const { return m_activeIndex; }

    bool Active() const { return m_active; }
    void SetActive(bool Value);
    bool ButtonEnabled() const { return m_buttonEnabled; }
    void SetButtonEnabled(bool Value);
    bool Boxed() const { return m_boxed; }
    void SetBoxed(bool Value);
    // The layer covers (Left, Top) .. (Left + Width - 1, Top + Height - 1).
    void SetBounds(int Left, int Top, int Width, int Height);

    void Redraw();

    // Whether a layer tag is one of a call button.
    static bool isButtonTag(int tag) { return tag >= 1 && tag <= 4; }

private:
    QPointer<TBitmap32List> m_bitmaps;
    int m_normalIndex;
    int m_activeIndex;
    int m_floor;
    int m_door;
    bool m_active = false;
    bool m_buttonEnabled = true;
    bool m_boxed = false;
};

// The four kinds, as view code and the artwork know them.
class TIDRButtonLayer : public TButtonLayer
{
public:
    TIDRButtonLayer(LayeredImage* owner, TBitmap32List* Bitmaps, int Floor, int Door)
        : TButtonLayer(owner, TButtonType::btIDR, Bitmaps, Floor, Door)
    {
    }
};

class TADRUPButtonLayer : public TButtonLayer
{
public:
    TADRUPButtonLayer(LayeredImage* owner, TBitmap32List* Bitmaps, int Floor, int Door)
        : TButtonLayer(owner, TButtonType::btADRUp, Bitmaps, Floor, Door)
    {
    }
};

class TADRDNButtonLayer : public TButtonLayer
{
public:
    TADRDNButtonLayer(LayeredImage* owner, TBitmap32List* Bitmaps, int Floor, int Door)
        : TButtonLayer(owner, TButtonType::btADRDn, Bitmaps, Floor, Door)
    {
    }
};

class TADRUPDNButtonLayer : public TButtonLayer
{
public:
    TADRUPDNButtonLayer(LayeredImage* owner, TBitmap32List* Bitmaps, int Floor, int Door)
        : TButtonLayer(owner, TButtonType::btAdrUpDown, Bitmaps, Floor, Door)
    {
    }
};

} // namespace client
