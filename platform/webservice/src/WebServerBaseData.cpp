// Base data of the start-up load: servers, maps with their grids and points, robots.
#include "webservice/WebServer.h"
#include "webservice/WsMapRecords.h"

#include "WsCallHelpers.h"

#include "base/CodePage.h"
#include "base/Log.h"

#include <memory>

using WsJson::GetInt;
using WsJson::GetText;

// Each record of "ecs" goes under its "key" text. Entries already in the map stay unless a key
// repeats.
int WS_GetAllEcs(std::map<std::string, _ECS_INFO_DEF>& ecs)
{
    return WsCall::ReadTextKeyed("GetAllEcs", Json::Value(Json::objectValue), "ecs", ecs);
}

int WS_GetAllZor(std::map<std::string, _ZOR_INFO_DEF>& zor)
{
    return WsCall::ReadTextKeyed("GetAllZor", Json::Value(Json::objectValue), "zor", zor);
}

// Robots are keyed by their integer "id"; a later duplicate id overwrites the earlier one.
int WS_GetAllRobots(std::map<int, _ROBOT_INFO_DEF>& robots)
{
    return WsCall::ReadIntKeyed("GetAllRobots", Json::Value(Json::objectValue), "robots", "id", robots);
}

// types changes only when data is an object; otherwise it keeps what it held.
int WS_FindDisplayBizEleTyp(std::string& types)
{
    return WsCall::ReadText("FindDisplayBizEleTyp", Json::Value(Json::objectValue), "types", types);
}

namespace {

// The grids of the last WS_GetAllMap of this thread: the map records point into them
// until the same thread loads again.
thread_local std::vector<std::unique_ptr<std::vector<std::int32_t>>> t_grids;

// Cells a map may carry: the client's grids hold no more.
constexpr int kMaxCells = 2048000;

// Keeps the cells that arrived (at most `limit`), unpadded; count is how many.
const std::int32_t* KeepGrid(const Json::Value& map, const char* key, int limit, std::int32_t& count)
{
    // Resetting count first makes every early return report zero cells alongside the null pointer.
    count = 0;
    const std::string text = GetText(map, key);
    if (text.empty())
        return nullptr;
    // The decoded cells are capped at the map's cell count. Each grid has its own heap vector, so
    // the pointer returned below survives t_grids growing, because only the unique_ptrs move on
    // reallocation.
    auto cells = std::make_unique<std::vector<std::int32_t>>(WsJson::DecodeGrid(text, static_cast<std::size_t>(limit)));
    if (cells->empty())
        return nullptr;
    count = static_cast<std::int32_t>(cells->size());
    t_grids.push_back(std::move(cells));
    // The record points into t_grids. The pointer stays valid until this thread's next
    // WS_GetAllMap clears the grids.
    return t_grids.back()->data();
}

void ReadMap(const Json::Value& o, WsMapInfo& m)
{
    m.strMapCode = GetText(o, "code");
    m.strMapName = GetText(o, "name");
    m.strZorIp = GetText(o, "zorIp");
    m.strSpareText1 = GetText(o, "spareText1");
    m.strSpareText2 = GetText(o, "spareText2");
    m.strContent = GetText(o, "content");
    m.strTpsMapCode = GetText(o, "tpsMapCode");
    m.strGroundTypeCode = GetText(o, "groundTypeCode");
    m.iPubPort = GetInt(o, "pubPort");
    m.iCtrlPort = GetInt(o, "ctrlPort");
    m.iRows = GetInt(o, "rows");
    m.iColumns = GetInt(o, "columns");
    m.iMapHandle = -1;   // the map library does not hold a map that was just loaded
    m.iUnitWidth = GetInt(o, "unitWidth");
    m.iUnitHeight = GetInt(o, "unitHeight");
    m.iOrgType = GetInt(o, "orgType");
    m.iTypeCode = GetInt(o, "typeCode");
    int cellCount = GetInt(o, "cellCount");
    // A count below zero or above kMaxCells is logged and taken as 0, so no grid is kept. For
    // example, 3000000 becomes iCellCount 0 with both grid pointers null.
    if (cellCount < 0 || cellCount > kMaxCells) {
        QLOG_ERROR("Qarvel", "Map %s: cell count %d refused", m.strMapCode.c_str(), cellCount);
        cellCount = 0;
    }
    m.iCellCount = cellCount;
    // Zeroed here because KeepGrid, which would set them, is skipped when cellCount is 0.
    m.iCellValueCount = m.iCellDirectionCount = 0;
    m.pCellValues = cellCount > 0 ? KeepGrid(o, "cellValues", cellCount, m.iCellValueCount) : nullptr;
    m.pCellDirections = cellCount > 0 ? KeepGrid(o, "cellDirections", cellCount, m.iCellDirectionCount) : nullptr;
    m.iLeftBottomX = GetInt(o, "leftBottomX");
    m.iLeftBottomY = GetInt(o, "leftBottomY");
}

void ReadPointTable(const Json::Value& data, const char* key, WsMapPointTable& table)
{
    // A missing or non-object entry adds nothing to the table.
    const Json::Value& byMap = data[key];
    if (!byMap.isObject())
        return;
    for (const std::string& code : byMap.getMemberNames()) {
        // Map codes are converted from UTF-8 for the table key. Points are appended to any vector
        // already under that code, not replacing it.
        std::vector<WsMapPoint>& points = table[Base::u82mb(code)];
        for (const Json::Value& item : WsJson::GetArray(byMap, code.c_str())) {
            WsMapPoint p;
            WsCodec::Read(item, p);
            points.push_back(p);
        }
    }
}

} // namespace

int WS_GetAllMap(std::vector<WsMapInfo>& maps, WsMapPointTable& topology, WsMapPointTable& cross,
                 WsMapPointTable& pointInfo, WsMapPointTable& workbench)
{
    return WsCall::Guarded("GetAllMap", [&] {
        Json::Value data;
        std::string msg;
        const int code = WsTransport::Call("GetAllMap", Json::Value(Json::objectValue), data, msg);
        // Returning before the clear keeps the grids of this thread's earlier load alive when the
        // answer carries no data object.
        if (!data.isObject())
            return code;
        // From here, records of an earlier load on this thread no longer have grids behind their
        // pointers.
        t_grids.clear();
        for (const Json::Value& item : WsJson::GetArray(data, "maps")) {
            WsMapInfo m;
            ReadMap(item, m);
            // Maps are appended, and the vector is not cleared first.
            maps.push_back(m);
        }
        ReadPointTable(data, "topology", topology);
        ReadPointTable(data, "cross", cross);
        ReadPointTable(data, "pointInfo", pointInfo);
        ReadPointTable(data, "workbench", workbench);
        return code;
    });
}
