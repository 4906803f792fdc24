/*
 * Minimal test case that passes whenever the test build links and runs.
 */
#include <QtTest>
class tst_Skeleton : public QObject { Q_OBJECT private Q_SLOTS: void builds() { QVERIFY(true); } };
QTEST_GUILESS_MAIN(tst_Skeleton)
#include "tst_Skeleton.moc"
