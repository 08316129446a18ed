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
// Client mode: the receive thread keeps one state of the control connection, which both
// the registration schedule and the gate for requests read:
// - being made: a control socket built (or a pause before the next one) and not yet
//   registered; the registration goes out once the connection's handshake is done;
// - registered: the registration went out at a known tick, the n-th in a row without an
//   answer;
// - answered: the server answered (type 2 or 9) on the control socket since the
//   connection was made. A published type 2 marks the server online, but says nothing of
//   the control connection: a server that still holds an older connection of the same
//   identity publishes to every unit and ignores this one.
// A control socket carries one connection in its life: ZeroMQ's own reconnect is put off
// beyond the socket's life, so whatever the socket reads or sends belongs to the connection
// its registration went over. When that connection drops, or cannot be made, the socket is
// closed and a new one built (after `connectRetryMs`); a request can only go over a socket
// whose server answered its registration, so no request reaches a new connection before the
// registration, by order rather than by a delay.
// Every socket takes frames of at most a unit body (UnitFrame::kBodyCapacity, 64 KiB, the
// largest message the protocol carries): ZeroMQ drops the connection that brings a longer
// one before holding it (ZMQ_MAXMSGSIZE), and never makes that connection again itself.
// Such a drop is told from one the peer or the network caused by ZeroMQ's word that it will
// reconnect, which follows every other drop at once: the unit builds the socket anew (the
// control socket as after any drop, the subscriber after `connectRetryMs` without that
// word; otherwise the subscriber relies on ZeroMQ's reconnect) and logs one line (Warn)
// naming the socket and the bound.
// Recovery:
// - a registration without an answer is sent again over a fresh control connection once
//   the wait of its place in `registrationWaitsMs` is over (the last wait repeats), after
//   `reconnectDelayMs`, so that the server has dropped the old connection first;
// - a connection over which no registration could go (the server took the TCP connection
//   but never completed ZeroMQ's handshake) is a server that does not answer: given up
//   once the wait of its own place on the same schedule is over, counted from the socket's
//   making, and made again after `reconnectDelayMs`. A registration that goes out starts
//   that place again; the registration's own place is not moved by it, so a server that
//   stalled and runs again answers the first registration at the short wait;
// - any answer, and a real loss of the connection, starts the schedule again: with the
//   short first wait when this unit gave the connection up itself (silence over an answered
//   connection, or at the start), since the server may still hold it; with the second wait
//   when the server ended it (a goodbye, type 3; a drop), since it holds nothing;
// - a goodbye, or silence for `livenessCount` poll steps over an answered connection, is a
//   real loss: the offline notice, and both sockets built anew (after `reconnectDelayMs`).
//   Any other such silence gives the notice as the owner's rule says, and the control
//   connection keeps to its schedule;
// - a request (when the owner asks for it) goes only over an answered connection: see
//   `UnitHandlers::requestsAwaitAnswer`.
// The receive thread never sleeps: the pauses before a new socket are times its loop
// keeps, so held requests end on time and handed sends are served meanwhile.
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
    int livenessCount = 5;             // silent steps before the offline notice
    // Before a fresh control connection when this unit gave the last one up (or had a
    // goodbye): lets the server drop the old connection first.
    unsigned reconnectDelayMs = 500;
    // Before a new control socket when the connection dropped or could not be made.
    unsigned connectRetryMs = 100;
    // How long the first, second, ... registration in a row waits for its answer before it
    // goes again over a fresh connection; the last wait repeats. The first is no shorter
    // than a request's hold (`sendWaitMs`), so a registration is never given up while a
    // request still waits for its answer; the second lets a server that answers up to
    // about 14 s late answer, and bounds how long a server that let an older connection of
    // the unit go waits for the next registration. A connection whose handshake is not done
    // waits as long before it is given up (the first, second, ... such connection in a row).
    std::vector<unsigned> registrationWaitsMs{2000, 14000};
    // A request not yet answered waits at most this long for the answer to the
    // registration: counted from its press, or from the start of the attempt then under
    // way (the registration in flight; while none could go out, the making of the
    // connection), whichever comes first. A caller waits as long again for the receive
    // thread to act on what it handed over.
    unsigned sendWaitMs = 2000;
    std::size_t queueLimitBytes = std::size_t(100) << 20;   // published data waiting for the worker
};

// Refusal: a request refused before it went; the text is the reason alone, which the
// handler writes as the program's refusal line.
enum class LogLevel { Info, Warn, Error, Refusal };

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
    // Client mode: which silence gives the offline notice (only silence over an answered
    // control connection also rebuilds it). AnsweredOnly: only a server that answered, or
    // published a type 2, since the last notice is declared offline. EverySilence: any
    // silence is, also of a server that never answered or is down, so the notice repeats
    // every `livenessCount` steps while it stays away.
    enum class OfflineRule { AnsweredOnly, EverySilence };
    OfflineRule offlineRule = OfflineRule::AnsweredOnly;
    // Client mode: a request (type 8) goes only over a control connection the server has
    // answered since it was made; one made before the answer waits for it (`sendWaitMs`),
    // in order, and once the attempt under way is older than that, a request is refused at
    // once. What the socket took from an unanswered connection could be lost. Every
    // refusal is logged (Warn) with its reason, once.
    bool requestsAwaitAnswer = false;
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
    // A schedule without waits keeps the default one.
    void SetTimings(const UnitTimings& timings);
    void SetHandlers(UnitHandlers handlers) { m_handlers = std::move(handlers); }

    const std::string& GetCtrlEndpoint() const { return m_ctrlEndpoint; }
    const std::string& GetPubEndpoint() const { return m_pubEndpoint; }
    const std::string& GetIdentity() const { return m_identity; }
    bool IsOnline() const { return m_online.load() != 0; }
    bool IsRunning() const { return m_loopRunning.load(); }

    // 0 when both threads run; -1 otherwise (then no thread runs).
    int Init();
    // why: what the refusals of the sends still under way name as the cause (empty: none
    // beyond the close itself).
    void Fini(const std::string& why = std::string());

    // 0 when the control socket took the message; -1 when stopped, too long, refused (a
    // request over a connection not answered in time), or when the receive thread did not
    // get to it in time; every -1 is logged with its reason. identity: server mode only.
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
    enum class Control { Connecting, Registered, Answered };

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
    // A PAIR hearing `events` of `socket`; null when no monitor could be made.
    std::unique_ptr<zmq::socket_t> Monitor(zmq::socket_t& socket, int events);
    void StopMonitor(std::unique_ptr<zmq::socket_t>& monitor, zmq::socket_t* socket);

    // Polls the sockets that exist and the wake-up descriptor; then takes the monitors'
    // events and serves handed-over sends. Bits: 1 SUB readable, 2 control readable.
    int Poll(unsigned timeoutMs);
    RecvResult RecvUnit(zmq::socket_t& socket, bool routed, zmq::message_t& identity, zmq::message_t& body,
                        Received& out);
    // Everything ready on the SUB socket, up to one batch. Returns whether the server spoke.
    bool DrainSub();
    void PushBatch(Batch&& batch);
    Batch TakeSpareBatch();
    void ReturnSpareBatches(std::deque<Batch>& handled);
    void DrainMonitor();
    // The subscriber's connection: a drop ZeroMQ does not follow with its reconnect is
    // rebuilt here, `connectRetryMs` after the drop.
    void DrainSubMonitor();
    void ServeSub(std::uint64_t now);
    // The control socket's one connection dropped (dropped) or could not be made. A drop
    // makes the connection unanswered at once; the socket goes once what the connection
    // delivered before it ended was read and ZeroMQ said whether it would make it again (or
    // `connectRetryMs` passed without that word: ZeroMQ ended it itself), and a new one is
    // built `connectRetryMs` after the end.
    void NoteConnectionEnded(bool dropped);
    bool EndedConnectionSettled(std::uint64_t now) const;
    void CloseEndedConnection(std::uint64_t now);
    // The server spoke on the control socket (type 2 or 9).
    void NoteAnswer();
    void NoticeOffline();
    // Gives up both sockets and builds them anew after `reconnectDelayMs`; serverEnded: the
    // server ended the connection (its goodbye), rather than this unit giving it up.
    void ProcOffline(bool serverEnded);
    // Per pass: the sockets due to be built, the registration, its schedule, and the
    // requests whose hold is over.
    void ServeControl();
    void RebuildDue(std::uint64_t now);
    void RegisterAgain();
    // Gives the control connection up (held requests refused with `heldWhy`) and builds a
    // fresh one after `reconnectDelayMs`: a new attempt.
    void GiveUpConnection(const char* heldWhy);
    // A control socket over which no registration could go: given up after its wait.
    void GiveUpSilentConnection();
    // A state left for another one starts its time; staying in a state keeps it.
    void SetControl(Control state);
    unsigned RegistrationWait() const;
    // How long a control socket may be without its registration going out.
    unsigned ConnectWait() const;
    void NextAttempt();
    // Where the schedule starts after the connection was made or lost; see the .cpp.
    void StartSchedule(bool serverEnded);
    // When a request pressed at `pressed` and not answered by then is refused.
    std::uint64_t HoldDeadline(std::uint64_t pressed) const;
    // How long the client loop may poll before a time rule is due.
    unsigned ClientPollTimeout(std::uint64_t now, std::uint64_t nextKeepAlive) const;
    void Deliver(const char* text, std::size_t length, void* third);
    void PauseAfterEscape() const;

    int SendOnOwnThread(const char* text, std::size_t length, unsigned type, const std::string* identity);
    bool BuildBody(std::string& body, const char* text, std::size_t length, unsigned type);
    bool IsGatedRequest(unsigned type) const;
    // One line (Warn) for a send that is refused: what it was, why, and the connection.
    void LogRefusal(unsigned type, const char* why) const;
    // The refusals' cause once the connection is stopped.
    std::string StoppedWhy();
    // Sends a handed-over message on the control socket; a refusal is logged.
    int SendTaken(const PendingSend& pending);
    void ServeHandedSends();
    // Once the receive thread is gone: what is still handed over is refused.
    void FailHandedSends();
    // A request handed over: sent, held for the answer, or refused.
    void TakeRequest(const std::shared_ptr<PendingSend>& pending);
    void SendHeld();
    void RefuseHeld(const char* why);
    // The held requests whose hold is over by now.
    void RefuseExpired(std::uint64_t now);
    void FinishHeld(bool send, const char* why);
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
    std::unique_ptr<zmq::socket_t> m_monitor;      // the control socket's
    std::unique_ptr<zmq::socket_t> m_subMonitor;
    Control m_control = Control::Connecting;
    std::uint64_t m_controlSince = 0;   // when the control connection entered its state
    std::size_t m_attempt = 0;          // the registration's place in the schedule
    std::size_t m_connectAttempt = 0;   // the making's place: sockets given up silent in a row
    std::uint64_t m_ctrlBuiltAt = 0;    // when the control socket was made
    bool m_ctrlLinked = false;          // the monitor saw the socket's connection made
    bool m_ctrlEnded = false;           // ... and then end, or never made
    bool m_ctrlDropped = false;         // it ended by a drop
    bool m_ctrlRetried = false;         // ... after which ZeroMQ would have made it again
    std::uint64_t m_ctrlEndedAt = 0;
    std::uint64_t m_subDroppedAt = 0;   // the subscriber's drop, until ZeroMQ reconnects
    std::uint64_t m_rebuildAt = 0;      // while no control socket: when the next one is built
    std::deque<std::shared_ptr<PendingSend>> m_held;   // requests waiting for the answer, in order
    bool m_noticeOwed = false;      // the server answered since the last offline notice
    int m_liveness = 0;
    std::uint64_t m_reference = 0;
    std::string m_ctrlText;

    // Handed-over sends, and why the connection was stopped.
    std::mutex m_sendLock;
    std::deque<std::shared_ptr<PendingSend>> m_handedSends;
    std::string m_stopWhy;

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
