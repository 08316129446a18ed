// The binary records of server generation C, read by the generation C adapter's parsers
// and the task record classes. The first input byte chooses the reader (status, path,
// blocked cells, valid robots, task record, or one of the three task bodies given
// directly); the rest is the record exactly as received, in a buffer of its own size, so
// every read past the bytes received is caught.

#include "FuzzSupport.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "zor/TaskInfo/ChargeMsg.h"
#include "zor/TaskInfo/MoveRobot.h"
#include "zor/TaskInfo/WayBillTask.h"
#include "zor/ZorC.h"
#include "zor/ZorCRecords.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace {

using namespace Qarvel::ZorCRecord;

Qarvel::CZorC& Adapter()
{
    static Qarvel::CZorC zor;
    return zor;
}

// The promises of the readers: a record they take fits the bytes given.
void CheckReaders(const char* record, int length)
{
    _ROBOT_DATA robot;
    if (ReadStatus(record, length, robot) == EResult::Ok)
        FUZZ_CHECK(length >= static_cast<int>(kStatusSize));
    int announced = 0;
    auto path = std::make_unique<_ROBOT_PATH>();
    if (ReadPath(record, length, *path, announced) == EResult::Ok) {
        FUZZ_CHECK(path->iCount >= 0 && path->iCount <= kRobotPathPoints);
        FUZZ_CHECK(kPointHeadSize + path->iCount * kPathPointSize <= static_cast<std::size_t>(length));
    }
    auto cells = std::make_unique<_ROBOT_PATH>();
    if (ReadBlockCells(record, length, *cells, announced) == EResult::Ok) {
        FUZZ_CHECK(cells->iCount >= 0 && cells->iCount <= kRobotPathPoints);
        FUZZ_CHECK(kPointHeadSize + cells->iCount * kBlockCellSize <= static_cast<std::size_t>(length));
    }
    TaskHead head;
    if (ReadTaskHead(record, length, head) == EResult::Ok) {
        FUZZ_CHECK(head.bodyLength >= 0 && static_cast<std::size_t>(head.bodyLength) <= kTaskBodyMax);
        FUZZ_CHECK(kTaskHeadSize + head.bodyLength <= static_cast<std::size_t>(length));
        FUZZ_CHECK(static_cast<std::size_t>(head.bodyLength) >= TaskBodySize(head.taskType));
    }
}

template <class Task>
void RunBody(const char* body, int length)
{
    auto task = std::make_shared<Task>();
    task->ProcTaskMsg(body, length);
    task->PostProcTaskMsg();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    Fuzz::QuietLog();
    WsMapInfo map;
    map.strMapCode = "ZC1";
    map.strMapName = "Map ZC1";
    map.strZorIp = "127.0.0.1";
    CMapInfoMgr::Instance().AddMaps({map});
    CMapInfoMgr::Instance().SetCurMapCode("ZC1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // A fresh robot store and pile table for every input, so each one runs alone.
    CRobotHash::Instance().Init();
    Qarvel::CElementManage::Instance().OnChangeMap();
    const std::uint8_t which = data[0];
    const std::vector<char> bytes(data + 1, data + size);   // exactly the record's size
    const char* record = bytes.empty() ? nullptr : bytes.data();
    const int length = static_cast<int>(bytes.size());

    CheckReaders(record, length);
    Qarvel::CZorC& zor = Adapter();
    switch (which % 8) {
    case 0: zor.ProcRobotStatus(record, length); break;
    case 1: zor.ProcRobotPath(record, length); break;
    case 2: zor.ProBlockCell(record, length); break;
    case 3: zor.ProcRobotValidNum(record, length); break;
    case 4: zor.ProcZorTask(record, length); break;
    case 5: RunBody<Qarvel::CWayBillTask>(record, length); break;
    case 6: RunBody<Qarvel::CMoveRobot>(record, length); break;
    case 7: RunBody<Qarvel::CChargeMsg>(record, length); break;
    }
    return 0;
}
