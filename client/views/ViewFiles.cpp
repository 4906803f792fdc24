#include "client/views/ViewFiles.h"

#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScopeGuard>

#include "client/core/ClientUi.h"
#include "client/views/BackgroundPictures.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/views/ViewFileCost.h"
#include "client/visual/TButtonOpt.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "shared/ReadRegularFile.h"
#include "shared/TerminationSignals.h"
#include "shared/Win1252.h"

namespace client {

Q_LOGGING_CATEGORY(lcClientViews, "client.views", QtInfoMsg)

namespace {

const QString ViewClassName = QStringLiteral("TElevatorScrollBox");
const QString StoppedText = QStringLiteral("the program is asked to end");

// The classes a view file may name, and how each is made inside a view and
// filled from its block. Nothing else is ever made from a file.
struct ViewClass
{
    QString name;
    // Makes the component under Box; null for the view class itself, which
    // is made by the view it is nested in.
    std::function<TMonitorImage*(TElevatorScrollBox* Box)> make;
    // Runs around the properties, so that a picture draws once.
    std::function<void(TMonitorImage* Picture)> beginLoad;
    std::function<void(TMonitorImage* Picture)> loaded;
};

template <class Picture> ViewClass pictureClass(const QString& name, std::function<void(Picture*)> loaded)
{
    ViewClass info;
    info.name = name;
    info.make = [](TElevatorScrollBox* box) { return new Picture(box->ClientWidget()); };
    info.beginLoad = [](TMonitorImage* picture) { static_cast<Picture*>(picture)->BeginLoad(); };
    info.loaded = [loaded](TMonitorImage* picture) { loaded(static_cast<Picture*>(picture)); };
    return info;
}

const QList<ViewClass>& viewClasses()
{
    static const QList<ViewClass> classes{
        ViewClass{ViewClassName, {}, {}, {}},
        // The position in a file already holds the group offset.
        pictureClass<TElevatorImage>(
            QStringLiteral("TElevatorImage"),
            [](TElevatorImage* picture) { picture->Loaded(TElevatorImage::LoadOrigin::View); }),
        pictureClass<TMiniElevatorImage>(QStringLiteral("TMiniElevatorImage"),
                                         [](TMiniElevatorImage* picture) { picture->Loaded(); }),
        pictureClass<TEscalatorImage>(QStringLiteral("TEscalatorImage"),
                                      [](TEscalatorImage* picture) { picture->Loaded(); }),
        pictureClass<TMiniEscalatorImage>(QStringLiteral("TMiniEscalatorImage"),
                                          [](TMiniEscalatorImage* picture) { picture->Loaded(); }),
    };
    return classes;
}

const ViewClass* findClass(const QString& name)
{
    for (const ViewClass& info : viewClasses()) {
        if (info.name.compare(name, Qt::CaseInsensitive) == 0)
            return &info;
    }
    return nullptr;
}

// The class name a control is written under; '' for controls a view file
// does not hold (the name strip).
QString classNameOf(const QWidget* control)
{
    QString name = QString::fromLatin1(control->metaObject()->className());
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
    return findClass(name) ? name : QString();
}

bool isIdentifier(const QString& name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}

QList<QWidget*> viewControls(const TElevatorScrollBox* box)
{
    QList<QWidget*> controls;
    for (QObject* child : box->ClientWidget()->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !classNameOf(widget).isEmpty())
            controls.append(widget);
    }
    return controls;
}

QList<TElevatorScrollBox*> nestedBoxes(const TElevatorScrollBox* box)
{
    QList<TElevatorScrollBox*> boxes;
    for (QWidget* control : viewControls(box)) {
        if (auto* nested = qobject_cast<TElevatorScrollBox*>(control))
            boxes.append(nested);
    }
    return boxes;
}

QString componentBlock(QWidget* control, int indent)
{
    const QString name = isIdentifier(control->objectName()) ? control->objectName() : QString();
    const QString className = classNameOf(control);
    auto* persistent = dynamic_cast<Persistent*>(control);
    if (!persistent)
        return QString();
    QStringList children;
    if (auto* box = qobject_cast<TElevatorScrollBox*>(control)) {
        for (QWidget* child : viewControls(box))
            children.append(componentBlock(child, indent + 2));
    }
    if (name.isEmpty()) {
        // An unnamed component is written by its class alone.
        QString block = ComponentText::writeComponent(*persistent, QStringLiteral("X"), className, indent, children);
        const QString pad(indent, QLatin1Char(' '));
        block.replace(0, pad.size() + QStringLiteral("object X: ").size(), pad + QStringLiteral("object "));
        return block;
    }
    return ComponentText::writeComponent(*persistent, name, className, indent, children);
}

bool setsVisibleFalse(const ComponentNode& node)
{
    for (const auto& [name, value] : node.properties) {
        if (name.compare(QLatin1String("Visible"), Qt::CaseInsensitive) == 0 &&
            value.type == PropertyValue::Type::Identifier &&
            value.text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isPlaceOrSize(const QString& name)
{
    static const QStringList names{QStringLiteral("Left"),
                                   QStringLiteral("Top"),
                                   QStringLiteral("Width"),
                                   QStringLiteral("Height"),
                                   QStringLiteral("Constraints.MinWidth"),
                                   QStringLiteral("Constraints.MinHeight"),
                                   QStringLiteral("SpaceLeft"),
                                   QStringLiteral("SpaceRight"),
                                   QStringLiteral("SpaceTop"),
                                   QStringLiteral("SpaceBottom")};
    return names.contains(name, Qt::CaseInsensitive) || SplitStripProperty(name, nullptr, nullptr);
}

// A size rather than a place: a picture or strip of a large size takes the
// memory and the time of its drawing, a place costs nothing to draw.
bool isSize(const QString& name)
{
    QString field;
    if (!SplitStripProperty(name, nullptr, &field))
        field = name;
    return field.compare(QLatin1String("Left"), Qt::CaseInsensitive) != 0 &&
           field.compare(QLatin1String("Top"), Qt::CaseInsensitive) != 0;
}

// A view's or picture's own place, not a text strip's.
bool isPlace(const QString& name)
{
    return name.compare(QLatin1String("Left"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Top"), Qt::CaseInsensitive) == 0;
}

// Leaves out of the node's own properties the sizes beyond MaxPictureSide,
// the places beyond MaxViewPlace and the strips' places beyond
// MaxViewCoordinate, each told: a picture or strip of such a size would take
// the memory and the time of its drawing, and a place beyond would overflow
// the geometry. Answers the places left out.
QStringList dropBeyondBounds(ComponentNode& node, const QString& where, QStringList& problems)
{
    QStringList placesLeftOut;
    node.properties.removeIf([&](const std::pair<QString, PropertyValue>& property) {
        const PropertyValue& value = property.second;
        if (value.type != PropertyValue::Type::Integer || !isPlaceOrSize(property.first))
            return false;
        const bool place = isPlace(property.first);
        const qint64 bound = isSize(property.first) ? MaxPictureSide : place ? MaxViewPlace : MaxViewCoordinate;
        if (value.integer <= bound && value.integer >= -bound)
            return false;
        problems.append(QStringLiteral("%1: %2 = %3 lies beyond %4 and is ignored")
                            .arg(where, property.first)
                            .arg(value.integer)
                            .arg(bound));
        if (place)
            placesLeftOut.append(property.first);
        return true;
    });
    return placesLeftOut;
}

// Gives node's properties to object; names the object lacks and values that do
// not suit are left out and told. Answers the places left out.
QStringList applyAll(Persistent& object, ComponentNode& node, const QString& where, QStringList& problems)
{
    const QStringList placesLeftOut = dropBeyondBounds(node, where, problems);
    QStringList errors;
    ComponentText::applyProperties(object, node, &errors);
    for (const QString& error : errors)
        problems.append(where + QStringLiteral(": ") + error);
    return placesLeftOut;
}

// The layout lines aligned controls up in the order of their places. One whose
// place was left out would stand where it was made, ahead of the others: it
// takes the place of the last of those before it in the file instead, and
// follows it, as equal places keep the file's order.
void keepFileOrder(TElevatorScrollBox* box, QWidget* control, const QStringList& placesLeftOut)
{
    const TAlign align = box->ControlAlign(control);
    const bool across = align == TAlign::alLeft || align == TAlign::alRight;
    if (!(across || align == TAlign::alTop || align == TAlign::alBottom) ||
        !placesLeftOut.contains(across ? QStringLiteral("Left") : QStringLiteral("Top"), Qt::CaseInsensitive))
        return;
    std::optional<int> place;
    for (QObject* child : box->ClientWidget()->children()) {
        if (child == control)
            break;
        auto* before = qobject_cast<QWidget*>(child);
        if (!before || box->ControlAlign(before) != align)
            continue;
        // Left and top ones are ordered by their near edge, right and bottom
        // ones by their far edge.
        switch (align) {
        case TAlign::alLeft:
            place = std::max(place.value_or(before->x()), before->x());
            break;
        case TAlign::alTop:
            place = std::max(place.value_or(before->y()), before->y());
            break;
        case TAlign::alRight:
            place = std::min(place.value_or(before->x() + before->width()), before->x() + before->width());
            break;
        default:
            place = std::min(place.value_or(before->y() + before->height()), before->y() + before->height());
            break;
        }
    }
    if (!place)
        return;
    if (align == TAlign::alLeft)
        control->move(*place, control->y());
    else if (align == TAlign::alRight)
        control->move(*place - control->width(), control->y());
    else if (align == TAlign::alTop)
        control->move(control->x(), *place);
    else
        control->move(control->x(), *place - control->height());
}

// The object a problem is found in: its name and class, or its class alone.
QString objectText(const ComponentNode& node)
{
    return node.name.isEmpty() ? node.className : node.name + QStringLiteral(": ") + node.className;
}

// Fills box from node: its properties, then its children in file order. A
// child of a class that no view holds ends the reading there (false), so that
// nobody saves the view without it.
bool fillBox(TElevatorScrollBox* box, ComponentNode& node, QStringList& problems, QString& failure,
             QStringList* placesLeftOut = nullptr);

bool fillChildren(TElevatorScrollBox* box, ComponentNode& node, QStringList& problems, QString& failure)
{
    // Laid out once they are all there.
    box->SetAlignmentHeld(true);
    const auto release = qScopeGuard([box] { box->SetAlignmentHeld(false); });
    bool ok = true;
    for (ComponentNode& child : node.children) {
        // A crowded view takes seconds to make: a stop request ends it here,
        // and the program then ends as soon as it gets back to its event loop.
        if (TerminationSignals::pending()) {
            failure = StoppedText;
            ok = false;
            break;
        }
        const ViewClass* info = findClass(child.className);
        if (!info) {
            failure = QStringLiteral("Class %1 not found").arg(child.className);
            ok = false;
            break;
        }
        QWidget* made = nullptr;
        QStringList placesLeftOut;
        if (!info->make) {
            TElevatorScrollBox* nested = box->AddSubBox(0, 0);
            made = nested;
            if (!fillBox(nested, child, problems, failure, &placesLeftOut))
                ok = false;
        } else {
            TMonitorImage* picture = info->make(box);
            made = picture;
            info->beginLoad(picture);
            placesLeftOut = applyAll(*picture, child, objectText(child), problems);
            info->loaded(picture);
        }
        keepFileOrder(box, made, placesLeftOut);
        if (isIdentifier(child.name))
            made->setObjectName(child.name);
        made->setVisible(!setsVisibleFalse(child));
        if (!ok)
            break;
    }
    return ok;
}

bool fillBox(TElevatorScrollBox* box, ComponentNode& node, QStringList& problems, QString& failure,
             QStringList* placesLeftOut)
{
    box->SetUpdating(true);
    const QStringList leftOut = applyAll(*box, node, objectText(node), problems);
    if (placesLeftOut)
        *placesLeftOut = leftOut;
    const bool ok = fillChildren(box, node, problems, failure);
    box->Loaded();
    return ok;
}

void failRead(const QString& fileName, const QString& reason, QString* Error)
{
    qCWarning(lcClientViews).noquote() << "view file" << fileName << "cannot be read:" << reason;
    if (Error)
        *Error = reason;
    else if (ClientUi* ui = clientUi())
        ui->ShowErrorBox(QCoreApplication::translate("client::ViewFiles", "The view file %1 cannot be read: %2")
                             .arg(fileName, reason));
}

// The nested views of a view at every depth, counted no further than past
// the bound.
qint64 nestedViewsIn(const ComponentNode& view, qint64 counted = 0)
{
    for (const ComponentNode& child : view.children) {
        if (counted > MaxNestedViews)
            break;
        if (child.className.compare(ViewClassName, Qt::CaseInsensitive) == 0)
            counted = nestedViewsIn(child, counted + 1);
    }
    return counted;
}

// The kind as the refusal names it.
QString kindText(ViewFileCost::Kind kind)
{
    switch (kind) {
    case ViewFileCost::Kind::LargeLift:
        return QCoreApplication::translate("client::ViewFiles", "large lift pictures");
    case ViewFileCost::Kind::OverviewLift:
        return QCoreApplication::translate("client::ViewFiles", "overview lift boxes");
    case ViewFileCost::Kind::Escalator:
        return QCoreApplication::translate("client::ViewFiles", "escalator pictures");
    case ViewFileCost::Kind::OverviewEscalator:
        return QCoreApplication::translate("client::ViewFiles", "overview escalator pictures");
    case ViewFileCost::Kind::View:
        return QCoreApplication::translate("client::ViewFiles", "views with their backgrounds");
    case ViewFileCost::Kind::Other:
        break;
    }
    return QCoreApplication::translate("client::ViewFiles", "other pictures");
}

// Megabytes, rounded up: a view just beyond the bound says more than the bound.
qint64 megabytes(qint64 bytes)
{
    constexpr qint64 MB = 1024 * 1024;
    return bytes / MB + (bytes % MB != 0 ? 1 : 0);
}

// Why the view is not shown, or not written, in words that say what to
// remove; '' when it stays within what a view may hold. Only the file's text
// decides, so what is written can be read again on any window.
QString beyondLimits(const ComponentNode& view, const QString& folder)
{
    if (nestedViewsIn(view) > MaxNestedViews)
        return QCoreApplication::translate("client::ViewFiles",
                                           "it holds more than the %1 nested views a view may hold: remove nested "
                                           "views")
            .arg(MaxNestedViews);
    const ViewFileCost cost = ViewFileCost::of(view, folder);
    if (cost.Controls() > MaxViewPictures)
        return QCoreApplication::translate("client::ViewFiles",
                                           "it holds %L1 pictures and views, more than the %L2 a view may hold: "
                                           "remove pictures or nested views")
            .arg(cost.Controls())
            .arg(MaxViewPictures);
    if (cost.Bytes() > MaxViewBytes) {
        const ViewFileCost::Kind heaviest = cost.Heaviest();
        return QCoreApplication::translate("client::ViewFiles",
                                           "its pictures would take about %L1 MB, more than the %L2 MB a view may "
                                           "take (%L3 %4 take %L5 MB of it): remove pictures or make them smaller")
            .arg(megabytes(cost.Bytes()))
            .arg(megabytes(MaxViewBytes))
            .arg(cost.Count(heaviest))
            .arg(kindText(heaviest))
            .arg(megabytes(cost.BytesOf(heaviest)));
    }
    return QString();
}

void refuse(const QString& fileName, const QString& reason, QString* Error)
{
    qCWarning(lcClientViews).noquote() << "view file" << fileName << "is not shown:" << reason;
    if (Error)
        *Error = reason;
    else if (ClientUi* ui = clientUi())
        ui->ShowErrorBox(QCoreApplication::translate("client::ViewFiles", "The view file %1 is not shown: %2")
                             .arg(fileName, reason));
}

// The embedded backgrounds of views whose background is named by a file are
// dropped, so that the file holds the name only; the caller loads them again.
QList<TElevatorScrollBox*> dropNamedBackgrounds(TElevatorScrollBox* box)
{
    QList<TElevatorScrollBox*> dropped;
    if (!box->BackBitmapFile().isEmpty()) {
        box->SetBackBitmap(QImage());
        dropped.append(box);
    }
    for (TElevatorScrollBox* nested : nestedBoxes(box))
        dropped += dropNamedBackgrounds(nested);
    return dropped;
}

// The bytes of the pictures box and its nested views embed, as a file holds them.
qint64 embeddedPictureBytes(TElevatorScrollBox* box)
{
    qint64 bytes = BackgroundPictures::toData(box->BackBitmap()).size();
    for (TElevatorScrollBox* nested : nestedBoxes(box))
        bytes += embeddedPictureBytes(nested);
    return bytes;
}

// --- Refresh ---------------------------------------------------------------

bool isLift(const TTreeNodeData* node)
{
    return node && node->Lift && (node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift);
}

// The lift, or escalator, a picture shows; only a node of the picture's own
// kind: a lift and an escalator of one KOB share the identifier's high byte.
TTreeNodeData* findNode(const TElevatorTree* tree, int id, bool escalator)
{
    const int kob = id >> 8;
    const int controller = id & 0xF;
    for (TTreeNodeData* node : tree->Model()->AllNodes()) {
        if (escalator) {
            if (node->Kind == TNodeKind::nkEscalator && node->Escalator && node->Escalator->KOB == kob)
                return node;
        } else if (isLift(node) && node->Lift->KOB == kob && node->Lift->VktNr == controller) {
            return node;
        }
    }
    return nullptr;
}

const TTreeNodeData* floorSourceOf(const TElevatorTree* tree, const TTreeNodeData* node)
{
    const TTreeNodeData* parent = tree->NodeParent(node);
    return parent && parent->Kind == TNodeKind::nkGroup ? parent : node;
}

int floorCountOf(const TTreeNodeData* node)
{
    return node->Floors ? std::clamp(node->FloorCount, 0, MaxTreeFloors) : 0;
}

const TFloorData& floorAt(const TTreeNodeData* node, int index)
{
    static const TFloorData none;
    if (!node->Floors || index < 0 || index >= MaxTreeFloors)
        return none;
    return (*node->Floors)[size_t(index)];
}

void refreshLift(const TElevatorTree* tree, TElevatorImage* picture)
{
    const TTreeNodeData* node = findNode(tree, picture->LiftID(), false);
    if (!node)
        return;
    const TLiftData& lift = *node->Lift;
    const TTreeNodeData* source = floorSourceOf(tree, node);
    picture->BeginLoad();
    picture->ClearZones();
    picture->SetGrpOffs(lift.GroupOffset);
    if (lift.GroupOffset > 0 && lift.GroupOffset < MaxTreeFloors)
        picture->SetGrpOffsPos(floorAt(node, lift.GroupOffset).RelPos);
    const bool groupWord = picture->LiftType() != TLiftType::ltGroupLift;
    QStringList positions;
    QStringList names;
    QStringList words;
    QList<quint32> wordValues;
    const int count = floorCountOf(source);
    for (int i = 0; i < count; ++i) {
        const TFloorData& floor = floorAt(source, i);
        const int ownDoorProg = floorAt(node, i).DoorProg;
        positions << QString::number(floor.RelPos);
        names << floor.EAZText;
        const quint32 word = TElevatorScrollBox::FloorButtonWord(floor, ownDoorProg, i < lift.GroupOffset, groupWord);
        words << TElevatorScrollBox::ButtonWordText(word);
        wordValues << word;

        TElevatorScrollBox::AddFloorZones(picture, floor);
    }
    picture->SetRealPosFloor(positions);
    picture->SetFloorText(0, names);
    picture->SetFloorText(1, names);
    picture->SetButtonConfig(words);
    // The same columns as a picture made from the tree: a column for a kind
    // of call the floors do not have would stay empty and widen the picture.
    TButtonOpt* buttons = picture->ButtonOpt();
    TElevatorScrollBox::SwitchOnButtonColumns(buttons, wordValues);
    buttons->SetTextDoorA(QStringLiteral("A"));
    buttons->SetTextDoorB(QStringLiteral("B"));
    picture->Loaded(TElevatorImage::LoadOrigin::View);
}

void refreshMiniLift(const TElevatorTree* tree, TMiniElevatorImage* picture)
{
    const TTreeNodeData* node = findNode(tree, picture->LiftID(), false);
    if (!node)
        return;
    const TTreeNodeData* source = floorSourceOf(tree, node);
    QStringList positions;
    QStringList names;
    const int count = floorCountOf(source);
    for (int i = 0; i < count; ++i) {
        positions << QString::number(floorAt(source, i).RelPos);
        names << floorAt(source, i).EAZText;
    }
    picture->SetRealPosFloor(positions);
    picture->SetFloorText(0, names);
    picture->SetFloorText(1, names);
}

void refreshEscalator(const TElevatorTree* tree, TEscalatorImage* picture)
{
    const TTreeNodeData* node = findNode(tree, picture->EscalatorID(), true);
    if (!node)
        return;
    picture->SetEscalatorTyp(node->Escalator->TYP);
    picture->SetGenericTyp(node->Escalator->GENERICTYP);
}

} // namespace

ViewHandlers ViewHandlers::of(const TElevatorScrollBox& Box)
{
    ViewHandlers handlers;
    handlers.OnButtonPress = Box.OnButtonPress;
    handlers.OnContextPopup = Box.OnContextPopup;
    handlers.OnNameClick = Box.OnNameClick;
    handlers.OnLabelClick = Box.OnLabelClick();
    handlers.OnMouseDown = Box.OnMouseDown;
    handlers.OnDblClick = Box.OnDblClick;
    return handlers;
}

bool LoadViewFile(TElevatorScrollBox* Container, const QString& FileName, bool Raw, QString* Error)
{
    if (!Container || !QFileInfo(FileName).exists())
        return false;
    if (Raw) {
        failRead(FileName, QStringLiteral("only the text form of view files is read"), Error);
        return false;
    }
    QByteArray bytes;
    QString readError;
    if (!readRegularFile(FileName, MaxViewFileBytes, &bytes, &readError)) {
        failRead(FileName, readError, Error);
        return false;
    }
    // Read properties are bounded in place, as each object is made.
    ComponentText::ReadResult read = ComponentText::read(Win1252::toUnicode(bytes));
    if (read.node.className.isEmpty()) {
        failRead(FileName, read.error, Error);
        return false;
    }
    if (read.node.className.compare(ViewClassName, Qt::CaseInsensitive) != 0) {
        failRead(FileName,
                 QStringLiteral("%1 holds a %2, no view").arg(QFileInfo(FileName).fileName(), read.node.className),
                 Error);
        return false;
    }
    // Nothing is made of a view beyond what a view may hold: the file's own
    // size says little, a few lines may ask for gigabytes.
    if (const QString refusal = beyondLimits(read.node, QFileInfo(FileName).path()); !refusal.isEmpty()) {
        refuse(FileName, refusal, Error);
        return false;
    }
    // A view made for reading a file takes the file's name; a view that has
    // one keeps it.
    if (Container->objectName().isEmpty() && isIdentifier(read.node.name))
        Container->setObjectName(read.node.name);
    qCInfo(lcClientViews).noquote() << "view file" << FileName << "is being read";
    QStringList problems;
    QString failure;
    const bool filled = fillBox(Container, read.node, problems, failure);
    // A view placed by its parent's layout stays where the layout puts it,
    // whatever place the file gives it.
    if (QWidget* parent = Container->parentWidget(); parent && parent->layout()) {
        parent->layout()->invalidate();
        parent->layout()->activate();
    }
    for (const QString& problem : problems)
        qCWarning(lcClientViews).noquote() << "view file" << FileName << ":" << problem;
    if (!read.complete) {
        failRead(FileName, read.error, Error);
        return false;
    }
    if (!filled && failure == StoppedText) {
        // No box: nobody is there to close it.
        qCInfo(lcClientViews).noquote() << "view file" << FileName << "is not read to its end:" << failure;
        if (Error)
            *Error = failure;
        return false;
    }
    if (!filled) {
        failRead(FileName, failure, Error);
        return false;
    }
    return true;
}

QString ViewFileText(TElevatorScrollBox* Container)
{
    QString text = componentBlock(Container, 0);
    if (text.isEmpty())
        return text;
    // The platform's form files end their lines the Windows way.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text + QStringLiteral("\r\n");
}

bool SplitStripProperty(const QString& Name, QString* Strip, QString* Field)
{
    // The text strips of a picture: TxtLayerName, TxtLayerStatus, ...
    static const QStringList fields{QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Width"),
                                    QStringLiteral("Height")};
    const qsizetype dot = Name.indexOf(QLatin1Char('.'));
    if (dot <= 0 || !Name.startsWith(QLatin1String("TxtLayer"), Qt::CaseInsensitive) ||
        !fields.contains(Name.mid(dot + 1), Qt::CaseInsensitive))
        return false;
    if (Strip)
        *Strip = Name.left(dot);
    if (Field)
        *Field = Name.mid(dot + 1);
    return true;
}

bool SaveViewFile(TElevatorScrollBox* Container, const QString& FileName, bool Raw, QString* Error)
{
    const auto fail = [&](const QString& reason) {
        qCWarning(lcClientViews).noquote() << "view file" << FileName << "cannot be written:" << reason;
        if (Error)
            *Error = reason;
        return false;
    };
    if (!Container)
        return false;
    if (Raw)
        return fail(QStringLiteral("only the text form of view files is written"));
    const QList<TElevatorScrollBox*> dropped = dropNamedBackgrounds(Container);
    const auto restore = qScopeGuard([&] {
        for (TElevatorScrollBox* box : dropped)
            box->SetBackBitmapFile(box->BackBitmapFile());
        Container->viewport()->update();
    });
    // A file that reading would refuse must not take the place of one it
    // reads. Embedded pictures are written uncompressed, twice their size in
    // hexadecimal: one read from a compressed picture may not fit any more,
    // which is found before its text is made.
    const auto tooLarge = [](qint64 size) {
        return QStringLiteral("it would take %1 bytes, more than the %2 a view file is read up to")
            .arg(size)
            .arg(MaxViewFileBytes);
    };
    if (const qint64 pictures = 2 * embeddedPictureBytes(Container); pictures > MaxViewFileBytes)
        return fail(tooLarge(pictures));
    const QString text = ViewFileText(Container);
    const QByteArray bytes = Win1252::fromUnicode(text);
    if (bytes.size() > MaxViewFileBytes)
        return fail(tooLarge(bytes.size()));
    // Nor may it hold more than a view may, which reading weighs from the text.
    if (const QString refusal = beyondLimits(ComponentText::read(text).node, QFileInfo(FileName).path());
        !refusal.isEmpty())
        return fail(refusal);

    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

void AttachViewHandlers(TElevatorScrollBox* Container, const ViewHandlers& Handlers, const QString& BaseFolder)
{
    if (!Container)
        return;
    Container->OnButtonPress = Handlers.OnButtonPress;
    Container->OnContextPopup = Handlers.OnContextPopup;
    Container->OnNameClick = Handlers.OnNameClick;
    Container->SetOnLabelClick(Handlers.OnLabelClick);
    Container->OnMouseDown = Handlers.OnMouseDown;
    Container->OnDblClick = Handlers.OnDblClick;
    Container->SetBaseFolder(BaseFolder);
    if (Container->HasBitmapFile())
        Container->SetBackBitmapFile(Container->BackBitmapFile());
    else
        Container->SetBackBitmap(QImage(Container->BackBitmap()));
    for (QWidget* control : viewControls(Container)) {
        if (auto* nested = qobject_cast<TElevatorScrollBox*>(control)) {
            AttachViewHandlers(nested, Handlers, BaseFolder);
        } else if (auto* lift = qobject_cast<TElevatorImage*>(control)) {
            lift->OnButtonPress = Handlers.OnButtonPress;
            lift->OnNameClick = Handlers.OnNameClick;
        } else if (auto* mini = qobject_cast<TMiniElevatorImage*>(control)) {
            mini->OnNameClick = Handlers.OnNameClick;
            mini->OnDblClick = Handlers.OnDblClick;
        } else if (auto* escalator = qobject_cast<TMonitorImage*>(control)) {
            escalator->OnNameClick = Handlers.OnNameClick;
        }
    }
}

void RefreshViewImages(const TElevatorTree* Tree, TElevatorScrollBox* Container)
{
    if (!Tree || !Container)
        return;
    for (QWidget* control : viewControls(Container)) {
        if (auto* nested = qobject_cast<TElevatorScrollBox*>(control))
            RefreshViewImages(Tree, nested);
        else if (auto* lift = qobject_cast<TElevatorImage*>(control))
            refreshLift(Tree, lift);
        else if (auto* mini = qobject_cast<TMiniElevatorImage*>(control))
            refreshMiniLift(Tree, mini);
        else if (auto* escalator = qobject_cast<TEscalatorImage*>(control))
            refreshEscalator(Tree, escalator);
    }
}

} // namespace client
