/*
 * Serves a JSON function interface over HTTP on the loopback address. Each POST to /ws/<name> has
 * its body read up to a bound and parsed as a JSON object, then passed to Answer together with the
 * session header. Answer's {code, msg, data} envelope is sent back after the answer delay. Answer
 * logs a summary of the arguments without secrets and returns any failure set for that function;
 * the two login functions need no session, and every other call looks up the token's user and goes
 * to a handler registered once by AddHandlers. Ports, sessions, failures and the broker sit under
 * one mutex because the listener thread answers while setters can run on another. Stop, also run
 * by the destructor, releases the file service and joins the listener thread.
 */
#include "SimWebService.h"
#include "SimJson.h"

#include "SimGrid.h"
#include "SimRequestBody.h"

#include "base/Digest.h"
#include "base/UuidUtil.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

namespace {

// The /ws handler passes this header's value to Answer as the token that selects the session's
// user.
const char* const kSessionHeader = "X-Qarvel-Session";
// Every listener binds only to this address, and the answers give the same address as the host of
// the other servers.
const char* const kHost = "127.0.0.1";

// Codes of our own besides the client's known ones (docs/webservice.md).
constexpr int kWrongLogin = 1;
// Answered when the token names no session, or when its user name is no longer found in the
// scenario.
constexpr int kNoSession = 3;
// Only reached after the session check, so an unknown name sent without a valid session gets
// kNoSession instead.
constexpr int kUnknownFunction = 4;

// Goes through unsigned char so that bytes above 127 reach tolower as valid values; Login uses
// this to compare hex digests regardless of their letter case.
std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Gives an empty string when args is not an object or the key is missing or not a string; for
// example {"user": 5} gives "".
std::string Text(const Json::Value& args, const char* key)
{
    return args.isObject() && args[key].isString() ? args[key].asString() : std::string();
}

// The shape of every web-service answer: code 0 with an empty msg means success, and error answers
// carry null data.
Json::Value Envelope(int code, const std::string& msg, const Json::Value& data)
{
    Json::Value answer(Json::objectValue);
    answer["code"] = code;
    answer["msg"] = msg;
    answer["data"] = data;
    return answer;
}

std::string Write(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

// Lets the scenario data override a built-in default; for example, without a "platformName" key
// GetPlatformInfo answers with the fixed name.
Json::Value DataOr(const Json::Value& data, const char* key, const Json::Value& fallback)
{
    return data.isObject() && data.isMember(key) ? data[key] : fallback;
}

} // namespace

// Handlers are registered here once, and m_handlers is written nowhere else here, so Answer reads
// it without the lock.
CSimWebService::CSimWebService(const SimScenario& scenario, CSimRequestLog& log)
    : m_scenario(scenario), m_log(log), m_files(std::make_unique<CSimFileService>(scenario, log))
{
    AddHandlers();
}

// Stopping joins the listener thread; a std::thread that is still joinable when destroyed would
// end the program.
CSimWebService::~CSimWebService()
{
    Stop();
}

int CSimWebService::Start(int port)
{
    // Any running server and its thread are shut down first, so Start can be called again, for
    // example to move to another port.
    Stop();
    m_delay.Resume();
    m_server = std::make_unique<httplib::Server>();
    // A declared length over the bound is refused by the library too (413, the body skipped).
    m_server->set_payload_max_length(CSimFileService::kMaxUploadBytes);
    // Only names of letters and underscores match; req.matches[1] is the function name that is
    // logged and dispatched.
    m_server->Post(R"(/ws/([A-Za-z_]+))", [this](const httplib::Request& req, httplib::Response& res,
                                                  const httplib::ContentReader& content) {
        std::string body;
        switch (SimRequestBody::Read(req, content, kMaxRequestBytes, body)) {
        case SimRequestBody::Outcome::Read:
            break;
        // Logged under the function name, so the request log shows which call was refused.
        case SimRequestBody::Outcome::TooLong:
            m_log.Add("web", "REFUSED", std::string(req.matches[1]) + ": more than " + std::to_string(kMaxRequestBytes) +
                                            " bytes");
            SimRequestBody::RefuseAndClose(res, 413, "A request takes at most " + std::to_string(kMaxRequestBytes) +
                                                         " bytes.");
            return;
        case SimRequestBody::Outcome::Broken:
            res.status = 400;
            return;
        }
        Json::Value args;
        std::string errors;
        // A body that is not JSON, or JSON that is not an object such as an array, gets a bare 400
        // without an envelope, so Answer only ever sees objects from HTTP.
        if (!SimParseJson(body, args, errors) || !args.isObject()) {
            res.status = 400;
            return;
        }
        const Json::Value answer = Answer(req.matches[1], args, req.get_header_value(kSessionHeader));
        // The delay comes after Answer, so the log entry and any new session already exist while
        // the client is still waiting.
        m_delay.Wait();
        res.set_content(Write(answer), "application/json; charset=utf-8");
    });
    // httplib tries handlers in the order they were registered, so the file routes must come
    // before the catch-all patterns below or those would take their requests.
    m_files->AddRoutes(*m_server);
    // Whatever else carries a body is not read at all.
    const auto nowhere = [](const httplib::Request&, httplib::Response& res, const httplib::ContentReader&) {
        SimRequestBody::RefuseAndClose(res, 404, "Not found.");
    };
    m_server->Post(".*", nowhere);
    m_server->Put(".*", nowhere);
    m_server->Patch(".*", nowhere);
    m_server->Delete(".*", nowhere);
    // The library's default adds SO_REUSEPORT, with which a second simulator of the same
    // user would share a port that a first one listens on.
    m_server->set_socket_options([](int socket) {
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    m_listenError.clear();
    // Cleared so that the message only reports an errno set by this bind attempt; otherwise it
    // falls back to "cannot listen".
    errno = 0;
    // Port 0 lets the library pick a port and returns it, or -1; an explicit port turns the
    // boolean result into that port or -1, so "bound <= 0" covers both failures.
    const int bound = port == 0 ? m_server->bind_to_any_port(kHost) : (m_server->bind_to_port(kHost, port) ? port : -1);
    if (bound <= 0) {
        m_listenError = errno != 0 ? std::strerror(errno) : "cannot listen";
        // Dropped so that Stop and a later Start find no half-set-up server.
        m_server.reset();
        return -1;
    }
    // The accept loop runs on its own thread; Start returns the port only once that loop is
    // running.
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // stop() only reaches a server that is already listening: a Stop right after
    // Start would otherwise leave the listener blocked in accept for ever.
    while (!m_server->is_running())
        std::this_thread::yield();
    return bound;
}

// Can be called when nothing runs: the server and thread are checked before they are used.
void CSimWebService::Stop()
{
    m_files->Release();
    m_delay.Stop();
    if (m_server)
        m_server->stop();
    // Joined after stop() has ended the listen loop; the server is reset only afterwards because
    // the thread still uses it.
    if (m_thread.joinable())
        m_thread.join();
    m_server.reset();
}

// Copied under the lock; handlers read the ports at answer time, so the next answers already carry
// the new values.
void CSimWebService::SetPorts(const SimPorts& ports)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ports = ports;
}

// Replaces any earlier failure for the same function. It also applies to the login functions,
// because Answer checks failures before it handles logins.
void CSimWebService::SetFailure(const std::string& function, int code, const std::string& msg)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failures[function] = {code, msg};
}

void CSimWebService::ClearFailure(const std::string& function)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failures.erase(function);
}

// The order is: log, injected failure, login, session, handler. An injected failure therefore
// answers even callers without a session.
Json::Value CSimWebService::Answer(const std::string& function, const Json::Value& args, const std::string& token)
{
    // Logged without secrets: the password and the token stay out.
    std::string detail = Text(args, "mapCode");
    // The first non-empty of mapCode, user and subTaskId is logged; for example
    // {"user":"op1","password":"..."} logs "op1".
    if (detail.empty())
        detail = Text(args, "user");
    if (detail.empty())
        detail = Text(args, "subTaskId");
    // For example {"robotId":7,"state":2,"device":"lift"} logs "robot=7 state=2 device=lift
    // description=".
    if (detail.empty() && args.isObject() && args.isMember("robotId")) {   // maintenance records
        detail = "robot=" + std::to_string(args["robotId"].asInt());
        if (args.isMember("state"))
            detail += " state=" + std::to_string(args["state"].asInt());
        detail += " device=" + Text(args, "device") + " description=" + Text(args, "description");
    }
    if (detail.empty() && args.isObject() && args.isMember("operCode"))   // operation log entries
        detail = "code=" + Text(args, "operCode") + " object=" + Text(args, "object") + " user=" +
                 Text(args, "userName") + " text5=" + Text(args, "text5") + " text6=" + Text(args, "text6");
    m_log.Add("web", function, detail);

    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto failure = m_failures.find(function);
        if (failure != m_failures.end())
            return Envelope(failure->second.first, failure->second.second, Json::Value());
    }
    // Handlers may set code and msg; left untouched, they give the success envelope 0 and "".
    int code = 0;
    std::string msg;
    // Logins are answered before the session lookup, since they are how a token is obtained.
    if (function == "Login_Wms" || function == "Login_Ecs") {
        const Json::Value data = Login(args, function == "Login_Ecs", code, msg);
        return Envelope(code, msg, data);
    }
    const SimUser* user = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto session = m_sessions.find(token);
        if (session != m_sessions.end())
            user = m_scenario.FindUser(session->second);
    }
    if (!user)
        return Envelope(kNoSession, "Session is not valid, please log in again.", Json::Value());
    // The handler is found outside the lock, because m_handlers is only filled in the constructor.
    auto handler = m_handlers.find(function);
    if (handler == m_handlers.end())
        return Envelope(kUnknownFunction, "Unknown function " + function, Json::Value());
    const Json::Value data = handler->second(args, *user, code, msg);
    return Envelope(code, msg, data);
}

// The client sends a hex digest rather than the password itself; either the MD5 or the SHA-256 of
// the stored plain password is accepted. Both sides are lowercased, so hex case does not matter.
// An unknown user and a wrong password get the same code and message.
Json::Value CSimWebService::Login(const Json::Value& args, bool ecs, int& code, std::string& msg)
{
    const SimUser* user = m_scenario.FindUser(Text(args, "user"));
    const std::string given = Lower(Text(args, "password"));
    bool ok = false;
    if (user) {
        const std::string& p = user->strPassword;
        ok = given == Lower(Base::MD5Encode(p)) || given == Lower(Base::StrSHA256(p.data(), p.size(), nullptr));
    }
    if (!ok) {
        code = kWrongLogin;
        msg = "User name or password is wrong.";
        return Json::Value();
    }
    // Two UUIDs joined form the token. Each login adds a new session, and earlier tokens of the
    // same user stay in m_sessions, since nothing here removes them.
    const std::string token = Base::UuidUtil::CreateUuid() + Base::UuidUtil::CreateUuid();
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_sessions[token] = user->strName;
    }
    Json::Value data(Json::objectValue);
    data["token"] = token;
    // ECS logins also carry the broker account: the value from SetBroker when one is set, else the
    // scenario's brokerInLogin, else an empty object.
    if (ecs) {
        const Json::Value& d = m_scenario.data;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            data["broker"] = m_broker.isNull() ? DataOr(d, "brokerInLogin", Json::Value(Json::objectValue)) : m_broker;
        }
        data["brokerKey"] = DataOr(d, "brokerKey", "");
        data["note"] = "";
    }
    return data;
}

// A null value, such as Json::Value(), returns both login answers and GetRabbitMqInfo to the
// scenario's records.
void CSimWebService::SetBroker(const Json::Value& broker)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_broker = broker;
}

// The ports are copied under the lock and the answer is built without it. Each map record is
// extended with the loopback address, its ports, the cell count and the encoded grids. The four
// tables keyed by map code are always present, empty when the scenario has no maps.
Json::Value CSimWebService::Maps() const
{
    SimPorts ports;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ports = m_ports;
    }
    Json::Value data(Json::objectValue);
    data["maps"] = Json::Value(Json::arrayValue);
    for (const char* table : {"topology", "cross", "pointInfo", "workbench"})
        data[table] = Json::Value(Json::objectValue);
    for (const SimMap& map : m_scenario.vecMaps) {
        Json::Value record = map.record;
        record["zorIp"] = kHost;
        record["pubPort"] = ports.ZorOf(map.strCode).iPub;
        record["ctrlPort"] = ports.ZorOf(map.strCode).iCtrl;
        record["cellCount"] = static_cast<int>(map.vecCellValues.size());
        record["cellValues"] = SimGrid::Encode(map.vecCellValues);
        record["cellDirections"] = SimGrid::Encode(map.vecCellDirections);
        data["maps"].append(record);
        data["topology"][map.strCode] = map.topology;
        data["cross"][map.strCode] = map.cross;
        data["pointInfo"][map.strCode] = map.pointInfo;
        data["workbench"][map.strCode] = map.workbench;
    }
    return data;
}

// The pointer to member picks which SimMap list is answered; an unknown or missing mapCode gives
// an empty array rather than an error.
Json::Value CSimWebService::Elements(const Json::Value& args, Json::Value SimMap::*list) const
{
    Json::Value data(Json::objectValue);
    const SimMap* map = m_scenario.FindMap(Text(args, "mapCode"));
    data["elements"] = map ? map->*list : Json::Value(Json::arrayValue);
    return data;
}

void CSimWebService::AddHandlers()
{
    // The handlers capture d by reference, which binds to the scenario's data object itself and
    // not to this local name, so they outlive this function.
    const Json::Value& d = m_scenario.data;
    // Wraps one value as {key: value}; for example field("zor", list) gives {"zor": [...]}.
    auto field = [](const char* key, const Json::Value& value) {
        Json::Value o(Json::objectValue);
        o[key] = value;
        return o;
    };

    // A broker set through SetBroker wins over the scenario's "broker" record; m_broker is read
    // under the lock.
    m_handlers["GetRabbitMqInfo"] = [this, &d, field](const Json::Value&, const SimUser&, int&, std::string&) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (!m_broker.isNull())
            return field("broker", m_broker);
        return field("broker", DataOr(d, "broker", Json::Value(Json::objectValue)));
    };
    m_handlers["GetAuthCodesInfo"] = [field](const Json::Value&, const SimUser& u, int&, std::string&) {
        return field("authCodes", u.strAuthCodes);
    };
    m_handlers["GetElcMapAuthCodesInfo"] = [field](const Json::Value&, const SimUser& u, int&, std::string&) {
        return field("mapAuthCodes", u.strMapRights);
    };
    m_handlers["GetPlatformInfo"] = [&d](const Json::Value&, const SimUser&, int&, std::string&) {
        Json::Value o(Json::objectValue);
        o["name"] = DataOr(d, "platformName", "Qarvel site simulator");
        o["version"] = DataOr(d, "platformVersion", "1.0.0");
        return o;
    };
    // One built-in ECS record at the web port; a scenario "ecs" value replaces the whole list, not
    // just single fields.
    m_handlers["GetAllEcs"] = [this, &d, field](const Json::Value&, const SimUser&, int&, std::string&) {
        Json::Value ecs(Json::objectValue);
        ecs["key"] = "ECS1";
        ecs["name"] = "ECS";
        ecs["code"] = "ECS1";
        ecs["ip"] = kHost;
        std::lock_guard<std::mutex> guard(m_lock);
        ecs["port"] = m_ports.iWeb;
        ecs["status"] = 1;
        Json::Value list(Json::arrayValue);
        list.append(ecs);
        return field("ecs", DataOr(d, "ecs", list));
    };
    // One ZOR record per map, keyed by its map code, with the ports of that map.
    m_handlers["GetAllZor"] = [this, field](const Json::Value&, const SimUser&, int&, std::string&) {
        std::lock_guard<std::mutex> guard(m_lock);
        Json::Value list(Json::arrayValue);
        for (const SimMap& map : m_scenario.vecMaps) {
            Json::Value z(Json::objectValue);
            z["key"] = map.strCode;
            z["name"] = "Zor " + map.strCode;
            z["mapCode"] = map.strCode;
            z["ip"] = kHost;
            z["pubPort"] = m_ports.ZorOf(map.strCode).iPub;
            z["ctrlPort"] = m_ports.ZorOf(map.strCode).iCtrl;
            list.append(z);
        }
        return field("zor", list);
    };
    m_handlers["GetAllMap"] = [this](const Json::Value&, const SimUser&, int&, std::string&) { return Maps(); };
    // One entry per starting robot, named from its id (id 3 gives "AGV-3"); the other fields are
    // fixed values.
    m_handlers["GetAllRobots"] = [this, field](const Json::Value&, const SimUser&, int&, std::string&) {
        Json::Value list(Json::arrayValue);
        for (const SimRobotStart& r : m_scenario.vecRobots) {
            Json::Value o(Json::objectValue);
            o["id"] = r.iId;
            o["mapCode"] = r.strMapCode;
            o["name"] = "AGV-" + std::to_string(r.iId);
            o["param1"] = 0;
            o["kind"] = 1;
            o["text1"] = "";
            o["text2"] = "";
            o["size1"] = 1.0;
            o["size2"] = 1.0;
            list.append(o);
        }
        return field("robots", list);
    };
    m_handlers["FindDisplayBizEleTyp"] = [&d, field](const Json::Value&, const SimUser&, int&, std::string&) {
        return field("types", DataOr(d, "displayBizEleTyp", ""));
    };

    // Each function here answers one of SimMap's element lists for the map named by the mapCode
    // argument.
    const std::pair<const char*, Json::Value SimMap::*> lists[] = {
        {"GetAllBufferLinkPoint", &SimMap::bufferLinks},
        {"GetAllWlEndCrossPoint", &SimMap::endCrosses},
        {"GetAllWlPassagewayPoint", &SimMap::passageways},
        {"GetAllWlTemporaryStoragePoint", &SimMap::temporaryStorages},
        {"GetSelShelf", &SimMap::shelves},
        {"GetAllHole", &SimMap::holes},
        {"GetAllSpace", &SimMap::spaces},
        {"GetAllLiftLinkPoint", &SimMap::liftLinks},
        {"GetMapDateInfo", &SimMap::mapDates},
    };
    for (const auto& entry : lists) {
        Json::Value SimMap::*list = entry.second;
        // list is captured by value, so each registered handler keeps its own member pointer after
        // the loop ends.
        m_handlers[entry.first] = [this, list](const Json::Value& args, const SimUser&, int&, std::string&) {
            return Elements(args, list);
        };
    }

    // One record per map, all sharing the same task platform ports; a map record without
    // tpsMapCode gives null for both of those fields.
    m_handlers["GetAllTps"] = [this, field](const Json::Value&, const SimUser&, int&, std::string&) {
        std::lock_guard<std::mutex> guard(m_lock);
        Json::Value list(Json::arrayValue);
        for (const SimMap& map : m_scenario.vecMaps) {
            Json::Value t(Json::objectValue);
            t["key"] = map.record["tpsMapCode"];
            t["text1"] = "";
            t["tpsMapCode"] = map.record["tpsMapCode"];
            t["ip"] = kHost;
            t["text4"] = "";
            t["tcpPort"] = m_ports.iTps;
            t["ctrlPort"] = m_ports.iTpsCtrl;
            t["pubPort"] = m_ports.iTpsPub;
            list.append(t);
        }
        return field("tps", list);
    };
    m_handlers["GetAllSubTasks"] = [&d, field](const Json::Value&, const SimUser&, int&, std::string&) {
        return field("subTasks", DataOr(d, "subTasks", Json::Value(Json::arrayValue)));
    };
    // These functions change nothing: they answer success with null data and are only seen in the
    // request log.
    auto accept = [](const Json::Value&, const SimUser&, int&, std::string&) { return Json::Value(); };
    for (const char* name : {"CancelTask", "ReExcuteTask", "CreateReOrder", "UpdateDeviceState", "InsertClientOperLog"})
        m_handlers[name] = accept;

    // The scenario keys these by map code; an unknown map gives an empty object.
    m_handlers["GetSpectacularsInfo"] = [&d](const Json::Value& args, const SimUser&, int&, std::string&) {
        const Json::Value& byMap = DataOr(d, "spectaculars", Json::Value(Json::objectValue));
        return DataOr(byMap, Text(args, "mapCode").c_str(), Json::Value(Json::objectValue));
    };
    m_handlers["GetEmptyBerthNum"] = [&d](const Json::Value& args, const SimUser&, int&, std::string&) {
        const Json::Value& byMap = DataOr(d, "berths", Json::Value(Json::objectValue));
        return DataOr(byMap, Text(args, "mapCode").c_str(), Json::Value(Json::objectValue));
    };
    // The two functions share one body and differ only in the scenario key they read: "removed" or
    // "inRepair".
    for (const char* name : {"FindAgvInRepairing", "FindRemoveAgv"}) {
        const std::string key = std::string(name) == "FindRemoveAgv" ? "removed" : "inRepair";
        m_handlers[name] = [&d, field, key](const Json::Value& args, const SimUser&, int&, std::string&) {
            const Json::Value& byMap = DataOr(d, key.c_str(), Json::Value(Json::objectValue));
            return field("robots", DataOr(byMap, Text(args, "mapCode").c_str(), Json::Value(Json::arrayValue)));
        };
    }

    // A single built-in alarm server on the loopback address, whose ports come from SetPorts.
    m_handlers["GetAllAlarmInfo"] = [this, field](const Json::Value&, const SimUser&, int&, std::string&) {
        Json::Value s(Json::objectValue);
        s["key"] = "AMS1";
        s["text1"] = "AMS";
        s["address"] = kHost;
        for (const char* t : {"text3", "text4", "text5", "text6"})
            s[t] = "";
        s["value1"] = 0;
        s["value2"] = 0;
        s["value3"] = 0;
        std::lock_guard<std::mutex> guard(m_lock);
        s["ctrlPort"] = m_ports.iAlarmCtrl;
        s["pubPort"] = m_ports.iAlarmPub;
        Json::Value list(Json::arrayValue);
        list.append(s);
        return field("servers", list);
    };
    m_handlers["FindAlarmTypList"] = [&d](const Json::Value&, const SimUser&, int&, std::string&) {
        Json::Value o(Json::objectValue);
        const Json::Value& types = DataOr(d, "alarmTypes", Json::Value(Json::objectValue));
        o["mainTypes"] = DataOr(types, "mainTypes", Json::Value(Json::arrayValue));
        o["subTypes"] = DataOr(types, "subTypes", Json::Value(Json::arrayValue));
        return o;
    };
    // Looks up the car number by podCode in the scenario's "carNums"; an unknown pod gives "".
    m_handlers["GetCarNumUsingPodCode"] = [&d, field](const Json::Value& args, const SimUser&, int&, std::string&) {
        const Json::Value& cars = DataOr(d, "carNums", Json::Value(Json::objectValue));
        return field("carNum", DataOr(cars, Text(args, "podCode").c_str(), ""));
    };
    // Answers copies of the matching spaces with param2 set, and leaves the scenario unchanged, so
    // GetAllSpace still shows the old values. Names are matched in every map, so a name found
    // twice, or sent twice, appears twice. A switchValue that is not an int counts as 0: with two
    // matches and value 1, msg reads "2 picking orifices closed.".
    m_handlers["SwitchSpace"] = [this, field](const Json::Value& args, const SimUser&, int&, std::string& msg) {
        const int value = args["switchValue"].isInt() ? args["switchValue"].asInt() : 0;
        Json::Value switched(Json::arrayValue);
        if (args["names"].isArray()) {
            for (const Json::Value& name : args["names"]) {
                for (const SimMap& map : m_scenario.vecMaps) {
                    for (Json::Value space : map.spaces) {
                        if (!name.isString() || space["name"] != name)
                            continue;
                        space["param2"] = value;
                        switched.append(space);
                    }
                }
            }
        }
        msg = std::to_string(switched.size()) + (value ? " picking orifices closed." : " picking orifices opened.");
        return field("spaces", switched);
    };
}
