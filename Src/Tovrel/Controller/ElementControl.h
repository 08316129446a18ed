#pragma once
// The player's code texts: robot status, action and fault-module codes to display texts,
// and the store's status records to the display records of the map drawing and the tables.
// The texts are translated when the controller is first made, so it is made after the
// translators are installed.

#include "Tovrel/Public/robot/robot_records.h"

#include "toolkit/Singleton/UiSingleton.h"

#include <QMetaType>
#include <QString>
#include <QThread>

#include <map>
#include <string>
#include <vector>

inline namespace TovrelRecords {

// The display record of one robot.
struct RobotInfo
{
    std::int32_t iOnline = -1;
    QString strMapCode;
    QString strVersion;
    QString strIp;
    QString strReserve;
    QString strFaultModule;
    std::int32_t iDeviceState = 0;
    std::int32_t iMapEleId = -1;
    std::int32_t iRobotId = 0;
    std::int32_t iPosX = 0;
    std::int32_t iPosY = 0;
    std::int32_t iDirection = 0;
    std::int32_t iBattery = 0;
    std::string strPodCode;
    std::int32_t iPodDirection = 0;
    std::int32_t iReserve = 0;
    QString strAction;
    std::int32_t iAction = 199;
    QString strStatus;
    QString strReserve2;
    std::int32_t iStatus = 0;
    std::int32_t iEleStatus = 0;
};

} // inline namespace TovrelRecords

Q_DECLARE_METATYPE(RobotInfo)
Q_DECLARE_METATYPE(std::vector<RobotInfo>)

namespace Tovrel {

class CElementControl : public QThread, public QarvelGUIToolKit::CUiSingleton<CElementControl>
{
    Q_OBJECT
public:
    CElementControl();

    void RobotStatusConvert(int status, RobotInfo& info) const;
    void RobotActionConvert(int action, RobotInfo& info) const;
    void FaultModuleConvert(int faultModule, RobotInfo& info) const;
    void ConvertRobotInfo(std::vector<RobotInfo>& out, const std::vector<_ROBOT_DATA>& in) const;
    RobotInfo ConvertRobotInfo(const _ROBOT_DATA& data) const;

private:
    std::map<int, QString> m_mapStatusText;
    std::map<int, QString> m_mapActionText;
};

} // namespace Tovrel
