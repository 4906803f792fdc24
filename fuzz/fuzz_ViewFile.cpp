// The reader of custom view files: each input as a view file read into a view
// with the main window's artwork lists, every picture class made and filled,
// shown and drawn offscreen, then written back as text.
#include <vector>

#include <QApplication>

#include "client/views/TElevatorScrollBox.h"
#include "client/views/ViewFiles.h"
#include "client/visual/ButtonArtwork.h"
#include "client/visual/CabinArtwork.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/TBitmap32List.h"
#include "client/visual/TCabinBitmapList.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "fuzz/WidgetFuzzSupport.h"

using namespace client;

namespace {

// The lists a view file names, found by their names as in the program.
struct Artwork
{
    QObject owner;
    TCabinBitmapList* oneDoor = CabinArtwork::oneDoor(&owner);
    TCabinBitmapList* twoDoors = CabinArtwork::twoDoors(&owner);
    TBitmap32List* buttons = ButtonArtwork::make(&owner);
    TEscalatorBitmapList* escalators = EscalatorArtwork::escalators(&owner);
    TMiniEscalatorBitmapList* arrows = EscalatorArtwork::arrows(&owner);
};

// Kept for the whole run, reachable to the leak check at its end.
Artwork* g_artwork = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::initWidgets(argc, argv);
    g_artwork = new Artwork;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString file = FuzzSupport::scratchFile("CustomView1.dfm");
    if (!FuzzSupport::writeFile(file, FuzzSupport::view(data, size)))
        return 0;
    TElevatorScrollBox view;
    QString error;
    LoadViewFile(&view, file, false, &error);
    // Shown and drawn once, as the main window shows the view it has read, at
    // the size of a screen: the main window's layout decides the view's own size.
    view.resize(1280, 800);
    view.show();
    view.grab();
    view.hide();
    ViewFileText(&view);
    return 0;
}
