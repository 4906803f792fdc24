// A view styled and arranged by hand, end to end: the client started through
// its start-up class on the demo campus of the real ZarnServer on the stand-in
// bus. The live group view is restyled through its settings dialog and
// rearranged with the sizing frame, saved as a new custom view, and the project
// opened again on that view shows the same look and layout while its pictures
// follow the lifts.
#include <algorithm>
#include <memory>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include "tests/support/DemoCampusServer.h"
#include "tests/support/SkyvaneFixture.h"
#include "client/views/ColorComboBox.h"
#include "client/views/TElevatorScrollBox.h"
#include "client/views/TElevatorTree.h"
#include "client/views/TSizeControlInsp.h"
#include "client/views/TTreeNodeData.h"
#include "client/views/TfrmElevatorConfigDialog.h"
#include "client/visual/TElevatorImage.h"
#include "client/visual/TTextLayer.h"
#include "tests/support/Screenshots.h"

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

// Where a lift's picture stands in its view, and how it is aligned.
struct Place
{
    QRect bounds;
    TAlign align;
    friend bool operator==(const Place& a, const Place& b) { return a.bounds == b.bounds && a.align == b.align; }
};

QDebug operator<<(QDebug debug, const Place& place)
{
    return debug << place.bounds << int(place.align);
}

QMap<int, Place> placesOf(const QList<TElevatorImage*>& list)
{
    QMap<int, Place> places;
    for (const TElevatorImage* picture : list)
        places.insert(picture->LiftID(), {picture->geometry(), picture->Align()});
    return places;
}

// Types a value into a cell of the inspector as a user does: open, type, Return.
void typeInto(TObjectInspectorForm* inspector, int row, const QString& text)
{
    QTableWidget* grid = inspector->StringGrid1;
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!open || open->isHidden());
}

} // namespace

class tst_SkyvaneViewEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void styledViewIsSavedAndReopened();

private:
    std::unique_ptr<DemoCampusServer> m_server;
    QByteArray m_campusXml;
    QString m_groupText;
};

void tst_SkyvaneViewEditor::initTestCase()
{
    m_server = std::make_unique<DemoCampusServer>();
    m_server->writeDemoIni();
    m_server->writeSimulation(4);
    QVERIFY(m_server->startWithCampus());
    m_campusXml = m_server->campusXml();
    m_groupText = m_server->nodeText(272);
    QVERIFY(!m_groupText.isEmpty());
}

void tst_SkyvaneViewEditor::cleanupTestCase()
{
    if (m_server)
        m_server->showOutputIfFailed();
    m_server.reset();
}

void tst_SkyvaneViewEditor::styledViewIsSavedAndReopened()
{
    SkyvaneFixture fixture;
    const QString folder = fixture.writeDemoProject(
        m_campusXml, {.port = m_server->port,
                      .settings = {QStringLiteral("SCREEN_WIDTH=1200"), QStringLiteral("SCREEN_HEIGHT=800")},
                      .general = "ViewTextRoot=Views\r\nLastView=1" + m_groupText.toLatin1() + "\r\n"});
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

    // Rearranged by hand with the sizing frame on the main window: the last
    // lift set free through the inspector's alignment list, then moved and
    // made lower by keys and by a typed value.
    {
        TSizeControlInsp sizer(form);
        sizer.SetShowObjInsp(true);
        TObjectInspectorForm* inspector = sizer.ObjectInspector();
        QVERIFY(QTest::qWaitForWindowExposed(inspector));

        sizer.SetTarget(group[3]);
        QListWidget* align = inspector->LBAlign;
        QCOMPARE(align->currentItem()->text(), QStringLiteral("Left"));
        QTest::mouseClick(align->viewport(), Qt::LeftButton, {}, align->visualItemRect(align->item(4)).center());
        QCOMPARE(group[3]->Align(), TAlign::alNone);
        const QPoint from = group[3]->pos();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(&sizer, Qt::Key_Right);
        QCOMPARE(group[3]->pos(), from + QPoint(5, 0));
        const int high = group[3]->height();
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(&sizer, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(group[3]->height(), high - 10);
        typeInto(inspector, TObjectInspectorForm::RowTop, QStringLiteral("30"));
        QCOMPARE(group[3]->y(), 30);
        QCOMPARE(inspector->StringGrid1->item(TObjectInspectorForm::RowLeft, 1)->text(), QString::number(from.x() + 5));
        QVERIFY(!Screenshots::save(form, QStringLiteral("1a-sizing-frame-on-group-view")).isEmpty());
    }
    const QMap<int, Place> arranged = placesOf(group);
    QCOMPARE(arranged.size(), 4);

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
    // And as it was arranged.
    QCOMPARE(placesOf(reopened), arranged);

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
