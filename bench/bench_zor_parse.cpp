// Generation B ROBOT_STATUS documents parsed into the robot store on one thread, as a
// connection's worker thread does it. The rate counter is documents per second.
//
// The live path is the dispatcher's parse handed to the status parser (BM_DispatchRobotStatus).
// Its baseline is a plain pugixml parse of the same documents that reads the same fields into
// a plain record (BM_PugixmlBaseline). After the benchmarks the program runs both again,
// interleaved in short blocks so that both see the same machine state, and prints
// project / baseline against the aim of at least 0.7, with the shipped logging.

#include "ElementManage/MapInfoMgr.h"
#include "base/Log.h"
#include "mq/MsgDispatcher.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

// There is one status document per robot id, and the benchmarks cycle through all 500 before any
// document repeats.
constexpr int kRobots = 500;
// CompareInterleaved prints whether this ratio was met, but its return value, and so the exit
// code, does not depend on it.
constexpr double kAimRatio = 0.7;

std::vector<std::string> StatusDocuments()
{
    std::vector<std::string> docs;
    for (int id = 1; id <= kRobots; ++id) {
        docs.push_back("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type><MapCode>B1</MapCode>"
                       "<Robot><Id>" + std::to_string(id) + "</Id><IP>10.0.1." + std::to_string(id % 250) + "</IP>"
                       "<Pos x=\"" + std::to_string(id * 1000) + "\" y=\"4000\"/><LiftHeight>0</LiftHeight>"
                       "<Direction>90</Direction><Weight>0</Weight><Battery>87</Battery><Status>2</Status>"
                       "<AlarmMain>0</AlarmMain><AlarmSub>0</AlarmSub><Stop>0</Stop><Stay>0</Stay><HasCar>0</HasCar>"
                       "<Remove>0</Remove><Change>0</Change><Version>3.2.1</Version><RollerStatus>0</RollerStatus>"
                       "</Robot><Pod><Id>100" + std::to_string(id) + "</Id><Direction>0</Direction><Bind>1</Bind></Pod>"
                       "<Box num=\"2\"><BoxId id=\"0\">BX" + std::to_string(id) + "</BoxId><BoxId id=\"1\"></BoxId></Box>"
                       "</Message>");
    }
    return docs;
}

// ---- the live path --------------------------------------------------------------------

struct Project
{
    // Sets current map B1, matching each document's MapCode, and then initialises the store before
    // any document is routed.
    Project()
    {
        CMapInfoMgr::Instance().SetCurMapCode("B1");
        CRobotHash::Instance().Init();
        // The handler captures this, so a Project must stay where it was built. A copy's
        // dispatcher would still call the original's zor.
        dispatcher.SetDocHandler(Qarvel::EMsgRoute::RobotStatus,
                                 [this](const Qarvel::CReceivedMsg& msg, void*) { zor.ProcRobotStatusMsg(msg); });
    }
    // The trailing null is the handler's second argument, which the handler here ignores.
    void Run(const std::string& doc) { dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr); }

    Qarvel::CMsgDispatcher dispatcher;
    Qarvel::CZorB zor;
};

// ---- the baseline: plain pugixml, the same fields ---------------------------------------

struct PlainStatus
{
    // These fields mirror every field the document carries. One record is reused across parses.
    std::string type, mapCode, ip, version, podId;
    int id = 0, x = 0, y = 0, lift = 0, direction = 0, weight = 0, battery = 0, status = 0, alarmMain = 0,
        alarmSub = 0, stop = 0, stay = 0, hasCar = 0, remove = 0, change = 0, roller = 0, podDirection = 0, bind = 0,
        boxCount = 0;
    // Boxes are keyed by the id attribute of each BoxId, so an empty BoxId still gets an entry
    // with empty text.
    std::map<int, std::string> boxes;
};

int IntOf(const pugi::xml_node& node)
{
    // A missing node has no text, so the value comes out as atoi("") = 0 instead of an error.
    return std::atoi(node.child_value());
}

// Returns false only when the text is not well-formed XML. Missing elements or attributes leave
// empty strings and zeros, because pugixml returns null nodes whose values are empty.
bool PlainParse(const std::string& text, PlainStatus& out)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size()))
        return false;
    const pugi::xml_node message = doc.child("Message");
    out.type = message.child_value("Type");
    out.mapCode = message.child_value("MapCode");
    const pugi::xml_node robot = message.child("Robot");
    // Even the robot id is read without a check, so a document without Robot/Id gives id 0.
    out.id = IntOf(robot.child("Id"));
    out.ip = robot.child_value("IP");
    const pugi::xml_node pos = robot.child("Pos");
    out.x = std::atoi(pos.attribute("x").value());
    out.y = std::atoi(pos.attribute("y").value());
    out.lift = IntOf(robot.child("LiftHeight"));
    out.direction = IntOf(robot.child("Direction"));
    out.weight = IntOf(robot.child("Weight"));
    out.battery = IntOf(robot.child("Battery"));
    out.status = IntOf(robot.child("Status"));
    out.alarmMain = IntOf(robot.child("AlarmMain"));
    out.alarmSub = IntOf(robot.child("AlarmSub"));
    out.stop = IntOf(robot.child("Stop"));
    out.stay = IntOf(robot.child("Stay"));
    out.hasCar = IntOf(robot.child("HasCar"));
    out.remove = IntOf(robot.child("Remove"));
    out.change = IntOf(robot.child("Change"));
    out.version = robot.child_value("Version");
    out.roller = IntOf(robot.child("RollerStatus"));
    const pugi::xml_node pod = message.child("Pod");
    // The pod id is kept as text, as the store keeps it, for the check at the end of
    // CompareInterleaved.
    out.podId = pod.child_value("Id");
    out.podDirection = IntOf(pod.child("Direction"));
    out.bind = IntOf(pod.child("Bind"));
    const pugi::xml_node box = message.child("Box");
    // The num attribute is stored as given and is not checked against how many BoxId elements
    // follow.
    out.boxCount = std::atoi(box.attribute("num").value());
    // The record is reused between calls, so entries from the previous document are dropped first.
    out.boxes.clear();
    for (pugi::xml_node b = box.child("BoxId"); b; b = b.next_sibling("BoxId"))
        out.boxes[std::atoi(b.attribute("id").value())] = b.child_value();
    return true;
}

// ---- benchmarks -------------------------------------------------------------------------

void BM_ParseRobotStatus(benchmark::State& state)
{
    // This benchmark calls ProcRobotStatus directly and skips the dispatcher, so it sets the map
    // and initialises the store itself.
    CMapInfoMgr::Instance().SetCurMapCode("B1");
    CRobotHash::Instance().Init();
    const std::vector<std::string> docs = StatusDocuments();
    Qarvel::CZorB zor;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& doc = docs[next];
        zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));
        // The index wraps from the last document back to the first: after index 499 comes 0.
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    // kIsRate divides the iteration count by the elapsed time, giving documents per second.
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseRobotStatus);

void BM_DispatchRobotStatus(benchmark::State& state)
{
    // Built once per run of the benchmark, outside the timed loop, so registering the handler is
    // not timed.
    Project project;
    const std::vector<std::string> docs = StatusDocuments();
    std::size_t next = 0;
    for (auto _ : state) {
        project.Run(docs[next]);
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatchRobotStatus);

// The dispatcher's share: parse and route to a handler that reads nothing.
void BM_DispatchOnly(benchmark::State& state)
{
    Qarvel::CMsgDispatcher dispatcher;
    int calls = 0;
    // The handler reads nothing, so the time left is the dispatcher's parse and routing alone.
    dispatcher.SetDocHandler(Qarvel::EMsgRoute::RobotStatus, [&calls](const Qarvel::CReceivedMsg&, void*) { ++calls; });
    const std::vector<std::string> docs = StatusDocuments();
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& doc = docs[next];
        dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr);
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    // Keeps the call count observable, so the routing to the handler cannot be dropped.
    benchmark::DoNotOptimize(calls);
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatchOnly);

// Parse only, as the baseline parses.
void BM_PugixmlParseOnly(benchmark::State& state)
{
    const std::vector<std::string> docs = StatusDocuments();
    std::size_t next = 0;
    for (auto _ : state) {
        // A fresh document each iteration, so building and freeing it are timed, as they are
        // inside PlainParse.
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(docs[next].data(), docs[next].size()));
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PugixmlParseOnly);

void BM_PugixmlBaseline(benchmark::State& state)
{
    const std::vector<std::string> docs = StatusDocuments();
    // One record is reused across iterations, as CompareInterleaved reuses it.
    PlainStatus out;
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainParse(docs[next], out));
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PugixmlBaseline);

// The calling thread's CPU time: the rates are per core, and other load on the machine does
// not count against either side.
struct ThreadCpuClock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadCpuClock, duration>;
    static time_point now()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        // tv_sec is widened before the multiply. For example, 2 s and 500 ns become 2000000500 ns.
        return time_point(duration(static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec));
    }
};

// Both paths in alternating blocks of one pass over the documents; prints the rates (per
// second of CPU time of the one thread) and project / baseline.
bool CompareInterleaved()
{
    using Clock = ThreadCpuClock;
    const std::vector<std::string> docs = StatusDocuments();
    Project project;
    PlainStatus out;
    Clock::duration projectTime{}, baselineTime{};
    long long projectDocs = 0, baselineDocs = 0;
    int sink = 0;
    // 400 rounds of 500 documents on each side. The first 20 rounds are discarded, so each rate
    // rests on 380 rounds, or 190000 documents.
    for (int round = 0; round < 400; ++round) {
        // In each round the project runs between a and b and the baseline between b and c, always
        // in that order.
        const Clock::time_point a = Clock::now();
        for (const std::string& doc : docs)
            project.Run(doc);
        const Clock::time_point b = Clock::now();
        for (const std::string& doc : docs)
            sink += PlainParse(doc, out) ? out.id : 0;
        const Clock::time_point c = Clock::now();
        // Warm-up rounds still run both paths; only their time and counts are left out.
        if (round < 20)
            continue;   // warm-up
        projectTime += b - a;
        baselineTime += c - b;
        // Both sides count the same documents, so the ratio reduces to baselineTime / projectTime.
        // For example, 0.35 s against 0.5 s gives 0.70, which just meets the aim.
        projectDocs += static_cast<long long>(docs.size());
        baselineDocs += static_cast<long long>(docs.size());
    }
    benchmark::DoNotOptimize(sink);
    const double projectRate = projectDocs / std::chrono::duration<double>(projectTime).count();
    const double baselineRate = baselineDocs / std::chrono::duration<double>(baselineTime).count();
    // The work happened: the last document's robot is stored as it reported.
    _ROBOT_DATA stored;
    // Id 500 is the last document of every round, so the store holds the values from its report.
    CRobotHash::Instance().do_something_if_exist(kRobots, ReadRobotDataWithAction(stored));
    // The expected values are the ones the document for id 500 carried: x 500000, y 4000 and pod
    // 100500.
    const bool parsed = stored.iRobotId == kRobots && stored.iXpos == kRobots * 1000 && stored.iYpos == 4000
                        && stored.strPodId == "100" + std::to_string(kRobots);
    const double ratio = projectRate / baselineRate;
    std::printf("status parse, interleaved, one core: project %.0f docs/s, plain pugixml baseline %.0f docs/s, "
                "project / baseline = %.2f (aim: at least %.2f: %s)%s\n",
                projectRate, baselineRate, ratio, kAimRatio, ratio >= kAimRatio ? "met" : "NOT met",
                parsed ? "" : "; the statuses did NOT reach the robot store");
    // Only the store check decides the result. A ratio below the aim is printed but still returns
    // true.
    return parsed;
}


} // namespace

int main(int argc, char** argv)
{
    // The shipped logging is set up before any benchmark, so every timed path runs with it.
    Bench::ShippedLogging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The interleaved comparison runs after the registered benchmarks, and its store check alone
    // sets the exit code.
    return CompareInterleaved() ? 0 : 1;
}
