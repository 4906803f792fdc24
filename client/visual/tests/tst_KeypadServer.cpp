// End to end: the controller keypad picture on the real ZarnServer with the
// stand-in bus kernel's demo campus. The picture of single lift 512 is
// subscribed through the client's link, shows the display the stand-in's
// keypad draws, and its clicked keys travel back as keypad presses that leaf
// through the stand-in's pages.
#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include "client/core/connection/TMonitorModul.h"
#include "client/core/tests/MonitorLink.h"
#include "client/visual/SkyvaneFonts.h"
#include "client/visual/TVktKeypadImage.h"
#include "tests/support/LineTap.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

constexpr int Wait = 60000;

QString cells(const TVktKeypadImage& keypad, bool overlay = false)
{
    QString all;
    for (int i = 0; i < TVktKeypadImage::Rows; ++i)
        all += overlay ? keypad.OvLine(i) : keypad.Line(i);
    return all;
}

// The display as the server's text lines for the lift have drawn it so far.
QString displayFromLines(const QByteArrayList& lines, const QByteArray& prefix)
{
    QByteArray display(TVktKeypadImage::Cells, ' ');
    for (const QByteArray& line : lines) {
        if (!line.startsWith(prefix))
            continue;
        const QByteArrayList words = line.mid(prefix.size()).split(' ');
        if (words.size() != 3)
            continue;
        const QByteArray text = QByteArray::fromHex(words[2]);
        display.replace(words[0].toInt(), text.size(), text);
    }
    return QString::fromLatin1(display);
}

QString page(const QString& title)
{
    return (QStringLiteral("VKT-A K02 ") + title).leftJustified(TVktKeypadImage::Columns, QLatin1Char(' '));
}

} // namespace

class tst_KeypadServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keypadShowsTheDisplayAndSendsItsKeys();

private:
    void shoot(const QString& name);

    QTemporaryDir m_appData;
    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<LineTap> m_tap;
    std::unique_ptr<TMonitorModul> m_link;
    std::unique_ptr<QWidget> m_window;
    TVktKeypadImage* m_keypad = nullptr;
};

void tst_KeypadServer::initTestCase()
{
    QVERIFY(m_appData.isValid());
    qputenv("COMMON_APPDATA", m_appData.path().toLocal8Bit());
    QCOMPARE(SkyvaneFonts::Install(), QStringList());
}

void tst_KeypadServer::cleanup()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    // The link goes first: it holds the keypad.
    m_link.reset();
    m_window.reset();
    m_keypad = nullptr;
    m_tap.reset();
    m_server.reset();
}

void tst_KeypadServer::shoot(const QString& name)
{
    QVERIFY2(!Screenshots::save(m_window.get(), name).isEmpty(), qPrintable(name));
}

void tst_KeypadServer::keypadShowsTheDisplayAndSendsItsKeys()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeBuscoreIni();
    QVERIFY(m_server->startListening());

    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
    m_link = MonitorLink::open(m_tap->port());
    QVERIFY(MonitorLink::waitReady(*m_link));

    // The keypad as its window holds it: lit, at four fifths of the picture.
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("VKT-Keypad:"));
    m_window->resize(346, 430);
    m_keypad = new TVktKeypadImage(m_window.get());
    m_keypad->resize(m_window->size());
    m_keypad->SetBackLight(true);
    m_keypad->SetLiftId(512);
    m_keypad->OnCommand = [this](TVktKeypadImage*, int liftId, TKeyPadKeys keys) {
        QVERIFY(m_link->KeypadPress(liftId, keys));
    };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    QVERIFY(m_link->StartKeypad(m_keypad));
    QTRY_VERIFY_WITH_TIMEOUT(m_tap->fromClient.contains("512 MON KEYPAD START"), 5000);
    // The status page: all four rows, and no cursor.
    QTRY_COMPARE_WITH_TIMEOUT(m_keypad->Line(0), page(QStringLiteral("STATUS")), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(m_keypad->Line(1).startsWith(QStringLiteral("MODE ")) &&
                                 m_keypad->Line(2).startsWith(QStringLiteral("FLOOR ")) &&
                                 m_keypad->Line(3).startsWith(QStringLiteral("DOOR A ")),
                             Wait);
    QVERIFY(m_tap->fromServer.contains("512 KEYPAD CUR 80"));
    QCOMPARE(cells(*m_keypad, true), QString(TVktKeypadImage::Cells, QLatin1Char(' ')));
    QTRY_COMPARE_WITH_TIMEOUT(cells(*m_keypad), displayFromLines(m_tap->fromServer, "512 KEYPAD TXT "), Wait);
    shoot(QStringLiteral("1-status"));

    // Up leafs back to the last page.
    QTest::mouseClick(m_keypad, Qt::LeftButton, {}, m_keypad->KeyLayer(TVktKeypadImage::KeyUp)->location().center());
    QTRY_VERIFY_WITH_TIMEOUT(m_tap->fromClient.contains("512 KEYPADPRESS U"), 5000);
    QVERIFY(!m_keypad->KeyPressed(TVktKeypadImage::KeyUp));
    QTRY_COMPARE_WITH_TIMEOUT(m_keypad->Line(0), page(QStringLiteral("CLOCK")), Wait);
    QTRY_VERIFY_WITH_TIMEOUT(m_keypad->Line(1).startsWith(QStringLiteral("DATE ")), Wait);
    shoot(QStringLiteral("2-clock"));

    // Down twice: past the status page to the car calls, where the cursor
    // stands on the first floor.
    const QPoint down = m_keypad->KeyLayer(TVktKeypadImage::KeyDown)->location().center();
    QTest::mouseClick(m_keypad, Qt::LeftButton, {}, down);
    QTRY_COMPARE_WITH_TIMEOUT(m_keypad->Line(0), page(QStringLiteral("STATUS")), Wait);
    QTest::mouseClick(m_keypad, Qt::LeftButton, {}, down);
    QTRY_COMPARE_WITH_TIMEOUT(m_keypad->Line(0), page(QStringLiteral("CAR CALLS")), Wait);
    QCOMPARE(m_tap->fromClient.count("512 KEYPADPRESS D"), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_keypad->OvLine(1), QStringLiteral(" _").leftJustified(20, QLatin1Char(' ')), Wait);
    QVERIFY(m_tap->fromServer.contains("512 KEYPAD CUR 21"));
    QVERIFY(!m_keypad->Line(1).trimmed().isEmpty());
    shoot(QStringLiteral("3-car-calls"));
}

QTEST_MAIN(tst_KeypadServer)
#include "tst_KeypadServer.moc"
