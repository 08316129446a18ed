// Requests that every server generation understands alike.
#include "zor/ZorObject.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "zor/ZorRequestDoc.h"

#include <algorithm>

namespace Qarvel {

namespace {

// Robots per CLOSE_ROBOT_REQ document: 23 ids go out as documents of 10, 10 and 3.
constexpr std::size_t kCloseBatch = 10;

// The caller must have stepped Into the CloseData element so each Robot is its child.
void AddCloseRobot(CZorRequestDoc& doc, int robotId, int aptmTimestamp, int hiberTime)
{
    doc.AddElem("Robot", std::string());
    doc.AddAttrib("ID", robotId);
    doc.AddAttrib("CLOSED", 1);
    doc.AddAttrib("APTM_TIMESTAMP", aptmTimestamp);
    doc.AddAttrib("HIBER_TIME", hiberTime);
}

// Para 0 with value 0 is the form QueryConfigPara sends.
std::string ConfigParaDoc(const std::string& mapCode, int para, int value)
{
    CZorRequestDoc doc("CONFIG_PARA", mapCode);
    doc.AddElem("Para", para);
    doc.AddElem("Value", value);
    return doc.Text();
}

} // namespace

int CZorObject::ShutDownAllRobot()
{
    CZorRequestDoc doc("CLOSE_ROBOT_REQ", RequestMapCode());
    doc.AddElem("CloseData", std::string());
    doc.AddAttrib("Count", 1);
    doc.Into();
    // A single entry with id -1 and zero timestamp and hibernation time, counted as 1.
    AddCloseRobot(doc, -1, 0, 0);
    return SendMsg(doc.Text());
}

int CZorObject::BookCloseRobot(std::vector<int> robotIds, int aptmTimestamp, int hiberTime)
{
    const std::string mapCode = RequestMapCode();
    std::vector<std::string> docs;
    for (std::size_t first = 0; first < robotIds.size(); first += kCloseBatch) {
        const std::size_t end = std::min(first + kCloseBatch, robotIds.size());
        CZorRequestDoc doc("CLOSE_ROBOT_REQ", mapCode);
        doc.AddElem("CloseData", std::string());
        // Count is the batch's own size, not the total number of robots.
        doc.AddAttrib("Count", static_cast<int>(end - first));
        doc.Into();
        for (std::size_t i = first; i < end; ++i)
            AddCloseRobot(doc, robotIds[i], aptmTimestamp, hiberTime);
        docs.push_back(doc.Text());
    }
    // With Stop, batches after the first refused one are not sent; an empty id list is refused
    // with -1 and "no robot given".
    return SendEach("CLOSE_ROBOT_REQ", docs, OnRefusal::Stop, "no robot given");
}

int CZorObject::QueryConfigPara()
{
    return SendMsg(ConfigParaDoc(RequestMapCode(), 0, 0));
}

int CZorObject::SetConfigPara(std::map<int, int> params)
{
    const std::string mapCode = RequestMapCode();
    // Every entry is sent; a save that lost a value never reports success.
    std::vector<std::string> docs;
    // std::map iterates in ascending parameter order, one document per entry, so N entries mean N
    // sends.
    for (const auto& entry : params)
        docs.push_back(ConfigParaDoc(mapCode, entry.first, entry.second));
    return SendEach("CONFIG_PARA", docs, OnRefusal::GoOn, "no parameter given");
}

int CZorObject::SendVirtualTask(int typeWay)
{
    CZorRequestDoc doc("VIRTUAL_TASK", RequestMapCode());
    doc.AddElem("TypeWay", typeWay);
    return SendMsg(doc.Text());
}

int CZorObject::SyncValidRobotNum()
{
    // The count comes from the local element manager, not from the server.
    const int count = CElementManage::Instance().GetRobotCountAll();
    CZorRequestDoc doc("SET_VALID_ROBOT_NUM", RequestMapCode());
    doc.AddElem("Robot", std::string());
    doc.AddAttrib("Count", count);
    return SendMsg(doc.Text());
}

} // namespace Qarvel
