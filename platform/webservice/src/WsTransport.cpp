#include "WsTransport.h"

#include "WsJson.h"
#include "WsSession.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace WsTransport {

namespace {

// Ends a call that outlives its deadline: from then on the client's socket is shut down
// (again every few milliseconds, in case the call was still connecting), so the call
// returns with a network failure.
class CCallDeadline
{
public:
    CCallDeadline(httplib::Client& client, int totalMs)
        : m_thread([this, &client, totalMs] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_cv.wait_for(lock, std::chrono::milliseconds(totalMs), [this] { return m_done; }))
                  return;
              m_expired = true;
              do {
                  client.stop();
              } while (!m_cv.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; }));
          })
    {
    }
    ~CCallDeadline() { Finish(); }
    CCallDeadline(const CCallDeadline&) = delete;
    CCallDeadline& operator=(const CCallDeadline&) = delete;

    // True when the deadline passed before the call ended.
    bool Finish()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_expired;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    bool m_expired = false;
    std::thread m_thread;   // last: started once the rest is there
};

} // namespace

int Call(const char* function, const Json::Value& args, Json::Value& data, std::string& msg)
{
    const WsSessionState session = CWsSession::Instance().Snapshot();
    if (!session.bInitialised)
        return kNotInitialised;
    if (session.strHost.empty()) {
        QLOG_WARN("Qarvel", "Web service %s: no server, log in first", function);
        return kNetworkFailed;
    }

    httplib::Client client(session.strHost, session.iPort);
    const WsTimeouts& t = session.timeouts;
    client.set_connection_timeout(t.iConnectMs / 1000, (t.iConnectMs % 1000) * 1000);
    client.set_read_timeout(t.iReadMs / 1000, (t.iReadMs % 1000) * 1000);
    client.set_write_timeout(t.iWriteMs / 1000, (t.iWriteMs % 1000) * 1000);
    client.set_keep_alive(false);

    httplib::Headers headers;
    if (!session.strToken.empty())
        headers.emplace(kSessionHeader, session.strToken);

    const std::string path = std::string("/ws/") + function;
    const std::string body = WsJson::Write(args.isNull() ? Json::Value(Json::objectValue) : args);
    CCallDeadline deadline(client, t.iTotalMs);
    httplib::Result res = client.Post(path.c_str(), headers, body, "application/json; charset=utf-8");
    if (deadline.Finish()) {
        QLOG_ERROR("Qarvel", "Web service %s: no whole answer within %d ms", function, t.iTotalMs);
        return kNetworkFailed;
    }
    if (!res) {
        QLOG_ERROR("Qarvel", "Web service %s: network request failed (%s)", function,
                   httplib::to_string(res.error()).c_str());
        return kNetworkFailed;
    }
    if (res->status != 200) {
        QLOG_ERROR("Qarvel", "Web service %s: HTTP status %d", function, res->status);
        return kBadAnswer;
    }
    Json::Value answer;
    if (!WsJson::Parse(res->body, answer) || !answer.isObject() || !answer["code"].isInt()) {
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
