/*
 * Modal port picker. FormShow lists each named port from 1990 to 2020 and keeps the port number in
 * each item's data; execForPort runs the dialog and returns the chosen port. Choosing 1999 enables
 * TCP in the bus core ini, and choosing 2000 enables UDP with setUdpQuenta. Either setting is
 * saved before the dialog closes.
 */
#include "server/widgets/TfrmPortDialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "server/service/ServerSettings.h"
#include "shared/BuscoreSettings.h"

namespace server {

// m_settings is a reference, so the ServerSettings object must outlive the dialog.
TfrmPortDialog::TfrmPortDialog(const ServerSettings& settings, const QString& buscoreIniPath, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_buscoreIniPath(buscoreIniPath)
{
    setWindowTitle(QStringLiteral("Zarn-Server"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please Select the default Server-Port:"), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    m_dontAsk = new QCheckBox(QStringLiteral("Don't ask again"), this);
    layout->addWidget(m_dontAsk);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &TfrmPortDialog::BitBtn1Click);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TfrmPortDialog::BitBtn1Click);
}

bool TfrmPortDialog::FormShow()
{
    m_list->clear();
    // Reset so that a cancelled run reports port 0 rather than an earlier choice.
    m_port = 0;
    for (int port = 1990; port <= 2020; ++port) {
        if (!m_settings.portHasName(port))
            continue;
        auto* item = new QListWidgetItem(m_settings.portName(port), m_list);
        item->setData(Qt::UserRole, port);
    }
    // With no named port the list stays empty, and execForPort returns 0 without showing the
    // dialog.
    if (m_list->count() == 0)
        return false;
    m_list->setCurrentRow(0);
    return true;
}

bool TfrmPortDialog::dontAskAgain() const
{
    return m_dontAsk->isChecked();
}

// Used by both OK and a double-click. Without a current item nothing happens and the dialog stays
// open.
void TfrmPortDialog::BitBtn1Click()
{
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    m_port = item->data(Qt::UserRole).toInt();
    // The two ports of the installation's bus interfaces switch the kernel to them.
    if (m_port == 1999 || m_port == 2000) {
        BuscoreSettings buscore(m_buscoreIniPath);
        if (m_port == 1999) {
            buscore.setTcpEnabled(true);
        } else {
            buscore.setUdpEnabled(true);
            buscore.setUdpQuenta(true);
        }
        // The ini file is written at once, before accept().
        buscore.save();
    }
    accept();
}

// Returns 0 when no port qualifies or the dialog is closed without OK.
int TfrmPortDialog::execForPort()
{
    if (!FormShow())
        return 0;
    if (exec() != QDialog::Accepted)
        return 0;
    return m_port;
}

} // namespace server
