#pragma once

#include <QWidget>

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

} // namespace client
