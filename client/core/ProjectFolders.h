#pragma once

#include <QString>

namespace client {

// Where the client keeps its projects: one folder per project, named after it,
// in the data folder beside Skyvane.ini. A project name that comes from outside
// (the command line, a dialog, the settings) becomes a folder only through
// here, so it can never point outside the data folder.
class ProjectFolders
{
public:
    // <settings folder>/data/, with a trailing '/'.
    static QString dataFolder();

    // A name that stays one folder inside the data folder: not empty, no
    // separator of either kind, not "." or "..".
    static bool isPlainName(const QString& name);
    // The project folder of a plain name, with a trailing '/'; '' for any other name.
    static QString folderOf(const QString& name);
    // The name of a folder that lies directly in the data folder (the data
    // folder compared without regard to case), without a trailing separator;
    // '' for a folder elsewhere or deeper down.
    static QString nameOf(const QString& folder);
};

} // namespace client
