// The web-service answers: the input's first byte picks the function, the rest is what a
// local HTTP server answers it with. A rest that begins with "HTTP/" is the whole answer as
// it goes on the wire (status line, head, body), and the server closes the connection after
// it; any other rest is the body of a 200 answer with its length, on a kept connection. Every
// call goes the whole way the client's calls go: request, the answer read under its bounds,
// envelope, the function's records.

#include "FuzzSupport.h"

#include "webservice/WebServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kLoginAnswer[] = R"({"code":0,"msg":"","data":{"token":"fuzz-session"}})";

// Answers every request of every connection with the answer set last. One thread serves
// all connections; a pipe wakes it to stop.
class AnswerServer
{
public:
    AnswerServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        FUZZ_CHECK(m_listener >= 0 && ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                   ::listen(m_listener, 16) == 0 &&
                   ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) == 0 &&
                   ::pipe2(m_wake, O_CLOEXEC) == 0);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~AnswerServer()
    {
        const char stop = 0;
        if (::write(m_wake[1], &stop, 1) != 1)
            std::abort();
        m_thread.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
        ::close(m_listener);
    }
    // A body is served as a 200 answer with its length; raw bytes as they are, the
    // connection closed after them.
    void Answer(std::string bytes, bool raw)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answer = raw ? std::move(bytes)
                       : "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                             std::to_string(bytes.size()) + "\r\n\r\n" + bytes;
        m_bRaw = raw;
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    struct Connection
    {
        int fd;
        std::string received;
    };

    // Whether received holds a whole request (its head and the body it declares); it is
    // then taken off.
    static bool TakeRequest(std::string& received)
    {
        const std::size_t headEnd = received.find("\r\n\r\n");
        if (headEnd == std::string::npos)
            return false;
        std::size_t bodyBytes = 0;
        const std::size_t length = received.find("Content-Length: ");
        if (length != std::string::npos && length < headEnd)
            bodyBytes = std::strtoul(received.c_str() + length + 16, nullptr, 10);
        if (received.size() < headEnd + 4 + bodyBytes)
            return false;
        received.erase(0, headEnd + 4 + bodyBytes);
        return true;
    }

    static bool SendAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Reads what came on a connection and answers each whole request; false once the
    // connection is to end.
    bool Serve(Connection& connection)
    {
        char buffer[65536];
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return n < 0 && errno == EINTR;
        connection.received.append(buffer, static_cast<std::size_t>(n));
        while (TakeRequest(connection.received)) {
            std::string answer;
            bool raw = false;
            {
                std::lock_guard<std::mutex> lock(m_lock);
                answer = m_answer;
                raw = m_bRaw;
            }
            if (!SendAll(connection.fd, answer) || raw)
                return false;
        }
        return true;
    }

    void Serve()
    {
        std::vector<Connection> connections;
        for (;;) {
            std::vector<pollfd> waits{{m_wake[0], POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Connection& c : connections)
                waits.push_back({c.fd, POLLIN, 0});
            if (::poll(waits.data(), waits.size(), -1) < 0)
                continue;
            if (waits[0].revents)
                break;
            std::vector<Connection> kept;
            for (std::size_t i = 0; i < connections.size(); ++i) {
                if (!waits[i + 2].revents || Serve(connections[i]))
                    kept.push_back(std::move(connections[i]));
                else
                    ::close(connections[i].fd);
            }
            connections.swap(kept);
            if (waits[1].revents) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    connections.push_back(Connection{fd, {}});
            }
        }
        for (const Connection& c : connections)
            ::close(c.fd);
    }

    int m_listener = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::mutex m_lock;
    std::string m_answer;
    bool m_bRaw = false;
    std::thread m_thread;
};

AnswerServer* g_server = nullptr;

void LogIn()
{
    g_server->Answer(kLoginAnswer, false);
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
    std::string rest = reader.Rest();
    const bool raw = rest.compare(0, 5, "HTTP/") == 0;
    g_server->Answer(std::move(rest), raw);
    Calls()[which]();
    // A login answer may have ended the session, and a raw answer its connection, which
    // the layer may have kept: the next input starts logged in on a fresh one.
    if (raw) {
        WS_Fini();
        FUZZ_CHECK(WS_Init(0) == 0);
    }
    if (raw || which < 2)
        LogIn();
    return 0;
}
