#pragma once
// Where the robot list and its card read robots, counts, maintenance records and the
// operator's rights. The program takes the controllers' singletons (Program); tests and
// benchmarks hand in their own functions.

#include "webservice/WsRecords.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

struct RobotInfo;
class CElementControl;
class QWidget;

namespace Qarvel {

struct CDeviceListSources
{
    // Paces the list's refresh (SignalRobotInfo) and names device states; may be null.
    CElementControl* elementControl = nullptr;
    // The current map's robots of one device status (0 all); out is cleared first.
    std::function<void(std::vector<RobotInfo>&, int)> robotList;
    // One robot's record; out stays as it was for an unknown robot.
    std::function<void(RobotInfo&, int)> robotInfo;
    std::function<QString(int)> deviceStatusText;
    // online, exclude, offline, abnormal, maintain of the whole map
    std::function<void(int&, int&, int&, int&, int&)> robotStatusCount;
    std::function<int()> platformType;
    std::function<bool(int, FINDAGVREPAIRE&)> removedRecord;
    std::function<bool(int, FINDAGVREPAIRE&)> repairRecord;
    std::function<void(int, int, float&, float&)> posToCell;
    std::function<QString()> mapName;
    std::function<std::string(int)> robotTaskId;
    std::function<bool()> controlRight;
    // The logged-in server's address.
    std::function<QString()> serverAddress;
    // parent, caption, proposed name, filter -> chosen path (empty: cancelled)
    std::function<QString(QWidget*, const QString&, const QString&, const QString&)> saveFileName;

    static CDeviceListSources Program();
};

// Stores a fed value; true when it differs from the stored one, so that a repeated value
// redraws nothing.
inline bool StoreChanged(int& field, int value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

// Charging: action 2 on platform type 3, action 1 on the others.
inline bool IsChargingAction(int platformType, int action)
{
    return action == (platformType == 3 ? 2 : 1);
}

} // namespace Qarvel
