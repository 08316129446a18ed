#include "SimTaskPlatformServer.h"

#include <pugixml.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Reads exactly n bytes, giving up after a quiet second or when asked to stop.
bool ReadAll(int fd, char* out, std::size_t n, const std::atomic<bool>& stop)
{
    std::size_t got = 0;
    while (got < n && !stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0)
            return false;
        const ssize_t r = ::recv(fd, out + got, n - got, 0);
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return got == n;
}

std::string Frame(const std::string& payload)
{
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
        return *type ? type : "XML";
    }
    return "JSON";
}

} // namespace

CSimTaskPlatformServer::CSimTaskPlatformServer(const SimScenario& scenario, CSimRequestLog& log)
    : m_log(log), m_unit("tps", log)
{
    m_unit.SetKeepAliveMs(scenario.rates.iKeepAliveMs);
}

CSimTaskPlatformServer::~CSimTaskPlatformServer()
{
    Stop();
}

bool CSimTaskPlatformServer::Start(int tcpPort, int pubPort, int ctrlPort)
{
    Stop();
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return false;
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(tcpPort));
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listen, 16) != 0 ||
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || !m_unit.Start(pubPort, ctrlPort)) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_tcpPort = ntohs(addr.sin_port);
    m_stop = false;
    m_thread = std::thread([this] {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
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
        if (!ReadAll(client, head, sizeof head, m_stop) || std::memcmp(head, "QVRM", 4) != 0)
            return;
        std::uint32_t length = 0;
        std::memcpy(&length, head + 4, 4);
        length = ntohl(length);
        if (length > kMaxPayload) {
            m_log.Add("tps", "REFUSED", "frame of " + std::to_string(length) + " bytes");
            return;
        }
        std::string payload(length, '\0');
        if (length > 0 && !ReadAll(client, &payload[0], length, m_stop))
            return;
        m_log.Add("tps", Describe(payload), std::to_string(length) + " bytes");
        const std::string reply = Frame("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>TPS_RSP</Type><Status>1</Status></Message>");
        ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
    }
}

void CSimTaskPlatformServer::Stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
    m_listen = -1;
    m_unit.Stop();
}
