// The base-data loader against the simulator: rights, hand-off order, result.
#include "SimFixture.h"

#include "web/BaseDataSink.h"
#include "web/MapRights.h"
#include "web/WebMgr.h"

#include <utility>
#include <vector>

namespace {

// Records each hand-off with the number of web requests made before it.
class RecordingSink : public IBaseDataSink
{
public:
    // The sink keeps a reference to the request log, so the log must outlive it; each hand-off
    // reads the log's current size through that reference.
    explicit RecordingSink(CSimRequestLog& log) : m_log(log) {}

    // Each hand-off's name paired with the number of requests logged when it ran, in call order;
    // the tests compare the whole list against the expected sequence.
    std::vector<std::pair<std::string, std::size_t>> calls;
    // AddMaps fills this, and GetMapCodeList hands it back, so the loader's later per-map calls
    // follow exactly the maps that were handed on.
    std::vector<std::string> mapCodes;
    std::string rights;
    std::size_t robots = 0;

    void SetMapAuthCodes(const std::string& r) override { rights = r; Note("SetMapAuthCodes"); }
    void AddMaps(const std::vector<WsMapInfo>& maps) override
    {
        for (const WsMapInfo& m : maps)
            mapCodes.push_back(m.strMapCode);
        Note("AddMaps");
    }
    void SetMapTopoPoints(const PointTable&) override { Note("SetMapTopoPoints"); }
    void SetMapCrossInfo(const PointTable&) override { Note("SetMapCrossInfo"); }
    void SetMapPointInfo(const PointTable&) override { Note("SetMapPointInfo"); }
    void SetMapWorkbenchPoints(const PointTable&) override { Note("SetMapWorkbenchPoints"); }
    void GetAuthCodes() override { Note("GetAuthCodes"); }
    void SetAllRobots(const std::map<int, _ROBOT_INFO_DEF>& r) override { robots = r.size(); Note("SetAllRobots"); }
    // Returning the collected codes drives the loader's LoadSelShelf calls, one per code, which is
    // why the expected list has "LoadSelShelf A1" then "LoadSelShelf B2".
    std::vector<std::string> GetMapCodeList() override { Note("GetMapCodeList"); return mapCodes; }
    void LoadSelShelf(const std::string& code) override { Note("LoadSelShelf " + code); }
    void SetDisplayBizEleTyp(const std::string&) override { Note("SetDisplayBizEleTyp"); }

private:
    // The size counts every request logged so far, including the login's, so tests compare against
    // their own starting count.
    void Note(const std::string& name) { calls.emplace_back(name, m_log.Snapshot().size()); }
    CSimRequestLog& m_log;
};

std::vector<std::string> WebCalls(CSimRequestLog& log)
{
    std::vector<std::string> names;
    for (const SimRequest& r : log.Snapshot())
        names.push_back(r.strName);
    return names;
}

} // namespace

// Rights "A10,B2" keep B2 before A10 because the maps' own order wins over the rights string's; A1
// is dropped though it is a prefix of A10, so codes match whole.
TEST(MapRights, FilterKeepsTheOrderAndDropsNeighbours)
{
    std::vector<WsMapInfo> maps(5);
    const char* codes[] = {"A1", "X", "Y", "B2", "A10"};
    for (int i = 0; i < 5; ++i)
        maps[i].strMapCode = codes[i];
    MapRights::Filter("A10,B2", maps);
    ASSERT_EQ(2u, maps.size());
    EXPECT_EQ("B2", maps[0].strMapCode);
    EXPECT_EQ("A10", maps[1].strMapCode);
}

TEST_F(SimFixture, LoaderCallsInOrderAndHandsOnTheGrantedMaps)
{
    ASSERT_EQ(0, Login());
    // Requests already logged by the login; every count below is relative to this.
    const std::size_t before = sim->RequestLog().Snapshot().size();
    RecordingSink sink(sim->RequestLog());
    CWebMgr::Instance()->SetSink(&sink);
    // Init answers true on failure, so false here means every step went through.
    const bool failed = CWebMgr::Instance()->Init();
    // Detached before the sink leaves scope, so the loader holds no dangling pointer.
    CWebMgr::Instance()->SetSink(nullptr);

    EXPECT_FALSE(failed);
    std::vector<std::string> web = WebCalls(sim->RequestLog());
    // Only the loader's own requests remain, to be compared by name and order.
    web.erase(web.begin(), web.begin() + static_cast<long>(before));
    EXPECT_EQ((std::vector<std::string>{"GetAllEcs", "GetAllZor", "GetAllMap", "GetElcMapAuthCodesInfo",
                                        "GetAllRobots", "FindDisplayBizEleTyp"}),
              web);
    // Hand-offs with the web requests made before each: rights and maps after the fourth,
    // robots after the fifth, display types after the sixth.
    const std::size_t b = before;
    // Both LoadSelShelf entries stay at b + 5: loading shelves adds no logged request between the
    // robots and the display types.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        {"SetMapAuthCodes", b + 4}, {"AddMaps", b + 4}, {"SetMapTopoPoints", b + 4}, {"SetMapCrossInfo", b + 4},
        {"SetMapPointInfo", b + 4}, {"SetMapWorkbenchPoints", b + 4}, {"GetAuthCodes", b + 4},
        {"SetAllRobots", b + 5}, {"GetMapCodeList", b + 5}, {"LoadSelShelf A1", b + 5}, {"LoadSelShelf B2", b + 5},
        {"SetDisplayBizEleTyp", b + 6}};
    EXPECT_EQ(expected, sink.calls);
    EXPECT_EQ("A1,B2", sink.rights);
    EXPECT_EQ((std::vector<std::string>{"A1", "B2"}), sink.mapCodes);   // A10 is not granted
    EXPECT_EQ(4u, sink.robots);

    std::map<std::string, _ECS_INFO_DEF> ecs;
    // The ECS table read here is what Init kept from its GetAllEcs request.
    CWebMgr::Instance()->GetAllEcsInfo(ecs);
    ASSERT_EQ(1u, ecs.size());
    EXPECT_EQ(sim->Ports().iWeb, ecs.begin()->second.iPort);
}

TEST_F(SimFixture, LoaderReportsAFailedMapRequestAsFailureAndStillRunsEveryStep)
{
    ASSERT_EQ(0, Login());
    sim->Web().SetFailure("GetAllMap", 5, "maps are locked");
    RecordingSink sink(sim->RequestLog());
    CWebMgr::Instance()->SetSink(&sink);
    const bool failed = CWebMgr::Instance()->Init();
    CWebMgr::Instance()->SetSink(nullptr);
    // One failed request (GetAllMap) makes the whole load report failure.
    EXPECT_TRUE(failed);
    EXPECT_TRUE(sink.mapCodes.empty());
    // Yet the loader still reaches its last step and still hands on the four robots.
    EXPECT_EQ("SetDisplayBizEleTyp", sink.calls.back().first);
    EXPECT_EQ(4u, sink.robots);
}

TEST_F(SimFixture, LoaderFailsWithoutAServerAndEmptiesTheEcsTable)
{
    ASSERT_EQ(0, Login());
    RecordingSink sink(sim->RequestLog());
    CWebMgr::Instance()->SetSink(&sink);
    // The first Init, with the server up, succeeds and fills the ECS table.
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    sim->Stop();
    // With the server stopped the second Init fails, and the check below shows it empties the
    // table rather than keeping the first load's rows.
    EXPECT_TRUE(CWebMgr::Instance()->Init());
    CWebMgr::Instance()->SetSink(nullptr);
    std::map<std::string, _ECS_INFO_DEF> ecs;
    CWebMgr::Instance()->GetAllEcsInfo(ecs);
    EXPECT_TRUE(ecs.empty());
}
