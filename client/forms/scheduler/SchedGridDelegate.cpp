/*
 * Draws and edits the cells of a grid whose model is a TSchedTable, choosing the behaviour of each
 * cell by the field name of its column. Check fields are painted as a centred box and toggled by a
 * click on the box or by Space. The action field shows a choice name and is edited through a combo
 * of the stored choices. The week-day field is drawn with a "..." button and only raises
 * editButtonClicked. Text typed into a line edit passes through the function set by SetCheck, and
 * a refusal is sent out as the refused signal instead of being written.
 */
#include "client/forms/scheduler/SchedGridDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "client/core/database/TSchedTable.h"

namespace client {

namespace {

// Column names as TSchedTable::FieldNames reports them; a cell whose field matches none of these
// gets the default delegate behaviour.
const QString ActionField = QStringLiteral("ACT_ID");
const QString DaysField = QStringLiteral("EXE_SDAY");
const QString LastRunField = QStringLiteral("TS_LAST");
// Width in pixels of the "..." button cut from the right of each week-day cell; paint, editorEvent
// and EditButtonRect all use it, so the drawn button and its click area stay the same.
constexpr int EditButtonWidth = 22;

// The style's check-box indicator size, centred in the cell whatever the column width; paint draws
// the box here and editorEvent only toggles on a release inside it.
QRect checkRect(const QStyleOptionViewItem& option)
{
    QStyleOptionButton box;
    box.rect = option.rect;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, option.widget);
    QRect centred(QPoint(), indicator.size());
    centred.moveCenter(option.rect.center());
    return centred;
}

} // namespace

SchedGridDelegate::SchedGridDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QString SchedGridDelegate::fieldOf(const QModelIndex& index)
{
    // Empty when the model is not a TSchedTable or the column has no name (QStringList::value
    // gives an empty string out of range), so such cells match no special field.
    const auto* table = qobject_cast<const TSchedTable*>(index.model());
    return table ? table->FieldNames().value(index.column()) : QString();
}

bool SchedGridDelegate::isCheck(const QModelIndex& index)
{
    const auto* table = qobject_cast<const TSchedTable*>(index.model());
    return table && table->IsCheckField(fieldOf(index));
}

QString SchedGridDelegate::ChoiceText(const QVariant& Id) const
{
    // A choice list of {3 "Backup"} maps id 3 to "Backup" and id 7 to "7"; a null id gives ''.
    if (Id.isNull())
        return QString();
    for (const TNamedId& choice : m_choices) {
        if (choice.Id == Id.toInt())
            return choice.Name;
    }
    // 0 is a new row's "nothing chosen yet".
    return Id.toInt() == 0 ? QString() : Id.toString();
}

QRect SchedGridDelegate::EditButtonRect(const QRect& Cell)
{
    // A cell spanning x 100..199 (right() is 199) gives x 178 with width 22, covering 178..199.
    return QRect(Cell.right() - EditButtonWidth + 1, Cell.top(), EditButtonWidth, Cell.height());
}

QString SchedGridDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // Date-times use one day-first form with seconds, whatever the locale.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return QStyledItemDelegate::displayText(value, locale);
}

void SchedGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // The edit role holds the raw id, which ChoiceText turns into the name shown.
    if (fieldOf(index) == ActionField)
        option->text = ChoiceText(index.data(Qt::EditRole));
}

void SchedGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (isCheck(index)) {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        // The cell's own indicator is dropped so the default drawing does not put a second box at
        // the left; background and selection are still drawn, then the box goes over the centre.
        cell.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, option.widget);
        QStyleOptionButton box;
        box.rect = checkRect(option);
        // The state comes from CheckStateRole, so the model must answer that role for check
        // fields.
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
        return;
    }
    if (fieldOf(index) == DaysField) {
        QStyleOptionViewItem text = option;
        // The text area is narrowed by the button width so the text does not run under the button.
        text.rect.setRight(option.rect.right() - EditButtonWidth);
        QStyledItemDelegate::paint(painter, text, index);
        QStyleOptionButton button;
        button.rect = EditButtonRect(option.rect);
        button.text = QStringLiteral("...");
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

bool SchedGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index)
{
    const bool release = event->type() == QEvent::MouseButtonRelease;
    const bool space = event->type() == QEvent::KeyPress && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space ||
                                                             static_cast<QKeyEvent*>(event)->key() == Qt::Key_Select);
    // A release outside the box is left unhandled; presses and double-clicks are consumed without
    // toggling, so one click toggles once, on release. A release inside the box, or Space/Select,
    // writes the opposite state and returns the model's setData result.
    if (isCheck(index)) {
        if (release && !checkRect(option).contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return false;
        if (!release && !space)
            return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    if (fieldOf(index) == DaysField) {
        const bool onButton =
            release && EditButtonRect(option.rect).contains(static_cast<QMouseEvent*>(event)->position().toPoint());
        // A release on the button, Space/Select or a double-click anywhere in the cell asks for
        // the day dialog; other events are refused, and createEditor gives this field no editor
        // either.
        if (onButton || space || event->type() == QEvent::MouseButtonDblClick) {
            emit editButtonClicked(index);
            return true;
        }
        return false;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

QWidget* SchedGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QString field = fieldOf(index);
    // No inline editor: the last run is only shown, the week days go through the dialog and check
    // fields are toggled in editorEvent.
    if (field == LastRunField || field == DaysField || isCheck(index))
        return nullptr;
    if (field == ActionField) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("ActionCombo"));
        // The id is the item data, so setEditorData finds the current id with findData and
        // setModelData writes the id back, not the name.
        for (const TNamedId& choice : m_choices)
            combo->addItem(choice.Name, choice.Id);
        return combo;
    }
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The column widths of SCHED.
        line->setMaxLength(field == QLatin1String("EXE_TIME") ? 16 : 100);
    }
    return editor;
}

void SchedGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // An id that no choice has gives -1, leaving the combo with nothing selected, and
        // setModelData then writes nothing.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void SchedGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Only a selected choice that differs from the stored id is written, so opening and
        // closing the combo leaves the row unmodified.
        if (combo->currentIndex() >= 0 && combo->currentData() != index.data(Qt::EditRole))
            model->setData(index, combo->currentData(), Qt::EditRole);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const QString text = line->text();
        const QVariant old = index.data(Qt::EditRole);
        // An untouched cell leaves the row as it is.
        if (text == old.toString())
            return;
        // With no check function set, every text is accepted.
        const SchedulerRules::Refusal refusal = m_check ? m_check(fieldOf(index), text) : SchedulerRules::Refusal::None;
        if (refusal != SchedulerRules::Refusal::None) {
            // setModelData is const, but emitting a signal needs a non-const object.
            emit const_cast<SchedGridDelegate*>(this)->refused(index, refusal, editor);
            return;
        }
        model->setData(index, text, Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace client
