// The web-service answers: the input's first byte picks the function, the rest is the
// body a local HTTP server answers it with. Every call goes the whole way the client's
// calls go: request, answer, envelope, the function's records.

#include "FuzzSupport.h"

#include "webservice/WebServer.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace {

const char kLoginAnswer[] = R"({"code":0,"msg":"","data":{"token":"fuzz-session"}})";

class AnswerServer
{
public:
    AnswerServer()
    {
        m_server.Post(R"(/ws/.*)", [this](const httplib::Request&, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(m_lock);
            response.set_content(m_body, "application/json; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        FUZZ_CHECK(m_port > 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~AnswerServer()
    {
        m_server.stop();
        m_thread.join();
    }
    void Answer(std::string body)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_body = std::move(body);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::Server m_server;
    std::mutex m_lock;
    std::string m_body;
    int m_port = 0;
    std::thread m_thread;
};

AnswerServer* g_server = nullptr;

void LogIn()
{
    g_server->Answer(kLoginAnswer);
    std::string error;
    FUZZ_CHECK(WS_Login_Wms("fuzz", "fuzz", g_server->Address(), &error) == 0);
}

using Call = std::function<void()>;

const std::vector<Call>& Calls()
{
    static const std::vector<Call> calls = {
        [] { std::string e; WS_Login_Wms("fuzz", "fuzz", g_server->Address(), &e); },
        [] {
            std::string e, key, note;
            WsRabbitMqInfo broker;
            WS_Login_Ecs("fuzz", "fuzz", g_server->Address(), &e, &broker, &key, &note);
        },
        [] { WsRabbitMqInfo b; WS_GetRabbitMqInfo(b); },
        [] { std::string t; WS_GetAuthCodesInfo(t); },
        [] { std::string t; WS_GetElcMapAuthCodesInfo(t); },
        [] { std::string n, v; WS_GetPlatformInfo(n, v); },
        [] { std::map<std::string, _ECS_INFO_DEF> m; WS_GetAllEcs(m); },
        [] { std::map<std::string, _ZOR_INFO_DEF> m; WS_GetAllZor(m); },
        [] {
            std::vector<WsMapInfo> maps;
            WsMapPointTable topology, cross, pointInfo, workbench;
            WS_GetAllMap(maps, topology, cross, pointInfo, workbench);
        },
        [] { std::map<int, _ROBOT_INFO_DEF> m; WS_GetAllRobots(m); },
        [] { std::string t; WS_FindDisplayBizEleTyp(t); },
        [] { std::vector<_ELEMENT_INFO_DEF> v; WS_GetAllBufferLinkPoint("ZM1", v); },
        [] { std::vector<_ELEMENT_INFO_DEF> v; WS_GetSelShelf("ZM1", v); },
        [] { std::vector<_ELEMENT_INFO_DEF> v; WS_GetAllHole("ZM1", v); },
        [] { std::vector<_ELEMENT_INFO_DEF> v; WS_GetAllLiftLinkPoint("ZM1", v); },
        [] { std::vector<_ELEMENT_INFO_DEF> v; WS_GetMapDateInfo("ZM1", v); },
        [] { std::map<std::string, _TPS_INFO_DEF> m; WS_GetAllTps(m); },
        [] { std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>> m; WS_GetAllSubTasks(m); },
        [] { std::string e; WS_CancelTask("T1", e); },
        [] { _SPECTACULARS_INFO_DEF i; WS_GetSpectacularsInfo("ZM1", i); },
        [] { _EMPTY_BERTH_NUM_DEF i; WS_GetEmptyBerthNum("ZM1", i); },
        [] { std::string code = "ZM1"; std::map<int, _FIND_AGV_REPAIRE_DEF> m; WS_FindAgvInRepairing(&code, m); },
        [] { std::string code = "ZM1"; std::map<int, _FIND_AGV_REPAIRE_DEF> m; WS_FindRemoveAgv(&code, m); },
        [] { std::map<std::string, AmsServerInfo> m; WS_GetAllAlarmInfo(&m); },
        [] {
            std::map<int, std::map<int, std::string>> main;
            std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>> sub;
            WS_FindAlarmTypList(&main, &sub);
        },
        [] { std::string t; WS_GetCarNumUsingPodCode("P1", t); },
        [] {
            std::vector<ElementPointInfo> switched;
            std::string message;
            WS_SwitchSpace("127.0.0.1", {"S1"}, 1, "fuzz", &switched, &message);
        },
    };
    return calls;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    static AnswerServer server;
    g_server = &server;
    FUZZ_CHECK(WS_Init(0) == 0);
    LogIn();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const std::size_t which = reader.Byte() % Calls().size();
    g_server->Answer(reader.Rest());
    Calls()[which]();
    // A login answer may have ended the session: the next input starts logged in.
    if (which < 2)
        LogIn();
    return 0;
}
