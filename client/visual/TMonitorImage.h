#pragma once

#include <functional>
#include <optional>

#include <QPoint>
#include <QSize>
#include <QString>

#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorPictures.h"
#include "client/visual/LayeredImage.h"
#include "client/visual/PictureFont.h"
#include "client/visual/PublishedProperties.h"

namespace client {

class TMonitorImage;
class TTextLayer;

// A click on a picture's name strip, or a right click anywhere on the picture.
using TNameClickEvent = std::function<void(TMonitorImage* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift)>;
using TNotifyEvent = std::function<void(TMonitorImage* Sender)>;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind : quint32 { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };

// The base of every lift and escalator picture: a layered image with a name strip
// on top, the alive state, a status text with two colours, a rotation angle, an
// extended state, and the mouse behaviour (name click, drag). The protocol parser
// calls its setters through the core's picture interfaces; each concrete picture
// overrides the setters whose value it draws. Every setter stores its value and
// notifies (stateChanged()).
class TMonitorImage : public LayeredImage,
                      public AbstractMonitorImage,
                      public AbstractMonitorImageTexts,
                      public Persistent
{
    Q_OBJECT
public:
    // The size a new one is made with, before a file or the user sizes it.
    static constexpr QSize MadeSize{192, 192};

    // Layer tag of the name strip.
    static constexpr int NameLayerTag = 5;
    // A drag carries the picture under this format; QDrag::source() is the picture.
    static constexpr char DragMimeType[] = "application/x-skyvane-monitor-image";
    // The mouse travels this far before a drag begins.
    static constexpr int DragThreshold = 10;

    explicit TMonitorImage(QWidget* parent = nullptr);
    ~TMonitorImage() override;

    // --- AbstractMonitorImage
    QObject* imageObject() override { return this; }
    AbstractElevatorControl* elevatorControl() override { return nullptr; }
    AbstractEscalatorControl* escalatorControl() override { return nullptr; }
    TMonitorObject* MonitorObject() const override { return m_monitorObject; }
    void SetMonitorObject(TMonitorObject* object) override { m_monitorObject = object; }
    bool Enabled() const override { return m_enabled; }
    // The alive state; pictures draw a veil while it is off.
    void SetEnabled(bool value) override;
    void SetExtendedState(TExtendedState value) override;
    void SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text) override;
    QString GetStatusText() const override { return m_statusText; }
    void SetStatusText(const QString& Text) override;

    // --- Published
    bool EnableDrag() const { return m_enableDrag; }
    void SetEnableDrag(bool value) { m_enableDrag = value; }
    QString ControlName() const { return m_controlName; }
    virtual void SetControlName(const QString& Value);
    // The font of the picture's bitmap.
    PictureFont Font() const { return bitmapFont(); }
    virtual void SetFont(const PictureFont& Value);
    TTextLayer* TxtLayerName() const { return m_nameLayer; }
    // Copies Layer's properties into the name strip.
    void SetTxtLayerName(const TTextLayer& Layer);
    bool NameVisible() const { return m_nameVisible; }
    virtual void SetNameVisible(bool Value);
    QString MonitorType() const { return m_monitorType; }
    void SetMonitorType(const QString& value) { m_monitorType = value; }
    int Angle() const { return m_angle; }
    virtual void SetAngle(int Value);
    TExtendedState ExtendedState() const { return m_extendedState; }

    TNameClickEvent OnNameClick;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnStartDrag;

    // --- Status and tooltip fields
    TColor32 StatusBackColor() const { return m_statusBackColor; }
    TColor StatusFontColor() const { return m_statusFontColor; }
    QString StatusText() const { return m_statusText; }
    QString ModeText() const override { return m_modeText; }
    void SetModeText(const QString& value) override { m_modeText = value; }
    TColor32 ModeBkColor() const override { return m_modeBkColor; }
    void SetModeBkColor(TColor32 value) override { m_modeBkColor = value; }
    TColor ModeTextColor() const override { return m_modeTextColor; }
    void SetModeTextColor(TColor value) override { m_modeTextColor = value; }
    QString SpecialText() const override { return m_specialText; }
    void SetSpecialText(const QString& value) override { m_specialText = value; }
    TColor32 SpecialBkColor() const override { return m_specialBkColor; }
    void SetSpecialBkColor(TColor32 value) override { m_specialBkColor = value; }
    TColor SpecialTextColor() const override { return m_specialTextColor; }
    void SetSpecialTextColor(TColor value) override { m_specialTextColor = value; }
    QString NameText() const override;

    // The hint: the name strip's text. Shown as plain text, whatever it holds.
    QString Hint() const { return m_hint; }

    // --- Rotation
    // The shrink factor of the last rotated drawing.
    double RotationScale() const { return m_rotationScale; }
    // Maps a point of the rotated drawing back to the picture's own coordinates.
    QPoint UnrotatePoint(int X, int Y) const;
    // Turns the drawn buffer by Angle around its centre, shrunk to fit.
    void RotateBitmap(QImage& Buffer);

    // The background a text strip that uses its parent's colour takes; none here,
    // so such a strip keeps its own colour.
    virtual std::optional<TColor32> ParentColorBG() const { return std::nullopt; }
    // Whether its text strips leave their drawing for later: a picture being
    // made or loaded sets them one property at a time.
    virtual bool StripsWait() const { return false; }

    // --- Inherited published properties
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign value) { m_align = value; }
    quint32 Anchors() const { return m_anchors; }
    void SetAnchors(quint32 value) { m_anchors = value; }
    int CursorId() const { return m_cursor; }
    void SetCursorId(int value);
    int DragCursorId() const { return m_dragCursor; }
    void SetDragCursorId(int value) { m_dragCursor = value; }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value);
    int TabOrder() const { return m_tabOrder; }
    void SetTabOrder(int value) { m_tabOrder = value; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool value);

    QList<PropertyInfo> publishedProperties() override;

signals:
    void stateChanged();

protected:
    // Stores nothing: the notification every setter ends with.
    void Changed();
    // Whether Changed() draws the whole picture again. A picture whose layers
    // ask for the areas they change says no, so a state that moves one layer
    // does not draw the rest.
    virtual bool ChangeRepaintsWhole() const { return true; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The name strip follows the width, strips placed from the bottom the height.
    void Resized() override;

    // Turns the picture while it is hidden, so no frame shows between the new
    // angle and the transparency; a turned box leaves corners that must show
    // what lies behind, so it stays transparent even back at 0.
    void turnHidden(int Value);

    // The drag once the mouse went far enough: OnStartDrag, then execDrag().
    void BeginDrag();
    // Runs the platform drag of the picture.
    virtual void execDrag();

private:
    void updateHint();
    QList<PropertyInfo> constraintProperties();

    bool m_enabled = true;
    bool m_enableDrag = true;
    QString m_controlName;
    TTextLayer* m_nameLayer = nullptr;
    bool m_nameVisible = true;
    QString m_monitorType = QStringLiteral("NEW");
    int m_angle = 0;
    TExtendedState m_extendedState = TExtendedState::esNormal;

    QString m_statusText;
    TColor32 m_statusBackColor;
    TColor m_statusFontColor;
    TMonitorObject* m_monitorObject = nullptr;
    double m_rotationScale = 1.0;
    QString m_modeText;
    TColor32 m_modeBkColor;
    TColor m_modeTextColor;
    QString m_specialText;
    TColor32 m_specialBkColor;
    TColor m_specialTextColor;
    QString m_hint;

    TAlign m_align = TAlign::alNone;
    quint32 m_anchors = akLeft | akTop;
    int m_cursor = 0;       // crDefault
    int m_dragCursor = -12; // crDrag
    bool m_showHint = false;
    int m_tabOrder = -1;
    bool m_tabStop = false;
    bool m_visibleProperty = true;

    bool m_dragPending = false;
    bool m_dragged = false;
    QPoint m_dragStart;
};

} // namespace client
