// The recording snapshot: a stored state text (Base64 of a zlib stream, from
// a converted recording row or the database) when the first byte is even,
// else a run of records (a length byte, then the record) applied one by one.
// Both end in the monitor lines and a state text that reads back the same.
#include <cstring>

#include <QDateTime>

#include "client/core/recording/TVktRecSnapshot.h"
#include "fuzz/FuzzSupport.h"

using namespace client;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Reader in(FuzzSupport::view(data, size));
    TVktRecSnapshot snapshot(257);
    if (in.byte() % 2 == 0) {
        try {
            snapshot.LoadFromText(QString::fromLatin1(in.rest()));
        } catch (const EZDecompressionError&) {
            return 0;
        }
    } else {
        const QDateTime time(QDate(2026, 6, 15), QTime(8, 0));
        while (!in.atEnd()) {
            QString lines;
            ApplyRecord(snapshot, in.take(in.byte()), lines, time);
        }
    }
    snapshot.GetMonitorLines();
    QString text;
    SnapshotToText(snapshot, text);
    TVktRecSnapshot again(257, text);
    if (std::memcmp(&again.State, &snapshot.State, sizeof snapshot.State) != 0)
        __builtin_trap();
    return 0;
}
