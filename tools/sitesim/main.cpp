// sitesim: plays a site on 127.0.0.1 until interrupted.
#include "SiteSimulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Set only by OnSignal; volatile sig_atomic_t is the type a handler may write and the main loop
// read.
volatile std::sig_atomic_t g_stop = 0;

void OnSignal(int)
{
    g_stop = 1;
}

void Usage()
{
    // Printed for --help (exit 0) and for any malformed argument (exit 2).
    std::printf("usage: sitesim [--scenario FILE] [--seed N] [--web-port P] [--zor-pub P] [--zor-ctrl P]\n"
                "               [--alarm-pub P] [--alarm-ctrl P] [--tps-port P] [--tps-pub P] [--tps-ctrl P]\n"
                "               [--log FILE] [--ports-file FILE] [--delay-ms MS]\n"
                "               [--broker-host H] [--broker-port P] [--broker-user U] [--broker-exchange E]\n"
                "Ports of 0 (the default but for --web-port 8090) take free ones. With --broker-port the\n"
                "ECS task rows go to that AMQP broker; its password comes from QARVEL_SIM_BROKER_PASSWORD\n"
                "(default \"guest\"). --delay-ms holds every answer of the web service and of the task\n"
                "platform server back by MS milliseconds, as a slow site would.\n");
}

// The argument that chooses the port; null for a port no argument chooses.
const char* FlagOf(SimPortRefusal::Port port)
{
    // None maps to null, which main reports as a free port that no flag chooses.
    switch (port) {
    case SimPortRefusal::Web: return "--web-port";
    case SimPortRefusal::ZorPub: return "--zor-pub";
    case SimPortRefusal::ZorCtrl: return "--zor-ctrl";
    case SimPortRefusal::AlarmPub: return "--alarm-pub";
    case SimPortRefusal::AlarmCtrl: return "--alarm-ctrl";
    case SimPortRefusal::Tps: return "--tps-port";
    case SimPortRefusal::TpsPub: return "--tps-pub";
    case SimPortRefusal::TpsCtrl: return "--tps-ctrl";
    case SimPortRefusal::None: break;
    }
    return nullptr;
}

std::string ProgramFolder()
{
    // readlink writes no terminating NUL, so the string is built from n; on failure n is -1, the
    // path is empty and "." is returned. For example "/opt/sim/sitesim" gives "/opt/sim".
    char path[4096] = {0};
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    std::string p(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::string::size_type slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

} // namespace

int main(int argc, char** argv)
{
    // The default scenario is the one beside the executable, not in the working folder.
    std::string scenarioFile = ProgramFolder() + "/sitesim-default.json";
    std::string logFile, portsFile;
    unsigned int seed = 0;
    int delayMs = 0;
    SimPorts wanted;
    wanted.iWeb = 8090;
    SimBrokerAccount broker;
    broker.iPort = 0;
    // Without the variable set, the password is "guest".
    broker.strPassword = std::getenv("QARVEL_SIM_BROKER_PASSWORD") ? std::getenv("QARVEL_SIM_BROKER_PASSWORD") : "guest";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        }
        // Every option takes a value, so any flag in last place, unknown ones included, ends with
        // usage and exit 2.
        if (i + 1 >= argc) {
            Usage();
            return 2;
        }
        // The value is consumed before the flag is checked; strtoul and strtol do no error
        // checking, so "abc" reads as 0.
        const char* value = argv[++i];
        if (arg == "--scenario")
            scenarioFile = value;
        else if (arg == "--seed")
            seed = static_cast<unsigned int>(std::strtoul(value, nullptr, 10));
        else if (arg == "--log")
            logFile = value;
        else if (arg == "--ports-file")
            portsFile = value;
        else if (arg == "--delay-ms")
            delayMs = static_cast<int>(std::strtol(value, nullptr, 10));
        else if (arg == "--broker-host")
            broker.strHost = value;
        else if (arg == "--broker-user")
            broker.strUser = value;
        else if (arg == "--broker-exchange")
            broker.strExchange = value;
        else if (arg == "--broker-port")
            broker.iPort = static_cast<int>(std::strtol(value, nullptr, 10));
        else {
            // Only the port flags reach this chain; any other name gives null and is rejected
            // below.
            int* port = arg == "--web-port" ? &wanted.iWeb : arg == "--zor-pub" ? &wanted.iZorPub
                      : arg == "--zor-ctrl" ? &wanted.iZorCtrl : arg == "--alarm-pub" ? &wanted.iAlarmPub
                      : arg == "--alarm-ctrl" ? &wanted.iAlarmCtrl : arg == "--tps-port" ? &wanted.iTps
                      : arg == "--tps-pub" ? &wanted.iTpsPub : arg == "--tps-ctrl" ? &wanted.iTpsCtrl : nullptr;
            const long n = std::strtol(value, nullptr, 10);
            // Ports must lie in 0..65535: "70000" or "-1" is rejected, while a non-number reads as
            // 0 and takes a free port.
            if (!port || n < 0 || n > 65535) {
                Usage();
                return 2;
            }
            *port = static_cast<int>(n);
        }
    }

    SimScenario scenario;
    std::string error;
    if (!scenario.LoadFile(scenarioFile, error)) {
        std::fprintf(stderr, "sitesim: %s\n", error.c_str());
        return 1;
    }
    // The seed must be set before the simulator is built, since its constructor draws the grids
    // and robots.
    scenario.SetSeed(seed);
    CSiteSimulator sim(scenario);
    sim.SetAnswerDelay(delayMs);
    // A log file that cannot be opened ends the run with exit 1 before any server listens.
    if (!logFile.empty() && !sim.RequestLog().OpenFile(logFile)) {
        std::fprintf(stderr, "sitesim: cannot write %s\n", logFile.c_str());
        return 1;
    }
    // Three messages: with no flag, a per-map server's free port failed; with a number above 0,
    // the wanted port; otherwise the flag asked for 0 and no free port could be bound.
    if (!sim.Start(wanted)) {
        const SimPortRefusal& refused = sim.Refusal();
        const char* flag = FlagOf(refused.port);
        if (!flag)
            std::fprintf(stderr, "sitesim: cannot listen on a free port: %s\n", refused.reason.c_str());
        else if (refused.number > 0)
            std::fprintf(stderr, "sitesim: cannot listen on port %d (%s): %s\n", refused.number, flag,
                         refused.reason.c_str());
        else
            std::fprintf(stderr, "sitesim: cannot listen on a free port (%s): %s\n", flag, refused.reason.c_str());
        return 1;
    }
    // The broker is used only with --broker-port above 0; a failure exits 1, and the simulator's
    // destructor stops the servers that already run.
    if (broker.iPort > 0 && !sim.StartBroker(broker)) {
        std::fprintf(stderr, "sitesim: the broker at %s:%d cannot be used\n", broker.strHost.c_str(), broker.iPort);
        return 1;
    }
    const SimPorts p = sim.Ports();
    if (!portsFile.empty()) {
        // One line of JSON with the ports really bound; the ports of per-map servers are not
        // written.
        std::ofstream out(portsFile);
        out << "{\"web\":" << p.iWeb << ",\"zorPub\":" << p.iZorPub << ",\"zorCtrl\":" << p.iZorCtrl
            << ",\"alarmPub\":" << p.iAlarmPub << ",\"alarmCtrl\":" << p.iAlarmCtrl << ",\"tps\":" << p.iTps
            << ",\"tpsPub\":" << p.iTpsPub << ",\"tpsCtrl\":" << p.iTpsCtrl << "}\n";
    }
    std::printf("sitesim: seed %u, %zu maps, %zu robots\n", sim.Scenario().uSeed, sim.Scenario().vecMaps.size(),
                sim.Scenario().vecRobots.size());
    std::printf("  web service    http://127.0.0.1:%d/ws/\n", p.iWeb);
    std::printf("  robot control  pub %d, ctrl %d\n", p.iZorPub, p.iZorCtrl);
    std::printf("  alarms         pub %d, ctrl %d\n", p.iAlarmPub, p.iAlarmCtrl);
    std::printf("  task platform  tcp %d, pub %d, ctrl %d\n", p.iTps, p.iTpsPub, p.iTpsCtrl);
    if (broker.iPort > 0)
        std::printf("  ECS task rows  amqp %s:%d, exchange %s\n", broker.strHost.c_str(), broker.iPort,
                    broker.strExchange.c_str());
    // One login line per user of the scenario, all on the web port.
    for (const SimUser& u : sim.Scenario().vecUsers)
        std::printf("Log in with server 127.0.0.1, port %d, user \"%s\" (password in %s)\n", p.iWeb, u.strName.c_str(),
                    scenarioFile.c_str());
    // Flushed so that a reader on a pipe sees the ports before the wait.
    std::fflush(stdout);

    // Handlers are installed only once everything runs; before that SIGINT and SIGTERM end the
    // process at once.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // Polled every 100 ms; after a signal the servers are stopped and the exit code is 0.
    while (!g_stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sim.Stop();
    return 0;
}
