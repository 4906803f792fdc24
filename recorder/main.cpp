#include <QApplication>

#include "shared/SingleInstanceLock.h"
#include "shared/TerminationSignals.h"
#include "recorder/TMainForm.h"

using namespace recorder;

int main(int argc, char* argv[])
{
    TerminationSignals::blockInAllThreads();

    // One recorder per machine: a second one ends at once, without a word.
    SingleInstanceLock mutex(QStringLiteral("ZarnRecorder"));
    if (!mutex.tryLock())
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZarnRecorder"));
    // The window hides in the tray; only closing it ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    TMainForm MainForm;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &MainForm, &TMainForm::close);
    MainForm.FormCreate();
    MainForm.showAtStart();
    const int code = QApplication::exec();
    return MainForm.isClosed() ? MainForm.exitCode() : code;
}
