#pragma once
// One robot's live record and its sub-records. Plain values: copying copies everything.
// Texts are in the local code page.

#include "Recordings/RecordTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

constexpr int kRobotPathPoints = 500;
constexpr int kLaserPoints = 720;
// Robot id under which the map-wide blocked cells are kept (servers send them for robot -2).
constexpr int kMapBlockRobotId = 999999;

// A planned path, or a set of blocked cells; only the first iCount points count.
struct _ROBOT_PATH
{
    std::string strMapCode;
    int iRobotId = 0;
    int aX[kRobotPathPoints] = {};
    int aY[kRobotPathPoints] = {};
    int iCount = 0;
};

struct _TRP_BLOCK_DATA
{
    std::string strMapCode;
    int iRobotId = 0;
    int iForm = -1;
    int iWidth = 0;
    int iLength = 0;
    int iX = 0;
    int iY = 0;
    int iTh = 0;
};

struct _SLAM_LASER_DATA
{
    std::string strMapCode;
    int iRobotId = 0;
    int iPosX = 0;
    int iPosY = 0;
    int iAngle = 0;
    int iSeqType = 0;
    int iPointNum = 0;
    int aRaw[kLaserPoints] = {};
    int aX[kLaserPoints] = {};
    int aY[kLaserPoints] = {};
};

struct _ALARM_DATA
{
    std::string strKey;
    std::string strAlarmGuid;
    std::string strMapCode;
    std::string strAlarmSource;
    int iAlarmLevel = 0;
    int iAlarmModule = 0;   // 1 device, 2 server
    int iMainType = 0;
    int iSubType = 0;
    int iAlarmStatus = 0;
    int iRobotProcess = -1;
    std::string strAlarmTime;
    std::string strEndTime;
    std::string strAlarmParam1;
    std::string strAlarmParam2;
    int iAlarmX = 0;
    int iAlarmY = 0;
};

// A path, or a set of cells, as a robot record keeps it: only the points in use, so a robot
// without one holds none. Written and read whole, as a _ROBOT_PATH.
class CRobotPathStore
{
public:
    CRobotPathStore() = default;
    CRobotPathStore(const _ROBOT_PATH& path) { Assign(path); }
    CRobotPathStore& operator=(const _ROBOT_PATH& path)
    {
        Assign(path);
        return *this;
    }

    // Keeps the first iCount points (none below 1, at most kRobotPathPoints); the count
    // itself is kept as given.
    void Assign(const _ROBOT_PATH& path);
    // Replaces out whole; the entries behind the kept points read 0.
    void CopyTo(_ROBOT_PATH& out) const;
    _ROBOT_PATH Value() const
    {
        _ROBOT_PATH path;
        CopyTo(path);
        return path;
    }

    const std::string& MapCode() const { return m_strMapCode; }
    int RobotId() const { return m_iRobotId; }
    int Count() const { return m_iCount; }
    // The same count and the same points (map code and robot id are not compared).
    bool SamePoints(const CRobotPathStore& other) const
    {
        return m_iCount == other.m_iCount && m_points == other.m_points;
    }

private:
    std::string m_strMapCode;
    int m_iRobotId = 0;
    int m_iCount = 0;
    std::vector<int> m_points;   // x0, y0, x1, y1, ...
};

// A sub-record held only once written, so a robot that never had one holds nothing; it
// reads as the record's defaults until then. Copies copy the value.
template <class T>
class CHeldRecord
{
public:
    CHeldRecord() = default;
    CHeldRecord(const CHeldRecord& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    CHeldRecord(CHeldRecord&&) noexcept = default;
    CHeldRecord& operator=(const CHeldRecord& other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    CHeldRecord& operator=(CHeldRecord&&) noexcept = default;
    CHeldRecord& operator=(const T& value)
    {
        Edit() = value;
        return *this;
    }

    const T& Get() const { return m_value ? *m_value : Defaults(); }
    T& Edit()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    bool Held() const { return m_value != nullptr; }
    void Release() { m_value.reset(); }

private:
    static const T& Defaults()
    {
        static const T defaults;
        return defaults;
    }

    std::unique_ptr<T> m_value;
};

// The run recorder's last-recorded copies of one robot's status, task, path, blocked cells
// and boxes, and its text.
struct _ROBOT_RECORDED_DATA
{
    _ROBOT_DATA stRecData;
    _ROBOT_TASK stRecTask;
    CRobotPathStore stRecPath;
    CRobotPathStore stRecBlockPath;
    _BOX_DATA stRecBox;
    std::string strRecText;
};

class CXovRobot
{
public:
    int iRobotId = 0;
    // What the lists read for every robot lies together at the front.
    _ROBOT_DATA stData;
    _ROBOT_TASK stTask;
    std::string strPlatTaskText;
    CRobotPathStore stPath;
    CRobotPathStore stBlockPath;
    _TRP_BLOCK_DATA stTrpBlock;
    _ALARM_DATA stDeviceAlarm;
    _ALARM_DATA stServerAlarm;
    // A full scan is 8.6 KB: held only by robots that sent one.
    CHeldRecord<_SLAM_LASER_DATA> stLaser;
    _BOX_DATA stBox;
    // Held only while a recording runs: the recorder lets them go when it stops.
    CHeldRecord<_ROBOT_RECORDED_DATA> stRecorded;
};

// Status merge: the new record keeps the stored map element handle, and a stored Maintain
// holds unless the new state is Offline or Maintain; then the new record replaces the old.
void MergeRobotStatus(_ROBOT_DATA& stored, const _ROBOT_DATA& incoming);

// Task merge: an end report (status 1 to 5) of another task than the stored, non-empty one
// is dropped; anything else replaces the stored task. True when the task was replaced.
bool MergeRobotTask(_ROBOT_TASK& stored, const _ROBOT_TASK& incoming);
