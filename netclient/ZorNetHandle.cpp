/*
 * Gives both transports their shared machinery: a receive pool and a send pool of CNetMsg, each
 * built with kPoolMessages and a grow threshold of 1 and capped at kPoolMemLimitMiB. Send
 * allocates from the send pool, and the message is queued when its pointer goes out of scope.
 * DeliveryWorker fetches from the receive pool and passes each deliverable payload to the
 * callback. Restart and the exported functions rely on RequestStop being called before Stop.
 */
#include "ZorNetHandle.h"

#include "krt/krt.h"

namespace ZorNet {

CZorNetHandle::CZorNetHandle()
    : m_recvPool(kPoolMessages, 1)
    , m_sendPool(kPoolMessages, 1)
{
    m_recvPool.SetMemLimit(kPoolMemLimitMiB);
    m_sendPool.SetMemLimit(kPoolMemLimitMiB);
}

CZorNetHandle::~CZorNetHandle() = default;

int CZorNetHandle::Restart()
{
    // Stop waits for the threads, which end only on the request.
    RequestStop();
    // Stop's result is ignored here; only Start's result reaches the caller.
    Stop();
    return Start();
}

int CZorNetHandle::GetMsgInfo(int info[2])
{
    NetMsgPool::Info poolInfo;
    m_recvPool.GetInfo(poolInfo);
    info[0] = poolInfo.count;
    // Messages not free are those queued or still held: for example, count 64 and free 60 gives 4.
    info[1] = poolInfo.count - poolInfo.free;
    return 0;
}

int CZorNetHandle::Send(const void* data, int length, int type)
{
    // A send is accepted only when mode bit 2 is set and DrainsSendPool holds; otherwise the
    // result is -1.
    if ((m_mode.load() & 2) == 0 || !DrainsSendPool())
        return -1;
    if (length < 0 || length > CNetMsg::kPayloadCapacity)
        return -1;
    NetMsgPool::MsgPtr msg;
    m_sendPool.AllocMsg(msg);
    // SetData copies the stored length's bytes, so the length has to be set first.
    msg->SetLength(length);
    msg->SetData(data);
    msg->SetType(type);
    return 0; // releasing msg queues it
}

void CZorNetHandle::StoreClientId(const char* clientId)
{
    if (clientId[0] == '\0') {
        KRT_UUID uuid;
        KRT_GetUUID(&uuid);
        KRT_StringFromUUID(&uuid, m_clientId, sizeof m_clientId);
    } else {
        KRT_Strncpy(m_clientId, clientId, sizeof m_clientId);
    }
    // Terminates the string even when the copy filled the whole buffer.
    m_clientId[sizeof m_clientId - 1] = '\0';
}

void CZorNetHandle::StoreServerIP(const char* serverIP)
{
    KRT_Strncpy(m_serverIP, serverIP, sizeof m_serverIP);
}

unsigned int CZorNetHandle::DeliveryWorker(void* arg)
{
    auto* self = static_cast<CZorNetHandle*>(arg);
    while (!self->StopRequested()) {
        NetMsgPool::MsgPtr msg;
        // Each fetched message goes back to the free messages when msg leaves scope at the end of
        // the iteration.
        if (self->m_recvPool.FetchMsg(msg) && msg->HasDeliverablePayload()) {
            // A handler that throws loses its message, not the deliveries after it.
            if (self->m_callback)
                KRT_RunEntry("a message handler of zor_net_client",
                             [&] { self->m_callback(msg->GetData(), msg->GetLength(), 0, self->m_userData); });
        } else {
            // An empty queue or a payload that cannot be delivered leads to a 10 ms pause before
            // the next poll.
            KRT_Sleep(10);
        }
    }
    return 0;
}

} // namespace ZorNet
