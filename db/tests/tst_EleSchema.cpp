/*
 * Checks that the built Firebird database has the schema and seeded rows the programs expect: each
 * table's and view's columns and their kinds, dialect and character set, text length and not-null
 * rules, the hour and minute split of a view, a generator, primary keys, and the base event and
 * action rows. Each test function gets a fresh copy of the built file in its own temporary folder.
 * init copies and opens it under one connection name, and cleanup closes that connection before
 * deleting the folder. The helpers run, scalar and columnsOf all go through that connection, so
 * rows written by one test never reach another, and the emptiness checks see the file as built.
 */
#include <QtTest>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "db/tests/MadeDatabase.h"
#include "shared/FirebirdDatabase.h"

namespace {

// The single name that init opens, every helper looks up, and cleanup closes; no QSqlDatabase
// handle is kept between calls.
const QString connectionName = QStringLiteral("schema");

// Firebird's RDB$FIELDS.RDB$FIELD_TYPE codes, as letters of the column lists.
QChar typeLetter(int fieldType)
{
    // Any unlisted type code becomes '?', so a column of another type can never equal an expected
    // entry and the mismatch shows in the comparison. For example, VARCHAR (37) column DESCR gives
    // "DESCR:S".
    switch (fieldType) {
    case 7:  // SMALLINT
    case 8:  // INTEGER
    case 16: // BIGINT
        return QLatin1Char('I');
    case 35:
        return QLatin1Char('T'); // TIMESTAMP
    case 14:                     // CHAR
    case 37:                     // VARCHAR
        return QLatin1Char('S');
    default:
        return QLatin1Char('?');
    }
}

} // namespace

class tst_EleSchema : public QObject
{
    Q_OBJECT

private:
    // Owned by the fixture: created in init and deleted in cleanup, after the connection is
    // closed, which also removes the copied database file.
    QTemporaryDir* m_dir = nullptr;

    // false only looks the connection up and does not open it; init has already opened it.
    QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }

    // Binds the values positionally in list order. Prepare and exec failures are only logged, and
    // the query is returned anyway, so a caller sees no rows instead of an abort.
    QSqlQuery run(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(db());
        if (!query.prepare(sql)) {
            qWarning() << "prepare failed:" << sql << query.lastError().text();
            return query;
        }
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            qWarning() << "exec failed:" << sql << query.lastError().text();
        return query;
    }

    // Gives the first column of the first row, or an invalid QVariant when there is no row or the
    // statement failed; relationHasColumns relies on the invalid value to report a missing
    // relation.
    QVariant scalar(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query = run(sql, values);
        return query.next() ? query.value(0) : QVariant();
    }

    // "NAME:T" for every column of a table or view, sorted.
    QStringList columnsOf(const QString& relation)
    {
        // Column names in RDB$RELATION_FIELDS are blank-padded, hence TRIM; the type code lives on
        // the domain in RDB$FIELDS, reached through RDB$FIELD_SOURCE.
        QSqlQuery query = run(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE"
                                             " FROM RDB$RELATION_FIELDS RF"
                                             " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                             " WHERE RF.RDB$RELATION_NAME = ?"),
                              {relation});
        QStringList columns;
        while (query.next())
            columns << query.value(0).toString() + QLatin1Char(':') + typeLetter(query.value(1).toInt());
        // Sorting makes the comparison ignore column order; the _data rows are sorted the same
        // way, so only names and kinds count.
        columns.sort();
        return columns;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The project's configuration beside the test, whatever the caller's
        // environment names.
        qunsetenv("FIREBIRD");
        // Stops the whole run early, naming the expected path, when the build made no database
        // file.
        QVERIFY2(QFile::exists(QStringLiteral(ELE_FDB_PATH)), ELE_FDB_PATH);
    }

    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        const QString path = copyMadeDatabase(*m_dir);
        QVERIFY(!path.isEmpty());
        QString error;
        // A plain path with no host, SYSDBA and an empty password; a failure reports the driver's
        // error text.
        QVERIFY2(FirebirdDatabase::open(connectionName, path, QStringLiteral("SYSDBA"), QString(), &error),
                 qPrintable(error));
    }

    void cleanup()
    {
        // The connection is closed before the folder is deleted, so the database file is no longer
        // held open when it is removed.
        FirebirdDatabase::close(connectionName);
        delete m_dir;
        m_dir = nullptr;
    }

    // Column lists: I integer, T timestamp, S string.
    void relationHasColumns_data()
    {
        QTest::addColumn<QString>("relation");
        QTest::addColumn<bool>("isView");
        QTest::addColumn<QStringList>("expected");

        // Expected lists may be written in any order because they are sorted here like columnsOf
        // sorts. For example, "PORT:I,NAME:S,CREATED:T" becomes CREATED:T, NAME:S, PORT:I. The
        // relation name also serves as the row's tag.
        auto row = [](const char* relation, bool isView, const char* columns) {
            QStringList list = QString::fromLatin1(columns).split(QLatin1Char(','));
            list.sort();
            QTest::newRow(relation) << QString::fromLatin1(relation) << isView << list;
        };
        row("SERVERS", false, "PORT:I,NAME:S,CREATED:T");
        row("BUS", false, "PORT:I,BUSID:I,NAME:S,CREATED:T,REC_STARTED:T");
        row("LIFT", false, "PORT:I,BUSID:I,LLI:I,NAME:S,NEURONID:S,CREATED:T");
        row("EVENTS", false,
            "ID:I,CLASSID:I,CRITICAL:I,IGNORE:I,NAME:S,DESCR:S,NAME1:S,DESCR1:S,NAME2:S,DESCR2:S,NAME3:S,DESCR3:S");
        row("EVENTCLASS", false, "ID:I,NAME:S,NAME1:S");
        row("EVENTLIST", false, "PORT:I,BUSID:I,LLI:I,EVENT_TS:T,EVENT_ID:I,ETAGE:I,SIGVIRT:I,SIGREAL:I,INFO:S");
        row("ACTIONITEM", false, "ID:I,NAME:S,NAME1:S,MSG:S,LLI_LIST:S");
        row("ACTIONVARS", false,
            "ID:I,NAME:S,NAME1:S,V_VALUE:I,ACTIONITEM_0:I,ACTIONITEM_1:I,PARAMS_0:S,PARAMS_1:S,"
            "REPEAT_0_SEC:I,REPEAT_1_SEC:I,TS_LAST:T,LLI_LIST:S");
        row("SCHED", false,
            "ID:I,NAME:S,ISACTIV:I,SCHEDTYP:I,ACT_ID:I,V_VALUE:I,PARAM:S,LLI_LIST:S,EXE_DAY:I,EXE_TIME:S,"
            "EXE_TS:T,TS_LAST:T,TS_NEXT:T");
        row("RECORDINGLIST", false, "PORT:I,BUSID:I,LLI:I,REC_TS:T,REC_ID:I,REC_TXT:S");
        row("CALLLIST", false,
            "PORT:I,BUSID:I,LLI:I,CALL_FLOOR:I,CALL_TYPE:I,CALL_DOOR:I,CALL_SET:T,CALL_RESET:T,CALL_TIME:I,"
            "CALL_VKT:I");
        // The view must offer at least what the statistics read.
        row("CALLLIST_HOUR", true,
            "PORT:I,BUSID:I,LLI:I,CALL_TYPE:I,CALL_SET:T,CALL_TIME:I,CALLHOUR_SET:I,"
            "CALLMIN_SET:I");
    }
    void relationHasColumns()
    {
        QFETCH(QString, relation);
        QFETCH(bool, isView);
        QFETCH(QStringList, expected);

        // RDB$VIEW_BLR is non-null only for views, so the flag is 1 for a view and 0 for a table;
        // no row at all leaves the QVariant invalid.
        const QVariant viewFlag = scalar(QStringLiteral("SELECT CASE WHEN RDB$VIEW_BLR IS NULL THEN 0 ELSE 1 END"
                                                        " FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"),
                                         {relation});
        QVERIFY2(viewFlag.isValid(), "relation missing");
        QCOMPARE(viewFlag.toInt() == 1, isView);

        const QStringList columns = columnsOf(relation);
        // A view only has to contain the listed columns, while a table must match exactly, so an
        // extra or missing table column fails.
        if (isView) {
            for (const QString& column : expected)
                QVERIFY2(columns.contains(column), qPrintable(column + QStringLiteral(" missing")));
        } else {
            QCOMPARE(columns, expected);
        }
    }

    void databaseIsDialect3AndWin1252()
    {
        // Dialect 3 is the first of the three database-wide settings checked here.
        QCOMPARE(scalar(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")).toInt(), 3);
        // Integer division is a dialect 3 statement's rule.
        QCOMPARE(scalar(QStringLiteral("SELECT 1/2 FROM RDB$DATABASE")).toInt(), 0);
        // The database's default character set.
        QCOMPARE(scalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
                 QStringLiteral("WIN1252"));

        // Lists every CHAR (14) or VARCHAR (37) column of non-system relations with its character
        // set. The LEFT JOIN keeps a column without a character set in the list; its empty name
        // then fails the comparison instead of the column dropping out.
        QSqlQuery query = run(QStringLiteral("SELECT TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME),"
                                             " TRIM(CS.RDB$CHARACTER_SET_NAME)"
                                             " FROM RDB$RELATION_FIELDS RF"
                                             " JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME"
                                             " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE"
                                             " LEFT JOIN RDB$CHARACTER_SETS CS"
                                             "   ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID"
                                             " WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0"
                                             "   AND F.RDB$FIELD_TYPE IN (14, 37)"));
        int textColumns = 0;
        while (query.next()) {
            ++textColumns;
            QVERIFY2(query.value(1).toString() == QLatin1String("WIN1252"), qPrintable(query.value(0).toString()));
        }
        // Keeps the loop from passing vacuously when the query failed or matched nothing.
        QVERIFY(textColumns > 20);
    }

    // Texts travel as Unicode and are kept as one byte per character.
    void textsAreStoredAsWindows1252_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");

        // ü and € lie inside the code page, so the name must be stored; Ω lies outside it, so the
        // insert must fail.
        QTest::newRow("umlauts and euro") << QString::fromUtf8("Aufzug Süd € 2") << true;
        QTest::newRow("outside the code page") << QString::fromUtf8("Lift Ω") << false;
    }
    void textsAreStoredAsWindows1252()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);

        QSqlQuery insert(db());
        // LLI 257 is the key the select below reads back.
        QVERIFY(insert.prepare(QStringLiteral("INSERT INTO LIFT (PORT, BUSID, LLI, NAME) VALUES (2000, 0, 257, ?)")));
        insert.addBindValue(name);
        QCOMPARE(insert.exec(), accepted);
        // A rejected name ends the row here; there is nothing stored to read back.
        if (!accepted)
            return;
        QSqlQuery query = run(QStringLiteral("SELECT NAME, OCTET_LENGTH(NAME) FROM LIFT WHERE LLI = 257"));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), name);
        // One byte per character: "Aufzug Süd € 2" has 14 characters, so OCTET_LENGTH must be 14,
        // where UTF-8 would need 17.
        QCOMPARE(query.value(1).toInt(), name.size());
    }

    void recordingTextHolds250Characters()
    {
        const QString sql = QStringLiteral("INSERT INTO RECORDINGLIST (PORT, BUSID, LLI, REC_TS, REC_ID, REC_TXT)"
                                           " VALUES (2000, 0, 257, CURRENT_TIMESTAMP, 1, ?)");
        QSqlQuery insert(db());
        QVERIFY(insert.prepare(sql));
        // 250 characters must fit; the 251-character value below must be refused, which pins the
        // column's limit at exactly 250.
        insert.addBindValue(QString(250, QLatin1Char('x')));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
        insert.addBindValue(QString(251, QLatin1Char('x')));
        QVERIFY(!insert.exec());
    }

    // The values are written into the statement: the driver sends a bound
    // null for a required column as zero.
    void recordingRowNeedsLiftAndTime_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("complete") << "2000, 0, 257, CURRENT_TIMESTAMP" << true;
        QTest::newRow("no lift") << "2000, 0, NULL, CURRENT_TIMESTAMP" << false;
        QTest::newRow("no time") << "2000, 0, 257, NULL" << false;
    }
    void recordingRowNeedsLiftAndTime()
    {
        QFETCH(QString, values);
        QFETCH(bool, accepted);
        QSqlQuery insert(db());
        // %1 receives PORT, BUSID, LLI and REC_TS; REC_ID and REC_TXT are fixed. A NULL in LLI or
        // REC_TS has to violate a NOT NULL rule for the insert to fail.
        QCOMPARE(insert.exec(QStringLiteral("INSERT INTO RECORDINGLIST (PORT, BUSID, LLI, REC_TS, REC_ID, REC_TXT)"
                                            " VALUES (%1, 1, 'MON POSMM 1')")
                                 .arg(values)),
                 accepted);
    }

    // Time stamps arrive as "dd.mm.yyyy hh:mm:ss.zzz" text in scripts, keep
    // their milliseconds, and the view splits hour and minute.
    void callHourViewSplitsCallSet()
    {
        QSqlQuery insert(db());
        // CALL_SET is the last seconds of one year and CALL_RESET the first minute of the next, so
        // hour and minute can only come from CALL_SET.
        QVERIFY2(insert.exec(QStringLiteral(
                     "INSERT INTO CALLLIST (PORT, BUSID, LLI, CALL_FLOOR, CALL_TYPE, CALL_DOOR, CALL_SET, CALL_RESET,"
                     " CALL_TIME, CALL_VKT) VALUES (2000, 0, 272, 3, 1, 0, '31.12.2024 23:59:58.075',"
                     " '01.01.2025 00:00:23.575', 25, 2)")),
                 qPrintable(insert.lastError().text()));

        QSqlQuery query = run(QStringLiteral("SELECT CALL_SET, CALLHOUR_SET, CALLMIN_SET, CALL_TIME, CALL_TYPE"
                                             " FROM CALLLIST_HOUR WHERE PORT = 2000 AND BUSID = 0 AND LLI = 272"));
        QVERIFY(query.next());
        // 58.075 seconds must come back with 75 milliseconds.
        QCOMPARE(query.value(0).toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 75)));
        // Hour 23 and minute 59 from CALL_SET; values from CALL_RESET would read 0 and 0.
        QCOMPARE(query.value(1).toInt(), 23);
        QCOMPARE(query.value(2).toInt(), 59);
        QCOMPARE(query.value(3).toInt(), 25);
        QCOMPARE(query.value(4).toInt(), 1);
        // Exactly one view row for the one inserted call.
        QVERIFY(!query.next());
    }

    void generatorNumbersSchedules()
    {
        // NEXT VALUE FOR and GEN_ID(..., 1) both advance the same generator, so the second value
        // must be the first plus one.
        const int first = scalar(QStringLiteral("SELECT NEXT VALUE FOR SCHEDID_GEN FROM RDB$DATABASE")).toInt();
        const int second = scalar(QStringLiteral("SELECT GEN_ID(SCHEDID_GEN, 1) FROM RDB$DATABASE")).toInt();
        QVERIFY(first > 0);
        QCOMPARE(second, first + 1);
        // No schedule row may already hold an ID the generator hands out, so new IDs cannot
        // collide.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM SCHED WHERE ID >= ?"), {first}).toInt(), 0);
    }

    void idColumnsArePrimaryKeys_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* table : {"EVENTS", "EVENTCLASS", "ACTIONITEM", "ACTIONVARS", "SCHED"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void idColumnsArePrimaryKeys()
    {
        QFETCH(QString, table);
        // Lists the index segments of the table's primary key. It must be exactly ["ID"], so a
        // missing key or a compound key fails.
        QSqlQuery query = run(QStringLiteral("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C"
                                             " JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME"
                                             " WHERE C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"
                                             "   AND C.RDB$RELATION_NAME = ?"),
                              {table});
        QStringList fields;
        while (query.next())
            fields << query.value(0).toString();
        QCOMPARE(fields, QStringList{QStringLiteral("ID")});
    }

    // Event definitions the programs rely on. The client shows a lift as
    // failed while the event 1024 + its mode is critical.
    void baseEvents_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("critical");
        QTest::addColumn<bool>("systemClass");

        QTest::newRow("999 unknown") << 999 << false << true;
        QTest::newRow("2048 emergency call") << 2048 << true << true;
        QTest::newRow("146 input signal") << 146 << false << false;
        QTest::newRow("1024 mode normal") << 1024 << false << true;
        QTest::newRow("1026 mode emergency halt") << 1026 << true << true;
        QTest::newRow("1030 mode fire") << 1030 << true << true;
        QTest::newRow("1040 mode parking") << 1040 << false << true;
        QTest::newRow("1041 mode VIP") << 1041 << false << true;
        QTest::newRow("1 safety circuit") << 1 << true << false;
    }
    void baseEvents()
    {
        QFETCH(int, id);
        QFETCH(bool, critical);
        QFETCH(bool, systemClass);

        // The LEFT JOIN keeps an event whose class is missing, so it fails on "class not defined"
        // instead of "event not defined".
        QSqlQuery query = run(QStringLiteral("SELECT E.CRITICAL, E.IGNORE, E.CLASSID, E.NAME, E.NAME1, C.ID"
                                             " FROM EVENTS E LEFT JOIN EVENTCLASS C ON C.ID = E.CLASSID"
                                             " WHERE E.ID = ?"),
                              {id});
        QVERIFY2(query.next(), "event not defined");
        QCOMPARE(query.value(0).toInt() == 1, critical);
        // None of these base events may be ignored.
        QCOMPARE(query.value(1).toInt(), 0);
        // The error list's type filter: classes 1 and 2 are the system's own.
        QCOMPARE(query.value(2).toInt() <= 2, systemClass);
        QVERIFY(!query.value(3).toString().isEmpty());
        QVERIFY(!query.value(4).toString().isEmpty());
        QVERIFY2(!query.value(5).isNull(), "class not defined");
    }

    void everyModeHasAnEvent()
    {
        // 1024 through 1041 inclusive is 18 IDs, so every mode value in that range needs its own
        // event.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTS WHERE ID BETWEEN 1024 AND 1041")).toInt(), 18);
    }

    // The client's event list joins EVENTS with EVENTCLASS; an event of an
    // unknown class would never show.
    void everyEventHasAClass()
    {
        // Guards the class check below against passing on an empty table.
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTS")).toInt() > 20);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM EVENTS E WHERE NOT EXISTS"
                                       " (SELECT 1 FROM EVENTCLASS C WHERE C.ID = E.CLASSID)"))
                     .toInt(),
                 0);
    }

    // The client reads escalator registers as "DOACTION 24 $9C,$41,$9C,$42,$9C,$43 <lli>".
    void actionItem24TakesThreeRegisters()
    {
        // The part of MSG before the first '*' must be 8 comma fields: the second is 12, then P0
        // to P5, and each Pn must also appear as "Pn:" after the '*'.
        const QString msg = scalar(QStringLiteral("SELECT MSG FROM ACTIONITEM WHERE ID = 24")).toString();
        const qsizetype star = msg.indexOf(QLatin1Char('*'));
        // Greater than zero requires a '*' that is not the first character.
        QVERIFY2(star > 0, qPrintable(msg));
        const QStringList fields = msg.left(star).split(QLatin1Char(','));
        QCOMPARE(fields.size(), 8);
        QCOMPARE(fields.at(1).toInt(), 12);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(fields.at(2 + i), QStringLiteral("P%1").arg(i));
            QVERIFY(msg.mid(star).contains(QStringLiteral("P%1:").arg(i)));
        }
    }

    // Everything behind an evacuation word's first comma is its group list,
    // so the base items hold no comma and act on every group.
    void evacuationItems_data()
    {
        QTest::addColumn<QString>("word");
        for (const char* word : {"STARTEVACNORMAL", "STARTEVACEMERGENCYPOWER", "STOPEVAC"})
            QTest::newRow(word) << QString::fromLatin1(word);
    }
    void evacuationItems()
    {
        QFETCH(QString, word);
        QSqlQuery query = run(QStringLiteral("SELECT MSG, NAME, NAME1 FROM ACTIONITEM"));
        int found = 0;
        while (query.next()) {
            // Trimmed and upper-cased, so case and surrounding blanks do not matter; section takes
            // the text before the first '*', or the whole message if it has none.
            const QString msg = query.value(0).toString().trimmed().toUpper();
            if (msg.section(QLatin1Char('*'), 0, 0) != word)
                continue;
            ++found;
            // The comma check covers the whole message, including the part after '*'.
            QVERIFY2(!msg.contains(QLatin1Char(',')), qPrintable(msg));
            QVERIFY(!query.value(1).toString().isEmpty());
            QVERIFY(!query.value(2).toString().isEmpty());
        }
        // Exactly one base item per evacuation word; duplicates fail as well as gaps.
        QCOMPARE(found, 1);
    }

    void actionVariablesNameExistingItems()
    {
        QVERIFY(scalar(QStringLiteral("SELECT COUNT(*) FROM ACTIONVARS")).toInt() > 0);
        // A NULL reference is allowed, but any non-null ACTIONITEM_0 or ACTIONITEM_1 must name an
        // existing item.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ACTIONVARS V WHERE"
                                       " (V.ACTIONITEM_0 IS NOT NULL AND NOT EXISTS"
                                       "   (SELECT 1 FROM ACTIONITEM I WHERE I.ID = V.ACTIONITEM_0))"
                                       " OR (V.ACTIONITEM_1 IS NOT NULL AND NOT EXISTS"
                                       "   (SELECT 1 FROM ACTIONITEM I WHERE I.ID = V.ACTIONITEM_1))"))
                     .toInt(),
                 0);
    }

    void installationTablesStartEmpty_data()
    {
        QTest::addColumn<QString>("table");
        for (const char* table : {"SERVERS", "BUS", "LIFT", "EVENTLIST", "SCHED", "RECORDINGLIST", "CALLLIST"})
            QTest::newRow(table) << QString::fromLatin1(table);
    }
    void installationTablesStartEmpty()
    {
        QFETCH(QString, table);
        // Table names cannot be bound parameters, so the name from the data row is appended to the
        // text.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0);
    }
};

// Runs without a GUI; the moc include is needed because the Q_OBJECT class is declared in this
// .cpp.
QTEST_GUILESS_MAIN(tst_EleSchema)
#include "tst_EleSchema.moc"
