// The client's web-service calls over loopback: a login and the load of the base data the
// start-up makes (CWebMgr::Init: servers, the maps with their grids and points, the map
// rights, the robots, each map's elements, the display types) from the site simulator
// playing the full site (tools/sitesim/scenarios/site.json), in the same process: the figure
// holds the simulator's work beside the calls' own (requests, answers read under their
// bounds, envelopes, records). Aim: at most a tenth slower than the layer's own HTTP
// reader libcurl replaced, measured in one run before it went (a loaded machine, mean of
// five): the reader 334 ms, libcurl 349 ms.

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotHash.h"
#include "web/WebMgr.h"

#include "SiteSimulator.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"

#include "BenchLogging.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

std::unique_ptr<CSiteSimulator> g_sim;

std::string Address()
{
    return "127.0.0.1:" + std::to_string(g_sim->Ports().iWeb);
}

void StartSite()
{
    SimScenario scenario;
    std::string error;
    if (!scenario.LoadFile(QARVEL_SITE_SCENARIO, error)) {
        std::fprintf(stderr, "the site cannot be read: %s\n", error.c_str());
        std::exit(2);
    }
    g_sim = std::make_unique<CSiteSimulator>(scenario);
    if (!g_sim->Start(SimPorts())) {
        std::fprintf(stderr, "the simulator did not start\n");
        std::exit(2);
    }
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    CLoginManage::Instance().SetPlatformType(2);
    CRobotHash::Instance().Init();
}

void LoginAndBaseData(benchmark::State& state)
{
    for (auto _ : state) {
        std::string error;
        if (WS_Login_Wms("admin", Base::MD5Encode("admin123"), Address(), &error) != 0) {
            state.SkipWithError("the login failed");
            break;
        }
        if (CWebMgr::Instance()->Init()) {
            state.SkipWithError("the maps did not load");
            break;
        }
    }
    state.counters["maps"] = static_cast<double>(CMapInfoMgr::Instance().GetMapCodeList().size());
}

} // namespace

BENCHMARK(LoginAndBaseData)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    Bench::ShippedLogging();
    QCoreApplication app(argc, argv);   // the element managers arm Qt timers
    StartSite();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WS_Fini();
    g_sim.reset();
    return 0;
}
