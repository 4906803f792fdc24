/*
 * Shows a colour drop-down whose item data holds each colour's value: item 0 is the custom item,
 * and the named colours follow with drawn swatches. SetSelected selects a matching named item or
 * stores the value on the custom item, and always emits colorChanged; user activations go through
 * itemActivated, which asks the chooser for the custom item.
 */
#include "client/views/ColorComboBox.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

#include "client/visual/Color32.h"
#include "client/visual/QtDialogs.h"

namespace client {

namespace {

// The colours offered by name, in the order the list shows them.
constexpr TColor NamedColors[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

constexpr int CustomIndex = 0;

QIcon swatch(TColor color)
{
    QPixmap picture(16, 12);
    picture.fill(toQColor(color));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    // The outline is drawn one pixel in on the right and bottom, because drawRect on the full rect
    // would put those edges outside the 16x12 picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return QIcon(picture);
}

QString displayName(TColor color)
{
    QString name = colorToIdent(color);
    if (name.startsWith(QLatin1String("cl")))
        name.remove(0, 2);
    return name;
}

TColor colorAt(const QComboBox* box, int index)
{
    return TColor(box->itemData(index).toInt());
}

} // namespace

ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent)
{
    addItem(swatch(clBlack), tr("Custom..."), int(clBlack.value()));
    for (TColor color : NamedColors)
        addItem(swatch(color), displayName(color), int(color.value()));
    // Index 1 is the first named colour; only activated, which Qt emits for user choices, reaches
    // itemActivated, so this sets no m_selected and emits nothing.
    setCurrentIndex(1);
    setMaxVisibleItems(count());
    connect(this, &QComboBox::activated, this, &ColorComboBox::itemActivated);
}

std::optional<TColor> ColorComboBox::AskPlatform(QWidget* Parent, TColor Initial)
{
    const QColor chosen = QtDialogs::getColor(toQColor(Initial), Parent);
    if (!chosen.isValid())
        return std::nullopt;
    return toWinColor(fromRgb(chosen.rgb()));
}

void ColorComboBox::SetSelected(TColor Value)
{
    int index = -1;
    // The custom item is skipped, so a value equal to a named colour always selects that name,
    // even after it was chosen through the custom item.
    for (int i = CustomIndex + 1; i < count() && index < 0; ++i) {
        if (colorAt(this, i) == Value)
            index = i;
    }
    if (index < 0) {
        setCustomColor(Value);
        index = CustomIndex;
    }
    setCurrentIndex(index);
    m_selected = Value;
    emit colorChanged(Value);
}

void ColorComboBox::itemActivated(int index)
{
    if (index != CustomIndex) {
        SetSelected(colorAt(this, index));
        return;
    }
    // Without a chooser the custom item acts as a cancelled choice.
    const std::optional<TColor> chosen = m_chooser ? m_chooser(this, m_selected) : std::nullopt;
    if (!chosen) {
        // A cancelled choice leaves the colour that was shown before.
        const QSignalBlocker quiet(this);
        // The blocker keeps the restore from announcing an unchanged colour, and reselecting moves
        // the list off the custom item when the earlier colour was named.
        SetSelected(m_selected);
        return;
    }
    setCustomColor(*chosen);
    SetSelected(*chosen);
}

void ColorComboBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        setItemText(CustomIndex, customText());
    QComboBox::changeEvent(event);
}

QString ColorComboBox::customText() const
{
    QString text = tr("Custom...");
    if (m_hasCustom)
        text += QLatin1Char(' ') + toQColor(colorAt(this, CustomIndex)).name(QColor::HexRgb).toUpper();
    return text;
}

void ColorComboBox::setCustomColor(TColor color)
{
    setItemIcon(CustomIndex, swatch(color));
    setItemData(CustomIndex, int(color.value()));
    // The flag is set before customText so the new value's hex form appears in the item text.
    m_hasCustom = true;
    setItemText(CustomIndex, customText());
}

} // namespace client
