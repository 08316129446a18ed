// The log of a failure that repeats: its start, a count at most once a minute, its end,
// driven by a clock of the test's.

#include "tools/RepeatedFailure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using Qarvel::CRepeatedFailure;

namespace {

struct Step
{
    // The value the test clock returns for this step.
    std::int64_t atMs;
    const char* failure;    // nullptr: the cause went away
    const char* expected;   // the line to log; "" for none
};

struct Case
{
    const char* name;
    std::vector<Step> steps;
};

class RepeatedFailureLog : public ::testing::TestWithParam<Case>
{
};

TEST_P(RepeatedFailureLog, LogsTheStartACountAMinuteAndTheEnd)
{
    std::int64_t now = 0;
    // The clock reads now by reference, so setting now before each call moves time forward.
    CRepeatedFailure failure([&now] { return now; });
    for (const Step& step : GetParam().steps) {
        now = step.atMs;
        // Failed is called while the cause persists and Ended once it is gone; each returns the
        // line to log, or an empty string.
        const std::string line = step.failure ? failure.Failed(step.failure) : failure.Ended();
        EXPECT_EQ(line, step.expected) << "at " << step.atMs << " ms";
    }
}

// In the first case, the repeats at 1000, 59999 and 60000 give "3 more times in the last 60 s",
// and the end at 122000 counts all 7 failures since 0. A second Ended logs nothing.
INSTANTIATE_TEST_SUITE_P(
    Runs, RepeatedFailureLog,
    ::testing::Values(
        Case{"EverySecondForTwoMinutes",
             {{0, "refused", "refused"},
              {1000, "refused", ""},
              {59999, "refused", ""},
              {60000, "refused", "refused (3 more times in the last 60 s, failing for 60 s)"},
              {61000, "refused", ""},
              {119999, "refused", ""},
              {121000, "refused", "refused (3 more times in the last 61 s, failing for 2 min 1 s)"},
              {122000, nullptr, "after 7 failures over 2 min 2 s"},
              {123000, nullptr, ""}}},
        Case{"OnceAndBack", {{0, "refused", "refused"}, {500, nullptr, "after 1 failure over 0 s"}}},
        Case{"NoFailureNoEnd", {{0, nullptr, ""}}},
        Case{"ANewCauseIsLoggedAtOnce",
             {{0, "refused", "refused"},
              {1000, "refused", ""},
              {2000, "login refused", "login refused (the failure before, refused, came 1 more time)"},
              {3000, "login refused", ""},
              {4000, nullptr, "after 4 failures over 4 s"}}},
        Case{"ARunAfterTheEndStartsAfresh",
             {{0, "refused", "refused"},
              {1000, nullptr, "after 1 failure over 1 s"},
              {2000, "refused", "refused"},
              {3000, "refused", ""}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Failing is true from the first Failed until Ended, independent of the clock.
TEST(RepeatedFailureLog, FailingLastsFromTheFirstFailureToTheEnd)
{
    CRepeatedFailure failure([] { return std::int64_t(0); });
    EXPECT_FALSE(failure.Failing());
    failure.Failed("refused");
    EXPECT_TRUE(failure.Failing());
    failure.Ended();
    EXPECT_FALSE(failure.Failing());
}

} // namespace
