#pragma once

#include <QString>

// A named lock that one process at a time can hold: an exclusive lock on a file
// of that name in the runtime folder. The system releases it when the process
// ends, however it ends.
class SingleInstanceLock
{
public:
    // folder: where the lock file lies; empty = $XDG_RUNTIME_DIR, else the temporary folder
    explicit SingleInstanceLock(const QString& name, const QString& folder = {});
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // false when another process holds the lock (or the file cannot be opened).
    bool tryLock();
    bool isLocked() const { return m_fd >= 0; }
    QString fileName() const { return m_fileName; }
    void unlock();

private:
    QString m_fileName;
    int m_fd = -1;
};
