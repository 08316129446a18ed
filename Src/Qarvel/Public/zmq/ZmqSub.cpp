#include "zmq/ZmqSub.h"

#include "zmq/ZmqMsg.h"

#include "UnitFrame.h"
#include "base/Log.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <vector>

struct CZmqSub::PendingSend
{
    enum State { Waiting, Done, Abandoned };

    CZmqMsg msg;
    std::mutex mutex;
    std::condition_variable done;
    State state = Waiting;
    int result = -1;
};

CZmqSub::CZmqSub() = default;

CZmqSub::~CZmqSub()
{
    if (m_bLoopRunning.load() || m_psocketCtrl || m_psocketSub)
        Fini();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

int CZmqSub::Init()
{
    if (!m_pContext || m_iMode == 0) {
        QLOG_ERROR("Qarvel", "CZmqPub parameters not set, Identity:%s!", m_strIdentity.c_str());
        return -1;
    }
    m_iStop = 0;
    if (m_wakeFd < 0) {
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0) {
            QLOG_ERROR("Qarvel", "Wake descriptor create failed, Identity:%s!", m_strIdentity.c_str());
            return -1;
        }
    }
    if (InitCtrlSocket() != 0)
        return -1;
    InitMsgSocket();

    if (KRT_SemCreate(&m_queueSem, 0) != 0) {
        QLOG_ERROR("Qarvel", "Msg queue semaphore create failed, Identity:%s!", m_strIdentity.c_str());
        m_queueSem = nullptr;
        return -1;
    }
    m_bLoopRunning = true;
    m_recvThread = KRT_Thread_Create(&CZmqSub::RecvLoopThread, this);
    if (!m_recvThread) {
        m_bLoopRunning = false;
        QLOG_ERROR("Qarvel", "Create loop recv ctrl message thread failed, Identity:%s!", m_strIdentity.c_str());
        return -1;
    }
    m_workerThread = KRT_Thread_Create(&CZmqSub::WorkerThread, this);
    if (!m_workerThread) {
        QLOG_ERROR("Qarvel", "Create proc msg work thread failed, Identity:%s!", m_strIdentity.c_str());
        // A connection that failed to start runs no thread at all.
        m_iStop = 1;
        WakeReceiveThread();
        KRT_Thread_Wait(m_recvThread);
        m_recvThread = nullptr;
        m_bLoopRunning = false;
        FailHandedSends();
        m_iStop = 0;
        return -1;
    }
    return 0;
}

void CZmqSub::Fini()
{
    m_iStop = 1;
    WakeReceiveThread();
    if (m_recvThread) {
        KRT_Thread_Wait(m_recvThread);
        m_recvThread = nullptr;
    }
    // The worker sees the flag at once instead of at the end of its wait.
    if (m_queueSem)
        KRT_SemPost(m_queueSem);
    if (m_workerThread) {
        KRT_Thread_Wait(m_workerThread);
        m_workerThread = nullptr;
    }
    m_bLoopRunning = false;
    FailHandedSends();
    if (m_queueSem) {
        KRT_SemDestroy(m_queueSem);
        m_queueSem = nullptr;
    }
    {
        KRT_Guard guard(m_sendLock);
        if (m_psocketCtrl) {
            try {
                m_psocketCtrl->close();
            } catch (const zmq::error_t& e) {
                QLOG_ERROR("Qarvel", "m_psocketCtrl close exception, error[%d]: %s", e.num(), e.what());
            }
            delete m_psocketCtrl;
            m_psocketCtrl = nullptr;
        }
        if (m_psocketSub) {
            try {
                m_psocketSub->close();
            } catch (const zmq::error_t& e) {
                QLOG_ERROR("Qarvel", "m_psocketSub close exception, error[%d]: %s", e.num(), e.what());
            }
            delete m_psocketSub;
            m_psocketSub = nullptr;
        }
    }
    KRT_Guard guard(m_queueLock);
    m_msgQueue.clear();
}

int CZmqSub::InitCtrlSocket()
{
    m_iOnline = 0;
    m_bRegistrationSent = false;
    m_registrationTick = KRT_GetTimeTick();
    if (m_iMode == ModeClient) {
        if (m_strIdentity.empty())
            return -1;
        try {
            m_psocketCtrl = new zmq::socket_t(*m_pContext, zmq::socket_type::dealer);
            m_psocketCtrl->set(zmq::sockopt::routing_id, zmq::buffer(m_strIdentity));
            // Requests are never queued for a server that is not connected: such a send
            // fails at once instead of reaching the server late, or blocking.
            m_psocketCtrl->set(zmq::sockopt::immediate, 1);
            m_psocketCtrl->set(zmq::sockopt::linger, 0);
        } catch (const zmq::error_t& e) {
            QLOG_ERROR("Qarvel", "Subscriber ctrl socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
                       e.what(), m_strIdentity.c_str());
            delete m_psocketCtrl;
            m_psocketCtrl = nullptr;
            return -1;
        }
        try {
            m_psocketCtrl->connect(m_strCtrlAddr);
        } catch (const zmq::error_t& e) {
            if (!m_strCtrlAddr.empty())
                QLOG_ERROR("Qarvel", "Subscriber ctrl socket connect exception, error[%d]: %s, Identity:%s!", e.num(),
                           e.what(), m_strIdentity.c_str());
            return 0;
        }
        // The registration goes out from the receive loop once the connection is up.
        return 0;
    }
    if (m_iMode == ModeServer) {
        try {
            m_psocketCtrl = new zmq::socket_t(*m_pContext, zmq::socket_type::router);
        } catch (const zmq::error_t&) {
            m_psocketCtrl = nullptr;
            return -1;
        }
        try {
            m_psocketCtrl->bind(m_strCtrlAddr);
        } catch (const zmq::error_t& e) {
            if (!m_strCtrlAddr.empty())
                QLOG_ERROR("Qarvel", "Subscriber ctrl socket bind exception, error[%d]: %s, Identity:%s!", e.num(),
                           e.what(), m_strIdentity.c_str());
        }
        try {
            m_psocketCtrl->set(zmq::sockopt::linger, 0);
        } catch (const zmq::error_t& e) {
            QLOG_ERROR("Qarvel", "Subscriber ctrl socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
                       e.what(), m_strIdentity.c_str());
            return -1;
        }
        return 0;
    }
    QLOG_ERROR("Qarvel", "CZmqSub ctrl mode: %d not support, Identity:%s!", m_iMode, m_strIdentity.c_str());
    return -1;
}

void CZmqSub::InitMsgSocket()
{
    try {
        m_psocketSub = new zmq::socket_t(*m_pContext, zmq::socket_type::sub);
        m_psocketSub->set(zmq::sockopt::subscribe, "");
        m_psocketSub->set(zmq::sockopt::linger, 0);
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "Subscriber msg socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
                   e.what(), m_strIdentity.c_str());
        if (!m_psocketSub)
            return;
    }
    try {
        m_psocketSub->connect(m_strSubAddr);
    } catch (const zmq::error_t& e) {
        if (!m_strSubAddr.empty())
            QLOG_ERROR("Qarvel", "Subscriber msg socket connect exception, error[%d]: %s, Identity:%s!", e.num(),
                       e.what(), m_strIdentity.c_str());
    }
}

void CZmqSub::CloseSocket(zmq::socket_t*& socket, const char* name)
{
    if (!socket)
        return;
    try {
        socket->close();
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "Subscriber %s close exception, error[%d]: %s, Identity:%s!", name, e.num(), e.what(),
                   m_strIdentity.c_str());
    }
    delete socket;
    socket = nullptr;
}

void CZmqSub::CloseCtrlSocket()
{
    CloseSocket(m_psocketCtrl, "m_psocketCtrl");
}

void CZmqSub::CloseSubSocket()
{
    CloseSocket(m_psocketSub, "m_psocketSub");
}

// Waits on the two sockets and the wake-up descriptor (items[2]), then serves the
// sends other threads handed over: this thread owns the sockets.
void CZmqSub::PollAndServeSends(zmq::pollitem_t (&items)[3], unsigned timeoutMs)
{
    try {
        zmq::poll(items, 3, std::chrono::milliseconds(timeoutMs));
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "Subscriber poll exception, error[%d]: %s, Identity:%s!", e.num(), e.what(),
                   m_strIdentity.c_str());
        for (auto& item : items)
            item.revents = 0;
    }
    if (items[2].revents & ZMQ_POLLIN)
        DrainWake();
    ServeHandedSends();
}

unsigned CZmqSub::RecvLoopThread(void* arg)
{
    auto* self = static_cast<CZmqSub*>(arg);
    self->m_recvThreadId = std::this_thread::get_id();
    if (self->m_iMode == ModeServer)
        self->LoopRecvRep();
    else
        self->LoopRecvReq();
    self->FailHandedSends();
    return 0;
}

unsigned CZmqSub::WorkerThread(void* arg)
{
    static_cast<CZmqSub*>(arg)->ProcMsgThread();
    return 0;
}

void CZmqSub::Deliver(const char* text, int length, void* user)
{
    if (!m_callback)
        return;
    try {
        m_callback(text, length, user);
    } catch (const std::exception& e) {
        QLOG_ERROR("Qarvel", "receive callback exception: %s, Identity:%s!", e.what(), m_strIdentity.c_str());
    }
}

bool CZmqSub::SleepUnlessStopped(unsigned ms)
{
    const std::uint64_t end = KRT_GetTimeTick() + ms;
    while (!m_iStop.load()) {
        const std::uint64_t now = KRT_GetTimeTick();
        if (now >= end)
            return true;
        KRT_Sleep(static_cast<unsigned>(std::min<std::uint64_t>(end - now, 20)));
    }
    return false;
}

void CZmqSub::ServeRegistration()
{
    const std::uint64_t now = KRT_GetTimeTick();
    if (!m_psocketSub && now - m_registrationTick >= m_timings.registerRetryMs)
        InitMsgSocket();
    if (!m_psocketCtrl) {
        // The socket could not be built: try again now and then.
        if (now - m_registrationTick >= m_timings.registerRetryMs)
            InitCtrlSocket();
        return;
    }
    if (m_iOnline.load())
        return;
    if (!m_bRegistrationSent) {
        const std::string doc = UnitFrame::FormatUnitStart(m_strIdentity);
        if (SendOnOwnThread(doc.c_str(), UnitFrame::TypeRegister, nullptr) == 0) {
            m_bRegistrationSent = true;
            m_registrationTick = now;
        }
        return;
    }
    if (now - m_registrationTick <= m_timings.registerRetryMs)
        return;
    // A server that still holds our previous connection ignores a new one with the same
    // identity; a fresh connection after a pause gets through once the old one is gone.
    QLOG_INFO("Qarvel", "Module %s did not answer the registration, register again, Identity:%s!",
              m_strCtrlAddr.c_str(), m_strIdentity.c_str());
    CloseCtrlSocket();
    if (SleepUnlessStopped(m_timings.reconnectDelayMs))
        InitCtrlSocket();
}

void CZmqSub::LoopRecvReq()
{
    CZmqMsg subMsg;
    CZmqMsg ctrlMsg;
    subMsg.CreateDefault();
    ctrlMsg.CreateDefault();
    int liveness = m_timings.livenessCount;
    std::uint64_t reference = KRT_GetTimeTick();

    while (!m_iStop.load()) {
        ServeRegistration();
        if (m_iStop.load())
            break;

        zmq_pollitem_t items[3] = {};
        items[0].socket = m_psocketSub ? m_psocketSub->handle() : nullptr;
        items[0].fd = -1;
        items[0].events = m_psocketSub ? ZMQ_POLLIN : 0;
        items[1].socket = m_psocketCtrl ? m_psocketCtrl->handle() : nullptr;
        items[1].fd = -1;
        items[1].events = m_psocketCtrl ? ZMQ_POLLIN : 0;
        items[2].socket = nullptr;
        items[2].fd = m_wakeFd;
        items[2].events = ZMQ_POLLIN;
        // Until the registration is out, look again soon: it goes once the connection is up.
        unsigned timeout = m_timings.pollMs;
        if (m_psocketCtrl && !m_bRegistrationSent && !m_iOnline.load())
            timeout = std::min(timeout, 20u);
        PollAndServeSends(items, timeout);

        if (m_psocketSub && (items[0].revents & ZMQ_POLLIN)) {
            subMsg.Recv(*m_psocketSub);
            switch (subMsg.GetType()) {
            case UnitFrame::TypeControl:
                liveness = m_timings.livenessCount;
                reference = KRT_GetTimeTick();
                m_iOnline = 1;
                break;
            case UnitFrame::TypeKeepAlive:
                liveness = m_timings.livenessCount;
                reference = KRT_GetTimeTick();
                break;
            case UnitFrame::TypePublished:
                PushMsg(std::string(subMsg.GetUsrMsg(), subMsg.GetUsrMsgLen()));
                liveness = m_timings.livenessCount;
                reference = KRT_GetTimeTick();
                break;
            default:
                QLOG_ERROR("Qarvel", "consumer sub recv unknown sub message:%d, Identity:%s!", subMsg.GetType(),
                           m_strIdentity.c_str());
                break;
            }
        } else if (m_psocketCtrl && (items[1].revents & ZMQ_POLLIN)) {
            ctrlMsg.Recv(*m_psocketCtrl);
            switch (ctrlMsg.GetType()) {
            case UnitFrame::TypeControl:
                m_iOnline = 1;
                Deliver(ctrlMsg.GetUsrMsg(), static_cast<int>(ctrlMsg.GetUsrMsgLen()), m_pUserData);
                break;
            case UnitFrame::TypeOffline:
                ProcOffline();
                liveness = m_timings.livenessCount;
                break;
            case UnitFrame::TypeKeepAlive:
                break;
            case UnitFrame::TypeAck:
                liveness = m_timings.livenessCount;
                reference = KRT_GetTimeTick();
                m_iOnline = 1;
                break;
            default:
                QLOG_ERROR("Qarvel", "consumer sub recv unknown ctrl message:%d, Identity:%s!", ctrlMsg.GetType(),
                           m_strIdentity.c_str());
                break;
            }
        } else {
            const std::uint64_t now = KRT_GetTimeTick();
            if (now - reference > m_timings.pollMs) {
                reference = now;
                if (--liveness <= 0) {
                    if (m_iOnline.load())
                        ProcOffline();
                    liveness = m_timings.livenessCount;
                }
            }
        }
    }
    subMsg.FreeBuffer();
    ctrlMsg.FreeBuffer();
}

void CZmqSub::ProcOffline()
{
    QLOG_INFO("Qarvel", "Module %s offline, Identity:%s!", m_strCtrlAddr.c_str(), m_strIdentity.c_str());
    const std::string notice = UnitFrame::FormatUnitOffline(m_strCtrlAddr);
    CloseCtrlSocket();
    CloseSubSocket();
    Deliver(notice.c_str(), static_cast<int>(notice.size()), m_pUserData);
    // Reconnecting at once can reach a server that still holds the old connection and
    // would ignore the new one.
    if (SleepUnlessStopped(m_timings.reconnectDelayMs)) {
        InitCtrlSocket();
        InitMsgSocket();
    }
    m_iOnline = 0;
}

void CZmqSub::LoopRecvRep()
{
    CZmqMsg ctrlMsg;
    CZmqMsg subMsg;
    ctrlMsg.Create(CZmqMsg::kDefaultCapacity, 1);
    subMsg.CreateDefault();

    while (!m_iStop.load()) {
        zmq_pollitem_t items[3] = {};
        items[0].socket = m_psocketSub ? m_psocketSub->handle() : nullptr;
        items[0].fd = -1;
        items[0].events = m_psocketSub ? ZMQ_POLLIN : 0;
        items[1].socket = m_psocketCtrl ? m_psocketCtrl->handle() : nullptr;
        items[1].fd = -1;
        items[1].events = m_psocketCtrl ? ZMQ_POLLIN : 0;
        items[2].fd = m_wakeFd;
        items[2].events = ZMQ_POLLIN;
        PollAndServeSends(items, m_timings.pollMs);

        if (m_psocketSub && (items[0].revents & ZMQ_POLLIN)) {
            subMsg.Recv(*m_psocketSub);
            if (subMsg.GetType() == UnitFrame::TypePublished)
                PushMsg(std::string(subMsg.GetUsrMsg(), subMsg.GetUsrMsgLen()));
            else if (subMsg.GetType() != UnitFrame::TypeKeepAlive)
                QLOG_ERROR("Qarvel", "consumer sub recv unknown sub message:%d, Identity:%s!", subMsg.GetType(),
                           m_strIdentity.c_str());
        } else if (m_psocketCtrl && (items[1].revents & ZMQ_POLLIN)) {
            ctrlMsg.Recv(*m_psocketCtrl);
            const std::string sender(ctrlMsg.GetIdentity(), std::size_t(ctrlMsg.GetIdentityLen()));
            switch (ctrlMsg.GetType()) {
            case UnitFrame::TypeRegister: {
                QLOG_INFO("Qarvel", "Unit: %s ready, Identity:%s!", sender.c_str(), m_strCtrlAddr.c_str());
                const std::string doc = UnitFrame::FormatUnitStart(m_strCtrlAddr);
                SendOnOwnThread(doc.c_str(), UnitFrame::TypeControl, &sender);
                AddPeer(sender);
                break;
            }
            case UnitFrame::TypeOffline:
                RemovePeer(sender);
                break;
            case UnitFrame::TypeKeepAlive:
                SendOnOwnThread("", UnitFrame::TypeKeepAlive, &sender);
                break;
            case UnitFrame::TypeRequest: {
                char identityText[128] = {};
                std::memcpy(identityText, sender.data(), std::min(sender.size(), sizeof identityText - 1));
                Deliver(ctrlMsg.GetUsrMsg(), static_cast<int>(ctrlMsg.GetUsrMsgLen()), identityText);
                break;
            }
            case UnitFrame::TypeAck:
                SendOnOwnThread("", UnitFrame::TypeAck, &sender);
                break;
            default:
                QLOG_ERROR("Qarvel", "consumer sub recv unknown ctrl message:%d, Identity:%s!", ctrlMsg.GetType(),
                           m_strIdentity.c_str());
                break;
            }
        }
    }
    NotifyPeersOffline();
    ctrlMsg.FreeBuffer();
    subMsg.FreeBuffer();
}

void CZmqSub::ProcMsgThread()
{
    std::string text;
    while (!m_iStop.load()) {
        if (!PopMsg(text))
            continue;
        Deliver(text.c_str(), static_cast<int>(std::strlen(text.c_str())), m_pUserData);
    }
}

void CZmqSub::PushMsg(std::string&& text)
{
    {
        KRT_Guard guard(m_queueLock);
        m_msgQueue.push_back(std::move(text));
    }
    KRT_SemPost(m_queueSem);
}

bool CZmqSub::PopMsg(std::string& text)
{
    if (KRT_SemTimedWait(m_queueSem, m_timings.pollMs) != 0)
        return false;
    KRT_Guard guard(m_queueLock);
    if (m_msgQueue.empty())
        return false;
    text = std::move(m_msgQueue.front());
    m_msgQueue.pop_front();
    return true;
}

void CZmqSub::AddPeer(const std::string& identity)
{
    KRT_Guard guard(m_queueLock);
    ++m_mapPeers[identity];
}

void CZmqSub::RemovePeer(const std::string& identity)
{
    KRT_Guard guard(m_queueLock);
    auto it = m_mapPeers.find(identity);
    if (it != m_mapPeers.end() && --it->second <= 0)
        m_mapPeers.erase(it);
}

void CZmqSub::NotifyPeersOffline()
{
    KRT_Guard guard(m_queueLock);
    for (const auto& peer : m_mapPeers)
        SendOnOwnThread("", UnitFrame::TypeOffline, &peer.first);
    // The socket is closed right after this with no linger: give the I/O thread a moment
    // to pass the notices on. (A linger instead can keep the context from ever ending
    // when a unit has already gone.)
    if (!m_mapPeers.empty() && m_psocketCtrl)
        KRT_Sleep(100);
}

int CZmqSub::BuildMsg(CZmqMsg& msg, const char* text, unsigned type, const std::string* identity)
{
    if (m_iMode == ModeServer) {
        msg.Create(CZmqMsg::kDefaultCapacity, 1);
        if (identity)
            msg.SetIdentity(identity->data(), static_cast<int>(identity->size()));
    } else {
        msg.CreateDefault();
    }
    msg.SetType(static_cast<char>(type & 0xFF));
    if (!msg.SetUsrMsg(text, static_cast<unsigned>(std::strlen(text))))
        return -1;
    return 0;
}

int CZmqSub::SendOnOwnThread(const char* text, unsigned type, const std::string* identity)
{
    if (!m_psocketCtrl)
        return -1;
    CZmqMsg msg;
    int result = -1;
    if (BuildMsg(msg, text, type, identity) == 0)
        result = msg.Send(*m_psocketCtrl) == 0 ? 0 : -1;
    msg.FreeBuffer();
    return result;
}

int CZmqSub::SendCtrlMsg(const char* text, unsigned type, const std::string* identity)
{
    if (m_iStop.load() || !text)
        return -1;
    if (std::this_thread::get_id() == m_recvThreadId.load())
        return SendOnOwnThread(text, type, identity);
    if (!m_bLoopRunning.load()) {
        // No receive thread owns the sockets (start failed): send here, one caller at a time.
        KRT_Guard guard(m_sendLock);
        return SendOnOwnThread(text, type, identity);
    }
    auto pending = std::make_shared<PendingSend>();
    if (BuildMsg(pending->msg, text, type, identity) != 0)
        return -1;
    {
        KRT_Guard guard(m_sendLock);
        m_handedSends.push_back(pending);
    }
    WakeReceiveThread();
    std::unique_lock<std::mutex> lock(pending->mutex);
    const bool served = pending->done.wait_for(lock, std::chrono::milliseconds(m_timings.sendWaitMs),
                                               [&] { return pending->state != PendingSend::Waiting; });
    if (!served) {
        // Too late is never sent: the caller already got its failure.
        pending->state = PendingSend::Abandoned;
        return -1;
    }
    return pending->result;
}

void CZmqSub::ServeHandedSends()
{
    CompleteHandedSends(true);
}

void CZmqSub::FailHandedSends()
{
    CompleteHandedSends(false);
}

// Sends (or, once the sockets are gone, fails) every request other threads handed over
// that its caller is still waiting for.
void CZmqSub::CompleteHandedSends(bool send)
{
    std::deque<std::shared_ptr<PendingSend>> sends;
    {
        KRT_Guard guard(m_sendLock);
        sends.swap(m_handedSends);
    }
    for (auto& pending : sends) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->state != PendingSend::Waiting)
            continue;
        pending->result = (send && m_psocketCtrl && pending->msg.Send(*m_psocketCtrl) == 0) ? 0 : -1;
        if (send)
            pending->msg.FreeBuffer();
        pending->state = PendingSend::Done;
        pending->done.notify_all();
    }
}

void CZmqSub::WakeReceiveThread()
{
    if (m_wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void CZmqSub::DrainWake()
{
    std::uint64_t count = 0;
    while (::read(m_wakeFd, &count, sizeof count) > 0) {
    }
}
