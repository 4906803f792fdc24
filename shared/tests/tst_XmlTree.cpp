/*
 * Tests the XML tree classes and their writer: attribute sets, the item list of a tag, the line
 * layout WriteTag produces, and whole files from SaveToFile compared byte for byte with stored
 * golden files. Trees are built by hand: CreateNamed appends the new tag to its parent's items,
 * and TXMLText nodes are added through Items.Add. A TXMLParser writes the tree and encodes text
 * content only when its Codec points at a TXMLCodec.
 */
#include <memory>

#include <QtTest>

#include "shared/XmlTree.h"
#include "shared/TXMLCodec.h"
#include "shared/TXMLParser.h"

class tst_XmlTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attributes_data();
    void attributes();

    void items();

    void writeTag_data();
    void writeTag();

    void goldenFiles_data();
    void goldenFiles();
    void saveFailureReported();
};

void tst_XmlTree::attributes_data()
{
    // Alternating names and values, set in this order.
    QTest::addColumn<QStringList>("sets");
    QTest::addColumn<QString>("text");

    // GetText writes each attribute as name="value" followed by one blank, so the last one also
    // ends in a blank and no attributes give an empty string.
    QTest::newRow("kept in order") << QStringList{"Nr", "1", "KOB", "2"} << "Nr=\"1\" KOB=\"2\" ";
    // Setting "NR" replaces the existing "Nr" in its first position and takes on the new spelling
    // of the name.
    QTest::newRow("existing name ignores case")
        << QStringList{"Nr", "1", "KOB", "2", "NR", "3"} << "NR=\"3\" KOB=\"2\" ";
    // An empty value removes an existing attribute, but a new name with an empty value is still
    // added.
    QTest::newRow("empty value removes") << QStringList{"Nr", "1", "KOB", "2", "nr", ""} << "KOB=\"2\" ";
    QTest::newRow("new name with empty value") << QStringList{"Nr", ""} << "Nr=\"\" ";
    // Double quotes in values become single quotes, while "&" and "<" are written unchanged.
    QTest::newRow("double quote becomes single quote") << QStringList{"T", "a \"b\""} << "T=\"a 'b'\" ";
    QTest::newRow("ampersand and less-than unchanged") << QStringList{"T", "a&b<c"} << "T=\"a&b<c\" ";
    QTest::newRow("none") << QStringList{} << "";
}

void tst_XmlTree::attributes()
{
    QFETCH(QStringList, sets);
    QFETCH(QString, text);

    TXMLAttributes attributes;
    // Names and values are read in pairs, so an odd trailing name would be ignored.
    for (qsizetype i = 0; i + 1 < sets.size(); i += 2)
        attributes.SetValue(sets.at(i), sets.at(i + 1));
    QCOMPARE(attributes.GetText(), text);
}

void tst_XmlTree::items()
{
    TXMLTag root(nullptr, QStringLiteral("ROOT"));
    root.Items.Add(new TXMLText(QStringLiteral("one ")));
    // CreateNamed appends the child to root's items, which places it at index 1 between the two
    // text nodes.
    auto* child = TXMLTag::CreateNamed(&root, QStringLiteral("CHILD"));
    root.Items.Add(new TXMLText(QStringLiteral("two")));

    QCOMPARE(root.Items.Count(), 3);
    // TagCount counts only tag items, and GetText joins the text nodes while the tag child adds
    // nothing.
    QCOMPARE(root.Items.TagCount(), 1);
    QCOMPARE(root.Items.GetItem(1), child);
    QCOMPARE(root.GetText(), QStringLiteral("one two"));

    // Delete hands the node back instead of freeing it.
    std::unique_ptr<TXMLBase> taken = root.Items.Delete(1);
    // The child stays alive only while taken owns it, which is why its Name can still be read
    // below.
    QCOMPARE(taken.get(), child);
    QCOMPARE(root.Items.Count(), 2);
    QCOMPARE(root.Items.TagCount(), 0);
    QCOMPARE(child->Name, QStringLiteral("CHILD"));

    root.Items.Clear();
    QCOMPARE(root.Items.Count(), 0);
    // After Clear no text is left at all.
    QCOMPARE(root.GetText(), QString());
}

void tst_XmlTree::writeTag_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("withCodec");
    QTest::addColumn<QStringList>("lines");

    // Each indent level adds two blanks, and a tag with neither attributes nor items is written
    // self-closed as "<A />".
    QTest::newRow("tag without attributes or children")
        << "empty" << false << QStringList{"<ROOT>", "  <A />", "</ROOT>"};
    QTest::newRow("short text on one line")
        << "text" << false << QStringList{"<ROOT>", "  <A x=\"<&\">a<b</A>", "</ROOT>"};
    // Attribute values are never encoded, even with a codec; only the text content becomes
    // "a&lt;b".
    QTest::newRow("codec encodes text, not attributes")
        << "text" << true << QStringList{"<ROOT>", "  <A x=\"<&\">a&lt;b</A>", "</ROOT>"};
    // Once a tag holds a child tag, its text moves to its own line one level deeper and the
    // closing tag gets a separate line.
    QTest::newRow("text beside a tag goes on its own line")
        << "mixed" << false << QStringList{"<ROOT>", "  <A>", "    hello", "    <B />", "  </A>", "</ROOT>"};
}

void tst_XmlTree::writeTag()
{
    QFETCH(QString, shape);
    QFETCH(bool, withCodec);
    QFETCH(QStringList, lines);

    TXMLTag root(nullptr, QStringLiteral("ROOT"));
    auto* a = TXMLTag::CreateNamed(&root, QStringLiteral("A"));
    if (shape == QLatin1String("text")) {
        a->Attributes.SetValue(QStringLiteral("x"), QStringLiteral("<&"));
        a->Items.Add(new TXMLText(QStringLiteral("a<b")));
    } else if (shape == QLatin1String("mixed")) {
        a->Items.Add(new TXMLText(QStringLiteral("hello")));
        TXMLTag::CreateNamed(a, QStringLiteral("B"));
    }

    TXMLCodec codec;
    TXMLParser parser;
    if (withCodec)
        parser.Codec = &codec;
    QStringList got;
    // WriteTag appends one string per output line to got, without line endings.
    parser.WriteTag(&root, got, true, 0);
    QCOMPARE(got, lines);
}

void tst_XmlTree::goldenFiles_data()
{
    QTest::addColumn<QString>("golden");

    QTest::newRow("campus with group and floor") << "campus_six_lines.xml";
    QTest::newRow("attribute with double quote") << "attribute_quote.xml";
    QTest::newRow("text element of 80 characters") << "text_element_80.xml";
    QTest::newRow("text element of 81 characters") << "text_element_81.xml";
    QTest::newRow("plain header, children only") << "plain_header_children_only.xml";
}

void tst_XmlTree::goldenFiles()
{
    QFETCH(QString, golden);

    TXMLCodec codec;
    TXMLParser parser;
    parser.Codec = &codec;
    bool standalone = true;
    bool withRoot = true;
    std::unique_ptr<TXMLTag> root;

    if (golden == QLatin1String("campus_six_lines.xml")) {
        root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("CAMPUS"));
        root->Attributes.SetValue(QStringLiteral("created"), QStringLiteral("05.03.2024 10:15:30"));
        auto* group = TXMLTag::CreateNamed(root.get(), QStringLiteral("GROUP"));
        group->Attributes.SetValue(QStringLiteral("Name"), QStringLiteral("Haus S\u00fcd"));
        group->Attributes.SetValue(QStringLiteral("KOB"), QStringLiteral("1"));
        auto* floor = TXMLTag::CreateNamed(group, QStringLiteral("FLOOR"));
        floor->Attributes.SetValue(QStringLiteral("Nr"), QStringLiteral("0"));
    } else if (golden == QLatin1String("attribute_quote.xml")) {
        root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("CAMPUS"));
        auto* lift = TXMLTag::CreateNamed(root.get(), QStringLiteral("SINGLELIFT"));
        lift->Attributes.SetValue(QStringLiteral("FriendlyName"), QStringLiteral("Say \"Hi\" & <bye>"));
    } else if (golden.startsWith(QLatin1String("text_element_"))) {
        // "&" is encoded to five characters, so the limit counts the written text.
        QString text = QStringLiteral("Fish & Chips served daily from noon until the last guest leaves");
        if (golden.contains(QLatin1String("81")))
            text += u'.';
        root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("DOC"));
        auto* note = TXMLTag::CreateNamed(root.get(), QStringLiteral("NOTE"));
        note->Items.Add(new TXMLText(text));
    } else {
        // This is the only case that passes false for both standalone and withRoot to SaveToFile.
        standalone = false;
        withRoot = false;
        root = std::make_unique<TXMLTag>(nullptr, QStringLiteral("CAMPUS"));
        auto* floor = TXMLTag::CreateNamed(root.get(), QStringLiteral("FLOOR"));
        floor->Attributes.SetValue(QStringLiteral("Nr"), QStringLiteral("1"));
    }

    // QTemporaryDir deletes the folder and the written file when it goes out of scope.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString written = dir.filePath(QStringLiteral("out.xml"));
    QString error;
    // On failure SaveToFile fills error, which QVERIFY2 prints.
    QVERIFY2(parser.SaveToFile(root.get(), written, standalone, withRoot, &error), qPrintable(error));

    QFile out(written);
    QVERIFY(out.open(QIODevice::ReadOnly));
    // QFINDTESTDATA finds the golden file under data/ from the test's build or source folder; the
    // comparison covers every byte, including the header and the line endings.
    QFile expected(QFINDTESTDATA(QStringLiteral("data/") + golden));
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(golden));
    QCOMPARE(out.readAll(), expected.readAll());
}

void tst_XmlTree::saveFailureReported()
{
    TXMLTag root(nullptr, QStringLiteral("CAMPUS"));
    TXMLParser parser;
    QString error;
    // Saving into a folder that does not exist must return false and leave a message in error,
    // even with no codec set.
    QVERIFY(!parser.SaveToFile(&root, QStringLiteral("/nonexistent-folder/campus.xml"), true, true, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(tst_XmlTree)
#include "tst_XmlTree.moc"
