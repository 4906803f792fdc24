/*
 * Builds the lock file's path once, in the constructor. tryLock opens and flocks that file without
 * waiting. unlock, which the destructor also calls, releases the lock and closes the file.
 */
#include "shared/SingleInstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

SingleInstanceLock::SingleInstanceLock(const QString& name, const QString& folder)
{
    QString dir = folder;
    if (dir.isEmpty())
        dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // A given folder or runtime folder that is empty or does not exist falls back to the temporary
    // folder.
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    m_fileName = QDir(dir).filePath(name);
}

SingleInstanceLock::~SingleInstanceLock()
{
    unlock();
}

bool SingleInstanceLock::tryLock()
{
    // Already held by this object, so repeated calls succeed without opening the file again.
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_fileName);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held elsewhere fail at once; only the descriptor is closed, and the
    // file stays.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstanceLock::unlock()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}
