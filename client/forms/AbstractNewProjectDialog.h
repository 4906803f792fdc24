#pragma once

#include <QString>

namespace client {

class TCurrentProject;

// The new-project dialog as the main window drives it. The dialog makes the
// project folder, opens the project on the main window's project object and
// fetches the campus description; while it runs it has its own handlers on the
// project and on the connection, which the main window puts back afterwards.
class AbstractNewProjectDialog
{
public:
    virtual ~AbstractNewProjectDialog() = default;

    // Filled in from the command line before the dialog shows.
    virtual void SetProjectName(const QString& Name) = 0;
    virtual void SetProjectType(int Type) = 0;
    // The server list's name of the command line's host and port; when the
    // list has it the dialog chooses that server and presses OK by itself.
    virtual void SetServerName(const QString& Name) = 0;
    virtual void SetDialNumber(const QString& Number) = 0;

    // Shows the dialog modally on Project; true when it ended with OK.
    virtual bool Execute(TCurrentProject* Project) = 0;

    // A controller recording file to convert for the new project ('' for none),
    // the controller number and the text chosen for the KOB.
    virtual QString RecordingFile() const = 0;
    virtual int ControllerNr() const = 0;
    virtual QString AssignToKob() const = 0;
};

} // namespace client
