// The simulator itself: repeatable runs, its unit servers, its task platform server, and
// what its servers take.
#include "SimFixture.h"

#include "SimAlarmServer.h"
#include "SimRobotServer.h"
#include "SimUnitServer.h"
#include "UnitFrame.h"

#include "ProgramFolder.h"

#include <QProcess>

#include <zmq.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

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

// A unit body of exactly `size` bytes carrying `document`, the rest bytes after the payload,
// which a receiver ignores.
std::string FrameOfSize(std::uint8_t type, const std::string& document, std::size_t size)
{
    const std::vector<std::uint8_t> body = UnitFrame::EncodeBody(type, document.data(), document.size());
    std::string frame(body.begin(), body.end());
    frame.resize(size, ' ');
    return frame;
}

struct Posted
{
    std::string answer;   // what the server wrote back, its first 64 KiB
    bool sentAll = false;
};

// POSTs a body of `bodyBytes` bytes to the simulator's web port in pieces of 1 MiB, its
// length declared or chunked, reading what the server answers meanwhile, until all was sent
// or the server ended the connection.
Posted PostLongBody(int port, const std::string& path, bool chunked, std::uint64_t bodyBytes)
{
    Posted posted;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return posted;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    // A server that neither reads nor closes fails the row rather than holding the test.
    const timeval wait{60, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return posted;
    }
    std::thread reader([&] {
        char buffer[4096];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;)
            if (posted.answer.size() < 65536)
                posted.answer.append(buffer, static_cast<std::size_t>(n));
    });
    const auto sendAll = [fd](const std::string& bytes) {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    bool sent = sendAll("POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                        (chunked ? std::string("Transfer-Encoding: chunked\r\n")
                                 : "Content-Length: " + std::to_string(bodyBytes) + "\r\n") +
                        "\r\n");
    const std::string piece(std::size_t(1) << 20, ' ');
    for (std::uint64_t done = 0; sent && done < bodyBytes; done += piece.size()) {
        const std::string part =
            piece.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), bodyBytes - done)));
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        sent = chunked ? sendAll(size) && sendAll(part) && sendAll("\r\n") : sendAll(part);
    }
    if (sent && chunked)
        sent = sendAll("0\r\n\r\n");
    posted.sentAll = sent;
    ::shutdown(fd, SHUT_WR);
    reader.join();
    ::close(fd);
    return posted;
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
    // Nested deeper than the JSON reader goes: refused, not thrown.
    const std::string deep = std::string(5000, '[') + std::string(5000, ']');
    std::vector<std::string> texts(std::begin(bad), std::end(bad));
    texts.push_back(deep);
    for (const std::string& text : texts) {
        SimScenario scenario;
        std::string error;
        EXPECT_FALSE(scenario.Load(text, error)) << text.substr(0, 100);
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
    // The subscriber reads nothing until the whole burst has gone to the PUB socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (server.PublishedCount() < published + kBurst && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(published + kBurst, server.PublishedCount());

    int received = 0;
    const auto receivedBy = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (received < kBurst && std::chrono::steady_clock::now() < receivedBy) {
        zmq::message_t body;
        if (sub.recv(body).has_value() && Payload(body) == document)
            ++received;
    }
    EXPECT_EQ(kBurst, received);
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

static_assert(CSimWebService::kMaxRequestBytes == WS_MAX_DOCUMENT_BYTES,
              "the simulator takes the documents the client takes");

// A request body longer than its route takes is never held whole: a declared length over the
// bound is refused before the body is read, a chunked one once it runs past the bound. The
// request is answered 413 and its connection closed before all was sent; the simulator
// serves the next one.
TEST_F(SimFixture, TheWebSideRefusesARequestLongerThanItTakesUnread)
{
    struct Row
    {
        const char* name;
        std::string path;
        bool chunked;
        std::uint64_t bodyBytes;
        const char* logged;   // the request log's entry of the refusal
    };
    const std::uint64_t past = std::uint64_t(64) << 20;
    const Row rows[] = {
        {"web-service call, declared", "/ws/Login_Wms", false, CSimWebService::kMaxRequestBytes + past, "REFUSED"},
        {"web-service call, chunked", "/ws/Login_Wms", true, CSimWebService::kMaxRequestBytes + past, "REFUSED"},
        {"upload, declared", CSimFileService::kUploadPath, false, CSimFileService::kMaxUploadBytes + past, "UPLOAD"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t logged = sim->RequestLog().Snapshot().size();
        const Posted posted = PostLongBody(sim->Ports().iWeb, row.path, row.chunked, row.bodyBytes);
        EXPECT_EQ(0u, posted.answer.rfind("HTTP/1.1 413", 0)) << posted.answer.substr(0, 200);
        EXPECT_FALSE(posted.sentAll);
        const std::vector<SimRequest> requests = sim->RequestLog().Snapshot();
        ASSERT_EQ(logged + 1, requests.size());
        EXPECT_EQ(row.logged, requests.back().strName);
        EXPECT_NE(std::string::npos, requests.back().strDetail.find("more than")) << requests.back().strDetail;
    }
    EXPECT_EQ(0, Login());
}

// The robot control server's ROUTER takes a unit body whole and ends the connection that
// brings a frame a byte longer, before holding it; the unit's next connection is served.
TEST_F(SimFixture, RobotServerEndsTheConnectionOfAFrameOverTheBound)
{
    zmq::context_t context(1);
    zmq::socket_t dealer(context, zmq::socket_type::dealer);
    dealer.set(zmq::sockopt::routing_id, "127.0.0.1");
    dealer.set(zmq::sockopt::linger, 0);
    dealer.set(zmq::sockopt::rcvtimeo, 60000);
    ASSERT_EQ(0, zmq_socket_monitor(dealer.handle(), "inproc://bound-dealer", ZMQ_EVENT_DISCONNECTED));
    zmq::socket_t monitor(context, zmq::socket_type::pair);
    monitor.set(zmq::sockopt::rcvtimeo, 60000);
    monitor.connect("inproc://bound-dealer");
    dealer.connect("tcp://127.0.0.1:" + std::to_string(sim->Ports().iZorCtrl));

    const std::string start = UnitFrame::FormatUnitStart("127.0.0.1");
    const std::vector<std::uint8_t> registration =
        UnitFrame::EncodeBody(UnitFrame::TypeRegister, start.data(), start.size());
    dealer.send(zmq::buffer(registration));
    zmq::message_t reply;
    ASSERT_TRUE(dealer.recv(reply));

    dealer.send(zmq::buffer(FrameOfSize(UnitFrame::TypeRequest, "<Message><Type>AT_THE_BOUND</Type></Message>",
                                        UnitFrame::kBodyCapacity)));
    EXPECT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) { return r.strName == "AT_THE_BOUND"; }, 60000));

    dealer.send(zmq::buffer(FrameOfSize(UnitFrame::TypeRequest, "<Message><Type>OVER_THE_BOUND</Type></Message>",
                                        UnitFrame::kBodyCapacity + 1)));
    zmq::message_t event;
    ASSERT_TRUE(monitor.recv(event)) << "the connection was not ended";
    // ZeroMQ makes the test's connection again: a registration over it is answered (after
    // whatever answer to the request of the bound came before the end).
    dealer.send(zmq::buffer(registration));
    bool answered = false;
    while (!answered && dealer.recv(reply))
        answered = Payload(reply).find("<UnitStart>") != std::string::npos;
    EXPECT_TRUE(answered);
    for (const SimRequest& r : sim->RequestLog().Snapshot())
        EXPECT_NE("OVER_THE_BOUND", r.strName);
}

namespace {

// A port of 127.0.0.1 held by the test, as another program holds it; with reusePort as a
// second server of the same user could share it.
class HeldPort
{
public:
    explicit HeldPort(bool reusePort = false)
    {
        // Not passed on to the simulator the test starts.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (reusePort)
            ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(m_fd, 4) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
    }
    ~HeldPort() { ::close(m_fd); }
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    int port = 0;

private:
    int m_fd = -1;
};

} // namespace

// The program started with a port another program holds ends at once and names the port,
// the argument that chose it and why, whichever of its servers it is.
TEST(SiteSimulatorProgram, APortItCannotTakeIsNamedWithItsArgument)
{
    const std::string scenario = ProgramFolder::Folder() + "/taken-ports.json";
    std::ofstream(scenario) << TestScenarioText();
    const struct
    {
        const char* flag;
        bool reusePort;
    } rows[] = {
        {"--web-port", false}, {"--web-port", true}, {"--zor-pub", false},  {"--zor-ctrl", false}, {"--alarm-pub", false},
        {"--alarm-ctrl", false}, {"--tps-port", false}, {"--tps-pub", false}, {"--tps-ctrl", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.flag) + (row.reusePort ? " held with SO_REUSEPORT" : ""));
        HeldPort held(row.reusePort);
        ASSERT_GT(held.port, 0);
        QStringList arguments{QStringLiteral("--scenario"), QString::fromStdString(scenario)};
        // Every other port a free one (the web service's default is 8090).
        if (std::string(row.flag) != "--web-port")
            arguments << QStringLiteral("--web-port") << QStringLiteral("0");
        arguments << QString::fromLatin1(row.flag) << QString::number(held.port);
        QProcess sim;
        sim.start(QString::fromStdString(ProgramFolder::ProgramPath("sitesim")), arguments);
        ASSERT_TRUE(sim.waitForStarted(30000));
        const bool ended = sim.waitForFinished(120000);
        if (!ended) {
            sim.kill();
            sim.waitForFinished(30000);
        }
        ASSERT_TRUE(ended) << "it did not end";
        EXPECT_EQ(QProcess::NormalExit, sim.exitStatus());
        EXPECT_EQ(1, sim.exitCode());
        EXPECT_EQ("sitesim: cannot listen on port " + std::to_string(held.port) + " (" + row.flag +
                      "): Address already in use\n",
                  sim.readAllStandardError().toStdString());
        EXPECT_EQ("", sim.readAllStandardOutput().toStdString());
    }
}
