// Grid and cell operations: bounds, value remapping, block kinds, navigation.
#include "MapTestSupport.h"

#include "maplib/EmapImage.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// A fresh control starts on a 1 x 1 grid whose world is 100 units wide, with 29 named cell types,
// and its repaint timer is already running before any map is loaded.
TEST(CellOperations, NewControlDefaults)
{
    MapFixture f;
    CEMapCtrl30& m = *f.map;
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 1);
    EXPECT_FLOAT_EQ(m.World().width, 100.0f);
    EXPECT_EQ(m.CellWidth(), 1000);
    EXPECT_EQ(m.OperMode(), -10);
    EXPECT_EQ(m.MapMode(), 0);
    EXPECT_EQ(m.MapType(), 1);
    EXPECT_EQ(m.CellTypeNames().size(), 29u);
    EXPECT_TRUE(m.IsRepaintTimerActive());
}

TEST(CellOperations, GridBoundIs500By500)
{
    MapFixture f;
    // Either side above 500 is refused with -1 and leaves the grid as it was, still one column
    // wide.
    EXPECT_EQ(f.map->SetMaxValue(501, 10, 0), -1);
    EXPECT_EQ(f.map->SetMaxValue(10, 501, 0), -1);
    EXPECT_EQ(f.map->Cols(), 1);
    EXPECT_EQ(f.map->SetMaxValue(500, 500, 0), 0);
    std::vector<int> values(250000, 16);
    values.back() = 40;
    // Index 249999 is the last of 500 x 500 cells and lands on column 499 of row 499; positions
    // outside 0..249999 are refused.
    EXPECT_EQ(f.map->SetMapValue(values.data(), 250000, 1000, 1000, 0), 0);
    EXPECT_EQ(f.map->Cell(249999).nX, 499);
    EXPECT_EQ(f.map->Cell(249999).nY, 499);
    EXPECT_EQ(f.map->SetMapPosValue(250000, 1), -1);
    EXPECT_EQ(f.map->SetMapPosValue(-1, 1), -1);
}

TEST(CellOperations, RejectedMapKeepsRepainting)
{
    MapFixture f;
    f.map->SetMaxValue(2, 2, 0);
    const int values[5] = {};
    // A value count that does not match rows x columns (5 for a 2 x 2 grid) fails with -1, yet the
    // repaint timer keeps running and no map counts as loaded.
    EXPECT_EQ(f.map->SetMapValue(values, 5, 1000, 1000, 0), -1);
    EXPECT_TRUE(f.map->IsRepaintTimerActive());
    EXPECT_FALSE(f.map->MapLoaded());
}

TEST(CellOperations, WorldFrameOfAGrid)
{
    MapFixture f;
    f.map->SetMaxValue(10, 4, 0);
    const int values[40] = {};
    // Cells of 1200 x 800 come out as 1.2 x 0.8 world units: ten columns span 12 plus half a cell
    // on each side, giving 13.2 and a left edge of -0.6; four rows span 3.2 plus 0.8, giving 4.0
    // with the top at 3.2 + 0.4 = 3.6.
    ASSERT_EQ(f.map->SetMapValue(values, 40, 1200, 800, 0), 0);
    EXPECT_FLOAT_EQ(f.map->World().width, 13.2f);
    EXPECT_FLOAT_EQ(f.map->World().height, 4.0f);
    EXPECT_NEAR(f.map->World().left, -0.6f, 1e-5);
    EXPECT_NEAR(f.map->World().top, 3.6f, 1e-5);
    EXPECT_FLOAT_EQ(f.map->CellAspect(), 1.5f);
}

TEST(CellOperations, ValuesReadBackRemappedOnPlatformThree)
{
    MapFixture f;
    f.LoadGrid(4, 1, {21, 14, 29, 12}, 3);
    int out[4] = {};
    // An output buffer shorter than the grid is refused; on platform 3 the codes read back with 21
    // as 10 and 14 and 29 as 13, while 12 passes unchanged.
    EXPECT_EQ(f.map->GetMapValue(out, 3), -1);
    ASSERT_EQ(f.map->GetMapValue(out, 4), 0);
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{10, 13, 13, 12}));
    EXPECT_EQ(f.map->Cell(0).nValue, 21);  // the cell keeps its code
}

TEST(CellOperations, MapcrossNeedsItsCrossPoint)
{
    MapFixture f;
    f.LoadGrid(3, 1, {16, 26, 16});
    int out[3] = {-9, -9, -9};
    // Value 26 at index 1 has no cross point under key 1, so the read stops there with -2.
    EXPECT_EQ(f.map->GetMapValue(out, 3), -2);
    EXPECT_EQ(out[0], 16);  // written so far stays
    EXPECT_EQ(out[2], -9);
    f.map->EditCrosses()[1] = MapCrossPoint{1, 0, 0.0f, 0.5f, "q"};
    EXPECT_EQ(f.map->GetMapValue(out, 3), 0);
}

TEST(CellOperations, BlockKinds)
{
    MapFixture f;
    f.LoadGrid(3, 2, std::vector<int>(6, 0));
    f.map->SetMapNegPos(-1, 0);
    // Host columns -1..1 are grid columns 0..2; host column 2 is past the last column
    // and must not mark the first cell of the next row.
    const int xs[] = {-1, 2, 1, 0};
    // With the shift, (1, 1) becomes grid column 2 of row 1, index 1 x 3 + 2 = 5, and row 5 lies
    // beyond the two rows, so only cells 0 and 5 are marked.
    const int ys[] = {0, 0, 1, 5};
    EXPECT_EQ(f.map->SetMapBlock(0, xs, ys, 4, 0), 0);
    std::vector<int> blocked;
    for (int i = 0; i < 6; ++i)
        if (f.map->Cell(i).dwFlags & kCellBlocked0)
            blocked.push_back(i);
    EXPECT_EQ(blocked, (std::vector<int>{0, 5}));

    f.map->SetMapBlock(0, xs, ys, 1, 1);
    EXPECT_TRUE(f.map->Cell(0).dwFlags & kCellBlocked1);

    const int mx[] = {100, 200}, my[] = {300, 400};
    f.map->SetMapBlock(0, mx, my, 2, 2);
    f.map->SetMapBlock(0, mx, my, 1, 2);  // kind 2 replaces the whole list
    EXPECT_EQ(f.map->BlockPoints(), (std::vector<QPoint>{QPoint(100, 300)}));

    // Clearing kind 0 takes off only that flag: the kind 1 mark on cell 0 stays.
    f.map->ClearMapBlckCoor(0);
    EXPECT_FALSE(f.map->Cell(5).dwFlags & kCellBlocked0);
    EXPECT_TRUE(f.map->Cell(0).dwFlags & kCellBlocked1);
    f.map->ClearMapBlckCoor(2);
    EXPECT_TRUE(f.map->BlockPoints().empty());
}

TEST(CellOperations, SelectedCellsReported)
{
    MapFixture f;
    f.LoadGrid(3, 2, std::vector<int>(6, 0));
    QPoint* points = nullptr;
    int count = -1;
    // GetMapBlckCoor hands back a new array of the selected cells as points, which the caller
    // frees with delete[], here with a count of 0.
    f.map->GetMapBlckCoor(points, count, nullptr);
    EXPECT_EQ(count, 0);
    delete[] points;
    // Cell 4 of a three-column grid is column 1 of row 1.
    f.map->SetMapPosType(4, 1, "", "", true);
    f.map->GetMapBlckCoor(points, count, nullptr);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(points[0], QPoint(1, 1));
    delete[] points;
    f.map->SetMapMode(0);  // a mode change clears the selection
    EXPECT_FALSE(f.map->Cell(4).dwFlags & kCellSelected);
}

TEST(CellOperations, ContentAndDetailsSlots)
{
    MapFixture f;
    f.LoadGrid(2, 1, {0, 0});
    EXPECT_EQ(f.map->SetMapPosContent(1, "A-01"), 0);
    // Content positions run 0..1 here, so 2 is refused; SetMaxValue afterwards empties all stored
    // content.
    EXPECT_EQ(f.map->SetMapPosContent(2, "x"), -1);
    std::string text;
    EXPECT_EQ(f.map->GetMapPosContent(1, text), 0);
    EXPECT_EQ(text, "A-01");
    EXPECT_EQ(f.map->SetPosDetails(9, "a", "b", "c", "d"), 0);  // out of range still succeeds
    EXPECT_EQ(f.map->SetPosDetails(-1, "a", "b", "c", "d"), -1);
    f.map->SetMaxValue(2, 1, 0);
    EXPECT_TRUE(f.map->CellContent().empty());
}

TEST(CellOperations, NavigationMessages)
{
    MapFixture f(200, 150);
    f.LoadGrid(20, 20, std::vector<int>(400, 0));  // 500 x 500 px: larger than the window
    f.overview.messages.clear();
    const float zoom = f.map->ViewFrame()->GetZoom();

    // Command 1005 takes the zoom from lParam, 20 giving 2.0; a resulting zoom below 0.1 leaves
    // the old zoom in place.
    EXPECT_EQ(SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1005, 0), 0);
    EXPECT_FLOAT_EQ(f.map->ViewFrame()->GetZoom(), zoom);  // zoom 0 is below 0.1

    SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1005, 20);
    EXPECT_FLOAT_EQ(f.map->ViewFrame()->GetZoom(), 2.0f);
    // The overview, host and dialog are told by posted messages, so each check first delivers the
    // queued events.
    QCoreApplication::sendPostedEvents();
    ASSERT_FALSE(f.overview.messages.empty());
    EXPECT_EQ(f.overview.messages.back().message, WM_EMAP_OVERVIEW_REFRESH);

    const CMapRect before = f.map->MapRect();
    f.host.messages.clear();
    SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1004, 0);  // the view pans 12 px right
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.map->MapRect().left, before.left - 12);
    ASSERT_FALSE(f.host.messages.empty());
    EXPECT_EQ(f.host.messages.back().message, WM_EMAP_VIEW_CHANGED);

    f.dialog.messages.clear();
    // Command 1010 reaches the dialog once, with 90 as wParam; 1009 then brings the zoom back to
    // 1.0.
    SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1010, 0);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(f.dialog.messages.size(), 1u);
    EXPECT_EQ(f.dialog.messages[0].message, WM_EMAP_CROSS_OR_ROTATE);
    EXPECT_EQ(f.dialog.messages[0].wParam, 90u);

    SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1009, 0);
    EXPECT_FLOAT_EQ(f.map->ViewFrame()->GetZoom(), 1.0f);
}

TEST(CellOperations, PostIsQueuedAndSendIsImmediate)
{
    CMessageCatcher target;
    target.answer = 7;
    // SendMessage delivers at once and returns the target's answer, while PostMessage only queues
    // until sendPostedEvents and refuses a null target.
    EXPECT_EQ(SendMessage(&target, 2037, 1, -2), 7);
    ASSERT_EQ(target.messages.size(), 1u);
    EXPECT_EQ(target.messages[0].lParam, -2);
    EXPECT_TRUE(PostMessage(&target, 2030, 0, reinterpret_cast<qintptr>(&target)));
    EXPECT_EQ(target.messages.size(), 1u);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(target.messages.size(), 2u);
    EXPECT_EQ(target.messages[1].lParam, reinterpret_cast<qintptr>(&target));  // a pointer survives
    EXPECT_FALSE(PostMessage(nullptr, 2030));
}
