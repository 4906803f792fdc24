#pragma once

#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace server {

// The pure steps of the server's start-up: reading the command line, choosing
// the port, the texts that end a start, and the settings that need parsing.
namespace ServerStartup {

struct Argument
{
    int delayMs = -1;    // a start delay given instead of a port (0..15000)
    QString portSection; // the argument when it is not a delay
};

// Argument 1: "PORT_<port>", a number from 0 to 15000 (a start delay in ms), or nothing.
Argument parseArgument(const QString& arg);
// The port of a section name: the number behind its first '_' (0 when there is none).
int portOfSection(const QString& section);
// The name of the lock that keeps one server per port.
QString mutexName(int port);

QString missingParameterMessage(const QString& iniPath);
QString missingSectionMessage(const QString& portSection, const QString& iniPath);
// Why a second server on a port ends: the lock of that port (its file) is taken.
QString lockTakenMessage(int port, const QString& lockFile);

// LLI_EMERGENCYCALL_LOGIC: "<lli>-<logic>,..." into identifier and logic pairs (logic 1
// when not a number). Reading ends at an entry without a part behind '-'; an entry
// whose identifier is not a number is skipped and returned in 'rejected'.
QList<QPair<int, int>> parseEmergencyCallLogic(const QString& text, QStringList* rejected = nullptr);

// A folder path with '/' separators and one trailing '/' (empty stays empty).
QString normaliseFolder(const QString& path);

// The allowed-clients setting: addresses and subnets ("a.b.c.d/n"), comma separated.
QList<QPair<QHostAddress, int>> parseAllowedClients(const QString& text, QStringList* rejected = nullptr);

} // namespace ServerStartup

} // namespace server
