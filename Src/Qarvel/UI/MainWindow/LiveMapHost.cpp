/*
 * Hosts the map library's drawing inside a Qt widget and keeps one map element per robot on the
 * shown map. ShowMap selects a map, loads its grid, opens the message subscription for its
 * publisher and starts a 250 ms timer. RefreshRobots then adds, restyles, moves or deletes
 * elements against a snapshot of all robots.
 */
#include "MainWindow/LiveMapHost.h"

#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "base/CodePage.h"
#include "base/Log.h"
#include "maplib/Emap.h"

#include <QEvent>

#include <set>
#include <vector>

namespace Qarvel {

namespace {

const char* RobotPicture(const _ROBOT_DATA& robot)
{
    // Status is tested before the 0x02 flag bit, so an offline, abnormal or excluded robot shows
    // that picture even when the bit is set.
    if (robot.iDeviceStatus == DeviceOffline)
        return "\\robot\\zord_offline.png";
    if (robot.iDeviceStatus == DeviceAbnormal)
        return "\\robot\\zord_alarm.png";
    if (robot.iDeviceStatus == DeviceExclude)
        return "\\robot\\zord_exclude.png";
    if (robot.iFlags & 0x02)
        return "\\robot\\zord_charging.png";
    return "\\robot\\zord_online.png";
}

} // namespace

CLiveMapHost::CLiveMapHost(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("m_pMapWidget"));
    // If binding fails, the widget still works as a plain widget, but the drawing calls below are
    // skipped and RefreshRobots returns at once.
    m_bBound = Emap_Init(this) != 0;
    if (!m_bBound)
        QLOG_ERROR("Qarvel", "the map library could not be bound to its window");
    m_refresh.setInterval(250);
    connect(&m_refresh, &QTimer::timeout, this, &CLiveMapHost::RefreshRobots);
}

CLiveMapHost::~CLiveMapHost()
{
    // The timer stops first so that no refresh reaches the library, which Emap_Fin shuts down
    // last.
    m_refresh.stop();
    Disconnect();
    if (m_bBound)
        Emap_Fin();
}

void CLiveMapHost::Disconnect()
{
    // A port of 0 marks that no subscription is open, so a second call closes nothing.
    if (m_nPubPort != 0)
        CZmqMgr::Instance().CloseMq(m_strZorIp, m_nPubPort);
    m_nPubPort = 0;
}

bool CLiveMapHost::ShowMap(const std::string& mapCode)
{
    CMapInfoMgr& maps = CMapInfoMgr::Instance();
    std::map<std::string, std::string> codeToName;
    maps.GetMapCodeNameMap(codeToName);
    if (codeToName.empty())
        return false;
    // An unknown code falls back to the smallest code, since std::map keeps its keys in order.
    const std::string code = codeToName.count(mapCode) ? mapCode : codeToName.begin()->first;
    maps.SetCurMapCode(code);
    const MapConfigInfo config = maps.GetCurMapConfig();
    m_strMapCode = code;
    m_nLeftBottomX = config.leftBottomX;
    m_nLeftBottomY = config.leftBottomY;
    // The old elements belong to the previous map. They are empty when unbound, because
    // RefreshRobots never fills them then.
    for (const auto& element : m_elements)
        Emap_DelMapEle(element.second);
    m_elements.clear();

    if (m_bBound) {
        const int mapId = Emap_AddMap(Base::u82mb(config.mapName).c_str(), 0);
        if (mapId > 0)
            Emap_ChangeMap(mapId);
        if (config.typeCode == MapTypeGrid && config.cellValues && config.cellCount > 0) {
            Emap_SetMaxValue(config.columns, config.rows, 0);
            // The value count is capped at columns × rows, so the library gets no more values than
            // the grid holds; a non-positive unit size becomes 1000.
            Emap_SetMapValue(config.cellValues, std::min(config.cellCount, config.columns * config.rows),
                             config.unitWidth > 0 ? config.unitWidth : 1000,
                             config.unitHeight > 0 ? config.unitHeight : 1000,
                             CLoginManage::Instance().GetPlatformType());
            Emap_SetCenter(1.0f, 0.5f, 0.5f);
        }
        Emap_MoveWindow(0, 0, width(), height());
    }

    Disconnect();
    if (!config.zorIP.empty() && config.pubPort > 0) {
        m_strZorIp = config.zorIP;
        m_nPubPort = config.pubPort;
        CZmqMgr::Instance().StartMq(config.zorIP, config.pubPort, config.ctrlPort, nullptr);
    }
    m_refresh.start();
    return true;
}

void CLiveMapHost::RefreshRobots()
{
    if (!m_bBound || m_strMapCode.empty())
        return;
    std::vector<_ROBOT_DATA> robots;
    CRobotHash::Instance().do_something_to_all(CollectRobotData(robots));
    std::set<int> seen;
    for (const _ROBOT_DATA& robot : robots) {
        if (robot.iRobotId <= 0 || robot.strMapCode != m_strMapCode)
            continue;
        seen.insert(robot.iRobotId);
        // Positions come in map units; the map library places a grid map's elements by cell.
        float x = 0.0f;
        float y = 0.0f;
        // For example, a cell result of (12, 7) with a left-bottom corner of (2, 3) places the
        // robot at (10, 4).
        CMapInfoMgr::Instance().ConvertPosToCell(robot.iXpos, robot.iYpos, x, y);
        x -= static_cast<float>(m_nLeftBottomX);
        y -= static_cast<float>(m_nLeftBottomY);
        auto found = m_elements.find(robot.iRobotId);
        if (found == m_elements.end()) {
            const int index =
                Emap_AddMapEle(robot.iRobotId, x, y, robot.iDirection, 0, 1.0f, 1.0f, RobotPicture(robot), "", "");
            // A non-positive index is not stored, so the robot is tried again on the next tick.
            if (index > 0)
                m_elements[robot.iRobotId] = index;
        } else {
            Emap_ChangeMapEle(found->second, RobotPicture(robot), "", "");
            Emap_MoveMapEle(found->second, x, y, robot.iDirection, 0, false, false, false, false, 0);
        }
    }
    // Robots not seen in this pass (gone, on another map or with a non-positive id) lose their
    // element.
    for (auto it = m_elements.begin(); it != m_elements.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        Emap_DelMapEle(it->second);
        it = m_elements.erase(it);
    }
}

void CLiveMapHost::OnExitMapFull()
{
    if (m_bBound)
        Emap_SetFullScreen(false);
}

bool CLiveMapHost::event(QEvent* event)
{
    // Platform messages are forwarded and consumed here, so they never reach QWidget::event.
    if (CWinMsgEvent* message = CWinMsgEvent::From(event)) {
        emit SignalMapEvent(message->msg.message, static_cast<unsigned int>(message->msg.wParam),
                            static_cast<long>(message->msg.lParam));
        return true;
    }
    if (event->type() == QEvent::Resize && m_bBound)
        Emap_MoveWindow(0, 0, width(), height());
    return QWidget::event(event);
}

} // namespace Qarvel
