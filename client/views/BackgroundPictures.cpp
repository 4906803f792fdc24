#include "client/views/BackgroundPictures.h"

#include <limits>

#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include "shared/ReadRegularFile.h"

namespace client::BackgroundPictures {

namespace {

// The header is read first: a picture beyond maxPixels is never decoded.
std::optional<QImage> decode(QIODevice* device, qint64 maxPixels, QString* error)
{
    QImageReader reader(device);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels) {
        if (error)
            *error = size.isValid() ? QStringLiteral("Larger than %1 pixels").arg(maxPixels) : reader.errorString();
        return std::nullopt;
    }
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = reader.errorString();
        return std::nullopt;
    }
    return image;
}

QByteArray withoutLength(const QByteArray& data)
{
    if (data.size() >= 4 && qFromLittleEndian<quint32>(data.constData()) == quint32(data.size() - 4))
        return data.mid(4);
    return data;
}

// Opens path only when it is a regular file, and without waiting, also when
// the path is swapped for a FIFO between the check and the open.
bool openRegular(const QString& path, QFile& file, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A resource lies in the program's own memory.
    if (path.startsWith(QLatin1Char(':'))) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly) || fail(file.errorString());
    }
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
}

} // namespace

QByteArray toData(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray file;
    QBuffer buffer(&file);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(quint32(file.size()), data.data());
    return data + file;
}

std::optional<QImage> fromData(const QByteArray& data)
{
    if (data.isEmpty())
        return QImage();
    QByteArray file = withoutLength(data);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, MaxPixels, nullptr);
}

QSize sizeOfData(const QByteArray& data)
{
    QByteArray file = withoutLength(data);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

std::optional<QImage> fromFile(const QString& path, QString* error)
{
    QFile file;
    if (!openRegular(path, file, error))
        return std::nullopt;
    // A file is decoded as far as the image reader's own allocation limit.
    return decode(&file, std::numeric_limits<qint64>::max(), error);
}

QSize sizeOfFile(const QString& path)
{
    QFile file;
    if (!openRegular(path, file, nullptr))
        return QSize();
    return QImageReader(&file).size();
}

} // namespace client::BackgroundPictures
