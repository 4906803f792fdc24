#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace client {

// "Project-Manager": lists the client's projects by their kind, opens or
// deletes one, renames a project, moves it to another server of the server
// list and changes its modem dial number; per project it edits the names and
// visibility of the campus items (campus.ini), the action variables the main
// window shows and the action buttons (project.dat). Changes are written at
// once; the main window takes them up when it opens the project again.
class TProjectForm : public QDialog
{
    Q_OBJECT

public:
    // The kind of a project row; category rows carry their project type.
    static constexpr int ProjectKind = 4;
    // Roles of the project tree's rows.
    enum Role {
        KindRole = Qt::UserRole + 1,
        NameRole,
        HostRole,
        PortRole,
        ServerTextRole,
        DialNumberRole,
        FolderRole,
    };
    // Roles of the campus tree's rows.
    enum CampusRole { CampusKindRole = Qt::UserRole + 1, IdRole, KeyRole, VisibleRole };

    explicit TProjectForm(QWidget* parent = nullptr);
    ~TProjectForm() override;

    // Shows the window modally on the open project's folder ('' for none);
    // true with the chosen folder in Folder when closed with OK.
    bool Execute(QString& Folder);

    QString SelectedFolder;

    void ListProjects(const QString& DataFolder);
    QTreeWidgetItem* FindCategoryNode(int ProjectType) const;
    void LoadCampusItems(const QString& Folder);
    void LoadActionVarSettings(const QString& Folder);
    void LoadActionButtons(const QString& Folder);
    void SaveActionVarSettings();
    void SaveActionButtons();

    QTreeWidget* VTProject() const { return m_vtProject; }
    QTreeWidget* VTCampus() const { return m_vtCampus; }
    QTabWidget* PageControl1() const { return m_pages; }
    QTabWidget* SettingsPages() const { return m_settingsPages; }
    QAction* TBXEditMode() const { return m_editMode; }
    QCheckBox* cbShowVars() const { return m_cbShowVars; }
    QListWidget* clbVars() const { return m_clbVars; }
    QCheckBox* cbShowButt() const { return m_cbShowButt; }
    QPlainTextEdit* memoActionButton() const { return m_memoActionButton; }
    QPlainTextEdit* memoActionItems() const { return m_memoActionItems; }
    QLabel* lbCaption() const { return m_lbCaption; }

public slots:
    void TBXProjectOpenClick();
    void TBXProjectQuitClick();
    void TBXProjectDeleteClick();
    void TBXEditModeClick();
    void VTProjectColumnDblClick(QTreeWidgetItem* Item, int Column);
    void VTProjectNewText(QTreeWidgetItem* Item, int Column);
    void VTCampusColumnDblClick(QTreeWidgetItem* Item, int Column);
    void VTCampusNewText(QTreeWidgetItem* Item, int Column);
    void cbShowVarsClick();
    void clbVarsClickCheck();
    void cbShowButtClick();
    void memoActionButtonExit();
    void PageControl1Change();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void retranslateUi();
    void paintProjectRow(QTreeWidgetItem* Item);
    void paintCampusRow(QTreeWidgetItem* Item);
    QTreeWidgetItem* addCampusRow(QTreeWidgetItem* Parent, int Kind, int Id, const QString& NeuronId,
                                  const QString& Name, const QString& AuftragText, const QString& AnlageText,
                                  bool Visible);
    QTreeWidgetItem* focusedProject() const;
    bool isCategoryPress(QEvent* event) const;
    void clearSettings();
    QString focusedFolder() const;
    void clearTree();
    // The list of action variables is shown while its box is checked and a
    // database names the variables.
    bool variableListShown() const;
    bool sameFolder(const QString& A, const QString& B) const;

    QString m_openFolder;
    QString m_settingsFolder;
    bool m_filling = false;

    QTabWidget* m_pages = nullptr;
    QTreeWidget* m_vtProject = nullptr;
    QAction* m_open = nullptr;
    QAction* m_quit = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_editMode = nullptr;
    QWidget* m_settingsPage = nullptr;
    QLabel* m_lbCaption = nullptr;
    QTabWidget* m_settingsPages = nullptr;
    QTreeWidget* m_vtCampus = nullptr;
    QCheckBox* m_cbShowVars = nullptr;
    QListWidget* m_clbVars = nullptr;
    QCheckBox* m_cbShowButt = nullptr;
    QLabel* m_lbButtonForm = nullptr;
    QLabel* m_lbAvailable = nullptr;
    QWidget* m_pnlMemo = nullptr;
    QPlainTextEdit* m_memoActionButton = nullptr;
    QPlainTextEdit* m_memoActionItems = nullptr;
};

} // namespace client
