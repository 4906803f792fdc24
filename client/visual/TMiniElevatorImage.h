#pragma once

#include <memory>

#include <QSize>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/Veil.h"

namespace client {

class BitmapLayer;
class TToolWin;

enum class TTextInside { txtEaz, txtTitle, txtNothing };
enum class TColorControlledBy { ccbDirection, ccbStatus };

// The overview box of one lift: a rectangle filled by travel direction or by
// extended state, a frame, the lift's name strip on top and one short text
// inside (the floor or the name). While the lift is in an operating mode the
// status tables mark, frame and name strip take the mode's blink colour. A
// balloon shows the mode texts.
class TMiniElevatorImage : public TElevatorControl, public AbstractMiniElevatorImage
{
    Q_OBJECT
public:
    // The size a new one is made with, before a file or the user sizes it.
    static constexpr QSize MadeSize{40, 62};

    // The blink colour that means "no blinking".
    static constexpr quint32 NoBlink = 0xFF7F007Fu;

    explicit TMiniElevatorImage(QWidget* parent = nullptr);
    ~TMiniElevatorImage() override;

    Kind imageKind() const override { return Kind::MiniElevatorImage; }

    // --- State the box draws
    void SetControlName(const QString& Value) override;
    void SetFont(const PictureFont& Value) override;
    void SetEAZText(const QString& Value) override;
    void SetDirection(TDirection Value) override;
    void SetExtendedState(TExtendedState value) override;
    void SetEnabled(bool value) override;
    void SetAngle(int Value) override;
    void SetNameVisible(bool Value) override;

    // --- Blinking and balloon
    TColor32 BlinkColor() const { return m_blinkColor; }
    // The parser's colour of the lift's mode; NoBlink ends the blinking and
    // gives the name strip its own colour back.
    void SetBlinkColor(TColor32 Value) override;
    // Puts the blink colour on the name strip at the first tick; the phase
    // does not matter.
    void BlinkTick(int Phase) override;
    TColor32 SavedTitleColor() const { return m_savedTitleColor; }
    QString GetToolTipHtml() const override;
    AbstractToolWin* ToolWindow() override;
    TToolWin* ToolWin() const { return m_toolWindow.get(); }
    // Copies Value's text and activity.
    void SetToolWindow(const TToolWin& Value);

    // --- Published
    TColor32 ColorDtUp() const { return m_colorDtUp; }
    void SetColorDtUp(TColor32 Value);
    TColor32 ColorDtDown() const { return m_colorDtDown; }
    void SetColorDtDown(TColor32 Value);
    TColor32 ColorDtUpDown() const { return m_colorDtUpDown; }
    void SetColorDtUpDown(TColor32 Value);
    TColor32 ColorDtNone() const { return m_colorDtNone; }
    void SetColorDtNone(TColor32 Value);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int Value);
    TTextInside TextInside() const { return m_textInside; }
    void SetTextInside(TTextInside Value);
    TColorControlledBy ColorControlledBy() const { return m_colorControlledBy; }
    void SetColorControlledBy(TColorControlledBy Value);

    BitmapLayer* VeilLayer() const { return m_veilLayer; }
    // The fill colour the box shows now.
    TColor32 FillColor() const;

    // --- Loading
    void BeginLoad();
    void Loaded();
    void Redraw();

    QList<PropertyInfo> publishedProperties() override;

protected:
    void Resized() override;

private:
    // The strip colour a view file keeps: its own, not a blink colour.
    TColor32 keptTitleColor() const;

    TColor32 m_colorDtUp = 0xFF00FF00u;
    TColor32 m_colorDtDown = 0xFFFF0000u;
    TColor32 m_colorDtUpDown = 0xFFFFFF00u;
    TColor32 m_colorDtNone = 0xFFFFFFFFu;
    TColor32 m_blinkColor = NoBlink;
    TColor32 m_savedTitleColor = 0;
    int m_borderWidth = 1;
    TTextInside m_textInside = TTextInside::txtEaz;
    TColorControlledBy m_colorControlledBy = TColorControlledBy::ccbDirection;
    std::unique_ptr<TToolWin> m_toolWindow;
    Veil* m_veilLayer = nullptr;
    bool m_loading = false;
};

} // namespace client
