#pragma once
// The player's robot records: what a recording carries of one robot per tick, and the
// robot that owns one record of each kind. The status, task and box records are the ones the
// client's recorder writes ("Recordings/RecordTypes.h").
//
// The client has a path record and a robot with the same names but other fields. The
// player's ones sit in an inline namespace: the names stay as they read, while the two sets
// never meet at link time (the tests link the client's recorder beside the player).

#include "Recordings/RecordTypes.h"

#include <cstdint>
#include <memory>
#include <string>

inline namespace TovrelRecords {

// Points of a path that a record keeps: what a recording holds of a path.
constexpr int kRecordedPathPoints = 20;

using ROBOT_DATA = ::_ROBOT_DATA;

// A planned or blocked path. iPointCount is the number of points the recorded text held,
// which may exceed the 20 kept: readers use the smaller of the two.
struct _ROBOT_PATH
{
    std::string strReserve1;
    std::int32_t iRobotId = 0;
    std::string strReserve2;
    std::int32_t aiPointX[kRecordedPathPoints] = {};
    std::int32_t aiPointY[kRecordedPathPoints] = {};
    std::int32_t iPointCount = 0;

    int StoredPoints() const { return iPointCount < kRecordedPathPoints ? (iPointCount > 0 ? iPointCount : 0) : kRecordedPathPoints; }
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
