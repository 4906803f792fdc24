// The controller configuration file reader on any file: both blocks, every
// floor's values, and the one-lift campus description written from them.
#include <QBuffer>

#include "client/core/recording/TVktConfig.h"
#include "fuzz/FuzzSupport.h"

using namespace client;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = FuzzSupport::view(data, size).toByteArray();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TVktConfig config;
    if (!config.LoadFromStream(&buffer))
        return 0;
    int start = 0;
    int stop = 0;
    // One floor beyond the tables as well: it must read as nothing.
    for (int floor = -1; floor <= TVktConfig::MaxFloors; ++floor) {
        config.GetFloorText(floor);
        config.GetFloorPos(floor);
        config.GetZoneRange(floor, start, stop);
        config.GetLevelRange(floor, start, stop);
    }
    static const QString xmlFile = FuzzSupport::scratchFile("campus.xml");
    config.WriteProjectXml(xmlFile, 254);
    return 0;
}
