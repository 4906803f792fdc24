// End to end: the client's failure lists on the real ZarnServer with its
// database, over a stand-in campus whose single lift raises a critical event
// now and then and whose escalator fails and is repaired. Both programs open
// the same database, the server to store the events, the client to name them.
#include <memory>

#include <QtTest>

#include "client/core/database/TEleDB.h"
#include "client/forms/alarms/AlarmSound.h"
#include "client/core/TCriticalEventListModel.h"
#include "client/forms/alarms/TFailureListModel.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

namespace {

// Lift 512 draws its events from the one critical event 11; the escalator 1024
// fails about every ten seconds and is repaired after four.
const char* const Scenario = R"([CAMPUS]
CYCLE=2
EVENTS=11

[LIFT 2 A]
NEURONID=0200B4C5E601
FLOORS=4
ANLAGE=Annex
EVENTRATE=900

[ESCALATOR 4]
ANLAGE=Mall
DIRECTION=UP
FAILRATE=360
REPAIR=4
)";

void writeLines(const QString& path, const QStringList& lines)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

} // namespace

class tst_SkyvaneAlarmsServer : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void eventsAndEscalatorFailures();

private:
    std::unique_ptr<DemoCampusServer> m_server;
};

void tst_SkyvaneAlarmsServer::cleanup()
{
    if (m_server) {
        m_server->showOutputIfFailed();
        m_server->stop(10000);
    }
    m_server.reset();
}

void tst_SkyvaneAlarmsServer::eventsAndEscalatorFailures()
{
    TestDatabase db;
    QVERIFY(db.isValid());
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni({}, db.path());
    writeLines(m_server->settingsFolder() + QStringLiteral("/scenario.ini"),
               QString::fromLatin1(Scenario).split(QLatin1Char('\n')));
    m_server->writeSimulation(2, QStringLiteral("scenario.ini"));
    QVERIFY(m_server->startWithCampus(60000));

    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Campus"),
                           QStringLiteral("DB=") + db.path(), QStringLiteral("AlarmWav=alarm.wav"),
                           QStringLiteral("AlarmSoundLoop=1"), QStringLiteral("AutoDeleteCritEvents=0"),
                           QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700"),
                           QStringLiteral("DEVICETREE_WIDTH=320")});
    QVERIFY(QFile::copy(QStringLiteral(ZARN_ALARM_WAV), SkyvaneSettings::folder() + QStringLiteral("/alarm.wav")));
    fixture.writeProject(QStringLiteral("Campus"),
                         "[GENERAL]\r\nProjectName=Campus\r\nViewTextRoot=Views\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\n"
                         "PORT=" +
                             QByteArray::number(m_server->port) + "\r\nDB-CONNECTION=" + db.path().toLocal8Bit() +
                             "\r\n",
                         m_server->campusXml());
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QVERIFY(EleDB && EleDB->Connected());
    form->ElevatorTree()->SetFocusedNode(form->ElevatorTree()->FindLiftNode(512));
    const QString annex = TElevatorTree::NodeText(form->ElevatorTree()->FindLiftNode(512));
    const QString mall = TElevatorTree::NodeText(form->ElevatorTree()->FindLiftNode(1024));

    // The lift's event, stored by the server, is listed with the database's text.
    const TCriticalEventListModel* events = form->CriticalEventList();
    QTRY_VERIFY_WITH_TIMEOUT(events->rowCount() > 0, 60000);
    const TCriticalEventRow first = events->Rows().first();
    QCOMPARE(first.Lli, 512);
    QCOMPARE(first.LiftName, annex);
    QCOMPARE(TCriticalEventListModel::EventText(first), QStringLiteral("Travel time exceeded [11]"));
    QVERIFY(first.EventTime.isValid());
    QVERIFY(db.count(QStringLiteral("SELECT COUNT(*) FROM EVENTLIST WHERE LLI=512 AND EVENT_ID=11")) > 0);

    // The escalator fails: its row and the alarm; the repair ends both.
    const TFailureListModel* failures = form->FailureList();
    QTRY_VERIFY_WITH_TIMEOUT(failures->FindFailureRow(1024, -1) >= 0, 120000);
    const TFailureRow failed = failures->Rows().at(failures->FindFailureRow(1024, -1));
    QCOMPARE(failed.LiftName, mall);
    QCOMPARE(failed.Text, QStringLiteral("Escalator Failure"));
    QVERIFY(form->AlarmPlayer()->Active());
    QVERIFY(!Screenshots::save(form, QStringLiteral("escalator-failure")).isEmpty());
    // The lift keeps running normally: with the escalator's row the list is empty.
    QTRY_VERIFY_WITH_TIMEOUT(failures->IsEmpty(), 60000);
    QVERIFY(!form->AlarmPlayer()->Active());
    form->close();
    QCOMPARE(fixture.exitCode, 0);
}

QTEST_MAIN(tst_SkyvaneAlarmsServer)
#include "tst_SkyvaneAlarmsServer.moc"
