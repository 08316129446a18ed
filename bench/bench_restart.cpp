// Robot control servers restarting as they do in the field (tests/netclient/RestartTrial.h:
// graceful stop, crash, restart after 15 s, a server frozen for 7 s, a new server silent for
// 12 s), 20 units side by side per kind, for the client's unit connection (CZmqSub) and the
// message library (ZOR_NET_*): seconds from the server being ready again until it holds
// the unit's one registration and a message from it reached the unit, median and slowest,
// against the goal of 7 s. Beside them the baseline: a unit started fresh against a ready
// server, the same registration and message. Last, per face, the registration a server
// frozen for 7 s ignored: seconds from the server running again until the unit's new
// registration reached it, against the unit's 2 s rule (goal 2.4 s); and the same for a
// server process stopped whole for 7 s (SIGSTOP), publishing every 4 s.
//
// The restart tests (ZmqRestartTiming, ZorNetRestartTiming) judge the outcome only.
//
// bench_restart [client|library]   (default both; the whole run takes about three minutes)

#include "ClientUnit.h"
#include "LibraryUnit.h"

#include "BenchLogging.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace RestartTrial;

constexpr int kUnits = 20;

struct Figures
{
    int passed = 0;
    double median = 0;
    double slowest = 0;
};

Figures Summarise(const std::vector<Result>& results)
{
    Figures f;
    std::vector<double> seconds;
    for (const Result& r : results) {
        if (r.ok)
            seconds.push_back(r.secondsAfterReady);
    }
    f.passed = static_cast<int>(seconds.size());
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        f.median = seconds[seconds.size() / 2];
        f.slowest = seconds.back();
    }
    return f;
}

void Print(const char* face, const char* what, const Figures& f, double goalSeconds = kGoalAfterReadySeconds)
{
    std::printf("%-8s %-38s %2d/%d  median %5.2f s  slowest %5.2f s%s\n", face, what, f.passed, kUnits, f.median,
                f.slowest, f.passed == kUnits && f.slowest <= goalSeconds ? "" : "  (misses the goal)");
    std::fflush(stdout);
}

bool Face(const char* face, int portFirst, int portLast, const std::function<std::unique_ptr<Unit>()>& make)
{
    const Figures fresh = Summarise(RunFreshStarts(kUnits, portFirst, portLast, make));
    Print(face, "baseline: fresh start, server ready", fresh);
    bool ok = fresh.passed == kUnits;
    for (Kind kind : {Kind::Graceful, Kind::Crash, Kind::After15s, Kind::Frozen7s, Kind::Silent12s}) {
        const Figures f = Summarise(RunTrials(kind, kUnits, portFirst, portLast, make));
        Print(face, KindName(kind), f);
        ok = ok && f.passed == kUnits;
    }
    const Figures resent = Summarise(RunIgnoredRegistrations(kUnits, portFirst, portLast, make));
    Print(face, "registration a frozen server ignored", resent, kGoalResendSeconds);
    const Figures afterStop = Summarise(RunRegistrationsAfterStop(kUnits, portFirst, portLast, "", make));
    Print(face, "registration a stopped server ignored", afterStop, kGoalResendSeconds);
    return ok && resent.passed == kUnits && afterStop.passed == kUnits;
}

} // namespace

int main(int argc, char** argv)
{
    // The stopped servers are this program run again.
    if (RunServerChild())
        return 0;
    Bench::ShippedLogging();
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("seconds after the server is ready until its one registration of the unit and a message passed;"
                " goal %.0f s\n", kGoalAfterReadySeconds);
    bool ok = true;
    if (only.empty() || only == "client")
        ok = Face("client", 10000, 14999, [] { return std::unique_ptr<Unit>(new ClientUnit); }) && ok;
    if (only.empty() || only == "library")
        ok = Face("library", 15000, 19999, [] { return std::unique_ptr<Unit>(new LibraryUnit); }) && ok;
    return ok ? 0 : 1;
}
