#pragma once
// The player's robot records: what a recording carries of one robot per tick, and the
// robot that owns one record of each kind.
//
// The client has records and a store with the same names but other fields. The player's
// ones sit in an inline namespace: the names stay as they read, while the two sets never
// meet at link time (the tests link the client's recorder beside the player).

#include <cstdint>
#include <memory>
#include <string>

inline namespace TovrelRecords {

// Points of a path that a record keeps.
constexpr int kRobotPathPoints = 20;

// The status record of one robot.
struct _ROBOT_DATA
{
    std::int32_t iDeviceState = 1;   // 1 online, 2 offline, 3 abnormal, 4 exclude, 5 maintain
    std::int32_t iWorkState = 1;
    std::int32_t iEleStatus = 0;     // handed to the map library with the robot's picture
    std::int32_t iOnline = 0;        // nonzero: reporting
    std::int32_t iMapEleId = -1;     // the robot's element in the map library; -1 none
    std::int32_t iRobotId = 0;       // 0: never filled
    std::string strMapCode;
    std::string strVersion;
    std::int32_t iPosX = 0;
    std::int32_t iPosY = 0;
    std::int32_t iDirection = 0;
    std::int32_t iPodDirection = 0;
    std::string strPodCode;
    std::int32_t iBind = 0;
    std::int32_t iPodWeight = 0;
    std::int32_t iBattery = 0;
    std::int32_t iChange = 0;
    std::int32_t iStatus = 0;
    std::int32_t iAction = 199;
    std::string strReserve;
    std::string strIp;
    std::int32_t iTargetX = 0;
    std::int32_t iTargetY = 0;
    std::int32_t iFaultModule = 0;
    std::int32_t iReserve1 = 0;
    float fBatteryTemp = 0.0f;
    std::int32_t iReserve2 = 0;
    std::string strTaskType;
    std::int32_t iReserve3 = 0;
    std::int32_t iReserve4 = 0;
    std::int32_t iHasCar = 0;
};
using ROBOT_DATA = _ROBOT_DATA;

// The task record of one robot.
struct _ROBOT_TASK
{
    std::string strReserve1;
    std::string strTaskId;
    std::int32_t iReserve1 = 0;
    std::int32_t iRobotId = 0;
    std::string strReserve2;
    std::int32_t iReserve2 = 0;
    std::int32_t iReserve3 = 0;
    std::int32_t iTaskStatus = 199;
    std::int32_t iReserve4 = 0;
    std::string strReserve3;
    std::string strReserve4;
    std::int32_t iReserve5 = 0;
    std::int32_t iReserve6 = 0;
    std::string strReserve5;
    std::string strReserve6;
    std::int32_t iReserve7 = 0;
    std::int32_t iReserve8 = 0;
    std::string strReserve7;
    std::string strReserve8;
    std::int32_t iReserve9 = 0;
    std::int32_t iReserve10 = 0;
};

// A planned or blocked path. iPointCount is the number of points the recorded text held,
// which may exceed the 20 kept: readers use the smaller of the two.
struct _ROBOT_PATH
{
    std::string strReserve1;
    std::int32_t iRobotId = 0;
    std::string strReserve2;
    std::int32_t aiPointX[kRobotPathPoints] = {};
    std::int32_t aiPointY[kRobotPathPoints] = {};
    std::int32_t iPointCount = 0;

    int StoredPoints() const { return iPointCount < kRobotPathPoints ? (iPointCount > 0 ? iPointCount : 0) : kRobotPathPoints; }
};

// One robot of the replay with its four records.
class CXovRobot
{
public:
    CXovRobot();
    virtual ~CXovRobot();
    CXovRobot(const CXovRobot&) = delete;
    CXovRobot& operator=(const CXovRobot&) = delete;

    std::int32_t m_iRobotId = 0;
    std::unique_ptr<_ROBOT_DATA> m_pData;
    std::unique_ptr<_ROBOT_PATH> m_pPath;
    std::unique_ptr<_ROBOT_PATH> m_pBlockPath;
    std::unique_ptr<_ROBOT_TASK> m_pTask;
};

} // inline namespace TovrelRecords
