// Published ROBOT_STATUS documents from a PUB on loopback through one unit connection:
// receive thread, queue, worker, dispatcher. Prints documents per second and how many
// of a burst below the high-water mark were lost.
//
// Before the benchmarks it runs the same bursts, interleaved, through a plain cppzmq SUB
// loop (the baseline), through a unit connection alone and through the manager and its
// dispatcher (a counting handler, and the generation B handler writing into the robot
// store), and prints each as a ratio of the baseline; the last against the aim of at least
// 0.6, with the shipped logging.

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zmq/ZmqSub.h"

#include "UnitFrame.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>
#include <zmq.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double kAimRatio = 0.6;

// A status as a generation B server sends it (the layout the site simulator publishes).
std::string RobotStatusDoc(int id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type><MapCode>M1</MapCode>"
           "<Robot><Id>" + std::to_string(id) + "</Id><IP>10.0.0." + std::to_string(id % 250) +
           "</IP><Pos x=\"12345\" y=\"67890\"/><LiftHeight>0</LiftHeight><Direction>90</Direction><Weight>0</Weight>"
           "<Battery>87</Battery><Status>2</Status><AlarmMain>0</AlarmMain><AlarmSub>0</AlarmSub><Stop>0</Stop>"
           "<Stay>0</Stay><HasCar>0</HasCar><Remove>0</Remove><Change>0</Change><Version>3.2.1</Version>"
           "<RollerStatus>0</RollerStatus></Robot><Pod><Id>P0001</Id><Direction>0</Direction><Bind>1</Bind></Pod>"
           "<Box num=\"0\"></Box></Message>";
}

// How many documents a subject delivered. The timing waits for a count asleep: a waiter that
// wakes to look would take the core from the threads it measures, and on one core ours are
// more than the baseline's.
struct Delivered
{
    void Add()
    {
        const std::uint64_t now = count.fetch_add(1, std::memory_order_relaxed) + 1;
        if (now == awaited.load(std::memory_order_relaxed)) {
            std::lock_guard<std::mutex> lock(mutex);
            reached.notify_one();
        }
    }
    std::uint64_t load() const { return count.load(); }
    // True once `target` documents came; false at `deadline`.
    bool WaitFor(std::uint64_t target, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(mutex);
        awaited.store(target);
        return reached.wait_until(lock, deadline, [&] { return count.load() >= target; });
    }

    std::atomic<std::uint64_t> count{0};
    std::atomic<std::uint64_t> awaited{0};
    std::mutex mutex;
    std::condition_variable reached;
};

// The server's control side: answers every registration, as a live server does. Without
// the answer a unit registers again every few seconds and pauses its receive thread to do
// so, which would be measured as ingest time.
struct Registrar
{
    explicit Registrar(zmq::context_t& context) : router(context, zmq::socket_type::router)
    {
        router.set(zmq::sockopt::linger, 0);
        router.set(zmq::sockopt::rcvtimeo, 50);
        router.bind("tcp://127.0.0.1:*");
    }
    ~Registrar() { Stop(); }
    void Start()
    {
        thread = std::thread([this] {
            while (!stop.load()) {
                zmq::message_t identity;
                zmq::message_t body;
                if (!router.recv(identity) || !identity.more() || !router.recv(body))
                    continue;
                const UnitFrame::Header header = UnitFrame::ReadHeader(body.data(), body.size());
                if (header.type != UnitFrame::TypeRegister && header.type != UnitFrame::TypeKeepAlive)
                    continue;
                const std::vector<std::uint8_t> ack = UnitFrame::EncodeBody(
                    header.type == UnitFrame::TypeRegister ? UnitFrame::TypeAck : UnitFrame::TypeKeepAlive, "", 0);
                router.send(identity, zmq::send_flags::sndmore);
                router.send(zmq::buffer(ack.data(), ack.size()));
            }
        });
    }
    void Stop()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
    zmq::socket_t router;
    std::atomic<bool> stop{false};
    std::thread thread;
};

struct Loopback
{
    // intoStore: the element manager's generation B handler writes every document into the
    // robot store, as on a live site; otherwise the handler only counts.
    explicit Loopback(bool intoStore = false) : pub(context, zmq::socket_type::pub), registrar(context)
    {
        pub.set(zmq::sockopt::linger, 0);
        // The publisher stands in for the server: only the unit's own receive high-water
        // mark (libzmq's default 1000) should bound what is measured.
        pub.set(zmq::sockopt::sndhwm, 0);
        pub.bind("tcp://127.0.0.1:*");
        registrar.Start();
        manager.SetIdentity("127.0.0.1");
        if (intoStore) {
            UseGenerationBOnOneMap();
            // Registered as the element manager registers it.
            manager.Dispatcher().SetQuickDocHandler(Qarvel::EMsgRoute::RobotStatus,
                                                    [this](const Qarvel::CReceivedMsg& msg, void*) {
                                                        Qarvel::CElementManage::Instance().ProcRobotStatusMsg(msg);
                                                        delivered.Add();
                                                    });
        } else {
            manager.Dispatcher().SetHandler(Qarvel::EMsgRoute::RobotStatus,
                                            [this](const char*, int, void*) { delivered.Add(); });
        }
        // The watchdog has no robots to mark here.
        manager.Watchdog().SetOfflineAction([] {});
        manager.StartMq("127.0.0.1", PortOf(pub), PortOf(registrar.router), nullptr);
        // Wait for the subscription to be in place before measuring.
        const std::vector<std::uint8_t> probe = Body(0);
        for (int i = 0; i < 500 && delivered.load() == 0; ++i) {
            pub.send(zmq::buffer(probe.data(), probe.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        WaitQuiet();
    }
    ~Loopback()
    {
        manager.StopMq();
        registrar.Stop();
    }

    // The current map M1 of the documents, served by generation B.
    static void UseGenerationBOnOneMap()
    {
        WsMapInfo map;
        map.strMapCode = "M1";
        map.strMapName = "Map M1";
        map.strZorIp = "127.0.0.1";
        CMapInfoMgr::Instance().AddMaps({map});
        CMapInfoMgr::Instance().SetCurMapCode("M1");
        CLoginManage::Instance().SetPlatformType(3);
        CRobotHash::Instance().Init();
    }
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
    Registrar registrar;
    Qarvel::CZmqMgr manager;
    Delivered delivered;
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
        loopback.delivered.WaitFor(start + static_cast<std::uint64_t>(burst),
                                   std::chrono::steady_clock::now() + std::chrono::seconds(10));
        const std::uint64_t got = loopback.delivered.load() - start;
        lost += static_cast<std::uint64_t>(burst) - std::min<std::uint64_t>(got, burst);
        total += static_cast<std::uint64_t>(burst);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(total));
    state.counters["docs_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(lost);
}

// The baseline: a plain SUB loop that reads each document's header and counts it.
struct PlainSubLoop
{
    PlainSubLoop() : pub(context, zmq::socket_type::pub), sub(context, zmq::socket_type::sub)
    {
        pub.set(zmq::sockopt::linger, 0);
        pub.set(zmq::sockopt::sndhwm, 0);
        sub.set(zmq::sockopt::linger, 0);
        sub.set(zmq::sockopt::subscribe, "");
        sub.set(zmq::sockopt::rcvtimeo, 100);
        pub.bind("tcp://127.0.0.1:*");
        sub.connect(pub.get(zmq::sockopt::last_endpoint));
        thread = std::thread([this] {
            while (!stop.load()) {
                zmq::message_t body;
                if (!sub.recv(body))
                    continue;
                const UnitFrame::Header header = UnitFrame::ReadHeader(body.data(), body.size());
                if (header.type == UnitFrame::TypePublished)
                    delivered.Add();
            }
        });
    }
    ~PlainSubLoop()
    {
        stop = true;
        thread.join();
    }
    zmq::context_t context{1};
    zmq::socket_t pub;
    zmq::socket_t sub;
    std::atomic<bool> stop{false};
    Delivered delivered;
    std::thread thread;
};

// One unit connection alone, its callback counting.
struct ConnectionOnly
{
    ConnectionOnly() : pub(context, zmq::socket_type::pub), registrar(context)
    {
        pub.set(zmq::sockopt::linger, 0);
        pub.set(zmq::sockopt::sndhwm, 0);
        pub.bind("tcp://127.0.0.1:*");
        registrar.Start();
        sub.SetContext(&context);
        sub.SetSubAddr("tcp://127.0.0.1:" + std::to_string(Loopback::PortOf(pub)));
        sub.SetCtrlAddr("tcp://127.0.0.1:" + std::to_string(Loopback::PortOf(registrar.router)));
        sub.SetIdentity("127.0.0.1");
        sub.SetMode(CZmqSub::ModeClient);
        sub.SetCallback([this](const char*, int, void*) { delivered.Add(); });
        sub.Init();
    }
    ~ConnectionOnly()
    {
        sub.Fini();
        registrar.Stop();
    }
    zmq::context_t context{1};
    zmq::socket_t pub;
    Registrar registrar;
    CZmqSub sub;
    Delivered delivered;
};

// Sends `burst` documents and waits for all of them: seconds taken, or -1 when some
// were lost.
double TimeBurst(zmq::socket_t& pub, Delivered& delivered,
                 const std::vector<std::vector<std::uint8_t>>& bodies, int burst)
{
    const std::uint64_t start = delivered.load();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < burst; ++i) {
        const auto& body = bodies[static_cast<std::size_t>(i) % bodies.size()];
        pub.send(zmq::buffer(body.data(), body.size()));
    }
    if (!delivered.WaitFor(start + static_cast<std::uint64_t>(burst), begin + std::chrono::seconds(10)))
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Waits until a consumer gets documents at all (the SUB joins late).
void WaitJoined(zmq::socket_t& pub, Delivered& delivered)
{
    const std::vector<std::uint8_t> probe = Loopback::Body(0);
    for (int i = 0; i < 500 && delivered.load() == 0; ++i) {
        pub.send(zmq::buffer(probe.data(), probe.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::uint64_t last = delivered.load();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (delivered.load() == last)
            return;
        last = delivered.load();
    }
}

bool PrintIngestRatios()
{
    constexpr int kRounds = 150;
    constexpr int kBurst = 900;   // below the default receive high-water mark
    std::vector<std::vector<std::uint8_t>> bodies;
    for (int i = 0; i < 64; ++i)
        bodies.push_back(Loopback::Body(i + 1));

    PlainSubLoop plain;
    ConnectionOnly connection;
    Loopback manager;
    Loopback store(true);
    WaitJoined(plain.pub, plain.delivered);
    WaitJoined(connection.pub, connection.delivered);

    struct Subject
    {
        const char* name;
        zmq::socket_t* pub;
        Delivered* delivered;
        std::vector<double> seconds{};   // per burst delivered whole
        int lost = 0;
        // The typical burst: the median, so that a burst hit by other load on the machine
        // does not count against one subject more than another.
        double Rate() const
        {
            if (seconds.empty())
                return 0;
            std::vector<double> sorted = seconds;
            std::sort(sorted.begin(), sorted.end());
            return kBurst / sorted[sorted.size() / 2];
        }
    } subjects[] = {
        {"plain SUB loop (baseline)", &plain.pub, &plain.delivered},
        {"unit connection, counting callback", &connection.pub, &connection.delivered},
        {"manager + dispatcher, counting handler", &manager.pub, &manager.delivered},
        {"manager + dispatcher + parse into store", &store.pub, &store.delivered},
    };
    // Interleaved: every round runs each subject once, so load changes hit all alike.
    for (int round = 0; round < kRounds; ++round) {
        for (Subject& subject : subjects) {
            const double seconds = TimeBurst(*subject.pub, *subject.delivered, bodies, kBurst);
            if (seconds < 0) {
                ++subject.lost;
                manager.WaitQuiet();
            } else {
                subject.seconds.push_back(seconds);
            }
        }
    }
    std::printf("Ingest of framed ROBOT_STATUS documents, %d bursts of %d, interleaved (median burst):\n", kRounds,
                kBurst);
    const double baseline = subjects[0].Rate();
    double ratio = 0;
    for (const Subject& subject : subjects) {
        ratio = subject.Rate() / baseline;
        std::printf("  %-40s %10.0f docs/s  ratio %.2f  (bursts with losses: %d)\n", subject.name, subject.Rate(),
                    ratio, subject.lost);
    }
    // The work happened: the documents' robots are in the store as they reported.
    int stored = 0;
    for (int id = 1; id <= 64; ++id) {
        _ROBOT_DATA data;
        CRobotHash::Instance().do_something_if_exist(id, ReadRobotDataWithAction(data));
        stored += data.iRobotId == id && data.iXpos == 12345 && data.strPodId == "P0001" ? 1 : 0;
    }
    const bool whole = stored == 64 && subjects[3].lost == 0;
    std::printf("  into the store / plain SUB loop = %.2f (aim: at least %.2f: %s)%s\n", ratio, kAimRatio,
                ratio >= kAimRatio ? "met" : "NOT met", whole ? "" : "; documents did NOT all reach the robot store");
    std::fflush(stdout);
    return whole;
}

} // namespace

// Bursts below the default high-water mark of 1000 messages.
BENCHMARK(BM_PublishedRobotStatusToDispatcher)->Arg(500)->Arg(900)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::ShippedLogging();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const bool whole = PrintIngestRatios();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return whole ? 0 : 1;
}
