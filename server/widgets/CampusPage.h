#pragma once

#include <QWidget>

class QMenu;
class QPlainTextEdit;
class QTimer;
class QTreeView;

namespace server {

class CampusTreeModel;
class TCampusScan;
class TForm1;
class TfrmFileTransfer;
class TTcpDaemon;
struct CampusNode;

// The "Campus" page of the main window: the campus tree with its controller
// debug output, the scan and file-transfer commands; with it the campus.xml
// text that the window shows on a page of its own.
class CampusPage : public QWidget
{
    Q_OBJECT
public:
    CampusPage(TForm1& window, QWidget* parent);

    void TBXItem3Click(); // "Re-Scan Campus"
    void TBXItem1Click(); // "Read Events / Errors"
    void FileUpload1Click();
    void SchedExecuteClick(int actionItemId);
    // A key typed on the controller debug page goes to the selected controller.
    void LogMemoVktKeyPress(char key);

    // Shows the service's campus and its controllers' debug output from now on.
    void followCampus(TTcpDaemon* daemon);
    void detachCampus();

    CampusTreeModel* campusModel() const { return m_campusModel; }
    QTreeView* VTCampus() const { return m_vtCampus; }
    QPlainTextEdit* LogMemoVkt() const { return m_logMemoVkt; }
    // The campus.xml page; the window places it.
    QPlainTextEdit* MemoCampus() const { return m_memoCampus; }
    QMenu* campusPopup() const { return m_campusPopup; }
    QTimer* campusRefreshTimer() const { return m_campusRefresh; }
    TfrmFileTransfer* fileTransferDialog() const { return m_fileTransferDialog; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    CampusNode* selectedNode() const;

    TForm1& m_window;
    QTreeView* m_vtCampus = nullptr;
    CampusTreeModel* m_campusModel = nullptr;
    QPlainTextEdit* m_logMemoVkt = nullptr;
    QMenu* m_campusPopup = nullptr;
    QTimer* m_campusRefresh = nullptr;
    QPlainTextEdit* m_memoCampus = nullptr;
    TfrmFileTransfer* m_fileTransferDialog = nullptr;
};

} // namespace server
