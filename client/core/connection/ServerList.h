#pragma once

#include <QString>
#include <QStringList>

namespace client {

// The client's list of known servers ([SERVERLIST] of Skyvane.ini) and the start
// of a local server before the client connects to a project on this machine.

// Clears the given lists (each may be null) and appends every entry whose host and
// port are both present, in the order of their numbers; returns the entry count.
int ReadServerList(QStringList* Hosts, QStringList* Ports, QStringList* Names);

// The first entry whose name equals Name regardless of case; Host and Port are
// set only on success (the port as stored, possibly with "/M").
bool FindServerByName(const QString& Name, QString& Host, QString& Port);

// The name of the first entry with exactly this host and port text; '' when none.
QString FindServerName(const QString& Host, const QString& Port);

// Starts the local server for Port (without "/M"): the demo server's start command
// when Port is the demo port, else the server's, with "PORT_<port>" as the last
// argument. The command is split into program and arguments and run directly,
// never through a shell, and only a numeric port is passed on. Returns whether a
// process was started; the caller does not wait for it.
bool StartServerBefore(const QString& Port);

} // namespace client
