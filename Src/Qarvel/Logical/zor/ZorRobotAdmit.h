#pragma once
// Which robot ids a server message may add to the robot store. A record is made only for
// a robot the base data lists, or one that a status of the map shown reports; any other
// id a message names is dropped, and the drops are counted in the log. Without this rule
// every id in any message would add a record that is never freed.

#include "robot/robot_hash/RobotHash.h"

#include <string>

namespace Qarvel {

// True when the base data lists the robot.
bool IsBaseDataRobot(int robotId);
// True when a status reported for mapCode may introduce a robot: mapCode is the map shown.
bool IsCurrentMap(const std::string& mapCode);

// Counts the ids one message named that the store had no record for and could not make;
// the destructor writes one log line for the message when there were any.
class CRobotDrops
{
public:
    explicit CRobotDrops(const char* messageType) : m_type(messageType) {}
    ~CRobotDrops();
    CRobotDrops(const CRobotDrops&) = delete;
    CRobotDrops& operator=(const CRobotDrops&) = delete;

    void Note(int robotId);
    int Count() const { return m_count; }

private:
    const char* m_type;
    int m_count = 0;
    int m_firstId = 0;
};

// Every id dropped so far in this process.
unsigned long long DroppedRobotIds();

// Visits the record of robotId when the store has one or the base data lists the robot;
// otherwise notes the drop. False when dropped.
template <class Visitor>
bool VisitKnownRobot(int robotId, Visitor&& visitor, CRobotDrops& drops)
{
    if (robotId < 1)
        return false;
    if (CRobotHash::Instance().do_something_if_admitted(robotId, [robotId] { return IsBaseDataRobot(robotId); },
                                                        visitor))
        return true;
    drops.Note(robotId);
    return false;
}

} // namespace Qarvel
