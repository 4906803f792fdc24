#pragma once

#include <QIdentityProxyModel>

namespace client {

// The error list's grid over the database module's event list: column
// titles by field name in the current language, "YES" for a critical event
// and the event's code and name in red.
class EventListGridModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    // Columns of the event list: time, class, critical, code, name.
    static constexpr int CriticalColumn = 2;
    static constexpr int LastRedColumn = 4;

    explicit EventListGridModel(QObject* parent = nullptr);

    // The title of a field of the event list, or the field's own name when it has none.
    static QString ColumnTitle(const QString& FieldName, bool German);

    // Reads the titles anew from LanguageCode.
    void UpdateTitles();

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool critical(int row) const;

    bool m_german = false;
};

} // namespace client
