#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Every database test works on its own copy of the ele.fdb that the build
// made from ele.sql (ELE_FDB_PATH), so no test sees another's rows.
inline QString copyMadeDatabase(const QTemporaryDir& dir, const QString& fileName = QStringLiteral("ele.fdb"))
{
    const QString path = dir.filePath(fileName);
    if (!QFile::copy(QStringLiteral(ELE_FDB_PATH), path))
        return QString();
    return path;
}
