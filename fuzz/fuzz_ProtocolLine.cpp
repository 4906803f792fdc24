// Line framing and word splitting of the line protocol: the bytes arrive in
// pieces of any size, under a small line cap so the overflow path is reached.
// Without an overflow the lines and the pending rest give back every byte.
#include "fuzz/FuzzSupport.h"
#include "shared/ProtocolLine.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::Reader in(FuzzSupport::view(data, size));
    const qsizetype cap = 1 + in.byte();
    LineFramer framer(cap);
    QByteArray all;
    QByteArray framed;
    while (!in.atEnd()) {
        const QByteArrayView piece = in.take(1 + in.byte() % 64);
        all += piece;
        framer.feed(piece);
        while (framer.hasLine()) {
            const QByteArray line = framer.takeLine();
            if (line.size() > cap || line.contains("\r\n"))
                __builtin_trap();
            framed += line + "\r\n";
            const QList<QByteArray> words = ProtocolLine::split(line);
            if (words.size() < ProtocolLine::MinWords)
                __builtin_trap();
        }
    }
    framed += framer.takePending();
    if (!framer.overflowed() && framed != all)
        __builtin_trap();
    ProtocolLine::split(all);
    return 0;
}
