/*
 * Tests how ProtocolLine::split breaks a line into words and how LineFramer cuts a byte stream
 * into CR LF terminated lines. Split rows compare against word lists filled up to
 * ProtocolLine::MinWords. Framer rows feed chunks in order, drain every complete line, then check
 * what is still pending. A framer built with a cap refuses a longer line, and it then refuses the
 * rest of the stream.
 */
#include <QtTest>

#include "shared/ProtocolLine.h"

using Words = QList<QByteArray>;

class tst_ProtocolLine : public QObject
{
    Q_OBJECT

private:
    // Pads with null arrays up to MinWords, as split is expected to do for short lines; longer
    // lists are returned unchanged.
    static Words padded(Words words)
    {
        while (words.size() < ProtocolLine::MinWords)
            words.append(QByteArray());
        return words;
    }
    // Takes lines until hasLine is false, so the result holds every complete line in feed order.
    static Words drain(LineFramer& framer)
    {
        Words lines;
        while (framer.hasLine())
            lines.append(framer.takeLine());
        return lines;
    }

private Q_SLOTS:
    void split_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<Words>("words");

        QTest::newRow("empty") << QByteArray() << padded({});
        QTest::newRow("one word") << QByteArray("STAT_LOG") << padded({"STAT_LOG"});
        QTest::newRow("lift request") << QByteArray("257 MON START") << padded({"257", "MON", "START"});
        // Every single blank separates, so two blanks in a row produce an empty word between them.
        QTest::newRow("double blank") << QByteArray("a  b") << padded({"a", "", "b"});
        QTest::newRow("leading blank") << QByteArray(" a") << padded({"", "a"});
        // A single trailing blank adds no word, while the next row shows that a second blank does
        // add an empty one.
        QTest::newRow("trailing blank") << QByteArray("a ") << padded({"a"});
        QTest::newRow("two trailing blanks") << QByteArray("a  ") << padded({"a", ""});
        QTest::newRow("only blanks") << QByteArray("   ") << padded({"", "", ""});
        QTest::newRow("tab is no separator") << QByteArray("a\tb c") << padded({"a\tb", "c"});
        // The expected list has eight words and is not padded, so split keeps every word past the
        // minimum.
        QTest::newRow("more than seven") << QByteArray("1 CALLDEST 3 A 5 B 15 0")
                                         << Words({"1", "CALLDEST", "3", "A", "5", "B", "15", "0"});
        QTest::newRow("modem dial keeps number words")
            << QByteArray("MODEM DIAL 0 12 34") << padded({"MODEM", "DIAL", "0", "12", "34"});
        QTest::newRow("high bytes") << QByteArray("CAMPUS MSG \x80\xe4") << padded({"CAMPUS", "MSG", "\x80\xe4"});
    }
    void split()
    {
        QFETCH(QByteArray, line);
        QFETCH(Words, words);
        QCOMPARE(ProtocolLine::split(line), words);
    }

    void framing_data()
    {
        QTest::addColumn<Words>("chunks");
        QTest::addColumn<Words>("lines");
        QTest::addColumn<QByteArray>("pending");

        QTest::newRow("one line") << Words{"257 MON START\r\n"} << Words{"257 MON START"} << QByteArray();
        QTest::newRow("two lines in one segment") << Words{"A\r\nB\r\n"} << Words{"A", "B"} << QByteArray();
        QTest::newRow("split across feeds")
            << Words{"CAMPUS GE", "TXML\r", "\nSTAT"} << Words{"CAMPUS GETXML"} << QByteArray("STAT");
        QTest::newRow("empty line kept") << Words{"\r\n"} << Words{""} << QByteArray();
        QTest::newRow("lone LF stays in line") << Words{"a\nb\r\n"} << Words{"a\nb"} << QByteArray();
        QTest::newRow("lone CR stays in line") << Words{"a\rb\r\n"} << Words{"a\rb"} << QByteArray();
        // Only CR directly followed by LF ends a line, so of the two CRs the first stays in the
        // text.
        QTest::newRow("CR CR LF") << Words{"x\r\r\n"} << Words{"x\r"} << QByteArray();
        // Fed one byte at a time, "ab" ends at the first CR LF, the second CR LF gives an empty
        // line, and "c" is left pending.
        QTest::newRow("bytes by one") << Words{"a", "b", "\r", "\n", "\r", "\n", "c"} << Words{"ab", ""}
                                      << QByteArray("c");
        QTest::newRow("unterminated") << Words{"1 MON"} << Words{} << QByteArray("1 MON");
    }
    void framing()
    {
        QFETCH(Words, chunks);
        QFETCH(Words, lines);
        QFETCH(QByteArray, pending);
        LineFramer framer;
        for (const QByteArray& chunk : chunks)
            QVERIFY(framer.feed(chunk));
        QCOMPARE(drain(framer), lines);
        // Once drained, takeLine gives a null array rather than repeating a line.
        QVERIFY(framer.takeLine().isNull());
        QCOMPARE(framer.takePending(), pending);
    }

    void cap_data()
    {
        QTest::addColumn<Words>("chunks");
        QTest::addColumn<bool>("overflow");
        QTest::addColumn<Words>("lines");

        // Cap of 5 bytes per line, CR LF not counted.
        QTest::newRow("at cap") << Words{"12345\r\n"} << false << Words{"12345"};
        // The CR at the end of the first chunk is not counted against the cap while it waits for
        // its LF.
        QTest::newRow("at cap, CR waiting for LF") << Words{"12345\r", "\n"} << false << Words{"12345"};
        QTest::newRow("over cap, complete") << Words{"123456\r\n"} << true << Words{};
        QTest::newRow("over cap, unterminated") << Words{"123", "456"} << true << Words{};
        QTest::newRow("earlier lines survive") << Words{"ok\r\n123456\r\nlater\r\n"} << true << Words{"ok"};
        // The second chunk holds a valid line, but the framer has already overflowed on the first,
        // so it yields nothing more and the second feed returns false too.
        QTest::newRow("nothing after overflow") << Words{"1234567", "\r\nok\r\n"} << true << Words{};
    }
    void cap()
    {
        QFETCH(Words, chunks);
        QFETCH(bool, overflow);
        QFETCH(Words, lines);
        LineFramer framer(5);
        bool accepted = true;
        for (const QByteArray& chunk : chunks)
            accepted = framer.feed(chunk);
        QCOMPARE(!accepted, overflow);
        QCOMPARE(framer.overflowed(), overflow);
        QCOMPARE(drain(framer), lines);
        if (overflow)
            QVERIFY(framer.takePending().isEmpty());
    }

    void largeLineInManyChunks()
    {
        // A file in hex text arrives in many segments; it must come out whole.
        const QByteArray hex = QByteArray(300000, 'A');
        LineFramer framer;
        // The prefix is 19 bytes, so the stream is 19 + 300000 + 2 = 300021 bytes, fed as 205
        // slices of 1460 and a last one of 721 that std::min clamps.
        const QByteArray stream = "1 FILEPUT 4113 0 0 " + hex + "\r\n";
        for (qsizetype at = 0; at < stream.size(); at += 1460)
            QVERIFY(framer.feed(QByteArrayView(stream).sliced(at, std::min<qsizetype>(1460, stream.size() - at))));
        // chopped(2) removes the CR LF, which takeLine does not return.
        QCOMPARE(framer.takeLine(), stream.chopped(2));
        QVERIFY(!framer.hasLine());
    }
};

QTEST_GUILESS_MAIN(tst_ProtocolLine)
#include "tst_ProtocolLine.moc"
