/*
 * Presents the campus scan's node tree to a QTreeView in fifteen columns. Each index carries its
 * CampusNode as the internal pointer. index walks down through a parent's Children, or through the
 * scan's top-level Nodes. parent walks up through Parent and finds the row by searching the
 * siblings. text, imageIndex, image and data turn a node's fields into texts, icons and colours
 * chosen by column and node kind. The tree's structure changes only by full resets: in setCampus,
 * on campusChanged and when the scan is destroyed. refresh announces every cell as changed, so
 * values updated in place repaint.
 */
#include "server/widgets/CampusTreeModel.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include "server/campus/CampusDecoders.h"
#include "server/campus/CampusNode.h"

namespace server {

namespace {

// The position of each header is the column number that text, imageIndex and data switch on.
// Column 5 has no text and shows only an icon.
const char* const Headers[CampusTreeModel::ColumnCount] = {"Typ",
                                                           "Neuron-ID",
                                                           "LLI (Hex)",
                                                           "KOB",
                                                           "VKT",
                                                           "Events ",
                                                           "Cam.Cl.",
                                                           "Mon.Cl.",
                                                           "Key.Cl.",
                                                           "Answ. (sec)",
                                                           "Floor",
                                                           "Direct.",
                                                           "SysStat / Groupmode",
                                                           "Stat-CUS",
                                                           "Last Message/Error"};

// Indexed by BriefEvac from 0 to 6 and appended to the status text in column 12.
const char* const EvacTexts[7] = {" Off", " Pending", " Standby", " Busy", " Complete", " Stopping", " Starting"};

// Windows colours are $00BBGGRR.
QColor windowsColor(quint32 bgr)
{
    // For example, 0x0000FF00 gives red 0, green 255 and blue 0.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

bool isLift(const CampusNode& node)
{
    return node.Kind == CampusNode::SingleLift || node.Kind == CampusNode::GroupLift;
}

bool isController(const CampusNode& node)
{
    // Every kind except Entry counts, so groups and escalators are controllers here as well as
    // lifts.
    return node.Kind != CampusNode::Entry;
}

QString hex4(int value)
{
    // The value is cut to 16 bits and padded to four digits: 0x1A gives "001A" and -1 gives
    // "FFFF".
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

CampusTreeModel::CampusTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

void CampusTreeModel::setCampus(TCampusScan* campus)
{
    // The swap happens inside a single reset, so views never pair old indexes with the new campus.
    // The disconnect removes every connection from the old scan to this model.
    beginResetModel();
    if (m_campus)
        disconnect(m_campus, nullptr, this, nullptr);
    m_campus = campus;
    if (m_campus) {
        connect(m_campus, &TCampusScan::campusChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
        // The reset makes the views drop their indexes, which point into the scan's nodes.
        connect(m_campus, &QObject::destroyed, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

CampusNode* CampusTreeModel::node(const QModelIndex& index) const
{
    // The internal pointer is set by createIndex in index and indexOf.
    return index.isValid() ? static_cast<CampusNode*>(index.internalPointer()) : nullptr;
}

int CampusTreeModel::rowOf(const CampusNode* node) const
{
    if (!m_campus || !node)
        return -1;
    // Top-level nodes have no Parent and are looked up in the scan's list. The search is linear,
    // and it runs for every parent() query.
    const auto& siblings = node->Parent ? node->Parent->Children : m_campus->Nodes();
    for (size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == node)
            return int(i);
    }
    return -1;
}

QModelIndex CampusTreeModel::indexOf(const CampusNode* node, int column) const
{
    const int row = rowOf(node);
    // A node not found among its siblings gives an invalid index.
    return row < 0 ? QModelIndex() : createIndex(row, column, const_cast<CampusNode*>(node));
}

QModelIndex CampusTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    // An invalid parent means the top level.
    if (!m_campus || row < 0 || column < 0 || column >= ColumnCount)
        return {};
    const CampusNode* parentNode = node(parent);
    const auto& children = parentNode ? parentNode->Children : m_campus->Nodes();
    if (row >= int(children.size()))
        return {};
    // get() hands out the node while its owning list keeps ownership, so indexes stay usable only
    // until the next reset.
    return createIndex(row, column, children[size_t(row)].get());
}

QModelIndex CampusTreeModel::parent(const QModelIndex& child) const
{
    const CampusNode* n = node(child);
    // A top-level node has no Parent, so its parent is the invisible root.
    return n && n->Parent ? indexOf(n->Parent) : QModelIndex();
}

int CampusTreeModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children, so expand arrows appear only in the first column.
    if (!m_campus || (parent.isValid() && parent.column() != 0))
        return 0;
    const CampusNode* parentNode = node(parent);
    return int(parentNode ? parentNode->Children.size() : m_campus->Nodes().size());
}

int CampusTreeModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

QString CampusTreeModel::text(const CampusNode& node, int column)
{
    const bool lift = isLift(node);
    const bool group = node.Kind == CampusNode::Group;
    const bool escalator = node.Kind == CampusNode::Escalator;
    switch (column) {
    case 0:
        switch (node.Kind) {
        case CampusNode::Group:
            return QStringLiteral("Group (") + node.Name + QLatin1Char(')');
        case CampusNode::SingleLift:
            return QStringLiteral("Single (") + node.Name + QLatin1Char(')');
        case CampusNode::GroupLift:
            return QStringLiteral("GroupLift (") + node.Name + QLatin1Char(')');
        case CampusNode::Escalator:
            return QStringLiteral("Escalator (") + node.Name + QLatin1Char(')');
        default:
            return QStringLiteral("Event");
        }
    case 1:
        return group || lift ? node.NeuronId : QString();
    case 2:
        return isController(node) ? hex4(node.Lli) : QString();
    case 3:
        // The upper byte of Lli: 0x1A05 gives 26.
        return isController(node) ? QString::number(node.Lli >> 8) : QString();
    case 4:
        // The low four bits as a letter: 0x1A05 gives 'A' + 5, which is "F".
        return group || lift ? QString(QChar(char16_t(u'A' + (node.Lli & 0xF)))) : QString();
    case 6:
        return isController(node) ? QString::number(node.BriefClients) : QString();
    case 7:
        return isController(node) ? QString::number(node.MonitorCount) : QString();
    case 8:
        return isController(node) ? QString::number(node.KeypadCount) : QString();
    case 9:
        return isController(node) ? QString::number(node.AliveSeconds) : QString();
    case 10:
        return lift ? QString::number(node.Floor) : QString();
    case 11:
        return lift ? QString::number(node.Dir) : QString();
    case 12: {
        if (!isController(node))
            return {};
        QString text = node.StatusText;
        // Only lifts whose Status equals 15 get extras. BriefEvac 3 appends " Busy", a BriefEvac
        // outside 0 to 6 appends nothing, and a set BriefLoadFlag adds ", Empty Car".
        if (lift && node.Status == 15) {
            if (node.BriefEvac >= 0 && node.BriefEvac <= 6)
                text += QLatin1String(EvacTexts[node.BriefEvac]);
            if (node.BriefLoadFlag)
                text += QStringLiteral(", Empty Car");
        }
        return text;
    }
    case 13:
        // For example, SpecialMode 4 with SpecialA 1 and SpecialB 0 gives "4 (1,0)".
        return lift ? QStringLiteral("%1 (%2,%3)").arg(node.SpecialMode).arg(node.SpecialA).arg(node.SpecialB)
                    : QString();
    case 14:
        return node.EventText;
    default:
        break;
    }
    Q_UNUSED(escalator)
    return {};
}

int CampusTreeModel::imageIndex(const CampusNode& node, int column)
{
    // Events column: 2 when the lift has errors, 1 otherwise. Answer column: green up to 10 s,
    // yellow up to 20 s, red beyond, so 15 s gives 1. Direction column: Dir 0 gives 3 (down), 1
    // gives 4 (up), anything else gives 5 (standing).
    if (column == 5 && isLift(node))
        return node.HasErrors ? 2 : 1;
    if (column == 9 && isController(node))
        return node.AliveSeconds <= 10 ? 2 : node.AliveSeconds <= 20 ? 1 : 0;
    if (column == 11 && isLift(node))
        return node.Dir == 0 ? 3 : node.Dir == 1 ? 4 : 5;
    return -1;
}

QIcon CampusTreeModel::image(int index, int column)
{
    // The events column: 1 a plain sheet, 2 a sheet with error entries.
    static const QList<QIcon> sheets = [] {
        QList<QIcon> list;
        for (int marked = 0; marked < 2; ++marked) {
            QPixmap pixmap(12, 12);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setPen(QColor(90, 90, 90));
            painter.setBrush(Qt::white);
            painter.drawRect(2, 0, 8, 11);
            painter.drawLine(4, 3, 8, 3);
            painter.drawLine(4, 6, 8, 6);
            if (marked) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(220, 0, 0));
                painter.drawEllipse(5, 5, 7, 7);
            }
            list << QIcon(pixmap);
        }
        return list;
    }();
    if (column == 5)
        return index == 1 || index == 2 ? sheets[index - 1] : QIcon();
    // 0 red, 1 yellow, 2 green (answers, events); 3 down, 4 up, 5 standing
    static const QList<QIcon> images = [] {
        QList<QIcon> list;
        const QColor dots[3] = {QColor(220, 0, 0), QColor(230, 200, 0), QColor(0, 170, 0)};
        for (const QColor& color : dots) {
            QPixmap pixmap(12, 12);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(color);
            painter.setPen(color.darker());
            painter.drawEllipse(1, 1, 10, 10);
            list << QIcon(pixmap);
        }
        for (int arrow = 0; arrow < 3; ++arrow) {
            QPixmap pixmap(12, 12);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor(40, 40, 160));
            painter.setPen(Qt::NoPen);
            if (arrow == 0)
                painter.drawPolygon(QPolygonF({QPointF(1, 3), QPointF(11, 3), QPointF(6, 10)}));
            else if (arrow == 1)
                painter.drawPolygon(QPolygonF({QPointF(1, 9), QPointF(11, 9), QPointF(6, 2)}));
            else
                painter.drawRect(2, 5, 8, 2);
            list << QIcon(pixmap);
        }
        return list;
    }();
    // An index outside the list gives an empty icon, which data never asks for because it only
    // calls here for an index of 0 or more.
    return index >= 0 && index < images.size() ? images[index] : QIcon();
}

QVariant CampusTreeModel::data(const QModelIndex& index, int role) const
{
    const CampusNode* n = node(index);
    if (!n)
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return text(*n, column);
    case Qt::DecorationRole: {
        const int image = imageIndex(*n, column);
        return image >= 0 ? QVariant(CampusTreeModel::image(image, column)) : QVariant();
    }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        const bool background = role == Qt::BackgroundRole;
        if (column == 12) {
            // For lifts, Status plus ExtStatus indexes SystemStateTxt. A state of 0, or one at or
            // past the table's end, keeps the default colours. Groups with Status 1 to 3 use
            // GroupModeTxt instead.
            const int state = n->Status + n->ExtStatus;
            if (isLift(*n) && state > 0 && state < int(SystemStateTxt.size()))
                return QBrush(windowsColor(background ? SystemStateTxt[size_t(state)].BkColor
                                                      : SystemStateTxt[size_t(state)].FontColor));
            if (n->Kind == CampusNode::Group && n->Status >= 1 && n->Status <= 3)
                return QBrush(windowsColor(background ? GroupModeTxt[size_t(n->Status)].BkColor
                                                      : GroupModeTxt[size_t(n->Status)].FontColor));
        }
        // Only when the detection callback is set and returns true; then a lift's last column
        // turns red on an emergency call and white otherwise.
        if (column == 14 && isLift(*n) && background && m_emergencyDetection && m_emergencyDetection())
            return QBrush(n->EmergencyCall ? QColor(Qt::red) : QColor(Qt::white));
        if (column == 10 && isLift(*n) && background) {
            // The checks run in order and the first match wins: 18_6 together with 18_7 gives
            // magenta, 18_6 alone gives red, then 16_5 gives green and 16_6 gives yellow.
            if (n->BriefBit18_6 && n->BriefBit18_7)
                return QBrush(QColor(255, 0, 255));
            if (n->BriefBit18_6)
                return QBrush(QColor(255, 0, 0));
            if (n->BriefBit16_5)
                return QBrush(QColor(0, 255, 0));
            if (n->BriefBit16_6)
                return QBrush(QColor(255, 255, 0));
        }
        return {};
    }
    default:
        return {};
    }
}

QVariant CampusTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles get no data.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(Headers[section]);
    return {};
}

void CampusTreeModel::refresh()
{
    // Starts from the invisible root, whose children are the scan's top-level nodes.
    refreshChildren({});
}

void CampusTreeModel::refreshChildren(const QModelIndex& parent)
{
    const int rows = rowCount(parent);
    if (rows == 0)
        return;
    // Sends one signal for all rows and columns under each parent, then recurses into column 0 of
    // each row. Nodes without children stop at the empty check above, so the number of signals
    // equals the number of nodes that have children, plus one for the root.
    emit dataChanged(index(0, 0, parent), index(rows - 1, ColumnCount - 1, parent));
    for (int row = 0; row < rows; ++row)
        refreshChildren(index(row, 0, parent));
}

} // namespace server
