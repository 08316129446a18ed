#pragma once
// Restart trials for unit connections: a robot control server played by the test
// (ROUTER and PUB on 127.0.0.1, a plain ROUTER as real servers use it, run by its own
// thread) is stopped and started again in the ways servers restart in the field, and the
// unit must end up registered once with the new server, with messages passing.
// Shared by the client's tests and the message library's tests.

#include "UnitFrame.h"

#include <zmq.hpp>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace RestartTrial {

using Clock = std::chrono::steady_clock;

// The failure of a trial that got no port from the system: nothing was measured.
constexpr char kNoFreePorts[] = "no free ports";

// A loopback port the system chose, held while the object lives: bound without listening,
// so that the trial's servers (which set SO_REUSEADDR, as ZeroMQ does) bind it as often
// as they restart, while no outgoing connection (not even a unit's own reconnect while
// its server is down) and no program asking the system for a port can take it.
class ReservedPort
{
public:
    ReservedPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return;
        const int one = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        m_port = ntohs(addr.sin_port);
    }
    ~ReservedPort()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReservedPort(const ReservedPort&) = delete;
    ReservedPort& operator=(const ReservedPort&) = delete;

    // 0 when the system gave none.
    int Port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

// A server's two ports, chosen by the system for one trial.
struct TrialPorts
{
    ReservedPort ctrl;
    ReservedPort pub;
    bool Ok() const { return ctrl.Port() > 0 && pub.Port() > 0; }
    int Ctrl() const { return ctrl.Port(); }
    int Pub() const { return pub.Port(); }
};

// publishEveryMs 0: publishes nothing.
class TrialServer
{
public:
    TrialServer(int ctrlPort, int pubPort, unsigned silentMs = 0, unsigned publishEveryMs = 200)
        : m_ctrlPort(ctrlPort), m_pubPort(pubPort), m_silentMs(silentMs), m_publishEveryMs(publishEveryMs)
    {
    }
    ~TrialServer() { Crash(); }

    static std::string Endpoint(int port) { return "tcp://127.0.0.1:" + std::to_string(port); }
    // What the server publishes.
    static constexpr const char* kPublished = "<Message><Type>ROBOT_STATUS</Type></Message>";

    // Binds both ports (a port of a server just stopped may take a moment) and starts
    // the thread; it answers once the silent time is over.
    bool Start()
    {
        m_router = std::make_unique<zmq::socket_t>(m_context, zmq::socket_type::router);
        m_pub = std::make_unique<zmq::socket_t>(m_context, m_stoppable ? zmq::socket_type::xpub : zmq::socket_type::pub);
        if (m_stoppable) {
            m_pub->set(zmq::sockopt::xpub_verbose, 1);   // every subscriber that joins is seen
            // The one ignored registration is the server's own doing: the ROUTER itself
            // gives an identity to its newest connection.
            m_router->set(zmq::sockopt::router_handover, 1);
        }
        m_router->set(zmq::sockopt::linger, 0);
        m_pub->set(zmq::sockopt::linger, 0);
        bool bound = false;
        for (int attempt = 0; attempt < 100 && !bound; ++attempt) {
            try {
                m_router->bind(Endpoint(m_ctrlPort));
                bound = true;
            } catch (const zmq::error_t&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        bool pubBound = false;
        for (int attempt = 0; attempt < 100 && bound && !pubBound; ++attempt) {
            try {
                m_pub->bind(Endpoint(m_pubPort));
                pubBound = true;
            } catch (const zmq::error_t&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        if (!bound || !pubBound) {
            m_router.reset();
            m_pub.reset();
            return false;
        }
        WatchAccepts();
        m_readyAt = Clock::now() + std::chrono::milliseconds(m_silentMs);
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    // Before Start: how long after a registration arrived the server answers it; negative:
    // never, and it answers nothing else on the control socket either.
    void SetAnswerDelay(int ms) { m_answerDelayMs = ms; }
    // Before Start: the type of what the server publishes (a type 2 marks a unit online).
    void SetPublishedType(std::uint8_t type) { m_publishedType = type; }

    // Tells every registered unit it stops (type 3), then closes.
    void StopGraceful() { Stop(true); }
    // Sockets closed with no notice.
    void Crash() { Stop(false); }

    // Stops reading and answering for ms, sockets left open: a stopped process.
    void Freeze(unsigned ms)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_freezeMs = ms;
    }

    Clock::time_point ReadyAt() const { return m_readyAt; }

    // Before Start: hears, on the server thread and in their order, "published" for each
    // document published, "registration <identity>" for each registration answered,
    // "ignored <identity>" for one left unanswered and "resumed" when it finds it was stopped.
    void SetEvents(std::function<void(const std::string&)> events) { m_events = std::move(events); }

    // Before Start: the server as a process that may be stopped whole (ServerProcess). Once
    // it runs again (a pass of its loop ends seconds after the one before) it ignores the
    // next registration, as a server that still holds the unit's previous connection under
    // the same identity does. It publishes at once to every subscriber that joins, as
    // servers hand a new subscriber their state, and every period after its last
    // publication; the period starts again after a stop.
    void PlayStoppable() { m_stoppable = true; }

    std::set<std::string> Registered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_registered;
    }
    int RegistrationsReceived()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_registrations;
    }
    // When each registration of a unit arrived, in order.
    std::vector<Clock::time_point> RegistrationTimes(const std::string& identity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_registrationTimes[identity];
    }
    // When the server answered each registration of a unit, in order.
    std::vector<Clock::time_point> AnswerTimes(const std::string& identity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_answerTimes[identity];
    }
    // Registrations received but not answered yet.
    std::size_t PendingAnswers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_pendingAnswers.size();
    }
    // Connections the control socket accepted, and when the last one came.
    int ConnectionsAccepted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_accepted;
    }
    Clock::time_point LastAccepted()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lastAccepted;
    }
    // The requests of a unit, and how many came before the server had its registration.
    std::set<std::string> RequestsFrom(const std::string& identity)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::set<std::string> payloads;
        for (const auto& request : m_requests)
            if (request.first == identity)
                payloads.insert(request.second);
        return payloads;
    }
    int RequestsBeforeRegistration()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requestsBeforeRegistration;
    }
    // Once stopped: when the server read for the last time, and when all its connections
    // were closed. What a unit sent in between reached nobody.
    Clock::time_point StoppedReadingAt() const { return m_stoppedReadingAt; }
    Clock::time_point ClosedAt() const { return m_closedAt; }

    // A control message (type 2) to a unit, sent by the server thread.
    void SendControl(const std::string& identity, const std::string& payload)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outbox.push_back(Outgoing{Outgoing::Control, identity, payload});
    }
    // A frame as it is, to a unit over the control socket or to every subscriber, and a
    // document published (type 6): sent by the server thread in their order with the
    // control messages.
    void SendRawControl(const std::string& identity, const std::string& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outbox.push_back(Outgoing{Outgoing::RawControl, identity, frame});
    }
    void PublishRaw(const std::string& frame)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outbox.push_back(Outgoing{Outgoing::RawPublish, std::string(), frame});
    }
    void PublishDocument(const std::string& document)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_outbox.push_back(Outgoing{Outgoing::Publish, std::string(), document});
    }
    // When the server thread sent the last raw frame.
    Clock::time_point RawSentAt() const { return m_rawSentAt; }

    bool WaitRequest(const std::string& identity, const std::string& payload, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return std::find(m_requests.begin(), m_requests.end(), std::make_pair(identity, payload)) !=
                   m_requests.end();
        });
    }

private:
    struct Outgoing
    {
        enum Kind { Control, RawControl, RawPublish, Publish } kind;
        std::string identity;
        std::string bytes;
    };

    void Stop(bool graceful)
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = graceful ? 2 : 1;
        }
        m_thread.join();
    }

    void Send(const std::string& identity, std::uint8_t type, const std::string& payload)
    {
        const std::vector<std::uint8_t> body = UnitFrame::EncodeBody(type, payload.data(), payload.size());
        m_router->send(zmq::buffer(identity), zmq::send_flags::sndmore);
        m_router->send(zmq::buffer(body.data(), body.size()), zmq::send_flags::dontwait);
    }

    void Run()
    {
        std::this_thread::sleep_until(m_readyAt.load());
        auto nextPublish = Clock::now();
        auto lastPass = Clock::now();
        bool subscriberJoined = false;
        int stop = 0;
        while (stop == 0) {
            unsigned freezeMs = 0;
            std::vector<Outgoing> outbox;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                stop = m_stop;
                freezeMs = m_freezeMs;
                m_freezeMs = 0;
                outbox.swap(m_outbox);
            }
            if (stop != 0)
                break;
            if (freezeMs > 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(freezeMs));
                m_readyAt = Clock::now();
                continue;
            }
            for (const Outgoing& message : outbox)
                SendOutgoing(message);
            AnswerDue();
            // A pass takes some 20 ms: one that ends seconds later, the process was stopped.
            // What the pass the stop fell into did after it (a publication then due) comes
            // before "resumed".
            if (m_stoppable && Clock::now() - lastPass > std::chrono::seconds(2)) {
                m_ignoreNextRegistration = true;
                nextPublish = Clock::now() + std::chrono::milliseconds(m_publishEveryMs);
                if (m_events)
                    m_events("resumed");
            }
            lastPass = Clock::now();
            if (m_publishEveryMs > 0 && (Clock::now() >= nextPublish || subscriberJoined)) {
                subscriberJoined = false;
                nextPublish = Clock::now() + std::chrono::milliseconds(m_publishEveryMs);
                const std::vector<std::uint8_t> body =
                    UnitFrame::EncodeBody(m_publishedType, kPublished, std::strlen(kPublished));
                m_pub->send(zmq::buffer(body.data(), body.size()), zmq::send_flags::dontwait);
                if (m_events)
                    m_events("published");
            }
            zmq::pollitem_t items[] = {{m_router->handle(), 0, ZMQ_POLLIN, 0}, {m_pub->handle(), 0, ZMQ_POLLIN, 0}};
            zmq::poll(items, m_stoppable ? 2 : 1, std::chrono::milliseconds(20));
            // A subscription (first byte 1) from the XPUB socket: a subscriber joined.
            for (zmq::message_t subscription; m_stoppable && m_pub->recv(subscription, zmq::recv_flags::dontwait);)
                subscriberJoined = subscriberJoined || (subscription.size() > 0 && *subscription.data<char>() == 1);
            // A connection is counted before anything that came over it is read.
            CountAccepts();
            for (int i = 0; i < 100; ++i) {
                std::vector<std::string> frames;
                bool more = true;
                while (more) {
                    zmq::message_t part;
                    if (!m_router->recv(part, zmq::recv_flags::dontwait))
                        break;
                    frames.push_back(part.to_string());
                    more = m_router->get(zmq::sockopt::rcvmore) != 0;
                }
                if (frames.empty())
                    break;
                if (frames.size() != 2 || frames[1].size() < UnitFrame::kHeaderSize)
                    continue;
                Handle(frames[0], static_cast<std::uint8_t>(frames[1][0]), frames[1].substr(UnitFrame::kHeaderSize));
            }
        }
        m_stoppedReadingAt = Clock::now();
        if (stop == 2) {
            for (const std::string& identity : Registered())
                Send(identity, UnitFrame::TypeOffline, "");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (m_monitor) {
            zmq_socket_monitor(m_router->handle(), nullptr, 0);
            m_monitor->close();
        }
        m_router->close();
        m_pub->close();
        // Every connection is closed once the context has ended.
        m_context.close();
        m_closedAt = Clock::now();
    }

    void SendOutgoing(const Outgoing& message)
    {
        switch (message.kind) {
        case Outgoing::Control:
            Send(message.identity, UnitFrame::TypeControl, message.bytes);
            break;
        case Outgoing::RawControl:
            m_router->send(zmq::buffer(message.identity), zmq::send_flags::sndmore);
            m_router->send(zmq::buffer(message.bytes), zmq::send_flags::dontwait);
            m_rawSentAt = Clock::now();
            break;
        case Outgoing::RawPublish:
            m_pub->send(zmq::buffer(message.bytes), zmq::send_flags::dontwait);
            m_rawSentAt = Clock::now();
            break;
        case Outgoing::Publish: {
            const std::vector<std::uint8_t> body =
                UnitFrame::EncodeBody(UnitFrame::TypePublished, message.bytes.data(), message.bytes.size());
            m_pub->send(zmq::buffer(body.data(), body.size()), zmq::send_flags::dontwait);
            break;
        }
        }
    }

    void WatchAccepts()
    {
        static std::atomic<unsigned> sequence{0};
        const std::string endpoint = "inproc://trial-server-accepts-" + std::to_string(sequence.fetch_add(1));
        if (zmq_socket_monitor(m_router->handle(), endpoint.c_str(), ZMQ_EVENT_ACCEPTED) != 0)
            return;
        m_monitor = std::make_unique<zmq::socket_t>(m_context, zmq::socket_type::pair);
        m_monitor->set(zmq::sockopt::linger, 0);
        m_monitor->connect(endpoint);
    }

    void CountAccepts()
    {
        for (zmq::message_t event; m_monitor && m_monitor->recv(event, zmq::recv_flags::dontwait);) {
            // An event is two frames: its id and value, then the endpoint.
            for (zmq::message_t rest; event.more() && m_monitor->recv(rest, zmq::recv_flags::dontwait);)
                if (!rest.more())
                    break;
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_accepted;
            m_lastAccepted = Clock::now();
        }
    }

    void AnswerDue()
    {
        std::vector<std::string> due;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            while (!m_pendingAnswers.empty() && m_pendingAnswers.front().first <= Clock::now()) {
                due.push_back(m_pendingAnswers.front().second);
                m_registered.insert(due.back());
                m_answerTimes[due.back()].push_back(Clock::now());
                m_pendingAnswers.pop_front();
            }
        }
        for (const std::string& identity : due) {
            if (m_events)
                m_events("registration " + identity);
            Send(identity, UnitFrame::TypeControl, UnitFrame::FormatUnitStart(Endpoint(m_ctrlPort)));
        }
    }

    void Handle(const std::string& identity, std::uint8_t type, const std::string& payload)
    {
        switch (type) {
        case UnitFrame::TypeRegister:
            if (m_ignoreNextRegistration) {
                m_ignoreNextRegistration = false;
                if (m_events)
                    m_events("ignored " + identity);
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_registrations;
                m_registrationTimes[identity].push_back(Clock::now());
                if (m_answerDelayMs >= 0)
                    m_pendingAnswers.emplace_back(Clock::now() + std::chrono::milliseconds(m_answerDelayMs), identity);
            }
            AnswerDue();
            break;
        case UnitFrame::TypeOffline: {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_registered.erase(identity);
            break;
        }
        case UnitFrame::TypeKeepAlive:
            if (m_answerDelayMs >= 0)
                Send(identity, UnitFrame::TypeKeepAlive, "");
            break;
        case UnitFrame::TypeAck:
            if (m_answerDelayMs >= 0)
                Send(identity, UnitFrame::TypeAck, "");
            break;
        case UnitFrame::TypeRequest: {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_registrationTimes[identity].empty())
                ++m_requestsBeforeRegistration;
            m_requests.emplace_back(identity, payload);
            m_changed.notify_all();
            break;
        }
        default:
            break;
        }
    }

    int m_ctrlPort;
    int m_pubPort;
    unsigned m_silentMs;
    unsigned m_publishEveryMs;
    zmq::context_t m_context{1};
    std::unique_ptr<zmq::socket_t> m_router;
    std::unique_ptr<zmq::socket_t> m_pub;
    std::thread m_thread;
    std::atomic<Clock::time_point> m_readyAt{Clock::now()};
    std::atomic<Clock::time_point> m_stoppedReadingAt{};
    std::atomic<Clock::time_point> m_closedAt{};
    std::atomic<Clock::time_point> m_rawSentAt{};
    std::unique_ptr<zmq::socket_t> m_monitor;
    int m_answerDelayMs = 0;
    std::uint8_t m_publishedType = UnitFrame::TypePublished;
    std::function<void(const std::string&)> m_events;
    bool m_stoppable = false;
    bool m_ignoreNextRegistration = false;   // server thread only

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_stop = 0;
    unsigned m_freezeMs = 0;
    std::vector<Outgoing> m_outbox;
    std::set<std::string> m_registered;
    int m_registrations = 0;
    std::map<std::string, std::vector<Clock::time_point>> m_registrationTimes;
    std::map<std::string, std::vector<Clock::time_point>> m_answerTimes;
    std::deque<std::pair<Clock::time_point, std::string>> m_pendingAnswers;   // due, identity
    int m_accepted = 0;
    Clock::time_point m_lastAccepted{};
    int m_requestsBeforeRegistration = 0;
    std::vector<std::pair<std::string, std::string>> m_requests;
};

// A server that takes TCP connections and never writes to them: ZeroMQ's handshake is
// never completed (a stopped process whose system still accepts, a peer speaking something
// else). It counts the connections it took, each held open until it stops.
class SilentServer
{
public:
    explicit SilentServer(int port)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listener < 0)
            return;
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_listener, 16) != 0) {
            ::close(m_listener);
            m_listener = -1;
            return;
        }
        m_thread = std::thread([this] { Run(); });
    }
    ~SilentServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (int fd : m_taken)
            ::close(fd);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool Ok() const { return m_listener >= 0; }
    // When each connection was taken, in order.
    std::vector<Clock::time_point> AcceptTimes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_times;
    }

private:
    void Run()
    {
        while (!m_stop.load()) {
            pollfd wait{m_listener, POLLIN, 0};
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0)
                continue;
            m_taken.push_back(fd);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_times.push_back(Clock::now());
        }
    }

    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::vector<int> m_taken;   // server thread only
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_times;
};

// The unit under trial, whichever face it is.
class Unit
{
public:
    virtual ~Unit() = default;
    virtual bool Start(int ctrlPort, int pubPort, const std::string& identity) = 0;
    // Whether a control message with this text reached the unit's callback.
    virtual bool WaitDelivered(const std::string& text, int timeoutMs) = 0;
    // How often a control message with this text reached the unit's callback.
    virtual int Delivered(const std::string& text) = 0;
    // Sends a request (type 8) to the server; false when the face sends none.
    virtual bool CanRequest() const = 0;
    virtual bool SendRequest(const std::string& text) = 0;
};

// Collects texts handed to a callback, counting each.
class Texts
{
public:
    void Add(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_texts[text];
        m_changed.notify_all();
    }
    bool WaitFor(const std::string& text, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_texts.count(text) > 0; });
    }
    int Count(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_texts.find(text);
        return found == m_texts.end() ? 0 : found->second;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<std::string, int> m_texts;
};

enum class Kind { Graceful, Crash, After15s, Frozen7s, Silent12s };

inline const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Graceful: return "graceful stop, restart within 200 ms";
    case Kind::Crash: return "crash, restart within 1.5 s";
    case Kind::After15s: return "restart after 15 s";
    case Kind::Frozen7s: return "server frozen for 7 s";
    case Kind::Silent12s: return "new server silent for 12 s";
    }
    return "?";
}

struct Result
{
    bool ok = false;
    std::string failure;
    double secondsAfterReady = -1;   // until the server held the registration and a message passed
    int registrations = 0;           // registrations the last server received
};

// The tests judge the outcome (one live registration, messages passing) with a deadline far
// beyond the normal case; how soon after the server is ready it comes, against the goal of
// 7 s, is bench_restart's figure.
constexpr int kBoundAfterReadyMs = 60000;
constexpr double kGoalAfterReadySeconds = 7.0;

// Registered with the server and a control message from it delivered, by the deadline.
inline bool RegisteredAndReached(TrialServer& server, Unit& unit, const std::string& identity, int& pings,
                                 Clock::time_point deadline, std::string& failure)
{
    while (Clock::now() < deadline) {
        const std::set<std::string> registered = server.Registered();
        if (registered.count(identity) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (registered.size() != 1) {
            failure = "the server holds " + std::to_string(registered.size()) + " registrations";
            return false;
        }
        const std::string ping = "ping-" + std::to_string(++pings);
        server.SendControl(identity, ping);
        if (unit.WaitDelivered(ping, 300))
            return true;
    }
    failure = "no live registration by the deadline";
    return false;
}

inline Result Run(Kind kind, int index, const std::function<std::unique_ptr<Unit>()>& make)
{
    Result result;
    const TrialPorts ports;
    if (!ports.Ok()) {
        result.failure = kNoFreePorts;
        return result;
    }
    const std::string identity = "unit-" + std::to_string(static_cast<int>(kind)) + "-" + std::to_string(index);
    auto server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub());
    if (!server->Start()) {
        result.failure = "first server did not bind";
        return result;
    }
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
        result.failure = "unit did not start";
        return result;
    }
    int pings = 0;
    if (!RegisteredAndReached(*server, *unit, identity, pings, Clock::now() + std::chrono::seconds(10),
                              result.failure)) {
        result.failure = "before the restart: " + result.failure;
        return result;
    }

    std::mt19937 random(static_cast<unsigned>(index * 7919 + static_cast<int>(kind)));
    auto pause = [&](int lowMs, int highMs) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(lowMs, highMs)(random)));
    };
    auto restart = [&](unsigned silentMs) {
        server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub(), silentMs);
        return server->Start();
    };
    bool started = true;
    switch (kind) {
    case Kind::Graceful:
        server->StopGraceful();
        pause(0, 200);
        started = restart(0);
        break;
    case Kind::Crash:
        server->Crash();
        pause(1000, 1500);
        started = restart(0);
        break;
    case Kind::After15s:
        if (index % 2 == 0)
            server->StopGraceful();
        else
            server->Crash();
        std::this_thread::sleep_for(std::chrono::seconds(15));
        started = restart(0);
        break;
    case Kind::Frozen7s:
        server->Freeze(7000);
        // The thread takes the freeze within one pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(7100));
        break;
    case Kind::Silent12s:
        server->Crash();
        started = restart(12000);
        break;
    }
    if (!started) {
        result.failure = "the new server did not bind";
        return result;
    }
    // Wait until the server answers again.
    Clock::time_point ready = server->ReadyAt();
    while (Clock::now() < ready || ready != server->ReadyAt()) {
        ready = server->ReadyAt();
        std::this_thread::sleep_until(ready + std::chrono::milliseconds(5));
    }
    ready = server->ReadyAt();
    const Clock::time_point deadline = ready + std::chrono::milliseconds(kBoundAfterReadyMs);
    if (!RegisteredAndReached(*server, *unit, identity, pings, deadline, result.failure)) {
        result.registrations = server->RegistrationsReceived();
        return result;
    }
    result.secondsAfterReady = std::chrono::duration<double>(Clock::now() - ready).count();
    if (unit->CanRequest()) {
        const std::string request = "request-" + identity;
        if (!unit->SendRequest(request) || !server->WaitRequest(identity, request, 3000)) {
            result.failure = "the request after the restart did not reach the server";
            return result;
        }
    }
    result.registrations = server->RegistrationsReceived();
    if (server->Registered().size() != 1) {
        result.failure = "the server holds other registrations";
        return result;
    }
    result.ok = true;
    unit.reset();
    server.reset();
    return result;
}

// Runs `count` trials of one kind side by side, each on ports of its own.
inline std::vector<Result> RunTrials(Kind kind, int count, const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i)
        trials.emplace_back([&, i] { results[static_cast<std::size_t>(i)] = Run(kind, i, make); });
    for (auto& trial : trials)
        trial.join();
    return results;
}

// A unit started fresh against a ready server, `count` side by side: the time until the
// server holds its registration and a message reached it, as Run measures it after a
// restart (the baseline of bench_restart).
inline std::vector<Result> RunFreshStarts(int count, const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i) {
        trials.emplace_back([&, i] {
            Result& result = results[static_cast<std::size_t>(i)];
            const TrialPorts ports;
            if (!ports.Ok()) {
                result.failure = kNoFreePorts;
                return;
            }
            const std::string identity = "fresh-" + std::to_string(i);
            auto server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub());
            if (!server->Start()) {
                result.failure = "the server did not bind";
                return;
            }
            while (Clock::now() < server->ReadyAt())
                std::this_thread::sleep_until(server->ReadyAt() + std::chrono::milliseconds(5));
            const Clock::time_point ready = Clock::now();
            std::unique_ptr<Unit> unit = make();
            if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
                result.failure = "unit did not start";
                return;
            }
            int pings = 0;
            if (!RegisteredAndReached(*server, *unit, identity, pings, ready + std::chrono::milliseconds(kBoundAfterReadyMs),
                                      result.failure))
                return;
            result.secondsAfterReady = std::chrono::duration<double>(Clock::now() - ready).count();
            result.registrations = server->RegistrationsReceived();
            result.ok = true;
            unit.reset();
            server.reset();
        });
    }
    for (auto& trial : trials)
        trial.join();
    return results;
}

// Runs `count` trials of one kind side by side; returns a line for the table and
// whether all passed.
inline bool RunTable(const char* face, Kind kind, int count, const std::function<std::unique_ptr<Unit>()>& make,
                     std::string& report)
{
    const std::vector<Result> results = RunTrials(kind, count, make);
    int passed = 0;
    double worst = 0;
    int mostRegistrations = 0;
    std::ostringstream failures;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const Result& r = results[i];
        if (r.ok) {
            ++passed;
            worst = std::max(worst, r.secondsAfterReady);
        } else {
            failures << "\n  trial " << i << ": " << r.failure;
        }
        mostRegistrations = std::max(mostRegistrations, r.registrations);
    }
    char line[256];
    std::snprintf(line, sizeof line, "%s | %-38s | %2d/%d | slowest %.2f s after ready | at most %d registrations",
                  face, KindName(kind), passed, count, worst, mostRegistrations);
    report = line + failures.str();
    return passed == count;
}

// A server that stopped for 7 s (a stopped process: sockets open, nothing read) ignores
// the connection the unit rebuilt meanwhile under the same identity. The unit must
// register again over a fresh connection once the first wait of its schedule, counted
// from the ignored registration, is over: returns the seconds from the server running
// again to the new registration reaching it, or a negative value with `failure` set.
// Every other trial's server publishes only every 3 s, so that nothing but the unit's own
// clock can end its wait.
inline double ResendAfterIgnoredRegistration(int index, const std::function<std::unique_ptr<Unit>()>& make,
                                             std::string& failure)
{
    const TrialPorts ports;
    if (!ports.Ok()) {
        failure = kNoFreePorts;
        return -1;
    }
    const std::string identity = "unit-ignored-" + std::to_string(index);
    TrialServer server(ports.Ctrl(), ports.Pub(), 0, index % 2 == 0 ? 200 : 3000);
    if (!server.Start()) {
        failure = "the server did not bind";
        return -1;
    }
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
        failure = "unit did not start";
        return -1;
    }
    int pings = 0;
    if (!RegisteredAndReached(server, *unit, identity, pings, Clock::now() + std::chrono::seconds(10), failure)) {
        failure = "before the freeze: " + failure;
        return -1;
    }
    const int before = server.RegistrationsReceived();
    server.Freeze(7000);
    std::this_thread::sleep_for(std::chrono::milliseconds(7100));
    Clock::time_point ready = server.ReadyAt();
    while (Clock::now() < ready || ready != server.ReadyAt()) {
        ready = server.ReadyAt();
        std::this_thread::sleep_until(ready + std::chrono::milliseconds(1));
    }
    ready = server.ReadyAt();
    const Clock::time_point deadline = ready + std::chrono::milliseconds(kBoundAfterReadyMs);
    while (server.RegistrationsReceived() == before && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const double seconds = std::chrono::duration<double>(Clock::now() - ready).count();
    if (server.RegistrationsReceived() == before) {
        failure = "no registration after the freeze";
        return -1;
    }
    if (!RegisteredAndReached(server, *unit, identity, pings, deadline, failure)) {
        failure = "after the freeze: " + failure;
        return -1;
    }
    return seconds;
}

// How soon after the server runs again the ignored registration goes out anew is
// bench_restart's figure: the ignored registration went out before the server ran
// again; its first wait (2 s), the reconnect delay (0.5 s) and a little for the way.
constexpr double kGoalResendSeconds = 2.9;

// Runs `count` of those side by side: the seconds of each, or a failed result.
inline std::vector<Result> RunIgnoredRegistrations(int count, const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i)
        trials.emplace_back([&, i] {
            Result& r = results[static_cast<std::size_t>(i)];
            r.secondsAfterReady = ResendAfterIgnoredRegistration(i, make, r.failure);
            r.ok = r.secondsAfterReady >= 0;
        });
    for (auto& trial : trials)
        trial.join();
    return results;
}

// Passes when every unit registered again and a message reached it within the minute.
inline bool RunIgnoredRegistrationTable(const char* face, int count, const std::function<std::unique_ptr<Unit>()>& make,
                                        std::string& report)
{
    const std::vector<Result> results = RunIgnoredRegistrations(count, make);
    int passed = 0;
    int ignored = 0;
    double fastest = 1e9;
    double slowest = 0;
    std::ostringstream problems;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (!results[i].ok) {
            problems << "\n  trial " << i << ": " << results[i].failure;
            continue;
        }
        ++passed;
        // A rebuilt connection the server took at once needs no second registration.
        if (results[i].secondsAfterReady > 0.5) {
            ++ignored;
            fastest = std::min(fastest, results[i].secondsAfterReady);
        }
        slowest = std::max(slowest, results[i].secondsAfterReady);
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "%s | registration ignored by a frozen server | %2d/%d | %d ignored, new registration %.2f-%.2f s "
                  "after the server ran again",
                  face, passed, count, ignored, ignored ? fastest : 0.0, slowest);
    report = line + problems.str();
    return passed == count;
}

// ---- An older connection of the unit's identity held, then let go ----------------------

// Another DEALER of the unit's identity, connected first: the server holds it and ignores
// any later connection of the same identity.
class OlderConnection
{
public:
    OlderConnection(int ctrlPort, const std::string& identity) : m_dealer(m_context, zmq::socket_type::dealer)
    {
        m_dealer.set(zmq::sockopt::routing_id, identity);
        m_dealer.set(zmq::sockopt::linger, 0);
        m_dealer.connect(TrialServer::Endpoint(ctrlPort));
    }

    // Held once the server answered its keep-alive over it.
    bool Held(Clock::time_point deadline)
    {
        const std::vector<std::uint8_t> hb = UnitFrame::EncodeBody(UnitFrame::TypeKeepAlive, "HB", 2);
        while (Clock::now() < deadline) {
            m_dealer.send(zmq::buffer(hb.data(), hb.size()), zmq::send_flags::dontwait);
            zmq::pollitem_t item{m_dealer.handle(), 0, ZMQ_POLLIN, 0};
            if (zmq::poll(&item, 1, std::chrono::milliseconds(200)) > 0) {
                zmq::message_t reply;
                if (m_dealer.recv(reply, zmq::recv_flags::dontwait) && reply.size() >= UnitFrame::kHeaderSize &&
                    *reply.data<std::uint8_t>() == UnitFrame::TypeKeepAlive)
                    return true;
            }
        }
        return false;
    }
    void LetGo() { m_dealer.close(); }

private:
    zmq::context_t m_context{1};
    zmq::socket_t m_dealer;
};

// The server holds another connection of the unit's identity for `holdMs` and ignores the
// unit's meanwhile; once it lets the older one go, the unit's next registration on its
// schedule gets through. ok with the seconds from the letting go until the server holds the
// unit's registration and a message from it reached the unit.
inline Result RecoveryAfterHeldIdentity(int index, unsigned holdMs, const std::function<std::unique_ptr<Unit>()>& make)
{
    Result result;
    const TrialPorts ports;
    if (!ports.Ok()) {
        result.failure = kNoFreePorts;
        return result;
    }
    const std::string identity = "unit-held-" + std::to_string(index);
    TrialServer server(ports.Ctrl(), ports.Pub());
    if (!server.Start()) {
        result.failure = "the server did not bind";
        return result;
    }
    OlderConnection older(ports.Ctrl(), identity);
    if (!older.Held(Clock::now() + std::chrono::seconds(30))) {
        result.failure = "the older connection was not held";
        return result;
    }
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
        result.failure = "unit did not start";
        return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
    older.LetGo();
    const Clock::time_point letGo = Clock::now();
    int pings = 0;
    if (!RegisteredAndReached(server, *unit, identity, pings, letGo + std::chrono::milliseconds(kBoundAfterReadyMs),
                              result.failure))
        return result;
    result.secondsAfterReady = std::chrono::duration<double>(Clock::now() - letGo).count();
    result.registrations = server.RegistrationsReceived();
    result.ok = true;
    return result;
}

// How soon after an older connection is let go the unit's requests get through: the wait of
// the schedule then under way (at most 14 s), the reconnect delay and a little for the way.
constexpr double kGoalAfterHeldSeconds = 15.0;

// Runs `count` of those side by side, unit i held for 3 (i + 1) s: the letting go falls on
// every point of the schedule.
inline std::vector<Result> RunHeldIdentities(int count, const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i)
        trials.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] =
                RecoveryAfterHeldIdentity(i, static_cast<unsigned>(3000 * (i + 1)), make);
        });
    for (auto& trial : trials)
        trial.join();
    return results;
}

// ---- A goodbye, then a server that answers late ----------------------------------------

// How long the new server reads nothing after the old one said goodbye.
constexpr unsigned kLateAnswerMs = 3000;

// The server stops gracefully (type 3 to the unit) and a new one takes its ports at once
// but reads nothing for its first 3 s, as a server does that loads before it serves. The
// unit registers over the connection it built after the goodbye; a registration given up
// before the server reads would be sent again to a server that has not yet let the first
// connection go, which ignores it, and only the one after the next wait (14 s) would be
// answered. At most two registrations reach the new server and at most two unit-start
// notices the unit, and the unit ends registered with messages (and its requests)
// passing. Empty when so, else what went wrong.
inline std::string RegistrationsAfterGoodbye(int index, const std::function<std::unique_ptr<Unit>()>& make)
{
    const TrialPorts ports;
    if (!ports.Ok())
        return kNoFreePorts;
    const std::string identity = "unit-goodbye-" + std::to_string(index);
    const std::string unitStart = UnitFrame::FormatUnitStart(TrialServer::Endpoint(ports.Ctrl()));
    const std::string offline = UnitFrame::FormatUnitOffline(TrialServer::Endpoint(ports.Ctrl()));
    auto server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub());
    if (!server->Start())
        return "the first server did not bind";
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity))
        return "unit did not start";
    int pings = 0;
    std::string failure;
    if (!RegisteredAndReached(*server, *unit, identity, pings, Clock::now() + std::chrono::seconds(10), failure))
        return "before the goodbye: " + failure;
    const int noticesBefore = unit->Delivered(unitStart);

    server->StopGraceful();
    server = std::make_unique<TrialServer>(ports.Ctrl(), ports.Pub(), kLateAnswerMs);
    if (!server->Start())
        return "the new server did not bind";
    if (!unit->WaitDelivered(offline, 10000))
        return "the unit gave no offline notice after the goodbye";
    const Clock::time_point deadline = server->ReadyAt() + std::chrono::milliseconds(kBoundAfterReadyMs);
    // Once a message from the server reached the unit over a registration the server holds,
    // every answer the server sent before it has been delivered or lost: the counts are
    // final (the unit registers again only when the connection is lost).
    if (!RegisteredAndReached(*server, *unit, identity, pings, deadline, failure))
        return "after the goodbye: " + failure;
    const int notices = unit->Delivered(unitStart) - noticesBefore;
    if (server->RegistrationsReceived() > 2 || notices > 2)
        return "the new server had " + std::to_string(server->RegistrationsReceived()) + " registrations, the unit " +
               std::to_string(notices) + " unit-start notices";
    if (unit->CanRequest()) {
        const std::string request = "request-" + identity;
        if (!unit->SendRequest(request) || !server->WaitRequest(identity, request, kBoundAfterReadyMs))
            return "the request after the goodbye did not reach the server";
    }
    return "";
}

// Runs `count` of those side by side: what went wrong in each, empty when it passed.
inline std::vector<std::string> RunGoodbyes(int count, const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<std::string> failures(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i)
        trials.emplace_back([&, i] {
            failures[static_cast<std::size_t>(i)] = RegistrationsAfterGoodbye(i, make);
        });
    for (auto& trial : trials)
        trial.join();
    return failures;
}

// ---- A server stopped whole ------------------------------------------------------------

constexpr const char* kServerChildPorts = "QARVEL_TRIAL_SERVER";          // "<ctrl> <pub> <publish every ms>"
constexpr const char* kServerChildEvents = "QARVEL_TRIAL_SERVER_EVENTS";  // the events file

// In the process ServerProcess starts: a trial server on the ports it was given until it
// is killed, writing each of its events as a line into the events file. Returns false at
// once in any other process.
inline bool RunServerChild()
{
    const char* ports = std::getenv(kServerChildPorts);
    const char* events = std::getenv(kServerChildEvents);
    if (!ports || !events)
        return false;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    int ctrlPort = 0;
    int pubPort = 0;
    unsigned publishEveryMs = 0;
    const int fd = ::open(events, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0 || std::sscanf(ports, "%d %d %u", &ctrlPort, &pubPort, &publishEveryMs) != 3)
        return true;
    auto write = [fd](const std::string& event) {
        const std::string line = event + "\n";
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    };
    TrialServer server(ctrlPort, pubPort, 0, publishEveryMs);
    server.SetEvents(write);
    server.PlayStoppable();
    write(server.Start() ? "started" : "not bound");
    for (;;)
        ::pause();
}

// A trial server in a process of its own: this program run again, told to run `childTest`,
// a test that calls RunServerChild (a program that is no test calls it first thing). Stopped, the whole process stops as an operator or the system
// stops a server, its ZeroMQ threads too: until it continues it completes not even the
// handshake of a new connection. Its events are read back in the order it had them.
class ServerProcess
{
public:
    ServerProcess(int ctrlPort, int pubPort, unsigned publishEveryMs, std::string childTest)
        : m_ctrlPort(ctrlPort), m_pubPort(pubPort), m_publishEveryMs(publishEveryMs), m_childTest(std::move(childTest)),
          m_eventsPath("trial-server-" + std::to_string(ctrlPort) + ".events")
    {
    }
    ~ServerProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        std::remove(m_eventsPath.c_str());
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the process and waits until it has bound its ports.
    bool Start()
    {
        std::remove(m_eventsPath.c_str());
        std::vector<std::string> env;
        for (char** entry = environ; *entry; ++entry)
            env.emplace_back(*entry);
        env.push_back(std::string(kServerChildPorts) + "=" + std::to_string(m_ctrlPort) + " " +
                      std::to_string(m_pubPort) + " " + std::to_string(m_publishEveryMs));
        env.push_back(std::string(kServerChildEvents) + "=" + m_eventsPath);
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = "trial-server";
        std::string filter = "--gtest_filter=" + m_childTest;
        char* argv[] = {program.data(), filter.data(), nullptr};
        m_pid = ::fork();
        if (m_pid < 0)
            return false;
        if (m_pid == 0) {
            ::execve("/proc/self/exe", argv, envp.data());
            ::_exit(127);
        }
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < deadline) {
            const std::vector<std::string> events = Events();
            if (std::find(events.begin(), events.end(), "started") != events.end())
                return true;
            if (std::find(events.begin(), events.end(), "not bound") != events.end())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Stop() { ::kill(m_pid, SIGSTOP); }
    void Continue() { ::kill(m_pid, SIGCONT); }

    // "started", then the server's events (TrialServer::SetEvents).
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        std::ifstream file(m_eventsPath);
        std::string line;
        while (std::getline(file, line))
            events.push_back(line);
        return events;
    }

private:
    int m_ctrlPort;
    int m_pubPort;
    unsigned m_publishEveryMs;
    std::string m_childTest;
    std::string m_eventsPath;
    pid_t m_pid = -1;
};

// A server stopped whole for 7 s ignores the registration the unit sends over the
// connection it rebuilt meanwhile (made only once the server runs again: a stopped process
// completes no handshake). The unit must register again over a fresh connection once the
// first wait of its schedule, counted from that registration, is over (2 s, then the
// reconnect delay). With the server publishing every 4 s, the new registration reaches the
// server before its second publication after it found it had been stopped: the order of the
// server's own events, however slow the machine. ok when the server had the registration again, with
// the seconds from its continuing until then; `failure` tells what the server did when
// it had none or had it after that second publication.
inline Result RegistrationAfterStop(int index, const std::string& childTest,
                                    const std::function<std::unique_ptr<Unit>()>& make)
{
    Result result;
    const TrialPorts ports;
    if (!ports.Ok()) {
        result.failure = kNoFreePorts;
        return result;
    }
    const std::string identity = "unit-stopped-" + std::to_string(index);
    ServerProcess server(ports.Ctrl(), ports.Pub(), 4000, childTest);
    if (!server.Start()) {
        result.failure = "the server process did not start";
        return result;
    }
    std::unique_ptr<Unit> unit = make();
    if (!unit->Start(ports.Ctrl(), ports.Pub(), identity)) {
        result.failure = "unit did not start";
        return result;
    }
    // The server's answer to the registration, and a publication, reached the unit.
    if (!unit->WaitDelivered(UnitFrame::FormatUnitStart(TrialServer::Endpoint(ports.Ctrl())), 10000) ||
        !unit->WaitDelivered(TrialServer::kPublished, 10000)) {
        result.failure = "no answered registration and publication before the stop";
        return result;
    }
    server.Stop();
    // The unit gives the silent server up and connects anew meanwhile.
    std::this_thread::sleep_for(std::chrono::seconds(7));
    const std::size_t before = server.Events().size();
    server.Continue();
    const Clock::time_point continued = Clock::now();

    const std::string registration = "registration " + identity;
    const Clock::time_point deadline = continued + std::chrono::milliseconds(kBoundAfterReadyMs);
    std::vector<std::string> after;
    while (Clock::now() < deadline) {
        const std::vector<std::string> events = server.Events();
        after.assign(events.begin() + static_cast<std::ptrdiff_t>(std::min(before, events.size())), events.end());
        if (std::find(after.begin(), after.end(), registration) != after.end()) {
            result.secondsAfterReady = std::chrono::duration<double>(Clock::now() - continued).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string order;
    int published = 0;
    for (const std::string& event : after) {
        order += "\n  " + event;
        if (event == registration)
            break;
        if (event == "resumed")
            published = 0;   // one due as the server was stopped went out before
        else if (event == "published")
            ++published;
    }
    result.ok = result.secondsAfterReady >= 0;
    if (!result.ok)
        result.failure = "no registration after the server continued:" + order;
    else if (published > 1)
        result.failure = "the registration came after the server's second publication:" + order;
    return result;
}

// Runs `count` of those side by side, each with a server process of its own (whether the
// unit hears the server before its registration goes out varies from run to run).
inline std::vector<Result> RunRegistrationsAfterStop(int count, const std::string& childTest,
                                                     const std::function<std::unique_ptr<Unit>()>& make)
{
    std::vector<Result> results(static_cast<std::size_t>(count));
    std::vector<std::thread> trials;
    for (int i = 0; i < count; ++i)
        trials.emplace_back([&, i] {
            results[static_cast<std::size_t>(i)] = RegistrationAfterStop(i, childTest, make);
        });
    for (auto& trial : trials)
        trial.join();
    return results;
}

} // namespace RestartTrial
