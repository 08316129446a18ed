// Generation C request documents: generation A's forms where the two agree, and the slots
// where they differ.

#include "ZorDocLines.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorC.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Qarvel::CZorC;

// Every expected document here opens with the Type and MapCode lines for map ZC2, the map that
// SetUp makes current, so each case lists only the lines that follow the envelope.
DocLines Envelope(const char* type)
{
    return EnvelopeLines(type, "ZC2");
}

// One row of the request table: name becomes the test name suffix, call drives the adapter and
// returns its result, and expected is the whole flattened document, envelope included.
struct RequestCase
{
    const char* name;
    std::function<int(CZorC&)> call;
    DocLines expected;
};

// U1 is the first identifier-shaped value FlattenDoc meets. ResumeAllRobot sends Count=-1 with no
// Robot/Id. ChargeRemoveAll sends x and y of -1. DelDynamicBlockPath puts nothing of its second
// argument in the document; only Method changes from 0 to 1. MoveRobotDirect picks the Type from
// its second argument: 1 gives UP_DOWN_TRAY and 2 gives RESET_PACK_DETECT.
const RequestCase kRequests[] = {
    {"StopRobot", [](CZorC& z) { return z.StopRobot(5); },
     Envelope("STOP_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=1", "Message/Task/Robot/Id=5"}},
    {"ResumeAllRobot", [](CZorC& z) { return z.ResumeAllRobot(); },
     Envelope("RESUME_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=-1"}},
    {"MoveRobot", [](CZorC& z) { return z.MoveRobot(7, {10, 20, -90}); },
     Envelope("MOVE_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=7", "Message/Task/Target@x=10",
                                           "Message/Task/Target@y=20", "Message/Task/Target@th=-90"}},
    {"ChargeRemove", [](CZorC& z) { return z.ChargeRemove(0, {3, 4, 0}); },
     Envelope("CHARGE_REMOVE_REQ") + DocLines{"Message/ChargePos@Count=1", "Message/ChargePos/Charge@Remove=0",
                                              "Message/ChargePos/Charge/x=3", "Message/ChargePos/Charge/y=4"}},
    {"ChargeRemoveAll", [](CZorC& z) { return z.ChargeRemoveAll(1); },
     Envelope("CHARGE_REMOVE_REQ") + DocLines{"Message/ChargePos@Count=1", "Message/ChargePos/Charge@Remove=1",
                                              "Message/ChargePos/Charge/x=-1", "Message/ChargePos/Charge/y=-1"}},
    {"AddDynamicBlockPath", [](CZorC& z) { return z.AddDynamicBlockPath({{1, 2, 0}}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Method=0", "Message/Path@Count=1", "Message/Path/Element@x=1",
                                                "Message/Path/Element@y=2"}},
    {"DelDynamicBlockPath", [](CZorC& z) { return z.DelDynamicBlockPath({{1, 2, 0}}, {"ignored"}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Method=1", "Message/Path@Count=1", "Message/Path/Element@x=1",
                                                "Message/Path/Element@y=2"}},
    {"StopChargeRobot", [](CZorC& z) { return z.StopChargeRobot(8); },
     Envelope("CHARGE_TASK_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=8", "Message/Task/Action=0"}},
    {"ChargeRobot", [](CZorC& z) { return z.ChargeRobot(8); },
     Envelope("CHARGE_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=8", "Message/Task/Action=1"}},
    {"TakeOffline", [](CZorC& z) { return z.TakeOffline(9); },
     Envelope("TAKE_OFFLINE") + DocLines{"Message/Uuid=U1", "Message/Robot@Count=1", "Message/Robot/Id=9"}},
    {"MoveRobotDirectTray", [](CZorC& z) { return z.MoveRobotDirect(9, 1); },
     Envelope("UP_DOWN_TRAY") + DocLines{"Message/RobotId=9"}},
    {"MoveRobotDirectReset", [](CZorC& z) { return z.MoveRobotDirect(9, 2); },
     Envelope("RESET_PACK_DETECT") + DocLines{"Message/RobotId=9"}},
    {"RemoveRobot", [](CZorC& z) { return z.RemoveRobot(9, 1); },
     Envelope("ROBOT_REMOVE_REQ") + DocLines{"Message/Robots@Count=1", "Message/Robots/Robot@Remove=1",
                                             "Message/Robots/Robot=9"}},
    {"CancelTask", [](CZorC& z) { return z.CancelTask(5, "T-5"); },
     Envelope("CANCEL_TASK_REQ") + DocLines{"Message/taskUUID=T-5", "Message/RobotId=5"}},
};

class ZorCRequestTable : public ::testing::TestWithParam<RequestCase>
{
protected:
    void SetUp() override
    {
        // Init resets the robot store so robot records written by one test do not reach the next.
        CRobotHash::Instance().Init();
        UseMap("ZC2", MapTypeGrid, "10.1.2.5", 7003);
    }
};

TEST_P(ZorCRequestTable, SendsTheDocument)
{
    // SentDocs must exist before the call so the send is recorded; with no result list every send
    // returns 0.
    SentDocs sent;
    CZorC zor;
    EXPECT_EQ(GetParam().call(zor), 0);
    const std::vector<std::string> docs = sent.Docs();
    // Each request in the table must produce exactly one document.
    ASSERT_EQ(docs.size(), 1u);
    // Streaming the raw document shows it when the flattened lines differ.
    EXPECT_EQ(FlattenDoc(docs[0]), GetParam().expected) << docs[0];
    EXPECT_EQ(sent.Endpoints()[0], "10.1.2.5:7003");
}

INSTANTIATE_TEST_SUITE_P(GenerationC, ZorCRequestTable, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

class ZorCRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZC2", MapTypeGrid, "10.1.2.5", 7003);
    }
    // gtest builds a new fixture for each test, so every test starts with a fresh adapter.
    CZorC zor;
};

TEST_F(ZorCRequests, BlockPathsGoInDocumentsOfTenCells)
{
    std::vector<_CLIENT_POINT> cells;
    // Cell i has x=i and y=100+i; with 23 cells the documents hold 10, 10 and 3.
    for (int i = 0; i < 23; ++i)
        cells.push_back({i, 100 + i, 0});
    {
        SentDocs sent({0, -1, 0});
        // With results {0, -1, 0}, the second send is refused, yet the third document is still
        // sent and the call reports -1.
        EXPECT_EQ(zor.AddDynamicBlockPath(cells), -1);   // every document is sent; a refusal is the result
        const std::vector<std::string> docs = sent.Docs();
        EXPECT_EQ(LineValues(docs, "Message/Path@Count="), (DocLines{"10", "10", "3"}));
        EXPECT_EQ(LineValues(docs, "Message/Method="), (DocLines{"0", "0", "0"}));
        const DocLines xs = LineValues(docs, "Message/Path/Element@x=");
        ASSERT_EQ(xs.size(), 23u);
        // xs[10] is the first cell of the second document (x=10), and xs[22] is the last cell of
        // the third.
        EXPECT_EQ(xs[10], "10");
        EXPECT_EQ(xs[22], "22");
    }
    {
        // Exactly ten cells fit in one document, so the queued -1 is never taken and the call
        // returns 0.
        cells.resize(10);
        SentDocs sent({0, -1});
        EXPECT_EQ(zor.DelDynamicBlockPath(cells, {}), 0);
        EXPECT_EQ(LineValues(sent.Docs(), "Message/Path@Count="), (DocLines{"10"}));
    }
    SentDocs sent;
    // An empty cell list is refused before sending, even when an identifier is given.
    EXPECT_EQ(zor.DelDynamicBlockPath({}, {"I1"}), -1);
    EXPECT_EQ(zor.AddDynamicBlockPath({}), -1);
    EXPECT_TRUE(sent.Docs().empty());
}

TEST_F(ZorCRequests, TakeOfflineRecordsNothingAndCancelLeavesThePath)
{
    SentDocs sent;
    EXPECT_EQ(zor.TakeOffline(9), 0);
    // Generation C keeps no pending take-offline requests, unlike the generation B adapter in the
    // shared reply test.
    EXPECT_TRUE(zor.PendingOfflineRequests().empty());

    _ROBOT_PATH path;
    path.iRobotId = 5;
    path.iCount = 3;
    // A three-point path for robot 5 is stored first, so that its count can be compared after the
    // cancel.
    CRobotHash::Instance().do_something_to_one(5, WritePath(path));
    EXPECT_EQ(zor.CancelTask(5, "T1"), 0);
    _ROBOT_PATH stored;
    CRobotHash::Instance().do_something_to_one(5, ReadPath(stored));
    EXPECT_EQ(stored.iCount, 3);
}

TEST_F(ZorCRequests, UnknownPodOperationSendsNothing)
{
    SentDocs sent;
    // Operation 3 is neither 1 (tray) nor 2 (reset), so it is refused before any document is
    // built.
    EXPECT_EQ(zor.MoveRobotDirect(9, 3), -1);
    EXPECT_TRUE(sent.Docs().empty());
}

TEST_F(ZorCRequests, MoveAllRobotStopsAtTheFirstFailure)
{
    for (int id : {61, 62}) {
        _ROBOT_DATA data;
        data.iRobotId = id;
        data.iOnline = 1;
        data.strMapCode = "ZC2";
        // Both robots are online on the current map ZC2.
        CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
    }
    SentDocs sent({-1});
    // The single queued result of -1 makes the first send fail; exactly one document is then sent,
    // so the second send never happens.
    EXPECT_EQ(zor.MoveAllRobot({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}), -1);
    EXPECT_EQ(sent.Docs().size(), 1u);
}

} // namespace
