// Replies that every server generation sends alike.
#include "zor/ZorObject.h"

#include "ElementManage/MapInfoMgr.h"
#include "krt/krt.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorRobotAdmit.h"
#include "zor/ZorXmlRead.h"

namespace Qarvel {

// Acts only on a reply whose Result/Status reads 1; any other reply, or one that does not parse,
// leaves the pending requests in place.
void CZorObject::ProcTakeOfflineRsp(const char* data, int)
{
    Base::CMarkupSTL xml;
    if (!data || !xml.SetDoc(data) || !xml.FindElem("Message"))
        return;
    xml.IntoElem();
    // Type, Uuid and ReqCode select nothing: the protocol does not match replies to requests.
    if (!xml.FindElem("Result", true))
        return;
    xml.IntoElem();
    if (!xml.FindElem("Status", true) || KRT_Atoi32(xml.GetData().c_str()) != 1)
        return;

    // A success completes every pending request.
    std::map<std::string, int> completed;
    {
        std::lock_guard<std::mutex> lock(m_offlineMutex);
        // Swapping under the lock takes every pending request and leaves the member empty, so the
        // robot store is updated without holding m_offlineMutex.
        completed.swap(m_mapOfflineReq);
    }
    const std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    for (const auto& entry : completed) {
        // Entries whose value is not a positive robot id are dropped with the rest.
        if (entry.second <= 0)
            continue;
        _ROBOT_DATA data;
        data.iDeviceStatus = DeviceOffline;
        // Each robot is merged as offline, with iOnline -1 and the current map code.
        data.iOnline = -1;
        data.iRobotId = entry.second;
        data.strMapCode = mapCode;
        CRobotHash::Instance().do_something_to_one(entry.second, MergeRobotData(data));
    }
}

void CZorObject::ProcTrpBlockCell(const char* data, int)
{
    Base::CMarkupSTL xml;
    if (!ZorXml::OpenMessage(xml, data))
        return;
    _TRP_BLOCK_DATA block;
    int robotId = 0;
    if (!ZorXml::FindText(xml, "MapCode", block.strMapCode) || !ZorXml::FindInt(xml, "RobotId", robotId)
        || !xml.FindElem("Blocks"))
        return;
    block.iRobotId = robotId;
    block.iForm = ZorXml::AttribInt(xml, "form");
    block.iWidth = ZorXml::AttribInt(xml, "width");
    block.iLength = ZorXml::AttribInt(xml, "length");
    block.iX = ZorXml::AttribInt(xml, "x");
    block.iY = ZorXml::AttribInt(xml, "y");
    block.iTh = ZorXml::AttribInt(xml, "th");
    // Ids the store does not hold and the base data does not list are counted, and logged once
    // when drops leaves scope.
    CRobotDrops drops("TRP_BLOCK_CELL");
    VisitKnownRobot(robotId, WriteTrpBlock(block), drops);
}

} // namespace Qarvel
