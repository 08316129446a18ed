#pragma once
// Observer of the robot control server adapter: running parameters and VIR mode changes.

#include "task/BaseObserver.h"

#include <map>

namespace Qarvel {

class CZorManagerObserver : public IBaseObserver
{
public:
    struct Param
    {
        int type = 0;                // 0 running parameters, 1 VIR mode of the current map changed
        std::map<int, int> params;   // type 0: TYPE to VALUE
    };

    virtual ~CZorManagerObserver() = default;
    virtual void OnNotify(const Param& param) = 0;
};

} // namespace Qarvel

template <>
struct CObserverTraits<Qarvel::CZorManagerObserver>
{
    static constexpr auto Notify = &Qarvel::CZorManagerObserver::OnNotify;
};
