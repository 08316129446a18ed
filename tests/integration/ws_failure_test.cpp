// The layer's failure results, for every function: no server, server errors, not started.
#include "SimFixture.h"
#include "WsCallTable.h"

#include "LogCapture.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

TEST_F(SimFixture, EveryFunctionGivesMinus1000WhenTheServerIsDown)
{
    ASSERT_EQ(0, Login());
    sim->Stop();
    for (const WsCallEntry& entry : AllWsCalls(Address())) {
        const int result = entry.call();
        EXPECT_EQ(-1000, result) << entry.name;
        EXPECT_FALSE(WS_EndedByProgram(result)) << entry.name << ": a failure is no call the program ended";
    }
}

TEST_F(SimFixture, EveryFunctionPassesOnTheServersCodeAndText)
{
    ASSERT_EQ(0, Login());
    for (const WsCallEntry& entry : AllWsCalls(Address()))
        sim->Web().SetFailure(entry.name, 7, "Refused by the site");
    for (const WsCallEntry& entry : AllWsCalls(Address()))
        EXPECT_EQ(7, entry.call()) << entry.name;

    std::string error;
    EXPECT_EQ(7, WS_CancelTask("ST1", error));
    EXPECT_EQ("Refused by the site", error);
    std::string loginError;
    EXPECT_EQ(7, WS_Login_Wms("op", "x", Address(), &loginError));
    EXPECT_EQ("Refused by the site", loginError);
}

TEST_F(SimFixture, EveryFunctionGives2BeforeInitAndAfterFini)
{
    WS_Fini();
    for (const WsCallEntry& entry : AllWsCalls(Address()))
        EXPECT_EQ(2, entry.call()) << entry.name;
}

TEST_F(SimFixture, CallsWithoutAValidSessionAreRefusedByTheServer)
{
    std::string error;
    EXPECT_EQ(1, WS_Login_Wms("op", Base::MD5Encode("wrong"), Address(), &error));
    EXPECT_EQ("User name or password is wrong.", error);
    std::map<int, _ROBOT_INFO_DEF> robots;
    EXPECT_EQ(3, WS_GetAllRobots(robots));
    EXPECT_TRUE(robots.empty());
}

TEST_F(SimFixture, AnAddressThatIsNotHostAndPortIsRefusedWithoutARequest)
{
    const std::string port = std::to_string(sim->Ports().iWeb);
    for (const std::string& address : std::vector<std::string>{"127.0.0.1:" + port + "/x", "a b:" + port, "user@127.0.0.1:" + port,
                                      "127.0.0.1", "127.0.0.1:0", "127.0.0.1:99999", "[127.0.0.1]:" + port,
                                      "::ffff:127.0.0.1:" + port, "-localhost:" + port}) {
        std::string error;
        EXPECT_EQ(-1000, WS_Login_Wms("op", "x", address, &error)) << address;
    }
    EXPECT_TRUE(sim->RequestLog().Snapshot().empty());
}

TEST(WebServiceTransport, AnAnswerThatIsNotOursGivesMinus1)
{
    httplib::Server other;
    other.Post("/ws/Login_Wms", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>proxy</html>", "text/html");
    });
    const int port = other.bind_to_any_port("127.0.0.1");
    std::thread serve([&] { other.listen_after_bind(); });
    while (!other.is_running())
        std::this_thread::yield();
    WS_Init(1);
    std::string error;
    EXPECT_EQ(-1, WS_Login_Wms("op", "x", "127.0.0.1:" + std::to_string(port), &error));
    std::string types;
    EXPECT_EQ(-1, WS_FindDisplayBizEleTyp(types));   // 404: not a web-service function there
    other.stop();
    serve.join();
    WS_Fini();
}

TEST(WebServiceTransport, AServerThatNeverAnswersTimesOutWithMinus1000)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
    ASSERT_EQ(0, ::listen(listener, 4));
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len));

    const WsTimeouts saved = WS_GetTimeouts();
    WsTimeouts shortWait;
    shortWait.iReadMs = 200;
    WS_SetTimeouts(shortWait);
    WS_Init(1);
    std::string error;
    EXPECT_EQ(-1000, WS_Login_Wms("op", "x", "127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), &error));
    WS_SetTimeouts(saved);
    WS_Fini();
    ::close(listener);
}

// The layer's end cuts the calls under way: a thread waiting for an answer the site holds
// back for a minute gets WS_CUT at once, so a program's end never waits out a call. The cut
// and the calls after the end are the program's own doing, told from failures: the layer
// logs the cut at INFO, not as an error.
TEST_F(SimFixture, FiniCutsTheCallsUnderWayAndLaterCallsAnswerAtOnce)
{
    LogCapture log;
    ASSERT_EQ(0, Login());
    sim->SetAnswerDelay(60000);
    std::atomic<int> result{1};
    std::thread caller([&result] {
        std::map<int, _ROBOT_INFO_DEF> robots;
        result = WS_GetAllRobots(robots);
    });
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) { return r.strName == "GetAllRobots"; }, 10000));
    const auto cut = std::chrono::steady_clock::now();
    WS_Fini();
    caller.join();
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - cut).count(), 15000);
    EXPECT_EQ(WS_CUT, result.load());
    EXPECT_EQ("INFO", log.LevelOf("GetAllRobots: cut"));
    std::map<int, _ROBOT_INFO_DEF> robots;
    EXPECT_EQ(2, WS_GetAllRobots(robots));
    EXPECT_TRUE(WS_EndedByProgram(result.load()));
    EXPECT_TRUE(WS_EndedByProgram(2));
    // A new start calls again.
    sim->SetAnswerDelay(0);
    WS_Init(1);
    EXPECT_EQ(0, Login());
    EXPECT_EQ(0, WS_GetAllRobots(robots));
}

// The site's hold on its answers is taken away while a call waits: the answer held goes at
// once, as the tests that hold a step of the client and then let it go need.
TEST_F(SimFixture, AHeldAnswerGoesOnceTheHoldIsTakenAway)
{
    ASSERT_EQ(0, Login());
    sim->SetAnswerDelay(600000);
    std::atomic<int> result{1};
    std::thread caller([&result] {
        std::map<int, _ROBOT_INFO_DEF> robots;
        result = WS_GetAllRobots(robots);
    });
    ASSERT_TRUE(sim->RequestLog().WaitFor([](const SimRequest& r) { return r.strName == "GetAllRobots"; }, 10000));
    sim->SetAnswerDelay(0);
    caller.join();
    EXPECT_EQ(0, result.load()) << "the held answer did not come before the call's own time-out";
}
