// Data a host sends again as the map holds it changes nothing, so the map window is not painted
// for it: the client's map panel sends every robot's place, pictures and texts, the blocked cells
// and areas and the task texts on every update, also while nothing on the site moves. Different
// data is a change, painted on a coming tick; the answers stay what they were.
#include "MapTestSupport.h"
#include "ShownMapDialog.h"

#include "maplib/DrawPoint.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Waits (generously) until a tick took what changed for painting.
bool Taken(const CEMapCtrl30& map)
{
    // Returns false if a change is still pending after 60000 ms. Callers assert on it, so a tick
    // that never comes ends the case instead of letting later flag checks read stale state.
    return WaitUntil([&] { return !map.HasPendingChange(); }, 60000);
}

// One scenario. A call is repeated with the same data, then a call with different data follows,
// and each call's return value is compared with the stored result. This pins down the return codes
// as well as the change flag.
struct Case
{
    // Label that SCOPED_TRACE attaches to any failure inside the case.
    const char* what;
    std::function<int()> same;   // the first call may change the map, the next ones not
    // Compared only with the second call of same. The first call's return value and any change it
    // makes are not checked.
    int sameResult;
    std::function<int()> other;  // different data
    // The call must mark a change right away. Its return value is checked against otherResult.
    int otherResult;
};

// Each case: its data once, then again (no change), then different data (a change).
void RunCases(const CEMapCtrl30& map, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the map to this case's data from whatever the previous case left, so this call
        // may or may not mark a change.
        c.same();
        // Clears the pending flag before the repeat. Otherwise the check below could see this
        // call's change and not the repeat's.
        ASSERT_TRUE(Taken(map));
        EXPECT_EQ(c.same(), c.sameResult);
        // Checked right after the call, with no wait: the repeat alone must leave nothing pending.
        EXPECT_FALSE(map.HasPendingChange()) << "the same data again marked a change";
        EXPECT_EQ(c.other(), c.otherResult);
        EXPECT_TRUE(map.HasPendingChange()) << "different data marked no change";
        // Leaves the flag clear for the next case. The map keeps the other data, so the next
        // case's first call may change it again.
        ASSERT_TRUE(Taken(map));
    }
}

// The block points into the caller's array through a const_cast and holds no copy of it. The
// corners array must therefore outlive every use of the returned block.
EMapAreaBlock Area(const EMapPoint (&corners)[2])
{
    EMapAreaBlock area;
    area.nCount = 2;
    area.strText = "B1";
    area.pPoints = const_cast<EMapPoint*>(corners);
    return area;
}

// Seven values with the robot first and x fifth. Traffic(7, 3000) and Traffic(7, 4000) differ only
// in that fifth value.
EMapTrpAreaBlock Traffic(int robot, int x)
{
    EMapTrpAreaBlock block;
    block.strText = "A1";
    const int values[7] = {robot, 1, 900, 1200, x, 3000, 90};
    // std::copy writes seven ints, so nValues must hold at least seven.
    std::copy(std::begin(values), std::end(values), block.nValues);
    return block;
}

} // namespace

TEST(UnchangedData, GridMapOperationsMarkOnlyWhatDiffers)
{
    ShownMapDialog w(640, 480);
    // A 20 x 15 grid: 300 cells, with index x + 20 * y (cell (2, 4) is 82). The cell numbers 33 to
    // 42 used below lie inside it.
    w.LoadGrid(20, 15);
    // Robot 7 at (4, 5). The returned handle must be positive, as checked below, and is what the
    // move, change and track calls take.
    const int robot = Emap_AddMapEle(7, 4.0f, 5.0f, 0, 0, 1.0f, 1.0f, "/robot/online.png", "", "");
    const int neighbour = Emap_AddMapEle(8, 9.0f, 9.0f, 0, 0, 1.0f, 1.0f, "/robot/online.png", "", "");
    ASSERT_GT(robot, 0);
    ASSERT_GT(neighbour, 0);
    // Both pairs name two cells and share the first, (2, 4). Setting the other pair differs only
    // in the second cell, so the count alone does not make the change.
    const int xs[] = {2, 3}, ys[] = {4, 4};
    const int otherXs[] = {2, 5}, otherYs[] = {4, 6};
    // These arrays serve both as a track and as blocked points of kind 2. The "blocked points"
    // case differs only in passing 3 points instead of 2.
    const int pathXs[] = {4000, 5000, 6000}, pathYs[] = {5000, 5000, 5000};
    const EMapPoint corners[2] = {{1000, 1000}, {4000, 3000}};
    const EMapPoint otherCorners[2] = {{1000, 1000}, {4000, 3500}};
    // Only x and heading vary; y stays 5.0 and the flags are fixed. Two moves with the same x and
    // heading must therefore mark nothing.
    auto move = [robot](float x, int heading) {
        return Emap_MoveMapEle(robot, x, 5.0f, heading, 0, false, false, true, false, 0);
    };
    // The host puts a kind of marks back this way. When the set restores the cells just cleared,
    // the pair as a whole must mark no change.
    auto clearAndSet = [](const int* x, const int* y, int kind) {
        Emap_ClearMapBlckCoor(kind);
        return Emap_SetMapBlock(0, x, y, 2, kind);
    };

    // The cases run in order on one map, each starting where the previous one ended. For example,
    // "robot turned" repeats move(5.0f, 0), which the previous case's other already made. The
    // results are not all EMAP_OK. An unchanged picture answers EMAP_ERR_MAP and a missing robot's
    // track EMAP_ERR_OPERATE, while Emap_ChangeMapEleByStatus answers 1 in both of its cases.
    const std::vector<Case> cases = {
        {"robot in place", [&] { return move(4.0f, 0); }, EMAP_OK, [&] { return move(5.0f, 0); }, EMAP_OK},
        {"robot turned", [&] { return move(5.0f, 0); }, EMAP_OK, [&] { return move(5.0f, 90); }, EMAP_OK},
        {"robot's picture", [&] { return Emap_ChangeMapEle(robot, "/robot/offline.png", "", ""); }, EMAP_ERR_MAP,
         [&] { return Emap_ChangeMapEle(robot, "/robot/online.png", "", ""); }, EMAP_OK},
        {"robot's overlay and status", [&] { return Emap_ChangeMapEleByStatus(robot, "/robot/shelf.png", 90, 2, 0); },
         1, [&] { return Emap_ChangeMapEleByStatus(robot, "/robot/shelf.png", 90, 4, 0); }, 1},
        {"robot's rollers", [&] { return Emap_ChangeMapEleByStatus(robot, "", 90, 0, 21010); }, 1,
         [&] { return Emap_ChangeMapEleByStatus(robot, "", 90, 0, 21011); }, 1},
        {"robot's details", [&] { return Emap_SetEleDetails(robot, "Device Task:Idle(7)", "", "", ""); }, EMAP_OK,
         [&] { return Emap_SetEleDetails(robot, "Device Task:Idle(7)", "plat task:go(P1)", "", ""); }, EMAP_OK},
        {"robot's box lines", [&] { return Emap_SetBoxDetails(robot, 2, {{1, "B1"}, {2, "B2"}}); }, EMAP_OK,
         [&] { return Emap_SetBoxDetails(robot, 2, {{1, "B1"}, {2, "B3"}}); }, EMAP_OK},
        {"robot's track", [&] { return Emap_SetMapEleTrack(robot, pathXs, pathYs, 3, true); }, EMAP_OK,
         [&] { return Emap_SetMapEleTrack(robot, pathXs, pathYs, 2, true); }, EMAP_OK},
        {"no track shown", [&] { return Emap_SetMapEleTrack(robot, nullptr, nullptr, 0, false); }, EMAP_OK,
         [&] { return Emap_SetMapEleTrack(neighbour, pathXs, pathYs, 3, true); }, EMAP_OK},
        {"another robot's track taken off", [&] { return Emap_SetMapEleTrack(robot, nullptr, nullptr, 0, true); },
         EMAP_OK, [&] { return Emap_SetMapEleTrack(neighbour, pathXs, pathYs, 3, true); }, EMAP_OK},
        {"a missing robot's track", [&] { return Emap_SetMapEleTrack(99, pathXs, pathYs, 3, true); },
         EMAP_ERR_OPERATE, [&] { return Emap_SetMapEleTrack(robot, pathXs, pathYs, 3, true); }, EMAP_OK},
        {"task text of a cell", [] { return Emap_SetPosDetails(33, "plat task:go(P1)", "Device No:7", "", ""); },
         EMAP_OK, [] { return Emap_SetPosDetails(33, "plat task:go(P1)", "", "", ""); }, EMAP_OK},
        {"no task text on a cell that has none", [] { return Emap_SetPosDetails(34, "", "", "", ""); }, EMAP_OK,
         [] { return Emap_SetPosDetails(34, "", "Device No:7", "", ""); }, EMAP_OK},
        {"cell value", [] { return Emap_SetMapPosValue(40, 11); }, EMAP_OK,
         [] { return Emap_SetMapPosValue(40, 2011); }, EMAP_OK},
        {"cell content", [] { return Emap_SetMapPosContent(41, "S1"); }, EMAP_OK,
         [] { return Emap_SetMapPosContent(41, "S2"); }, EMAP_OK},
        {"pod on a cell", [] { return Emap_SetMapPosType(42, 4, "", "P1", true); }, EMAP_OK,
         [] { return Emap_SetMapPosType(42, 4, "", "", false); }, EMAP_OK},
        {"blocked cells", [&] { return Emap_SetMapBlock(0, xs, ys, 2, 1); }, EMAP_OK,
         [&] { return Emap_SetMapBlock(0, otherXs, otherYs, 2, 1); }, EMAP_OK},
        {"blocked cells cleared and set again", [&] { return clearAndSet(xs, ys, 1); }, EMAP_OK,
         [&] { return clearAndSet(otherXs, otherYs, 1); }, EMAP_OK},
        {"robot's blocked cells cleared and set again", [&] { return clearAndSet(xs, ys, 0); }, EMAP_OK,
         [&] { return clearAndSet(otherXs, otherYs, 0); }, EMAP_OK},
        {"blocked points", [&] { return Emap_SetMapBlock(0, pathXs, pathYs, 2, 2); }, EMAP_OK,
         [&] { return Emap_SetMapBlock(0, pathXs, pathYs, 3, 2); }, EMAP_OK},
        {"blocked points cleared and set again", [&] { return clearAndSet(pathXs, pathYs, 2); }, EMAP_OK,
         [&] { return clearAndSet(otherXs, otherYs, 2); }, EMAP_OK},
        {"blocked cells cleared", [&] { return Emap_SetMapBlock(0, xs, ys, 2, 1); }, EMAP_OK,
         [] { return Emap_ClearMapBlckCoor(1); }, EMAP_OK},
        {"nothing blocked cleared", [] { return Emap_ClearMapBlckCoor(1); }, EMAP_OK,
         [&] { return Emap_SetMapBlock(0, xs, ys, 2, 1); }, EMAP_OK},
        {"blocked points cleared", [&] { return Emap_SetMapBlock(0, pathXs, pathYs, 2, 2); }, EMAP_OK,
         [] { return Emap_ClearMapBlckCoor(2); }, EMAP_OK},
        {"area blocks", [&] { return Emap_SetMapAreaBlock({{"B1", Area(corners)}}); }, EMAP_OK,
         [&] { return Emap_SetMapAreaBlock({{"B1", Area(otherCorners)}}); }, EMAP_OK},
        {"no area blocks", [] { return Emap_SetMapAreaBlock({}); }, EMAP_OK,
         [&] { return Emap_SetMapAreaBlock({{"B2", Area(corners)}}); }, EMAP_OK},
        {"traffic block", [] { return Emap_SetTrpAreaBlock(Traffic(7, 3000)); }, EMAP_OK,
         [] { return Emap_SetTrpAreaBlock(Traffic(7, 4000)); }, EMAP_OK},
        {"a missing robot removed", [] { return Emap_DelMapEle(99); }, EMAP_OK,
         [&] { return Emap_DelMapEle(neighbour); }, EMAP_OK},
    };
    // The Emap_ calls act on no map object passed here. The change flag is read from the dialog's
    // control.
    RunCases(*w.Ctrl(), cases);
}

TEST(UnchangedData, PointMapOperationsMarkOnlyWhatDiffers)
{
    MapFixture f(400, 300);
    // Two points with ids 1 and 2. Point 9 is never loaded, which is why setting its value is
    // expected to return -1.
    f.LoadPoints({{{1, 2, 2, 16}}, {{2, 5, 4, 16}}});
    // These cases call the control's own members, which answer 0 on success, rather than the Emap_
    // functions.
    CEMapCtrl30& map = *f.map;
    const std::vector<Case> cases = {
        {"task text of a point", [&] { return map.SetPosDetails(1, "plat task:go(P1)", "Device No:7", "", ""); }, 0,
         [&] { return map.SetPosDetails(1, "plat task:go(P2)", "Device No:7", "", ""); }, 0},
        {"point value", [&] { return map.SetMapPosValue(2, 11); }, 0, [&] { return map.SetMapPosValue(2, 2011); }, 0},
        {"point name", [&] { return map.SetMapPosContent(2, "W1"); }, 0,
         [&] { return map.SetMapPosContent(2, "W2"); }, 0},
        {"pod on a point", [&] { return map.SetMapPosType(1, 0, "/robot/zord_shelf.png", "P1", true); }, 0,
         [&] { return map.SetMapPosType(1, 0, "/robot/zord_car.png", "P1(9)", true); }, 0},
        {"pod flag of a point", [&] { return map.SetMapPosType(2, 1, "", "", true); }, 0,
         [&] { return map.SetMapPosType(2, 1, "", "", false); }, 0},
        {"a missing point's value", [&] { return map.SetMapPosValue(9, 11); }, -1,
         [&] { return map.SetMapPosValue(1, 11); }, 0},
    };
    RunCases(map, cases);
}

// The host puts a kind of marks back by clearing it and setting it again. Whatever waited to be
// painted before still is; a clear already painted (or ticked over) before the set is not undone.
TEST(UnchangedData, MarksPutBackLeaveWhatWaitedAndWhatWasPainted)
{
    ShownMapDialog w(640, 480);
    w.LoadGrid(20, 15);
    const int robot = Emap_AddMapEle(7, 4.0f, 5.0f, 0, 0, 1.0f, 1.0f, "/robot/online.png", "", "");
    const int xs[] = {2, 3}, ys[] = {4, 4};
    // Cells (2, 4) and (3, 4) blocked as kind 1 and painted. Each clear-and-set below restores
    // exactly these marks.
    ASSERT_EQ(Emap_SetMapBlock(0, xs, ys, 2, 1), EMAP_OK);
    ASSERT_TRUE(Taken(*w.Ctrl()));

    // A robot moved before the marks were put back: its move is still painted.
    ASSERT_EQ(Emap_MoveMapEle(robot, 6.0f, 5.0f, 0, 0, false, false, true, false, 0), EMAP_OK);
    // On its own this pair would mark nothing, as in the first test. The pending change asserted
    // after it can only be the robot's move, which must survive the pair.
    Emap_ClearMapBlckCoor(1);
    Emap_SetMapBlock(0, xs, ys, 2, 1);
    EXPECT_TRUE(w.Ctrl()->HasPendingChange());
    ASSERT_TRUE(Taken(*w.Ctrl()));

    // Something else changed between the clear and the set.
    Emap_ClearMapBlckCoor(1);
    // A different change sits between the clear and the set. Putting the marks back must not
    // swallow it.
    ASSERT_EQ(Emap_SetMapPosValue(40, 11), EMAP_OK);
    Emap_SetMapBlock(0, xs, ys, 2, 1);
    EXPECT_TRUE(w.Ctrl()->HasPendingChange());
    ASSERT_TRUE(Taken(*w.Ctrl()));

    // The cleared marks were taken for painting before the set brought them back.
    Emap_ClearMapBlckCoor(1);
    // The clear is taken by a tick before the set. The painted map then has no marks, so the set
    // differs from what was painted.
    ASSERT_TRUE(Taken(*w.Ctrl()));
    Emap_SetMapBlock(0, xs, ys, 2, 1);
    EXPECT_TRUE(w.Ctrl()->HasPendingChange());
    // Cell (2, 4) has index 2 + 4 * 20 = 82 and carries the kind-1 flag again.
    EXPECT_TRUE(w.Ctrl()->Cell(2 + 4 * 20).dwFlags & kCellBlocked1);
}
