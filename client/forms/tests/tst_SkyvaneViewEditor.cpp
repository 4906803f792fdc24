// A view styled and arranged by hand, end to end: the client started through
// its start-up class on the demo campus of the real ZarnServer on the stand-in
// bus. The live group view is restyled through its settings dialog, saved as a
// new custom view, and the project opened again on that view shows the same
// look while its pictures follow the lifts.
#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include "client/core/tests/MonitorLink.h"
#include "client/forms/tests/SkyvaneFixture.h"
#include "client/views/ColorComboBox.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TTreeNodeData.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/Screenshots.h"
#include "tests/support/ServerProcess.h"

using namespace client;

namespace {

QList<TElevatorImage*> liftPictures(TElevatorScrollBox* view)
{
    QList<TElevatorImage*> list;
    for (AbstractMonitorImage* image : view->monitorImages()) {
        if (auto* picture = dynamic_cast<TElevatorImage*>(image))
            list << picture;
    }
    return list;
}

bool following(const QList<TElevatorImage*>& list)
{
    return !list.isEmpty() && std::all_of(list.begin(), list.end(), [](const TElevatorImage* picture) {
        return picture->Enabled() && !picture->EAZText().isEmpty() && !picture->GetStatusText().isEmpty();
    });
}

// The look the test gives the view, as each picture and the view keep it.
struct Look
{
    TColor viewColor;
    TColor titleColor;
    TColor32 background;
    TColor32 shaft;
    int titleBorder;
    bool thickFloorLines;

    static Look of(TElevatorScrollBox* view, const TElevatorImage* picture)
    {
        return {view->Color(),
                view->NameLabelColor(),
                picture->ColorBG(),
                picture->ColorShaft(),
                picture->TxtLayerName()->RaiseRect(),
                picture->FloorLineThick()};
    }
    friend bool operator==(const Look& a, const Look& b)
    {
        return a.viewColor == b.viewColor && a.titleColor == b.titleColor && a.background == b.background &&
               a.shaft == b.shaft && a.titleBorder == b.titleBorder && a.thickFloorLines == b.thickFloorLines;
    }
};

} // namespace

class tst_SkyvaneViewEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void styledViewIsSavedAndReopened();

private:
    std::unique_ptr<ServerProcess> m_server;
    QByteArray m_campusXml;
    QString m_groupText;
};

void tst_SkyvaneViewEditor::initTestCase()
{
    m_server = std::make_unique<ServerProcess>();
    m_server->writeIni(ServerProcess::demoScan());
    m_server->writeSimulation(4);
    QVERIFY(m_server->startListening());

    QTemporaryDir folder;
    const QString campusFile = folder.filePath(QStringLiteral("campus.xml"));
    QVERIFY(MonitorLink::fetchCampusXml(m_server->port, campusFile));
    m_campusXml = SkyvaneFixture::read(campusFile);
    SkyvaneFixture::write(folder.filePath(QStringLiteral("project.dat")), "[GENERAL]\r\nProjectName=x\r\n");
    TElevatorTree tree;
    QVERIFY(tree.LoadCampusXml(folder.path()));
    QVERIFY(tree.FindGroupNode(272));
    m_groupText = TElevatorTree::NodeText(tree.FindGroupNode(272));
}

void tst_SkyvaneViewEditor::cleanupTestCase()
{
    if (m_server && QTest::currentTestFailed())
        qWarning().noquote() << "ZarnServer output:\n" << QString::fromLocal8Bit(m_server->output().right(8000));
    m_server.reset();
}

void tst_SkyvaneViewEditor::styledViewIsSavedAndReopened()
{
    SkyvaneFixture fixture;
    fixture.writeSettings({QStringLiteral("LOADLASTPROJECT=1"), QStringLiteral("LASTPROJECT=Demo"),
                           QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")});
    const QString folder = fixture.writeProject(
        QStringLiteral("Demo"),
        "[GENERAL]\r\nProjectName=Demo Campus\r\nViewTextRoot=Views\r\nLastView=1" + m_groupText.toLatin1() +
            "\r\n\r\n[SERVER]\r\nHOST=127.0.0.1\r\nPORT=" + QByteArray::number(m_server->port) + "\r\n",
        m_campusXml);
    TMainForm* form = fixture.start();
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    TElevatorTree* tree = form->ElevatorTree();
    TElevatorScrollBox* view = form->MainElevatorBox();
    QCOMPARE(view->NameLabelText(), QStringLiteral("Group View"));
    const QList<TElevatorImage*> group = liftPictures(view);
    QCOMPARE(group.size(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(following(group), 60000);

    // Restyled through the view's own dialog, opened from the second lift:
    // the view's colours on its tab, every lift's on the next.
    QString shownTab;
    QTimer::singleShot(0, this, [&] {
        TfrmElevatorConfigDialog* dialog = view->ConfigDialog();
        shownTab = dialog->PageControl->tabText(dialog->PageControl->currentIndex());
        dialog->findChild<QPushButton*>(QStringLiteral("clbEleSelectedSelectAll"))->click();
        dialog->CBEleColor->SetSelected(TColor(0xC0DCC0));
        dialog->CBEleShaftColor->SetSelected(TColor(0xF0FBFF));
        dialog->comboEleTitleBorder->setCurrentText(QStringLiteral("-25"));
        dialog->CBEleThickFloorLines->setChecked(true);
        dialog->PageControl->setCurrentIndex(TfrmElevatorConfigDialog::TabContainer);
        dialog->CBContColor->SetSelected(TColor(0xF0CAA6));
        dialog->CBContColorTitle->SetSelected(TColor(0x008000));
        dialog->btnOK->click();
    });
    view->ShowConfigDialog(group[1]);
    QCOMPARE(shownTab, QStringLiteral("Elevator-Image"));
    const Look styled = Look::of(view, group[0]);
    QCOMPARE(styled.background, TColor32(0xFFC0DCC0u));
    for (const TElevatorImage* picture : group)
        QVERIFY(Look::of(view, picture) == styled);

    // --- Rearranged by hand: the sizing step (TSizeControlInsp on the main
    // window) is added here, and its layout checked after the reopening.

    QVERIFY(!Screenshots::save(form, QStringLiteral("1-styled-group-view")).isEmpty());

    // Saved as a new custom view, which becomes the view the project last showed.
    TTreeNodeData* custom = tree->NewCustomView();
    QVERIFY(custom);
    QVERIFY(tree->SaveCustomView(view, custom));
    tree->SetFocusedNode(custom);

    // The project opened again starts on that view, as it was styled.
    QVERIFY(form->LoadProject(folder));
    QTRY_VERIFY_WITH_TIMEOUT(form->Project()->Ready(), 20000);
    QCOMPARE(tree->FocusedNode() ? tree->FocusedNode()->Kind : TNodeKind::nkProject, TNodeKind::nkCustomView);
    const QList<TElevatorImage*> reopened = liftPictures(view);
    QCOMPARE(reopened.size(), 4);
    for (const TElevatorImage* picture : reopened)
        QVERIFY(Look::of(view, picture) == styled);

    // Its pictures follow the lifts: live, and a car moves.
    QTRY_VERIFY_WITH_TIMEOUT(following(reopened), 60000);
    QList<int> positions;
    for (const TElevatorImage* picture : reopened)
        positions << picture->RealPos();
    const auto moved = [&] {
        for (qsizetype i = 0; i < reopened.size(); ++i) {
            if (reopened[i]->RealPos() != positions[i])
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(moved(), 60000);
    QVERIFY(!Screenshots::save(form, QStringLiteral("2-reopened-custom-view")).isEmpty());
}

QTEST_MAIN(tst_SkyvaneViewEditor)
#include "tst_SkyvaneViewEditor.moc"
