#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QString>
#include <QWidget>

// Pictures of widgets for a person to look at, never compared by the tests.
// They land in build/tests/screenshots/<test>/: add_qt_test() names that
// folder in ZARN_SCREENSHOTS_DIR, and a test started by hand finds the same
// folder beside its binary.
namespace Screenshots {

inline QString folder()
{
    QString dir = qEnvironmentVariable("ZARN_SCREENSHOTS_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots/") +
              QCoreApplication::applicationName();
    return dir;
}

// Saves widget->grab() as <name>.png; returns the file's path, or '' when the
// picture could not be taken or written.
inline QString save(QWidget* widget, const QString& name)
{
    const QPixmap picture = widget->grab();
    if (picture.isNull())
        return QString();
    const QString dir = folder();
    if (!QDir().mkpath(dir))
        return QString();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}

} // namespace Screenshots
