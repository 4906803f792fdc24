/*
 * Shows lifts and escalators from the project tree as pictures inside a TBmpScrollBox, under a
 * name strip that is always aligned to the top. Tree nodes arrive through InsertNode, called
 * directly or from a drop of the tree, and become large or mini pictures as DDInsertMode says. A
 * lift's floor positions, names and button words come from its own node or from its group's node.
 * Pictures are placed through AddImage; after a large lift picture is added or a control deleted,
 * UpdateLayoutMaxima gives every large lift picture one shared scale, unless SetUpdating holds it
 * off. Removed controls leave the view at once and are deleted later.
 */
#include "client/views/TElevatorScrollBox.h"

#include <algorithm>
#include <limits>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSet>

#include "client/views/AbstractElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "client/visual/Color32.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"

namespace client {

namespace {

// The floors a lift's picture shows: a group lift shows its group's floors.
const TTreeNodeData* floorSource(AbstractElevatorTree* tree, const TTreeNodeData* node)
{
    // Only a group parent lends its floors, and never to a node of kind nkSingleLift.
    const TTreeNodeData* parent = tree->NodeParent(node);
    if (parent && parent->Kind == TNodeKind::nkGroup && node->Kind != TNodeKind::nkSingleLift)
        return parent;
    return node;
}

// The file says how many floors a node has, the array holds 64.
int floorCount(const TTreeNodeData* node)
{
    // Keeps a count from the file within 0..MaxTreeFloors: a count above the limit gives
    // MaxTreeFloors, -1 gives 0, and a node without a floor array gives 0.
    return node->Floors ? std::clamp(node->FloorCount, 0, MaxTreeFloors) : 0;
}

const TFloorData& floorOf(const TTreeNodeData* node, int index)
{
    // A missing floor array or an index out of range yields a default-built static floor, so
    // callers need no check of their own.
    static const TFloorData none;
    if (!node->Floors || index < 0 || index >= MaxTreeFloors)
        return none;
    return (*node->Floors)[size_t(index)];
}

bool isLiftNode(const TTreeNodeData* node)
{
    return node && node->Lift && (node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift);
}

int liftIdOf(const TLiftData& lift)
{
    // KOB goes in the byte above VktNr: KOB 2 and VktNr 5 give 0x205.
    return (lift.KOB << 8) | lift.VktNr;
}

void setLiftIdentity(TElevatorControl* picture, const TLiftData& lift, TElevatorStyle style)
{
    switch (style) {
    case TElevatorStyle::stGroupFirst:
        // The first member of a group stands for its group controller.
        picture->SetLiftType(TLiftType::ltGroupController);
        // The same id with bit 0x10 set, so 0x205 becomes 0x215.
        picture->SetLiftID(liftIdOf(lift) | 0x10);
        break;
    case TElevatorStyle::stGroup:
    case TElevatorStyle::stGroupLast:
        picture->SetLiftType(TLiftType::ltGroupLift);
        picture->SetLiftID(liftIdOf(lift));
        break;
    case TElevatorStyle::stNone:
    case TElevatorStyle::stSingle:
        picture->SetLiftType(TLiftType::ltSingleLift);
        picture->SetLiftID(liftIdOf(lift));
        break;
    }
}

// A floor position of a picture as a number; text counts as 0, as the picture
// itself reads it.
int positionNumber(const QString& text)
{
    bool ok = false;
    // Trimmed first, so " 12 " reads as 12; "abc" and an empty text give 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

class OverrideCursor
{
public:
    // The wait cursor is restored on every way out of the scope, an exception included.
    OverrideCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~OverrideCursor() { QApplication::restoreOverrideCursor(); }
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
};

} // namespace

TElevatorScrollBox::TElevatorScrollBox(QWidget* parent) : TBmpScrollBox(parent)
{
    m_nameLabel = new QLabel(ClientWidget());
    m_nameLabel->setObjectName(QStringLiteral("NameLabel"));
    // Names come from view and campus files: never markup.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    m_nameLabel->setAutoFillBackground(true);
    // With this filter, eventFilter can report presses on the strip through OnLabelClick.
    m_nameLabel->installEventFilter(this);
    m_nameLabelFont.Color = clWhite;
    m_nameLabelFont.Style = PictureFont::fsBold;

    // Each setter is run once so BackBitmapTop, the strip's size and its visibility start
    // consistent with the published defaults; the visibility setter lays the strip out last.
    SetNameLabelText(QString());
    SetNameLabelColor(clNavy);
    SetNameLabelHeight(22);
    SetNameLabelVisible(true);
    applyNameLabelLook();
    // Both colours are non-zero, so AddLiftImage passes them to each new large lift picture.
    m_bgColorSingle = 0xFFCFCFCFu;
    m_bgColorGroup = 0xFFA8A8A8u;
    m_ddInsertMode = TDDInsertMode::ddInsertEleImage;

    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

TElevatorScrollBox::~TElevatorScrollBox() = default;

QList<QWidget*> TElevatorScrollBox::childControls() const
{
    QList<QWidget*> controls;
    // Every widget child of the client, the name strip and hidden widgets included, unlike
    // ScrollBoxClient::Controls, which leaves out windows.
    for (QObject* child : ClientWidget()->children()) {
        if (child->isWidgetType())
            controls.append(static_cast<QWidget*>(child));
    }
    return controls;
}

QList<AbstractMonitorImage*> TElevatorScrollBox::monitorImages()
{
    QList<AbstractMonitorImage*> images;
    for (QWidget* control : childControls()) {
        if (auto* picture = qobject_cast<TMonitorImage*>(control))
            images.append(picture);
    }
    return images;
}

QList<AbstractImageContainer*> TElevatorScrollBox::nestedContainers()
{
    QList<AbstractImageContainer*> boxes;
    for (QWidget* control : childControls()) {
        if (auto* box = qobject_cast<TElevatorScrollBox*>(control))
            boxes.append(box);
    }
    return boxes;
}

TAlign TElevatorScrollBox::ControlAlign(QWidget* control) const
{
    // Whatever its other controls, the strip is always stacked first from the top by the client's
    // layout.
    if (control == m_nameLabel)
        return TAlign::alTop;
    return TBmpScrollBox::ControlAlign(control);
}

// --- Name strip -------------------------------------------------------------

void TElevatorScrollBox::applyNameLabelLook()
{
    QPalette palette = m_nameLabel->palette();
    palette.setColor(QPalette::Window, toQColor(m_nameLabelColor));
    palette.setColor(QPalette::WindowText, toQColor(m_nameLabelFont.Color));
    m_nameLabel->setPalette(palette);
    m_nameLabel->setFont(m_nameLabelFont.toQFont());
}

void TElevatorScrollBox::layoutNameLabel()
{
    // Only the height is set; the layout stretches top-aligned controls to the client's full
    // width.
    m_nameLabel->resize(m_nameLabel->width(), m_nameLabelHeight);
    m_nameLabel->setVisible(m_nameLabelVisible);
    AlignControls();
}

void TElevatorScrollBox::SetNameLabelColor(TColor Value)
{
    m_nameLabelColor = Value;
    applyNameLabelLook();
}

void TElevatorScrollBox::SetNameLabelFont(const PictureFont& Value)
{
    m_nameLabelFont = Value;
    applyNameLabelLook();
}

void TElevatorScrollBox::SetNameLabelText(const QString& Value)
{
    m_nameLabelText = Value;
    m_nameLabel->setText(Value);
}

void TElevatorScrollBox::SetNameLabelHeight(int Value)
{
    // BackBitmapTop follows the strip, so a stretched background starts just below it.
    SetBackBitmapTop(Value);
    m_nameLabelHeight = Value;
    layoutNameLabel();
}

void TElevatorScrollBox::SetNameLabelVisible(bool Value)
{
    // A hidden strip lets the background start at the top edge.
    SetBackBitmapTop(Value ? m_nameLabelHeight : 0);
    m_nameLabelVisible = Value;
    layoutNameLabel();
}

void TElevatorScrollBox::mousePressEvent(QMouseEvent* event)
{
    // Presses on the client area that no picture took arrive here by way of
    // the viewport; the name strip's own go to OnLabelClick alone.
    const QPoint at = ClientWidget()->mapFrom(viewport(), event->position().toPoint());
    // A press on the strip that propagates up to this box is kept from OnMouseDown by this test.
    const bool onLabel = m_nameLabel->isVisible() && m_nameLabel->geometry().contains(at);
    if (OnMouseDown && !onLabel)
        OnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
    TBmpScrollBox::mousePressEvent(event);
    // The press was this view's: the view it is nested in must not take it too.
    event->accept();
}

void TElevatorScrollBox::contextMenuEvent(QContextMenuEvent* event)
{
    bool handled = false;
    // The handler sets handled by reference; an unhandled request goes to the base handler.
    if (OnContextPopup)
        OnContextPopup(this, ClientWidget()->mapFrom(viewport(), event->pos()), handled);
    if (handled)
        event->accept();
    else
        TBmpScrollBox::contextMenuEvent(event);
}

bool TElevatorScrollBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameLabel && event->type() == QEvent::MouseButtonPress && m_onLabelClick) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Coordinates are the strip's own, not the client's.
        const QPoint at = mouse->position().toPoint();
        m_onLabelClick(m_nameLabel, mouse->button(), mouse->modifiers(), at.x(), at.y());
    }
    // The press is not consumed here, so the strip and the other filters still receive it.
    return TBmpScrollBox::eventFilter(watched, event);
}

// --- Pictures ---------------------------------------------------------------

void TElevatorScrollBox::SetShowMode(TShowMode Value)
{
    m_showMode = Value;
    // Only large lift pictures take a show mode; mini pictures and escalators stay unchanged.
    for (QWidget* control : childControls()) {
        if (auto* lift = qobject_cast<TElevatorImage*>(control))
            lift->SetShowMode(Value);
    }
}

void TElevatorScrollBox::SetUpdating(bool Value)
{
    // Letting go recomputes the shared scale once for everything added while it was held.
    m_updating = Value;
    if (!Value)
        UpdateLayoutMaxima();
}

void TElevatorScrollBox::Loaded()
{
    SetUpdating(false);
    AlignControls();
}

void TElevatorScrollBox::AddImage(TMonitorImage* Picture, const QString& Name)
{
    if (!Picture)
        return;
    // Hidden while it is reparented and moved, then shown at the end, so the client's layout
    // receives one Show event and aligns it in place.
    Picture->hide();
    Picture->setParent(ClientWidget());
    if (!Name.isEmpty())
        Picture->SetControlName(Name);
    if (auto* lift = qobject_cast<TElevatorImage*>(Picture)) {
        lift->SetShowMode(m_showMode);
        // Runs once for each large lift unless SetUpdating holds it, as drops of whole nodes do.
        UpdateLayoutMaxima();
    }
    // Example: with a client 500 wide and a picture 60 wide, left starts at 439. When another
    // left-aligned control sits at x 600, left becomes 601, so the sort by x puts the new picture
    // last.
    if (Picture->Align() == TAlign::alLeft) {
        // Placed at the far right, the layout lines it up after the others; past
        // the last of them also where they reach beyond the visible area.
        int left = ClientWidget()->width() - Picture->width() - 1;
        for (QWidget* control : childControls()) {
            if (control != Picture && !control->isHidden() && ControlAlign(control) == TAlign::alLeft)
                left = std::max(left, control->x() + 1);
        }
        Picture->move(left, Picture->y());
    }
    Picture->show();
}

TElevatorScrollBox* TElevatorScrollBox::AddSubBox(int X, int Y)
{
    // The sub-box takes this box's colour, bitmap lists and every callback, so pictures inserted
    // into it behave as they would here.
    auto* box = new TElevatorScrollBox(ClientWidget());
    box->SetColor(Color());
    box->SetBmlCabin1Door(m_bmlCabin1Door);
    box->SetBmlCabin2Door(m_bmlCabin2Door);
    box->SetBmlButton(m_bmlButton);
    box->SetBmlEscalator(m_bmlEscalator);
    box->SetBmlMiniEscalator(m_bmlMiniEscalator);
    box->OnButtonPress = OnButtonPress;
    box->OnContextPopup = OnContextPopup;
    box->OnNameClick = OnNameClick;
    box->OnDblClick = OnDblClick;
    box->SetOnLabelClick(m_onLabelClick);
    box->OnMouseDown = OnMouseDown;
    // Drops into the sub-box are reported through this box's signal as well.
    connect(box, &TElevatorScrollBox::picturesDropped, this, &TElevatorScrollBox::picturesDropped);
    box->move(X, Y);
    box->show();
    return box;
}

void TElevatorScrollBox::removeControl(QWidget* control)
{
    // Out of the view at once, so nothing finds it here any more; the object
    // itself goes when control returns to the event loop. It waits in a hidden
    // widget of this window: taken out of the window, each control would have
    // Qt walk every widget of the window, and a view of thousands would take
    // minutes to clear.
    if (!m_removed) {
        // Made only once, as a hidden child of this box, so controls still waiting there are
        // deleted along with the box.
        m_removed = new QWidget(this);
        m_removed->hide();
    }
    // Hiding and reparenting each make the client lay out again unless alignment is held, as
    // ClearImages and ClearSubBoxes do.
    control->hide();
    control->setParent(m_removed);
    control->deleteLater();
}

void TElevatorScrollBox::DeleteControl(QWidget* Control)
{
    // Acts only on direct controls of this box and never on the name strip; anything else is
    // ignored without notice.
    if (!Control || Control->parentWidget() != ClientWidget() || Control == m_nameLabel)
        return;
    removeControl(Control);
    UpdateLayoutMaxima();
}

void TElevatorScrollBox::ClearImages()
{
    // Laid out once they are all gone, not once for each.
    SetAlignmentHeld(true);
    // The guard lets go of the hold on every way out, so a failure in the loop cannot leave the
    // layout held.
    const auto release = qScopeGuard([this] { SetAlignmentHeld(false); });
    const QList<QWidget*> controls = childControls();
    // The loop runs over a copy, because removeControl takes children out of the client while it
    // iterates.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if (!qobject_cast<TMonitorImage*>(*it))
            continue;
        try {
            removeControl(*it);
        } catch (...) {
            // A picture that fails to go must not keep the others.
        }
    }
}

void TElevatorScrollBox::ClearSubBoxes()
{
    SetAlignmentHeld(true);
    const auto release = qScopeGuard([this] { SetAlignmentHeld(false); });
    const QList<QWidget*> controls = childControls();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        if (qobject_cast<TElevatorScrollBox*>(*it))
            removeControl(*it);
    }
}

void TElevatorScrollBox::InsertNode(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y)
{
    if (!Tree || !Node)
        return;
    // DDInsertMode picks large or mini lift pictures; folder escalators below are always large.
    const bool large = m_ddInsertMode == TDDInsertMode::ddInsertEleImage;
    const auto insertLift = [&](TTreeNodeData* node, int x, TElevatorStyle style) {
        if (large)
            AddLiftImage(Tree, node, style);
        else
            AddMiniLiftImage(Tree, node, x, Y, style);
    };
    switch (Node->Kind) {
    // Every child of the project is inserted at the same X and Y.
    case TNodeKind::nkProject:
        for (TTreeNodeData* child : Tree->NodeChildren(Node))
            InsertNode(Tree, child, X, Y);
        break;
    case TNodeKind::nkGroup: {
        const QList<TTreeNodeData*> children = Tree->NodeChildren(Node);
        for (int i = 0; i < children.size(); ++i) {
            TElevatorStyle style = TElevatorStyle::stGroup;
            if (i == 0)
                style = TElevatorStyle::stGroupFirst;
            else if (i == children.size() - 1)
                style = TElevatorStyle::stGroupLast;
            // X is a copy: each member after the first moves MiniLiftSpacing further right. Only
            // mini pictures use it, since large ones are left-aligned and placed by the layout.
            if (i > 0)
                X += MiniLiftSpacing;
            insertLift(children[i], X, style);
        }
        break;
    }
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
        // A lift inserted on its own is styled single even when it belongs to a group, so it
        // carries the call bits and still shows the group's floors.
        insertLift(Node, X, TElevatorStyle::stSingle);
        break;
    case TNodeKind::nkEscalator:
        if (!Node->Escalator)
            break;
        // Placed offset by 20 and 40 from the drop point.
        if (large)
            AddEscalatorImage(Tree, Node, X + 20, Y + 40, Node->Escalator->TYP, Node->Escalator->GENERICTYP);
        else
            AddMiniEscalatorImage(Tree, Node, X + 20, Y + 40, Node->Escalator->TYP, Node->Escalator->GENERICTYP);
        break;
    case TNodeKind::nkEscalatorFolder: {
        int n = 0;
        for (TTreeNodeData* child : Tree->NodeChildren(Node)) {
            if (child->Kind != TNodeKind::nkEscalator || !child->Escalator)
                continue;
            // Laid out in a grid: column n % EscalatorsPerRow and row n / EscalatorsPerRow.
            // Children that are not escalators with data leave no gap.
            AddEscalatorImage(Tree, child, X + EscalatorColumnWidth * (n % EscalatorsPerRow),
                              Y + EscalatorRowHeight * (n / EscalatorsPerRow), child->Escalator->TYP,
                              child->Escalator->GENERICTYP);
            ++n;
        }
        break;
    }
    case TNodeKind::nkViewRoot:
    case TNodeKind::nkCustomView:
    case TNodeKind::nkLiftFolder:
        break;
    }
}

quint32 TElevatorScrollBox::FloorButtonWord(const TFloorData& Floor, int OwnDoorProg, bool BelowGroupOffset,
                                            bool GroupCalls)
{
    // Without group calls the word is only the lift's own DoorProg, without call bits or bit 0x10.
    if (!GroupCalls)
        return quint32(OwnDoorProg);
    // Example: floor DoorProg 3, RufeProg 2 and own DoorProg 1 above the offset give 0x20003.
    // Below the offset, or with own DoorProg 0, the result is 0x20013.
    quint32 low = quint32(Floor.DoorProg);
    if (BelowGroupOffset || OwnDoorProg == 0)
        low |= 0x10;
    return (quint32(Floor.RufeProg) << 16) | low;
}

QString TElevatorScrollBox::ButtonWordText(quint32 Word)
{
    // Hex, upper case, zero-padded to at least five digits: 3 gives "$00003", 0x20013 gives
    // "$20013", and longer words are not cut.
    return QStringLiteral("$") + QStringLiteral("%1").arg(Word, 5, 16, QLatin1Char('0')).toUpper();
}

// A zero field adds no zone. Zones 0 and 3 get a fixed span of 500 below KuRelPos or above
// KoRelPos, computed in 64 bits so the sum cannot overflow.
void TElevatorScrollBox::AddFloorZones(TElevatorImage* Picture, const TFloorData& Floor)
{
    if (Floor.KuRelPos != 0)
        Picture->AddZone(0, qint64(Floor.KuRelPos) - 500, Floor.KuRelPos);
    if (Floor.ZAStartRelPos != 0)
        Picture->AddZone(1, Floor.ZAStartRelPos, Floor.ZAStopRelPos);
    if (Floor.ZBStartRelPos != 0)
        Picture->AddZone(2, Floor.ZBStartRelPos, Floor.ZBStopRelPos);
    if (Floor.KoRelPos != 0)
        Picture->AddZone(3, Floor.KoRelPos, qint64(Floor.KoRelPos) + 500);
    if (Floor.BUStartRelPos != 0)
        Picture->AddZone(4, Floor.BUStartRelPos, Floor.BUStopRelPos);
}

void TElevatorScrollBox::SwitchOnButtonColumns(TButtonOpt* Buttons, const QList<quint32>& Words)
{
    bool carCalls[2] = {false, false};
    bool upColumn[2] = {false, false};
    bool downColumn[2] = {false, false};
    for (const quint32 word : Words) {
        // The upper 16 bits hold the call bits that FloorButtonWord took from RufeProg; bit 0 or 1
        // selects door A or B.
        const quint32 calls = word >> 16;
        for (int door = 0; door < 2; ++door) {
            // Example: word 0x40001 serves door A only. Bit 0x10 is clear, so door A gets car
            // calls, and calls 4 switches on both of A's call columns.
            if (!(word & (1u << door)))
                continue;
            if (!(word & 0x10))
                carCalls[door] = true;
            if (calls == 2 || calls == 3 || calls == 4)
                upColumn[door] = true;
            if (calls == 1 || calls == 4)
                downColumn[door] = true;
        }
    }
    // Switched on only: a view may have asked for more columns.
    if (carCalls[0])
        Buttons->SetAutoIDRA(true);
    if (upColumn[0])
        Buttons->SetAutoADRA1(true);
    if (downColumn[0])
        Buttons->SetAutoADRA2(true);
    if (carCalls[1])
        Buttons->SetAutoIDRB(true);
    if (upColumn[1])
        Buttons->SetAutoADRB1(true);
    if (downColumn[1])
        Buttons->SetAutoADRB2(true);
}

TElevatorImage* TElevatorScrollBox::AddLiftImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, TElevatorStyle Style)
{
    if (!Tree || !isLiftNode(Node))
        return nullptr;
    const TLiftData& lift = *Node->Lift;
    const TTreeNodeData* source = floorSource(Tree, Node);

    auto* picture = new TElevatorImage(ClientWidget());
    picture->BeginLoad();
    picture->SetZoomLevel(2);
    // Records come from campus.xml and older project files alike; a door
    // count beyond one byte says nothing a door frame could follow.
    const int doorCount = std::clamp(lift.DoorCount, 0, MaxDoorCount);
    picture->SetCabinBitmaps(doorCount == 2 ? m_bmlCabin2Door : m_bmlCabin1Door);
    picture->SetAnimatedInterval(std::max(20, 20 * doorCount));
    // The defaults are handed over only when neither colour is zero; otherwise the picture keeps
    // its own.
    if (m_bgColorSingle != TColor32(0) && m_bgColorGroup != TColor32(0)) {
        picture->SetDefaultBGColor_Single(m_bgColorSingle);
        picture->SetDefaultBGColor_GroupFirst(m_bgColorGroup);
        picture->SetDefaultBGColor_Group(m_bgColorGroup);
        picture->SetDefaultBGColor_GroupLast(m_bgColorGroup);
    }
    // The presets are taken once; the picture keeps only their results, so a
    // view file stores those and loading it applies nothing again.
    picture->SetStyle(Style);
    picture->SetStyle(TElevatorStyle::stNone);
    picture->ClearZones();
    picture->SetIsForeign(lift.IsForeign);
    picture->SetGrpOffs(lift.GroupOffset);
    // The position comes from this lift's own floors, not the group's. An offset of 0 or out of
    // range sets no position.
    if (lift.GroupOffset > 0 && lift.GroupOffset < MaxTreeFloors)
        picture->SetGrpOffsPos(floorOf(Node, lift.GroupOffset).RelPos);

    // Only a single lift and the first group member carry the floors' call bits; every other
    // member gets its own DoorProg alone.
    const bool groupCalls = Style == TElevatorStyle::stSingle || Style == TElevatorStyle::stGroupFirst;
    QStringList positions;
    QStringList names;
    QStringList words;
    QList<quint32> wordValues;
    const int count = floorCount(source);
    for (int i = 0; i < count; ++i) {
        const TFloorData& floor = floorOf(source, i);
        // Taken from this node's own floor array, which can differ from the group's floors used
        // for everything else.
        const int ownDoorProg = floorOf(Node, i).DoorProg;
        positions << QString::number(floor.RelPos);
        names << floor.EAZText;

        // Floors below the lift's group offset always get bit 0x10 when group calls apply.
        const quint32 word = FloorButtonWord(floor, ownDoorProg, i < lift.GroupOffset, groupCalls);
        words << ButtonWordText(word);
        wordValues << word;

        AddFloorZones(picture, floor);
    }
    picture->SetRealPosFloor(positions);
    // The same names are given to both text sides, 0 and 1.
    picture->SetFloorText(0, names);
    picture->SetFloorText(1, names);
    picture->SetButtonConfig(words);

    // Columns are switched on from the numeric words before the button bitmaps and AutoSize are
    // applied.
    TButtonOpt* buttons = picture->ButtonOpt();
    SwitchOnButtonColumns(buttons, wordValues);
    buttons->SetTextDoorA(QStringLiteral("A"));
    buttons->SetTextDoorB(QStringLiteral("B"));
    picture->SetButtonBitmaps(m_bmlButton);
    buttons->SetAutoSize(true);

    // The picture's own text is the first floor text of the lift node itself.
    picture->SetEAZText(floorOf(Node, 0).EAZText);
    setLiftIdentity(picture, lift, Style);

    // Left-aligned, so the client lines up large lifts in a row from the left.
    picture->SetAlign(TAlign::alLeft);
    picture->OnButtonPress = OnButtonPress;
    picture->OnNameClick = OnNameClick;
    picture->OnDblClick = OnDblClick;
    // Finished as loaded from the tree before AddImage, so the shared scale that AddImage computes
    // already sees its floors.
    picture->Loaded(TElevatorImage::LoadOrigin::Tree);
    AddImage(picture, lift.Name);
    return picture;
}

TMiniElevatorImage* TElevatorScrollBox::AddMiniLiftImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y,
                                                         TElevatorStyle Style)
{
    if (!Tree || !isLiftNode(Node))
        return nullptr;
    const TLiftData& lift = *Node->Lift;
    const TTreeNodeData* source = floorSource(Tree, Node);

    // Mini pictures get floors, texts and identity only: no zones, buttons, style or show mode.
    auto* picture = new TMiniElevatorImage(ClientWidget());
    QStringList positions;
    QStringList names;
    const int count = floorCount(source);
    for (int i = 0; i < count; ++i) {
        const TFloorData& floor = floorOf(source, i);
        positions << QString::number(floor.RelPos);
        names << floor.EAZText;
    }
    picture->SetRealPosFloor(positions);
    picture->SetFloorText(0, names);
    picture->SetFloorText(1, names);
    picture->OnNameClick = OnNameClick;
    picture->OnDblClick = OnDblClick;
    setLiftIdentity(picture, lift, Style);
    AddImage(picture, lift.Name);
    // Moved after AddImage, which moves only left-aligned pictures, so the given point is kept.
    picture->move(X, Y);
    return picture;
}

void TElevatorScrollBox::placeEscalator(TEscalatorControl* Picture, TTreeNodeData* Node, int X, int Y, int EscalatorTyp,
                                        int GenericTyp)
{
    Picture->OnNameClick = OnNameClick;
    Picture->OnDblClick = OnDblClick;
    // Only KOB, in the byte above zero: KOB 3 gives 0x300.
    Picture->SetEscalatorID(Node->Escalator->KOB << 8);
    Picture->SetEscalatorTyp(EscalatorTyp);
    Picture->SetGenericTyp(GenericTyp);
    AddImage(Picture, Node->Escalator->Name);
    Picture->move(X, Y);
}

TEscalatorImage* TElevatorScrollBox::AddEscalatorImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X, int Y,
                                                       int EscalatorTyp, int GenericTyp)
{
    if (!Tree || !Node || Node->Kind != TNodeKind::nkEscalator || !Node->Escalator)
        return nullptr;
    auto* picture = new TEscalatorImage(ClientWidget());
    picture->SetEscBitmaps(m_bmlEscalator);
    placeEscalator(picture, Node, X, Y, EscalatorTyp, GenericTyp);
    return picture;
}

TMiniEscalatorImage* TElevatorScrollBox::AddMiniEscalatorImage(AbstractElevatorTree* Tree, TTreeNodeData* Node, int X,
                                                               int Y, int EscalatorTyp, int GenericTyp)
{
    if (!Tree || !Node || Node->Kind != TNodeKind::nkEscalator || !Node->Escalator)
        return nullptr;
    auto* picture = new TMiniEscalatorImage(ClientWidget());
    picture->SetMiniEscBitmaps(m_bmlMiniEscalator);
    placeEscalator(picture, Node, X, Y, EscalatorTyp, GenericTyp);
    return picture;
}

void TElevatorScrollBox::UpdateLayoutMaxima()
{
    // Skipped while updating; SetUpdating(false) runs it again.
    if (m_updating)
        return;
    // The wait cursor is shown for the whole pass.
    OverrideCursor hourglass;
    struct Lift
    {
        TElevatorImage* picture;
        int eg;
        int top;
        int egIndex;
        int count;
    };
    QList<TElevatorImage*> pictures;
    QList<Lift> lifts;
    for (QWidget* control : childControls()) {
        auto* picture = qobject_cast<TElevatorImage*>(control);
        if (!picture)
            continue;
        pictures.append(picture);
        const QStringList floors = picture->RealPosFloor();
        const int egIndex = picture->EGFloorIndex();
        // Without floors, or without its ground floor among them, a picture has
        // nothing to give the common scale.
        if (floors.isEmpty() || egIndex < 0 || egIndex >= floors.size())
            continue;
        lifts.append(
            {picture, positionNumber(floors[egIndex]), positionNumber(floors.last()), egIndex, int(floors.size())});
    }
    // The maxima start at 0, so negative positions never lower them below 0.
    int maxEGPos = 0;
    int maxEGIndex = 0;
    int maxEtagePos = 0;
    int maxEtageIndex = 0;
    for (const Lift& lift : lifts) {
        maxEGPos = std::max(maxEGPos, lift.eg);
        maxEGIndex = std::max(maxEGIndex, lift.egIndex);
        maxEtagePos = std::max(maxEtagePos, lift.top);
        maxEtageIndex = std::max(maxEtageIndex, lift.count);
    }
    // Floor positions come from files: the shifts between them are taken in 64
    // bits, where they cannot overflow, and kept within int.
    qint64 maxShiftPos = 0;
    int maxShiftIndex = 0;
    qint64 maxEtagePosShifted = 0;
    for (const Lift& lift : lifts) {
        // Example: lift A has a ground floor at 1000, a top floor at 5000, index 1 of 6 floors;
        // lift B has a ground floor at 0, a top at 3000, index 0 of 4. The maxima are 1000, 1,
        // 5000 and 6. The position shift is 1000 (for B), the index shift is 1, and the shifted
        // top is max(5000, 4000) = 5000.
        maxShiftPos = std::max(maxShiftPos, qint64(maxEGPos) - lift.eg);
        maxShiftIndex = std::max(maxShiftIndex, maxEGIndex - lift.egIndex);
        maxEtagePosShifted = std::max(maxEtagePosShifted, qint64(lift.top) + maxEGPos - lift.eg);
    }
    // Bounded only from above; every value starts at 0 and so cannot fall below it.
    const auto bounded = [](qint64 value) { return int(std::min<qint64>(value, std::numeric_limits<int>::max())); };
    // Every large lift picture gets the maxima, including those left out for lack of floors.
    for (TElevatorImage* picture : pictures)
        picture->SetLayoutMaxima(maxEtagePos, maxEtageIndex, maxEGPos, maxEGIndex, bounded(maxShiftPos), maxShiftIndex,
                                 bounded(maxEtagePosShifted));
}

// --- Drag and drop ----------------------------------------------------------

bool TElevatorScrollBox::DragOver(QObject* Source) const
{
    auto* widget = qobject_cast<QWidget*>(Source);
    // A control of this box cannot be dropped back into it; only pictures from elsewhere and the
    // tree are taken.
    if (!widget || widget->parentWidget() == ClientWidget())
        return false;
    // Pictures are recognised through qobject_cast, the tree through dynamic_cast on its
    // interface.
    return qobject_cast<TMonitorImage*>(Source) || dynamic_cast<AbstractElevatorTree*>(Source);
}

void TElevatorScrollBox::DragDrop(QObject* Source, int X, int Y)
{
    if (!DragOver(Source))
        return;
    if (auto* picture = qobject_cast<TMonitorImage*>(Source)) {
        // A picture from another box is reparented here and moved after AddImage, so the drop
        // point wins over AddImage's placement.
        AddImage(picture, QString());
        picture->move(X, Y);
        return;
    }
    auto* tree = dynamic_cast<AbstractElevatorTree*>(Source);
    TTreeNodeData* node = tree->FocusedNode();
    if (!node)
        return;
    switch (node->Kind) {
    case TNodeKind::nkGroup:
    case TNodeKind::nkSingleLift:
    case TNodeKind::nkGroupLift:
    case TNodeKind::nkEscalator:
    case TNodeKind::nkEscalatorFolder: {
        // A snapshot before the insert tells which pictures it made; a group of three lifts, for
        // instance, reports three.
        QSet<QWidget*> before;
        for (QWidget* control : childControls())
            before.insert(control);
        // Held so the shared scale is computed once for the whole node rather than once for each
        // lift.
        SetUpdating(true);
        InsertNode(tree, node, X, Y);
        SetUpdating(false);
        QList<TMonitorImage*> made;
        for (QWidget* control : childControls()) {
            if (auto* picture = qobject_cast<TMonitorImage*>(control); picture && !before.contains(control))
                made.append(picture);
        }
        if (!made.isEmpty())
            emit picturesDropped(made);
        break;
    }
    // Projects, folders, view roots and custom views are ignored when dropped.
    default:
        break;
    }
}

namespace {

bool carriesDrag(const QMimeData* mime)
{
    // Both drag formats are accepted: that of a picture and that of the tree.
    return mime && (mime->hasFormat(QString::fromLatin1(TMonitorImage::DragMimeType)) ||
                    mime->hasFormat(QString::fromLatin1(AbstractElevatorTree::DragMimeType)));
}

} // namespace

void TElevatorScrollBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (carriesDrag(event->mimeData()) && DragOver(event->source())) {
        // Drops always move; a picture is reparented rather than copied.
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TElevatorScrollBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesDrag(event->mimeData()) && DragOver(event->source())) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TElevatorScrollBox::dropEvent(QDropEvent* event)
{
    if (!carriesDrag(event->mimeData()) || !DragOver(event->source())) {
        event->ignore();
        return;
    }
    // The drop point is mapped into client coordinates, which differ from the viewport's while
    // scrolled.
    const QPoint at = ClientWidget()->mapFrom(viewport(), event->position().toPoint());
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The event is accepted before the insert, and DragDrop checks the source once more.
    DragDrop(event->source(), at.x(), at.y());
}

// --- Published ----------------------------------------------------------------

QList<PropertyInfo> TElevatorScrollBox::publishedProperties()
{
    using namespace Published;
    static const QStringList showModes{QStringLiteral("smNormal"), QStringLiteral("smSameHeight"),
                                       QStringLiteral("smSameHeightEG"), QStringLiteral("smFixed"),
                                       QStringLiteral("smFixedEG")};
    static const QStringList insertModes{QStringLiteral("ddInsertEleImage"), QStringLiteral("ddInsertMiniEleImage")};
    // A bitmap list is stored by its objectName. The setter resolves the name and returns false
    // when no list has it.
    const auto listProperty = [](const QString& name, auto get, auto set) {
        return component(
            name,
            [get] {
                TBitmap32List* list = get();
                return list ? list->objectName() : QString();
            },
            [set](const QString& text) { return set(text); });
    };
    // An empty text is the default, as the platform writes strings: a view
    // read into the main window keeps the strip's text "Custom View".
    const auto unlessEmpty = [](PropertyInfo info) {
        info.stored = [get = info.get] { return !get().text.isEmpty(); };
        return info;
    };
    // The base box's properties come first. BGColorSingle and BGColorGroup below are never stored,
    // so a view loads with the constructor's colours.
    QList<PropertyInfo> list = TBmpScrollBox::publishedProperties();
    list << enumeration(
                QStringLiteral("ShowMode"), showModes, [this] { return int(m_showMode); },
                [this](int v) { SetShowMode(TShowMode(v)); }, int(TShowMode::smNormal))
         << listProperty(
                QStringLiteral("BmlCabin1Door"), [this] { return m_bmlCabin1Door.data(); },
                [this](const QString& name) {
                    // An unknown name leaves the member null, and later pictures get no cabin
                    // bitmaps.
                    m_bmlCabin1Door = TBitmap32List::findByName<TCabinBitmapList>(name);
                    return !m_bmlCabin1Door.isNull();
                })
         << listProperty(
                QStringLiteral("BmlCabin2Door"), [this] { return m_bmlCabin2Door.data(); },
                [this](const QString& name) {
                    m_bmlCabin2Door = TBitmap32List::findByName<TCabinBitmapList>(name);
                    return !m_bmlCabin2Door.isNull();
                })
         << listProperty(
                QStringLiteral("BmlButton"), [this] { return m_bmlButton.data(); },
                [this](const QString& name) {
                    m_bmlButton = TBitmap32List::findByName(name);
                    return !m_bmlButton.isNull();
                })
         << listProperty(
                QStringLiteral("BmlEscalator"), [this] { return m_bmlEscalator.data(); },
                [this](const QString& name) {
                    m_bmlEscalator = TBitmap32List::findByName<TEscalatorBitmapList>(name);
                    return !m_bmlEscalator.isNull();
                })
         << listProperty(
                QStringLiteral("BmlMiniEscalator"), [this] { return m_bmlMiniEscalator.data(); },
                [this](const QString& name) {
                    m_bmlMiniEscalator = TBitmap32List::findByName<TMiniEscalatorBitmapList>(name);
                    return !m_bmlMiniEscalator.isNull();
                })
         << Published::color(
                QStringLiteral("NameLabelColor"), [this] { return m_nameLabelColor; },
                [this](TColor v) { SetNameLabelColor(v); }, clNavy)
         << Published::font(
                QStringLiteral("NameLabelFont"), [this] { return m_nameLabelFont; },
                [this](const PictureFont& v) { SetNameLabelFont(v); })
         << unlessEmpty(string(
                QStringLiteral("NameLabelText"), [this] { return m_nameLabelText; },
                [this](const QString& v) { SetNameLabelText(v); }))
         << integer(
                QStringLiteral("NameLabelHeight"), [this] { return m_nameLabelHeight; },
                [this](int v) { SetNameLabelHeight(v); }, 22)
         << boolean(
                QStringLiteral("NameLabelVisible"), [this] { return m_nameLabelVisible; },
                [this](bool v) { SetNameLabelVisible(v); }, true)
         << enumeration(
                QStringLiteral("DDInsertMode"), insertModes, [this] { return int(m_ddInsertMode); },
                [this](int v) { SetDDInsertMode(TDDInsertMode(v)); }, int(TDDInsertMode::ddInsertEleImage))
         << neverStored(color32(
                QStringLiteral("BGColorSingle"), [this] { return m_bgColorSingle; },
                [this](TColor32 v) { SetBGColorSingle(v); }))
         << neverStored(color32(
                QStringLiteral("BGColorGroup"), [this] { return m_bgColorGroup; },
                [this](TColor32 v) { SetBGColorGroup(v); }));
    return list;
}

TfrmElevatorConfigDialog* TElevatorScrollBox::ConfigDialog() const
{
    return m_configDialog;
}

void TElevatorScrollBox::ShowConfigDialog(TMonitorImage* CallingPicture)
{
    // Made on first use as a child of this box and reused afterwards.
    if (!m_configDialog)
        m_configDialog = new TfrmElevatorConfigDialog(this);
    // The dialog is told which box and which picture called it, then runs modally.
    m_configDialog->SetCallingParent(this, CallingPicture);
    m_configDialog->exec();
}

} // namespace client
