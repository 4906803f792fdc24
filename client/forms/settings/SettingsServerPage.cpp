/*
 * Edits the server list as a four-column tree with one row per entry. load reads the numbered
 * entries and splits a trailing "/M" off each port into a modem flag. store writes the rows back
 * renumbered from 1 and appends "/M" again to modem rows. The flag lives under ModemRole, and the
 * column text only displays it. For that reason addRow, the delegate and SetViaModem each set both
 * together. The toolbar adds a placeholder row or deletes the selected rows.
 */
#include "client/forms/settings/SettingsServerPage.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/SkyvaneSettings.h"

namespace client {

namespace {

constexpr auto ModemSuffix = "/M";
// The real modem flag. Nothing reads the column's display text back.
constexpr int ModemRole = Qt::UserRole;

QString modemText(bool modem)
{
    return modem ? QStringLiteral("  Modem   ") : QStringLiteral("      -       ");
}

// The modem column is edited with a choice of two; a row is a modem server when
// the text chosen, trimmed, is "Modem".
class ModemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        // Index 0 means modem and index 1 means none, matching setEditorData. The padding is
        // trimmed away again in setModelData.
        box->addItems({QStringLiteral("    Modem"), QStringLiteral("       -")});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentIndex(index.data(ModemRole).toBool() ? 0 : 1);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const bool modem = static_cast<QComboBox*>(editor)->currentText().trimmed() == QLatin1String("Modem");
        model->setData(index, modem, ModemRole);
        model->setData(index, modemText(modem), Qt::DisplayRole);
    }
};

} // namespace

SettingsServerPage::SettingsServerPage(QWidget* parent) : QWidget(parent)
{
    m_toolbar = new QToolBar(this);
    m_add = m_toolbar->addAction(QString(), this, &SettingsServerPage::TBXItem1Click);
    m_delete = m_toolbar->addAction(QString(), this, &SettingsServerPage::TBXItem2Click);
    m_add->setObjectName(QStringLiteral("TBXItem1"));
    m_delete->setObjectName(QStringLiteral("TBXItem2"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("VTServer"));
    m_tree->setColumnCount(4);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Only the modem column uses the two-choice editor; host, port and name are edited as plain
    // text.
    m_tree->setItemDelegateForColumn(ColModem, new ModemDelegate(m_tree));
    m_tree->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_tree);
    retranslateUi();
    m_tree->setColumnWidth(ColHost, 160);
    m_tree->header()->setSectionResizeMode(ColModem, QHeaderView::ResizeToContents);
}

void SettingsServerPage::retranslateUi()
{
    m_tree->setHeaderLabels({tr("Host (IP)"), tr("Port"), tr("Modem (on Server)"), tr("Name")});
    m_add->setText(tr("Add Server"));
    m_delete->setText(tr("Delete Server"));
}

QTreeWidgetItem* SettingsServerPage::addRow(const QString& host, const QString& port, bool modem, const QString& name)
{
    auto* item = new QTreeWidgetItem(m_tree, {host, port, modemText(modem), name});
    item->setData(ColModem, ModemRole, modem);
    // Makes every column of the row editable by double-click or the edit key.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

void SettingsServerPage::load(const SkyvaneSettings& settings)
{
    m_tree->clear();
    // The list reads "-" for a missing key.
    const QString missing = QStringLiteral("-");
    for (int n = 1; n <= SkyvaneSettings::MaxServers; ++n) {
        const QString host = settings.serverHost(n).trimmed();
        // A missing entry is skipped rather than ending the loop. For example, entries 1 and 3
        // load as two rows, which store renumbers 1 and 2.
        if (host.isEmpty() || host == missing)
            continue;
        QString port = settings.serverPort(n).trimmed();
        // "-" marks a missing port, which is shown as empty.
        if (port == missing)
            port.clear();
        const bool modem = port.endsWith(QLatin1String(ModemSuffix));
        // Chops the two characters of "/M", so "8000/M" becomes port "8000" with the modem flag
        // set.
        if (modem)
            port.chop(2);
        // The name is loaded as stored and trimmed only when stored.
        addRow(host, port, modem, settings.serverName(n));
    }
}

void SettingsServerPage::store(SkyvaneSettings& settings) const
{
    // The old list is cleared first, so entries beyond the new row count do not survive.
    settings.clearServerList();
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(row);
        QString port = item->text(ColPort).trimmed();
        // The flag is read from ModemRole, not from the displayed text.
        if (item->data(ColModem, ModemRole).toBool())
            port += QLatin1String(ModemSuffix);
        settings.setServer(row + 1, item->text(ColHost).trimmed(), port, item->text(ColName).trimmed());
    }
}

bool SettingsServerPage::ViaModem(int Row) const
{
    const QTreeWidgetItem* item = m_tree->topLevelItem(Row);
    // A row out of range has no item and reports false.
    return item && item->data(ColModem, ModemRole).toBool();
}

void SettingsServerPage::SetViaModem(int Row, bool On)
{
    // A row out of range is ignored.
    if (QTreeWidgetItem* item = m_tree->topLevelItem(Row)) {
        item->setData(ColModem, ModemRole, On);
        item->setText(ColModem, modemText(On));
    }
}

void SettingsServerPage::TBXItem1Click()
{
    // The new row holds placeholder values and becomes current, ready to be edited.
    m_tree->setCurrentItem(
        addRow(QStringLiteral("127.0.0.1"), QStringLiteral("xxxx"), false, QStringLiteral(" New Server ")));
}

void SettingsServerPage::TBXItem2Click()
{
    // Deleting a QTreeWidgetItem also removes it from its tree.
    qDeleteAll(m_tree->selectedItems());
}

} // namespace client
