/*
 * Simulates the task platform server: a loopback TCP listener takes framed requests, a ticker
 * publishes the scenario's sub tasks, and a unit server publishes both those and the documents
 * that answer requests. A single accept thread serves one client at a time, until the client
 * disconnects, goes quiet for a second or Stop is called. Each frame is logged, passed through
 * m_delay and answered on the socket with a fixed TPS_RSP. It is then handed to Answer, whose
 * documents are published rather than sent back. m_cancelled is shared by the accept thread
 * through Answer and the ticker through Tick, and m_lock guards it.
 */
#include "SimTaskPlatformServer.h"
#include "SimJson.h"

#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <json/json.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>

namespace {

// Reads exactly n bytes, giving up after a quiet second or when asked to stop.
bool ReadAll(int fd, char* out, std::size_t n, const std::atomic<bool>& stop)
{
    std::size_t got = 0;
    while (got < n && !stop) {
        pollfd p{fd, POLLIN, 0};
        // Each poll waits at most 1000 ms, so a client that pauses for a second in the middle of a
        // frame is dropped; stop is checked only between reads.
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        // A return of 0 means the peer closed, which also ends the read.
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return got == n;
}

std::string Frame(const std::string& payload)
{
    // The 8-byte header is four magic bytes followed by the payload length in network byte order:
    // a 300-byte payload gets length bytes 00 00 01 2C.
    std::string frame = "QVRM";
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(payload.size()));
    frame.append(reinterpret_cast<const char*>(&length), 4);
    return frame + payload;
}

std::string Describe(const std::string& payload)
{
    pugi::xml_document doc;
    if (doc.load_buffer(payload.data(), payload.size())) {
        const char* type = doc.child("Message").child_value("Type");
        // Used only as the log label: the XML Type when one is present, "XML" for XML without a
        // Type, and "JSON" for anything that does not parse as XML.
        return *type ? type : "XML";
    }
    return "JSON";
}

} // namespace

CSimTaskPlatformServer::CSimTaskPlatformServer(const SimScenario& scenario, CSimRequestLog& log)
    : m_scenario(scenario), m_log(log), m_unit("tps", log)
{
    m_unit.SetKeepAliveMs(scenario.rates.iKeepAliveMs);
}

CSimTaskPlatformServer::~CSimTaskPlatformServer()
{
    Stop();
}

bool CSimTaskPlatformServer::Start(int tcpPort, int pubPort, int ctrlPort)
{
    // Stopping first lets Start be called again on a running server.
    Stop();
    m_tcpError.clear();
    // Not inherited: a program a test starts would hold the port past a restart of this server.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) {
        m_tcpError = std::strerror(errno);
        return false;
    }
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(tcpPort));
    socklen_t len = sizeof addr;
    // getsockname reads back the bound port, which is the one the system picked when tcpPort is 0.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        m_tcpError = std::strerror(errno);
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    // When the unit fails, m_tcpError stays empty, which separates this failure from a TCP one.
    if (!m_unit.Start(pubPort, ctrlPort)) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_tcpPort = ntohs(addr.sin_port);
    // m_stop is cleared before the thread starts, so a server that was stopped can run again.
    m_stop = false;
    m_delay.Resume();
    // The ticker period is tick times taskEvery: 500 ms by 4 gives a publish every 2000 ms.
    m_ticker.Start(m_scenario.rates.iTickMs * m_scenario.rates.iTaskEvery, [this] {
        for (const std::string& doc : Tick())
            m_unit.Publish(doc);
    });
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 50 ms poll lets the loop notice m_stop soon after Stop sets it.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                // Serve runs inline, so a second client waits in the listen backlog until the
                // first one is done.
                Serve(client);
                ::close(client);
            }
        }
    });
    return true;
}

void CSimTaskPlatformServer::Serve(int client)
{
    for (;;) {
        char head[8];
        // A short header or wrong magic closes the connection without any reply.
        if (!ReadAll(client, head, sizeof head, m_stop) || std::memcmp(head, "QVRM", 4) != 0)
            return;
        std::uint32_t length = 0;
        std::memcpy(&length, head + 4, 4);
        length = ntohl(length);
        // The length is checked before the payload buffer is allocated, so an oversized frame
        // costs no memory.
        if (length > kMaxPayload) {
            m_log.Add("tps", "REFUSED", "frame of " + std::to_string(length) + " bytes");
            return;
        }
        std::string payload(length, '\0');
        if (length > 0 && !ReadAll(client, &payload[0], length, m_stop))
            return;
        m_log.Add("tps", Describe(payload), std::to_string(length) + " bytes");
        // When m_delay.Wait returns false, the connection ends without a reply.
        if (!m_delay.Wait())
            return;
        const std::string reply = Frame("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>TPS_RSP</Type><Status>1</Status></Message>");
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        // The documents from Answer go to subscribers; the requesting client gets only the TPS_RSP
        // above.
        for (const std::string& doc : Answer(payload))
            m_unit.Publish(doc);
    }
}

void CSimTaskPlatformServer::Stop()
{
    m_ticker.Stop();
    // m_stop is set before m_delay is stopped and the thread is joined, so the loops see it when
    // they next check; a ReadAll in the middle of a wait can hold up the join for up to a second.
    m_stop = true;
    m_delay.Stop();
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    m_unit.Stop();
}

std::string CSimTaskPlatformServer::TaskInfoDoc(const std::string& mapCode, const std::string& taskIndex,
                                                const std::string& podCode, const std::string& subTaskId,
                                                int subTaskType, int subTaskStatus, int startX, int startY, int stopX,
                                                int stopY)
{
    // pugixml escapes the text and attribute values; TaskStatus and SubTaskStatus both carry
    // subTaskStatus.
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto message = doc.append_child("Message");
    message.append_child("Type").text() = "TASK_INFO_PUB";
    message.append_child("MapCode").text() = mapCode.c_str();
    auto task = message.append_child("Task");
    task.append_child("TaskIndex").text() = taskIndex.c_str();
    task.append_child("StationIndex").text() = "";
    task.append_child("PodIndex").text() = podCode.c_str();
    task.append_child("PodWeight").text() = "0";
    task.append_child("TaskStatus").text() = subTaskStatus;
    auto sub = task.append_child("SubTask");
    sub.append_child("SubTaskId").text() = subTaskId.c_str();
    sub.append_child("CancelId").text() = "";
    sub.append_child("SubTaskType").text() = subTaskType;
    sub.append_child("SubTaskStatus").text() = subTaskStatus;
    auto pos = sub.append_child("Pos");
    auto start = pos.append_child("StartPos");
    start.append_attribute("x") = startX;
    start.append_attribute("y") = startY;
    start.append_attribute("dir") = 0;
    auto stop = pos.append_child("StopPos");
    stop.append_attribute("x") = stopX;
    stop.append_attribute("y") = stopY;
    stop.append_attribute("dir") = 0;
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

std::vector<std::string> CSimTaskPlatformServer::Tick()
{
    std::vector<std::string> docs;
    // Fields missing from a sub task read as "" or 0.
    const Json::Value& subTasks = m_scenario.data["subTasks"];
    if (!subTasks.isArray())
        return docs;
    // The lock is held for the whole loop, so a cancel from Answer falls entirely before or after
    // a tick.
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Json::Value& t : subTasks) {
        const std::string id = t["subTaskId"].asString();
        if (m_cancelled.count(id))
            continue;
        docs.push_back(TaskInfoDoc(t["mapCode"].asString(), t["taskIndex"].asString(), t["podCode"].asString(), id,
                                   t["subTaskType"].asInt(), t["subTaskStatus"].asInt(), t["startX"].asInt(),
                                   t["startY"].asInt(), t["stopX"].asInt(), t["stopY"].asInt()));
    }
    return docs;
}

std::vector<std::string> CSimTaskPlatformServer::Answer(const std::string& payload)
{
    std::vector<std::string> docs;
    pugi::xml_document doc;
    // A payload that is not XML is tried as JSON.
    if (!doc.load_buffer(payload.data(), payload.size())) {
        // The priority request is JSON.
        Json::Value request;
        std::string errors;
        if (!SimParseJson(payload, request, errors) ||
            !request.isObject() || request["function"].asString() != "SET_TASK_PRIORITY_REQ")
            return docs;
        // A priority that is missing or not an integer becomes -1, which then fails the range
        // check.
        const int priority = request["priority"].isInt() ? request["priority"].asInt() : -1;
        Json::Value reply(Json::objectValue);
        reply["function"] = "SET_TASK_PRIORITY_RSP";
        // Uuid is echoed whatever its JSON type, and as null when the request has none.
        reply["Uuid"] = request["Uuid"];
        const bool ok = priority >= 0 && priority <= kMaxPriority;
        reply["code"] = ok ? 0 : 1;
        reply["message"] = ok ? "" : "priority out of range";
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        docs.push_back(Json::writeString(writer, reply));
        return docs;
    }
    const pugi::xml_node message = doc.child("Message");
    const std::string type = message.child_value("Type");
    const std::string id = message.child("Task").child_value("Id");
    auto reply = [&](const char* replyType, int status, const char* info) {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>";
        text += replyType;
        text += "</Type><Task><Id>";
        pugi::xml_document escaped;
        // The id is escaped by saving it as a text node, so & becomes &amp;; info is appended as
        // is, and only fixed strings are passed to it.
        escaped.append_child(pugi::node_pcdata).set_value(id.c_str());
        std::ostringstream idText;
        escaped.save(idText, "", pugi::format_raw | pugi::format_no_declaration);
        text += idText.str() + "</Id><Status>" + std::to_string(status) + "</Status><MsgInfo>" + info +
                "</MsgInfo></Task></Message>";
        docs.push_back(text);
    };
    if (type == "TASK_CANCLE_REQ" || type == "TASK_CANCEL_CROSS_MAP_REQ") {
        // An id that matches no sub task still gets this reply, but no task document.
        reply(type == "TASK_CANCLE_REQ" ? "TASK_CANCLE_RSP" : "TASK_CANCEL_CROSS_MAP_RSP", 1, "");
        // A known sub task is published once more as cancelled, then no longer.
        const Json::Value& subTasks = m_scenario.data["subTasks"];
        if (subTasks.isArray()) {
            for (const Json::Value& t : subTasks) {
                if (t["subTaskId"].asString() != id)
                    continue;
                const SimMap* map = m_scenario.FindMap(t["mapCode"].asString());
                {
                    std::lock_guard<std::mutex> lock(m_lock);
                    // The lock covers only the insert; every sub task with a matching id is marked
                    // and then published below.
                    m_cancelled.insert(id);
                }
                docs.push_back(TaskInfoDoc(t["mapCode"].asString(), t["taskIndex"].asString(),
                                           t["podCode"].asString(), id, t["subTaskType"].asInt(),
                                           t["podCode"].asString().size() >= 7 ? 17 : map && !map->IsGrid() ? 5 : 3, t["startX"].asInt(), t["startY"].asInt(),
                                           t["stopX"].asInt(), t["stopY"].asInt()));
            }
        }
    } else if (type == "TASK_RE_EXCUTE_REQ") {
        // This reply's type is TASK_RE_EXCUTE, with no _RSP suffix; other types of request get no
        // document at all.
        reply("TASK_RE_EXCUTE", 1, "");
    } else if (type == "INSTANT_EXC_REQ") {
        reply("INSTANT_EXC_RSP", 1, "");
    }
    return docs;
}
