// End to end: the real ZarnServer on the stand-in bus kernel's demo campus, the
// client's link with its parser, and a lift picture that follows a simulated
// lift: single lift 512 (eight floors "E" .. "7"), or a member of group 1 that
// starts above the group's lowest floor.
#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/MonitorLink.h"
#include "tests/support/ServerProcess.h"

using namespace client;

class tst_ParserServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pictureFollowsTheLift();
    void groupLiftShowsTheGroupsFloor();

private:
    // The server on the demo campus, or on what the extra simulation keys name.
    void startServer(const QStringList& simulation = {});

    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
};

void tst_ParserServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    InitStatusTexts();
}

void tst_ParserServer::cleanup()
{
    if (m_server && QTest::currentTestFailed()) {
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
        qWarning().noquote() << "Lines worked:\n"
                             << pictureLog().mid(qMax<qsizetype>(0, pictureLog().size() - 60)).join('\n');
    }
    m_server.reset();
    pictureLog().clear();
}

void tst_ParserServer::startServer(const QStringList& simulation)
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni();
    m_server->writeBuscoreIni(simulation);
    QVERIFY(m_server->startListening());
}

void tst_ParserServer::pictureFollowsTheLift()
{
    startServer();
    if (QTest::currentTestFailed())
        return;

    const std::unique_ptr<TMonitorModul> link = MonitorLink::open(m_server->port);
    QVERIFY(MonitorLink::waitReady(*link));

    TestElevatorImage lift("L512", 512, TLiftType::ltSingleLift);
    QStringList positions;
    for (int floor = 0; floor < 8; ++floor)
        positions << QString::number(floor * 3300);
    lift.SetRealPosFloor(positions);
    const QStringList names{"E", "1", "2", "3", "4", "5", "6", "7"};
    lift.SetFloorText(0, names);
    TestContainer view;
    view.pictures = {&lift};

    QList<TDirection> directions;
    QList<int> floors;
    QList<int> positionsSeen;
    bool doorOpened = false;
    QString indicatorOnArrival;
    QObject::connect(&lift, &TMonitorImage::stateChanged, &lift, [&] {
        if (directions.isEmpty() || directions.last() != lift.Direction())
            directions << lift.Direction();
        if (floors.isEmpty() || floors.last() != lift.Floor())
            floors << lift.Floor();
        if (positionsSeen.isEmpty() || positionsSeen.last() != lift.RealPos())
            positionsSeen << lift.RealPos();
    });

    link->StartMonitoring(&view);
    QVERIFY(!lift.Enabled());
    // The lift answers: alive, with its mode, its floor and its doors.
    QTRY_VERIFY_WITH_TIMEOUT(lift.Enabled(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!lift.GetStatusText().isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pictureLog().contains("L512.SetFloor(" + QString::number(lift.Floor()) + ")"), 30000);

    // A car call three floors away lights its button, the lift travels there and
    // opens its door, and the button goes out.
    const int target = (lift.Floor() + 3) % 8;
    QVERIFY(link->PlaceCall(&lift, target, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(lift.buttonActive(target, 0, TButtonType::btIDR), 30000);
    QObject::connect(&lift, &TMonitorImage::stateChanged, &lift, [&] {
        if (!doorOpened && lift.Floor() == target && lift.CabinState().testFlag(TCabinState::csOpenDoorA)) {
            doorOpened = true;
            indicatorOnArrival = lift.EAZText();
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(doorOpened, 120000);
    QTRY_VERIFY_WITH_TIMEOUT(!lift.buttonActive(target, 0, TButtonType::btIDR), 60000);
    QCOMPARE(indicatorOnArrival, names[target]);
    QVERIFY(directions.contains(TDirection::dtUp) || directions.contains(TDirection::dtDown));
    QVERIFY(floors.size() >= 2);
    QVERIFY(positionsSeen.size() >= 2);
    QVERIFY(lift.Enabled());
}

void tst_ParserServer::groupLiftShowsTheGroupsFloor()
{
    // Lift B of group 1 serves the group's floors from the third ("1") up and
    // counts its own from there. It never fails here, so no rescue drive takes
    // its call away (the first value of a key is the one that counts).
    const QString scenario = m_appData.filePath(QStringLiteral("offset.ini"));
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"[LIFT 1 B]", "[LIFT 1 B]\r\nOFFSET=2\r\nFAULTRATE=0"}}));

    startServer({QStringLiteral("SCENARIO=") + scenario});
    if (QTest::currentTestFailed())
        return;

    const std::unique_ptr<TMonitorModul> link = MonitorLink::open(m_server->port);
    QVERIFY(MonitorLink::waitReady(*link));

    // The picture of lift B holds the group's floors, as the client builds it.
    const QStringList names{"U1", "E", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    const QStringList positions{"0",     "4200",  "8700",  "12200", "15700", "19200",
                                "22700", "26200", "29700", "33200", "36700", "40200"};
    constexpr int offset = 2;
    TestElevatorImage lift("L257", 257, TLiftType::ltGroupLift);
    lift.SetFloorText(0, names);
    lift.SetRealPosFloor(positions);
    lift.SetGrpOffs(offset);
    lift.SetGrpOffsPos(positions[offset].toInt());
    TestContainer view;
    view.pictures = {&lift};

    link->StartMonitoring(&view);
    QTRY_VERIFY_WITH_TIMEOUT(!pictureLog().filter(QStringLiteral("L257.SetFloor(")).isEmpty(), 30000);
    QVERIFY2(lift.Floor() >= offset && lift.Floor() < names.size(), qPrintable(QString::number(lift.Floor())));

    // A car call three floors away; the picture's floor and name when the car
    // stands there with its door open. The position tells the arrival apart
    // from the floor under test.
    const int target = lift.Floor() + 3 < names.size() ? lift.Floor() + 3 : lift.Floor() - 3;
    const int targetPos = positions[target].toInt();
    bool arrived = false;
    int floorOnArrival = -1;
    QString indicatorOnArrival;
    QObject::connect(&lift, &TMonitorImage::stateChanged, &lift, [&] {
        if (!arrived && lift.RealPos() == targetPos && lift.CabinState().testFlag(TCabinState::csOpenDoorA)) {
            arrived = true;
            floorOnArrival = lift.Floor();
            indicatorOnArrival = lift.EAZText();
        }
    });
    QVERIFY(link->PlaceCall(&lift, target, 0, 0));
    QTRY_VERIFY_WITH_TIMEOUT(arrived, 120000);
    QCOMPARE(floorOnArrival, target);
    QCOMPARE(indicatorOnArrival, names[target]);
}

QTEST_MAIN(tst_ParserServer)
#include "tst_ParserServer.moc"
