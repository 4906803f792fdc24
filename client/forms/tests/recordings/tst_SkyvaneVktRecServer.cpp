// The controller recording windows end to end: the client program started in
// the test process on a project of the demo campus, the real ZarnServer with
// the stand-in bus behind it, and a relay between them that shows the lines
// both ways. A recording with every filter runs in lift 257 while a call makes
// it travel, is stopped, fetched through the controller file window, listed,
// drawn, and converted.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include "client/forms/SkyvaneProgram.h"
#include "client/forms/TMainForm.h"
#include "client/forms/recordings/TfrmVktRec.h"
#include "client/forms/recordings/TfrmVktRecDetail.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorTree.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

constexpr int Lift = 257;

QByteArrayList recLines(const QByteArrayList& lines)
{
    QByteArrayList rec;
    for (const QByteArray& line : lines) {
        if (line.contains("REC"))
            rec << line;
    }
    return rec;
}

} // namespace

class tst_SkyvaneVktRecServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordFetchDrawConvert();
    void stateUnknownWhileTheLinkIsDown();

private:
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<SkyvaneFixture> m_fixture;
    TMainForm* m_form = nullptr;
};

void tst_SkyvaneVktRecServer::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus(60000));
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_fixture = std::make_unique<SkyvaneFixture>();
    m_fixture->writeDemoProject(m_server->campusXml(),
                                {.port = m_tap->port(),
                                 .settings = {QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")},
                                 .general = {}});
    m_form = m_fixture->start();
    QVERIFY(m_form);
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
}

void tst_SkyvaneVktRecServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_fixture.reset();
    m_tap.reset();
    m_server.reset();
}

qsizetype tst_SkyvaneVktRecServer::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

void tst_SkyvaneVktRecServer::recordFetchDrawConvert()
{
    // The server reports the recording state of the lifts the client monitors: the focused one.
    m_form->ElevatorTree()->SetFocusedNode(m_form->ElevatorTree()->FindLiftNode(Lift));
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_tap->fromClient.cbegin(), m_tap->fromClient.cend(),
                                         [](const QByteArray& line) { return line.startsWith("257 MON START"); }),
                             20000);
    TfrmVktRec* rec = m_fixture->program()->frmVktRec();
    rec->ShowLift(Lift);
    QVERIFY(rec->isVisible());
    QCOMPARE(rec->CurrentLLI(), Lift);
    rec->cbDetail()->setChecked(true);
    rec->cbDriveCurve()->setChecked(true);
    rec->cbStatistic()->setChecked(true);
    rec->btnStart()->click();
    QTRY_VERIFY(sent("257 REC START 58111") >= 0);
    // The timer asks for the state: active, with its fill level.
    (void)QTest::qWaitFor([rec] { return rec->pnlState()->text().startsWith(QLatin1String("Recording Active ( ")); },
                          20000);
    QVERIFY2(rec->pnlState()->text().startsWith(QLatin1String("Recording Active ( ")),
             (rec->pnlState()->text().toUtf8() + '\n' + recLines(m_tap->fromServer).join('\n') + '\n' +
              recLines(m_tap->fromClient).join('\n'))
                 .constData());
    QVERIFY(rec->pnlState()->text().endsWith(QLatin1String(" % used )")));

    // A car call to the top and back makes the lift travel, open and close its doors.
    LineClient caller;
    QVERIFY(caller.connectTo(m_server->port));
    caller.sendLine("257 CALLI 3 A STOP");
    // Let the trip happen: the recording grows with it.
    const auto percent = [rec] {
        const QString text = rec->pnlState()->text();
        return text.section(QLatin1String("( "), 1).section(QLatin1Char(' '), 0, 0).toInt();
    };
    const int startPercent = percent();
    QTRY_VERIFY_WITH_TIMEOUT(percent() > startPercent, 60000);
    caller.sendLine("257 CALLI 0 A STOP");
    QVERIFY(!Screenshots::save(rec, QStringLiteral("vktrec-e2e-active")).isEmpty());

    rec->btnStop()->click();
    QTRY_VERIFY(sent("257 REC STOP") >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(rec->pnlState()->text().startsWith(QLatin1String("Recording Stopped ( ")), 20000);

    rec->btnGetFile()->click();
    QTRY_VERIFY(sent("257 FILEGET 4098 0 0") >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(rec->Files().size(), 1, 120000);
    QVERIFY(QFileInfo(rec->Files().first()).fileName().startsWith(QLatin1String("rec_0101_")));
    QVERIFY(!Screenshots::save(rec, QStringLiteral("vktrec-e2e-listed")).isEmpty());

    // Drawn with its debug text.
    rec->TBXItemOpenFileChartText()->trigger();
    TfrmVktRecDetail* detail = m_fixture->program()->frmVktRecDetail();
    QVERIFY(detail->isVisible());
    QVERIFY(detail->Velocity()->count() > 0);
    QVERIFY(detail->Position()->count() > 0);
    const QString text = detail->RichEdit1()->toPlainText();
    QVERIFY(text.contains(QLatin1String("STATS-CAR FLOOR=")));
    QVERIFY(text.contains(QLatin1String("STATS-DOOR A=")));
    QVERIFY(text.contains(QLatin1String("STATS-IDR")));
    detail->resize(900, 560);
    QVERIFY(!Screenshots::save(detail, QStringLiteral("vktrec-e2e-curve")).isEmpty());

    // Converted: its rows hold the statistic records (kind 20, hex 14).
    rec->TBXItemOpenFileRecorderConvert()->trigger();
    QCOMPARE(detail->cbRecordingKob()->currentText(), QStringLiteral("1"));
    QCOMPARE(detail->cbRecordingVkt()->currentText(), QStringLiteral("B"));
    const QString output = detail->OutputFile()->text();
    MessageBoxes boxes(QMessageBox::No);
    detail->btnOK()->click();
    QCOMPARE(boxes.texts, QStringList{QStringLiteral(" Do you want to playback this Recording now ?")});
    const QList<QByteArray> rows = SkyvaneFixture::read(output).split('\n');
    const qsizetype stats = std::count_if(
        rows.cbegin(), rows.cend(), [](const QByteArray& row) { return row.contains("\",\"257\",\"MSG_VKTREC 14"); });
    QVERIFY2(stats > 0, rows.value(0).constData());
}

void tst_SkyvaneVktRecServer::stateUnknownWhileTheLinkIsDown()
{
    TfrmVktRec* rec = m_fixture->program()->frmVktRec();
    rec->ShowLift(Lift);
    rec->btnStart()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rec->pnlState()->text().startsWith(QLatin1String("Recording Active ( ")), 20000);

    // Without the link the controller may stop or start unseen: the red is not kept.
    m_tap->cut();
    // Whatever fails below, the next case finds the server reachable.
    const auto reachable = qScopeGuard([this] { m_tap->resume(); });
    QTRY_VERIFY(!m_form->Project()->Ready());
    QTRY_COMPARE(rec->pnlState()->text(), QStringLiteral("UNKNOWN"));
    QVERIFY(rec->pnlState()->palette().color(QPalette::Window) != QColor(Qt::red));
    QVERIFY(!Screenshots::save(rec, QStringLiteral("vktrec-link-down")).isEmpty());

    // The next status reply after the reconnect tells it again.
    QVERIFY(m_tap->resume());
    // The reconnect timer's next tick.
    m_form->Project()->MonitorModul()->Connect();
    QTRY_VERIFY_WITH_TIMEOUT(m_form->Project()->Ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(rec->pnlState()->text().startsWith(QLatin1String("Recording Active ( ")), 20000);
    rec->btnStop()->click();
    QTRY_VERIFY_WITH_TIMEOUT(rec->pnlState()->text().startsWith(QLatin1String("Recording Stopped ( ")), 20000);
}

QTEST_MAIN(tst_SkyvaneVktRecServer)
#include "tst_SkyvaneVktRecServer.moc"
