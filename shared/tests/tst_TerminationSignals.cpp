/*
 * Tests that TerminationSignals turns SIGTERM, SIGINT and SIGHUP into one terminationRequested
 * emission, including a signal already pending when the object is built. It also tests that
 * startDetached launches programs with those signals unblocked and returns false when a launch
 * fails. main blocks the signals before the application object exists, so the usual test main
 * macro is not used.
 */
#include <QtTest>

#include <csignal>
#include <unistd.h>

#include "shared/TerminationSignals.h"

// The signals are blocked before the application exists, as every program's
// main does, so a signal sent to the process waits for the descriptor.
class tst_TerminationSignals : public QObject
{
    Q_OBJECT
private slots:
    void stopRequestReachesTheLoop_data();
    void stopRequestReachesTheLoop();
    void detachedProgramStartsUnblocked();
    void detachedProgramThatCannotStart();
};

void tst_TerminationSignals::stopRequestReachesTheLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("pendingAtCreation");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    // Start-up (the database's first attachment) runs before the object exists.
    QTest::newRow("SIGTERM during start-up") << int(SIGTERM) << true;
}

void tst_TerminationSignals::stopRequestReachesTheLoop()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, pendingAtCreation);
    // In the start-up row the signal is sent before the object exists; it stays pending because
    // main blocked it.
    if (pendingAtCreation)
        QCOMPARE(::kill(::getpid(), signalNumber), 0);
    TerminationSignals termination;
    // The spy connects only after construction, so the emission must come later, through the event
    // loop that QTRY_COMPARE spins.
    QSignalSpy requested(&termination, &TerminationSignals::terminationRequested);
    if (!pendingAtCreation)
        QCOMPARE(::kill(::getpid(), signalNumber), 0);
    QTRY_COMPARE(requested.count(), 1);
}

void tst_TerminationSignals::detachedProgramStartsUnblocked()
{
    QTemporaryDir dir;
    // cp reads its own status: the mask it runs with.
    QVERIFY(TerminationSignals::startDetached(
        QStringLiteral("/bin/cp"), {QStringLiteral("/proc/self/status"), QStringLiteral("status.txt")}, dir.path()));
    QByteArray blocked;
    const auto copied = [&] {
        QFile status(dir.filePath(QStringLiteral("status.txt")));
        blocked = status.open(QIODevice::ReadOnly) ? status.readAll() : QByteArray();
        // The copy counts only once it holds the SigBlk line and ends in a newline, so a
        // half-written file is simply read again on the next try.
        return blocked.contains("\nSigBlk:") && blocked.endsWith('\n');
    };
    QTRY_VERIFY_WITH_TIMEOUT(copied(), 10000);
    // Skips the 8 characters of "\nSigBlk:" to reach the hexadecimal mask.
    const qsizetype at = blocked.indexOf("\nSigBlk:") + 8;
    bool ok = false;
    const quint64 mask = blocked.mid(at, blocked.indexOf('\n', at) - at).trimmed().toULongLong(&ok, 16);
    QVERIFY(ok);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        QVERIFY2(!(mask & (quint64(1) << (number - 1))), qPrintable(QString::number(number)));
}

void tst_TerminationSignals::detachedProgramThatCannotStart()
{
    QTemporaryDir dir;
    QVERIFY(!TerminationSignals::startDetached(dir.filePath(QStringLiteral("missing")), {}, dir.path()));
    // A program that exists still fails when its working folder does not.
    QVERIFY(!TerminationSignals::startDetached(QStringLiteral("/bin/true"), {}, dir.filePath(QStringLiteral("gone"))));
}

int main(int argc, char* argv[])
{
    // Runs before QCoreApplication so that threads created afterwards inherit the blocked mask.
    TerminationSignals::blockInAllThreads();
    QCoreApplication app(argc, argv);
    tst_TerminationSignals test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_TerminationSignals.moc"
