/*
 * Drives an inspector window alongside the sizing frame. TObjectInspectorForm shows the target's
 * name, its alignment and four bounds, and turns the user's edits into signals. TSizeControlInsp
 * fills the form from the target and applies what comes back. While a drag runs, DoMoving and
 * DoResizing show the tracking rectangle; once the drag ends, or the target changes, the target's
 * own values are shown again. Typed cells reach cellEdited, which parses them and routes them by
 * row to the target's setters. Alignment clicks go to SetTargetAlign.
 */
#include "client/views/TSizeControlInsp.h"

#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "client/core/ClientConvert.h"

namespace client {

namespace {

// The list's items top to bottom.
constexpr TAlign ItemAligns[] = {TAlign::alLeft,   TAlign::alRight, TAlign::alTop,
                                 TAlign::alBottom, TAlign::alNone,  TAlign::alClient};

} // namespace

// The flags make it a tool window that stays above other windows and shows a title bar.
TObjectInspectorForm::TObjectInspectorForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ObjectInspectorForm"));
    setWindowTitle(tr("Object Inspector"));
    // A tool window: closing it never ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    pnlControlName = new QLabel(this);
    pnlControlName->setObjectName(QStringLiteral("pnlControlName"));
    pnlControlName->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont bold = pnlControlName->font();
    bold.setBold(true);
    pnlControlName->setFont(bold);
    // Plain text, so an object name containing markup is shown exactly as typed.
    pnlControlName->setTextFormat(Qt::PlainText);

    lblAlign = new QLabel(tr("Align:"), this);

    LBAlign = new QListWidget(this);
    LBAlign->setObjectName(QStringLiteral("LBAlign"));
    LBAlign->addItems({tr("Left"), tr("Right"), tr("Top"), tr("Bottom"), tr("None"), tr("Client")});
    // The list is sized to hold all six rows with no scrolling. For example, a row hint of 16 and
    // a frame of 1 give 16 × 6 + 2 = 98 pixels.
    LBAlign->setFixedHeight(LBAlign->sizeHintForRow(0) * LBAlign->count() + 2 * LBAlign->frameWidth());

    StringGrid1 = new QTableWidget(4, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QString names[] = {tr("Height"), tr("Left"), tr("Top"), tr("Width")};
    for (int row = 0; row < 4; ++row) {
        StringGrid1->setRowHeight(row, RowHeightPixels);
        auto* name = new QTableWidgetItem(names[row]);
        // Name cells are only enabled, not editable or selectable, so only column 1 takes edits.
        name->setFlags(Qt::ItemIsEnabled);
        name->setBackground(palette().button());
        StringGrid1->setItem(row, 0, name);
        StringGrid1->setItem(row, 1, new QTableWidgetItem);
    }
    StringGrid1->setColumnWidth(0, ColumnWidth);
    StringGrid1->setColumnWidth(1, ColumnWidth);
    // The grid is sized to the cells plus frame: 2 × 70 wide and 4 × 18 = 72 high, each plus twice
    // the frame width.
    StringGrid1->setFixedSize(2 * ColumnWidth + 2 * StringGrid1->frameWidth(),
                              4 * RowHeightPixels + 2 * StringGrid1->frameWidth());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(pnlControlName);
    layout->addWidget(lblAlign);
    layout->addWidget(LBAlign);
    layout->addWidget(StringGrid1);
    layout->addStretch();

    // The item's text goes out only once its editor has closed.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // m_filling is set while ShowValues writes the cells. Without this check, the program's
        // own setText calls would come back as user edits.
        if (!m_filling && item->column() == 1)
            emit cellEdited(item->row(), item->text());
    });
    connect(LBAlign, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit alignClicked(AlignOfItem(LBAlign->row(item))); });
}

TAlign TObjectInspectorForm::AlignOfItem(int row)
{
    // Row 5 gives alClient; -1 or 6 gives alNone.
    return row >= 0 && row < int(std::size(ItemAligns)) ? ItemAligns[row] : TAlign::alNone;
}

void TObjectInspectorForm::ShowName(const QString& text)
{
    pnlControlName->setText(text);
}

void TObjectInspectorForm::ShowAlign(TAlign align)
{
    for (int row = 0; row < int(std::size(ItemAligns)); ++row) {
        if (ItemAligns[row] == align) {
            LBAlign->setCurrentRow(row);
            return;
        }
    }
    LBAlign->setCurrentRow(-1);
}

void TObjectInspectorForm::ShowValues(int height, int left, int top, int width)
{
    // Each setText raises itemChanged; the flag marks these as program writes, not edits.
    m_filling = true;
    const int values[] = {height, left, top, width};
    for (int row = 0; row < 4; ++row)
        StringGrid1->item(row, 1)->setText(QString::number(values[row]));
    m_filling = false;
}

void TObjectInspectorForm::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The base handler runs first; closed then reaches TSizeControlInsp, which switches the
    // control off.
    emit closed();
}

TSizeControlInsp::TSizeControlInsp(QWidget* Owner) : TSizeControl(Owner), m_inspector(new TObjectInspectorForm)
{
    // The window starts hidden and appears only through SetShowObjInsp(true).
    m_inspector->hide();
    connect(m_inspector, &TObjectInspectorForm::cellEdited, this, &TSizeControlInsp::cellEdited);
    connect(m_inspector, &TObjectInspectorForm::alignClicked, this, [this](TAlign align) {
        SetTargetAlign(align);
        // Without a target, or on one that has no alignment, the list shows
        // what is, not what was clicked.
        ShowTargetBounds();
    });
    connect(m_inspector, &TObjectInspectorForm::closed, this, [this] {
        m_showObjInsp = false;
        // Clearing the flag first keeps ShowObjInsp in step with the window the user just closed.
        SetEnabled(false);
        emit inspectorClosed();
    });
    ShowTargetName();
}

TSizeControlInsp::~TSizeControlInsp()
{
    delete m_inspector;
}

void TSizeControlInsp::SetShowObjInsp(bool Value)
{
    m_showObjInsp = Value;
    m_inspector->setVisible(Value);
}

void TSizeControlInsp::ShowTargetName()
{
    // The leading space pads the name inside the panel; "-" stands for no target.
    m_inspector->ShowName(Target() ? QStringLiteral(" ") + Target()->objectName() : QStringLiteral("-"));
    ShowTargetBounds();
}

void TSizeControlInsp::ShowTrackRect(const QRect& R)
{
    // The order height, left, top, width matches the grid rows and the Row enum.
    m_inspector->ShowValues(R.height(), R.left(), R.top(), R.width());
}

void TSizeControlInsp::ShowTargetBounds()
{
    m_inspector->ShowAlign(TargetAlign());
    m_inspector->ShowValues(TargetHeight(), TargetLeft(), TargetTop(), TargetWidth());
}

void TSizeControlInsp::cellEdited(int row, const QString& text)
{
    // Without a target an edit is dropped, and the cell keeps the typed text.
    if (!Target())
        return;
    int value = 0;
    if (!ClientConvert::tryStrToInt(text, value)) {
        // The cell shows again what the target has.
        ShowTargetBounds();
        return;
    }
    // Rows outside the enum change nothing.
    switch (row) {
    case TObjectInspectorForm::RowHeight:
        SetTargetHeight(value);
        break;
    case TObjectInspectorForm::RowLeft:
        SetTargetLeft(value);
        break;
    case TObjectInspectorForm::RowTop:
        SetTargetTop(value);
        break;
    case TObjectInspectorForm::RowWidth:
        SetTargetWidth(value);
        break;
    default:
        break;
    }
}

void TSizeControlInsp::DoMoving(const QRect& rect)
{
    // The rectangle under the drag is shown before the base class handles it.
    ShowTrackRect(rect);
    TSizeControl::DoMoving(rect);
}

void TSizeControlInsp::DoResizing(const QRect& rect)
{
    ShowTrackRect(rect);
    TSizeControl::DoResizing(rect);
}

void TSizeControlInsp::DoMoved(const QRect& rect)
{
    // Once the move ends, the target's own bounds replace the last tracking rectangle.
    ShowTargetBounds();
    TSizeControl::DoMoved(rect);
}

void TSizeControlInsp::DoResized(const QRect& rect)
{
    ShowTargetBounds();
    TSizeControl::DoResized(rect);
}

void TSizeControlInsp::DoTargetChanged(QWidget* target)
{
    // A new target refreshes the name, the alignment and the bounds before the base class sees it.
    ShowTargetName();
    TSizeControl::DoTargetChanged(target);
}

} // namespace client
