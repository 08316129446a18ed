// The map dialog as the hosts show it, its overlay buttons over the map window: once a frame
// showed everything, the repaint tick paints no more until something changes, although Qt
// never hands the map window a paint of its whole area (the buttons are left out of it). A
// change made after that reaches the screen on the next frame, also when a paint of only a part
// of the window came between.
#include "ScreenPixels.h"
#include "ShownMapDialog.h"

#include "maplib/EMapElement.h"
#include "maplib/StaticMapEagle.h"

#include <QEvent>
#include <QPaintEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The demo site's grid map.
constexpr int kColumns = 80, kRows = 60;

// Waits until the window painted what it holds and the tick found nothing more to paint: no
// change pending over two ticks (the paint the last one asked for has come by then).
bool Idle(const ShownMapDialog& w)
{
    return WaitUntil([&] { return !w.Ctrl()->HasPendingChange() && w.Ticked(2) && !w.Ctrl()->HasPendingChange(); },
                     60000);
}

// A robot in the middle of the map, drawn large enough to see; its element index.
int AddRobot()
{
    return Emap_AddMapEle(7, 40.0f, 30.0f, 0, 0, 4.0f, 4.0f, "/robot/zord_online.png", "", "");
}

// Where the map window draws an element, in the host's pixels (the window fills the host).
QRect ScreenRectOf(const ShownMapDialog& w, int element)
{
    const CMapRect r = w.Ctrl()->Element(element)->GetScreenRect();
    return QRect(r.left, r.top, r.Width(), r.Height()).translated(w.Ctrl()->mapTo(&w.host, QPoint(0, 0)));
}

// Pixels that differ between two pictures of one size within a rectangle.
int DifferentPixelsIn(const QImage& a, const QImage& b, const QRect& area)
{
    return DifferentPixels(a.copy(area), b.copy(area));
}

// Marks a change from inside the map window's next paint of a part of it, once.
class ChangeInPartialPaint : public QObject
{
public:
    ChangeInPartialPaint(QWidget* window, std::function<void()> change) : m_window(window), m_change(std::move(change))
    {
        window->installEventFilter(this);
    }
    ~ChangeInPartialPaint() override { m_window->removeEventFilter(this); }
    bool done = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!done && watched == m_window && e->type() == QEvent::Paint
            && static_cast<QPaintEvent*>(e)->region() != QRegion(m_window->rect())) {
            done = true;
            m_change();
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void()> m_change;
};

} // namespace

TEST(IdleMapDialog, ShownMapWithItsButtonsIsNotPaintedAgainUntilItChanges)
{
    ShownMapDialog w(800, 600);
    w.LoadGrid(kColumns, kRows);
    AddRobot();
    ASSERT_TRUE(w.PaintedAfter(0));
    // The buttons lie over the map window: no paint it gets covers all of it.
    ASSERT_TRUE(EmapDialog()->Eagle()->isVisible());
    ASSERT_TRUE(EmapDialog()->Eagle()->geometry().intersects(w.Ctrl()->geometry()));

    EXPECT_TRUE(Idle(w)) << "the map window keeps a change pending after " << w.Ctrl()->PaintCount()
                         << " frames; it is painted on every tick";
    const quint64 idle = w.Ctrl()->PaintCount();
    ASSERT_TRUE(w.Ticked(10));
    EXPECT_EQ(w.Ctrl()->PaintCount(), idle);
    EXPECT_TRUE(w.Ctrl()->IsRepaintTimerActive());  // the cadence stays for the next change
}

// After idleness a robot moves: the next frame puts it where it went, whether the change waited
// over a paint of only a part of the window (an overlay button redrawn) or was made during one.
TEST(IdleMapDialog, ChangeAfterIdlenessReachesTheScreen)
{
    struct Case
    {
        const char* name;
        // Moves the robot to the left edge of the map and has a part of the window painted.
        std::function<void(ShownMapDialog&, int)> moveAndPaintAPart;
    };
    const auto moveRobot = [](int robot) {
        ASSERT_EQ(Emap_MoveMapEle(robot, 5.0f, 30.0f, 90, 0, false, false, false, false, 0), 0);
    };
    const QRect part(0, 0, 40, 40);  // away from both places of the robot
    const Case cases[] = {
        {"moved, nothing else painted", [&](ShownMapDialog&, int robot) { moveRobot(robot); }},
        {"moved, then a part painted",
         [&](ShownMapDialog& w, int robot) {
             moveRobot(robot);
             w.Ctrl()->repaint(part);
             EXPECT_TRUE(w.Ctrl()->HasPendingChange()) << "a paint of a part took the change for painted";
         }},
        {"moved while a part is painted",
         [&](ShownMapDialog& w, int robot) {
             ChangeInPartialPaint during(w.Ctrl(), [&] { moveRobot(robot); });
             w.Ctrl()->repaint(part);
             EXPECT_TRUE(during.done);
             EXPECT_TRUE(w.Ctrl()->HasPendingChange()) << "a change made while painting a part was dropped";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMapDialog w(800, 600);
        w.LoadGrid(kColumns, kRows);
        const int robot = AddRobot();
        ASSERT_GT(robot, 0);
        ASSERT_TRUE(w.PaintedAfter(0));
        ASSERT_TRUE(Idle(w));
        const QImage before = OnScreen(w.host);
        const QRect was = ScreenRectOf(w, robot);

        c.moveAndPaintAPart(w, robot);
        const QRect went = ScreenRectOf(w, robot);
        ASSERT_FALSE(went.intersects(was));
        // The screen shows the robot where it went, and no longer where it was.
        const auto moved = [&](const QImage& shown) {
            return DifferentPixelsIn(shown, before, went) > went.width() * went.height() / 4
                   && DifferentPixelsIn(shown, before, was) > was.width() * was.height() / 4;
        };
        EXPECT_TRUE(WaitUntil([&] { return moved(OnScreen(w.host)); }, 30000))
            << "the moved robot never reached the screen";
        EXPECT_TRUE(Idle(w));
    }
}

