#pragma once
// A charging task (task type 4): a 128-byte body describing a charging pile and the robot
// at it.

#include "ElementManage/ChargingPileElement.h"
#include "zor/TaskInfo/TaskInfo.h"

namespace Qarvel {

class CChargeMsg : public CTaskInfo
{
public:
    static constexpr std::size_t kBodySize = 128;
    void ProcTaskMsg(const char* body, int length) override;
    // Stores the pile in the element manager (a known pile keeps its state and flag).
    void PostProcTaskMsg() override;

    const ChargingPileElement& Pile() const { return m_pile; }

private:
    ChargingPileElement m_pile;
    bool m_decoded = false;
};

} // namespace Qarvel
