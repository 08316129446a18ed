#pragma once
// Observer of the task manager: error texts of task platform replies.

#include "task/BaseObserver.h"

#include <string>

namespace Qarvel {

class CTaskMgrObserver : public IBaseObserver
{
public:
    struct Param
    {
        int iCode = 0;         // 1 priority reply error, 2 immediate-issue reply error
        std::string strText;   // the platform's error text
    };

    virtual ~CTaskMgrObserver() = default;
    virtual void OnTaskMgrNotify(const Param& param) = 0;
};

} // namespace Qarvel

template <>
struct CObserverTraits<Qarvel::CTaskMgrObserver>
{
    static constexpr auto Notify = &Qarvel::CTaskMgrObserver::OnTaskMgrNotify;
};
