// The "Campus" and "Campus.Xml" pages of the main window.

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "server/bus/BusCommandEncoder.h"
#include "server/campus/CampusNode.h"
#include "server/campus/TCampusScan.h"
#include "server/widgets/CampusTreeModel.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmFileTransfer.h"

namespace server {

// Builds the campus page from a toolbar, the campus tree and the debug memo. The toolbar has
// re-scan, event reading and file transfer. The memo's input goes to the window's event filter.
// The refresh timer is created here but not started.
QWidget* TForm1::buildCampusPage()
{
    m_campusPage = new QWidget(this);
    auto* layout = new QVBoxLayout(m_campusPage);
    auto* bar = new QToolBar(m_campusPage);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(bar->addAction(QStringLiteral("Re-Scan Campus")), &QAction::triggered, this, &TForm1::TBXItem3Click);
    connect(bar->addAction(QStringLiteral("Read Events / Errors")), &QAction::triggered, this, &TForm1::TBXItem1Click);
    connect(bar->addAction(QStringLiteral("Filetransfer")), &QAction::triggered, this, &TForm1::FileUpload1Click);
    layout->addWidget(bar);

    m_campusModel = new CampusTreeModel(this);
    // The model asks this each time it needs to know. The null check lets it answer false even
    // before the options page has created the checkbox.
    m_campusModel->setEmergencyDetection(
        [this] { return m_opt.cbEmergencyCall && m_opt.cbEmergencyCall->isChecked(); });
    m_vtCampus = new QTreeView(m_campusPage);
    m_vtCampus->setModel(m_campusModel);
    m_vtCampus->setAlternatingRowColors(false);
    m_vtCampus->setUniformRowHeights(true);
    m_vtCampus->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vtCampus->setContextMenuPolicy(Qt::CustomContextMenu);
    m_vtCampus->header()->setStretchLastSection(true);
    m_vtCampus->setColumnWidth(0, 240);
    m_vtCampus->setColumnWidth(1, 110);
    // Columns 2 to 11 share one narrow width of 62 pixels, and the last column stretches over
    // whatever width is left.
    for (int column = 2; column <= 11; ++column)
        m_vtCampus->setColumnWidth(column, 62);
    m_vtCampus->setColumnWidth(12, 170);
    m_vtCampus->setColumnWidth(13, 80);
    // A stretch of 3 against the memo's 1 gives the tree three quarters of the spare height.
    layout->addWidget(m_vtCampus, 3);

    layout->addWidget(new QLabel(QStringLiteral(" VKT-Debug-Output :"), m_campusPage));
    m_logMemoVkt = new QPlainTextEdit(m_campusPage);
    m_logMemoVkt->setReadOnly(true);
    m_logMemoVkt->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The filter goes on both the memo and its viewport, because key events can reach the one and
    // mouse events the other. This way the window's eventFilter sees both.
    m_logMemoVkt->installEventFilter(this);
    m_logMemoVkt->viewport()->installEventFilter(this);
    layout->addWidget(m_logMemoVkt, 1);

    m_campusPopup = new QMenu(this);
    connect(m_campusPopup->addAction(QStringLiteral("Filetransfer")), &QAction::triggered, this,
            &TForm1::FileUpload1Click);
    // The Execute submenu is the window's own shared menu, so it is filled from outside this page.
    // Its items carry action-item ids.
    m_campusPopup->addMenu(m_executeMenu);
    connect(m_vtCampus, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The popup opens only over a node.
        const QModelIndex index = m_vtCampus->indexAt(pos);
        if (!index.isValid())
            return;
        // Making the clicked row current first means the popup's actions act on the node under the
        // pointer. Those actions read selectedNode().
        m_vtCampus->setCurrentIndex(index);
        m_campusPopup->popup(m_vtCampus->viewport()->mapToGlobal(pos));
    });

    m_campusRefresh = new QTimer(this);
    m_campusRefresh->setInterval(1000);
    // Once started, each one-second tick makes the model refresh its rows.
    connect(m_campusRefresh, &QTimer::timeout, m_campusModel, &CampusTreeModel::refresh);
    return m_campusPage;
}

QWidget* TForm1::buildCampusXmlPage()
{
    m_memoCampus = new QPlainTextEdit(this);
    m_memoCampus->setReadOnly(true);
    m_memoCampus->setLineWrapMode(QPlainTextEdit::NoWrap);
    return m_memoCampus;
}

// Returns the node of the tree's current row, as the model maps it. The menu and key handlers
// below check the result for null.
CampusNode* TForm1::selectedNode() const
{
    return m_campusModel->node(m_vtCampus->currentIndex());
}

void TForm1::TBXItem3Click()
{
    if (!m_daemon)
        return;
    // The wait cursor goes up before Invalidate so that it covers the start of the scan. If no bus
    // scan is running afterwards, it comes down at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCampusScan* campus = m_daemon->Campus();
    campus->Invalidate(nullptr);
    if (!campus->BusScanRunning()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // The cursor waits for the scan's end.
    auto* watch = new QTimer(this);
    watch->setInterval(250);
    connect(watch, &QTimer::timeout, this, [this, watch] {
        if (m_daemon && m_daemon->Campus()->BusScanRunning())
            return;
        watch->deleteLater();
        QApplication::restoreOverrideCursor();
    });
    watch->start();
}

void TForm1::TBXItem1Click()
{
    // No client waits for this scan: its end reports to nobody.
    if (m_daemon)
        m_daemon->Campus()->FetchErrors(nullptr, -1);
}

void TForm1::FileUpload1Click()
{
    const CampusNode* node = selectedNode();
    // Nodes that are not controllers are refused with a message. The check comes before the daemon
    // check, so the message shows even without a daemon.
    if (!node || !node->isController()) {
        showMessage(QStringLiteral("First you have to select a Lift !"));
        return;
    }
    if (!m_daemon)
        return;
    // The dialog is created on first use and then kept. Later clicks reuse it with the newly
    // selected node's Lli and Name.
    if (!m_fileTransferDialog) {
        m_fileTransferDialog = new TfrmFileTransfer(this);
        m_fileTransferDialog->SetTransfer(m_daemon->FileTransfer());
        m_fileTransferDialog->SetTrafficLog([this](const QString& text) { AddTrafficLog(text); });
    }
    m_fileTransferDialog->ShowDialog(node->Lli, node->Name);
}

void TForm1::SchedExecuteClick(int actionItemId)
{
    const CampusNode* node = selectedNode();
    if (!node || !node->isController()) {
        showMessage(QStringLiteral("First you have to select a Lift !"));
        return;
    }
    if (!m_daemon)
        return;
    // Exceptions from the encoder go to the server log rather than to a message box.
    try {
        m_daemon->Encoder()->ExecuteActionItemFor(node->Lli, actionItemId, QString());
    } catch (const std::exception& e) {
        AddServerLog(QString::fromUtf8(e.what()));
    }
}

void TForm1::LogMemoVktKeyPress(char key)
{
    const CampusNode* node = selectedNode();
    if (!node || !node->isController() || !m_daemon)
        return;
    // Encodes the key's byte as two upper-case hex digits. For example, 'a' (0x61) gives "61" and
    // a newline (0x0A) gives "0A". The quint8 cast keeps bytes above 127 from turning negative.
    const QByteArray hex = QByteArray::number(quint8(key), 16).rightJustified(2, '0').toUpper();
    m_daemon->Encoder()->SendDebugKey(node->Lli, hex);
}

// ---------------------------------------------------------------- look-ups

const CampusNode* TForm1::FindCampusNode(int lli) const
{
    // Without a daemon, every look-up below finds nothing. They return false, 0 or an empty name.
    return m_daemon ? m_daemon->Campus()->FindNode(lli) : nullptr;
}

bool TForm1::IsGroupLift(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node && node->Kind == CampusNode::GroupLift;
}

int TForm1::GetGroupOffset(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node ? node->GroupOffset : 0;
}

bool TForm1::IsForeignLift(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node && node->IsForeign;
}

QString TForm1::GetNodeName(int lli) const
{
    const CampusNode* node = FindCampusNode(lli);
    return node ? node->Name : QString();
}

void TForm1::GetFloorPositions(int lli, QStringList& list) const
{
    const CampusNode* node = FindCampusNode(lli);
    if (!node)
        return;
    // Appends to the caller's list without clearing it. An unknown lli leaves the list untouched.
    for (qint64 position : node->FloorPos)
        list << QString::number(position);
}

} // namespace server
