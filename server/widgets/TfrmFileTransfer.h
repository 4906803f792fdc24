/*
 * Declares the file-transfer dialog and its injection points: the transfer object, the traffic
 * log, a message handler and a file chooser, each set through its setter. The click handlers are
 * public so they can be triggered without the buttons. Accessors expose the dialog's widgets.
 */
#pragma once

#include <functional>

#include <QDialog>
#include <QPointer>

#include "server/files/TFileTransfer.h"
#include "server/service/TTcpSrvClient.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace server {

// The window's file-transfer dialog: moves one controller file between a
// file of the PC and the controller selected in the campus tree.
class TfrmFileTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFileTransfer(QWidget* parent = nullptr);

    // The dialog does not own the transfer object; it only watches it through m_transfer.
    void SetTransfer(TFileTransfer* transfer) { m_transfer = transfer; }
    void SetTrafficLog(std::function<void(const QString&)> log) { m_log = std::move(log); }
    // Message boxes; none: the desktop's (only while the dialog is visible).
    void SetMessageHandler(std::function<void(const QString& text, bool error)> handler)
    {
        m_message = std::move(handler);
    }
    // File choosers; none: the desktop's dialogs.
    void SetFileChooser(std::function<QString(bool save, const QString& suggested)> chooser)
    {
        m_chooser = std::move(chooser);
    }

    void ShowDialog(int lli, const QString& name);
    int Lli() const { return m_lli; }

    void btnDownloadClick();
    void btnUploadClick();
    void btnUserDownloadClick();
    void btnUserUploadClick();

    QLabel* lbKob() const { return m_lbKob; }
    QTabWidget* pages() const { return m_pages; }
    QListWidget* downloadList() const { return m_downloadList; }
    QListWidget* uploadList() const { return m_uploadList; }
    QPushButton* btnDownload() const { return m_btnDownload; }
    QPushButton* btnUpload() const { return m_btnUpload; }
    QLineEdit* Edit1() const { return m_edit1; }
    QLineEdit* Edit2() const { return m_edit2; }
    QLineEdit* Edit3() const { return m_edit3; }

private:
    QString chooseFile(bool save, const QString& suggested);
    void completion(TFileTransfer* sender);
    bool userNumbers(quint16& kind, quint16& sub1, quint16& sub2) const;

    // QPointer reads as null once the TFileTransfer is deleted, so the click handlers return
    // instead of using it.
    QPointer<TFileTransfer> m_transfer;
    std::function<void(const QString&)> m_log;
    std::function<void(const QString&, bool)> m_message;
    std::function<QString(bool, const QString&)> m_chooser;
    // The controller id set by ShowDialog; 0 until then, and it is used by every transfer call.
    int m_lli = 0;
    QLabel* m_lbKob;
    QTabWidget* m_pages;
    QListWidget* m_downloadList;
    QListWidget* m_uploadList;
    QPushButton* m_btnDownload;
    QPushButton* m_btnUpload;
    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QLineEdit* m_edit3;
};

} // namespace server
