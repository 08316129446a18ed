/*
 * Keeps the one pointer that every map library call goes through, which points at a built-in
 * instance by default, and selects a robot's element on the map before announcing the robot.
 */
#include "MapView/MapEventMrg.h"

#include "MapView/MapLibCalls.h"

namespace Qarvel {

namespace {
CMapLibCalls g_libraryCalls;
CMapLibCalls* g_mapLib = &g_libraryCalls;
} // namespace

CMapLibCalls& MapLib()
{
    return *g_mapLib;
}

void SetMapLib(CMapLibCalls* calls)
{
    g_mapLib = calls ? calls : &g_libraryCalls;
}

CMapEventMrg::CMapEventMrg(QObject* parent) : QObject(parent) {}

CMapEventMrg::~CMapEventMrg() = default;

bool CMapEventMrg::SelectMapEle(int iRobotId, int element, bool bSelect, bool bCenter)
{
    // Element indexes start at 1; the map bar stores nothing else.
    if (element <= 0)
        return false;
    // Only a zero result counts as success, so the signal goes out only after the library has
    // taken the selection.
    if (MapLib().SelectMapEle(element, bSelect, bCenter) != 0)
        return false;
    emit SignalSelectMapEle(iRobotId);
    return true;
}

} // namespace Qarvel
