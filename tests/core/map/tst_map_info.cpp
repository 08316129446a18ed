/*
 * Checks what the map manager reports about loaded records: an unknown current map, a code loaded
 * twice, lookups by ground code, the cell-count limit, copying of delivered grids, and reading the
 * current map while another thread switches it. Each test builds its own CMapInfoMgr from
 * GridMapSource records, so no state is shared between tests.
 */
#include "MapFixtures.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MapInfo, UnknownCurrentMapAnswersEmpty)
{
    CMapInfoMgr maps;
    GridMapSource source("A", 2, 2, 0, 0);
    maps.AddMaps({source.info});
    // "nope" was never loaded. Current-map queries then give empty answers: handle -1, the grid
    // type, null grids and an empty name, and they leave the caller's outputs as passed.
    maps.SetCurMapCode("nope");
    const MapConfigInfo config = maps.GetCurMapConfig();
    EXPECT_EQ(-1, config.GetMapHandle());
    EXPECT_EQ(MapTypeGrid, config.typeCode);
    EXPECT_EQ(nullptr, config.cellValues);
    EXPECT_EQ("", maps.GetCurMapName());
    int index = 42;
    EXPECT_EQ(-1, maps.GetCellIndex(0, 0, index));
    EXPECT_EQ(42, index);
    EXPECT_FALSE(maps.IsKeyPointCell(0, 0));
    std::string zorIP = "keep";
    int n = 5;
    std::string name, content, ground;
    EXPECT_EQ(-1, maps.GetCurMapRecordInfo(zorIP, ground, n, n, n, n, n, n, n, name, content));
    EXPECT_EQ("keep", zorIP);
}

TEST(MapInfo, RepeatedCodeReplacesRecordAndKeepsOneListEntry)
{
    CMapInfoMgr maps;
    GridMapSource first("A", 2, 2, 0, 0);
    GridMapSource second("A", 3, 3, 0, 0);
    second.info.strMapName = "Second";
    maps.AddMaps({first.info});
    // The copy is taken before the reload, and its grid pointer must stay readable after the
    // record for "A" is replaced.
    const MapConfigInfo firstConfig = maps.GetMapData("A")->GetConfig();   // a copy handed out
    const std::int32_t* firstGrid = firstConfig.cellValues;
    maps.AddMaps({second.info});
    // A second load must not list the map twice in the map switchers.
    EXPECT_EQ((std::vector<std::string>{"A"}), maps.GetMapCodeList());
    EXPECT_EQ((std::vector<std::string>{"Second"}), maps.GetMapNameList());
    EXPECT_EQ("Second", maps.GetMapNameByCode("A"));
    // Cell 3 of the first 2 by 2 grid holds 3.
    EXPECT_EQ(3, firstGrid[3]);   // a grid already handed out stays readable while its copy lives
}

TEST(MapInfo, GroundCodeNamesTheMapThatSortsLast)
{
    CMapInfoMgr maps;
    GridMapSource b("B", 1, 1, 0, 0);
    GridMapSource a("A", 1, 1, 0, 0);
    b.info.strGroundTypeCode = a.info.strGroundTypeCode = "G7";
    // Both maps share "G7". "B" was added first yet is the one named, so the order of adding does
    // not pick the map.
    maps.AddMaps({b.info, a.info});
    EXPECT_EQ("Map B", maps.GetMapNameByGroundCode("G7"));
    EXPECT_EQ("", maps.GetMapNameByGroundCode("G8"));
}

TEST(MapInfo, GridLargerThanCapacityIsRefused)
{
    CMapInfoMgr maps;
    // tooWide has 1601 * 1280 = 2,049,280 cells and is refused. tooManyCells sets no rows or
    // columns and is refused for its declared count alone.
    WsMapInfo largest;   // 1600 x 1280 = 2,048,000 cells: the largest accepted
    largest.strMapCode = "L";
    largest.iColumns = 1600;
    largest.iRows = 1280;
    largest.iLeftBottomX = largest.iLeftBottomY = 1;
    WsMapInfo tooWide = largest;
    tooWide.strMapCode = "W";
    tooWide.iColumns = 1601;
    WsMapInfo tooManyCells;
    tooManyCells.strMapCode = "C";
    tooManyCells.iCellCount = 2048001;
    maps.AddMaps({largest, tooWide, tooManyCells});

    EXPECT_EQ((std::vector<std::string>{"L"}), maps.GetMapCodeList());
    EXPECT_EQ(nullptr, maps.GetMapData("W"));
    maps.SetCurMapCode("L");
    int index = -1;
    // The last cell gives (1280 - 1) * 1600 + (1600 - 1) = 2,046,400 + 1599 = 2,047,999.
    EXPECT_EQ(0, maps.GetCellIndex(1600, 1280, index));
    EXPECT_EQ(2047999, index);
    // "L" has no cell pointers, so its grid is zero-filled.
    EXPECT_EQ(0, maps.GetCurMapConfig().cellValues[index]);   // not delivered: zero
}

TEST(MapInfo, DeliveredGridIsCopied)
{
    CMapInfoMgr maps;
    GridMapSource source("D", 3, 2, 0, 0);
    source.info.iMapHandle = -1;
    maps.AddMaps({source.info});
    // The source buffer is changed after AddMaps, and the config still reading 4 shows the grid
    // was copied.
    source.values[4] = 99;   // the loader's buffer may go away after AddMaps
    const MapConfigInfo config = maps.GetMapData("D")->GetConfig();
    EXPECT_EQ(4, config.cellValues[4]);
    EXPECT_EQ(1111, config.cellDirections[5]);
    // 3 columns by 2 rows give 6 cells.
    EXPECT_EQ(6, config.cellCount);
}

TEST(MapInfo, CurrentMapReadersRunBesideTheGuiThread)
{
    CMapInfoMgr maps;
    GridMapSource a("A", 4, 4, 0, 0);
    GridMapSource b("B", 4, 4, 0, 0);
    maps.AddMaps({a.info, b.info});
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    // This thread flips the current map 2000 times and writes A's handle on each pass.
    std::thread gui([&] {
        for (int i = 0; i < 2000; ++i) {
            maps.SetCurMapCode(i % 2 ? "A" : "B");
            maps.GetMapData("A")->Config().SetMapHandle(i);
        }
        done = true;
    });
    // The reader counts a current code other than empty, "A" or "B", and any config that names a
    // map but has no grid.
    std::thread parser([&] {
        while (!done.load()) {
            const std::string code = maps.GetCurMapCode();
            const MapConfigInfo config = maps.GetCurMapConfig();
            if (!code.empty() && code != "A" && code != "B")
                ++wrong;
            if (!config.mapCode.empty() && config.cellValues == nullptr)
                ++wrong;
        }
    });
    gui.join();
    parser.join();
    EXPECT_EQ(0, wrong.load());
    // The last pass wrote handle 1999.
    EXPECT_EQ(1999, maps.GetMapData("A")->GetConfig().GetMapHandle());
}

} // namespace
