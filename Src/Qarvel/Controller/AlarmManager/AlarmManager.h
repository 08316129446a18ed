#pragma once
// The GUI side of the alarms: the one observer of the alarm service client. Every alarm
// record it is told about becomes an AlarmInfo (the display form, with its type text and
// type names) and goes out through SignalAlarmInfo; a change of the current map goes out
// as SignalChangeMap. It also answers which alarms a robot of the current map has now.
//
// Notifications arrive on the Base notification thread; the windows live in the GUI
// thread, so their automatic connections receive a queued copy of each AlarmInfo.
//
// Shut-down: Shutdown() unregisters from the service client and waits out a delivery that
// is running; the application calls it when its event loop ends (aboutToQuit), so nothing
// reaches the manager during the program's static teardown.

#include "alarm/AlarmManagerObserver.h"
#include "SignalControlMrg.h"

#include "toolkit/Singleton/UiSingleton.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <string>
#include <vector>

class CAmsMgr;

// One alarm as the windows show it.
struct AlarmInfo
{
    QString strAlarmKey;
    QString strMapCode;
    QString strAlarmSource;
    int iAlarmModule = 0;       // 1 device, 2 server, 11 charge
    QString strAlarmType;
    int iAlarmLevel = 2;        // 1 serious, 2 general
    int iMainType = 0;
    QString strMainTypeName;
    int iSubType = 0;
    QString strSubTypeName;
    bool bEnd = false;          // true once the alarm has ended
    QString strAlarmTime;
    QString strEndTime;
    QString strAlarmParam1;
    QString strAlarmParam2;
    int iAlarmX = 0;
    int iAlarmY = 0;
};

Q_DECLARE_METATYPE(AlarmInfo)

namespace Qarvel {

// The alarm-tip setting: which alarms the windows take.
enum EAlarmTip
{
    AlarmTipOff = 0,
    AlarmTipAll = 1,
    AlarmTipSerious = 2,
};

// The one rule for "serious": the alarm server's level 3, shown as level 1.
inline bool IsSeriousAlarm(const AlarmInfo& info)
{
    return info.iAlarmLevel == 1;
}

// Whether an alarm passes the alarm-tip setting (0 none, 1 all, 2 serious only).
inline bool AlarmTipLetsThrough(int tip, const AlarmInfo& info)
{
    return tip == AlarmTipAll || (tip == AlarmTipSerious && IsSeriousAlarm(info));
}

class CAlarmManager : public QObject,
                      public CAlarmManagerObserver,
                      public QarvelGUIToolKit::CUiSingleton<CAlarmManager>
{
    Q_OBJECT

public:
    // What the robot queries read; the program's managers unless a test replaces them.
    struct Sources
    {
        std::function<void(std::vector<int>&)> currentMapRobotIds;
        std::function<int()> alarmTip;
        std::function<bool(int, _ALARM_DATA&, _ALARM_DATA&)> robotAlarms;   // device, server
    };

    // The program uses Instance(); tests may build their own against another service client.
    explicit CAlarmManager(QObject* parent = nullptr);
    CAlarmManager(CAmsMgr& service, QObject* parent = nullptr);
    ~CAlarmManager() override;

    void SetSources(Sources sources);

    void OnAlarmNotify(const Param& param) override;

    static void ConvertAlarmInfo(AlarmInfo& info, const _ALARM_DATA& alarm);
    void BuildAlarmText(AlarmInfo& info) const;

    // The robot's ongoing device and server alarms that the alarm-tip setting lets
    // through, appended in that order; false for an id below 1 or a robot of another map.
    bool GetRobotAlarms(std::list<AlarmInfo>& lstAlarm, int iRobotId);

    // Stops the deliveries for good; idempotent.
    void Shutdown();
    bool IsShutDown() const { return m_bShutDown.load(); }

signals:
    void SignalAlarmInfo(const AlarmInfo& struAlarmInfo);
    void SignalChangeMap(const std::string& strMapCode);

public slots:
    void OnChangeMap(const std::string& strMapCode);

private:
    void Init();
    static void ConvertRecord(AlarmInfo& info, const _ALARM_DATA& alarm);

    CAmsMgr& m_service;
    Sources m_sources;
    std::atomic<bool> m_bShutDown{false};
};

} // namespace Qarvel
