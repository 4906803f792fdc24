/*
 * Shows a controller keypad as a photograph with a character display, key highlights and a grey
 * veil drawn as layers over it. Display text arrives as hex pairs or whole lines into two grids of
 * Rows lines of Columns characters, a main one and an overlay, and every change redraws the
 * display layer from both. Presses by mouse or keyboard mark keys pressed and highlight them. On
 * release the pressed keys are gathered into a controller key set and passed to OnCommand with the
 * lift id, and the reported keys are then let go. Resized maps each key and display area from
 * picture coordinates onto the drawn picture.
 */
#include "client/visual/TVktKeypadImage.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "client/core/ClientLog.h"
#include "client/visual/SkyvaneFonts.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

// The photograph of the keypad, as the program carries it.
constexpr char PictureResource[] = ":/JPG/KEYPADIMAGE";

constexpr QRgb KeyHighlight = 0x7FFF0000u;
constexpr QRgb KeyClear = 0x00000000u;
constexpr QRgb VeilGrey = 0xFF7F7F7Fu;
constexpr int VeilAlpha = 175;
constexpr QRgb DisplayLit = 0xA000FF00u;
constexpr QRgb DisplayDark = 0x3000FF00u;
constexpr QRgb DisplayInk = 0xFF000000u;
constexpr int DisplayLeft = 7;
constexpr int DisplayTop = 5;
constexpr int DisplayRowHeight = 25;

// Every line of both grids starts as this, so each is exactly Columns characters long and its
// cells can be written by index.
const QString BlankLine(TVktKeypadImage::Columns, QLatin1Char(' '));

// Cuts longer text and pads shorter text with blanks, so a line stays exactly Columns characters
// long.
QString fitted(const QString& text)
{
    return text.left(TVktKeypadImage::Columns).leftJustified(TVktKeypadImage::Columns, QLatin1Char(' '));
}

// True for an empty line too; drawDisplay draws nothing for such lines.
bool isBlank(const QString& line)
{
    return std::all_of(line.begin(), line.end(), [](QChar c) { return c == QLatin1Char(' '); });
}

// The character a pair of hex digits at At of Hex stands for; a blank for a pair
// that is no number or is missing.
QChar cellOf(const QString& hex, qsizetype at)
{
    if (at < 0 || at + 2 > hex.size())
        return QLatin1Char(' ');
    const int high = hexDigitValue(hex.at(at).unicode());
    const int low = hexDigitValue(hex.at(at + 1).unicode());
    if (high < 0 || low < 0)
        return QLatin1Char(' ');
    // For "4A" the digits give 4 and 10, so the cell holds 4 * 16 + 10 = 74.
    return QChar(char16_t(high * 16 + low));
}

// The keypad key a PC key stands for; -1 for none. The numeric block counts only
// with its own keys, not with the digits of the main block.
int keyOf(const QKeyEvent* event)
{
    // Set only for keys from the numeric block, which is what lets its digits stand for keypad
    // keys.
    const bool numeric = event->modifiers().testFlag(Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return TVktKeypadImage::KeyEnter;
    case Qt::Key_Shift:
    case Qt::Key_End:
    case Qt::Key_Insert:
        return TVktKeypadImage::KeyShift;
    case Qt::Key_Left:
        return TVktKeypadImage::KeyLeft;
    case Qt::Key_Up:
        return TVktKeypadImage::KeyUp;
    case Qt::Key_Right:
        return TVktKeypadImage::KeyRight;
    case Qt::Key_Down:
        return TVktKeypadImage::KeyDown;
    case Qt::Key_5:
        return numeric ? TVktKeypadImage::KeyEnter : -1;
    case Qt::Key_0:
    case Qt::Key_1:
        return numeric ? TVktKeypadImage::KeyShift : -1;
    case Qt::Key_4:
        return numeric ? TVktKeypadImage::KeyLeft : -1;
    case Qt::Key_8:
        return numeric ? TVktKeypadImage::KeyUp : -1;
    case Qt::Key_6:
        return numeric ? TVktKeypadImage::KeyRight : -1;
    case Qt::Key_2:
        return numeric ? TVktKeypadImage::KeyDown : -1;
    default:
        return -1;
    }
}

// The controller key of each of the first six key indexes.
constexpr TKeyPadKey ControllerKeys[] = {TKeyPadKey::kpUp,    TKeyPadKey::kpDown,  TKeyPadKey::kpLeft,
                                         TKeyPadKey::kpRight, TKeyPadKey::kpShift, TKeyPadKey::kpEnter};

} // namespace

TVktKeypadImage::TVktKeypadImage(QWidget* parent) : LayeredImage(parent)
{
    QImage picture(QString::fromLatin1(PictureResource), "JPG");
    if (picture.isNull()) {
        // Without the image plugin the keys still work on a plain face.
        qCWarning(lcClientVisual) << "keypad picture could not be decoded:" << PictureResource;
        picture = QImage(PictureSize, QImage::Format_ARGB32);
        picture.fill(VeilGrey);
    }
    bitmap() = picture.convertToFormat(QImage::Format_ARGB32);
    bitmapChanged();
    setScaleMode(TScaleMode::smResize);
    setSmoothScaling(true);
    setFocusPolicy(Qt::StrongFocus);

    m_font.Name = QString::fromLatin1(SkyvaneFonts::KeypadFamily);
    m_font.Style = PictureFont::fsBold;
    m_font.SetSize(22);
    m_font.Charset = 0;
    // Starting from blank lines keeps every row Columns wide, which setChars relies on when it
    // writes cells by index.
    m_lines.fill(BlankLine);
    m_ovLines.fill(BlankLine);

    // The display layer must exist before the first drawDisplay, which draws straight into its
    // bitmap; the constructor calls that only at its end.
    m_displayLayer = addLayer<BitmapLayer>();
    m_displayLayer->setBitmapSize(DisplayBitmapSize);
    m_displayLayer->setMouseEvents(false);
    // The cursor's underscore is one pixel thin: a shrunk display would lose it
    // between the rows a nearest-pixel stretch keeps.
    m_displayLayer->setSmoothScaling(true);
    // Each key gets its own layer, tagged with its index and sized to its area in picture pixels,
    // so SetKeyPressed can fill just that key.
    for (int i = 0; i < KeyCount; ++i) {
        BitmapLayer* key = addLayer<BitmapLayer>();
        key->setTag(i);
        key->setBitmapSize(KeyAreas[size_t(i)].rect().size());
        m_keyLayers[size_t(i)] = key;
    }
    // The veil spans the whole picture; SetEnabled fills and shows it when disabling and lifts it
    // when enabling.
    m_veilLayer = addLayer<Veil>(VeilAlpha);
    m_veilLayer->setBitmapSize(PictureSize);

    resize(PictureSize);
    drawDisplay();
}

TVktKeypadImage::~TVktKeypadImage() = default;

// --- Display -------------------------------------------------------------------------

void TVktKeypadImage::SetDisplayChars(int From, int To, const QString& Hex)
{
    setChars(m_lines, From, To, Hex);
}

void TVktKeypadImage::SetOverlayChars(int From, int To, const QString& Hex)
{
    setChars(m_ovLines, From, To, Hex);
}

void TVktKeypadImage::setChars(std::array<QString, Rows>& lines, int from, int to, const QString& hex)
{
    // A negative From changes nothing and does not redraw. Cell p takes the hex pair at (p - From)
    // * 2, so From 3 and To 5 read positions 0, 2 and 4; p = Columns + 2 lands in row 1, column 2,
    // and a pair missing from Hex leaves a blank.
    if (from < 0)
        return;
    // The display ends the loop, whatever To says.
    for (int p = from; p <= to && p / Columns < Rows; ++p)
        lines[size_t(p / Columns)][p % Columns] = cellOf(hex, qsizetype(p - from) * 2);
    drawDisplay();
}

void TVktKeypadImage::SetBackLight(bool Value)
{
    m_backLight = Value;
    drawDisplay();
}

void TVktKeypadImage::SetFont(const PictureFont& Value)
{
    m_font = Value;
    m_font.Charset = 0;
    drawDisplay();
}

QString TVktKeypadImage::Line(int Index) const
{
    return Index >= 0 && Index < Rows ? m_lines[size_t(Index)] : QString();
}

void TVktKeypadImage::SetLine(int Index, const QString& Text)
{
    if (Index < 0 || Index >= Rows)
        return;
    m_lines[size_t(Index)] = fitted(Text);
    drawDisplay();
}

QString TVktKeypadImage::OvLine(int Index) const
{
    return Index >= 0 && Index < Rows ? m_ovLines[size_t(Index)] : QString();
}

void TVktKeypadImage::SetOvLine(int Index, const QString& Text)
{
    if (Index < 0 || Index >= Rows)
        return;
    m_ovLines[size_t(Index)] = fitted(Text);
    drawDisplay();
}

void TVktKeypadImage::Loaded()
{
    drawDisplay();
}

void TVktKeypadImage::drawDisplay()
{
    QImage& display = m_displayLayer->bitmap();
    // The whole display is filled first, so nothing of the previous drawing survives.
    display.fill(m_backLight ? DisplayLit : DisplayDark);
    QFont font = m_font.toQFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    QPainter painter(&display);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(DisplayInk));
    // Blank lines are not drawn at all, so an all-blank overlay line leaves the main line of its
    // row showing.
    const auto draw = [&](const QString& line, int row) {
        if (isBlank(line))
            return;
        // The controller's arrows: its font keeps them at $9B and $8B, where the
        // display codes "~" and $7F land.
        QString codes = line;
        for (QChar& c : codes) {
            if (c == QLatin1Char('~'))
                c = QChar(char16_t(0x9B));
            else if (c == QChar(char16_t(0x7F)))
                c = QChar(char16_t(0x8B));
        }
        // toLatin1 turns any character above 0xFF into '?', and the bytes are then read through
        // StringToWideCP with code page 1252.
        const QString text = StringToWideCP(codes.toLatin1(), 1252);
        // The baseline of row r sits at 25 * r + 5 + ascent, so row 1 starts its ascent 30 pixels
        // down.
        painter.drawText(QPoint(DisplayLeft, DisplayRowHeight * row + DisplayTop + metrics.ascent()),
                         SkyvaneFonts::DisplayText(text, m_font.Name));
    };
    // Each row's overlay line is drawn after its main line, on top of it.
    for (int i = 0; i < Rows; ++i) {
        draw(m_lines[size_t(i)], i);
        draw(m_ovLines[size_t(i)], i);
    }
    painter.end();
    update();
}

// --- Enabled -------------------------------------------------------------------------

void TVktKeypadImage::SetEnabled(bool Value)
{
    m_enabled = Value;
    setEnabled(Value);
    if (Value) {
        m_veilLayer->lift();
        return;
    }
    // The veil is refilled at every disable before it covers the picture.
    m_veilLayer->bitmap().fill(VeilGrey);
    m_veilLayer->cover();
    update();
}

// --- Keys ----------------------------------------------------------------------------

bool TVktKeypadImage::KeyPressed(int Index) const
{
    return Index >= 0 && Index < KeyCount && m_pressed[size_t(Index)];
}

void TVktKeypadImage::SetKeyPressed(int Index, bool Pressed)
{
    if (Index < 0 || Index >= KeyCount)
        return;
    m_pressed[size_t(Index)] = Pressed;
    // The fill covers the key's whole layer, so a release clears the highlight completely.
    m_keyLayers[size_t(Index)]->bitmap().fill(Pressed ? KeyHighlight : KeyClear);
    update();
}

bool TVktKeypadImage::GetKeys(TKeyPadKeys& Keys) const
{
    bool any = false;
    // Only the first six indexes map to controller keys. Shift alone gives nothing to report: with
    // only Shift pressed, Keys gets kpShift but the result stays false.
    for (int i = 0; i <= KeyEnter; ++i) {
        if (!m_pressed[size_t(i)])
            continue;
        Keys |= ControllerKeys[i];
        any = any || i != KeyShift;
    }
    return any;
}

void TVktKeypadImage::report(TKeyPadKeys keys)
{
    // Without OnCommand set, reports go nowhere, but callers still let go of the keys afterwards.
    if (OnCommand)
        OnCommand(this, m_liftId, keys);
}

void TVktKeypadImage::releaseReported(TKeyPadKeys keys)
{
    // Shift is left out, so it stays pressed through a report and is let go only by the callers'
    // own rules.
    for (int i : {KeyUp, KeyDown, KeyEnter, KeyLeft, KeyRight}) {
        if (keys.testFlag(ControllerKeys[i]))
            SetKeyPressed(i, false);
    }
}

bool TVktKeypadImage::event(QEvent* event)
{
    // Return and the arrows belong to the keypad while it has the focus, not to a
    // window's default button or shortcuts.
    if (event->type() == QEvent::ShortcutOverride && keyOf(static_cast<QKeyEvent*>(event)) >= 0) {
        event->accept();
        return true;
    }
    return LayeredImage::event(event);
}

void TVktKeypadImage::keyPressEvent(QKeyEvent* event)
{
    const int key = keyOf(event);
    if (key < 0) {
        LayeredImage::keyPressEvent(event);
        return;
    }
    event->accept();
    SetKeyPressed(key, true);
}

void TVktKeypadImage::keyReleaseEvent(QKeyEvent* event)
{
    const int key = keyOf(event);
    // A held key repeats its release with every repeated press; it is let go once.
    if (event->isAutoRepeat()) {
        if (key >= 0)
            event->accept();
        else
            LayeredImage::keyReleaseEvent(event);
        return;
    }
    LayeredImage::keyReleaseEvent(event);
    if (key >= 0)
        event->accept();
    // Keys starts empty and collects every pressed controller key; releaseReported runs even when
    // nothing was reported, letting go of no more than Keys holds.
    TKeyPadKeys keys;
    if (GetKeys(keys))
        report(keys);
    releaseReported(keys);
    // A keyboard Shift is let go on its release unless a mouse click has locked it down.
    if (key == KeyShift && !m_shiftLock)
        SetKeyPressed(KeyShift, false);
}

// --- Mouse ---------------------------------------------------------------------------

QPointF TVktKeypadImage::PicturePoint(const QPointF& ControlPoint) const
{
    const QRect drawn = bitmapRect();
    if (drawn.isEmpty())
        return QPointF(-1, -1);
    // With the picture drawn from x 10 over 200 pixels and PictureSize 400 wide, x 60 becomes (60
    // - 10) * 400 / 200 = 100. An empty drawn rect gives (-1, -1) instead of dividing by zero.
    return QPointF((ControlPoint.x() - drawn.left()) * PictureSize.width() / drawn.width(),
                   (ControlPoint.y() - drawn.top()) * PictureSize.height() / drawn.height());
}

int TVktKeypadImage::KeyAt(const QPointF& PicturePoint) const
{
    // Areas are half-open, right and bottom excluded, and the first area holding the point wins.
    for (int i = 0; i < KeyCount; ++i) {
        const Area& area = KeyAreas[size_t(i)];
        if (PicturePoint.x() >= area.left && PicturePoint.x() < area.right && PicturePoint.y() >= area.top &&
            PicturePoint.y() < area.bottom)
            return i;
    }
    return -1;
}

void TVktKeypadImage::mousePressEvent(QMouseEvent* event)
{
    const int key = KeyAt(PicturePoint(event->position()));
    if (key < 0) {
        LayeredImage::mousePressEvent(event);
        return;
    }
    event->accept();
    if (key == KeyShift) {
        // A click on Shift toggles it and the lock follows its new state, so a second click both
        // releases and unlocks it.
        SetKeyPressed(KeyShift, !m_pressed[KeyShift]);
        m_shiftLock = m_pressed[KeyShift];
    } else {
        SetKeyPressed(key, true);
    }
}

void TVktKeypadImage::mouseReleaseEvent(QMouseEvent* event)
{
    const int key = KeyAt(PicturePoint(event->position()));
    if (key == KeyZero || key == KeyOne || key == KeyComma) {
        // These keys report their character's code as the key set.
        const int code = key == KeyZero ? '0' : key == KeyOne ? '1' : ',';
        // These keys bypass GetKeys: they are reported and let go on their own, whatever else is
        // pressed.
        report(TKeyPadKeys::fromInt(code));
        SetKeyPressed(key, false);
    } else {
        TKeyPadKeys keys;
        if (GetKeys(keys))
            report(keys);
        releaseReported(keys);
    }
    // Releases off every key, or with another button, still reach the base class after any
    // reporting above.
    if (key < 0 || event->button() != Qt::LeftButton)
        LayeredImage::mouseReleaseEvent(event);
    else
        event->accept();
}

// --- Layout --------------------------------------------------------------------------

void TVktKeypadImage::Resized()
{
    const QRect drawn = bitmapRect();
    const double sx = drawn.width() / double(PictureSize.width());
    const double sy = drawn.height() / double(PictureSize.height());
    // Both corners are scaled and rounded separately and the size taken from their difference, so
    // areas sharing an edge in the picture still share it on screen: with sx 1.5, an area from 3
    // to 10 runs from 5 to 15, width 10.
    const auto place = [&](const Area& area) {
        const QPoint topLeft(drawn.left() + int(std::lround(area.left * sx)),
                             drawn.top() + int(std::lround(area.top * sy)));
        const QPoint end(drawn.left() + int(std::lround(area.right * sx)),
                         drawn.top() + int(std::lround(area.bottom * sy)));
        return QRect(topLeft, QSize(end.x() - topLeft.x(), end.y() - topLeft.y()));
    };
    m_displayLayer->setLocation(place(DisplayArea));
    for (int i = 0; i < KeyCount; ++i)
        m_keyLayers[size_t(i)]->setLocation(place(KeyAreas[size_t(i)]));
    // The veil spans exactly the drawn picture, not the whole widget.
    m_veilLayer->setLocation(drawn);
}

BitmapLayer* TVktKeypadImage::KeyLayer(int Index) const
{
    return Index >= 0 && Index < KeyCount ? m_keyLayers[size_t(Index)] : nullptr;
}

// --- Published -----------------------------------------------------------------------

QList<PropertyInfo> TVktKeypadImage::publishedProperties()
{
    using namespace Published;
    // Enabled is wrapped in neverStored, with true given as its default; the rest are plain
    // properties bound to their setters.
    QList<PropertyInfo> list{
        boolean(
            QStringLiteral("BackLight"), [this] { return m_backLight; }, [this](bool v) { SetBackLight(v); }),
        neverStored(boolean(
            QStringLiteral("Enabled"), [this] { return m_enabled; }, [this](bool v) { SetEnabled(v); }, true)),
        Published::font(
            QStringLiteral("Font"), [this] { return m_font; }, [this](const PictureFont& v) { SetFont(v); }),
        integer(
            QStringLiteral("LiftId"), [this] { return m_liftId; }, [this](int v) { SetLiftId(v); }),
    };
    // One property per row, named Line0, Line1 and so on, each bound to its row through the
    // captured i; the OvLine set follows the same pattern.
    for (int i = 0; i < Rows; ++i)
        list << string(
            QStringLiteral("Line%1").arg(i), [this, i] { return Line(i); },
            [this, i](const QString& v) { SetLine(i, v); });
    for (int i = 0; i < Rows; ++i)
        list << string(
            QStringLiteral("OvLine%1").arg(i), [this, i] { return OvLine(i); },
            [this, i](const QString& v) { SetOvLine(i, v); });
    list << boolean(
        QStringLiteral("ProcessData"), [this] { return m_processData; }, [this](bool v) { SetProcessData(v); });
    return list;
}

} // namespace client
