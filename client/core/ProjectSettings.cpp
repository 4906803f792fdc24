/*
 * Reads and writes one project's settings file through m_ini. Project identity, the modem number,
 * tree texts, the last view and the variable panel sit in GENERAL. The connection sits in SERVER,
 * numbered button entries in ACTIONBUTTON, and each custom view in its own CustomView<n> section.
 * Each accessor names one entry and supplies its default here, so the defaults live in this file
 * and not in the file read.
 */
#include "client/core/ProjectSettings.h"

namespace client {

namespace {
constexpr auto General = "GENERAL";
constexpr auto Server = "SERVER";
constexpr auto ActionButton = "ACTIONBUTTON";
constexpr auto ViewName = "NAME";
const QString CustomView = QStringLiteral("CustomView");
const QString Unknown = QStringLiteral("???");

QString defaultOf(ProjectSettings::DefaultOf of)
{
    return of == ProjectSettings::DefaultOf::Manager ? Unknown : QString();
}
} // namespace

// Adds a '/' only when the folder lacks one: "proj" and "proj/" both give "proj/" followed by
// FileName, and an empty folder gives FileName alone.
QString ProjectSettings::pathIn(const QString& folder)
{
    const bool slash = folder.isEmpty() || folder.endsWith(QLatin1Char('/'));
    return (slash ? folder : folder + QLatin1Char('/')) + QLatin1String(FileName);
}

ProjectSettings::ProjectSettings(const QString& path) : m_ini(path) {}

QString ProjectSettings::projectName(DefaultOf of) const
{
    return m_ini.readString(General, "ProjectName", defaultOf(of));
}

void ProjectSettings::setProjectName(const QString& name)
{
    m_ini.writeString(General, "ProjectName", name);
}

int ProjectSettings::projectType() const
{
    return m_ini.readInteger(General, "ProjectType", 0);
}

void ProjectSettings::setProjectType(int type)
{
    m_ini.writeInteger(General, "ProjectType", type);
}

void ProjectSettings::setUseModem(bool on)
{
    m_ini.writeBool(General, "UseModem", on);
}

QString ProjectSettings::dialNumber() const
{
    return m_ini.readString(General, "DialNumber");
}

void ProjectSettings::setDialNumber(const QString& number)
{
    m_ini.writeString(General, "DialNumber", number);
}

QString ProjectSettings::viewTextRoot() const
{
    return m_ini.readString(General, "ViewTextRoot");
}

QString ProjectSettings::elevatorFolderText() const
{
    return m_ini.readString(General, "ElevatorFolderText");
}

QString ProjectSettings::escalatorFolderText() const
{
    return m_ini.readString(General, "EscalatorFolderText");
}

// Writes the three tree texts a new project starts with: the view root and the lift and escalator
// folder names.
void ProjectSettings::setNewProjectTexts()
{
    m_ini.writeString(General, "ViewTextRoot", QStringLiteral("Views"));
    m_ini.writeString(General, "ElevatorFolderText", QStringLiteral("Lifts"));
    m_ini.writeString(General, "EscalatorFolderText", QStringLiteral("Escalators"));
}

QString ProjectSettings::lastView() const
{
    return m_ini.readString(General, "LastView");
}

void ProjectSettings::setLastView(const QString& value)
{
    m_ini.writeString(General, "LastView", value);
}

QString ProjectSettings::viewCampusUpdate() const
{
    return m_ini.readString(General, "VIEWCAMPUSUPDATE");
}

void ProjectSettings::setViewCampusUpdate(const QString& stamp)
{
    m_ini.writeString(General, "VIEWCAMPUSUPDATE", stamp);
}

bool ProjectSettings::showVars() const
{
    return m_ini.readBool(General, "ShowVars", false);
}

void ProjectSettings::setShowVars(bool on)
{
    m_ini.writeBool(General, "ShowVars", on);
}

QString ProjectSettings::showOnlyVars() const
{
    return m_ini.readString(General, "ShowOnlyVars");
}

void ProjectSettings::setShowOnlyVars(const QString& ids)
{
    m_ini.writeString(General, "ShowOnlyVars", ids);
}

// A missing entry gives DefaultShowVarsHeight, so an older file without this key still gets a
// usable panel height.
int ProjectSettings::showVarsHeight() const
{
    return m_ini.readInteger(General, "ShowVarsHeight", DefaultShowVarsHeight);
}

void ProjectSettings::setShowVarsHeight(int height)
{
    m_ini.writeInteger(General, "ShowVarsHeight", height);
}

bool ProjectSettings::showButtons() const
{
    return m_ini.readBool(General, "ShowButtons", false);
}

void ProjectSettings::setShowButtons(bool on)
{
    m_ini.writeBool(General, "ShowButtons", on);
}

QString ProjectSettings::host(DefaultOf of) const
{
    return m_ini.readString(Server, "HOST", defaultOf(of));
}

void ProjectSettings::setHost(const QString& host)
{
    m_ini.writeString(Server, "HOST", host);
}

QString ProjectSettings::port(DefaultOf of) const
{
    return m_ini.readString(Server, "PORT", defaultOf(of));
}

void ProjectSettings::setPort(const QString& port)
{
    m_ini.writeString(Server, "PORT", port);
}

// Seconds between reconnect attempts; DefaultAutoReconnect when the file has no entry.
int ProjectSettings::autoReconnect() const
{
    return m_ini.readInteger(Server, "AUTORECONNECT", DefaultAutoReconnect);
}

void ProjectSettings::setAutoReconnect(int seconds)
{
    m_ini.writeInteger(Server, "AUTORECONNECT", seconds);
}

QString ProjectSettings::dbConnection() const
{
    return m_ini.readString(Server, "DB-CONNECTION");
}

void ProjectSettings::setDbConnection(const QString& connection)
{
    m_ini.writeString(Server, "DB-CONNECTION", connection);
}

// Entries are keyed by their number as text, "1", "2" and on, inside ACTIONBUTTON.
QString ProjectSettings::actionButton(int n) const
{
    return m_ini.readString(ActionButton, QString::number(n));
}

void ProjectSettings::setActionButton(int n, const QString& entry)
{
    m_ini.writeString(ActionButton, QString::number(n), entry);
}

// Collects entries from 1 up to upTo and stops at the first empty one: with 1 and 2 set, 3 empty
// and 4 set, upTo 5 returns two entries.
QStringList ProjectSettings::actionButtons(int upTo) const
{
    QStringList entries;
    for (int n = 1; n <= upTo; ++n) {
        const QString entry = actionButton(n);
        if (entry.isEmpty())
            break;
        entries << entry;
    }
    return entries;
}

void ProjectSettings::setActionButtons(const QStringList& entries)
{
    // Erasing first drops entries numbered past the new list, so a list shrunk from five to three
    // leaves no stale 4 and 5 behind; the rest are renumbered from 1 in list order.
    m_ini.eraseSection(ActionButton);
    int n = 0;
    for (const QString& entry : entries)
        setActionButton(++n, entry);
}

QString ProjectSettings::customViewSection(int n)
{
    return CustomView + QString::number(n);
}

// Compares the first ten characters upper-cased, so "customview3" counts as well; a section
// shorter than the prefix never matches.
bool ProjectSettings::isCustomViewSection(const QString& section)
{
    return section.left(CustomView.size()).toUpper() == CustomView.toUpper();
}

// The views come in the order m_ini.sections() returns them.
QStringList ProjectSettings::customViewSections() const
{
    QStringList views;
    for (const QString& section : m_ini.sections()) {
        if (isCustomViewSection(section))
            views << section;
    }
    return views;
}

// Probes from 1 upward, so gaps are reused: with CustomView1 and CustomView3 present it returns 2.
int ProjectSettings::firstFreeCustomView() const
{
    int n = 1;
    while (m_ini.sectionExists(customViewSection(n)))
        ++n;
    return n;
}

// A view section without a NAME entry reads as UnnamedView.
QString ProjectSettings::customViewName(const QString& section) const
{
    return m_ini.readString(section, ViewName, QLatin1String(UnnamedView));
}

void ProjectSettings::setCustomViewName(const QString& section, const QString& name)
{
    m_ini.writeString(section, ViewName, name);
}

void ProjectSettings::eraseCustomView(const QString& section)
{
    m_ini.eraseSection(section);
}

} // namespace client
