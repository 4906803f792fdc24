// The server debugger end to end: the client program started in the test
// process on a project of the demo campus, the real ZarnServer with the
// stand-in bus behind it, and a relay between them that shows the lines both
// ways.
#include <memory>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"
#include "client/forms/debugger/DebugFilterPage.h"
#include "client/forms/debugger/DebugModemLogPage.h"
#include "client/forms/debugger/DebugServerLogPage.h"
#include "client/forms/debugger/TfrmDebug.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/MessageBoxes.h"
#include "tests/support/Screenshots.h"
#include "tests/support/TestDatabase.h"

using namespace client;

class tst_SkyvaneDebugServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void followsTheServersLog();
    void closingLeavesAnotherClientsLog_data();
    void closingLeavesAnotherClientsLog();

private:
    qsizetype sent(const QByteArray& line, qsizetype from = 0) const;
    bool logHas(const TfrmDebug* debug, const QString& text) const;

    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
    QString m_modemLog;
};

void tst_SkyvaneDebugServer::initTestCase()
{
    // The server waits long for a database it cannot open: it gets one.
    m_database = std::make_unique<TestDatabase>();
    QVERIFY(m_database->isValid());
    m_server = std::make_unique<DemoCampusServer>();
    m_modemLog = m_server->settingsFolder() + QStringLiteral("/modem.log");
    SkyvaneFixture::write(m_modemLog, "0049 89 123456789,14.12.26 10:00:00,14.12.26 10:05:00,00:05:00\r\n");
    m_server->writeDemoIni({QStringLiteral("MODEMLOG_FILE=") + m_modemLog}, m_database->path());
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus(60000));
    m_campusXml = m_server->campusXml();
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_SkyvaneDebugServer::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
    m_database.reset();
}

qsizetype tst_SkyvaneDebugServer::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

bool tst_SkyvaneDebugServer::logHas(const TfrmDebug* debug, const QString& text) const
{
    for (const QString& line : debug->ServerLogPage()->Lines()) {
        if (line.contains(text))
            return true;
    }
    return false;
}

void tst_SkyvaneDebugServer::followsTheServersLog()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_tap->port(),
                              .settings = {QStringLiteral("SCREEN_WIDTH=1000"), QStringLiteral("SCREEN_HEIGHT=700")}});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    auto closeForm = qScopeGuard([form] { form->close(); });
    TfrmDebug* debug = fixture.program()->frmDebug();
    emit form->debugWindowRequested();
    QVERIFY(debug->isVisible());

    // A controller's debug output reaches the debugger with its text.
    form->Monitor()->DebugPress(257, 0x41);
    QTRY_VERIFY_WITH_TIMEOUT(logHas(debug, QStringLiteral("KEY $41 ?")), 30000);

    // The server's log streams while the switch is on; its statistics come as log lines.
    const qsizetype before = m_tap->fromClient.size();
    debug->TBXItemServerLog()->trigger();
    QTRY_VERIFY(sent("START_LOG", before) >= 0);
    debug->TBXItemGetStatistic()->trigger();
    QTRY_VERIFY(sent("STAT_LOG", before) >= 0);
    QTRY_VERIFY_WITH_TIMEOUT(logHas(debug, QStringLiteral("Statistik from        : ")), 20000);
    QVERIFY(logHas(debug, QStringLiteral("Connected Clients     : ")));

    // The filter keeps the server's own messages when asked to.
    DebugFilterPage* filter = debug->FilterPage();
    filter->cbPutGet()->setChecked(false);
    filter->btnStartFilter()->click();
    QVERIFY(filter->Memo1()->toPlainText().contains(QLatin1String("Connected Clients     : ")));
    debug->PageControl1()->setCurrentIndex(0);
    QVERIFY(!Screenshots::save(debug, QStringLiteral("debugger-server-log")).isEmpty());
    debug->PageControl1()->setCurrentIndex(1);
    QVERIFY(!Screenshots::save(debug, QStringLiteral("debugger-filter")).isEmpty());

    // The modem log: shown as the server keeps it, deleted there after Yes.
    DebugModemLogPage* modem = debug->ModemLogPage();
    debug->PageControl1()->setCurrentIndex(2);
    modem->btnGetModemLog()->click();
    QTRY_VERIFY_WITH_TIMEOUT(modem->memoModemLog()->toPlainText().startsWith(QLatin1String("0049 89 123456789,")),
                             20000);
    QVERIFY(!Screenshots::save(debug, QStringLiteral("debugger-modem-log")).isEmpty());
    {
        MessageBoxes boxes(QMessageBox::Yes);
        modem->btnDeleteModemLog()->click();
        QCOMPARE(boxes.texts, QStringList{QStringLiteral(" Really delete the Modemlog on ZarnServer ?")});
    }
    QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(m_modemLog), 20000);

    // Hiding the window ends the stream.
    const qsizetype beforeHide = m_tap->fromClient.size();
    debug->close();
    QTRY_VERIFY(sent("STOP_LOG", beforeHide) >= 0);
    QVERIFY(!debug->TBXItemServerLog()->isChecked());
}

void tst_SkyvaneDebugServer::closingLeavesAnotherClientsLog_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("switchedOnHere");
    // Rights without "Settings" (2).
    const QString withoutSettings = QStringLiteral("FFFFFFFD");
    QTest::newRow("user without the right") << withoutSettings << false;
    QTest::newRow("user with the right, the log another client's") << QStringLiteral("FFFFFFFF") << false;
    QTest::newRow("switched on here, the right lost since") << QStringLiteral("FFFFFFFF") << true;
}

// The server's log switch is one for all its clients: a debugger closed here
// must not end the log another client asked for.
void tst_SkyvaneDebugServer::closingLeavesAnotherClientsLog()
{
    QFETCH(QString, flag);
    QFETCH(bool, switchedOnHere);
    LineClient other;
    QVERIFY(other.connectTo(m_server->port));
    other.sendLine("START_LOG");
    other.sendLine("STAT_LOG");
    QTRY_VERIFY_WITH_TIMEOUT(other.hasServerMessage(QStringLiteral("Statistik from        : ")), 20000);

    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml, {.port = m_tap->port(), .settings = {QStringLiteral("Flag=") + flag}});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    auto closeForm = qScopeGuard([form] { form->close(); });
    TfrmDebug* debug = fixture.program()->frmDebug();
    emit form->debugWindowRequested();
    QVERIFY(debug->isVisible());
    QCOMPARE(debug->TBXItemServerLog()->isVisible(), HasRight(UserRight::Settings));
    if (switchedOnHere) {
        const qsizetype before = m_tap->fromClient.size();
        debug->TBXItemServerLog()->trigger();
        QTRY_VERIFY(sent("START_LOG", before) >= 0);
        Rights &= ~quint32(UserRight::Settings);
        ApplyRights();
    }

    const qsizetype beforeClose = m_tap->fromClient.size();
    debug->close();
    QVERIFY(!debug->TBXItemServerLog()->isChecked());
    // A line sent after the close comes after anything the close sent.
    form->Monitor()->Refresh(257);
    QTRY_VERIFY(sent("257 MON REFRESH", beforeClose) >= 0);
    QCOMPARE(sent("STOP_LOG", beforeClose), -1);
    other.lines.clear();
    other.sendLine("STAT_LOG");
    QTRY_VERIFY_WITH_TIMEOUT(other.hasServerMessage(QStringLiteral("Statistik from        : ")), 20000);
}

QTEST_MAIN(tst_SkyvaneDebugServer)
#include "tst_SkyvaneDebugServer.moc"
