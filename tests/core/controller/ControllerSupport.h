#pragma once
// Shared set-up of the controller tests: a small current map, robots in the store, and a
// scoped local code page.

#include "SmallMap.h"
#include "ElementManage/MapInfoMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "webservice/WsMapRecords.h"

#include "base/CodePage.h"

#include <QTextCodec>

#include <cstdint>
#include <string>
#include <vector>

// Adds (or replaces) a small map and makes it the current one.
inline void UseControllerMap(const std::string& code, int typeCode = MapTypeGrid)
{
    WsMapInfo info;
    UseSmallMap(info, code, typeCode);
}

// Stores the status record of a robot (replacing what the store held).
inline void PutRobot(const _ROBOT_DATA& data)
{
    CRobotHash::Instance().do_something_to_one(data.iRobotId, MergeRobotData(data));
}

inline _ROBOT_DATA RobotOn(const std::string& mapCode, int robotId)
{
    _ROBOT_DATA data;
    data.iRobotId = robotId;
    data.strMapCode = mapCode;
    return data;
}

inline bool RobotStored(int robotId)
{
    int unused = 0;
    return CRobotHash::Instance().do_something_if_exist(robotId, ReadMapEleId(unused)) != -1;
}

inline std::string PlatTaskLabel(int robotId)
{
    std::string text;
    CRobotHash::Instance().do_something_if_exist(robotId, ReadPlatTaskText(text));
    return text;
}

// The local code page for the life of the object (GBK shows missing or doubled conversions).
class ScopedCodePage
{
public:
    explicit ScopedCodePage(const char* name) { Base::SetLocalCodec(QTextCodec::codecForName(name)); }
    ~ScopedCodePage() { Base::SetLocalCodec(nullptr); }
    ScopedCodePage(const ScopedCodePage&) = delete;
    ScopedCodePage& operator=(const ScopedCodePage&) = delete;
};
