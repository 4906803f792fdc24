#pragma once

#include <QString>
#include <QStringList>

#include "shared/IniFile.h"

namespace client {

// A project's settings file project.dat in its project folder. The core, the
// project tree, the main window, the project manager, the new-project dialog and
// the scheduler each read and write their own keys of it; they all name them
// here. Each reader opens it, reads and lets it go again.
class ProjectSettings
{
public:
    static constexpr char FileName[] = "project.dat";
    // Folder + FileName; the folder with or without its trailing '/'.
    static QString pathIn(const QString& folder);

    explicit ProjectSettings(const QString& path);

    IniFile& ini() { return m_ini; }
    const IniFile& ini() const { return m_ini; }
    QString path() const { return m_ini.path(); }

    // Why a file that exists could not be read; '' when it was read or is missing.
    QString loadError() const { return m_ini.loadError(); }
    bool save(QString* error = nullptr) const { return m_ini.save(error); }

    // Where the project manager and the other readers disagree on the default:
    // the manager shows "???" for a missing name, host and port.
    enum class DefaultOf { Reader, Manager };

    // --- [GENERAL]
    // ProjectName, ProjectType (0 campus, 1 group, 2 single lift, 3 recording),
    // UseModem, DialNumber.
    QString projectName(DefaultOf of = DefaultOf::Reader) const;
    void setProjectName(const QString& name);
    int projectType() const;
    void setProjectType(int type);
    void setUseModem(bool on);
    QString dialNumber() const;
    void setDialNumber(const QString& number);

    // ViewTextRoot, ElevatorFolderText, EscalatorFolderText: the texts of the
    // view root and the tree's folders, as written (an empty folder text means
    // no folder).
    QString viewTextRoot() const;
    QString elevatorFolderText() const;
    QString escalatorFolderText() const;
    // The three texts every new project starts with.
    void setNewProjectTexts();

    // LastView: the tree's last selected node (kind digit + node text).
    QString lastView() const;
    void setLastView(const QString& value);
    // VIEWCAMPUSUPDATE: the campus stamp the custom views were last refreshed for.
    QString viewCampusUpdate() const;
    void setViewCampusUpdate(const QString& stamp);

    // ShowVars, ShowOnlyVars (comma list of ids, '' = all), ShowVarsHeight
    // (pixels), ShowButtons: the main window's action-variable list.
    bool showVars() const;
    void setShowVars(bool on);
    QString showOnlyVars() const;
    void setShowOnlyVars(const QString& ids);
    static constexpr int DefaultShowVarsHeight = 60;
    int showVarsHeight() const;
    void setShowVarsHeight(int height);
    bool showButtons() const;
    void setShowButtons(bool on);

    // --- [SERVER] HOST, PORT (with "/M" for a modem server), AUTORECONNECT
    // (seconds, 0 = none), DB-CONNECTION; values as written, not trimmed further.
    QString host(DefaultOf of = DefaultOf::Reader) const;
    void setHost(const QString& host);
    QString port(DefaultOf of = DefaultOf::Reader) const;
    void setPort(const QString& port);
    static constexpr int DefaultAutoReconnect = 60;
    int autoReconnect() const;
    void setAutoReconnect(int seconds);
    QString dbConnection() const;
    void setDbConnection(const QString& connection);

    // --- [ACTIONBUTTON] <n>: "caption;command", '' when missing.
    QString actionButton(int n) const;
    void setActionButton(int n, const QString& entry);
    // Entries 1..upTo in order; the first missing or empty one ends the list.
    QStringList actionButtons(int upTo) const;
    // Empties the section and writes the entries under 1, 2, 3, ...
    void setActionButtons(const QStringList& entries);

    // --- Custom views: sections "CustomView<n>" with their NAME; a section
    // counts as a view when its name begins so in any case.
    static constexpr char UnnamedView[] = "unbenannt";
    static QString customViewSection(int n);
    static bool isCustomViewSection(const QString& section);
    // The view sections in file order.
    QStringList customViewSections() const;
    // The smallest n from 1 whose section is not there.
    int firstFreeCustomView() const;
    // NAME, UnnamedView when missing.
    QString customViewName(const QString& section) const;
    void setCustomViewName(const QString& section, const QString& name);
    void eraseCustomView(const QString& section);

private:
    IniFile m_ini;
};

} // namespace client
