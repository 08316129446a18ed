/*
 * Implements the adapter's shared parts: picking the request target through a per-thread chain of
 * CommandOnMap guards, sending single and multi-document requests with refusal logging, parsing
 * the running-parameter reply for observers, and the mutex-guarded table of pending take-offline
 * requests. Every send goes through SendMsg, which resolves RequestMap and hands the document to
 * ZorSendControlMsg. SendEach, SendPerChargePile and SendTakeOffline all build on it.
 */
#include "zor/ZorObject.h"

#include "mq/MsgDispatcher.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/UuidUtil.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "tools/RequestLog.h"
#include "zor/ZorRequestDoc.h"
#include "zor/ZorSendPath.h"
#include "zor/ZorXmlRead.h"

#include <optional>

namespace Qarvel {

CZorObject::~CZorObject() = default;

void CZorObject::ProcRobotStatusMsg(const CReceivedMsg& msg)
{
    ProcRobotStatus(msg.text, msg.length);
}

namespace {

// The innermost CommandOnMap target of this thread; null means the map shown now.
thread_local const CZorObject::RequestTarget* t_commandMap = nullptr;

} // namespace

// Saves the outer guard and points at its own copy; the destructor restores the outer one, so
// guards must end on the same thread in reverse order.
CZorObject::CommandOnMap::CommandOnMap(RequestTarget target) : m_target(std::move(target)), m_outer(t_commandMap)
{
    t_commandMap = &m_target;
}

CZorObject::CommandOnMap::~CommandOnMap()
{
    t_commandMap = m_outer;
}

CZorObject::RequestTarget CZorObject::RequestMap()
{
    // Returned by value, so the target stays valid after the guard ends.
    return t_commandMap ? *t_commandMap : CMapInfoMgr::Instance().GetCurServerTarget();
}

int CZorObject::SendMsg(std::string doc)
{
    const RequestTarget target = RequestMap();
    return ZorSendControlMsg(doc, target.zorIP, target.ctrlPort);
}

int CZorObject::SendEach(const char* type, const std::vector<std::string>& docs, OnRefusal rule,
                         const std::string& whyNone, const OwnLine* ownLine)
{
    if (docs.empty())
        return Refuse(type, whyNone);
    // A refused document was logged where it was refused: nothing more is written here.
    int result = 0;
    // Kept for the whole loop so every document sent here can be refused under the request's own
    // line.
    std::optional<RequestLog::OwnRefusalLine> own;
    if (ownLine)
        own.emplace(ownLine->function, ownLine->text);
    // result keeps the first nonzero result: with sends giving 0, 5, 7, GoOn sends all three and
    // returns 5, while Stop skips the third.
    for (const std::string& doc : docs) {
        const int sent = SendMsg(doc);
        if (sent == 0)
            continue;
        if (result == 0)
            result = sent;
        if (rule == OnRefusal::Stop)
            break;
    }
    return result;
}

int CZorObject::Refuse(const char* type, const std::string& why)
{
    QLOG_REQUEST_REFUSED("%s on the map %s: %s", type, RequestMapCode().c_str(), why.c_str());
    return -1;
}

// Only the listed statuses count as normal; every other value, negatives included, is abnormal.
bool CZorObject::IsAbnormalStatus(int status)
{
    switch (status) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8: case 9:
    case 40: case 46: case 56: case 63: case 64:
    case 110: case 113: case 115:
    case 245: case 246: case 247: case 248:
        return false;
    default:
        return true;
    }
}

void CZorObject::ProcParams(const char* data, int)
{
    // Cleared first, so a message that fails to open leaves the table empty and notifies nothing.
    m_mapParams.clear();
    Base::CMarkupSTL xml;
    if (!ZorXml::OpenMessage(xml, data))
        return;
    if (xml.FindElem("Params")) {
        xml.IntoElem();
        while (xml.FindElem("Param"))
            m_mapParams[ZorXml::AttribInt(xml, "TYPE")] = ZorXml::AttribInt(xml, "VALUE");
        xml.OutOfElem();
    }
    Param param;
    param.type = 0;
    param.params = m_mapParams;
    // Observers get a copy of the table, not the member.
    NotifyObservers(param);
}

void CZorObject::ProcRobotOffLine(const char*, int) {}

std::map<std::string, int> CZorObject::PendingOfflineRequests() const
{
    std::lock_guard<std::mutex> lock(m_offlineMutex);
    // A copy taken under the lock, so callers read it without holding the mutex.
    return m_mapOfflineReq;
}

int CZorObject::SendTakeOffline(const std::string& uuid, int robotId, std::string doc)
{
    // Recorded before the send, so a reply that beats us back still finds the entry;
    // withdrawn when the server never got the request.
    {
        std::lock_guard<std::mutex> lock(m_offlineMutex);
        // A repeated uuid would overwrite the earlier robot id.
        m_mapOfflineReq[uuid] = robotId;
    }
    const int result = SendMsg(std::move(doc));
    // A failed send withdraws the entry, so only requests the connection took stay pending.
    if (result != 0) {
        std::lock_guard<std::mutex> lock(m_offlineMutex);
        m_mapOfflineReq.erase(uuid);
    }
    return result;
}

int CZorObject::SendTakeOfflineXml(int robotId, const std::string& mapCode)
{
    const std::string uuid = Base::UuidUtil::CreateClsUuid();
    CZorRequestDoc doc("TAKE_OFFLINE", mapCode);
    doc.AddElem("Uuid", uuid);
    doc.AddElem("Robots", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    doc.AddElem("Id", robotId);
    return SendTakeOffline(uuid, robotId, doc.Text());
}

void CZorObject::ClearRobotPath(int robotId, const std::string& mapCode)
{
    // Ids of 0 or below are ignored.
    if (robotId <= 0)
        return;
    _ROBOT_PATH empty;
    empty.strMapCode = mapCode;
    empty.iRobotId = robotId;
    CRobotHash::Instance().do_something_to_one(robotId, WritePath(empty));
}

int CZorObject::SendPerChargePile(const char* type,
                                  const std::function<std::string(const ChargingPileElement& pile)>& document)
{
    CElementManage::ChargePileMap piles;
    CElementManage::Instance().GetChargePiles(piles, RequestMap().mapCode, 0);
    std::vector<std::string> docs;
    docs.reserve(piles.size());
    // ChargePileMap is a string-keyed std::map, so documents follow pile name order.
    for (const auto& entry : piles)
        docs.push_back(document(entry.second));
    return SendEach(type, docs, OnRefusal::GoOn, "the map has no charging pile");
}

} // namespace Qarvel
