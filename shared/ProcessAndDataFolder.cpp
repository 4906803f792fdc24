/*
 * Looks processes up through /proc and finds the shared data folder. FindProcessByExeName collects
 * the numeric /proc entries, sorts them, and asks executableName for each one's name; the highest
 * id whose name contains the text wins, and NoProcessId comes back for empty text or no match.
 * GetCommonAppDataFolder takes COMMON_APPDATA, or else Qt's generic data location, without
 * trailing slashes.
 */
#include "shared/ProcessAndDataFolder.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString baseName(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so the whole text is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The executable's file name without folder. /proc/<pid>/comm is cut to 15
// characters, so the link to the executable comes first; it is unreadable for
// processes of other users, whose argv[0] then stands in.
QString executableName(const QString& procDir)
{
    char target[4096];
    const QByteArray exe = QFile::encodeName(procDir + QLatin1String("/exe"));
    // readlink does not terminate the text, so the length it returns bounds the copy.
    const ssize_t length = ::readlink(exe.constData(), target, sizeof(target) - 1);
    if (length > 0) {
        QString path = QFile::decodeName(QByteArray(target, length));
        // The kernel adds " (deleted)", ten characters, when the executable file was removed or
        // replaced.
        if (path.endsWith(QLatin1String(" (deleted)")))
            path.chop(10);
        return baseName(path);
    }
    QFile cmdline(procDir + QLatin1String("/cmdline"));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray args = cmdline.read(4096);
        const QByteArray argv0 = args.left(args.indexOf('\0'));
        if (!argv0.isEmpty())
            return baseName(QFile::decodeName(argv0));
    }
    QFile comm(procDir + QLatin1String("/comm"));
    if (comm.open(QIODevice::ReadOnly))
        return QFile::decodeName(comm.readAll().trimmed());
    return {};
}

} // namespace

qint64 FindProcessByExeName(const QString& namePart)
{
    if (namePart.isEmpty())
        return NoProcessId;
    QList<qint64> ids;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 id = entry.toLongLong(&ok);
        if (ok && id > 0)
            ids.append(id);
    }
    // Ascending ids, so the last match kept is the highest id.
    std::sort(ids.begin(), ids.end());
    qint64 found = NoProcessId;
    for (qint64 id : std::as_const(ids)) {
        // A case-sensitive part match: "zarn" also matches "zarnd".
        if (executableName(QLatin1String("/proc/") + QString::number(id)).contains(namePart))
            found = id;
    }
    return found;
}

QString GetCommonAppDataFolder()
{
    QString folder = qEnvironmentVariable("COMMON_APPDATA");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Keeps a lone "/" and turns "/data//" into "/data".
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}
