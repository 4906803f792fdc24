// The client's reader of the server's lines: every line of the input (cut at
// LF, a CR before it dropped) through TMonitorModul::ProcessLine to the parser,
// with lifts, a group, overview boxes, escalators and a keypad registered, as
// in recording playback. A bad number word fails its line, as in the client's
// line queue.
#include <exception>
#include <memory>

#include "client/core/tests/FakeClientUi.h"
#include "client/core/tests/FakePictures.h"
#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "fuzz/FuzzSupport.h"
#include "shared/EConvertError.h"

using namespace client;

namespace {

using Kind = AbstractMonitorImage::Kind;

struct Campus
{
    FakeClientUi ui;
    FakePicture group{Kind::ElevatorImage, 272, TLiftType::ltGroupController};
    FakePicture member{Kind::ElevatorImage, 257, TLiftType::ltGroupLift, 1};
    FakePicture single{Kind::ElevatorImage, 12, TLiftType::ltSingleLift};
    FakePicture box{Kind::MiniElevatorImage, 257};
    FakePicture escalator{Kind::EscalatorImage, 1024};
    FakePicture escalatorBox{Kind::MiniEscalatorImage, 1024};
    FakeKeypad keypad{257};
    FakeContainer view;
    // No port: the link never connects.
    TMonitorModul link{QStringLiteral("localhost"), QStringLiteral("0"), 0, 3000, TMonitorStateEvent(), 0};

    Campus()
    {
        link.SetPlayback(true);
        new TMonitorParser(&link);
        view.pictures = {&group, &member, &single, &box, &escalator, &escalatorBox};
        link.RegisterImages(&view);
        link.StartKeypad(&keypad);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A new campus for every input: the parser keeps which lifts were reported
    // dead, and a crash must repeat from its input alone.
    Campus campus;
    for (QByteArray line : FuzzSupport::view(data, size).toByteArray().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        try {
            campus.link.ProcessLine(line);
        } catch (const EConvertError&) {
        } catch (const std::exception&) {
        }
    }
    return 0;
}
