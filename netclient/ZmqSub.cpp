#include "ZmqSub.h"

#include "UnitFrame.h"
#include "ZmqMsg.h"

#include "base/Log.h"
#include "krt/krt.h"

#include <cstring>
#include <new>

namespace ZorNet {

CZmqSub::CZmqSub() = default;

CZmqSub::~CZmqSub()
{
    Fini();
}

int CZmqSub::Init()
{
    if (!m_context || m_mode == 0)
        return -1;
    m_stop = 0;
    if (InitCtrlSocket() != 0)
        return -1;
    InitMsgSocket();
    if (KRT_SemCreate(&m_sem, 0) != 0) {
        m_sem = nullptr;
        return -1;
    }
    m_loopThread = KRT_Thread_Create(&CZmqSub::LoopThread, this);
    if (!m_loopThread)
        return -1;
    m_deliveryThread = KRT_Thread_Create(&CZmqSub::DeliveryThread, this);
    if (!m_deliveryThread)
        return -1;
    return 0;
}

void CZmqSub::Fini()
{
    m_stop = 1;
    if (m_loopThread) {
        KRT_Thread_Wait(m_loopThread);
        m_loopThread = nullptr;
    }
    if (m_deliveryThread) {
        KRT_Thread_Wait(m_deliveryThread);
        m_deliveryThread = nullptr;
    }
    if (m_sem) {
        KRT_SemDestroy(m_sem);
        m_sem = nullptr;
    }
    CloseSockets();
}

void CZmqSub::CloseSockets()
{
    KRT_Guard guard(m_sendLock);
    try {
        if (m_ctrlSocket)
            m_ctrlSocket->close();
    } catch (const zmq::error_t&) {
    }
    m_ctrlSocket.reset();
    try {
        if (m_subSocket)
            m_subSocket->close();
    } catch (const zmq::error_t&) {
    }
    m_subSocket.reset();
}

int CZmqSub::InitCtrlSocket()
{
    if (m_mode == ModeClient) {
        if (m_identity.empty())
            return -1;
        try {
            auto socket = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::dealer);
            socket->set(zmq::sockopt::routing_id, zmq::buffer(m_identity));
            socket->set(zmq::sockopt::linger, 0);
            KRT_Guard guard(m_sendLock);
            m_ctrlSocket = std::move(socket);
        } catch (const zmq::error_t&) {
            return -1;
        }
        try {
            m_ctrlSocket->connect(m_ctrlEndpoint);
        } catch (const zmq::error_t& e) {
            // no registration now; the liveness count rebuilds the connection
            QLOG_WARN("Qarvel", "connect %s error[%d]: %s", m_ctrlEndpoint.c_str(), e.num(), e.what());
            return 0;
        }
        const std::string registration = UnitFrame::FormatUnitStart(m_identity);
        if (SendCtrlMsg(registration.c_str(), UnitFrame::TypeRegister, std::string(), 0) != 0)
            return -1;
        return 0;
    }
    if (m_mode == ModeServer) {
        try {
            auto socket = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::router);
            socket->set(zmq::sockopt::linger, 0);
            try {
                socket->bind(m_ctrlEndpoint);
            } catch (const zmq::error_t& e) {
                QLOG_WARN("Qarvel", "bind %s error[%d]: %s", m_ctrlEndpoint.c_str(), e.num(), e.what());
            }
            KRT_Guard guard(m_sendLock);
            m_ctrlSocket = std::move(socket);
        } catch (const zmq::error_t&) {
            return -1;
        }
        return 0;
    }
    return -1;
}

void CZmqSub::InitMsgSocket()
{
    try {
        m_subSocket = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::sub);
        m_subSocket->set(zmq::sockopt::linger, 0);
        m_subSocket->set(zmq::sockopt::subscribe, "");
        m_subSocket->connect(m_pubEndpoint);
    } catch (const zmq::error_t& e) {
        QLOG_WARN("Qarvel", "subscribe %s error[%d]: %s", m_pubEndpoint.c_str(), e.num(), e.what());
    }
}

int CZmqSub::Poll()
{
    zmq::pollitem_t items[2] = {};
    int count = 0;
    int subIndex = -1;
    int ctrlIndex = -1;
    if (m_subSocket) {
        items[count] = {m_subSocket->handle(), 0, ZMQ_POLLIN, 0};
        subIndex = count++;
    }
    if (m_ctrlSocket) {
        items[count] = {m_ctrlSocket->handle(), 0, ZMQ_POLLIN, 0};
        ctrlIndex = count++;
    }
    if (count == 0) {
        KRT_Sleep(kPollTimeoutMs);
        return 0;
    }
    try {
        zmq::poll(items, static_cast<std::size_t>(count), std::chrono::milliseconds(kPollTimeoutMs));
    } catch (const zmq::error_t&) {
        return 0;
    }
    int ready = 0;
    if (subIndex >= 0 && (items[subIndex].revents & ZMQ_POLLIN))
        ready |= 1;
    if (ctrlIndex >= 0 && (items[ctrlIndex].revents & ZMQ_POLLIN))
        ready |= 2;
    return ready;
}

void CZmqSub::QueuePublished(const CZmqMsg& msg)
{
    // The payload is bounded by the received body (CZmqMsg drops the rest);
    // an empty one carries nothing to deliver.
    const int length = msg.GetUsrMsgLen();
    if (length <= 0)
        return;
    char* copy = new (std::nothrow) char[static_cast<std::size_t>(length)];
    if (!copy)
        return;
    std::memcpy(copy, msg.GetUsrMsg(), static_cast<std::size_t>(length));
    PushMsg(std::unique_ptr<char[]>(copy), static_cast<std::size_t>(length));
}

void CZmqSub::LoopRecvReq()
{
    CZmqMsg subMsg;
    CZmqMsg ctrlMsg;
    subMsg.CreateDefault();
    ctrlMsg.CreateDefault();
    int liveness = kLiveness;
    std::uint64_t nextKeepAlive = KRT_GetTimeTick() + kKeepAliveMs;
    while (m_stop != 1) {
        const int ready = Poll();
        if (ready & 1) {
            subMsg.Recv(*m_subSocket);
            switch (subMsg.GetType()) {
            case UnitFrame::TypeControl:
            case UnitFrame::TypeKeepAlive:
                liveness = kLiveness;
                break;
            case UnitFrame::TypePublished:
                QueuePublished(subMsg);
                liveness = kLiveness;
                break;
            default:
                break;
            }
        } else if (ready & 2) {
            ctrlMsg.Recv(*m_ctrlSocket);
            switch (ctrlMsg.GetType()) {
            case UnitFrame::TypeControl:
                if (m_callback)
                    m_callback(ctrlMsg.GetUsrMsg(), ctrlMsg.GetUsrMsgLen(), m_userData);
                liveness = kLiveness;
                break;
            case UnitFrame::TypeOffline:
                ProcOffline();
                liveness = kLiveness;
                break;
            case UnitFrame::TypeKeepAlive:
            case UnitFrame::TypeAck:
                liveness = kLiveness;
                break;
            default:
                break;
            }
        } else if (--liveness <= 0) {
            ProcOffline();
            liveness = kLiveness;
        }
        const std::uint64_t now = KRT_GetTimeTick();
        if (now > nextKeepAlive) {
            nextKeepAlive = now + kKeepAliveMs;
            SendCtrlMsg("HB", UnitFrame::TypeKeepAlive, std::string(), 2);
        }
    }
    subMsg.Destroy();
    ctrlMsg.Destroy();
}

void CZmqSub::ProcOffline()
{
    const std::string notice = UnitFrame::FormatUnitOffline(m_ctrlEndpoint);
    CloseSockets();
    if (m_callback)
        m_callback(notice.c_str(), static_cast<int>(notice.size()), m_userData);
    InitCtrlSocket();
    InitMsgSocket();
}

void CZmqSub::LoopRecvRep()
{
    CZmqMsg subMsg;
    CZmqMsg ctrlMsg;
    subMsg.CreateDefault();
    ctrlMsg.Create(static_cast<int>(UnitFrame::kBodyCapacity), 1);
    while (m_stop != 1) {
        const int ready = Poll();
        if (ready & 1) {
            subMsg.Recv(*m_subSocket);
            if (subMsg.GetType() == UnitFrame::TypePublished)
                QueuePublished(subMsg);
        } else if (ready & 2) {
            ctrlMsg.Recv(*m_ctrlSocket);
            const std::string peer = ctrlMsg.GetIdentity();
            switch (ctrlMsg.GetType()) {
            case UnitFrame::TypeRegister: {
                const std::string answer = UnitFrame::FormatUnitStart(m_ctrlEndpoint);
                SendCtrlMsg(answer.c_str(), UnitFrame::TypeControl, peer, 0);
                AddPeer(peer);
                break;
            }
            case UnitFrame::TypeOffline:
                RemovePeer(peer);
                break;
            case UnitFrame::TypeKeepAlive:
                SendCtrlMsg("", UnitFrame::TypeKeepAlive, peer, 0);
                break;
            case UnitFrame::TypeRequest: {
                char peerText[128] = {};
                std::memcpy(peerText, peer.data(), peer.size()); // at most 36 bytes
                if (m_callback)
                    m_callback(ctrlMsg.GetUsrMsg(), ctrlMsg.GetUsrMsgLen(), peerText);
                break;
            }
            case UnitFrame::TypeAck:
                SendCtrlMsg("", UnitFrame::TypeAck, peer, 0);
                break;
            default:
                break;
            }
        }
    }
    // A stopping server tells its peers.
    NotifyPeersOffline();
    subMsg.Destroy();
    ctrlMsg.Destroy();
}

int CZmqSub::SendCtrlMsg(const char* text, std::uint8_t type, const std::string& peer, int length)
{
    if (m_stop != 0)
        return -1;
    return SendCtrlMsgUnchecked(text, type, peer, length);
}

int CZmqSub::SendCtrlMsgUnchecked(const char* text, std::uint8_t type, const std::string& peer, int length)
{
    KRT_Guard guard(m_sendLock);
    if (!m_ctrlSocket)
        return -1;
    CZmqMsg msg;
    if (m_mode == ModeClient) {
        msg.CreateDefault();
    } else {
        msg.Create(static_cast<int>(UnitFrame::kBodyCapacity), 1);
        msg.SetIdentity(peer.data(), static_cast<int>(peer.size()));
    }
    msg.SetType(type);
    if (length == 0)
        length = static_cast<int>(std::strlen(text));
    msg.SetUsrMsg(text, length);
    const int result = msg.Send(*m_ctrlSocket) == 0 ? 0 : -1;
    msg.Destroy();
    return result;
}

void CZmqSub::PushMsg(std::unique_ptr<char[]> data, std::size_t length)
{
    {
        KRT_Guard guard(m_queueLock);
        m_queue.push_back(Published{std::move(data), length});
    }
    KRT_SemPost(m_sem);
}

std::unique_ptr<char[]> CZmqSub::PopMsg(std::size_t& length)
{
    length = 0;
    if (KRT_SemTimedWait(m_sem, kPollTimeoutMs) != 0)
        return nullptr;
    KRT_Guard guard(m_queueLock);
    if (m_queue.empty())
        return nullptr;
    Published front = std::move(m_queue.front());
    m_queue.pop_front();
    length = front.length;
    return std::move(front.data);
}

void CZmqSub::ProcMsgThread()
{
    while (m_stop != 1) {
        std::size_t length = 0;
        std::unique_ptr<char[]> data = PopMsg(length);
        if (data && m_callback)
            m_callback(data.get(), static_cast<int>(length), m_userData);
    }
}

void CZmqSub::AddPeer(const std::string& identity)
{
    KRT_Guard guard(m_queueLock);
    ++m_peers[identity];
}

void CZmqSub::RemovePeer(const std::string& identity)
{
    KRT_Guard guard(m_queueLock);
    auto it = m_peers.find(identity);
    if (it == m_peers.end())
        return;
    if (--it->second <= 0)
        m_peers.erase(it);
}

int CZmqSub::GetPeerCount(const std::string& identity)
{
    KRT_Guard guard(m_queueLock);
    auto it = m_peers.find(identity);
    return it == m_peers.end() ? 0 : it->second;
}

void CZmqSub::NotifyPeersOffline()
{
    KRT_Guard guard(m_queueLock);
    for (const auto& peer : m_peers)
        SendCtrlMsgUnchecked("", UnitFrame::TypeOffline, peer.first, 0);
}

unsigned int CZmqSub::LoopThread(void* arg)
{
    auto* self = static_cast<CZmqSub*>(arg);
    if (self->m_mode == ModeClient)
        self->LoopRecvReq();
    else
        self->LoopRecvRep();
    return 0;
}

unsigned int CZmqSub::DeliveryThread(void* arg)
{
    static_cast<CZmqSub*>(arg)->ProcMsgThread();
    return 0;
}

} // namespace ZorNet
