// Start, end, login and the session's own questions.
#include "webservice/WebServer.h"
#include "webservice/WsSettings.h"

#include "CurlConnection.h"
#include "WsCallHelpers.h"
#include "WsSession.h"

#include "base/Log.h"

using WsJson::Text;

// mode appears only in the log line.
int WS_Init(int mode)
{
    // Here, before any call thread makes a connection: libcurl's start is not for them.
    std::string why;
    const bool usable = WsTransport::StartLibcurl(why);
    // Calls are allowed and the session is marked initialised before the start's result is
    // checked, so both hold even when kNetworkFailed is returned.
    WsTransport::AllowCalls();
    CWsSession::Instance().SetInitialised(true);
    if (!usable) {
        QLOG_ERROR("Qarvel", "Web service layer cannot start: %s; every call fails", why.c_str());
        return WsTransport::kNetworkFailed;
    }
    QLOG_INFO("Qarvel", "Web service layer started (mode %d)", mode);
    return 0;
}

// The session is reset first, then calls under way are cut, and only then are the connections
// closed.
int WS_Fini()
{
    CWsSession::Instance().Reset();
    WsTransport::CutCalls();
    WsTransport::CloseConnections();
    return 0;
}

// Stored in the session; WS_GetTimeouts reads them back from a snapshot copy.
void WS_SetTimeouts(const WsTimeouts& timeouts)
{
    CWsSession::Instance().SetTimeouts(timeouts);
}

WsTimeouts WS_GetTimeouts()
{
    return CWsSession::Instance().Snapshot().timeouts;
}

// Kept in the session and sent with each later login as "platformType" and "isTypeOne". The
// function always returns 0.
int WS_SetLoginModeType(int platformType, int isTypeOne)
{
    CWsSession::Instance().SetLoginMode(platformType, isTypeOne);
    return 0;
}

// A successful login also overwrites this name.
int WS_SetUserName(std::string user)
{
    CWsSession::Instance().SetUserName(user);
    return 0;
}

namespace {

// Sends the login; on code 0 keeps the session token. data is handed back for the
// ECS extras. The password is sent, never logged.
int Login(const char* function, const std::string& user, const std::string& password,
          const std::string& address, std::string* errorText, Json::Value& data)
{
    CWsSession& session = CWsSession::Instance();
    // Before WS_Init this returns kNotInitialised, and nothing is sent.
    if (!session.Snapshot().bInitialised)
        return WsTransport::kNotInitialised;
    std::string host;
    int port = 0;
    // A refused address also clears the session's server, so the previous server is not kept.
    if (!WsParseAddress(address, host, port)) {
        session.SetServer(std::string(), 0);
        QLOG_ERROR("Qarvel", "Login address refused: %s", address.c_str());
        return WsTransport::kNetworkFailed;
    }
    session.SetServer(host, port);
    // The snapshot is taken after the server is set, so it carries the login mode current at this
    // moment.
    const WsSessionState state = session.Snapshot();

    Json::Value args(Json::objectValue);
    args["user"] = Text(user);
    args["password"] = Text(password);
    args["platformType"] = state.iPlatformType;
    args["isTypeOne"] = state.iIsTypeOne;
    std::string msg;
    const int code = WsTransport::Call(function, args, data, msg);
    // Only code 0 keeps a token. A missing or non-string "token" reads as an empty string, which
    // WsIsHeaderSafeToken then judges.
    if (code == 0) {
        const std::string token =
            data.isObject() && data["token"].isString() ? data["token"].asString() : std::string();
        if (!WsIsHeaderSafeToken(token)) {
            // It would go into every later request's header as it is: not ours to send.
            session.SetServer(std::string(), 0);
            // data is emptied so the ECS login reads no broker details from a refused login.
            data = Json::Value();
            QLOG_ERROR("Qarvel", "Login of %s at %s:%d refused: the session token (%zu bytes) is not header-safe",
                       user.c_str(), host.c_str(), port, token.size());
            return WsTransport::kBadAnswer;
        }
        session.SetToken(token);
        session.SetUserName(user);
    }
    // errorText changes only when the server answered; on a network failure it keeps its value.
    if (WsTransport::Answered(code) && errorText)
        *errorText = msg;
    // User, host, port and code are logged; the password is not.
    QLOG_INFO("Qarvel", "Login of %s at %s:%d: %d", user.c_str(), host.c_str(), port, code);
    return code;
}

} // namespace

int WS_Login_Wms(std::string user, std::string password, std::string address, std::string* errorText)
{
    return WsCall::Guarded("Login_Wms", [&] {
        Json::Value data;
        // The answer's data is not used for this login.
        return Login("Login_Wms", user, password, address, errorText, data);
    });
}

int WS_Login_Ecs(std::string user, std::string password, std::string address, std::string* errorText,
                 WsRabbitMqInfo* broker, std::string* brokerKey, std::string* note)
{
    return WsCall::Guarded("Login_Ecs", [&] {
        Json::Value data;
        const int code = Login("Login_Ecs", user, password, address, errorText, data);
        // A non-object answer returns with none of the extras written.
        if (!data.isObject())
            return code;
        if (broker && data["broker"].isObject())
            WsCodec::Read(data["broker"], *broker);
        const std::string key = WsJson::GetText(data, "brokerKey");
        if (brokerKey)
            *brokerKey = key;
        if (note)
            *note = WsJson::GetText(data, "note");
        if (code == 0)
            CWsSession::Instance().SetBrokerKey(key);
        return code;
    });
}

int WS_GetRabbitMqInfo(WsRabbitMqInfo& broker)
{
    return WsCall::Guarded("GetRabbitMqInfo", [&] {
        Json::Value args(Json::objectValue);
        // The broker key comes from the session, set by the last successful ECS login.
        args["brokerKey"] = Text(CWsSession::Instance().Snapshot().strBrokerKey);
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call("GetRabbitMqInfo", args, data, msg);
        if (data.isObject() && data["broker"].isObject())
            WsCodec::Read(data["broker"], broker);
        return code;
    });
}

namespace {
// The user name comes from the session, as set by WS_SetUserName or the last successful login.
Json::Value UserArgs()
{
    Json::Value args(Json::objectValue);
    args["user"] = Text(CWsSession::Instance().Snapshot().strUserName);
    return args;
}
} // namespace

int WS_GetAuthCodesInfo(std::string& authCodes)
{
    return WsCall::ReadText("GetAuthCodesInfo", UserArgs(), "authCodes", authCodes);
}

int WS_GetElcMapAuthCodesInfo(std::string& mapAuthCodes)
{
    return WsCall::ReadText("GetElcMapAuthCodesInfo", UserArgs(), "mapAuthCodes", mapAuthCodes);
}

int WS_GetPlatformInfo(std::string& platformName, std::string& platformVersion)
{
    return WsCall::Guarded("GetPlatformInfo", [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call("GetPlatformInfo", Json::Value(Json::objectValue), data, msg);
        // Both outputs keep their values unless data is an object.
        if (data.isObject()) {
            platformName = WsJson::GetText(data, "name");
            platformVersion = WsJson::GetText(data, "version");
        }
        return code;
    });
}
