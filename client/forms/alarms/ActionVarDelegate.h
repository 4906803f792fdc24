#pragma once

#include <functional>

#include <QIcon>
#include <QList>
#include <QStyledItemDelegate>

namespace client {

// Draws the items of the action-variable list and takes the clicks on their
// check boxes. An action variable carries its id in Qt::UserRole and shows its
// whole name; an action button carries no id, and its text is "caption;command",
// of which it shows the caption. The picture stands where the check box would:
// the check mark is the server's value, never changed by a click, which only
// reaches OnClickCheck.
class ActionVarDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int IdRole = Qt::UserRole;
    // Ids from here on are signal variables of lifts (lift id and signal index).
    static constexpr int FirstSignalId = 0x100000;
    // The least height of an item: its picture and a pixel above and below.
    static constexpr int RowHeight = 18;
    // Pictures of the images list.
    enum Image { VariableOff, VariableOn, Button, SignalOn };

    // Images: as MainArtwork::actionVarImages.
    explicit ActionVarDelegate(const QList<QIcon>& Images, QObject* parent = nullptr);

    static bool IsVariable(const QModelIndex& Index);
    static int VariableId(const QModelIndex& Index);
    // The text the item shows: a variable's whole name, a button's caption.
    static QString ShownText(const QModelIndex& Index);
    // A button's command: its text behind the first ";"; '' for variables.
    static QString Command(const QModelIndex& Index);
    static Image ImageOf(const QModelIndex& Index);

    // Where the picture, and so the check box, lies in an item's rectangle.
    static QRect PictureRect(const QRect& ItemRect);

    // A click on the picture or the space key on the current item.
    std::function<void(const QModelIndex& Index)> OnClickCheck;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    QList<QIcon> m_images;
};

} // namespace client
