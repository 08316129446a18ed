// Generation B ROBOT_STATUS documents parsed into the robot store on one thread, as a
// connection's worker thread does it. The rate counter is documents per second.

#include "ElementManage/MapInfoMgr.h"
#include "base/Log.h"
#include "robot/robot_hash/RobotHash.h"
#include "zor/ZorB.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRobots = 500;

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

void BM_ParseRobotStatus(benchmark::State& state)
{
    CMapInfoMgr::Instance().SetCurMapCode("B1");
    CRobotHash::Instance().Init();
    const std::vector<std::string> docs = StatusDocuments();
    Qarvel::CZorB zor;
    std::size_t next = 0;
    for (auto _ : state) {
        const std::string& doc = docs[next];
        zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));
        next = next + 1 == docs.size() ? 0 : next + 1;
    }
    state.counters["docs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ParseRobotStatus);

// Each status is logged at Info; a site runs with the parsers' records switched off.
void QuietLogging()
{
    const char* path = "/tmp/bench_zor_parse.log4cxx.properties";
    if (FILE* file = std::fopen(path, "w")) {
        std::fputs("log4j.rootLogger=WARN, stderr\n"
                   "log4j.appender.stderr=org.apache.log4j.ConsoleAppender\n"
                   "log4j.appender.stderr.Target=System.err\n"
                   "log4j.appender.stderr.layout=org.apache.log4j.PatternLayout\n"
                   "log4j.appender.stderr.layout.ConversionPattern=%m%n\n",
                   file);
        std::fclose(file);
        Base::CSingleton<Base::CLog>::Instance().Configure(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QuietLogging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
