#pragma once

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QString>

class QWidget;

namespace client {

// The file and colour dialogs of every window. The desktop's own dialogs live
// outside the program: the rule that keeps its boxes above its windows does not
// reach them and they may open behind a window that stays on top. Qt's dialogs
// are the program's own windows, so every window asks for these.
namespace QtDialogs {

inline constexpr QFileDialog::Option FileOption = QFileDialog::DontUseNativeDialog;
inline constexpr QColorDialog::ColorDialogOption ColorOption = QColorDialog::DontUseNativeDialog;

// '' when the user cancelled.
QString getOpenFileName(QWidget* Parent, const QString& Caption, const QString& Folder = QString(),
                        const QString& Filter = QString());
QString getSaveFileName(QWidget* Parent, const QString& Caption, const QString& Folder = QString(),
                        const QString& Filter = QString());
// An invalid colour when the user cancelled.
QColor getColor(const QColor& Initial, QWidget* Parent);
// For a file dialog a window keeps and sets up itself.
void useQtDialog(QFileDialog* Dialog);

} // namespace QtDialogs

} // namespace client
