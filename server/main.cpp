#include <cstdio>

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include "server/LibraryBusKernel.h"
#include "server/TEleDB.h"
#include "server/widgets/TForm1.h"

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
    form.showAtStart();
    const int rc = app.exec();
    app.form = nullptr;
    return rc;
}
