// The client without windows against the simulator: log in, load the base data, connect to
// the current map's robot control server, see its robots in the robot store and move one.
#include "SimFixture.h"

#include "SimRobotServer.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

#include <pugixml.hpp>

#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

using Position = std::tuple<std::string, int, int>;   // map code, x, y as published

// The positions each robot's ROBOT_STATUS carried in the first `steps` ticks: the fleet
// repeats exactly for the scenario and seed as long as nobody gives it a target.
std::map<int, std::set<Position>> PublishedPositions(const SimScenario& scenario, long long steps)
{
    CSimRequestLog log;
    CSimRobotServer replay(scenario, log);
    std::map<int, std::set<Position>> positions;
    for (long long step = 0; step < steps; ++step) {
        for (const std::string& text : replay.Tick()) {
            pugi::xml_document doc;
            if (!doc.load_string(text.c_str()))
                continue;
            const pugi::xml_node message = doc.child("Message");
            if (std::string(message.child_value("Type")) != "ROBOT_STATUS")
                continue;
            const pugi::xml_node robot = message.child("Robot");
            const pugi::xml_node pos = robot.child("Pos");
            positions[std::atoi(robot.child_value("Id"))].emplace(message.child_value("MapCode"),
                                                                   pos.attribute("x").as_int(),
                                                                   pos.attribute("y").as_int());
        }
    }
    return positions;
}

std::vector<_ROBOT_DATA> CurrentMapRobots()
{
    std::vector<_ROBOT_DATA> robots;
    CRobotHash::Instance().do_something_to_all(CollectRobotData(robots));
    return robots;
}

class EndToEnd : public SimFixture
{
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        m_connectionsBefore = Qarvel::CZmqMgr::Instance().ConnectionCount();
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(2);   // a generation B robot control server
        CRobotHash::Instance().Init();
    }

    void TearDown() override
    {
        // The process-wide managers stay usable for the tests that follow.
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq(m_zorIp, m_pubPort);
        EXPECT_EQ(m_connectionsBefore, Qarvel::CZmqMgr::Instance().ConnectionCount());
        Qarvel::DestroyZorObject();   // the next user picks its own adapter
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CRobotHash::Instance().Init();
        SimFixture::TearDown();
    }

    void Connect(const MapConfigInfo& map)
    {
        m_zorIp = map.zorIP;
        m_pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    }

private:
    std::string m_oldMapCode;
    std::size_t m_connectionsBefore = 0;
    std::string m_zorIp;
    int m_pubPort = 0;
};

} // namespace

TEST_F(EndToEnd, RobotsOfTheCurrentMapArriveAndOneMoves)
{
    ASSERT_EQ(0, Login());
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());

    // The login state took the rights the loader handed on.
    EXPECT_TRUE(CLoginManage::Instance().HasMapRight("A1"));
    EXPECT_FALSE(CLoginManage::Instance().HasMapRight("A10"));
    EXPECT_TRUE(CLoginManage::Instance().HasControlRight());

    // The map information is process-wide: an earlier load may have listed these maps already.
    const std::vector<std::string> codes = CMapInfoMgr::Instance().GetMapCodeList();
    const std::set<std::string> listed(codes.begin(), codes.end());
    EXPECT_EQ((std::set<std::string>{"A1", "B2"}), listed);   // A10 is not granted
    CMapInfoMgr::Instance().SetCurMapCode("A1");
    const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
    ASSERT_EQ("127.0.0.1", map.zorIP);
    ASSERT_EQ(sim->Ports().iZorPub, map.pubPort);
    ASSERT_EQ(sim->Ports().iZorCtrl, map.ctrlPort);
    Connect(map);

    std::set<int> expected;
    for (const SimRobotStart& robot : sim->Scenario().vecRobots)
        if (robot.strMapCode == "A1")
            expected.insert(robot.iId);
    ASSERT_EQ(3u, expected.size());

    std::vector<_ROBOT_DATA> stored;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        stored = CurrentMapRobots();
        std::set<int> seen;
        for (const _ROBOT_DATA& robot : stored)
            seen.insert(robot.iRobotId);
        if (seen == expected || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Every status the client kept was published at or before the step the fleet is at now.
    const long long steps = sim->Robots().Fleet().Steps();
    ASSERT_EQ(expected.size(), stored.size());
    const std::map<int, std::set<Position>> published = PublishedPositions(sim->Scenario(), steps);
    for (const _ROBOT_DATA& robot : stored) {
        SCOPED_TRACE(robot.iRobotId);
        EXPECT_EQ(1u, expected.count(robot.iRobotId));
        EXPECT_EQ(DeviceOnline, robot.iDeviceStatus);
        ASSERT_EQ(1u, published.count(robot.iRobotId));
        EXPECT_EQ(1u, published.at(robot.iRobotId).count(Position{robot.strMapCode, robot.iXpos, robot.iYpos}))
            << robot.iXpos << "," << robot.iYpos;
    }

    // The unit registered; a move then reaches the control server as a request.
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "zor" && r.strName == "REGISTER";
    }, 10000));
    auto zor = Qarvel::GetZorObject();
    ASSERT_NE(nullptr, zor);
    const int robotId = *expected.begin();
    ASSERT_EQ(0, zor->MoveRobot(robotId, {5, 4, -1000}));
    const std::string detail = "robot=" + std::to_string(robotId) + " x=5 y=4";
    EXPECT_TRUE(sim->RequestLog().WaitFor([&detail](const SimRequest& r) {
        return r.strServer == "zor" && r.strName == "EXECUTE_REQ" && r.strDetail == detail;
    }, 10000));
}
