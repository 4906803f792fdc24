#pragma once

#include "client/views/TSizeControl.h"

namespace client {

class TObjectInspectorForm;

// The sizing frame with its inspector window, which shows the target's name,
// alignment and bounds live while the user drags, and takes typed values.
class TSizeControlInsp : public TSizeControl
{
    Q_OBJECT
public:
    explicit TSizeControlInsp(QWidget* Owner);
    ~TSizeControlInsp() override;

    bool ShowObjInsp() const { return m_showObjInsp; }
    void SetShowObjInsp(bool Value);
    TObjectInspectorForm* ObjectInspector() const { return m_inspector; }

    void ShowTargetName();
    void ShowTrackRect(const QRect& R);
    void ShowTargetBounds();

signals:
    // The user closed the inspector, which switched the control off.
    void inspectorClosed();

protected:
    void DoMoving(const QRect& rect) override;
    void DoResizing(const QRect& rect) override;
    void DoMoved(const QRect& rect) override;
    void DoResized(const QRect& rect) override;
    void DoTargetChanged(QWidget* target) override;

private:
    void cellEdited(int row, const QString& text);

    // No owner: a window of its own, freed with the control.
    TObjectInspectorForm* m_inspector = nullptr;
    bool m_showObjInsp = false;
};

} // namespace client
