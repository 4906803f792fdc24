// A custom view end to end, in the test process: the client started through
// its start-up class on a project of the real ZarnServer's demo campus, with a
// relay that keeps the lines both ways. Group 272, lift 512 and escalator 1024
// arranged in the main window's view with a nested view, saved as a custom
// view, and opened again: the same pictures in the same places, the same
// subscriptions, and the pictures follow the lifts.
#include <algorithm>
#include <memory>

#include <QMessageBox>
#include <QtTest>

#include "client/core/connection/TMonitorModul.h"
#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TElevatorTreeModel.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TEscalatorImage.h"
#include "client/visual/TMiniElevatorImage.h"
#include "tests/support/LineClient.h"
#include "tests/support/LineTap.h"
#include "tests/support/ModalAnswers.h"
#include "tests/support/Screenshots.h"

using namespace client;

namespace {

// What the view shows: each picture and nested view by its class, place and lift.
QStringList layoutOf(TElevatorScrollBox* view)
{
    QStringList lines;
    for (QWidget* widget : view->ClientWidget()->findChildren<QWidget*>()) {
        QString id;
        if (auto* lift = qobject_cast<TElevatorControl*>(widget))
            id = QString::number(lift->LiftID());
        else if (auto* escalator = qobject_cast<TEscalatorControl*>(widget))
            id = QString::number(escalator->EscalatorID());
        else if (!qobject_cast<TElevatorScrollBox*>(widget))
            continue;
        const QRect at(widget->mapTo(view, QPoint()), widget->size());
        lines << QStringLiteral("%1 %2 %3,%4 %5x%6")
                     .arg(QString::fromLatin1(widget->metaObject()->className()), id)
                     .arg(at.x())
                     .arg(at.y())
                     .arg(at.width())
                     .arg(at.height());
    }
    lines.sort();
    return lines;
}

QSet<QByteArray> startsSince(const LineTap& tap, qsizetype from)
{
    QSet<QByteArray> lines;
    for (qsizetype i = from; i < tap.fromClient.size(); ++i) {
        if (tap.fromClient[i].endsWith(" START"))
            lines.insert(tap.fromClient[i]);
    }
    return lines;
}

} // namespace

class tst_CustomViewE2E : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void arrangedSavedAndOpenedAgain();
    void crowdedLastViewIsLeftOut();

private:
    qsizetype sent(const QByteArray& line, qsizetype from) const;

    std::unique_ptr<DemoCampusServer> m_server;
    std::unique_ptr<LineTap> m_tap;
    QByteArray m_campusXml;
};

void tst_CustomViewE2E::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus());
    m_campusXml = m_server->campusXml();
    m_tap = std::make_unique<LineTap>();
    QVERIFY(m_tap->listen(m_server->port));
}

void tst_CustomViewE2E::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_tap.reset();
    m_server.reset();
}

qsizetype tst_CustomViewE2E::sent(const QByteArray& line, qsizetype from) const
{
    return m_tap->fromClient.indexOf(line, from);
}

void tst_CustomViewE2E::arrangedSavedAndOpenedAgain()
{
    SkyvaneFixture fixture;
    fixture.writeDemoProject(m_campusXml,
                             {.port = m_tap->port(),
                              .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800"),
                                           QStringLiteral("DEVICETREE_WIDTH=200")},
                              .general = "ViewTextRoot=Views\r\nLastView=4Views\r\n"});
    TMainForm* form = fixture.start();
    QVERIFY(form);
    TElevatorTree* tree = form->ElevatorTree();
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QCOMPARE(tree->FocusedNode()->Kind, TNodeKind::nkViewRoot);

    // Arranged as the view editor would: the group's large pictures, and in
    // a nested view the single lift's overview box and the escalator.
    TElevatorScrollBox* view = form->MainElevatorBox();
    const qsizetype arranged = m_tap->fromClient.size();
    view->SetUpdating(true);
    view->InsertNode(tree, tree->FindGroupNode(272), 0, 0);
    view->SetUpdating(false);
    TElevatorScrollBox* nested = view->AddSubBox(560, 40);
    nested->resize(360, 220);
    nested->SetNameLabelText(QStringLiteral("Annex and mall"));
    nested->SetDDInsertMode(TDDInsertMode::ddInsertMiniEleImage);
    nested->InsertNode(tree, tree->FindLiftNode(512), 10, 40);
    nested->SetDDInsertMode(TDDInsertMode::ddInsertEleImage);
    nested->InsertNode(tree, tree->FindLiftNode(1024), 100, 40);
    form->Monitor()->StartMonitoring(view);
    QVERIFY(form->Monitor()->StartRecvBrief());
    QTRY_VERIFY_WITH_TIMEOUT(sent("1024 MON ESCALATOR START", arranged) >= 0, 10000);
    const QSet<QByteArray> subscribed = startsSince(*m_tap, arranged);
    QCOMPARE(subscribed, (QSet<QByteArray>{"256 MON START", "272 MON GROUP START", "257 MON START", "258 MON START",
                                           "259 MON START", "1024 MON ESCALATOR START"}));
    auto* box512 = nested->ClientWidget()->findChild<TMiniElevatorImage*>();
    QVERIFY(box512);
    QTRY_VERIFY_WITH_TIMEOUT(!box512->GetStatusText().isEmpty(), 60000);

    TTreeNodeData* node = tree->NewCustomView();
    QVERIFY(node);
    QVERIFY(tree->SaveCustomView(view, node));
    tree->RenameCustomView(node, QStringLiteral("Campus Overview"));
    const QStringList before = layoutOf(view);
    QCOMPARE(before.size(), 7);
    QVERIFY(!Screenshots::save(form, QStringLiteral("1-arranged")).isEmpty());

    // Away and back: the view is built from its file.
    const qsizetype away = m_tap->fromClient.size();
    tree->SetFocusedNode(tree->FindLiftNode(512));
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS START_RECV_BRIEF", away) >= 0, 10000);
    const qsizetype reopened = m_tap->fromClient.size();
    tree->SetFocusedNode(node);
    QCOMPARE(view->NameLabelText(), QStringLiteral("Custom View"));
    QCOMPARE(layoutOf(view), before);
    QTRY_VERIFY_WITH_TIMEOUT(sent("1024 MON ESCALATOR START", reopened) >= 0, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS START_RECV_BRIEF", reopened) >= 0, 10000);
    QCOMPARE(startsSince(*m_tap, reopened), subscribed);

    // The pictures follow the lifts: a call to a lift of the group, its box
    // and the escalator on their lines.
    QList<TElevatorImage*> lifts = view->ClientWidget()->findChildren<TElevatorImage*>();
    QCOMPARE(lifts.size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(lifts.begin(), lifts.end(),
                                         [](const TElevatorImage* picture) {
                                             return picture->Enabled() && !picture->GetStatusText().isEmpty();
                                         }),
                             60000);
    TElevatorImage* liftB = *std::find_if(lifts.begin(), lifts.end(),
                                          [](const TElevatorImage* picture) { return picture->LiftID() == 257; });
    const int target = liftB->Floor() == 5 ? 2 : 5;
    LineClient other;
    QVERIFY(other.connectTo(m_server->port));
    other.sendLine("257 CALLI " + QByteArray::number(target) + " A");
    QTRY_VERIFY_WITH_TIMEOUT(liftB->Floor() == target, 120000);
    box512 = view->ClientWidget()->findChild<TMiniElevatorImage*>();
    QTRY_VERIFY_WITH_TIMEOUT(!box512->GetStatusText().isEmpty(), 60000);
    auto* escalator = view->ClientWidget()->findChild<TEscalatorImage*>();
    QTRY_VERIFY_WITH_TIMEOUT(escalator->Enabled(), 60000);
    QVERIFY(!Screenshots::save(form, QStringLiteral("2-opened-again")).isEmpty());

    form->close();
    QCOMPARE(fixture.exitCode, 0);
}

// The project's last view holds more pictures than a view may: the error box
// names the file and the reason, and the project opens without the view, its
// pictures subscribed and its other views at hand. The file stays as it was.
void tst_CustomViewE2E::crowdedLastViewIsLeftOut()
{
    SkyvaneFixture fixture;
    const QString folder = fixture.writeDemoProject(
        m_campusXml, {.port = m_tap->port(),
                      .general = "ViewTextRoot=Views\r\nLastView=5Crowded\r\n[CustomView1]\r\nNAME=Crowded\r\n"});
    const QString viewFile = folder + QStringLiteral("CustomView1.dfm");
    const QByteArray crowded = "object MainElevatorBox: TElevatorScrollBox\r\n" +
                               QByteArray("  object TMiniElevatorImage\r\n  end\r\n").repeated(20000) + "end\r\n";
    SkyvaneFixture::write(viewFile, crowded);
    QStringList boxes;
    ModalAnswers<QMessageBox> answers([&boxes](QMessageBox& box) {
        boxes << box.text();
        box.accept();
    });
    const qsizetype opened = m_tap->fromClient.size();
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(sent("CAMPUS START_RECV_BRIEF", opened) >= 0, 20000);
    QVERIFY2(boxes.size() == 1 && boxes[0].contains(viewFile) &&
                 boxes[0].contains(
                     QStringLiteral("it holds %L1 pictures and views, more than the %L2").arg(20000).arg(10000)),
             qPrintable(boxes.join(u'\n')));
    TElevatorScrollBox* view = form->MainElevatorBox();
    QVERIFY(view->ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
    QVERIFY(!Screenshots::save(form, QStringLiteral("3-crowded-view-left-out")).isEmpty());

    // The view root shows the campus as before.
    TElevatorTree* tree = form->ElevatorTree();
    const qsizetype root = m_tap->fromClient.size();
    tree->SetFocusedNode(tree->FindGroupNode(272));
    QTRY_VERIFY_WITH_TIMEOUT(sent("272 MON GROUP START", root) >= 0, 10000);
    QVERIFY(!view->ClientWidget()->findChildren<TMonitorImage*>().isEmpty());
    QCOMPARE(boxes.size(), 1);

    form->close();
    QCOMPARE(fixture.exitCode, 0);
    QFile file(viewFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), crowded);
}

QTEST_MAIN(tst_CustomViewE2E)
#include "tst_CustomViewE2E.moc"
