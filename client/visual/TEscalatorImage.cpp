/*
 * Draws the large escalator picture. A frame composed by a shared TEscalatorBitmapList fills the
 * bitmap between an optional name strip at the top and a status text layer at the bottom, and a
 * veil layer greys the picture while it is disabled. Every state setter stores its value through
 * TEscalatorControl and calls Redraw, while a QTimer advances the phase through the three
 * animation entries whenever the drive is up or down. m_loading is set during construction and
 * between BeginLoad and Loaded; while it is set, Resized and Redraw skip their work until the
 * whole state is in place.
 */
#include "client/visual/TEscalatorImage.h"

#include <QPainter>
#include <QTimer>

#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TTextLayer.h"

namespace client {

namespace {

// A one-pixel black frame round the strip.
constexpr int BlackFrame = 200;

} // namespace

TEscalatorImage::TEscalatorImage(QWidget* parent) : TEscalatorControl(parent)
{
    // Held true until the layers are set up, so any Resized and Redraw triggered along the way do
    // nothing. The Resized at the end then lays everything out once.
    m_loading = true;
    m_timer = new QTimer(this);
    m_timer->setInterval(m_updateRate);
    connect(m_timer, &QTimer::timeout, this, &TEscalatorImage::AnimationStep);

    m_veilLayer = addLayer<Veil>();

    resize(MadeSize);
    m_statusLayer = addLayer<TTextLayer>();
    m_statusLayer->SetUseParentColor(false);
    PictureFont font = m_statusLayer->Font();
    font.Name = QStringLiteral("Arial");
    font.Style = 0;
    font.Color = clWhite;
    m_statusLayer->SetFont(font);
    m_statusLayer->SetRenderQuality(4);
    m_statusLayer->SetBounds(0, -StripHeight, width(), StripHeight);
    m_statusLayer->SetColor(0xFF7F7F7Fu);
    m_statusLayer->SetText(QStringLiteral("------"));
    m_statusLayer->SetRaiseRect(BlackFrame);
    m_loading = false;
    Resized();
}

TEscalatorImage::~TEscalatorImage() = default;

// --- State the picture draws ---------------------------------------------------

void TEscalatorImage::SetFont(const PictureFont& Value)
{
    TEscalatorControl::SetFont(Value);
    Redraw();
}

void TEscalatorImage::SetEnabled(bool value)
{
    TEscalatorControl::SetEnabled(value);
    m_veilLayer->follow(value, rect());
}

void TEscalatorImage::paintVeil()
{
    m_veilLayer->paintGrey(rect());
    update();
}

void TEscalatorImage::SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text)
{
    TEscalatorControl::SetStatus(BackColor, FontColor, Text);
    m_statusLayer->SetColor(BackColor);
    m_statusLayer->SetFontColor(FontColor);
    m_statusLayer->SetText(Text);
}

void TEscalatorImage::SetEscalatorStatus(TEscalatorStatus Value)
{
    TEscalatorControl::SetEscalatorStatus(Value);
    Redraw();
}

void TEscalatorImage::SetEscalatorDrive(TEscalatorDrive Value)
{
    TEscalatorControl::SetEscalatorDrive(Value);
    Redraw();
    // Stopping leaves m_phase as it is, since the stopped entry ignores the phase. Starting only
    // when the timer is inactive keeps a running timer's step rhythm, and a non-positive rate
    // never starts it.
    if (Value == TEscalatorDrive::edStop)
        m_timer->stop();
    else if (!m_timer->isActive() && m_updateRate > 0)
        m_timer->start();
}

void TEscalatorImage::SetEscalatorTyp(int Value)
{
    TEscalatorControl::SetEscalatorTyp(Value);
    Redraw();
}

void TEscalatorImage::SetNameVisible(bool Value)
{
    TEscalatorControl::SetNameVisible(Value);
    Redraw();
}

// --- Published setters ------------------------------------------------------------

void TEscalatorImage::SetEscBitmaps(TEscalatorBitmapList* List)
{
    m_escBitmaps = List;
    Redraw();
}

void TEscalatorImage::SetTxtLayerStatus(const TTextLayer& Layer)
{
    // Assigning the layer to itself is skipped.
    if (&Layer != m_statusLayer)
        m_statusLayer->Assign(Layer);
    Redraw();
}

void TEscalatorImage::SetUpdateRate(int Value)
{
    m_updateRate = Value;
    // A rate of 0 (or less) stops the steps, as a timer without an interval
    // never ticks; Qt's would tick as fast as the event loop runs.
    if (Value <= 0) {
        m_timer->stop();
        return;
    }
    m_timer->setInterval(Value);
    if (EscalatorDrive() != TEscalatorDrive::edStop && !m_timer->isActive())
        m_timer->start();
}

// --- Animation ------------------------------------------------------------------------

bool TEscalatorImage::AnimationActive() const
{
    return m_timer->isActive();
}

void TEscalatorImage::AnimationStep()
{
    if (EscalatorDrive() == TEscalatorDrive::edStop)
        return;
    // Cycles 0, 1, 2, 0 over the three entries of the current direction.
    m_phase = (m_phase + 1) % TEscalatorBitmapList::Phases;
    Redraw();
}

// --- Drawing -------------------------------------------------------------------------

void TEscalatorImage::Resized()
{
    TEscalatorControl::Resized();
    if (m_loading)
        return;
    // An auto-width strip follows the new width, keeping its top and height.
    if (m_statusLayer->AutoWidth())
        m_statusLayer->SetBounds(0, m_statusLayer->Top(), width(), m_statusLayer->Height());
    // The bitmap is resized before the veil and the frame are painted into it.
    setBitmapSize(size());
    if (!Enabled())
        paintVeil();
    Redraw();
}

void TEscalatorImage::Redraw()
{
    QImage& image = bitmap();
    // Nothing is drawn until a bitmap list is set and the picture has a bitmap.
    if (m_loading || !m_escBitmaps || image.isNull())
        return;
    // The frame is squeezed between the strips: with both showing, it takes rows StripHeight to
    // height minus StripHeight. Smooth scaling softens its edges.
    const int strip = m_statusLayer->isVisible() ? StripHeight : 0;
    const int name = NameVisible() ? StripHeight : 0;
    const QImage frame = m_escBitmaps->Compose(EscalatorStatus(), EscalatorDrive(), m_phase, EscalatorTyp());
    // A type without artwork leaves the picture empty, not showing the last frame.
    image.fill(Qt::transparent);
    if (!frame.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(0, name, image.width(), image.height() - strip - name), frame);
    }
    bitmapChanged();
    emit frameDrawn();
}

// --- Loading -------------------------------------------------------------------------------

void TEscalatorImage::BeginLoad()
{
    m_loading = true;
}

void TEscalatorImage::Loaded()
{
    m_loading = false;
    // Re-applies the name visibility so that its Redraw, skipped during loading, runs now. Resized
    // then lays out the strip and the bitmap.
    SetNameVisible(NameVisible());
    Resized();
}

QList<PropertyInfo> TEscalatorImage::publishedProperties()
{
    using namespace Published;
    QList<PropertyInfo> list = TEscalatorControl::publishedProperties();
    list << component(
                QStringLiteral("EscBitmaps"), [this] { return m_escBitmaps ? m_escBitmaps->objectName() : QString(); },
                [this](const QString& name) {
                    TEscalatorBitmapList* found = TBitmap32List::findByName<TEscalatorBitmapList>(name);
                    if (found)
                        SetEscBitmaps(found);
                    return found != nullptr;
                })
         << object(QStringLiteral("TxtLayerStatus"), [this] { return m_statusLayer->publishedProperties(); })
         << integer(
                QStringLiteral("UpdateRate"), [this] { return m_updateRate; }, [this](int v) { SetUpdateRate(v); });
    return list;
}

} // namespace client
