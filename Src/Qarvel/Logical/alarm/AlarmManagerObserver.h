#pragma once
// The observer through which the alarm service client tells the alarm manager about
// every alarm it received.

#include "robot/robot_hash/XovRobot.h"
#include "task/BaseObserver.h"

class CAlarmManagerObserver : public IBaseObserver
{
public:
    struct Param
    {
        int iCode = 0;   // 0: an alarm message was received
        _ALARM_DATA struAlarm;
    };

    virtual void OnAlarmNotify(const Param& param) = 0;

protected:
    ~CAlarmManagerObserver() = default;
};

template <>
struct CObserverTraits<CAlarmManagerObserver>
{
    static constexpr auto Notify = &CAlarmManagerObserver::OnAlarmNotify;
};
