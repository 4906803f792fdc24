#include <QtTest>

#include <csignal>

#include "shared/IniFile.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/TestDatabase.h"

// A stop request (systemctl stop, kill, Ctrl-C) ends the real ZarnServer
// cleanly also after the database client library took over the signal
// handlers at its first attachment.
class tst_ShutdownE2E : public QObject
{
    Q_OBJECT
private slots:
    void stopRequestEndsTheServer_data();
    void stopRequestEndsTheServer();
};

void tst_ShutdownE2E::stopRequestEndsTheServer_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("databaseOpens");
    QTest::newRow("SIGTERM, database open") << int(SIGTERM) << true;
    QTest::newRow("SIGINT, database open") << int(SIGINT) << true;
    QTest::newRow("SIGTERM, database connect failed") << int(SIGTERM) << false;
}

void tst_ShutdownE2E::stopRequestEndsTheServer()
{
    QFETCH(int, signalNumber);
    QFETCH(bool, databaseOpens);
    ServerProcess server;
    TestDatabase database;
    // without its file the server's connect fails
    if (!databaseOpens)
        QVERIFY(QFile::remove(database.path()));
    const QString dbPath = database.path();
    server.writeIni();
    server.writeBuscoreIni();
    IniFile ini(server.iniPath());
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB"), dbPath);
    ini.writeString(QStringLiteral("DEFAULT"), QStringLiteral("DB_USER"), QStringLiteral("SYSDBA"));
    QVERIFY(ini.save());
    server.start();

    LineClient client;
    if (databaseOpens) {
        QTRY_VERIFY_WITH_TIMEOUT(server.acceptsConnections() || !server.isRunning(), 60000);
        QVERIFY2(server.isRunning(), server.output().constData());
        QVERIFY(client.connectTo(server.port));
        // Answered from the database's action variables: it is in use when the signal comes.
        client.send("CAMPUS START_RECV_BRIEF\r\n");
        QTRY_VERIFY_WITH_TIMEOUT(client.lines.contains(QStringLiteral("CAMPUS VAR 2 0")), 20000);
    } else {
        // The window stays, without a service, after the second attempt.
        QTRY_VERIFY_WITH_TIMEOUT(server.output().contains("Try second Database-Connect...") || !server.isRunning(),
                                 30000);
        QVERIFY2(server.isRunning(), server.output().constData());
    }

    QVERIFY(server.sendSignal(signalNumber));
    QVERIFY2(server.waitForExit(10000) == 0, server.output().constData());
    if (databaseOpens) {
        // Clients see the connection closed; the kernel was closed.
        QTRY_COMPARE(client.socket.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(server.journal().contains(QStringLiteral("knl_CloseKernel")));
    }
}

QTEST_GUILESS_MAIN(tst_ShutdownE2E)
#include "tst_ShutdownE2E.moc"
