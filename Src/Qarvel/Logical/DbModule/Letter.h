#pragma once
// One snapshot of the current map for the recording: the robots' status records, the paths
// and blocked paths, the boxes and the changed tasks. The timer thread fills a letter
// completely before posting it; the insert thread takes the parts out. Each part is set and
// taken as a whole under its own lock.

#include "robot/robot_hash/XovRobot.h"

#include "krt/krt.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Qarvel {

class CLetter
{
public:
    using RobotList = std::vector<_ROBOT_DATA>;
    using PathList = std::vector<_ROBOT_PATH>;
    using BoxMap = std::map<int, _BOX_DATA>;
    using TaskList = std::vector<_ROBOT_TASK>;

    void SetRobots(RobotList robots) { Set(m_robotLock, m_robots, std::move(robots)); }
    void SetPaths(PathList paths) { Set(m_pathLock, m_paths, std::move(paths)); }
    void SetBlockPaths(PathList paths) { Set(m_blockPathLock, m_blockPaths, std::move(paths)); }
    void SetBoxes(BoxMap boxes) { Set(m_boxLock, m_boxes, std::move(boxes)); }
    void SetTasks(TaskList tasks) { Set(m_taskLock, m_tasks, std::move(tasks)); }

    // A letter built after a lost one carries every task and box, for the insert thread to
    // write what the file does not hold yet. Set before the letter is posted.
    void SetResync(bool resync) { m_bResync = resync; }
    bool IsResync() const { return m_bResync; }
    // About what the letter holds in memory, for the bound of the queue.
    void SetBytes(std::size_t bytes) { m_bytes = bytes; }
    std::size_t Bytes() const { return m_bytes; }

    // The insert thread takes the parts out of a letter it is about to delete.
    RobotList TakeRobots() { return Take(m_robotLock, m_robots); }
    PathList TakePaths() { return Take(m_pathLock, m_paths); }
    PathList TakeBlockPaths() { return Take(m_blockPathLock, m_blockPaths); }
    BoxMap TakeBoxes() { return Take(m_boxLock, m_boxes); }
    TaskList TakeTasks() { return Take(m_taskLock, m_tasks); }

private:
    template <class V>
    static void Set(KRT_Mutex& lock, V& part, V value)
    {
        KRT_Guard guard(lock);
        part = std::move(value);
    }
    template <class V>
    static V Take(KRT_Mutex& lock, V& part)
    {
        KRT_Guard guard(lock);
        V taken = std::move(part);
        part = V();
        return taken;
    }

    KRT_Mutex m_robotLock;
    KRT_Mutex m_pathLock;
    KRT_Mutex m_blockPathLock;
    KRT_Mutex m_boxLock;
    KRT_Mutex m_taskLock;
    RobotList m_robots;
    PathList m_paths;
    PathList m_blockPaths;
    BoxMap m_boxes;
    TaskList m_tasks;
    bool m_bResync = false;
    std::size_t m_bytes = 0;
};

} // namespace Qarvel
