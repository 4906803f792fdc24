// The client's reader of the server's lines: every line of the input (cut at
// LF, a CR before it dropped) through TMonitorModul::ProcessLine to the parser,
// with the real pictures registered, as in recording playback: a group of large
// lift pictures whose member sits above the group's lowest floor (floor and
// position offsets, call buttons, cabin artwork), a single lift, an overview
// box, escalators and a keypad, under the ids of the bench capture the seeds
// come from. A bad number word fails its line, as in the client's line queue.
#include <exception>
#include <initializer_list>
#include <memory>
#include <vector>

#include <QApplication>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/FakeClientUi.h"
#include "client/core/tests/FakePictures.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TButtonLayer.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TVktKeypadImage.h"
#include "fuzz/WidgetFuzzSupport.h"
#include "shared/EConvertError.h"

using namespace client;

namespace {

constexpr int Floors = 20;

// The artwork the pictures draw with.
struct Artwork
{
    QObject owner;
    TBitmap32List* buttons = ButtonArtwork::make(&owner);
    TCabinBitmapList* cabin = CabinArtwork::oneDoor(&owner);
    TEscalatorBitmapList* escalators = EscalatorArtwork::escalators(&owner);
    TMiniEscalatorBitmapList* arrows = EscalatorArtwork::arrows(&owner);
};

Artwork* g_artwork = nullptr;

QStringList numbered(int count, int step)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number(i * step);
    return list;
}

// A large lift picture of Floors floors, 3000 mm apart, with car calls and
// landing calls up and down for both doors; GroupFloors floors of the group
// lie below its own lowest one.
void setUpLift(TElevatorImage& picture, int id, TLiftType type, int groupFloors)
{
    picture.BeginLoad();
    picture.SetLiftID(id);
    picture.SetLiftType(type);
    picture.SetRealPosFloor(numbered(Floors + groupFloors, 3000));
    picture.SetFloorText(0, numbered(Floors + groupFloors, 1));
    picture.SetFloorText(1, numbered(Floors + groupFloors, 1));
    QStringList config;
    for (int i = 0; i < Floors + groupFloors; ++i)
        config << (i < groupFloors ? QStringLiteral("0") : QStringLiteral("$40003"));
    picture.SetButtonConfig(config);
    picture.SetGrpOffs(groupFloors);
    picture.SetGrpOffsPos(groupFloors * 3000);
    picture.Loaded(TElevatorImage::LoadOrigin::Tree);
    picture.SetButtonBitmaps(g_artwork->buttons);
    picture.SetCabinBitmaps(g_artwork->cabin);
    for (int i = 0; i < Floors; ++i) {
        const int at = (groupFloors + i) * 3000;
        picture.AddZone(0, at - 500, at);
        picture.AddZone(1, at - 60, at + 60);
        picture.AddZone(4, at - 20, at + 20);
    }
    picture.SetViewShaftEx(true);
    picture.SetViewShaftExAuto(true);
}

// The pictures are made once: a lift picture takes far longer to make and
// draw than the parser takes for an input.
struct Pictures
{
    TElevatorImage group;
    TElevatorImage member;
    TElevatorImage single;
    TMiniElevatorImage box;
    TEscalatorImage escalator;
    TMiniEscalatorImage escalatorBox;
    TVktKeypadImage keypad;
    FakeContainer view;

    Pictures()
    {
        setUpLift(group, 272, TLiftType::ltGroupController, 0);
        setUpLift(member, 257, TLiftType::ltGroupLift, 2);
        setUpLift(single, 12, TLiftType::ltSingleLift, 0);
        box.SetLiftID(258);
        box.SetFloorText(0, numbered(Floors, 1));
        escalator.SetEscalatorID(1024);
        escalator.SetEscBitmaps(g_artwork->escalators);
        escalatorBox.SetEscalatorID(1024);
        escalatorBox.SetMiniEscBitmaps(g_artwork->arrows);
        keypad.SetLiftId(257);
        view.pictures = {&group, &member, &single, &box, &escalator, &escalatorBox};
    }

    // Puts back the picture state that lines change, so that every input finds
    // the pictures alike and a crash repeats from its input alone. Only what
    // differs is set: drawing it all again would take longer than the input.
    void reset()
    {
        for (TElevatorImage* lift : {&group, &member, &single}) {
            resetPicture(*lift);
            if (lift->SikState() != 0)
                lift->SetSikState(0);
            lift->SetDirection(TDirection::dtNone);
            lift->SetDirectionEAZ(TDirection::dtNone);
            lift->SetFloor(0);
            if (lift->CabinState())
                lift->SetCabinState({});
            lift->SetRealPos(lift->GrpOffsPos());
            for (int floor = 0; floor < TElevatorImage::MaxFloors; ++floor) {
                for (int door : {0, 1}) {
                    for (TButtonType kind :
                         {TButtonType::btIDR, TButtonType::btADRUp, TButtonType::btADRDn, TButtonType::btAdrUpDown}) {
                        TButtonLayer* button = lift->ButtonLayer(floor, door, kind);
                        if (!button)
                            continue;
                        if (button->Active())
                            button->SetActive(false);
                        if (!button->ButtonEnabled())
                            button->SetButtonEnabled(true);
                        if (button->Boxed())
                            button->SetBoxed(false);
                    }
                }
            }
        }
        resetPicture(box);
        if (box.ExtendedState() != TExtendedState::esNormal)
            box.SetExtendedState(TExtendedState::esNormal);
        if (box.BlinkColor() != TColor32(0xFF7F007Fu))
            box.SetBlinkColor(0xFF7F007Fu);
        box.SetModeText(QString());
        box.SetSpecialText(QString());
        box.SetFloor(0);
        box.SetDirection(TDirection::dtNone);
        for (TMonitorImage* picture : std::initializer_list<TMonitorImage*>{&escalator, &escalatorBox})
            resetPicture(*picture);
        keypad.SetDisplayChars(0, 79, QStringLiteral("20").repeated(80));
        keypad.SetOverlayChars(0, 79, QString());
        for (TEscalatorControl* picture : std::initializer_list<TEscalatorControl*>{&escalator, &escalatorBox}) {
            if (picture->EscalatorStatus() != TEscalatorStatus::esOK)
                picture->SetEscalatorStatus(TEscalatorStatus::esOK);
            if (picture->EscalatorDrive() != TEscalatorDrive::edStop)
                picture->SetEscalatorDrive(TEscalatorDrive::edStop);
        }
    }

    static void resetPicture(TMonitorImage& picture)
    {
        if (!picture.Enabled())
            picture.SetEnabled(true);
        if (!picture.GetStatusText().isEmpty())
            picture.SetStatus(0xFF7F7F7Fu, clWhite, QString());
    }
};

Pictures* g_pictures = nullptr;

// A new link and parser for every input: the parser keeps which lifts were
// reported dead.
struct Campus
{
    FakeClientUi ui;
    // No port: the link never connects.
    TMonitorModul link{QStringLiteral("localhost"), QStringLiteral("0"), 0, 3000, TMonitorStateEvent(), 0};

    Campus()
    {
        g_pictures->reset();
        link.SetPlayback(true);
        new TMonitorParser(&link);
        link.RegisterImages(&g_pictures->view);
        link.StartKeypad(&g_pictures->keypad);
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initWidgets(argc, argv);
    InitStatusTexts();
    g_artwork = new Artwork;
    g_pictures = new Pictures;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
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
