#pragma once

#include <functional>

#include <QByteArray>
#include <QString>
#include <QWidget>

#include "client/core/MonitorWindows.h"
#include "client/forms/MonitorSource.h"

class QAction;
class QButtonGroup;
class QFileDialog;
class QGroupBox;
class QLabel;
class QProgressBar;
class QTimer;
class QToolBar;

namespace client {

// Moves one file between the client and a lift controller or group controller
// through the server: the user picks a file kind and downloads it into a file
// or uploads a file; another window can fetch a file for itself and gets the
// bytes back through a callback. Only one transfer is tracked at a time.
class TfrmFileTransfer : public QWidget, public AbstractFileTransferWindow, public AbstractFileTransferStart
{
    Q_OBJECT

public:
    // Called once when a download started by StartDownload ends; Why is what
    // the status line said of a failure.
    using DoneCallback = FileDownloadDone;
    // The open project's folder; '' without a project.
    using FolderSource = std::function<QString()>;
    // One file kind a controller offers (the tables live with the window's code).
    struct Kind;

    // The callback runs this long after the reply, never inside the parser.
    static constexpr int FileDoneMs = 1;
    static constexpr int FailureDoneMs = 1000;
    // How often a lost link looks whether the lines received before it went are worked.
    static constexpr int WorkOffPollMs = 10;
    // The combined configuration file of a lift controller: its two blocks.
    static constexpr int ConfigFileSize = 4892;
    static constexpr int ConfigSecondBlockAt = 3096;

    explicit TfrmFileTransfer(MonitorSource Monitor, QWidget* parent = nullptr);
    ~TfrmFileTransfer() override;

    // --- AbstractFileTransferWindow
    void SetTransferStatus(const QString& Status, const QString& Arg, int Lli, const QStringList& Kind) override;

    // --- AbstractFileTransferStart
    void ShowForLift(int Lli, const QString& Name) override { ShowFor(Lli, Name, 0); }

    // Lli: a lift id, or a group controller's (bit 4 set). Shows the window
    // with the controller's file kinds and ItemIndex chosen.
    void ShowFor(int Lli, const QString& Name, int ItemIndex);
    // Downloads item ItemIndex of the controller's kinds for the caller. False,
    // with the window hidden and nothing sent, when the controller has no such
    // item, the item has no download, or the request could not be sent. False,
    // with the window, its lift and the running transfer left as they are, while
    // a transfer is pending or the server is not reached. Refusal, when given,
    // gets the user's words for why it did not start.
    bool StartDownload(int Lli, int ItemIndex, DoneCallback Callback, const QString& Name, QString* Refusal = nullptr);
    // The link to the server went: the reply of the pending transfer cannot come
    // any more, so the transfer ends as a failed one.
    void ConnectionLost();
    void SetProjectFolder(FolderSource Folder) { m_projectFolder = std::move(Folder); }

    // --- Fields
    int Lli() const { return m_lli; }
    QString LiftName() const { return m_liftName; }
    bool ForCaller() const { return m_forCaller; }
    QString DoneStatus() const { return m_doneStatus; }
    QString DoneData() const { return m_doneData; }
    bool HasCallback() const { return bool(m_onDone); }
    // A transfer waits for the server's reply, or its caller for the result.
    bool TransferPending() const;
    // Where the next file dialog opens.
    QString DialogFolder() const;

    // --- Handlers
    void TBXItemDownloadClick();
    void TBXItemUploadClick();
    void TBXItemQuitClick();
    void rgTransferClick();
    void OnDoneTimerTimer();

    // --- Components
    QGroupBox* rgTransfer() const { return m_rgTransfer; }
    // The chosen item, -1 for none.
    int ItemIndex() const;
    // The texts of the items offered now.
    QStringList Items() const;
    void SetItemIndex(int Index);
    QProgressBar* ProgressBar() const { return m_progressBar; }
    QLabel* Panel1() const { return m_panel1; }
    QAction* TBXItemDownload() const { return m_download; }
    QAction* TBXItemUpload() const { return m_upload; }
    QAction* TBXItemQuit() const { return m_quit; }
    QFileDialog* OpenDialog() const { return m_openDialog; }
    QFileDialog* SaveDialog() const { return m_saveDialog; }
    QTimer* OnDoneTimer() const { return m_onDoneTimer; }

signals:
    // A caller's callback was let go without being called (the window was
    // closed, or a user's transfer or another caller took its place): the
    // caller waits for nothing any more.
    void callbackDropped();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Pending { None, Download, Upload };

    bool isGroup() const { return (m_lli & 0x10) != 0; }
    const Kind* chosenKind() const;
    TMonitorModul* connection() const;
    void retranslateUi();
    void fillItems();
    void updateButtons();
    // Buttons off, progress bar on: a request went out.
    void showTransferring();
    void showStatus(const QString& Text, const char* Background, const char* Foreground);
    // A refused or failed step that sent nothing.
    void showFailure(const QString& Text);
    // The pending transfer ended with Status: buttons back, and the caller's
    // callback due with Arg, or with nothing after a failure.
    void endTransfer(const QString& Status, const QString& Arg, bool Failed);
    // A download request goes out: what its reply will answer to.
    void startPending(const QString& File, quint16 Kind, const QStringList& Request);
    // Whether a file reply of Lli naming Kind answers the pending download.
    bool answersPending(int Lli, const QStringList& Kind) const;
    // Runs Dialog in the folder the user is likely to want; the chosen file, '' when cancelled.
    QString chooseFile(QFileDialog* Dialog, const QString& Proposed);
    void dropCallback();
    // Why the file must not go to the controller as this kind; '' when it may.
    // Bytes gets the file as it was checked: that is what goes to the controller.
    QString uploadRefusal(const Kind& kind, const QString& FileName, QByteArray* Bytes) const;
    void offerControllerEditor(const QString& FileName);

    MonitorSource m_monitor;
    FolderSource m_projectFolder;
    // The folder of the file chosen last; '' before the first.
    QString m_lastFolder;
    int m_lli = -1;
    QString m_liftName;
    DoneCallback m_onDone;
    bool m_forCaller = false;
    QString m_doneStatus;
    QString m_doneData;
    // What the status line said when the caller's transfer failed.
    QString m_doneText;

    // The transfer a reply belongs to: a reply for another lift or kind, or one
    // with nothing asked, is not taken for it.
    Pending m_pending = Pending::None;
    int m_pendingLli = -1;
    // The words of the download request that names the file kind.
    QStringList m_pendingRequest;
    QString m_pendingFile;
    quint16 m_pendingKind = 0;

    QToolBar* m_toolbar = nullptr;
    QAction* m_download = nullptr;
    QAction* m_upload = nullptr;
    QAction* m_quit = nullptr;
    QGroupBox* m_rgTransfer = nullptr;
    QButtonGroup* m_items = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_panel1 = nullptr;
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QTimer* m_onDoneTimer = nullptr;
};

} // namespace client
