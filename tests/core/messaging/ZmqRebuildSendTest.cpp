// Requests sent while a unit connection is rebuilt, against a real ROUTER on 127.0.0.1.
// A server that answers each registration and then falls silent (a robot control server
// too busy to publish) makes the connection give it up and build its sockets again every
// few polls; a server that goes away makes it retry its registration over fresh sockets
// until the server is back on its port. Every request the connection took must reach the
// server; the others were refused to their sender (the operator's "Operate failed").

#include "LogCapture.h"
#include "UnitFrame.h"

#include "zmq/ZmqSub.h"

#include <gtest/gtest.h>
#include <zmq.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs `step` until it says done; false when that did not come within a deadline far
// beyond the normal case.
bool Until(const std::function<bool()>& step)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!step())
        if (std::chrono::steady_clock::now() > deadline)
            return false;
    return true;
}

// The server: registrations answered, requests kept, nothing published. It can go away
// and come back on the same port.
class SilentServer
{
public:
    SilentServer() { Start(); }
    ~SilentServer() { Stop(); }

    void Start()
    {
        m_stop = false;
        std::promise<int> bound;
        std::future<int> port = bound.get_future();
        m_thread = std::thread([this, &bound] {
            zmq::socket_t router(m_context, zmq::socket_type::router);
            router.set(zmq::sockopt::linger, 0);
            router.bind("tcp://127.0.0.1:" + (m_port > 0 ? std::to_string(m_port) : std::string("*")));
            const std::string endpoint = router.get(zmq::sockopt::last_endpoint);
            bound.set_value(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
            while (!m_stop.load()) {
                zmq::pollitem_t item{router.handle(), 0, ZMQ_POLLIN, 0};
                if (zmq::poll(&item, 1, std::chrono::milliseconds(20)) <= 0)
                    continue;
                zmq::message_t identity, body;
                if (!router.recv(identity, zmq::recv_flags::dontwait) || !identity.more() ||
                    !router.recv(body, zmq::recv_flags::dontwait) || body.size() < UnitFrame::kHeaderSize)
                    continue;
                const int type = *static_cast<const unsigned char*>(body.data());
                std::lock_guard<std::mutex> lock(m_lock);
                if (type == UnitFrame::TypeRegister) {
                    ++m_registrations;
                    const std::string start = UnitFrame::FormatUnitStart("server");
                    const std::vector<std::uint8_t> reply =
                        UnitFrame::EncodeBody(UnitFrame::TypeControl, start.data(), start.size());
                    router.send(identity, zmq::send_flags::sndmore);
                    router.send(zmq::buffer(reply.data(), reply.size()));
                } else if (type == UnitFrame::TypeRequest) {
                    m_requests.insert(body.to_string().substr(UnitFrame::kHeaderSize));
                }
            }
        });
        m_port = port.get();
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    int Port() const { return m_port; }
    int Registrations() const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_registrations;
    }
    std::vector<std::string> Missing(const std::vector<std::string>& sent) const
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::vector<std::string> missing;
        for (const std::string& text : sent)
            if (!m_requests.count(text))
                missing.push_back(text);
        return missing;
    }

private:
    zmq::context_t m_context{1};
    mutable std::mutex m_lock;
    int m_registrations = 0;
    std::set<std::string> m_requests;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Stop requests, one after another, each kept when the connection took it.
struct Requests
{
    CZmqSub& unit;
    std::vector<std::string> taken{};
    int refused = 0;

    void SendOne()
    {
        const std::string text =
            "<Message><Type>STOP_ROBOT_REQ</Type><Id>" + std::to_string(taken.size() + refused) + "</Id></Message>";
        if (unit.SendCtrlMsg(text.c_str(), UnitFrame::TypeRequest, nullptr) == 0)
            taken.push_back(text);
        else
            ++refused;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

TEST(ZmqConnectionThreads, RequestsTakenWhileTheConnectionIsRebuiltAllReachTheServer)
{
    SilentServer server;
    zmq::context_t context(1);
    CZmqSub unit;
    // Given up after two silent polls of 50 ms, built again 50 ms later; an unanswered
    // registration is tried again over fresh sockets after 200 ms.
    ZmqSubTimings timings;
    timings.pollMs = 50;
    timings.livenessCount = 2;
    timings.reconnectDelayMs = 50;
    timings.registrationWaitsMs = {200};
    unit.SetTimings(timings);
    unit.SetContext(&context);
    unit.SetCtrlAddr("tcp://127.0.0.1:" + std::to_string(server.Port()));
    unit.SetSubAddr("tcp://127.0.0.1:" + std::to_string(server.Port() + 1));
    unit.SetIdentity("127.0.0.1");
    unit.SetMode(CZmqSub::ModeClient);
    ASSERT_EQ(unit.Init(), 0);
    Requests requests{unit};

    // A silent server: the connection is built anew 20 times while requests go out.
    ASSERT_TRUE(Until([&] {
        requests.SendOne();
        return server.Registrations() > 20;
    })) << "the connection was built anew only " << server.Registrations() - 1 << " times";

    // Once it has them all, the server goes. What goes out before the connection notices
    // (its offline notice) went to a server that was going: nobody can tell whether it got
    // there. Requests go on until the connection has refused a good many, or tried its
    // registration again over fresh sockets (it would, had it taken the registration for a
    // server that is not there); the server comes back on its port and answers the next
    // registration.
    ASSERT_TRUE(Until([&] { return server.Missing(requests.taken).empty(); }))
        << "requests the connection took did not reach the silent server";
    const LogCapture log;
    const std::size_t going = requests.taken.size();
    server.Stop();
    std::size_t noticed = 0;
    int refusedWhileAway = 0;
    ASSERT_TRUE(Until([&] {
        const int refused = requests.refused;
        requests.SendOne();
        if (noticed == 0 && log.Contains("offline, Identity"))
            noticed = requests.taken.size();
        else if (noticed > 0)
            refusedWhileAway += requests.refused - refused;
        return noticed > 0 &&
               (refusedWhileAway >= 200 || log.Count("did not answer the registration, register again") >= 3);
    })) << "the connection never noticed that the server went";
    const int registrations = server.Registrations();
    server.Start();
    ASSERT_TRUE(Until([&] {
        requests.SendOne();
        return server.Registrations() > registrations;
    })) << "the connection never registered with the server that came back";

    std::vector<std::string> checked(requests.taken.begin(), requests.taken.begin() + going);
    checked.insert(checked.end(), requests.taken.begin() + noticed, requests.taken.end());
    const bool arrived = Until([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return server.Missing(checked).empty();
    });
    const std::vector<std::string> missing = server.Missing(checked);
    EXPECT_TRUE(arrived) << missing.size() << " of " << checked.size()
                         << " requests the connection took never arrived (" << requests.refused
                         << " refused), the first: " << (missing.empty() ? std::string() : missing.front());
    unit.Fini();
}
