/*
 * Moves a recorded map and its robots into the map library through CPlayerMapCalls. PrepareMap
 * builds the prepared map data, either from a topology document or from the map's marked grid
 * cells. InitMap then sends the map's size, cell values, directions, the prepared data and the QR
 * codes. InitMapElements marks shelves, spaces, holes and points in slices: m_iMarkStep and
 * m_markAt keep its place between calls, and -1 means it has finished or been abandoned. A refresh
 * works the same way. BeginRefresh takes the robot ids from CRobotHash, RefreshSome draws them 64
 * at a time, and EndRefresh draws the selected robot's paths and returns its record. DrawRobot
 * adds, moves or deletes a robot's map element and stores the element id back in the store.
 * m_mapRobotPod keeps each robot's last pod, so a shelf that is picked up or set down moves on the
 * map too.
 */
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "base/StringUtil.h"
#include "toolkit/Core/TextCodec.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace Tovrel {

CPlayerMapCalls& CPlayerMapCalls::Library()
{
    // One set of library calls per process, made on first use.
    static CPlayerMapCalls library;
    return library;
}

CPlayerMapRobots::CPlayerMapRobots(CRcdMapInfo& map, CDbModule& reader, CPlayerMapCalls& calls)
    : m_map(map), m_reader(reader), m_calls(calls)
{
}

void CPlayerMapRobots::PrepareMap(CRcdMapInfo& map, Base::CMarkupSTL* document)
{
    // Cleared first, so data prepared for an earlier map is never handed to the next one.
    m_prepared.reset();
    if (document) {
        m_calls.PrepareTPMap(document, &m_prepared);
        return;
    }
    map.HandOverMarkedCells([this, &map](std::vector<MapCrossPoint>& crosses, std::vector<MapCrossPoint>& pointInfo) {
        // The column count is at least 1: a map with iCols 0 is prepared as one column.
        m_calls.PrepareGridCells(std::max(map.iCols, 1), &crosses, &pointInfo, &m_prepared);
    });
}

void CPlayerMapRobots::InitMap()
{
    m_iSysType = m_map.iSysType;
    m_iMapType = m_map.iTypeCode;
    // The previous map's robot elements are deleted before the new map is added.
    RemoveAllRobots();
    const int handle = m_calls.AddMap(m_map.strMapName.c_str(), 0);
    // The map keeps its old handle unless AddMap returns a positive one.
    if (handle > 0)
        m_map.SetMapHandle(handle);
    m_calls.SetMapMode(0);
    // A map the store dropped after the library read it is not shown either.
    const bool prepared = m_prepared && m_map.GetContentRefusal() == CRcdMapInfo::ContentRefusal::None;
    std::string xml;
    // Type 1 is a grid map and type 2 a topology map. Any other type gets only AddMap and the mode
    // call.
    if (m_map.iTypeCode == 1) {
        m_calls.SetMaxValue(m_map.iCols, m_map.iRows, 0);
        m_calls.SetMapValue(m_map.piCellValue.data(), m_map.iCellCount, m_map.iUnitWidth, m_map.iUnitHeight,
                            m_iSysType);
        m_calls.SetMapNegPos(m_map.iLeftBottomX, m_map.iLeftBottomY);
        m_calls.SetMapDir(m_map.piCellDir.data(), m_map.iCellCount);
        // The crossings and point information, read on the load's thread.
        if (prepared)
            m_calls.SetPreparedMap(m_prepared, m_map.iUnitWidth, m_map.iUnitHeight);
        m_map.BuildQrCodesXml(&xml);
        m_calls.SetAllQRCodes(xml.c_str());
    } else if (m_map.iTypeCode == 2) {
        // The topology, read on the load's thread.
        if (prepared)
            m_calls.SetPreparedMap(m_prepared, m_map.iUnitWidth, m_map.iUnitHeight);
        m_calls.ShowMapDir(false);
        m_map.BuildQrCodesXml(&xml);
        m_calls.SetAllQRCodes(xml.c_str());
    }
    // The prepared data has been sent and is released. Step 0 and index 0 set InitMapElements to
    // start from its first step.
    m_prepared.reset();
    m_iMarkStep = 0;
    m_markAt = 0;
}

bool CPlayerMapRobots::InitMapElements(const std::function<bool()>& sliceOver)
{
    // -1 means marking finished or was abandoned, so the call reports done at once.
    if (m_iMarkStep < 0)
        return true;
    using Cell = CRcdMapInfo::ElementCell;
    const CRcdMapInfo::ElementCells& cells = m_map.PreparedCells();
    const std::vector<_ELEMENT_DATA>& shelves = m_map.Shelves();
    const std::vector<_ELEMENT_DATA>& points = m_map.MapPoints();
    // System type 5 turns on the alias step and the second set of shelf pictures.
    const bool zord = m_iSysType == 5;
    // The steps in their order: the type list, then per list its marks (the lists being
    // the store's own, as the load left them, and the cells the load found for them).
    struct Step
    {
        const std::vector<Cell>* cells;
        std::function<void(const Cell&)> mark;
    };
    // Step 0 has no cells and runs once. Steps with a null cell list are skipped, so the alias
    // step runs only for system type 5.
    const Step steps[] = {
        {nullptr, [this](const Cell&) { m_calls.SetDisplayBizEleTyp(m_map.GetDisplayBizEleTyp().c_str()); }},
        {zord ? &cells.shelves : nullptr,
         [this, &shelves](const Cell& cell) {
             // cell.position indexes the store's shelf list, so that list must still be in the
             // order the load left it.
             const _ELEMENT_DATA& shelf = shelves[cell.position];
             if (!shelf.strAlias.empty())
                 m_calls.SetMapPosContent(cell.cell, shelf.strAlias.c_str());
         }},
        {&cells.shelves,
         [this, &shelves, zord](const Cell& cell) {
             const _ELEMENT_DATA& shelf = shelves[cell.position];
             if (!zord) {
                 // Outside system type 5, a shelf cell is marked as type 4 with no picture.
                 m_calls.SetMapPosType(cell.cell, 4, "", shelf.strPodCode.c_str(), 1);
             } else if (shelf.strCarNum.empty()) {
                 m_calls.SetMapPosType(cell.cell, 0, "\\robot\\zord_shelf.png", shelf.strPodCode.c_str(), 1);
             } else {
                 // For example, pod code "P1" on car "C2" is labelled "P1(C2)".
                 const std::string text = shelf.strPodCode + "(" + shelf.strCarNum + ")";
                 m_calls.SetMapPosType(cell.cell, 0, "\\robot\\zord_car.png", text.c_str(), 1);
             }
         }},
        {&cells.spaces, [this](const Cell& cell) { m_calls.SetMapPosValue(cell.cell, 40); }},
        {&cells.holes, [this](const Cell& cell) { m_calls.SetMapPosValue(cell.cell, 1); }},
        {&cells.mapPoints,
         [this, &points](const Cell& cell) { m_calls.SetMapPosContent(cell.cell, points[cell.position].strName.c_str()); }},
    };
    constexpr int kSteps = static_cast<int>(sizeof steps / sizeof steps[0]);
    std::size_t made = 0;
    // The loop resumes at the step and index where the previous call stopped.
    while (m_iMarkStep < kSteps) {
        const Step& step = steps[m_iMarkStep];
        if (m_iMarkStep == 0) {
            step.mark(Cell());
        } else if (step.cells) {
            for (; m_markAt < step.cells->size(); ++m_markAt) {
                // Every 64th mark of this call asks sliceOver. If it answers true, the call
                // returns false with m_markAt still on the unmarked cell, so the next call starts
                // with that cell. An empty function is never asked.
                if (sliceOver && ++made % 64 == 0 && sliceOver())
                    return false;
                step.mark((*step.cells)[m_markAt]);
            }
        }
        // A finished step moves to the next one, starting from its first cell.
        ++m_iMarkStep;
        m_markAt = 0;
    }
    // Set once every step is done, so later calls return true without marking again.
    m_iMarkStep = -1;
    // Handed over: the cells go.
    m_map.DropElementCells();
    const QByteArray server = QByteArray("ZOR：") + QByteArray::fromStdString(m_map.strServerIp);
    // Rows, then columns: 20 rows and 30 columns give "20*30".
    const QByteArray size = QarvelGUIToolKit::ConvertFromUnicode(QStringLiteral("%1*%2").arg(m_map.iRows).arg(m_map.iCols));
    const QByteArray unit =
        QarvelGUIToolKit::ConvertFromUnicode(QStringLiteral("%1*%2").arg(m_map.iUnitWidth).arg(m_map.iUnitHeight));
    m_calls.SetToolBarMapMsg(m_map.strMapName.c_str(), server.constData(), size.constData(), unit.constData());
    return true;
}

void CPlayerMapRobots::AbandonMapElements()
{
    // Same end state as a finished run: later InitMapElements calls return true, and the cells are
    // released.
    m_iMarkStep = -1;
    m_map.DropElementCells();
}

void CPlayerMapRobots::BeginRefresh()
{
    // The ids are a snapshot. A robot added after this call is not drawn by this refresh.
    m_refreshIds.clear();
    m_refreshAt = 0;
    CRobotHash::Instance().do_something_to_all([this](robot_unit& unit) { get_all_robot_id(unit, m_refreshIds); });
    m_bRefreshing = true;
}

bool CPlayerMapRobots::RefreshSome(const std::function<bool()>& sliceOver)
{
    // With no refresh under way there is nothing to draw, and the call reports done.
    if (!m_bRefreshing)
        return true;
    CRobotHash& store = CRobotHash::Instance();
    const CElementControl& texts = CElementControl::Instance();
    for (std::size_t drawn = 0; m_refreshAt < m_refreshIds.size(); ++m_refreshAt) {
        // Sliced like the marking: every 64th robot asks sliceOver, and m_refreshAt stays on the
        // robot not yet drawn.
        if (sliceOver && ++drawn % 64 == 0 && sliceOver())
            return false;
        _ROBOT_DATA record;
        // A robot that left the store since the refresh began is not drawn.
        if (store.do_something_if_exist(m_refreshIds[m_refreshAt], [&record](robot_unit& unit) {
                return get_robot_data(unit, record);
            }) != 0
            || record.iRobotId <= 0)
            continue;
        // The store record is converted to a RobotInfo by CElementControl before drawing.
        DrawRobot(texts.ConvertRobotInfo(record));
    }
    return true;
}

std::optional<ROBOT_DATA> CPlayerMapRobots::EndRefresh(bool showBlocked)
{
    m_bRefreshing = false;
    // Swapping with an empty vector also frees the list's memory.
    std::vector<int>().swap(m_refreshIds);
    m_refreshAt = 0;
    // Nothing selected: no path to read, and no record to ask the store for.
    if (m_iSelRobotId <= 0)
        return std::nullopt;
    CRobotHash& store = CRobotHash::Instance();
    if (showBlocked) {
        _ROBOT_PATH blocked;
        store.do_something_if_exist(m_iSelRobotId, [&blocked](robot_unit& unit) { return get_robot_block_path(unit, blocked); });
        // The old mark of kind 0 is cleared before the selected robot's blocked path is drawn as
        // the new one.
        m_calls.ClearMapBlckCoor(0);
        m_calls.SetMapBlock(m_iSelEleId, blocked.aiPointX, blocked.aiPointY, blocked.StoredPoints(), 0);
    }
    _ROBOT_PATH path;
    store.do_something_if_exist(m_iSelRobotId, [&path](robot_unit& unit) { return get_robot_path(unit, path); });
    // The selected robot's path is drawn as its element's track, even when the store returns no
    // path.
    m_calls.SetMapEleTrack(m_iSelEleId, path.aiPointX, path.aiPointY, path.StoredPoints(), true);
    ROBOT_DATA record;
    // A record comes back only when the robot is still in the store and the record's id matches
    // the selection.
    if (store.do_something_if_exist(m_iSelRobotId, [&record](robot_unit& unit) { return get_robot_data(unit, record); }) != 0
        || record.iRobotId != m_iSelRobotId)
        return std::nullopt;
    return record;
}

std::optional<ROBOT_DATA> CPlayerMapRobots::Refresh(bool showBlocked)
{
    // Everything in one call: with an empty slice function, RefreshSome never stops early.
    BeginRefresh();
    RefreshSome({});
    return EndRefresh(showBlocked);
}

int CPlayerMapRobots::ElementOf(int robotId)
{
    int element = -1;
    if (robotId <= 0)
        return -1;
    // If the robot is not in the store the callback does not run, and -1 is returned.
    CRobotHash::Instance().do_something_if_exist(robotId, [&element](robot_unit& unit) { return get_map_ele_id(unit, element); });
    return element;
}

void CPlayerMapRobots::DrawRobot(const RobotInfo& info)
{
    CRobotHash& store = CRobotHash::Instance();
    float x = 0.0f;
    float y = 0.0f;
    // On grid maps the position is divided by the cell size: iPosX 2500 with a unit of 1000 gives
    // 2.5. A unit of 0 gives 0. Other maps divide by 1000.
    if (m_iMapType == 1) {
        x = m_map.iUnitWidth ? static_cast<float>(info.iPosX) / static_cast<float>(m_map.iUnitWidth) : 0.0f;
        y = m_map.iUnitHeight ? static_cast<float>(info.iPosY) / static_cast<float>(m_map.iUnitHeight) : 0.0f;
    } else {
        x = static_cast<float>(info.iPosX) / 1000.0f;
        y = static_cast<float>(info.iPosY) / 1000.0f;
    }
    int handle = ElementOf(info.iRobotId);
    // A negative online value takes the robot off the map, but only if it has an element. -2 also
    // deletes the robot from the store.
    if (info.iOnline < 0) {
        if (handle >= 1) {
            m_calls.ClearMapBlckCoor(2);
            m_calls.ClearMapBlckCoor(0);
            m_calls.ClearMapBlckCoor(1);
            m_calls.DelMapEle(handle);
            const int none = -1;
            // With its element id back at -1, the robot gets a new element the next time it is
            // drawn online.
            store.do_something_if_exist(info.iRobotId, [&none](robot_unit& unit) { return set_map_ele_id(unit, none); });
            m_shownBoxes.erase(info.iRobotId);
            if (info.iOnline == -2)
                store.DelRobot(info.iRobotId);
            m_calls.SetMapEleTrack(handle, nullptr, nullptr, 0, false);
        }
        return;
    }
    const bool zord = m_iSysType == 5;
    if (handle != -1) {
        ShowBoxes(info.iRobotId, handle);
        // A robot counts as carrying when its pod code is not empty.
        const bool carried = !info.strPodCode.empty();
        m_calls.MoveMapEle(handle, x, y, info.iDirection, info.iPodDirection, carried, false, true, false, 0);
        if (info.iOnline == 0) {
            m_calls.ChangeMapEle(handle, zord ? "\\robot\\zord_offline.png" : "\\robot\\offline.png", "", "");
        } else if (zord) {
            m_calls.ChangeMapEle(handle, "\\robot\\zord_online.png", "", "");
            m_calls.ChangeMapEleByStatus(handle, carried ? "\\robot\\zord_shelf.png" : "", info.iPodDirection,
                                         info.iEleStatus, 0);
        } else if (m_iSysType == 3) {
            m_calls.ChangeMapEle(handle, "\\robot\\online.png", "", "");
            // Action 1 adds bit 2 to the element status. Actions 42 and 43 add a post picture. Any
            // other action leaves the element's status unchanged.
            switch (info.iAction) {
            case 0: m_calls.ChangeMapEleByStatus(handle, "", info.iDirection, info.iEleStatus, 0); break;
            case 1: m_calls.ChangeMapEleByStatus(handle, "", info.iDirection, info.iEleStatus | 2, 0); break;
            case 42: m_calls.ChangeMapEleByStatus(handle, "\\robot\\post.png", info.iDirection, info.iEleStatus, 0); break;
            case 43:
                m_calls.ChangeMapEleByStatus(handle, "\\robot\\unusal_post.png", info.iDirection, info.iEleStatus, 0);
                break;
            default: break;
            }
        } else {
            m_calls.ChangeMapEle(handle, "\\robot\\online.png", "", "");
            m_calls.ChangeMapEleByStatus(handle, carried ? "\\robot\\shelf.png" : "", info.iPodDirection,
                                         info.iEleStatus, 0);
        }
        // Shelf tracking runs for every system type except 3.
        if (m_iSysType != 3)
            TrackShelf(info, x, y, carried);
        return;
    }
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::string size;
    if (m_reader.GetRobotDataText(info.iRobotId, size)) {
        // The stored size text is split at the comma: "1.5,2" gives scaleX 2 and scaleY 1.5. Any
        // other number of parts keeps both scales at 1.
        const QStringList parts = QString::fromStdString(size).split(QLatin1Char(','), Qt::KeepEmptyParts);
        if (parts.size() == 2) {
            scaleX = parts.at(1).toFloat();
            scaleY = parts.at(0).toFloat();
        }
    }
    handle = m_calls.AddMapEle(info.iRobotId, x, y, info.iDirection, info.iPodDirection, scaleX, scaleY,
                               zord ? "\\robot\\zord_online.png" : "\\robot\\online.png", "", "");
    // The pod is recorded before the handle is checked, so TrackShelf has a starting value even
    // when AddMapEle fails.
    m_mapRobotPod[info.iRobotId] = info.strPodCode;
    if (handle == -1)
        return;   // no map window: the next refresh tries again
    // Stored in the store, so ElementOf finds the element at the next refresh.
    store.do_something_if_exist(info.iRobotId, [&handle](robot_unit& unit) { return set_map_ele_id(unit, handle); });
}

void CPlayerMapRobots::ShowBoxes(int robotId, int element)
{
    // A new entry, or an element that has changed, restarts the mark at 0, so the box details are
    // sent to the new element again.
    ShownBoxes& shown = m_shownBoxes[robotId];
    if (shown.element != element)
        shown = ShownBoxes{element, 0};
    // The mark kept for this robot and element goes to the reader along with a callback that
    // passes box details on to the element.
    m_reader.TakeBoxIfChanged(robotId, shown.mark, [this, element](const _BOX_DATA& box) {
        m_calls.SetBoxDetails(element, box.iCount, box.mapBoxId);
    });
}

void CPlayerMapRobots::TrackShelf(const RobotInfo& info, float x, float y, bool carried)
{
    const auto found = m_mapRobotPod.find(info.iRobotId);
    // The first sight of a robot only records its pod. Nothing on the map changes until the pod
    // code changes.
    if (found == m_mapRobotPod.end()) {
        m_mapRobotPod[info.iRobotId] = info.strPodCode;
        return;
    }
    if (found->second == info.strPodCode)
        return;
    int posX = info.iPosX;
    int posY = info.iPosY;
    // On grid maps the cell comes from the rounded cell coordinates; on other maps it comes from
    // the raw position.
    if (m_iMapType == 1) {
        posX = Base::GetLatestInt(x);
        posY = Base::GetLatestInt(y);
    }
    int cell = -1;
    m_map.GetCellIndex(posX, posY, &cell);
    const bool zord = m_iSysType == 5;
    const std::string& code = m_map.GetMapCode();
    // A pod picked up clears the shelf mark at that cell and removes the shelf record. A pod set
    // down marks the cell with the previous pod code and updates the record.
    if (carried) {
        m_calls.SetMapPosType(cell, zord ? 0 : 4, "", "", 0);
        m_map.RemoveShelfAt(code, posX, posY);
    } else {
        if (zord)
            m_calls.SetMapPosType(cell, 0, "\\robot\\zord_shelf.png", found->second.c_str(), 1);
        else
            m_calls.SetMapPosType(cell, 4, "", "", 1);
        m_map.UpdateShelfPod(code, found->second, posX, posY);
    }
    found->second = info.strPodCode;
}

void CPlayerMapRobots::RemoveAllRobots()
{
    // A refresh under way draws no more.
    m_bRefreshing = false;
    std::vector<int>().swap(m_refreshIds);
    m_refreshAt = 0;
    CRobotHash& store = CRobotHash::Instance();
    // Robots are collected during the walk and deleted after it, so the store is not changed while
    // it is being walked.
    std::vector<std::pair<int, int>> robots;   // id, element
    store.do_something_to_all([&robots](robot_unit& unit) {
        const _ROBOT_DATA& data = *unit.robot->m_pData;
        if (data.iRobotId > 0)
            robots.emplace_back(data.iRobotId, data.iMapEleId);
    });
    // Only robots with a positive element id have an element to delete.
    for (const auto& robot : robots)
        if (robot.second > 0)
            m_calls.DelMapEle(robot.second);
    for (const auto& robot : robots)
        store.DelRobot(robot.first);
    m_mapRobotPod.clear();
    m_shownBoxes.clear();
    // Mark kinds 0 and 2 are cleared; kind 1 is left as it is.
    m_calls.ClearMapBlckCoor(0);
    m_calls.ClearMapBlckCoor(2);
}

void CPlayerMapRobots::ClearRobotStatus()
{
    // The selected element is cleared before the robots go, and the blocked-cells record is
    // deleted from the store afterwards.
    m_iSelEleId = -1;
    RemoveAllRobots();
    CRobotHash::Instance().do_something_to_delete(kBlockedCellsRecord);
}

std::optional<ROBOT_DATA> CPlayerMapRobots::SelectRobotElement(int element, int robotId, bool locate)
{
    // The selection is stored and shown even when robotId is not positive; only the record lookup
    // is skipped.
    m_iSelEleId = element;
    m_iSelRobotId = robotId;
    m_calls.SelectMapEle(element, true, false);
    m_calls.SetMapEleTrack(element, nullptr, nullptr, 0, false);
    // When locating, the mark of kind 2 is kept; kinds 0 and 1 are always cleared.
    if (!locate)
        m_calls.ClearMapBlckCoor(2);
    m_calls.ClearMapBlckCoor(0);
    m_calls.ClearMapBlckCoor(1);
    if (robotId <= 0)
        return std::nullopt;
    ROBOT_DATA record;
    if (CRobotHash::Instance().do_something_if_exist(robotId, [&record](robot_unit& unit) {
            return get_robot_data(unit, record);
        }) != 0
        || record.iRobotId != robotId)
        return std::nullopt;
    return record;
}

} // namespace Tovrel
