#pragma once

#include "ZmqSub.h"
#include "ZorNetHandle.h"

#include "krt/krt_thread.h"

#include <zmq.hpp>

#include <memory>
#include <string>
#include <vector>

namespace ZorNet {

// Receives from one unit-protocol server through a client-mode core and hands
// control data, published data and offline notices to the callback.
class CZorNetZMQ : public CZorNetHandle
{
public:
    CZorNetZMQ() = default;
    ~CZorNetZMQ() override;

    int Start() override;
    int Stop() override;
    int Configure(const ZOR_NET_PARAM& param) override;

    const std::string& GetPubEndpoint() const { return m_core.GetPubEndpoint(); }
    const std::string& GetCtrlEndpoint() const { return m_core.GetCtrlEndpoint(); }

    // Copies one payload from the core into the receive pool.
    static void CoreCallback(const char* data, int length, void* handle);

protected:
    bool DrainsSendPool() const override { return false; }

private:
    std::vector<KRT_THREAD> m_workers;
    CZmqSub m_core;
    std::unique_ptr<zmq::context_t> m_context;
    unsigned int m_pubPort = 0;
    unsigned int m_ctrlPort = 0;
    unsigned int m_workerCount = 0;
};

} // namespace ZorNet
