/*
 * Checks how the map manager turns positions into cell indexes and values on grid and point maps,
 * and which cells count as move targets, key points and workbenches. GridMapTest loads one 10 by
 * 10 grid and makes it current, and SetCell rewrites a single stored cell so each case controls
 * exactly what is read back. The key-point and workbench tests change the process-wide platform
 * type of CLoginManage and put the saved type back at the end.
 */
#include "MapFixtures.h"

#include "LoginManage/LoginManage.h"

#include <gtest/gtest.h>

namespace {

class GridMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Ten columns by ten rows with the left-bottom corner at (1, 1), so x and y each run
        // 1..10; cell i holds value i and direction 1111.
        GridMapSource source("G", 10, 10, 1, 1);
        maps.AddMaps({source.info});
        maps.SetCurMapCode("G");
        map = maps.GetMapData("G");
        ASSERT_NE(nullptr, map);
    }
    // Writes one cell of the stored grids (the loader's copy), at (x, y).
    void SetCell(int x, int y, int value, int direction)
    {
        int index = -1;
        // GetCellIndex answers 0 on success. A failed ASSERT here returns only from SetCell, so
        // the cell is not written but the calling test goes on.
        ASSERT_EQ(0, map->GetCellIndex(x, y, index));
        // Writes through the stored record's grid pointers, so later lookups through either the
        // map or the manager read the new value.
        map->Config().cellValues[index] = value;
        map->Config().cellDirections[index] = direction;
    }

    CMapInfoMgr maps;
    CMapData* map = nullptr;
};

struct CellCase
{
    int x, y;
    int result;
    int index;   // also the cell's value
};

TEST_F(GridMapTest, PositionsToCellIndexAndValue)
{
    // Row-major with the corner at (1, 1): index = (y - 1) * 10 + (x - 1), so (5, 7) gives 6 * 10
    // + 4 = 64 and (10, 1) gives 9. The int extremes check that no position wraps around into the
    // grid.
    const CellCase cases[] = {
        {1, 1, 0, 0},     {10, 1, 0, 9},   {1, 2, 0, 10},   {10, 10, 0, 99}, {5, 7, 0, 64},
        {11, 5, -1, -1},  {5, 11, -1, -1}, {0, 5, -1, -1},  {5, 0, -1, -1},  {0, 0, -1, -1},
        {-999, 3, -1, -1}, {2147483647, 1, -1, -1}, {1, -2147483647 - 1, -1, -1},
    };
    for (const CellCase& c : cases) {
        int index = -1;
        int value = -1;
        EXPECT_EQ(c.result, map->GetCellIndex(c.x, c.y, index)) << c.x << "," << c.y;
        EXPECT_EQ(c.result, map->GetCellValue(c.x, c.y, value)) << c.x << "," << c.y;
        EXPECT_EQ(c.index, index) << c.x << "," << c.y;
        EXPECT_EQ(c.index, value) << c.x << "," << c.y;
        int viaManager = -1;
        // The manager resolves through the current map "G" and must give the same result.
        EXPECT_EQ(c.result, maps.GetCellIndex(c.x, c.y, viaManager));
    }
}

TEST(GridMapOffset, LeftBottomElsewhereCoversExactlyTheGrid)
{
    CMapInfoMgr maps;
    // Index = (y - 5) * 4 + (x + 2), so (1, 7) gives 2 * 4 + 3 = 11; (2, 5) is one column to the
    // right of the grid.
    GridMapSource source("N", 4, 3, -2, 5);   // x -2..1, y 5..7
    maps.AddMaps({source.info});
    const CMapData* map = maps.GetMapData("N");
    const CellCase cases[] = {
        {-2, 5, 0, 0}, {1, 5, 0, 3}, {-2, 6, 0, 4}, {1, 7, 0, 11},
        {2, 5, -1, -1}, {-3, 6, -1, -1}, {-2, 8, -1, -1}, {4, 3, -1, -1},
    };
    for (const CellCase& c : cases) {
        int index = -1;
        EXPECT_EQ(c.result, map->GetCellIndex(c.x, c.y, index)) << c.x << "," << c.y;
        EXPECT_EQ(c.index, index) << c.x << "," << c.y;
    }
}

TEST_F(GridMapTest, MoveTargetNeedsAnOpenDirectionAndAPassableCell)
{
    struct Target
    {
        int value, direction, result;
    };
    // The cases accept directions of up to four digits, each 0 or 1, with at least one 1 (1, 10,
    // 1001, 1111). They refuse 0, -1, any digit above 1 and a fifth digit. Cell values 0 and 5
    // pass, while -1 and 11 are refused.
    const Target cases[] = {
        {5, 0, -1},  {5, 1200, -1}, {5, 1112, -1}, {5, 2, -1},   {5, 11111, -1},
        {5, 1, 0},   {5, 10, 0},    {5, 1001, 0},  {5, 1111, 0}, {5, -1, -1},
        {-1, 1111, -1}, {11, 1111, -1}, {0, 1111, 0},
    };
    for (const Target& c : cases) {
        // Every case rewrites the same cell (3, 4), so no earlier case carries over into the next.
        SetCell(3, 4, c.value, c.direction);
        EXPECT_EQ(c.result, maps.CheckTargetCell(3, 4)) << c.value << "/" << c.direction;
    }
    EXPECT_EQ(-1, maps.CheckTargetCell(0, 4));   // outside the grid
}

struct KeyPointCase
{
    int value;
    bool onTypeThree;
    bool onOtherTypes;
};

TEST_F(GridMapTest, KeyPointsPerPlatformType)
{
    // 13 is a key point only on platform 3, while 2 and 40 are key points only on the other
    // platforms. 10, 14, 21 and 29 count on all of them.
    const KeyPointCase cases[] = {
        {13, true, false},  {14, true, true},   {29, true, true},   {10, true, true},
        {21, true, true},   {1011, false, false}, {2011, false, false}, {-1, false, false},
        {0, false, false},  {16, false, false}, {17, false, false}, {19, false, false},
        {28, false, false}, {12, false, false}, {11, false, false}, {2, false, true},
        {40, false, true},
    };
    // The platform type is process-wide, so it is saved here and restored after the loop for the
    // tests that follow.
    const int platformBefore = CLoginManage::Instance().GetPlatformType();
    for (int platform : {1, 2, 3, 5, 6, 7}) {
        CLoginManage::Instance().SetPlatformType(platform);
        for (const KeyPointCase& c : cases) {
            // Direction 1 keeps the cell open, so only the value decides the answer.
            SetCell(4, 4, c.value, 1);
            const bool expected = platform == 3 ? c.onTypeThree : c.onOtherTypes;
            EXPECT_EQ(expected, maps.IsKeyPointCell(4, 4)) << "platform " << platform << " value " << c.value;
        }
        // Leaves a key value at (4, 4). An out-of-grid probe that wrapped onto this cell would
        // then wrongly report true.
        SetCell(4, 4, 14, 1);
        EXPECT_FALSE(maps.IsKeyPointCell(-999, 4));
        // CMapData takes the platform as an argument instead of reading it from CLoginManage.
        EXPECT_FALSE(map->IsKeyPointCell(4, -999, platform));
        SetCell(1, 4, 14, 1);
        // (11, 3) gives (3 - 1) * 10 + (11 - 1) = 30, which is also the index of (1, 4), so a
        // check that bounded only the index would read that cell.
        EXPECT_FALSE(maps.IsKeyPointCell(11, 3)) << "right of the grid must not read row 4's first cell";
    }
    CLoginManage::Instance().SetPlatformType(platformBefore);
}

TEST(PointMap, ToleranceOfIndexValueAndSnap)
{
    CMapInfoMgr maps;
    WsMapInfo info;
    info.strMapCode = "P";
    info.iTypeCode = MapTypePoint;
    maps.AddMaps({info});
    // One topo point with index 7 at (1000, 2000) and value 40.
    maps.SetMapTopoPoints({{"P", {TopoPoint(7, 1000, 2000, 40)}}});
    maps.SetCurMapCode("P");
    const CMapData* map = maps.GetMapData("P");

    int index = -1;
    int value = -1;
    // The index lookup accepts an offset strictly under 20, while the value lookup needs the
    // offset within 10: 15 passes the first and fails the second, 20 fails the first, and 9 on
    // each axis passes the second.
    EXPECT_EQ(0, map->GetCellIndex(1015, 2000, index));   // within 20
    EXPECT_EQ(7, index);
    EXPECT_EQ(-1, map->GetCellValue(1015, 2000, value));  // not within 10
    EXPECT_EQ(-1, map->GetCellIndex(1020, 2000, index));  // strict
    EXPECT_EQ(0, map->GetCellValue(1009, 1991, value));
    EXPECT_EQ(40, value);

    int x = 1010, y = 1990;
    // Inclusive on each axis (10 passes, 11 fails). On a match x and y snap to the point; on a
    // miss x and index keep what the caller passed.
    EXPECT_EQ(0, maps.FindTopoPoint(x, y, index, value));   // inclusive 10
    EXPECT_EQ(1000, x);
    EXPECT_EQ(2000, y);
    x = 1011;
    index = value = -5;
    EXPECT_EQ(-1, maps.FindTopoPoint(x, y, index, value));
    EXPECT_EQ(1011, x);
    EXPECT_EQ(-5, index);

    EXPECT_EQ(0, maps.CheckTargetCell(1000, 2000));   // no direction test on point maps
}

TEST(MapInfo, WorkbenchesOnlyOnPlatformOne)
{
    CMapInfoMgr maps;
    GridMapSource source("W", 10, 10, 3, 4);
    maps.AddMaps({source.info});
    // Workbench points are given in web coordinates and are shifted by the map's left-bottom
    // corner. The list for "X" belongs to no loaded map.
    maps.SetMapWorkbenchPoints({{"W", {TopoPoint(0, 0, 0, 0), TopoPoint(0, 2, 5, 0)}}, {"X", {TopoPoint(0, 1, 1, 0)}}});
    maps.SetCurMapCode("W");

    WorkbenchCell cell;
    // cell.index is the point's position in W's list: the second point gives 1.
    ASSERT_EQ(0, maps.FindWorkbenchPoint(cell, 5, 9));   // web (2, 5) + left-bottom (3, 4)
    EXPECT_EQ(1, cell.index);
    const int platformBefore = CLoginManage::Instance().GetPlatformType();
    for (int platform : {2, 3, 5, 6, 7}) {
        CLoginManage::Instance().SetPlatformType(platform);
        EXPECT_FALSE(maps.IsWorkbenchPoint(5, 9)) << platform;
    }
    CLoginManage::Instance().SetPlatformType(1);
    EXPECT_TRUE(maps.IsWorkbenchPoint(5, 9));
    // (2, 5) is the unshifted web position, which is not a workbench.
    EXPECT_FALSE(maps.IsWorkbenchPoint(2, 5));
    CLoginManage::Instance().SetPlatformType(platformBefore);
}

TEST(MapInfo, ConvertPosToCellDividesInSinglePrecision)
{
    CMapInfoMgr maps;
    GridMapSource source("C", 2, 2, 0, 0);
    maps.AddMaps({source.info});
    float cx = -1.0f, cy = -1.0f;
    // With no current map set, the outputs keep their -1.
    maps.ConvertPosToCell(1500, 250, cx, cy);   // no current map: untouched
    EXPECT_EQ(-1.0f, cx);
    maps.SetCurMapCode("C");
    EXPECT_EQ(-1, maps.ConvertPosToCell(1500, 250, cx, cy));
    // Divides by the fixture's unit size: 1500 / 1000 = 1.5 and 250 / 500 = 0.5.
    EXPECT_FLOAT_EQ(1.5f, cx);
    EXPECT_FLOAT_EQ(0.5f, cy);
}

} // namespace
