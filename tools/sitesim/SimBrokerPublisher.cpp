/*
 * Publishes task rows to a fanout exchange over the rabbitmq-c library. Start closes any earlier
 * run, opens the connection through ConnectLocked and, given a period, lets the ticker call Tick
 * and then Publish for each body it returns. m_lock guards the connection and the tick count;
 * every method whose name ends in Locked expects the caller to hold it. Publish connects again on
 * its own after a lost connection, and Stop, also run by the destructor, ends the ticker before
 * closing the connection.
 */
#include "SimBrokerPublisher.h"

#include <amqp.h>
#include <amqp_framing.h>
#include <amqp_tcp_socket.h>

namespace {

// m_conn is stored untyped; this casts it back to the library's connection handle.
amqp_connection_state_t Conn(void* p)
{
    return static_cast<amqp_connection_state_t>(p);
}

// Escapes only the characters that could end or open an element; field names are not passed
// through here.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

// Integral JSON values become their decimal text; any other type, or a missing key, gives an empty
// field.
std::string Text(const Json::Value& v, const char* key)
{
    const Json::Value& f = v[key];
    if (f.isString())
        return f.asString();
    if (f.isIntegral())
        return std::to_string(f.asInt());
    return std::string();
}

// Slots per map that the generated sub tasks cycle through.
constexpr int kGeneratedPerMap = 3;

} // namespace

CSimBrokerPublisher::CSimBrokerPublisher(const SimScenario& scenario, CSimRequestLog& log)
    : m_scenario(scenario), m_log(log)
{
}

CSimBrokerPublisher::~CSimBrokerPublisher()
{
    Stop();
}

bool CSimBrokerPublisher::ConnectLocked(std::string& error)
{
    // Any earlier connection is closed first, so a failed attempt leaves m_conn null.
    CloseLocked();
    amqp_connection_state_t conn = amqp_new_connection();
    amqp_socket_t* socket = conn ? amqp_tcp_socket_new(conn) : nullptr;
    struct timeval wait = {3, 0};
    // Waits at most three seconds for the TCP connection.
    if (!socket || amqp_socket_open_noblock(socket, m_account.strHost.c_str(), m_account.iPort, &wait) != AMQP_STATUS_OK) {
        error = "cannot reach the broker";
        if (conn)
            amqp_destroy_connection(conn);
        return false;
    }
    // Logs in to the vhost "/" with no channel limit, a frame size of 131072 bytes and no
    // heartbeat.
    amqp_rpc_reply_t reply = amqp_login(conn, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, m_account.strUser.c_str(),
                                        m_account.strPassword.c_str());
    if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
        error = "the broker refused the account";
        amqp_destroy_connection(conn);
        return false;
    }
    amqp_channel_open(conn, 1);
    // Declares the exchange as durable, not auto-deleted and not internal; the declaration's
    // result is read from the RPC reply below.
    amqp_exchange_declare(conn, 1, amqp_cstring_bytes(m_account.strExchange.c_str()), amqp_cstring_bytes("fanout"), 0,
                          1, 0, 0, amqp_empty_table);
    if (amqp_get_rpc_reply(conn).reply_type != AMQP_RESPONSE_NORMAL) {
        error = "the exchange cannot be declared";
        amqp_destroy_connection(conn);
        return false;
    }
    m_conn = conn;
    return true;
}

void CSimBrokerPublisher::CloseLocked()
{
    if (!m_conn)
        return;
    // Closes channel 1, which ConnectLocked opened, before closing and freeing the connection.
    amqp_channel_close(Conn(m_conn), 1, AMQP_REPLY_SUCCESS);
    amqp_connection_close(Conn(m_conn), AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(Conn(m_conn));
    m_conn = nullptr;
}

bool CSimBrokerPublisher::Start(const SimBrokerAccount& account, int periodMs)
{
    // Stopping first ends the ticker and closes the previous connection, so a second Start
    // replaces the first.
    Stop();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_account = account;
        // The generated sub tasks start again from slot 0 on each Start.
        m_tick = 0;
        std::string error;
        if (!ConnectLocked(error)) {
            m_log.Add("broker", "CONNECT_FAILED", error);
            return false;
        }
    }
    m_log.Add("broker", "CONNECTED", m_account.strExchange);
    // With a period of 0 no ticker runs, and bodies are sent only by calling Publish.
    if (periodMs > 0)
        m_ticker.Start(periodMs, [this] {
            for (const std::string& body : Tick())
                Publish(body);
        });
    return true;
}

void CSimBrokerPublisher::Stop()
{
    // The ticker is stopped before m_lock is taken, because the tick callback's Publish takes
    // m_lock.
    m_ticker.Stop();
    std::lock_guard<std::mutex> lock(m_lock);
    CloseLocked();
}

bool CSimBrokerPublisher::Running() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_conn != nullptr;
}

bool CSimBrokerPublisher::Publish(const std::string& body)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Two attempts: when a publish fails the connection is closed and the second pass connects
    // again. A connection that cannot be opened ends the call with false at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        if (!m_conn && !ConnectLocked(error))
            return false;
        amqp_basic_properties_t props{};
        props._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG;
        props.content_type = amqp_cstring_bytes("text/plain");
        // Delivery mode 1 sends the messages as non-persistent.
        props.delivery_mode = 1;
        amqp_bytes_t bytes;
        bytes.len = body.size();
        // The bytes point into body without a copy; the cast only matches the library's field
        // type.
        bytes.bytes = const_cast<char*>(body.data());
        // The routing key is empty, which a fanout exchange ignores.
        if (amqp_basic_publish(Conn(m_conn), 1, amqp_cstring_bytes(m_account.strExchange.c_str()),
                               amqp_cstring_bytes(""), 0, 0, &props, bytes) == AMQP_STATUS_OK)
            return true;
        CloseLocked();
    }
    return false;
}

std::string CSimBrokerPublisher::Rows(const std::vector<std::vector<std::pair<std::string, std::string>>>& rows)
{
    // Example: {{{"a", "x<y"}}} gives "<rows><row><a>x&lt;y</a></row></rows>"; an empty list gives
    // "<rows></rows>".
    std::string body = "<rows>";
    for (const auto& row : rows) {
        body += "<row>";
        for (const auto& field : row)
            body += "<" + field.first + ">" + Escape(field.second) + "</" + field.first + ">";
        body += "</row>";
    }
    return body + "</rows>";
}

std::vector<std::string> CSimBrokerPublisher::Tick()
{
    unsigned tick = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The count is taken and advanced under the lock, so each call gets its own tick. The rest
        // reads only the scenario and runs without the lock.
        tick = m_tick++;
    }
    std::vector<std::string> bodies;
    // The scenario's sub tasks as they stand.
    const Json::Value& subTasks = m_scenario.data["subTasks"];
    if (subTasks.isArray()) {
        for (const Json::Value& t : subTasks) {
            // One body per sub task. Several scenario keys are renamed: subTaskStatus to
            // taskStatus, statusText to taskStatusStr, typeText to taskTypeStr, stopX and stopY to
            // endX and endY.
            bodies.push_back(Rows({{{"subTaskId", Text(t, "subTaskId")},
                                    {"mapCode", Text(t, "mapCode")},
                                    {"podCode", Text(t, "podCode")},
                                    {"taskStatus", Text(t, "subTaskStatus")},
                                    {"taskStatusStr", Text(t, "statusText")},
                                    {"subTaskType", Text(t, "subTaskType")},
                                    {"taskTypeStr", Text(t, "typeText")},
                                    {"startX", Text(t, "startX")},
                                    {"startY", Text(t, "startY")},
                                    {"endX", Text(t, "stopX")},
                                    {"endY", Text(t, "stopY")}}}));
        }
    }
    // Generated sub tasks: each is carried for a while, then finishes (status 9).
    for (const SimMap& map : m_scenario.vecMaps) {
        // Each map gets one body per tick. Ticks 0 to 2 carry slots 0, 1 and 2 with status 2, and
        // ticks 3 to 5 finish the same slots, a cycle of six. For example, tick 4 gives slot 1
        // with 4 / 3 = 1, which is odd, so that row is finishing.
        const unsigned slot = tick % kGeneratedPerMap;
        const bool finishing = (tick / kGeneratedPerMap) % 2 == 1;
        const std::string id = "ECS-" + map.strCode + "-" + std::to_string(slot);
        // The start cell is derived from the seed and is wrapped into the map. For example, seed
        // 5, slot 1 and 10 columns give (5 + 7) % 10 = 2; the max guards against a map of zero
        // size.
        const int x = static_cast<int>((m_scenario.uSeed + slot * 7u) % static_cast<unsigned>(std::max(1, map.iColumns)));
        const int y = static_cast<int>((m_scenario.uSeed + slot * 3u) % static_cast<unsigned>(std::max(1, map.iRows)));
        // The body carries two rows, and the second holds only endX and endY, with x and y
        // swapped.
        bodies.push_back(Rows({{{"subTaskId", id},
                                {"mapCode", map.strCode},
                                {"podCode", "POD-" + std::to_string(slot)},
                                {"taskStatus", finishing ? "9" : "2"},
                                {"taskStatusStr", finishing ? "完成" : "执行中"},
                                {"taskTypeStr", "搬运"},
                                {"startX", std::to_string(x)},
                                {"startY", std::to_string(y)}},
                               {{"endX", std::to_string(y)}, {"endY", std::to_string(x)}}}));
    }
    return bodies;
}
