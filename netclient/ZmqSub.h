#pragma once

#include "UnitConnection.h"

#include <zmq.hpp>

#include <cstdint>
#include <string>

namespace ZorNet {

// The unit protocol with one server over a SUB socket and a control socket.
// Client mode (1): DEALER under the core's identity, registration, keep-alive,
// liveness of five polls (the offline notice every five silent seconds, also while the
// server is down or never answered), recovery after a server restart. Server mode (2): ROUTER
// bound to the control endpoint, answering its peers and counting them.
//
// The library's face of the unit connection core the client shares; it logs nothing.
class CZmqSub
{
public:
    enum Mode { ModeClient = 1, ModeServer = 2 };

    // third: the user value, or the peer's identity text (char[128]) for requests in server mode
    using Callback = void (*)(const char* data, int length, void* third);

    static constexpr int kPollTimeoutMs = 1000;
    static constexpr int kLiveness = 5;
    static constexpr std::uint64_t kKeepAliveMs = 1000;

    CZmqSub();
    ~CZmqSub();
    CZmqSub(const CZmqSub&) = delete;
    CZmqSub& operator=(const CZmqSub&) = delete;

    void SetContext(zmq::context_t* context) { m_core.SetContext(context); }
    void SetCtrlEndpoint(const std::string& endpoint) { m_core.SetCtrlEndpoint(endpoint); }
    void SetPubEndpoint(const std::string& endpoint) { m_core.SetPubEndpoint(endpoint); }
    void SetIdentity(const std::string& identity) { m_core.SetIdentity(identity); }
    void SetCallback(Callback callback, void* userData)
    {
        m_callback = callback;
        m_core.SetUserData(userData);
    }
    void SetMode(int mode) { m_core.SetMode(mode); }
    void SetTimings(const UnitCore::UnitTimings& timings) { m_core.SetTimings(timings); }

    const std::string& GetCtrlEndpoint() const { return m_core.GetCtrlEndpoint(); }
    const std::string& GetPubEndpoint() const { return m_core.GetPubEndpoint(); }
    bool IsOnline() const { return m_core.IsOnline(); }

    int Init();
    void Fini();

    // Server mode: how many registrations of a peer are counted.
    int GetPeerCount(const std::string& identity) { return m_core.GetPeerCount(identity); }

private:
    Callback m_callback = nullptr;
    UnitCore::CUnitConnection m_core;
};

} // namespace ZorNet
