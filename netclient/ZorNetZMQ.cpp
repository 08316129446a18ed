/*
 * Connects to a unit-protocol server through a client-mode core that owns the control and
 * subscriber sockets. The core calls CoreCallback with each payload, which copies it into the
 * receive pool, and delivery workers hand the messages on to the callback. Nothing drains the send
 * pool. Start builds a new context on each call, and Stop joins the workers before it closes the
 * core's sockets.
 */
#include "ZorNetZMQ.h"

#include "ResultCodes.h"

#include "krt/krt.h"

namespace ZorNet {

namespace {
constexpr unsigned int kMaxWorkers = 10;

std::string Endpoint(const char* address, unsigned int port)
{
    return "tcp://" + std::string(address) + ":" + std::to_string(port);
}
} // namespace

CZorNetZMQ::~CZorNetZMQ()
{
    // The core's sockets must be closed before the context goes.
    m_core.Fini();
}

// The published-data port comes from nPort and the control port from nParam1; nParam2 is the
// worker count, from 1 to 10.
int CZorNetZMQ::Configure(const ZOR_NET_PARAM& param)
{
    StoreServerIP(param.szServerIP);
    m_pubPort = param.nPort;
    m_ctrlPort = param.nParam1;
    if (!param.pfnRecvCallback)
        return kZmqNoCallback;
    m_callback = param.pfnRecvCallback;
    StoreClientId(param.szClientID);
    if (param.nParam2 == 0)
        return kZmqNoWorkers;
    if (param.nParam2 > kMaxWorkers)
        return kZmqTooManyWorkers;
    m_workerCount = param.nParam2;
    m_userData = param.pUserData;
    m_mode = param.nMode;
    return 0;
}

// The endpoints are built from the address and ports stored by Configure, so Configure must come
// first.
int CZorNetZMQ::Start()
{
    const std::string pubEndpoint = Endpoint(m_serverIP, m_pubPort);
    const std::string ctrlEndpoint = Endpoint(m_serverIP, m_ctrlPort);
    m_core.Fini(); // sockets of an earlier start must not outlive their context
    m_context.reset();
    try {
        m_context = std::make_unique<zmq::context_t>(1);
    } catch (const zmq::error_t&) {
        return kFailed;
    }
    m_core.SetContext(m_context.get());
    m_core.SetCtrlEndpoint(ctrlEndpoint);
    m_core.SetIdentity(m_clientId);
    m_core.SetPubEndpoint(pubEndpoint);
    m_core.SetCallback(&CZorNetZMQ::CoreCallback, this);
    m_core.SetMode(CZmqSub::ModeClient);
    ClearStopRequest();
    if (m_core.Init() != 0)
        return kFailed;
    // Workers left from a start that was not stopped make this start fail after the core is
    // already running.
    if (!m_workers.empty())
        return kFailed;
    for (unsigned int i = 0; i < m_workerCount; ++i) {
        KRT_THREAD worker = KRT_Thread_Create(&CZorNetHandle::DeliveryWorker, this);
        if (!worker)
            return kZmqWorkerThreadFailed;
        m_workers.push_back(worker);
    }
    return 0;
}

// The context stays alive after Stop and is replaced at the next Start or released with the
// handle.
int CZorNetZMQ::Stop()
{
    for (KRT_THREAD worker : m_workers)
        KRT_Thread_Wait(worker);
    m_workers.clear();
    m_core.Fini();
    return 0;
}

void CZorNetZMQ::CoreCallback(const char* data, int length, void* handle)
{
    auto* self = static_cast<CZorNetZMQ*>(handle);
    // Empty payloads are dropped, and so is any payload that arrives when no callback is set.
    if (!self || !self->m_callback || length <= 0)
        return;
    // A message holds at most 2048 bytes: a longer payload is dropped, never cut.
    if (length > CNetMsg::kPayloadCapacity)
        return;
    NetMsgPool::MsgPtr msg;
    self->m_recvPool.AllocMsg(msg);
    msg->SetLength(length);
    msg->SetData(data);
}

} // namespace ZorNet
