#include <QtTest>

#include <QTcpServer>
#include <QUdpSocket>

#include "server/bus/LibraryBusKernel.h"
#include "server/service/ServerSettings.h"
#include "server/widgets/TForm1.h"
#include "shared/IniFile.h"
#include "tests/support/FreePort.h"

using namespace server;

// The server window over the stand-in kernel library: what the server writes
// into buscore.ini is what the kernel reads.
class tst_TForm1Kernel : public QObject
{
    Q_OBJECT
private slots:
    void forcedDebugCopiesReachTheServer();
};

void tst_TForm1Kernel::forcedDebugCopiesReachTheServer()
{
    QTemporaryDir dir;
    qputenv("COMMON_APPDATA", dir.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    const quint16 port = FreePort::tcp();
    // Not the default ports, where the copies of another server would go.
    const quint16 get = FreePort::udp();
    const quint16 put = FreePort::udp();
    QVERIFY(get != 9999 && put != 8888 && get != put);

    // A file from an earlier installation: the server writes its own keys over it.
    IniFile buscore(ServerSettings::buscoreIniPath());
    buscore.writeString(QStringLiteral("SIMULATION"), QStringLiteral("SPEED"), QStringLiteral("20"));
    buscore.writeString(QStringLiteral("UDP_LOG"), QStringLiteral("ENABLED"), QStringLiteral("0"));
    QVERIFY(buscore.save());
    IniFile ini(ServerSettings::iniPath());
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), QString());
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("STARTOPC"), QStringLiteral("0"));
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("FORCE_KERNEL_UDP_DEBUG"), QStringLiteral("1"));
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("PORT_KERNEL_UDP_GET"), QString::number(get));
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("PORT_KERNEL_UDP_PUT"), QString::number(put));
    ini.writeString(QStringLiteral("PORT_%1").arg(port), QStringLiteral("COMPORT"), QStringLiteral("0"));
    QVERIFY(ini.save());

    LibraryBusKernel kernel({QStringLiteral(BUSCORE_DIR)});
    TForm1::Environment env;
    env.arguments = {QStringLiteral("PORT_%1").arg(port)};
    env.kernel = &kernel;
    env.interactive = false;
    env.timings.readyDelayMs = 10;
    env.startDetached = [](const QString&, const QString&) { return true; };
    {
        TForm1 form(env);
        QCOMPARE(int(form.FormCreate().status), int(TForm1::StartStatus::Running));
        QVERIFY(!form.pnlByteStat()->isHidden());
        // The campus scan's jobs go out and their answers come back: both kinds of copy arrive.
        QTRY_VERIFY_WITH_TIMEOUT(form.byteStatistics().sentPackets() > 0 && form.byteStatistics().recvPackets() > 0,
                                 20000);
    }
    qunsetenv("COMMON_APPDATA");
}

QTEST_MAIN(tst_TForm1Kernel)
#include "tst_TForm1Kernel.moc"
