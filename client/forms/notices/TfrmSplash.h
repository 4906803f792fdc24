#pragma once

#include <QWidget>

class QLabel;

namespace client {

// The window shown while the program starts: the program's picture, its
// version and the step the start is at. It shows itself when it is made; the
// main window writes the steps and deletes it at the end of its first show.
class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Writes Text into lbNotice and paints it at once: the start holds the
    // main thread, so no later paint would come.
    void SetNotice(const QString& Text);

private:
    void FormCreate();

    QLabel* Image1 = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbCompileTime = nullptr;
    QLabel* lbNotice = nullptr;
};

} // namespace client
