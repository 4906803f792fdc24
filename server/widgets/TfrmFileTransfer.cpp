/*
 * Modal, always-on-top dialog that starts file transfers between the PC and one controller through
 * a TFileTransfer. ShowDialog sets the controller id, the labels and the file kinds each list
 * offers. The download and upload buttons take the selected kind, ask for a PC file through
 * chooseFile and hand the job to the transfer object. The user tab does the same with a kind and
 * sub-types typed as numbers. Every transfer started here ends in completion, which reports the
 * result and logs it.
 */
#include "server/widgets/TfrmFileTransfer.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "server/service/ProtocolCommand.h"
#include "server/files/TFileTransfer.h"

namespace server {

namespace {

// Item data role that holds the file kind number of each list entry.
constexpr int KindRole = Qt::UserRole;
// The kind that goes to DownloadConfig/UploadConfig instead of the generic calls; it matches the
// "VKT-Config" entries.
constexpr quint16 ConfigKind = 4096;

// Replaces the list's contents and selects the first row, so a button press right after ShowDialog
// already has an item.
void fill(QListWidget* list, const QList<QPair<const char*, int>>& entries)
{
    list->clear();
    for (const auto& [text, kind] : entries) {
        auto* item = new QListWidgetItem(QString::fromLatin1(text), list);
        item->setData(KindRole, kind);
    }
    list->setCurrentRow(0);
}

} // namespace

TfrmFileTransfer::TfrmFileTransfer(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filetransfer"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    setMinimumSize(520, 340);
    auto* layout = new QVBoxLayout(this);
    m_lbKob = new QLabel(this);
    layout->addWidget(m_lbKob);
    m_pages = new QTabWidget(this);

    auto* download = new QWidget(m_pages);
    auto* downloadLayout = new QVBoxLayout(download);
    m_downloadList = new QListWidget(download);
    m_btnDownload = new QPushButton(download);
    downloadLayout->addWidget(m_downloadList);
    downloadLayout->addWidget(m_btnDownload);
    m_pages->addTab(download, QString());

    auto* upload = new QWidget(m_pages);
    auto* uploadLayout = new QVBoxLayout(upload);
    m_uploadList = new QListWidget(upload);
    m_btnUpload = new QPushButton(upload);
    uploadLayout->addWidget(m_uploadList);
    uploadLayout->addWidget(m_btnUpload);
    m_pages->addTab(upload, QString());

    auto* user = new QWidget(m_pages);
    auto* userLayout = new QVBoxLayout(user);
    auto* form = new QFormLayout;
    // Defaults: file type $100B, with the "$" marking hex as the label below explains, and both
    // sub-types 0.
    m_edit1 = new QLineEdit(QStringLiteral("$100B"), user);
    m_edit2 = new QLineEdit(QStringLiteral("0"), user);
    m_edit3 = new QLineEdit(QStringLiteral("0"), user);
    form->addRow(QStringLiteral("File-Type*"), m_edit1);
    form->addRow(QStringLiteral("Sub-Type1*"), m_edit2);
    form->addRow(QStringLiteral("Sub-Type2*"), m_edit3);
    userLayout->addLayout(form);
    userLayout->addWidget(new QLabel(QStringLiteral(" * Hex-Values need  a \"$\" - Prefix !"), user));
    auto* userButtons = new QHBoxLayout;
    auto* btnUserDownload = new QPushButton(QStringLiteral("Download"), user);
    auto* btnUserUpload = new QPushButton(QStringLiteral("Upload"), user);
    userButtons->addWidget(btnUserDownload);
    userButtons->addWidget(btnUserUpload);
    userLayout->addLayout(userButtons);
    userLayout->addStretch();
    m_pages->addTab(user, QStringLiteral("User-Defined"));
    layout->addWidget(m_pages);

    connect(m_btnDownload, &QPushButton::clicked, this, &TfrmFileTransfer::btnDownloadClick);
    connect(m_btnUpload, &QPushButton::clicked, this, &TfrmFileTransfer::btnUploadClick);
    connect(btnUserDownload, &QPushButton::clicked, this, &TfrmFileTransfer::btnUserDownloadClick);
    connect(btnUserUpload, &QPushButton::clicked, this, &TfrmFileTransfer::btnUserUploadClick);
}

// The label shows the low 16 bits of lli as four uppercase hex digits and lli shifted right by 8
// in decimal. For example, 0x1234 gives "Lift-ID: 1234  [KOB 18 / name]".
void TfrmFileTransfer::ShowDialog(int lli, const QString& name)
{
    m_lli = lli;
    m_lbKob->setText(QStringLiteral("Lift-ID: %1  [KOB %2 / %3]")
                         .arg(QStringLiteral("%1").arg(lli & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper())
                         .arg(lli >> 8)
                         .arg(name));
    // Bit 0x10 of the id selects the HRW labels and the single HRW-Config kind 4113; otherwise the
    // VKT labels and kinds are used. Both lists are rebuilt on every call.
    if (lli & 0x10) {
        m_pages->setTabText(0, QStringLiteral("Download HRW --> PC"));
        m_pages->setTabText(1, QStringLiteral("Upload PC --> HRW"));
        m_btnUpload->setText(QStringLiteral("Upload File to HRW"));
        m_btnDownload->setText(QStringLiteral("Download File from HRW"));
        fill(m_uploadList, {{"HRW-Config", 4113}});
        fill(m_downloadList, {{"HRW-Config", 4113}});
    } else {
        m_pages->setTabText(0, QStringLiteral("Download VKT --> PC"));
        m_pages->setTabText(1, QStringLiteral("Upload PC --> VKT"));
        m_btnUpload->setText(QStringLiteral("Upload File to VKT"));
        m_btnDownload->setText(QStringLiteral("Download File from VKT"));
        fill(m_uploadList, {{"VKT-Config", 4096}, {"Update", 4099}});
        fill(m_downloadList, {{"VKT-Config", 4096}, {"Recording", 4098}, {"Statistic", 4103}, {"Update", 4099}});
    }
    // show() returns at once; setModal in the constructor is what blocks the other windows.
    show();
    raise();
}

// An injected chooser replaces the desktop dialogs. An empty result from either one means the user
// cancelled.
QString TfrmFileTransfer::chooseFile(bool save, const QString& suggested)
{
    if (m_chooser)
        return m_chooser(save, suggested);
    return save ? QFileDialog::getSaveFileName(this, windowTitle(), suggested)
                : QFileDialog::getOpenFileName(this, windowTitle(), suggested);
}

// Does nothing without a selected item or while m_transfer is null. The suggested file name is the
// item text plus ".dat", for example "Recording.dat".
void TfrmFileTransfer::btnDownloadClick()
{
    const QListWidgetItem* item = m_downloadList->currentItem();
    if (!item || !m_transfer)
        return;
    const QString file = chooseFile(true, item->text() + QStringLiteral(".dat"));
    if (file.isEmpty())
        return;
    const auto kind = quint16(item->data(KindRole).toInt());
    auto done = [this](TFileTransfer* sender) { completion(sender); };
    // Only kind 4096 uses the config call; every other kind goes through Download with both
    // sub-types 0.
    if (kind == ConfigKind)
        m_transfer->DownloadConfig(m_lli, file, done);
    else
        m_transfer->Download(m_lli, kind, 0, 0, file, done);
}

void TfrmFileTransfer::btnUploadClick()
{
    const QListWidgetItem* item = m_uploadList->currentItem();
    if (!item || !m_transfer)
        return;
    // Upload opens the chooser without a suggested name.
    const QString file = chooseFile(false, QString());
    if (file.isEmpty())
        return;
    const auto kind = quint16(item->data(KindRole).toInt());
    auto done = [this](TFileTransfer* sender) { completion(sender); };
    if (kind == ConfigKind)
        m_transfer->UploadConfig(m_lli, file, done);
    else
        m_transfer->Upload(m_lli, kind, 0, 0, file, done);
}

// All three fields must convert through ProtocolCommand::toInt. If any fails, the function returns
// false, the outputs stay untouched and the user buttons do nothing. The quint16 cast keeps only
// the low 16 bits, so 65537 becomes 1.
bool TfrmFileTransfer::userNumbers(quint16& kind, quint16& sub1, quint16& sub2) const
{
    int k = 0;
    int s1 = 0;
    int s2 = 0;
    if (!ProtocolCommand::toInt(m_edit1->text().trimmed().toLatin1(), &k) ||
        !ProtocolCommand::toInt(m_edit2->text().trimmed().toLatin1(), &s1) ||
        !ProtocolCommand::toInt(m_edit3->text().trimmed().toLatin1(), &s2))
        return false;
    kind = quint16(k);
    sub1 = quint16(s1);
    sub2 = quint16(s2);
    return true;
}

void TfrmFileTransfer::btnUserDownloadClick()
{
    quint16 kind = 0;
    quint16 sub1 = 0;
    quint16 sub2 = 0;
    if (!m_transfer || !userNumbers(kind, sub1, sub2))
        return;
    const QString file = chooseFile(true, QString());
    if (!file.isEmpty())
        m_transfer->Download(m_lli, kind, sub1, sub2, file, [this](TFileTransfer* sender) { completion(sender); });
}

void TfrmFileTransfer::btnUserUploadClick()
{
    quint16 kind = 0;
    quint16 sub1 = 0;
    quint16 sub2 = 0;
    if (!m_transfer || !userNumbers(kind, sub1, sub2))
        return;
    const QString file = chooseFile(false, QString());
    if (!file.isEmpty())
        m_transfer->Upload(m_lli, kind, sub1, sub2, file, [this](TFileTransfer* sender) { completion(sender); });
}

// A non-zero Error() counts as failure. Example text: "File-Upload NOT possible (name)". The
// message appears only while the dialog is visible, and it goes to the log whenever a log is set.
void TfrmFileTransfer::completion(TFileTransfer* sender)
{
    const bool error = sender->Error() != 0;
    const QString text = (sender->IsDownload() ? QStringLiteral("File-Download ") : QStringLiteral("File-Upload ")) +
                         (error ? QStringLiteral("NOT possible (") : QStringLiteral("sucessfull (")) +
                         sender->FileName() + QLatin1Char(')');
    if (isVisible()) {
        // An injected message handler replaces both message boxes.
        if (m_message)
            m_message(text, error);
        else if (error)
            QMessageBox::critical(this, windowTitle(), text);
        else
            QMessageBox::information(this, windowTitle(), text);
    }
    if (m_log)
        m_log(text);
}

} // namespace server
