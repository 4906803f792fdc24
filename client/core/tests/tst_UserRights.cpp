// Which right shows which of the main window's items, and that none shows
// before a log-in.
#include <QtTest>

#include "client/core/login/UserLogin.h"
#include "client/core/login/UserRights.h"

using namespace client;

class tst_UserRights : public QObject
{
    Q_OBJECT

private slots:
    void itemFollowsItsRight_data();
    void itemFollowsItsRight();
    void actionVarListIsOnlyHidden();
    void nothingBeforeLogIn();
};

void tst_UserRights::itemFollowsItsRight_data()
{
    QTest::addColumn<RightsItem>("item");
    QTest::addColumn<quint32>("right");

    QTest::newRow("Project menu") << RightsItem::ProjectMenu << 1u;
    QTest::newRow("Settings menu") << RightsItem::SettingsMenu << 2u;
    QTest::newRow("Keypad (toolbar)") << RightsItem::KeypadToolbar << 4u;
    QTest::newRow("Keypad-Modul (lift menu)") << RightsItem::KeypadLiftMenu << 4u;
    QTest::newRow("Lift-Details (toolbar)") << RightsItem::LiftDetailsToolbar << 4u;
    QTest::newRow("Lift-Details (lift menu)") << RightsItem::LiftDetailsLiftMenu << 4u;
    QTest::newRow("Set Time") << RightsItem::SetTime << 8u;
    QTest::newRow("Error-List (toolbar)") << RightsItem::ErrorListToolbar << 16u;
    QTest::newRow("Error-List (lift menu)") << RightsItem::ErrorListLiftMenu << 16u;
    QTest::newRow("Statistics (toolbar)") << RightsItem::StatisticsToolbar << 32u;
    QTest::newRow("Statistic (lift menu)") << RightsItem::StatisticLiftMenu << 32u;
    QTest::newRow("Lift-Actions (lift menu)") << RightsItem::LiftActionsLiftMenu << 256u;
    QTest::newRow("VKT-Editor (lift menu)") << RightsItem::VktEditorLiftMenu << 256u;
    QTest::newRow("Rec.Playback") << RightsItem::RecPlayback << 512u;
    QTest::newRow("VKT-Recording (toolbar)") << RightsItem::VktRecordingToolbar << 1024u;
    QTest::newRow("VKT-Recording (lift menu)") << RightsItem::VktRecordingLiftMenu << 1024u;
    QTest::newRow("Scheduler") << RightsItem::Scheduler << 2048u;
    QTest::newRow("action-variable list") << RightsItem::ActionVarList << 4096u;
    QTest::newRow("its splitter") << RightsItem::ActionVarSplitter << 4096u;
}

void tst_UserRights::itemFollowsItsRight()
{
    QFETCH(RightsItem, item);
    QFETCH(quint32, right);

    QVERIFY(AllRightsItems().contains(item));
    QCOMPARE(static_cast<quint32>(RightOf(item)), right);
    for (const bool visibleNow : {false, true}) {
        // Every other right together does not show it; its own alone does (when shown at all).
        QVERIFY(!RightsItemVisible(item, ~right, visibleNow));
        QVERIFY(!RightsItemVisible(item, 0, visibleNow));
    }
    QVERIFY(RightsItemVisible(item, right, true));
}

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
