#pragma once
// The client's connection to the alarm servers: subscribes to each at start-up, parses
// every AlarmMessage document the dispatcher hands over, posts it to the observers and
// keeps it in the record of a robot on the current map.

#include "alarm/AlarmManagerObserver.h"
#include "alarm/AmsServerInfo.h"
#include "task/ObserverableWrap.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class CAmsMgr : public CObserverableWrap<CAmsMgr, CAlarmManagerObserver>
{
public:
    // The web-service calls that fill the server list and the type names (tests replace them).
    struct Sources
    {
        std::function<void(std::map<std::string, AmsServerInfo>*)> getAllAlarmInfo;
        std::function<void(AlarmMainTypeList*, AlarmSubTypeList*)> findAlarmTypList;
    };

    static CAmsMgr& Instance();

    CAmsMgr();
    ~CAmsMgr() { RevokeNotifications(); }   // before any member goes

    void SetSources(Sources sources) { m_sources = std::move(sources); }
    // Where a robot's map code comes from; by default the element manager's robot attributes.
    void SetRobotMapCodeLookup(std::function<std::string(int)> lookup) { m_robotMapCode = std::move(lookup); }

    bool Init();
    void LoadAlarmServers();
    void LoadAlarmTypes();

    void ProcAlarmMessage(const char* pText, void* pUser);

    std::string GetMainTypeName(int iKey) const;
    std::string GetSubTypeName(int iKey) const;
    void GetMainTypes(std::map<int, std::string>& out, int iModule) const;
    void GetSubTypes(std::map<int, std::string>& out, int iMainKey) const;
    void GetAlarmTypeMaps(std::map<int, std::string>& mainNames, std::map<int, std::string>& subNames) const;

    // Parses one AlarmMessage document; false when the root or a required element is missing.
    static bool ParseAlarm(const char* text, _ALARM_DATA& alarm);
    // An ended alarm takes a slot only when the slot holds no active alarm of another key.
    static bool AlarmMayReplace(const _ALARM_DATA& stored, const _ALARM_DATA& incoming);

private:
    static void StoreAlarm(int robotId, const _ALARM_DATA& alarm);

    Sources m_sources;
    std::function<std::string(int)> m_robotMapCode;
    std::map<std::string, AmsServerInfo> m_mapAmsServer;
    std::vector<std::pair<std::string, int>> m_connected;   // address and publish port Init connected to
    std::map<int, std::string> m_mapMainTypeName;
    std::map<int, std::string> m_mapSubTypeName;
};
