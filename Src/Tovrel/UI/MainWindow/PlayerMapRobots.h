#pragma once
// The robots of the replay on the map library's window: the map set-up for the open
// recording, the per-refresh drawing of every robot of the store, the shelves that robots
// pick up and set down, and the selected robot with its path. GUI thread only, like the map
// library, which it reaches through the map panel's call table; but for PrepareMap, which
// runs on the load's thread (the map library reads the map there, under the load's memory
// account) and keeps the prepared map for the set-up.

#include "MapView/MapLibCalls.h"
#include "Tovrel/Controller/ElementControl.h"
#include "Tovrel/Public/robot/robot_records.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline namespace TovrelRecords {
class CRcdMapInfo;
}

namespace Tovrel {

class CDbModule;

// The map library's calls as the player makes them: the map panel's door. Tests put a
// recorder in its place.
class CPlayerMapCalls : public Qarvel::CMapLibCalls
{
public:
    // The library itself.
    static CPlayerMapCalls& Library();
};

class CPlayerMapRobots
{
public:
    // The store record that holds the map-wide blocked cells.
    static constexpr int kBlockedCellsRecord = 999999;

    CPlayerMapRobots(CRcdMapInfo& map, CDbModule& reader, CPlayerMapCalls& calls = CPlayerMapCalls::Library());

    // The load's thread, at the end of the map's reading (CDbModule::MapPreparation): the map
    // library reads the map, a point map from the content's document, a grid map's marked
    // cells from the store (which it takes over).
    void PrepareMap(CRcdMapInfo& map, Base::CMarkupSTL* document);
    // A load that did not end keeps no prepared map.
    void DropPreparedMap() { m_prepared.reset(); }
    // Sets the map up for the open recording (after every successful open) and begins handing
    // the map library the marks of the map's elements, whose cells the load found
    // (CRcdMapInfo::PrepareElementCells).
    void InitMap();
    // Hands the map library the next marks until `sliceOver` says the slice is over (asked
    // every few marks); true once every mark has been handed, the set-up then complete. The
    // GUI thread goes on with its events between slices.
    bool InitMapElements(const std::function<bool()>& sliceOver = {});
    // An open that ends before its marks were handed hands no more.
    void AbandonMapElements();

    // One refresh, a slice at a time: BeginRefresh takes the ids of the robots in the store;
    // RefreshSome draws them, each as the store holds it then, until `sliceOver` says the
    // slice is over (asked every few robots), and gives true once it has drawn them all;
    // EndRefresh draws the selected robot's path (and its blocked path with showBlocked) and
    // gives its record when it is in the store. No copy of every robot is made.
    void BeginRefresh();
    bool Refreshing() const { return m_bRefreshing; }
    bool RefreshSome(const std::function<bool()>& sliceOver);
    std::optional<ROBOT_DATA> EndRefresh(bool showBlocked);
    // A whole refresh at once.
    std::optional<ROBOT_DATA> Refresh(bool showBlocked);
    void DrawRobot(const RobotInfo& info);

    // Removes every robot from the map and the store.
    void ClearRobotStatus();
    void RemoveAllRobots();

    // Selects a robot's element; clearKinds is 3 for a click (kinds 2, 0, 1), 2 for a
    // locate (kinds 0, 1). Gives the robot's record.
    std::optional<ROBOT_DATA> SelectRobotElement(int element, int robotId, bool locate = false);
    // The robot's element, -1 when it has none.
    int ElementOf(int robotId);

    int SelEleId() const { return m_iSelEleId; }
    int SelRobotId() const { return m_iSelRobotId; }
    int MapType() const { return m_iMapType; }
    int SysType() const { return m_iSysType; }
    void SetSysType(int sysType) { m_iSysType = sysType; }
    const std::map<int, std::string>& RobotPods() const { return m_mapRobotPod; }

private:
    void TrackShelf(const RobotInfo& info, float x, float y, bool carried);
    // Hands the element its robot's boxes when they changed since it was last handed them.
    void ShowBoxes(int robotId, int element);

    CRcdMapInfo& m_map;
    CDbModule& m_reader;
    CPlayerMapCalls& m_calls;
    int m_iSelEleId = -1;
    int m_iSelRobotId = -1;
    int m_iMapType = 1;
    int m_iSysType = 1;
    std::map<int, std::string> m_mapRobotPod;
    std::shared_ptr<EMapPreparedMap> m_prepared;
    // Per robot, the element that shows its boxes and the mark of the boxes it was handed.
    struct ShownBoxes
    {
        int element = -1;
        std::uint64_t mark = 0;
    };
    std::map<int, ShownBoxes> m_shownBoxes;
    // Where the hand-over of the element marks stands: the step, and the place in its list.
    int m_iMarkStep = -1;
    std::size_t m_markAt = 0;
    // The refresh under way: the robots it draws, and how many it has drawn.
    bool m_bRefreshing = false;
    std::vector<int> m_refreshIds;
    std::size_t m_refreshAt = 0;
};

} // namespace Tovrel
