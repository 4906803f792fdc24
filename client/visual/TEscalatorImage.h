#pragma once

#include <QPointer>
#include <QSize>

#include "client/visual/TEscalatorControl.h"
#include "client/visual/Veil.h"

class QTimer;

namespace client {

class BitmapLayer;
class TEscalatorBitmapList;
class TTextLayer;

// The large escalator picture: the escalator from the side, its steps moving
// in three phases while it runs, tinted with a warning while it has failed;
// the name strip on top and the status strip below. While the escalator does
// not answer a grey veil lies over the whole picture.
class TEscalatorImage : public TEscalatorControl
{
    Q_OBJECT
public:
    // The size a new one is made with, before a file or the user sizes it.
    static constexpr QSize MadeSize{120, 135};

    static constexpr int StripHeight = 20;
    static constexpr int DefaultUpdateRate = 500;

    explicit TEscalatorImage(QWidget* parent = nullptr);
    ~TEscalatorImage() override;

    Kind imageKind() const override { return Kind::EscalatorImage; }

    // --- State the picture draws
    void SetFont(const PictureFont& Value) override;
    void SetEnabled(bool value) override;
    void SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text) override;
    void SetEscalatorStatus(TEscalatorStatus Value) override;
    // The steps move exactly while the escalator drives; a stop keeps the phase.
    void SetEscalatorDrive(TEscalatorDrive Value) override;
    void SetEscalatorTyp(int Value) override;
    void SetNameVisible(bool Value) override;

    // --- Published
    TEscalatorBitmapList* EscBitmaps() const { return m_escBitmaps; }
    void SetEscBitmaps(TEscalatorBitmapList* List);
    TTextLayer* TxtLayerStatus() const { return m_statusLayer; }
    // Copies Layer's properties into the status strip.
    void SetTxtLayerStatus(const TTextLayer& Layer);
    // Milliseconds per phase.
    int UpdateRate() const { return m_updateRate; }
    void SetUpdateRate(int Value);

    // --- Animation
    int Phase() const { return m_phase; }
    bool AnimationActive() const;
    // One step of the animation timer: the next phase while the escalator drives.
    void AnimationStep();

    BitmapLayer* VeilLayer() const { return m_veilLayer; }

    // --- Loading
    void BeginLoad();
    void Loaded();
    void Redraw();

    QList<PropertyInfo> publishedProperties() override;

signals:
    // A new frame was drawn.
    void frameDrawn();

protected:
    void Resized() override;

private:
    void paintVeil();

    QPointer<TEscalatorBitmapList> m_escBitmaps;
    TTextLayer* m_statusLayer = nullptr;
    Veil* m_veilLayer = nullptr;
    QTimer* m_timer = nullptr;
    int m_updateRate = DefaultUpdateRate;
    int m_phase = 0;
    bool m_loading = false;
};

} // namespace client
