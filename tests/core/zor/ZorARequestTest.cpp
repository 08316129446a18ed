// Generation A request documents as the control connection gets them.

#include "ZorDocLines.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorA.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorA;

// Envelope pairs a request type with map code "ZA1", the map each fixture selects in SetUp, so a
// table row lists only its own body lines after the +.
DocLines Envelope(const char* type)
{
    return EnvelopeLines(type, "ZA1");
}

// One table row: name becomes the gtest instance suffix, so it must be unique and a valid
// identifier; call runs the request on a fresh CZorA and returns its result code; expected is the
// whole flattened document, envelope included.
struct RequestCase
{
    const char* name;
    std::function<int(CZorA&)> call;
    DocLines expected;
};

// The rows pin rules that are easy to miss: the all-robot variants write Count=-1; a heading of
// 360 is written while -361 and -1000 are left out; ChargeRemove writes no heading at all;
// deleting block paths writes Count=-1, an empty list still writes one element at (-1, -1), and
// the second argument never reaches the document; a task id holding angle brackets must come back
// unchanged after flattening.
const RequestCase kRequests[] = {
    {"StopRobot", [](CZorA& z) { return z.StopRobot(5); },
     Envelope("STOP_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=1", "Message/Task/Robot/Id=5"}},
    {"StopAllRobot", [](CZorA& z) { return z.StopAllRobot(); },
     Envelope("STOP_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=-1"}},
    {"ResumeRobot", [](CZorA& z) { return z.ResumeRobot(6); },
     Envelope("RESUME_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=1", "Message/Task/Robot/Id=6"}},
    {"ResumeAllRobot", [](CZorA& z) { return z.ResumeAllRobot(); },
     Envelope("RESUME_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/Robot@Count=-1"}},
    {"MoveRobotNoHeading", [](CZorA& z) { return z.MoveRobot(7, {10, 20, -1000}); },
     Envelope("MOVE_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=7", "Message/Task/Target@x=10",
                                           "Message/Task/Target@y=20"}},
    {"MoveRobotHeading360", [](CZorA& z) { return z.MoveRobot(7, {10, 20, 360}); },
     Envelope("MOVE_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=7", "Message/Task/Target@x=10",
                                           "Message/Task/Target@y=20", "Message/Task/Target@th=360"}},
    {"MoveRobotHeadingMinus361", [](CZorA& z) { return z.MoveRobot(7, {10, 20, -361}); },
     Envelope("MOVE_ROBOT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=7", "Message/Task/Target@x=10",
                                           "Message/Task/Target@y=20"}},
    {"ChargeRemove", [](CZorA& z) { return z.ChargeRemove(1, {3, 4, 45}); },
     Envelope("CHARGE_REMOVE_REQ") + DocLines{"Message/ChargePos@Count=1", "Message/ChargePos/Charge@Remove=1",
                                              "Message/ChargePos/Charge/x=3", "Message/ChargePos/Charge/y=4"}},
    {"AddDynamicBlockPath", [](CZorA& z) { return z.AddDynamicBlockPath({{1, 2, 0}, {3, 4, 0}}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Path@Count=2", "Message/Path/Element@x=1",
                                                "Message/Path/Element@y=2", "Message/Path/Element@x=3",
                                                "Message/Path/Element@y=4"}},
    {"AddDynamicBlockPathEmpty", [](CZorA& z) { return z.AddDynamicBlockPath({}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Path@Count=0"}},
    {"DelDynamicBlockPath", [](CZorA& z) { return z.DelDynamicBlockPath({{1, 2, 0}}, {"ignored"}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Path@Count=-1", "Message/Path/Element@x=1",
                                                "Message/Path/Element@y=2"}},
    {"DelDynamicBlockPathEmpty", [](CZorA& z) { return z.DelDynamicBlockPath({}, {}); },
     Envelope("DYNAMICK_BLOCK_PATH") + DocLines{"Message/Path@Count=-1", "Message/Path/Element@x=-1",
                                                "Message/Path/Element@y=-1"}},
    {"StopChargeRobot", [](CZorA& z) { return z.StopChargeRobot(8); },
     Envelope("CHARGE_TASK_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=8", "Message/Task/Action=0"}},
    {"ChargeRobot", [](CZorA& z) { return z.ChargeRobot(8); },
     Envelope("CHARGE_TASK_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=8", "Message/Task/Action=1"}},
    {"TakeOffline", [](CZorA& z) { return z.TakeOffline(9); },
     Envelope("TAKE_OFFLINE") + DocLines{"Message/Uuid=U1", "Message/Robots@Count=1", "Message/Robots/Id=9"}},
    {"MoveRobotDirect", [](CZorA& z) { return z.MoveRobotDirect(9, 2); },
     Envelope("MOVE_ROBOT_DIRECT_REQ") + DocLines{"Message/Task/Id=U1", "Message/Task/RobotId=9",
                                                  "Message/Task/PodOperate=2"}},
    {"RemoveRobot", [](CZorA& z) { return z.RemoveRobot(9, 0); },
     Envelope("ROBOT_REMOVE_REQ") + DocLines{"Message/Robots@Count=1", "Message/Robots/Robot@Remove=0",
                                             "Message/Robots/Robot=9"}},
    {"CancelTask", [](CZorA& z) { return z.CancelTask(0, "T<1>"); },
     Envelope("CANCEL_TASK_REQ") + DocLines{"Message/Tasks@Count=1", "Message/Tasks/Id=T<1>"}},
};

class ZorARequestTable : public ::testing::TestWithParam<RequestCase>
{
protected:
    void SetUp() override
    {
        // The robot store is a process-wide singleton, so it is reset here to keep robots from
        // earlier tests out of this one.
        CRobotHash::Instance().Init();
        UseMap("ZA1", MapTypeGrid, "10.1.2.4", 7002);
    }
};

TEST_P(ZorARequestTable, SendsTheDocument)
{
    // SentDocs records each document sent while it is in scope; built without a list, every send
    // succeeds, whereas the later tests pass one result per send.
    SentDocs sent;
    CZorA zor;
    EXPECT_EQ(GetParam().call(zor), 0);
    const std::vector<std::string> docs = sent.Docs();
    // Each request in the table must produce exactly one document; a second send or none at all
    // fails here.
    ASSERT_EQ(docs.size(), 1u);
    // rfind with start 0 only matches at the very beginning, so this checks that the XML
    // declaration is the document's prefix without searching the rest.
    EXPECT_EQ(docs[0].rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n", 0), 0u) << docs[0];
    // FlattenDoc turns the XML into path=value lines, so the order of elements and attributes is
    // compared as well; the raw document is printed on failure.
    EXPECT_EQ(FlattenDoc(docs[0]), GetParam().expected) << docs[0];
    EXPECT_EQ(sent.Endpoints()[0], "10.1.2.4:7002");
}

// The name generator labels each instance by its row, e.g.
// GenerationA/ZorARequestTable.SendsTheDocument/StopRobot.
INSTANTIATE_TEST_SUITE_P(GenerationA, ZorARequestTable, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

// This fixture also calls OnChangeMap in SetUp and TearDown, so robot counts and charge piles held
// by the element manager start empty; the first checks of the tests below, "no robot" and "no
// pile", depend on that.
class ZorARequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZA1", MapTypeGrid, "10.1.2.4", 7002);
        CElementManage::Instance().OnChangeMap();
    }
    void TearDown() override { CElementManage::Instance().OnChangeMap(); }
    // Report marks a robot online on ZA1 by merging a record into the robot store; this is what
    // makes GetRobotCountAll count it.
    static void Report(int robotId)
    {
        _ROBOT_DATA data;
        data.iRobotId = robotId;
        data.iOnline = 1;
        data.strMapCode = "ZA1";
        CRobotHash::Instance().do_something_to_one(robotId, MergeRobotData(data));
    }
    CZorA zor;
};

TEST_F(ZorARequests, MoveAllRobotIsCappedByTheRobotCountAndStopsAtTheFirstFailure)
{
    {
        SentDocs sent;
        // With no robot reported yet the call fails before anything is sent.
        EXPECT_EQ(zor.MoveAllRobot({{1, 1, 0}, {2, 2, 0}}), -1);   // no robot reported yet
        EXPECT_TRUE(sent.Docs().empty());
    }
    for (int id : {61, 62, 63})
        Report(id);
    ASSERT_EQ(CElementManage::Instance().GetRobotCountAll(), 3);
    {
        SentDocs sent;
        // Five targets but three robots: only the first three are sent. The first heading, -1000,
        // yields no th line, so the th values are just 90 and 0.
        EXPECT_EQ(zor.MoveAllRobot({{1, 1, -1000}, {2, 2, 90}, {3, 3, 0}, {4, 4, 0}, {5, 5, 0}}), 0);
        const std::vector<std::string> docs = sent.Docs();
        ASSERT_EQ(docs.size(), 3u);
        // RobotId -1 together with StopWork=1 in every document shows that targets are not tied to
        // particular robots.
        EXPECT_EQ(LineValues(docs, "Message/Task/RobotId="), (DocLines{"-1", "-1", "-1"}));
        EXPECT_EQ(LineValues(docs, "Message/Task/StopWork="), (DocLines{"1", "1", "1"}));
        EXPECT_EQ(LineValues(docs, "Message/Task/Target@x="), (DocLines{"1", "2", "3"}));
        EXPECT_EQ(LineValues(docs, "Message/Task/Target@th="), (DocLines{"90", "0"}));
        // Each document has its own task id.
        EXPECT_NE(docs[0].substr(docs[0].find("<Id>")), docs[1].substr(docs[1].find("<Id>")));
    }
    {
        // The scripted results make the second send fail: the call returns -1 and the third target
        // is never sent, so two documents are recorded.
        SentDocs sent({0, -1, 0});
        EXPECT_EQ(zor.MoveAllRobot({{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}), -1);
        EXPECT_EQ(sent.Docs().size(), 2u);
    }
    SentDocs sent;
    // An empty target list fails without sending, even though three robots are now counted.
    EXPECT_EQ(zor.MoveAllRobot({}), -1);
    EXPECT_TRUE(sent.Docs().empty());
}

// Unlike MoveAllRobot, a failed send here does not stop the loop: every pile is still sent, and
// the result only reports that one send failed.
TEST_F(ZorARequests, ChargeRemoveAllSendsOnePerPileAndGoesOnAfterAFailure)
{
    {
        SentDocs sent;
        EXPECT_EQ(zor.ChargeRemoveAll(1), -1);   // no pile on the map
        EXPECT_TRUE(sent.Docs().empty());
    }
    ChargingPileElement pile;
    pile.strMapCode = "ZA1";
    for (int x : {10, 20, 30}) {
        pile.iXpos = x;
        pile.iYpos = 2;
        // The pile is named with the same ChargePileKey that the manager's pile map is indexed by
        // in the other tests.
        pile.strName = ChargePileKey("ZA1", x, 2);
        CElementManage::Instance().UpdateChargePile(pile);
    }
    // Every pile's document goes; one refused is the result, though later ones went.
    SentDocs sent({-1, 0, 0});
    EXPECT_EQ(zor.ChargeRemoveAll(1), -1);
    // The three positions are expected in the order 10, 20, 30, each with Remove=1 and map code
    // ZA1.
    EXPECT_EQ(LineValues(sent.Docs(), "Message/ChargePos/Charge/x="), (DocLines{"10", "20", "30"}));
    EXPECT_EQ(LineValues(sent.Docs(), "Message/ChargePos/Charge@Remove="), (DocLines{"1", "1", "1"}));
    EXPECT_EQ(LineValues(sent.Docs(), "Message/MapCode="), (DocLines{"ZA1", "ZA1", "ZA1"}));
}

TEST_F(ZorARequests, CancelTaskEmptiesTheRobotsPathFirst)
{
    _ROBOT_PATH path;
    path.iRobotId = 5;
    path.iCount = 3;
    // Robot 5 gets a three-cell path; CancelTask must empty it even though its send fails below.
    CRobotHash::Instance().do_something_to_one(5, WritePath(path));
    SentDocs sent({-1});
    EXPECT_EQ(zor.CancelTask(5, "T1"), -1);
    _ROBOT_PATH stored;
    CRobotHash::Instance().do_something_to_one(5, ReadPath(stored));
    // A count of 0 after a failed send shows the path is cleared before or regardless of the send,
    // and the record is tagged with the current map ZA1.
    EXPECT_EQ(stored.iCount, 0);
    EXPECT_EQ(stored.strMapCode, "ZA1");
    EXPECT_EQ(LineValues(sent.Docs(), "Message/Tasks/Id="), (DocLines{"T1"}));
}

TEST_F(ZorARequests, TakeOfflineIsPendingOnlyWhenSent)
{
    {
        // A refused send must leave no pending entry behind.
        SentDocs sent({-1});
        EXPECT_EQ(zor.TakeOffline(9), -1);
        EXPECT_TRUE(zor.PendingOfflineRequests().empty());
    }
    SentDocs sent;
    EXPECT_EQ(zor.TakeOffline(9), 0);
    const auto pending = zor.PendingOfflineRequests();
    ASSERT_EQ(pending.size(), 1u);
    // The pending map is keyed by the request's uuid and holds the robot id, and that same uuid
    // appears in the sent document.
    EXPECT_EQ(pending.begin()->second, 9);
    EXPECT_NE(sent.Docs()[0].find("<Uuid>" + pending.begin()->first + "</Uuid>"), std::string::npos);
}

TEST_F(ZorARequests, ARequestWithoutAServerAddressIsNotSent)
{
    // With an empty address and port 0, the request must report failure.
    UseMap("ZA2", MapTypeGrid, "", 0);
    EXPECT_NE(zor.StopRobot(1), 0);
}

} // namespace
