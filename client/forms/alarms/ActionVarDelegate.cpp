/*
 * The delegate draws each row of the action-variable list as a picture followed by a text, and
 * turns a left click on the picture, or Space or Select, into a call of OnClickCheck without
 * touching the model. The static helpers read everything from the index: a value in IdRole tells a
 * variable from a button, the check state and the id choose the picture, and a button's display
 * text is split at its first ';'. paint, sizeHint and editorEvent all place the picture through
 * PictureRect, so the area that takes a click is the one where the picture is drawn.
 */
#include "client/forms/alarms/ActionVarDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace client {

namespace {

// Pictures are square, PictureSize pixels on each side, placed PictureLeft pixels in from the
// item's left edge.
constexpr int PictureSize = 16;
constexpr int PictureLeft = 3;
// Between the picture and the text.
constexpr int TextGap = 4;

} // namespace

ActionVarDelegate::ActionVarDelegate(const QList<QIcon>& Images, QObject* parent)
    : QStyledItemDelegate(parent), m_images(Images)
{
}

bool ActionVarDelegate::IsVariable(const QModelIndex& Index)
{
    // Any stored id, even 0, marks a variable; only an invalid value in IdRole marks a button.
    return Index.data(IdRole).isValid();
}

int ActionVarDelegate::VariableId(const QModelIndex& Index)
{
    // A button has no id, so this gives 0 for it.
    return Index.data(IdRole).toInt();
}

QString ActionVarDelegate::ShownText(const QModelIndex& Index)
{
    const QString text = Index.data(Qt::DisplayRole).toString();
    if (IsVariable(Index))
        return text;
    // "Open;cmd;x" shows "Open"; a text without ';' is shown whole.
    const qsizetype separator = text.indexOf(QLatin1Char(';'));
    return separator < 0 ? text : text.left(separator);
}

QString ActionVarDelegate::Command(const QModelIndex& Index)
{
    if (IsVariable(Index))
        return QString();
    const QString text = Index.data(Qt::DisplayRole).toString();
    const qsizetype separator = text.indexOf(QLatin1Char(';'));
    // "Open;cmd;x" gives "cmd;x"; a text without ';' gives an empty command.
    return separator < 0 ? QString() : text.mid(separator + 1);
}

ActionVarDelegate::Image ActionVarDelegate::ImageOf(const QModelIndex& Index)
{
    if (!IsVariable(Index))
        return Button;
    // Anything but Checked, whether partly checked or without any check state, shows the picture
    // for off.
    if (Index.data(Qt::CheckStateRole).toInt() != Qt::Checked)
        return VariableOff;
    // Id 0xFFFFF gives VariableOn and 0x100005 gives SignalOn.
    return VariableId(Index) < FirstSignalId ? VariableOn : SignalOn;
}

QRect ActionVarDelegate::PictureRect(const QRect& ItemRect)
{
    // Centred vertically: an item 20 pixels high puts the picture 2 pixels below its top.
    return QRect(ItemRect.left() + PictureLeft, ItemRect.top() + (ItemRect.height() - PictureSize) / 2, PictureSize,
                 PictureSize);
}

void ActionVarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const Image image = ImageOf(index);
    const bool signal = image == SignalOn;
    painter->save();
    // The list's own colour, also behind a disabled item: its picture shows that it is.
    painter->fillRect(option.rect, signal ? QColor(Qt::red) : option.palette.color(QPalette::Normal, QPalette::Base));
    const QRect picture = PictureRect(option.rect);
    const bool enabled = option.state & QStyle::State_Enabled;
    // An image list shorter than the enum leaves the picture out; the text is still drawn.
    if (int(image) < m_images.size())
        m_images[int(image)].paint(painter, picture, Qt::AlignCenter,
                                   enabled || signal ? QIcon::Normal : QIcon::Disabled);
    QFont font = option.font;
    font.setBold(signal);
    painter->setFont(font);
    painter->setPen(signal ? QColor(Qt::white) : QColor(Qt::black));
    // With the item at x 0 the picture covers 3 to 18, the text starts at 23 and stops 2 pixels
    // short of the right edge.
    const QRect textRect = option.rect.adjusted(picture.right() + 1 + TextGap - option.rect.left(), 0, -2, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      option.fontMetrics.elidedText(ShownText(index), Qt::ElideRight, textRect.width()));
    if (option.state & QStyle::State_Selected) {
        // Drawn here: some styles draw a focus frame only after a key was pressed.
        painter->setPen(QPen(signal ? QColor(Qt::white) : QColor(Qt::black), 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

QSize ActionVarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Picture, gaps and text side by side: text 60 wide gives 3 + 16 + 4 + 60 + 4 = 87.
    const int width = PictureLeft + PictureSize + TextGap + option.fontMetrics.horizontalAdvance(ShownText(index)) + 4;
    return QSize(width, qMax(RowHeight, option.fontMetrics.height() + 2));
}

bool ActionVarDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Any other button, or a release outside the picture, goes back to the view.
        if (mouse->button() != Qt::LeftButton || !PictureRect(option.rect).contains(mouse->position().toPoint()))
            return false;
        if (OnClickCheck)
            OnClickCheck(index);
        // Consumed, so the view never toggles the check state on its own.
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // The second click of a double click counts once, at its release.
        return PictureRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint());
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only Space and Select act as a click; other keys reach the view.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        if (OnClickCheck)
            OnClickCheck(index);
        return true;
    }
    default:
        return false;
    }
}

} // namespace client
