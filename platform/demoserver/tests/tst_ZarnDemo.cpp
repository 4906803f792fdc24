// The demo server as the client meets it: started by the client's local start
// for a project on the demo port, loaded and played through the client's
// commands; and its answers to single requests, in-process.
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/MonitorPictures.h"
#include "client/core/SkyvaneSettings.h"
#include "client/core/connection/TMonitorModul.h"
#include "platform/demoserver/DemoServer.h"
#include "shared/ProtocolLine.h"
#include "tests/support/LineClient.h"
#include "tests/support/FreePort.h"

using namespace demoserver;

using namespace client;

namespace {

// Same data file as the campus tests.
const QString CampusFile = QStringLiteral(DEMO_TEST_DATA "/campus.xml");

// Implements the image and control interfaces with empty setters. StartMonitoring gets from it
// only an id, a kind and a lift type, which decide the subscription it sends.
class Picture : public QObject,
                public AbstractMonitorImage,
                public AbstractElevatorControl,
                public AbstractEscalatorControl
{
public:
    Picture(Kind kind, int id, TLiftType type) : m_kind(kind), m_id(id), m_type(type) {}
    bool escalator() const { return m_kind == Kind::EscalatorImage; }
    Kind imageKind() const override { return m_kind; }
    QObject* imageObject() override { return this; }
    AbstractElevatorControl* elevatorControl() override { return escalator() ? nullptr : this; }
    AbstractEscalatorControl* escalatorControl() override { return escalator() ? this : nullptr; }
    TMonitorObject* MonitorObject() const override { return m_object; }
    void SetMonitorObject(TMonitorObject* object) override { m_object = object; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    void SetExtendedState(TExtendedState) override {}
    void SetStatus(TColor32, TColor, const QString&) override {}
    QString GetStatusText() const override { return {}; }
    void SetStatusText(const QString&) override {}
    int LiftID() const override { return m_id; }
    TLiftType LiftType() const override { return m_type; }
    int GrpOffs() const override { return 0; }
    int GrpOffsPos() const override { return 0; }
    TSikStates SikState() const override { return 0; }
    void SetSikState(TSikStates) override {}
    void SetRealPos(int) override {}
    void SetDirection(TDirection) override {}
    void SetDirectionEAZ(TDirection) override {}
    void SetFloor(int) override {}
    void BlinkTick(int) override {}
    int EscalatorID() const override { return m_id; }
    void SetEscalatorStatus(TEscalatorStatus) override {}
    void SetEscalatorDrive(TEscalatorDrive) override {}

private:
    Kind m_kind;
    int m_id;
    TLiftType m_type;
    TMonitorObject* m_object = nullptr;
};

// A flat container of the pictures with no nested containers.
class View : public AbstractImageContainer
{
public:
    QList<AbstractMonitorImage*> monitorImages() override { return pictures; }
    QList<AbstractImageContainer*> nestedContainers() override { return {}; }
    QList<AbstractMonitorImage*> pictures;
};

// Binding succeeds only while no process holds the port.
bool portFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, port);
}

} // namespace

class tst_ZarnDemo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void clientStartsAndPlaysTheDemo();
    void answersCampusRequestAndSubscriptions();
    void badLoadKeepsServing();
    void overLongLineClosesClient();
    void refusesSecondInstanceOnPort();

private:
    QTemporaryDir m_appData;
};

void tst_ZarnDemo::initTestCase()
{
    QVERIFY(m_appData.isValid());
    // Set before any settings path is taken, so the settings file written below lands in a
    // temporary folder.
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    // ZARN_DEMO_PATH is the built demo program's path, set at build time.
    QVERIFY(QFile::exists(ZARN_DEMO_PATH));
}

void tst_ZarnDemo::clientStartsAndPlaysTheDemo()
{
    const quint16 port = FreePort::tcp();
    QVERIFY(port);
    QVERIFY(QDir().mkpath(SkyvaneSettings::folder()));
    {
        QFile ini(SkyvaneSettings::path());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // The client reads the demo port and the command line to start. TICK_50 speeds up play,
        // and AUTOQUIT makes the process end with the link, which the final portFree check waits
        // for.
        ini.write("[DEMOSERVER]\r\nPORT=" + QByteArray::number(port) +
                  "\r\nSTARTBEFORE=\"" ZARN_DEMO_PATH "\" TICK_50 AUTOQUIT\r\n");
    }
    // The project folder has a blank in its name; the whole rest of the line is
    // the file name.
    QTemporaryDir projects;
    QVERIFY(QDir().mkpath(projects.filePath("My Project")));
    const QString campus = projects.filePath("My Project/campus.xml");
    QVERIFY(QFile::copy(CampusFile, campus));

    QByteArrayList received;
    auto link = std::make_unique<TMonitorModul>("127.0.0.1", QString::number(port), 0, port, TMonitorStateEvent(), 1);
    link->SetLineHandler([&](TMonitorModul*, const QByteArray& line) { received.append(line); });
    // The link must take the configured port as the demo port.
    QVERIFY(link->IsDemoServer());
    // The client does not wait for the program it started; the reconnect finds it.
    QTRY_VERIFY_WITH_TIMEOUT(link->State().testFlag(TMonitorState::msReady), 15000);

    // The path holds a blank, which only works because the server takes the rest of the line.
    QVERIFY(link->DemoLoadXml(campus));
    QVERIFY(link->DemoStart());
    Picture group(AbstractMonitorImage::Kind::ElevatorImage, 528, TLiftType::ltGroupController);
    Picture single(AbstractMonitorImage::Kind::ElevatorImage, 771, TLiftType::ltSingleLift);
    Picture escalator(AbstractMonitorImage::Kind::EscalatorImage, 1024, TLiftType::ltSingleLift);
    View view;
    view.pictures = {&group, &single, &escalator};
    link->StartMonitoring(&view);
    // The campus subscription brings the BRIEF line checked below.
    QVERIFY(link->StartRecvBrief());

    QTRY_VERIFY(received.contains("512 MON ALIVE"));
    QTRY_VERIFY(received.contains("528 MON GROUPMODE 0"));
    QTRY_VERIFY(received.contains("771 MON ALIVE"));
    QTRY_VERIFY(received.contains("1024 MON ESCALATOR OK DRIVE UP"));
    // 513's campus line carries its group offset, unlike single lift 771.
    QTRY_VERIFY(received.contains("CAMPUS BRIEF 01A2B3C4D5F1 513 0 1 2"));

    // A car call lights at once; the played lifts travel.
    QVERIFY(link->PlaceCall(&single, 2, 0, 0));
    // The lamp lights at once, before any step.
    QTRY_VERIFY(received.contains("771 MON CALLI 2 A ON"));
    // With 50 ms steps the single lift reaches floor 2 well within the limit.
    QTRY_VERIFY_WITH_TIMEOUT(received.contains("771 MON FLOOR 2"), 20000);

    // After CAMPUSSCAN STOP the campus lines stop until the next subscription.
    QVERIFY(link->StopCampusScan());
    // Refresh resends 771's state; its second ALIVE marks the point from which no CAMPUS line may
    // follow.
    QVERIFY(link->Refresh(771));
    QTRY_VERIFY(received.count("771 MON ALIVE") == 2);
    const qsizetype marker = received.lastIndexOf("771 MON ALIVE");
    // At least 40 lines must pass, so a missing campus line shows that they stopped.
    QTRY_VERIFY(received.size() > marker + 40);
    for (qsizetype i = marker; i < received.size(); ++i)
        QVERIFY2(!received[i].startsWith("CAMPUS"), received[i].constData());
    QVERIFY(link->StartRecvBrief());
    // After subscribing again, the escalator's campus line arrives, either OK or failed, depending
    // on the play.
    QTRY_VERIFY(received.lastIndexOf("CAMPUS ESCALATOR 1024 OK DRIVE UP") > marker ||
                received.lastIndexOf("CAMPUS ESCALATOR 1024 FAIL STOP") > marker);

    // Closing the project stops the demo; the demo server leaves with its last client.
    QVERIFY(link->DemoStop());
    // Dropping the link disconnects the last client.
    link.reset();
    // The port frees only when the AUTOQUIT process has exited.
    QTRY_VERIFY_WITH_TIMEOUT(portFree(port), 10000);
}

void tst_ZarnDemo::answersCampusRequestAndSubscriptions()
{
    DemoServer server(20);
    // Port 0: the system picks a free port, read back with port().
    QVERIFY(server.listen(0));
    LineClient peer;
    QVERIFY(peer.connectTo(server.port()));

    // Nothing is loaded yet: the request finds no campus.
    peer.sendLine("CAMPUS GETXML");
    // The first GETXML came before the load and must get no answer, so exactly one line arrives.
    peer.sendLine("DEMO LOADXML " + CampusFile.toUtf8());
    peer.sendLine("CAMPUS GETXML");
    QTRY_COMPARE(peer.lines.size(), 1);
    QFile file(CampusFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(peer.lines[0], QString::fromLatin1("FILE CAMPUS.XML " + file.readAll().toHex().toUpper()));
    peer.lines.clear();

    // Not playing: a subscription gets the state at once and then nothing more.
    peer.sendLine("529 MON START"); // lift 513 with the group bit
    // Keypad subscriptions are ignored, as is the unreadable lli "x" below.
    peer.sendLine("2 MON KEYPAD START");
    peer.sendLine("x MON START");
    peer.sendLine("528 MON GROUP START");
    QTRY_VERIFY(peer.lines.contains("528 MON CALLA 0 A DOWN ALLOFF"));
    // 529 and 513 name the same lift, and the keypad and "x" requests added nothing before it.
    QCOMPARE(peer.lines.first(), QStringLiteral("513 MON ALIVE"));
    QVERIFY(!server.isPlaying());

    peer.lines.clear();
    peer.sendLine("528 CALLA 3 A UP");
    // Lift floor 1 comes back as floor 2, the group's numbering with 513's offset of 1.
    peer.sendLine("513 CALLI 1 A");
    // Both lamps arrive because the peer subscribed to 513 and 528.
    QTRY_COMPARE(peer.lines, QStringList({"528 MON CALLA 3 A UP ON", "513 MON CALLI 2 A ON"}));

    peer.lines.clear();
    peer.sendLine("DEMO START");
    QTRY_VERIFY(server.isPlaying());
    // Once playing, the subscriptions get step lines.
    QTRY_VERIFY(peer.lines.size() > 10);
    peer.sendLine("DEMO STOP");
    QTRY_VERIFY(!server.isPlaying());
}

void tst_ZarnDemo::badLoadKeepsServing()
{
    DemoServer server(20);
    QVERIFY(server.listen(0));
    LineClient peer;
    QVERIFY(peer.connectTo(server.port()));
    // A failed load is only logged; the client stays connected.
    peer.sendLine("DEMO LOADXML /no/such/campus.xml");
    peer.sendLine("CAMPUS START_RECV_BRIEF");
    peer.sendLine("DEMO LOADXML " + CampusFile.toUtf8());
    // The later good load sends campus state to the campus subscriber.
    QTRY_VERIFY(peer.lines.contains("CAMPUS ALIVE  1024"));
    QVERIFY(server.campus().isLoaded());
}

void tst_ZarnDemo::overLongLineClosesClient()
{
    DemoServer server(20);
    QVERIFY(server.listen(0));
    LineClient peer;
    QVERIFY(peer.connectTo(server.port()));
    QTRY_COMPARE(server.clientCount(), 1);
    // One byte over the limit and no line end: the framer refuses it.
    peer.socket.write(QByteArray(LineFramer::DefaultMaxLineLength + 1, 'A'));
    QTRY_VERIFY_WITH_TIMEOUT(peer.socket.state() == QAbstractSocket::UnconnectedState, 20000);
    // The server drops the client once its socket reports disconnected.
    QTRY_COMPARE(server.clientCount(), 0);
}

void tst_ZarnDemo::refusesSecondInstanceOnPort()
{
    DemoServer server(20);
    QVERIFY(server.listen(0));
    QProcess second;
    // The port is taken, so the program must fail to listen and exit with 1.
    second.start(ZARN_DEMO_PATH, {"PORT_" + QString::number(server.port())});
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitCode(), 1);
    QVERIFY(second.readAllStandardError().contains("cannot listen"));

    QProcess bad;
    // The digit check refuses the port word, so the program exits with 1.
    bad.start(ZARN_DEMO_PATH, {"PORT_12;x"});
    QVERIFY(bad.waitForFinished(10000));
    QCOMPARE(bad.exitCode(), 1);
}

QTEST_GUILESS_MAIN(tst_ZarnDemo)
#include "tst_ZarnDemo.moc"
