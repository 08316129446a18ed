/*
 * Keeps the current map's in-repair and removed robot lists and sends the operator's maintenance
 * requests to the web service. Each list is a table keyed by robot id, guarded by m_lock, and the
 * in-repair list is mirrored into the robot store as maintenance status. The single-shot timer and
 * OnChangeMap emit the two query signals to the call object, whose answers come back through the
 * OnReturn slots. The Find functions instead query on the caller's thread. Both paths rebuild the
 * tables by robot id and replace the lists under the lock, the in-repair one through
 * ReplaceInRepair.
 */
#include "MaintainControl/MaintainControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/CodePage.h"
#include "base/Log.h"
#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebServerCall.h"
#include "webservice/WebServer.h"
#include "webservice/WsLog.h"

#include <QMetaType>

namespace Qarvel {

namespace {

// The web-service result that stands for a failed request. ErrorTextOf answers it with the
// translated network message instead of the service's own text.
constexpr int kNetworkFailure = -1000;

// A robot leaving repair is online again only when it still shows maintenance: a state
// written since (offline, abnormal, excluded) stays.
struct LeaveRepair
{
    int operator()(robot_unit& unit) const
    {
        if (unit.robot->stData.iDeviceStatus == DeviceMaintain)
            unit.robot->stData.iDeviceStatus = DeviceOnline;
        return 0;
    }
};

// Shared by AddAgvInRepair and ReplaceInRepair, so a robot entering the list is marked in the
// store the same way on both paths.
void EnterRepair(int robotId)
{
    CRobotHash::Instance().do_something_to_one(robotId, WriteDeviceStatus(DeviceMaintain));
}

} // namespace

// The names registered here are the spellings the queued string-based connections use. Both
// spellings of the map type are registered so the call object's answers can be copied across
// threads whichever one its signal declares.
CMaintainControl::CMaintainControl() : m_refreshTimer(this)
{
    qRegisterMetaType<FINDAGVREPAIRE>("FINDAGVREPAIRE");
    qRegisterMetaType<FindAgvRepaireMap>("map<int, FINDAGVREPAIRE>");
    qRegisterMetaType<FindAgvRepaireMap>("std::map<int,FINDAGVREPAIRE>");
    qRegisterMetaType<std::string>("std::string");

    CWebServerCall* call = CWebServerCall::Instance();
    connect(call, &CWebServerCall::SignalReturnFindAgvInRepair, this, &CMaintainControl::OnReturnFindAgvInRepair);
    connect(call, &CWebServerCall::SignalReturnFindRemoveAgv, this, &CMaintainControl::OnReturnFindRemoveAgv);
    // Requests leave only as signals. When the call object lives on another thread, its slots run
    // there and the caller is not blocked.
    connect(this, SIGNAL(SignalFindAgvInRepairing(QString)), call, SLOT(OnFindAgvInRepairing(QString)));
    connect(this, SIGNAL(SignalFindRemoveAgv(QString)), call, SLOT(OnFindRemoveAgv(QString)));

    m_refreshTimer.setObjectName(QStringLiteral("MaintainRefreshTimer"));
    // Single-shot and re-armed at the end of OnTimer, so a slow tick never stacks another. The
    // first refresh comes kRefreshMs (120 s) after construction.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CMaintainControl::OnTimer);
    m_refreshTimer.start(kRefreshMs);
}

CMaintainControl::~CMaintainControl() = default;

bool CMaintainControl::AttachSignalRelay(QObject* relay)
{
    // A null relay answers false. With Qt::UniqueConnection, attaching the same relay a second
    // time gives an invalid connection, which converts to false.
    if (!relay)
        return false;
    // A repeated start-up load attaches again: one connection all the same.
    return connect(relay, SIGNAL(SignalCurrentSelected(std::string)), this, SLOT(OnChangeMap(std::string)),
                   Qt::UniqueConnection);
}

// Apart from the network failure, the service's message is passed through from the local code
// page. It may be empty.
QString CMaintainControl::ErrorTextOf(int result, const std::string& message) const
{
    if (result == kNetworkFailure)
        return tr("Network Request failed");
    return Base::LocalToQString(message);
}

// errorText is set only for a network failure or a non-empty message. For example, result 3 with
// an empty message leaves errorText as the caller passed it, and that text is what gets logged.
// Result 0 with a message sets errorText but logs nothing.
int CMaintainControl::CreateReOrder(const FINDAGVREPAIRE& record, QString& errorText)
{
    _CREATE_RE_ORDER_DEF order;
    order.iRobotId = record.iRobotId;
    order.strDescription = record.strDescription;
    order.strDevice = record.strDevice;
    std::string message;
    const int result = WS_CreateReOrder(order, message);
    if (result == kNetworkFailure || !message.empty())
        errorText = ErrorTextOf(result, message);
    if (result != 0)
        QLOG_WS_FAILURE(result, "Qarvel", "Create Reorder Device fail:%s.", Base::QStringToLocal(errorText).c_str());
    return result;
}

int CMaintainControl::UpdateDeviceState(const FINDAGVREPAIRE& record, QString& errorText)
{
    std::string message;
    const int result = WS_UpdateDeviceState(record, message);
    if (result == kNetworkFailure || !message.empty())
        errorText = ErrorTextOf(result, message);
    if (result != 0)
        QLOG_WS_FAILURE(result, "Qarvel", "Update Device State Fail:%s.", Base::QStringToLocal(errorText).c_str());
    return result;
}

// Copies the log entry field by field into the web-service record. The caller's struct is not sent
// as it stands.
int CMaintainControl::InsertClientOperLog(const _stClientOperLogInfo_def& entry, QString& errorText)
{
    _CLIENT_OPER_LOG_DEF web;
    web.strHostIp = entry.strHostIp;
    web.strUserName = entry.strUserName;
    web.strOperCode = entry.strOperCode;
    web.strObject = entry.strObject;
    web.strText5 = entry.strText5;
    web.strText6 = entry.strText6;
    std::string message;
    const int result = WS_InsertClientOperLog(web, message);
    if (result == kNetworkFailure || !message.empty())
        errorText = ErrorTextOf(result, message);
    if (result != 0)
        QLOG_WS_FAILURE(result, "Qarvel", "Insert Client OperLog Fail:%s.", Base::QStringToLocal(errorText).c_str());
    return result;
}

// The record is stored and the robot marked as in maintenance while m_lock is held, so a
// concurrent list replacement cannot fall between the two.
void CMaintainControl::AddAgvInRepair(int robotId, const FINDAGVREPAIRE& record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_mapInRepair[robotId] = record;
    EnterRepair(robotId);
}

// Unlike AddAgvInRepair, the robot store's device status is left as it is.
void CMaintainControl::AddRemoveAgv(int robotId, const FINDAGVREPAIRE& record)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_mapRemoved[robotId] = record;
}

void CMaintainControl::DelRemoveAgv(int robotId)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_mapRemoved.erase(robotId);
}

bool CMaintainControl::GetAgvInRepair(int robotId, FINDAGVREPAIRE& record) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_mapInRepair.find(robotId);
    if (it == m_mapInRepair.end())
        return false;
    record = it->second;
    return true;
}

bool CMaintainControl::GetRemoveAgv(int robotId, FINDAGVREPAIRE& record) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_mapRemoved.find(robotId);
    if (it == m_mapRemoved.end())
        return false;
    record = it->second;
    return true;
}

// Runs both blocking queries one after the other on the calling thread. It answers true whatever
// they return; the tables filled here are dropped and only the members keep the lists.
bool CMaintainControl::RefreshMaintainInfo()
{
    RobotTable robots;
    FindAgvInRepairing(robots);
    RobotTable removed;
    FindRemoveAgv(removed);
    return true;
}

// The caller holds m_lock. For example, with old list {3, 7} and new {7, 9}: robot 3 leaves repair
// (only if it still shows maintenance), 7 and 9 are written as maintenance, and the list becomes
// {7, 9}.
void CMaintainControl::ReplaceInRepair(const RobotTable& robots)
{
    // Robots that stay in repair are not taken out and put back: every view would see
    // them flicker to online for a moment.
    for (const auto& old : m_mapInRepair) {
        if (robots.find(old.first) == robots.end())
            CRobotHash::Instance().do_something_to_one(old.first, LeaveRepair());
    }
    for (const auto& entry : robots)
        EnterRepair(entry.first);
    m_mapInRepair = robots;
}

int CMaintainControl::FindAgvInRepairing(RobotTable& robots)
{
    // Rows are re-keyed by their own iRobotId rather than the service's key. Of two rows with one
    // robot id, the later one in the service's key order wins.
    robots.clear();
    std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    RobotTable listed;
    const int result = WS_FindAgvInRepairing(&mapCode, listed);
    for (const auto& entry : listed)
        robots[entry.second.iRobotId] = entry.second;
    // The lock is taken only after the web call, so it is never held across the network request.
    // The list is replaced with the rows that came back whatever the result.
    std::lock_guard<std::mutex> lock(m_lock);
    ReplaceInRepair(robots);
    return result;
}

int CMaintainControl::FindRemoveAgv(RobotTable& robots)
{
    // Same steps as FindAgvInRepairing, but the removed list does not touch the robot store.
    robots.clear();
    std::string mapCode = CMapInfoMgr::Instance().GetCurMapCode();
    RobotTable listed;
    const int result = WS_FindRemoveAgv(&mapCode, listed);
    for (const auto& entry : listed)
        robots[entry.second.iRobotId] = entry.second;
    std::lock_guard<std::mutex> lock(m_lock);
    m_mapRemoved = robots;
    return result;
}

// The queued answer from the call thread, re-keyed by robot id like the synchronous path, and then
// the same replacement.
void CMaintainControl::OnReturnFindAgvInRepair(std::map<int, FINDAGVREPAIRE> mpFindAgvInRepaire)
{
    RobotTable robots;
    for (const auto& entry : mpFindAgvInRepaire)
        robots[entry.second.iRobotId] = entry.second;
    std::lock_guard<std::mutex> lock(m_lock);
    ReplaceInRepair(robots);
}

void CMaintainControl::OnReturnFindRemoveAgv(std::map<int, FINDAGVREPAIRE> mpFindRemoveAgv)
{
    // The call thread's answer is the list: asking again here would stall the GUI thread.
    RobotTable robots;
    for (const auto& entry : mpFindRemoveAgv)
        robots[entry.second.iRobotId] = entry.second;
    std::lock_guard<std::mutex> lock(m_lock);
    m_mapRemoved = robots;
}

void CMaintainControl::OnTimer()
{
    // The saved setup is read again on each tick, so a tab change takes effect at the next refresh
    // without any notification.
    ParamSetupInfo info;
    CXmlParamOperate::Instance().GetParamSetup(info);
    if (info.curMap.iTab == kDashboardTab) {
        const QString mapCode = Base::LocalToQString(CMapInfoMgr::Instance().GetCurMapCode());
        emit SignalFindAgvInRepairing(mapCode);
        emit SignalFindRemoveAgv(mapCode);
    }
    // Armed again whatever the tab: the refresh resumes when the dashboard is shown again.
    m_refreshTimer.start(kRefreshMs);
}

void CMaintainControl::OnChangeMap(std::string strMapCode)
{
    // The new map's lists are asked on the call thread; the answers replace the lists.
    const QString mapCode = Base::LocalToQString(strMapCode);
    emit SignalFindAgvInRepairing(mapCode);
    emit SignalFindRemoveAgv(mapCode);
}

} // namespace Qarvel
