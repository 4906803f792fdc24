/*
 * Checks BuscoreSettings against buscore.ini files written into a temporary folder. udpLog builds
 * the file from each data row, or writes none, and compares the four UDP-log values read from it.
 * serverKeysRoundTrip adds the UDP-log keys to a file that already has another section, then
 * checks the exact bytes saved and the values read back.
 */
#include <QtTest>

#include "shared/BuscoreSettings.h"

// Where the kernel sends its debug copies, read from the file as written.
class tst_BuscoreSettings : public QObject
{
    Q_OBJECT
private slots:
    void udpLog_data();
    void udpLog();
    void serverKeysRoundTrip();
};

void tst_BuscoreSettings::udpLog_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("sendTo");
    QTest::addColumn<int>("portGet");
    QTest::addColumn<int>("portPut");
    // With no file, logging is off and the address and ports take their defaults.
    QTest::newRow("no file") << QByteArray() << false << "127.0.0.1" << 9999 << 8888;
    // A lower-case section and mixed-case keys still read, so the lookup must ignore case.
    QTest::newRow("server's keys") << QByteArray("[udp_log]\r\nEnabled=1\r\nSENDTO=10.0.0.7\r\nPORT_GET=41000\r\n"
                                                 "PORT_PUT=41001\r\n")
                                   << true << "10.0.0.7" << 41000 << 41001;
    // A port above 65535, a port that is not a number and an empty address each leave the default,
    // while ENABLED still applies.
    QTest::newRow("no port") << QByteArray("[UDP_LOG]\r\nENABLED=1\r\nPORT_GET=70000\r\nPORT_PUT=x\r\nSENDTO=\r\n")
                             << true << "127.0.0.1" << 9999 << 8888;
    // The stand-in's keys of old are not the server's: they change nothing.
    QTest::newRow("old keys") << QByteArray("[UDP_LOG]\r\nENABLED=1\r\nHOST=10.0.0.9\r\nGETPORT=1\r\nPUTPORT=2\r\n")
                              << true << "127.0.0.1" << 9999 << 8888;
}

void tst_BuscoreSettings::udpLog()
{
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("buscore.ini"));
    // A null row writes no file at all.
    if (!file.isNull()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    const BuscoreSettings settings(path);
    QTEST(settings.udpLogEnabled(), "enabled");
    QTEST(settings.udpLogSendTo(), "sendTo");
    QTEST(int(settings.udpLogPortGet()), "portGet");
    QTEST(int(settings.udpLogPortPut()), "portPut");
}

void tst_BuscoreSettings::serverKeysRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("buscore.ini"));
    {
        // The inner block closes the file before BuscoreSettings opens it.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[SIMULATION]\r\nSPEED=20\r\n");
    }
    BuscoreSettings written(path);
    written.setUdpLogEnabled(true);
    written.setUdpLogPortGet(QStringLiteral("41000"));
    written.setUdpLogPortPut(QStringLiteral("41001"));
    written.setUdpLogSendTo(QStringLiteral("127.0.0.1"));
    QVERIFY(written.save());
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The existing section stays first, unchanged; the new one follows a blank line, in upper case
    // with CRLF line ends.
    QCOMPARE(in.readAll(), QByteArray("[SIMULATION]\r\nSPEED=20\r\n\r\n[UDP_LOG]\r\nENABLED=1\r\nPORT_GET=41000\r\n"
                                      "PORT_PUT=41001\r\nSENDTO=127.0.0.1\r\n"));
    const BuscoreSettings read(path);
    // Reading back must still find the other section's value next to the new ports.
    QCOMPARE(read.speed(), QStringLiteral("20"));
    QCOMPARE(read.udpLogPortGet(), quint16(41000));
    QCOMPARE(read.udpLogPortPut(), quint16(41001));
}

QTEST_GUILESS_MAIN(tst_BuscoreSettings)
#include "tst_BuscoreSettings.moc"
