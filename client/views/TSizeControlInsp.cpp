#include "client/views/TSizeControlInsp.h"

#include "client/core/ClientConvert.h"
#include "client/views/TObjectInspectorForm.h"

namespace client {

TSizeControlInsp::TSizeControlInsp(QWidget* Owner) : TSizeControl(Owner), m_inspector(new TObjectInspectorForm)
{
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
    m_inspector->ShowName(Target() ? QStringLiteral(" ") + Target()->objectName() : QStringLiteral("-"));
    ShowTargetBounds();
}

void TSizeControlInsp::ShowTrackRect(const QRect& R)
{
    m_inspector->ShowValues(R.height(), R.left(), R.top(), R.width());
}

void TSizeControlInsp::ShowTargetBounds()
{
    m_inspector->ShowAlign(TargetAlign());
    m_inspector->ShowValues(TargetHeight(), TargetLeft(), TargetTop(), TargetWidth());
}

void TSizeControlInsp::cellEdited(int row, const QString& text)
{
    if (!Target())
        return;
    int value = 0;
    if (!ClientConvert::tryStrToInt(text, value)) {
        // The cell shows again what the target has.
        ShowTargetBounds();
        return;
    }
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
    ShowTargetName();
    TSizeControl::DoTargetChanged(target);
}

} // namespace client
