#pragma once

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QString>
#include <QtTest>

// What a user may leave where a program reads a settings or project file:
// a folder, a FIFO (open() for reading waits for a writer), a link to one, a
// device that never ends, a file one byte longer than the reader takes. The
// long file is sparse, so it costs no disk space.
namespace HostileFiles {

enum class Kind { Folder, Fifo, Device, OverCap, FifoLink };

// Puts one at path, replacing what is there; false when it cannot.
inline bool make(const QString& path, Kind kind, qint64 cap)
{
    const QFileInfo old(path);
    if (old.isDir() && !old.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    switch (kind) {
    case Kind::Folder:
        return QDir().mkpath(path);
    case Kind::Fifo:
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    case Kind::Device:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    case Kind::OverCap: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(cap + 1);
    }
    case Kind::FifoLink: {
        const QString fifo = path + QStringLiteral(".fifo");
        QFile::remove(fifo);
        return ::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0 && QFile::link(fifo, path);
    }
    }
    return false;
}

// The columns "kind" and "reason" (a part of the error text) with one row per kind.
inline void addRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << Kind::Folder << QStringLiteral("Not a regular file");
    QTest::newRow("FIFO") << Kind::Fifo << QStringLiteral("Not a regular file");
    QTest::newRow("link to a FIFO") << Kind::FifoLink << QStringLiteral("Not a regular file");
    QTest::newRow("device") << Kind::Device << QStringLiteral("Not a regular file");
    QTest::newRow("over the cap") << Kind::OverCap << QStringLiteral("Larger than");
}

} // namespace HostileFiles

Q_DECLARE_METATYPE(HostileFiles::Kind)
