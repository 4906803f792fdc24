/*
 * Tests Win1252 conversion in both directions: fixed rows must map exactly each way, all 256 byte
 * values must survive a round trip, and each character the code page cannot hold must become a
 * single question mark.
 */
#include <QtTest>

#include "shared/Win1252.h"

class tst_Win1252 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversions_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ascii") << QByteArray("Lift 1 MON") << QStringLiteral("Lift 1 MON");
        QTest::newRow("latin-1 range") << QByteArray("\xe4\xf6\xfc\xdf\xa0\xff") << QString::fromUtf8("äöüß\u00a0ÿ");
        QTest::newRow("euro and quotes") << QByteArray("\x80\x84\x93\x94\x99") << QString::fromUtf8("€„“”™");
        QTest::newRow("last of table") << QByteArray("\x9f\x8a\x9e") << QString::fromUtf8("ŸŠž");
        // Bytes with no assigned character map to the Unicode code point of the same value, which
        // lets them convert back unchanged.
        QTest::newRow("undefined bytes") << QByteArray("\x81\x8d\x8f\x90\x9d")
                                         << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) +
                                                QChar(0x9D);
        // The length 3 is needed because the literal alone would end at the nul byte; the
        // conversion must carry nul through in both directions.
        QTest::newRow("nul byte") << QByteArray("a\0b", 3) << QString(QStringLiteral("a")) + QChar(0) + QChar('b');
    }
    void conversions()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Win1252::toUnicode(bytes), text);
        // Both directions are checked on the same row, so each mapping must be one to one.
        QCOMPARE(Win1252::fromUnicode(text), bytes);
    }

    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(static_cast<char>(i));
        QCOMPARE(Win1252::fromUnicode(Win1252::toUnicode(all)), all);
    }

    void unmappableBecomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("greek") << QString::fromUtf8("aΩb") << QByteArray("a?b");
        QTest::newRow("cyrillic") << QString::fromUtf8("Ж€") << QByteArray("?\x80");
        // A surrogate pair counts as one character and gives one "?", and a lone surrogate also
        // gives one.
        QTest::newRow("surrogate pair is one char") << QString::fromUtf8("x😀y") << QByteArray("x?y");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void unmappableBecomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Win1252::fromUnicode(text), bytes);
    }
};

QTEST_GUILESS_MAIN(tst_Win1252)
#include "tst_Win1252.moc"
