#pragma once
// The simulator's web service: every function of docs/webservice.md, answered from the
// scenario. Logins are checked against the scenario's users; later calls need the
// session token of a login.

#include "SimAnswerDelay.h"
#include "SimFileService.h"
#include "SimPorts.h"
#include "SimRequestLog.h"
#include "SimScenario.h"

#include <json/json.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib { class Server; }

class CSimWebService
{
public:
    CSimWebService(const SimScenario& scenario, CSimRequestLog& log);
    ~CSimWebService();

    // The longest request body a web-service function takes (the client's bound on a
    // document, WS_MAX_DOCUMENT_BYTES); a longer one is answered 413 unread and its
    // connection closed.
    static constexpr std::size_t kMaxRequestBytes = std::size_t(256) << 20;

    // Listens on 127.0.0.1:port (0: a free port); the port, or -1 when it cannot listen
    // (ListenError says why).
    int Start(int port);
    const std::string& ListenError() const { return m_listenError; }
    void Stop();
    // The other servers' ports, which map, alarm and task platform records carry.
    void SetPorts(const SimPorts& ports);

    // From now on, the answers of this function carry this code and text instead of data;
    // lets tests see the client's handling of server errors.
    void SetFailure(const std::string& function, int code, const std::string& msg);
    // The function answers with its data again.
    void ClearFailure(const std::string& function);
    // The broker account that ECS logins and GetRabbitMqInfo answer from now on, in its
    // wire form ({"user", "exchange", "host", "port", "password"}); null keeps the
    // scenario's records.
    void SetBroker(const Json::Value& broker);
    // Every web-service answer (not the file service's) leaves this many milliseconds after
    // its request arrived; 0 answers at once.
    void SetAnswerDelay(int ms) { m_delay.Set(ms); }

    // The update folder and the upload service, served on the same address and port.
    CSimFileService& Files() { return *m_files; }

    // The answer to one call, without HTTP (the HTTP handler uses it too).
    Json::Value Answer(const std::string& function, const Json::Value& args, const std::string& token);

private:
    using Handler = std::function<Json::Value(const Json::Value& args, const SimUser& user, int& code,
                                              std::string& msg)>;
    void AddHandlers();
    Json::Value Login(const Json::Value& args, bool ecs, int& code, std::string& msg);
    Json::Value Maps() const;
    Json::Value Elements(const Json::Value& args, Json::Value SimMap::*list) const;

    const SimScenario& m_scenario;
    CSimRequestLog& m_log;
    std::map<std::string, Handler> m_handlers;

    mutable std::mutex m_lock;   // guards what follows
    SimPorts m_ports;
    std::map<std::string, std::string> m_sessions;   // token -> user name
    std::map<std::string, std::pair<int, std::string>> m_failures;
    Json::Value m_broker;

    CSimAnswerDelay m_delay;
    std::unique_ptr<CSimFileService> m_files;
    std::unique_ptr<httplib::Server> m_server;
    std::string m_listenError;
    std::thread m_thread;
};
