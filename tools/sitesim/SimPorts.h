#pragma once
// Ports the simulator's servers listen on (127.0.0.1); 0 before a server started.

#include <map>
#include <string>

// The robot control server of one map, when each map has its own.
struct SimZorPorts
{
    int iPub = 0;
    int iCtrl = 0;
};

struct SimPorts
{
    int iWeb = 0;
    int iZorPub = 0;
    int iZorCtrl = 0;
    int iAlarmPub = 0;
    int iAlarmCtrl = 0;
    int iTps = 0;       // framed TCP requests
    int iTpsPub = 0;
    int iTpsCtrl = 0;
    // Map code to its own robot control server (scenarios with "serverPerMap"); maps not
    // listed use iZorPub and iZorCtrl.
    std::map<std::string, SimZorPorts> zorByMap;

    SimZorPorts ZorOf(const std::string& mapCode) const
    {
        auto found = zorByMap.find(mapCode);
        return found != zorByMap.end() ? found->second : SimZorPorts{iZorPub, iZorCtrl};
    }
};

// The port a start could not listen on: which of the site's ports, the number asked for
// (0: a free one) and the system's reason.
struct SimPortRefusal
{
    enum Port { None, Web, ZorPub, ZorCtrl, AlarmPub, AlarmCtrl, Tps, TpsPub, TpsCtrl };
    Port port = None;
    int number = 0;
    std::string reason;
};
