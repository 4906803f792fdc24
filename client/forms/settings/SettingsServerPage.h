#pragma once

#include <QWidget>

class QTreeWidget;
class QTreeWidgetItem;
class QToolBar;
class QAction;

namespace client {

class SkyvaneSettings;

// The settings dialog's page "Available Zarn-Server(s)": the server list of
// Skyvane.ini as rows of host, port, modem and name.
class SettingsServerPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ColHost = 0;
    static constexpr int ColPort = 1;
    static constexpr int ColModem = 2;
    static constexpr int ColName = 3;

    explicit SettingsServerPage(QWidget* parent = nullptr);

    // Every entry 1..MaxServers with a host, in number order: an entry missing
    // in between ends nothing, as the list the program connects with reads them too.
    void load(const SkyvaneSettings& settings);
    // Writes the rows again from number 1.
    void store(SkyvaneSettings& settings) const;

    QTreeWidget* VTServer() const { return m_tree; }
    bool ViaModem(int Row) const;
    void SetViaModem(int Row, bool On);

    void TBXItem1Click();
    void TBXItem2Click();
    void retranslateUi();

private:
    QTreeWidgetItem* addRow(const QString& host, const QString& port, bool modem, const QString& name);

    QTreeWidget* m_tree = nullptr;
    QToolBar* m_toolbar = nullptr;
    QAction* m_add = nullptr;
    QAction* m_delete = nullptr;
};

} // namespace client
