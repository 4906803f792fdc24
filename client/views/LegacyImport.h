#pragma once

#include <QString>

namespace client {

class TElevatorTree;

// Builds the tree of a project made before campus descriptions from its
// tables group.dat (groups and single lifts), vkt.dat (lifts) and floors.dat
// (floors of groups and lifts), in the project folder; empty names take these.
// The tree is not cleared: the project node with its view root is added and
// the groups and single lifts go directly below it. False, with nothing
// added, when one of the three files is missing or cannot be read; rows that
// cannot be used are logged and left out.
bool ImportDatFiles(TElevatorTree* Tree, const QString& Folder, const QString& GroupFile = QString(),
                    const QString& LiftFile = QString(), const QString& FloorFile = QString());

} // namespace client
