// A second base-data load (another user's login) replaces the maps, shelf points and
// lift links of the first: nothing of the first user's maps stays visible.
#include "MapFixtures.h"

#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "web/BaseDataHandoff.h"

#include <gtest/gtest.h>

namespace {

using Qarvel::CElementManage;

// Builds an element record named "E" plus the map code at (x, y), with the given pod code.
_ELEMENT_INFO_DEF Element(int x, int y, const std::string& mapCode, const std::string& podCode)
{
    _ELEMENT_INFO_DEF record;
    record.iX = x;
    record.iY = y;
    record.strName = "E" + mapCode;
    record.strMapCode = mapCode;
    record.strPodCode = podCode;
    return record;
}

// Every map has one shelf and one lift link.
CElementWebCalls OneOfEachPerMap()
{
    CElementWebCalls calls;
    // Each call appends one shelf for the requested map, with pod code "POD-" plus the map code,
    // and reports success with 0.
    calls.getSelShelf = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
        out.push_back(Element(1, 1, mapCode, "POD-" + mapCode));
        return 0;
    };
    // The lift link has an empty pod code.
    calls.getAllLiftLinkPoint = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
        out.push_back(Element(2, 2, mapCode, ""));
        return 0;
    };
    return calls;
}

class MapReload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Not type 5, whose selected shelves also become map points.
        m_platform = CLoginManage::Instance().GetPlatformType();
        CLoginManage::Instance().SetPlatformType(2);
        // Installs the fakes in the process-wide element manager. TearDown puts a default
        // CElementWebCalls back.
        elements.SetWebCalls(OneOfEachPerMap());
    }
    void TearDown() override
    {
        CLoginManage::Instance().SetPlatformType(m_platform);
        // An empty load through the handoff replaces the maps loaded here, so they do not stay in
        // the shared manager.
        handoff.AddMaps({});
        elements.SetWebCalls(CElementWebCalls());
        CMapInfoMgr::Instance().SetCurMapCode("");
    }

    // What the loader hands over for one login's maps.
    void Load(const std::vector<GridMapSource*>& maps)
    {
        std::vector<WsMapInfo> infos;
        for (GridMapSource* map : maps)
            infos.push_back(map->info);
        // The handoff load replaces the shared manager's maps. Shelves are then fetched once for
        // each code it lists.
        handoff.AddMaps(infos);
        for (const std::string& code : handoff.GetMapCodeList())
            handoff.LoadSelShelf(code);
    }

    std::size_t Shelves(const std::string& code)
    {
        std::vector<_ELEMENT_DATA> out;
        elements.GetShelfPointList(code, out);
        return out.size();
    }
    std::size_t Points(const std::string& code)
    {
        std::vector<_ELEMENT_DATA> out;
        elements.GetMapPointList(code, out);
        return out.size();
    }

    CBaseDataHandoff handoff;
    CElementManage& elements = CElementManage::Instance();
    GridMapSource first{"RA", 2, 2, 0, 0};
    GridMapSource second{"RB", 2, 2, 0, 0};
    int m_platform = 0;
};

TEST_F(MapReload, SecondUserSeesNothingOfTheFirstUsersMaps)
{
    Load({&first});
    // Lift links are loaded only once here. After the second load, RB's link is present and RA's
    // is gone even without another call.
    elements.LoadLiftLinkPoints();   // start-up loads the lift links once the maps are in
    ASSERT_EQ(1u, Shelves("RA"));

    Load({&second});

    EXPECT_EQ((std::vector<std::string>{"RB"}), CMapInfoMgr::Instance().GetMapCodeList());
    EXPECT_EQ(0u, Shelves("RA"));
    std::string mapCode;
    EXPECT_FALSE(elements.FindShelfMapCode(mapCode, "POD-RA"));
    EXPECT_TRUE(elements.FindShelfMapCode(mapCode, "POD-RB"));
    CElementManage::ElementLists links;
    elements.GetLiftLinkPointMap(links);
    EXPECT_EQ(0u, links.count("RA"));
    EXPECT_EQ(1u, links.count("RB"));
    // No map point of RA survives the reload.
    EXPECT_EQ(0u, Points("RA"));
}

TEST_F(MapReload, ReloadingTheSameMapsReplacesTheirShelvesAndLiftLinks)
{
    Load({&first});
    elements.LoadLiftLinkPoints();
    // Two more loads of the same map must replace RA's shelf, lift link and map point rather than
    // add copies.
    Load({&first});
    Load({&first});
    EXPECT_EQ(1u, Shelves("RA"));
    CElementManage::ElementLists links;
    elements.GetLiftLinkPointMap(links);
    ASSERT_EQ(1u, links.count("RA"));
    EXPECT_EQ(1u, links["RA"].size());
    EXPECT_EQ(1u, Points("RA")) << "each reload added the lift link to the map points again";
}

} // namespace
