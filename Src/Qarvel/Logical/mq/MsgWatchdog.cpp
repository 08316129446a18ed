#include "mq/MsgWatchdog.h"

#include "krt/krt.h"

namespace Qarvel {

CMsgWatchdog::CMsgWatchdog() : m_clock(&KRT_GetTimeTick), m_offline(&MarkCurrentMapRobotsOffline) {}

void CMsgWatchdog::NoteStatus()
{
    m_lastStatusTime = m_clock();
    m_statusSeen = true;
}

bool CMsgWatchdog::Check()
{
    if (!m_statusSeen.load())
        return false;
    const std::uint64_t now = m_clock();
    const std::uint64_t last = m_lastStatusTime.load();
    // A status stamped after `now` was read is fresh, not 2^64 ms old.
    if (now <= last || now - last <= kSilenceMs)
        return false;
    if (m_offline)
        m_offline();
    return true;
}

} // namespace Qarvel
