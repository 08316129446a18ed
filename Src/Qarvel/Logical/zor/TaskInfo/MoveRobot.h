#pragma once
// A robot-moving task (task type 3): a 124-byte body.

#include "zor/TaskInfo/TaskInfo.h"

namespace Qarvel {

class CMoveRobot : public CTaskInfo
{
public:
    static constexpr std::size_t kBodySize = 124;
    void ProcTaskMsg(const char* body, int length) override;
    void PostProcTaskMsg() override {}
};

} // namespace Qarvel
