/*
 * The map and settings helpers write into process-wide singletons, the map manager and the
 * parameter store, and their changes remain there after they return. The sound output stands in
 * for the announcer's real output and only records what it is asked. The label lookups try several
 * object names because a widget's name changes with its state. MakeAlarm fills an AlarmInfo with
 * fixed type fields, so tests vary only key, map, module, level, end and time.
 */
#pragma once
// Shared set-up of the alarm window tests: a named current map, the alarm-tip and sound
// settings, a recording sound output and lookups of widgets whose object names follow
// their state.

#include "AlarmCenter/TextSpeechManage.h"
#include "AlarmManager/AlarmManager.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "webservice/WsMapRecords.h"

#include <QLabel>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// Adds a 4 x 4 grid map "Map <code>"; makes it current when asked.
inline void AddAlarmTestMap(const std::string& code, bool current)
{
    WsMapInfo info;
    info.strMapCode = code;
    info.strMapName = "Map " + code;
    info.iTypeCode = 1;
    info.iColumns = 4;
    info.iRows = 4;
    // 4 columns x 4 rows gives 16 cells.
    info.iCellCount = 16;
    // Static, so the pointers stored in info stay valid after the function returns; every cell
    // holds 1111, used for both values and directions.
    static const std::vector<std::int32_t> cells(16, 1111);
    info.pCellValues = cells.data();
    info.pCellDirections = cells.data();
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    CMapInfoMgr::Instance().AddMaps({info});
    if (current)
        CMapInfoMgr::Instance().SetCurMapCode(code);
}

inline void SetAlarmSettings(int tip, int sound)
{
    ParamSetupInfo setup;
    // Reads the current setup first so that only the two alarm fields change and the rest is
    // written back unchanged.
    CXmlParamOperate::Instance().GetParamSetup(setup);
    setup.iAlarmTip = tip;
    setup.iAlarmSound = sound;
    CXmlParamOperate::Instance().SetParamSetup(setup);
}

// Every call of the announcer's output, as text.
class RecordingSoundOutput : public Qarvel::CAlarmSoundOutput
{
public:
    // Each call is recorded in order as "tone <path>", "stop" or "speak <text>".
    void PlayTone(const QString& path) override { calls.push_back("tone " + path.toStdString()); }
    void StopSpeech() override { calls.push_back("stop"); }
    void Speak(const QString& text) override { calls.push_back("speak " + text.toStdString()); }
    std::vector<std::string> calls;
};

inline QLabel* StateLabel(const QWidget* parent, std::initializer_list<const char*> names)
{
    // Names are tried in the order given, and the first match wins; null when none exists.
    for (const char* name : names)
        if (QLabel* label = parent->findChild<QLabel*>(QString::fromLatin1(name)))
            return label;
    return nullptr;
}

inline QString StateText(const QWidget* parent, std::initializer_list<const char*> names)
{
    QLabel* label = StateLabel(parent, names);
    // "<missing>" lets a test compare the text directly without checking for null.
    return label ? label->text() : QStringLiteral("<missing>");
}

inline AlarmInfo MakeAlarm(const QString& key, const QString& map, int module, int level, bool ended,
                           const QString& time, const QString& source = QStringLiteral("12"))
{
    AlarmInfo info;
    info.strAlarmKey = key;
    info.strMapCode = map;
    info.strAlarmSource = source;
    info.iAlarmModule = module;
    info.iAlarmLevel = level;
    info.bEnd = ended;
    info.strAlarmTime = time;
    info.iMainType = 2;
    info.iSubType = 4;
    info.strMainTypeName = QStringLiteral("Motion");
    info.strSubTypeName = QStringLiteral("Stopped");
    // Module 1 gives Device Alarm, 2 gives the second text, and any other value gives Charge
    // Alarm; for example, module 3 gives Charge Alarm.
    info.strAlarmType = module == 1 ? QStringLiteral("Device Alarm") : module == 2 ? QStringLiteral("Sever Alarm")
                                                                               : QStringLiteral("Charge Alarm");
    return info;
}
