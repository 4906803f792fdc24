#include <QTest>

#include "shared/CsvTable.h"

class tst_CsvTable : public QObject
{
    Q_OBJECT
private slots:
    void readsTheTableComponentsFile();
    void fields_data();
    void fields();
};

void tst_CsvTable::readsTheTableComponentsFile()
{
    // The blocks in front of the data, as the table component writes them, and a
    // header whose names differ in case from the ones asked for.
    const QByteArray file = "@@VERSION@@\r\n300\r\n@@TABLEDEF START@@\r\nID_GROUP=Smallint,0,\"\",\"\",6,Data,\r\n"
                            "Name=String,40,\"\",\"\",40,Data,\r\n@@TABLEDEF END@@\r\n"
                            "@@INDEXDEF START@@\r\n@@INDEXDEF END@@\r\n"
                            "\"id_group\",\"NAME\",\"SingleLift\"\r\n"
                            "1,\"North \"\"A\"\", \xE4\",Wahr\r\n"
                            "2,\"open,Falsch\r\n"
                            "\r\n"
                            "3,\"South\",wahr\r\n";
    const CsvTable table = CsvTable::parse(file);
    QCOMPARE(table.rowCount(), 2);
    const int id = table.column(u"ID_GROUP");
    const int name = table.column(u"Name");
    const int single = table.column(u"singlelift");
    QCOMPARE(id, 0);
    QCOMPARE(table.column(u"KOBAddr"), -1);
    QCOMPARE(table.integer(0, id), 1);
    QCOMPARE(table.text(0, name, 40), QStringLiteral("North \"A\", \u00E4"));
    QCOMPARE(table.text(0, name, 5), QStringLiteral("North"));
    QVERIFY(table.boolean(0, single));
    // Only the exact word is true.
    QVERIFY(!table.boolean(1, single));
    QCOMPARE(table.integer(1, id), 3);
    QCOMPARE(table.lineOf(1), 13);
    // The line with the open quote is left out and told; the rest stays.
    QCOMPARE(table.warnings(), QStringList{"line 11: a quote is not closed; the line is skipped"});
    // A missing column reads empty.
    QCOMPARE(table.text(0, -1, 20), QString());
    QCOMPARE(table.integer(0, -1), std::nullopt);
}

void tst_CsvTable::fields_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QVariant>("number"); // invalid: none
    QTest::newRow("negative") << QByteArray("-1") << QVariant(qint64(-1));
    QTest::newRow("64-bit") << QByteArray("9000000000") << QVariant(qint64(9000000000));
    QTest::newRow("blanks around") << QByteArray(" 7 ") << QVariant(qint64(7));
    QTest::newRow("empty") << QByteArray("") << QVariant();
    QTest::newRow("text") << QByteArray("\"x\"") << QVariant();
    QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999") << QVariant();
}

void tst_CsvTable::fields()
{
    QFETCH(QByteArray, row);
    QFETCH(QVariant, number);
    const CsvTable table = CsvTable::parse("A\n" + row + "\n");
    const std::optional<qint64> value = table.integer(0, 0);
    QCOMPARE(value.has_value(), number.isValid());
    if (value)
        QCOMPARE(*value, number.toLongLong());
}

QTEST_GUILESS_MAIN(tst_CsvTable)
#include "tst_CsvTable.moc"
