#pragma once
// The tables of a recording (.rcd) file: their names and columns, as "zor_sql.xml" (beside
// this file, shipped beside the programs) creates them. The writer's and the reader's
// statements take their names from here; only the schema file creates tables.
//
// Tables marked by position are written and read by column position: older recordings name
// their columns otherwise. The other tables are read by column name.

#include <cstddef>
#include <iterator>
#include <string>

namespace Recordings {

struct RcdTable
{
    const char* name;
    const char* const* columns;
    std::size_t columnCount;
    bool byPosition;

    const char* Column(std::size_t index) const { return columns[index]; }
};

namespace Columns {
inline constexpr const char* kConfig[] = {"name", "value"};
inline constexpr const char* kMapConfig[] = {"mapindex", "zorIP", "groundtypecode", "SysType", "unit_height",
                                             "unit_width", "typeCode", "orgType", "leftbottomposx",
                                             "leftbottomposy", "mapname", "content"};
inline constexpr const char* kMapPoint[] = {"MapPoint"};
inline constexpr const char* kShelf[] = {"shelf"};
inline constexpr const char* kLift[] = {"Lift"};
inline constexpr const char* kSignalLight[] = {"signallight"};
inline constexpr const char* kSpace[] = {"Space"};
inline constexpr const char* kHole[] = {"Hole"};
inline constexpr const char* kCharging[] = {"Charging"};
inline constexpr const char* kDisplayBizEleTyp[] = {"displaybizeletyp"};
inline constexpr const char* kRobotData[] = {"robotid", "size"};
inline constexpr const char* kTask[] = {"taskid", "robotid", "actiontype", "seq"};
inline constexpr const char* kPlayTime[] = {"seq", "PalyTime"};
inline constexpr const char* kRobot[] = {"robotid", "devicestatus", "state", "status", "online", "x", "y",
                                         "direction", "value1", "value2", "podcode", "poddirection",
                                         "hascar", "battery", "ip", "seq", "action"};
inline constexpr const char* kBox[] = {"robotid", "count", "box", "seq"};
inline constexpr const char* kPath[] = {"robotid", "path", "seq"};
} // namespace Columns

#define RECORDINGS_TABLE(name, columns, byPosition) \
    RcdTable { name, columns, std::size(columns), byPosition }

inline constexpr RcdTable kConfigTable = RECORDINGS_TABLE("config", Columns::kConfig, false);
inline constexpr RcdTable kMapConfigTable = RECORDINGS_TABLE("mapconfig", Columns::kMapConfig, false);
inline constexpr RcdTable kMapPointTable = RECORDINGS_TABLE("MapPoint", Columns::kMapPoint, false);
inline constexpr RcdTable kShelfTable = RECORDINGS_TABLE("Shelf", Columns::kShelf, false);
inline constexpr RcdTable kLiftTable = RECORDINGS_TABLE("Lift", Columns::kLift, false);
inline constexpr RcdTable kSignalLightTable = RECORDINGS_TABLE("Signallight", Columns::kSignalLight, false);
inline constexpr RcdTable kSpaceTable = RECORDINGS_TABLE("Space", Columns::kSpace, false);
inline constexpr RcdTable kHoleTable = RECORDINGS_TABLE("Hole", Columns::kHole, false);
inline constexpr RcdTable kChargingTable = RECORDINGS_TABLE("Charging", Columns::kCharging, false);
inline constexpr RcdTable kDisplayBizEleTypTable = RECORDINGS_TABLE("DisplayBizEleTyp", Columns::kDisplayBizEleTyp, false);
inline constexpr RcdTable kRobotDataTable = RECORDINGS_TABLE("RobotData", Columns::kRobotData, true);
inline constexpr RcdTable kTaskTable = RECORDINGS_TABLE("Task", Columns::kTask, true);
inline constexpr RcdTable kPlayTimeTable = RECORDINGS_TABLE("PalyTime", Columns::kPlayTime, true);
inline constexpr RcdTable kRobotTable = RECORDINGS_TABLE("robot", Columns::kRobot, true);
inline constexpr RcdTable kBoxTable = RECORDINGS_TABLE("box", Columns::kBox, true);
inline constexpr RcdTable kPathTable = RECORDINGS_TABLE("path", Columns::kPath, true);
inline constexpr RcdTable kBlockPathTable = RECORDINGS_TABLE("blockpath", Columns::kPath, true);

#undef RECORDINGS_TABLE

// Every table, in the order the schema file creates them.
inline constexpr RcdTable kAllTables[] = {
    kConfigTable,   kMapConfigTable,    kMapPointTable,          kShelfTable,      kLiftTable, kSignalLightTable,
    kSpaceTable,    kHoleTable,         kChargingTable,          kDisplayBizEleTypTable, kRobotDataTable,
    kTaskTable,     kPlayTimeTable,     kRobotTable,             kBoxTable,        kPathTable, kBlockPathTable,
};

// The name of the "seq" and "interval" rows of config.
inline constexpr const char kSeqName[] = "seq";
inline constexpr const char kIntervalName[] = "interval";

// "insert into <table>(<columns>) values(?, ...)": every column, bound by position; a table
// written by position leaves its column names out.
std::string InsertSql(const RcdTable& table);
// "select * from <table>".
std::string SelectAllSql(const RcdTable& table);
// "select count(*) from <table>".
std::string CountSql(const RcdTable& table);
// The value of the config row whose name is bound to its one "?".
std::string ConfigValueSql();

} // namespace Recordings
