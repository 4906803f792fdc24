// The database monitor: it lists the trace of whichever database module exists,
// follows new entries, empties on Clear and copes with the module going away.
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "client/core/ClientGlobals.h"
#include "client/core/database/DatabaseTrace.h"
#include "client/core/database/TEleDB.h"
#include "client/forms/debugger/TDatabaseMonitorDialog.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

QStringList lines(TDatabaseMonitorDialog& dialog)
{
    const QString text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("memTrace"))->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

bool saysNoConnection(TDatabaseMonitorDialog& dialog)
{
    const QLabel* status = dialog.findChild<QLabel*>(QStringLiteral("lbStatus"));
    return status->isVisibleTo(&dialog) && status->text() == QLatin1String("No database connection");
}

QPushButton* button(TDatabaseMonitorDialog& dialog, const char* name)
{
    return dialog.findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

class tst_TDatabaseMonitorDialog : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_appData;

private slots:
    void initTestCase()
    {
        QVERIFY(m_appData.isValid());
        // The database module reads its settings beside Skyvane.ini.
        qputenv("COMMON_APPDATA", QFile::encodeName(m_appData.path()));
        AppDataDir = m_appData.path();
    }

    void cleanup() { FreeEleDB(); }

    void listsEntriesAsTheyArriveAndClears()
    {
        TEleDB* db = CreateEleDB();
        db->Trace()->AddConnect(QStringLiteral("127.0.0.1:/var/lib/zarn/ele.fdb"), QStringLiteral("SYSDBA"));

        TDatabaseMonitorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.isModal());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Monitor"));
        QVERIFY(!saysNoConnection(dialog));
        // What was traced before the window opened is there.
        QCOMPARE(lines(dialog).size(), 1);
        QVERIFY(lines(dialog).at(0).endsWith(QLatin1String("Connect 127.0.0.1:/var/lib/zarn/ele.fdb as SYSDBA")));

        db->Trace()->AddStatement(QStringLiteral("SELECT ID,NAME1 AS VARNAME FROM ACTIONVARS WHERE ID>=? ORDER BY ID"),
                                  {1048576});
        db->Trace()->AddStatement(QStringLiteral("UPDATE NO_SUCH_TABLE SET X=? WHERE Y=?"),
                                  {QVariant(), QStringLiteral("it's")},
                                  QStringLiteral("Dynamic SQL Error Table unknown NO_SUCH_TABLE"));
        QCOMPARE(lines(dialog).size(), 3);
        QVERIFY(lines(dialog).at(1).endsWith(QLatin1String("ORDER BY ID  [1048576]")));
        QVERIFY(lines(dialog).at(2).endsWith(
            QLatin1String("WHERE Y=?  [NULL, 'it''s']  ERROR: Dynamic SQL Error Table unknown NO_SUCH_TABLE")));
        QVERIFY(!Screenshots::save(&dialog, QStringLiteral("database-monitor")).isEmpty());

        QTest::mouseClick(button(dialog, "btnClear"), Qt::LeftButton);
        QVERIFY(lines(dialog).isEmpty());
        QCOMPARE(db->Trace()->Count(), 0);
        db->Trace()->AddDisconnect();
        QCOMPARE(lines(dialog).size(), 1);

        QTest::mouseClick(button(dialog, "btnClose"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }

    // Without a module the window says so; it finds one that appeared when it is
    // shown again, and lets go of one that is freed while it is open.
    void followsTheModule()
    {
        TDatabaseMonitorDialog dialog;
        dialog.show();
        QVERIFY(saysNoConnection(dialog));
        QVERIFY(lines(dialog).isEmpty());
        QVERIFY(!Screenshots::save(&dialog, QStringLiteral("database-monitor-none")).isEmpty());
        dialog.hide();

        CreateEleDB()->Trace()->AddDisconnect();
        dialog.show();
        QVERIFY(!saysNoConnection(dialog));
        QCOMPARE(lines(dialog).size(), 1);

        FreeEleDB();
        QVERIFY(saysNoConnection(dialog));
        QVERIFY(lines(dialog).isEmpty());
        QTest::mouseClick(button(dialog, "btnClear"), Qt::LeftButton);

        // A new module while the window is open: picked up on Reattach.
        CreateEleDB()->Trace()->AddStatement(QStringLiteral("SELECT 1 FROM RDB$DATABASE"), {});
        dialog.Reattach();
        QCOMPARE(lines(dialog).size(), 1);
    }
};

QTEST_MAIN(tst_TDatabaseMonitorDialog)
#include "tst_TDatabaseMonitorDialog.moc"
