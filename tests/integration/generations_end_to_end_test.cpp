// The client without windows against a simulator that speaks server generation A or C:
// log in, load the base data, see the current map's robots in the robot store through the
// generation's adapter, and move, pause and continue one.
//
// Generation C reports in binary records, which neither the client's connection (it hands on
// published data as text) nor the XML dispatcher carries; the test receives them whole on a
// unit connection core of its own and hands each to the adapter's parser by the record's
// kind, as a binary route would.
#include "SimFixture.h"

#include "SimGenerations.h"
#include "SimRobotServer.h"
#include "UnitConnection.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorA.h"
#include "zor/ZorC.h"
#include "zor/ZorFactory.h"

#include <zmq.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

namespace {

// The shared test scenario with the server generation set.
std::string ScenarioOfGeneration(const char* generation)
{
    std::string text = TestScenarioText();
    const std::string seed = "\"seed\": 7,";
    text.replace(text.find(seed), seed.size(), seed + " \"zorGeneration\": \"" + generation + "\",");
    return text;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<_ROBOT_DATA> CurrentMapRobots()
{
    std::vector<_ROBOT_DATA> robots;
    CRobotHash::Instance().do_something_to_all(CollectRobotData(robots));
    return robots;
}

class GenerationEndToEnd : public ::testing::Test
{
protected:
    void Start(const char* generation, int platformType, bool serverMode)
    {
        SimScenario scenario;
        std::string error;
        ASSERT_TRUE(scenario.Load(ScenarioOfGeneration(generation), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        WS_Init(1);
        WS_SetLoginModeType(2, 0);
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        m_connectionsBefore = Qarvel::CZmqMgr::Instance().ConnectionCount();
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(platformType);
        CLoginManage::Instance().SetZorMode(serverMode);   // and the process's adapter anew
        CRobotHash::Instance().Init();

        std::string loginError;
        ASSERT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim->Ports().iWeb),
                                  &loginError));
        ASSERT_FALSE(CWebMgr::Instance()->Init());
        ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
        CMapInfoMgr::Instance().SetCurMapCode("A1");
        map = CMapInfoMgr::Instance().GetCurMapConfig();
        ASSERT_EQ(sim->Ports().iZorPub, map.pubPort);
        m_pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
        for (const SimRobotStart& robot : sim->Scenario().vecRobots)
            if (robot.strMapCode == "A1")
                expected.insert(robot.iId);
        ASSERT_EQ(3u, expected.size());
    }

    void TearDown() override
    {
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq(map.zorIP, m_pubPort);
        EXPECT_EQ(m_connectionsBefore, Qarvel::CZmqMgr::Instance().ConnectionCount());
        CLoginManage::Instance().SetZorMode(false);
        Qarvel::DestroyZorObject();   // the next user picks its own adapter
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CRobotHash::Instance().Init();
        WS_Fini();
        sim.reset();
    }

    // Every robot of A1 is in the store and online.
    void ExpectRobotsArrive()
    {
        std::vector<_ROBOT_DATA> stored;
        EXPECT_TRUE(WaitUntil(
            [&] {
                stored = CurrentMapRobots();
                std::set<int> seen;
                for (const _ROBOT_DATA& robot : stored)
                    seen.insert(robot.iRobotId);
                return seen == expected;
            },
            20000));
        for (const _ROBOT_DATA& robot : stored) {
            SCOPED_TRACE(robot.iRobotId);
            EXPECT_EQ(DeviceOnline, robot.iDeviceStatus);
            EXPECT_EQ("A1", robot.strMapCode);
            EXPECT_EQ("127.0.0.1", robot.strIp);
        }
    }

    // A move reaches the simulator as a MOVE_ROBOT_REQ for that robot and cell.
    void ExpectMoveReachesTheServer(Qarvel::CZorObject& zor, int robotId, int x = 5, int y = 4)
    {
        ASSERT_TRUE(sim->RequestLog().WaitFor(
            [](const SimRequest& r) { return r.strServer == "zor" && r.strName == "REGISTER"; }, 10000));
        ASSERT_EQ(0, zor.MoveRobot(robotId, {x, y, -1000}));
        const std::string detail =
            "robot=" + std::to_string(robotId) + " x=" + std::to_string(x) + " y=" + std::to_string(y);
        EXPECT_TRUE(sim->RequestLog().WaitFor(
            [&detail](const SimRequest& r) {
                return r.strServer == "zor" && r.strName == "MOVE_ROBOT_REQ" && r.strDetail == detail;
            },
            10000));
    }

    // Pause and Continue in the generation's form: the robot shows stopped until it continues.
    void ExpectPauseAndContinue(Qarvel::CZorObject& zor, int robotId)
    {
        const auto stopped = [robotId] {
            _ROBOT_DATA data;
            CRobotHash::Instance().do_something_to_one(robotId, ReadRobotData(data));
            return (data.iFlags & 0x08) != 0;
        };
        ASSERT_EQ(0, zor.StopRobot(robotId));
        EXPECT_TRUE(WaitUntil(stopped, 20000)) << "the robot never showed stopped";
        ASSERT_EQ(0, zor.ResumeRobot(robotId));
        EXPECT_TRUE(WaitUntil([&stopped] { return !stopped(); }, 20000)) << "the robot stayed stopped";
    }

    std::unique_ptr<CSiteSimulator> sim;
    MapConfigInfo map;
    std::set<int> expected;

private:
    std::string m_oldMapCode;
    std::size_t m_connectionsBefore = 0;
    int m_pubPort = 0;
};

TEST_F(GenerationEndToEnd, GenerationARobotsArriveAndOneMovesPausesAndContinues)
{
    Start("A", 1, false);
    auto zor = Qarvel::GetZorObject();
    ASSERT_NE(nullptr, dynamic_cast<Qarvel::CZorA*>(zor.get()));
    ExpectRobotsArrive();

    // The pile report of this dialect: its Type attribute lands in the pile's second text.
    EXPECT_TRUE(WaitUntil(
        [] {
            Qarvel::CElementManage::ChargePileMap piles;
            Qarvel::CElementManage::Instance().GetChargePiles(piles, "A1", 0);
            return piles.size() == 1 && piles.begin()->second.strFull == "standard";
        },
        20000));

    ExpectMoveReachesTheServer(*zor, *expected.begin());
    ExpectPauseAndContinue(*zor, *expected.begin());
}

// Hands each published record to the generation C adapter by its kind.
struct RecordRoute
{
    std::shared_ptr<Qarvel::CZorObject> zor;
    std::atomic<int> records{0};

    static void Deliver(const char* data, int length, void* user)
    {
        auto* route = static_cast<RecordRoute*>(user);
        if (!data || length < 4 || data[0] == '<')
            return;   // the XML pile report goes through the dispatcher
        std::int32_t kind = 0;
        std::memcpy(&kind, data, sizeof kind);
        switch (kind) {
        case SimGenC::KindStatus: route->zor->ProcRobotStatus(data, length); break;
        case SimGenC::KindPath: route->zor->ProcRobotPath(data, length); break;
        case SimGenC::KindBlockCell: route->zor->ProBlockCell(data, length); break;
        case SimGenC::KindValidRobots: route->zor->ProcRobotValidNum(data, length); break;
        case SimGenC::KindTask: route->zor->ProcZorTask(data, length); break;
        default: return;
        }
        route->records.fetch_add(1);
    }
};

TEST_F(GenerationEndToEnd, GenerationCRobotsArriveAndOneMovesPausesAndContinues)
{
    Start("C", 2, false);
    RecordRoute route;
    route.zor = Qarvel::MakeZorObject(Qarvel::EZorGeneration::C);
    ASSERT_NE(nullptr, dynamic_cast<Qarvel::CZorC*>(route.zor.get()));

    zmq::context_t context(1);
    UnitCore::CUnitConnection records;
    records.SetContext(&context);
    records.SetCtrlEndpoint("tcp://127.0.0.1:" + std::to_string(map.ctrlPort));
    records.SetPubEndpoint("tcp://127.0.0.1:" + std::to_string(map.pubPort));
    records.SetIdentity("generation-c-records");
    records.SetUserData(&route);
    records.SetMode(1);   // client
    UnitCore::UnitHandlers handlers;
    handlers.published = [](const char* data, std::size_t length, void* user) {
        RecordRoute::Deliver(data, static_cast<int>(length), user);
    };
    records.SetHandlers(std::move(handlers));
    ASSERT_EQ(0, records.Init());

    ExpectRobotsArrive();
    for (const _ROBOT_DATA& robot : CurrentMapRobots())
        EXPECT_FLOAT_EQ(25.0f, robot.fBatteryTemp);

    // A target across the map from the robot, so that it is on its way for several ticks.
    const int robotId = *expected.begin();
    _ROBOT_DATA now;
    CRobotHash::Instance().do_something_to_one(robotId, ReadRobotData(now));
    const int x = now.iXpos / 1000 <= 6 ? 12 : 1;
    const int y = now.iYpos / 1000 <= 5 ? 10 : 1;
    ExpectMoveReachesTheServer(*route.zor, robotId, x, y);
    // On its way the robot's task comes back as a robot-moving task record.
    EXPECT_TRUE(WaitUntil(
        [robotId, x, y] {
            _ROBOT_TASK task;
            CRobotHash::Instance().do_something_to_one(robotId, ReadTask(task));
            return task.strTaskId == "SIM-MOVE-" + std::to_string(robotId) && task.iTarget_X == x && task.iTarget_Y == y;
        },
        20000));
    EXPECT_GT(route.records.load(), 0);
    ExpectPauseAndContinue(*route.zor, robotId);
    records.Fini();
}

} // namespace
