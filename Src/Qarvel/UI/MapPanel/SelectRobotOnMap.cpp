/*
 * Looks up the robot's map element in the element manager and passes the selection to the map
 * event relay.
 */
#include "MapPanel/SelectRobotOnMap.h"

#include "ElementManage/ElementManage.h"
#include "MapView/MapEventMrg.h"

namespace Qarvel {

bool SelectRobotOnMap(int iRobotId, bool bSelect, bool bCenter)
{
    CMapEventMrg* relay = CMapEventMrg::Instance();
    return relay && relay->SelectMapEle(iRobotId, CElementManage::Instance().GetRobotMapEle(iRobotId), bSelect, bCenter);
}

} // namespace Qarvel
