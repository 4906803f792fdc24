/*
 * Holds one lift picture's button column positions, auto-layout switches and door labels, plus a
 * 64 by 8 table of the call-button layers made for it. Each setter stores its value and asks the
 * picture to repaint its floors. The auto switches only take effect through AutoLayout, which
 * rewrites the positions, the picture's side margins and the floor-name font size. BuildButtons
 * frees every layer through the picture and adds new ones from one configuration word per floor.
 * With a null picture, setters only store and nothing is built or laid out.
 */
#include "client/visual/TButtonOpt.h"

#include <algorithm>
#include <optional>

#include "client/visual/TButtonLayer.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TFloorTextOpt.h"

namespace client {

namespace {

// Low bits of a floor's word; the landing-call kind sits in the upper 16 bits, read in
// BuildButtons.
constexpr quint32 DoorA = 0x01;
constexpr quint32 DoorB = 0x02;
constexpr quint32 NoCarCall = 0x10;

// A configuration word: decimal, or hexadecimal behind '$'; nothing for a line
// that is empty or no 32-bit number.
std::optional<quint32> configWord(const QString& line)
{
    const QString text = line.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (text.startsWith(QLatin1Char('$'))) {
        // Hex covers the full 32 bits: "$40003" gives 0x40003.
        const quint32 value = text.mid(1).toUInt(&ok, 16);
        return ok ? std::optional<quint32>(value) : std::nullopt;
    }
    // Decimal is read as a signed int and then cast, so "-1" gives 0xFFFFFFFF, while a decimal
    // above INT_MAX fails and yields nothing.
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<quint32>(quint32(value)) : std::nullopt;
}

} // namespace

TButtonOpt::TButtonOpt(TElevatorImage* picture) : m_picture(picture) {}

// The picture owns the layers and frees them itself when it goes.
TButtonOpt::~TButtonOpt() = default;

// With no picture, the setters below only store their values.
void TButtonOpt::repaint()
{
    if (m_picture)
        m_picture->PaintFloors();
}

void TButtonOpt::SetIDRPosShaft(bool Value)
{
    m_idrPosShaft = Value;
    repaint();
}

void TButtonOpt::SetADRPosShaft(bool Value)
{
    m_adrPosShaft = Value;
    repaint();
}

void TButtonOpt::setPosition(Column column, int value)
{
    m_pos[column] = value;
    repaint();
}

void TButtonOpt::SetTextDoorA(const QString& Value)
{
    m_textDoorA = Value;
    repaint();
}

void TButtonOpt::SetTextDoorB(const QString& Value)
{
    m_textDoorB = Value;
    repaint();
}

// Turning AutoSize off keeps the positions the last layout wrote.
void TButtonOpt::SetAutoSize(bool Value)
{
    m_autoSize = Value;
    if (Value)
        AutoLayout();
}

// With AutoSize off, the switch is stored and only takes effect at the next AutoLayout.
void TButtonOpt::setAuto(Column column, bool value)
{
    m_auto[column] = value;
    if (m_autoSize)
        AutoLayout();
}

// Slots follow the header's order; for example, door 1 with btADRDn gives 3 + 2 = 5, the landing
// down B slot.
int TButtonOpt::SlotOf(int Door, TButtonType Kind)
{
    if (Door < 0 || Door > 1)
        return -1;
    switch (Kind) {
    case TButtonType::btIDR:
        return Door;
    case TButtonType::btADRUp:
        return 2 + 2 * Door;
    case TButtonType::btADRDn:
        return 3 + 2 * Door;
    case TButtonType::btAdrUpDown:
        return 6 + Door;
    }
    return -1;
}

TButtonOpt::Column TButtonOpt::ColumnOf(int Slot)
{
    static constexpr Column Columns[SlotsPerFloor] = {ColIDR_A,   ColIDR_B,   ColADR_AUP, ColADR_ADN,
                                                      ColADR_BUP, ColADR_BDN, ColADR_AUP, ColADR_BUP};
    // Slots 6 and 7, the up/down buttons, share the up columns. qBound sends a slot outside 0..7
    // to slot 0 or 7 rather than past the array.
    return Columns[qBound(0, Slot, SlotsPerFloor - 1)];
}

bool TButtonOpt::IsDoorAColumn(Column column)
{
    return column == ColIDR_A || column == ColADR_AUP || column == ColADR_ADN;
}

TButtonLayer* TButtonOpt::Button(int Floor, int Slot) const
{
    if (Floor < 0 || Floor >= MaxFloors || Slot < 0 || Slot >= SlotsPerFloor)
        return nullptr;
    return m_buttons[size_t(Floor)][size_t(Slot)];
}

int TButtonOpt::ButtonCount() const
{
    int count = 0;
    for (const auto& floor : m_buttons)
        for (const TButtonLayer* button : floor)
            count += button ? 1 : 0;
    return count;
}

// Each slot is nulled even when there is no picture, so the table always ends up empty.
void TButtonOpt::freeButtons()
{
    for (auto& floor : m_buttons) {
        for (TButtonLayer*& button : floor) {
            if (button && m_picture)
                m_picture->removeLayer(button);
            button = nullptr;
        }
    }
}

void TButtonOpt::BuildButtons(const QStringList& ButtonConfig)
{
    freeButtons();
    // Without a picture or button artwork the loop never runs, yet repaint still follows.
    TBitmap32List* bitmaps = m_picture ? m_picture->ButtonBitmaps() : nullptr;
    // The table has room for 64 floors; later lines have nowhere to go.
    for (int floor = 0; bitmaps && floor < ButtonConfig.size() && floor < MaxFloors; ++floor) {
        const std::optional<quint32> word = configWord(ButtonConfig[floor]);
        if (!word)
            continue;
        // Example: 0x00040003 gives hi 4, so both up and down, for doors A and B. Bit 4 is clear,
        // so each door also gets a car call: six layers in all. A hi value outside 1..4 adds no
        // landing calls.
        const quint32 hi = *word >> 16;
        const bool up = hi == 2 || hi == 4;
        const bool down = hi == 1 || hi == 4;
        const bool upDown = hi == 3;
        auto& floorSlots = m_buttons[size_t(floor)];
        for (const int door : {0, 1}) {
            // A door whose bit is clear gets nothing, not even its car call.
            if (!(*word & (door == 0 ? DoorA : DoorB)))
                continue;
            if (!(*word & NoCarCall))
                floorSlots[size_t(SlotOf(door, TButtonType::btIDR))] =
                    m_picture->addLayer<TIDRButtonLayer>(bitmaps, floor, door);
            if (up)
                floorSlots[size_t(SlotOf(door, TButtonType::btADRUp))] =
                    m_picture->addLayer<TADRUPButtonLayer>(bitmaps, floor, door);
            if (down)
                floorSlots[size_t(SlotOf(door, TButtonType::btADRDn))] =
                    m_picture->addLayer<TADRDNButtonLayer>(bitmaps, floor, door);
            if (upDown)
                floorSlots[size_t(SlotOf(door, TButtonType::btAdrUpDown))] =
                    m_picture->addLayer<TADRUPDNButtonLayer>(bitmaps, floor, door);
        }
    }
    repaint();
}

int TButtonOpt::ButtonX(int Column) const
{
    if (!m_picture)
        return 0;
    // Column positions come from view files: the sums are taken in 64 bits and
    // kept to what a widget can measure.
    const qint64 s = TElevatorImage::zoomRow(m_picture->ZoomLevel()).buttonSize;
    const qint64 spaceLeft = m_picture->SpaceLeft();
    qint64 x = 0;
    switch (Column) {
    case ColIDR_A:
        // In shaft mode pos is the gap from the button's right edge to the shaft, so with
        // spaceLeft 100, pos 5 and s 20, x is 75. Otherwise pos counts from the picture's left
        // edge.
        x = m_idrPosShaft ? spaceLeft - m_pos[ColIDR_A] - s : m_pos[ColIDR_A];
        break;
    case ColIDR_B:
        // Door B's car calls sit right of the shaft in shaft mode; otherwise pos counts in from
        // the picture's right edge.
        x = m_idrPosShaft ? spaceLeft + m_picture->ShaftWidth() + m_pos[ColIDR_B]
                          : m_picture->width() - m_pos[ColIDR_B] - s;
        break;
    case ColADR_AUP:
    case ColADR_ADN:
    case ColADR_BUP:
    case ColADR_BDN:
        // Landing columns are only ever placed left of the shaft.
        x = m_adrPosShaft ? spaceLeft - m_pos[Column] - s : m_pos[Column];
        break;
    default:
        break;
    }
    // Any other column number leaves x at 0.
    return int(std::clamp<qint64>(x, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void TButtonOpt::AutoLayout()
{
    if (!m_picture)
        return;
    const TElevatorImage::ZoomRow& row = TElevatorImage::zoomRow(m_picture->ZoomLevel());
    const int s = row.buttonSize;
    const int g = row.buttonGap;
    const int r = row.buttonGroupGap;
    const int c2 = row.centreColumnWidth;
    const TFloorTextOpt* names = m_picture->FloorTextOpt();
    // The positions computed below are distances from the shaft, so both flags must be on for
    // ButtonX to read them that way.
    m_idrPosShaft = true;
    m_adrPosShaft = true;

    // Right of the shaft: the car calls of door B, then the centre names.
    int a = g;
    if (m_auto[ColIDR_B]) {
        m_pos[ColIDR_B] = a;
        a += s;
        if (names->ShaftCenterRight())
            a += g;
    }
    if (names->ShaftCenterRight())
        a += c2;

    // Left of the shaft, outwards: car calls of door A, then the landing calls
    // of door B and of door A, each door's pair a gap apart and the groups a
    // wider gap apart.
    int b = g;
    bool newGroup = false;
    bool sameGroup = false;
    if (m_auto[ColIDR_A]) {
        m_pos[ColIDR_A] = b;
        newGroup = true;
        b += s;
    }
    if (m_auto[ColADR_BDN]) {
        if (newGroup) {
            newGroup = false;
            b += r;
        }
        m_pos[ColADR_BDN] = b;
        sameGroup = true;
        b += s;
    }
    if (m_auto[ColADR_BUP]) {
        if (newGroup) {
            b += r;
        } else if (sameGroup) {
            sameGroup = false;
            b += g;
        }
        m_pos[ColADR_BUP] = b;
        newGroup = true;
        b += s;
    }
    if (m_auto[ColADR_ADN]) {
        if (newGroup) {
            newGroup = false;
            b += r;
        } else if (sameGroup) {
            b += g;
        }
        m_pos[ColADR_ADN] = b;
        sameGroup = true;
        b += s;
    }
    if (m_auto[ColADR_AUP]) {
        if (newGroup)
            b += r;
        else if (sameGroup)
            b += g;
        m_pos[ColADR_AUP] = b;
        sameGroup = true;
        b += s;
    }
    // The closing gap is added only while sameGroup is still set by the columns placed above.
    if (sameGroup)
        b += g;
    if (names->ShaftCenterLeft())
        b += c2;

    // Each of these draws the whole picture again; once is enough.
    m_picture->holdDrawing();
    // The font is copied and changed only in size, so the floor names keep the rest of their font.
    PictureFont font = names->Font();
    font.SetSize(row.floorFontSize);
    m_picture->FloorTextOpt()->SetFont(font);
    // Both margins are set before Resize, so Resize sizes the picture with the new ones.
    m_picture->SetSpaceLeft(b);
    m_picture->SetSpaceRight(a);
    m_picture->Resize();
    m_picture->releaseDrawing();
}

void TButtonOpt::Assign(const TButtonOpt& Other)
{
    // Fields are copied directly rather than through the setters, so no repaint or layout runs.
    // The picture pointer and the button table are not copied.
    m_idrPosShaft = Other.m_idrPosShaft;
    m_adrPosShaft = Other.m_adrPosShaft;
    m_pos = Other.m_pos;
    m_auto = Other.m_auto;
    m_textDoorA = Other.m_textDoorA;
    m_textDoorB = Other.m_textDoorB;
    m_autoSize = Other.m_autoSize;
}

QList<PropertyInfo> TButtonOpt::publishedProperties()
{
    using namespace Published;
    // Each setter lambda goes through the same setters, so loading a view file repaints and
    // re-lays out as a direct call would. The lambdas capture this, so the list is usable only
    // while this object lives.
    QList<PropertyInfo> list;
    list << boolean(
                QStringLiteral("IDRPosShaft"), [this] { return m_idrPosShaft; }, [this](bool v) { SetIDRPosShaft(v); })
         << boolean(
                QStringLiteral("ADRPosShaft"), [this] { return m_adrPosShaft; }, [this](bool v) { SetADRPosShaft(v); });
    static const char* const positions[ColumnCount] = {"PosIDR_A",   "PosIDR_B",   "PosADR_AUP",
                                                       "PosADR_ADN", "PosADR_BUP", "PosADR_BDN"};
    for (int column = 0; column < ColumnCount; ++column)
        list << integer(
            QString::fromLatin1(positions[column]), [this, column] { return m_pos[size_t(column)]; },
            [this, column](int v) { setPosition(Column(column), v); });
    list << string(
                QStringLiteral("TextDoorA"), [this] { return m_textDoorA; },
                [this](const QString& v) { SetTextDoorA(v); })
         << string(
                QStringLiteral("TextDoorB"), [this] { return m_textDoorB; },
                [this](const QString& v) { SetTextDoorB(v); })
         << boolean(
                QStringLiteral("AutoSize"), [this] { return m_autoSize; }, [this](bool v) { SetAutoSize(v); });
    // Listed in Column order: A1 is the up and A2 the down column of door A, and likewise B1 and
    // B2 for door B.
    static const char* const autos[ColumnCount] = {"AutoIDRA",  "AutoIDRB",  "AutoADRA1",
                                                   "AutoADRA2", "AutoADRB1", "AutoADRB2"};
    for (int column = 0; column < ColumnCount; ++column)
        list << boolean(
            QString::fromLatin1(autos[column]), [this, column] { return m_auto[size_t(column)]; },
            [this, column](bool v) { setAuto(Column(column), v); });
    return list;
}

} // namespace client
