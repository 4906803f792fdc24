// The sizing frame on a plain window: drags and keys inside the minimum size
// and the view, aligned targets, picking targets by click, Tab and Esc, the
// veto, the dot grid, and a target that goes away while selected.
#include <stdexcept>

#include <QLabel>
#include <QPointer>
#include <QtTest>

#include "SizeControlFixture.h"
#include "client/views/TSizeControl.h"
#include "client/visual/Color32.h"

using namespace client;

// Registers TAlign with Qt's meta-type system, which QTest::addColumn<TAlign> and QFETCH need in
// order to store and read the alignment in the arrowKeys data rows.
Q_DECLARE_METATYPE(client::TAlign)

class tst_SizeControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdOnAWindowOnly();
    void mouseDragKeepsTheSmallestSize_data();
    void mouseDragKeepsTheSmallestSize();
    void mouseDragStaysInsideTheView();
    void topAlignedTargetHasOnlyItsBottomEdge();
    void arrowKeys_data();
    void arrowKeys();
    void keysOutsideTheOwnerOrWithoutTargetDoNothing();
    void clicksTabAndEscPickTargets();
    void allowTabOffPicksNothing();
    void targetChangingVetoes();
    void targetDeletedWhileSelectedHidesTheFrame_data();
    void targetDeletedWhileSelectedHidesTheFrame();
    void gridSize();
    void frameFollowsTheOwnersResize();

private:
    // Presses at from (frame coordinates), moves by, releases.
    void drag(const QPoint& from, const QPoint& by);

    // Rebuilt by init for every test; cleanup drops its window again, so no target, handler or
    // grid setting carries over from one test to the next.
    SizeControlFixture m_f;
    // Owned by the fixture's window as a child widget, not by the test object.
    TSizeControl* m_sizer = nullptr;
};

void tst_SizeControl::init()
{
    // Each test gets a freshly built fixture and a new frame on its window, shown before the test
    // body runs.
    m_f.build();
    m_sizer = new TSizeControl(m_f.window.get());
    QVERIFY(m_f.show());
}

void tst_SizeControl::cleanup()
{
    // Destroying the window also destroys the frame as its child, so the raw pointer is cleared
    // afterwards and must not be used again.
    m_f.window.reset();
    m_sizer = nullptr;
}

void tst_SizeControl::drag(const QPoint& from, const QPoint& by)
{
    // Two moves, half-way and then the full distance, so a drag reports exactly two intermediate
    // steps to OnResizing or OnMoving before the release; mouseDragKeepsTheSmallestSize counts on
    // that number.
    QTest::mousePress(m_sizer, Qt::LeftButton, {}, from);
    QTest::mouseMove(m_sizer, from + by / 2);
    QTest::mouseMove(m_sizer, from + by);
    QTest::mouseRelease(m_sizer, Qt::LeftButton, {}, from + by);
}

void tst_SizeControl::createdOnAWindowOnly()
{
    QWidget inner(m_f.window.get());
    // Only a top-level window is accepted as owner; a child widget of the window and nullptr both
    // throw std::invalid_argument, with the message checked below.
    try {
        TSizeControl misplaced(&inner);
        QFAIL("a control inside a window was taken as owner");
    } catch (const std::invalid_argument& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("TSizeControl.create - Owner must be a TCustomFrom"));
    }
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TSizeControl(nullptr));

    // Defaults of a new frame: Tab picking on, its pen colour, a 5 by 5 minimum, left and right
    // buttons, an 8-pixel grid, enabled, no target and hidden.
    QVERIFY(m_sizer->AllowTab());
    QCOMPARE(m_sizer->Color(), TColor(0x3366FF));
    QCOMPARE(m_sizer->MinWidth(), 5);
    QCOMPARE(m_sizer->MinHeight(), 5);
    QCOMPARE(m_sizer->MouseButtons(), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(m_sizer->GridSize(), 8);
    QVERIFY(m_sizer->Enabled());
    QVERIFY(!m_sizer->Target());
    QVERIFY(m_sizer->isHidden());
    // Without target the bounds are the window's.
    QCOMPARE(m_sizer->TargetWidth(), m_f.window->width());
    QCOMPARE(m_sizer->TargetAlign(), TAlign::alNone);

    // Picking a target shows the frame as a sibling of the target with the same geometry;
    // disabling hides it, and enabling shows it again and gives it focus, which QTRY polls for
    // because focus may arrive later.
    m_sizer->SetTarget(m_f.lift);
    QVERIFY(m_sizer->isVisible());
    QCOMPARE(m_sizer->parentWidget(), m_f.lift->parentWidget());
    QCOMPARE(m_sizer->geometry(), m_f.lift->geometry());
    m_sizer->SetEnabled(false);
    QVERIFY(m_sizer->isHidden());
    m_sizer->SetEnabled(true);
    QVERIFY(m_sizer->isVisible());
    QTRY_VERIFY(m_sizer->hasFocus());
}

void tst_SizeControl::mouseDragKeepsTheSmallestSize_data()
{
    QTest::addColumn<QPoint>("grab"); // in the frame, which is 100 x 80
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QRect>("expected");
    // Worked for this row: the lift sits at (60, 100) and is 100 by 80, so its right edge is at
    // 160; dragging the left edge 300 to the right would cross it, and MinWidth 5 pins the left
    // edge at 160 - 5 = 155. The next rows do the same vertically (180 - 5 = 175) and on both axes
    // (5 by 5 at the old corner), and the last only widens 100 to 120.
    QTest::newRow("left edge past the right edge") << QPoint(2, 40) << QPoint(300, 0) << QRect(155, 100, 5, 80);
    QTest::newRow("top edge past the bottom edge") << QPoint(50, 2) << QPoint(0, 300) << QRect(60, 175, 100, 5);
    QTest::newRow("bottom-right corner past the top-left")
        << QPoint(98, 78) << QPoint(-300, -300) << QRect(60, 100, 5, 5);
    QTest::newRow("right edge a little") << QPoint(98, 40) << QPoint(20, 0) << QRect(60, 100, 120, 80);
}

void tst_SizeControl::mouseDragKeepsTheSmallestSize()
{
    QFETCH(QPoint, grab);
    QFETCH(QPoint, by);
    QFETCH(QRect, expected);
    QList<QRect> resizing;
    QList<QRect> resized;
    m_sizer->OnResizing = [&resizing](TSizeControl*, QRect r) { resizing << r; };
    m_sizer->OnResized = [&resized](TSizeControl*, QRect r) { resized << r; };
    m_sizer->SetTarget(m_f.lift);
    drag(grab, by);
    QCOMPARE(m_f.lift->geometry(), expected);
    QCOMPARE(m_sizer->geometry(), expected);
    // The two moves of drag give two OnResizing calls, the release gives a single OnResized, and
    // tracking is back to Idle afterwards.
    QCOMPARE(resizing.size(), 2);
    QCOMPARE(resizing.last(), expected); // in the view's coordinates, as the target's
    QCOMPARE(resized, QList<QRect>{expected});
    QCOMPARE(m_sizer->TrackingState(), TSizeControl::Tracking::Idle);
}

void tst_SizeControl::mouseDragStaysInsideTheView()
{
    QList<QRect> moving;
    m_sizer->OnMoving = [&moving](TSizeControl*, QRect r) { moving << r; };
    m_sizer->SetTarget(m_f.lift);
    // Moving from the centre by -2000 on both axes is clamped at the view's top-left corner, so
    // the lift ends at (0, 0) with its size unchanged.
    drag(QPoint(50, 40), QPoint(-2000, -2000));
    QCOMPARE(m_f.lift->geometry(), QRect(0, 0, 100, 80));
    QCOMPARE(moving.last(), QRect(0, 0, 100, 80));

    // With the lift now at x 0, its right edge dragged far to the right stops at the visible width
    // of the view's viewport.
    const int visibleWidth = m_f.view->viewport()->width();
    drag(QPoint(99, 40), QPoint(2000, 0));
    QCOMPARE(m_f.lift->geometry(), QRect(0, 0, visibleWidth, 80));
}

void tst_SizeControl::topAlignedTargetHasOnlyItsBottomEdge()
{
    m_sizer->SetTarget(m_f.top);
    QCOMPARE(m_sizer->TargetAlign(), TAlign::alTop);
    const QRect before = m_f.top->geometry();
    const int w = m_sizer->width();
    const int h = m_sizer->height();

    // The pen is looked for 2 pixels inside each edge: of a top-aligned target only the bottom
    // edge is drawn in the frame colour.
    const QImage frame = m_sizer->grab().toImage();
    const QColor pen = toQColor(m_sizer->Color());
    QCOMPARE(frame.pixelColor(w / 2, h - 2), pen);
    QVERIFY(frame.pixelColor(w / 2, 2) != pen);
    QVERIFY(frame.pixelColor(2, h / 2) != pen);
    QVERIFY(frame.pixelColor(w - 2, h / 2) != pen);

    // Only the bottom edge takes hold; a press anywhere else starts nothing.
    for (const QPoint& at : {QPoint(w / 2, 2), QPoint(2, h / 2), QPoint(w - 2, h / 2), QPoint(w / 2, h / 2)}) {
        QTest::mouseMove(m_sizer, at);
        QCOMPARE(m_sizer->cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(m_sizer, Qt::LeftButton, {}, at);
        QCOMPARE(m_sizer->TrackingState(), TSizeControl::Tracking::Idle);
        QTest::mouseRelease(m_sizer, Qt::LeftButton, {}, at);
    }
    // At the bottom edge the cursor turns vertical, and a drag uses only the vertical part: the
    // -30 sideways is dropped while the height grows by 25.
    QTest::mouseMove(m_sizer, QPoint(w / 2, h - 2));
    QCOMPARE(m_sizer->cursor().shape(), Qt::SizeVerCursor);
    drag(QPoint(w / 2, h - 2), QPoint(-30, 25));
    QCOMPARE(m_f.top->geometry(), before.adjusted(0, 0, 0, 25));

    // Shift+Down adds one pixel, 25 + 1 = 26, and two Shift+Up take two off, 26 - 2 = 24; plain
    // arrows and Shift+Left or Shift+Right leave the top-aligned target as it is, so its height
    // stays at +24.
    QTest::keyClick(m_sizer, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_f.top->height(), before.height() + 26);
    QTest::keyClick(m_sizer, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(m_sizer, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(m_f.top->height(), before.height() + 24);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
        QTest::keyClick(m_sizer, key);
    QTest::keyClick(m_sizer, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(m_sizer, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(m_f.top->geometry(), before.adjusted(0, 0, 0, 24));
    QCOMPARE(m_sizer->geometry(), m_f.top->geometry());
}

void tst_SizeControl::arrowKeys_data()
{
    // Each row gives the expected change as a QRect of deltas (x, y, width, height) and the
    // handler names in the order they fire, an empty string meaning none fires. Plain arrows move
    // by a pixel, Shift+arrows resize; an aligned target changes only at its free edge, a
    // client-aligned one not at all.
    QTest::addColumn<TAlign>("align");
    QTest::addColumn<int>("width"); // 0: as it is
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QRect>("change"); // x, y, width, height
    QTest::addColumn<QString>("events");
    const TAlign none = TAlign::alNone;
    QTest::newRow("Right moves one pixel")
        << none << 0 << int(Qt::Key_Right) << false << QRect(1, 0, 0, 0) << "moving moved";
    QTest::newRow("Up moves one pixel") << none << 0 << int(Qt::Key_Up) << false << QRect(0, -1, 0, 0)
                                        << "moving moved";
    QTest::newRow("Shift+Right widens") << none << 0 << int(Qt::Key_Right) << true << QRect(0, 0, 1, 0)
                                        << "resizing resized";
    QTest::newRow("Shift+Up lowers") << none << 0 << int(Qt::Key_Up) << true << QRect(0, 0, 0, -1)
                                     << "resizing resized";
    // With the width already at MinWidth 5, Shift+Left cannot shrink it, yet both resize handlers
    // still fire.
    QTest::newRow("Shift+Left stops at MinWidth")
        << none << 5 << int(Qt::Key_Left) << true << QRect(0, 0, 0, 0) << "resizing resized";
    QTest::newRow("left-aligned, Shift+Right widens at the right")
        << TAlign::alLeft << 0 << int(Qt::Key_Right) << true << QRect(0, 0, 1, 0) << "resizing resized";
    QTest::newRow("left-aligned, Right alone")
        << TAlign::alLeft << 0 << int(Qt::Key_Right) << false << QRect(0, 0, 0, 0) << "";
    QTest::newRow("left-aligned, Shift+Down")
        << TAlign::alLeft << 0 << int(Qt::Key_Down) << true << QRect(0, 0, 0, 0) << "";
    QTest::newRow("right-aligned, Shift+Left grows to the left")
        << TAlign::alRight << 0 << int(Qt::Key_Left) << true << QRect(-1, 0, 1, 0) << "resizing resized";
    QTest::newRow("bottom-aligned, Shift+Up grows upwards")
        << TAlign::alBottom << 0 << int(Qt::Key_Up) << true << QRect(0, -1, 0, 1) << "resizing resized";
    QTest::newRow("client-aligned, Shift+Right")
        << TAlign::alClient << 0 << int(Qt::Key_Right) << true << QRect(0, 0, 0, 0) << "";
}

void tst_SizeControl::arrowKeys()
{
    QFETCH(TAlign, align);
    QFETCH(int, width);
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QRect, change);
    QFETCH(QString, events);
    m_sizer->SetTarget(m_f.lift);
    m_sizer->SetTargetAlign(align);
    if (width)
        m_sizer->SetTargetWidth(width);
    const QRect before = m_f.lift->geometry();
    QStringList seen;
    m_sizer->OnMoving = [&seen](TSizeControl*, QRect) { seen << "moving"; };
    m_sizer->OnMoved = [&seen](TSizeControl*, QRect) { seen << "moved"; };
    m_sizer->OnResizing = [&seen](TSizeControl*, QRect) { seen << "resizing"; };
    m_sizer->OnResized = [&seen](TSizeControl*, QRect) { seen << "resized"; };

    // Keys that reach the window go to the frame.
    QTest::keyClick(m_f.window.get(), Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    // Deltas come from the lift's geometry before and after the key, so a row's QRect reads as the
    // change itself, e.g. Shift+Up gives (0, 0, 0, -1).
    const QRect after = m_f.lift->geometry();
    QCOMPARE(QRect(after.x() - before.x(), after.y() - before.y(), after.width() - before.width(),
                   after.height() - before.height()),
             change);
    QCOMPARE(m_sizer->geometry(), after);
    QCOMPARE(seen.join(' '), events);
}

void tst_SizeControl::keysOutsideTheOwnerOrWithoutTargetDoNothing()
{
    // No target: the window hands its arrows to the frame, which leaves all as it is.
    const QRect liftBefore = m_f.lift->geometry();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(m_f.window.get(), key);
        QTest::keyClick(m_f.window.get(), key, Qt::ShiftModifier);
    }
    QCOMPARE(m_f.lift->geometry(), liftBefore);
    QVERIFY(!m_sizer->Target());

    // An editor in the window keeps the keys it leaves alone for itself.
    m_sizer->SetTarget(m_f.lift);
    m_f.editor->setFocus();
    // Polled because the editor may not get focus at once; only with focus there are its arrow
    // keys kept from the frame.
    QTRY_VERIFY(m_f.editor->hasFocus());
    QTest::keyClick(m_f.editor, Qt::Key_Up);
    QTest::keyClick(m_f.editor, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_f.lift->geometry(), liftBefore);
}

void tst_SizeControl::clicksTabAndEscPickTargets()
{
    QList<QWidget*> changed;
    m_sizer->OnTargetChanged = [&changed](TSizeControl*, QWidget* target) { changed << target; };
    // A click on the lift in the window picks it as target; Target is polled because the pick may
    // not happen at once.
    QTest::mouseClick(m_f.lift, Qt::LeftButton, {}, QPoint(50, 40));
    QTRY_COMPARE(m_sizer->Target(), m_f.lift);
    QVERIFY(runQueued());
    // Told at once and once more later; handlers take it as often as it comes.
    QVERIFY(changed.size() >= 2);
    // Every report names the lift, however many there are.
    QCOMPARE(changed.count(m_f.lift), changed.size());

    // The deepest control under the pointer, through the nested view.
    QTest::mouseClick(m_f.inner, Qt::LeftButton, {}, QPoint(10, 10));
    QTRY_COMPARE(m_sizer->Target(), m_f.inner);
    // For the inner control the frame moves into the nested view's client widget, so it sits
    // beside its target there.
    QCOMPARE(m_sizer->parentWidget(), m_f.nested->ClientWidget());

    // Esc climbs out: the nested view, the view, then nothing.
    QTest::keyClick(m_sizer, Qt::Key_Escape);
    QCOMPARE(m_sizer->Target(), m_f.nested);
    QTest::keyClick(m_sizer, Qt::Key_Escape);
    QCOMPARE(m_sizer->Target(), m_f.view);
    // The last Esc goes to the window, which passes it on to the frame like the arrows; with
    // nothing left to climb to, the frame hides.
    QTest::keyClick(m_f.window.get(), Qt::Key_Escape);
    QCOMPARE(m_sizer->Target(), nullptr);
    QVERIFY(m_sizer->isHidden());

    // Tab: the window's first control, then depth first; Shift+Tab back.
    QTest::keyClick(m_f.window.get(), Qt::Key_Tab);
    QCOMPARE(m_sizer->Target(), m_f.view);
    QTest::keyClick(m_sizer, Qt::Key_Tab);
    QCOMPARE(m_sizer->Target(), m_f.view->NameLabel());
    QTest::keyClick(m_sizer, Qt::Key_Tab);
    QCOMPARE(m_sizer->Target(), m_f.top);
    // Shift+Backtab steps back once, from top to the view's name label.
    QTest::keyClick(m_sizer, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(m_sizer->Target(), m_f.view->NameLabel());

    // A click on a child inside a container's frame picks the child.
    m_sizer->SetTarget(m_f.nested);
    // The inner control's point (40, 30) is mapped through global coordinates into the frame's
    // own, since the frame covers the nested view and gets the click itself.
    const QPoint innerCentre = m_sizer->mapFromGlobal(m_f.inner->mapToGlobal(QPoint(40, 30)));
    QTest::mouseClick(m_sizer, Qt::LeftButton, {}, innerCentre);
    QCOMPARE(m_sizer->Target(), m_f.inner);
}

void tst_SizeControl::allowTabOffPicksNothing()
{
    // With AllowTab off, neither clicks outside or inside the frame nor Tab, Backtab or Esc sent
    // to the frame or the window change the target; it stays the one set by SetTarget.
    m_sizer->SetAllowTab(false);
    m_sizer->SetTarget(m_f.nested);
    const QRect nestedBefore = m_f.nested->geometry();
    QTest::mouseClick(m_f.lift, Qt::LeftButton, {}, QPoint(50, 40));
    QTest::mouseClick(m_f.window.get(), Qt::LeftButton, {}, QPoint(5, 5));
    const QPoint innerCentre = m_sizer->mapFromGlobal(m_f.inner->mapToGlobal(QPoint(40, 30)));
    QTest::mouseClick(m_sizer, Qt::LeftButton, {}, innerCentre);
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Escape}) {
        QTest::keyClick(m_sizer, key);
        QTest::keyClick(m_f.window.get(), key);
    }
    QVERIFY(runQueued());
    QCOMPARE(m_sizer->Target(), m_f.nested);
    // The click inside the frame moved it: by nothing.
    QCOMPARE(m_f.nested->geometry(), nestedBefore);
}

void tst_SizeControl::targetChangingVetoes()
{
    QList<QWidget*> asked;
    // The handler refuses the lift by setting valid to false, so SetTarget on it and a click on it
    // both leave no target, while the handler is asked once for the SetTarget call.
    m_sizer->OnTargetChanging = [this, &asked](TSizeControl*, QWidget* target, bool& valid) {
        asked << target;
        valid = target != m_f.lift;
    };
    m_sizer->SetTarget(m_f.lift);
    QCOMPARE(m_sizer->Target(), nullptr);
    QCOMPARE(asked, QList<QWidget*>{m_f.lift});

    QTest::mouseClick(m_f.lift, Qt::LeftButton, {}, QPoint(50, 40));
    QVERIFY(runQueued());
    QCOMPARE(m_sizer->Target(), nullptr);

    // Tab passes over the refused picture.
    m_sizer->SetTarget(m_f.top);
    QCOMPARE(m_sizer->Target(), m_f.top);
    // Tab from top skips the refused lift and lands on nested, the next control that is accepted.
    QTest::keyClick(m_sizer, Qt::Key_Tab);
    QCOMPARE(m_sizer->Target(), m_f.nested);
}

void tst_SizeControl::targetDeletedWhileSelectedHidesTheFrame_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("deleted");
    // Rows name controls by object name; the deleted control is either the target itself or the
    // nested view that holds it.
    QTest::newRow("the picture") << "Lift1"
                                 << "Lift1";
    QTest::newRow("the view around it") << "Inner"
                                        << "Nested";
    QTest::newRow("the view itself") << "Nested"
                                     << "Nested";
}

void tst_SizeControl::targetDeletedWhileSelectedHidesTheFrame()
{
    QFETCH(QString, target);
    QFETCH(QString, deleted);
    QList<QWidget*> changed;
    m_sizer->OnTargetChanged = [&changed](TSizeControl*, QWidget* t) { changed << t; };
    m_sizer->SetTarget(m_f.window->findChild<QWidget*>(target));
    QVERIFY(m_sizer->isVisible());
    QVERIFY(runQueued());
    changed.clear();

    // QPointer tells whether the frame outlived the deletion; in the second row it sits in the
    // deleted view's client widget, so it survives only by being moved back to the window.
    QPointer<TSizeControl> sizer = m_sizer;
    delete m_f.window->findChild<QWidget*>(deleted);
    QVERIFY(sizer);
    QVERIFY(sizer->isHidden());
    QCOMPARE(sizer->Target(), nullptr);
    QCOMPARE(sizer->parentWidget(), m_f.window.get());
    // Polled because the nullptr report may come later; changed was cleared above, so it holds
    // only reports caused by the deletion.
    QTRY_COMPARE(changed, QList<QWidget*>{nullptr});

    // Still usable.
    sizer->SetTarget(m_f.top);
    QVERIFY(sizer->isVisible());
    QTest::keyClick(sizer, Qt::Key_Down, Qt::ShiftModifier);
    // One Shift+Down on the reselected top adds one pixel to its height of 40.
    QCOMPARE(m_f.top->height(), 41);
}

void tst_SizeControl::gridSize()
{
    // A grid dot is a black pixel in a grab of the window; with the default 8-pixel grid, (16, 16)
    // lies on the grid and (12, 16) does not.
    const auto dot = [this](int x, int y) { return m_f.window->grab().toImage().pixelColor(x, y) == Qt::black; };
    QVERIFY(dot(16, 16));
    QVERIFY(!dot(12, 16));
    // A size of 60 is refused and the grid stays at 8; 20 then moves the dots to multiples of 20,
    // so (20, 20) is dark and (16, 16) is not.
    m_sizer->SetGridSize(60);
    QCOMPARE(m_sizer->GridSize(), 8);
    m_sizer->SetGridSize(20);
    QVERIFY(dot(20, 20));
    QVERIFY(!dot(16, 16));
    // Zero switches the grid off entirely, leaving not even the dot at the origin.
    m_sizer->SetGridSize(0);
    QCOMPARE(m_sizer->GridSize(), 0);
    QVERIFY(!dot(20, 20));
    QVERIFY(!dot(0, 0));
    // Switched off, the control paints nothing on the window.
    m_sizer->SetGridSize(8);
    m_sizer->SetEnabled(false);
    QVERIFY(!dot(16, 16));
}

void tst_SizeControl::frameFollowsTheOwnersResize()
{
    QList<QRect> resized;
    m_sizer->OnResized = [&resized](TSizeControl*, QRect r) { resized << r; };
    m_sizer->SetTarget(m_f.top);
    const int before = m_f.top->width();
    // The top-aligned target follows the window's 60-pixel widening by its alignment; the frame
    // follows in turn and reports exactly one OnResized with the new geometry.
    m_f.window->resize(m_f.window->width() + 60, m_f.window->height());
    QTRY_COMPARE(m_f.top->width(), before + 60);
    QTRY_COMPARE(m_sizer->geometry(), m_f.top->geometry());
    QCOMPARE(resized, QList<QRect>{m_f.top->geometry()});
}

QTEST_MAIN(tst_SizeControl)
#include "tst_SizeControl.moc"
