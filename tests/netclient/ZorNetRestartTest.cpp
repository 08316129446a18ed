// The library's ZeroMQ transport across server restarts: each kind of restart 20 times
// against a plain ROUTER/PUB server on 127.0.0.1 (the trials of one kind run side by
// side, each on its own ports). Every trial must end with the server holding exactly
// one live registration of the unit (within a minute of the server being ready: how soon,
// against the goal of 7 s, is bench_restart's figure), and a message the server
// sends afterwards reaching the library's callback (the transport sends no requests).

#include "LibraryUnit.h"

#include <gtest/gtest.h>

namespace {

using namespace RestartTrial;

void RunKind(Kind kind)
{
    std::string report;
    const bool passed = RunTable("library", kind, 20, [] { return std::unique_ptr<Unit>(new LibraryUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

// The registration a frozen server ignored goes out again once the server runs again (how
// soon, against the first wait of the schedule, is bench_restart's figure).
void RunIgnoredRegistration()
{
    std::string report;
    const bool passed =
        RunIgnoredRegistrationTable("library", 10, [] { return std::unique_ptr<Unit>(new LibraryUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

} // namespace

TEST(ZorNetRestartTiming, GracefulStopAndRestartWithin200ms) { RunKind(Kind::Graceful); }
TEST(ZorNetRestartTiming, CrashAndRestartWithin1500ms) { RunKind(Kind::Crash); }
TEST(ZorNetRestartTiming, RestartAfter15s) { RunKind(Kind::After15s); }
TEST(ZorNetRestartTiming, ServerFrozenFor7s) { RunKind(Kind::Frozen7s); }
TEST(ZorNetRestartTiming, NewServerSilentFor12s) { RunKind(Kind::Silent12s); }
TEST(ZorNetRestartTiming, IgnoredRegistrationSentAgain) { RunIgnoredRegistration(); }

// A graceful stop, then a new server that reads nothing for its first 3 s: at most two
// registrations and two unit-start notices, and the unit ends registered.
TEST(ZorNetRestartThreads, AtMostTwoRegistrationsWhenTheNewServerAnswersLateAfterAGoodbye)
{
    const std::vector<std::string> failures =
        RunGoodbyes(4, [] { return std::unique_ptr<Unit>(new LibraryUnit); });
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i], "") << "trial " << i;
}
