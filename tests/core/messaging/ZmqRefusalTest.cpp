// Every refusal an operator's request can get from the client's messaging writes exactly one
// WARN line, written by the layer that decided, saying why; a request the socket took writes
// none, and "send to zor" is written only for it. One row per way a request is refused,
// each against servers of its own on 127.0.0.1.
//
// A row's verdict never hangs on a time rule it does not test. The test server says nothing
// unasked, so under the shipped rules a row that ran long on a busy machine would see its
// answered connection given up for silence, or its registration given up before the test's
// answer came, and test a rebuilt connection instead of its own way: such rows run with
// Patient() rules, and wait for the server's answer before the request they judge.

#include "LogCapture.h"
#include "UnitTestServer.h"

#include "mq/ZmqMgr.h"
#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kIdentity = "127.0.0.1";

std::string Endpoint(int port)
{
    return "tcp://127.0.0.1:" + std::to_string(port);
}

// The time rules of a row whose verdict is not about them: a registration waits as long as
// the test waits for anything, and silence never ends an answered connection.
ZmqSubTimings Patient()
{
    ZmqSubTimings timings;
    timings.registrationWaitsMs = {UnitTestServer::kArrivesMs};
    timings.livenessCount = std::numeric_limits<int>::max();
    return timings;
}

// A unit connection to `server` under the given time rules, not started.
struct Unit
{
    Unit(UnitTestServer& server, const ZmqSubTimings& timings = ZmqSubTimings())
    {
        sub.SetContext(&context);
        sub.SetCtrlAddr(Endpoint(server.ctrlPort));
        sub.SetSubAddr(Endpoint(server.pubPort));
        sub.SetIdentity(kIdentity);
        sub.SetMode(CZmqSub::ModeClient);
        sub.SetTimings(timings);
    }
    ~Unit() { sub.Fini(); }

    int Request(const std::string& text) { return sub.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr); }

    // Started, and its registration received by the server (not answered).
    bool Registered(UnitTestServer& server)
    {
        UnitTestServer::Received reg;
        return sub.Init() == 0 && server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs);
    }
    // Started and answered: the answer read, and a request went through. Needs Patient()
    // rules, so that the registration waits for the test's answer however late it comes.
    bool Answered(UnitTestServer& server)
    {
        UnitTestServer::Received reg;
        if (sub.Init() != 0 || !server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs))
            return false;
        server.Reply(reg.frames[0], UnitFrame::TypeControl, UnitFrame::FormatUnitStart("server"));
        for (int i = 0; i < UnitTestServer::kArrivesMs / 10 && !sub.IsOnline(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        UnitTestServer::Received req;
        return sub.IsOnline() && Request("probe") == 0 &&
               server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs);
    }

    zmq::context_t context{1};
    CZmqSub sub;
};

// What a row does: the result of the request under test, with its log captured meanwhile.
struct Outcome
{
    int result = 0;
    std::size_t fromLine = 0;   // the log's lines from here on are the request's
    std::string failure;        // the set-up went wrong
};

struct Row
{
    const char* name;
    // Returns the result of the one request under test; `log` captures from before it.
    std::function<Outcome(LogCapture& log)> run;
    const char* reason;   // in the refusal's line; null: the request goes
};

Outcome Result(int result, std::size_t fromLine = 0)
{
    Outcome o;
    o.result = result;
    o.fromLine = fromLine;
    return o;
}

Outcome Failed(const std::string& why)
{
    Outcome o;
    o.result = 1;
    o.failure = why;
    return o;
}

// A connection manager of the row's own, under Patient() rules. It tells when its
// connection's server answered (the answer is delivered once the connection counts as
// answered), and an answer holding "HOLD" keeps its receive thread until Release.
class RowManager : public Qarvel::CZmqMgr
{
public:
    RowManager()
    {
        SetIdentity(kIdentity);
        SetTimings(Patient());
    }
    ~RowManager() override
    {
        Release();
        StopMq();
    }

    void OnRecvMsg(const char* text, int, void*) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_answered = true;
        m_changed.notify_all();
        if (std::strstr(text, "HOLD"))
            m_changed.wait(lock, [&] { return m_release; });
    }
    // Connects to `server` and answers its registration with `answer`: true once the answer
    // was delivered, so that a request made now goes at once.
    bool StartAnswered(UnitTestServer& server,
                       const std::string& answer = UnitFrame::FormatUnitStart("server"))
    {
        StartMq("127.0.0.1", server.pubPort, server.ctrlPort, nullptr);
        UnitTestServer::Received reg;
        if (!server.ReceiveType(UnitFrame::TypeRegister, reg, UnitTestServer::kArrivesMs))
            return false;
        server.Reply(reg.frames[0], UnitFrame::TypeControl, answer);
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(UnitTestServer::kArrivesMs),
                                  [&] { return m_answered; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_answered = false;
    bool m_release = false;
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        {"NotStarted",
         [](LogCapture&) {
             UnitTestServer server;
             Unit unit(server);
             return Result(unit.Request("req"));
         },
         "request refused: the connection is not running"},
        {"ClosedBeforeThePress",
         [](LogCapture&) {
             UnitTestServer server;
             Unit unit(server, Patient());
             if (!unit.Answered(server))
                 return Failed("not answered");
             unit.sub.Fini("the map M1 was left");
             return Result(unit.Request("req"));
         },
         "request refused: the connection was closed (the map M1 was left)"},
        // Waiting for the answer (handed over or held), or pressed just after: the same cause.
        {"WaitingWhenTheConnectionIsClosed",
         [](LogCapture&) {
             UnitTestServer server;
             ZmqSubTimings timings = Patient();
             timings.sendWaitMs = 60000;
             Unit unit(server, timings);
             if (!unit.Registered(server))
                 return Failed("no registration");
             std::future<int> request = std::async(std::launch::async, [&] { return unit.Request("req"); });
             unit.sub.Fini("the map M1 was left");
             return Result(request.get());
         },
         "request refused: the connection was closed (the map M1 was left)"},
        {"TooLong",
         [](LogCapture&) {
             UnitTestServer server;
             Unit unit(server, Patient());
             if (!unit.Answered(server))
                 return Failed("not answered");
             return Result(unit.Request(std::string(65465, 'b')));
         },
         "request refused: message is too long to deliver: 65465 bytes"},
        // Pressed as the registration went out: held for the answer, 2 s. Under the shipped
        // rules, also when pressed after the registration was given up: it is then held for
        // the next one, and the hold ends while that one is out.
        {"HeldUntilTheHoldEnds",
         [](LogCapture&) {
             UnitTestServer server;
             Unit unit(server);
             if (!unit.Registered(server))
                 return Failed("no registration");
             return Result(unit.Request("req"));
         },
         "request refused: the server did not answer the registration in time"},
        // The registration has gone unanswered longer than a request waits: refused at once.
        {"RegistrationUnansweredLongerThanTheHold",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server, Patient());   // still the same registration
             if (!unit.Registered(server) || unit.Request("held") != -1)
                 return Failed("the first request was not refused");
             const std::size_t from = log.Lines().size();
             return Result(unit.Request("req"), from);
         },
         "has not answered the registration for"},
        // An answered connection whose server reads nothing: its socket takes no more.
        {"SocketTakesNoMore",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server, Patient());
             if (!unit.Answered(server))
                 return Failed("not answered");
             // ZeroMQ's queue (1,000 messages) and the TCP buffers fill first.
             const std::string big(65000, 'x');
             const std::size_t from = log.Lines().size();
             for (int i = 0; i < 20000; ++i)
                 if (unit.Request(big) != 0)
                     return Result(-1, from);
             return Failed("every request was taken");
         },
         "request refused: the control socket did not take it (Resource temporarily unavailable)"},
        // The receive thread is held in a delivery of the server's answer: it takes nothing.
        {"ReceiveThreadBusy",
         [](LogCapture& log) {
             UnitTestServer server;
             RowManager manager;
             if (!manager.StartAnswered(server, "<Message>HOLD</Message>"))
                 return Failed("the receive thread was not held");
             const std::size_t from = log.Lines().size();
             std::string text = "<Message>request</Message>";
             const int result = manager.SendControMsg(text, "127.0.0.1", server.ctrlPort);
             manager.Release();
             manager.StopMq();
             return Result(result, from);
         },
         "request refused: the receive thread did not get to it in time"},
        {"NoConnectionForTheServer",
         [](LogCapture&) {
             Qarvel::CZmqMgr manager;
             std::string text = "<Message>request</Message>";
             return Result(manager.SendControMsg(text, "127.0.0.1", 1));
         },
         "request refused: no connection to Module tcp://127.0.0.1:1 is open"},
        {"TakenBySocket",
         [](LogCapture& log) {
             UnitTestServer server;
             RowManager manager;
             if (!manager.StartAnswered(server))
                 return Failed("not answered");
             std::string text = "<Message>request</Message>";
             const int result = manager.SendControMsg(text, "127.0.0.1", server.ctrlPort);
             UnitTestServer::Received req;
             if (result == 0 && !server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs))
                 return Failed("taken, but it never arrived");
             manager.StopMq();
             if (log.Count("send to zor") != 1)
                 return Failed(std::to_string(log.Count("send to zor")) + " \"send to zor\" lines");
             return Result(result);
         },
         nullptr},
    };
    return rows;
}

class ZmqRefusalLogThreads : public ::testing::TestWithParam<Row>
{
};

} // namespace

TEST_P(ZmqRefusalLogThreads, OneWarnLineSayingWhy)
{
    const Row& row = GetParam();
    LogCapture log;
    const Outcome outcome = row.run(log);
    ASSERT_EQ(outcome.failure, "");
    std::string refusals;
    int count = 0;
    const std::vector<std::string> lines = log.Lines();
    for (std::size_t i = outcome.fromLine; i < lines.size(); ++i)
        if (lines[i].find("refused") != std::string::npos) {
            refusals += "\n  " + lines[i];
            ++count;
        }
    if (!row.reason) {
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(count, 0) << refusals;
        return;
    }
    EXPECT_EQ(outcome.result, -1);
    EXPECT_EQ(count, 1) << refusals;
    EXPECT_NE(refusals.find(row.reason), std::string::npos) << refusals;
    EXPECT_EQ(log.LevelOf(row.reason), "WARN");
    EXPECT_EQ(log.Count("send to zor"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ZmqRefusalLogThreads, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
