/*
 * Builds the program's sources for the robot list and its card: each function member is bound to a
 * call on a controller or manager singleton, so the list reads live data only through these
 * functions.
 */
#include "Monitor/DeviceList/DeviceListSources.h"

#include "ElementControl.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "Controller/MaintainControl/MaintainControl.h"
#include "LoginManage/LoginManage.h"

#include "toolkit/Core/TextCodec.h"

#include <QFileDialog>

namespace Qarvel {

CDeviceListSources CDeviceListSources::Program()
{
    CDeviceListSources s;
    // The element control is looked up once and captured by pointer; every other member looks its
    // singleton up again on each call.
    CElementControl* control = &CElementControl::Instance();
    s.elementControl = control;
    s.robotList = [control](std::vector<RobotInfo>& out, int state) { control->GetRobotInfoList(out, state); };
    s.robotInfo = [control](RobotInfo& out, int id) { control->GetRobotInfo(out, id); };
    s.deviceStatusText = [control](int state) { return control->DeviceStatusConvert(state); };
    s.robotStatusCount = [](int& online, int& exclude, int& offline, int& abnormal, int& maintain) {
        CElementManage::Instance().GetRobotStatusCount(online, exclude, offline, abnormal, maintain);
    };
    s.platformType = [] { return CLoginManage::Instance().GetPlatformType(); };
    s.removedRecord = [](int id, FINDAGVREPAIRE& r) { return CMaintainControl::Instance().GetRemoveAgv(id, r); };
    s.repairRecord = [](int id, FINDAGVREPAIRE& r) { return CMaintainControl::Instance().GetAgvInRepair(id, r); };
    s.posToCell = [](int x, int y, float& cx, float& cy) { CMapInfoMgr::Instance().ConvertPosToCell(x, y, cx, cy); };
    s.mapName = [] {
        // The controller's narrow map name is turned into a QString through the toolkit's codec.
        return QarvelGUIToolKit::ConvertToUnicode(CMapInfoMgr::Instance().GetCurMapName().c_str());
    };
    s.robotTaskId = [](int id) { return CElementManage::Instance().GetRobotTaskId(id); };
    s.controlRight = [] { return CLoginManage::Instance().HasControlRight(); };
    s.serverAddress = [] { return QString::fromStdString(CLoginManage::Instance().GetServerIP()); };
    // Wraps Qt's modal save dialog; an empty path means the operator cancelled, and callers check
    // for that before writing.
    s.saveFileName = [](QWidget* parent, const QString& caption, const QString& name, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, name, filter);
    };
    return s;
}

} // namespace Qarvel
