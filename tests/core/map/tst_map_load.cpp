// What a load of maps holds: grids sized by the map and what arrived, replaced maps
// freed, and the whole load bounded.
#include "MapFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A record as the web-service layer hands it on: `arrived` cells behind each pointer.
struct ArrivedMap
{
    WsMapInfo info;
    std::vector<std::int32_t> cells;

    ArrivedMap(const std::string& code, int columns, int rows, int declared, int arrived)
    {
        info.strMapCode = code;
        info.strMapName = "Map " + code;
        info.iColumns = columns;
        info.iRows = rows;
        info.iCellCount = declared;
        cells.assign(static_cast<std::size_t>(arrived), 7);
        info.pCellValues = arrived > 0 ? cells.data() : nullptr;
        info.pCellDirections = info.pCellValues;
        info.iCellValueCount = info.iCellDirectionCount = arrived;
    }
};

TEST(MapLoad, GridsAreSizedByTheMapAndWhatArrivedNeverByTheDeclaredCount)
{
    struct Row
    {
        const char* name;
        int columns, rows, declared, arrived;
        std::int64_t held;
    };
    const Row rows[] = {
        {"declared far beyond the map", 2, 2, 2048000, 4, 4},
        {"declared beyond what arrived, no rows", 0, 0, 2048000, 3, 3},
        {"nothing arrived, no rows", 0, 0, 2048000, 0, 0},
        {"more arrived than the map holds", 3, 2, 10, 10, 6},
        {"less arrived than the map holds", 3, 2, 6, 2, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CMapInfoMgr maps;
        ArrivedMap map("M", row.columns, row.rows, row.declared, row.arrived);
        maps.AddMaps({map.info});
        ASSERT_NE(nullptr, maps.GetMapData("M"));
        EXPECT_EQ(row.held, maps.GridCellsHeld());
        const MapConfigInfo config = maps.GetMapData("M")->GetConfig();
        EXPECT_EQ(row.held, config.cellCount);
        for (std::int64_t i = 0; i < row.held; ++i)
            EXPECT_EQ(i < row.arrived ? 7 : 0, config.cellValues[i]) << i;
    }
}

// Twenty maps each declaring the largest grid, as a 1.5 KB answer can: before, each took
// its declared grid three times over (hundreds of megabytes); now what arrived.
TEST(MapLoad, TwentyMapsDeclaringHugeGridsHoldOnlyWhatArrived)
{
    CMapInfoMgr maps;
    std::vector<ArrivedMap> sources;
    for (int i = 0; i < 20; ++i)
        sources.emplace_back("M" + std::to_string(i), 0, 0, 2048000, 1);
    std::vector<WsMapInfo> infos;
    for (const ArrivedMap& source : sources)
        infos.push_back(source.info);
    maps.AddMaps(infos);
    EXPECT_EQ(20u, maps.GetMapCodeList().size());
    EXPECT_EQ(20, maps.GridCellsHeld());
}

TEST(MapLoad, ALoadReplacesEveryMapOfTheOneBefore)
{
    CMapInfoMgr maps;
    GridMapSource a("A", 2, 2, 0, 0);
    GridMapSource b("B", 3, 3, 0, 0);
    GridMapSource c("C", 4, 4, 0, 0);
    maps.ReplaceMaps({a.info, b.info});
    maps.SetCurMapCode("A");
    maps.ReplaceMaps({c.info});   // the next user's load

    EXPECT_EQ((std::vector<std::string>{"C"}), maps.GetMapCodeList());
    EXPECT_EQ((std::vector<std::string>{"Map C"}), maps.GetMapNameList());
    EXPECT_EQ(nullptr, maps.GetMapData("A"));
    EXPECT_EQ(nullptr, maps.GetMapData("B"));
    EXPECT_EQ("", maps.GetMapNameByCode("A"));
    EXPECT_EQ("", maps.GetCurMapName());   // the current map of the earlier load is gone
    EXPECT_EQ(16, maps.GridCellsHeld());

    maps.ReplaceMaps({});   // a load that brought no maps leaves none
    EXPECT_TRUE(maps.GetMapCodeList().empty());
    EXPECT_EQ(0, maps.GridCellsHeld());
}

TEST(MapLoad, ReplacedGridsAreFreedOnceTheLastCopyOfTheRecordGoes)
{
    CMapInfoMgr maps;
    GridMapSource first("A", 3, 3, 0, 0);
    maps.AddMaps({first.info});
    std::weak_ptr<const void> grid;
    {
        const MapConfigInfo copy = maps.GetMapData("A")->GetConfig();
        grid = copy.gridOwner;
        maps.AddMaps({first.info});
        EXPECT_FALSE(grid.expired()) << "a copy in use keeps its grids";
        EXPECT_EQ(8, copy.cellValues[8]);
    }
    EXPECT_TRUE(grid.expired()) << "the replaced map's grids stayed allocated";
}

TEST(MapLoad, AddedMapsReplaceOnlyTheirOwnCodes)
{
    CMapInfoMgr maps;
    GridMapSource a("A", 2, 2, 0, 0);
    GridMapSource b("B", 3, 3, 0, 0);
    GridMapSource a2("A", 1, 1, 0, 0);
    maps.AddMaps({a.info, b.info});
    maps.AddMaps({a2.info});
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), maps.GetMapCodeList());
    EXPECT_EQ(10, maps.GridCellsHeld());
}

TEST(MapLoad, TheMapsHeldAreBounded)
{
    CMapInfoMgr maps(100);
    GridMapSource a("A", 10, 5, 0, 0);    // 50
    GridMapSource b("B", 10, 4, 0, 0);    // 40: 90
    GridMapSource c("C", 5, 3, 0, 0);     // 15: over 100, refused
    GridMapSource d("D", 2, 5, 0, 0);     // 10: 100, taken
    GridMapSource b2("B", 1, 1, 0, 0);    // B again, smaller: 61
    maps.AddMaps({a.info, b.info, c.info, d.info, b2.info});
    EXPECT_EQ((std::vector<std::string>{"A", "B", "D"}), maps.GetMapCodeList());
    EXPECT_EQ(61, maps.GridCellsHeld());
    EXPECT_EQ(nullptr, maps.GetMapData("C"));
    EXPECT_EQ(CMapData::kMaxCells * 8, CMapInfoMgr::kMaxLoadCells);
}

} // namespace

TEST(MapLoad, TheBoundCountsMapsAlreadyHeld)
{
    CMapInfoMgr maps(100);
    GridMapSource a("A", 10, 9, 0, 0);   // 90
    GridMapSource b("B", 5, 3, 0, 0);    // 15: over with A held
    maps.AddMaps({a.info});
    maps.AddMaps({b.info});
    EXPECT_EQ((std::vector<std::string>{"A"}), maps.GetMapCodeList());
    maps.ReplaceMaps({b.info});          // a new load starts from nothing
    EXPECT_EQ((std::vector<std::string>{"B"}), maps.GetMapCodeList());
}
