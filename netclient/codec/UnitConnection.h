#pragma once
// One unit connection to one server, shared by the client's connections and the
// message library: a SUB socket for what the server publishes and a control socket
// (DEALER in client mode, ROUTER in server mode).
//
// Every socket belongs to the receive thread: it polls, receives, sends and rebuilds
// them. Other threads hand their sends over and wait, bounded, for the outcome.
// Published data is received in batches (everything ready after one poll) and handed
// to the worker thread with one wake-up; control data is delivered by the receive
// thread itself.
//
// Recovery in client mode:
// - silence for `livenessCount` poll steps after the server answered (or, by the
//   owner's rule, any such silence), or an offline notice (type 3), rebuilds both
//   sockets; the new registration goes out only after `reconnectDelayMs`, so that the
//   server has dropped the old connection first;
// - a registration without answer for `registerRetryMs` is sent again over a fresh
//   control connection, after the same delay; while the server speaks again, the new
//   registration goes out two seconds after it was first heard over that connection,
//   though it was heard before the registration went out (a type 3 is the old
//   connection's last word, not the new one's first);
// - a control connection that ZeroMQ re-establishes underneath (the server came back)
//   is registered again.
//
// The owner decides what is logged: without a log sink the connection is silent.

#include <zmq.hpp>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace UnitCore {

// Time rules and bounds of a connection; tests shorten them.
struct UnitTimings
{
    unsigned pollMs = 1000;            // one poll pass, and the liveness step
    int livenessCount = 5;             // silent steps before a rebuild
    unsigned reconnectDelayMs = 500;   // lets the server drop the old connection first
    unsigned registerRetryMs = 5000;   // a registration without answer is tried again
    unsigned sendWaitMs = 2000;        // a caller waits this long for the receive thread
    std::size_t queueLimitBytes = std::size_t(100) << 20;   // published data waiting for the worker
};

enum class LogLevel { Info, Warn, Error };

struct UnitHandlers
{
    // Control data and offline notices (client mode) or requests (server mode), on the
    // receive thread. third: the user value, or for a request the sender's identity as
    // text in 128 bytes. The text is followed by a zero byte.
    std::function<void(const char* text, std::size_t length, void* third)> control;
    // Published data, on the worker thread, in arrival order; followed by a zero byte.
    std::function<void(const char* text, std::size_t length, void* user)> published;
    // Optional: without it nothing is logged.
    std::function<void(LogLevel level, const char* text)> log;
    // Client mode: send "HB" (type 4) on the control socket every second.
    bool keepAlive = false;
    // Client mode: which silence gives the offline notice and rebuilds the connection.
    // AnsweredOnly: only a server that answered since the last notice is declared
    // offline. EverySilence: any silence is, also of a server that never answered or is
    // down, so the notice repeats every `livenessCount` steps while it stays away.
    enum class OfflineRule { AnsweredOnly, EverySilence };
    OfflineRule offlineRule = OfflineRule::AnsweredOnly;
    // Client mode: a request (type 8) is refused at once while the server has not answered
    // the registration on this connection. A server that still holds an older connection
    // of the same identity ignores the new one: what the socket took would be lost.
    bool requestsOnceAnswered = false;
};

// Sends one unit message whole or not at all: the identity frame (routed) and the body.
// A signal interrupting a frame never leaves part of the message pending: that frame is
// sent again. 0 when every frame was taken; -1 when the first one was refused (nothing
// left the socket). Never blocks.
int SendUnitMessage(void* socket, bool routed, const void* identity, std::size_t identityLength,
                    const void* body, std::size_t bodyLength);

class CUnitConnection
{
public:
    enum { ModeClient = 1, ModeServer = 2 };

    CUnitConnection();
    ~CUnitConnection();
    CUnitConnection(const CUnitConnection&) = delete;
    CUnitConnection& operator=(const CUnitConnection&) = delete;

    void SetContext(zmq::context_t* context) { m_context = context; }
    void SetCtrlEndpoint(const std::string& endpoint) { m_ctrlEndpoint = endpoint; }
    void SetPubEndpoint(const std::string& endpoint) { m_pubEndpoint = endpoint; }
    void SetIdentity(const std::string& identity) { m_identity = identity; }
    void SetUserData(void* user) { m_userData = user; }
    void SetMode(int mode) { m_mode = mode; }
    void SetTimings(const UnitTimings& timings) { m_timings = timings; }
    void SetHandlers(UnitHandlers handlers) { m_handlers = std::move(handlers); }

    const std::string& GetCtrlEndpoint() const { return m_ctrlEndpoint; }
    const std::string& GetPubEndpoint() const { return m_pubEndpoint; }
    const std::string& GetIdentity() const { return m_identity; }
    bool IsOnline() const { return m_online.load() != 0; }
    bool IsRunning() const { return m_loopRunning.load(); }

    // 0 when both threads run; -1 otherwise (then no thread runs).
    int Init();
    void Fini();

    // 0 when the control socket took the message; -1 when stopped, too long, refused, or
    // when the receive thread did not get to it in time. identity: server mode only.
    int SendCtrlMsg(const char* text, std::size_t length, unsigned type, const std::string* identity);

    // Server mode: how many registrations of a peer are counted.
    int GetPeerCount(const std::string& identity);

private:
    struct PendingSend;
    struct Batch
    {
        std::string bytes;                                    // payloads, each followed by a zero byte
        std::vector<std::pair<std::size_t, std::size_t>> items;   // offset, length
    };
    struct Received
    {
        std::uint8_t type = 0;
        const char* payload = nullptr;
        std::size_t length = 0;
        std::string identity;
    };
    enum class RecvResult { Nothing, Dropped, Message };

    void Log(LogLevel level, const char* format, ...) const
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;

    void RecvLoop();
    void WorkerLoop();
    void LoopClient();
    void LoopServer();

    int InitCtrlSocket();
    void InitMsgSocket();
    void CloseCtrlSocket();
    void CloseSubSocket();
    void CloseSocket(std::unique_ptr<zmq::socket_t>& socket, const char* name);
    void CloseAll();
    void StartMonitor();
    void StopMonitor();

    // Polls the sockets that exist and the wake-up descriptor; serves handed-over sends.
    // Bits: 1 SUB readable, 2 control readable, 4 monitor readable.
    int Poll(unsigned timeoutMs);
    RecvResult RecvUnit(zmq::socket_t& socket, bool routed, zmq::message_t& identity, zmq::message_t& body,
                        Received& out);
    // Everything ready on the SUB socket, up to one batch. Returns whether the server spoke.
    bool DrainSub();
    void PushBatch(Batch&& batch);
    Batch TakeSpareBatch();
    void ReturnSpareBatches(std::deque<Batch>& handled);
    void DrainMonitor();
    void ProcOffline();
    void ServeRegistration();
    // When the registration is given up while the server speaks but does not answer it.
    std::uint64_t LostRegistrationDeadline() const;
    // How long the client loop may poll before a time rule is due.
    unsigned ClientPollTimeout(std::uint64_t now, std::uint64_t nextKeepAlive) const;
    void Deliver(const char* text, std::size_t length, void* third);
    bool SleepUnlessStopped(unsigned ms);

    int SendOnOwnThread(const char* text, std::size_t length, unsigned type, const std::string* identity);
    bool BuildBody(std::string& body, const char* text, std::size_t length, unsigned type);
    void CompleteHandedSends(bool send);
    void WakeReceiveThread();
    void DrainWake();

    void AddPeer(const std::string& identity);
    void RemovePeer(const std::string& identity);
    void NotifyPeersOffline();

    std::string m_pubEndpoint;
    std::string m_ctrlEndpoint;
    std::string m_identity;
    void* m_userData = nullptr;
    int m_mode = 0;
    zmq::context_t* m_context = nullptr;
    UnitTimings m_timings;
    UnitHandlers m_handlers;

    std::atomic<int> m_stop{0};
    std::atomic<int> m_online{0};
    std::atomic<bool> m_loopRunning{false};
    std::atomic<std::thread::id> m_recvThreadId{};
    std::thread m_recvThread;
    std::thread m_workerThread;
    int m_wakeFd = -1;

    // Receive thread only.
    std::unique_ptr<zmq::socket_t> m_sub;
    std::unique_ptr<zmq::socket_t> m_ctrl;
    std::unique_ptr<zmq::socket_t> m_monitor;
    std::string m_monitorEndpoint;
    bool m_registrationSent = false;
    bool m_noticeOwed = false;      // the server answered since the last offline notice
    bool m_connectionLost = false;  // the control connection dropped since it was made
    std::uint64_t m_registrationTick = 0;
    std::uint64_t m_firstHeard = 0;   // first word from the server since the connection, unregistered
    int m_liveness = 0;
    std::uint64_t m_reference = 0;
    std::string m_ctrlText;

    // Handed-over sends.
    std::mutex m_sendLock;
    std::deque<std::shared_ptr<PendingSend>> m_handedSends;

    // Published data for the worker, and the peer table.
    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Batch> m_queue;
    // Handled batches come back emptied but with their memory, so a burst does not map
    // and fault in fresh pages for every batch.
    std::vector<Batch> m_spare;
    std::size_t m_queueBytes = 0;
    std::uint64_t m_dropped = 0;       // not yet logged
    std::uint64_t m_dropLogTick = 0;
    std::map<std::string, int> m_peers;
};

} // namespace UnitCore
