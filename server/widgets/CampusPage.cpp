/*
 * Builds the campus page and ties it to the service's campus scan and controller debug log.
 * buildUi creates the toolbar, the tree view over a CampusTreeModel, the debug output, the popup
 * menu, the refresh timer and the campus.xml text. followCampus points the model at the daemon's
 * campus, rebuilds the texts whenever the scan or the log changes and starts the one-second
 * refresh. detachCampus stops the refresh and empties the tree. The commands act on the node
 * selected in the tree and ask the window for the daemon on each call, doing nothing when there is
 * none.
 */
#include "server/widgets/CampusPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include "server/bus/BusCommandEncoder.h"
#include "server/bus/ControllerDebugLog.h"
#include "server/campus/CampusNode.h"
#include "server/campus/TCampusScan.h"
#include "server/service/TTcpDaemon.h"
#include "server/widgets/CampusTreeModel.h"
#include "server/widgets/TForm1.h"
#include "server/widgets/TfrmFileTransfer.h"

namespace server {

CampusPage::CampusPage(TForm1& window, QWidget* parent) : QWidget(parent), m_window(window)
{
    // The popup built here takes the window's ExecuteMenu, so the window must already be able to
    // hand it out when the page is constructed.
    buildUi();
}

void CampusPage::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar's "Filetransfer" and the popup's "Filetransfer" both lead to FileUpload1Click.
    connect(bar->addAction(QStringLiteral("Re-Scan Campus")), &QAction::triggered, this, &CampusPage::TBXItem3Click);
    connect(bar->addAction(QStringLiteral("Read Events / Errors")), &QAction::triggered, this,
            &CampusPage::TBXItem1Click);
    connect(bar->addAction(QStringLiteral("Filetransfer")), &QAction::triggered, this, &CampusPage::FileUpload1Click);
    layout->addWidget(bar);

    m_campusModel = new CampusTreeModel(this);
    m_vtCampus = new QTreeView(this);
    m_vtCampus->setModel(m_campusModel);
    m_vtCampus->setAlternatingRowColors(false);
    m_vtCampus->setUniformRowHeights(true);
    m_vtCampus->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vtCampus->setContextMenuPolicy(Qt::CustomContextMenu);
    m_vtCampus->header()->setStretchLastSection(true);
    // Widths follow the model's columns: 0 type, 1 Neuron-ID, 2 to 11 narrow value and icon
    // columns, 12 status, 13 Stat-CUS; the last column stretches.
    m_vtCampus->setColumnWidth(0, 240);
    m_vtCampus->setColumnWidth(1, 110);
    for (int column = 2; column <= 11; ++column)
        m_vtCampus->setColumnWidth(column, 62);
    m_vtCampus->setColumnWidth(12, 170);
    m_vtCampus->setColumnWidth(13, 80);
    layout->addWidget(m_vtCampus, 3);

    layout->addWidget(new QLabel(QStringLiteral(" VKT-Debug-Output :"), this));
    m_logMemoVkt = new QPlainTextEdit(this);
    m_logMemoVkt->setReadOnly(true);
    m_logMemoVkt->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Key presses arrive at the editor itself, but mouse double-clicks arrive at its viewport, so
    // the filter is installed on both, and eventFilter checks which one it is.
    m_logMemoVkt->installEventFilter(this);
    m_logMemoVkt->viewport()->installEventFilter(this);
    layout->addWidget(m_logMemoVkt, 1);

    m_campusPopup = new QMenu(this);
    connect(m_campusPopup->addAction(QStringLiteral("Filetransfer")), &QAction::triggered, this,
            &CampusPage::FileUpload1Click);
    m_campusPopup->addMenu(m_window.ExecuteMenu());
    connect(m_vtCampus, &QTreeView::customContextMenuRequested, this, [this](const QPoint& pos) {
        // The popup opens only over a node.
        const QModelIndex index = m_vtCampus->indexAt(pos);
        if (!index.isValid())
            return;
        // Making the clicked row current lets the popup's commands, through selectedNode, act on
        // the node under the mouse rather than on an earlier selection.
        m_vtCampus->setCurrentIndex(index);
        m_campusPopup->popup(m_vtCampus->viewport()->mapToGlobal(pos));
    });

    m_campusRefresh = new QTimer(this);
    m_campusRefresh->setInterval(1000);
    // A refresh marks every cell as changed, so node values updated without a campusChanged still
    // repaint. The timer only starts in followCampus.
    connect(m_campusRefresh, &QTimer::timeout, m_campusModel, &CampusTreeModel::refresh);

    // This editor is not added to the layout; the window takes it through MemoCampus.
    m_memoCampus = new QPlainTextEdit(this);
    m_memoCampus->setReadOnly(true);
    m_memoCampus->setLineWrapMode(QPlainTextEdit::NoWrap);
}

bool CampusPage::eventFilter(QObject* watched, QEvent* event)
{
    // Both the daemon's log and the shown text are cleared, because the changed handler rebuilds
    // the whole text from the log's lines. Returning true keeps the editor from handling the
    // double-click itself.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_logMemoVkt->viewport()) {
        if (TTcpDaemon* daemon = m_window.Daemon())
            daemon->VktDebugLog()->clear();
        m_logMemoVkt->clear();
        return true;
    }
    if (watched == m_logMemoVkt && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        // Only single characters below 256 go on, so each fits a char. Keys with empty text, such
        // as bare modifiers, fall through to the editor.
        if (text.size() == 1 && text.at(0).unicode() < 256) {
            LogMemoVktKeyPress(char(text.at(0).unicode()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CampusPage::followCampus(TTcpDaemon* daemon)
{
    TCampusScan* campus = daemon->Campus();
    m_campusModel->setCampus(campus);
    // The model connected to campusChanged in setCampus just above, so its reset runs first and
    // expandAll then opens the freshly reset tree.
    connect(campus, &TCampusScan::campusChanged, this, [this, campus] {
        m_memoCampus->setPlainText(campus->CampusPage().join(QLatin1Char('\n')));
        m_vtCampus->expandAll();
    });
    ControllerDebugLog* debugLog = daemon->VktDebugLog();
    connect(debugLog, &ControllerDebugLog::changed, this, [this, debugLog] {
        m_logMemoVkt->setPlainText(debugLog->lines().join(QLatin1Char('\n')));
        m_logMemoVkt->moveCursor(QTextCursor::End);
    });
    m_campusRefresh->start();
}

void CampusPage::detachCampus()
{
    m_campusRefresh->stop();
    m_campusModel->setCampus(nullptr);
}

CampusNode* CampusPage::selectedNode() const
{
    // With no current row the index is invalid and the node is null.
    return m_campusModel->node(m_vtCampus->currentIndex());
}

void CampusPage::TBXItem3Click()
{
    TTcpDaemon* daemon = m_window.Daemon();
    if (!daemon)
        return;
    // Each override cursor needs one restore: either right below, when no bus scan runs, or from
    // the watch timer once it ends.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TCampusScan* campus = daemon->Campus();
    campus->Invalidate(nullptr);
    if (!campus->BusScanRunning()) {
        QApplication::restoreOverrideCursor();
        return;
    }
    // The cursor waits for the scan's end.
    auto* watch = new QTimer(this);
    watch->setInterval(250);
    // Polls every 250 ms and stops when the daemon is gone or its scan has ended. deleteLater
    // removes the timer after this slot returns.
    connect(watch, &QTimer::timeout, this, [this, watch] {
        if (TTcpDaemon* current = m_window.Daemon(); current && current->Campus()->BusScanRunning())
            return;
        watch->deleteLater();
        QApplication::restoreOverrideCursor();
    });
    watch->start();
}

void CampusPage::TBXItem1Click()
{
    // No client waits for this scan: its end reports to nobody.
    if (TTcpDaemon* daemon = m_window.Daemon())
        daemon->Campus()->FetchErrors(nullptr, -1);
}

void CampusPage::FileUpload1Click()
{
    const CampusNode* node = selectedNode();
    if (!node || !node->isController()) {
        m_window.showMessage(QStringLiteral("First you have to select a Lift !"));
        return;
    }
    TTcpDaemon* daemon = m_window.Daemon();
    if (!daemon)
        return;
    // The dialog is made once, on first use, and reused afterwards. Its transfer object is the one
    // the daemon had then.
    if (!m_fileTransferDialog) {
        m_fileTransferDialog = new TfrmFileTransfer(this);
        m_fileTransferDialog->SetTransfer(daemon->FileTransfer());
        m_fileTransferDialog->SetTrafficLog([this](const QString& text) { m_window.AddTrafficLog(text); });
    }
    m_fileTransferDialog->ShowDialog(node->Lli, node->Name);
}

void CampusPage::SchedExecuteClick(int actionItemId)
{
    const CampusNode* node = selectedNode();
    if (!node || !node->isController()) {
        m_window.showMessage(QStringLiteral("First you have to select a Lift !"));
        return;
    }
    TTcpDaemon* daemon = m_window.Daemon();
    if (!daemon)
        return;
    // Exceptions from the encoder go to the server log instead of leaving the slot.
    try {
        daemon->Encoder()->ExecuteActionItemFor(node->Lli, actionItemId, QString());
    } catch (const std::exception& e) {
        m_window.AddServerLog(QString::fromUtf8(e.what()));
    }
}

void CampusPage::LogMemoVktKeyPress(char key)
{
    const CampusNode* node = selectedNode();
    TTcpDaemon* daemon = m_window.Daemon();
    if (!node || !node->isController() || !daemon)
        return;
    // The key byte becomes two upper-case hex digits: 'a' gives "61", and 10 gives "a", padded to
    // "0A". The cast to quint8 turns a negative char such as -23 into E9.
    const QByteArray hex = QByteArray::number(quint8(key), 16).rightJustified(2, '0').toUpper();
    daemon->Encoder()->SendDebugKey(node->Lli, hex);
}

} // namespace server
