// The sizing frame with its inspector window: the window's texts, the values
// it follows while the user drags, typed bounds, the alignment list, closing
// it, and a screenshot of both.
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include "SizeControlFixture.h"
#include "client/views/TSizeControlInsp.h"
#include "tests/support/Screenshots.h"

using namespace client;

// Each slot gets a fresh fixture, sizing frame and inspector, because QtTest runs init before and
// cleanup after every test slot.
class tst_SizeControlInsp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void inspectorWindow();
    void followsTheTargetAndTheDrag();
    void typedBounds_data();
    void typedBounds();
    void alignmentList();
    void closingTheInspectorSwitchesOff();
    void screenshot();

private:
    // Column 1 holds the editable values and column 0 the property names, so this reads the value
    // of one row; the row must exist in the grid.
    QString cell(int row) const { return m_form->StringGrid1->item(row, 1)->text(); }
    QStringList cells() const
    {
        // The order follows the grid's rows, so a list such as {"80", "60", "100", "100"} reads as
        // height 80, left 60, top 100 and width 100.
        return {cell(TObjectInspectorForm::RowHeight), cell(TObjectInspectorForm::RowLeft),
                cell(TObjectInspectorForm::RowTop), cell(TObjectInspectorForm::RowWidth)};
    }
    // Types text into a value cell through its editor and ends the edit.
    void type(int row, const QString& text);
    void saveBoth(const QString& name);

    SizeControlFixture m_f;
    // Created in init with the fixture's window as parent, so the window's deletion also deletes
    // it.
    TSizeControlInsp* m_sizer = nullptr;
    TObjectInspectorForm* m_form = nullptr;
};

void tst_SizeControlInsp::init()
{
    m_f.build();
    // The fixture must be built first: the frame takes the window as its parent, and cleanup
    // relies on that parentage.
    m_sizer = new TSizeControlInsp(m_f.window.get());
    m_form = m_sizer->ObjectInspector();
    QVERIFY(m_f.show());
}

void tst_SizeControlInsp::cleanup()
{
    // A QPointer becomes null when its object is deleted, which lets the check after the reset see
    // that the inspector went with the window.
    QPointer<TObjectInspectorForm> form = m_form;
    m_f.window.reset();
    // The inspector goes with its control.
    QVERIFY(!form);
    // Only the pointer is cleared, because the frame was deleted as a child of the window.
    m_sizer = nullptr;
}

void tst_SizeControlInsp::type(int row, const QString& text)
{
    QTableWidget* grid = m_form->StringGrid1;
    grid->setCurrentCell(row, 1);
    // Setting the current cell first makes the opened editor belong to the value column of that
    // row.
    grid->editItem(grid->item(row, 1));
    // The editor of the grid's item delegate is the line edit that appears under the grid once
    // editing starts.
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // Selecting everything makes the keys replace the old value rather than add to it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    // Nothing goes out while the editor is open.
    QCOMPARE(grid->item(row, 1)->text() == text, false);
    // The view may delete its editor after the commit, so it is watched through a QPointer instead
    // of a raw pointer.
    QPointer<QLineEdit> open = editor;
    QTest::keyClick(editor, Qt::Key_Return);
    // The view closes its editor once the key is through.
    QTRY_VERIFY(!open || open->isHidden());
}

void tst_SizeControlInsp::inspectorWindow()
{
    QVERIFY(!m_sizer->ShowObjInsp());
    QVERIFY(m_form->isHidden());
    // With no parent, the inspector is a window of its own rather than a child of the frame.
    QVERIFY(!m_form->parent());
    QCOMPARE(m_form->objectName(), QString("ObjectInspectorForm"));
    QCOMPARE(m_form->windowTitle(), QString("Object Inspector"));
    QVERIFY(m_form->windowFlags().testFlag(Qt::Tool));
    QVERIFY(m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(!m_form->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QCOMPARE(m_form->lblAlign->text(), QString("Align:"));
    QVERIFY(m_form->pnlControlName->font().bold());
    QStringList items;
    for (int i = 0; i < m_form->LBAlign->count(); ++i)
        items << m_form->LBAlign->item(i)->text();
    QCOMPARE(items, QStringList({"Left", "Right", "Top", "Bottom", "None", "Client"}));
    QTableWidget* grid = m_form->StringGrid1;
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(grid->rowCount(), 4);
    QStringList names;
    for (int row = 0; row < 4; ++row) {
        names << grid->item(row, 0)->text();
        QCOMPARE(grid->rowHeight(row), 18);
        QVERIFY(!(grid->item(row, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(grid->item(row, 1)->flags() & Qt::ItemIsEditable);
    }
    QCOMPARE(names, QStringList({"Height", "Left", "Top", "Width"}));
    QCOMPARE(grid->columnWidth(0), 70);
    QCOMPARE(grid->columnWidth(1), 70);

    // Without target: "-", the window's bounds, no alignment.
    QCOMPARE(m_form->pnlControlName->text(), QString("-"));
    // With no target, the alignment list shows "None" and the width cell shows the window's width.
    QCOMPARE(m_form->LBAlign->currentItem()->text(), QString("None"));
    QCOMPARE(cell(TObjectInspectorForm::RowWidth), QString::number(m_f.window->width()));

    m_sizer->SetShowObjInsp(true);
    QVERIFY(m_form->isVisible());
    m_sizer->SetShowObjInsp(false);
    QVERIFY(m_form->isHidden());
    QVERIFY(m_sizer->Enabled());
}

void tst_SizeControlInsp::followsTheTargetAndTheDrag()
{
    m_sizer->SetShowObjInsp(true);
    m_sizer->SetTarget(m_f.lift);
    QCOMPARE(m_form->pnlControlName->text(), QString(" Lift1"));
    QCOMPARE(cells(), QStringList({"80", "60", "100", "100"}));
    QCOMPARE(m_form->LBAlign->currentItem()->text(), QString("None"));

    // While the mouse moves the picture stays; the inspector shows the rectangle.
    QTest::mousePress(m_sizer, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseMove(m_sizer, QPoint(60, 45));
    // The mouse has moved by (10, 5), so left goes from 60 to 70 and top from 100 to 105, while
    // the lift itself stays at (60, 100).
    QCOMPARE(cells(), QStringList({"80", "70", "105", "100"}));
    QCOMPARE(m_f.lift->pos(), QPoint(60, 100));
    QTest::mouseMove(m_sizer, QPoint(70, 50));
    QCOMPARE(cells(), QStringList({"80", "80", "110", "100"}));
    QTest::mouseRelease(m_sizer, Qt::LeftButton, {}, QPoint(70, 50));
    // Only the release applies the total offset of (20, 10), giving (80, 110).
    QCOMPARE(m_f.lift->pos(), QPoint(80, 110));
    QCOMPARE(cells(), QStringList({"80", "80", "110", "100"}));

    // Shift with an arrow key changes the size instead of the place: the width goes from 100 to
    // 99.
    QTest::keyClick(m_sizer, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(cell(TObjectInspectorForm::RowWidth), QString("99"));

    m_sizer->SetTarget(m_f.top);
    QCOMPARE(m_form->pnlControlName->text(), QString(" Top1"));
    QCOMPARE(m_form->LBAlign->currentItem()->text(), QString("Top"));
    m_sizer->SetTarget(nullptr);
    QCOMPARE(m_form->pnlControlName->text(), QString("-"));
}

void tst_SizeControlInsp::typedBounds_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("expected");
    // Rows whose text is not a plain number expect the lift to keep its starting bounds.
    const QRect lift = SizeControlFixture::LiftBounds;
    QTest::newRow("Width") << int(TObjectInspectorForm::RowWidth) << "120" << QRect(60, 100, 120, 80);
    QTest::newRow("Height") << int(TObjectInspectorForm::RowHeight) << "30" << QRect(60, 100, 100, 30);
    QTest::newRow("Left") << int(TObjectInspectorForm::RowLeft) << "7" << QRect(7, 100, 100, 80);
    QTest::newRow("Top") << int(TObjectInspectorForm::RowTop) << "0" << QRect(60, 0, 100, 80);
    QTest::newRow("letters in Width") << int(TObjectInspectorForm::RowWidth) << "abc" << lift;
    QTest::newRow("a number with a unit") << int(TObjectInspectorForm::RowLeft) << "12px" << lift;
    QTest::newRow("empty Height") << int(TObjectInspectorForm::RowHeight) << "" << lift;
}

void tst_SizeControlInsp::typedBounds()
{
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QRect, expected);
    m_sizer->SetShowObjInsp(true);
    // The window must be exposed, because type() checks that the cell editor is visible.
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_sizer->SetTarget(m_f.lift);
    type(row, text);
    QCOMPARE(m_f.lift->geometry(), expected);
    // The frame covers its target exactly, so both geometries must match.
    QCOMPARE(m_sizer->geometry(), expected);
    // The cell shows what the picture has, also after text that is no number.
    QCOMPARE(cells(), QStringList({QString::number(expected.height()), QString::number(expected.x()),
                                   QString::number(expected.y()), QString::number(expected.width())}));
}

void tst_SizeControlInsp::alignmentList()
{
    m_sizer->SetShowObjInsp(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_f.lift->SetAlign(TAlign::alBottom);
    // The layout runs before the target is set, so the list reads the alignment that has already
    // been applied.
    m_f.view->AlignControls();
    m_sizer->SetTarget(m_f.lift);
    QCOMPARE(m_form->LBAlign->currentItem()->text(), QString("Bottom"));
    const QRect bottom = m_f.lift->geometry();
    // QRect::bottom() is top + height - 1, so a lift flush with the viewport's bottom edge ends at
    // height - 1.
    QCOMPARE(bottom.bottom(), m_f.view->viewport()->height() - 1);

    QListWidget* list = m_form->LBAlign;
    // Index 4 is "None" in the list order checked in inspectorWindow.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    QCOMPARE(m_f.lift->Align(), TAlign::alNone);
    QCOMPARE(m_sizer->TargetAlign(), TAlign::alNone);
    QCOMPARE(m_form->LBAlign->currentItem()->text(), QString("None"));
    // Free again, it stays where the alignment put it.
    QCOMPARE(m_f.lift->geometry(), bottom);

    // Index 0 is "Left".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(m_f.lift->Align(), TAlign::alLeft);
    QCOMPARE(m_f.lift->x(), 0);
    QCOMPARE(m_sizer->geometry(), m_f.lift->geometry());

    // The name strip follows its view's layout, not a list.
    m_sizer->SetTarget(m_f.view->NameLabel());
    QCOMPARE(list->currentItem()->text(), QString("Top"));
    // The click on "None" is ignored for the name strip, so the list stays on "Top".
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    QCOMPARE(list->currentItem()->text(), QString("Top"));
}

void tst_SizeControlInsp::closingTheInspectorSwitchesOff()
{
    QSignalSpy closed(m_sizer, &TSizeControlInsp::inspectorClosed);
    m_sizer->SetShowObjInsp(true);
    m_sizer->SetTarget(m_f.lift);
    QVERIFY(m_sizer->isVisible());
    // close() returns true when the close is accepted.
    QVERIFY(m_form->close());
    QCOMPARE(closed.size(), 1);
    QVERIFY(!m_sizer->Enabled());
    QVERIFY(!m_sizer->ShowObjInsp());
    QVERIFY(m_sizer->isHidden());
    // The application goes on: the inspector is no main window.
    QVERIFY(m_f.window->isVisible());
    // Hidden by the program, it is not closed.
    m_sizer->SetEnabled(true);
    // Showing the inspector and then hiding it from code must not emit inspectorClosed, so the
    // count stays at one.
    m_sizer->SetShowObjInsp(true);
    m_sizer->SetShowObjInsp(false);
    QCOMPARE(closed.size(), 1);
    QVERIFY(m_sizer->Enabled());
}

// The window and the inspector side by side, as they stand on a desktop, the
// inspector under a strip with its caption.
void tst_SizeControlInsp::saveBoth(const QString& name)
{
    const QPixmap window = m_f.window->grab();
    const QPixmap inspector = m_form->grab();
    constexpr int caption = 20;
    // The width is the window, a 10 pixel gap and the inspector; the height is the taller of the
    // window and the caption strip plus the inspector.
    QPixmap both(window.width() + 10 + inspector.width(), std::max(window.height(), caption + inspector.height()));
    // The dark grey fill shows in the gap and below the shorter of the two pictures.
    both.fill(Qt::darkGray);
    {
        QPainter painter(&both);
        painter.drawPixmap(0, 0, window);
        const QRect strip(window.width() + 10, 0, inspector.width(), caption);
        painter.fillRect(strip, Qt::darkBlue);
        painter.setPen(Qt::white);
        // The text is indented 4 pixels from the strip's left edge and centred vertically.
        painter.drawText(strip.adjusted(4, 0, 0, 0), Qt::AlignVCenter, m_form->windowTitle());
        painter.drawPixmap(window.width() + 10, caption, inspector);
    }
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(Screenshots::folder()));
    const QString path = QDir(Screenshots::folder()).filePath(name + QStringLiteral(".png"));
    QVERIFY(both.save(path));
    qInfo() << "screenshot:" << path;
}

void tst_SizeControlInsp::screenshot()
{
    m_sizer->SetShowObjInsp(true);
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
    m_sizer->SetTarget(m_f.lift);
    // Halfway through a drag of the bottom-right corner: the rubber band and
    // the rectangle in the inspector, the picture still as it was.
    QTest::mousePress(m_sizer, Qt::LeftButton, {}, QPoint(99, 79));
    QTest::mouseMove(m_sizer, QPoint(120, 100));
    QTest::mouseMove(m_sizer, QPoint(139, 109));
    // The pictures are saved in the middle of the drag, before the release applies the new size.
    saveBoth(QStringLiteral("size-control-dragging"));
    QTest::mouseRelease(m_sizer, Qt::LeftButton, {}, QPoint(139, 109));
    // The drag moved the corner by (40, 30), so 100 by 80 becomes 140 by 110.
    QCOMPARE(m_f.lift->size(), QSize(140, 110));

    m_sizer->SetTarget(m_f.inner);
    saveBoth(QStringLiteral("size-control-with-inspector"));
    m_sizer->SetTarget(m_f.top);
    saveBoth(QStringLiteral("size-control-top-aligned"));
}

// QTEST_MAIN supplies main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(tst_SizeControlInsp)
#include "tst_SizeControlInsp.moc"
