#pragma once

#include <QImage>

namespace client {

// The pictures of the client's small windows, drawn here. The wait picture is
// a lift cabin between an up and a down arrow.
class NoticeArtwork
{
public:
    static constexpr int WaitSize = 48;

    static QImage wait();
};

} // namespace client
