// Generation B request documents and the fleet requests, as the control connection gets them.

#include "ZorTestSupport.h"

#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Qarvel::CElementManage;
using Qarvel::CZorB;
using Lines = std::vector<std::string>;

// Each sent document must begin with exactly this declaration; it is checked as a prefix with
// rfind at position 0, so even whitespace before it fails.
const char* const kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Builds the flattened header lines every request shares: the ReqCode attribute line first when
// reqCode is set, then Type, then the map code ZR1 registered in SetUp. For StopRobot this gives
// "Message@ReqCode=U1", "Message/Type=STOP_ROBOT_REQ", "Message/MapCode=ZR1".
Lines Envelope(const char* type, bool reqCode)
{
    Lines lines;
    if (reqCode)
        lines.push_back("Message@ReqCode=U1");
    lines.push_back(std::string("Message/Type=") + type);
    lines.push_back("Message/MapCode=ZR1");
    return lines;
}

// Takes head by value and appends tail to that copy, so Envelope(...) + Lines{...} reads as one
// expected list in document order without changing either operand.
Lines operator+(Lines head, const Lines& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Expected body of an EXECUTE_REQ for one move to (10, 20). th is only written when withDirection
// is set; callers pass 0 otherwise, and that value is never read.
Lines MoveBody(int robotId, bool withDirection, int th)
{
    Lines lines = {"Message/Id=U2", "Message/RobotId=" + std::to_string(robotId), "Message/Priority=1",
                   "Message/Task/TaskType=MOVE_ROBOT", "Message/Task/SubTaskNum=1",
                   "Message/Task/SubTask/SubTaskType=MOVE_ROBOT", "Message/Task/SubTask/Seq=1",
                   "Message/Task/SubTask/Target@x=10", "Message/Task/SubTask/Target@y=20"};
    if (withDirection)
        lines.push_back("Message/Task/SubTask/Direction=" + std::to_string(th));
    return lines;
}

// One table row: name also becomes the gtest parameter name, so it must stay unique and hold only
// letters and digits; call runs one request on a fresh CZorB and returns its result; expected is
// the whole flattened document.
struct RequestCase
{
    const char* name;
    std::function<int(CZorB&)> call;
    Lines expected;
};

// The heading rows mark the edges: -360 is still written as Direction, while 361 and -1000 leave
// it out. The all-robot forms send Robots@Count=-1 with no Id; an empty grid block-path delete
// sends Count=-1 with -1 coordinates and ignores the names given. Only some types carry ReqCode:
// StopChargeRobot puts U1 in Task/Id while ChargeRobot uses ReqCode. ChargeRemove drops the
// heading 45, and "T<1>" checks that markup characters in a task id come back as plain text.
const RequestCase kRequests[] = {
    {"StopRobot", [](CZorB& z) { return z.StopRobot(5); },
     Envelope("STOP_ROBOT_REQ", true) + Lines{"Message/Robots@Count=1", "Message/Robots/Id=5"}},
    {"StopAllRobot", [](CZorB& z) { return z.StopAllRobot(); },
     Envelope("STOP_ROBOT_REQ", true) + Lines{"Message/Robots@Count=-1"}},
    {"ResumeRobot", [](CZorB& z) { return z.ResumeRobot(6); },
     Envelope("RESUME_ROBOT_REQ", true) + Lines{"Message/Robots@Count=1", "Message/Robots/Id=6"}},
    {"ResumeAllRobot", [](CZorB& z) { return z.ResumeAllRobot(); },
     Envelope("RESUME_ROBOT_REQ", true) + Lines{"Message/Robots@Count=-1"}},
    {"MoveRobot", [](CZorB& z) { return z.MoveRobot(7, {10, 20, 90}); },
     Envelope("EXECUTE_REQ", true) + MoveBody(7, true, 90)},
    {"MoveRobotNoHeading", [](CZorB& z) { return z.MoveRobot(7, {10, 20, -1000}); },
     Envelope("EXECUTE_REQ", true) + MoveBody(7, false, 0)},
    {"MoveRobotHeading360", [](CZorB& z) { return z.MoveRobot(7, {10, 20, -360}); },
     Envelope("EXECUTE_REQ", true) + MoveBody(7, true, -360)},
    {"MoveRobotHeading361", [](CZorB& z) { return z.MoveRobot(7, {10, 20, 361}); },
     Envelope("EXECUTE_REQ", true) + MoveBody(7, false, 0)},
    {"ChargeRemove", [](CZorB& z) { return z.ChargeRemove(1, {3, 4, 45}); },
     Envelope("CHARGE_EXCLUDE_REQ", false) + Lines{"Message/ChargePos@Count=1", "Message/ChargePos/Charge@Exclude=1",
                                                   "Message/ChargePos/Charge/x=3", "Message/ChargePos/Charge/y=4"}},
    {"AddDynamicBlockPathGrid", [](CZorB& z) { return z.AddDynamicBlockPath({{1, 2, 0}, {3, 4, 0}}); },
     Envelope("DYNAMICK_BLOCK_PATH", false) + Lines{"Message/Path@Count=2", "Message/Path/Element@x=1",
                                                    "Message/Path/Element@y=2", "Message/Path/Element@x=3",
                                                    "Message/Path/Element@y=4"}},
    {"DelDynamicBlockPathGridEmpty", [](CZorB& z) { return z.DelDynamicBlockPath({}, {"ignored"}); },
     Envelope("DYNAMICK_BLOCK_PATH", false) + Lines{"Message/Path@Count=-1", "Message/Path/Element@x=-1",
                                                    "Message/Path/Element@y=-1"}},
    {"StopChargeRobot", [](CZorB& z) { return z.StopChargeRobot(8); },
     Envelope("CHARGE_TASK_REQ", false) + Lines{"Message/Task/Id=U1", "Message/Task/RobotId=8", "Message/Task/Action=0"}},
    {"ChargeRobot", [](CZorB& z) { return z.ChargeRobot(8); },
     Envelope("CHARGE_TASK_REQ", true) + Lines{"Message/Task/RobotId=8", "Message/Task/Action=1"}},
    {"TakeOffline", [](CZorB& z) { return z.TakeOffline(9); },
     Envelope("TAKE_OFFLINE", false) + Lines{"Message/Uuid=U1", "Message/Robots@Count=1", "Message/Robots/Id=9"}},
    {"MoveRobotDirect", [](CZorB& z) { return z.MoveRobotDirect(9, 2); },
     Envelope("MOVE_ROBOT_DIRECT_REQ", true) + Lines{"Message/Task/Id=U1", "Message/Task/RobotId=9",
                                                     "Message/Task/PodOperate=2"}},
    {"RemoveRobot", [](CZorB& z) { return z.RemoveRobot(9, 1); },
     Envelope("ROBOT_EXCLUDE_REQ", true) + Lines{"Message/Robots@Count=1", "Message/Robots/Robot@Exclude=1",
                                                 "Message/Robots/Robot=9"}},
    {"CancelTask", [](CZorB& z) { return z.CancelTask(0, "T<1>"); },
     Envelope("CANCEL_TASK_REQ", false) + Lines{"Message/Tasks@Count=1", "Message/Tasks/Id@RobotId=0",
                                                "Message/Tasks/Id=T<1>"}},
    {"ShutDownAllRobot", [](CZorB& z) { return z.ShutDownAllRobot(); },
     Envelope("CLOSE_ROBOT_REQ", false) + Lines{"Message/CloseData@Count=1", "Message/CloseData/Robot@ID=-1",
                                                "Message/CloseData/Robot@CLOSED=1", "Message/CloseData/Robot@APTM_TIMESTAMP=0",
                                                "Message/CloseData/Robot@HIBER_TIME=0"}},
    {"QueryConfigPara", [](CZorB& z) { return z.QueryConfigPara(); },
     Envelope("CONFIG_PARA", false) + Lines{"Message/Para=0", "Message/Value=0"}},
    {"SendVirtualTask", [](CZorB& z) { return z.SendVirtualTask(1); },
     Envelope("VIRTUAL_TASK", false) + Lines{"Message/TypeWay=1"}},
    {"SyncValidRobotNum", [](CZorB& z) { return z.SyncValidRobotNum(); },
     Envelope("SET_VALID_ROBOT_NUM", false) + Lines{"Message/Robot@Count=0"}},
};

class ZorBRequestTable : public ::testing::TestWithParam<RequestCase>
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZR1", MapTypeGrid, "10.1.2.3", 7001);
    }
};

TEST_P(ZorBRequestTable, SendsTheDocument)
{
    // sent collects what is sent while it is alive, so it is created before the request is made.
    SentDocs sent;
    CZorB zor;
    EXPECT_EQ(GetParam().call(zor), 0);
    const std::vector<std::string> docs = sent.Docs();
    // Exactly one document: a request that sent a second one, or none at all, fails here before
    // its content is compared.
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(docs[0].rfind(kDeclaration, 0), 0u) << docs[0];
    EXPECT_EQ(FlattenDoc(docs[0]), GetParam().expected) << docs[0];
    EXPECT_EQ(sent.Endpoints()[0], "10.1.2.3:7001");
}

// The last argument names each instance after its row, e.g.
// GenerationB/ZorBRequestTable.SendsTheDocument/StopRobot.
INSTANTIATE_TEST_SUITE_P(GenerationB, ZorBRequestTable, ::testing::ValuesIn(kRequests),
                         [](const ::testing::TestParamInfo<RequestCase>& info) { return info.param.name; });

class ZorBRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseMap("ZR1", MapTypeGrid, "10.1.2.3", 7001);
    }
    // Collects, over all documents in order, the text after prefix on each flattened line that
    // starts with it; a prefix ending in "=" matches one path exactly. For three close batches and
    // "Message/CloseData@Count=" the result is {"10", "10", "5"}.
    static std::vector<std::string> Values(const std::vector<std::string>& docs, const std::string& prefix)
    {
        std::vector<std::string> values;
        for (const std::string& doc : docs)
            for (const std::string& line : FlattenDoc(doc))
                if (line.rfind(prefix, 0) == 0)
                    values.push_back(line.substr(prefix.size()));
        return values;
    }
    // Stores robot robotId as online on map ZR1 through the merge visitor, which is what makes it
    // a candidate for MoveAllRobot.
    void Report(int robotId)
    {
        _ROBOT_DATA data;
        data.iRobotId = robotId;
        data.iOnline = 1;
        data.strMapCode = "ZR1";
        CRobotHash::Instance().do_something_to_one(robotId, MergeRobotData(data));
    }
    // One CZorB per test, kept across the inner blocks, so state such as pending offline requests
    // carries from one block to the next.
    CZorB zor;
};

// 25 ids in batches of at most ten give three documents of 10, 10 and 5 robots, with all 25 ids in
// order and the third argument as HIBER_TIME.
TEST_F(ZorBRequests, BookCloseRobotSendsBatchesOfTen)
{
    std::vector<int> ids;
    for (int id = 1; id <= 25; ++id)
        ids.push_back(id);
    {
        SentDocs sent;
        EXPECT_EQ(zor.BookCloseRobot(ids, 1700, 60), 0);
        EXPECT_EQ(Values(sent.Docs(), "Message/CloseData@Count="), (Lines{"10", "10", "5"}));
        const Lines robotIds = Values(sent.Docs(), "Message/CloseData/Robot@ID=");
        ASSERT_EQ(robotIds.size(), 25u);
        EXPECT_EQ(robotIds[24], "25");
        EXPECT_EQ(Values(sent.Docs(), "Message/CloseData/Robot@HIBER_TIME=")[0], "60");
    }
    {
        // The second send is refused: the call returns -1 and the third batch is never sent, so
        // only two documents exist.
        SentDocs sent({0, -1});
        EXPECT_EQ(zor.BookCloseRobot(ids, 0, 0), -1);
        EXPECT_EQ(sent.Docs().size(), 2u);
    }
    SentDocs sent;
    // An empty id list is refused without sending anything.
    EXPECT_EQ(zor.BookCloseRobot({}, 0, 0), -1);
    EXPECT_TRUE(sent.Docs().empty());
}

TEST_F(ZorBRequests, SetConfigParaSendsEveryEntryInOrder)
{
    // Every entry is sent, and the first failure is the result: a save that lost a value
    // never reports success because a later send went through.
    {
        SentDocs sent({-1, 0, 0});
        // Keys given as 3, 1, 2 are sent as 1, 2, 3, and the refused first send does not stop the
        // other two.
        EXPECT_EQ(zor.SetConfigPara({{3, 30}, {1, 10}, {2, 20}}), -1);
        EXPECT_EQ(Values(sent.Docs(), "Message/Para="), (Lines{"1", "2", "3"}));
    }
    {
        // Both later sends fail; the result is the first failure, -2, not the last, -3.
        SentDocs sent({0, -2, -3});
        EXPECT_EQ(zor.SetConfigPara({{1, 10}, {2, 20}, {3, 30}}), -2);
        EXPECT_EQ(sent.Docs().size(), 3u);
    }
    SentDocs sent;
    EXPECT_EQ(zor.SetConfigPara({{1, 10}, {2, 20}}), 0);
    // An empty set is refused with -1.
    EXPECT_EQ(zor.SetConfigPara({}), -1);
}

// Targets are paired with reported robots: three targets and two online robots give two documents,
// each marked StopWork=1.
TEST_F(ZorBRequests, MoveAllRobotPairsTargetsWithReportedRobots)
{
    Report(61);
    Report(62);
    {
        SentDocs sent;
        EXPECT_EQ(zor.MoveAllRobot({{1, 1, -1000}, {2, 2, -1000}, {3, 3, -1000}}), 0);
        const std::vector<std::string> docs = sent.Docs();
        ASSERT_EQ(docs.size(), 2u);
        EXPECT_EQ(Values(docs, "Message/Task/SubTask/StopWork="), (Lines{"1", "1"}));
        // Each document has its own identifiers.
        EXPECT_NE(Values({docs[0]}, "Message@ReqCode="), Lines{});
        // Compares each document from its ReqCode attribute to the end, so the two must differ in
        // their identifiers, not only in robot and target.
        EXPECT_NE(docs[0].substr(docs[0].find("ReqCode")), docs[1].substr(docs[1].find("ReqCode")));
    }
    // With the first send refused, the second pair is not sent: one document and a result of -1.
    SentDocs failing({-1});
    EXPECT_EQ(zor.MoveAllRobot({{1, 1, 0}, {2, 2, 0}}), -1);
    EXPECT_EQ(failing.Docs().size(), 1u);
    // Emptying the store leaves no robot to pair with, and the call fails with -1.
    CRobotHash::Instance().Init();
    EXPECT_EQ(zor.MoveAllRobot({{1, 1, 0}}), -1);
}

TEST_F(ZorBRequests, ChargeRemoveAllUsesEachPilesOwnMapCode)
{
    // Clears piles left by other tests so the first call finds none.
    CElementManage::Instance().OnChangeMap();
    // The first call sends nothing, so both scripted results, -1 then 0, go to the two piles of
    // the second call.
    SentDocs sent({-1, 0});
    EXPECT_EQ(zor.ChargeRemoveAll(0), -1);   // no pile yet
    ChargingPileElement pile;
    pile.strMapCode = "ZR1";
    for (int x : {10, 20}) {
        pile.iXpos = x;
        // The names ZR1100 and ZR1200 keep the two piles apart.
        pile.strName = "ZR1" + std::to_string(x) + "0";
        CElementManage::Instance().UpdateChargePile(pile);
    }
    EXPECT_EQ(zor.ChargeRemoveAll(1), -1);   // the first refused, the second sent all the same
    EXPECT_EQ(Values(sent.Docs(), "Message/ChargePos/Charge/x="), (Lines{"10", "20"}));
    EXPECT_EQ(Values(sent.Docs(), "Message/MapCode="), (Lines{"ZR1", "ZR1"}));
    // Clears the piles again so later tests do not see them.
    CElementManage::Instance().OnChangeMap();
}

TEST_F(ZorBRequests, PointMapBlockPathsCarryIndexes)
{
    // On a point map a block path is named by index rather than by its cells.
    UseMap("ZR2", MapTypePoint, "10.1.2.3", 7001);
    SentDocs sent({-1, 0});
    // The delete sends one document per index and no Element lines; the first is refused, the
    // second still goes, and the result is -1.
    EXPECT_EQ(zor.DelDynamicBlockPath({{1, 1, 0}}, {"I1", "I2"}), -1);   // both go; the refusal is the result
    EXPECT_EQ(Values(sent.Docs(), "Message/Path@Index="), (Lines{"I1", "I2"}));
    EXPECT_TRUE(Values(sent.Docs(), "Message/Path/Element").empty());
    EXPECT_EQ(zor.AddDynamicBlockPath({{5, 6, 0}}), 0);
    const std::vector<std::string> docs = sent.Docs();
    // The add carries no ReqCode line; its index U1 comes after Path@Count and before the cell
    // coordinates.
    EXPECT_EQ(FlattenDoc(docs.back()),
              (Lines{"Message/Type=DYNAMICK_BLOCK_PATH", "Message/MapCode=ZR2", "Message/Path@Count=1",
                     "Message/Path@Index=U1", "Message/Path/Element@x=5", "Message/Path/Element@y=6"}));
}

TEST_F(ZorBRequests, CancelTaskEmptiesThePathEvenWhenTheSendFails)
{
    // A stored path of three points for robot 5.
    _ROBOT_PATH path;
    path.iRobotId = 5;
    path.iCount = 3;
    CRobotHash::Instance().do_something_to_one(5, WritePath(path));
    SentDocs sent({-1});
    // The send is refused, yet the path read back has count 0 and the map code ZR1.
    EXPECT_EQ(zor.CancelTask(5, "T1"), -1);
    _ROBOT_PATH stored;
    CRobotHash::Instance().do_something_to_one(5, ReadPath(stored));
    EXPECT_EQ(stored.iCount, 0);
    EXPECT_EQ(stored.strMapCode, "ZR1");
}

TEST_F(ZorBRequests, TakeOfflineIsPendingOnlyWhenSent)
{
    {
        // A refused TakeOffline leaves nothing pending; a sent one is pending under a key whose
        // value is the robot id.
        SentDocs sent({-1, 0});
        EXPECT_EQ(zor.TakeOffline(71), -1);
        EXPECT_TRUE(zor.PendingOfflineRequests().empty());
        EXPECT_EQ(zor.TakeOffline(72), 0);
    }
    ASSERT_EQ(zor.PendingOfflineRequests().size(), 1u);
    EXPECT_EQ(zor.PendingOfflineRequests().begin()->second, 72);

    // A response with no Uuid leaves the pending request in place.
    zor.ProcTakeOfflineRsp("<Message><Type>TAKE_OFFLINE_RSP</Type><Result><Status>0</Status></Result></Message>", 0);
    EXPECT_EQ(zor.PendingOfflineRequests().size(), 1u);
    // A response carrying a Uuid and Status 1 empties the pending set and marks robot 72 offline
    // with iOnline -1 and its map code kept; robot 71, whose send was refused, never entered the
    // store.
    zor.ProcTakeOfflineRsp("<Message><Type>TAKE_OFFLINE_RSP</Type><Uuid>other</Uuid><Result><Status>1</Status></Result></Message>", 0);
    EXPECT_TRUE(zor.PendingOfflineRequests().empty());
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_to_one(72, ReadRobotDataWithAction(data));
    EXPECT_EQ(data.iDeviceStatus, DeviceOffline);
    EXPECT_EQ(data.iOnline, -1);
    EXPECT_EQ(data.strMapCode, "ZR1");
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(71), 0);
}

} // namespace
