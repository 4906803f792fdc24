#include "client/core/ProjectFolders.h"

#include "client/core/SkyvaneSettings.h"

namespace client {

QString ProjectFolders::dataFolder()
{
    return SkyvaneSettings::folder() + QStringLiteral("/data/");
}

bool ProjectFolders::isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // A backslash separates folders where project names were first typed, so
    // it is kept out as well as the slash.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ProjectFolders::folderOf(const QString& name)
{
    return isPlainName(name) ? dataFolder() + name + QLatin1Char('/') : QString();
}

QString ProjectFolders::nameOf(const QString& folder)
{
    const QString data = dataFolder();
    if (!folder.startsWith(data, Qt::CaseInsensitive))
        return QString();
    QString name = folder.mid(data.size());
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    // A folder deeper down has no name that would lead back to it.
    return isPlainName(name) ? name : QString();
}

} // namespace client
