// A received robot control server document going through the connection manager's
// dispatcher into the handlers the element manager plugs in, with the generation B
// adapter serving them, on a small current map. The text arrives as the receivers hand it
// on: its bytes followed by a zero byte.

#include "FuzzSupport.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"

#include <QCoreApplication>

#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Fuzz::QuietLog();
    WsMapInfo map;
    map.strMapCode = "ZM1";
    map.strMapName = "Map ZM1";
    map.strZorIp = "127.0.0.1";
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode("ZM1");
    CLoginManage::Instance().SetPlatformType(3);   // served by generation B
    Qarvel::CElementManage::Instance().Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh robot store for every input, so each one runs alone.
    CRobotHash::Instance().Init();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Qarvel::CZmqMgr::Instance().Dispatcher().Dispatch(text.data(), static_cast<int>(size), nullptr);
    return 0;
}
