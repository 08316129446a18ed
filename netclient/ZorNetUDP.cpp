/*
 * Talks raw datagrams with one server over a single socket, using four kinds of threads that all
 * loop until the shared stop request is set. Receive threads put each datagram from the server
 * into the receive pool, and delivery workers hand those messages to the callback. Send threads
 * empty the send pool towards the server, and one heartbeat thread queues the identity record.
 * Configure must succeed before Start, and Stop joins every thread and closes the socket.
 */
#include "ZorNetUDP.h"

#include "ResultCodes.h"

#include "krt/krt.h"

#include <chrono>
#include <cstring>

namespace ZorNet {

namespace {

// Each of the three thread counts given to Configure must lie between 1 and this value.
constexpr unsigned int kMaxThreads = 10;
// The receive time-out bounds how long a stop waits for a receive thread.
constexpr unsigned int kReceiveTimeoutMs = 500;
constexpr unsigned int kSendTimeoutMs = 1000;

// Uses the steady clock, so heartbeat spacing does not jump when the wall clock is set.
std::int64_t MonotonicMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

CZorNetUDP::~CZorNetUDP()
{
    if (m_socket != KRT_INVALID_SOCKET)
        KRT_CloseSocket(m_socket, 0);
}

// Fields are stored as each check passes, so a call that returns an error still keeps the address,
// callback and identity set before that check.
int CZorNetUDP::Configure(const ZOR_NET_PARAM& param)
{
    KRT_SOCKADDR addr = {};
    // Only the low 16 bits of the port are used for the socket address.
    if (KRT_MakeAddrByString(KRT_AF_INET, param.szServerIP, static_cast<unsigned short>(param.nPort & 0xFFFF),
                             &addr) != 0)
        return kUdpBadAddress;
    m_serverAddr = addr;
    StoreServerIP(param.szServerIP);
    m_serverPort = static_cast<std::int32_t>(param.nPort);
    if (!param.pfnRecvCallback)
        return kUdpNoCallback;
    m_callback = param.pfnRecvCallback;
    StoreClientId(param.szClientID);
    m_userData = param.pUserData;
    // The three parameters are the send, receive and delivery thread counts, checked in that
    // order; the first bad one decides the error code.
    if (param.nParam1 == 0)
        return kUdpNoSendThreads;
    if (param.nParam1 > kMaxThreads)
        return kUdpTooManySendThreads;
    if (param.nParam2 == 0)
        return kUdpNoReceiveThreads;
    if (param.nParam2 > kMaxThreads)
        return kUdpTooManyReceiveThreads;
    if (param.nParam3 == 0)
        return kUdpNoDispatchThreads;
    if (param.nParam3 > kMaxThreads)
        return kUdpTooManyDispatchThreads;
    m_mode = param.nMode;
    m_sendThreadCount = param.nParam1;
    m_receiveThreadCount = param.nParam2;
    m_dispatchThreadCount = param.nParam3;
    return 0;
}

int CZorNetUDP::Start()
{
    KRT_InitEx();
    if (m_socket != KRT_INVALID_SOCKET)
        return kFailed;
    m_socket = KRT_CreateSocket(KRT_AF_INET, KRT_SOCK_DGRAM, 0);
    if (m_socket == KRT_INVALID_SOCKET)
        return kUdpSocketFailed;
    // A socket that cannot take its time-outs is closed, so the next Start begins from no socket.
    if (KRT_SetTimeOut(m_socket, kReceiveTimeoutMs, kSendTimeoutMs) != 0) {
        KRT_CloseSocket(m_socket, 0);
        m_socket = KRT_INVALID_SOCKET;
        return kUdpSocketFailed;
    }
    ClearStopRequest();

    // The heartbeat thread is started before the others, so even a receive or send thread that
    // fails to start leaves it running until Stop.
    if (m_heartbeatThread)
        return kFailed;
    m_heartbeatPeriod = kHeartbeatPeriodMs;
    m_heartbeatThread = KRT_Thread_Create(&CZorNetUDP::HeartbeatThread, this);
    if (!m_heartbeatThread)
        return kUdpHeartbeatThreadFailed;

    // Stops at the first group that fails; threads already made stay in their lists, so Stop can
    // still join them.
    int result = StartThreads(m_dispatchThreads, m_dispatchThreadCount, &CZorNetHandle::DeliveryWorker,
                              kUdpDispatchThreadFailed);
    if (result == 0)
        result = StartThreads(m_receiveThreads, m_receiveThreadCount, &CZorNetUDP::ReceiveThread,
                              kUdpReceiveThreadFailed);
    if (result == 0)
        result = StartThreads(m_sendThreads, m_sendThreadCount, &CZorNetUDP::SendThread, kUdpSendThreadFailed);
    return result;
}

int CZorNetUDP::StartThreads(std::vector<KRT_THREAD>& list, unsigned int count, KRT_THREAD_PROC body,
                             int failure)
{
    // A list that still holds threads belongs to a start that has not been stopped.
    if (!list.empty())
        return kFailed;
    for (unsigned int i = 0; i < count; ++i) {
        KRT_THREAD thread = KRT_Thread_Create(body, this);
        if (!thread)
            return failure;
        list.push_back(thread);
    }
    return 0;
}

void CZorNetUDP::WaitAll(std::vector<KRT_THREAD>& list)
{
    for (KRT_THREAD thread : list)
        KRT_Thread_Wait(thread);
    list.clear();
}

// Each thread exits only once the stop request is set, so the request must be set before these
// joins can return.
int CZorNetUDP::Stop()
{
    WaitAll(m_dispatchThreads);
    WaitAll(m_receiveThreads);
    WaitAll(m_sendThreads);
    if (m_heartbeatThread) {
        KRT_Thread_Wait(m_heartbeatThread);
        m_heartbeatThread = nullptr;
    }
    if (m_socket != KRT_INVALID_SOCKET) {
        KRT_CloseSocket(m_socket, 0);
        m_socket = KRT_INVALID_SOCKET;
    }
    // The configuration (counts, user value) is kept, so that Restart starts
    // the same threads again.
    return 0;
}

void CZorNetUDP::BuildHeartbeat(const char* clientId, unsigned char out[kHeartbeatSize])
{
    std::memset(out, 0, kHeartbeatSize);
    out[0] = kHeartbeatType; // little-endian 7
    // At most 63 bytes are copied, so the 64-byte identity field at bytes 4 to 67 always keeps a
    // NUL; bytes 68 to 71 stay zero from the memset.
    std::size_t length = strnlen(clientId, 63);
    std::memcpy(out + 4, clientId, length);
}

void CZorNetUDP::HeartbeatCheck()
{
    unsigned char record[kHeartbeatSize];
    BuildHeartbeat(m_clientId, record);
    const std::int64_t now = MonotonicMicroseconds();
    // A zero time sends at the first check; afterwards the 200 ms period becomes 200000 µs, so a
    // record goes once more than that has passed.
    if (m_lastHeartbeatUs == 0 || now - m_lastHeartbeatUs > m_heartbeatPeriod * 1000) {
        m_lastHeartbeatUs = now;
        Send(record, kHeartbeatSize, kHeartbeatType);
    }
}

bool CZorNetUDP::IsFromServer(const KRT_SOCKADDR& sender) const
{
    // family, port and IPv4 address
    return std::memcmp(sender.data, m_serverAddr.data, 8) == 0;
}

unsigned int CZorNetUDP::HeartbeatThread(void* arg)
{
    auto* self = static_cast<CZorNetUDP*>(arg);
    while (!self->StopRequested()) {
        self->HeartbeatCheck();
        // With this 10 ms sleep, a heartbeat goes out at most about 10 ms after it falls due.
        KRT_Sleep(10);
    }
    return 0;
}

unsigned int CZorNetUDP::ReceiveThread(void* arg)
{
    auto* self = static_cast<CZorNetUDP*>(arg);
    // One byte more than a message holds: a longer datagram shows as longer and is
    // dropped instead of being delivered cut.
    char datagram[CNetMsg::kPayloadCapacity + 1];
    while (!self->StopRequested()) {
        // A waiting receiver holds its message, as the pool's figures show.
        NetMsgPool::MsgPtr msg;
        self->m_recvPool.AllocMsg(msg);
        KRT_SOCKADDR sender = {};
        const int received = KRT_RecvFrom(self->m_socket, datagram, sizeof datagram, &sender);
        if (received < 0) {
            KRT_Sleep(10);
            continue; // the empty message is queued and skipped
        }
        // A datagram of kPayloadCapacity + 1 bytes fills the buffer and is dropped here, as is
        // anything sent by a peer other than the server.
        if (received > CNetMsg::kPayloadCapacity || !self->IsFromServer(sender))
            continue;
        msg->SetLength(received);
        if (received > 0)
            msg->SetData(datagram);
        msg->SetPeer(sender);
    }
    return 0;
}

unsigned int CZorNetUDP::SendThread(void* arg)
{
    auto* self = static_cast<CZorNetUDP*>(arg);
    while (!self->StopRequested()) {
        NetMsgPool::MsgPtr msg;
        // A message without a deliverable payload is not sent; the thread sleeps as if the pool
        // were empty.
        if (self->m_sendPool.FetchMsg(msg) && msg->HasDeliverablePayload())
            KRT_SendTo(self->m_socket, msg->GetData(), msg->GetLength(), &self->m_serverAddr);
        else
            KRT_Sleep(10);
    }
    return 0;
}

} // namespace ZorNet
