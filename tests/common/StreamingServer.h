#pragma once
// An HTTP server on a free loopback port for one call, sending what a Stream says at full
// speed: the hostile answers of the web-service tests and the bombs of its benchmark.

#include "Compressed.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace TestHttp {

constexpr std::size_t kMiB = std::size_t(1) << 20;

// What a StreamingServer sends: its head, then a piece of the body as often as it says,
// then its tail. An answer with holdsEnd never ends before the client closes the
// connection: the server waits for the close before its tail (or its own close, which ends
// an answer framed by it), so a client that holds an answer past its bound waits for the
// rest, however much the system buffers and however fast either side runs.
struct Stream
{
    std::string head;
    std::string piece;
    std::uint64_t pieces = 0;
    std::string tail;
    bool holdsEnd = true;
};

// What a StreamingServer does between two pieces, once, given the time the request came.
struct Pause
{
    std::uint64_t after = 0;   // pieces sent before it
    std::function<void(std::chrono::steady_clock::time_point)> action;
};

// A body of zeros in a coding, bytes of them once decoded, a MiB a piece, ended by the close.
inline Stream ZerosUntilClose(Coding coding, std::uint64_t bytes)
{
    const EndlessZeros zeros = Zeros(coding);
    return {std::string("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Encoding: ") + Name(coding) +
                "\r\nConnection: close\r\n\r\n" + zeros.start,
            zeros.next, bytes / kMiB - zeros.startMiB, ""};
}

// An HTTP server on a free loopback port for one call: it reads the request, then sends its
// stream, and tells whether the client closed the connection before the answer ended.
class StreamingServer
{
public:
    explicit StreamingServer(Stream stream, Pause pause = {}) : m_stream(std::move(stream)), m_pause(std::move(pause))
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listener, 4) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~StreamingServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Once the call has ended: whether the client closed the connection before the answer
    // ended (a send failed, or the close came while the server held the end back).
    bool ClosedByClient()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_closedByClient;
    }
    std::uint64_t PiecesSent() const { return m_piecesSent; }

private:
    void Serve()
    {
        int peer = -1;
        while (!m_stop && peer < 0) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 50) > 0)
                peer = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        if (peer < 0)
            return;
        // The request: its head and the body it declares.
        std::string request;
        char buffer[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t wanted = 0;
        while ((headEnd == std::string::npos || request.size() < headEnd + 4 + wanted)
               && request.size() < kMaxRequestBytes && Ready(peer, POLLIN)) {
            const ssize_t n = ::recv(peer, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(n));
            headEnd = request.find("\r\n\r\n");
            const std::size_t length = request.find("Content-Length: ");
            if (length != std::string::npos && length < headEnd)
                wanted = std::strtoul(request.c_str() + length + 16, nullptr, 10);
        }
        const auto requested = std::chrono::steady_clock::now();
        bool sent = SendAll(peer, m_stream.head);
        while (sent && !m_stop && m_piecesSent < m_stream.pieces) {
            if (m_pause.action && m_piecesSent == m_pause.after)
                m_pause.action(requested);
            sent = SendAll(peer, m_stream.piece);
            if (sent)
                ++m_piecesSent;
        }
        if (sent && m_stream.holdsEnd)
            sent = !ClientCloses(peer);
        m_closedByClient = !sent && !m_gaveUp;
        if (sent)
            SendAll(peer, m_stream.tail);
        ::close(peer);
    }

    // Waits a minute at most for the client's close; nothing more is to come from it.
    bool ClientCloses(int peer)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop && std::chrono::steady_clock::now() < giveUp) {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            char byte;
            if (::recv(peer, &byte, 1, 0) <= 0)
                return true;
        }
        return false;
    }

    // Waits, 50 ms at a time, until the peer can be read or written (or is gone); false once
    // the server stops, or after a minute without either (m_gaveUp: the client held on).
    bool Ready(int peer, short events)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!m_stop) {
            pollfd wait{peer, events, 0};
            if (::poll(&wait, 1, 50) > 0)
                return true;
            if (std::chrono::steady_clock::now() >= giveUp) {
                m_gaveUp = true;
                return false;
            }
        }
        return false;
    }

    bool SendAll(int fd, const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            if (!Ready(fd, POLLOUT))
                return false;
            const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // More than any request of the layer under test.
    static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

    const Stream m_stream;
    const Pause m_pause;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_piecesSent{0};
    bool m_closedByClient = false;
    bool m_gaveUp = false;
    std::thread m_thread;
};

} // namespace TestHttp
