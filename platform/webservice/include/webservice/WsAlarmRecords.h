#pragma once
// Alarm servers and alarm type names as the web-service layer delivers them.

#include <map>
#include <string>

// Six texts, then five integers; the client reads the address (second text), the
// control port (fourth integer) and the publish port (fifth integer).
struct AmsServerInfo
{
    std::string str1;
    std::string strAddress;
    std::string str3;
    std::string str4;
    std::string str5;
    std::string str6;
    int i1 = 0;
    int i2 = 0;
    int i3 = 0;
    int iCtrlPort = 0;
    int iPubPort = 0;
};

struct AlarmSubTypeRecord
{
    int i1 = 0;
    int i2 = 0;
    std::string strName;
};

// [module][main type] = name
using AlarmMainTypeList = std::map<int, std::map<int, std::string>>;
// [module][main type][sub type] = record
using AlarmSubTypeList = std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>>;
