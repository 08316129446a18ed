#pragma once
// Platform sub tasks as the task manager keeps them, and the task platform servers.

#include <cstdint>
#include <string>

namespace Qarvel {

// Display classes of a sub task.
enum ETaskState
{
    TaskStateExecuting = 1,
    TaskStateWaiting = 2,
    TaskStateOther = 3,
    TaskStateFinished = 4,
};

// One sub task. Texts are kept as received: TPS documents in UTF-8, ECS bodies in the
// local code page.
struct PlatTask
{
    std::int32_t iTaskState = TaskStateExecuting;
    std::string strMapCode;
    std::string strTaskIndex;
    std::string strStationIndex;
    std::string strPodCode;
    std::string strSubTaskId;
    std::string strCancelId;
    std::string strPodWeight;
    std::int32_t iTaskStatus = 0;
    std::int32_t iSubTaskType = 0;
    std::string strTypeText;
    std::int32_t iSubTaskStatus = 0;
    std::string strStatusText;
    std::int32_t iStartX = 0;
    std::int32_t iStartY = 0;
    std::int32_t iStartDir = 0;
    std::int32_t iStopX = 0;
    std::int32_t iStopY = 0;
    std::int32_t iStopDir = 0;
};

// One task platform server; maps find theirs by `strTpsMapCode`.
struct TpsInfo
{
    std::string strTpsMapCode;
    std::string strIP;
    std::int32_t iTcpPort = 0;    // request connection
    std::int32_t iCtrlPort = 0;   // unit control port
    std::int32_t iPubPort = 0;    // unit publish port
};

} // namespace Qarvel
