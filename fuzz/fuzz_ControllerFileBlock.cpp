// The block walk over a controller file, and a read of every block it lists
// bounded by the file size as the walk's users do.
#include "fuzz/FuzzSupport.h"
#include "shared/ControllerFileBlock.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView file = FuzzSupport::view(data, size);
    ControllerFileBlocks::isControllerFile(file);
    static volatile quint32 sum = 0;
    for (const ControllerFileBlock& block : ControllerFileBlocks::walk(file)) {
        if (block.offset < 0 || block.offset + ControllerFileBlocks::HeaderSize > file.size())
            __builtin_trap();
        const qsizetype end = qMin<qint64>(file.size(), qint64(block.offset) + block.length);
        for (qsizetype i = block.offset; i < end; ++i)
            sum = sum + quint8(file[i]);
    }
    ControllerFileBlocks::find(file, ControllerFileBlocks::KindRecording);
    ControllerFileBlocks::headerAt(file, size > 0 ? data[0] : 0);
    return 0;
}
