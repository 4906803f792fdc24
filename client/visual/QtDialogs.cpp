/*
 * Wraps Qt's static file and colour dialog calls so each passes the DontUseNativeDialog option,
 * and gives a dialog a window builds itself the same file option.
 */
#include "client/visual/QtDialogs.h"

namespace client::QtDialogs {

QString getOpenFileName(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter)
{
    return QFileDialog::getOpenFileName(Parent, Caption, Folder, Filter, nullptr, FileOption);
}

QString getSaveFileName(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter)
{
    return QFileDialog::getSaveFileName(Parent, Caption, Folder, Filter, nullptr, FileOption);
}

QColor getColor(const QColor& Initial, QWidget* Parent)
{
    return QColorDialog::getColor(Initial, Parent, QString(), ColorOption);
}

void useQtDialog(QFileDialog* Dialog)
{
    Dialog->setOption(FileOption);
}

} // namespace client::QtDialogs
