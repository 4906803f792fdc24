// The main window's failure lists, the alarm they raise and the action-variable
// list, all fed by the server's campus lines.
#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "client/core/SkyvaneSettings.h"
#include "client/core/database/TEleDB.h"
#include "client/core/login/UserRights.h"
#include "client/forms/alarms/ActionVarDelegate.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/forms/MainArtwork.h"
#include "client/core/TCriticalEventListModel.h"
#include "client/forms/alarms/TFailureListModel.h"
#include "client/forms/TMainForm.h"
#include "client/forms/alarms/TfrmDefect.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "shared/ProtocolWords.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace W = ProtocolWords;

namespace {

// Period of the sweep that drops old critical events. ErrorRemoveTimerTimer restarts the timer
// after each pass, so one pass runs every two seconds once the previous one has finished.
constexpr int ErrorRemoveIntervalMs = 2000;
// The failure sign among the tree's images.
constexpr int FailureImage = 5;
// A lift's failure texts are the critical events from this id on: the status plus this.
constexpr int StatusEventFlag = 0x400;
// Keeps the low five bits of a lift status, 0 to 31. With StatusEventFlag this maps status 0x25 to
// 0x05 | 0x400 = event id 0x405.
constexpr int StatusMask = 0x1F;
// Ids above this one are signal variables of lifts.
constexpr int LastVariableId = 0xFFFFF;
// Most rows a failure list shows before it scrolls. makeList uses it for the maximum height.
constexpr int ListRows = 4;

// Holds the one clock that both stamps a critical event's arrival and sets the cutoff of the
// removal sweep, so the two always measure against the same time. SetClock replaces it; by default
// it returns the wall clock.
std::function<QDateTime()>& eventClock()
{
    static std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    return now;
}

// Builds a flat, read-only list with whole-row selection and a custom context menu. Its height
// lies between the header plus two rows and the header plus ListRows rows plus 4 pixels.
QTreeView* makeList(QWidget* parent, const char* name, QAbstractItemModel* model)
{
    auto* view = new QTreeView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->header()->setStretchLastSection(true);
    // The lifts of a group share the start of their names: a cut name keeps its end.
    view->setTextElideMode(Qt::ElideMiddle);
    // A few rows in sight below the tree; more scroll.
    const int rowHeight = view->fontMetrics().height() + 4;
    // Example: a 20-pixel header and a 14-pixel font give a row of 18 pixels. The height then
    // ranges from 56 to 20 + 72 + 4 = 96.
    view->setMinimumHeight(view->header()->sizeHint().height() + 2 * rowHeight);
    view->setMaximumHeight(view->header()->sizeHint().height() + ListRows * rowHeight + 4);
    return view;
}

// Lays the action-variable list out in two columns that share its width,
// filled top to bottom; more items than fit scroll sideways.
class TwoColumns : public QObject
{
public:
    // Parented to the list, so it is destroyed with it. The filter sits on the viewport because
    // the viewport's width is the width the grid splits.
    explicit TwoColumns(QListWidget* List) : QObject(List), m_list(List)
    {
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(true);
        m_list->setResizeMode(QListView::Adjust);
        m_list->viewport()->installEventFilter(this);
        apply();
    }

    // Returns false so the resize still reaches the list after the grid has been resized.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            apply();
        return false;
    }

private:
    void apply()
    {
        // A row is at least the delegate's RowHeight, or the font height plus 2 if that is taller.
        const int rowHeight = qMax(ActionVarDelegate::RowHeight, m_list->fontMetrics().height() + 2);
        // Each column takes half the viewport: 301 pixels give 150 each. qMax keeps the width at
        // least 1 while the viewport is 0 or 1 pixel wide.
        m_list->setGridSize(QSize(qMax(1, m_list->viewport()->width() / 2), rowHeight));
    }

    QListWidget* m_list;
};

// Returns a menu with a single action whose text is empty until retranslateAlarms sets it. The
// action goes back through Item so the caller can connect it.
QMenu* makeDeleteMenu(QWidget* parent, const char* itemName, QAction** item)
{
    auto* menu = new QMenu(parent);
    *item = menu->addAction(QString());
    (*item)->setObjectName(QLatin1String(itemName));
    return menu;
}

} // namespace

// An empty function brings back the wall clock. This way eventClock() never holds an empty
// std::function, which would throw std::bad_function_call when called.
void TMainForm::SetClock(std::function<QDateTime()> Clock)
{
    eventClock() = Clock ? std::move(Clock) : [] { return QDateTime::currentDateTime(); };
}

// Builds the failure list and the critical-event list into Layout, along with their delete menus,
// the alarm sound, the notice form and the removal timer. It also wires up the action-variable
// list, so m_clbActionVar must exist before this runs. retranslateAlarms must run afterwards,
// because the actions only exist from here on.
void TMainForm::createAlarmComponents(QWidget* Lists, QVBoxLayout* Layout)
{
    m_failureList = new TFailureListModel(this);
    m_failureList->SetImage(MainArtwork::treeImages().value(FailureImage));
    m_vtDefect = makeList(Lists, "VTDefect", m_failureList);
    m_vtDefect->header()->resizeSection(TFailureListModel::LiftColumn, 90);
    Layout->addWidget(m_vtDefect);
    m_criticalEventList = new TCriticalEventListModel(this);
    m_vtLastErrors = makeList(Lists, "VTLastErrors", m_criticalEventList);
    m_vtLastErrors->header()->resizeSection(TCriticalEventListModel::TimeColumn, 64);
    m_vtLastErrors->header()->resizeSection(TCriticalEventListModel::LiftColumn, 80);
    // Always empty: as wide as its caption.
    m_vtLastErrors->header()->setSectionResizeMode(TCriticalEventListModel::ErrNumColumn,
                                                   QHeaderView::ResizeToContents);
    Layout->addWidget(m_vtLastErrors);

    // Each menu is parented to its view and opens at the clicked point of that view's viewport,
    // mapped to screen coordinates.
    m_defectMenu = makeDeleteMenu(m_vtDefect, "TBXItem30", &m_defectDelete);
    m_lastErrorsMenu = makeDeleteMenu(m_vtLastErrors, "TBXItem18", &m_lastErrorsDelete);
    connect(m_defectDelete, &QAction::triggered, this, &TMainForm::TBXItem30Click);
    connect(m_lastErrorsDelete, &QAction::triggered, this, &TMainForm::TBXItem18Click);
    connect(m_vtDefect, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_defectMenu->popup(m_vtDefect->viewport()->mapToGlobal(at)); });
    connect(m_vtLastErrors, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_lastErrorsMenu->popup(m_vtLastErrors->viewport()->mapToGlobal(at)); });
    connect(m_vtDefect, &QAbstractItemView::doubleClicked, this, &TMainForm::VTDefectColumnDblClick);
    connect(m_vtLastErrors, &QAbstractItemView::doubleClicked, this, &TMainForm::VTLastErrorsColumnDblClick);

    // The sound is created first because the notice form is built around it. Both are children of
    // the form.
    m_alarmSound = new AlarmSound(this);
    m_frmDefect = new TfrmDefect(m_alarmSound, this);

    // Created stopped: only SetAutoDeleteCritEvents with a positive age starts it.
    m_errorRemoveTimer = new QTimer(this);
    m_errorRemoveTimer->setObjectName(QStringLiteral("ErrorRemoveTimer"));
    m_errorRemoveTimer->setInterval(ErrorRemoveIntervalMs);
    connect(m_errorRemoveTimer, &QTimer::timeout, this, &TMainForm::ErrorRemoveTimerTimer);

    // A click on an item's check mark reaches clbActionVarClickCheck with the item of the clicked
    // row.
    m_actionVarDelegate = new ActionVarDelegate(MainArtwork::actionVarImages(), m_clbActionVar);
    m_actionVarDelegate->OnClickCheck = [this](const QModelIndex& Index) {
        clbActionVarClickCheck(m_clbActionVar->item(Index.row()));
    };
    m_clbActionVar->setItemDelegate(m_actionVarDelegate);
    // Needs no pointer kept: it is a child of the list and works only through its event filter.
    new TwoColumns(m_clbActionVar);
    m_clbActionVar->setContextMenuPolicy(Qt::CustomContextMenu);
    m_actionVarMenu = new QMenu(m_clbActionVar);
    m_actionVarRefresh = m_actionVarMenu->addAction(QString());
    m_actionVarRefresh->setObjectName(QStringLiteral("TBXItem38"));
    connect(m_actionVarRefresh, &QAction::triggered, this, &TMainForm::TBXItem38Click);
    connect(m_clbActionVar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_actionVarMenu->popup(m_clbActionVar->viewport()->mapToGlobal(at)); });
}

// Kept apart from createAlarmComponents; m_alarm must exist when this is called.
void TMainForm::connectAlarmItem()
{
    connect(m_alarm, &QAction::triggered, this, &TMainForm::TBXItemAlarmClick);
}

void TMainForm::retranslateAlarms()
{
    m_defectDelete->setText(tr("Delete List"));
    m_lastErrorsDelete->setText(tr("Delete List"));
    m_actionVarRefresh->setText(tr("Refresh"));
}

// --- Failure rows -----------------------------------------------------------------

QString TMainForm::groupNameOf(TTreeNodeData* Node) const
{
    // Only a lift inside a group has a group name, namely its parent node's text. A null node, a
    // single lift or an escalator gives an empty string.
    if (!Node || Node->Kind != TNodeKind::nkGroupLift)
        return QString();
    return TElevatorTree::NodeText(m_elevatorTree->NodeParent(Node));
}

// A Fail for a node that is an escalator lists a row and raises the alarm; the notice appears only
// if the settings ask for it. Ok calls Remove with key -1. Any other state changes no row.
void TMainForm::UpdateEscalatorFailure(int Id, const QString& State)
{
    if (State == QLatin1String(W::Fail)) {
        TTreeNodeData* node = m_elevatorTree->FindLiftNode(Id);
        if (node && node->Kind == TNodeKind::nkEscalator) {
            TFailureRow row;
            row.Lli = Id;
            row.LiftName = TElevatorTree::NodeText(node);
            row.Text = tr("Escalator Failure");
            m_failureList->Store(row);
            Alarm(true, row.LiftName, row.Text, QString(), false);
        }
    } else if (State == QLatin1String(W::Ok)) {
        m_failureList->Remove(Id, -1);
    }
    // Whichever report empties the list also silences the alarm, even one that changed nothing.
    if (m_failureList->IsEmpty())
        Alarm(false);
}

// The status chooses the failure text. A status with no named event counts as the lift being out
// of failure, and its row is removed.
void TMainForm::UpdateLiftFailure(const QString&, int Lli, int Status, int, int)
{
    // The failure texts come from the database: without it no lift fails.
    if (!EleDB || !EleDB->Connected())
        return;
    TTreeNodeData* node = m_elevatorTree->FindLiftNode(Lli);
    if (!node)
        return;
    const QString text = EleDB->GetCriticalEventName((Status & StatusMask) | StatusEventFlag);
    if (!text.isEmpty()) {
        TFailureRow row;
        row.Lli = Lli;
        row.LiftName = TElevatorTree::NodeText(node);
        row.Status = Status & StatusMask;
        row.Text = text;
        m_failureList->Store(row);
        // Every report of a failure raises the alarm again, also for a row listed already.
        Alarm(true, row.LiftName, text, groupNameOf(node), false);
    } else {
        // The same Remove(Lli, -1) as an escalator's Ok, so a lift with no failure text loses its
        // row.
        m_failureList->Remove(Lli, -1);
    }
    if (m_failureList->IsEmpty())
        Alarm(false);
}

void TMainForm::UpdateVarFailure(int Id, int Value)
{
    // The Id packs the lift into bits 0 to 15 and the signal index into bits 16 to 19. For
    // example, 0x30012 gives lift 0x12 and index 3, while the database is asked with the full Id.
    const int lift = Id & 0xFFFF;
    const int index = (Id >> 16) & 0xF;
    // A value of zero or below clears that one signal's row, whether or not the database is open.
    if (Value <= 0) {
        m_failureList->Remove(lift, index);
    } else if (EleDB) {
        const QString text = EleDB->GetActionVarName(Id);
        TTreeNodeData* node = m_elevatorTree->FindLiftNode(lift);
        // A name that starts with a blank marks a signal that is watched but raises nothing.
        const bool raises = !text.isEmpty() && !text.startsWith(QLatin1Char(' ')) && node &&
                            (node->Kind == TNodeKind::nkSingleLift || node->Kind == TNodeKind::nkGroupLift);
        if (raises) {
            // Shown is read before Store replaces the row, since every stored row is marked Shown.
            // A signal with no row yet, or with an unshown one, therefore forces the dialog;
            // repeated reports follow the setting.
            const int found = m_failureList->FindFailureRow(lift, index);
            const bool shown = found >= 0 && m_failureList->Rows()[found].Shown;
            TFailureRow row;
            row.Lli = lift;
            row.LiftName = TElevatorTree::NodeText(node);
            row.Text = text;
            row.Key = index;
            row.Shown = true;
            m_failureList->Store(row);
            // A signal's first report is shown whatever AlarmDialog says.
            Alarm(true, row.LiftName, text, groupNameOf(node), !shown);
        }
    }
    if (m_failureList->IsEmpty())
        Alarm(false);
}

// Drops an event whose id has no name or whose lift is not in the tree. Kept events go to the top,
// so the newest comes first.
void TMainForm::AddCriticalEvent(const QString&, int Lli, int EventId, const QString& EventTimeText, const QString&)
{
    if (!EleDB || !EleDB->Connected())
        return;
    const QString text = EleDB->GetCriticalEventName(EventId);
    TTreeNodeData* node = m_elevatorTree->FindLiftNode(Lli);
    if (text.isEmpty() || !node)
        return;
    TCriticalEventRow row;
    row.Lli = Lli;
    row.LiftName = TElevatorTree::NodeText(node);
    row.EventId = EventId;
    row.Text = text;
    // A time that is no date throws: the parser drops the whole line.
    row.EventTime = ParseTimestamp(EventTimeText);
    // The removal sweep compares ArrivalTime, not the event's own time.
    row.ArrivalTime = eventClock()();
    m_criticalEventList->InsertTop(row);
}

// Empties both lists and stops the alarm.
void TMainForm::ClearFailureLists()
{
    m_failureList->Clear();
    // Nothing is listed that could still be sounding.
    Alarm(false);
    m_criticalEventList->Clear();
}

// The row check guards against an index that no longer matches the model's rows.
void TMainForm::VTDefectColumnDblClick(const QModelIndex& Index)
{
    if (Index.isValid() && Index.row() < m_failureList->Rows().size())
        m_elevatorTree->SelectLift(m_failureList->Rows()[Index.row()].Lli);
}

void TMainForm::VTLastErrorsColumnDblClick(const QModelIndex& Index)
{
    if (Index.isValid() && Index.row() < m_criticalEventList->Rows().size())
        m_elevatorTree->SelectLift(m_criticalEventList->Rows()[Index.row()].Lli);
}

void TMainForm::TBXItem30Click()
{
    m_failureList->Clear();
    // Nothing is listed that could still be sounding.
    Alarm(false);
}

void TMainForm::TBXItem18Click()
{
    m_criticalEventList->Clear();
}

// --- The alarm --------------------------------------------------------------------

void TMainForm::Alarm(bool On, const QString& LiftName, const QString& Text, const QString& GroupName, bool ForceDialog)
{
    if (!On) {
        m_frmDefect->HideNotice();
        m_alarmSound->Stop();
        return;
    }
    const SkyvaneSettings settings;
    const bool showNotice = ForceDialog || settings.alarmDialog();
    // One of the settings folder's files, found as the settings dialog's "Play" finds its own.
    if (settings.alarmSound() && !settings.alarmWav().isEmpty())
        m_alarmSound->PlayFromFolder(SkyvaneSettings::folder(), settings.alarmWav(), settings.alarmSoundLoop());
    if (showNotice)
        m_frmDefect->ShowFailure(LiftName, Text, GroupName);
}

// Flips the stored sound switch. The item's data (16 on, 17 off) and its icon show the new state.
// Turning the sound off also stops a sound that is playing; turning it on starts nothing until the
// next alarm.
void TMainForm::TBXItemAlarmClick()
{
    SkyvaneSettings settings;
    const bool wasOn = settings.alarmSound();
    settings.setAlarmSound(!wasOn);
    settings.saveOrLog("the alarm sound switch");
    m_alarm->setData(wasOn ? 17 : 16);
    m_alarm->setIcon(wasOn ? MainArtwork::alarmSoundOff() : MainArtwork::alarmSoundOn());
    if (wasOn)
        m_alarmSound->Stop();
}

// --- Removal of old critical events -------------------------------------------------

void TMainForm::SetAutoDeleteCritEvents(int Seconds)
{
    // Seconds is the age at which a critical event is dropped. Zero or below stops the sweep.
    m_autoDeleteCritEvents = Seconds;
    if (Seconds > 0)
        m_errorRemoveTimer->start();
    else
        m_errorRemoveTimer->stop();
}

void TMainForm::ErrorRemoveTimerTimer()
{
    // Stopping first and starting last puts the next pass one full interval after this one ends.
    m_errorRemoveTimer->stop();
    // In playback the list holds nothing live; its rows stay as they came.
    if (!m_recPlayback->isChecked() && m_autoDeleteCritEvents > 0)
        m_criticalEventList->RemoveArrivedBefore(eventClock()().addSecs(-qint64(m_autoDeleteCritEvents)));
    m_errorRemoveTimer->start();
}

// --- Action variables ---------------------------------------------------------------

void TMainForm::addActionVarItem(const QString& Text, int Id, bool Checked)
{
    // IdRole is how SetActionVar and TBXItem38Click find the item again. A disabled item is also
    // rejected by clbActionVarClickCheck.
    auto* item = new QListWidgetItem(Text, m_clbActionVar);
    item->setData(ActionVarDelegate::IdRole, Id);
    item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
    // A lift's signal is the controller's to set.
    if (Id > LastVariableId)
        item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
}

// A button item has no IdRole, so SetActionVar and TBXItem38Click skip it. Clicking it runs its
// command.
void TMainForm::addActionButtonItem(const QString& Text)
{
    auto* item = new QListWidgetItem(Text, m_clbActionVar);
    item->setCheckState(Qt::Unchecked);
}

// Every item with this id is updated, duplicates included; a positive value sets the mark.
void TMainForm::SetActionVar(int Id, int Value)
{
    for (int i = 0; i < m_clbActionVar->count(); ++i) {
        QListWidgetItem* item = m_clbActionVar->item(i);
        const QVariant id = item->data(ActionVarDelegate::IdRole);
        if (id.isValid() && id.toInt() == Id)
            item->setCheckState(Value > 0 ? Qt::Checked : Qt::Unchecked);
    }
    // Lift signal ids also feed the failure list, even when no item shows them.
    if (Id > LastVariableId)
        UpdateVarFailure(Id, Value);
}

void TMainForm::clbActionVarClickCheck(QListWidgetItem* Item)
{
    // The list is hidden without the right, but a click may still reach here.
    if (!Item || !HasRight(UserRight::Buttons) || !(Item->flags() & Qt::ItemIsEnabled) || !m_monitor)
        return;
    // The delegate's queries work on a model index, so the item is turned back into the index of
    // its row.
    const QModelIndex index = m_clbActionVar->model()->index(m_clbActionVar->row(Item), 0);
    // The mark stays as the server last said: the "CAMPUS VAR" answer sets it.
    if (!ActionVarDelegate::IsVariable(index)) {
        const QString command = ActionVarDelegate::Command(index);
        if (!command.isEmpty())
            m_monitor->DoAction(command);
        return;
    }
    const int id = ActionVarDelegate::VariableId(index);
    // Ids from FirstSignalId on send nothing from a click.
    if (id < ActionVarDelegate::FirstSignalId) {
        const bool checked = Item->checkState() == Qt::Checked;
        // Sends the opposite of the current mark: a checked item sends "0" and an unchecked one
        // sends "1".
        m_monitor->SetVar(QString::number(id), checked ? QStringLiteral("0") : QStringLiteral("1"), QString(),
                          QString());
    }
}

// Collects the items that carry an id into two parallel lists, lets the database fill in each
// Checked, and writes the marks back. The write-back pairs variables[i] with items[i] by position.
void TMainForm::TBXItem38Click()
{
    if (!EleDB || !EleDB->Connected())
        return;
    QList<TActionVarItem> variables;
    QList<QListWidgetItem*> items;
    for (int i = 0; i < m_clbActionVar->count(); ++i) {
        QListWidgetItem* item = m_clbActionVar->item(i);
        const QVariant id = item->data(ActionVarDelegate::IdRole);
        if (!id.isValid())
            continue;
        variables.append(TActionVarItem{item->text(), id.toInt(), item->checkState() == Qt::Checked});
        items.append(item);
    }
    EleDB->RefreshActionVarChecks(variables);
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i]->setCheckState(variables[i].Checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace client
