/*
 * Blocks termination signals before Qt starts, gives the program its arguments without the program
 * name, starts it and runs the event loop.
 */
#include <QApplication>

#include "client/forms/SkyvaneProgram.h"
#include "shared/TerminationSignals.h"

int main(int argc, char* argv[])
{
    TerminationSignals::blockInAllThreads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Skyvane"));
    client::SkyvaneProgram program(QApplication::arguments().mid(1));
    program.start();
    return QApplication::exec();
}
