// The rules of the rights-bound items beyond the mapping, which the main
// window's test checks on the real items: the action-variable list is only
// ever hidden here, and nothing shows before a log-in.
#include <QtTest>

#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"

using namespace client;

class tst_UserRights : public QObject
{
    Q_OBJECT

private slots:
    void actionVarListIsOnlyHidden();
    void nothingBeforeLogIn();
};

void tst_UserRights::actionVarListIsOnlyHidden()
{
    QVERIFY(!RightsItemVisible(RightsItem::ActionVarList, 0xFFFFFFFFu, false));
    QVERIFY(!RightsItemVisible(RightsItem::ActionVarSplitter, 0xFFFFFFFFu, false));
    // Every other item shows with its right whatever it showed before.
    QVERIFY(RightsItemVisible(RightsItem::Scheduler, 2048, false));
}

void tst_UserRights::nothingBeforeLogIn()
{
    QCOMPARE(Rights, 0u);
    for (const RightsItem item : AllRightsItems())
        QVERIFY(!RightsItemVisible(item, Rights, true));
    for (quint32 bit = 1; bit <= 4096; bit <<= 1)
        QVERIFY(!HasRight(bit));
    QVERIFY(!HasRight(UserRight::Calls));
    QVERIFY(!HasRight(UserRight::LockCalls));
}

QTEST_GUILESS_MAIN(tst_UserRights)
#include "tst_UserRights.moc"
