#pragma once
// Marks the current map's robots offline when the robot control server stops reporting:
// only after a first status ever arrived, once more than 10,000 ms passed without one,
// and on every check (every 3000 ms) while the silence lasts.

#include <atomic>
#include <cstdint>
#include <functional>

namespace Qarvel {

class CMsgWatchdog
{
public:
    using Clock = std::function<std::uint64_t()>;
    using OfflineAction = std::function<void()>;

    static constexpr std::uint64_t kSilenceMs = 10000;
    static constexpr unsigned kCheckPeriodMs = 3000;

    // The runtime's millisecond tick, and the robot store walk over the current map.
    CMsgWatchdog();

    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetOfflineAction(OfflineAction action) { m_offline = std::move(action); }

    // A ROBOT_STATUS or ROBOT_OFFLINE arrived (any receive or worker thread).
    void NoteStatus();
    // The periodic check; true when it marked the robots offline.
    bool Check();

private:
    Clock m_clock;
    OfflineAction m_offline;
    std::atomic<bool> m_statusSeen{false};
    std::atomic<std::uint64_t> m_lastStatusTime{0};
};

// Sets every robot of the current map in the robot store to Offline (online -1),
// keeping each robot's map element.
void MarkCurrentMapRobotsOffline();

} // namespace Qarvel
