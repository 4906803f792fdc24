#include "shared/ControllerFileBlock.h"

#include <algorithm>
#include <limits>

#include <QtEndian>

namespace ControllerFileBlocks {

std::optional<ControllerFileBlock> headerAt(QByteArrayView file, qint64 offset)
{
    if (offset < 0 || offset > file.size() - HeaderSize)
        return std::nullopt;
    const char* header = file.data() + offset;
    if (qFromLittleEndian<quint16>(header + MagicOffset) != Magic)
        return std::nullopt;
    ControllerFileBlock block;
    block.offset = static_cast<int>(offset);
    block.length = qFromLittleEndian<quint32>(header + LengthOffset);
    block.kind = qFromLittleEndian<quint16>(header + KindOffset);
    return block;
}

bool isControllerFile(QByteArrayView file)
{
    return file.size() >= MagicOffset + 2 && qFromLittleEndian<quint16>(file.data() + MagicOffset) == Magic;
}

QList<ControllerFileBlock> walk(QByteArrayView file)
{
    QList<ControllerFileBlock> blocks;
    // Offsets beyond int are out of reach for the block list; such files end there.
    const qint64 size = std::min<qint64>(file.size(), std::numeric_limits<int>::max());
    qint64 offset = 0;
    while (const auto block = headerAt(file.first(size), offset)) {
        blocks.append(*block);
        // A length of 0 would hold the walk in place for ever and a length that
        // leaves the file points nowhere: either way the chain ends here.
        if (block->length < HeaderSize || block->length > size - offset)
            break;
        offset += block->length;
    }
    return blocks;
}

std::optional<ControllerFileBlock> find(QByteArrayView file, quint16 kind)
{
    for (const ControllerFileBlock& block : walk(file)) {
        if (block.kind == kind)
            return block;
    }
    return std::nullopt;
}

} // namespace ControllerFileBlocks
