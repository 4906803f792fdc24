#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace client {

// The background pictures of views: embedded in a view file, or read from a
// file it names or the user picks. Either may be anything: a picture's
// header names its size and may name any, and a name may lead to a FIFO,
// whose open() waits for a writer, or to a device that never ends.
namespace BackgroundPictures {

// An embedded picture is decoded only up to this many pixels.
constexpr qint64 MaxPixels = 32 * 1024 * 1024;

// A picture as a view file embeds it: its length as four bytes, low byte
// first, then the picture as a BMP file.
QByteArray toData(const QImage& image);
// The embedded picture (the length may be missing); a null image for no data;
// nothing when it cannot be decoded or is larger than MaxPixels.
std::optional<QImage> fromData(const QByteArray& data);
// The size its header names; an invalid size when it names none.
QSize sizeOfData(const QByteArray& data);

// The picture in the file, read only when it is a regular file; nothing, and
// the reason in error, when it is none or cannot be decoded.
std::optional<QImage> fromFile(const QString& path, QString* error = nullptr);
// The size the file's header names; an invalid size when it is no regular
// file or names none.
QSize sizeOfFile(const QString& path);

} // namespace BackgroundPictures

} // namespace client
