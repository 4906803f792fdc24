// The lift-data refresh in the started client against the real ZarnServer on
// the stand-in bus's demo campus, through a tap that keeps the lines both ways:
// a refresh cancelled before the server answered leaves nothing behind.
#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QScopeGuard>

#include "client/core/connection/TMonitorModul.h"
#include "client/forms/projects/TfrmRefreshLiftdata.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/LineTap.h"

#include "tests/support/SkyvaneFixture.h"

using namespace client;

namespace {

constexpr int ScanTimeoutMs = 60000;

bool hasCampusFile(const QByteArrayList& lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const QByteArray& line) { return line.startsWith("FILE CAMPUS.XML "); });
}

} // namespace

class tst_RefreshLiftdataServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cancelledRefreshWritesNothing_data();
    void cancelledRefreshWritesNothing();

private:
    std::unique_ptr<DemoCampusServer> m_server;
};

void tst_RefreshLiftdataServer::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startWithCampus());
}

void tst_RefreshLiftdataServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_server.reset();
}

void tst_RefreshLiftdataServer::cancelledRefreshWritesNothing_data()
{
    QTest::addColumn<bool>("fullRescan");
    QTest::addColumn<QByteArray>("request");
    QTest::newRow("full rescan") << true << QByteArray("CAMPUS INVALIDATEXML");
    QTest::newRow("without a rescan") << false << QByteArray("CAMPUS GETXML");
}

// Before, the request stayed pending on the connection after the cancel, and
// the server's late answer was written as a stray campus.xml.new.
void tst_RefreshLiftdataServer::cancelledRefreshWritesNothing()
{
    QFETCH(bool, fullRescan);
    QFETCH(QByteArray, request);
    LineTap tap;
    QVERIFY(tap.listen(m_server->port));
    SkyvaneFixture fixture;
    DemoProject demo;
    demo.port = tap.port();
    demo.settings << QStringLiteral("ShowZarnServerConnectError=0");
    const QString folder = fixture.writeDemoProject(m_server->campusXml(), demo);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    const QByteArray campus = SkyvaneFixture::read(folder + QStringLiteral("campus.xml"));

    MessageBoxes boxes;
    TfrmRefreshLiftdata* dialog = fixture.program()->frmRefreshLiftdata();
    bool cancelled = false;
    QTimer::singleShot(0, dialog, [&] {
        const auto close = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        QVERIFY(QTest::qWaitFor([dialog] { return dialog->isVisible(); }, 5000));
        QCoreApplication::processEvents();
        dialog->cbFullRescan()->setChecked(fullRescan);
        dialog->btnOK()->click();
        // Cancelled before the answer can have been read.
        dialog->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        cancelled = !dialog->isVisible();
    });
    form->findChild<QAction*>(QStringLiteral("TBXItemRefreshLiftdata"))->trigger();
    QVERIFY(cancelled);
    QTRY_VERIFY(tap.fromClient.contains(request));

    // The server answers all the same. A line the tap adds behind the answer
    // tells when the client has worked the answer off.
    TMonitorModul* monitor = form->Project()->MonitorModul();
    QVERIFY(monitor);
    QStringList progress;
    monitor->OnReceiveProgress = [&progress](TMonitorModul*, int Kind, const QString& Text) {
        progress << QString::number(Kind) + u' ' + Text.trimmed();
    };
    QTRY_VERIFY_WITH_TIMEOUT(hasCampusFile(tap.fromServer), ScanTimeoutMs);
    tap.sendToClients("CAMPUS MSG barrier");
    QTRY_VERIFY(progress.contains(QStringLiteral("1 barrier")));
    monitor->OnReceiveProgress = nullptr;

    QVERIFY2(!progress.contains(QStringLiteral("2 ")), qPrintable(progress.join(u'|')));
    QVERIFY(!QFile::exists(folder + QLatin1String(TfrmRefreshLiftdata::IncomingFileName)));
    QCOMPARE(SkyvaneFixture::read(folder + QStringLiteral("campus.xml")), campus);
    QCOMPARE(boxes.texts, QStringList());
}

QTEST_MAIN(tst_RefreshLiftdataServer)
#include "tst_RefreshLiftdataServer.moc"
