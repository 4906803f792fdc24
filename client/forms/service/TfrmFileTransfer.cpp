/*
 * Downloads a controller file to disk or uploads one from disk, for a lift or a group controller,
 * and also lets other code fetch a file through StartDownload, which hands the result to a
 * callback. The kinds offered come from two fixed tables, chosen by whether the lift id has bit
 * 0x10 set, and each radio button's id is its index in that table. A request goes out through the
 * link, and the m_pending fields record what the window waits for; SetTransferStatus matches the
 * server's replies against them and either writes the file or, for a caller, keeps the result
 * until the single-shot OnDoneTimer hands it over. Only one transfer is pending at a time, and
 * ConnectionLost, closeEvent and the replies end it.
 */
#include "client/forms/service/TfrmFileTransfer.h"

#include <iterator>
#include <utility>

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"
#include "client/core/ClientGlobals.h"
#include "client/core/ClientLog.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/forms/FormTools.h"
#include "client/visual/QtDialogs.h"
#include "shared/ControllerFileBlock.h"
#include "shared/EConvertError.h"
#include "shared/IniFile.h"
#include "shared/ProtocolWords.h"
#include "shared/ReadRegularFile.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace W = ProtocolWords;
namespace B = ControllerFileBlocks;

// One file kind a controller offers: its item text, its controller file kind,
// and the words of its requests (a null name: not offered).
struct TfrmFileTransfer::Kind
{
    // The three words of one request: the name, then its two parameters.
    struct Request
    {
        const char* name = nullptr;
        const char* p1 = "";
        const char* p2 = "";
        bool offered() const { return name != nullptr; }
    };

    // Serves both as the item's label and as the proposed file name, as in "Recording.dat".
    const char* text;
    quint16 kind;
    Request download;
    // A caller's download where the buttons offer none.
    Request callerDownload;
    Request upload;
    // The block kind a file must start with to be uploaded as this kind; 0: any.
    quint16 headerKind;
};

namespace {

using Kind = TfrmFileTransfer::Kind;

constexpr quint16 KindVktConfig = B::KindConfig;
constexpr quint16 KindLonUpdate = B::KindBusNodeUpdate;
constexpr quint16 KindGroupConfig = B::KindGroupConfig;

// The order is the buttons' ids, which are the ItemIndex values callers pass. Here the downloads
// are VKT-Config, Recording and Statistic, the uploads are VKT-Config, VKT-Update and LON-Update,
// and LON-Update can be downloaded only through a caller.
const Kind LiftKinds[] = {
    {"VKT-Config", KindVktConfig, {W::VktCfg}, {}, {W::VktCfg}, B::KindConfig},
    {"Recording", B::KindRecording, {"4098", "0", "0"}, {}, {}, 0},
    {"Statistic", B::KindStatistics, {"4103", "0", "0"}, {}, {}, 0},
    {"VKT-Update", B::KindUpdate, {}, {}, {"4099", "1", "0"}, B::KindUpdate},
    // Its item carries the bus-node kind, but it travels as an update.
    {"LON-Update", KindLonUpdate, {}, {"4099", "0", "0"}, {"4099", "0", "0"}, 0},
};

const Kind GroupKinds[] = {
    {"HRW-Config", KindGroupConfig, {"4113", "0", "0"}, {}, {"4113", "0", "0"}, B::KindGroupConfig},
    {"HRW-Update", B::KindUpdate, {}, {}, {"4099", "2", "0"}, B::KindUpdate},
};

// The words of a request that name the file kind, as its reply repeats them.
QStringList requestWords(const Kind::Request& request)
{
    // A VktCfg request is matched by its name alone, since its reply repeats one word; any other
    // request is matched by all three words.
    if (QLatin1String(request.name) == QLatin1String(W::VktCfg))
        return {QLatin1String(request.name)};
    return {QLatin1String(request.name), QLatin1String(request.p1), QLatin1String(request.p2)};
}

// Update files are the largest a controller takes; anything far beyond is no controller file.
constexpr qint64 MaxUploadSize = 16 * 1024 * 1024;

// The status line's colours: Windows' clYellow, clRed and clLime.
constexpr char Yellow[] = "#FFFF00";
constexpr char Red[] = "#FF0000";
constexpr char Lime[] = "#00FF00";
constexpr char Black[] = "#000000";
constexpr char White[] = "#FFFFFF";

// The controller editor's own settings file and the keys that make it open a project at start.
constexpr char EditorSettings[] = "vktedit.sys";
constexpr char EditorStartup[] = "STARTUP";
constexpr char EditorLoadProject[] = "LoadPrjOnStart";
constexpr char EditorLastProject[] = "LastProject";
constexpr char EditorShowManager[] = "ShowProjectManager";

} // namespace

// The actions get their texts in retranslateUi, which names the lift once ShowFor has set it.
TfrmFileTransfer::TfrmFileTransfer(MonitorSource Monitor, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), m_monitor(std::move(Monitor))
{
    setObjectName(QStringLiteral("frmFileTransfer"));
    applyFormColor(this, ThemeColor);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("TBXToolbar"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolbar->setMovable(false);
    m_download = m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this,
                                      &TfrmFileTransfer::TBXItemDownloadClick);
    m_download->setObjectName(QStringLiteral("TBXItemDownload"));
    m_upload = m_toolbar->addAction(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this,
                                    &TfrmFileTransfer::TBXItemUploadClick);
    m_upload->setObjectName(QStringLiteral("TBXItemUpload"));
    m_toolbar->addSeparator();
    m_quit = m_toolbar->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this,
                                  &TfrmFileTransfer::TBXItemQuitClick);
    m_quit->setObjectName(QStringLiteral("TBXItemQuit"));

    m_rgTransfer = new QGroupBox(this);
    m_rgTransfer->setObjectName(QStringLiteral("rgTransfer"));
    m_items = new QButtonGroup(m_rgTransfer);
    // The group box's layout is made here because fillItems adds each radio button through
    // m_rgTransfer->layout().
    new QVBoxLayout(m_rgTransfer);
    // The clicked id is dropped: the choice is read back through ItemIndex.
    connect(m_items, &QButtonGroup::idClicked, this, &TfrmFileTransfer::rgTransferClick);

    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);

    m_panel1 = new QLabel(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setAlignment(Qt::AlignCenter);
    m_panel1->setWordWrap(true);
    m_panel1->setMinimumHeight(m_progressBar->sizeHint().height() * 2);
    // The status label and the progress bar take turns: a status shows the label, and a running
    // transfer shows the bar.
    m_panel1->hide();

    m_openDialog = new QFileDialog(this);
    m_openDialog->setObjectName(QStringLiteral("OpenDialog"));
    QtDialogs::useQtDialog(m_openDialog);
    m_openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_openDialog->setFileMode(QFileDialog::ExistingFile);

    // The window asks before overwriting, in its own words.
    m_saveDialog = new QFileDialog(this);
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog"));
    QtDialogs::useQtDialog(m_saveDialog);
    m_saveDialog->setOption(QFileDialog::DontConfirmOverwrite);
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);

    m_onDoneTimer = new QTimer(this);
    m_onDoneTimer->setObjectName(QStringLiteral("OnDoneTimer"));
    // The result for a caller goes out after FileDoneMs on success or FailureDoneMs on failure,
    // and while the timer runs TransferPending stays true.
    m_onDoneTimer->setSingleShot(true);
    connect(m_onDoneTimer, &QTimer::timeout, this, &TfrmFileTransfer::OnDoneTimerTimer);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_rgTransfer, 1);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_panel1);

    // This fills the table for whatever isGroup reports before any lift is set; ShowFor fills it
    // again when the kind of controller changes.
    fillItems();
    retranslateUi();
    resize(420, 300);
}

TfrmFileTransfer::~TfrmFileTransfer()
{
    // The same window may stand in both registry slots, and each slot that still names it is
    // cleared in one write.
    MonitorWindows windows = monitorWindows();
    bool changed = false;
    if (windows.frmFileTransfer == this) {
        windows.frmFileTransfer = nullptr;
        changed = true;
    }
    if (windows.frmFileTransferStart == this) {
        windows.frmFileTransferStart = nullptr;
        changed = true;
    }
    if (changed)
        setMonitorWindows(windows);
}

TMonitorModul* TfrmFileTransfer::connection() const
{
    return m_monitor ? m_monitor() : nullptr;
}

int TfrmFileTransfer::ItemIndex() const
{
    // With nothing checked this is -1, and chosenKind then gives null.
    return m_items->checkedId();
}

QStringList TfrmFileTransfer::Items() const
{
    QStringList texts;
    // The buttons come in the order they were added, which is the table's order.
    for (QAbstractButton* button : m_items->buttons())
        texts << button->text();
    return texts;
}

void TfrmFileTransfer::SetItemIndex(int Index)
{
    // An id with no button, such as -1 or one past the table, leaves the choice to clearChoice.
    if (QAbstractButton* button = m_items->button(Index))
        button->setChecked(true);
    else
        clearChoice(m_items);
    // setChecked does not emit idClicked, so the toolbar buttons are brought up to date here by
    // hand.
    rgTransferClick();
}

const TfrmFileTransfer::Kind* TfrmFileTransfer::chosenKind() const
{
    const int index = ItemIndex();
    // The index fits the table the buttons were filled from only while isGroup reports the same as
    // it did at filling; ShowFor refills on any change.
    if (isGroup())
        return index >= 0 && index < int(std::size(GroupKinds)) ? &GroupKinds[index] : nullptr;
    return index >= 0 && index < int(std::size(LiftKinds)) ? &LiftKinds[index] : nullptr;
}

void TfrmFileTransfer::fillItems()
{
    // A QButtonGroup does not own its buttons, so each old button is taken out and deleted before
    // the new set is added.
    for (QAbstractButton* button : m_items->buttons()) {
        m_items->removeButton(button);
        delete button;
    }
    const auto add = [this](const Kind* kinds, int count) {
        for (int i = 0; i < count; ++i) {
            auto* button = new QRadioButton(QLatin1String(kinds[i].text), m_rgTransfer);
            button->setObjectName(QStringLiteral("rgTransfer%1").arg(i));
            button->setProperty("kind", int(kinds[i].kind));
            // The id is the table index that chosenKind later reads.
            m_items->addButton(button, i);
            m_rgTransfer->layout()->addWidget(button);
        }
    };
    if (isGroup())
        add(GroupKinds, int(std::size(GroupKinds)));
    else
        add(LiftKinds, int(std::size(LiftKinds)));
}

void TfrmFileTransfer::retranslateUi()
{
    const QString controller = isGroup() ? QStringLiteral("HRW: ") : QStringLiteral("VKT: ");
    m_download->setText(tr("Download from") + QLatin1Char('\n') + controller + m_liftName);
    m_upload->setText(tr("Upload to") + QLatin1Char('\n') + controller + m_liftName);
    m_quit->setText(tr("Quit"));
    setWindowTitle(tr("Filetransfer") + QStringLiteral(" [") + controller + m_liftName + QLatin1Char(']'));
    m_openDialog->setWindowTitle(tr("Upload File to ..."));
    m_saveDialog->setWindowTitle(tr("Download File from ..."));
}

void TfrmFileTransfer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void TfrmFileTransfer::updateButtons()
{
    const Kind* kind = chosenKind();
    // With no choice both stay disabled, and a kind whose request has a null name disables its own
    // button.
    m_download->setEnabled(kind && kind->download.offered());
    m_upload->setEnabled(kind && kind->upload.offered());
}

void TfrmFileTransfer::rgTransferClick()
{
    updateButtons();
}

void TfrmFileTransfer::ShowFor(int Lli, const QString& Name, int ItemIndex)
{
    // An id with bit 0x10 set, such as 0x12, takes the group table and 0x02 the lift table; the
    // buttons are also filled the first time, when there are none.
    const bool kindsChange = isGroup() != ((Lli & 0x10) != 0) || m_items->buttons().isEmpty();
    m_lli = Lli;
    m_liftName = Name;
    m_download->setEnabled(true);
    m_panel1->hide();
    m_progressBar->show();
    m_rgTransfer->setEnabled(true);
    if (kindsChange)
        fillItems();
    retranslateUi();
    m_quit->setEnabled(true);
    // This comes after fillItems so the index refers to the new table; its rgTransferClick
    // recomputes both buttons and overrides the enabling above.
    SetItemIndex(ItemIndex);
    show();
    raise();
}

bool TfrmFileTransfer::TransferPending() const
{
    // A failure's callback waits a second: a new caller must not take its place.
    return m_pending != Pending::None || m_onDoneTimer->isActive();
}

// Returns true once the request is sent, with the callback still waiting for the reply; Refusal
// may be null, and it gets the reason only when false is returned.
bool TfrmFileTransfer::StartDownload(int Lli, int ItemIndex, DoneCallback Callback, const QString& Name,
                                     QString* Refusal)
{
    const auto refuse = [Refusal](const QString& Why) {
        if (Refusal)
            *Refusal = Why;
        return false;
    };
    // The server runs one transfer at a time and would refuse this one, and the
    // running transfer's reply would then find nothing waiting for it.
    if (TransferPending())
        return refuse(tr("The Filetransfer window is busy with another transfer. Please retry when it is done."));
    // Nothing could go out: the window need not come up only to go again.
    TMonitorModul* monitor = connection();
    if (!monitor || !monitor->State().testFlag(TMonitorState::msReady))
        return refuse(tr("No connection to the server: no file can be transferred now."));
    const QString noSuchFile = tr("The controller offers no such file to download.");
    // A negative lift id offers no file, and the window is not left showing.
    if (Lli < 0) {
        hide();
        return refuse(noSuchFile);
    }
    ShowFor(Lli, Name, ItemIndex);
    // The kind counts only if SetItemIndex really checked that item: an index of 7 on the lift
    // table checks nothing, so ItemIndex() is -1, the kind is null and the request is refused.
    const Kind* kind = ItemIndex == this->ItemIndex() ? chosenKind() : nullptr;
    // A caller gets the button's download or, failing that, the caller-only one, as for
    // LON-Update.
    const Kind::Request request = !kind                      ? Kind::Request{}
                                  : kind->download.offered() ? kind->download
                                                             : kind->callerDownload;
    if (!request.offered()) {
        hide();
        return refuse(noSuchFile);
    }
    if (!monitor->FileGet(Lli, QLatin1String(request.name), QLatin1String(request.p1), QLatin1String(request.p2))) {
        hide();
        // The link stands: what keeps the line back is the playback, or the socket.
        return refuse(monitor->Playback() ? tr("Nothing is sent to the server while the playback runs.")
                                          : tr("The request could not be sent to the server."));
    }
    // An earlier caller's callback is dropped, and its drop signalled, before the new one is kept.
    dropCallback();
    m_onDone = std::move(Callback);
    m_forCaller = true;
    // The choice and Quit stay locked until endTransfer, so the user cannot switch the kind under
    // a caller's transfer.
    m_rgTransfer->setEnabled(false);
    m_quit->setEnabled(false);
    // The empty file name and m_forCaller keep a caller's data from being written to disk.
    startPending(QString(), kind->kind, requestWords(request));
    showTransferring();
    return true;
}

void TfrmFileTransfer::startPending(const QString& File, quint16 Kind, const QStringList& Request)
{
    m_pending = Pending::Download;
    // The lift is recorded here, so a later ShowFor for another lift does not change which reply
    // is awaited.
    m_pendingLli = m_lli;
    m_pendingFile = File;
    m_pendingKind = Kind;
    m_pendingRequest = Request;
}

bool TfrmFileTransfer::answersPending(int Lli, const QStringList& Kind) const
{
    // Only a download is matched; an upload records no request words and is ended by any status
    // other than File.
    if (m_pending != Pending::Download || Lli != m_pendingLli || Kind.size() != m_pendingRequest.size())
        return false;
    // The server writes the numbers as it read them, in decimal: "$1002" asked is 4098 told.
    for (qsizetype i = 0; i < Kind.size(); ++i) {
        const QString& asked = m_pendingRequest[i];
        int askedNumber = 0;
        int toldNumber = 0;
        // Words match when they are the same text, or when both read as numbers of equal value; a
        // word that is no number must match exactly.
        const bool same = Kind[i] == asked ||
                          (ClientConvert::tryStrToInt(QStringView(asked), askedNumber) &&
                           ClientConvert::tryStrToInt(QStringView(Kind[i]), toldNumber) && askedNumber == toldNumber);
        if (!same)
            return false;
    }
    return true;
}

void TfrmFileTransfer::showTransferring()
{
    // Both stay disabled until endTransfer or showFailure runs updateButtons again.
    m_download->setEnabled(false);
    m_upload->setEnabled(false);
    m_panel1->hide();
    m_progressBar->setValue(0);
    m_progressBar->show();
}

void TfrmFileTransfer::showStatus(const QString& Text, const char* Background, const char* Foreground)
{
    m_panel1->setText(Text);
    m_panel1->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; }")
                                .arg(QLatin1String(Background), QLatin1String(Foreground)));
}

void TfrmFileTransfer::showFailure(const QString& Text)
{
    // This is used when nothing could be sent, so there is no pending state to end.
    showStatus(Text, Red, White);
    m_progressBar->hide();
    m_panel1->show();
    updateButtons();
}

void TfrmFileTransfer::endTransfer(const QString& Status, const QString& Arg, bool Failed)
{
    // The pending state is cleared before any caller is notified, so the callback may start a new
    // transfer.
    m_pending = Pending::None;
    m_pendingFile.clear();
    m_panel1->show();
    m_progressBar->hide();
    m_download->setEnabled(true);
    m_rgTransfer->setEnabled(true);
    m_quit->setEnabled(true);
    updateButtons();
    // For a caller the result is kept and handed over when the timer fires, not here; the panel's
    // text at this point, set by SetTransferStatus, becomes the failure text.
    if (m_forCaller) {
        m_doneStatus = Status;
        m_doneData = Failed ? QString() : Arg;
        m_doneText = Failed ? m_panel1->text() : QString();
        m_onDoneTimer->start(Failed ? FailureDoneMs : FileDoneMs);
    }
}

void TfrmFileTransfer::ConnectionLost()
{
    if (m_pending == Pending::None)
        return;
    // The lines that came before the link went may hold the reply: they are worked first.
    if (const TMonitorModul* link = connection();
        link && link->QueuedLineCount() > 0 && !link->State().testFlag(TMonitorState::msReady)) {
        QTimer::singleShot(WorkOffPollMs, this, &TfrmFileTransfer::ConnectionLost);
        return;
    }
    // Whatever the server did with the transfer, its answer went with the link:
    // the user may retry once it is back, and a caller hears of the failure.
    qCWarning(lcClientNet) << "file transfer of" << m_pendingLli << "failed: the connection to the server was lost";
    showStatus(tr("Filetransfer Error") + QStringLiteral(": ") + tr("the connection to the server was lost"), Red,
               White);
    endTransfer(QLatin1String(W::Error), QString(), true);
}

// The signal is sent only when a callback was actually held.
void TfrmFileTransfer::dropCallback()
{
    if (!m_onDone)
        return;
    m_onDone = nullptr;
    emit callbackDropped();
}

QString TfrmFileTransfer::DialogFolder() const
{
    // The last folder used comes first if it still exists, then the project's folder if it is
    // provided and exists; an empty result leaves the dialog in its own folder.
    if (!m_lastFolder.isEmpty() && QDir(m_lastFolder).exists())
        return m_lastFolder;
    const QString project = m_projectFolder ? m_projectFolder() : QString();
    return !project.isEmpty() && QDir(project).exists() ? project : QString();
}

QString TfrmFileTransfer::chooseFile(QFileDialog* Dialog, const QString& Proposed)
{
    // The program's working folder means nothing to the user: the project's
    // folder first, then where the last file went.
    if (const QString folder = DialogFolder(); !folder.isEmpty())
        Dialog->setDirectory(folder);
    Dialog->selectFile(Proposed);
    // A cancelled dialog gives an empty name, which the callers take as "do nothing".
    if (Dialog->exec() != QDialog::Accepted || Dialog->selectedFiles().isEmpty())
        return QString();
    const QString file = Dialog->selectedFiles().constFirst();
    m_lastFolder = QFileInfo(file).absolutePath();
    return file;
}

void TfrmFileTransfer::TBXItemDownloadClick()
{
    const Kind* kind = chosenKind();
    if (!kind || !kind->download.offered())
        return;
    // A VKT-Config file is proposed as "VKT-Config.qrx", and any other kind as its text plus
    // ".dat".
    const QString extension = kind->kind == KindVktConfig ? QStringLiteral(".qrx") : QStringLiteral(".dat");
    const QString file = chooseFile(m_saveDialog, QLatin1String(kind->text) + extension);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file) &&
        QMessageBox::question(this, windowTitle(), tr("%1 exists ! OK to Overwrite ?").arg(file),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // From here on the transfer is the user's: a caller still waiting gets nothing.
    dropCallback();
    m_forCaller = false;
    TMonitorModul* monitor = connection();
    // A request that cannot be sent only shows the failure: no pending state was started, so none
    // needs ending.
    if (!monitor || !monitor->FileGet(m_lli, QLatin1String(kind->download.name), QLatin1String(kind->download.p1),
                                      QLatin1String(kind->download.p2))) {
        showFailure(tr("Filetransfer Error"));
        return;
    }
    startPending(file, kind->kind, requestWords(kind->download));
    showTransferring();
}

QString TfrmFileTransfer::uploadRefusal(const Kind& kind, const QString& FileName, QByteArray* Bytes) const
{
    // Bytes must not be null; it receives the file's contents, which the upload sends as they are.
    QByteArray& bytes = *Bytes;
    QString error;
    // At most MaxUploadSize bytes are read, and a larger or unreadable file is refused with the
    // reader's error.
    if (!readRegularFile(FileName, MaxUploadSize, &bytes, &error))
        return tr("%1 cannot be read: %2").arg(FileName, error);
    const QString nothing = tr("Nothing was uploaded.");
    const std::optional<ControllerFileBlock> first = B::headerAt(bytes, 0);
    if (!first)
        return tr("%1 is no controller file.").arg(FileName) + QLatin1Char(' ') + nothing;
    // The server takes only a whole configuration and would report any other
    // size as a busy transfer.
    if (kind.kind == KindVktConfig && bytes.size() != ConfigFileSize)
        return tr("%1 holds %2 bytes; a VKT-Config file holds %3.")
                   .arg(FileName)
                   .arg(bytes.size())
                   .arg(ConfigFileSize) +
               QLatin1Char(' ') + nothing;
    const std::optional<ControllerFileBlock> second =
        kind.kind == KindVktConfig ? B::headerAt(bytes, ConfigSecondBlockAt) : std::nullopt;
    // A headerKind of 0 lets any controller file pass, as for LON-Update; otherwise the first
    // block must be of that kind, and a VKT-Config must also have its second block of KindConfig2
    // at ConfigSecondBlockAt.
    const bool kindFits =
        kind.headerKind == 0 ||
        (first->kind == kind.headerKind && (kind.kind != KindVktConfig || (second && second->kind == B::KindConfig2)));
    if (!kindFits)
        return tr("%1 is no %2 file.").arg(FileName, QLatin1String(kind.text)) + QLatin1Char(' ') + nothing;
    // An empty text means the file passed every check.
    return {};
}

void TfrmFileTransfer::TBXItemUploadClick()
{
    const Kind* kind = chosenKind();
    if (!kind || !kind->upload.offered())
        return;
    const QString extension = kind->kind == KindVktConfig ? QStringLiteral(".qrx") : QStringLiteral(".dat");
    const QString file = chooseFile(m_openDialog, QLatin1String(kind->text) + extension);
    if (file.isEmpty())
        return;
    QByteArray bytes;
    if (const QString refusal = uploadRefusal(*kind, file, &bytes); !refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refusal);
        return;
    }
    // Only the two configuration kinds ask for this confirmation; updates go out without it.
    if ((kind->kind == KindVktConfig || kind->kind == KindGroupConfig) &&
        QMessageBox::question(this, windowTitle(),
                              tr("Bad configuration-files could seriously damage your device.") +
                                  QStringLiteral("\r\n") + tr("Are you sure you want to upload file ") + file,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    dropCallback();
    m_forCaller = false;
    TMonitorModul* monitor = connection();
    // The file may have changed while the question stood: what was checked goes.
    if (!monitor || !monitor->FilePutData(m_lli, QLatin1String(kind->upload.name), QLatin1String(kind->upload.p1),
                                          QLatin1String(kind->upload.p2), bytes)) {
        showFailure(tr("Filetransfer Error"));
        return;
    }
    // No request words are recorded, so a File reply is not taken as the answer to an upload; a
    // status such as UploadDone or Error ends it.
    m_pending = Pending::Upload;
    m_pendingLli = m_lli;
    m_pendingFile.clear();
    m_pendingKind = kind->kind;
    m_pendingRequest.clear();
    showTransferring();
}

void TfrmFileTransfer::TBXItemQuitClick()
{
    hide();
}

void TfrmFileTransfer::SetTransferStatus(const QString& Status, const QString& Arg, int Lli, const QStringList& Kind)
{
    // A progress value that is not a number shows 0, and a number outside the range is clamped, so
    // "120" shows 100.
    if (Status == QLatin1String(W::Progress)) {
        bool ok = false;
        const int percent = Arg.trimmed().toInt(&ok);
        m_progressBar->setValue(ok ? qBound(0, percent, 100) : 0);
        return;
    }
    // Only a reply to the transfer asked for ends it: a late or repeated file,
    // or one for a window that fetched it itself, must not land in the file chosen last.
    if (m_pending == Pending::None) {
        qCInfo(lcClientNet).noquote() << "file transfer reply without a transfer, ignored:" << Status;
        return;
    }
    const bool file = Status == QLatin1String(W::File);
    // A reply to a transfer given up (its window closed) may come while another
    // kind of the same lift is asked for.
    if (file && !answersPending(Lli, Kind)) {
        qCInfo(lcClientNet).noquote() << "controller file" << Kind.join(u' ') << "of" << Lli
                                      << "ignored: the transfer asked for" << m_pendingRequest.join(u' ') << "of"
                                      << m_pendingLli;
        return;
    }
    // Every status but File, UploadDone included, counts as carrying no data, so a caller is given
    // none.
    const bool failed = !file;
    if (Status == QLatin1String(W::Busy))
        showStatus(tr("Filetransfer busy elsewhere. Please retry later !"), Yellow, Black);
    else if (Status == QLatin1String(W::Error))
        showStatus(tr("Filetransfer Error"), Red, White);
    else if (Status == QLatin1String(W::UploadDone))
        showStatus(tr("Success, file uploaded"), Lime, Black);
    else if (!file) {
        // An unknown status leaves the transfer pending.
        qCInfo(lcClientNet).noquote() << "unknown file transfer reply ignored:" << Status;
        return;
    }
    const QString target = m_pendingFile;
    const quint16 kind = m_pendingKind;
    bool saved = false;
    // Only the user's own download is written here; a caller's data goes out through the callback.
    // Both a failed write and a malformed hex text end with the error shown.
    if (file && !m_forCaller) {
        QString error;
        try {
            saved = HexStrToFile(target, Arg.toLatin1(), &error);
        } catch (const EConvertError& e) {
            error = e.message();
        }
        if (saved)
            showStatus(tr("Success, file saved to") + QLatin1Char(' ') + target, Lime, Black);
        else
            showStatus(tr("Filetransfer Error") + QStringLiteral(": ") + error, Red, White);
    }
    // This must come after the status is set, since endTransfer takes a caller's failure text from
    // the panel.
    endTransfer(Status, Arg, failed);
    // The editor is offered only for a configuration actually saved, and only once the window is
    // idle again.
    if (saved && kind == KindVktConfig)
        offerControllerEditor(target);
}

void TfrmFileTransfer::OnDoneTimerTimer()
{
    m_onDoneTimer->stop();
    hide();
    // The callback is taken out before it is called, so a callback that starts a new transfer can
    // store its own.
    const DoneCallback callback = std::exchange(m_onDone, nullptr);
    if (!callback)
        return;
    QString status = m_doneStatus;
    QByteArray data;
    try {
        data = HexStrToStr(m_doneData.toLatin1());
    } catch (const EConvertError&) {
        // A garbled file is no file: the caller learns of a failed transfer.
        status = QLatin1String(W::Error);
    }
    try {
        // An exception from the callback is logged here and does not reach the event loop.
        callback(this, status, data, m_doneText);
    } catch (const std::exception& e) {
        qCWarning(lcClientNet) << "file transfer callback failed:" << e.what();
    }
}

void TfrmFileTransfer::offerControllerEditor(const QString& FileName)
{
    const QString program = controllerEditorProgram();
    // With no editor program known, nothing is offered.
    if (program.isEmpty())
        return;
    const QDir dir = QFileInfo(program).dir();
    if (QMessageBox::question(this, windowTitle(), tr("Open downloaded File with VKT-Editor ?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The settings file in the editor's folder is told to open the downloaded file at start and to
    // skip its project manager.
    IniFile settings(dir.filePath(QLatin1String(EditorSettings)));
    settings.writeInteger(QLatin1String(EditorStartup), QLatin1String(EditorLoadProject), 1);
    settings.writeString(QLatin1String(EditorStartup), QLatin1String(EditorLastProject),
                         QFileInfo(FileName).absoluteFilePath());
    settings.writeInteger(QLatin1String(EditorStartup), QLatin1String(EditorShowManager), 0);
    QString error;
    // If the settings cannot be written, the editor is not started, since it would not open the
    // file.
    if (!settings.save(&error)) {
        qCWarning(lcClientStartup).noquote() << "the controller editor's settings could not be written:" << error;
        return;
    }
    // A program with no arguments, never a shell: nothing from the settings becomes a command.
    if (!QProcess::startDetached(program, {}, dir.path()))
        qCWarning(lcClientStartup).noquote() << "the controller editor could not be started:" << program;
}

void TfrmFileTransfer::closeEvent(QCloseEvent* event)
{
    // A caller's transfer ends for the window with its caller: nobody waits for
    // its reply, and the next caller may ask.
    if (m_forCaller && m_pending != Pending::None) {
        // A transfer of the user's own stays pending, so its reply can still be saved after the
        // window is reopened.
        m_pending = Pending::None;
        m_pendingFile.clear();
    }
    dropCallback();
    QWidget::closeEvent(event);
}

} // namespace client
