// Every refusal an operator's request can get, on every route to a server, writes exactly one
// line, written by the layer that decided, saying why, and nothing else at WARN or above: a
// "request refused: ..." at WARN, or at ERROR the place's own line where it has always had one
// (the task platform server not reached or not taking the frame, a task without its id); a
// request that went writes one "send to ..." line per document and no refusal. One
// row per way a request is refused and per route: the robot control server's connection,
// the adapters in front of it, and the task platform's framed TCP, each row against servers
// of its own on 127.0.0.1.
//
// A row's verdict never hangs on a time rule it does not test. The test servers say nothing
// unasked, so under the shipped rules a row that ran long on a busy machine would see its
// answered connection given up for silence, or its registration given up before the test's
// answer came, and test a rebuilt connection instead of its own way: such rows run with
// Patient() rules, and wait for the server's answer before the request they judge.

#include "LogCapture.h"
#include "UnitTestServer.h"
#include "task/TaskTestSupport.h"
#include "zor/ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zmq/ZmqSub.h"
#include "zor/ZorA.h"
#include "zor/ZorB.h"
#include "zor/ZorC.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

// While it stands, the adapters' documents go to `manager`, as the program's go to its one.
class AdapterPath
{
public:
    explicit AdapterPath(Qarvel::CZmqMgr& manager)
    {
        Qarvel::SetZorSendFunction([&manager](std::string& doc, const std::string& address, int port) {
            return manager.SendControMsg(doc, address, port);
        });
    }
    ~AdapterPath() { Qarvel::SetZorSendFunction(nullptr); }
    AdapterPath(const AdapterPath&) = delete;
    AdapterPath& operator=(const AdapterPath&) = delete;
};

// The request's map (type `typeCode`) and its server's control port; no robot in the store.
void UseRequestMap(int typeCode, int ctrlPort)
{
    CRobotHash::Instance().Init();
    Qarvel::CElementManage::Instance().OnChangeMap();
    UseMap("RQ1", typeCode, "127.0.0.1", ctrlPort);
}

void ReportRobot(int robotId)
{
    _ROBOT_DATA data;
    data.iRobotId = robotId;
    data.iOnline = 1;
    data.strMapCode = "RQ1";
    CRobotHash::Instance().do_something_to_one(robotId, MergeRobotData(data));
}

// A loopback port nothing listens on.
int ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A server that takes connections (the system does, from its backlog) and never reads: a
// request larger than what the buffers on both sides hold can never go whole.
class DeafServer
{
public:
    DeafServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        const int small = 4096;   // the connections it takes inherit it
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_fd, 4);
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~DeafServer() { ::close(m_fd); }
    DeafServer(const DeafServer&) = delete;
    DeafServer& operator=(const DeafServer&) = delete;

    int port = 0;
    // Far beyond the socket buffers of a system (4 MiB at most for a sender by default).
    static constexpr std::size_t kRequestBytes = std::size_t(32) << 20;

private:
    int m_fd = -1;
};

// The task manager of a task-platform site: platform type 1, the request's map naming the
// task platform "TPSR", whose server listens on `port` (none when 0).
struct TaskPlatform
{
    explicit TaskPlatform(int port, int platformType = 1)
    {
        CLoginManage::Instance().SetPlatformType(platformType);
        UseTaskMap("RQT", MapTypeGrid, "TPSR");
        if (port != 0) {
            _TPS_INFO_DEF server;
            server.strTpsMapCode = "TPSR";
            server.strIP = "127.0.0.1";
            server.iTcpPort = port;
            web.servers["r1"] = server;
        }
        mgr.SetServices(web.Services());
        ready = mgr.Init();
    }
    ~TaskPlatform() { CLoginManage::Instance().SetPlatformType(previousType); }
    TaskPlatform(const TaskPlatform&) = delete;
    TaskPlatform& operator=(const TaskPlatform&) = delete;

    const int previousType = CLoginManage::Instance().GetPlatformType();   // kept before the row sets its own
    WebCalls web;
    Qarvel::CTaskMgr mgr;
    bool ready = false;
};

// What a row does: the result of the request under test, and where its log lines start.
struct Outcome
{
    int result = 0;
    std::size_t fromLine = 0;   // the log's records from here on are the request's
    std::string failure;        // the set-up went wrong
};

struct Row
{
    const char* name;
    // Returns the result of the one request under test; `log` captures from before it.
    std::function<Outcome(LogCapture& log)> run;
    const char* reason;   // in the refusal's line; null: the request goes
    int sent = 0;         // documents a request that goes sends ("send to" lines)
    const char* level = "WARN";   // the refusal's
};

Outcome Result(int result, std::size_t fromLine)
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

// The robot control server's connection, as the client's face of the connection core and
// its manager refuse a request.
std::vector<Row> ConnectionRows()
{
    return {
        {"NotStarted",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server);
             const std::size_t from = log.Records().size();
             return Result(unit.Request("req"), from);
         },
         "request refused: the connection is not running"},
        {"ClosedBeforeThePress",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server, Patient());
             if (!unit.Answered(server))
                 return Failed("not answered");
             unit.sub.Fini("the map M1 was left");
             const std::size_t from = log.Records().size();
             return Result(unit.Request("req"), from);
         },
         "request refused: the connection was closed (the map M1 was left)"},
        // Waiting for the answer (handed over or held), or pressed just after: the same cause.
        {"WaitingWhenTheConnectionIsClosed",
         [](LogCapture& log) {
             UnitTestServer server;
             ZmqSubTimings timings = Patient();
             timings.sendWaitMs = 60000;
             Unit unit(server, timings);
             if (!unit.Registered(server))
                 return Failed("no registration");
             const std::size_t from = log.Records().size();
             std::future<int> request = std::async(std::launch::async, [&] { return unit.Request("req"); });
             unit.sub.Fini("the map M1 was left");
             return Result(request.get(), from);
         },
         "request refused: the connection was closed (the map M1 was left)"},
        {"TooLong",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server, Patient());
             if (!unit.Answered(server))
                 return Failed("not answered");
             const std::size_t from = log.Records().size();
             return Result(unit.Request(std::string(65465, 'b')), from);
         },
         "request refused: message is too long to deliver: 65465 bytes"},
        // Pressed as the registration went out: held for the answer, 2 s. Under the shipped
        // rules, also when pressed after the registration was given up: it is then held for
        // the next one, and the hold ends while that one is out.
        {"HeldUntilTheHoldEnds",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server);
             if (!unit.Registered(server))
                 return Failed("no registration");
             const std::size_t from = log.Records().size();
             return Result(unit.Request("req"), from);
         },
         "request refused: the server did not answer the registration in time"},
        // The registration has gone unanswered longer than a request waits: refused at once.
        {"RegistrationUnansweredLongerThanTheHold",
         [](LogCapture& log) {
             UnitTestServer server;
             Unit unit(server, Patient());   // still the same registration
             if (!unit.Registered(server) || unit.Request("held") != -1)
                 return Failed("the first request was not refused");
             const std::size_t from = log.Records().size();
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
             const std::size_t from = log.Records().size();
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
             const std::size_t from = log.Records().size();
             std::string text = "<Message>request</Message>";
             const int result = manager.SendControMsg(text, "127.0.0.1", server.ctrlPort);
             manager.Release();
             manager.StopMq();
             return Result(result, from);
         },
         "request refused: the receive thread did not get to it in time"},
        {"NoConnectionForTheServer",
         [](LogCapture& log) {
             Qarvel::CZmqMgr manager;
             std::string text = "<Message>request</Message>";
             const std::size_t from = log.Records().size();
             return Result(manager.SendControMsg(text, "127.0.0.1", 1), from);
         },
         "request refused: no connection to Module tcp://127.0.0.1:1 is open"},
        {"TakenBySocket",
         [](LogCapture& log) {
             UnitTestServer server;
             RowManager manager;
             if (!manager.StartAnswered(server))
                 return Failed("not answered");
             std::string text = "<Message>request</Message>";
             const std::size_t from = log.Records().size();
             const int result = manager.SendControMsg(text, "127.0.0.1", server.ctrlPort);
             UnitTestServer::Received req;
             if (result == 0 && !server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs))
                 return Failed("taken, but it never arrived");
             manager.StopMq();
             return Result(result, from);
         },
         nullptr, 1},
    };
}

// The adapters in front of the connection: what they refuse before anything is sent, and a
// request of several documents that the connection refuses or takes. Whatever a row's
// adapter sends goes to a manager of the row's own; where it has no connection, a document
// sent by mistake would add a refusal line of its own.
std::vector<Row> AdapterRows()
{
    // One adapter request against a manager without connections, on a map of `typeCode`.
    auto refusedBefore = [](int typeCode, std::function<int()> request) {
        return [typeCode, request](LogCapture& log) {
            Qarvel::CZmqMgr manager;
            AdapterPath path(manager);
            UseRequestMap(typeCode, 1);
            const std::size_t from = log.Records().size();
            return Result(request(), from);
        };
    };
    // The move of robots 61 and 62 over a connection whose server answered `answer`; a hold
    // keeps its receive thread in that answer's delivery, so that it takes nothing.
    auto moveAllAnswered = [](const std::string& answer) {
        return [answer](LogCapture& log) {
            UnitTestServer server;
            RowManager manager;
            if (!manager.StartAnswered(server, answer))
                return Failed("not answered");
            AdapterPath path(manager);
            UseRequestMap(MapTypeGrid, server.ctrlPort);
            ReportRobot(61);
            ReportRobot(62);
            const std::size_t from = log.Records().size();
            const int result = Qarvel::CZorB().MoveAllRobot({{1, 1, 0}, {2, 2, 0}});
            manager.Release();
            UnitTestServer::Received req;
            for (int i = 0; i < 2 && result == 0; ++i)
                if (!server.ReceiveType(UnitFrame::TypeRequest, req, UnitTestServer::kArrivesMs))
                    return Failed("taken, but not both arrived");
            manager.StopMq();
            return Result(result, from);
        };
    };
    return {
        {"BlockPathOnAMapNeitherGridNorPoint",
         refusedBefore(3, [] { return Qarvel::CZorB().AddDynamicBlockPath({{1, 2, 0}}); }),
         "request refused: DYNAMICK_BLOCK_PATH on the map RQ1: a map of type 3 (neither grid nor point) has no "
         "block-path form"},
        {"BlockPathWithoutCell", refusedBefore(MapTypeGrid, [] { return Qarvel::CZorC().AddDynamicBlockPath({}); }),
         "request refused: DYNAMICK_BLOCK_PATH on the map RQ1: no cell given"},
        {"BlockPathRemovalWithoutIndex",
         refusedBefore(MapTypePoint, [] { return Qarvel::CZorB().DelDynamicBlockPath({{1, 2, 0}}, {}); }),
         "request refused: DYNAMICK_BLOCK_PATH on the map RQ1: no blocked path index given"},
        {"PodOperationWithoutRequest", refusedBefore(MapTypeGrid, [] { return Qarvel::CZorC().MoveRobotDirect(5, 7); }),
         "request refused: MOVE_ROBOT_DIRECT_REQ on the map RQ1: no request of this server carries the pod "
         "operation 7 (robot 5)"},
        {"ChargeExclusionWithoutPile", refusedBefore(MapTypeGrid, [] { return Qarvel::CZorB().ChargeRemoveAll(1); }),
         "request refused: CHARGE_EXCLUDE_REQ on the map RQ1: the map has no charging pile"},
        {"MoveAllWithoutReportedRobot",
         refusedBefore(MapTypeGrid, [] { return Qarvel::CZorA().MoveAllRobot({{1, 1, 0}}); }),
         "request refused: MOVE_ROBOT_REQ on the map RQ1: no robot has reported"},
        {"BookedCloseWithoutRobot", refusedBefore(MapTypeGrid, [] { return Qarvel::CZorB().BookCloseRobot({}, 0, 0); }),
         "request refused: CLOSE_ROBOT_REQ on the map RQ1: no robot given"},
        {"ParametersWithoutEntry", refusedBefore(MapTypeGrid, [] { return Qarvel::CZorB().SetConfigPara({}); }),
         "request refused: CONFIG_PARA on the map RQ1: no parameter given"},
        // Two robots, two documents: the first is refused, and the request ends there. The
        // move of every robot has always had its own error line for a failed send, whichever
        // layer refused it.
        {"MoveAllRefusedByTheConnection",
         refusedBefore(MapTypeGrid,
                       [] {
                           ReportRobot(61);
                           ReportRobot(62);
                           return Qarvel::CZorB().MoveAllRobot({{1, 1, 0}, {2, 2, 0}});
                       }),
         "[Qarvel::CZorB::MoveAllRobot]SendControMsg(MoveAllRobot): no connection to Module tcp://127.0.0.1:1 is open",
         0, "ERROR"},
        {"MoveAllOfGenerationARefused",
         refusedBefore(MapTypeGrid,
                       [] {
                           ReportRobot(61);
                           return Qarvel::CZorA().MoveAllRobot({{1, 1, 0}});
                       }),
         "[Qarvel::CZorA::MoveAllRobot]SendControMsg: no connection to Module tcp://127.0.0.1:1 is open", 0, "ERROR"},
        {"MoveAllOfGenerationCRefused",
         refusedBefore(MapTypeGrid,
                       [] {
                           ReportRobot(61);
                           return Qarvel::CZorC().MoveAllRobot({{1, 1, 0}});
                       }),
         "[Qarvel::CZorC::MoveAllRobot]SendControMsg: no connection to Module tcp://127.0.0.1:1 is open", 0, "ERROR"},
        // Refused by the connection core, on the thread that sent it.
        {"MoveAllRefusedByTheConnectionCore", moveAllAnswered("<Message>HOLD</Message>"),
         "[Qarvel::CZorB::MoveAllRobot]SendControMsg(MoveAllRobot): the receive thread did not get to it in time", 0,
         "ERROR"},
        {"MoveAllTakenBySocket", moveAllAnswered(UnitFrame::FormatUnitStart("server")),
         nullptr, 2},
    };
}

int Sent(bool ok)
{
    return ok ? 0 : -1;
}

// The task platform's requests: the task manager's refusals, the transport's, and a request
// that goes.
std::vector<Row> TaskPlatformRows()
{
    return {
        {"NoTaskPlatformServerForTheMap",
         [](LogCapture& log) {
             TaskPlatform site(0);
             if (!site.ready)
                 return Failed("task manager not ready");
             const std::size_t from = log.Records().size();
             return Result(Sent(site.mgr.EndPlatTask("ST1")), from);
         },
         "request refused: no task platform server for the map RQT (task platform name \"TPSR\")"},
        {"TaskPlatformServerDown",
         [](LogCapture& log) {
             const int port = ClosedPort();
             TaskPlatform site(port);
             if (!site.ready)
                 return Failed("task manager not ready");
             const std::size_t from = log.Records().size();
             return Result(Sent(site.mgr.ImmediatelyIssued("ST1")), from);
         },
         "CTpsMsgProc Connect fail.ip:127.0.0.1,port :", 0, "ERROR"},
        // The transport itself: a task manager's document would be copied several times over.
        {"TaskPlatformTakesNotTheWholeRequest",
         [](LogCapture& log) {
             DeafServer server;
             Qarvel::CZmqMgr manager;
             const std::string request(DeafServer::kRequestBytes, 't');
             const std::size_t from = log.Records().size();
             return Result(manager.SendControlMsgWithTcp(request, "127.0.0.1", server.port), from);
         },
         "send failed: only ", 0, "ERROR"},
        {"RequestThePlatformHasNoFormOf",
         [](LogCapture& log) {
             TpsListener listener;
             TaskPlatform site(listener.Port(), 2);
             if (!site.ready)
                 return Failed("task manager not ready");
             const std::size_t from = log.Records().size();
             return Result(Sent(site.mgr.EndPlatTask("ST1")), from);
         },
         "request refused: task end: a platform of type 2 takes no such request"},
        {"TaskPriorityWithoutTaskId",
         [](LogCapture& log) {
             TpsListener listener;
             TaskPlatform site(listener.Port());
             if (!site.ready)
                 return Failed("task manager not ready");
             const std::size_t from = log.Records().size();
             return Result(Sent(site.mgr.SetTpsTaskPriority("", 1)), from);
         },
         "SetPlatTaskPriority to tps,strTaskId is null!", 0, "ERROR"},
        {"TaskPlatformTakesTheRequest",
         [](LogCapture& log) {
             TpsListener listener;
             TaskPlatform site(listener.Port());
             if (!site.ready)
                 return Failed("task manager not ready");
             const std::size_t from = log.Records().size();
             const int result = Sent(site.mgr.EndPlatTask("ST1"));
             if (result == 0 && listener.Payloads(1, UnitTestServer::kArrivesMs).size() != 1)
                 return Failed("taken, but it never arrived");
             return Result(result, from);
         },
         nullptr, 1},
    };
}

std::vector<Row> Rows()
{
    std::vector<Row> rows = ConnectionRows();
    for (std::vector<Row> more : {AdapterRows(), TaskPlatformRows()})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

class RequestRefusalLogThreads : public ::testing::TestWithParam<Row>
{
};

} // namespace

TEST_P(RequestRefusalLogThreads, OneLineSayingWhy)
{
    const Row& row = GetParam();
    LogCapture log;
    const Outcome outcome = row.run(log);
    ASSERT_EQ(outcome.failure, "");
    std::string told;   // every line that says refused, or is a warning or worse
    int toldCount = 0;
    std::string toldLevel;
    int sentCount = 0;
    const std::vector<LogCapture::Record> records = log.Records();
    for (std::size_t i = outcome.fromLine; i < records.size(); ++i) {
        const LogCapture::Record& record = records[i];
        if (record.text.find("refused") != std::string::npos || record.level == "WARN" ||
            record.level == "ERROR") {
            told += "\n  " + record.level + " " + record.text;
            toldLevel = record.level;
            ++toldCount;
        }
        if (record.text.find("send to ") != std::string::npos)
            ++sentCount;
    }
    if (!row.reason) {
        EXPECT_EQ(outcome.result, 0);
        EXPECT_EQ(toldCount, 0) << told;
        EXPECT_EQ(sentCount, row.sent);
        return;
    }
    EXPECT_EQ(outcome.result, -1);
    // The refusal is the request's only line of its kind, at its level.
    EXPECT_EQ(toldCount, 1) << told;
    EXPECT_NE(told.find(row.reason), std::string::npos) << told;
    EXPECT_EQ(toldLevel, row.level) << told;
    EXPECT_EQ(sentCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, RequestRefusalLogThreads, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });
