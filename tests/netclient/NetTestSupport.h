/*
 * DeliveryCollector is passed as pUserData beside its static Callback, which appends each delivery
 * under a mutex and wakes waiters. Test threads then block in WaitFor or WaitForItem, or copy the
 * list with Items. MakeParam and MakeZmqParam zero the whole record before filling it, so every
 * field they leave unset stays zero. TestUdpSocket binds to a port the system picks, which Port
 * reads back, and gives receives a time-out so a missing datagram ends a test instead of hanging
 * it.
 */
#pragma once
// Helpers shared by the library's tests: a thread-safe collector of callback
// deliveries and a few plain UDP socket helpers on 127.0.0.1.

#include "ZorNetClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class DeliveryCollector
{
public:
    // Runs on the library's thread. The reserved argument is ignored.
    static void Callback(const char* data, int length, int reserved, void* user)
    {
        auto* self = static_cast<DeliveryCollector*>(user);
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_items.emplace_back(data, static_cast<std::size_t>(length));
        // Notifies while holding the lock, and wakes every waiter so each rechecks its own
        // predicate.
        self->m_cv.notify_all();
    }

    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done, int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is evaluated before the first wait and after every wake-up. Deliveries
        // that arrived before the call therefore count. The result is false only on time-out with
        // the predicate still false.
        return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_items); });
    }

    bool WaitForItem(const std::string& item, int timeoutMs = 5000)
    {
        // Scans the whole list, so an item delivered at any earlier time satisfies the wait.
        return WaitFor([&](const std::vector<std::string>& items) {
            for (const auto& i : items)
                if (i == item)
                    return true;
            return false;
        }, timeoutMs);
    }

    std::vector<std::string> Items()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Returns a copy, so the caller can iterate without holding the mutex.
        return m_items;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_items;
};

inline ZOR_NET_PARAM MakeParam(int mode, const char* clientId, DeliveryCollector* collector)
{
    ZOR_NET_PARAM param;
    // Zeroing first means each strncpy, which copies at most size − 1 bytes, always leaves a
    // terminating zero.
    std::memset(&param, 0, sizeof param);
    std::strncpy(param.szServerIP, "127.0.0.1", sizeof param.szServerIP - 1);
    std::strncpy(param.szClientID, clientId, sizeof param.szClientID - 1);
    param.pfnRecvCallback = &DeliveryCollector::Callback;
    param.pUserData = collector;
    param.nMode = mode;
    return param;
}

// A ZeroMQ handle's record for a server on 127.0.0.1: one worker, the given callback.
inline ZOR_NET_PARAM MakeZmqParam(const std::string& clientId, int ctrlPort, int pubPort,
                                  void (*callback)(const char*, int, int, void*), void* user)
{
    ZOR_NET_PARAM param;
    std::memset(&param, 0, sizeof param);
    std::strncpy(param.szServerIP, "127.0.0.1", sizeof param.szServerIP - 1);
    std::strncpy(param.szClientID, clientId.c_str(), sizeof param.szClientID - 1);
    param.pfnRecvCallback = callback;
    param.pUserData = user;
    // The publish port goes in nPort and the control port in nParam1.
    param.nMode = 1;
    param.nPort = static_cast<unsigned>(pubPort);
    param.nParam1 = static_cast<unsigned>(ctrlPort);
    param.nParam2 = 1;
    return param;
}

// A UDP socket bound to address:0 with a receive time-out.
class TestUdpSocket
{
public:
    explicit TestUdpSocket(const char* address = "127.0.0.1", int timeoutMs = 2000)
    {
        // Binding address:0 lets the system choose the port, which Port reads back with
        // getsockname.
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &addr.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // Splits milliseconds into seconds and microseconds: 2000 gives {2, 0} and 1500 gives {1,
        // 500000}.
        timeval tv = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~TestUdpSocket() { ::close(m_fd); }

    unsigned short Port() const
    {
        sockaddr_in addr = {};
        socklen_t len = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        return ntohs(addr.sin_port);
    }

    // The datagram, or an empty optional-like flag through ok.
    std::string Receive(bool& ok, sockaddr_in* from = nullptr)
    {
        char buffer[4096];
        sockaddr_in sender = {};
        socklen_t len = sizeof sender;
        // Blocks until a datagram arrives or the time-out passes, and returns -1 on time-out. A
        // datagram longer than 4096 bytes is truncated to the buffer.
        const ssize_t n = ::recvfrom(m_fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &len);
        ok = n >= 0;
        if (from)
            *from = sender;
        return ok ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    }

    void SendTo(const std::string& data, const sockaddr_in& to)
    {
        ::sendto(m_fd, data.data(), data.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int m_fd = -1;
};
