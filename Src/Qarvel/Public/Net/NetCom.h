#pragma once
// TCP client to the task platform server: one connection per request, frames sent
// whole, whatever the server sends back is read and dropped. It logs no failure of a
// request: Connect and Send say why they failed (Failure), and the sender writes the
// request's one line.

#include "krt/krt.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

class CNetCom
{
public:
    static constexpr unsigned kConnectTimeoutMs = 3000;
    static constexpr unsigned kSendTimeoutMs = 5000;
    static constexpr std::size_t kRecvBufferSize = 0x28000;

    CNetCom();
    ~CNetCom();
    CNetCom(const CNetCom&) = delete;
    CNetCom& operator=(const CNetCom&) = delete;

    bool Connect(const char* address, int port);
    bool Send(const char* data, unsigned length);
    bool Close();
    // Why the last Connect or Send failed; empty after a success.
    const std::string& Failure() const { return m_failure; }

    // Frames the receive thread has taken off the stream (replies have no consumer).
    unsigned DroppedFrames() const { return m_droppedFrames.load(); }

private:
    static unsigned RecvThread(void* arg);
    void WaitRecv();
    // Sleeps, but returns at once when the connection is closed.
    void Pause(unsigned ms);

    std::atomic<int> m_socket{KRT_INVALID_SOCKET};
    std::atomic<bool> m_bConnected{false};
    KRT_THREAD m_recvThread = nullptr;
    KRT_Mutex m_sendLock;
    std::unique_ptr<char[]> m_recvBuffer;
    std::size_t m_recvFill = 0;
    std::atomic<unsigned> m_droppedFrames{0};
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
    std::string m_failure;   // the caller's thread only
};
