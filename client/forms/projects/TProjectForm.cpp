/*
 * A modal project manager that lists every project folder of the data folder under one row per
 * project type, and opens, deletes or edits the chosen project. Execute hands in the open folder
 * and runs the dialog. Each show resets the first page and refills the tree from each folder's
 * project file. The tree rows keep name, host, port, dial number and folder in item roles, and
 * paintProjectRow builds the visible texts from these. m_filling keeps those repaints from being
 * taken as user edits. Opening the second tab loads the focused project's campus items, action
 * variables and action buttons, and every edit there is saved at once to the project file or
 * campus.ini.
 */
#include "client/forms/projects/TProjectForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/core/ClientGlobals.h"
#include "client/core/ClientLog.h"
#include "client/core/ProjectFolders.h"
#include "client/core/ProjectSettings.h"
#include "client/core/TCurrentProject.h"
#include "client/core/connection/ServerList.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/FormTools.h"
#include "client/forms/MainArtwork.h"
#include "shared/CampusXmlReader.h"
#include "shared/IniFile.h"
#include "shared/TextAndFileTools.h"

namespace client {

namespace {

// These names are joined to a folder path by plain concatenation, and no separator is added here,
// so the folder strings carry their own.
const QString ProjectFile = QLatin1String(ProjectSettings::FileName);
const QString CampusFile = QStringLiteral("campus.xml");
const QString CampusIni = QStringLiteral("campus.ini");
// Added to the name in column 0 when the folder has no campus.xml. VTProjectNewText chops it off
// again, so it never reaches the stored project name.
const QString NoCampus = QStringLiteral(" =>No Campus.xml");
// The project kinds 0 to 3 each get a category row, even when empty. addCategory indexes its list
// of texts by kind within this range.
constexpr int CategoryCount = 4;
constexpr int CategoryRowHeight = 50;
// The action buttons the main window reads; the memo may hold more.
constexpr int ReadActionButtons = 100;

// Stored in CampusKindRole. The value also indexes the type texts in paintCampusRow, where slot 3
// stays empty, so an escalator reads slot 4.
enum CampusKind { GroupRow = 0, GroupLiftRow = 1, SingleLiftRow = 2, EscalatorRow = 4 };
// The column order of the campus tree must match the header labels in retranslateUi. CampusColumns
// is the count, used for setColumnCount and for the paint loop.
enum CampusColumn {
    ColType,
    ColKob,
    ColVkt,
    ColKey,
    ColName,
    ColNeuronId,
    ColVisible,
    ColOrder,
    ColFacility,
    CampusColumns
};

// The server column is edited by choosing a server of the list.
class ProjectDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only column 1 gets a combo box, filled with the names that ReadServerList returns. Every
    // other column gets the default editor. The combo's base and button take the tooltip colour.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 1)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* combo = new QComboBox(parent);
        QStringList names;
        ReadServerList(nullptr, nullptr, &names);
        combo->addItems(names);
        QPalette palette = combo->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
        palette.setColor(QPalette::Button, palette.color(QPalette::ToolTipBase));
        combo->setPalette(palette);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentText(index.data().toString());
        else
            QStyledItemDelegate::setEditorData(editor, index);
    }
    // The chosen name becomes the cell text. The itemChanged that follows reaches VTProjectNewText
    // for column 1, which turns the name into host and port.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

TProjectForm::TProjectForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ProjectForm"));
    setModal(true);
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));

    auto* projectsPage = new QWidget(m_pages);
    auto* toolbar = new QToolBar(projectsPage);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_open = toolbar->addAction(MainArtwork::projectManager(), QString());
    m_open->setObjectName(QStringLiteral("TBXProjectOpen"));
    m_quit = toolbar->addAction(MainArtwork::quit(), QString());
    m_quit->setObjectName(QStringLiteral("TBXProjectQuit"));
    m_delete = toolbar->addAction(MainArtwork::closeProject(), QString());
    m_delete->setObjectName(QStringLiteral("TBXProjectDelete"));
    toolbar->addSeparator();
    m_editMode = toolbar->addAction(QString());
    m_editMode->setObjectName(QStringLiteral("TBXEditMode"));
    m_editMode->setCheckable(true);
    m_vtProject = new QTreeWidget(projectsPage);
    m_vtProject->setObjectName(QStringLiteral("VTProject"));
    m_vtProject->setColumnCount(3);
    m_vtProject->setItemDelegate(new ProjectDelegate(m_vtProject));
    // Editing stays off until the Edit-Mode action is checked. TBXEditModeClick switches the
    // triggers.
    m_vtProject->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vtProject->setIconSize(QSize(32, 32));
    m_vtProject->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_vtProject->setColumnWidth(0, 340);
    m_vtProject->setColumnWidth(1, 260);
    // The filter on the viewport catches presses on category rows before the tree acts on them;
    // see eventFilter.
    m_vtProject->viewport()->installEventFilter(this);
    auto* projects = new QVBoxLayout(projectsPage);
    projects->addWidget(toolbar);
    projects->addWidget(m_vtProject);

    m_settingsPage = new QWidget(m_pages);
    m_lbCaption = new QLabel(m_settingsPage);
    m_lbCaption->setObjectName(QStringLiteral("lbCaption"));
    m_lbCaption->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt; color: navy;"));
    m_settingsPages = new QTabWidget(m_settingsPage);
    m_vtCampus = new QTreeWidget(m_settingsPages);
    m_vtCampus->setObjectName(QStringLiteral("VTCampus"));
    m_vtCampus->setColumnCount(CampusColumns);
    m_vtCampus->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vtCampus->setColumnWidth(ColType, 150);
    m_vtCampus->setColumnWidth(ColName, 180);
    m_vtCampus->setColumnWidth(ColNeuronId, 120);

    auto* varsPage = new QWidget(m_settingsPages);
    m_cbShowVars = new QCheckBox(varsPage);
    m_cbShowVars->setObjectName(QStringLiteral("cbShowVars"));
    m_clbVars = new QListWidget(varsPage);
    m_clbVars->setObjectName(QStringLiteral("clbVars"));
    // Four columns of check boxes, filled column by column.
    m_clbVars->setFlow(QListView::TopToBottom);
    m_clbVars->setWrapping(true);
    m_clbVars->setResizeMode(QListView::Adjust);
    m_clbVars->setUniformItemSizes(true);
    m_clbVars->setSpacing(2);
    auto* vars = new QVBoxLayout(varsPage);
    vars->addWidget(m_cbShowVars);
    vars->addWidget(m_clbVars, 1);

    auto* buttonsPage = new QWidget(m_settingsPages);
    m_cbShowButt = new QCheckBox(buttonsPage);
    m_cbShowButt->setObjectName(QStringLiteral("cbShowButt"));
    m_lbButtonForm = new QLabel(buttonsPage);
    m_lbAvailable = new QLabel(buttonsPage);
    m_pnlMemo = new QWidget(buttonsPage);
    m_memoActionButton = new QPlainTextEdit(m_pnlMemo);
    m_memoActionButton->setObjectName(QStringLiteral("memoActionButton"));
    // The filter passes focus loss of this memo to memoActionButtonExit, which saves the action
    // buttons.
    m_memoActionButton->installEventFilter(this);
    m_memoActionItems = new QPlainTextEdit(m_pnlMemo);
    m_memoActionItems->setObjectName(QStringLiteral("memoActionItems"));
    // This memo is only a list of the action ids the database offers. It is not saved.
    m_memoActionItems->setReadOnly(true);
    auto* memos = new QVBoxLayout(m_pnlMemo);
    memos->setContentsMargins(0, 0, 0, 0);
    memos->addWidget(m_memoActionButton, 2);
    memos->addWidget(m_lbAvailable);
    memos->addWidget(m_memoActionItems, 1);
    auto* buttons = new QVBoxLayout(buttonsPage);
    buttons->addWidget(m_cbShowButt);
    buttons->addWidget(m_lbButtonForm);
    buttons->addWidget(m_pnlMemo, 1);

    m_settingsPages->addTab(m_vtCampus, QString());
    m_settingsPages->addTab(varsPage, QString());
    m_settingsPages->addTab(buttonsPage, QString());
    auto* settings = new QVBoxLayout(m_settingsPage);
    settings->addWidget(m_lbCaption);
    settings->addWidget(m_settingsPages, 1);

    m_pages->addTab(projectsPage, QString());
    m_pages->addTab(m_settingsPage, QString());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    connect(m_open, &QAction::triggered, this, &TProjectForm::TBXProjectOpenClick);
    connect(m_quit, &QAction::triggered, this, &TProjectForm::TBXProjectQuitClick);
    connect(m_delete, &QAction::triggered, this, &TProjectForm::TBXProjectDeleteClick);
    connect(m_editMode, &QAction::triggered, this, &TProjectForm::TBXEditModeClick);
    connect(m_vtProject, &QTreeWidget::itemDoubleClicked, this, &TProjectForm::VTProjectColumnDblClick);
    connect(m_vtProject, &QTreeWidget::itemChanged, this, &TProjectForm::VTProjectNewText);
    connect(m_vtCampus, &QTreeWidget::itemDoubleClicked, this, &TProjectForm::VTCampusColumnDblClick);
    connect(m_vtCampus, &QTreeWidget::itemChanged, this, &TProjectForm::VTCampusNewText);
    connect(m_cbShowVars, &QCheckBox::clicked, this, &TProjectForm::cbShowVarsClick);
    connect(m_clbVars, &QListWidget::itemChanged, this, &TProjectForm::clbVarsClickCheck);
    connect(m_cbShowButt, &QCheckBox::clicked, this, &TProjectForm::cbShowButtClick);
    connect(m_pages, &QTabWidget::currentChanged, this, &TProjectForm::PageControl1Change);
    // FormCreate runs last, because retranslateUi writes texts into every widget built above.
    FormCreate();
}

TProjectForm::~TProjectForm() = default;

void TProjectForm::FormCreate()
{
    retranslateUi();
    // The colour is set again at each show in showEvent.
    applyFormColor(this, ThemeColor);
    resize(1000, 640);
}

void TProjectForm::retranslateUi()
{
    setWindowTitle(tr("Project-Manager"));
    m_pages->setTabText(0, tr("Projects"));
    m_pages->setTabText(1, tr("Project-Settings"));
    m_settingsPages->setTabText(0, tr("Campus-Items"));
    m_settingsPages->setTabText(1, tr("Action-Variables"));
    m_settingsPages->setTabText(2, tr("Action-Buttons"));
    m_open->setText(tr("Open Project"));
    m_quit->setText(tr("Quit Project-Manager"));
    m_delete->setText(tr("Delete Project"));
    m_editMode->setText(tr("Edit-Mode"));
    // The three labels follow the columns the delegate and VTProjectNewText use: 0 name, 1 server,
    // 2 dial number.
    m_vtProject->setHeaderLabels({tr("Name"), tr("Skyvane-Server"), tr("Modem-Dialnumber")});
    m_vtCampus->setHeaderLabels({tr("Type"), tr("KOB"), tr("VKT"), tr("LLI (Hex)"), tr("Name"), tr("Neuron-ID"),
                                 tr("Visible"), tr("Order"), tr("facility")});
    m_cbShowVars->setText(tr("Show Action-Variables  (click-buttons which shows ON or OFF-State of the variable)"));
    m_cbShowButt->setText(tr("Show Action-Buttons (click-buttons with a simple action)"));
    m_lbButtonForm->setText(tr("caption ; action-id     P0,P1,...,Pn     lli-1,lli-2,....,lli-n"));
    m_lbAvailable->setText(tr("Available action-id's:"));
}

void TProjectForm::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

bool TProjectForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is not consumed, so the memo still loses focus in the usual way.
    if (watched == m_memoActionButton && event->type() == QEvent::FocusOut)
        memoActionButtonExit();
    // Only project rows take the focus: a click on a category would leave the
    // chosen project unfocused (it is no selectable row), and "Open Project"
    // would then close without opening.
    if (watched == m_vtProject->viewport() && isCategoryPress(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Folder goes in as the open project and comes out as the chosen one. It is changed only on
// Accepted. m_openFolder is kept so that this folder cannot be deleted, and SelectedFolder
// preselects its row in ListProjects.
bool TProjectForm::Execute(QString& Folder)
{
    m_openFolder = Folder;
    SelectedFolder = Folder;
    const bool ok = exec() == QDialog::Accepted;
    if (ok)
        Folder = SelectedFolder;
    return ok;
}

void TProjectForm::showEvent(QShowEvent* event)
{
    // Modal, so never open while the theme changes: the colour of the day is taken at each show.
    applyFormColor(this, ThemeColor);
    // FormShow refills the tree before the dialog is centred and shown, so the window appears
    // already filled.
    FormShow();
    centreOnMainForm(this);
    QDialog::showEvent(event);
}

void TProjectForm::FormShow()
{
    // setChecked does not emit QAction::triggered, so TBXEditModeClick is called by hand to turn
    // the edit triggers off.
    m_pages->setCurrentIndex(0);
    m_editMode->setChecked(false);
    TBXEditModeClick();
    ListProjects(ProjectFolders::dataFolder());
}

// An empty A never matches. With no open project, nothing is preselected and nothing is protected
// from deletion.
bool TProjectForm::sameFolder(const QString& A, const QString& B) const
{
    // Folder names compare without regard to case, as the project names do;
    // the paths themselves are never changed.
    return !A.isEmpty() && A.compare(B, Qt::CaseInsensitive) == 0;
}

// --- The project tree ------------------------------------------------------------------

void TProjectForm::clearTree()
{
    // Blocking signals keeps the clearing from reaching the slots connected to the tree.
    const QSignalBlocker blocker(m_vtProject);
    m_vtProject->clear();
}

QTreeWidgetItem* TProjectForm::FindCategoryNode(int ProjectType) const
{
    // This is a linear scan of the top-level rows by KindRole. It returns nullptr when no row has
    // this project type yet.
    for (int i = 0; i < m_vtProject->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_vtProject->topLevelItem(i);
        if (item->data(0, KindRole).toInt() == ProjectType)
            return item;
    }
    return nullptr;
}

namespace {

QTreeWidgetItem* addCategory(QTreeWidget* tree, int kind)
{
    auto* item = new QTreeWidgetItem(tree);
    item->setData(0, TProjectForm::KindRole, kind);
    // Only project rows take the focus: a click here keeps the chosen project.
    item->setFlags(Qt::ItemIsEnabled);
    // Width 0 leaves the width to the view; only the height of 50 is set.
    item->setSizeHint(0, QSize(0, CategoryRowHeight));
    const QStringList texts{QCoreApplication::translate("client::TProjectForm", "Campus-Projects"),
                            QCoreApplication::translate("client::TProjectForm", "Group-Projects"),
                            QCoreApplication::translate("client::TProjectForm", "Singlelift-Projects"),
                            QCoreApplication::translate("client::TProjectForm", "Recording-Projects")};
    QFont bold = item->font(0);
    bold.setBold(true);
    bold.setPointSize(14);
    QFont italic = item->font(1);
    italic.setItalic(true);
    item->setFont(0, bold);
    item->setFont(1, italic);
    item->setFont(2, italic);
    // Columns 1 and 2 of a category are italic headings for server and dial number; column 0 is
    // bold, 14 pt.
    for (int column = 0; column < 3; ++column)
        item->setForeground(column, QColor(Qt::darkBlue));
    // A kind this window does not know gets a row of its own, without texts.
    if (kind >= 0 && kind < CategoryCount) {
        item->setText(0, texts.at(kind));
        item->setText(1, QCoreApplication::translate("client::TProjectForm", "Zarn-Server"));
        item->setText(2, QCoreApplication::translate("client::TProjectForm", "Dialnumber"));
        item->setIcon(0, MainArtwork::treeImages().value(kind));
    }
    return item;
}

} // namespace

void TProjectForm::ListProjects(const QString& DataFolder)
{
    // The blocker lasts to the end of the function, so the final setCurrentItem is silent too.
    // m_filling also stops VTProjectNewText for the rows built here.
    const QSignalBlocker blocker(m_vtProject);
    m_filling = true;
    m_vtProject->clear();
    // The four known categories come first, in kind order. An unknown project type adds its own
    // category row after them, at the first project of that type.
    for (int kind = 0; kind < CategoryCount; ++kind)
        addCategory(m_vtProject, kind);
    const QDir data(DataFolder);
    QTreeWidgetItem* selected = nullptr;
    // Only direct subfolders are read, sorted by name. A folder counts as a project only if
    // folderOf accepts its name and it holds the project file.
    for (const QString& name : data.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Only a folder the data folder holds directly; its name stays as it is.
        const QString folder = ProjectFolders::folderOf(name);
        if (folder.isEmpty() || !QFileInfo(folder + ProjectFile).isFile())
            continue;
        const ProjectSettings project(folder + ProjectFile);
        const int kind = project.projectType();
        QTreeWidgetItem* category = FindCategoryNode(kind);
        if (!category)
            category = addCategory(m_vtProject, kind);
        auto* row = new QTreeWidgetItem(category);
        row->setData(0, KindRole, ProjectKind);
        row->setData(0, NameRole, project.projectName(ProjectSettings::DefaultOf::Manager));
        const QString host = project.host(ProjectSettings::DefaultOf::Manager);
        const QString port = project.port(ProjectSettings::DefaultOf::Manager);
        row->setData(0, HostRole, host);
        row->setData(0, PortRole, port);
        const QString server = FindServerName(host, port);
        row->setData(0, ServerTextRole,
                     server.isEmpty() ? QStringLiteral("??? (") + host + u':' + port + u')' : server);
        row->setData(0, DialNumberRole, project.dialNumber());
        row->setData(0, FolderRole, folder);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        paintProjectRow(row);
        // If several folders match, the last match wins.
        if (sameFolder(folder, SelectedFolder))
            selected = row;
    }
    m_vtProject->expandAll();
    m_filling = false;
    if (selected)
        m_vtProject->setCurrentItem(selected);
}

void TProjectForm::paintProjectRow(QTreeWidgetItem* Item)
{
    // std::exchange saves the caller's flag and restores it at the end. The setText calls below
    // then reach VTProjectNewText as ignored changes, also when called from inside it.
    const bool filling = std::exchange(m_filling, true);
    const QString folder = Item->data(0, FolderRole).toString();
    const bool hasCampus = QFileInfo::exists(folder + CampusFile);
    Item->setText(0, Item->data(0, NameRole).toString() + (hasCampus ? QString() : NoCampus));
    Item->setText(1, Item->data(0, ServerTextRole).toString());
    Item->setText(2, Item->data(0, DialNumberRole).toString());
    // Recording projects (category 3) use the campus icon 0. A row without a parent falls back to
    // 0 as well.
    const int category = Item->parent() ? Item->parent()->data(0, KindRole).toInt() : 0;
    Item->setIcon(0, MainArtwork::treeImages().value(category == 3 ? 0 : category));
    // A port with "/M" marks a server reached by modem. Only such rows show the status icon 3
    // beside the dial number.
    const bool modem = Item->data(0, PortRole).toString().contains(QLatin1String("/M"));
    Item->setIcon(2, modem ? MainArtwork::statusImages().value(3) : QIcon());
    // A project without campus.xml is painted red. Clearing ForegroundRole otherwise returns a
    // repainted row to the view's default colour.
    for (int column = 0; column < 3; ++column) {
        if (hasCampus)
            Item->setData(column, Qt::ForegroundRole, QVariant());
        else
            Item->setForeground(column, QColor(Qt::red));
    }
    m_filling = filling;
}

QTreeWidgetItem* TProjectForm::focusedProject() const
{
    QTreeWidgetItem* item = m_vtProject->currentItem();
    // This yields nullptr for a category row or no current row, so Open, Delete and the settings
    // page treat both as no project chosen.
    return item && item->data(0, KindRole).toInt() == ProjectKind ? item : nullptr;
}

bool TProjectForm::isCategoryPress(QEvent* event) const
{
    // Both press and double-click are caught, so a category can neither be focused nor start the
    // double-click slot.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    // position() is in viewport coordinates, as the filter is installed on the viewport.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    QTreeWidgetItem* item = m_vtProject->itemAt(at);
    // The expand mark left of the row still folds the category.
    return item && item->data(0, KindRole).toInt() != ProjectKind && at.x() >= m_vtProject->visualItemRect(item).left();
}

QString TProjectForm::focusedFolder() const
{
    QTreeWidgetItem* item = focusedProject();
    return item ? item->data(0, FolderRole).toString() : QString();
}

// With no project focused, the dialog is rejected, and Execute leaves Folder unchanged.
void TProjectForm::TBXProjectOpenClick()
{
    SelectedFolder = focusedFolder();
    clearTree();
    if (SelectedFolder.isEmpty())
        reject();
    else
        accept();
}

void TProjectForm::TBXProjectQuitClick()
{
    clearTree();
    reject();
}

void TProjectForm::TBXProjectDeleteClick()
{
    // The open project is refused before the confirmation is asked, so the user is never asked
    // twice.
    QTreeWidgetItem* item = focusedProject();
    if (!item)
        return;
    const QString name = item->data(0, NameRole).toString();
    const QString folder = item->data(0, FolderRole).toString();
    // Later writes of the main window would go to a folder that is gone.
    if (sameFolder(folder, m_openFolder)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The Project \"%1\" is open and cannot be deleted. Close it first.").arg(name));
        return;
    }
    if (QMessageBox::warning(this, windowTitle(), tr("Do you really want to delete the Project \"%1\" ?").arg(name),
                             QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Only a folder directly in the data folder is emptied.
    if (ProjectFolders::nameOf(folder).isEmpty())
        return;
    DeleteFilesByMask(folder, QStringLiteral("*.*"));
    // A folder that still holds subfolders stays.
    QDir().rmdir(folder);
    // Deleting the item removes the row from its category.
    delete item;
}

void TProjectForm::TBXEditModeClick()
{
    // In edit mode, a click on an already selected row or the edit key starts editing.
    // Double-clicks are handled in VTProjectColumnDblClick.
    m_vtProject->setEditTriggers(m_editMode->isChecked()
                                     ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                     : QAbstractItemView::NoEditTriggers);
}

void TProjectForm::VTProjectColumnDblClick(QTreeWidgetItem* Item, int Column)
{
    // Category rows and null items are ignored. Outside edit mode, a double-click on a project
    // opens it like the toolbar action.
    if (!Item || Item->data(0, KindRole).toInt() != ProjectKind)
        return;
    if (!m_editMode->isChecked()) {
        TBXProjectOpenClick();
        return;
    }
    // The name is edited without the note on a missing campus.xml.
    if (Column == 0) {
        const bool filling = std::exchange(m_filling, true);
        Item->setText(0, Item->data(0, NameRole).toString());
        m_filling = filling;
    }
    // The user's change comes back through itemChanged to VTProjectNewText.
    m_vtProject->editItem(Item, Column);
}

void TProjectForm::VTProjectNewText(QTreeWidgetItem* Item, int Column)
{
    // m_filling drops the changes this form makes itself: filling the tree, painting rows and the
    // bare name set before editing.
    if (m_filling || !Item || Item->data(0, KindRole).toInt() != ProjectKind)
        return;
    // The row's fields change below, and each change comes back here as an
    // edit of column 0 that would write project.dat once more.
    const QScopedValueRollback<bool> updating(m_filling, true);
    const QString folder = Item->data(0, FolderRole).toString();
    // Each edit reads the project file fresh, changes one field and saves. Fields not touched here
    // keep their stored values.
    ProjectSettings project(folder + ProjectFile);
    const QString text = Item->text(Column);
    if (Column == 0) {
        QString name = text;
        // This covers a user who left the note in place. For example, "Tower =>No Campus.xml"
        // becomes "Tower".
        if (name.endsWith(NoCampus))
            name.chop(NoCampus.size());
        Item->setData(0, NameRole, name);
        project.setProjectName(name);
    } else if (Column == 1) {
        QString host;
        QString port;
        // If the name is in no server list entry, nothing changes. The save still runs, and the
        // repaint at the end restores the old server text.
        if (FindServerByName(text, host, port)) {
            Item->setData(0, ServerTextRole, text);
            Item->setData(0, HostRole, host);
            Item->setData(0, PortRole, port);
            project.setHost(host);
            project.setPort(port);
            // A dial number means nothing to a server reached directly.
            if (!port.contains(QLatin1String("/M"))) {
                Item->setData(0, DialNumberRole, QString());
                project.setDialNumber(QString());
            }
        }
    } else if (Column == 2) {
        // The number goes out in a protocol line and makes the bus id.
        const QString number = text.trimmed();
        // A rejected number is neither stored nor saved. paintProjectRow puts the old number back
        // into the cell before the message.
        if (!TCurrentProject::IsDialNumber(number)) {
            paintProjectRow(Item);
            QMessageBox::critical(this, windowTitle(), tr("The dial number must not contain control characters."));
            return;
        }
        const QString old = Item->data(0, DialNumberRole).toString();
        project.setDialNumber(number);
        // The bus renumbering needs the old number from the role, so the role is updated only
        // afterwards. The port's number comes from SplitModemPort.
        if (EleDB && EleDB->Connected()) {
            QString port;
            TCurrentProject::SplitModemPort(Item->data(0, PortRole).toString(), port);
            EleDB->RenumberBus(port.toInt(), old, number);
        }
        Item->setData(0, DialNumberRole, number);
    }
    QString error;
    if (!project.save(&error))
        QMessageBox::critical(this, windowTitle(), tr("Cannot write %1: %2").arg(project.path(), error));
    // The repaint rebuilds all three texts from the roles. For example, it adds the campus note
    // back after a rename.
    paintProjectRow(Item);
}

// --- Project settings ------------------------------------------------------------------

void TProjectForm::PageControl1Change()
{
    // Only switching to the settings tab loads anything. The project is the one focused in the
    // tree at that moment.
    if (m_pages->currentWidget() != m_settingsPage)
        return;
    QTreeWidgetItem* item = focusedProject();
    // An empty m_settingsFolder makes every Save function return early, and VTCampusNewText too.
    m_settingsFolder = item ? item->data(0, FolderRole).toString() : QString();
    m_lbCaption->setText(item ? tr("Project") + QStringLiteral(" : ") + item->data(0, NameRole).toString() : QString());
    // Without a project nothing could be saved: the page shows nothing and takes no edit.
    m_settingsPages->setEnabled(item != nullptr);
    if (!item) {
        clearSettings();
        return;
    }
    LoadCampusItems(m_settingsFolder);
    LoadActionVarSettings(m_settingsFolder);
    LoadActionButtons(m_settingsFolder);
}

void TProjectForm::clearSettings()
{
    {
        // Every clear runs with the list's signals blocked, so removing rows reaches no save slot.
        const QSignalBlocker blocker(m_vtCampus);
        m_vtCampus->clear();
    }
    {
        const QSignalBlocker blocker(m_clbVars);
        m_clbVars->clear();
    }
    const QSignalBlocker vars(m_cbShowVars);
    const QSignalBlocker buttons(m_cbShowButt);
    m_cbShowVars->setChecked(false);
    m_cbShowButt->setChecked(false);
    m_clbVars->setVisible(false);
    m_lbButtonForm->setVisible(false);
    m_lbAvailable->setVisible(false);
    m_pnlMemo->setVisible(false);
    m_memoActionButton->clear();
    m_memoActionItems->clear();
}

QTreeWidgetItem* TProjectForm::addCampusRow(QTreeWidgetItem* Parent, int Kind, int Id, const QString& NeuronId,
                                            const QString& Name, const QString& AuftragText, const QString& AnlageText,
                                            bool Visible)
{
    // With no parent the row is top level. This is how groups, single lifts, escalators and group
    // lifts read before any group are added.
    auto* row = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(m_vtCampus);
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    row->setData(0, CampusKindRole, Kind);
    row->setData(0, IdRole, Id);
    // The key is the id as four upper-case hex digits and names the campus.ini section. For
    // example, group KOB 3 has id 3*256+16 = 784 and key "0310".
    row->setData(0, KeyRole, QStringLiteral("%1").arg(Id, 4, 16, QLatin1Char('0')).toUpper());
    row->setData(0, VisibleRole, Visible);
    row->setText(ColName, Name);
    row->setText(ColNeuronId, NeuronId);
    row->setText(ColOrder, AuftragText);
    row->setText(ColFacility, AnlageText);
    paintCampusRow(row);
    return row;
}

void TProjectForm::paintCampusRow(QTreeWidgetItem* Item)
{
    const int kind = Item->data(0, CampusKindRole).toInt();
    const int id = Item->data(0, IdRole).toInt();
    const bool lift = kind == GroupLiftRow || kind == SingleLiftRow;
    const QStringList types{tr("Group"), tr("GroupLift"), tr("SingleLift"), QString(), tr("Escalator")};
    Item->setText(ColType, types.value(kind));
    const QList<QIcon> images = MainArtwork::treeImages();
    // A group shows icon 1, both lift kinds 2 and an escalator 4.
    Item->setIcon(ColType, images.value(kind == GroupRow ? 1 : lift ? 2 : 4));
    // KOB is the high byte of the id. For lifts the VKT letter is 'A' plus the low four bits: id
    // 0x0302 shows KOB 3 and VKT "C".
    Item->setText(ColKob, QString::number(id >> 8));
    Item->setText(ColVkt, lift ? QString(QChar(u'A' + (id & 0xF))) : QStringLiteral("-"));
    Item->setText(ColKey, Item->data(0, KeyRole).toString());
    const bool visible = Item->data(0, VisibleRole).toBool();
    Item->setIcon(ColVisible, style()->standardIcon(visible ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
    Item->setToolTip(ColVisible, visible ? tr("Visible") : tr("Hidden"));
    // Only Name (editable) and Visible (toggled by double-click) keep the normal colour; the rest
    // is grey.
    for (int column = 0; column < CampusColumns; ++column) {
        if (column != ColName && column != ColVisible)
            Item->setForeground(column, QColor(Qt::gray));
    }
}

void TProjectForm::LoadCampusItems(const QString& Folder)
{
    const QSignalBlocker blocker(m_vtCampus);
    m_vtCampus->clear();
    const QString xmlPath = Folder + CampusFile;
    // A project without campus.xml shows an empty list, and no campus.ini is created.
    if (!QFileInfo::exists(xmlPath))
        return;
    const QString iniPath = Folder + CampusIni;
    // A missing campus.ini is created empty. If that fails, only a warning is logged, and the
    // names then come from the XML.
    if (!QFileInfo::exists(iniPath)) {
        QFile file(iniPath);
        if (!file.open(QIODevice::WriteOnly))
            qCWarning(lcClientStartup).noquote() << "cannot create" << iniPath << ":" << file.errorString();
    }
    const IniFile names(iniPath);
    const CampusXmlResult xml = CampusXmlReader::readFile(xmlPath);
    // A failed read is only logged. The elements the reader returned are still listed.
    if (!xml.ok)
        qCWarning(lcClientStartup).noquote() << "campus.xml of the project manager:" << xml.error;
    const auto key = [](int id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')).toUpper(); };
    // A name stored in campus.ini under the row's key wins. An empty stored name falls back to the
    // element's FriendlyName.
    const auto nameOf = [&names](const QString& section, const CampusXmlElement& element) {
        const QString name = names.readString(section, QStringLiteral("Name"));
        return name.isEmpty() ? element.attribute(u"FriendlyName") : name;
    };
    // The attribute is trimmed and read as a number. Missing or non-numeric text gives 0.
    const auto number = [](const CampusXmlElement& element, QStringView name) {
        return element.attribute(name).trimmed().toInt();
    };
    // group is the last GROUP read. Group lifts attach to it, so the XML order decides which group
    // a lift belongs to.
    QTreeWidgetItem* group = nullptr;
    for (const CampusXmlElement* element : xml.elements()) {
        const QString& tag = element->name;
        if (tag == QLatin1String("GROUP")) {
            // A group's low byte is 16, so its key never equals one of its lifts with VKT-Nr below
            // 16. For example, KOB 2 gives 528, key "0210".
            const int id = number(*element, u"KOB") * 256 + 16;
            group = addCampusRow(nullptr, GroupRow, id, element->attribute(u"NeuronId"), nameOf(key(id), *element),
                                 element->attribute(u"Auftrag-Text"), element->attribute(u"Anlage-Text"),
                                 names.readBool(key(id), QStringLiteral("Visible"), true));
        } else if (tag == QLatin1String("GROUPLIFT") || tag == QLatin1String("SINGLELIFT")) {
            const bool single = tag == QLatin1String("SINGLELIFT");
            // For example, KOB 2 with VKT-Nr 1 gives 513, key "0201".
            const int id = (number(*element, u"KOB") << 8) | number(*element, u"VKT-Nr");
            // A group lift shows as its group does.
            const bool visible = single  ? names.readBool(key(id), QStringLiteral("Visible"), true)
                                 : group ? group->data(0, VisibleRole).toBool()
                                         : true;
            addCampusRow(single ? nullptr : group, single ? SingleLiftRow : GroupLiftRow, id,
                         element->attribute(u"NeuronId"), nameOf(key(id), *element),
                         element->attribute(u"Auftrag-Text"), element->attribute(u"Anlage-Text"), visible);
        } else if (tag == QLatin1String("ESCALATOR")) {
            const int id = number(*element, u"KOB") << 8;
            addCampusRow(nullptr, EscalatorRow, id, QString(), nameOf(key(id), *element),
                         element->attribute(u"Auftrag-Text"), element->attribute(u"Anlage-Text"),
                         names.readBool(key(id), QStringLiteral("Visible"), true));
        }
    }
    m_vtCampus->expandAll();
}

void TProjectForm::VTCampusColumnDblClick(QTreeWidgetItem* Item, int Column)
{
    if (!Item)
        return;
    if (Column == ColName) {
        m_vtCampus->editItem(Item, ColName);
        return;
    }
    // Group lifts are never toggled alone; they follow their group. Other columns do nothing on
    // double-click.
    if (Column != ColVisible || Item->data(0, CampusKindRole).toInt() == GroupLiftRow)
        return;
    const bool visible = !Item->data(0, VisibleRole).toBool();
    IniFile ini(m_settingsFolder + CampusIni);
    // The ini is written first, and the row changes only when the save succeeded, so tree and file
    // stay in step.
    ini.writeBool(Item->data(0, KeyRole).toString(), QStringLiteral("Visible"), visible);
    QString error;
    if (!ini.save(&error)) {
        QMessageBox::critical(this, windowTitle(), tr("Cannot write %1: %2").arg(ini.path(), error));
        return;
    }
    // The blocker keeps the repaints from reaching VTCampusNewText as name edits.
    const QSignalBlocker blocker(m_vtCampus);
    Item->setData(0, VisibleRole, visible);
    paintCampusRow(Item);
    // A group's lifts show as their group does.
    if (Item->data(0, CampusKindRole).toInt() == GroupRow) {
        // Only the group's key is written. Its lifts take the group's state in the tree now, and
        // again from the group at the next load.
        for (int i = 0; i < Item->childCount(); ++i) {
            Item->child(i)->setData(0, VisibleRole, visible);
            paintCampusRow(Item->child(i));
        }
    }
}

void TProjectForm::VTCampusNewText(QTreeWidgetItem* Item, int Column)
{
    // Only edits of the name column are stored. Loads run with signals blocked, so only user edits
    // get here.
    if (!Item || Column != ColName || m_settingsFolder.isEmpty())
        return;
    IniFile ini(m_settingsFolder + CampusIni);
    // The name is stored under the row's hex key, where nameOf finds it at the next load.
    ini.writeString(Item->data(0, KeyRole).toString(), QStringLiteral("Name"), Item->text(ColName));
    QString error;
    if (!ini.save(&error))
        QMessageBox::critical(this, windowTitle(), tr("Cannot write %1: %2").arg(ini.path(), error));
}

void TProjectForm::LoadActionVarSettings(const QString& Folder)
{
    const QSignalBlocker blocker(m_clbVars);
    m_clbVars->clear();
    const ProjectSettings project(Folder + ProjectFile);
    {
        // The project's own setting, also without a database: the box of the
        // project shown before must not pass for this one's.
        const QSignalBlocker check(m_cbShowVars);
        m_cbShowVars->setChecked(project.showVars());
    }
    // The list shows only when the box is checked and the database is connected, so a project
    // loaded offline shows just the box.
    m_clbVars->setVisible(variableListShown());
    if (!EleDB || !EleDB->Connected())
        return;
    QList<int> only;
    // The stored setting is a comma list of variable ids. For example, "3, 7" gives 3 and 7, and a
    // non-numeric part gives 0.
    for (const QString& part : project.showOnlyVars().split(u',', Qt::SkipEmptyParts))
        only << part.trimmed().toInt();
    for (const TActionVarItem& var : EleDB->FillActionVarList(QString())) {
        auto* item = new QListWidgetItem(var.Text, m_clbVars);
        item->setData(Qt::UserRole, var.Id);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // An empty stored list checks every variable.
        item->setCheckState(only.isEmpty() || only.contains(var.Id) ? Qt::Checked : Qt::Unchecked);
    }
}

void TProjectForm::SaveActionVarSettings()
{
    const QString folder = m_settingsFolder;
    if (folder.isEmpty())
        return;
    QStringList ids;
    bool all = true;
    // For example, with ids 3, 5 and 7 and only 5 unchecked, the list becomes "3,7". With all
    // three checked, the stored list is empty.
    for (int i = 0; i < m_clbVars->count(); ++i) {
        QListWidgetItem* item = m_clbVars->item(i);
        if (item->checkState() == Qt::Checked)
            ids << QString::number(item->data(Qt::UserRole).toInt());
        else
            all = false;
    }
    ProjectSettings project(folder + ProjectFile);
    // An empty list stands for every variable, also when none is checked:
    // that is how stored projects read it. Without a database there are no
    // variables to choose from, and the stored choice stays.
    if (m_clbVars->count() > 0)
        project.setShowOnlyVars(all ? QString() : ids.join(u','));
    // The box's state is saved in any case, also without a database.
    project.setShowVars(m_cbShowVars->isChecked());
    QString error;
    if (!project.save(&error))
        QMessageBox::critical(this, windowTitle(), tr("Cannot write %1: %2").arg(project.path(), error));
}

bool TProjectForm::variableListShown() const
{
    // This is the condition for showing the variable list, used both at load and on a click of the
    // box.
    return m_cbShowVars->isChecked() && EleDB && EleDB->Connected();
}

void TProjectForm::cbShowVarsClick()
{
    // The list appears or hides with the box, and the choice is saved at once.
    m_clbVars->setVisible(variableListShown());
    SaveActionVarSettings();
}

// Every check or uncheck rewrites the project file.
void TProjectForm::clbVarsClickCheck()
{
    SaveActionVarSettings();
}

void TProjectForm::LoadActionButtons(const QString& Folder)
{
    // Both memos are emptied first. Without a database, the list of available ids then stays
    // empty, not left from the project shown before.
    m_memoActionButton->clear();
    m_memoActionItems->clear();
    const ProjectSettings project(Folder + ProjectFile);
    {
        const QSignalBlocker check(m_cbShowButt);
        m_cbShowButt->setChecked(project.showButtons());
    }
    // The label, the id list and the memo panel appear together with the box, as in
    // cbShowButtClick.
    const bool shown = m_cbShowButt->isChecked();
    m_lbButtonForm->setVisible(shown);
    m_lbAvailable->setVisible(shown);
    m_pnlMemo->setVisible(shown);
    // At most ReadActionButtons stored entries are read, one per memo line.
    m_memoActionButton->setPlainText(project.actionButtons(ReadActionButtons).join(u'\n'));
    if (EleDB && EleDB->Connected())
        m_memoActionItems->setPlainText(EleDB->ListActionItems().join(u'\n'));
}

void TProjectForm::SaveActionButtons()
{
    const QString folder = m_settingsFolder;
    if (folder.isEmpty())
        return;
    ProjectSettings project(folder + ProjectFile);
    project.setShowButtons(m_cbShowButt->isChecked());
    QStringList entries;
    // Each line is trimmed, and blank lines are dropped. The memo's text is saved as it stands,
    // without checking the caption, id or parameter format.
    for (const QString& line : m_memoActionButton->toPlainText().split(u'\n')) {
        const QString entry = line.trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    project.setActionButtons(entries);
    QString error;
    if (!project.save(&error))
        QMessageBox::critical(this, windowTitle(), tr("Cannot write %1: %2").arg(project.path(), error));
}

void TProjectForm::cbShowButtClick()
{
    // This matches the visibility set in LoadActionButtons and then saves the box together with
    // the memo's current lines.
    const bool shown = m_cbShowButt->isChecked();
    m_lbButtonForm->setVisible(shown);
    m_lbAvailable->setVisible(shown);
    m_pnlMemo->setVisible(shown);
    SaveActionButtons();
}

// Called from eventFilter on every focus loss of the memo, so the buttons are saved even when
// nothing changed.
void TProjectForm::memoActionButtonExit()
{
    SaveActionButtons();
}

} // namespace client
