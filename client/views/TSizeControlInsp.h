#pragma once

#include <QWidget>

#include "client/views/TSizeControl.h"
#include "client/visual/TMonitorImage.h"

class QLabel;
class QListWidget;
class QTableWidget;

namespace client {

// The small stay-on-top window beside the sizing frame: the target's name, its
// alignment and a grid of its bounds, each editable. It only shows values and
// reports edits; the sizing control decides what they do.
class TObjectInspectorForm : public QWidget
{
    Q_OBJECT
public:
    // Rows of StringGrid1.
    enum Row { RowHeight = 0, RowLeft = 1, RowTop = 2, RowWidth = 3 };
    static constexpr int ColumnWidth = 70;
    static constexpr int RowHeightPixels = 18;

    explicit TObjectInspectorForm(QWidget* parent = nullptr);

    QLabel* pnlControlName = nullptr;
    QLabel* lblAlign = nullptr;
    QListWidget* LBAlign = nullptr;
    QTableWidget* StringGrid1 = nullptr;

    void ShowName(const QString& text);
    // alCustom has no item: nothing is selected then.
    void ShowAlign(TAlign align);
    void ShowValues(int height, int left, int top, int width);
    // The item's alignment; alNone for a row outside the list.
    static TAlign AlignOfItem(int row);

signals:
    // A cell's edit has ended with this text.
    void cellEdited(int row, const QString& text);
    void alignClicked(client::TAlign align);
    // The user closed the window (not hidden by the program).
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_filling = false;
};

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
