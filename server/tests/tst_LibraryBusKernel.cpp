/*
 * Tests loading the bus kernel library from given folders. An empty folder makes opening and
 * closing throw KernelError. The library in BUSCORE_DIR opens, and its reports reach the connected
 * slot on the main thread.
 */
#include <QtTest>

#include "platform/buscore/buscore.h"
#include "server/bus/LibraryBusKernel.h"

using namespace server;

// Loading the bus kernel by name and receiving its reports on the main thread.
class tst_LibraryBusKernel : public QObject
{
    Q_OBJECT
private slots:
    void missingLibraryCannotOpen();
    void reportsArriveOnTheMainThread();
};

void tst_LibraryBusKernel::missingLibraryCannotOpen()
{
    QTemporaryDir empty;
    // Only the listed folders are searched, and loadedFrom stays empty when nothing loads.
    LibraryBusKernel kernel({empty.path()});
    QVERIFY_THROWS_EXCEPTION(KernelError, kernel.openKernel(0));
    QVERIFY_THROWS_EXCEPTION(KernelError, kernel.closeKernel());
    QVERIFY(kernel.loadedFrom().isEmpty());
}

void tst_LibraryBusKernel::reportsArriveOnTheMainThread()
{
    QTemporaryDir appData;
    // COMMON_APPDATA points at a throwaway folder for this test only and is unset at the end.
    qputenv("COMMON_APPDATA", appData.path().toLocal8Bit());
    LibraryBusKernel kernel({QStringLiteral(BUSCORE_DIR)});
    QList<KernelNotice> notices;
    bool onMainThread = true;
    connect(&kernel, &BusKernel::noticeReceived, this, [&](const KernelNotice& n) {
        onMainThread = onMainThread && QThread::currentThread() == thread();
        notices << n;
    });
    QVERIFY(kernel.openKernel(0));
    QCOMPARE(kernel.loadedFrom(), QStringLiteral(BUSCORE_DIR "/libbuscore.so"));
    QVERIFY(kernel.registerZarnModule({140, 338, 369}));
    kernel.setUseModem(true);
    QVERIFY(kernel.modemDial("0049 89 123456789"));
    kernel.cancelDialAnswer();
    // The first report expected after cancelling the dial is a modem report with wParam 0.
    QTRY_VERIFY(!notices.isEmpty());
    QVERIFY(onMainThread);
    QCOMPARE(notices.first().message, quint32(KNL_MSG_MODEM));
    QCOMPARE(notices.first().wParam, quintptr(0));
    kernel.closeKernel();
    qunsetenv("COMMON_APPDATA");
}

QTEST_GUILESS_MAIN(tst_LibraryBusKernel)
#include "tst_LibraryBusKernel.moc"
