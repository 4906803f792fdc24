#pragma once

#include <array>
#include <functional>

#include <QPointF>
#include <QRect>
#include <QString>

#include "client/core/MonitorPictureDetails.h"
#include "client/core/MonitorPictures.h"
#include "client/visual/LayeredImage.h"
#include "client/visual/PictureFont.h"
#include "client/visual/PublishedProperties.h"
#include "client/visual/Veil.h"

class QKeyEvent;
class QMouseEvent;

namespace client {

class TVktKeypadImage;

using TCommandEvent = std::function<void(TVktKeypadImage* Sender, int LiftId, TKeyPadKeys Keys)>;

// The service keypad of a lift controller as a picture: its 4 x 20 character
// display shows what the server sends, and its nine keys, clicked or typed on the
// PC keyboard, are reported through OnCommand. The picture keeps its aspect
// ratio inside the control; keys, display and veil are layers placed in picture
// pixels and scaled with it.
class TVktKeypadImage : public LayeredImage, public AbstractKeypadImage, public AbstractKeypadDisplay, public Persistent
{
    Q_OBJECT
public:
    static constexpr int Rows = 4;
    static constexpr int Columns = 20;
    static constexpr int Cells = Rows * Columns;
    static constexpr int KeyCount = 9;

    // Key indexes: the six keys of the controller, then the three that report a
    // character of their own.
    enum Key { KeyUp, KeyDown, KeyLeft, KeyRight, KeyShift, KeyEnter, KeyZero, KeyOne, KeyComma };

    // Where display and keys sit on the picture, in its pixels; right and bottom
    // lie just outside.
    struct Area
    {
        int left;
        int top;
        int right;
        int bottom;

        constexpr QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    };
    static constexpr QSize PictureSize{432, 538};
    static constexpr Area DisplayArea{30, 30, 388, 148};
    static constexpr QSize DisplayBitmapSize{358, 113};
    static constexpr std::array<Area, KeyCount> KeyAreas{{
        {175, 250, 250, 330}, // up
        {175, 411, 250, 490}, // down
        {93, 331, 174, 410},  // left
        {255, 331, 335, 410}, // right
        {93, 411, 174, 490},  // shift
        {175, 331, 250, 410}, // enter
        {26, 196, 112, 230},  // "0"
        {26, 230, 112, 268},  // "1"
        {26, 271, 112, 305},  // ","
    }};

    explicit TVktKeypadImage(QWidget* parent = nullptr);
    ~TVktKeypadImage() override;

    // --- AbstractKeypadImage, AbstractKeypadDisplay
    QObject* imageObject() override { return this; }
    int LiftId() const override { return m_liftId; }
    void SetLiftId(int Value) { m_liftId = Value; }
    bool ProcessData() const override { return m_processData; }
    void SetProcessData(bool Value) override { m_processData = Value; }
    // Two hex digits per cell, cells From..To counted row by row; a pair that is
    // no number, or is missing, gives a blank. Cells past the display are left out.
    void SetDisplayChars(int From, int To, const QString& Hex) override;
    void SetOverlayChars(int From, int To, const QString& Hex) override;

    // --- Published
    bool BackLight() const { return m_backLight; }
    void SetBackLight(bool Value);
    bool Enabled() const { return m_enabled; }
    // Off: a grey veil over the whole picture, which then takes no input.
    void SetEnabled(bool Value);
    PictureFont Font() const { return m_font; }
    void SetFont(const PictureFont& Value);
    // A line holds exactly 20 characters: longer texts are cut, shorter ones
    // padded with blanks. Index 0..3.
    QString Line(int Index) const;
    void SetLine(int Index, const QString& Text);
    // The overlay lines are drawn over the lines; the cursor lives there.
    QString OvLine(int Index) const;
    void SetOvLine(int Index, const QString& Text);

    TCommandEvent OnCommand;

    // --- Keys
    bool KeyPressed(int Index) const;
    void SetKeyPressed(int Index, bool Pressed);
    // True while shift was switched on with the mouse.
    bool ShiftLock() const { return m_shiftLock; }
    // Adds the pressed controller keys to Keys; true when one of them other than
    // shift is pressed. "0", "1" and "," are no part of it.
    bool GetKeys(TKeyPadKeys& Keys) const;

    // --- Layers
    BitmapLayer* DisplayLayer() const { return m_displayLayer; }
    BitmapLayer* KeyLayer(int Index) const;
    BitmapLayer* VeilLayer() const { return m_veilLayer; }
    // A point of the control in picture pixels.
    QPointF PicturePoint(const QPointF& ControlPoint) const;
    // The key under a point of the picture; -1 for none.
    int KeyAt(const QPointF& PicturePoint) const;

    // After the properties were read: the display takes the kept font and is drawn.
    void Loaded();

    QList<PropertyInfo> publishedProperties() override;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void Resized() override;

private:
    void setChars(std::array<QString, Rows>& lines, int from, int to, const QString& hex);
    void drawDisplay();
    void report(TKeyPadKeys keys);
    // Releases up, down, enter, left and right where Keys holds them.
    void releaseReported(TKeyPadKeys keys);

    int m_liftId = 0;
    bool m_processData = false;
    bool m_backLight = false;
    bool m_enabled = true;
    PictureFont m_font;
    std::array<QString, Rows> m_lines;
    std::array<QString, Rows> m_ovLines;
    std::array<bool, KeyCount> m_pressed{};
    bool m_shiftLock = false;
    BitmapLayer* m_displayLayer = nullptr;
    std::array<BitmapLayer*, KeyCount> m_keyLayers{};
    Veil* m_veilLayer = nullptr;
};

} // namespace client
