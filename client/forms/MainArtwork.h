#pragma once

#include <QIcon>
#include <QList>

namespace client {

// The pictures of the main window, drawn here: the project tree's node kinds,
// the status bar's link states, the toolbar's commands and the program's own
// icon. Each is drawn afresh at every size it carries (16 and 32 px, the
// program's icon also 48 and 64), so none is a blurred scaling of another.
class MainArtwork
{
public:
    // Indexed as TElevatorTreeModel::ImageIndex: project, lift group, lift,
    // view, escalator; then the failure sign of the failure list's lifts.
    static QList<QIcon> treeImages();
    // The action-variable list's: variable off, variable on, action button,
    // signal variable on.
    static QList<QIcon> actionVarImages();
    // Indexed: server disconnected, server connected, modem disconnected,
    // modem connected.
    static QList<QIcon> statusImages();

    static QIcon treeOff();
    static QIcon treeOn();
    static QIcon alarmSoundOn();
    static QIcon alarmSoundOff();
    static QIcon projectManager();
    static QIcon newProject();
    static QIcon closeProject();
    static QIcon quit();
    static QIcon about();
    static QIcon login();

    static QIcon applicationIcon();
};

} // namespace client
