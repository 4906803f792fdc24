/*
 * Checks a campus XML reader that turns bytes or a file into a tree of elements, each with
 * attributes in file order, children and text, and returns a result holding ok, an error text and
 * whatever was read before any error. The cases cover a verbatim server sample whose quoted values
 * hold raw &, < and high bytes, a round trip through the tree writer's file output, lenient input
 * that must still succeed, refused input with the count of elements still handed back, deep
 * nesting, every truncated prefix, and paths where something other than a file stands.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "shared/CampusXmlReader.h"
#include "shared/XmlTree.h"
#include "shared/TXMLParser.h"
#include "tests/support/HostileFiles.h"

namespace {

// A campus file byte for byte as the server's bus scan writes it.
const QByteArray Sample =
    "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"ISO-8859-1\"?>\r\n"
    "<CAMPUS created=\"13.12.2024 19:06:01\">\r\n"
    "  <GROUP NeuronId=\"0A1B2C3D4E5F\" KOB=\"2\" GroupMembers=\"1\" KOFloor=\"1\" Anlage-Text=\"R&D <Nord>\" "
    "Auftrag-Text=\"A&B\" FriendlyName=\"Group (R&D <Nord>)\">\r\n"
    "    <FLOOR Nr=\"0\" EAZText=\"EG\" RelPos=\"0\" RufeProg=\"3\" DoorProg=\"1\" />\r\n"
    "    <FLOOR Nr=\"1\" EAZText=\"01\" RelPos=\"3200\" RufeProg=\"3\" DoorProg=\"3\" />\r\n"
    "    <GROUPLIFT NeuronId=\"000000000001\" KOB=\"2\" VKT-Nr=\"0\" DoorCount=\"2\" KOFloor=\"1\" GroupOffset=\"0\" "
    "Anlage-Text=\"M\xfcller \x80\x9f\" Auftrag-Text=\"it's\" FriendlyName=\"VKT-A\">\r\n"
    "      <FLOOR Nr=\"0\" EAZText=\"EG\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />\r\n"
    "      <FLOOR Nr=\"1\" EAZText=\"01\" RelPos=\"3200\" RufeProg=\"0\" DoorProg=\"3\" />\r\n"
    "    </GROUPLIFT>\r\n"
    "  </GROUP>\r\n"
    "  <SINGLELIFT FOREIGNTYPE=\"KST (ORVANE-ONE)\" KOB=\"5\" VKT-Nr=\"0\" DoorCount=\"1\" KOFloor=\"0\" "
    "Anlage-Text=\"\" Auftrag-Text=\"\" FriendlyName=\"F.LIFT-5\">\r\n"
    "    <FLOOR Nr=\"0\" EAZText=\"00\" RelPos=\"0\" RufeProg=\"0\" DoorProg=\"1\" />\r\n"
    "  </SINGLELIFT>\r\n"
    "  <ESCALATOR KOB=\"7\" Anlage-Text=\"Hall\" Auftrag-Text=\"\" TYP=\"0\" GENERICTYP=\"1\" FriendlyName=\"ESC-7\" "
    "/>\r\n"
    "</CAMPUS>\r\n";

// Flattens result.elements() into names; the expected lists below show that order is document
// order, each parent ahead of its children.
QStringList names(const CampusXmlResult& result)
{
    QStringList list;
    for (const CampusXmlElement* element : result.elements())
        list.append(element->name);
    return list;
}

} // namespace

class tst_CampusXmlReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sample's values keep raw &, < and > between their quotes, so the reader has to take
    // everything up to the closing quote, and "&D " must survive entity handling as plain text.
    void readsWhatTheWriterWrites()
    {
        const CampusXmlResult result = CampusXmlReader::parse(Sample);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(result.error.isEmpty());
        // Ten elements in all: the root, its three children, and five FLOORs spread over GROUP,
        // GROUPLIFT and SINGLELIFT.
        QCOMPARE(names(result), QStringList({"CAMPUS", "GROUP", "FLOOR", "FLOOR", "GROUPLIFT", "FLOOR", "FLOOR",
                                             "SINGLELIFT", "FLOOR", "ESCALATOR"}));

        const CampusXmlElement& campus = result.root;
        QCOMPARE(campus.attribute(u"created"), QStringLiteral("13.12.2024 19:06:01"));
        // Only GROUP, SINGLELIFT and ESCALATOR; the CRLF and indentation between tags add no
        // children.
        QCOMPARE(campus.children.size(), 3);

        const CampusXmlElement& group = campus.children[0];
        // Seven attributes, and index 4 being Anlage-Text shows they keep the order of the file:
        // NeuronId, KOB, GroupMembers, KOFloor, then Anlage-Text.
        QCOMPARE(group.attributes.size(), 7);
        QCOMPARE(group.attributes[4].name, QStringLiteral("Anlage-Text"));
        QCOMPARE(group.attribute(u"Anlage-Text"), QStringLiteral("R&D <Nord>"));
        QCOMPARE(group.attribute(u"Auftrag-Text"), QStringLiteral("A&B"));
        QCOMPARE(group.attribute(u"FriendlyName"), QStringLiteral("Group (R&D <Nord>)"));
        // Two FLOORs plus the GROUPLIFT; children of different names stay in file order, which is
        // why the lift is children[2].
        QCOMPARE(group.children.size(), 3);
        QCOMPARE(group.children[1].attribute(u"RelPos"), QStringLiteral("3200"));

        const CampusXmlElement& lift = group.children[2];
        QCOMPARE(lift.attribute(u"VKT-Nr"), QStringLiteral("0"));
        // Bytes 0xFC, 0x80 and 0x9F must read as ü, € and Ÿ, so the 0x80 to 0x9F range is not
        // taken as Latin-1 control codes despite the declared encoding.
        QCOMPARE(lift.attribute(u"Anlage-Text"), QString::fromUtf8("Müller €Ÿ"));
        QCOMPARE(lift.attribute(u"Auftrag-Text"), QStringLiteral("it's"));
        QCOMPARE(lift.children.size(), 2);

        const CampusXmlElement& single = campus.children[1];
        QCOMPARE(single.attribute(u"FOREIGNTYPE"), QStringLiteral("KST (ORVANE-ONE)"));
        QVERIFY(single.hasAttribute(u"Anlage-Text"));
        // Present but empty yields an empty string, not the default; only the absent NeuronId
        // below falls back to "def".
        QCOMPARE(single.attribute(u"Anlage-Text", QStringLiteral("def")), QString());
        QVERIFY(!single.hasAttribute(u"NeuronId"));
        QCOMPARE(single.attribute(u"NeuronId", QStringLiteral("def")), QStringLiteral("def"));

        const CampusXmlElement& escalator = campus.children[2];
        QCOMPARE(escalator.attribute(u"GENERICTYP"), QStringLiteral("1"));
        // A self-closing tag gives an element with no children.
        QVERIFY(escalator.children.isEmpty());
    }

    void readsTheTreeWriterOutput()
    {
        // Values that the writer leaves unescaped must come back as they were set.
        TXMLTag campus(nullptr, QStringLiteral("CAMPUS"));
        campus.Attributes.SetValue(QStringLiteral("created"), QStringLiteral("13.12.2024"));
        // CreateNamed hangs the new tag under the given parent, building CAMPUS, GROUP, FLOOR as
        // the names check below expects.
        TXMLTag* group = TXMLTag::CreateNamed(&campus, QStringLiteral("GROUP"));
        group->Attributes.SetValue(QStringLiteral("Anlage-Text"), QString::fromUtf8("A&B <x> \"q\" €"));
        group->Attributes.SetValue(QStringLiteral("FriendlyName"), QStringLiteral("Group (A&B)"));
        TXMLTag* floor = TXMLTag::CreateNamed(group, QStringLiteral("FLOOR"));
        floor->Attributes.SetValue(QStringLiteral("Nr"), QStringLiteral("0"));

        // The temporary folder and the saved file vanish when dir goes out of scope at the end of
        // the test.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("campus.xml"));
        QString error;
        QVERIFY2(TXMLParser().SaveToFile(&campus, path, true, true, &error), qPrintable(error));

        const CampusXmlResult result = CampusXmlReader::readFile(path);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(names(result), QStringList({"CAMPUS", "GROUP", "FLOOR"}));
        const CampusXmlElement& read = result.root.children[0];
        // The double quotes that were set read back as single quotes; this pins that change along
        // the write-then-read path, while &, <, > and € come back unchanged.
        QCOMPARE(read.attribute(u"Anlage-Text"), QString::fromUtf8("A&B <x> 'q' €"));
        QCOMPARE(read.attribute(u"FriendlyName"), QStringLiteral("Group (A&B)"));
        QCOMPARE(read.children[0].attribute(u"Nr"), QStringLiteral("0"));
    }

    // Lookup is exact by default: KOB and kob are two attributes of one element.
    void attributeNamesAreExactUnlessAsked()
    {
        const CampusXmlResult result = CampusXmlReader::parse("<CAMPUS KOB=\"1\" kob=\"2\" />");
        QVERIFY(result.ok);
        QCOMPARE(result.root.attribute(u"kob"), QStringLiteral("2"));
        // With Qt::CaseInsensitive the first match in file order wins, so "Kob" finds KOB=1 rather
        // than kob=2; the empty braces are the default value.
        QCOMPARE(result.root.attribute(u"Kob", {}, Qt::CaseInsensitive), QStringLiteral("1"));
        // hasAttribute is called without a case flag here and so finds no "Kob".
        QVERIFY(!result.root.hasAttribute(u"Kob"));
    }

    void readFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("campus.xml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Sample);
        file.close();
        const CampusXmlResult result = CampusXmlReader::readFile(path);
        QVERIFY(result.ok);
        // Ten, the same element count as the name list in readsWhatTheWriterWrites, so reading
        // from disk gives the same tree as parsing the bytes.
        QCOMPARE(result.elements().size(), 10);

        const CampusXmlResult missing = CampusXmlReader::readFile(dir.filePath(QStringLiteral("none.xml")));
        // A file that does not exist fails with a non-empty error instead of returning an empty
        // tree.
        QVERIFY(!missing.ok);
        QVERIFY(!missing.error.isEmpty());
    }

    // Whatever stands in the file's place is an error at once, never a wait
    // for a writer nor a read without end.
    void refusesWhatIsNoFile_data() { HostileFiles::addRows(); }
    // Each row from HostileFiles::addRows names a kind of thing to put at the path and a reason
    // text; make gets the reader's MaxFileSize so the rows are built against the reader's own cap.
    void refusesWhatIsNoFile()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("campus.xml"));
        QVERIFY(HostileFiles::make(path, kind, CampusXmlReader::MaxFileSize));
        const CampusXmlResult result = CampusXmlReader::readFile(path);
        QVERIFY(!result.ok);
        QVERIFY(result.elements().isEmpty());
        // The error must name the path in its "Cannot open" prefix and carry the row's reason, and
        // no elements may be handed back.
        QVERIFY2(result.error.startsWith(QStringLiteral("Cannot open %1: ").arg(path)) && result.error.contains(reason),
                 qPrintable(result.error));
    }

    void tolerated_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("path"); // child indices from the root, "" for the root
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("value"); // attribute value, or the element text when attribute is empty

        QTest::newRow("plain declaration") << QByteArray("<?xml version=\"1.0\"?>\n<A x=\"1\"/>") << ""
                                           << "A"
                                           << "x"
                                           << "1";
        QTest::newRow("no declaration") << QByteArray("<A x='q\"q' />") << ""
                                        << "A"
                                        << "x"
                                        << "q\"q";
        // &amp;, &lt;, decimal &#65; and hex &#x42; all decode, giving a&b<AB.
        QTest::newRow("standard entities") << QByteArray("<A x=\"a&amp;b&lt;&#65;&#x42;\" />") << ""
                                           << "A"
                                           << "x"
                                           << "a&b<AB";
        // An unknown name, an empty &;, a bad hex reference and a lone & all stay verbatim rather
        // than failing the parse.
        QTest::newRow("unknown entity kept") << QByteArray("<A x=\"&nbsp; &; &#xZZ; &\" />") << ""
                                             << "A"
                                             << "x"
                                             << "&nbsp; &; &#xZZ; &";
        // A > inside a quoted value must not end the tag, otherwise B would not be found as A's
        // first child.
        QTest::newRow("gt in value") << QByteArray("<A x=\"a>b\"><B/></A>") << "0"
                                     << "B"
                                     << ""
                                     << "";
        // Unquoted values are accepted and end before the blank or the slash, so y reads 3.
        QTest::newRow("unquoted value") << QByteArray("<A x=12 y=3/>") << ""
                                        << "A"
                                        << "y"
                                        << "3";
        // A bare name with no = does not stop the following x="2" from being read.
        QTest::newRow("attribute without value") << QByteArray("<A flag x=\"2\"/>") << ""
                                                 << "A"
                                                 << "x"
                                                 << "2";
        // A < followed by a blank or =, and an & that starts no entity, stay part of the text.
        QTest::newRow("text with stray lt and amp") << QByteArray("<A><B>a < b & c <= d</B></A>") << "0"
                                                    << "B"
                                                    << ""
                                                    << "a < b & c <= d";
        // Text is trimmed at both ends only: the inner CRLF and the two-blank indent of the second
        // line stay.
        QTest::newRow("text of many lines") << QByteArray("<A>\r\n  one\r\n  two\r\n</A>") << ""
                                            << "A"
                                            << ""
                                            << "one\r\n  two";
        // The comment is dropped along with the tag inside it; CDATA content is kept literally,
        // with &amp; not decoded.
        QTest::newRow("comment and cdata") << QByteArray("<A><!-- <B/> --><![CDATA[<x>&amp;]]></A>") << ""
                                           << "A"
                                           << ""
                                           << "<x>&amp;";
        // An end tag that matches no open element is ignored, so C becomes A's first child.
        QTest::newRow("stray end tag dropped") << QByteArray("<A></B><C/></A>") << "0"
                                               << "C"
                                               << ""
                                               << "";
        // </A> also closes the unclosed B, so C sits at path 0.0, under B.
        QTest::newRow("missing end tag closed by parent") << QByteArray("<A><B><C/></A>") << "0.0"
                                                          << "C"
                                                          << ""
                                                          << "";
        // Bytes 0x84 and 0x93 map to „ and “ in names, while 0x81, 0x8D and 0x9D come back as the
        // code points of the same number.
        QTest::newRow("high bytes in names and values")
            << QByteArray("<A\x84 v\x93=\"\x81\x8d\x9d\"/>") << "" << QString::fromUtf8("A„") << QString::fromUtf8("v“")
            << QString(QChar(0x81)) + QChar(0x8D) + QChar(0x9D);
    }
    void tolerated()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, attribute);
        QFETCH(QString, value);
        const CampusXmlResult result = CampusXmlReader::parse(xml);
        QVERIFY2(result.ok, qPrintable(result.error));
        const CampusXmlElement* element = &result.root;
        for (const QString& index : path.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
            // Guards each index before it is used, so a wrong tree fails the test instead of
            // indexing past children.
            QVERIFY(index.toInt() < element->children.size());
            element = &element->children[index.toInt()];
        }
        QCOMPARE(element->name, name);
        // An empty attribute column compares the element's text instead of an attribute.
        QCOMPARE(attribute.isEmpty() ? element->text : element->attribute(attribute), value);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("error");    // start of the error text
        QTest::addColumn<int>("readElements"); // what is still handed back

        QTest::newRow("empty file") << QByteArray() << "No root element" << 0;
        // Sixty bytes end right after the declaration's ?>, so no element has begun.
        QTest::newRow("only a declaration") << Sample.left(60) << "No root element" << 0;
        // The cut falls inside GROUP's first text value, so only CAMPUS counts as read.
        QTest::newRow("truncated in a value") << Sample.left(Sample.indexOf("R&D")) << "Unexpected end of file" << 1;
        // The cut leaves "<GROU", a tag name cut short; CAMPUS, GROUP and its two FLOORs are
        // handed back.
        QTest::newRow("truncated in a tag")
            << Sample.left(Sample.indexOf("<GROUPLIFT") + 5) << "Unexpected end of file" << 4;
        // Seven: CAMPUS, GROUP, two FLOORs, GROUPLIFT and its two FLOORs; elements still open at
        // the cut count too.
        QTest::newRow("truncated before end tags")
            << Sample.left(Sample.indexOf("</GROUPLIFT>")) << "Unexpected end of file" << 7;
        QTest::newRow("truncated declaration")
            << QByteArray("<?xml version=\"1.0\" stand") << "Unexpected end of file" << 0;
        QTest::newRow("truncated comment") << QByteArray("<A><!-- x") << "Unexpected end of file" << 1;
        // The second root is refused, but the first stays in the result.
        QTest::newRow("two roots") << QByteArray("<A/><B/>") << "More than one root element" << 1;
        QTest::newRow("text only") << QByteArray("just text < here & there") << "No root element" << 0;
        // The explicit length 7 keeps the embedded zero bytes, which a plain literal would cut
        // off.
        QTest::newRow("binary") << QByteArray("\x00\x01\xff<\x80\x9f\x00", 7) << "No root element" << 0;
    }
    void refused()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, error);
        QFETCH(int, readElements);
        const CampusXmlResult result = CampusXmlReader::parse(xml);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.startsWith(error), qPrintable(result.error));
        // Every refusal carries a "(line " position, empty input included.
        QVERIFY2(result.error.contains(QLatin1String("(line ")), qPrintable(result.error));
        QCOMPARE(result.elements().size(), readElements);
    }

    void deepNestingRefused()
    {
        QByteArray xml;
        for (int i = 0; i < 100000; ++i)
            xml += "<A>";
        const CampusXmlResult result = CampusXmlReader::parse(xml);
        QVERIFY(!result.ok);
        // The nesting limit has to trip before the input runs out, since the error must be the
        // depth one and not Unexpected end of file.
        QVERIFY2(result.error.startsWith(QLatin1String("Elements nested too deeply")), qPrintable(result.error));
    }

    void everyPrefixIsSafe()
    {
        // A download cut anywhere must give a result, never a crash or a hang.
        const qsizetype complete = Sample.indexOf("</CAMPUS>") + 9;
        for (qsizetype n = 0; n < complete; ++n) {
            const CampusXmlResult result = CampusXmlReader::parse(Sample.left(n));
            QVERIFY(!result.ok);
            QVERIFY(!result.error.isEmpty());
        }
    }
};

// Runs the tests under a core application, with no GUI.
QTEST_GUILESS_MAIN(tst_CampusXmlReader)
#include "tst_CampusXmlReader.moc"
