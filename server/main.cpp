#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "server/bus/LibraryBusKernel.h"
#include "server/storage/TEleDB.h"
#include "server/widgets/TForm1.h"
#include "shared/TerminationSignals.h"

using namespace server;

namespace {

// Exceptions must not cross the event loop; one that escapes a handler is
// written to the server log, as every failure of a running server is.
class ZarnServerApplication : public QApplication
{
public:
    using QApplication::QApplication;
    TForm1* form = nullptr;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            if (form)
                form->AddServerLog(QString::fromUtf8(e.what()));
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    TerminationSignals::blockInAllThreads();

    ZarnServerApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    const QString platform = QGuiApplication::platformName();
    const bool interactive = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");

    LibraryBusKernel kernel;
    TForm1::Environment env;
    env.arguments = app.arguments().mid(1);
    env.kernel = &kernel;
    env.interactive = interactive;
    env.databaseFactory = [] { return std::unique_ptr<ServerDatabase>(new TEleDB); };
    TForm1 form(env);
    app.form = &form;

    const TForm1::StartResult start = form.FormCreate();
    if (start.status == TForm1::StartStatus::EndSilently)
        return 0;
    if (start.status == TForm1::StartStatus::EndWithMessage) {
        std::fprintf(stderr, "%s\n", start.message.toLocal8Bit().constData());
        if (interactive)
            QMessageBox::critical(nullptr, QStringLiteral("Zarn-Server"), start.message);
        return 1;
    }
    // A stop request ends the server as "Quit" does, also when the database could
    // not be opened at start: the window's end below closes service, kernel and
    // database, exit code 0. The loop is left first, as the request may come while
    // the service lets the loop run inside a step of its own (closing the kernel),
    // which closing the window right there would pull out from under it.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &app, [] { QCoreApplication::exit(0); });
    form.showAtStart();
    const int rc = app.exec();
    app.form = nullptr;
    return rc;
}
