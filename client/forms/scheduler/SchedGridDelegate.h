#pragma once

#include <functional>

#include <QStyledItemDelegate>

#include "client/core/database/TEleDB.h"
#include "client/core/SchedulerRules.h"

namespace client {

// The cells of a schedule grid: the check columns (stored 1/0) as a centred
// box a click toggles, the action column as the name of its id with a combo
// of "<name>=<id>" choices, the week-day column with an edit button that
// opens the day dialog, and the text columns with their typed text checked
// before it reaches the row. The last run is the server's and only shown.
class SchedGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using TCheck = std::function<SchedulerRules::Refusal(const QString& Field, const QString& Value)>;

    explicit SchedGridDelegate(QObject* parent = nullptr);

    void SetChoices(const TNamedIdList& Choices) { m_choices = Choices; }
    const TNamedIdList& Choices() const { return m_choices; }
    void SetCheck(TCheck Check) { m_check = std::move(Check); }
    // The name of an id, the id itself when no choice has it ('' for 0).
    QString ChoiceText(const QVariant& Id) const;
    // Where the edit button of a week-day cell lies.
    static QRect EditButtonRect(const QRect& Cell);

    QString displayText(const QVariant& value, const QLocale& locale) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

signals:
    // The edit button of a week-day cell was clicked.
    void editButtonClicked(const QModelIndex& Index);
    // A typed text was refused and the row left as it was.
    void refused(const QModelIndex& Index, client::SchedulerRules::Refusal Refusal, QWidget* Editor);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static QString fieldOf(const QModelIndex& index);
    static bool isCheck(const QModelIndex& index);

    TNamedIdList m_choices;
    TCheck m_check;
};

} // namespace client
