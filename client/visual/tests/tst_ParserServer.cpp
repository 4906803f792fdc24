// End to end: the real ZarnServer on the stand-in bus kernel's demo campus, the
// client's link with its parser, and a lift picture that follows the simulated
// single lift 512 (eight floors "E" .. "7").
#include <memory>

#include <QTemporaryDir>
#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TMonitorParser.h"
#include "client/core/connection/TStatusTxt.h"
#include "tests/support/ServerProcess.h"

using namespace client;

class tst_ParserServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void pictureFollowsTheLift();

private:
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
}

void tst_ParserServer::pictureFollowsTheLift()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni();
    m_server->writeBuscoreIni();
    m_server->start();
    QTRY_VERIFY_WITH_TIMEOUT(m_server->acceptsConnections() || !m_server->isRunning(), 20000);
    QVERIFY(m_server->isRunning());

    TMonitorModul link("127.0.0.1", QString::number(m_server->port), 0, 3000, TMonitorStateEvent(), 1);
    new TMonitorParser(&link);
    QTRY_VERIFY_WITH_TIMEOUT(link.State().testFlag(TMonitorState::msReady), 10000);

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

    link.StartMonitoring(&view);
    QVERIFY(!lift.Enabled());
    // The lift answers: alive, with its mode, its floor and its doors.
    QTRY_VERIFY_WITH_TIMEOUT(lift.Enabled(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!lift.GetStatusText().isEmpty(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(pictureLog().contains("L512.SetFloor(" + QString::number(lift.Floor()) + ")"), 30000);

    // A car call three floors away lights its button, the lift travels there and
    // opens its door, and the button goes out.
    const int target = (lift.Floor() + 3) % 8;
    QVERIFY(link.PlaceCall(&lift, target, 0, 0));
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

QTEST_MAIN(tst_ParserServer)
#include "tst_ParserServer.moc"
