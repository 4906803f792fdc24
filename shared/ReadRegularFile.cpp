#include "shared/ReadRegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QScopeGuard>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

QString notRegular()
{
    return QStringLiteral("Not a regular file");
}

QString tooLarge(qint64 maxBytes)
{
    return QStringLiteral("Larger than %1 bytes").arg(maxBytes);
}

} // namespace

int openRegularFile(const QString& path, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return -1;
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat info = {};
    // The type is checked before the open, as opening a device may already act on it.
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0)
        return fail(systemError(name.isEmpty() ? ENOENT : errno));
    if (!S_ISREG(info.st_mode))
        return fail(notRegular());

    // O_NONBLOCK keeps open() from waiting should a FIFO have taken the file's
    // place since; what was opened is checked once more.
    int fd = -1;
    do {
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(systemError(errno));
    if (::fstat(fd, &info) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(systemError(code));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(notRegular());
    }
    return fd;
}

bool readRegularFile(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A Qt resource (":/...") is in the program's own memory: nothing to wait for.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return fail(resource.errorString());
        if (resource.size() > maxBytes)
            return fail(tooLarge(maxBytes));
        if (bytes)
            *bytes = resource.readAll();
        return true;
    }
    const int fd = openRegularFile(path, error);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        return fail(systemError(errno));
    if (info.st_size > maxBytes)
        return fail(tooLarge(maxBytes));

    // The size is a hint only: the file may grow while it is read.
    QByteArray data;
    data.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(systemError(errno));
        }
        if (got == 0)
            break;
        if (data.size() + got > maxBytes)
            return fail(tooLarge(maxBytes));
        data.append(buffer, qsizetype(got));
    }
    if (bytes)
        *bytes = std::move(data);
    return true;
}
