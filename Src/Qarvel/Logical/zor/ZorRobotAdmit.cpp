/*
 * Implements the admission checks and drop counting: each CRobotDrops gathers the ids one message
 * could not store, and its destructor adds them to a process-wide atomic total and logs once.
 */
#include "zor/ZorRobotAdmit.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "base/Log.h"

#include <atomic>

namespace Qarvel {

namespace {
std::atomic<unsigned long long> g_droppedIds{0};
}

bool IsBaseDataRobot(int robotId)
{
    std::string mapCode;
    return CElementManage::Instance().FindRobotMapCode(mapCode, robotId);
}

bool IsCurrentMap(const std::string& mapCode)
{
    return mapCode == CMapInfoMgr::Instance().GetCurMapCode();
}

void CRobotDrops::Note(int robotId)
{
    // The post-increment sees 0 only on the first drop, so m_firstId keeps the first id noted.
    if (m_count++ == 0)
        m_firstId = robotId;
}

CRobotDrops::~CRobotDrops()
{
    if (m_count == 0)
        return;
    // fetch_add returns the total before this message, so adding m_count gives the total including
    // it; e.g. 5 earlier and 2 now logs 7.
    const unsigned long long total = g_droppedIds.fetch_add(static_cast<unsigned long long>(m_count)) + m_count;
    QLOG_WARN("Qarvel", "%s: %d robot id(s) neither in the base data nor reported on the current map dropped "
                        "(first %d, %llu in all)",
              m_type, m_count, m_firstId, total);
}

unsigned long long DroppedRobotIds()
{
    return g_droppedIds.load();
}

} // namespace Qarvel
