// The robot control server's messages, as the dispatcher routes them: most go to the
// current adapter, three replies are read and dropped.
#include "ElementManage/ElementManage.h"

#include "base/Log.h"
#include "base/MarkupSTL.h"
#include "krt/krt.h"
#include "mq/MsgDispatcher.h"
#include "zor/ZorFactory.h"
#include "zor/ZorObject.h"

namespace Qarvel {

namespace {

// Reads Message/Type and <group>/Status; the values change nothing.
void ReadReplyStatus(const char* text, const char* group)
{
    Base::CMarkupSTL xml;
    // Returns at the first missing step: no text, text that does not parse, or no Message root.
    if (!text || !xml.SetDoc(text) || !xml.FindElem("Message"))
        return;
    xml.IntoElem();
    if (!xml.FindElem("Type"))
        return;
    // The group element is looked up among Message's children, then Status inside it. The
    // converted value is discarded.
    if (!xml.FindElem(group))
        return;
    xml.IntoElem();
    if (!xml.FindElem("Status"))
        return;
    (void)KRT_Atoi32(xml.GetData().c_str());
}

} // namespace

// Thirteen routes in all: the status route through the quick handler plus the twelve in the table.
// Each lambda ignores the dispatcher's extra pointer.
void CElementManage::RegisterMsgHandlers(CMsgDispatcher& dispatcher)
{
    using Handler = void (CElementManage::*)(const char*, int);
    // The status, by far the most frequent message, is read from the dispatcher's reading.
    dispatcher.SetQuickDocHandler(EMsgRoute::RobotStatus,
                                  [this](const CReceivedMsg& msg, void*) { ProcRobotStatusMsg(msg); });
    // Each entry pairs a route with the member function that takes its raw text and length.
    const std::pair<EMsgRoute, Handler> routes[] = {
        {EMsgRoute::RobotPath, &CElementManage::ProcRobotPath},
        {EMsgRoute::ZorTask, &CElementManage::ProcZorTask},
        {EMsgRoute::RobotOffLine, &CElementManage::ProcRobotOffLine},
        {EMsgRoute::DynamicBlockPathRsp, &CElementManage::ProcDynamicBlockPathRsp},
        {EMsgRoute::RobotValidNum, &CElementManage::ProcRobotValidNum},
        {EMsgRoute::BlockCell, &CElementManage::ProBlockCell},
        {EMsgRoute::StopCharge, &CElementManage::ProcStopCharge},
        {EMsgRoute::RobotRemoveRsp, &CElementManage::ProcRobotRemoveRsp},
        {EMsgRoute::ChargeInfo, &CElementManage::ProcChargeInfo},
        {EMsgRoute::TakeOfflineRsp, &CElementManage::ProcTakeOfflineRsp},
        {EMsgRoute::SlamLaserInfo, &CElementManage::ProcSlamLaserInfo},
        {EMsgRoute::TrpBlockCell, &CElementManage::ProcTrpBlockCell},
    };
    for (const auto& route : routes) {
        const Handler handler = route.second;
        // The lambda captures this and the member pointer by value, so this object must outlive
        // the dispatcher's use of the handler.
        dispatcher.SetHandler(route.first, [this, handler](const char* text, int length, void*) {
            (this->*handler)(text, length);
        });
    }
}

// Each forwarding handler holds the adapter for its whole call, so a server-mode switch
// on the GUI thread cannot delete it underneath.

void CElementManage::ProcRobotStatus(const char* text, int length)
{
    // Does nothing when no adapter exists, as in every forwarding handler below.
    if (auto zor = GetZorObject())
        zor->ProcRobotStatus(text, length);
}

void CElementManage::ProcRobotStatusMsg(const CReceivedMsg& msg)
{
    if (auto zor = GetZorObject())
        zor->ProcRobotStatusMsg(msg);
}

void CElementManage::ProcRobotPath(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcRobotPath(text, length);
}

void CElementManage::ProcZorTask(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcZorTask(text, length);
}

void CElementManage::ProcRobotOffLine(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcRobotOffLine(text, length);
}

void CElementManage::ProcDynamicBlockPathRsp(const char* text, int)
{
    // Only the reply's Result/Status is read, and length goes unused.
    ReadReplyStatus(text, "Result");
}

void CElementManage::ProcRobotValidNum(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcRobotValidNum(text, length);
}

void CElementManage::ProBlockCell(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProBlockCell(text, length);
}

void CElementManage::ProcStopCharge(const char* text, int)
{
    // A null text is logged as an error and dropped. Otherwise the whole text is logged before its
    // Task/Status is read.
    if (!text) {
        QLOG_ERROR("Qarvel", "ProcStopCharge chMsg is null!");
        return;
    }
    QLOG_INFO("Qarvel", "%s", text);
    ReadReplyStatus(text, "Task");
}

void CElementManage::ProcRobotRemoveRsp(const char* text, int)
{
    // Content/Status is read and nothing changes.
    ReadReplyStatus(text, "Content");
}

void CElementManage::ProcChargeInfo(const char* text, int)
{
    // Null text or no adapter ends the call before the pile lock is taken.
    if (!text)
        return;
    auto zor = GetZorObject();
    if (!zor)
        return;
    // The adapter is handed the stored pile map itself and writes it under m_pileMutex, the lock
    // every pile reader and UpdateChargePile take.
    KRT_Guard guard(m_pileMutex);
    zor->ProcChargeInfo(std::string(text), &m_mapChargePiles);
}

void CElementManage::ProcTakeOfflineRsp(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcTakeOfflineRsp(text, length);
}

void CElementManage::ProcSlamLaserInfo(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcSlamLaserInfo(text, length);
}

void CElementManage::ProcTrpBlockCell(const char* text, int length)
{
    if (auto zor = GetZorObject())
        zor->ProcTrpBlockCell(text, length);
}

} // namespace Qarvel
