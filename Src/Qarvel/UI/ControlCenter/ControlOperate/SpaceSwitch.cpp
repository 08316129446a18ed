#include "ControlCenter/ControlOperate/SpaceSwitch.h"

#include "LoginManage/LoginManage.h"

#include "webservice/WebServer.h"

namespace Qarvel {

SpaceSwitchAnswer SwitchSpaces(const std::vector<std::string>& names, int switchValue)
{
    SpaceSwitchAnswer answer;
    // The session's own server and user: reading the login history's selection instead
    // would also switch the platform type in the middle of a command.
    const CLoginManage& login = CLoginManage::Instance();
    WS_SwitchSpace(login.GetServerIP(), names, switchValue, login.GetUserName(), &answer.switched, &answer.message);
    return answer;
}

} // namespace Qarvel
