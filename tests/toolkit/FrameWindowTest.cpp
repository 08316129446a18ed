/*
 * Tests the frame helpers that turn a point into border flags, a hit code, edges and a cursor,
 * using tables for a 100 by 80 window. It then tests CWidget. A press on its border is kept from
 * the content only once the window is resizable, and its cursor changes only when the pointer
 * crosses into a new zone. Its own tooltip is swallowed, and it sends mouse signals only while
 * enabled. OnScreenClicked makes it cover the screen it stands on. The file also covers screen
 * lookup in CDesktopWidget, and how CFullScreenWidget leaves its parent window and comes back into
 * it.
 */
#include "toolkit/Window/DesktopWidget.h"
#include "toolkit/Window/FrameHitTest.h"
#include "toolkit/Window/FullScreenWidget.h"
#include "toolkit/Window/Widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using namespace QarvelGUIToolKit;

namespace {

// Hit-tests a point in a window fixed at 100 by 80, with a default margin of 4.
unsigned int HitAt(int x, int y, unsigned int margin = 4)
{
    return FrameHitTest(FrameBordersAt(static_cast<unsigned int>(x), static_cast<unsigned int>(y), 100, 80, margin));
}

// Counts the presses that reach the content. It does not call the base handler.
class PressCounter : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Counts CursorChange events on the object it watches. It returns false, so every event still
// reaches its target.
class CursorChangeCounter : public QObject
{
public:
    int changes = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::CursorChange)
            ++changes;
        return false;
    }
};

} // namespace

// The rows fit this rule: x ≤ margin is the left border and 100 - x ≤ margin is the right one. So
// 96 (100 - 96 = 4) is a border and 95 (5) is client. The same rule holds for y against 80, and a
// point on two bands gives the corner code.
TEST(FrameHitTest, BordersAndCornersOfA100By80WindowAtMargin4)
{
    const struct { int x; int y; unsigned int code; } rows[] = {
        {4, 40, HitLeft},       {5, 40, HitClient},      {0, 40, HitLeft},
        {96, 40, HitRight},     {95, 40, HitClient},     {99, 40, HitRight},
        {50, 4, HitTop},        {50, 5, HitClient},      {50, 0, HitTop},
        {50, 76, HitBottom},    {50, 75, HitClient},
        {0, 0, HitTopLeft},     {4, 4, HitTopLeft},      {96, 4, HitTopRight},
        {4, 76, HitBottomLeft}, {99, 79, HitBottomRight}, {50, 40, HitClient},
        // Beyond the far edges the unsigned difference is huge: no border.
        {150, 40, HitClient},   {50, 200, HitClient},
    };
    for (const auto& row : rows)
        EXPECT_EQ(HitAt(row.x, row.y), row.code) << row.x << "," << row.y;
}

// With margin 0, column 0 and row 0 still pass 0 ≤ 0. The far side gives 100 - 99 = 1, so it has
// no border band.
TEST(FrameHitTest, MarginZeroLeavesOnePixelLeftAndTopOnly)
{
    EXPECT_EQ(HitAt(0, 40, 0), HitLeft);
    EXPECT_EQ(HitAt(50, 0, 0), HitTop);
    EXPECT_EQ(HitAt(99, 40, 0), HitClient);
    EXPECT_EQ(HitAt(50, 79, 0), HitClient);
}

TEST(FrameHitTest, EdgesAndCursors)
{
    EXPECT_EQ(FrameHitEdges(HitTopLeft), Qt::TopEdge | Qt::LeftEdge);
    EXPECT_EQ(FrameHitEdges(HitBottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(FrameHitEdges(HitRight), Qt::Edges(Qt::RightEdge));
    EXPECT_EQ(FrameHitEdges(HitClient), Qt::Edges());

    // A flag pair that meets at a corner picks a diagonal cursor: bottom-left and top-right give
    // BDiag, while bottom-right and top-left give FDiag. A single flag picks horizontal or
    // vertical, and no flag picks the arrow.
    const struct { bool l, r, t, b; Qt::CursorShape shape; } rows[] = {
        {true, false, false, true, Qt::SizeBDiagCursor}, {false, true, true, false, Qt::SizeBDiagCursor},
        {false, true, false, true, Qt::SizeFDiagCursor}, {true, false, true, false, Qt::SizeFDiagCursor},
        {true, false, false, false, Qt::SizeHorCursor},  {false, true, false, false, Qt::SizeHorCursor},
        {false, false, true, false, Qt::SizeVerCursor},  {false, false, false, true, Qt::SizeVerCursor},
        {false, false, false, false, Qt::ArrowCursor},
    };
    for (const auto& row : rows) {
        FrameBorders borders;
        borders.left = row.l;
        borders.right = row.r;
        borders.top = row.t;
        borders.bottom = row.b;
        EXPECT_EQ(FrameCursor(borders), row.shape);
    }
}

TEST(FrameWindow, BorderPressIsTakenFromTheContentOnlyWhenResizable)
{
    CWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new PressCounter(&window);
    layout->addWidget(content);
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Events go through the QWindow handle, so they are routed as real input and not delivered
    // straight to a widget.
    QWindow* handle = window.windowHandle();

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 60));
    EXPECT_EQ(content->presses, 1);

    // Once the window is resizable, x = 2 falls in the left border band, so the window keeps that
    // press. A press at x = 100 lies inside and still reaches the content.
    window.setResizable(true);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 60));
    EXPECT_EQ(content->presses, 1);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, QPoint(100, 60));
    EXPECT_EQ(content->presses, 2);
}

TEST(FrameWindow, CursorIsSetOncePerChange)
{
    CWidget window;
    window.resize(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    CursorChangeCounter counter;
    window.installEventFilter(&counter);
    QWindow* handle = window.windowHandle();

    QTest::mouseMove(handle, QPoint(199, 70));
    EXPECT_EQ(counter.changes, 0) << "not resizable: the cursor stays";

    // Moves inside one zone leave the cursor alone; crossing into another sets it.
    window.setResizable(true);
    QTest::mouseMove(handle, QPoint(100, 70));
    QTest::mouseMove(handle, QPoint(101, 72));
    EXPECT_EQ(counter.changes, 0);
    QTest::mouseMove(handle, QPoint(198, 70));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeHorCursor);
    const int afterFirstChange = counter.changes;
    EXPECT_GT(afterFirstChange, 0);
    QTest::mouseMove(handle, QPoint(199, 71));
    QTest::mouseMove(handle, QPoint(197, 90));
    EXPECT_EQ(counter.changes, afterFirstChange);
    QTest::mouseMove(handle, QPoint(100, 70));
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
    const int afterSecondChange = counter.changes;
    EXPECT_GT(afterSecondChange, afterFirstChange);
    QTest::mouseMove(handle, QPoint(101, 70));
    EXPECT_EQ(counter.changes, afterSecondChange);
    // (199, 149) is the bottom-right corner of a 200 by 150 window, which gives the FDiag cursor.
    QTest::mouseMove(handle, QPoint(199, 149));
    EXPECT_EQ(window.cursor().shape(), Qt::SizeFDiagCursor);
}

TEST(FrameWindow, OwnToolTipNeverShows)
{
    CWidget window;
    window.setToolTip(QStringLiteral("tip"));
    window.resize(100, 100);
    window.show();
    QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), window.mapToGlobal(QPoint(10, 10)));
    // sendEvent returns true, so the tooltip event counts as handled, yet no tooltip appears.
    EXPECT_TRUE(QApplication::sendEvent(&window, &help));
    EXPECT_FALSE(QToolTip::isVisible());
}

// A click on the widget, which does not need to be shown, emits SignalMouseClicked once while it
// is enabled and never while it is disabled.
TEST(FrameWindow, MouseSignalsOnlyWhileEnabled)
{
    CWidget widget;
    QSignalSpy clicked(&widget, &CWidget::SignalMouseClicked);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    widget.setEnabled(false);
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
}

TEST(DesktopWidget, PointOutsideEveryScreenIsMinusOne)
{
    const QRect screen = QGuiApplication::screens().first()->geometry();
    // The first screen's bottom-right point is inside it and still counts as screen 0. A point far
    // beyond it matches no screen.
    EXPECT_EQ(CDesktopWidget::ScreenNumberAt(screen.center()), 0);
    EXPECT_EQ(CDesktopWidget::ScreenNumberAt(screen.bottomRight()), 0);
    EXPECT_EQ(CDesktopWidget::ScreenNumberAt(screen.bottomRight() + QPoint(5000, 5000)), -1);
}

// At (10, 10) the window stands on the first screen and takes that screen's geometry. Off every
// screen, it keeps its size.
TEST(FrameWindow, ScreenClickSpreadsOverTheScreenAndKeepsGeometryOffScreen)
{
    CWidget window;
    window.setGeometry(10, 10, 100, 80);
    window.OnScreenClicked();
    EXPECT_EQ(window.geometry(), QGuiApplication::screens().first()->geometry());

    window.setGeometry(-5000, -5000, 100, 80);
    window.OnScreenClicked();
    EXPECT_EQ(window.size(), QSize(100, 80));
}

// Escape on a widget that is not full screen still emits SignalScreenChanged exactly once, and
// leaves it not full screen.
TEST(FullScreenWidget, EscapeOutsideFullScreenStillSignalsOnce)
{
    CFullScreenWidget widget;
    QSignalSpy changed(&widget, &CFullScreenWidget::SignalScreenChanged);
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(widget.IsFullScreen());
}

TEST(FullScreenWidget, ChangeScreenTwiceReturnsIntoTheShownParentWindow)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* host = new CFullScreenWidget(&window);
    layout->addWidget(host);
    window.resize(300, 200);
    window.show();
    QSignalSpy changed(host, &CFullScreenWidget::SignalScreenChanged);

    // The first toggle makes the host a top-level window covering the primary screen and hides its
    // parent window. Escape then puts it back as a visible child of the shown window, giving two
    // signals in total.
    host->OnChangeScreen();
    EXPECT_TRUE(host->IsFullScreen());
    EXPECT_TRUE(host->isWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(host->geometry(), QGuiApplication::primaryScreen()->geometry());

    QTest::keyClick(host, Qt::Key_Escape);
    EXPECT_FALSE(host->IsFullScreen());
    EXPECT_FALSE(host->isWindow());
    EXPECT_EQ(host->parentWidget(), &window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(changed.count(), 2);
}
