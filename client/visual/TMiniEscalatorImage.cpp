/*
 * Draws the overview escalator into the control's bitmap: a transparent fill with the composed
 * picture scaled into ArrowRect(). The picture comes from a TMiniEscalatorBitmapList held by a
 * QPointer, so if the list is deleted, drawing stops. Name visibility and the horizontal margin
 * set the name strip's height and the two areas, arrow and veil, that share its top and margins. A
 * change of name visibility or size repaints the veil while the picture is disabled. m_loading
 * keeps Resized() and Redraw() idle between BeginLoad() and Loaded().
 */
#include "client/visual/TMiniEscalatorImage.h"

#include <QPainter>

#include "client/visual/Color32.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TToolWin.h"

namespace client {

namespace {

// The strip's height when the name is shown; when hidden, it takes no rows.
constexpr int NameStripHeight = 20;

} // namespace

TMiniEscalatorImage::TMiniEscalatorImage(QWidget* parent)
    : TEscalatorControl(parent), m_toolWindow(std::make_unique<TToolWin>(this))
{
    // Keeps Resized() and Redraw() idle during setup; the final Resized() draws the first frame.
    m_loading = true;
    m_toolWindow->SetActive(true);
    m_veilLayer = addLayer<Veil>();
    resize(MadeSize);
    SetShowHint(true);
    setTransparentColor(0xFFFFFE);
    setTransparent(true);
    m_loading = false;
    Resized();
}

TMiniEscalatorImage::~TMiniEscalatorImage() = default;

// --- State the picture draws -----------------------------------------------------------

void TMiniEscalatorImage::SetFont(const PictureFont& Value)
{
    TEscalatorControl::SetFont(Value);
    Redraw();
}

void TMiniEscalatorImage::SetEnabled(bool value)
{
    TEscalatorControl::SetEnabled(value);
    // The veil gets only the area inside the margins and below the name strip, not the whole
    // picture.
    m_veilLayer->follow(value, veilArea());
}

int TMiniEscalatorImage::nameHeight() const
{
    return NameVisible() ? NameStripHeight : 0;
}

QRect TMiniEscalatorImage::veilArea() const
{
    // Example: a 100 x 100 picture with margin 40 and the name shown gives columns 40 to 59 and
    // rows 20 to 99.
    return QRect(QPoint(m_marginHoriz, nameHeight()), QPoint(width() - m_marginHoriz - 1, height() - 1));
}

void TMiniEscalatorImage::paintVeil()
{
    m_veilLayer->paintGrey(veilArea());
    update();
}

void TMiniEscalatorImage::SetAngle(int Value)
{
    turnHidden(Value);
}

void TMiniEscalatorImage::SetEscalatorStatus(TEscalatorStatus Value)
{
    TEscalatorControl::SetEscalatorStatus(Value);
    Redraw();
}

void TMiniEscalatorImage::SetEscalatorDrive(TEscalatorDrive Value)
{
    TEscalatorControl::SetEscalatorDrive(Value);
    Redraw();
}

void TMiniEscalatorImage::SetNameVisible(bool Value)
{
    TEscalatorControl::SetNameVisible(Value);
    // The veil area depends on the strip's height, so a disabled picture gets its veil repainted
    // at the new height.
    if (!Enabled())
        paintVeil();
    Redraw();
}

// --- Balloon --------------------------------------------------------------------------------

AbstractToolWin* TMiniEscalatorImage::ToolWindow()
{
    return m_toolWindow.get();
}

void TMiniEscalatorImage::SetToolWindow(const TToolWin& Value)
{
    if (&Value != m_toolWindow.get())
        m_toolWindow->Assign(Value);
}

// --- Published setters ------------------------------------------------------------------

void TMiniEscalatorImage::SetMiniEscBitmaps(TMiniEscalatorBitmapList* List)
{
    // A null list is accepted; Redraw() then draws nothing.
    m_miniEscBitmaps = List;
    Redraw();
}

void TMiniEscalatorImage::SetMarginHoriz(int Value)
{
    m_marginHoriz = Value;
    Redraw();
}

void TMiniEscalatorImage::SetTxt_Top(const QString& Value)
{
    m_txtTop = Value;
    Redraw();
}

void TMiniEscalatorImage::SetTxt_Bottom(const QString& Value)
{
    m_txtBottom = Value;
    Redraw();
}

// --- Drawing -------------------------------------------------------------------------------

QRect TMiniEscalatorImage::ArrowRect() const
{
    // One pixel short of veilArea() on the right and bottom: at 100 x 100 with margin 40 and the
    // name shown, columns 40 to 58 and rows 20 to 98.
    return QRect(QPoint(m_marginHoriz, nameHeight()), QPoint(width() - m_marginHoriz - 2, height() - 2));
}

void TMiniEscalatorImage::Resized()
{
    TEscalatorControl::Resized();
    if (m_loading)
        return;
    setBitmapSize(size());
    if (!Enabled())
        paintVeil();
    Redraw();
}

void TMiniEscalatorImage::Redraw()
{
    QImage& image = bitmap();
    // With no list, a deleted list, a load in progress or a null bitmap, nothing is drawn and the
    // last frame stays.
    if (m_loading || !m_miniEscBitmaps || image.isNull())
        return;
    const QImage arrow = m_miniEscBitmaps->Compose(EscalatorStatus(), EscalatorDrive(), m_txtTop, m_txtBottom);
    // The whole bitmap is reset to the transparent colour first, so the margins and the name strip
    // are left in that colour.
    image.fill(toColor32(transparentColor()).argb());
    // A null picture from Compose() leaves only the fill; otherwise the picture is scaled smoothly
    // into ArrowRect().
    if (!arrow.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(ArrowRect(), arrow);
    }
    bitmapChanged();
}

// --- Loading -------------------------------------------------------------------------------

void TMiniEscalatorImage::BeginLoad()
{
    m_loading = true;
}

void TMiniEscalatorImage::Loaded()
{
    // The flag is cleared first so that the re-applied name visibility and the final Resized()
    // actually draw.
    m_loading = false;
    SetNameVisible(NameVisible());
    Resized();
}

QList<PropertyInfo> TMiniEscalatorImage::publishedProperties()
{
    using namespace Published;
    QList<PropertyInfo> list = TEscalatorControl::publishedProperties();
    // The list is stored by its object name. On load the name is looked up; an unknown name keeps
    // the current list and reports false. Unlike the lift box's, this ToolWindow entry is stored.
    list << component(
                QStringLiteral("MiniEscBitmaps"),
                [this] { return m_miniEscBitmaps ? m_miniEscBitmaps->objectName() : QString(); },
                [this](const QString& name) {
                    auto* found = TBitmap32List::findByName<TMiniEscalatorBitmapList>(name);
                    if (found)
                        SetMiniEscBitmaps(found);
                    return found != nullptr;
                })
         << object(QStringLiteral("ToolWindow"), [this] { return m_toolWindow->publishedProperties(); })
         << integer(
                QStringLiteral("MarginHoriz"), [this] { return m_marginHoriz; }, [this](int v) { SetMarginHoriz(v); })
         << string(
                QStringLiteral("Txt_Top"), [this] { return m_txtTop; }, [this](const QString& v) { SetTxt_Top(v); })
         << string(
                QStringLiteral("Txt_Bottom"), [this] { return m_txtBottom; },
                [this](const QString& v) { SetTxt_Bottom(v); });
    return list;
}

} // namespace client
