#pragma once

#include "ZorNetHandle.h"

#include "krt/krt_socket.h"
#include "krt/krt_thread.h"

#include <cstdint>
#include <vector>

namespace ZorNet {

// Raw datagrams with one server over one socket, and a heartbeat carrying this
// client's identity every 200 ms.
class CZorNetUDP : public CZorNetHandle
{
public:
    static constexpr int kHeartbeatSize = 72;
    static constexpr int kHeartbeatType = 7;
    static constexpr std::int64_t kHeartbeatPeriodMs = 200;

    CZorNetUDP() = default;
    ~CZorNetUDP() override;

    int Start() override;
    int Stop() override;
    int Configure(const ZOR_NET_PARAM& param) override;

    // The 72-byte heartbeat for an identity: int32 7 (little-endian), the
    // identity NUL-padded to 64 bytes, four zero bytes.
    static void BuildHeartbeat(const char* clientId, unsigned char out[kHeartbeatSize]);

protected:
    bool DrainsSendPool() const override { return true; }

private:
    static unsigned int HeartbeatThread(void* arg);
    static unsigned int ReceiveThread(void* arg);
    static unsigned int SendThread(void* arg);

    void HeartbeatCheck();
    bool IsFromServer(const KRT_SOCKADDR& sender) const;
    int StartThreads(std::vector<KRT_THREAD>& list, unsigned int count, KRT_THREAD_PROC body, int failure);
    static void WaitAll(std::vector<KRT_THREAD>& list);

    std::int64_t m_heartbeatPeriod = 0;
    KRT_THREAD m_heartbeatThread = nullptr;
    std::vector<KRT_THREAD> m_receiveThreads;
    std::vector<KRT_THREAD> m_dispatchThreads;
    std::vector<KRT_THREAD> m_sendThreads;
    KRT_SOCKET m_socket = KRT_INVALID_SOCKET;
    KRT_SOCKADDR m_serverAddr = {};
    std::int32_t m_serverPort = 0;
    unsigned int m_sendThreadCount = 0;
    unsigned int m_receiveThreadCount = 0;
    unsigned int m_dispatchThreadCount = 0;
    std::int64_t m_lastHeartbeatUs = 0;
};

} // namespace ZorNet
