// The simulator's warehouse ("layout": "warehouse", "motion": "tasks"): its hall (storage
// places in rows between one-way aisles, chargers along the bottom wall, workbenches along
// the left one, roads that reach everything), its robots' work as the robot control server
// publishes it (a shelf fetched to a workbench and brought back, a charge when low), and the
// client reading that site: the map's cells and the robots' work states the dashboard counts.
#include "SimFixture.h"
#include "WaitUntil.h"

#include "SimRobotServer.h"
#include "SimWarehouse.h"
#include "SimWork.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using SimWarehouse::ValueCharger;
using SimWarehouse::ValueRoad;
using SimWarehouse::ValueShelf;
using SimWarehouse::ValueStorage;
using SimWarehouse::ValueWorkbench;

std::string WarehouseText(int rows, int columns, int robots, unsigned int seed = 5, int tickMs = 500)
{
    return R"({"seed": )" + std::to_string(seed) + R"(, "rates": {"tickMs": )" + std::to_string(tickMs) +
           R"(, "chargeEvery": 2},
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "W1", "name": "Store", "rows": )" +
           std::to_string(rows) + R"(, "columns": )" + std::to_string(columns) + R"(, "robots": )" +
           std::to_string(robots) + R"(, "layout": "warehouse", "motion": "tasks" } ] })";
}

SimScenario Warehouse(int rows, int columns, int robots, unsigned int seed = 5)
{
    SimScenario scenario;
    std::string error;
    EXPECT_TRUE(scenario.Load(WarehouseText(rows, columns, robots, seed), error)) << error;
    scenario.Generate();
    return scenario;
}

bool operator==(const SimCell& a, const SimCell& b)
{
    return a.x == b.x && a.y == b.y;
}

// What one tick's documents said about one robot.
struct Seen
{
    bool status = false;
    SimCell cell;
    int statusCode = 0;
    int battery = 0;
    std::string pod;        // carried, "0" for none
    bool task = false;      // a TASK_INFO_REQ this tick
    std::string taskId;
    int action = -1;
    int taskStatus = -1;
    SimCell target;
    std::string taskPod;
    bool onPile = false;    // CHARGE_INFO names it on a pile
    std::set<std::string> ended;   // tasks reported ended this tick
};

std::map<int, Seen> ReadTick(const std::vector<std::string>& docs, const SimMap& map)
{
    std::map<int, Seen> seen;
    for (const std::string& text : docs) {
        pugi::xml_document doc;
        if (!doc.load_string(text.c_str()))
            continue;
        const pugi::xml_node m = doc.child("Message");
        const std::string type = m.child_value("Type");
        if (type == "ROBOT_STATUS") {
            const pugi::xml_node r = m.child("Robot");
            Seen& s = seen[std::atoi(r.child_value("Id"))];
            s.status = true;
            s.cell = SimCell{r.child("Pos").attribute("x").as_int() / map.iUnitWidth,
                             r.child("Pos").attribute("y").as_int() / map.iUnitHeight};
            s.statusCode = std::atoi(r.child_value("Status"));
            s.battery = std::atoi(r.child_value("Battery"));
            s.pod = m.child("Pod").child_value("Id");
        } else if (type == "TASK_INFO_REQ") {
            const pugi::xml_node t = m.child("Task");
            Seen& s = seen[std::atoi(t.child_value("RobotId"))];
            s.task = true;
            s.taskId = t.child_value("Id");
            s.action = std::atoi(t.child("SubTask").child_value("ActionType"));
            s.target = SimCell{t.child("SubTask").child("Target").attribute("x").as_int(),
                               t.child("SubTask").child("Target").attribute("y").as_int()};
            s.taskPod = t.child("Pod").child_value("Id");
            s.taskStatus = std::atoi(t.child_value("Status"));
            if (s.taskStatus == 1)
                s.ended.insert(s.taskId);
        } else if (type == "CHARGE_INFO") {
            for (pugi::xml_node c : m.child("Charges").children("Charge"))
                if (c.attribute("Robot").as_int() > 0)
                    seen[c.attribute("Robot").as_int()].onPile = true;
        }
    }
    return seen;
}

// Plays the server's ticks until `done` holds for what they say about the robot (with the
// last task document kept across ticks); `each` sees every tick. False after maxTicks.
class Watch
{
public:
    Watch(CSimRobotServer& server, const SimMap& map, int robot) : m_server(server), m_map(map), m_robot(robot) {}

    bool Until(const std::function<bool(const Seen&)>& done, int maxTicks)
    {
        for (int tick = 0; tick < maxTicks; ++tick) {
            Seen now = ReadTick(m_server.Tick(), m_map)[m_robot];
            if (!now.task) {
                // The task as last published stands.
                now.taskId = last.taskId;
                now.action = last.action;
                now.taskStatus = last.taskStatus;
                now.target = last.target;
                now.taskPod = last.taskPod;
            }
            last = now;
            if (each)
                each(now);
            if (done(now))
                return true;
        }
        return false;
    }

    Seen last;
    std::function<void(const Seen&)> each;

private:
    CSimRobotServer& m_server;
    const SimMap& m_map;
    int m_robot;
};

// A workbench point is handed on counted from the map's left bottom cell.
SimCell BenchCell(const SimMap& map, const Json::Value& bench)
{
    return SimCell{map.iLeftBottomX + bench["x"].asInt(), map.iLeftBottomY + bench["y"].asInt()};
}

std::string PodAt(const SimMap& map, const SimCell& cell)
{
    for (const Json::Value& shelf : map.shelves)
        if (shelf["x"].asInt() == cell.x && shelf["y"].asInt() == cell.y)
            return shelf["podCode"].asString();
    return std::string();
}

} // namespace

TEST(Warehouse, TheHallHasShelfRowsBetweenAislesChargersAlongAWallAndWorkbenchesOnASide)
{
    struct Size { int rows, columns; };
    for (const Size size : {Size{5, 9}, Size{14, 23}, Size{20, 30}, Size{60, 80}}) {
        SCOPED_TRACE(std::to_string(size.rows) + "x" + std::to_string(size.columns));
        const SimScenario scenario = Warehouse(size.rows, size.columns, 4);
        const SimMap& map = scenario.vecMaps.front();
        const CSimRoads roads(map);
        const int left = map.iLeftBottomX, bottom = map.iLeftBottomY;
        auto value = [&](int x, int y) { return roads.Value(SimCell{x, y}); };

        // Storage places two deep: each touches an aisle above or below, never both, and a
        // run of places along a row ends at a road on both sides after at most six. A place
        // is a shelf where a pod stands, else an empty bin.
        int places = 0;
        for (int y = bottom; y < bottom + map.iRows; ++y) {
            int run = 0;
            for (int x = left; x < left + map.iColumns; ++x) {
                if (!roads.IsPlace(SimCell{x, y})) {
                    if (run > 0) {
                        EXPECT_EQ(ValueRoad, value(x, y)) << x << "," << y;
                    }
                    run = 0;
                    continue;
                }
                ++places;
                if (run == 0) {
                    EXPECT_EQ(ValueRoad, value(x - 1, y)) << x << "," << y;
                }
                EXPECT_LE(++run, 6) << x << "," << y;
                EXPECT_NE(value(x, y + 1) == ValueRoad, value(x, y - 1) == ValueRoad) << x << "," << y;
            }
        }
        EXPECT_GE(places, 12);
        // Pods stand on the shelves, one on each, each code once; most places hold one.
        std::set<std::string> pods;
        std::set<int> shelves;
        for (const Json::Value& shelf : map.shelves) {
            EXPECT_EQ(ValueShelf, value(shelf["x"].asInt(), shelf["y"].asInt()));
            EXPECT_TRUE(pods.insert(shelf["podCode"].asString()).second) << shelf["podCode"].asString();
            shelves.insert(roads.Index(SimCell{shelf["x"].asInt(), shelf["y"].asInt()}));
        }
        EXPECT_EQ(static_cast<std::size_t>(std::count(map.vecCellValues.begin(), map.vecCellValues.end(), ValueShelf)),
                  shelves.size());
        EXPECT_GE(pods.size() * 10, static_cast<std::size_t>(places) * 8);
        if (places >= 100) {
            EXPECT_LT(pods.size(), static_cast<std::size_t>(places)) << "no empty place";
        }

        // Chargers along the bottom wall under the first road; workbenches along the left
        // wall beside the ring road.
        ASSERT_GE(map.vecChargers.size(), static_cast<std::size_t>(size.columns / 2));
        for (const SimCell& pile : map.vecChargers) {
            EXPECT_EQ(bottom, pile.y);
            EXPECT_EQ(ValueCharger, value(pile.x, pile.y));
            EXPECT_EQ(ValueRoad, value(pile.x, pile.y + 1));
        }
        ASSERT_GE(map.workbench.size(), 1u);
        for (const Json::Value& point : map.workbench) {
            const SimCell bench = BenchCell(map, point);
            EXPECT_EQ(left, bench.x);
            EXPECT_EQ(ValueWorkbench, value(bench.x, bench.y));
            EXPECT_EQ(ValueRoad, value(bench.x + 1, bench.y));
        }

        // The one-way roads reach each other both ways, and every place reaches a workbench
        // and a charger and is reached from them.
        std::vector<SimCell> roadCells;
        for (std::size_t i = 0; i < roads.CellCount(); ++i)
            if (roads.IsRoad(roads.CellAt(static_cast<int>(i))))
                roadCells.push_back(roads.CellAt(static_cast<int>(i)));
        ASSERT_FALSE(roadCells.empty());
        std::deque<SimCell> route;
        for (const SimCell& road : roadCells) {
            EXPECT_TRUE(roads.Route(roadCells.front(), road, route)) << road.x << "," << road.y;
            EXPECT_TRUE(roads.Route(road, roadCells.front(), route)) << road.x << "," << road.y;
        }
        const SimCell bench = BenchCell(map, map.workbench[0]);
        const SimCell pile = map.vecChargers.back();
        for (std::size_t i = 0; i < roads.CellCount(); ++i) {
            const SimCell place = roads.CellAt(static_cast<int>(i));
            if (!roads.IsPlace(place))
                continue;
            EXPECT_TRUE(roads.Route(place, bench, route) && roads.Route(bench, place, route) &&
                        roads.Route(place, pile, route))
                << place.x << "," << place.y;
        }
        // A route keeps to its roads' ways: each step along the roads leaves a road as its
        // direction allows.
        ASSERT_TRUE(roads.Route(pile, bench, route));
        SimCell from = pile;
        for (const SimCell& to : route) {
            EXPECT_EQ(1, std::abs(to.x - from.x) + std::abs(to.y - from.y));
            if (roads.IsRoad(from) && !(to == route.back())) {   // a goal is entered from beside it
                const int mask = map.vecCellDirections[static_cast<std::size_t>(roads.Index(from))];
                const int digit = to.x > from.x ? SimWarehouse::East : to.x < from.x ? SimWarehouse::West
                                  : to.y > from.y ? SimWarehouse::North : SimWarehouse::South;
                EXPECT_EQ(1, mask / digit % 10) << from.x << "," << from.y << " mask " << mask;
            }
            if (!(to == route.back())) {
                EXPECT_TRUE(roads.IsRoad(to)) << to.x << "," << to.y;
            }
            from = to;
        }
    }
}

TEST(Warehouse, ScenariosThatCannotHoldAWarehouseAreRefused)
{
    const char* bad[] = {
        R"({"maps": [ { "code": "A", "rows": 4, "columns": 20, "layout": "warehouse" } ]})",
        R"({"maps": [ { "code": "A", "rows": 20, "columns": 8, "layout": "warehouse" } ]})",
        R"({"maps": [ { "code": "A", "rows": 20, "columns": 20, "kind": "point", "layout": "warehouse" } ]})",
        R"({"maps": [ { "code": "A", "rows": 20, "columns": 20, "motion": "tasks" } ]})",
        R"({"maps": [ { "code": "A", "rows": 20, "columns": 20, "layout": "hall" } ]})",
        R"({"clock": "moon", "maps": [ { "code": "A", "rows": 20, "columns": 20 } ]})",
    };
    for (const char* text : bad) {
        SimScenario scenario;
        std::string error;
        EXPECT_FALSE(scenario.Load(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// Of several goals the nearest along the one-way roads wins, not the nearest as the crow
// flies: the bottom road runs east, so the pile behind a robot on it is the long way round.
TEST(Warehouse, TheNearestGoalIsTheNearestAlongTheRoads)
{
    const SimScenario scenario = Warehouse(20, 30, 0);
    const SimMap& map = scenario.vecMaps.front();
    const CSimRoads roads(map);
    const int wall = map.iLeftBottomY;
    const SimCell start{map.iLeftBottomX + 10, wall + 1};
    ASSERT_TRUE(roads.IsRoad(start));
    ASSERT_EQ(SimWarehouse::East, map.vecCellDirections[static_cast<std::size_t>(roads.Index(start))]);
    const SimCell behind{start.x - 1, wall}, ahead{start.x + 1, wall};
    ASSERT_EQ(ValueCharger, roads.Value(behind));
    ASSERT_EQ(ValueCharger, roads.Value(ahead));

    struct Case
    {
        std::vector<SimCell> goals;
        int nearest;
        std::size_t steps;   // 0: longer than the way to ahead
    };
    const SimCell offTheMap{map.iLeftBottomX - 5, wall};
    const Case cases[] = {
        {{behind, ahead}, 1, 2},
        {{ahead, behind}, 0, 2},
        {{offTheMap, behind}, 1, 0},
        {{offTheMap}, -1, 0},
        {{}, -1, 0},
    };
    for (const Case& c : cases) {
        std::deque<SimCell> route;
        const int nearest = roads.RouteToNearest(start, c.goals, route);
        EXPECT_EQ(c.nearest, nearest);
        if (nearest < 0) {
            EXPECT_TRUE(route.empty());
            continue;
        }
        EXPECT_TRUE(route.back() == c.goals[static_cast<std::size_t>(nearest)]);
        if (c.steps > 0)
            EXPECT_EQ(c.steps, route.size());
        else
            EXPECT_GT(route.size(), 2u * 10) << "the pile behind is reached only round the ring";
    }
}

TEST(Warehouse, ARobotFetchesAShelfToAWorkbenchAndBringsItBack)
{
    const SimScenario scenario = Warehouse(20, 30, 1);
    const SimMap& map = scenario.vecMaps.front();
    const CSimRoads roads(map);
    CSimRequestLog log;
    CSimRobotServer server(scenario, log);
    Watch watch(server, map, 1);

    // A task to a shelf: its target is a storage place holding the task's pod.
    ASSERT_TRUE(watch.Until([](const Seen& s) { return s.task && s.taskStatus == 0 && s.taskPod != "0"; }, 5000));
    const SimCell shelf = watch.last.target;
    const std::string pod = watch.last.taskPod;
    const std::string id = watch.last.taskId;
    EXPECT_EQ(ValueShelf, roads.Value(shelf));
    EXPECT_EQ(pod, PodAt(map, shelf));
    EXPECT_EQ(CSimWork::kActionMove, watch.last.action);
    EXPECT_EQ(CSimWork::kStatusExecuting, watch.last.statusCode);

    // From here on it keeps to the roads, one cell a tick, entering only its shelf and a
    // workbench, and the task keeps its id.
    SimCell from = watch.last.cell;
    const SimCell start = from;
    watch.each = [&](const Seen& s) {
        EXPECT_LE(std::abs(s.cell.x - from.x) + std::abs(s.cell.y - from.y), 1);
        const int value = roads.Value(s.cell);
        EXPECT_TRUE(value == ValueRoad || value == ValueWorkbench || s.cell == shelf || s.cell == start)
            << s.cell.x << "," << s.cell.y;
        EXPECT_EQ(id, s.taskId);
        from = s.cell;
    };
    ASSERT_TRUE(watch.Until([&](const Seen& s) {
        return s.cell == shelf && s.action == CSimWork::kActionLift && s.statusCode == CSimWork::kStatusLifting;
    }, 2000)) << "never lifted the pod at " << shelf.x << "," << shelf.y;
    ASSERT_TRUE(watch.Until([&](const Seen& s) {
        return s.pod == pod && roads.Value(s.cell) == ValueWorkbench && s.action == CSimWork::kActionWait;
    }, 2000)) << "never brought the pod to a workbench";
    ASSERT_TRUE(watch.Until([&](const Seen& s) {
        return s.cell == shelf && s.action == CSimWork::kActionPutDown && s.statusCode == CSimWork::kStatusLifting;
    }, 2000)) << "never brought the pod back";
    watch.each = nullptr;
    ASSERT_TRUE(watch.Until([&](const Seen& s) { return s.ended.count(id) == 1; }, 100)) << "the task never ended";
    EXPECT_TRUE(watch.last.cell == shelf);
    EXPECT_EQ("0", watch.last.pod);
    EXPECT_EQ(CSimWork::kStatusIdle, watch.last.statusCode);
}

TEST(Warehouse, ARobotRunningLowChargesAtAPileAndGoesBackToWork)
{
    const SimScenario scenario = Warehouse(20, 30, 1, 9);
    const SimMap& map = scenario.vecMaps.front();
    const CSimRoads roads(map);
    CSimRequestLog log;
    CSimRobotServer server(scenario, log);
    Watch watch(server, map, 1);

    ASSERT_TRUE(watch.Until([](const Seen& s) { return s.task && s.action == CSimWork::kActionCharge && s.taskStatus == 0; },
                            100000))
        << "the robot never went to charge";
    EXPECT_LE(watch.last.battery, CSimWork::kLowBattery);
    EXPECT_EQ("0", watch.last.pod);
    const SimCell pile = watch.last.target;
    const std::string id = watch.last.taskId;
    EXPECT_EQ(ValueCharger, roads.Value(pile));
    EXPECT_EQ(map.iLeftBottomY, pile.y);

    ASSERT_TRUE(watch.Until([&](const Seen& s) { return s.cell == pile && s.statusCode == CSimWork::kStatusCharging; }, 2000));
    // The battery fills while the pile reports the robot on it.
    int battery = watch.last.battery;
    bool reported = false;
    watch.each = [&](const Seen& s) {
        EXPECT_TRUE(s.cell == pile);
        EXPECT_GE(s.battery, battery);
        battery = s.battery;
        reported = reported || s.onPile;
    };
    ASSERT_TRUE(watch.Until([](const Seen& s) { return s.statusCode == CSimWork::kStatusFull; }, 200));
    EXPECT_EQ(100, watch.last.battery);
    EXPECT_TRUE(reported) << "no CHARGE_INFO named the robot on its pile";
    watch.each = nullptr;
    // Then the charge ends and the robot leaves the pile on its next task.
    ASSERT_TRUE(watch.Until([&](const Seen& s) { return s.ended.count(id) == 1; }, 10));
    ASSERT_TRUE(watch.Until([&](const Seen& s) { return !(s.cell == pile); }, 1000));
    EXPECT_NE(id, watch.last.taskId);
    EXPECT_EQ(0, watch.last.taskStatus);
}

TEST(Warehouse, ASeedRepeatsTheWorkExactlyAndRobotsNeverShareAPlaceAPileOrABench)
{
    auto play = [](unsigned int seed, int ticks, bool checkCells) {
        const SimScenario scenario = Warehouse(20, 30, 60, seed);
        const SimMap& map = scenario.vecMaps.front();
        const CSimRoads roads(map);
        CSimRequestLog log;
        CSimRobotServer server(scenario, log);
        std::vector<std::string> out;
        for (int tick = 0; tick < ticks; ++tick) {
            const std::vector<std::string> docs = server.Tick();
            out.insert(out.end(), docs.begin(), docs.end());
            if (!checkCells)
                continue;
            std::map<int, int> robotsOn;
            for (const auto& robot : ReadTick(docs, map)) {
                const int cell = roads.Index(robot.second.cell);
                if (!roads.IsRoad(robot.second.cell) && ++robotsOn[cell] > 1)
                    ADD_FAILURE() << "two robots on " << robot.second.cell.x << "," << robot.second.cell.y
                                  << " at tick " << tick;
            }
        }
        return out;
    };
    const std::vector<std::string> first = play(3, 1500, true);
    EXPECT_EQ(first, play(3, 1500, false));
    EXPECT_NE(first, play(4, 1500, false));
    for (const char* kind : {"TASK_INFO_REQ", "<ActionType>4</ActionType>", "<ActionType>9</ActionType>",
                             "<ActionType>6</ActionType>", "<ActionType>1</ActionType>", "<Status>7</Status>"}) {
        EXPECT_TRUE(std::any_of(first.begin(), first.end(),
                                [kind](const std::string& d) { return d.find(kind) != std::string::npos; }))
            << kind;
    }
}

// The demo's own site, ten minutes of it: the robots' work states keep changing, every kind
// shows, tasks keep ending (no lasting jam), and no robot drives its battery flat.
TEST(Warehouse, TheDemoSiteKeepsWorking)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.LoadFile(QARVEL_SITE_SCENARIO, error)) << error;
    scenario.Generate();
    const SimMap& map = scenario.vecMaps.front();
    ASSERT_TRUE(map.bWarehouse && map.bTaskMotion);
    CSimFleet fleet(scenario);
    const int ticksPerMinute = 60000 / scenario.rates.iTickMs;
    std::set<std::vector<int>> counts;
    std::map<int, int> revisions;
    int charged = 0;
    int lowest = 100;
    for (int minute = 0; minute < 10; ++minute) {
        int ended = 0;
        for (int tick = 0; tick < ticksPerMinute; ++tick) {
            fleet.Step();
            for (const SimRobot& robot : fleet.Robots()) {
                if (robot.strMapCode != map.strCode)
                    continue;
                lowest = std::min(lowest, robot.iBattery);
                int& revision = revisions[robot.iId];
                if (revision != robot.task.iRevision && !robot.task.bActive && !robot.task.strId.empty())
                    ++ended;
                revision = robot.task.iRevision;
            }
        }
        // As the client counts them: charging by status, executing with a running task.
        int executing = 0, charging = 0, waiting = 0;
        for (const SimRobot& robot : fleet.Robots()) {
            if (robot.strMapCode != map.strCode)
                continue;
            if (robot.iStatus == CSimWork::kStatusCharging || robot.iStatus == CSimWork::kStatusFull)
                ++charging;
            else if (robot.task.bActive)
                ++executing;
            else
                ++waiting;
        }
        charged += charging;
        counts.insert({executing, charging, waiting});
        std::printf("minute %d: executing %d, charging %d, waiting %d, %d tasks ended\n", minute + 1, executing,
                    charging, waiting, ended);
        if (minute >= 2) {   // the first tasks take a while
            EXPECT_GT(ended, 50) << "minute " << minute + 1;
            EXPECT_GT(executing, 0);
            EXPECT_GT(waiting, 0);
        }
    }
    EXPECT_GT(charged, 0);
    EXPECT_GE(counts.size(), 8u) << "the counts hardly change";
    std::printf("lowest battery %d%%\n", lowest);
    EXPECT_GE(lowest, 5) << "a robot ran its battery down";
}

namespace {

class WarehouseClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(scenario.Load(WarehouseText(14, 23, 16, 5, 20), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        WS_Init(1);
        WS_SetLoginModeType(2, 0);
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        m_connectionsBefore = Qarvel::CZmqMgr::Instance().ConnectionCount();
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(2);
        CRobotHash::Instance().Init();
        ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim->Ports().iWeb),
                                  &error));
        ASSERT_FALSE(CWebMgr::Instance()->Init());
        ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
        CMapInfoMgr::Instance().SetCurMapCode("W1");
        map = CMapInfoMgr::Instance().GetCurMapConfig();
        ASSERT_EQ(sim->Ports().iZorPub, map.pubPort);
        m_pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    }

    void TearDown() override
    {
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, m_pubPort);
        EXPECT_EQ(m_connectionsBefore, Qarvel::CZmqMgr::Instance().ConnectionCount());
        Qarvel::DestroyZorObject();
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CRobotHash::Instance().Init();
        WS_Fini();
        sim.reset();
    }

    SimScenario scenario;
    std::unique_ptr<CSiteSimulator> sim;
    MapConfigInfo map;

private:
    std::string m_oldMapCode;
    std::size_t m_connectionsBefore = 0;
    int m_pubPort = 0;
};

} // namespace

TEST_F(WarehouseClient, TheClientReadsTheHallAndCountsRobotsExecutingChargingAndWaiting)
{
    // The map the client loaded is the simulator's hall, cell by cell; roads take robots,
    // piles do not, and the map's workbench points are the workbench cells.
    const SimMap& hall = sim->Scenario().vecMaps.front();
    ASSERT_NE(nullptr, map.cellValues);
    ASSERT_EQ(hall.iRows, map.rows);
    ASSERT_EQ(hall.iColumns, map.columns);
    for (std::size_t i = 0; i < hall.vecCellValues.size(); ++i) {
        ASSERT_EQ(hall.vecCellValues[i], map.cellValues[i]) << "cell " << i;
        ASSERT_EQ(hall.vecCellDirections[i], map.cellDirections[i]) << "cell " << i;
    }
    const CSimRoads roads(hall);
    for (std::size_t i = 0; i < roads.CellCount(); ++i) {
        const SimCell cell = roads.CellAt(static_cast<int>(i));
        if (roads.IsRoad(cell)) {
            EXPECT_EQ(0, CMapInfoMgr::Instance().CheckTargetCell(cell.x, cell.y)) << cell.x << "," << cell.y;
        } else if (roads.Value(cell) == ValueCharger) {
            EXPECT_EQ(-1, CMapInfoMgr::Instance().CheckTargetCell(cell.x, cell.y)) << cell.x << "," << cell.y;
        }
    }
    std::vector<WorkbenchCell> benches;
    CMapInfoMgr::Instance().GetWorkbenchPoints(benches);
    ASSERT_EQ(hall.workbench.size(), benches.size());
    for (const WorkbenchCell& bench : benches)
        EXPECT_EQ(ValueWorkbench, roads.Value(SimCell{bench.x, bench.y})) << bench.x << "," << bench.y;

    // The dashboard's work states: robots on a task count as executing, robots on a pile as
    // charging, the others as waiting; each shows while the site works.
    bool executing = false, charging = false, waiting = false;
    std::set<int> statuses;
    const bool all = WaitUntil(
        [&] {
            int e = 0, w = 0, c = 0;
            Qarvel::CElementManage::Instance().GetRobotWorkStateCount(e, w, c);
            executing = executing || e > 0;
            waiting = waiting || w > 0;
            charging = charging || c > 0;
            std::vector<_ROBOT_DATA> robots;
            Qarvel::CElementManage::Instance().GetRobotDataList(robots);
            for (const _ROBOT_DATA& robot : robots) {
                statuses.insert(robot.iStatus);
                EXPECT_EQ(DeviceOnline, robot.iDeviceStatus) << robot.iRobotId << " status " << robot.iStatus;
            }
            // The robot list's states: on the way, idle, lifting or putting down, charging.
            for (int status : {CSimWork::kStatusExecuting, CSimWork::kStatusIdle, CSimWork::kStatusLifting,
                               CSimWork::kStatusCharging})
                if (statuses.count(status) == 0)
                    return false;
            return executing && waiting && charging;
        },
        90000);
    EXPECT_TRUE(all) << "executing " << executing << ", waiting " << waiting << ", charging " << charging
                     << "; statuses seen: " << ::testing::PrintToString(statuses);
}

// Pause and Continue as the client sends them to the demo's servers (generation B): a paused
// robot stands where it is with its task and shows stopped; Continue takes the same task on
// from there. The map-wide commands do so for every robot of the map.
TEST_F(WarehouseClient, APausedRobotHoldsItsPlaceAndTaskUntilItContinues)
{
    const auto robotData = [](int id) {
        _ROBOT_DATA data;
        CRobotHash::Instance().do_something_to_one(id, ReadRobotData(data));
        return data;
    };
    const auto robotTask = [](int id) {
        _ROBOT_TASK task;
        CRobotHash::Instance().do_something_to_one(id, ReadTask(task));
        return task;
    };
    const auto stopped = [](const _ROBOT_DATA& data) { return (data.iFlags & 0x08) != 0; };
    CSimFleet& fleet = sim->Robots().Fleet();
    struct Case
    {
        const char* name;
        bool everyRobot;
    };
    for (const Case& c : {Case{"one robot", false}, Case{"every robot", true}}) {
        SCOPED_TRACE(c.name);
        // A robot on its way to fetch a shelf: its task goes on well beyond the next cells.
        int id = 0;
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (const SimRobot& r : fleet.Robots())
                    if (r.task.bActive && r.task.iAction == CSimWork::kActionMove && r.strPod.empty() &&
                        !r.task.strPod.empty() && r.plan.size() >= 3) {
                        id = r.iId;
                        return !robotTask(id).strTaskId.empty();
                    }
                return false;
            },
            60000));
        const std::shared_ptr<Qarvel::CZorObject> zor = Qarvel::GetZorObject();
        ASSERT_EQ(0, c.everyRobot ? zor->StopAllRobot() : zor->StopRobot(id));
        _ROBOT_DATA held;
        ASSERT_TRUE(WaitUntil([&] { return stopped(held = robotData(id)); }, 20000)) << "robot " << id;
        const _ROBOT_TASK task = robotTask(id);
        EXPECT_EQ(0, task.iTaskStatus) << "the task ended with the pause";
        const long long pausedAt = fleet.Steps();
        ASSERT_TRUE(WaitUntil([&] { return fleet.Steps() >= pausedAt + 20; }, 20000));
        const _ROBOT_DATA later = robotData(id);
        EXPECT_TRUE(stopped(later));
        EXPECT_EQ(held.iXpos, later.iXpos) << "a paused robot moved";
        EXPECT_EQ(held.iYpos, later.iYpos) << "a paused robot moved";
        EXPECT_EQ(task.strTaskId, robotTask(id).strTaskId);
        EXPECT_EQ(0, robotTask(id).iTaskStatus);
        if (c.everyRobot) {
            EXPECT_TRUE(WaitUntil(
                [&] {
                    std::vector<_ROBOT_DATA> robots;
                    Qarvel::CElementManage::Instance().GetRobotDataList(robots);
                    return !robots.empty() && std::all_of(robots.begin(), robots.end(), stopped);
                },
                20000))
                << "a robot of the map was not paused";
        }

        ASSERT_EQ(0, c.everyRobot ? zor->ResumeAllRobot() : zor->ResumeRobot(id));
        _ROBOT_DATA going;
        ASSERT_TRUE(WaitUntil(
            [&] {
                going = robotData(id);
                return !stopped(going) && (going.iXpos != held.iXpos || going.iYpos != held.iYpos);
            },
            20000))
            << "robot " << id << " did not go on";
        EXPECT_EQ(task.strTaskId, robotTask(id).strTaskId) << "Continue did not take the paused task on";
        if (c.everyRobot) {
            EXPECT_TRUE(WaitUntil(
                [&] {
                    std::vector<_ROBOT_DATA> robots;
                    Qarvel::CElementManage::Instance().GetRobotDataList(robots);
                    return std::none_of(robots.begin(), robots.end(), stopped);
                },
                20000));
        }
    }
}
