#pragma once

#include <QString>

namespace client {

// The recording reader reports damaged recordings to the operator while it works; the window that runs it
// shows the text (a modal message in the client). The reader never includes a widget header.
class IRecordingNotice
{
public:
    virtual ~IRecordingNotice() = default;
    virtual void ShowMessage(const QString& text) = 0;
};

} // namespace client
