/*
 * Edits the user list as a tree: column 0 holds the name, and each later column shows one rights
 * bit as a ticked or empty box. Each row keeps, under roles on column 0, its current rights and
 * password part as well as the record, name and rights as read. It also keeps whether the record
 * could be split and whether a password was set here. store compares these values to decide
 * whether to keep the read record verbatim or build a new one. The "admin" row cannot be renamed
 * or deleted and always shows every right. m_filling stops VTUserNewText from reacting to changes
 * the code makes itself.
 */
#include "client/forms/settings/SettingsUserPage.h"

#include <QAction>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/SkyvaneSettings.h"
#include "client/core/login/UserRecord.h"
#include "client/forms/settings/TfrmPassword.h"

namespace client {

namespace {

// All roles are stored on column 0 of the row.
enum Role {
    RightsRole = Qt::UserRole,
    PasswordPartRole,
    RecordRole,     // the record as read; '' for a row added here
    LoadedNameRole, // the name as read, lower-cased
    LoadedRightsRole,
    ParsedRole,      // the record as read could be split
    NewPasswordRole, // a password was set here
};

// Given to the admin row in place of its stored rights.
constexpr quint32 AllRights = 0xFFFFFFFF;

// The row read as "admin"; no other row can take the name.
bool isAdmin(const QTreeWidgetItem* item)
{
    // Compares the lower-cased name as read, not the current text, so renaming another row to
    // "admin" never makes it admin.
    return item->data(0, LoadedNameRole).toString() == QLatin1String(SettingsUserPage::Admin);
}

// State images: 0 an empty box, 1 a ticked box, 2 a user.
QPixmap stateImage(int index)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    if (index == 2) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x30, 0x50, 0x90));
        painter.drawEllipse(QRectF(5, 1.5, 6, 6));
        painter.drawRoundedRect(QRectF(2.5, 8.5, 11, 7), 3, 3);
        return pixmap;
    }
    painter.setPen(QPen(Qt::darkGray, 1));
    painter.setBrush(Qt::white);
    // The half-pixel offsets put the one-pixel outline on whole pixels under antialiasing.
    painter.drawRect(QRectF(2.5, 2.5, 11, 11));
    if (index == 1) {
        painter.setPen(QPen(QColor(0, 0x80, 0), 2));
        painter.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(12, 4.5)}));
    }
    return pixmap;
}

} // namespace

SettingsUserPage::SettingsUserPage(QWidget* parent) : QWidget(parent)
{
    m_toolbar = new QToolBar(this);
    m_add = m_toolbar->addAction(QString(), this, &SettingsUserPage::TBXItem3Click);
    m_delete = m_toolbar->addAction(QString(), this, &SettingsUserPage::TBXItem4Click);
    m_password = m_toolbar->addAction(QString(), this, &SettingsUserPage::TBXItem5Click);
    m_add->setObjectName(QStringLiteral("TBXItem3"));
    m_delete->setObjectName(QStringLiteral("TBXItem4"));
    m_password->setObjectName(QStringLiteral("TBXItem5"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("VTUser"));
    // One name column plus one column per rights bit.
    m_tree->setColumnCount(RightsColumns + 1);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Names are edited on request only: a double-click on a right toggles it.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // No column stretches; every column is sized to its contents.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_tree);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &SettingsUserPage::VTUserColumnDblClick);
    connect(m_tree, &QTreeWidget::itemChanged, this, &SettingsUserPage::VTUserNewText);
    retranslateUi();
}

void SettingsUserPage::retranslateUi()
{
    m_tree->setHeaderLabels({tr("Name"), tr("Project"), tr("Settings"), tr("Keypad/Details"), tr("Set Time"),
                             tr("Error-List"), tr("Statistic"), tr("Calls"), tr("Lock Calls"), tr("Actions/VktEdit"),
                             tr("Rec.Playback"), tr("VKT-Rec."), tr("Scheduler"), tr("Buttons")});
    m_add->setText(tr("Add User"));
    m_delete->setText(tr("Delete User"));
    m_password->setText(tr("Set User Password"));
}

QTreeWidgetItem* SettingsUserPage::addRow(const QString& name, quint32 rights, const QString& passwordPart,
                                          const QString& record, bool parsed)
{
    // Creating the item and setting its data emit itemChanged; while m_filling is set,
    // VTUserNewText ignores those signals.
    m_filling = true;
    auto* item = new QTreeWidgetItem(m_tree, {name});
    item->setIcon(0, stateImage(2));
    item->setData(0, RightsRole, rights);
    item->setData(0, PasswordPartRole, passwordPart);
    item->setData(0, RecordRole, record);
    item->setData(0, LoadedNameRole, name.toLower());
    item->setData(0, LoadedRightsRole, rights);
    item->setData(0, ParsedRole, parsed);
    item->setData(0, NewPasswordRole, false);
    // The admin row lacks the editable flag, so even the edit key cannot rename it.
    if (!isAdmin(item))
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    showRights(item);
    m_filling = false;
    return item;
}

void SettingsUserPage::showRights(QTreeWidgetItem* item)
{
    const quint32 rights = item->data(0, RightsRole).toUInt();
    // Column c shows bit c-1. For example, rights 0x5 tick columns 1 and 3.
    for (int c = 1; c <= RightsColumns; ++c)
        item->setIcon(c, stateImage((rights >> (c - 1)) & 1 ? 1 : 0));
}

void SettingsUserPage::load(const SkyvaneSettings& settings)
{
    m_tree->clear();
    for (const QString& key : settings.userNames()) {
        const QString record = settings.userRecord(key);
        const std::optional<UserRecord> parsed = UserRecord::parse(record);
        quint32 rights = 0;
        // A record that cannot be split still shows rights, read from its leading
        // RightsDigitsLength characters as hex, or 0 when they are not hex.
        if (parsed)
            rights = parsed->rights();
        else
            rights = UserRecord::parseHex(QStringView(record).left(UserRecord::RightsDigitsLength)).value_or(0);
        QTreeWidgetItem* item =
            addRow(key, rights, parsed ? parsed->passwordPart() : QString(), record, parsed.has_value());
        // addRow has already stored the record's own rights as the loaded rights, so only the
        // shown rights become all bits.
        if (isAdmin(item)) {
            item->setData(0, RightsRole, AllRights);
            showRights(item);
        }
    }
}

// Counts distinct non-empty names, ignoring case and surrounding spaces. For example, rows "bob",
// " Bob " and "" count as 1.
int SettingsUserPage::storedUserCount() const
{
    QSet<QString> seen;
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const QString name = m_tree->topLevelItem(row)->text(0).trimmed().toLower();
        if (!name.isEmpty())
            seen.insert(name);
    }
    return int(seen.size());
}

void SettingsUserPage::store(SkyvaneSettings& settings) const
{
    // The users are cleared first, so deleted rows are gone from the settings.
    settings.clearUsers();
    QSet<QString> seen;
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(row);
        const QString name = item->text(0).trimmed().toLower();
        // For duplicate names only the first row is written. A non-admin row carrying the name
        // "admin" is skipped.
        if (name.isEmpty() || seen.contains(name) || (name == QLatin1String(Admin) && !isAdmin(item)))
            continue;
        seen.insert(name);
        const QString record = item->data(0, RecordRole).toString();
        const bool parsed = item->data(0, ParsedRole).toBool();
        const bool newPassword = item->data(0, NewPasswordRole).toBool();
        quint32 rights = item->data(0, RightsRole).toUInt();
        // A row counts as changed when a password was set here or its name or rights differ from
        // what was read.
        bool changed = newPassword || name != item->data(0, LoadedNameRole).toString() ||
                       rights != item->data(0, LoadedRightsRole).toUInt();
        if (isAdmin(item)) {
            rights = AllRights;
            // The admin row is rewritten only for a new password, an unsplit record, or stored
            // rights other than all F. !parsed is tested before parse is dereferenced.
            changed = newPassword || !parsed || UserRecord::parse(record)->rightsDigits() != QLatin1String("FFFFFFFF");
        }
        // A record that could not be split has no password part to carry over:
        // it stays as read until a password is set for it.
        if (!changed || (!parsed && !newPassword)) {
            // An unchanged record is written back exactly as it was read.
            settings.setUserRecord(name, record);
            continue;
        }
        // A changed record is rebuilt from the lower-cased name, the rights and the row's current
        // password part.
        settings.setUserRecord(name,
                               UserRecord::make(name, rights, item->data(0, PasswordPartRole).toString()).toString());
    }
}

quint32 SettingsUserPage::RowRights(int Row) const
{
    const QTreeWidgetItem* item = m_tree->topLevelItem(Row);
    // A row out of range gives no rights.
    return item ? item->data(0, RightsRole).toUInt() : 0;
}

void SettingsUserPage::VTUserColumnDblClick(QTreeWidgetItem* Item, int Column)
{
    if (!Item)
        return;
    // A double-click on the name opens the editor, except on the admin row.
    if (Column == 0) {
        if (!isAdmin(Item))
            m_tree->editItem(Item, 0);
        return;
    }
    // The rights of a record that could not be read cannot be written back either.
    if (Column > RightsColumns || isAdmin(Item) ||
        (!Item->data(0, ParsedRole).toBool() && !Item->data(0, NewPasswordRole).toBool()))
        return;
    // Flips bit Column-1. For example, a double-click on column 3 turns rights 0x1 into 0x5 and
    // back.
    Item->setData(0, RightsRole, Item->data(0, RightsRole).toUInt() ^ (1u << (Column - 1)));
    showRights(Item);
}

void SettingsUserPage::VTUserNewText(QTreeWidgetItem* Item, int Column)
{
    // Reacts only to edits of the name column, not to changes made in code.
    if (m_filling || Column != 0)
        return;
    QString lower = Item->text(0).trimmed().toLower();
    // Renaming the admin row, or naming any row "admin", falls back to the name as read. A new row
    // therefore falls back to "user".
    if (isAdmin(Item) || lower == QLatin1String(Admin))
        lower = Item->data(0, LoadedNameRole).toString();
    if (lower != Item->text(0)) {
        // setText emits itemChanged again, and m_filling stops that from re-entering this method.
        m_filling = true;
        Item->setText(0, lower);
        m_filling = false;
    }
}

void SettingsUserPage::TBXItem3Click()
{
    // A new row has no rights, the password part of the empty password and no read record. It
    // counts as parsed so its rights can be toggled.
    QTreeWidgetItem* item = addRow(QStringLiteral("user"), 0, UserRecord::newPasswordPart(QString()), QString(), true);
    // Set after addRow, which resets the flag to false. With it, store always builds the new row's
    // record instead of writing the empty one.
    item->setData(0, NewPasswordRole, true);
    m_tree->setCurrentItem(item);
}

void SettingsUserPage::TBXItem4Click()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    for (QTreeWidgetItem* item : selected) {
        // A single admin row in the selection cancels the whole deletion; nothing is deleted.
        if (isAdmin(item)) {
            QMessageBox::information(this, window()->windowTitle(), tr("cannot delete admin"));
            return;
        }
    }
    qDeleteAll(selected);
}

void SettingsUserPage::TBXItem5Click()
{
    // Without a current row there is no user to set a password for, so no dialog opens.
    if (!m_tree->currentItem())
        return;
    TfrmPassword dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        SetFocusedPassword(dialog.Password());
}

void SettingsUserPage::SetFocusedPassword(const QString& Password)
{
    QTreeWidgetItem* item = m_tree->currentItem();
    if (!item)
        return;
    // Also marks the row as having a new password, which lets store rewrite a record that could
    // not be split and unlocks its rights for toggling.
    item->setData(0, PasswordPartRole, UserRecord::newPasswordPart(Password));
    item->setData(0, NewPasswordRole, true);
}

} // namespace client
