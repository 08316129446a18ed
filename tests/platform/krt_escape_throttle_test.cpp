// The same escape again is told at most once a minute, then with how many went untold; a
// different entry or text is told at once.
#include "krt/krt_escape_throttle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = KRT_EscapeThrottle::Clock;

struct Escape
{
    int atSeconds;
    const char* entry;
    const char* what;   // null: not a standard exception
    bool told;
    unsigned long untold;   // when told
};

struct Case
{
    const char* name;
    std::vector<Escape> escapes;
};

const Case kCases[] = {
    {"SameAgainWithinAMinuteIsNotTold",
     {{0, "a timer's callback", "boom", true, 0},
      {1, "a timer's callback", "boom", false, 0},
      {59, "a timer's callback", "boom", false, 0},
      {60, "a timer's callback", "boom", true, 2},
      {61, "a timer's callback", "boom", false, 0},
      {200, "a timer's callback", "boom", true, 1}}},
    {"AnotherEntryOrTextIsToldAtOnce",
     {{0, "a timer's callback", "boom", true, 0},
      {1, "a thread's body", "boom", true, 0},
      {2, "a timer's callback", "bang", true, 0},
      {3, "a timer's callback", nullptr, true, 0},
      {4, "a timer's callback", nullptr, false, 0},
      {5, "a timer's callback", "boom", false, 0}}},
    {"TextsThatJoinAlikeAreNotTheSame",
     {{0, "ab", "c", true, 0}, {1, "a", "bc", true, 0}}},
};

class EscapeThrottle : public ::testing::TestWithParam<Case>
{
};

TEST_P(EscapeThrottle, TellsTheSameEscapeOnceAMinute)
{
    KRT_EscapeThrottle throttle;
    const Clock::time_point start = Clock::now();
    int index = 0;
    for (const Escape& escape : GetParam().escapes) {
        unsigned long untold = 99;
        const bool told = throttle.Admit(escape.entry, escape.what, start + std::chrono::seconds(escape.atSeconds), untold);
        EXPECT_EQ(told, escape.told) << "escape " << index;
        if (told) {
            EXPECT_EQ(untold, escape.untold) << "escape " << index;
        }
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EscapeThrottle, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// More kinds of escape than the throttle keeps: the one told longest ago is forgotten, and
// is told again as new; the others stay throttled.
TEST(EscapeThrottleSlots, ManyKindsForgetTheOldestFirst)
{
    KRT_EscapeThrottle throttle;
    const Clock::time_point start = Clock::now();
    std::vector<std::string> texts;
    for (int i = 0; i < 100; ++i)
        texts.push_back("kind " + std::to_string(i));
    unsigned long untold = 0;
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(throttle.Admit("an entry", texts[i].c_str(), start + std::chrono::milliseconds(i), untold)) << i;
    EXPECT_FALSE(throttle.Admit("an entry", texts[99].c_str(), start + std::chrono::seconds(1), untold));
    EXPECT_TRUE(throttle.Admit("an entry", texts[0].c_str(), start + std::chrono::seconds(1), untold));
}

} // namespace
