/*
 * Runs a JSON web service on a loopback port chosen at bind time, for tests to log in against.
 * Each POST to /ws/<name> has its body parsed as JSON and goes to Answer, which records the name
 * and builds the reply from the current settings. The constructor binds, starts the listening
 * thread and waits until the server runs; the destructor stops it and joins the thread. The
 * setters, Calls and ClearCalls share one mutex with Answer, because requests are answered on the
 * server's threads while the test thread changes settings or reads the calls.
 */
#pragma once
// A web service on 127.0.0.1 that answers the login calls of docs/webservice.md:
// POST /ws/<function> with a JSON object, answered {"code", "msg", "data"}.

#include <httplib.h>

#include <json/json.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FakeWebService
{
public:
    FakeWebService()
    {
        // The capture group (\w+) makes matches[1] the function name. A body that does not parse
        // leaves args null, so args["user"].asString() yields an empty string rather than failing.
        m_server.Post(R"(/ws/(\w+))", [this](const httplib::Request& request, httplib::Response& response) {
            Json::Value args;
            Json::Reader().parse(request.body, args);
            Json::Value answer = Answer(request.matches[1], args);
            response.set_content(Json::FastWriter().write(answer), "application/json");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The socket is bound, so calls queue up already; waiting lets stop() find it running.
        while (!m_server.is_running())
            std::this_thread::yield();
    }
    // stop must come before join, since listen_after_bind only returns once the server is stopped.
    ~FakeWebService()
    {
        m_server.stop();
        m_thread.join();
    }

    int Port() const { return m_port; }

    // What the next logins answer.
    void SetLoginCode(int code)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_loginCode = code;
    }
    void SetBrokerInLogin(const std::string& host, const std::string& brokerKey)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_brokerHostInLogin = host;
        m_brokerKey = brokerKey;
    }
    void SetAuthCodes(const std::string& user, const std::string& codes)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_authCodes[user] = codes;
    }
    std::vector<std::string> Calls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_calls;
    }
    void ClearCalls()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.clear();
    }

private:
    // Every broker carries the same fixed account and differs only in host, so tests can tell from
    // the host whether the login answer supplied it or GetRabbitMqInfo did.
    static Json::Value Broker(const std::string& host)
    {
        Json::Value broker(Json::objectValue);
        broker["user"] = "mq-user";
        broker["exchange"] = "exchangTask";
        broker["host"] = host;
        broker["port"] = "5672";
        broker["password"] = "mq-secret";
        return broker;
    }

    // Only Login_Wms and Login_Ecs answer with the set code; any other function answers code 0. A
    // token is added only when the code is 0. Login_Ecs also carries the broker and key set by
    // SetBrokerInLogin, whatever the code is. An unknown function gets code 0 and empty data.
    Json::Value Answer(const std::string& function, const Json::Value& args)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(function);
        Json::Value answer(Json::objectValue);
        Json::Value data(Json::objectValue);
        int code = 0;
        if (function == "Login_Wms" || function == "Login_Ecs") {
            code = m_loginCode;
            m_user = args["user"].asString();
            if (code == 0)
                data["token"] = "token-" + m_user;
            if (function == "Login_Ecs") {
                data["broker"] = Broker(m_brokerHostInLogin);
                data["brokerKey"] = m_brokerKey;
            }
        } else if (function == "GetRabbitMqInfo") {
            data["broker"] = Broker("fetched.host");
        } else if (function == "GetAuthCodesInfo") {
            // operator[] on the map inserts an empty entry for an unknown user, so that user gets
            // "" as its codes.
            data["authCodes"] = m_authCodes[args["user"].asString()];
        }
        answer["code"] = code;
        answer["msg"] = code == 0 ? "" : "wrong user or password";
        answer["data"] = data;
        return answer;
    }

    httplib::Server m_server;
    int m_port = -1;
    std::thread m_thread;

    std::mutex m_lock;   // guards what follows
    int m_loginCode = 0;
    std::string m_brokerHostInLogin = "mq.host";
    std::string m_brokerKey;
    std::string m_user;
    std::map<std::string, std::string> m_authCodes;
    std::vector<std::string> m_calls;
};
