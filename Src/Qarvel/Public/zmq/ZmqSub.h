#pragma once
// One unit connection to one server: a SUB socket for what the server publishes and a
// control socket (DEALER in client mode, ROUTER in server mode) for registration,
// requests and replies.
//
// The connection itself (threads, registration, liveness, rebuild, recovery after a
// server restart) is the unit connection core the message library shares; this class
// is the client's face of it and writes the client's log.
//
// Both sockets belong to the receive thread: it polls, receives, sends and rebuilds
// them. Other threads hand their sends over and wait, bounded, for the outcome: a request
// goes only over a connection the server has answered, and waits for that answer at most
// `sendWaitMs` after its press or after the registration then in flight, whichever comes
// first. Every refusal is logged (WARN) with its reason.
// Published data is queued (bounded: the oldest goes first, and the drop is logged) and
// delivered by the worker thread; control data is delivered by the receive thread.

#include "UnitConnection.h"

#include <zmq.hpp>

#include <functional>
#include <string>

using ZmqRecvCallback = std::function<void(const char* text, int length, void* user)>;

// Time rules and bounds of a connection; tests shorten them.
using ZmqSubTimings = UnitCore::UnitTimings;

class CZmqSub
{
public:
    enum { ModeClient = 1, ModeServer = 2 };

    CZmqSub();
    ~CZmqSub();
    CZmqSub(const CZmqSub&) = delete;
    CZmqSub& operator=(const CZmqSub&) = delete;

    void SetContext(zmq::context_t* context) { m_core.SetContext(context); }
    void SetCtrlAddr(const std::string& endpoint) { m_core.SetCtrlEndpoint(endpoint); }
    void SetSubAddr(const std::string& endpoint) { m_core.SetPubEndpoint(endpoint); }
    void SetIdentity(const std::string& identity) { m_core.SetIdentity(identity); }
    void SetCallback(ZmqRecvCallback callback) { m_callback = std::move(callback); }
    void SetUserData(void* user) { m_core.SetUserData(user); }
    void SetMode(int mode) { m_core.SetMode(mode); }
    void SetTimings(const ZmqSubTimings& timings) { m_core.SetTimings(timings); }
    std::string GetCtrlAddr() const { return m_core.GetCtrlEndpoint(); }
    std::string GetSubAddr() const { return m_core.GetPubEndpoint(); }
    bool IsOnline() const { return m_core.IsOnline(); }

    int Init();
    // why: what the refusals of the requests still under way name as the cause.
    void Fini(const std::string& why = std::string());

    // 0 when the control socket took the message; -1 when stopped, too long, refused (a
    // request over a connection not answered in time), or when the receive thread did not
    // get to it in time. identity: server mode only.
    int SendCtrlMsg(const char* text, unsigned type, const std::string* identity);

private:
    ZmqRecvCallback m_callback;
    UnitCore::CUnitConnection m_core;
};
