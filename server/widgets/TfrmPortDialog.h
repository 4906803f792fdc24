#pragma once

#include <QDialog>

class QCheckBox;
class QListWidget;

namespace server {

class ServerSettings;

// Asks which port to serve when the command line and the settings name none:
// lists every port from 1990 to 2020 whose section has a name.
class TfrmPortDialog : public QDialog
{
    Q_OBJECT
public:
    TfrmPortDialog(const ServerSettings& settings, const QString& buscoreIniPath, QWidget* parent = nullptr);

    // Fills the list; false when no port qualifies (the dialog then has no result).
    bool FormShow();
    // The chosen port (0 = none) and "Don't ask again".
    int chosenPort() const { return m_port; }
    bool dontAskAgain() const;

    QListWidget* list() const { return m_list; }
    QCheckBox* dontAskAgainBox() const { return m_dontAsk; }
    void BitBtn1Click();

    // Shows the dialog modally; 0 when no port was chosen.
    int execForPort();

private:
    const ServerSettings& m_settings;
    QString m_buscoreIniPath;
    QListWidget* m_list;
    QCheckBox* m_dontAsk;
    int m_port = 0;
};

} // namespace server
