// The adapter against a real robot control server stand-in on 127.0.0.1.

#include "ZorTestSupport.h"

#include "messaging/UnitTestServer.h"

#include "ElementManage/ElementManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class ZorSocket : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZK1", MapTypeGrid, "127.0.0.1", server.ctrlPort, server.pubPort);
        Qarvel::CZmqMgr::Instance().StartMq("127.0.0.1", server.pubPort, server.ctrlPort, nullptr);
    }
    void TearDown() override { Qarvel::CZmqMgr::Instance().CloseMq("127.0.0.1", server.pubPort); }

    UnitTestServer server;
    ScopedPlatform platform{2};
};

TEST_F(ZorSocket, MoveRobotReachesTheControlPortAsARequest)
{
    auto zor = Qarvel::GetZorObject();
    ASSERT_NE(zor, nullptr);
    // Requests go once the server answered the unit's registration.
    UnitTestServer::Received registration;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRegister, registration, UnitTestServer::kArrivesMs));
    server.Reply(registration.frames[0], UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
    int result = -1;
    // The connection's receive thread may still be coming up, slowly on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (result != 0 && std::chrono::steady_clock::now() < deadline) {
        result = zor->MoveRobot(7, {10, 20, -1000});
        if (result != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(result, 0);
    UnitTestServer::Received request;
    ASSERT_TRUE(server.ReceiveType(UnitFrame::TypeRequest, request, UnitTestServer::kArrivesMs));
    UnitFrame::DecodedBody body;
    ASSERT_EQ(UnitFrame::DecodeBody(request.frames[1].data(), request.frames[1].size(), body), UnitFrame::DecodeStatus::Ok);
    const std::string doc(reinterpret_cast<const char*>(body.payload), body.payloadLength);
    const std::vector<std::string> lines = FlattenDoc(doc);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Message/Type=EXECUTE_REQ"), lines.end()) << doc;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Message/RobotId=7"), lines.end()) << doc;

    // Another map's control port has no connection.
    UseMap("ZK2", MapTypeGrid, "127.0.0.1", server.ctrlPort + 1, server.pubPort + 1);
    EXPECT_EQ(zor->MoveRobot(7, {10, 20, -1000}), -1);
}

TEST_F(ZorSocket, PublishedRobotStatusLandsInTheStore)
{
    Qarvel::CElementManage::Instance().RegisterMsgHandlers(Qarvel::CZmqMgr::Instance().Dispatcher());
    const std::string doc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type>"
                            "<MapCode>ZK1</MapCode><Robot><Id>91</Id><IP>10.0.0.91</IP><Pos x=\"5\" y=\"6\"/>"
                            "<Battery>66</Battery><Status>1</Status></Robot></Message>";
    bool stored = false;
    // A SUB joins late: publish until the record appears.
    for (int i = 0; i < 250 && !stored; ++i) {
        server.Publish(UnitFrame::TypePublished, doc);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stored = CRobotHash::Instance().IsRobotExist(91) == 1;
    }
    ASSERT_TRUE(stored);
    std::vector<_ROBOT_DATA> robots;
    Qarvel::CElementManage::Instance().GetRobotDataList(robots);
    ASSERT_EQ(robots.size(), 1u);
    EXPECT_EQ(robots[0].iRobotId, 91);
    EXPECT_EQ(robots[0].iBattery, 66);
    EXPECT_EQ(robots[0].strIp, "10.0.0.91");
}

// A status followed by stray text is refused, however short the text: the robot is not
// stored, while a status published after it is.
TEST_F(ZorSocket, PublishedRobotStatusWithStrayTextIsNotStored)
{
    Qarvel::CElementManage::Instance().RegisterMsgHandlers(Qarvel::CZmqMgr::Instance().Dispatcher());
    auto status = [](int id) {
        return "<Message><Type>ROBOT_STATUS</Type><MapCode>ZK1</MapCode><Robot><Id>" + std::to_string(id)
               + "</Id><IP>10.0.0.9</IP><Pos x=\"5\" y=\"6\"/><Status>1</Status></Robot></Message>";
    };
    auto publishUntilStored = [&](int id) {
        for (int i = 0; i < 250; ++i) {
            server.Publish(UnitFrame::TypePublished, status(id));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (CRobotHash::Instance().IsRobotExist(id) == 1)
                return true;
        }
        return false;
    };
    // A SUB joins late: the first status is published until it is stored.
    ASSERT_TRUE(publishUntilStored(91));
    const struct
    {
        int id;
        const char* stray;
    } rows[] = {{92, "x"}, {93, "xy"}, {94, "<"}};
    for (const auto& row : rows)
        server.Publish(UnitFrame::TypePublished, status(row.id) + row.stray);
    // Published in order, delivered in order.
    ASSERT_TRUE(publishUntilStored(95));
    for (const auto& row : rows)
        EXPECT_EQ(CRobotHash::Instance().IsRobotExist(row.id), 0) << "stray text \"" << row.stray << "\"";
}

} // namespace
