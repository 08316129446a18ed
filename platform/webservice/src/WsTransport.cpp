#include "WsTransport.h"

#include "WsDeadlines.h"
#include "WsJson.h"
#include "WsSession.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <httplib.h>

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

void ApplyTimeouts(httplib::Client& client, const WsTimeouts& t)
{
    client.set_connection_timeout(t.iConnectMs / 1000, (t.iConnectMs % 1000) * 1000);
    client.set_read_timeout(t.iReadMs / 1000, (t.iReadMs % 1000) * 1000);
    client.set_write_timeout(t.iWriteMs / 1000, (t.iWriteMs % 1000) * 1000);
}

// Keep-alive clients per server ("host:port"). A client serves one call at a time: a
// call takes one (an idle one, or a new one) and gives it back after a whole answer, so
// calls of several threads run side by side and each server's connections are reused.
class CClientPool
{
public:
    static CClientPool& Instance()
    {
        static CClientPool* pool = new CClientPool();   // outlives threads still calling at exit
        return *pool;
    }

    std::unique_ptr<httplib::Client> Take(const std::string& host, int port)
    {
        const std::string key = Key(host, port);
        std::vector<Idle> stale;   // closed outside the lock
        std::unique_ptr<httplib::Client> client;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            auto found = m_idle.find(key);
            if (found != m_idle.end()) {
                std::vector<Idle>& idle = found->second;
                const Clock::time_point now = Clock::now();
                while (!idle.empty()) {
                    Idle last = std::move(idle.back());
                    idle.pop_back();
                    if (now - last.since <= kMaxIdle) {
                        client = std::move(last.client);
                        break;
                    }
                    stale.push_back(std::move(last));
                }
            }
        }
        if (!client) {
            client = std::make_unique<httplib::Client>(host, port);
            client->set_keep_alive(true);
        }
        return client;
    }

    void Give(const std::string& host, int port, std::unique_ptr<httplib::Client> client)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<Idle>& idle = m_idle[Key(host, port)];
        if (idle.size() < kMaxIdlePerServer)
            idle.push_back(Idle{std::move(client), Clock::now()});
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
        std::unique_ptr<httplib::Client> client;
        Clock::time_point since;
    };

    static std::string Key(const std::string& host, int port) { return host + ":" + std::to_string(port); }

    std::mutex m_lock;
    std::map<std::string, std::vector<Idle>> m_idle;
};

} // namespace

void CloseConnections()
{
    CClientPool::Instance().Clear();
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

    std::unique_ptr<httplib::Client> client = CClientPool::Instance().Take(session.strHost, session.iPort);
    const WsTimeouts& t = session.timeouts;
    ApplyTimeouts(*client, t);

    httplib::Headers headers;
    if (!session.strToken.empty())
        headers.emplace(kSessionHeader, session.strToken);

    httplib::Request request;
    request.method = "POST";
    request.path = std::string("/ws/") + function;
    request.headers = std::move(headers);
    request.set_header("Content-Type", "application/json; charset=utf-8");
    request.body = WsJson::Write(args.isNull() ? Json::Value(Json::objectValue) : args);
    // The answer is taken as it comes and never past the bound: a declared length over it
    // is refused before the body is read, and a body without one (chunked, or up to the
    // close) once it passes the bound. Either ends the call, and its connection goes.
    std::string answerText;
    std::string refused;
    request.response_handler = [&](const httplib::Response& response) {
        if (!response.has_header("Content-Length"))
            return true;
        const std::uint64_t declared = response.get_header_value<std::uint64_t>("Content-Length");
        if (declared > WS_MAX_DOCUMENT_BYTES) {
            refused = "the answer declares " + std::to_string(declared) + " bytes, more than the " +
                      std::to_string(WS_MAX_DOCUMENT_BYTES) + " a document may have";
            return false;
        }
        answerText.reserve(static_cast<std::size_t>(declared));
        return true;
    };
    request.content_receiver = [&](const char* data, std::size_t length, std::uint64_t, std::uint64_t) {
        if (length > WS_MAX_DOCUMENT_BYTES - answerText.size()) {
            refused = "the answer ran past the " + std::to_string(WS_MAX_DOCUMENT_BYTES) +
                      " bytes a document may have";
            return false;
        }
        answerText.append(data, length);
        return true;
    };
    const std::uint64_t watched = CDeadlines::Instance().Arm([raw = client.get()] { raw->stop(); }, t.iTotalMs);
    httplib::Result res = client->send(request);
    // A call cut, its socket shut down, leaves its client unused.
    switch (CDeadlines::Instance().Disarm(watched)) {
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
    if (!refused.empty()) {
        QLOG_ERROR("Qarvel", "Web service %s: %s", function, refused.c_str());
        return kBadAnswer;
    }
    if (!res) {
        QLOG_ERROR("Qarvel", "Web service %s: network request failed (%s)", function,
                   httplib::to_string(res.error()).c_str());
        return kNetworkFailed;
    }
    // A whole answer arrived: the connection can carry the next call.
    CClientPool::Instance().Give(session.strHost, session.iPort, std::move(client));
    if (res->status != 200) {
        QLOG_ERROR("Qarvel", "Web service %s: HTTP status %d", function, res->status);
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
