#include "UnitConnection.h"

#include "UnitFrame.h"

#include "krt/krt_entry.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>

namespace UnitCore {

namespace {

// One batch of published data is at most this much; the next poll follows at once. A
// server publishes in bursts (a status per robot each tick): small batches let the worker
// start on a burst while the rest of it is still being received.
constexpr std::size_t kBatchMessages = 128;
constexpr std::size_t kBatchBytes = std::size_t(4) << 20;
// Emptied batches kept for reuse, the largest one kept, and the most kept in all: enough
// for a burst that runs the queue some batches ahead of the worker, which would otherwise
// map and fault in fresh pages for each batch past the kept ones, burst after burst.
constexpr std::size_t kSpareBatches = 16;
constexpr std::size_t kSpareBatchBytes = std::size_t(1) << 20;
constexpr std::size_t kSpareBytes = std::size_t(2) << 20;
// Control messages handled per poll, so published data is never starved.
constexpr int kCtrlPerPoll = 256;
// Until the registration goes out over a connection that is up, the receive loop looks
// again this often.
constexpr unsigned kRegisterPollMs = 20;
// How often the dropping of published data is logged at most.
constexpr std::uint64_t kDropLogMs = 1000;
// The largest frame a unit socket takes: a whole unit body, its header and the largest
// payload. ZeroMQ drops the connection that brings a longer one before holding it.
constexpr std::int64_t kFrameBound = static_cast<std::int64_t>(UnitFrame::kBodyCapacity);
// What a monitor's PAIR reads: libzmq's own events, 6 bytes and the endpoint's address.
constexpr std::int64_t kMonitorFrameBound = 4096;
// ZeroMQ's own reconnect of a control socket, put off beyond the socket's life (the receive
// thread closes a socket whose connection ended long before). ZeroMQ still says that it will
// reconnect, as it does after every drop but those it caused itself.
constexpr int kPutOffReconnectMs = 3600 * 1000;

std::uint64_t Tick()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

// One frame, whole; a signal before the frame was taken leaves it to be sent again.
// 0, or the error number.
int SendFrame(void* socket, const void* data, std::size_t size, int flags)
{
    for (;;) {
        zmq_msg_t frame;
        if (zmq_msg_init_size(&frame, size) != 0)
            return ENOMEM;
        if (size > 0)
            std::memcpy(zmq_msg_data(&frame), data, size);
        const int rc = zmq_msg_send(&frame, socket, flags | ZMQ_DONTWAIT);
        if (rc >= 0)
            return 0;
        const int error = zmq_errno();
        zmq_msg_close(&frame);
        if (error != EINTR)
            return error;
    }
}

// The next frame of a message, retried when a signal interrupts it.
int RecvFrame(void* socket, zmq::message_t& frame)
{
    for (;;) {
        const int rc = zmq_msg_recv(frame.handle(), socket, ZMQ_DONTWAIT);
        if (rc >= 0)
            return rc;
        if (zmq_errno() != EINTR)
            return -1;
    }
}

bool MoreFrames(void* socket)
{
    int more = 0;
    std::size_t size = sizeof more;
    for (;;) {
        if (zmq_getsockopt(socket, ZMQ_RCVMORE, &more, &size) == 0)
            return more != 0;
        if (zmq_errno() != EINTR)
            return false;
    }
}

// The next event a monitor has, its frames all read; false when it has none.
bool NextEvent(zmq::socket_t& monitor, std::uint16_t& id)
{
    for (;;) {
        zmq::message_t event;
        if (RecvFrame(monitor.handle(), event) < 0)
            return false;
        bool more = MoreFrames(monitor.handle());
        while (more) {
            zmq::message_t rest;
            if (RecvFrame(monitor.handle(), rest) < 0)
                break;
            more = MoreFrames(monitor.handle());
        }
        if (event.size() < 2)
            continue;
        std::memcpy(&id, event.data(), sizeof id);
        return true;
    }
}

} // namespace

int SendUnitMessage(void* socket, bool routed, const void* identity, std::size_t identityLength, const void* body,
                    std::size_t bodyLength)
{
    if (!socket)
        return -1;
    if (routed) {
        if (SendFrame(socket, identity, identityLength, ZMQ_SNDMORE) != 0)
            return -1;
        // The identity is taken: the body must follow it, or the next message would be
        // sent to this peer behind it. (A ROUTER decides on the identity frame whether
        // the message fits; the body is not refused for room.)
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const int error = SendFrame(socket, body, bodyLength, 0);
            if (error == 0)
                return 0;
            if (error != EAGAIN)
                return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }
    return SendFrame(socket, body, bodyLength, 0) == 0 ? 0 : -1;
}

struct CUnitConnection::PendingSend
{
    // Waiting: handed over, not yet taken by the receive thread. Held: a request waiting
    // for the answer to the registration.
    enum State { Waiting, Held, Done, Abandoned };

    std::string body;
    std::string identity;
    unsigned type = 0;
    bool routed = false;
    bool request = false;   // a request under the gate
    std::uint64_t pressed = 0;    // when the caller handed it over
    std::uint64_t deadline = 0;   // held: refused then (receive thread only)
    std::mutex mutex;
    std::condition_variable done;
    State state = Waiting;
    int result = -1;
    std::uint64_t waitUntil = 0;   // the caller gives up then
};

CUnitConnection::CUnitConnection() = default;

void CUnitConnection::SetTimings(const UnitTimings& timings)
{
    m_timings = timings;
    if (m_timings.registrationWaitsMs.empty())
        m_timings.registrationWaitsMs = UnitTimings().registrationWaitsMs;
}

CUnitConnection::~CUnitConnection()
{
    Fini();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CUnitConnection::Log(LogLevel level, const char* format, ...) const
{
    if (!m_handlers.log)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    m_handlers.log(level, text);
}

int CUnitConnection::Init()
{
    if (m_loopRunning.load())
        return -1;
    if (!m_context || (m_mode != ModeClient && m_mode != ModeServer)) {
        Log(LogLevel::Error, "CZmqPub parameters not set, Identity:%s!", m_identity.c_str());
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_stopWhy.clear();
        m_stop = 0;
    }
    StartSchedule(false);
    m_connectAttempt = 0;
    m_control = Control::Connecting;
    m_controlSince = Tick();
    m_rebuildAt = 0;
    if (m_wakeFd < 0) {
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_wakeFd < 0) {
            Log(LogLevel::Error, "Wake descriptor create failed, Identity:%s!", m_identity.c_str());
            return -1;
        }
    }
    if (InitCtrlSocket() != 0) {
        CloseAll();
        return -1;
    }
    InitMsgSocket();
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_loopRunning = true;
    }
    try {
        m_recvThread = std::thread([this] { RecvLoop(); });
    } catch (const std::exception&) {
        m_loopRunning = false;
        Log(LogLevel::Error, "Create loop recv ctrl message thread failed, Identity:%s!", m_identity.c_str());
        CloseAll();
        return -1;
    }
    try {
        // Lives as long as the connection: what is thrown in it is told, and it goes on.
        m_workerThread = std::thread([this] {
            while (!KRT_RunEntry("a unit connection's delivery thread", [this] { WorkerLoop(); }) && !m_stop.load())
                PauseAfterEscape();
        });
    } catch (const std::exception&) {
        Log(LogLevel::Error, "Create proc msg work thread failed, Identity:%s!", m_identity.c_str());
        // A connection that failed to start runs no thread at all.
        Fini();
        return -1;
    }
    return 0;
}

void CUnitConnection::Fini(const std::string& why)
{
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        if (m_stop.load() == 0)
            m_stopWhy = why;
        m_stop = 1;
    }
    WakeReceiveThread();
    if (m_recvThread.joinable())
        m_recvThread.join();
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        m_queueChanged.notify_all();
    }
    if (m_workerThread.joinable())
        m_workerThread.join();
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_loopRunning = false;
    }
    FailHandedSends();
    CloseAll();
    std::lock_guard<std::mutex> lock(m_queueLock);
    m_queue.clear();
    m_queueBytes = 0;
}

// ---------------------------------------------------------------------------------------
// Sockets

int CUnitConnection::InitCtrlSocket()
{
    m_online = 0;
    SetControl(Control::Connecting);
    m_ctrlLinked = false;
    m_ctrlBuiltAt = Tick();
    if (m_mode == ModeClient) {
        if (m_identity.empty())
            return -1;
        try {
            m_ctrl = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::dealer);
            m_ctrl->set(zmq::sockopt::routing_id, zmq::buffer(m_identity));
            m_ctrl->set(zmq::sockopt::maxmsgsize, kFrameBound);
            // Requests are never queued for a server that is not connected: such a send
            // fails at once instead of reaching the server late, or blocking.
            m_ctrl->set(zmq::sockopt::immediate, 1);
            m_ctrl->set(zmq::sockopt::linger, 0);
            // One connection per socket: a dropped one is not made again behind the
            // registration's back, the receive thread builds a new socket instead.
            m_ctrl->set(zmq::sockopt::reconnect_ivl, kPutOffReconnectMs);
            // A connection whose handshake is not done is given up on the registration's
            // schedule (ServeControl), not after ZeroMQ's own 30 s.
            m_ctrl->set(zmq::sockopt::handshake_ivl, 0);
        } catch (const zmq::error_t& e) {
            Log(LogLevel::Error, "Subscriber ctrl socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
                e.what(), m_identity.c_str());
            m_ctrl.reset();
            return -1;
        }
        m_monitor = Monitor(*m_ctrl, ZMQ_EVENT_CONNECTED | ZMQ_EVENT_HANDSHAKE_SUCCEEDED | ZMQ_EVENT_DISCONNECTED |
                                         ZMQ_EVENT_CLOSED | ZMQ_EVENT_CONNECT_RETRIED);
        try {
            m_ctrl->connect(m_ctrlEndpoint);
        } catch (const zmq::error_t& e) {
            if (!m_ctrlEndpoint.empty())
                Log(LogLevel::Error, "Subscriber ctrl socket connect exception, error[%d]: %s, Identity:%s!",
                    e.num(), e.what(), m_identity.c_str());
        }
        // The registration goes out from the receive loop once the connection is up;
        // without a monitor to say so, it is tried at once.
        m_ctrlLinked = !m_monitor;
        return 0;
    }
    try {
        m_ctrl = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::router);
        m_ctrl->set(zmq::sockopt::maxmsgsize, kFrameBound);
        m_ctrl->set(zmq::sockopt::linger, 0);
    } catch (const zmq::error_t& e) {
        Log(LogLevel::Error, "Subscriber ctrl socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
            e.what(), m_identity.c_str());
        m_ctrl.reset();
        return -1;
    }
    try {
        m_ctrl->bind(m_ctrlEndpoint);
    } catch (const zmq::error_t& e) {
        if (!m_ctrlEndpoint.empty())
            Log(LogLevel::Error, "Subscriber ctrl socket bind exception, error[%d]: %s, Identity:%s!", e.num(),
                e.what(), m_identity.c_str());
    }
    return 0;
}

void CUnitConnection::InitMsgSocket()
{
    try {
        m_sub = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::sub);
        m_sub->set(zmq::sockopt::subscribe, "");
        m_sub->set(zmq::sockopt::maxmsgsize, kFrameBound);
        m_sub->set(zmq::sockopt::linger, 0);
    } catch (const zmq::error_t& e) {
        Log(LogLevel::Error, "Subscriber msg socket setsockopt exception, error[%d]: %s, Identity:%s!", e.num(),
            e.what(), m_identity.c_str());
        m_sub.reset();
        return;
    }
    m_subDroppedAt = 0;
    m_subMonitor = Monitor(*m_sub, ZMQ_EVENT_DISCONNECTED | ZMQ_EVENT_CONNECT_RETRIED);
    try {
        m_sub->connect(m_pubEndpoint);
    } catch (const zmq::error_t& e) {
        if (!m_pubEndpoint.empty())
            Log(LogLevel::Error, "Subscriber msg socket connect exception, error[%d]: %s, Identity:%s!", e.num(),
                e.what(), m_identity.c_str());
    }
}

// Watches a socket's connection: the control socket's made (its handshake done), dropped,
// or not made at all; the subscriber's dropped, and whether ZeroMQ makes it again.
std::unique_ptr<zmq::socket_t> CUnitConnection::Monitor(zmq::socket_t& socket, int events)
{
    static std::atomic<unsigned> sequence{0};
    char endpoint[96];
    std::snprintf(endpoint, sizeof endpoint, "inproc://unit-monitor-%p-%u", static_cast<void*>(this),
                  sequence.fetch_add(1));
    if (zmq_socket_monitor(socket.handle(), endpoint, events) != 0)
        return nullptr;
    try {
        auto monitor = std::make_unique<zmq::socket_t>(*m_context, zmq::socket_type::pair);
        monitor->set(zmq::sockopt::maxmsgsize, kMonitorFrameBound);
        monitor->set(zmq::sockopt::linger, 0);
        monitor->connect(endpoint);
        return monitor;
    } catch (const zmq::error_t&) {
        zmq_socket_monitor(socket.handle(), nullptr, 0);
        return nullptr;
    }
}

void CUnitConnection::StopMonitor(std::unique_ptr<zmq::socket_t>& monitor, zmq::socket_t* socket)
{
    if (!monitor)
        return;
    if (socket)
        zmq_socket_monitor(socket->handle(), nullptr, 0);
    try {
        monitor->close();
    } catch (const zmq::error_t&) {
    }
    monitor.reset();
}

void CUnitConnection::CloseCtrlSocket()
{
    m_ctrlEnded = false;
    m_ctrlDropped = false;
    m_ctrlRetried = false;
    StopMonitor(m_monitor, m_ctrl.get());
    CloseSocket(m_ctrl, "m_psocketCtrl");
}

void CUnitConnection::CloseSubSocket()
{
    m_subDroppedAt = 0;
    StopMonitor(m_subMonitor, m_sub.get());
    CloseSocket(m_sub, "m_psocketSub");
}

void CUnitConnection::CloseSocket(std::unique_ptr<zmq::socket_t>& socket, const char* name)
{
    if (!socket)
        return;
    try {
        socket->close();
    } catch (const zmq::error_t& e) {
        Log(LogLevel::Error, "Subscriber %s close exception, error[%d]: %s, Identity:%s!", name, e.num(), e.what(),
            m_identity.c_str());
    }
    socket.reset();
}

void CUnitConnection::CloseAll()
{
    CloseCtrlSocket();
    CloseSubSocket();
}

// ---------------------------------------------------------------------------------------
// Receive thread

void CUnitConnection::RecvLoop()
{
    m_recvThreadId = std::this_thread::get_id();
    // The loop lives as long as the connection: what is thrown in it is told, and the loop
    // goes on from where its sockets stand. Once it ends, the sends still held are refused.
    while (!KRT_RunEntry("a unit connection's receive loop", [this] {
        if (m_mode == ModeServer)
            LoopServer();
        else
            LoopClient();
    }) && !m_stop.load())
        PauseAfterEscape();
    RefuseHeld(StoppedWhy().c_str());
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        m_loopRunning = false;
    }
    FailHandedSends();
    m_recvThreadId = std::thread::id();
}

int CUnitConnection::Poll(unsigned timeoutMs)
{
    zmq_pollitem_t items[5] = {};
    items[0].socket = m_sub ? m_sub->handle() : nullptr;
    items[0].fd = -1;
    items[0].events = m_sub ? ZMQ_POLLIN : 0;
    items[1].socket = m_ctrl ? m_ctrl->handle() : nullptr;
    items[1].fd = -1;
    items[1].events = m_ctrl ? ZMQ_POLLIN : 0;
    items[2].socket = m_monitor ? m_monitor->handle() : nullptr;
    items[2].fd = -1;
    items[2].events = m_monitor ? ZMQ_POLLIN : 0;
    items[3].socket = nullptr;
    items[3].fd = m_wakeFd;
    items[3].events = ZMQ_POLLIN;
    items[4].socket = m_subMonitor ? m_subMonitor->handle() : nullptr;
    items[4].fd = -1;
    items[4].events = m_subMonitor ? ZMQ_POLLIN : 0;
    const int rc = zmq_poll(items, 5, static_cast<long>(timeoutMs));
    int ready = 0;
    if (rc < 0) {
        if (zmq_errno() != EINTR)
            Log(LogLevel::Error, "Subscriber poll exception, error[%d]: %s, Identity:%s!", zmq_errno(),
                zmq_strerror(zmq_errno()), m_identity.c_str());
    } else {
        if (items[3].revents & ZMQ_POLLIN)
            DrainWake();
        if (items[0].revents & ZMQ_POLLIN)
            ready |= 1;
        if (items[1].revents & ZMQ_POLLIN)
            ready |= 2;
    }
    // A drop is seen before handed-over sends go; were it not, a request would find the
    // dropped connection's socket, which takes nothing any more.
    DrainMonitor();
    DrainSubMonitor();
    ServeHandedSends();
    return ready;
}

CUnitConnection::RecvResult CUnitConnection::RecvUnit(zmq::socket_t& socket, bool routed, zmq::message_t& identity,
                                                      zmq::message_t& body, Received& out)
{
    void* handle = socket.handle();
    if (routed) {
        if (RecvFrame(handle, identity) < 0)
            return RecvResult::Nothing;
        if (!MoreFrames(handle)) {
            Log(LogLevel::Error, "message recv error, incomplete message");
            return RecvResult::Dropped;
        }
        if (RecvFrame(handle, body) < 0)
            return RecvResult::Dropped;
    } else if (RecvFrame(handle, body) < 0) {
        return RecvResult::Nothing;
    }
    if (MoreFrames(handle)) {
        Log(LogLevel::Error, "message recv error, redundant message");
        zmq::message_t extra;
        while (RecvFrame(handle, extra) >= 0 && MoreFrames(handle)) {
        }
    }
    if (routed) {
        if (!UnitFrame::IdentityFits(identity.size())) {
            Log(LogLevel::Error, "message recv error, identity of %zu bytes dropped", identity.size());
            return RecvResult::Dropped;
        }
        out.identity.assign(static_cast<const char*>(identity.data()), identity.size());
    }
    const std::size_t size = body.size();
    if (size < UnitFrame::kHeaderSize) {
        Log(LogLevel::Error, "message recv error, body of %zu bytes is shorter than its header", size);
        return RecvResult::Dropped;
    }
    UnitFrame::DecodedBody decoded;
    const UnitFrame::DecodeStatus status = UnitFrame::DecodeBody(body.data(), size, decoded);
    if (status != UnitFrame::DecodeStatus::Ok) {
        Log(LogLevel::Error, "message recv error, %s: body %zu bytes, payload length %u dropped",
            UnitFrame::DecodeStatusText(status), size, decoded.header.payloadLength);
        return RecvResult::Dropped;
    }
    out.type = decoded.header.type;
    out.payload = reinterpret_cast<const char*>(decoded.payload);
    out.length = decoded.payloadLength;
    return RecvResult::Message;
}

bool CUnitConnection::DrainSub()
{
    bool heard = false;
    Batch batch = TakeSpareBatch();
    zmq::message_t unusedIdentity;
    zmq::message_t body;
    while (m_sub && batch.items.size() < kBatchMessages && batch.bytes.size() < kBatchBytes) {
        Received msg;
        const RecvResult result = RecvUnit(*m_sub, false, unusedIdentity, body, msg);
        if (result == RecvResult::Nothing)
            break;
        if (result == RecvResult::Dropped)
            continue;
        switch (msg.type) {
        case UnitFrame::TypeControl:
            heard = true;
            if (m_mode == ModeClient) {
                m_online = 1;
                m_noticeOwed = true;
            } else {
                Log(LogLevel::Error, "consumer sub recv unknown sub message:%d, Identity:%s!", msg.type,
                    m_identity.c_str());
            }
            break;
        case UnitFrame::TypeKeepAlive:
            heard = true;
            break;
        case UnitFrame::TypePublished:
            heard = true;
            // A fresh batch is sized for a full batch of messages like its first, so that
            // it does not grow, copying, message by message.
            if (batch.items.empty() && batch.bytes.capacity() < kBatchMessages * (msg.length + 1))
                batch.bytes.reserve(std::min(kSpareBatchBytes, kBatchMessages * (msg.length + 1)));
            batch.items.emplace_back(batch.bytes.size(), msg.length);
            batch.bytes.append(msg.payload ? msg.payload : "", msg.length);
            batch.bytes.push_back('\0');
            break;
        default:
            Log(LogLevel::Error, "consumer sub recv unknown sub message:%d, Identity:%s!", msg.type,
                m_identity.c_str());
            break;
        }
    }
    if (!batch.items.empty())
        PushBatch(std::move(batch));
    return heard;
}

CUnitConnection::Batch CUnitConnection::TakeSpareBatch()
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    if (m_spare.empty())
        return Batch();
    Batch batch = std::move(m_spare.back());
    m_spare.pop_back();
    return batch;
}

void CUnitConnection::ReturnSpareBatches(std::deque<Batch>& handled)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    std::size_t kept = 0;
    for (const Batch& spare : m_spare)
        kept += spare.bytes.capacity();
    for (Batch& batch : handled) {
        if (m_spare.size() >= kSpareBatches)
            break;
        // Only ordinary sizes are kept: one huge burst should not pin its memory.
        if (batch.bytes.capacity() > kSpareBatchBytes || kept + batch.bytes.capacity() > kSpareBytes)
            continue;
        kept += batch.bytes.capacity();
        batch.bytes.clear();
        batch.items.clear();
        m_spare.push_back(std::move(batch));
    }
    handled.clear();
}

void CUnitConnection::PushBatch(Batch&& batch)
{
    std::uint64_t dropped = 0;
    bool logNow = false;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        const std::size_t size = batch.bytes.size() + batch.items.size() * sizeof(batch.items[0]);
        // The oldest data goes first when the worker falls too far behind.
        while (!m_queue.empty() && m_queueBytes + size > m_timings.queueLimitBytes) {
            const Batch& oldest = m_queue.front();
            m_queueBytes -= oldest.bytes.size() + oldest.items.size() * sizeof(oldest.items[0]);
            m_dropped += oldest.items.size();
            m_queue.pop_front();
        }
        m_queueBytes += size;
        m_queue.push_back(std::move(batch));
        const std::uint64_t now = Tick();
        if (m_dropped > 0 && (m_dropLogTick == 0 || now - m_dropLogTick >= kDropLogMs)) {
            dropped = m_dropped;
            m_dropped = 0;
            m_dropLogTick = now;
            logNow = true;
        }
    }
    m_queueChanged.notify_one();
    if (logNow)
        Log(LogLevel::Error, "published message queue full, %llu oldest messages dropped, Identity:%s!",
            static_cast<unsigned long long>(dropped), m_identity.c_str());
}

void CUnitConnection::DrainMonitor()
{
    std::uint16_t id = 0;
    while (m_monitor && NextEvent(*m_monitor, id)) {
        if (id == ZMQ_EVENT_CONNECTED || id == ZMQ_EVENT_HANDSHAKE_SUCCEEDED)
            m_ctrlLinked = true;
        else if (id == ZMQ_EVENT_DISCONNECTED || id == ZMQ_EVENT_CLOSED)
            NoteConnectionEnded(id == ZMQ_EVENT_DISCONNECTED);
        else if (id == ZMQ_EVENT_CONNECT_RETRIED)
            m_ctrlRetried = true;
    }
}

void CUnitConnection::DrainSubMonitor()
{
    std::uint16_t id = 0;
    while (m_subMonitor && NextEvent(*m_subMonitor, id)) {
        if (id == ZMQ_EVENT_DISCONNECTED && m_subDroppedAt == 0)
            m_subDroppedAt = Tick();
        else if (id == ZMQ_EVENT_CONNECT_RETRIED)
            m_subDroppedAt = 0;   // ZeroMQ makes the connection again itself
    }
}

void CUnitConnection::ServeSub(std::uint64_t now)
{
    if (!m_sub || m_subDroppedAt == 0 || now < m_subDroppedAt + m_timings.connectRetryMs)
        return;
    Log(LogLevel::Warn,
        "the subscriber connection to %s dropped: a message over the bound of %lld bytes or a protocol error ended "
        "it, and ZeroMQ does not make it again; subscribing again over a fresh connection, Identity:%s!",
        m_pubEndpoint.c_str(), static_cast<long long>(kFrameBound), m_identity.c_str());
    CloseSubSocket();
    InitMsgSocket();
}

void CUnitConnection::NoteConnectionEnded(bool dropped)
{
    if (dropped && !m_ctrlEnded) {
        // A new connection would maybe reach a server that came back and does not know this
        // unit: a real loss. Nothing waits for an answer over the old connection, and a word
        // still to be read from it answers nothing.
        RefuseHeld("the connection dropped before the server answered");
        m_online = 0;
        StartSchedule(true);
        SetControl(Control::Connecting);
    }
    if (!m_ctrlEnded) {
        m_ctrlEndedAt = Tick();
        m_ctrlDropped = dropped;
    }
    m_ctrlLinked = false;
    m_ctrlEnded = true;
}

bool CUnitConnection::EndedConnectionSettled(std::uint64_t now) const
{
    return !m_ctrlDropped || m_ctrlRetried || now >= m_ctrlEndedAt + m_timings.connectRetryMs;
}

void CUnitConnection::CloseEndedConnection(std::uint64_t now)
{
    if (m_ctrlDropped && !m_ctrlRetried)
        Log(LogLevel::Warn,
            "the control connection to Module %s dropped: a message over the bound of %lld bytes or a protocol error "
            "ended it, and ZeroMQ does not make it again; connecting again over a fresh connection, Identity:%s!",
            m_ctrlEndpoint.c_str(), static_cast<long long>(kFrameBound), m_identity.c_str());
    const std::uint64_t endedAt = m_ctrlEndedAt;
    CloseCtrlSocket();
    m_rebuildAt = std::max(now, endedAt + m_timings.connectRetryMs);
}

void CUnitConnection::Deliver(const char* text, std::size_t length, void* third)
{
    if (!m_handlers.control)
        return;
    KRT_RunEntry("a unit connection's control handler", [&] { m_handlers.control(text, length, third); });
}

void CUnitConnection::PauseAfterEscape() const
{
    // A pass that keeps throwing does not spin; a stop is noticed within the pause.
    for (int i = 0; i < 10 && !m_stop.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void CUnitConnection::SetControl(Control state)
{
    if (state == m_control)
        return;
    m_control = state;
    m_controlSince = Tick();
}

std::uint64_t CUnitConnection::HoldDeadline(std::uint64_t pressed) const
{
    return std::min(pressed, m_controlSince) + m_timings.sendWaitMs;
}

unsigned CUnitConnection::RegistrationWait() const
{
    const std::vector<unsigned>& waits = m_timings.registrationWaitsMs;
    return waits[std::min(m_attempt, waits.size() - 1)];
}

unsigned CUnitConnection::ConnectWait() const
{
    const std::vector<unsigned>& waits = m_timings.registrationWaitsMs;
    return waits[std::min(m_connectAttempt, waits.size() - 1)];
}

void CUnitConnection::NextAttempt()
{
    m_attempt = std::min(m_attempt + 1, m_timings.registrationWaitsMs.size() - 1);
}

// A connection this unit gave up itself (or one of an earlier run of it, at the start) may
// still be held by the server, which ignores the next one of the same identity until it lets
// the old one go: the short first wait makes a fresh one soon. A connection the server ended
// (its goodbye, or a drop) it holds no longer: the registration waits the longer wait, so a
// server that is starting and reads nothing yet answers it when it does, instead of the
// answer going to a connection given up meanwhile.
void CUnitConnection::StartSchedule(bool serverEnded)
{
    m_attempt = serverEnded ? std::min<std::size_t>(1, m_timings.registrationWaitsMs.size() - 1) : 0;
}

void CUnitConnection::ServeControl()
{
    const std::uint64_t now = Tick();
    RefuseExpired(now);
    ServeSub(now);
    if (!m_ctrl) {
        RebuildDue(now);
        return;
    }
    // An ended connection's socket goes at the end of a pass.
    if (m_ctrlEnded)
        return;
    if (m_control == Control::Connecting && m_ctrlLinked) {
        const std::string doc = UnitFrame::FormatUnitStart(m_identity);
        if (SendOnOwnThread(doc.data(), doc.size(), UnitFrame::TypeRegister, nullptr) == 0) {
            SetControl(Control::Registered);
            m_connectAttempt = 0;
            return;
        }
    }
    if (m_control == Control::Connecting && now >= m_ctrlBuiltAt + ConnectWait())
        GiveUpSilentConnection();
    else if (m_control == Control::Registered && now >= m_controlSince + RegistrationWait())
        RegisterAgain();
}

void CUnitConnection::RebuildDue(std::uint64_t now)
{
    if (now < m_rebuildAt)
        return;
    if (!m_sub)
        InitMsgSocket();
    if (InitCtrlSocket() != 0 || !m_ctrl) {
        // The socket could not be built: try again on the schedule.
        NextAttempt();
        m_rebuildAt = now + RegistrationWait();
    }
}

void CUnitConnection::RegisterAgain()
{
    // A server that still holds our previous connection ignores a new one with the same
    // identity; a fresh connection after a pause gets through once the old one is gone.
    const unsigned waited = RegistrationWait();
    NextAttempt();
    Log(LogLevel::Info,
        "Module %s did not answer the registration, register again over a fresh connection (waited %u ms, next "
        "wait %u ms), Identity:%s!",
        m_ctrlEndpoint.c_str(), waited, RegistrationWait(), m_identity.c_str());
    GiveUpConnection("the server did not answer the registration before the connection was given up");
}

// A server that takes the TCP connection and never completes ZeroMQ's handshake (a stopped
// process whose kernel still accepts, a peer that speaks something else) is given up like
// one that ignores the registration.
void CUnitConnection::GiveUpSilentConnection()
{
    const unsigned waited = ConnectWait();
    m_connectAttempt = std::min(m_connectAttempt + 1, m_timings.registrationWaitsMs.size() - 1);
    Log(LogLevel::Info,
        "Module %s did not complete the connection, connect again over a fresh connection (waited %u ms, next "
        "wait %u ms), Identity:%s!",
        m_ctrlEndpoint.c_str(), waited, ConnectWait(), m_identity.c_str());
    GiveUpConnection("the server did not complete the connection before it was given up");
}

void CUnitConnection::GiveUpConnection(const char* heldWhy)
{
    RefuseHeld(heldWhy);
    CloseCtrlSocket();
    // A new attempt: its making counts from now.
    m_control = Control::Connecting;
    m_controlSince = Tick();
    m_ctrlLinked = false;
    m_rebuildAt = m_controlSince + m_timings.reconnectDelayMs;
}

unsigned CUnitConnection::ClientPollTimeout(std::uint64_t now, std::uint64_t nextKeepAlive) const
{
    // Each rule acts in the first pass after its time: the poll must not sleep past it.
    std::uint64_t due = m_reference + m_timings.pollMs + 1;   // the next liveness step
    if (m_handlers.keepAlive)
        due = std::min(due, nextKeepAlive + 1);
    if (!m_ctrl)
        due = std::min(due, m_rebuildAt);
    else if (m_ctrlEnded)
        due = std::min(due, m_ctrlEndedAt + m_timings.connectRetryMs);
    else if (m_control == Control::Registered)
        due = std::min(due, m_controlSince + RegistrationWait());
    else if (m_control == Control::Connecting)
        due = std::min(due, m_ctrlBuiltAt + ConnectWait());
    if (m_sub && m_subDroppedAt != 0)
        due = std::min(due, m_subDroppedAt + m_timings.connectRetryMs);
    for (const auto& pending : m_held)
        due = std::min(due, pending->deadline);
    unsigned timeout = due > now ? static_cast<unsigned>(std::min<std::uint64_t>(due - now, m_timings.pollMs)) : 0;
    // Once the connection is up, the registration goes as soon as the socket takes it.
    if (m_ctrl && m_control == Control::Connecting && m_ctrlLinked)
        timeout = std::min(timeout, kRegisterPollMs);
    return timeout;
}

void CUnitConnection::NoteAnswer()
{
    m_online = 1;
    m_noticeOwed = true;
    // A drop not yet taken from the monitor makes this word the old connection's; a word
    // before this connection's registration went out answers nothing.
    DrainMonitor();
    if (m_control == Control::Registered) {
        m_attempt = 0;
        SetControl(Control::Answered);
        SendHeld();
    }
}

void CUnitConnection::LoopClient()
{
    zmq::message_t unusedIdentity;
    zmq::message_t body;
    m_liveness = m_timings.livenessCount;
    m_reference = Tick();
    std::uint64_t nextKeepAlive = Tick() + 1000;

    while (!m_stop.load()) {
        ServeControl();
        if (m_stop.load())
            break;
        const int ready = Poll(ClientPollTimeout(Tick(), nextKeepAlive));

        bool heard = false;
        bool rebuilt = false;
        if (ready & 1)
            heard = DrainSub() || heard;
        // What an ended connection delivered before it ended is read before its socket goes.
        if (((ready & 2) || m_ctrlEnded) && m_ctrl) {
            for (int i = 0; i < kCtrlPerPoll && m_ctrl; ++i) {
                Received msg;
                const RecvResult result = RecvUnit(*m_ctrl, false, unusedIdentity, body, msg);
                if (result == RecvResult::Nothing)
                    break;
                if (result == RecvResult::Dropped)
                    continue;
                bool offline = false;
                switch (msg.type) {
                case UnitFrame::TypeControl:
                    heard = true;
                    NoteAnswer();
                    m_ctrlText.assign(msg.payload ? msg.payload : "", msg.length);
                    Deliver(m_ctrlText.c_str(), m_ctrlText.size(), m_userData);
                    break;
                case UnitFrame::TypeOffline:
                    offline = true;
                    break;
                case UnitFrame::TypeKeepAlive:
                    heard = true;
                    break;
                case UnitFrame::TypeAck:
                    heard = true;
                    NoteAnswer();
                    break;
                default:
                    Log(LogLevel::Error, "consumer sub recv unknown ctrl message:%d, Identity:%s!", msg.type,
                        m_identity.c_str());
                    break;
                }
                if (offline) {
                    ProcOffline(true);
                    rebuilt = true;
                    break;
                }
            }
        }
        if (m_ctrlEnded && m_ctrl && EndedConnectionSettled(Tick()))
            CloseEndedConnection(Tick());

        const std::uint64_t now = Tick();
        if (rebuilt) {
            // What this pass heard, the goodbye too, came over the old connection: the next
            // silence counts from the notice.
        } else if (heard) {
            m_liveness = m_timings.livenessCount;
            m_reference = now;
        } else if (now - m_reference > m_timings.pollMs) {
            m_reference = now;
            if (--m_liveness <= 0) {
                m_liveness = m_timings.livenessCount;
                // Silence over an answered connection is a real loss. Any other silence
                // (the connection being made again, or its registration within its wait)
                // is told as the owner's rule says, and the connection keeps to its
                // schedule: a rebuild would only add a registration.
                if (m_control == Control::Answered)
                    ProcOffline(false);
                else if (m_noticeOwed || m_handlers.offlineRule == UnitHandlers::OfflineRule::EverySilence)
                    NoticeOffline();
            }
        }
        if (m_handlers.keepAlive && now > nextKeepAlive) {
            nextKeepAlive = now + 1000;
            SendOnOwnThread("HB", 2, UnitFrame::TypeKeepAlive, nullptr);
        }
    }
}

void CUnitConnection::NoticeOffline()
{
    Log(LogLevel::Info, "Module %s offline, Identity:%s!", m_ctrlEndpoint.c_str(), m_identity.c_str());
    const std::string notice = UnitFrame::FormatUnitOffline(m_ctrlEndpoint);
    m_online = 0;
    m_noticeOwed = false;
    // The next silence counts from the notice: notices keep their pace while the server
    // stays away.
    m_reference = Tick();
    Deliver(notice.c_str(), notice.size(), m_userData);
}

void CUnitConnection::ProcOffline(bool serverEnded)
{
    RefuseHeld("the server went offline before it answered");
    CloseAll();
    StartSchedule(serverEnded);
    SetControl(Control::Connecting);
    m_ctrlLinked = false;
    NoticeOffline();
    // Reconnecting at once can reach a server that still holds the old connection and
    // would ignore the new one.
    m_rebuildAt = Tick() + m_timings.reconnectDelayMs;
    m_liveness = m_timings.livenessCount;
}

void CUnitConnection::LoopServer()
{
    zmq::message_t identity;
    zmq::message_t body;
    while (!m_stop.load()) {
        const std::uint64_t now = Tick();
        ServeSub(now);
        unsigned timeout = m_timings.pollMs;
        if (m_sub && m_subDroppedAt != 0) {
            const std::uint64_t due = m_subDroppedAt + m_timings.connectRetryMs;
            timeout = due > now ? static_cast<unsigned>(std::min<std::uint64_t>(due - now, timeout)) : 0;
        }
        const int ready = Poll(timeout);
        if (ready & 1)
            DrainSub();
        if (!(ready & 2) || !m_ctrl)
            continue;
        for (int i = 0; i < kCtrlPerPoll && m_ctrl; ++i) {
            Received msg;
            const RecvResult result = RecvUnit(*m_ctrl, true, identity, body, msg);
            if (result == RecvResult::Nothing)
                break;
            if (result == RecvResult::Dropped)
                continue;
            const std::string& sender = msg.identity;
            switch (msg.type) {
            case UnitFrame::TypeRegister: {
                Log(LogLevel::Info, "Unit: %s ready, Identity:%s!", sender.c_str(), m_ctrlEndpoint.c_str());
                const std::string doc = UnitFrame::FormatUnitStart(m_ctrlEndpoint);
                SendOnOwnThread(doc.data(), doc.size(), UnitFrame::TypeControl, &sender);
                AddPeer(sender);
                break;
            }
            case UnitFrame::TypeOffline:
                RemovePeer(sender);
                break;
            case UnitFrame::TypeKeepAlive:
                SendOnOwnThread("", 0, UnitFrame::TypeKeepAlive, &sender);
                break;
            case UnitFrame::TypeRequest: {
                char identityText[128] = {};
                std::memcpy(identityText, sender.data(), std::min(sender.size(), sizeof identityText - 1));
                m_ctrlText.assign(msg.payload ? msg.payload : "", msg.length);
                Deliver(m_ctrlText.c_str(), m_ctrlText.size(), identityText);
                break;
            }
            case UnitFrame::TypeAck:
                SendOnOwnThread("", 0, UnitFrame::TypeAck, &sender);
                break;
            default:
                Log(LogLevel::Error, "consumer sub recv unknown ctrl message:%d, Identity:%s!", msg.type,
                    m_identity.c_str());
                break;
            }
        }
    }
    NotifyPeersOffline();
}

// ---------------------------------------------------------------------------------------
// Worker thread

void CUnitConnection::WorkerLoop()
{
    std::deque<Batch> batches;
    while (!m_stop.load()) {
        {
            std::unique_lock<std::mutex> lock(m_queueLock);
            m_queueChanged.wait_for(lock, std::chrono::milliseconds(m_timings.pollMs),
                                    [this] { return m_stop.load() != 0 || !m_queue.empty(); });
            if (m_stop.load())
                break;
            batches.swap(m_queue);
            m_queueBytes = 0;
        }
        for (const Batch& batch : batches) {
            for (const auto& item : batch.items) {
                if (m_stop.load())
                    break;
                if (!m_handlers.published)
                    continue;
                KRT_RunEntry("a unit connection's message handler",
                             [&] { m_handlers.published(batch.bytes.data() + item.first, item.second, m_userData); });
            }
        }
        ReturnSpareBatches(batches);
    }
}

// ---------------------------------------------------------------------------------------
// Peers (server mode)

void CUnitConnection::AddPeer(const std::string& identity)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    ++m_peers[identity];
}

void CUnitConnection::RemovePeer(const std::string& identity)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    auto it = m_peers.find(identity);
    if (it != m_peers.end() && --it->second <= 0)
        m_peers.erase(it);
}

int CUnitConnection::GetPeerCount(const std::string& identity)
{
    std::lock_guard<std::mutex> lock(m_queueLock);
    auto it = m_peers.find(identity);
    return it == m_peers.end() ? 0 : it->second;
}

void CUnitConnection::NotifyPeersOffline()
{
    std::vector<std::string> peers;
    {
        std::lock_guard<std::mutex> lock(m_queueLock);
        for (const auto& peer : m_peers)
            peers.push_back(peer.first);
    }
    for (const std::string& peer : peers)
        SendOnOwnThread("", 0, UnitFrame::TypeOffline, &peer);
    // The socket is closed right after this with no linger: give the I/O thread a moment
    // to pass the notices on. (A linger instead can keep the context from ever ending
    // when a unit has already gone.)
    if (!peers.empty() && m_ctrl)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// ---------------------------------------------------------------------------------------
// Sends

bool CUnitConnection::BuildBody(std::string& body, const char* text, std::size_t length, unsigned type)
{
    if (length > UnitFrame::kMaxPayload)
        return false;
    body.resize(UnitFrame::kHeaderSize + length);
    UnitFrame::EncodeBody(static_cast<std::uint8_t>(type & 0xFF), text, length, &body[0], body.size());
    return true;
}

int CUnitConnection::SendOnOwnThread(const char* text, std::size_t length, unsigned type,
                                     const std::string* identity)
{
    if (!m_ctrl)
        return -1;
    std::string body;
    if (!BuildBody(body, text, length, type))
        return -1;
    const bool routed = m_mode == ModeServer;
    const std::string empty;
    const std::string& peer = identity ? *identity : empty;
    return SendUnitMessage(m_ctrl->handle(), routed, peer.data(), std::min(peer.size(), UnitFrame::kIdentityCapacity),
                           body.data(), body.size());
}

bool CUnitConnection::IsGatedRequest(unsigned type) const
{
    return m_handlers.requestsAwaitAnswer && m_mode == ModeClient && (type & 0xFF) == UnitFrame::TypeRequest;
}

void CUnitConnection::LogRefusal(unsigned type, const char* why) const
{
    if ((type & 0xFF) == UnitFrame::TypeRequest)
        Log(LogLevel::Refusal, "%s, Module %s, Identity:%s!", why, m_ctrlEndpoint.c_str(),
            m_identity.c_str());
    else
        Log(LogLevel::Warn, "message of type %u refused: %s, Module %s, Identity:%s!", type & 0xFF, why,
            m_ctrlEndpoint.c_str(), m_identity.c_str());
}

namespace {

std::string ClosedWhy(const std::string& why)
{
    return why.empty() ? std::string("the connection was closed") : "the connection was closed (" + why + ")";
}

} // namespace

std::string CUnitConnection::StoppedWhy()
{
    std::lock_guard<std::mutex> lock(m_sendLock);
    return ClosedWhy(m_stopWhy);
}

int CUnitConnection::SendTaken(const PendingSend& pending)
{
    if (!m_ctrl) {
        LogRefusal(pending.type, "no control socket while the connection is made again");
        return -1;
    }
    if (SendUnitMessage(m_ctrl->handle(), pending.routed, pending.identity.data(), pending.identity.size(),
                        pending.body.data(), pending.body.size()) == 0)
        return 0;
    char why[160];
    std::snprintf(why, sizeof why, "the control socket did not take it (%s)", zmq_strerror(zmq_errno()));
    LogRefusal(pending.type, why);
    return -1;
}

int CUnitConnection::SendCtrlMsg(const char* text, std::size_t length, unsigned type, const std::string* identity)
{
    if (!text)
        return -1;
    if (m_stop.load()) {
        LogRefusal(type, StoppedWhy().c_str());
        return -1;
    }
    auto pending = std::make_shared<PendingSend>();
    pending->type = type & 0xFF;
    if (!BuildBody(pending->body, text, length, type)) {
        char why[128];
        std::snprintf(why, sizeof why, "message is too long to deliver: %zu bytes, at most %zu", length,
                      static_cast<std::size_t>(UnitFrame::kMaxPayload));
        LogRefusal(type, why);
        return -1;
    }
    pending->routed = m_mode == ModeServer;
    if (identity)
        pending->identity = identity->substr(0, UnitFrame::kIdentityCapacity);
    if (std::this_thread::get_id() == m_recvThreadId.load()) {
        // The receive thread cannot wait for an answer it has to read itself.
        if (IsGatedRequest(type) && m_control != Control::Answered) {
            LogRefusal(type, "the server has not answered the registration");
            return -1;
        }
        return SendTaken(*pending);
    }
    pending->request = IsGatedRequest(type);
    pending->pressed = Tick();
    pending->waitUntil = pending->pressed + m_timings.sendWaitMs;
    std::string notRunning;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        // No receive thread owns the sockets: nothing can send it.
        if (!m_loopRunning.load())
            notRunning = m_stop.load() ? ClosedWhy(m_stopWhy) : std::string("the connection is not running");
        else
            m_handedSends.push_back(pending);
    }
    if (!notRunning.empty()) {
        LogRefusal(type, notRunning.c_str());
        return -1;
    }
    WakeReceiveThread();
    std::unique_lock<std::mutex> lock(pending->mutex);
    while (pending->state == PendingSend::Waiting || pending->state == PendingSend::Held) {
        const std::uint64_t now = Tick();
        if (now >= pending->waitUntil) {
            // Too late is never sent: the caller already got its failure.
            pending->state = PendingSend::Abandoned;
            lock.unlock();
            LogRefusal(type, "the receive thread did not get to it in time");
            return -1;
        }
        pending->done.wait_for(lock, std::chrono::milliseconds(pending->waitUntil - now));
    }
    return pending->result;
}

void CUnitConnection::ServeHandedSends()
{
    std::deque<std::shared_ptr<PendingSend>> sends;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        sends.swap(m_handedSends);
    }
    for (auto& pending : sends) {
        if (pending->request) {
            TakeRequest(pending);
            continue;
        }
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->state != PendingSend::Waiting)
            continue;
        pending->result = SendTaken(*pending);
        pending->state = PendingSend::Done;
        pending->done.notify_all();
    }
}

void CUnitConnection::FailHandedSends()
{
    std::deque<std::shared_ptr<PendingSend>> sends;
    {
        std::lock_guard<std::mutex> lock(m_sendLock);
        sends.swap(m_handedSends);
    }
    if (sends.empty())
        return;
    const std::string why = StoppedWhy();
    for (auto& pending : sends) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->state != PendingSend::Waiting)
            continue;
        LogRefusal(pending->type, why.c_str());
        pending->state = PendingSend::Done;
        pending->done.notify_all();
    }
}

void CUnitConnection::TakeRequest(const std::shared_ptr<PendingSend>& pending)
{
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->state != PendingSend::Waiting)
        return;
    const std::uint64_t now = Tick();
    if (m_control == Control::Answered) {
        pending->result = SendTaken(*pending);
    } else if (now < HoldDeadline(pending->pressed)) {
        pending->state = PendingSend::Held;
        pending->deadline = HoldDeadline(pending->pressed);
        pending->waitUntil = pending->deadline + m_timings.sendWaitMs;
        m_held.push_back(pending);
        return;
    } else {
        // The attempt under way is older than a request may wait.
        const unsigned long long waited = now - m_controlSince;
        if (m_control == Control::Registered)
            Log(LogLevel::Refusal, "Module %s has not answered the registration for %llu ms, Identity:%s!",
                m_ctrlEndpoint.c_str(), waited, m_identity.c_str());
        else
            Log(LogLevel::Refusal, "no connection to Module %s for %llu ms, Identity:%s!",
                m_ctrlEndpoint.c_str(), waited, m_identity.c_str());
        pending->result = -1;
    }
    pending->state = PendingSend::Done;
    pending->done.notify_all();
}

void CUnitConnection::SendHeld()
{
    FinishHeld(true, nullptr);
}

void CUnitConnection::RefuseHeld(const char* why)
{
    FinishHeld(false, why);
}

void CUnitConnection::RefuseExpired(std::uint64_t now)
{
    if (m_held.empty())
        return;
    const char* why = m_control == Control::Registered ? "the server did not answer the registration in time"
                                                        : "no connection to the server in time";
    std::deque<std::shared_ptr<PendingSend>> left;
    for (auto& pending : m_held) {
        if (pending->deadline > now) {
            left.push_back(std::move(pending));
            continue;
        }
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->state != PendingSend::Held)
            continue;
        LogRefusal(pending->type, why);
        pending->state = PendingSend::Done;
        pending->done.notify_all();
    }
    m_held.swap(left);
}

void CUnitConnection::FinishHeld(bool send, const char* why)
{
    if (m_held.empty())
        return;
    std::deque<std::shared_ptr<PendingSend>> held;
    held.swap(m_held);
    for (auto& pending : held) {
        std::lock_guard<std::mutex> lock(pending->mutex);
        if (pending->state != PendingSend::Held)
            continue;
        if (send) {
            pending->result = SendTaken(*pending);
        } else {
            LogRefusal(pending->type, why);
            pending->result = -1;
        }
        pending->state = PendingSend::Done;
        pending->done.notify_all();
    }
}

void CUnitConnection::WakeReceiveThread()
{
    if (m_wakeFd < 0)
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void CUnitConnection::DrainWake()
{
    std::uint64_t count = 0;
    while (::read(m_wakeFd, &count, sizeof count) > 0) {
    }
}

} // namespace UnitCore
