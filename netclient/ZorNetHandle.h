#pragma once

#include "NetMsg.h"
#include "QueuePool.h"
#include "ZorNetClient.h"

#include <atomic>

namespace ZorNet {

using NetMsgPool = QueuePool<CNetMsg, 1, 1, 1, 2084>;

// What every handle shares: the stop request, the receive and send pools, the
// caller's callback and identity, and the delivery worker.
class CZorNetHandle
{
public:
    static constexpr int kPoolMessages = 1024;
    static constexpr int kPoolMemLimitMiB = 100;

    CZorNetHandle();
    virtual ~CZorNetHandle();
    CZorNetHandle(const CZorNetHandle&) = delete;
    CZorNetHandle& operator=(const CZorNetHandle&) = delete;

    virtual int Start() = 0;
    virtual int Restart();
    virtual int Stop() = 0;
    virtual int Configure(const ZOR_NET_PARAM& param) = 0;
    virtual int GetMsgInfo(int info[2]);
    virtual int Send(const void* data, int length, int type);

    void RequestStop() { m_stopRequest.store(1); }
    bool StopRequested() const { return m_stopRequest.load() != 0; }

    const char* GetClientId() const { return m_clientId; }
    NetMsgPool& ReceivePool() { return m_recvPool; }
    NetMsgPool& SendPool() { return m_sendPool; }

protected:
    // Whether some thread of this transport drains the send pool; sends into
    // a pool that nothing empties are refused rather than silently dropped.
    virtual bool DrainsSendPool() const = 0;

    void ClearStopRequest() { m_stopRequest.store(0); }
    // Copies szClientID, or makes a UUID text when it is empty.
    void StoreClientId(const char* clientId);
    void StoreServerIP(const char* serverIP);

    // Thread body: hands received messages to the callback until the stop request.
    static unsigned int DeliveryWorker(void* handle);

    std::atomic<int> m_stopRequest{0};
    NetMsgPool m_recvPool;
    NetMsgPool m_sendPool;
    char m_serverIP[32] = {};
    ZOR_NET_RECV_CALLBACK m_callback = nullptr;
    void* m_userData = nullptr;
    char m_clientId[64] = {};
    std::atomic<int> m_mode{0};
};

} // namespace ZorNet
