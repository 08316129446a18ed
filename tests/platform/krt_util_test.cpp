/*
 * Checks the KRT utility calls against fixed inputs: microsecond times split into calendar fields,
 * the clocks, saturating text-to-int conversion, bounded copy and comparison, the executable's
 * path, file access and random UUID texts. Most calls are also given a null or too small argument,
 * which must fail or yield an empty result.
 */
#include "krt/krt.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>

namespace {

// Fields follow struct tm: years since 1900, months from 0, Sunday as weekday 0. Time is
// microseconds since 1970 in UTC, and offset is seconds added before the split.
struct ExpCase
{
    KRT_TIME time;
    int offset;
    int year, mon, mday, hour, min, sec, usec, wday, yday;
};

TEST(KrtTime, BreaksKnownInstantsDownWithoutTimeZone)
{
    // For example, 1700000000000000 splits to day 14 at 22:13:20, weekday 2. An offset of 8 hours
    // moves it to day 15 at 06:13:20, weekday 3, yday 318.
    const ExpCase cases[] = {
        {0, 0, 70, 0, 1, 0, 0, 0, 0, 4, 0},
        {-1, 0, 69, 11, 31, 23, 59, 59, 999999, 3, 364},
        {951782400123456LL, 0, 100, 1, 29, 0, 0, 0, 123456, 2, 59},     // 2000-02-29
        {946684799999999LL, 0, 99, 11, 31, 23, 59, 59, 999999, 5, 364}, // last µs of 1999
        {1700000000000001LL, 0, 123, 10, 14, 22, 13, 20, 1, 2, 317},
        {2147483648000000LL, 0, 138, 0, 19, 3, 14, 8, 0, 2, 18},       // past 32-bit seconds
        {1700000000000000LL, 8 * 3600, 123, 10, 15, 6, 13, 20, 0, 3, 318},
        {1704067199500000LL, 0, 123, 11, 31, 23, 59, 59, 500000, 0, 364}, // 2023-12-31
    };
    setenv("TZ", "Asia/Shanghai", 1); // a local zone must not leak in
    tzset();
    for (const ExpCase& c : cases) {
        SCOPED_TRACE(c.time);
        KRT_TIME_EXP_S exp{};
        ASSERT_EQ(KRT_ExpTimeFromTime(c.time, c.offset, &exp), 0);
        EXPECT_EQ(exp.tm_year, c.year);
        EXPECT_EQ(exp.tm_mon, c.mon);
        EXPECT_EQ(exp.tm_mday, c.mday);
        EXPECT_EQ(exp.tm_hour, c.hour);
        EXPECT_EQ(exp.tm_min, c.min);
        EXPECT_EQ(exp.tm_sec, c.sec);
        EXPECT_EQ(exp.tm_usec, c.usec);
        EXPECT_EQ(exp.tm_wday, c.wday);
        EXPECT_EQ(exp.tm_yday, c.yday);
    }
    unsetenv("TZ");
    tzset();
    EXPECT_NE(KRT_ExpTimeFromTime(0, 0, nullptr), 0);
}

TEST(KrtTime, NowIsUtcMicrosecondsAndTheTickIsMonotonic)
{
    const KRT_TIME now = KRT_TimeNow();
    const long long wall = static_cast<long long>(std::time(nullptr));
    // KRT_TimeNow counts microseconds, so dividing by a million must land within 5 s of time().
    EXPECT_LT(std::llabs(now / 1000000 - wall), 5);

    const std::uint64_t t0 = KRT_GetTimeTick();
    KRT_Sleep(30);
    const std::uint64_t t1 = KRT_GetTimeTick();
    // After a 30 ms sleep the tick must advance by 25 to 4999, which fits a tick counted in
    // milliseconds.
    EXPECT_GE(t1 - t0, 25u);
    EXPECT_LT(t1 - t0, 5000u);
}

TEST(KrtAtoi32, FollowsAtoiRulesAndSaturates)
{
    // The rows pin atoi's rules: leading C whitespace, one optional sign, and digits up to the
    // first other character, so "0x10" gives 0. Values beyond 32 bits clamp to INT32_MAX or
    // INT32_MIN rather than wrapping, and leading zeros do not count towards overflow.
    const struct
    {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  -17", -17},
        {"\t\n\v\f\r 5", 5},
        {"+8", 8},
        {"007", 7},
        {"12abc", 12},
        {"3.9", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"- 5", 0},
        {"--1", 0},
        {"0x10", 0},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"99999999999999999999999999", INT32_MAX},
        {"-99999999999999999999999999", INT32_MIN},
        {"00000000000000000000000000012", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KRT_Atoi32(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(KRT_Atoi32(nullptr), 0);
}

TEST(KrtText, StrncpyAlwaysTerminatesWithinCount)
{
    const struct
    {
        const char* src;
        std::size_t count;
        const char* expected;
    } cases[] = {
        {"abcdef", 4, "abc"}, {"abc", 4, "abc"}, {"abc", 8, "abc"}, {"abc", 1, ""},
        {"", 4, ""},          {nullptr, 4, ""},
    };
    for (const auto& c : cases) {
        char buffer[16];
        std::memset(buffer, 'X', sizeof(buffer));
        EXPECT_EQ(KRT_Strncpy(buffer, c.src, c.count), buffer);
        EXPECT_STREQ(buffer, c.expected);
        // At most count bytes, terminator included, may be written, so count 4 of "abcdef" yields
        // "abc" and every byte from count on keeps its X.
        for (std::size_t i = c.count; i < sizeof(buffer); ++i)
            ASSERT_EQ(buffer[i], 'X') << "wrote past count " << c.count;
    }
    char untouched = 'X';
    // Count 0 leaves no room even for a terminator, so nothing is written.
    KRT_Strncpy(&untouched, "abc", 0);
    EXPECT_EQ(untouched, 'X');
}

TEST(KrtText, StrcmpAndZeroMemory)
{
    EXPECT_EQ(KRT_Strcmp("Column", "Column"), 0);
    EXPECT_LT(KRT_Strcmp("Column", "column"), 0);
    EXPECT_GT(KRT_Strcmp("abd", "abc"), 0);
    EXPECT_NE(KRT_Strcmp("abc", "abc "), 0);
    // A null string compares equal to an empty one.
    EXPECT_EQ(KRT_Strcmp(nullptr, ""), 0);

    unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    KRT_ZeroMemory(bytes + 2, 4);
    const unsigned char expected[8] = {1, 2, 0, 0, 0, 0, 7, 8};
    EXPECT_EQ(std::memcmp(bytes, expected, 8), 0);
}

TEST(KrtFiles, ExePathIsThisProgramAndTooSmallBuffersFail)
{
    char path[512];
    ASSERT_EQ(KRT_GetCurExePath(path, sizeof(path)), 0);
    EXPECT_EQ(path[0], '/');
    EXPECT_EQ(KRT_AccessFile(path, 0), 0);
    const std::string text(path);
    const std::string folder = text.substr(0, text.rfind('/'));
    EXPECT_FALSE(folder.empty());
    EXPECT_NE(text.substr(text.rfind('/') + 1), "");

    char tiny[4] = {'X', 'X', 'X', 'X'};
    // Four bytes cannot hold the path, so the call fails but still leaves an empty string.
    EXPECT_NE(KRT_GetCurExePath(tiny, sizeof(tiny)), 0);
    EXPECT_EQ(tiny[0], '\0');
}

TEST(KrtFiles, AccessFileModes)
{
    char name[] = "/tmp/krt_access_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(KRT_AccessFile(name, 0), 0);
    EXPECT_EQ(KRT_AccessFile(name, 4), 0);
    EXPECT_EQ(KRT_AccessFile(name, 6), 0);
    if (geteuid() != 0) { // root reads everything
        // With every permission bit cleared, mode 4 must fail while mode 0 still succeeds; after
        // unlink, mode 0 fails too.
        chmod(name, 0);
        EXPECT_NE(KRT_AccessFile(name, 4), 0);
        EXPECT_EQ(KRT_AccessFile(name, 0), 0);
    }
    unlink(name);
    EXPECT_NE(KRT_AccessFile(name, 0), 0);
    EXPECT_NE(KRT_AccessFile(nullptr, 0), 0);
}

TEST(KrtUuid, FreshRandomVersionFourTexts)
{
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        KRT_UUID uuid;
        ASSERT_EQ(KRT_GetUUID(&uuid), 0);
        char text[64];
        ASSERT_EQ(KRT_StringFromUUID(&uuid, text, sizeof(text)), 0);
        // The 36 characters are 32 hex digits and four hyphens. Position 14 holds the version
        // digit, which must be 4, and position 19 the variant, one of 8, 9, a or b.
        ASSERT_EQ(std::strlen(text), 36u) << text;
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::strchr("89ab", text[19]), nullptr) << text;
        // Across 2000 draws no text may repeat.
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
    KRT_UUID uuid;
    KRT_GetUUID(&uuid);
    char small[36];
    // 36 bytes hold the text but not its terminator, so the call fails and empties the buffer.
    EXPECT_NE(KRT_StringFromUUID(uuid, small, sizeof(small)), 0);
    EXPECT_EQ(small[0], '\0');
}

} // namespace
