#pragma once

#include <QImage>

namespace client {

// The pictures of the client's small windows, drawn here. The splash and
// About picture is a tower block at dusk with a lit lift running up a glass
// shaft and the program's name; the wait picture is a lift cabin between an
// up and a down arrow.
class NoticeArtwork
{
public:
    static constexpr int SplashWidth = 480;
    static constexpr int SplashHeight = 240;
    static constexpr int WaitSize = 48;

    static QImage splash();
    static QImage wait();
};

} // namespace client
