// Published ROBOT_STATUS documents from a PUB on loopback through one unit connection:
// receive thread, queue, worker, dispatcher. Prints documents per second and how many
// of a burst below the high-water mark were lost.

#include "mq/ZmqMgr.h"

#include "UnitFrame.h"

#include <benchmark/benchmark.h>
#include <zmq.hpp>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string RobotStatusDoc(int id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type><MapCode>M1</MapCode>"
           "<Robot><Id>" + std::to_string(id) + "</Id><IP>10.0.0." + std::to_string(id % 250) +
           "</IP><Status>1</Status><X>12345</X><Y>67890</Y><Angle>90</Angle><Battery>87</Battery>"
           "<Speed>1200</Speed><Pod><Id>P0001</Id><Angle>0</Angle></Pod><Task><Id>T" + std::to_string(id) +
           "</Id><State>2</State></Task><Box><Count>0</Count></Box></Robot></Message>";
}

struct Loopback
{
    Loopback() : pub(context, zmq::socket_type::pub), router(context, zmq::socket_type::router)
    {
        pub.set(zmq::sockopt::linger, 0);
        // The publisher stands in for the server: only the unit's own receive high-water
        // mark (libzmq's default 1000) should bound what is measured.
        pub.set(zmq::sockopt::sndhwm, 0);
        router.set(zmq::sockopt::linger, 0);
        pub.bind("tcp://127.0.0.1:*");
        router.bind("tcp://127.0.0.1:*");
        manager.SetIdentity("127.0.0.1");
        manager.Dispatcher().SetHandler(Qarvel::EMsgRoute::RobotStatus,
                                        [this](const char*, int, void*) { delivered.fetch_add(1); });
        // The watchdog has no robots to mark here.
        manager.Watchdog().SetOfflineAction([] {});
        manager.StartMq("127.0.0.1", PortOf(pub), PortOf(router), nullptr);
        // Wait for the subscription to be in place before measuring.
        const std::vector<std::uint8_t> probe = Body(0);
        for (int i = 0; i < 500 && delivered.load() == 0; ++i) {
            pub.send(zmq::buffer(probe.data(), probe.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        WaitQuiet();
    }
    ~Loopback() { manager.StopMq(); }

    static int PortOf(zmq::socket_t& socket)
    {
        const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
        return std::stoi(endpoint.substr(endpoint.rfind(':') + 1));
    }
    static std::vector<std::uint8_t> Body(int id)
    {
        const std::string doc = RobotStatusDoc(id);
        return UnitFrame::EncodeBody(UnitFrame::TypePublished, doc.data(), doc.size());
    }
    void WaitQuiet()
    {
        std::uint64_t last = delivered.load();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::uint64_t now = delivered.load();
            if (now == last)
                return;
            last = now;
        }
    }

    zmq::context_t context{1};
    zmq::socket_t pub;
    zmq::socket_t router;
    Qarvel::CZmqMgr manager;
    std::atomic<std::uint64_t> delivered{0};
};

void BM_PublishedRobotStatusToDispatcher(benchmark::State& state)
{
    static Loopback loopback;
    const int burst = static_cast<int>(state.range(0));
    std::vector<std::vector<std::uint8_t>> bodies;
    for (int i = 0; i < 64; ++i)
        bodies.push_back(Loopback::Body(i + 1));

    std::uint64_t lost = 0;
    std::uint64_t total = 0;
    for (auto _ : state) {
        const std::uint64_t start = loopback.delivered.load();
        for (int i = 0; i < burst; ++i) {
            const auto& body = bodies[static_cast<std::size_t>(i) % bodies.size()];
            loopback.pub.send(zmq::buffer(body.data(), body.size()));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (loopback.delivered.load() - start < static_cast<std::uint64_t>(burst) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        const std::uint64_t got = loopback.delivered.load() - start;
        lost += static_cast<std::uint64_t>(burst) - std::min<std::uint64_t>(got, burst);
        total += static_cast<std::uint64_t>(burst);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["docs_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(lost);
}

} // namespace

// Bursts below the default high-water mark of 1000 messages.
BENCHMARK(BM_PublishedRobotStatusToDispatcher)->Arg(500)->Arg(900)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
