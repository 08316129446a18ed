/*
 * Reads the fixed-layout binary records of generation C into the robot structures through a
 * CByteView over the received bytes. Each reader first checks that the record's fixed part, and
 * for point lists the points it will take, lies within those bytes, and it returns an EResult that
 * ResultText turns into a log phrase. Path and blocked-cell records share one reader that differs
 * only in point size: 6-byte points carry 16-bit coordinates and 8-byte cells carry 32-bit ones.
 * The status reader maps the state word and the status byte onto online, device status, flags and
 * work state.
 */
#include "zor/ZorCRecords.h"

#include "krt/krt.h"
#include "zor/ZorBinaryRecord.h"
#include "zor/ZorObject.h"

#include <algorithm>

namespace Qarvel {
namespace ZorCRecord {

namespace {

// Bits this reader sets in robot.iFlags; other bits are cleared first by ReadStatus.
constexpr int kChargingFlag = 0x02;
constexpr int kRemovedFlag = 0x04;
constexpr int kStoppedFlag = 0x08;

// Bits of the status record's state word at offset 40; ReadStatus tests them in the order offline,
// disconnected, stopped, removed, not in value order.
constexpr int kStateRemoved = 0x01;
constexpr int kStateDisconnected = 0x02;
constexpr int kStateStopped = 0x04;
constexpr int kStateOffline = 0x08;

constexpr std::size_t kAddressSize = 28;

// A negative length becomes zero bytes, so the view holds nothing and every reader returns Short
// rather than reading.
std::size_t Bytes(int length)
{
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

EResult ReadPoints(const char* data, int length, std::size_t pointSize, _ROBOT_PATH& points, int& announced)
{
    const CByteView view(data, Bytes(length));
    if (!view.Holds(0, kPointHeadSize))
        return EResult::Short;
    points.strMapCode = view.Text(4, kMapCodeSize);
    points.iRobotId = view.Int32(36);
    announced = view.Int32(40);
    // Zero or negative counts take no points, and counts above kRobotPathPoints are cut to it, so
    // the arrays are never overrun.
    const std::size_t take = announced > 0 ? std::min<std::size_t>(announced, kRobotPathPoints) : 0;
    // Only the points actually taken are checked: with 6-byte points and announced 3, the record
    // needs 48 + 18 = 66 bytes, so 60 bytes give CountPastData with the map code and robot id
    // already written.
    if (!view.Holds(kPointHeadSize, take * pointSize))
        return EResult::CountPastData;
    points.iCount = 0;
    for (std::size_t i = 0; i < take; ++i) {
        const std::size_t at = kPointHeadSize + i * pointSize;
        points.aX[i] = pointSize == kPathPointSize ? view.Int16(at) : view.Int32(at);
        points.aY[i] = pointSize == kPathPointSize ? view.Int16(at + 2) : view.Int32(at + 4);
        // iCount rises per stored point, so it always equals the number of aX/aY entries filled.
        points.iCount = static_cast<int>(i + 1);
    }
    return EResult::Ok;
}

} // namespace

// Returns fixed strings; a value outside the enum, such as a cast integer, gets "?".
const char* ResultText(EResult result)
{
    switch (result) {
    case EResult::Ok: return "ok";
    case EResult::Short: return "record shorter than its fixed part";
    case EResult::CountPastData: return "point count past the data";
    case EResult::BodyPastMessage: return "body length past the message";
    case EResult::BodyTooLarge: return "body length above the largest body";
    case EResult::BodyShort: return "body shorter than its task type's";
    case EResult::UnknownTaskType: return "unknown task type";
    }
    return "?";
}

EResult ReadStatus(const char* data, int length, _ROBOT_DATA& robot)
{
    const CByteView view(data, Bytes(length));
    if (!view.Holds(0, kStatusSize))
        return EResult::Short;
    // Reset so only the bits chosen below survive a reused structure.
    robot.iFlags = 0;
    robot.strMapCode = view.Text(4, kMapCodeSize);
    robot.iRobotId = view.Int32(36);
    const int state = view.Int32(40);
    robot.iXpos = view.Int32(44);
    robot.iYpos = view.Int32(48);
    robot.iAuxValue1 = view.Int32(52);
    robot.iAuxValue2 = view.Int32(56);
    robot.iFaultModule = view.Int32(60);
    robot.strPodId = std::to_string(view.Int32(64));
    robot.iBattery = view.Int32(68);
    // The temperature arrives in hundredths: 2375 becomes 23.75.
    robot.fBatteryTemp = static_cast<float>(view.Int32(72) / 100.0);
    char address[64];
    // The 28 address bytes are formatted into a 64-byte buffer; a nonzero return from
    // KRT_GetAddrString leaves strIp empty.
    robot.strIp = KRT_GetAddrString(view.Bytes(76, kAddressSize), address, sizeof address) == 0 ? address : "";
    robot.iDirection = view.Int16(104);
    robot.iPodDirection = view.Int16(106);
    robot.iStatus = view.Int8(109);

    // State bits, the first that is set wins.
    if (state & kStateOffline) {
        robot.iOnline = -1;
        robot.iDeviceStatus = DeviceOffline;
    } else if (state & kStateDisconnected) {
        robot.iOnline = 0;
        robot.iDeviceStatus = DeviceOffline;
    } else if (state & kStateStopped) {
        robot.iOnline = 1;
        robot.iFlags |= kStoppedFlag;
        robot.iDeviceStatus = DeviceOnline;
    } else if (state & kStateRemoved) {
        robot.iOnline = 1;
        robot.iFlags |= kRemovedFlag;
        robot.iDeviceStatus = DeviceExclude;
    } else {
        robot.iOnline = 1;
        robot.iDeviceStatus = DeviceOnline;
    }
    // Status 7 or 9 gives work state 3 and sets the charging flag; any other status gives 1 and
    // clears it.
    const bool charging = robot.iStatus == 7 || robot.iStatus == 9;
    robot.iWorkState = charging ? 3 : 1;
    robot.iFlags = charging ? (robot.iFlags | kChargingFlag) : (robot.iFlags & ~kChargingFlag);
    // Only an online robot becomes abnormal: with state 0 and status 3, which is not in
    // IsAbnormalStatus's list, the result is DeviceAbnormal, while offline or excluded robots keep
    // their status.
    if (CZorObject::IsAbnormalStatus(robot.iStatus) && robot.iDeviceStatus == DeviceOnline)
        robot.iDeviceStatus = DeviceAbnormal;
    return EResult::Ok;
}

EResult ReadPath(const char* data, int length, _ROBOT_PATH& path, int& announced)
{
    return ReadPoints(data, length, kPathPointSize, path, announced);
}

EResult ReadBlockCells(const char* data, int length, _ROBOT_PATH& cells, int& announced)
{
    return ReadPoints(data, length, kBlockCellSize, cells, announced);
}

EResult ReadValidRobots(const char* data, int length, std::string& mapCode, int& value)
{
    const CByteView view(data, Bytes(length));
    if (!view.Holds(0, kValidSize))
        return EResult::Short;
    mapCode = view.Text(4, kMapCodeSize);
    value = view.Int32(36);
    return EResult::Ok;
}

// 0 marks an unknown type for ReadTaskHead; type 2's 328 equals kTaskBodyMax.
std::size_t TaskBodySize(int taskType)
{
    switch (taskType) {
    case 2: return 328;
    case 3: return 124;
    case 4: return 128;
    default: return 0;
    }
}

EResult ReadTaskHead(const char* data, int length, TaskHead& head)
{
    const CByteView view(data, Bytes(length));
    if (!view.Holds(0, kTaskHeadSize))
        return EResult::Short;
    head.kind = view.Int32(0);
    head.bodyLength = view.Int32(4);
    head.taskType = view.Int32(8);
    // The negative test comes before the cast, so -1 never turns into a huge size. The checks run
    // in a fixed order and the first failure decides: a body length of 200 with type 2 in a
    // 212-byte message fits and is within 328, but 200 < 328 gives BodyShort.
    if (head.bodyLength < 0 || !view.Holds(kTaskHeadSize, static_cast<std::size_t>(head.bodyLength)))
        return EResult::BodyPastMessage;
    if (static_cast<std::size_t>(head.bodyLength) > kTaskBodyMax)
        return EResult::BodyTooLarge;
    const std::size_t bodySize = TaskBodySize(head.taskType);
    if (bodySize == 0)
        return EResult::UnknownTaskType;
    if (static_cast<std::size_t>(head.bodyLength) < bodySize)
        return EResult::BodyShort;
    return EResult::Ok;
}

} // namespace ZorCRecord
} // namespace Qarvel
