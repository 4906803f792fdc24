#pragma once

#include <memory>

#include <QPointer>
#include <QSize>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/TEscalatorControl.h"
#include "client/visual/Veil.h"

namespace client {

class BitmapLayer;
class TMiniEscalatorBitmapList;
class TToolWin;

// The overview escalator: an arrow coloured by the drive in a box coloured by
// the status, between horizontal margins, with the name strip on top and two
// short texts above and below the arrow. A balloon tells of a failure.
class TMiniEscalatorImage : public TEscalatorControl, public AbstractMiniEscalatorImage
{
    Q_OBJECT
public:
    // The size a new one is made with, before a file or the user sizes it.
    static constexpr QSize MadeSize{100, 100};

    explicit TMiniEscalatorImage(QWidget* parent = nullptr);
    ~TMiniEscalatorImage() override;

    Kind imageKind() const override { return Kind::MiniEscalatorImage; }

    // --- State the picture draws
    void SetFont(const PictureFont& Value) override;
    void SetEnabled(bool value) override;
    void SetAngle(int Value) override;
    void SetEscalatorStatus(TEscalatorStatus Value) override;
    void SetEscalatorDrive(TEscalatorDrive Value) override;
    void SetNameVisible(bool Value) override;

    // --- Balloon
    AbstractToolWin* ToolWindow() override;
    TToolWin* ToolWin() const { return m_toolWindow.get(); }
    // Copies Value's text and activity.
    void SetToolWindow(const TToolWin& Value);

    // --- Published
    TMiniEscalatorBitmapList* MiniEscBitmaps() const { return m_miniEscBitmaps; }
    void SetMiniEscBitmaps(TMiniEscalatorBitmapList* List);
    // Blank columns left and right of the arrow.
    int MarginHoriz() const { return m_marginHoriz; }
    void SetMarginHoriz(int Value);
    QString Txt_Top() const { return m_txtTop; }
    void SetTxt_Top(const QString& Value);
    QString Txt_Bottom() const { return m_txtBottom; }
    void SetTxt_Bottom(const QString& Value);

    BitmapLayer* VeilLayer() const { return m_veilLayer; }
    // Where the arrow is drawn.
    QRect ArrowRect() const;

    // --- Loading
    void BeginLoad();
    void Loaded();
    void Redraw();

    QList<PropertyInfo> publishedProperties() override;

protected:
    void Resized() override;

private:
    void paintVeil();
    // Inside the margins, below the name strip.
    QRect veilArea() const;
    int nameHeight() const;

    QPointer<TMiniEscalatorBitmapList> m_miniEscBitmaps;
    std::unique_ptr<TToolWin> m_toolWindow;
    Veil* m_veilLayer = nullptr;
    int m_marginHoriz = 40;
    QString m_txtTop;
    QString m_txtBottom;
    bool m_loading = false;
};

} // namespace client
