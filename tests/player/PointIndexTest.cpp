// The point index both programs find map positions with, against the walk over the list it
// stands for: the first point in list order within the tolerance on both axes, strictly or
// inclusively; and the player's map store answering through it.

#include "MapView/PointIndex.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <utility>
#include <vector>

namespace {

// Checks MapView::CPointIndex against Walk, a linear scan kept here as the reference answer. It
// does so in four ways: a fixed table of cases, generated point sets probed near their own points,
// a large set of copies of one position, and a build stopped by its callback. IndexOf builds every
// index the same way, through an accessor by list position. Pt holds 32-bit coordinates while
// tolerances and results are 64-bit, so cases near the int limits test differences that do not fit
// in int. The last test goes through CRcdMapInfo instead: it parses a map config and reads ids
// back with GetCellIndex.
struct Pt
{
    std::int32_t x;
    std::int32_t y;
};

// The walk the index stands for.
std::int64_t Walk(const std::vector<Pt>& points, std::int32_t x, std::int32_t y, std::int64_t tolerance, bool inclusive)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The difference is taken in int64 before llabs. With x at INT_MAX and a point at INT_MIN,
        // it is 2^32 - 1, which overflows int32 but fits here.
        const std::int64_t dx = std::llabs(std::int64_t(x) - points[i].x);
        const std::int64_t dy = std::llabs(std::int64_t(y) - points[i].y);
        // A strict test rejects a point exactly tolerance away. With tolerance 0, strict matches
        // nothing because dx < 0 never holds, while inclusive matches only the identical position.
        // A negative tolerance matches nothing either way.
        if (inclusive ? (dx <= tolerance && dy <= tolerance) : (dx < tolerance && dy < tolerance))
            return static_cast<std::int64_t>(i);
    }
    // -1 means no point matched, and it is also the answer for an empty list.
    return -1;
}

MapView::CPointIndex IndexOf(const std::vector<Pt>& points)
{
    MapView::CPointIndex index;
    // The accessor captures points by reference and is asked for positions below points.size(). A
    // false return is only a nonfatal failure, so the index is returned either way.
    EXPECT_TRUE(index.Build(points.size(), [&points](std::size_t i) -> const Pt& { return points[i]; }));
    return index;
}

struct Case
{
    const char* what;
    std::vector<Pt> points;
    Pt at;
    std::int64_t tolerance;
    bool inclusive;
    std::int64_t expected;   // the list position, -1 for none
};

} // namespace

TEST(PointIndex, AnswersAsTheWalkDoes)
{
    // At (1040,1040) the first point is 40 away on both axes, under 50, so the answer is 0. At
    // (1050,1000) the first point is exactly 50 away in x and loses when strict, while the second
    // is 20 and 20 away, so the answer is 1.
    const std::vector<Pt> example{{1000, 1000}, {1030, 1020}};
    const std::vector<Case> cases{
        {"within 50 of both: the first", example, {1040, 1040}, 50, false, 0},
        {"the first exactly 50 away in x: the second", example, {1050, 1000}, 50, false, 1},
        {"beyond both", example, {1081, 1000}, 50, false, -1},
        {"exactly the tolerance below in y, strict", example, {1000, 950}, 50, false, -1},
        {"exactly the tolerance below in y, inclusive", example, {1000, 950}, 50, true, 0},
        {"one inside the tolerance on both axes", {{0, 0}}, {19, -19}, 20, false, 0},
        {"exactly 20 away, strict", {{0, 0}}, {20, 0}, 20, false, -1},
        {"exactly 10 away on both axes, inclusive", {{0, 0}}, {-10, 10}, 10, true, 0},
        {"eleven away, inclusive 10", {{0, 0}}, {-11, 0}, 10, true, -1},
        {"a later point nearer loses to an earlier one", {{40, 40}, {0, 0}}, {1, 1}, 50, false, 0},
        {"duplicates: the first of them", {{5, 5}, {7, 7}, {5, 5}, {7, 7}}, {7, 7}, 1, false, 1},
        {"duplicates before a match elsewhere", {{900, 900}, {900, 900}, {0, 0}, {900, 900}}, {0, 0}, 50, false, 2},
        {"tolerance 0 strict finds nothing", {{3, 3}}, {3, 3}, 0, false, -1},
        {"tolerance 0 inclusive finds the point itself", {{3, 3}}, {3, 3}, 0, true, 0},
        {"the most negative tolerance finds nothing", {{3, 3}}, {3, 3}, INT64_MIN, false, -1},
        {"the largest tolerance finds the first", {{INT_MIN, INT_MAX}, {0, 0}}, {INT_MAX, INT_MIN}, INT64_MAX, false, 0},
        {"no points", {}, {0, 0}, 50, false, -1},
        {"the edge: a spot at the origin, at (50,0)", std::vector<Pt>(5000, Pt{0, 0}), {50, 0}, 50, false, -1},
        {"the edge: at (49,0)", std::vector<Pt>(5000, Pt{0, 0}), {49, 0}, 50, false, 0},
        {"the edge: at (-50,0)", std::vector<Pt>(5000, Pt{0, 0}), {-50, 0}, 50, false, -1},
        {"the edge: at (50,0), inclusive", std::vector<Pt>(5000, Pt{0, 0}), {50, 0}, 50, true, 0},
        {"the edge: at (20,0) and (10,0), inclusive 10", std::vector<Pt>(5000, Pt{0, 0}), {11, 0}, 10, true, -1},
        {"near INT_MAX", {{INT_MAX, INT_MAX}, {INT_MAX - 49, INT_MAX}}, {INT_MAX - 49, INT_MAX - 1}, 50, false, 0},
        {"near INT_MIN", {{INT_MIN + 60, INT_MIN}, {INT_MIN, INT_MIN}}, {INT_MIN, INT_MIN + 49}, 50, false, 1},
        {"INT_MIN against INT_MAX", {{INT_MAX, INT_MAX}}, {INT_MIN, INT_MIN}, 50, true, -1},
        {"the far corner of INT range, inclusive", {{INT_MIN, INT_MAX}}, {INT_MIN + 50, INT_MAX - 50}, 50, true, 0},
    };
    for (const Case& c : cases) {
        // The walk is asserted first, so a wrong expectation in the table stops the test before
        // the index is blamed for it.
        ASSERT_EQ(c.expected, Walk(c.points, c.at.x, c.at.y, c.tolerance, c.inclusive)) << c.what << " (the walk)";
        EXPECT_EQ(c.expected, IndexOf(c.points).First(c.at.x, c.at.y, c.tolerance, c.inclusive)) << c.what;
    }
}

// Point sets of every arrangement, each against the walk at positions on, beside, between
// and just out of reach of its points, for every tolerance the programs use, strict and
// inclusive.
TEST(PointIndex, EveryArrangementAnswersAsTheWalk)
{
    // A fixed seed makes every run probe the same points and positions, so a failure reproduces.
    std::mt19937 random(20260317);
    const auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Shape
    {
        const char* what;
        std::function<Pt(int i, int count)> make;
    };
    const std::vector<Shape> shapes{
        {"a line in x, spacing 1", [](int i, int) { return Pt{i, 0}; }},
        {"a line in x, spacing over the tolerance", [](int i, int) { return Pt{i * 51, 100}; }},
        {"a column, equal x, spacing 3", [](int i, int) { return Pt{-300, i * 3}; }},
        {"one spot", [](int, int) { return Pt{1500, 2500}; }},
        {"the edge: all at the origin", [](int, int) { return Pt{0, 0}; }},
        {"a diagonal", [](int i, int) { return Pt{i * 7, i * 7}; }},
        {"two crossing lines",
         [](int i, int count) { return i % 2 == 0 ? Pt{i - count / 2, 0} : Pt{0, i - count / 2}; }},
        {"a dense lattice in raster order",
         [](int i, int count) {
             // The cast rounds the square root down. For count 17 the side is 4, so rows 0 to 3
             // are full and i = 16 lands alone at (0,4). For count 1 the max keeps the side at 1.
             const int side = std::max(1, static_cast<int>(std::sqrt(count)));
             return Pt{i % side, i / side};
         }},
        {"spread", [&](int, int) { return Pt{uniform(-5000, 5000), uniform(-5000, 5000)}; }},
        {"clusters",
         [&](int i, int) { return Pt{(i % 5) * 400 + uniform(-30, 30), (i % 3) * 400 + uniform(-30, 30)}; }},
        {"few places, many duplicates, any order",
         [&](int, int) { return Pt{uniform(0, 3) * 40, uniform(0, 3) * 40}; }},
        {"a line's duplicates, any order", [&](int, int) { return Pt{uniform(0, 40) * 10, 0}; }},
        {"two places' copies, any order", [&](int, int) { return Pt{uniform(0, 1) * 30, 0}; }},
        {"extremes", [&](int, int) {
             // Each coordinate lies within 80 of INT_MAX or INT_MIN. Points therefore mix near
             // neighbours with partners almost 2^32 away on an axis.
             return Pt{uniform(0, 1) ? INT_MAX - uniform(0, 80) : INT_MIN + uniform(0, 80),
                       uniform(0, 1) ? INT_MAX - uniform(0, 80) : INT_MIN + uniform(0, 80)};
         }},
    };
    const std::vector<std::pair<int, bool>> tolerances{{50, false}, {50, true}, {20, false},
                                                       {20, true},  {10, false}, {10, true}};
    // Probes are offset by up to 60 from points near the int limits and could leave int32 range,
    // so they are clamped. Clamping can put several probes on the same boundary value.
    const auto clamped = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
    };
    for (const Shape& shape : shapes) {
        for (const int count : {1, 2, 3, 9, 17, 600, 3000}) {
            std::vector<Pt> points;
            for (int i = 0; i < count; ++i)
                points.push_back(shape.make(i, count));
            const MapView::CPointIndex index = IndexOf(points);
            std::vector<Pt> at;
            for (int q = 0; q < 300; ++q) {
                // uniform(0, count - 1) needs count of at least 1, which the count list
                // guarantees.
                const Pt& near = points[static_cast<std::size_t>(uniform(0, count - 1))];
                at.push_back(Pt{clamped(std::int64_t(near.x) + uniform(-60, 60)),
                                clamped(std::int64_t(near.y) + uniform(-60, 60))});
            }
            // Just within and just out of reach of a point, on each side.
            for (const int t : {10, 20, 50}) {
                const Pt& near = points[static_cast<std::size_t>(uniform(0, count - 1))];
                // For t = 50 the offsets are 50, 49, 51, -50 and -49: on the edge, inside and
                // outside for each sign. Each offset is probed along x, along y, and diagonally
                // with y moved by -d, so both axes sit at the same distance at once.
                for (const int d : {t, t - 1, t + 1, -t, -(t - 1)}) {
                    at.push_back(Pt{clamped(std::int64_t(near.x) + d), near.y});
                    at.push_back(Pt{near.x, clamped(std::int64_t(near.y) + d)});
                    at.push_back(Pt{clamped(std::int64_t(near.x) + d), clamped(std::int64_t(near.y) - d)});
                }
            }
            for (const Pt& p : at) {
                for (const auto& [tolerance, inclusive] : tolerances) {
                    // Every probe is checked against all six tolerance settings. The message names
                    // the shape, count, probe and tolerance of the first mismatch.
                    ASSERT_EQ(Walk(points, p.x, p.y, tolerance, inclusive), index.First(p.x, p.y, tolerance, inclusive))
                        << shape.what << ", " << count << " points, at " << p.x << "," << p.y << " within "
                        << tolerance << (inclusive ? " inclusive" : "");
                }
            }
        }
    }
}

// Points sharing a place are kept once: a spot of any size is one place, at its first
// position, and the room its copies took while the index was built goes back.
TEST(PointIndex, PointsAtOnePlaceAreKeptOnce)
{
    // When alone is false, a distinct point at (900,900) goes first, so the origin's copies start
    // at list position 1 instead of 0.
    for (const bool alone : {true, false}) {
        std::vector<Pt> points(100000, Pt{0, 0});
        if (!alone)
            points.insert(points.begin(), Pt{900, 900});
        const MapView::CPointIndex index = IndexOf(points);
        if (alone) {
            // Size is checked only when alone; with the leading point added, the count of places
            // is not asserted.
            EXPECT_EQ(1u, index.Size());
        }
        // Both layouts require the built index to hold less than a hundredth of what BytesFor
        // reports for the full list.
        EXPECT_LT(index.HeldBytes() * 100, MapView::CPointIndex::BytesFor(points.size())) << alone;
        // The expected positions are written for the alone layout, and non-negative ones shift by
        // one when the extra point leads. At x = 49 the origin is within a strict 50, while at 50
        // and -50 it is exactly on the edge, so nothing is found.
        for (const auto& [x, expected] : std::vector<std::pair<int, std::int64_t>>{{0, 0}, {49, 0}, {50, -1}, {-50, -1}})
            EXPECT_EQ(expected < 0 || alone ? expected : expected + 1, index.First(x, 0, 50, false)) << x << alone;
    }
}

TEST(PointIndex, AStopLeavesItEmpty)
{
    for (const bool spot : {true, false}) {
        std::vector<Pt> points;
        // 1 << 20 is 1048576 points: all at (1,1), or a line of distinct x.
        for (int i = 0; i < (1 << 20); ++i)
            points.push_back(spot ? Pt{1, 1} : Pt{i, 1});
        MapView::CPointIndex index;
        // The third argument is a stop callback that answers true straight away. Build must then
        // return false and leave the index empty, so even the spot itself at (1,1) finds -1.
        EXPECT_FALSE(index.Build(points.size(), [&points](std::size_t i) -> const Pt& { return points[i]; },
                                 [] { return true; }));
        EXPECT_TRUE(index.Empty());
        EXPECT_EQ(-1, index.First(1, 1, 50, false));
    }
}

// The player's map store gives the id of the point the index finds; a first point with a
// negative id gives -1 with that id, as the walk did.
TEST(PointIndex, ThePlayersMapStoreAnswersThroughIt)
{
    CRcdMapInfo map;
    // The expectations read xpos and ypos as thousandths: 1.0 and 1.02 are looked up as 1000 and
    // 1020, which gives the two points of the first test's example. Ids -4 and 9 share one place,
    // with -4 first.
    map.SetMapConfig("M1", "", "", 1000, 1000, 2, 0, 1, 0, 0, "Points",
                     "<MapContent><Row>1</Row><Col>1</Col><RowInfo><Mask>0</Mask></RowInfo>"
                     "<PointInfo><id>7</id><xpos>1.0</xpos><ypos>1.0</ypos></PointInfo>"
                     "<PointInfo><id>8</id><xpos>1.03</xpos><ypos>1.02</ypos></PointInfo>"
                     "<PointInfo><id>-4</id><xpos>5</xpos><ypos>5</ypos></PointInfo>"
                     "<PointInfo><id>9</id><xpos>5</xpos><ypos>5</ypos></PointInfo></MapContent>");
    // The test expects 0 from ParseMapContent on this content.
    ASSERT_EQ(0, map.ParseMapContent());
    struct Lookup
    {
        int x, y, result, index;
    };
    // (1040,1040) and (1050,1000) give ids 7 and 8, as in the first table. (1081,1000) and
    // (5060,5000) are beyond 50 on x, so they give -1 and leave the id untouched. (5010,4990)
    // finds id -4 first and gives -1, but still writes -4, even though id 9 sits at the same
    // place.
    for (const Lookup& c : {Lookup{1040, 1040, 0, 7}, Lookup{1050, 1000, 0, 8}, Lookup{1081, 1000, -1, -9},
                            Lookup{5010, 4990, -1, -4}, Lookup{5060, 5000, -1, -9}}) {
        // -9 is a sentinel that shows whether GetCellIndex wrote an id.
        int index = -9;
        EXPECT_EQ(c.result, map.GetCellIndex(c.x, c.y, &index)) << c.x << "," << c.y;
        EXPECT_EQ(c.index, index) << c.x << "," << c.y;
    }
}
