#pragma once
// Opens (0) or closes (1) picking orifices by name through the web service, in the name of
// the operator who is logged in. The message is the service's text in the local 8-bit code
// page, empty when the call failed; switched receives the spaces the service switched.

#include "webservice/WsRecords.h"

#include <string>
#include <vector>

namespace Qarvel {

struct SpaceSwitchAnswer
{
    std::vector<ElementPointInfo> switched;
    std::string message;
};

// Any thread (the windows call it on the commands' call thread).
SpaceSwitchAnswer SwitchSpaces(const std::vector<std::string>& names, int switchValue);

} // namespace Qarvel
