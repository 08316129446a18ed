// The texts of a recording: play times, file names, path, box and size texts, element lists.

#include "RecordingSupport.h"

#include "Recordings/RcdFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

using namespace Recordings;

// Stamp is checked under a zone far from UTC, and the expected hour of 12 shows that the zone
// plays no part. TZ is restored before any expectation runs, so a failing check cannot leave the
// process in the changed zone.
TEST(RcdFormat, StampIsTheClockPlusEightHoursInAnyTimeZone)
{
    const char* oldTz = std::getenv("TZ");
    // The text is copied at once because a later setenv may overwrite the storage that getenv
    // returned. A null pointer means TZ was unset, and it is unset again below.
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "America/New_York", 1);
    // tzset makes the C library read the changed TZ before Stamp runs.
    tzset();
    // 2026-03-01 04:05:06.789012 UTC is 12:05:06.789012 on the recording stamp.
    const KRT_TIME clock = RecordingTest::ClockForStamp(2026, 3, 1, 12, 5, 6, 789012);
    const KRT_TIME_EXP_S stamp = RcdFormat::Stamp(clock);
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    // The fields count as in struct tm: 126 is 2026 minus 1900, and 2 is March counted from 0.
    EXPECT_EQ(126, stamp.tm_year);
    EXPECT_EQ(2, stamp.tm_mon);
    EXPECT_EQ(12, stamp.tm_hour);
    EXPECT_EQ("2026-03-01 12:05:06.7890", RcdFormat::PlayTimeText(stamp));
    // Nineteen characters of date and time, a dot and four sub-second digits make 24.
    EXPECT_EQ(24u, RcdFormat::PlayTimeText(stamp).size());
    // The last argument is the minute the name carries. 5 / 10 * 10 gives 0, the start of the
    // ten-minute slot, while tm_min itself gives 05. An empty name still leaves the two dashes.
    EXPECT_EQ("Hall--202603011200.rcd", RcdFormat::FileName("Hall", stamp, 0 + stamp.tm_min / 10 * 10));
    EXPECT_EQ("--202603011205.rcd", RcdFormat::FileName("", stamp, stamp.tm_min));
}

TEST(RcdFormat, PlayTimeKeepsFourSubSecondDigits)
{
    // The sub-second digits are the microseconds divided by 100 without rounding: 99 gives 0000,
    // 100 gives 0001 and 999999 gives 9999, so nothing carries into the seconds.
    const struct { int micros; const char* text; } cases[] = {
        {0, "2026-12-31 23:59:59.0000"},
        {99, "2026-12-31 23:59:59.0000"},
        {100, "2026-12-31 23:59:59.0001"},
        {999999, "2026-12-31 23:59:59.9999"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, RcdFormat::PlayTimeText(RcdFormat::Stamp(RecordingTest::ClockForStamp(2026, 12, 31, 23, 59, 59, c.micros))))
            << c.micros;
}

// Only slots 1 to iCount are written, each followed by a comma. A missing slot or an empty id
// writes 0, and key 9 lies beyond the count of 7, so it is left out.
TEST(RcdFormat, BoxTextHasOneFieldPerSlot)
{
    _BOX_DATA box;
    box.iCount = 7;
    box.mapBoxId[2] = "BX2";
    box.mapBoxId[5] = "BX5";
    box.mapBoxId[6] = "";
    box.mapBoxId[9] = "beyond the count";
    EXPECT_EQ("0,BX2,0,0,BX5,0,0,", RcdFormat::BoxText(box));
}

TEST(RcdFormat, ALongBoxTextEndsAfterTheLastWholeSlotTheReaderTakes)
{
    _BOX_DATA box;
    box.iCount = 100;
    for (int slot = 1; slot <= 100; ++slot)
        box.mapBoxId[slot] = "BOX-" + std::to_string(1000 + slot);   // 8 characters and a comma each
    const std::string text = RcdFormat::BoxText(box);
    EXPECT_LE(text.size(), RcdFormat::kMaxReadText);
    // Each slot takes 9 characters, so 56 slots make 504. A 57th would reach 513, past what the
    // reader takes, and no part of it is written.
    EXPECT_EQ(504u, text.size());   // 56 whole slots
    EXPECT_EQ(',', text.back());
    EXPECT_EQ("BOX-1056,", text.substr(text.size() - 9));
}

TEST(RcdFormat, PathTextKeepsTheFirstTwentyPoints)
{
    _ROBOT_PATH path;
    path.iRobotId = 3;
    path.iCount = 35;
    for (int i = 0; i < 35; ++i) {
        path.aX[i] = i;
        path.aY[i] = -i;
    }
    // Each point is written as x,y; and only the first twenty of the 35 are kept.
    const std::string text = RcdFormat::PathText(path.aX, path.aY, path.iCount);
    EXPECT_EQ(20, std::count(text.begin(), text.end(), ';'));
    EXPECT_EQ("0,0;1,-1;", text.substr(0, 9));
    EXPECT_EQ(";19,-19;", text.substr(text.size() - 8));

    path.iCount = 2;
    EXPECT_EQ("0,0;1,-1;", RcdFormat::PathText(path.aX, path.aY, path.iCount));
    // A negative count writes nothing, like a count of zero.
    path.iCount = -4;
    EXPECT_EQ("", RcdFormat::PathText(path.aX, path.aY, path.iCount));
    // Twenty points of the widest coordinates stay within what the reader takes.
    path.iCount = 20;
    for (int i = 0; i < 20; ++i)
        path.aX[i] = path.aY[i] = INT_MIN;
    EXPECT_LE(RcdFormat::PathText(path.aX, path.aY, path.iCount).size(), RcdFormat::kMaxReadText);
}

TEST(RcdFormat, SizeTextAndElementLists)
{
    // The second argument is written first. 1/3 comes out as 0.333333, and whole values such as
    // 1200 and 0 get no decimals.
    EXPECT_EQ("2.5,1", RcdFormat::SizeText(1.0f, 2.5f));
    EXPECT_EQ("0,0", RcdFormat::SizeText(0.0f, 0.0f));
    EXPECT_EQ("0.333333,1200", RcdFormat::SizeText(1200.0f, 1.0f / 3.0f));

    // One element feeds all three lists. PointItems writes name, x and y; ShelfItems writes pod
    // code, x, y, car number and alias; SignalLightItems writes name, x, y and iParam2 for each
    // map value in key order. The quote in the name passes through unchanged.
    _ELEMENT_DATA a;
    a.strName = "A'1";
    a.iX = 1;
    a.iY = 2;
    a.strPodCode = "P1";
    a.strCarNum = "C";
    a.strAlias = "al";
    a.iParam2 = 9;
    // b copies a, so only its name and x differ.
    _ELEMENT_DATA b = a;
    b.strName = "B";
    b.iX = -3;
    EXPECT_EQ("A'1,1,2;B,-3,2;", RcdFormat::PointItems({a, b}));
    EXPECT_EQ("", RcdFormat::PointItems({}));
    EXPECT_EQ("P1,1,2,C,al;", RcdFormat::ShelfItems({a}));
    EXPECT_EQ("A'1,1,2,9;B,-3,2,9;", RcdFormat::SignalLightItems({{"k1", a}, {"k2", b}}));
}

// The reader's parsing sits beside the writing: what one writes, the other reads back.
TEST(RcdFormat, TheReaderParsesThePathAndBoxTextsTheWriterMakes)
{
    struct PathCase
    {
        std::vector<std::pair<int, int>> points;
        int kept;
    };
    // kept is the count ParsePathText must return for what PathText wrote. INT_MIN and INT_MAX
    // check that the widest coordinates come back exactly.
    const PathCase paths[] = {
        {{}, 0},
        {{{0, 0}}, 1},
        {{{1200, -300}, {INT_MIN, INT_MAX}, {-1, 0}}, 3},
    };
    for (const PathCase& c : paths) {
        _ROBOT_PATH path;
        path.iCount = static_cast<int>(c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            path.aX[i] = c.points[i].first;
            path.aY[i] = c.points[i].second;
        }
        // The buffers hold kPathPoints entries, as many points as PathText writes.
        int xs[RcdFormat::kPathPoints] = {};
        int ys[RcdFormat::kPathPoints] = {};
        const std::string text = RcdFormat::PathText(path.aX, path.aY, path.iCount);
        ASSERT_EQ(c.kept, RcdFormat::ParsePathText(text, xs, ys, RcdFormat::kPathPoints)) << text;
        for (int i = 0; i < c.kept; ++i) {
            EXPECT_EQ(c.points[static_cast<std::size_t>(i)].first, xs[i]) << text;
            EXPECT_EQ(c.points[static_cast<std::size_t>(i)].second, ys[i]) << text;
        }
    }
    // A text of more points than a record keeps: all are counted, the first ones kept.
    int xs[2] = {};
    int ys[2] = {};
    // The return is the number of points in the text, 3, while only the first two are stored.
    EXPECT_EQ(3, RcdFormat::ParsePathText("1,2;3,4;5,6;", xs, ys, 2));
    EXPECT_EQ(3, xs[1]);
    EXPECT_EQ(4, ys[1]);

    _BOX_DATA box;
    box.iCount = 4;
    box.mapBoxId[2] = "BX'2";
    box.mapBoxId[4] = "BX4";
    // Slots written as 0 come back under their slot number with the text "0", and the quote in
    // BX'2 survives the round trip. A default box gives an empty map.
    const std::map<int, std::string> ids = RcdFormat::ParseBoxText(RcdFormat::BoxText(box));
    EXPECT_EQ((std::map<int, std::string>{{1, "0"}, {2, "BX'2"}, {3, "0"}, {4, "BX4"}}), ids);
    EXPECT_TRUE(RcdFormat::ParseBoxText(RcdFormat::BoxText(_BOX_DATA())).empty());
}
