/*
 * Loads the alarm servers and the alarm type names through two replaceable sources, then
 * subscribes to each server through the message-queue manager with this object as receiver. Each
 * received AlarmMessage document is parsed and tied to a robot and its map. It then gets a key
 * from its source and types, is posted to every observer, and is kept in the robot's device or
 * server slot when that robot is on the current map. Type names are kept under composed integer
 * keys, which the filters decode by dividing by 100.
 */
#include "alarm/AmsMgr.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "base/Log.h"
#include "webservice/WebServer.h"

#include <climits>
#include <sstream>

namespace {

// The robot's map as the base data assigns it; empty for a robot the element manager does not know.
std::string RobotMapCodeFromElements(int robotId)
{
    return Qarvel::CElementManage::Instance().GetRobotMapCode(robotId);
}

} // namespace

CAmsMgr& CAmsMgr::Instance()
{
    // Never destroyed: receive threads may still deliver alarms at exit.
    static CAmsMgr* instance = new CAmsMgr();
    return *instance;
}

// The default map-code lookup and web-service sources stand until SetRobotMapCodeLookup or
// SetSources replaces them; Init reads the sources, so a replacement takes effect only if made
// before it.
CAmsMgr::CAmsMgr() : m_robotMapCode(&RobotMapCodeFromElements)
{
    // The web service fills the maps; its results are not looked at.
    m_sources.getAllAlarmInfo = [](std::map<std::string, AmsServerInfo>* servers) { WS_GetAllAlarmInfo(servers); };
    m_sources.findAlarmTypList = [](AlarmMainTypeList* mainTypes, AlarmSubTypeList* subTypes) {
        WS_FindAlarmTypList(mainTypes, subTypes);
    };
}

bool CAmsMgr::Init()
{
    LoadAlarmServers();
    LoadAlarmTypes();
    // A load run again (after a failed or overdue one) replaces the connections of the last
    // one: one connection per alarm server, whatever the number of loads.
    Qarvel::CZmqMgr& zmq = Qarvel::CZmqMgr::Instance();
    // Closing first and recording each start keeps m_connected equal to the servers of the latest
    // load.
    for (const auto& endpoint : m_connected)
        zmq.CloseMq(endpoint.first, endpoint.second);
    m_connected.clear();
    for (const auto& server : m_mapAmsServer) {
        zmq.StartMq(server.second.strAddress, server.second.iPubPort, server.second.iCtrlPort, this);
        m_connected.emplace_back(server.second.strAddress, server.second.iPubPort);
    }
    return true;
}

void CAmsMgr::LoadAlarmServers()
{
    std::map<std::string, AmsServerInfo> servers;
    if (m_sources.getAllAlarmInfo)
        m_sources.getAllAlarmInfo(&servers);
    // Cleared even when no source is set, which leaves the list empty and Init connecting to
    // nothing.
    m_mapAmsServer.clear();
    for (const auto& server : servers)
        m_mapAmsServer[server.first] = server.second;
}

void CAmsMgr::LoadAlarmTypes()
{
    AlarmMainTypeList mainTypes;
    AlarmSubTypeList subTypes;
    if (m_sources.findAlarmTypList)
        m_sources.findAlarmTypList(&mainTypes, &subTypes);
    m_mapMainTypeName.clear();
    m_mapSubTypeName.clear();
    // emplace keeps the first of two triples that give the same key. Keys are worked out in
    // 64 bits; a type whose key does not fit an int is left out and logged.
    int skipped = 0;
    auto fits = [&skipped](long long key) {
        if (key >= INT_MIN && key <= INT_MAX)
            return true;
        ++skipped;
        return false;
    };
    for (const auto& module : mainTypes)
        for (const auto& main : module.second) {
            // Module times 100 plus main type: module 2, main 5 gives 205.
            const long long key = 100LL * module.first + main.first;
            if (fits(key))
                m_mapMainTypeName.emplace(static_cast<int>(key), main.second);
        }
    for (const auto& module : subTypes)
        for (const auto& main : module.second)
            for (const auto& sub : main.second) {
                // Module times 10000 plus main times 100 plus sub: module 1, main 3, sub 7 gives
                // 10307; module 300000 gives 3000000000, above INT_MAX, so it is skipped and
                // counted.
                const long long key = 10000LL * module.first + 100LL * main.first + sub.first;
                if (fits(key))
                    m_mapSubTypeName.emplace(static_cast<int>(key), sub.second.strName);
            }
    if (skipped > 0)
        QLOG_WARN("Qarvel", "LoadAlarmTypes: %d alarm type(s) with numbers out of range left out", skipped);
}

bool CAmsMgr::ParseAlarm(const char* text, _ALARM_DATA& alarm)
{
    Base::CMarkupSTL xml;
    // A null text, a document that does not load, or no AlarmMessage root gives false before any
    // field is written.
    if (!text || !xml.SetDoc(text) || !xml.FindElem("AlarmMessage") || !xml.IntoElem())
        return false;
    // Forward-only: each element is looked for after the one found before it.
    auto readText = [&](const char* name, std::string& out) {
        if (!xml.FindElem(name))
            return false;
        out = xml.GetData();
        return true;
    };
    auto readInt = [&](const char* name, int& out) {
        if (!xml.FindElem(name))
            return false;
        out = KRT_Atoi32(xml.GetData().c_str());
        return true;
    };
    // These ten elements are required in this order; the first one missing returns false, with the
    // fields read before it already written into alarm.
    if (!readInt("AlarmModule", alarm.iAlarmModule) || !readInt("MainType", alarm.iMainType) ||
        !readInt("SubType", alarm.iSubType) || !readText("AlarmSource", alarm.strAlarmSource) ||
        !readInt("AlarmStatus", alarm.iAlarmStatus) || !readText("AlarmGuid", alarm.strAlarmGuid) ||
        !readInt("AlarmLevel", alarm.iAlarmLevel) || !readInt("RobotProcess", alarm.iRobotProcess) ||
        !readText("AlarmTime", alarm.strAlarmTime) || !readText("EndTime", alarm.strEndTime))
        return false;
    // Both parameters are optional: a missing one leaves its field as it was.
    readText("AlarmParam1", alarm.strAlarmParam1);
    readText("AlarmParam2", alarm.strAlarmParam2);
    return readInt("AlarmX", alarm.iAlarmX) && readInt("AlarmY", alarm.iAlarmY);
}

bool CAmsMgr::AlarmMayReplace(const _ALARM_DATA& stored, const _ALARM_DATA& incoming)
{
    // An active incoming alarm always takes the slot. An ended one takes it when the slot's module
    // is 0 or its status is not 1, or when the keys match: an ended "R137" does not overwrite an
    // active "R248" but does replace an active "R137".
    if (incoming.iAlarmStatus == 1)
        return true;
    const bool storedActive = stored.iAlarmModule != 0 && stored.iAlarmStatus == 1;
    return !storedActive || stored.strKey == incoming.strKey;
}

void CAmsMgr::StoreAlarm(int robotId, const _ALARM_DATA& alarm)
{
    // Module 1 goes to the device slot; module 2, the only other module ProcAlarmMessage stores,
    // goes to the server slot.
    const bool device = alarm.iAlarmModule == 1;
    // Only a robot the base data puts on a map gets a record.
    const auto admit = [&alarm] { return !alarm.strMapCode.empty(); };
    CRobotHash::Instance().do_something_if_admitted(robotId, admit, [&](robot_unit& unit) {
        // A unit without robot data returns -1 and no slot is written.
        if (!unit.robot)
            return -1;
        _ALARM_DATA& slot = device ? unit.robot->stDeviceAlarm : unit.robot->stServerAlarm;
        if (AlarmMayReplace(slot, alarm))
            slot = alarm;
        return 0;
    });
}

void CAmsMgr::ProcAlarmMessage(const char* pText, void* /*pUser*/)
{
    _ALARM_DATA alarm;
    if (!ParseAlarm(pText, alarm))
        return;

    int robotId = 0;
    // Module 1 names the robot in its source text; module 2 names it in AlarmParam2 and gets it
    // appended, so source "TPS" with parameter "12" becomes "TPS(12)" and robot 12.
    if (alarm.iAlarmModule == 1) {
        robotId = KRT_Atoi32(alarm.strAlarmSource.c_str());
    } else if (alarm.iAlarmModule == 2 && !alarm.strAlarmParam2.empty()) {
        alarm.strAlarmSource += "(" + alarm.strAlarmParam2 + ")";
        robotId = KRT_Atoi32(alarm.strAlarmParam2.c_str());
    }
    // Only a positive robot id gets a map code; otherwise strMapCode is not set here.
    if (robotId > 0 && m_robotMapCode)
        alarm.strMapCode = m_robotMapCode(robotId);

    std::ostringstream key;
    // Source, main and sub type joined with no separator: "R1", 3, 7 give "R137"; module-2 keys
    // carry the appended robot id.
    key << alarm.strAlarmSource << alarm.iMainType << alarm.iSubType;
    alarm.strKey = key.str();

    Param param;
    param.iCode = 0;
    param.struAlarm = alarm;
    // Observers get every parsed alarm, whether or not it is stored below.
    NotifyObservers(param);

    if (robotId > 0 && (alarm.iAlarmModule == 1 || alarm.iAlarmModule == 2) &&
        alarm.strMapCode == CMapInfoMgr::Instance().GetCurMapCode())
        StoreAlarm(robotId, alarm);
}

std::string CAmsMgr::GetMainTypeName(int iKey) const
{
    auto it = m_mapMainTypeName.find(iKey);
    return it == m_mapMainTypeName.end() ? std::string() : it->second;
}

std::string CAmsMgr::GetSubTypeName(int iKey) const
{
    auto it = m_mapSubTypeName.find(iKey);
    return it == m_mapSubTypeName.end() ? std::string() : it->second;
}

void CAmsMgr::GetMainTypes(std::map<int, std::string>& out, int iModule) const
{
    // Module 0 replaces out with every main type; any other module adds only keys whose hundreds
    // part equals it (205 / 100 = 2) and keeps what out held.
    if (iModule == 0) {
        out = m_mapMainTypeName;
        return;
    }
    for (const auto& entry : m_mapMainTypeName)
        if (entry.first / 100 == iModule)
            out[entry.first] = entry.second;
}

void CAmsMgr::GetSubTypes(std::map<int, std::string>& out, int iMainKey) const
{
    // A sub key divided by 100 gives its main key (10307 / 100 = 103), compared with iMainKey
    // reduced below 10000; matches are added to what out already holds.
    for (const auto& entry : m_mapSubTypeName)
        if (entry.first / 100 == iMainKey % 10000)
            out[entry.first] = entry.second;
}

void CAmsMgr::GetAlarmTypeMaps(std::map<int, std::string>& mainNames, std::map<int, std::string>& subNames) const
{
    mainNames = m_mapMainTypeName;
    subNames = m_mapSubTypeName;
}
