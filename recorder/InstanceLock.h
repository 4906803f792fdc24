#pragma once

#include <QString>

// The program's named mutex: an exclusive lock on a file of that name in the
// runtime folder, which one process at a time can hold. The system releases
// it when the process ends, however it ends. Usable before the application
// object exists.
class InstanceLock
{
public:
    // folder: where the lock file lies; empty = $XDG_RUNTIME_DIR, else the temporary folder
    explicit InstanceLock(const QString& name, const QString& folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // false when another process holds the lock (or the file cannot be opened)
    bool tryLock();
    bool isLocked() const { return m_fd >= 0; }
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
    int m_fd = -1;
};
