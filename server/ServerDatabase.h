#pragma once

#include <QString>

// The server's database module as the service and the start-up use it. The
// module itself (Firebird, events, variables, schedules) implements this.
class ServerDatabase
{
public:
    virtual ~ServerDatabase() = default;

    // Throws on failure (std::exception with the driver's message).
    virtual void Connect(const QString& database, const QString& user, const QString& password, int port) = 0;
    virtual void Disconnect() = 0;
    virtual bool Connected() const = 0;
    // The bus whose rows are written from now on (0 = the directly reached bus).
    virtual void SetBusId(int busId) = 0;
};
