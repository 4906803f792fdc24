// The kernel's bus-message records: a run of records (a length byte, then the
// record) handed to one lift, group, keypad and escalator item each, as the
// fan-out does, and the campus-wide decoders on every record.
#include <QDate>

#include "fuzz/FuzzSupport.h"
#include "server/bus/BusMessageDecoder.h"
#include "server/campus/CampusDecoders.h"
#include "server/monitor/TEscalatorMonItem.h"
#include "server/monitor/TGroupMonItem.h"
#include "server/monitor/TKeypadMonItem.h"
#include "server/monitor/TSingleMonItem.h"

using namespace server;

namespace {

// An item without a client: its lines are built and then dropped.
template <class Item> class Silent : public Item
{
public:
    explicit Silent(int lli) : Item(lli, nullptr, nullptr) {}

protected:
    void WriteLine(const QByteArray&) override {}
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Reader in(FuzzSupport::view(data, size));
    const int minPosChange = in.byte();
    Silent<TSingleMonItem> lift(257);
    lift.SetFloorOffset(in.byte() % 8);
    lift.SetPosTable({0, 3000, 6000, 9000});
    Silent<TGroupMonItem> group(272);
    Silent<TKeypadMonItem> keypad(257);
    Silent<TEscalatorMonItem> escalator(1024);
    MonItemTarget* items[] = {&lift, &group, &keypad, &escalator};
    const auto log = [](const QString&) {};
    const QDate today(2026, 6, 15);
    qint64 tick = 0;
    while (!in.atEnd()) {
        const QByteArrayView record = in.take(in.byte());
        for (MonItemTarget* item : items)
            BusMessageDecoder::deliverToItem(*item, record, tick, minPosChange, log);
        tick += 100;
        CampusDecoders::decodeBrief(record);
        const CampusDecoders::Event event = CampusDecoders::decodeEvent(record, today);
        CampusDecoders::eventTextTime(event.time);
        CampusDecoders::eventTextTimeLong(event.time);
        CampusDecoders::entryTextTime(event.time);
        CampusDecoders::decodeSpecialMode(record);
        CampusDecoders::groupModeText(BusMessageDecoder::byteAt(record, 14) - 2);
        CampusDecoders::systemStateText(BusMessageDecoder::byteAt(record, 15) - 2);
        CampusDecoders::escalatorStateText(BusMessageDecoder::byteAt(record, 16));
        CampusDecoders::BusDateTime(BusMessageDecoder::word16At(record, 10), BusMessageDecoder::word32At(record, 12),
                                    today);
    }
    lift.Reset();
    return 0;
}
