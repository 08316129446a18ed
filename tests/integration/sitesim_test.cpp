// The simulator itself: repeatable runs, its unit servers and its task platform server.
#include "SimFixture.h"

#include "SimAlarmServer.h"
#include "SimRobotServer.h"
#include "SimUnitServer.h"
#include "UnitFrame.h"

#include <zmq.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

SimScenario TestScenario(unsigned int seed)
{
    SimScenario scenario;
    std::string error;
    EXPECT_TRUE(scenario.Load(TestScenarioText(), error)) << error;
    scenario.SetSeed(seed);
    scenario.Generate();
    return scenario;
}

std::vector<std::string> PlayTicks(unsigned int seed, int ticks)
{
    const SimScenario scenario = TestScenario(seed);
    CSimRequestLog log;
    CSimRobotServer robots(scenario, log);
    CSimAlarmServer alarms(scenario, log);
    std::vector<std::string> out;
    for (int i = 0; i < ticks; ++i) {
        for (const std::string& doc : robots.Tick())
            out.push_back(doc);
        out.push_back(alarms.NextAlarm());
    }
    return out;
}

std::string Payload(const zmq::message_t& body)
{
    UnitFrame::DecodedBody decoded;
    if (UnitFrame::DecodeBody(body.data(), body.size(), decoded) != UnitFrame::DecodeStatus::Ok || !decoded.payload)
        return std::string();
    return std::string(reinterpret_cast<const char*>(decoded.payload), decoded.payloadLength);
}

} // namespace

TEST(SiteSimulator, ASeedRepeatsARunExactly)
{
    const std::vector<std::string> first = PlayTicks(11, 25);
    EXPECT_EQ(first, PlayTicks(11, 25));
    EXPECT_NE(first, PlayTicks(12, 25));
    // Every kind of document appears within 25 ticks at the test rates.
    for (const char* kind : {"ROBOT_STATUS", "ROBOT_PATH", "CHARGE_INFO", "BLOCK_CELL", "AlarmMessage"}) {
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [kind](const std::string& d) {
            return d.find(kind) != std::string::npos;
        })) << kind;
    }
}

TEST(SiteSimulator, StatusDocumentsKeepTheOrderTheClientReads)
{
    const std::vector<std::string> docs = PlayTicks(3, 1);
    const std::string& status = docs.front();
    const char* order[] = {"<Type>ROBOT_STATUS</Type>", "<MapCode>", "<Robot>", "<Id>", "<IP>", "<Pos ",
                           "<Battery>", "<Status>", "</Robot>", "<Pod>", "<Id>0</Id>"};
    std::size_t at = 0;
    for (const char* part : order) {
        const std::size_t found = status.find(part, at);
        ASSERT_NE(std::string::npos, found) << part << " in " << status;
        at = found;
    }
}

TEST(SiteSimulator, ScenariosThatDoNotHoldASiteAreRefused)
{
    const char* bad[] = {
        "[]", R"({"maps": []})", R"({"maps": [ { "code": "A", "rows": 0, "columns": 5 } ]})",
        R"({"maps": [ { "code": "A", "rows": 2000, "columns": 2000 } ]})",
        R"({"maps": [ { "code": "A", "rows": 1, "columns": 1 }, { "code": "A", "rows": 1, "columns": 1 } ]})",
    };
    for (const char* text : bad) {
        SimScenario scenario;
        std::string error;
        EXPECT_FALSE(scenario.Load(text, error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(SimFixture, RobotServerRegistersUnitsLogsRequestsAndAnswersThem)
{
    zmq::context_t context(1);
    zmq::socket_t dealer(context, zmq::socket_type::dealer);
    dealer.set(zmq::sockopt::routing_id, "127.0.0.1");
    dealer.set(zmq::sockopt::linger, 0);
    dealer.set(zmq::sockopt::rcvtimeo, 10000);
    dealer.connect("tcp://127.0.0.1:" + std::to_string(sim->Ports().iZorCtrl));

    const std::string start = UnitFrame::FormatUnitStart("127.0.0.1");
    std::vector<std::uint8_t> body = UnitFrame::EncodeBody(UnitFrame::TypeRegister, start.data(), start.size());
    dealer.send(zmq::buffer(body));
    zmq::message_t reply;
    ASSERT_TRUE(dealer.recv(reply));
    EXPECT_NE(std::string::npos, Payload(reply).find("<UnitStart>tcp://127.0.0.1:"));

    const std::string move =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message ReqCode=\"R1\"><Type>EXECUTE_REQ</Type><MapCode>A1</MapCode>"
        "<Id>T1</Id><RobotId>2</RobotId><Priority>1</Priority><Task><TaskType>MOVE_ROBOT</TaskType><SubTaskNum>1</SubTaskNum>"
        "<SubTask><SubTaskType>MOVE_ROBOT</SubTaskType><Seq>1</Seq><Target x=\"9\" y=\"8\"/></SubTask></Task></Message>";
    body = UnitFrame::EncodeBody(UnitFrame::TypeRequest, move.data(), move.size());
    dealer.send(zmq::buffer(body));
    ASSERT_TRUE(dealer.recv(reply));
    const std::string answer = Payload(reply);
    EXPECT_NE(std::string::npos, answer.find("<Type>EXECUTE_RSP</Type>"));
    EXPECT_NE(std::string::npos, answer.find("ReqCode=\"R1\""));

    EXPECT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "zor" && r.strName == "EXECUTE_REQ" && r.strDetail == "robot=2 x=9 y=8";
    }, 1000));
    for (const SimRobot& robot : sim->Robots().Fleet().Robots()) {
        if (robot.iId == 2) {
            EXPECT_TRUE(robot.bHasTarget || (robot.cell.x == 9 && robot.cell.y == 8));
        }
    }
}

TEST_F(SimFixture, RobotServerPublishesStatusOfItsRobots)
{
    zmq::context_t context(1);
    zmq::socket_t sub(context, zmq::socket_type::sub);
    sub.set(zmq::sockopt::subscribe, "");
    sub.set(zmq::sockopt::linger, 0);
    sub.set(zmq::sockopt::rcvtimeo, 10000);
    sub.connect("tcp://127.0.0.1:" + std::to_string(sim->Ports().iZorPub));
    bool sawStatus = false;
    for (int i = 0; i < 3000 && !sawStatus; ++i) {
        zmq::message_t body;
        ASSERT_TRUE(sub.recv(body));
        sawStatus = Payload(body).find("<Type>ROBOT_STATUS</Type>") != std::string::npos;
    }
    EXPECT_TRUE(sawStatus);
}

// A tick of a large site goes out in one burst: a subscriber busy for a moment still gets
// every document of it.
TEST(SiteSimulator, ABurstFarAboveTheDefaultSendLimitReachesABusySubscriberWhole)
{
    CSimRequestLog log;
    CSimUnitServer server("zor", log);
    ASSERT_TRUE(server.Start(0, 0));
    zmq::context_t context(1);
    zmq::socket_t sub(context, zmq::socket_type::sub);
    sub.set(zmq::sockopt::subscribe, "");
    sub.set(zmq::sockopt::linger, 0);
    sub.set(zmq::sockopt::rcvtimeo, 100);
    sub.connect("tcp://127.0.0.1:" + std::to_string(server.PubPort()));
    bool joined = false;
    for (int i = 0; i < 100 && !joined; ++i) {
        server.Publish("<Probe/>");
        zmq::message_t body;
        joined = sub.recv(body).has_value();
    }
    ASSERT_TRUE(joined);
    // Probes still on their way are read before the burst is counted.
    for (zmq::message_t body; sub.recv(body).has_value();) {
    }

    const std::uint64_t published = server.PublishedCount();
    const std::string document = "<Message><Type>ROBOT_STATUS</Type>" + std::string(2000, 'x') + "</Message>";
    constexpr int kBurst = 20000;   // 40 MB, far more than the sockets' buffers hold
    for (int i = 0; i < kBurst; ++i)
        server.Publish(document);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    int received = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received < kBurst && std::chrono::steady_clock::now() < deadline) {
        zmq::message_t body;
        if (sub.recv(body).has_value() && Payload(body) == document)
            ++received;
    }
    EXPECT_EQ(kBurst, received);
    EXPECT_EQ(published + kBurst, server.PublishedCount());
}

TEST_F(SimFixture, TaskPlatformServerTakesFramedRequests)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(sim->Ports().iTps));
    ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    const std::string doc = "<Message><Type>TASK_CANCLE_REQ</Type></Message>";
    std::string frame = "QVRM";
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(doc.size()));
    frame.append(reinterpret_cast<const char*>(&length), 4);
    frame += doc;
    ASSERT_EQ(static_cast<ssize_t>(frame.size()), ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL));
    char head[4] = {0};
    ASSERT_EQ(4, ::recv(fd, head, 4, MSG_WAITALL));
    EXPECT_EQ(0, std::memcmp(head, "QVRM", 4));
    ::close(fd);
    EXPECT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) {
        return r.strServer == "tps" && r.strName == "TASK_CANCLE_REQ";
    }, 5000));
}
