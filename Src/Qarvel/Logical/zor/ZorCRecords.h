#pragma once
// The binary records of server generation C: status, path, blocked cells, valid-robot
// count and the task record's head. Each reader checks the record against the bytes
// received before it takes anything; a record that does not fit is refused whole.

#include "robot/robot_hash/XovRobot.h"

#include <cstddef>
#include <string>

namespace Qarvel {
namespace ZorCRecord {

constexpr std::size_t kStatusSize = 120;
constexpr std::size_t kPointHeadSize = 48;
constexpr std::size_t kPathPointSize = 6;
constexpr std::size_t kBlockCellSize = 8;
constexpr std::size_t kValidSize = 44;
constexpr std::size_t kTaskHeadSize = 12;
constexpr std::size_t kTaskBodyMax = 328;   // the goods-moving body, the largest
constexpr std::size_t kMapCodeSize = 32;

enum class EResult {
    Ok,
    Short,             // fewer bytes than the record's fixed part
    CountPastData,     // the announced points or cells run past the bytes received
    BodyPastMessage,   // the task body length is negative or larger than what follows the head
    BodyTooLarge,      // the task body length exceeds the largest body
    BodyShort,         // the task body is shorter than its type's body
    UnknownTaskType,
};

const char* ResultText(EResult result);

// The status record as the robot's status: state bits, charging and abnormal rules applied.
EResult ReadStatus(const char* data, int length, _ROBOT_DATA& robot);
// A path (6-byte points) or blocked-cell (8-byte cells) record; at most kRobotPathPoints
// are taken. announced gets the head's count.
EResult ReadPath(const char* data, int length, _ROBOT_PATH& path, int& announced);
EResult ReadBlockCells(const char* data, int length, _ROBOT_PATH& cells, int& announced);
EResult ReadValidRobots(const char* data, int length, std::string& mapCode, int& value);

struct TaskHead
{
    int kind = 0;
    int bodyLength = 0;
    int taskType = 0;
};
// The body size of a task type (2, 3, 4), 0 for any other.
std::size_t TaskBodySize(int taskType);
// The head, checked against the message and the type's body; the body follows the head.
EResult ReadTaskHead(const char* data, int length, TaskHead& head);

} // namespace ZorCRecord
} // namespace Qarvel
