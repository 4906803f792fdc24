// Numbers as the client reads port texts and protocol words.
#include <QtTest>

#include "client/core/ClientConvert.h"

using namespace client;

// Each _data slot fills a table, and QtTest runs the test slot of the same name once per row with
// that row's values.
class tst_ClientConvert : public QObject
{
    Q_OBJECT

private slots:
    void strToIntDef_data();
    void strToIntDef();
    void unsignedAndBits_data();
    void unsignedAndBits();
};

void tst_ClientConvert::strToIntDef_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("decimal") << "3000" << 3000;
    QTest::newRow("leading blanks") << "  3000" << 3000;
    QTest::newRow("hex dollar") << "$BB8" << 3000;
    QTest::newRow("hex lower") << "$bb8" << 3000;
    QTest::newRow("hex 0x") << "0xBB8" << 3000;
    QTest::newRow("negative") << "-5" << -5;
    QTest::newRow("plus") << "+7" << 7;
    // As hex, all 32 bits are accepted as a bit pattern and read back as -1, while decimal text
    // above 2147483647 is refused in the too-large row.
    QTest::newRow("all bits") << "$FFFFFFFF" << -1;
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in int before it is
    // negated.
    QTest::newRow("smallest") << "-2147483648" << int(-2147483647 - 1);
    // Anything after the number, even one blank, makes the whole text fail, although leading
    // blanks are skipped.
    QTest::newRow("trailing blank") << "3000 " << -99;
    QTest::newRow("modem suffix") << "2001/M" << -99;
    QTest::newRow("empty") << "" << -99;
    QTest::newRow("dollar alone") << "$" << -99;
    QTest::newRow("word") << "abc" << -99;
    QTest::newRow("too large") << "2147483648" << -99;
    QTest::newRow("hex too large") << "$100000000" << -99;
    // Only ASCII digits count, so a Unicode digit is refused; its Latin-1 form in the byte check
    // below is not a digit either.
    QTest::newRow("arabic digit") << QString::fromUtf8("\u0663") << -99;
    QTest::newRow("superscript two") << QString::fromUtf8("\u00B2") << -99;
}

void tst_ClientConvert::strToIntDef()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // -99 is the default returned for every refused text, so no accepted row may expect -99.
    QCOMPARE(ClientConvert::StrToIntDef(text, -99), value);
    // Protocol words are read as bytes, with the same result.
    QCOMPARE(ClientConvert::StrToIntDef(QByteArrayView(text.toLatin1()), -99), value);
}

void tst_ClientConvert::unsignedAndBits_data()
{
    QTest::addColumn<QString>("text");
    // -1: refused.
    QTest::addColumn<qint64>("unsignedValue");
    // -1 in this column means refused, as for the unsigned column.
    QTest::addColumn<qint64>("bits");
    QTest::newRow("decimal") << "7325" << qint64(7325) << qint64(7325);
    // Unsigned reading goes up to 4294967295, where StrToIntDef already refuses 2147483648.
    QTest::newRow("from 2^31 on") << "2147483648" << qint64(0x80000000) << qint64(0x80000000);
    QTest::newRow("largest decimal") << "4294967295" << qint64(0xFFFFFFFF) << qint64(0xFFFFFFFF);
    QTest::newRow("decimal too large") << "4294967296" << qint64(-1) << qint64(-1);
    QTest::newRow("hex bit 31") << "$80000000" << qint64(0x80000000) << qint64(0x80000000);
    QTest::newRow("hex too large") << "$100000000" << qint64(-1) << qint64(-1);
    // Negative text is refused as unsigned but gives its two's-complement pattern as bits: -1
    // becomes 0xFFFFFFFF and -2147483648 becomes 0x80000000, while one below that is refused by
    // both.
    QTest::newRow("negative") << "-1" << qint64(-1) << qint64(0xFFFFFFFF);
    QTest::newRow("smallest") << "-2147483648" << qint64(-1) << qint64(0x80000000);
    QTest::newRow("below smallest") << "-2147483649" << qint64(-1) << qint64(-1);
    QTest::newRow("word") << "x12" << qint64(-1) << qint64(-1);
    QTest::newRow("empty") << "" << qint64(-1) << qint64(-1);
}

void tst_ClientConvert::unsignedAndBits()
{
    QFETCH(QString, text);
    QFETCH(qint64, unsignedValue);
    QFETCH(qint64, bits);
    // 12345 is a sentinel, because a refused text must leave the out parameter untouched, which
    // the next compare checks.
    quint32 value = 12345;
    QCOMPARE(ClientConvert::tryStrToUInt32(text, value), unsignedValue >= 0);
    QCOMPARE(qint64(value), unsignedValue >= 0 ? unsignedValue : 12345);
    value = 12345;
    QCOMPARE(ClientConvert::tryStrToBits32(text, value), bits >= 0);
    QCOMPARE(qint64(value), bits >= 0 ? bits : 12345);
}

QTEST_GUILESS_MAIN(tst_ClientConvert)
#include "tst_ClientConvert.moc"
