#pragma once
// Writes recordings with the client's own recorder, tick by tick, from plain descriptions
// of each tick's robots. Kept apart from the player's headers: the client's records carry
// the same names as the player's.

#include <string>
#include <vector>

namespace PlayerTest {

struct RecRobot
{
    int id = 0;
    int x = 0;
    int y = 0;
    int status = 0;
    int action = 0;
    int battery = 50;
    int direction = 0;
    std::string pod;
    // A path of `points` cells to the right of the robot, a blocked path of `blocked`
    // cells above it, `boxes` boxes and a task (none when empty).
    int points = 0;
    int blocked = 0;
    int boxes = 0;
    std::string task;
};

struct RecMap
{
    std::string code = "PM1";
    std::string content;
    std::string groundTypeCode = "GT";
    int typeCode = 1;
    int leftBottomX = 0;
    int leftBottomY = 0;
    std::string displayBizEleTyp = "1,2";
};

using RecTick = std::vector<RecRobot>;

// The recording of the ticks (500 ms apart) in folder; its path, empty when none was made.
std::string WriteRecording(const std::string& folder, const RecMap& map, const std::vector<RecTick>& ticks);

} // namespace PlayerTest
