#include "WsTransport.h"

#include "WsJson.h"
#include "WsSession.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <httplib.h>

namespace WsTransport {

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
    httplib::Result res = client.Post(path.c_str(), headers, body, "application/json; charset=utf-8");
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
