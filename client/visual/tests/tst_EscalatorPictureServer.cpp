// End to end: the escalator pictures on the real ZarnServer with the stand-in
// bus kernel's demo campus. Escalator 1024 ("Mall Up") is shown large and as an
// overview picture in a plain window; the large picture subscribes to it, the
// overview one lives on the campus lines. The escalator runs up with its steps
// moving, fails often in a scenario that says so and is repaired soon after,
// and falls silent in another.
#include <memory>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "TestPictures.h"
#include "client/core/connection/TStatusTxt.h"
#include "client/core/tests/FakeClientUi.h"
#include "client/core/tests/MonitorLink.h"
#include "client/visual/BalloonTooltipManager.h"
#include "client/visual/EscalatorArtwork.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TEscalatorBitmapList.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniEscalatorBitmapList.h"
#include "client/visual/TMiniEscalatorImage.h"
#include "client/visual/TTextLayer.h"
#include "client/visual/TToolWin.h"
#include "client/visual/TooltipBalloon.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

constexpr int Escalator = 1024;
constexpr QRgb Red = 0xFFFF0000u;

// The user interface as far as the link needs it: the balloons of hover tooltips.
class BalloonUi : public FakeClientUi
{
public:
    AbstractTooltipManager* TooltipManager() override { return &balloons; }
    BalloonTooltipManager balloons;
};

int redPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == Red;
    return n;
}

} // namespace

class tst_EscalatorPictureServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void runsFailsAndIsRepaired();
    void silentEscalatorIsVeiled();

private:
    // Starts the server on the demo campus with the escalator's keys replaced
    // by escalatorKeys, connects the link through a tap and shows the pictures.
    void startScene(const QByteArray& escalatorKeys);
    void shoot(const QString& name);
    bool serverSaid(const QByteArray& line) const;

    QTemporaryDir m_appData;
    QTemporaryDir m_scenarioFolder;
    std::unique_ptr<BalloonUi> m_ui;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<TMonitorModul> m_link;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TEscalatorBitmapList> m_escalators;
    std::unique_ptr<TMiniEscalatorBitmapList> m_arrows;
    TEscalatorImage* m_large = nullptr;
    TMiniEscalatorImage* m_mini = nullptr;
    TestContainer m_view;
};

void tst_EscalatorPictureServer::initTestCase()
{
    QVERIFY(m_appData.isValid() && m_scenarioFolder.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    InitStatusTexts();
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_EscalatorPictureServer::cleanup()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    // The link goes first: it holds the pictures of the view.
    m_link.reset();
    m_window.reset();
    m_large = nullptr;
    m_mini = nullptr;
    m_view.pictures.clear();
    m_escalators.reset();
    m_arrows.reset();
    m_tap.reset();
    m_server.reset();
    m_ui.reset();
}

void tst_EscalatorPictureServer::startScene(const QByteArray& escalatorKeys)
{
    QVERIFY(ServerProcess::demoCampus().contains("[ESCALATOR 4]\r\nANLAGE=Mall Up\r\n"));
    const QString scenario = m_scenarioFolder.filePath(QStringLiteral("escalator.ini"));
    QVERIFY(ServerProcess::writeDemoScenario(scenario, {{"FAILRATE=0.5\r\nREPAIR=180\r\n", escalatorKeys}}));

    m_server = std::make_unique<ServerProcess>();
    // A short alive time-out, and a scan of the few nodes the demo campus has.
    m_server->writeIni(QStringList{QStringLiteral("OPT_ALIVETIMEOUT=3")} + ServerProcess::demoScan());
    // Real time: the animation is the picture's own, the failures the scenario's.
    m_server->writeSimulation(1, scenario);
    QVERIFY(m_server->startListening());

    // The link takes its balloon manager from the user interface when it is made.
    m_ui = std::make_unique<BalloonUi>();
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_link = MonitorLink::open(m_tap->port());
    QCOMPARE(m_link->TooltipManager(), &m_ui->balloons);
    QVERIFY(MonitorLink::waitReady(*m_link));

    m_escalators.reset(EscalatorArtwork::escalators(nullptr));
    m_arrows.reset(EscalatorArtwork::arrows(nullptr));
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Escalator pictures"));
    QPalette palette = m_window->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    m_window->setPalette(palette);
    m_window->setAutoFillBackground(true);
    m_large = new TEscalatorImage(m_window.get());
    m_large->move(10, 10);
    m_large->SetEscalatorID(Escalator);
    m_large->SetControlName(QStringLiteral("Mall Up"));
    m_large->SetEscBitmaps(m_escalators.get());
    m_mini = new TMiniEscalatorImage(m_window.get());
    m_mini->move(140, 10);
    m_mini->resize(60, 135);
    m_mini->SetMarginHoriz(20);
    m_mini->SetEscalatorID(Escalator);
    m_mini->TxtLayerName()->SetText(QStringLiteral("Mall"));
    m_mini->SetTxt_Top(QStringLiteral("1"));
    m_mini->SetTxt_Bottom(QStringLiteral("E"));
    m_mini->SetMiniEscBitmaps(m_arrows.get());
    m_window->resize(210, 155);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    m_view.pictures = {m_large, m_mini};
    m_link->StartMonitoring(&m_view);
    QVERIFY(m_link->StartRecvBrief());
    QTRY_VERIFY_WITH_TIMEOUT(m_tap->fromClient.contains("1024 MON ESCALATOR START"), 10000);
    QVERIFY(!m_tap->fromClient.contains("1024 MON START"));
}

void tst_EscalatorPictureServer::shoot(const QString& name)
{
    const QString prefix = QString::fromLatin1(QTest::currentTestFunction());
    QVERIFY2(!Screenshots::save(m_window.get(), prefix + QLatin1Char('-') + name).isEmpty(), qPrintable(name));
}

bool tst_EscalatorPictureServer::serverSaid(const QByteArray& start) const
{
    return std::any_of(m_tap->fromServer.begin(), m_tap->fromServer.end(),
                       [&start](const QByteArray& line) { return line.startsWith(start); });
}

void tst_EscalatorPictureServer::runsFailsAndIsRepaired()
{
    // Failures some ten seconds apart, each repaired after four.
    startScene("FAILRATE=360\r\nREPAIR=4\r\n");
    if (QTest::currentTestFailed())
        return;

    // Running up, the steps go through their three phases.
    QSet<int> phases;
    const auto running = [this] {
        return m_large->EscalatorDrive() == TEscalatorDrive::edUp &&
               m_large->EscalatorStatus() == TEscalatorStatus::esOK;
    };
    connect(m_large, &TEscalatorImage::frameDrawn, m_large, [&] {
        if (!running() || phases.contains(m_large->Phase()))
            return;
        phases << m_large->Phase();
        shoot(QStringLiteral("1-up-phase-%1").arg(m_large->Phase()));
    });
    QVERIFY(QTest::qWaitFor([&] { return phases.size() == 3; }, 120000));
    QVERIFY(serverSaid("1024 MON ESCALATOR OK DRIVE UP"));
    const TStatusTxt& ok = EscalatorStateTxt[int(TEscalatorStatus::esOK)];
    QCOMPARE(m_large->TxtLayerStatus()->Text(), ok.Text);

    // Failed: the overlay, the short red status, the overview picture's balloon.
    QTRY_VERIFY_WITH_TIMEOUT(m_large->EscalatorStatus() == TEscalatorStatus::esFailure, 120000);
    QVERIFY(serverSaid("1024 MON ESCALATOR FAIL STOP"));
    const TStatusTxt& failed = EscalatorStateTxt[int(TEscalatorStatus::esFailure)];
    QCOMPARE(m_large->TxtLayerStatus()->Text(), failed.ShortText);
    QCOMPARE(m_large->TxtLayerStatus()->Color(), failed.BkColor);
    QVERIFY(!m_large->AnimationActive());
    QVERIFY(redPixels(m_large->bitmap()) > 1000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_mini->ToolWin()->Text().isEmpty(), 10000);
    QVERIFY(serverSaid("CAMPUS ESCALATOR 1024 FAIL"));
    QVERIFY(m_mini->ToolWin()->Balloon() && m_mini->ToolWin()->Balloon()->isVisible());
    QVERIFY(m_ui->balloons.HasTooltip(m_mini));
    // The large picture's subscription feeds every picture of the escalator.
    QCOMPARE(m_mini->EscalatorStatus(), TEscalatorStatus::esFailure);
    shoot(QStringLiteral("2-failed"));

    // Repaired: running again, the balloon gone.
    QTRY_VERIFY_WITH_TIMEOUT(running() && m_mini->ToolWin()->Text().isEmpty(), 60000);
    QVERIFY(!m_mini->ToolWin()->Balloon()->isVisible());
    QVERIFY(!m_ui->balloons.HasTooltip(m_mini));
    QCOMPARE(m_large->TxtLayerStatus()->Text(), ok.Text);
    QCOMPARE(redPixels(m_large->bitmap()), 0);
    shoot(QStringLiteral("3-repaired"));
}

void tst_EscalatorPictureServer::silentEscalatorIsVeiled()
{
    startScene("FAILRATE=0\r\nSILENTAFTER=40\r\nSILENTFOR=20\r\n");
    if (QTest::currentTestFailed())
        return;
    QTRY_VERIFY_WITH_TIMEOUT(m_large->EscalatorDrive() == TEscalatorDrive::edUp, 60000);
    QVERIFY(m_large->Enabled() && !m_large->VeilLayer()->isVisible());
    shoot(QStringLiteral("1-alive"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_large->Enabled(), 60000);
    QVERIFY(serverSaid("1024 MON ESCALATOR NOTALIVE"));
    QVERIFY(m_large->VeilLayer()->isVisible());
    shoot(QStringLiteral("2-veiled"));
    QTRY_VERIFY_WITH_TIMEOUT(m_large->Enabled(), 60000);
    QVERIFY(!m_large->VeilLayer()->isVisible());
    shoot(QStringLiteral("3-heard-again"));
}

QTEST_MAIN(tst_EscalatorPictureServer)
#include "tst_EscalatorPictureServer.moc"
