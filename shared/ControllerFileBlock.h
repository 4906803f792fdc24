#pragma once

#include <optional>

#include <QByteArrayView>
#include <QList>
#include <QtGlobal>

// One block of a controller file: where its 24-byte header lies, the block length
// from that header (header included) and the block kind.
struct ControllerFileBlock
{
    int offset = 0;
    quint32 length = 0;
    quint16 kind = 0;

    friend bool operator==(const ControllerFileBlock&, const ControllerFileBlock&) = default;
};

// The controllers keep their files (configuration, recording, statistics,
// updates, error list) as chains of blocks, each starting with a little-endian
// 24-byte header: magic at offset 2, block length at 4, block kind at 12.
namespace ControllerFileBlocks {

constexpr int HeaderSize = 24;
constexpr quint16 Magic = 0xA501;
constexpr int MagicOffset = 2;
constexpr int LengthOffset = 4;
constexpr int KindOffset = 12;

// Block kinds as the transfer commands and file windows number them.
constexpr quint16 KindConfig = 0x1000;      // configuration, first part (3072 data bytes)
constexpr quint16 KindConfig2 = 0x1001;     // configuration, second part (1772 data bytes)
constexpr quint16 KindRecording = 0x1002;   // recording header and record ring
constexpr quint16 KindUpdate = 0x1003;      // controller update
constexpr quint16 KindStatistics = 0x1007;  // statistics
constexpr quint16 KindErrorList = 0x100B;   // error list
constexpr quint16 KindGroupConfig = 0x1011; // group-controller configuration
constexpr quint16 KindBusNodeUpdate = 0x2003;

// The header at offset, when a whole header with the magic lies there.
std::optional<ControllerFileBlock> headerAt(QByteArrayView file, qint64 offset);

// Bytes 2..3 hold the magic.
bool isControllerFile(QByteArrayView file);

// Every block from offset 0 on. The walk ends at a missing or short header, a
// wrong magic, or a block length below the header size or beyond the end of the
// file; a block with such a length is still listed (its header is sound), so the
// last block may claim more bytes than the file holds: bound reads by the file size.
QList<ControllerFileBlock> walk(QByteArrayView file);

// The first block of that kind met by the walk.
std::optional<ControllerFileBlock> find(QByteArrayView file, quint16 kind);

} // namespace ControllerFileBlocks
