#pragma once

#include <QString>

namespace client {

// Names of the controller's recording events (by record kind) as the client's database module keeps them;
// the recording converter writes them into its rows without depending on the database.
class IRecEventNames
{
public:
    virtual ~IRecEventNames() = default;
    // '' when the kind has no name.
    virtual QString GetRecEventName(int id) const = 0;
};

} // namespace client
