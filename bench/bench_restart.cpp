// Robot control servers restarting as they do in the field (tests/netclient/RestartTrial.h:
// graceful stop, crash, restart after 15 s, a server frozen for 7 s, a new server silent for
// 12 s), 20 units side by side per kind, for the client's unit connection (CZmqSub) and the
// message library (ZOR_NET_*): seconds from the server being ready again until it holds
// the unit's one registration and a message from it reached the unit, median and slowest,
// against the goal of 7 s. Beside them the baseline: a unit started fresh against a ready
// server, the same registration and message. Last, per face, the registration a server
// frozen for 7 s ignored: seconds from the server running again until the unit's new
// registration reached it, against the first wait of the unit's schedule, 2 s from the
// ignored registration, and the reconnect delay (goal 2.9 s); the same for a server
// process stopped whole for 7 s (SIGSTOP), publishing every 4 s; and a server that holds an
// older connection of the unit's identity for 3 to 60 s (unit i 3 (i + 1) s) and then lets
// it go: seconds from then until its registration and a message passed (goal 15 s: the
// longest wait of the schedule, 14 s, and the reconnect delay).
//
// The restart tests (ZmqRestartTiming, ZorNetRestartTiming) judge the outcome only.
//
// Each trial's servers listen on loopback ports the system chose for it (held for the
// trial). A trial that got none measures nothing: its row says how many, and the run ends
// with exit status 2 saying that the ports ran out, not that a goal was missed. What the
// run writes (the log, the stopped servers' event files) goes into a temporary folder of
// its own, removed at its end.
//
// bench_restart [client|library]   (default both; the whole run takes about six minutes)

#include "ClientUnit.h"
#include "LibraryUnit.h"

#include "BenchLogging.h"

#include <unistd.h>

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
    int withoutPorts = 0;   // trials that found no free ports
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
        else if (r.failure == kNoFreePorts)
            ++f.withoutPorts;
    }
    f.passed = static_cast<int>(seconds.size());
    if (!seconds.empty()) {
        std::sort(seconds.begin(), seconds.end());
        f.median = seconds[seconds.size() / 2];
        f.slowest = seconds.back();
    }
    return f;
}

enum class Outcome { Passed, Failed, OutOfPorts };

// One row; the outcome of its trials, gathered into the face's.
void Print(const char* face, const char* what, const Figures& f, Outcome& outcome,
           double goalSeconds = kGoalAfterReadySeconds)
{
    char note[128] = "";
    if (f.withoutPorts > 0)
        std::snprintf(note, sizeof note, "  (%d got no free port: not measured)", f.withoutPorts);
    else if (f.passed != kUnits || f.slowest > goalSeconds)
        std::snprintf(note, sizeof note, "  (misses the goal)");
    std::printf("%-8s %-38s %2d/%d  median %5.2f s  slowest %5.2f s%s\n", face, what, f.passed, kUnits, f.median,
                f.slowest, note);
    std::fflush(stdout);
    if (f.withoutPorts > 0)
        outcome = Outcome::OutOfPorts;
    else if (f.passed != kUnits && outcome == Outcome::Passed)
        outcome = Outcome::Failed;
}

Outcome Face(const char* face, const std::function<std::unique_ptr<Unit>()>& make)
{
    Outcome outcome = Outcome::Passed;
    Print(face, "baseline: fresh start, server ready", Summarise(RunFreshStarts(kUnits, make)), outcome);
    for (Kind kind : {Kind::Graceful, Kind::Crash, Kind::After15s, Kind::Frozen7s, Kind::Silent12s})
        Print(face, KindName(kind), Summarise(RunTrials(kind, kUnits, make)), outcome);
    Print(face, "registration a frozen server ignored", Summarise(RunIgnoredRegistrations(kUnits, make)), outcome,
          kGoalResendSeconds);
    Print(face, "registration a stopped server ignored", Summarise(RunRegistrationsAfterStop(kUnits, "", make)),
          outcome, kGoalResendSeconds);
    Print(face, "older connection let go after 3-60 s", Summarise(RunHeldIdentities(kUnits, make)), outcome,
          kGoalAfterHeldSeconds);
    return outcome;
}

} // namespace

int main(int argc, char** argv)
{
    // The stopped servers are this program run again.
    if (RunServerChild())
        return 0;
    Bench::ShippedLogging();
    // The stopped servers' event files go into the run's own folder, removed at its end.
    if (::chdir(Bench::RunFolder().c_str()) != 0) {
        std::fprintf(stderr, "bench_restart: cannot work in %s\n", Bench::RunFolder().c_str());
        return 2;
    }
    const std::string only = argc > 1 ? argv[1] : "";
    std::printf("seconds after the server is ready until its one registration of the unit and a message passed;"
                " goal %.0f s\n", kGoalAfterReadySeconds);
    std::vector<Outcome> outcomes;
    if (only.empty() || only == "client")
        outcomes.push_back(Face("client", [] { return std::unique_ptr<Unit>(new ClientUnit); }));
    if (only.empty() || only == "library")
        outcomes.push_back(Face("library", [] { return std::unique_ptr<Unit>(new LibraryUnit); }));
    const bool outOfPorts = std::find(outcomes.begin(), outcomes.end(), Outcome::OutOfPorts) != outcomes.end();
    if (outOfPorts)
        std::fprintf(stderr, "bench_restart: the system gave no free loopback port to some trials: the rows that say "
                             "so measured nothing\n");
    const bool failed = std::find(outcomes.begin(), outcomes.end(), Outcome::Failed) != outcomes.end();
    return outOfPorts ? 2 : failed ? 1 : 0;
}
