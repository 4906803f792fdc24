#pragma once

#include <memory>

#include <QWidget>

#include "server/service/IDaemonWindow.h"

class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace server {

class TEvacControl;
class TForm1;

// The "Evacuation" page of the main window and the evacuation control it
// switches on and off: built from Evacuation.xml in the program folder, its
// start and stop reported to the clients as SETIO lines.
class EvacuationPage : public QWidget
{
    Q_OBJECT
public:
    EvacuationPage(TForm1& window, QWidget* parent);
    ~EvacuationPage() override;

    void btEvacEnableClick();
    void btEvacStartEmergencyClick();
    void btEvacStartNormalClick();
    void btEvacStopClick();
    void btSaveEvacuationClick();
    void AddEvacLog(const QString& text);
    void SendIO(int io, int value, int extra = -1);
    void EvacStarted();
    void EvacComplete();
    void EvacStopped();
    // Built anew for every loaded campus.
    void RebuildEvacControl();
    bool EvacControlEnabled() const;
    void SwitchEvacControlOff();
    void EvacRequest(IDaemonWindow::EvacCommand command, const QString& groups);
    // The control goes while the kernel can still carry the release of its drive blocks.
    void releaseControl();
    void setDeleteLogSize(int size) { m_deleteLogSize = size; }

    TEvacControl* EvacControl() const { return m_evacControl.get(); }
    QString EvacuationFile() const;
    QToolButton* btEvacEnable() const { return m_btEvacEnable; }
    QToolButton* btEvacStartEmergency() const { return m_btEvacStartEmergency; }
    QToolButton* btEvacStartNormal() const { return m_btEvacStartNormal; }
    QToolButton* btEvacStop() const { return m_btEvacStop; }
    QPlainTextEdit* memoEvacLog() const { return m_memoEvacLog; }
    QPlainTextEdit* MemoEvacuation() const { return m_memoEvacuation; }
    QTabWidget* evacPages() const { return m_evacPages; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void setEvacControlOn(bool on);
    void loadEvacuationMemo();

    TForm1& m_window;
    std::unique_ptr<TEvacControl> m_evacControl;
    int m_deleteLogSize = 10240;
    QToolButton* m_btEvacEnable = nullptr;
    QToolButton* m_btEvacStartEmergency = nullptr;
    QToolButton* m_btEvacStartNormal = nullptr;
    QToolButton* m_btEvacStop = nullptr;
    QTabWidget* m_evacPages = nullptr;
    QPlainTextEdit* m_memoEvacLog = nullptr;
    QPlainTextEdit* m_memoEvacuation = nullptr;
    qsizetype m_evacLogSize = 0;
};

} // namespace server
