/*
 * Pins the answers of the toolkit's input-checking functions: the two text filters, the IPv4,
 * IPv6, multicast, netmask and MAC parsers, the address padding pair and the day-of-month check.
 * The checkers that take one string and return a bool share a parameterised table, so a single
 * test body runs every row and its failure message names the function and the input. Address
 * conversion returns strings and the month check takes two ints, so those use plain loops over
 * local rows instead.
 */
#include "toolkit/Core/InputCheck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace QarvelGUIToolKit;

namespace {

// One table row. check is only the name printed on failure, function is the checker under test,
// text is a UTF-8 literal turned into a QString when the row runs, and expected is the bool the
// checker must return.
struct CheckRow
{
    const char* check;
    // std::function lets every free function callable with a QString share this column; a checker
    // with another signature would need a wrapping lambda.
    std::function<bool(const QString&)> function;
    const char* text;
    bool expected;
};

class InputCheckTable : public ::testing::TestWithParam<CheckRow> {};

TEST_P(InputCheckTable, Answers)
{
    const CheckRow& row = GetParam();
    // The streamed name and text show which row failed, since every row runs under the same test
    // name.
    EXPECT_EQ(row.function(QString::fromUtf8(row.text)), row.expected) << row.check << "(" << row.text << ")";
}

INSTANTIATE_TEST_SUITE_P(Checks, InputCheckTable, ::testing::Values(
    CheckRow{"IsInputValid", IsInputValid, "", true},
    CheckRow{"IsInputValid", IsInputValid, "robot 7", true},
    CheckRow{"IsInputValid", IsInputValid, "a'b", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "a'b", true},
    CheckRow{"IsInputValid", IsInputValid, "a|b", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "a|b", false},
    CheckRow{"IsInputValid", IsInputValid, "c:\\d", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "c:\\d", false},
    CheckRow{"IsInputValid", IsInputValid, "say \"hi\"", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "x?", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "a/b", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "<a>", false},
    CheckRow{"IsInputValidV2", IsInputValidV2, "a*", false},
    CheckRow{"ParseIp4", ParseIp4, "0.0.0.0", true},
    CheckRow{"ParseIp4", ParseIp4, "192.168.1.10", true},
    CheckRow{"ParseIp4", ParseIp4, "1.2.3", false},
    CheckRow{"ParseIp4", ParseIp4, "1.2.3.4.5", false},
    CheckRow{"ParseIp4", ParseIp4, "1..3.4", false},
    CheckRow{"ParseIp4", ParseIp4, "256.1.1.1", false},
    CheckRow{"IsAvailableIpv4", IsAvailableIpv4, "0.1.2.3", false},
    CheckRow{"IsAvailableIpv4", IsAvailableIpv4, "224.0.0.1", false},
    CheckRow{"IsAvailableIpv4", IsAvailableIpv4, "223.255.255.255", true},
    CheckRow{"IsNetMask", IsNetMask, "255.255.255.0", true},
    CheckRow{"IsNetMask", IsNetMask, "255.0.0.0", true},
    CheckRow{"IsNetMask", IsNetMask, "0.0.0.0", true},
    CheckRow{"IsNetMask", IsNetMask, "255.255.0.255", false},
    CheckRow{"IsNetMask", IsNetMask, "255.255.255.254", false},
    CheckRow{"IsNetMask", IsNetMask, "255.255.255.255", false},
    CheckRow{"ParseIpv4Multicast", ParseIpv4Multicast, "239.255.255.250", true},
    CheckRow{"ParseIpv4Multicast", ParseIpv4Multicast, "224.0.0.1x", true},
    CheckRow{"ParseIpv4Multicast", ParseIpv4Multicast, "240.0.0.1", false},
    CheckRow{"ParseIpv4Multicast", ParseIpv4Multicast, "223.1.1.1", false},
    CheckRow{"ParseIpv4Multicast", ParseIpv4Multicast, " 224.0.0.1", false},
    CheckRow{"ParseIpv6", ParseIpv6, "::1", true},
    CheckRow{"ParseIpv6", ParseIpv6, "fe80::1%3", true},
    CheckRow{"ParseIpv6", ParseIpv6, "::ffff:192.168.0.1", true},
    CheckRow{"ParseIpv6", ParseIpv6, "1:2:3:4:5:6:7:8", true},
    CheckRow{"ParseIpv6", ParseIpv6, "1:2", false},
    CheckRow{"ParseIpv6", ParseIpv6, "1::2::3", false},
    CheckRow{"ParseIpv6", ParseIpv6, "1:2:3:4:5:6:7", false},
    CheckRow{"ParseIpv6", ParseIpv6, "12345::1", false},
    CheckRow{"ParseIpv6", ParseIpv6, "1:2:3:4:5:6:7:", false},
    CheckRow{"ParseIpv6Multicast", ParseIpv6Multicast, "::1", true},
    CheckRow{"IsMulticast", IsMulticast, "::1", true},
    CheckRow{"IsMulticast", IsMulticast, "239.1.1.1", true},
    CheckRow{"IsMulticast", IsMulticast, "10.1.1.1", false},
    CheckRow{"ParseMacAddress", ParseMacAddress, "00:1A:2b:3C:4d:5E", true},
    CheckRow{"ParseMacAddress", ParseMacAddress, "00-1A-2B-3C-4D-5E", false},
    CheckRow{"ParseMacAddress", ParseMacAddress, "00:1A:2B:3C:4D", false},
    CheckRow{"ParseMacAddress", ParseMacAddress, "00:1A:2B:3C:4D:5G", false}));

TEST(AddressFormat, FullAndShortForms)
{
    const struct { const char* in; const char* full; const char* shortForm; } rows[] = {
        {"192.168.1.10", "192.168.001.010", "192.168.1.10"},
        {"10.0.0.1", "010.000.000.001", "10.0.0.1"},
        {"1.2.3.400", "", "1.2.3.400"},
        {"1.2.3", "", "1.2.3"},
        {"010.000.000.001", "010.000.000.001", "10.0.0.1"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(IPToFullString(row.in), QString(row.full)) << row.in;
        EXPECT_EQ(FullStringToIP(row.in), QString(row.shortForm)) << row.in;
    }
}

// No year is passed, so February 29 must pass. Day 31 fails for the 30-day months 4, 6, 9 and 11
// while 30 passes, and February also fails at 30.
TEST(MonthCheck, OnlyImpossibleDaysFail)
{
    const struct { int month; int day; bool valid; } rows[] = {
        {2, 29, true}, {2, 30, false}, {2, 31, false}, {4, 31, false}, {6, 31, false},
        {9, 31, false}, {11, 31, false}, {4, 30, true}, {1, 31, true}, {13, 40, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseMonthValid(row.month, row.day), row.valid) << row.month << "/" << row.day;
}

} // namespace
