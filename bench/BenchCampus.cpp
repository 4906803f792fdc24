/*
 * Builds the files a benchmarked server installation reads, and the environment it runs in. The
 * scenario and campus.xml describe the same groups and lifts and are tied together through
 * benchNeuronId: a group's id uses controller 16, and a lift's id uses its index c. liftIds
 * numbers the lifts as coupler times 256 plus index, in the same coupler-by-coupler order. The
 * port given to writeServerFiles names both the campus.xml folder and the ini section, so the
 * server has to be started for that port.
 */
#include "bench/BenchCampus.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>

QString benchNeuronId(int kob, int controller)
{
    // Eight hex digits of 0xA0000000 plus kob, then four hex digits of controller, upper-cased:
    // kob 1 with controller 16 gives A00000010010.
    return QStringLiteral("%1%2")
        .arg(0xA0000000u + quint32(kob), 8, 16, QLatin1Char('0'))
        .arg(controller, 4, 16, QLatin1Char('0'))
        .toUpper();
}

void benchWriteFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // A file that cannot be opened ends the process through qFatal.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

quint16 benchFreePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free loopback port, which is released again when probe goes
    // out of scope; if listen fails, the result is 0.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray BenchCampus::scenario() const
{
    QByteArray s = "[CAMPUS]\r\nCYCLE=5\r\nEVENTS=10\r\n";
    for (int k = 1; k <= couplers; ++k) {
        s += QStringLiteral("[GROUP %1]\r\nNEURONID=%2\r\nFLOORS=%3\r\nTRAFFIC=%4\r\nEVENTRATE=0\r\n")
                 .arg(k)
                 .arg(benchNeuronId(k, 16))
                 .arg(floors)
                 .arg(trafficPerHour)
                 .toLatin1();
        // Lifts are lettered from A by index and start on floor (k + c) modulo floors, so coupler
        // 1, lift 2, with 20 floors starts on floor 3.
        for (int c = 0; c < liftsPerGroup; ++c)
            s += QStringLiteral("[LIFT %1 %2]\r\nNEURONID=%3\r\nSTARTFLOOR=%4\r\nSPEED=2500\r\nEVENTRATE=0\r\n")
                     .arg(k)
                     .arg(QChar('A' + c))
                     .arg(benchNeuronId(k, c))
                     .arg((k + c) % floors)
                     .toLatin1();
    }
    return s;
}

QByteArray BenchCampus::campusXml() const
{
    QByteArray x =
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n<CAMPUS created=\"bench\">\r\n";
    for (int k = 1; k <= couplers; ++k) {
        x +=
            QStringLiteral(
                "  <GROUP NeuronId=\"%1\" KOB=\"%2\" GroupMembers=\"%3\" KOFloor=\"%4\" FriendlyName=\"Group %2\">\r\n")
                .arg(benchNeuronId(k, 16))
                .arg(k)
                .arg(liftsPerGroup)
                .arg(floors - 1)
                .toLatin1();
        for (int c = 0; c < liftsPerGroup; ++c)
            x +=
                QStringLiteral("    <GROUPLIFT NeuronId=\"%1\" KOB=\"%2\" VKT-Nr=\"%3\" DoorCount=\"1\" KOFloor=\"%4\" "
                               "GroupOffset=\"0\" FriendlyName=\"VKT-%5\" />\r\n")
                    .arg(benchNeuronId(k, c))
                    .arg(k)
                    .arg(c)
                    .arg(floors - 1)
                    .arg(QChar('A' + c))
                    .toLatin1();
        x += "  </GROUP>\r\n";
    }
    return x + "</CAMPUS>\r\n";
}

QList<int> BenchCampus::liftIds() const
{
    QList<int> ids;
    for (int k = 1; k <= couplers; ++k) {
        for (int c = 0; c < liftsPerGroup; ++c)
            ids << k * 256 + c;
    }
    return ids;
}

void BenchCampus::writeServerFiles(const QString& appData, quint16 port, double speed) const
{
    const QString settings = appData + QStringLiteral("/Brightmoor/Zarn-Server");
    // The per-port folder must exist before campus.xml is written into it, or benchWriteFile would
    // end the process.
    QDir().mkpath(settings + QStringLiteral("/tmp/%1").arg(port));
    QDir().mkpath(appData + QStringLiteral("/run"));
    benchWriteFile(settings + QStringLiteral("/bench.ini"), scenario());
    benchWriteFile(settings + QStringLiteral("/tmp/%1/campus.xml").arg(port), campusXml());
    benchWriteFile(
        settings + QStringLiteral("/buscore.ini"),
        QStringLiteral("[SIMULATION]\r\nSCENARIO=bench.ini\r\nSPEED=%1\r\nSEED=1\r\n").arg(speed).toLatin1());
    benchWriteFile(
        settings + QStringLiteral("/ZarnServer.ini"),
        QStringLiteral("[DEFAULT]\r\nDB=\r\nFORCE_KERNEL_UDP_DEBUG=0\r\nSTARTOPC=0\r\n[PORT_%1]\r\nCOMPORT=0\r\n")
            .arg(port)
            .toLatin1());
}

QProcessEnvironment benchServerEnvironment(const QString& appData)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("COMMON_APPDATA"), appData);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), appData + QStringLiteral("/run"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}
