// Changing maps in a shown map window: whatever the next map's content, the window is painted
// again, so that the cells of the map left behind never stay on the screen under the next
// map's name.
#include "ScreenPixels.h"
#include "ShownMapDialog.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Pixels the grid's cells cover at least (16 x 12 cells of 7 px and more).
constexpr int kGridPixels = 16 * 12 * 7 * 7 / 2;

struct ShownMapWindow : ShownMapDialog
{
    // Loads a 16 x 12 grid of highways into a newly added map and waits for it on the screen.
    void ShowGrid()
    {
        LoadGrid(16, 12);
        ASSERT_TRUE(PaintedAfter(Ctrl()->PaintCount()));
    }
};

} // namespace

TEST(MapSwitchRepaint, UnloadablePointMapAfterAGridMapIsPaintedEmpty)
{
    struct Case
    {
        const char* name;
        std::function<void()> switchTo;
    };
    const Case cases[] = {
        {"empty content, new map", [] {
             ASSERT_GT(Emap_AddMap("points", 0), 0);
             EXPECT_NE(Emap_TPSetMapValue("", 1000, 1000), 0);
         }},
        {"unreadable content, new map", [] {
             ASSERT_GT(Emap_AddMap("points", 0), 0);
             EXPECT_NE(Emap_TPSetMapValue("<MapCf", 1000, 1000), 0);
         }},
        {"content of another kind, new map", [] {
             ASSERT_GT(Emap_AddMap("points", 0), 0);
             EXPECT_NE(Emap_TPSetMapValue("<Map><Row>3</Row></Map>", 1000, 1000), 0);
         }},
        {"empty content, map visited before", [] {
             const int points = Emap_AddMap("points", 0);
             ASSERT_GT(points, 0);
             const int grid = Emap_AddMap("grid again", 0);
             std::vector<int> values(16 * 12, 16);
             ASSERT_EQ(Emap_SetMaxValue(16, 12, 0), 0);
             ASSERT_EQ(Emap_SetMapValue(values.data(), 16 * 12, 1000, 1000, 0), 0);
             ASSERT_GT(grid, points);
             ASSERT_EQ(Emap_ChangeMap(points), 0);
             EXPECT_NE(Emap_TPSetMapValue("", 1000, 1000), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownMapWindow w;
        w.ShowGrid();
        const QImage grid = OnScreen(w.host);
        // The grid's picture: the same map painted afresh looks the same.
        ASSERT_LT(DifferentPixels(grid, w.host.grab().toImage().convertToFormat(QImage::Format_RGB32)), 50);

        const quint64 before = w.Ctrl()->PaintCount();
        c.switchTo();
        EXPECT_TRUE(w.PaintedAfter(before)) << "the window kept the grid map's last frame";
        EXPECT_TRUE(w.Ctrl()->IsRepaintTimerActive());
        // The empty map's frame reaches the screen (a frame or two on an idle machine).
        QImage shown;
        WaitUntil([&] {
            shown = OnScreen(w.host);
            return DifferentPixels(grid, shown) > kGridPixels;
        }, 30000);
        EXPECT_GT(DifferentPixels(grid, shown), kGridPixels)
            << "the grid map's cells are still on the screen";
        // What the screen shows is the empty map the window holds now.
        EXPECT_LT(DifferentPixels(shown, w.host.grab().toImage().convertToFormat(QImage::Format_RGB32)), 50);
    }
}

TEST(MapSwitchRepaint, DeletingTheLastMapClearsTheScreen)
{
    ShownMapWindow w;
    w.ShowGrid();
    const QImage grid = OnScreen(w.host);
    const quint64 before = w.Ctrl()->PaintCount();
    ASSERT_EQ(Emap_DeleteMap(EmapDialog()->CurrentMapId()), -1);  // no map is current any more
    EXPECT_TRUE(w.PaintedAfter(before));
    EXPECT_TRUE(WaitUntil([&] { return DifferentPixels(grid, OnScreen(w.host)) > kGridPixels; }, 30000))
        << "the grid map's cells are still on the screen";
}
