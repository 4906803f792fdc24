/*
 * Tests the mail sender against FakeSmtpServer on loopback: delivery to several recipients,
 * attachments, refusing to log in without TLS, not blocking on a silent server, rejecting bad
 * input, and stripping line breaks from header text. sendAndWait connects to finished before
 * calling Send, then runs the event loop for up to 30 s. It returns the error text, which is empty
 * on success, or <timeout>. The cases then compare that text with the commands and mails the fake
 * server recorded.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <memory>

#include "server/storage/TSmtpSender.h"
#include "tests/support/FakeSmtpServer.h"

using namespace server;

// The mail sender against a small SMTP peer on loopback.
class tst_TSmtpSender : public QObject
{
    Q_OBJECT
private slots:
    void deliversToEveryRecipient();
    void attachment();
    void logInOnlyOverTls();
    void deadServerDoesNotBlock();
    void missingServerOrRecipient_data();
    void missingServerOrRecipient();
    void headerTextLosesLineBreaks_data();
    void headerTextLosesLineBreaks();
};

namespace {

// Sends one mail and waits for its outcome.
QString sendAndWait(TSmtpSender& sender, const QString& server, const QString& user, const QString& to,
                    const QString& subject, const QString& body, const QString& attachment = {})
{
    // The placeholder tells "not finished yet" apart from an empty error string, which means
    // success.
    QString result = QStringLiteral("<none>");
    // Connected before Send, so a finished signal sent early is not missed.
    QObject::connect(&sender, &TSmtpSender::finished, &sender, [&](const QString& error) { result = error; });
    sender.Send(server, user, QStringLiteral("secret-pass"), QStringLiteral("zarn@example.org"), to, subject, body,
                attachment);
    // Waits up to 30 s while processing events, so a sender that never finishes gives <timeout>
    // instead of hanging the test.
    if (!QTest::qWaitFor([&] { return result != QStringLiteral("<none>"); }, 30000))
        return QStringLiteral("<timeout>");
    return result;
}

} // namespace

void tst_TSmtpSender::deliversToEveryRecipient()
{
    FakeSmtpServer smtp;
    TSmtpSender sender;
    // Two recipients separated by "; " must each get their own RCPT TO and appear comma-separated
    // in the To header.
    const QString error = sendAndWait(sender, smtp.address(), QString(), QStringLiteral("a@example.org; b@example.org"),
                                      QStringLiteral("Lift 1 Event occured: 12/Drive fault"),
                                      QStringLiteral("Lift: Lift 1\r\nFloor: 3 .\r\n.hidden"));
    QCOMPARE(error, QString());
    QCOMPARE(smtp.mails.size(), 1);
    QVERIFY(smtp.commandSeen("MAIL FROM:<zarn@example.org>"));
    QVERIFY(smtp.commandSeen("RCPT TO:<a@example.org>"));
    QVERIFY(smtp.commandSeen("RCPT TO:<b@example.org>"));
    const QByteArray mail = smtp.mails.first();
    QVERIFY(mail.contains("\r\nSubject: Lift 1 Event occured: 12/Drive fault\r\n") ||
            mail.startsWith("Subject: Lift 1 Event occured: 12/Drive fault\r\n"));
    QVERIFY(mail.contains("From: zarn@example.org\r\n"));
    QVERIFY(mail.contains("To: a@example.org, b@example.org\r\n"));
    // a line of the body that begins with a dot survives the end-of-data rule
    const QByteArray body = FakeSmtpServer::decodeQuotedPrintable(mail);
    QVERIFY2(body.contains("Lift: Lift 1\r\nFloor: 3 .\r\n.hidden"), body.constData());
}

void tst_TSmtpSender::attachment()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("report.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("attached text");
    file.close();
    FakeSmtpServer smtp;
    TSmtpSender sender;
    QCOMPARE(sendAndWait(sender, smtp.address(), QString(), QStringLiteral("a@example.org"), QStringLiteral("s"),
                         QStringLiteral("b"), file.fileName()),
             QString());
    QCOMPARE(smtp.mails.size(), 1);
    // The attachment is named by its file name only, and its content is Base64-encoded.
    QVERIFY(smtp.mails.first().contains("filename=\"report.txt\""));
    QVERIFY(smtp.mails.first().contains(QByteArray("attached text").toBase64()));
}

void tst_TSmtpSender::logInOnlyOverTls()
{
    // The fake offers AUTH but no STARTTLS: the password must not go out in clear.
    FakeSmtpServer smtp;
    TSmtpSender sender;
    const QString error = sendAndWait(sender, smtp.address(), QStringLiteral("zarn"), QStringLiteral("a@example.org"),
                                      QStringLiteral("s"), QStringLiteral("b"));
    QVERIFY(!error.isEmpty());
    // The refusal must come back as an error, not as a hang.
    QVERIFY(error != QStringLiteral("<timeout>"));
    QVERIFY(!error.contains(QStringLiteral("secret-pass")));
    QVERIFY(!smtp.commandSeen("AUTH"));
    QVERIFY(!smtp.commandSeen("MAIL"));
    for (const QByteArray& c : std::as_const(smtp.commands))
        QVERIFY(!c.contains(QByteArray("secret-pass").toBase64()) && !c.contains("secret-pass"));
    QVERIFY(smtp.mails.isEmpty());
}

void tst_TSmtpSender::deadServerDoesNotBlock()
{
    // The case expects exactly one connection to this server and no finished signal while it stays
    // silent.
    FakeSmtpServer dead(true);
    auto sender = std::make_unique<TSmtpSender>();
    bool finished = false;
    QObject::connect(sender.get(), &TSmtpSender::finished, sender.get(), [&] { finished = true; });
    sender->Send(dead.address(), QString(), QString(), QStringLiteral("zarn@example.org"),
                 QStringLiteral("a@example.org"), QStringLiteral("s"), QStringLiteral("b"), QString());
    // The main thread goes on with its events while the mail hangs.
    bool tickRan = false;
    // A zero-delay timer that runs proves the main event loop keeps turning after Send.
    QTimer::singleShot(0, [&] { tickRan = true; });
    QTRY_VERIFY(tickRan);
    QTRY_COMPARE(dead.connections, 1);
    // The delivery is still in progress and has not reported an outcome.
    QVERIFY(sender->isRunning());
    QVERIFY(!finished);
    // Freeing the sender cancels the delivery instead of waiting for the server.
    sender.reset();
}

void tst_TSmtpSender::missingServerOrRecipient_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("to");
    QTest::newRow("no server") << QString() << QStringLiteral("a@example.org");
    // A recipient field that holds only separators and spaces counts as having no recipient.
    QTest::newRow("no recipient") << QStringLiteral("127.0.0.1:1") << QStringLiteral(" ; ");
}

void tst_TSmtpSender::missingServerOrRecipient()
{
    QFETCH(QString, server);
    QFETCH(QString, to);
    TSmtpSender sender;
    const QString error = sendAndWait(sender, server, QString(), to, QStringLiteral("s"), QStringLiteral("b"));
    QVERIFY(!error.isEmpty());
    QVERIFY(error != QStringLiteral("<timeout>"));
}

void tst_TSmtpSender::headerTextLosesLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Lift A") << QStringLiteral("Lift A");
    // A CR LF pair becomes a single space, so "Lift\r\nBcc: ..." stays on one header line as "Lift
    // Bcc: ...".
    QTest::newRow("CR LF") << QStringLiteral("Lift\r\nBcc: x@example.org") << QStringLiteral("Lift Bcc: x@example.org");
    QTest::newRow("LF") << QStringLiteral("a\nb") << QStringLiteral("a b");
    // A lone CR or a lone LF is also replaced by one space.
    QTest::newRow("CR") << QStringLiteral("a\rb") << QStringLiteral("a b");
}

void tst_TSmtpSender::headerTextLosesLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TSmtpSender::headerText(text), expected);
}

// Runs without a GUI application, since the sender needs only the event loop and sockets.
QTEST_GUILESS_MAIN(tst_TSmtpSender)
#include "tst_TSmtpSender.moc"
