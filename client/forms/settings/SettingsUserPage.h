#pragma once

#include <QWidget>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace client {

class SkyvaneSettings;

// The settings dialog's page "User Administration": the users of [USER] with
// their rights as a row of check marks.
//
// A record is rewritten only when its rights, its name or its password were
// changed here; every other record goes back to the file as it was read, so a
// record in a form this page does not know (too short, or a password kind of
// another release) keeps working for its user.
class SettingsUserPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RightsColumns = 13;
    static constexpr auto Admin = "admin";

    explicit SettingsUserPage(QWidget* parent = nullptr);

    void load(const SkyvaneSettings& settings);
    // Rows in order; a name seen before (regardless of case) is left out.
    void store(SkyvaneSettings& settings) const;
    // The names store() would write.
    int storedUserCount() const;

    QTreeWidget* VTUser() const { return m_tree; }
    quint32 RowRights(int Row) const;

    // Toggles right Column - 1 of the row; "admin" keeps all its rights.
    void VTUserColumnDblClick(QTreeWidgetItem* Item, int Column);
    void TBXItem3Click();
    void TBXItem4Click();
    // Asks for the focused row's new password; nothing changes unless the
    // password dialog was accepted.
    void TBXItem5Click();
    // The password for the focused row, as the password dialog hands it over.
    void SetFocusedPassword(const QString& Password);
    void retranslateUi();

private:
    void VTUserNewText(QTreeWidgetItem* Item, int Column);
    QTreeWidgetItem* addRow(const QString& name, quint32 rights, const QString& passwordPart, const QString& record,
                            bool parsed);
    void showRights(QTreeWidgetItem* item);

    QTreeWidget* m_tree = nullptr;
    QToolBar* m_toolbar = nullptr;
    QAction* m_add = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_password = nullptr;
    bool m_filling = false;
};

} // namespace client
