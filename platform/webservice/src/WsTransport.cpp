#include "WsTransport.h"

#include "CurlConnection.h"
#include "WsDeadlines.h"
#include "WsJson.h"
#include "WsSession.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace WsTransport {

namespace {

using Clock = std::chrono::steady_clock;

// An idle connection older than this is closed rather than reused: servers close idle
// keep-alive connections after a few seconds, and a request must not meet a connection
// the server is closing (a command would be lost or, retried, sent twice).
constexpr auto kMaxIdle = std::chrono::milliseconds(2000);
// Idle connections kept per server: as many as calls may run at once.
constexpr std::size_t kMaxIdlePerServer = 4;

using Connection = CCurlConnection;

// Keep-alive connections per server ("host:port"). A connection serves one call at a time:
// a call takes one (an idle one, or a new one) and gives it back after a whole answer, so
// calls of several threads run side by side and each server's connections are reused.
class CConnectionPool
{
public:
    static CConnectionPool& Instance()
    {
        static CConnectionPool* pool = new CConnectionPool();   // outlives threads still calling at exit
        return *pool;
    }

    std::unique_ptr<Connection> Take(const std::string& host, int port)
    {
        const std::string key = Key(host, port);
        std::vector<Idle> stale;   // closed outside the lock
        std::unique_ptr<Connection> connection;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto found = m_idle.find(key);
            if (found != m_idle.end()) {
                std::vector<Idle>& idle = found->second;
                const Clock::time_point now = Clock::now();
                while (!idle.empty()) {
                    Idle last = std::move(idle.back());
                    idle.pop_back();
                    // One the server closed meanwhile goes too.
                    if (now - last.since <= kMaxIdle && last.connection->Reusable()) {
                        connection = std::move(last.connection);
                        break;
                    }
                    stale.push_back(std::move(last));
                }
            }
        }
        if (!connection)
            connection = std::make_unique<Connection>(host, port);
        return connection;
    }

    void Give(const std::string& host, int port, std::unique_ptr<Connection> connection)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Idle>& idle = m_idle[Key(host, port)];
        if (idle.size() < kMaxIdlePerServer)
            idle.push_back(Idle{std::move(connection), Clock::now()});
    }

    // Closes every idle connection (the session ends or changes server).
    void Clear()
    {
        std::map<std::string, std::vector<Idle>> closing;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            closing.swap(m_idle);
        }
    }

private:
    struct Idle
    {
        std::unique_ptr<Connection> connection;
        Clock::time_point since;
    };

    static std::string Key(const std::string& host, int port) { return host + ":" + std::to_string(port); }

    std::mutex m_lock;
    std::map<std::string, std::vector<Idle>> m_idle;
};

// A call's watch by the deadline watcher, ended however the call leaves (an exception
// included), so the watcher never cuts a connection that is gone.
class CWatch
{
public:
    CWatch(Connection& connection, int totalMs)
        : m_id(CDeadlines::Instance().Arm([raw = &connection] { raw->Cut(); }, totalMs))
    {
    }
    ~CWatch()
    {
        if (!m_bEnded)
            CDeadlines::Instance().Disarm(m_id);
    }
    CWatch(const CWatch&) = delete;
    CWatch& operator=(const CWatch&) = delete;

    CDeadlines::End End()
    {
        m_bEnded = true;
        return CDeadlines::Instance().Disarm(m_id);
    }

private:
    const std::uint64_t m_id;
    bool m_bEnded = false;
};

} // namespace

void CloseConnections()
{
    CConnectionPool::Instance().Clear();
}

void CutCalls()
{
    CDeadlines::Instance().CutAll();
}

void AllowCalls()
{
    CDeadlines::Instance().Resume();
}

int Call(const char* function, const Json::Value& args, Json::Value& data, std::string& msg)
{
    const WsSessionState session = CWsSession::Instance().Snapshot();
    if (!session.bInitialised)
        return kNotInitialised;
    if (session.strHost.empty()) {
        QLOG_WARN("Qarvel", "Web service %s: no server, log in first", function);
        return kNetworkFailed;
    }

    std::unique_ptr<Connection> connection = CConnectionPool::Instance().Take(session.strHost, session.iPort);
    Connection::Headers headers{{"Content-Type", "application/json; charset=utf-8"}};
    if (!session.strToken.empty())
        headers.emplace_back(kSessionHeader, session.strToken);
    const std::string body = WsJson::Write(args.isNull() ? Json::Value(Json::objectValue) : args);
    const WsTimeouts& t = session.timeouts;

    // The answer is read as it comes, every part under its bound (HttpAnswerCheck.h), the
    // body never past WS_MAX_DOCUMENT_BYTES; an answer past a bound ends the call, and its
    // connection goes.
    int status = 0;
    std::string answerText;
    std::string why;
    CWatch watch(*connection, t.iTotalMs);
    const Connection::Outcome outcome =
        connection->Post(std::string("/ws/") + function, headers, body, t, status, answerText, why);
    const CDeadlines::End end = watch.End();
    // An answer refused before the cut or the deadline ended the call is a bad one.
    if (outcome == Connection::Outcome::BadAnswer) {
        QLOG_ERROR("Qarvel", "Web service %s: %s", function, why.c_str());
        return kBadAnswer;
    }
    // A call cut leaves its connection unused.
    switch (end) {
    case CDeadlines::End::Cut:
        // The program ends the layer: no fault, nothing for the console.
        QLOG_INFO("Qarvel", "Web service %s: cut, the layer ends", function);
        return kCut;
    case CDeadlines::End::Expired:
        QLOG_ERROR("Qarvel", "Web service %s: no whole answer within %d ms", function, t.iTotalMs);
        return kNetworkFailed;
    case CDeadlines::End::InTime:
        break;
    }
    if (outcome == Connection::Outcome::NetworkFailed) {
        QLOG_ERROR("Qarvel", "Web service %s: network request failed (%s)", function, why.c_str());
        return kNetworkFailed;
    }
    // A whole answer arrived: the connection can carry the next call, unless it said close.
    if (connection->Reusable())
        CConnectionPool::Instance().Give(session.strHost, session.iPort, std::move(connection));
    if (status != 200) {
        QLOG_ERROR("Qarvel", "Web service %s: HTTP status %d", function, status);
        return kBadAnswer;
    }
    Json::Value answer;
    if (!WsJson::Parse(answerText, answer) || !answer.isObject() || !answer["code"].isInt()) {
        QLOG_ERROR("Qarvel", "Web service %s: answer is not a web-service envelope", function);
        return kBadAnswer;
    }
    const int code = answer["code"].asInt();
    msg = WsJson::GetText(answer, "msg");
    data = answer["data"];
    if (code != kOk)
        QLOG_WARN("Qarvel", "Web service %s: code %d: %s", function, code, msg.c_str());
    return code;
}

} // namespace WsTransport
