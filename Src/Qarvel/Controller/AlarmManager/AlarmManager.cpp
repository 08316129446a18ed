/*
 * Turns alarm service records into AlarmInfo display records and hands them on as Qt signals. The
 * service calls OnAlarmNotify, which converts the raw record (ConvertRecord), fills the type texts
 * from the service's type-name maps (BuildAlarmText) and emits SignalAlarmInfo. This continues
 * until Shutdown sets the shared flag and unregisters. GetRobotAlarms runs the same two steps over
 * a robot's current device and server records, read through the replaceable Sources functions, and
 * filters them by the alarm-tip setting. Map changes from the signal relay are only passed on.
 */
#include "AlarmManager/AlarmManager.h"

#include "alarm/AmsMgr.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "base/CodePage.h"

#include <QCoreApplication>
#include <QTextCodec>

#include <algorithm>
#include <cstdint>
#include <map>

namespace Qarvel {

namespace {

QString FromUtf8(const std::string& text)
{
    // fromStdString reads the bytes as UTF-8; used for keys, map codes, sources and times.
    return QString::fromStdString(text);
}

QString FromLocal(const std::string& text)
{
    // Empty input gives a null QString without touching the codec.
    if (text.empty())
        return QString();
    QTextCodec* codec = Base::LocalCodec();
    // Falls back to Qt's own local 8-bit decoding when there is no local codec.
    return codec ? codec->toUnicode(text.data(), static_cast<int>(text.size())) : QString::fromLocal8Bit(text.c_str());
}

constexpr int kMotorFirst = 0x10000000;

CAlarmManager::Sources DefaultSources()
{
    CAlarmManager::Sources sources;
    sources.currentMapRobotIds = [](std::vector<int>& ids) { CElementManage::Instance().GetRobotIdList(ids, 0); };
    sources.alarmTip = [] {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        // Read anew on every query, so a changed setting applies to the next GetRobotAlarms.
        return setup.iAlarmTip;
    };
    sources.robotAlarms = [](int id, _ALARM_DATA& device, _ALARM_DATA& server) {
        // Only robots that exist: a query never adds a record to the store.
        const bool a = CRobotHash::Instance().do_something_if_exist(id, ReadDeviceAlarm(device)) != -1;
        const bool b = CRobotHash::Instance().do_something_if_exist(id, ReadServerAlarm(server)) != -1;
        // True when either read found the robot; GetRobotAlarms does not use this result.
        return a || b;
    };
    return sources;
}

} // namespace

// The default constructor always binds to the service's Instance().
CAlarmManager::CAlarmManager(QObject* parent) : CAlarmManager(CAmsMgr::Instance(), parent) {}

CAlarmManager::CAlarmManager(CAmsMgr& service, QObject* parent)
    : QObject(parent), m_service(service), m_sources(DefaultSources())
{
    Init();
}

void CAlarmManager::Init()
{
    // The registered names let AlarmInfo and std::string, under both spellings a signal signature
    // may use, travel through queued connections.
    qRegisterMetaType<AlarmInfo>("AlarmInfo");
    qRegisterMetaType<std::string>("string");
    qRegisterMetaType<std::string>("std::string");
    m_service.AddObserver(this);
    if (CSignalControlMrg* relay = CSignalControlMrg::Instance())
        connect(relay, &CSignalControlMrg::SignalCurrentSelected, this, &CAlarmManager::OnChangeMap);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &CAlarmManager::Shutdown, Qt::DirectConnection);
}

CAlarmManager::~CAlarmManager()
{
    // After an earlier Shutdown from aboutToQuit, this call returns at the flag test.
    Shutdown();
}

void CAlarmManager::Shutdown()
{
    // exchange lets only the first caller unregister, even when two threads call at once.
    if (m_bShutDown.exchange(true))
        return;
    // Waits while a delivery walks the list, so none runs on into a manager going away.
    m_service.RemoveObserver(this);
}

void CAlarmManager::SetSources(Sources sources)
{
    const Sources defaults = DefaultSources();
    // Any function left empty falls back to its default, so GetRobotAlarms can call all three
    // without a check.
    if (!sources.currentMapRobotIds)
        sources.currentMapRobotIds = defaults.currentMapRobotIds;
    if (!sources.alarmTip)
        sources.alarmTip = defaults.alarmTip;
    if (!sources.robotAlarms)
        sources.robotAlarms = defaults.robotAlarms;
    m_sources = std::move(sources);
}

void CAlarmManager::OnAlarmNotify(const Param& param)
{
    // Drops notifications that arrive while Shutdown runs or after it.
    if (m_bShutDown.load())
        return;
    AlarmInfo info;
    ConvertRecord(info, param.struAlarm);
    BuildAlarmText(info);
    emit SignalAlarmInfo(info);
}

void CAlarmManager::ConvertRecord(AlarmInfo& info, const _ALARM_DATA& alarm)
{
    info.strAlarmKey = FromUtf8(alarm.strKey);
    info.strMapCode = FromUtf8(alarm.strMapCode);
    info.strAlarmSource = FromUtf8(alarm.strAlarmSource);
    info.iAlarmModule = alarm.iAlarmModule;
    // Level 3 becomes 1 (serious); every other value, 0 included, becomes 2.
    info.iAlarmLevel = alarm.iAlarmLevel == 3 ? 1 : 2;
    info.iMainType = alarm.iMainType;
    info.iSubType = alarm.iSubType;
    // Only status 1 counts as ongoing; any other status marks the alarm ended.
    info.bEnd = alarm.iAlarmStatus != 1;
    info.strAlarmTime = FromUtf8(alarm.strAlarmTime);
    info.strEndTime = FromUtf8(alarm.strEndTime);
    // The two parameters are decoded from the local code page; the other strings are decoded as
    // UTF-8.
    info.strAlarmParam1 = FromLocal(alarm.strAlarmParam1);
    info.strAlarmParam2 = FromLocal(alarm.strAlarmParam2);
    info.iAlarmX = alarm.iAlarmX;
    info.iAlarmY = alarm.iAlarmY;
}

void CAlarmManager::ConvertAlarmInfo(AlarmInfo& info, const _ALARM_DATA& alarm)
{
    ConvertRecord(info, alarm);
    // Static, so the type names always come from the singleton's service, whichever manager the
    // record came from.
    Instance().BuildAlarmText(info);
}

void CAlarmManager::BuildAlarmText(AlarmInfo& info) const
{
    const int m = info.iAlarmModule;
    const int t = info.iMainType;
    const int s = info.iSubType;
    std::map<int, std::string> mainNames;
    std::map<int, std::string> subNames;
    // The maps are fetched on every call, so names the service loads later show up at once.
    m_service.GetAlarmTypeMaps(mainNames, subNames);

    // Keys in 64 bits: type numbers from a server may be anything.
    auto lookup = [](const std::map<int, std::string>& names, long long key, QString& out) {
        // Keys outside int range cannot be in the maps; they are skipped and the name keeps its
        // old value.
        if (key < INT32_MIN || key > INT32_MAX)
            return;
        auto it = names.find(static_cast<int>(key));
        if (it != names.end())
            out = FromLocal(it->second);
    };
    // E.g. module 1, main type 5 gives key 105.
    const long long mainKey = static_cast<long long>(m) * 100 + t;

    // Motor sub-types carry the motor in their high part: 0x10000007 gives "left motor unusual7".
    // The sub-type map is not consulted on this path.
    if (t == 5 && m == 1 && s >= kMotorFirst) {
        if (s < 0x20000000)
            info.strSubTypeName = tr("left motor unusual") + QString::number(s - 0x10000000);
        else if (s < 0x30000000)
            info.strSubTypeName = tr("right motor unusual") + QString::number(s - 0x20000000);
        else if (s < 0x40000000)
            info.strSubTypeName = tr("up motor unusual") + QString::number(s - 0x30000000);
        else
            info.strSubTypeName = tr("unknown unusual") + QString::number(s);
        lookup(mainNames, mainKey, info.strMainTypeName);
        info.strAlarmType = tr("Device Alarm");
        return;
    }
    lookup(mainNames, mainKey, info.strMainTypeName);
    // E.g. module 1, main 5, sub 3 gives 10503; a huge sub-type can push the key out of int range,
    // and then the lookup is skipped.
    lookup(subNames, static_cast<long long>(m) * 10000 + static_cast<long long>(t) * 100 + s, info.strSubTypeName);
    // Other modules leave strAlarmType as it was, which is empty for a fresh AlarmInfo.
    if (m == 1)
        info.strAlarmType = tr("Device Alarm");
    else if (m == 2)
        info.strAlarmType = tr("Sever Alarm");
    else if (m == 11)
        info.strAlarmType = tr("Charge Alarm");
}

void CAlarmManager::OnChangeMap(const std::string& strMapCode)
{
    emit SignalChangeMap(strMapCode);
}

bool CAlarmManager::GetRobotAlarms(std::list<AlarmInfo>& lstAlarm, int iRobotId)
{
    if (iRobotId < 1)
        return false;
    std::vector<int> ids;
    m_sources.currentMapRobotIds(ids);
    // An id that is not among the current map's robots returns false before any alarm is read.
    if (std::find(ids.begin(), ids.end(), iRobotId) == ids.end())
        return false;
    const int tip = m_sources.alarmTip();
    _ALARM_DATA device;
    _ALARM_DATA server;
    m_sources.robotAlarms(iRobotId, device, server);
    // Device first, then server, so the appended order is fixed.
    for (const _ALARM_DATA* record : {&device, &server}) {
        // Only ongoing records with a module number above 0 are converted.
        if (record->iAlarmStatus != 1 || record->iAlarmModule <= 0)
            continue;
        AlarmInfo info;
        ConvertRecord(info, *record);
        BuildAlarmText(info);
        if (AlarmTipLetsThrough(tip, info))
            lstAlarm.push_back(info);
    }
    // True even when no alarm passed the filter.
    return true;
}

} // namespace Qarvel
