#pragma once
// A goods-moving task (task type 2): a 328-byte body with a waybill number.

#include "zor/TaskInfo/TaskInfo.h"

namespace Qarvel {

class CWayBillTask : public CTaskInfo
{
public:
    static constexpr std::size_t kBodySize = 328;
    void ProcTaskMsg(const char* body, int length) override;
    void PostProcTaskMsg() override {}
};

} // namespace Qarvel
