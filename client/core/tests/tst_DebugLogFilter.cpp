// The server debugger's filter on the traffic lines' character positions.
#include <QtTest>

#include "client/core/DebugLogFilter.h"

using namespace client;

namespace {

// A traffic line as the server writes it: a time of 13 characters, the kind
// at 14..16, then each byte as two digits and a blank from character 18 on.
QString traffic(const char* kind, const QList<int>& bytes)
{
    QString line = QStringLiteral("12:00:00.000 ") + QLatin1String(kind) + QLatin1Char(':');
    for (int byte : bytes)
        line += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    return line;
}

// Bytes 3 and 4 the message id (low byte first), 5 the PUT's KOB, 6 the GET's.
const QString Get3 = traffic("GET", {0x10, 0x00, 0x00, 0x35, 0x80, 0x13, 0x03, 0x00});

} // namespace

class tst_DebugLogFilter : public QObject
{
    Q_OBJECT

private slots:
    void blankIdsAreNone();
    void filterReadsOnlyHexDigits();
};

void tst_DebugLogFilter::blankIdsAreNone()
{
    QList<int> ids;
    QVERIFY(DebugLogFilter::ParseMessageIds(QStringLiteral("  "), ids));
    QVERIFY(ids.isEmpty());
}

void tst_DebugLogFilter::filterReadsOnlyHexDigits()
{
    // A blank or a sign in the KOB's or the id's place makes no number.
    const auto with = [](qsizetype at, const char* text) { return QString(Get3).replace(at, 2, QLatin1String(text)); };
    DebugLogFilter::Options kob;
    kob.Kob = 3;
    QCOMPARE(DebugLogFilter::Apply({Get3, with(35, " 3"), with(35, "+3")}, kob), QStringList{Get3});
    DebugLogFilter::Options id;
    id.MessageIds = {0x8005};
    QCOMPARE(DebugLogFilter::Apply({with(26, " 5"), with(26, "+5")}, id), QStringList{});
}

QTEST_GUILESS_MAIN(tst_DebugLogFilter)
#include "tst_DebugLogFilter.moc"
