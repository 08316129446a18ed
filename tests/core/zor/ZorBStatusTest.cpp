// Generation B robot status documents into the robot store.

#include "ZorTestSupport.h"

#include "robot/robot_hash/RobotVisitors.h"
#include "mq/MsgDispatcher.h"
#include "zor/ZorB.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using Qarvel::CZorB;

// One status document and the record it must leave: robotBody follows Id inside Robot, afterRobot
// follows the Robot element, and flags is the whole expected bit set, e.g. 0x01 | 0x08 in the full
// record.
struct StatusCase
{
    const char* name;
    int robotId;
    std::string robotBody;   // children of Robot after Id
    std::string afterRobot;  // Pod and Box, as the server writes them
    // Expected; stored = false: no status record may have been written.
    bool stored;
    std::string podId;
    int flags;
    int deviceStatus;
    int workState;
    int errorCode;
    int boxCount;
    std::map<int, std::string> boxes;
    std::string beforeRobot = {};   // elements placed too early for the forward-only reader
    // battery defaults to 0, which is also what a Battery the reader skips leaves behind.
    int battery = 0;
};

// IP and Pos must both be present for a record to be stored; the rows for robots 111 and 112 each
// drop one.
const char* const kPos = "<IP>10.0.0.7</IP><Pos x=\"1200\" y=\"3400\"/>";

// Assembles the document in a fixed order: declaration, Type, MapCode ZS1, beforeRobot, Robot with
// Id then robotBody, then afterRobot.
std::string StatusDoc(const StatusCase& c)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Message><Type>ROBOT_STATUS</Type><MapCode>ZS1</MapCode>")
           + c.beforeRobot + "<Robot><Id>" + std::to_string(c.robotId) + "</Id>" + c.robotBody + "</Robot>" + c.afterRobot + "</Message>";
}

// The box seeded before each case; rows that store nothing must still find it afterwards.
const std::map<int, std::string> kOldBoxes = {{0, "OLD"}};

// Pod rows: Id 0 means no pod; a code reading as 0, such as A7, keeps the code without the flag;
// an empty Id sets the flag; strId replaces the code and sets the flag; strId 0 clears both.
// Status 7 adds flag 0x02 and work state 3; Remove 1 wins over an abnormal Status 3. A repeated
// box index keeps the last text, giving one entry.
const StatusCase kCases[] = {
    {"full record", 101,
     std::string(kPos) + "<Battery>80</Battery><Status>1</Status><AlarmMain>2</AlarmMain><AlarmSub>5</AlarmSub>"
                         "<Stop>1</Stop><Stay>0</Stay><Remove>0</Remove>",
     "<Pod><Id>100100</Id><Direction>90</Direction></Pod><Box num=\"2\"><BoxId id=\"0\">B0</BoxId><BoxId id=\"1\">B1</BoxId></Box>",
     true, "100100", 0x01 | 0x08, DeviceOnline, 1, 10205, 2, {{0, "B0"}, {1, "B1"}}, "", 80},
    {"pod id 0 carries no pod", 102, std::string(kPos) + "<Status>1</Status>", "<Pod><Id>0</Id></Pod>",
     true, "", 0, DeviceOnline, 1, -1, 0, {}},
    {"pod code reading as 0 keeps the code, not the flag", 103, std::string(kPos) + "<Status>1</Status>",
     "<Pod><Id>A7</Id></Pod>", true, "A7", 0, DeviceOnline, 1, -1, 0, {}},
    {"empty pod id sets the flag", 104, std::string(kPos) + "<Status>1</Status>", "<Pod><Id></Id></Pod>",
     true, "", 0x01, DeviceOnline, 1, -1, 0, {}},
    {"strId replaces the code and sets the flag", 105, std::string(kPos) + "<Status>1</Status>",
     "<Pod><Id>0</Id><strId>A7</strId></Pod>", true, "A7", 0x01, DeviceOnline, 1, -1, 0, {}},
    {"strId 0 clears code and flag", 106, std::string(kPos) + "<Status>1</Status>",
     "<Pod><Id>P5</Id><strId>0</strId></Pod>", true, "", 0, DeviceOnline, 1, -1, 0, {}},
    {"missing Status is abnormal", 107, kPos, "", true, "", 0, DeviceAbnormal, 1, -1, 0, {}},
    {"status 7 is charging", 108, std::string(kPos) + "<Status>7</Status>", "", true, "", 0x02, DeviceOnline, 3, -1, 0, {}},
    {"removed robot stays excluded though abnormal", 109, std::string(kPos) + "<Status>3</Status><Remove>1</Remove>", "",
     true, "", 0x04, DeviceExclude, 1, -1, 0, {}},
    {"AlarmMain alone keeps no error code", 110, std::string(kPos) + "<Status>1</Status><AlarmMain>2</AlarmMain>", "",
     true, "", 0, DeviceOnline, 1, -1, 0, {}},
    {"missing IP stores nothing, not even the boxes", 111, "<Pos x=\"1\" y=\"2\"/><Status>1</Status>",
     "<Box num=\"1\"><BoxId id=\"0\">NEW</BoxId></Box>", false, "", 0, DeviceOnline, 1, -1, 1, kOldBoxes},
    {"missing Pos stores nothing", 112, "<IP>10.0.0.7</IP><Status>1</Status>", "", false, "", 0, DeviceOnline, 1, -1, 1,
     kOldBoxes},
    {"Pod before Robot is not seen", 113, std::string(kPos) + "<Status>1</Status>", "", true, "", 0, DeviceOnline, 1, -1, 0,
     {}, "<Pod><Id>P1</Id></Pod>"},
    {"Battery before Pos is not seen", 115, "<IP>10.0.0.7</IP><Battery>50</Battery><Pos x=\"1200\" y=\"3400\"/><Status>1</Status>",
     "", true, "", 0, DeviceOnline, 1, -1, 0, {}},
    {"repeated box index keeps the last text", 114, std::string(kPos) + "<Status>1</Status>",
     "<Box num=\"1\"><BoxId id=\"3\">X</BoxId><BoxId id=\"3\">Y</BoxId></Box>", true, "", 0, DeviceOnline, 1, -1, 1,
     {{3, "Y"}}},
};

class ZorBStatusTable : public ::testing::TestWithParam<StatusCase>
{
protected:
    void SetUp() override
    {
        // Each case starts with an empty store and map ZS1 registered.
        CRobotHash::Instance().Init();
        UseMap("ZS1");
    }
};

TEST_P(ZorBStatusTable, StoresTheExpectedRecord)
{
    const StatusCase& c = GetParam();
    // Boxes shown before the message: a status without Box must remove them.
    _BOX_DATA old;
    old.iCount = 1;
    old.mapBoxId = kOldBoxes;
    CRobotHash::Instance().do_something_to_one(c.robotId, WriteBox(old));

    const std::string doc = StatusDoc(c);
    CZorB zor;
    zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));

    _ROBOT_DATA data;
    _BOX_DATA box;
    CRobotHash::Instance().do_something_to_one(c.robotId, ReadRobotDataWithAction(data));
    CRobotHash::Instance().do_something_to_one(c.robotId, ReadBox(box));
    // Boxes are compared even when no record is stored: a refused document must leave the seeded
    // OLD box untouched.
    EXPECT_EQ(box.iCount, c.boxCount);
    EXPECT_EQ(box.mapBoxId, c.boxes);
    if (!c.stored) {
        // A record never written reads back with robot id 0.
        EXPECT_EQ(data.iRobotId, 0) << "a status record was written";
        return;
    }
    EXPECT_EQ(data.iRobotId, c.robotId);
    EXPECT_EQ(data.strMapCode, "ZS1");
    EXPECT_EQ(data.strIp, "10.0.0.7");
    EXPECT_EQ(data.iXpos, 1200);
    EXPECT_EQ(data.iYpos, 3400);
    EXPECT_EQ(data.iOnline, 1);
    EXPECT_EQ(data.strPodId, c.podId);
    EXPECT_EQ(data.iFlags, c.flags);
    EXPECT_EQ(data.iDeviceStatus, c.deviceStatus);
    EXPECT_EQ(data.iWorkState, c.workState);
    EXPECT_EQ(data.iErrorCode, c.errorCode);
    EXPECT_EQ(data.iBattery, c.battery);
}

// The live path: the dispatcher parses once and hands its document to the parser; every
// case must store exactly what the text path stores.
TEST_P(ZorBStatusTable, TheDispatchersParseStoresTheSame)
{
    const StatusCase& c = GetParam();
    const std::string doc = StatusDoc(c);
    CZorB zor;
    // Runs one parse path on a freshly emptied store seeded with the old box, then returns the
    // stored fields as one tuple, including iStatus and strVersion that the text test does not
    // check, so the paths are compared field for field.
    auto storedAfter = [&](auto&& parse) {
        CRobotHash::Instance().Init();
        _BOX_DATA old;
        old.iCount = 1;
        old.mapBoxId = kOldBoxes;
        CRobotHash::Instance().do_something_to_one(c.robotId, WriteBox(old));
        parse();
        _ROBOT_DATA data;
        _BOX_DATA box;
        CRobotHash::Instance().do_something_to_one(c.robotId, ReadRobotDataWithAction(data));
        CRobotHash::Instance().do_something_to_one(c.robotId, ReadBox(box));
        return std::make_tuple(data.iRobotId, data.strMapCode, data.strIp, data.iXpos, data.iYpos, data.iOnline,
                               data.strPodId, data.iFlags, data.iDeviceStatus, data.iWorkState, data.iErrorCode,
                               data.iBattery, data.iStatus, data.strVersion, box.iCount, box.mapBoxId);
    };
    const auto byText = storedAfter([&] { zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size())); });
    Qarvel::CMsgDispatcher dispatcher;
    // The full-parse route: the dispatcher parses the text and hands the message to
    // ProcRobotStatusMsg.
    dispatcher.SetDocHandler(Qarvel::EMsgRoute::RobotStatus,
                             [&](const Qarvel::CReceivedMsg& msg, void*) { zor.ProcRobotStatusMsg(msg); });
    const auto byDispatch =
        storedAfter([&] { dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr); });
    EXPECT_EQ(byText, byDispatch);
    // As the element manager registers it: the quick reader's document.
    bool quick = false;
    // Once a quick handler is registered for the same route, Dispatch hands over the quick
    // reader's document; quick records that msg.quick was set.
    dispatcher.SetQuickDocHandler(Qarvel::EMsgRoute::RobotStatus, [&](const Qarvel::CReceivedMsg& msg, void*) {
        quick = msg.quick != nullptr;
        zor.ProcRobotStatusMsg(msg);
    });
    const auto byQuick = storedAfter([&] { dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr); });
    EXPECT_TRUE(quick) << "the plain form went the full parser's way";
    EXPECT_EQ(byText, byQuick);
}

// Parameter names may only hold letters, digits and underscores, so every other character becomes
// '_': "pod id 0 carries no pod" becomes pod_id_0_carries_no_pod.
INSTANTIATE_TEST_SUITE_P(RobotStatus, ZorBStatusTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StatusCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(ZorBStatus, KeepsTheMapElementOfTheStoredRecord)
{
    CRobotHash::Instance().Init();
    UseMap("ZS1");
    // A map element id stored before the status document must survive it: 77 is still there after
    // the update writes the online status.
    CRobotHash::Instance().do_something_to_one(120, WriteMapEleId(77));
    CZorB zor;
    const std::string doc = "<Message><Type>ROBOT_STATUS</Type><MapCode>ZS1</MapCode><Robot><Id>120</Id>"
                            "<IP>a</IP><Pos x=\"1\" y=\"1\"/><Status>1</Status></Robot></Message>";
    zor.ProcRobotStatus(doc.c_str(), static_cast<int>(doc.size()));
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_to_one(120, ReadRobotDataWithAction(data));
    EXPECT_EQ(data.iMapEleId, 77);
    EXPECT_EQ(data.iDeviceStatus, DeviceOnline);
}

} // namespace
