#include "client/visual/QtDialogs.h"

namespace client::QtDialogs {

QString GetOpenFileName(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter)
{
    return QFileDialog::getOpenFileName(Parent, Caption, Folder, Filter, nullptr, FileOption);
}

QString GetSaveFileName(QWidget* Parent, const QString& Caption, const QString& Folder, const QString& Filter)
{
    return QFileDialog::getSaveFileName(Parent, Caption, Folder, Filter, nullptr, FileOption);
}

QColor GetColor(const QColor& Initial, QWidget* Parent)
{
    return QColorDialog::getColor(Initial, Parent, QString(), ColorOption);
}

void UseQtDialog(QFileDialog* Dialog)
{
    Dialog->setOption(FileOption);
}

} // namespace client::QtDialogs
