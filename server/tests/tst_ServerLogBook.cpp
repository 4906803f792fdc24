/*
 * Checks how ServerLogBook stamps, pages and forwards log lines. Before each test a fresh book
 * gets a fixed clock, and its three signals are wired to lists that stand in for the log page and
 * the sent SERVERMSG lines.
 */
#include <QtTest>

#include "server/service/ServerLogBook.h"
#include "shared/Win1252.h"

using namespace server;

// The rules of the log page: time stamps, clearing, and the SERVERMSG copies.
class tst_ServerLogBook : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void lines_data();
    void lines();
    void pageIsClearedBeyondItsSize();
    void serverMessageHex();

private:
    std::unique_ptr<ServerLogBook> m_book;
    QStringList m_page;
    QList<QByteArray> m_sent;
};

void tst_ServerLogBook::init()
{
    m_book = std::make_unique<ServerLogBook>();
    // A fixed 09:05:07.042 turns every stamp into "09:05:07,042:", so expected lines can be
    // written out literally.
    m_book->setClock([] { return QTime(9, 5, 7, 42); });
    m_page.clear();
    m_sent.clear();
    connect(m_book.get(), &ServerLogBook::lineAdded, this, [this](const QString& line) { m_page << line; });
    // cleared empties the page list the way the page itself would be emptied.
    connect(m_book.get(), &ServerLogBook::cleared, this, [this] { m_page.clear(); });
    connect(m_book.get(), &ServerLogBook::serverMessageReady, this, [this](const QByteArray& line) { m_sent << line; });
}

void tst_ServerLogBook::lines_data()
{
    QTest::addColumn<bool>("logTraffic");
    QTest::addColumn<bool>("logSwitch");
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<int>("sent");
    const QString server = QStringLiteral("09:05:07,042:server line");
    const QString traffic = QStringLiteral("09:05:07,042:traffic line");
    QTest::newRow("both off") << false << false << QStringList{server} << 0;
    QTest::newRow("Log Traffic") << true << false << QStringList{server, traffic} << 0;
    // The log switch sends a SERVERMSG copy of both lines, even the traffic line that Log Traffic
    // keeps off the page.
    QTest::newRow("log switch") << false << true << QStringList{server} << 2;
    QTest::newRow("both on") << true << true << QStringList{server, traffic} << 2;
}

void tst_ServerLogBook::lines()
{
    QFETCH(bool, logTraffic);
    QFETCH(bool, logSwitch);
    QFETCH(QStringList, page);
    QFETCH(int, sent);
    m_book->setLogTraffic(logTraffic);
    m_book->setLogSwitch(logSwitch);
    m_book->addServerLog(QStringLiteral("server line"));
    m_book->addTrafficLog(QStringLiteral("traffic line"));
    QCOMPARE(m_page, page);
    QCOMPARE(m_sent.size(), sent);
}

void tst_ServerLogBook::pageIsClearedBeyondItsSize()
{
    m_book->setDeleteLogSize(40);
    m_book->addServerLog(QStringLiteral("0123456789")); // 24 characters on the page
    m_book->addServerLog(QStringLiteral("0123456789")); // 48: above the size, but added first
    QCOMPARE(m_page.size(), 2);
    m_book->addServerLog(QStringLiteral("third"));
    // The third line clears the page first, then appears alone.
    QCOMPARE(m_page, QStringList{"09:05:07,042:third"});
}

void tst_ServerLogBook::serverMessageHex()
{
    m_book->setLogSwitch(true);
    m_book->addServerLog(QStringLiteral("Grüße\r\nx"));
    QCOMPARE(m_sent.size(), 1);
    const QByteArray line = m_sent.first();
    QVERIFY(line.startsWith("SERVERMSG "));
    QVERIFY(line.endsWith("\r\n"));
    // 10 skips "SERVERMSG " and 12 also drops the final CR LF, leaving only the hex.
    const QByteArray hex = line.mid(10, line.size() - 12);
    QCOMPARE(hex, hex.toUpper());
    // The hex encodes the stamped line in Windows-1252, with the line's own CR LF kept inside.
    QCOMPARE(QByteArray::fromHex(hex), Win1252::fromUnicode(QStringLiteral("09:05:07,042:Grüße\r\nx")));
}

QTEST_GUILESS_MAIN(tst_ServerLogBook)
#include "tst_ServerLogBook.moc"
