#pragma once
// The task records of server generation C: a 12-byte head (read by the adapter) and one of
// three packed little-endian bodies. One object per received record decodes its body and
// updates the robot store or the element manager, then goes.

#include "robot/robot_hash/XovRobot.h"

#include <cstddef>
#include <memory>

namespace Qarvel {

class CTaskInfo : public std::enable_shared_from_this<CTaskInfo>
{
public:
    virtual ~CTaskInfo() = default;
    // body holds length bytes; a body shorter than the class's is refused and logged.
    virtual void ProcTaskMsg(const char* body, int length) = 0;
    virtual void PostProcTaskMsg() = 0;

    const _ROBOT_TASK& Task() const { return m_task; }

protected:
    // False, with an error line, when the body is shorter than size.
    static bool BodyFits(const char* className, int length, std::size_t size);
    // Logs the task record, marks an ended task (status 1, 3, 4 or 5) as no action with
    // endedStatus, and merges it into its robot (ids above 0).
    void ApplyTask(const char* logFunction, int endedStatus);

    _ROBOT_TASK m_task;
};

} // namespace Qarvel
