/*
 * Holds the installed robot-selection function in a function-local static and forwards calls to
 * it, returning false while none is installed.
 */
#include "AlarmCenter/AlarmMapSelect.h"

namespace Qarvel {

namespace {
AlarmSelectRobot& Slot()
{
    static AlarmSelectRobot select;
    return select;
}
} // namespace

void SetAlarmSelectRobot(AlarmSelectRobot select)
{
    Slot() = std::move(select);
}

bool AlarmSelectRobotOnMap(int iRobotId, bool bFirst, bool bSecond)
{
    return Slot() ? Slot()(iRobotId, bFirst, bSecond) : false;
}

} // namespace Qarvel
