// Splitting SQL scripts and running them in one transaction on a real database.
#include <QSqlDatabase>
#include <QtTest>

#include "client/core/database/SqlScript.h"
#include "shared/FirebirdDatabase.h"
#include "tests/support/TestDatabase.h"

using namespace client;

// split checks how a script is cut into statements without a database; runsInOneTransaction runs
// scripts against a real Firebird test database.
class tst_SqlScript : public QObject
{
    Q_OBJECT

private slots:
    void split_data();
    void split();
    void runsInOneTransaction();
};

void tst_SqlScript::split_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");

    // Blanks around a statement and before its terminator are trimmed.
    QTest::newRow("two statements") << "INSERT INTO A VALUES (1);\n  INSERT INTO A VALUES (2) ;\n"
                                    << QStringList{"INSERT INTO A VALUES (1)", "INSERT INTO A VALUES (2)"};
    QTest::newRow("last without terminator") << "DELETE FROM A" << QStringList{"DELETE FROM A"};
    // Statements that are empty after trimming are dropped, so only terminators yield an empty
    // list.
    QTest::newRow("empty statements") << " ; ;\n;" << QStringList{};
    // A semicolon inside single quotes does not end a statement, and a doubled quote stays inside
    // the text.
    QTest::newRow("terminator in text") << "INSERT INTO A VALUES ('a;b', 'it''s; here');"
                                        << QStringList{"INSERT INTO A VALUES ('a;b', 'it''s; here')"};
    QTest::newRow("terminator in a quoted name") << "SELECT \"x;y\" FROM A;" << QStringList{"SELECT \"x;y\" FROM A"};
    // Line comments vanish entirely, terminators in them included, even after the last statement.
    QTest::newRow("line comment") << "-- one; two\nDELETE FROM A; -- three;\n" << QStringList{"DELETE FROM A"};
    // Block comments are kept in the statement text, but their semicolons are ignored.
    QTest::newRow("block comment") << "/* one; two */ DELETE FROM A;" << QStringList{"/* one; two */ DELETE FROM A"};
    // An unclosed quote swallows the rest of the script, final semicolon included, as one
    // statement.
    QTest::newRow("unterminated text runs to the end")
        << "INSERT INTO A VALUES ('a;b);" << QStringList{"INSERT INTO A VALUES ('a;b);"};
    // SET TERM switches the terminator, its case is ignored, and the SET TERM lines themselves are
    // not returned.
    QTest::newRow("SET TERM around a procedure")
        << "SET TERM ^ ;\nCREATE PROCEDURE P AS BEGIN EXIT; END^\nset term ; ^\nDELETE FROM A;"
        << QStringList{"CREATE PROCEDURE P AS BEGIN EXIT; END", "DELETE FROM A"};
}

void tst_SqlScript::split()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(SplitSqlScript(script), statements);
}

void tst_SqlScript::runsInOneTransaction()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    const QString name = QStringLiteral("script_test");
    // The guard closes the named connection even when a QVERIFY below returns early.
    auto closeConnection = qScopeGuard([&name] { FirebirdDatabase::close(name); });
    QString error;
    QVERIFY2(FirebirdDatabase::open(name, database.setting(), QStringLiteral("SYSDBA"), QString(), &error),
             qPrintable(error));
    // false fetches the connection opened above without opening it again.
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    // Test rows use IDs 9001 to 9003, so counting them ignores whatever else the table holds.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ACTIONVARS WHERE ID IN (9001, 9002, 9003)");

    // A failing statement leaves nothing of the script, the ones before it included.
    SqlScriptResult result = RunSqlScript(
        db, SplitSqlScript("INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) VALUES (9001, 'a', 'a', 0);\n"
                           "INSERT INTO NO_SUCH_TABLE VALUES (1);"));
    QVERIFY(!result.Ok);
    // Executed counts the one statement that ran before the failure, yet the count below is 0, so
    // that insert was rolled back with the rest.
    QCOMPARE(result.Executed, 1);
    QCOMPARE(result.FailedStatement, QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)"));
    QVERIFY(result.Error.contains(QLatin1String("NO_SUCH_TABLE")));
    QCOMPARE(database.count(count), 0);

    result = RunSqlScript(db, SplitSqlScript("INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) "
                                             "VALUES (9001, 'x;y', 'a', 0);\n"
                                             "INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) "
                                             "VALUES (9002, 'b', 'b', 0);"));
    QVERIFY2(result.Ok, qPrintable(result.Error));
    QCOMPARE(result.Executed, 2);
    // Reusing ID 9001 succeeds only because the failed run left no row behind; the stored NAME
    // proves "x;y" reached the database unsplit.
    QCOMPARE(database.count(count), 2);
    QCOMPARE(database.rows(QStringLiteral("SELECT NAME FROM ACTIONVARS WHERE ID = 9001")).value(0).value(0),
             QVariant(QStringLiteral("x;y")));

    // A procedure body with its own terminators.
    result = RunSqlScript(db, SplitSqlScript("SET TERM ^ ;\n"
                                             "CREATE PROCEDURE ZARN_TEST_P AS BEGIN\n"
                                             "  INSERT INTO ACTIONVARS (ID, NAME, NAME1, V_VALUE) "
                                             "VALUES (9003, 'c', 'c', 0);\n"
                                             "END^\n"
                                             "SET TERM ; ^\n"));
    // The inner semicolons stayed in the procedure body; its presence is checked in the system
    // table RDB$PROCEDURES.
    QVERIFY2(result.Ok, qPrintable(result.Error));
    QCOMPARE(database.count(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES "
                                           "WHERE RDB$PROCEDURE_NAME = 'ZARN_TEST_P'")),
             1);
}

QTEST_GUILESS_MAIN(tst_SqlScript)
#include "tst_SqlScript.moc"
