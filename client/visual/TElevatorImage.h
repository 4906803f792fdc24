#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QPair>
#include <QRect>

#include "client/core/MonitorPictureDetails.h"
#include "client/visual/SharedDrawings.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorControl.h"
#include "client/visual/Veil.h"

class QTimer;

namespace client {

class BitmapLayer;
class TBitmap32List;
class TButtonLayer;
class TButtonOpt;
class TElevatorImage;
class TFloorTextOpt;
class TTextLayer;

// A click on a call button. The handler gets the button's state and may change
// it: ChangeButton toggles its light, ButtonEnabled and ButtonBoxed are applied
// to it afterwards.
using TButtonPressEvent =
    std::function<void(TElevatorImage* Sender, Qt::MouseButton Button, int Floor, int Door, TButtonType ButtonType,
                       bool& ChangeButton, bool& ButtonEnabled, bool& ButtonBoxed)>;

enum class TElevatorStyle { stNone, stSingle, stGroupFirst, stGroup, stGroupLast };
enum class TShowMode { smNormal, smSameHeight, smSameHeightEG, smFixed, smFixedEG };

// The large lift picture: a shaft with the cabin at its reported position, floor
// lines and names on both sides, an optional strip of shaft zones, and text strips
// for name, floor indicator, status and safety circuit, and per floor the call
// buttons its button configuration names. Its size follows the zoom
// level and the four margins; the show mode brings several pictures of one view
// to one vertical scale.
//
// Layers, lowest first: the picture's bitmap (background, floor lines, names),
// the name strip, the shaft, the not-alive veil, the cabin, the indicator,
// status and safety-circuit strips, then the call buttons.
class TElevatorImage : public TElevatorControl, public AbstractElevatorImage
{
    Q_OBJECT
public:
    // One row of the zoom table.
    struct ZoomRow
    {
        int cabinSize;
        int buttonSize;
        int centreColumnWidth;
        int floorFontSize;
        int buttonGap;
        int buttonGroupGap;
    };
    static constexpr int ZoomLevels = 13;
    // Floor masks are 64 bits wide, so no lift has more floors.
    static constexpr int MaxFloors = 64;
    // Lower limit, door zone A, door zone B, upper limit, levelling zone.
    static constexpr int ZoneKinds = 5;
    // Car calls A and B, landing up and down of A and of B.
    static constexpr int ButtonColumns = 6;

    // Where the values of a picture that finished loading came from.
    enum class LoadOrigin {
        Tree, // made from the project tree: RealPos is the lift's own, without the group offset
        View, // read from a view file: RealPos already holds the group offset
    };

    explicit TElevatorImage(QWidget* parent = nullptr);
    ~TElevatorImage() override;

    Kind imageKind() const override { return Kind::ElevatorImage; }

    static const ZoomRow& zoomRow(int level);
    // The shaft's width at a zoom level, with or without the zone strip: the
    // picture is as wide as this and its left and right margins.
    static int ShaftWidth(int ZoomLevel, bool ShaftEx);

    // --- State the picture draws
    void SetEnabled(bool value) override;
    void SetRealPos(int Value) override;
    // Switches the cabin's arrows; dtUpDown leaves them.
    void SetDirection(TDirection Value) override;
    void SetRealPosFloor(const QStringList& List) override;
    void SetEGFloorIndex(int Value) override;
    void SetFloorText(int Index, const QStringList& List) override;
    std::optional<TColor32> ParentColorBG() const override { return m_colorBG; }
    // Until Loaded(), whose resize draws them once.
    bool StripsWait() const override { return m_loading; }

    // --- Text strips
    void SetStatus(TColor32 BackColor, TColor FontColor, const QString& Text) override;
    // Five symbols, for the door contacts of car, landing A, B, C and the
    // emergency stop: a closed one where the element is in the set.
    void SetSikState(TSikStates Value) override;
    // Keeps a direction glyph the indicator leads with while a direction is shown.
    void SetEAZText(const QString& Value) override;
    void SetDirectionEAZ(TDirection Value) override;
    // The setters copy the given strip's properties.
    void SetTxtLayerEAZ(const TTextLayer& Layer);
    void SetTxtLayerStatus(const TTextLayer& Layer);
    void SetTxtLayerSHK(const TTextLayer& Layer);

    // --- Cabin and buttons (AbstractElevatorImage)
    TCabinStates CabinState() const override { return m_cabinState; }
    void SetCabinState(TCabinStates Value) override;
    void SetButtonActive(int Floor, int Door, TButtonType Kind, bool On) override;
    void SetButtonsActive(int Door, TButtonType Kind, quint64 Mask) override;
    void SetAllButtonsActive(int Door, TButtonType Kind, bool On) override;
    void SetButtonsLocked(int Door, bool CarCalls, quint64 Mask) override;
    void SetButtonsBoxed(int Door, bool CarCalls, quint64 Mask) override;
    // Until it is told its lift's floor, the picture shows none: the indicator
    // stays empty and the cabin away. Until told the state, the status and
    // safety-circuit strips show none. What it was made with (a view file's
    // floor, the lowest floor) is kept for when it is told.
    void SetFloorTold(bool Told) override;
    void SetStateTold(bool Told) override;
    bool FloorTold() const { return m_floorTold; }
    bool StateTold() const { return m_stateTold; }
    // The button of that floor, door and kind; null when the picture has none.
    TButtonLayer* ButtonLayer(int Floor, int Door, TButtonType Kind) const;

    // The call-button artwork, shared by the pictures of a view; not owned.
    // Assigning it builds the buttons from ButtonConfig.
    TBitmap32List* ButtonBitmaps() const;
    void SetButtonBitmaps(TBitmap32List* List);
    TButtonOpt* ButtonOpt() const { return m_buttonOpt.get(); }
    // Copies Value's settings.
    void SetButtonOpt(const TButtonOpt& Value);
    TButtonPressEvent OnButtonPress;

    // The cabin artwork, shared by the pictures of a view; not owned.
    TCabinBitmapList* CabinBitmaps() const { return m_cabinBitmaps; }
    void SetCabinBitmaps(TCabinBitmapList* List);
    bool AnimatedDoors() const override { return m_animatedDoors; }
    // On: each door side gets a timer that steps through its frames while the
    // door opens or closes; off: opening and closing show motion marks.
    void SetAnimatedDoors(bool Value);
    int AnimatedInterval() const { return m_animatedInterval; }
    void SetAnimatedInterval(int Value);
    int CabinAlpha() const { return m_cabinAlpha; }
    void SetCabinAlpha(int Value);
    // Draws the composed cabin over the whole cabin layer, with the given door
    // animation frames (0 = none).
    void DrawCabin(int FrameA, int FrameB, int FrameC);
    // One tick of door Door's timer (0 = A, 1 = B, 2 = C): the next frame, and the
    // door's final flag once the frames are through.
    void DoorTimerTick(int Door);
    // The door's current animation frame (0 = not animating) and whether its
    // timer runs.
    int DoorFrame(int Door) const;
    bool DoorTimerActive(int Door) const;

    // --- Geometry and colours
    int SpaceLeft() const { return m_spaceLeft; }
    void SetSpaceLeft(int Value);
    int SpaceRight() const { return m_spaceRight; }
    void SetSpaceRight(int Value);
    int SpaceTop() const { return m_spaceTop; }
    void SetSpaceTop(int Value);
    int SpaceBottom() const { return m_spaceBottom; }
    void SetSpaceBottom(int Value);
    int ZoomLevel() const { return m_zoomLevel; }
    // Levels outside 0..12 are ignored.
    void SetZoomLevel(int Value);
    TColor32 ColorShaft() const { return m_colorShaft; }
    void SetColorShaft(TColor32 Value);
    TColor32 ColorRope() const { return m_colorRope; }
    void SetColorRope(TColor32 Value);
    TColor32 ColorBG() const { return m_colorBG; }
    void SetColorBG(TColor32 Value);
    TColor32 ColorFloorLine() const { return m_colorFloorLine; }
    void SetColorFloorLine(TColor32 Value);
    TColor32 ColorBaseFloor() const { return m_colorBaseFloor; }
    void SetColorBaseFloor(TColor32 Value);
    int RaiseShaft() const { return m_raiseShaft; }
    void SetRaiseShaft(int Value);
    TColor32 ColorShaftEx() const { return m_colorShaftEx; }
    void SetColorShaftEx(TColor32 Value);
    bool FloorLineThick() const { return m_floorLineThick; }
    void SetFloorLineThick(bool Value);
    TFloorTextOpt* FloorTextOpt() const { return m_floorTextOpt.get(); }
    // Copies Value.
    void SetFloorTextOpt(const TFloorTextOpt& Value);
    TElevatorStyle Style() const { return m_style; }
    // Applies the presets of a style (any but stNone), then resizes.
    void SetStyle(TElevatorStyle Value);

    // --- Scale
    int FixedFloors() const { return m_fixedFloors; }
    void SetFixedFloors(int Value);
    int FixedFloorZero() const { return m_fixedFloorZero; }
    void SetFixedFloorZero(int Value);
    double FloorFactor() const { return m_floorFactor; }
    void SetFloorFactor(double Value);
    int RealDeadBottom() const { return m_realDeadBottom; }
    void SetRealDeadBottom(int Value);
    int RealDeadTop() const { return m_realDeadTop; }
    void SetRealDeadTop(int Value);
    TShowMode ShowMode() const { return m_showMode; }
    // Takes the scale of the mode from the layout maxima, then resizes.
    void SetShowMode(TShowMode Value);
    // The maxima over all lift pictures of a view; re-applies the show mode.
    void SetLayoutMaxima(int MaxEtagePos, int MaxEtageIndex, int MaxEGPos, int MaxEGIndex, int MaxShiftPos,
                         int MaxShiftIndex, int MaxEtagePosShifted);
    int MaxEtagePos() const { return m_maxEtagePos; }
    int MaxEtageIndex() const { return m_maxEtageIndex; }
    int MaxEGPos() const { return m_maxEGPos; }
    int MaxEGIndex() const { return m_maxEGIndex; }
    int MaxShiftPos() const { return m_maxShiftPos; }
    int MaxShiftIndex() const { return m_maxShiftIndex; }
    int MaxEtagePosShifted() const { return m_maxEtagePosShifted; }

    // --- Shaft zones
    bool ViewFloorPos() const { return m_viewFloorPos; }
    void SetViewFloorPos(bool Value);
    bool ViewShaftEx() const { return m_viewShaftEx; }
    // Stays off while no zone exists.
    void SetViewShaftEx(bool Value);
    bool ViewShaftExAuto() const { return m_viewShaftExAuto; }
    void SetViewShaftExAuto(bool Value);
    bool ShowAlwaysES() const { return m_showAlwaysES; }
    void SetShowAlwaysES(bool Value);
    // The name of the handler a view file gives OnMouseDown; the picture keeps
    // it for the file and never raises it.
    QString OnMouseDown() const { return m_onMouseDown; }
    void SetOnMouseDown(const QString& Handler) { m_onMouseDown = Handler; }
    void ClearZones();
    // Kind 0..4; other kinds are ignored. The limits are taken wide, so that the
    // tree's 500 mm around a limit switch cannot overflow; they are kept within int.
    void AddZone(int Kind, qint64 Start, qint64 Stop);
    QList<QPair<int, int>> Zones(int Kind) const;
    // The zone of that kind drawn in its active colour; -1 for none.
    int ActiveZone(int Kind) const;
    TColor32 ZoneColor(int Kind) const;
    TColor32 ZoneActiveColor(int Kind) const;

    TColor32 DefaultBGColor_Single() const { return m_defaultBGSingle; }
    void SetDefaultBGColor_Single(TColor32 Value) { m_defaultBGSingle = Value; }
    TColor32 DefaultBGColor_GroupFirst() const { return m_defaultBGGroupFirst; }
    void SetDefaultBGColor_GroupFirst(TColor32 Value) { m_defaultBGGroupFirst = Value; }
    TColor32 DefaultBGColor_Group() const { return m_defaultBGGroup; }
    void SetDefaultBGColor_Group(TColor32 Value) { m_defaultBGGroup = Value; }
    TColor32 DefaultBGColor_GroupLast() const { return m_defaultBGGroupLast; }
    void SetDefaultBGColor_GroupLast(TColor32 Value) { m_defaultBGGroupLast = Value; }

    // --- Derived geometry, as the last resize computed it
    int CabinSize() const { return zoomRow(m_zoomLevel).cabinSize; }
    int ShaftWidth() const { return m_shaftWidth; }
    int Margin() const { return m_margin; }
    int ShaftHeight() const { return m_shaftHeight; }
    int TopY() const { return m_topY; }
    int BottomY() const { return m_bottomY; }
    int HalfCabin() const { return m_halfCabin; }
    double FixedSpacing() const { return m_fixedSpacing; }
    // Where the cabin stands at position 0 of its scale.
    QRect CabinRestRect() const;
    // The cabin's offset in pixels above BottomY at Pos (mm).
    int PositionToPixel(int Pos) const;

    // --- Layers
    BitmapLayer* ShaftLayer() const { return m_shaftLayer; }
    BitmapLayer* VeilLayer() const { return m_veilLayer; }
    BitmapLayer* CabinLayer() const { return m_cabinLayer; }
    TTextLayer* TxtLayerEAZ() const { return m_eazLayer; }
    TTextLayer* TxtLayerStatus() const { return m_statusLayer; }
    TTextLayer* TxtLayerSHK() const { return m_shkLayer; }

    // --- Drawing
    // Sizes the picture and its layers from the zoom level and the margins and
    // draws everything again.
    void Resize();
    void PaintShaft();
    void PaintFloors();
    // Between these, Resize(), PaintShaft() and PaintFloors() only note that
    // they were asked for; the outermost release does each once. For a run of
    // setters that would each draw the whole picture again.
    void holdDrawing();
    void releaseDrawing();

    // --- Loading
    // Setters store without drawing until Loaded().
    void BeginLoad();
    bool IsLoading() const { return m_loading; }
    void Loaded(LoadOrigin Origin);

    QList<PropertyInfo> publishedProperties() override;

protected:
    void Resized() override;
    void DrawPending() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Each layer asks for the area it changes.
    bool ChangeRepaintsWhole() const override { return false; }

private:
    struct ShaftZone
    {
        QList<QPair<int, int>> pairs;
        TColor32 normal = 0xFFBFBFBFu;
        TColor32 active = 0xFF000000u;
        int activeIndex = -1;
    };

    bool quiet() const { return m_loading || m_destroying; }
    // The floor positions (at most MaxFloors); false when one is not a number.
    bool floorPositions(QList<int>& positions) const;
    // A floor position as a number, 0 for text or an index outside the list.
    int floorPosition(int index) const;
    // Moves the cabin to RealPos and highlights the door zone that holds it.
    void moveCabin();
    // Everything of the shaft in image (the shaft layer's size), the rope
    // reaching down to row RopeBottom.
    void paintShaftInto(QImage& image, int RopeBottom);
    // The rope's column in the shaft layer, and its lowest row for the cabin's
    // current offset.
    int ropeX() const;
    int ropeBottom() const;
    // Draws the rope down to the cabin's new offset by changing only the rows
    // between the old and the new end.
    void moveRope();
    void paintVeil();
    void changeWidth(int delta);
    void changeHeight(int delta);
    void setBaseFloorScale();
    // Locks or boxes the buttons of one door for the floors of Mask.
    void setButtonFlags(int Door, bool CarCalls, quint64 Mask, void (TButtonLayer::*Set)(bool));
    // The row of a floor line for a floor position as the list holds it.
    int floorRow(const QString& Position) const;
    // Puts every floor's buttons on the floor's row.
    void placeButtons();
    // The first button of a column, on this floor, draws the column.
    void paintButtonColumns(QImage& image, QPainter& painter, int Floor, std::array<bool, ButtonColumns>& ColumnsDrawn);
    // Whether the shaft and the floors wait until the picture is shown or drawn.
    bool drawsLater() const;
    // The shaft's bitmap at its current size.
    void makeShaftBitmap();
    // Pictures alike in size, look and floors draw the same shaft and floors:
    // each drawing is shared while any picture shows it, under a key of
    // everything that goes into it.
    static SharedDrawings<QByteArray>& sharedDrawings();
    QByteArray shaftKey(int RopeBottom) const;
    // The shaft with the rope down to row RopeBottom, as alike pictures share it.
    SharedDrawing sharedShaft(int RopeBottom);
    QByteArray floorsKey(const QFont& Font) const;
    // The dotted guide line of a button column and its door label above and below.
    void paintButtonColumn(QImage& image, QPainter& painter, int Column);
    bool pressButton(QMouseEvent* event);

    // Geometry
    int m_spaceLeft = 10;
    int m_spaceRight = 10;
    int m_spaceTop = 50;
    int m_spaceBottom = 50;
    int m_zoomLevel = 2;
    TColor32 m_colorShaft = 0xFFFFFFFFu;
    TColor32 m_colorRope = 0xFF7F7F7Fu;
    TColor32 m_colorBG = 0xFFBFBFBFu;
    TColor32 m_colorFloorLine = 0xFF7F7F7Fu;
    TColor32 m_colorBaseFloor = 0xFF00007Fu;
    int m_raiseShaft = -50;
    TColor32 m_colorShaftEx = 0xFFFFFFFFu;
    bool m_floorLineThick = false;
    std::unique_ptr<TFloorTextOpt> m_floorTextOpt;
    TElevatorStyle m_style = TElevatorStyle::stNone;

    // Scale
    int m_fixedFloors = 0;
    int m_fixedFloorZero = 0;
    double m_floorFactor = 1.0;
    int m_realDeadBottom = 0;
    int m_realDeadTop = 0;
    int m_maxEtagePos = 0;
    int m_maxEtageIndex = 0;
    int m_maxEGPos = 0;
    int m_maxEGIndex = 0;
    int m_maxShiftPos = 0;
    int m_maxShiftIndex = 0;
    int m_maxEtagePosShifted = 0;
    TShowMode m_showMode = TShowMode::smNormal;

    // Zones
    bool m_viewFloorPos = false;
    bool m_viewShaftEx = false;
    bool m_viewShaftExAuto = false;
    bool m_showAlwaysES = false;
    QString m_onMouseDown;
    std::array<ShaftZone, ZoneKinds> m_zones;

    TColor32 m_defaultBGSingle = 0xFFCFCFCFu;
    TColor32 m_defaultBGGroupFirst = 0xFFA8A8A8u;
    TColor32 m_defaultBGGroup = 0xFFA8A8A8u;
    TColor32 m_defaultBGGroupLast = 0xFFA8A8A8u;

    // Cabin and buttons
    TCabinStates m_cabinState;
    bool m_animatedDoors = true;
    int m_animatedInterval = 100;
    QPointer<TCabinBitmapList> m_cabinBitmaps;
    // Door timers A, B, C while doors animate, and each door's current frame.
    std::array<QTimer*, 3> m_doorTimers{};
    std::array<int, 3> m_doorFrames{};
    int m_cabinAlpha = 255;
    QPointer<TBitmap32List> m_buttonBitmaps;
    std::unique_ptr<TButtonOpt> m_buttonOpt;

    // Derived by Resize()
    int m_shaftWidth = 0;
    int m_margin = 0;
    int m_shaftHeight = 0;
    int m_topY = 0;
    int m_bottomY = 0;
    int m_halfCabin = 0;
    double m_fixedSpacing = 0;
    int m_offset = 0;
    // The floor positions as read from RealPosFloor last, and whether all were
    // numbers.
    mutable QStringList m_positionsRead;
    mutable QList<int> m_positions;
    mutable bool m_positionsNumeric = true;
    // The lowest rope row the shaft layer shows, and the shaft without the rope
    // and with it down to the bottom, taken when the cabin first moves after the
    // shaft was painted; a moving cabin takes the rows between from them.
    int m_ropeBottom = 0;
    QImage m_shaftWithoutRope;
    QImage m_shaftWithRope;

    BitmapLayer* m_shaftLayer = nullptr;
    Veil* m_veilLayer = nullptr;
    BitmapLayer* m_cabinLayer = nullptr;
    TTextLayer* m_eazLayer = nullptr;
    TTextLayer* m_statusLayer = nullptr;
    TTextLayer* m_shkLayer = nullptr;

    bool m_floorTold = true;
    bool m_stateTold = true;
    bool m_loading = false;
    bool m_destroying = false;
    bool m_resizing = false;
    int m_drawingHeld = 0;
    bool m_resizeAsked = false;
    bool m_shaftAsked = false;
    bool m_floorsAsked = false;
    // A picture that is not shown is mostly still on its way to the size its
    // view gives it: the shaft and the floors wait until it is shown or drawn.
    bool m_shaftDeferred = false;
    bool m_floorsDeferred = false;
    bool m_catchingUp = false;
};

} // namespace client
