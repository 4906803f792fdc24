#pragma once

// Answers the file dialogs the client opens while a test runs, and its message
// boxes as MessageBoxes does.
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>
#include <QTimer>

#include "tests/support/MessageBoxes.h"

namespace client {

// A file dialog takes the next of files, typed in as a user would; with none
// left it is cancelled.
class DialogAnswers : public MessageBoxes
{
public:
    explicit DialogAnswers(QMessageBox::StandardButton answer) : MessageBoxes(answer)
    {
        QObject::connect(&m_poll, &QTimer::timeout, &m_poll, [this] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog && dialog->isVisible())
                answerFileDialog(dialog);
        });
        m_poll.start(10);
    }

    QStringList files;
    // The file name each file dialog proposed when it opened.
    QStringList proposed;
    // The folder each file dialog opened in.
    QStringList folders;

private:
    void answerFileDialog(QFileDialog* dialog)
    {
        proposed << QFileInfo(dialog->selectedFiles().value(0)).fileName();
        folders << dialog->directory().absolutePath();
        if (files.isEmpty()) {
            dialog->reject();
            return;
        }
        // As a user types a path: the folder first, then the name.
        const QFileInfo file(files.takeFirst());
        dialog->setDirectory(file.path());
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file.fileName());
        // accept() is protected, but a slot: as the dialog's own button calls it.
        QMetaObject::invokeMethod(dialog, "accept");
    }

    QTimer m_poll;
};

} // namespace client
