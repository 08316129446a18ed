// The alarm service client: parsing, keys, posting and the robot's alarm slots.

#include "alarm/AmsMgr.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// AlarmParam2 is written only when param2 is not empty. X and Y are always 4 and 5, and main and
// sub type default to 3 and 25.
std::string AlarmDoc(const std::string& module, const std::string& source, int status, const std::string& param2,
                     const std::string& main = "3", const std::string& sub = "25")
{
    std::string doc = "<AlarmMessage><AlarmModule>" + module + "</AlarmModule><MainType>" + main +
                      "</MainType><SubType>" + sub + "</SubType><AlarmSource>" + source +
                      "</AlarmSource><AlarmStatus>" + std::to_string(status) +
                      "</AlarmStatus><AlarmGuid>g</AlarmGuid><AlarmLevel>3</AlarmLevel><RobotProcess>1</RobotProcess>"
                      "<AlarmTime>t0</AlarmTime><EndTime>t1</EndTime>";
    if (!param2.empty())
        doc += "<AlarmParam2>" + param2 + "</AlarmParam2>";
    return doc + "<AlarmX>4</AlarmX><AlarmY>5</AlarmY></AlarmMessage>";
}

class RecordingObserver : public CAlarmManagerObserver
{
public:
    // Notifications may arrive on the notify loop's thread. The mutex guards alarms, and the tests
    // read them under the same lock.
    void OnAlarmNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        alarms.push_back(param.struAlarm);
    }
    std::mutex mutex;
    std::vector<_ALARM_DATA> alarms;
};

_ALARM_DATA DeviceSlot(int id)
{
    _ALARM_DATA out;
    // Reads the robot's device alarm slot through the hash visitor. If the robot does not exist, a
    // default _ALARM_DATA is returned.
    CRobotHash::Instance().do_something_if_exist(id, ReadDeviceAlarm(out));
    return out;
}

} // namespace

TEST(AmsMgr, ParseTable)
{
    const struct
    {
        std::string doc;
        bool parsed;
        std::string source;
    } rows[] = {
        {AlarmDoc("1", "12", 1, ""), true, "12"},
        {AlarmDoc("2", "AB", 1, "7"), true, "AB"},
        {"<AlarmMessage><MainType>3</MainType><AlarmModule>1</AlarmModule></AlarmMessage>", false, ""},
        {"<Message><Type>ROBOT_STATUS</Type></Message>", false, ""},
        {"not xml", false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.doc);
        _ALARM_DATA alarm;
        EXPECT_EQ(CAmsMgr::ParseAlarm(row.doc.c_str(), alarm), row.parsed);
        if (row.parsed) {
            EXPECT_EQ(alarm.strAlarmSource, row.source);
            EXPECT_EQ(alarm.iAlarmX, 4);
            EXPECT_EQ(alarm.iAlarmY, 5);
        }
    }
}

TEST(AmsMgr, DispatchedAlarmIsPostedKeyedAndStoredForTheCurrentMap)
{
    CRobotHash::Instance().Init();
    const std::string savedMap = CMapInfoMgr::Instance().GetCurMapCode();
    CMapInfoMgr::Instance().SetCurMapCode("AMS_MAP");
    CAmsMgr amsMgr;
    // Robots 7 and 12 are on the current map "AMS_MAP"; every other id maps to "ELSE".
    amsMgr.SetRobotMapCodeLookup([](int id) { return id == 7 || id == 12 ? std::string("AMS_MAP") : std::string("ELSE"); });
    RecordingObserver observer;
    amsMgr.AddObserver(&observer);
    Qarvel::CMsgDispatcher dispatcher;
    // The dispatcher routes alarm messages to ProcAlarmMessage, so this test covers routing as
    // well as parsing.
    dispatcher.SetHandler(Qarvel::EMsgRoute::AlarmMessage,
                          [&](const char* text, int, void* user) { amsMgr.ProcAlarmMessage(text, user); });

    auto send = [&](const std::string& doc) { dispatcher.Dispatch(doc.c_str(), static_cast<int>(doc.size()), nullptr); };
    send(AlarmDoc("1", "12", 1, ""));        // device alarm, robot 12, current map
    send(AlarmDoc("2", "AB", 1, "7"));       // server alarm of robot 7
    send(AlarmDoc("1", "13", 1, ""));        // robot on another map: posted, not stored
    // Main 9 and sub 1 form another key, so this ended alarm leaves robot 12's active slot with
    // key "12325" in place.
    send(AlarmDoc("1", "12", 2, "", "9", "1"));   // ended alarm of another key: the active one stays
    // Observers are notified on the notify loop, so the test waits up to 5000 ms for it to go idle
    // before reading.
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000));

    {
        std::lock_guard<std::mutex> lock(observer.mutex);
        ASSERT_EQ(observer.alarms.size(), 4u);
        // The key is source, main and sub joined: "12" + "3" + "25".
        EXPECT_EQ(observer.alarms[0].strKey, "12325");
        // A server alarm appends AlarmParam2 in parentheses to the source, and the key is built
        // from that: "AB(7)" + "325".
        EXPECT_EQ(observer.alarms[1].strAlarmSource, "AB(7)");
        EXPECT_EQ(observer.alarms[1].strKey, "AB(7)325");
        EXPECT_EQ(observer.alarms[2].strMapCode, "ELSE");
    }
    EXPECT_EQ(DeviceSlot(12).strKey, "12325");
    EXPECT_EQ(DeviceSlot(12).iAlarmStatus, 1);
    _ALARM_DATA server;
    CRobotHash::Instance().do_something_if_exist(7, ReadServerAlarm(server));
    EXPECT_EQ(server.strKey, "AB(7)325");
    // Robot 13 is on "ELSE", so it was posted but no robot entry was created for it.
    EXPECT_EQ(CRobotHash::Instance().IsRobotExist(13) > 0, false);

    send(AlarmDoc("1", "12", 2, ""));        // the same alarm ends: it replaces the slot
    // The slot is read right after sending, without waiting for the notify loop.
    EXPECT_EQ(DeviceSlot(12).iAlarmStatus, 2);

    amsMgr.RemoveObserver(&observer);
    // The robot hash is process-wide, so the robots made here are removed.
    for (int id : {7, 12})
        CRobotHash::Instance().DelRobot(id);
    CMapInfoMgr::Instance().SetCurMapCode(savedMap);
}

TEST(AmsMgr, TypeKeysAndQueries)
{
    CAmsMgr amsMgr;
    CAmsMgr::Sources sources;
    // Keys join module, main and sub: module 1 with main 5 gives 105, and adding sub 16 gives
    // 10516.
    sources.findAlarmTypList = [](AlarmMainTypeList* mainTypes, AlarmSubTypeList* subTypes) {
        (*mainTypes)[1][5] = "motor";
        (*mainTypes)[2][1] = "server";
        (*subTypes)[1][5][16].strName = "left motor";
    };
    amsMgr.SetSources(sources);
    amsMgr.LoadAlarmTypes();
    EXPECT_EQ(amsMgr.GetMainTypeName(105), "motor");
    EXPECT_EQ(amsMgr.GetSubTypeName(10516), "left motor");
    EXPECT_EQ(amsMgr.GetSubTypeName(10517), "");
    std::map<int, std::string> out;
    // Module 2 selects only 201, while module 0 returns the main types of every module.
    amsMgr.GetMainTypes(out, 2);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.begin()->first, 201);
    out.clear();
    amsMgr.GetMainTypes(out, 0);
    EXPECT_EQ(out.size(), 2u);
}

TEST(AmsMgr, RobotMapComesFromTheElementManagerByDefault)
{
    // Ids far from the other tests' robots: the element manager's table is process-wide.
    const int onMap = 880701;
    const int unknown = 880702;
    _ROBOT_INFO_DEF record;
    record.iRobotId = onMap;
    record.strMapCode = "AMS_WIRED";
    // No lookup is set on amsMgr, so the robot's map comes from this record in the element
    // manager.
    Qarvel::CElementManage::Instance().SetAllRobots({{onMap, record}});

    CRobotHash::Instance().Init();
    const std::string savedMap = CMapInfoMgr::Instance().GetCurMapCode();
    CMapInfoMgr::Instance().SetCurMapCode("AMS_WIRED");
    CAmsMgr amsMgr;
    RecordingObserver observer;
    amsMgr.AddObserver(&observer);

    for (int id : {onMap, unknown}) {
        const std::string doc = AlarmDoc("1", std::to_string(id), 1, "");
        amsMgr.ProcAlarmMessage(doc.c_str(), nullptr);
    }
    ASSERT_TRUE(Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000));
    {
        std::lock_guard<std::mutex> lock(observer.mutex);
        ASSERT_EQ(observer.alarms.size(), 2u);
        EXPECT_EQ(observer.alarms[0].strMapCode, "AMS_WIRED");
        // The unknown robot has no record, so its alarm carries an empty map code and no robot
        // slot is created for it.
        EXPECT_EQ(observer.alarms[1].strMapCode, "");
    }
    EXPECT_EQ(DeviceSlot(onMap).strKey, std::to_string(onMap) + "325");
    EXPECT_FALSE(CRobotHash::Instance().IsRobotExist(unknown) > 0);

    amsMgr.RemoveObserver(&observer);
    CRobotHash::Instance().DelRobot(onMap);
    CMapInfoMgr::Instance().SetCurMapCode(savedMap);
}

// Type numbers from the web service whose key does not fit an int are left out; the others
// keep their keys.
TEST(AmsMgr, TypeKeysOutOfIntRangeAreLeftOut)
{
    CAmsMgr amsMgr;
    CAmsMgr::Sources sources;
    // 2147483647 * 100, 300000 * 10000 = 3,000,000,000 and a main type of 2147483647 all go past
    // the int range. Only the 105 and 10516 keys remain.
    sources.findAlarmTypList = [](AlarmMainTypeList* mainTypes, AlarmSubTypeList* subTypes) {
        (*mainTypes)[1][5] = "motor";
        (*mainTypes)[2147483647][1] = "huge module";
        (*subTypes)[1][5][16].strName = "left motor";
        (*subTypes)[300000][0][0].strName = "huge sub";
        (*subTypes)[1][2147483647][0].strName = "huge main";
    };
    amsMgr.SetSources(sources);
    amsMgr.LoadAlarmTypes();
    std::map<int, std::string> mainNames;
    std::map<int, std::string> subNames;
    amsMgr.GetAlarmTypeMaps(mainNames, subNames);
    EXPECT_EQ(mainNames, (std::map<int, std::string>{{105, "motor"}}));
    EXPECT_EQ(subNames, (std::map<int, std::string>{{10516, "left motor"}}));
}
