// The client's unit connection across server restarts: each kind of restart 20 times
// against a plain ROUTER/PUB server on 127.0.0.1 (the trials of one kind run side by
// side, each on its own ports). Every trial must end with the server holding exactly
// one live registration of the unit (within a minute of the server being ready: how soon,
// against the goal of 7 s, is bench_restart's figure), and a request sent
// afterwards reaching it.

#include "ClientUnit.h"

#include <gtest/gtest.h>

namespace {

using namespace RestartTrial;

void RunKind(Kind kind)
{
    std::string report;
    const bool passed = RunTable("client ", kind, 20, [] { return std::unique_ptr<Unit>(new ClientUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

// The registration a frozen server ignored goes out again once the server runs again (how
// soon, against the first wait of the schedule, is bench_restart's figure).
void RunIgnoredRegistration()
{
    std::string report;
    const bool passed =
        RunIgnoredRegistrationTable("client ", 10, [] { return std::unique_ptr<Unit>(new ClientUnit); }, report);
    std::printf("%s\n", report.c_str());
    EXPECT_TRUE(passed) << report;
}

} // namespace

TEST(ZmqRestartTiming, GracefulStopAndRestartWithin200ms) { RunKind(Kind::Graceful); }
TEST(ZmqRestartTiming, CrashAndRestartWithin1500ms) { RunKind(Kind::Crash); }
TEST(ZmqRestartTiming, RestartAfter15s) { RunKind(Kind::After15s); }
TEST(ZmqRestartTiming, ServerFrozenFor7s) { RunKind(Kind::Frozen7s); }
TEST(ZmqRestartTiming, NewServerSilentFor12s) { RunKind(Kind::Silent12s); }
TEST(ZmqRestartTiming, IgnoredRegistrationSentAgain) { RunIgnoredRegistration(); }

// Runs only as the server process of the next test, which stops, continues and kills it.
TEST(ZmqRestartServerChild, ServesUntilKilled)
{
    if (!RunServerChild())
        GTEST_SKIP() << "the server of ZmqRestart.StoppedServerGetsTheNewRegistrationBeforeItsSecondPublication";
}

// A server stopped whole and continued ignores the registration over the connection the
// unit rebuilt meanwhile; the unit registers again once the first wait of its schedule,
// counted from that registration, is over.
TEST(ZmqRestart, StoppedServerGetsTheNewRegistrationBeforeItsSecondPublication)
{
    const std::vector<Result> results = RunRegistrationsAfterStop(
        4, "ZmqRestartServerChild.ServesUntilKilled", [] { return std::unique_ptr<Unit>(new ClientUnit); });
    for (std::size_t i = 0; i < results.size(); ++i)
        EXPECT_TRUE(results[i].ok && results[i].failure.empty()) << "trial " << i << ": " << results[i].failure;
}

// A graceful stop, then a new server that reads nothing for its first 3 s: at most two
// registrations and two unit-start notices, and the unit ends registered.
TEST(ZmqRestartThreads, AtMostTwoRegistrationsWhenTheNewServerAnswersLateAfterAGoodbye)
{
    const std::vector<std::string> failures =
        RunGoodbyes(4, [] { return std::unique_ptr<Unit>(new ClientUnit); });
    for (std::size_t i = 0; i < failures.size(); ++i)
        EXPECT_EQ(failures[i], "") << "trial " << i;
}
