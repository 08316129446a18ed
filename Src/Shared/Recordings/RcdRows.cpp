/*
 * Writes the recorder's robot sizes, robot status rows and task rows into a recording. Each public
 * function pairs a table descriptor with a lambda that binds one record's fields by position.
 * InsertRows prepares that table's insert once, steps it for each record and counts the rows that
 * went in. Transactions belong to the caller, and the statement is finalized as InsertRows
 * returns.
 */
#include "Recordings/RcdRows.h"

#include "Recordings/RcdTables.h"
#include "Recordings/sqlite3_db_helper.h"

#include <memory>

namespace Recordings {

namespace {

// Inserts one row per record into the table through one prepared statement; `bind` binds a
// record's values. A failed step ends the batch.
template <typename Rows, typename Bind>
int InsertRows(CDBHelper& db, const RcdTable& table, const Rows& rows, Bind bind)
{
    std::unique_ptr<CDBStatement> insert = db.Prepare(InsertSql(table).c_str());
    // With no open connection or a failed prepare, nothing is inserted and 0 is returned.
    if (!insert)
        return 0;
    int inserted = 0;
    for (const auto& row : rows) {
        bind(*insert, row);
        // StepAndReset resets the statement and clears its bindings, so the next row binds afresh.
        if (insert->StepAndReset() != SQLITE_DONE)
            break;
        ++inserted;
    }
    return inserted;
}

} // namespace

int InsertRobotData(CDBHelper& db, const std::map<int, std::string>& sizes)
{
    // The map key goes to robotid and its text to size; rows go in ascending key order.
    return InsertRows(db, kRobotDataTable, sizes, [](CDBStatement& insert, const auto& size) {
        insert.BindInt(1, size.first);
        insert.BindText(2, size.second);
    });
}

int InsertRobot(CDBHelper& db, const std::vector<_ROBOT_DATA>& robots, int seq)
{
    // Positions follow kRobot's column order, so iFlags fills state and seq sits at 16, before
    // action at 17.
    return InsertRows(db, kRobotTable, robots, [seq](CDBStatement& insert, const _ROBOT_DATA& robot) {
        insert.BindInt(1, robot.iRobotId);
        insert.BindInt(2, robot.iDeviceStatus);
        insert.BindInt(3, robot.iFlags);
        insert.BindInt(4, robot.iStatus);
        insert.BindInt(5, robot.iOnline);
        insert.BindInt(6, robot.iXpos);
        insert.BindInt(7, robot.iYpos);
        insert.BindInt(8, robot.iDirection);
        insert.BindInt(9, robot.iAuxValue1);
        insert.BindInt(10, robot.iAuxValue2);
        insert.BindText(11, robot.strPodId);
        insert.BindInt(12, robot.iPodDirection);
        insert.BindInt(13, robot.iHasCar);
        insert.BindInt(14, robot.iBattery);
        insert.BindText(15, robot.strIp);
        insert.BindInt(16, seq);
        insert.BindInt(17, robot.iAction);
    });
}

int InsertTask(CDBHelper& db, const std::vector<_ROBOT_TASK>& tasks, int seq)
{
    return InsertRows(db, kTaskTable, tasks, [seq](CDBStatement& insert, const _ROBOT_TASK& task) {
        insert.BindText(1, task.strTaskId);
        insert.BindInt(2, task.iRobotId);
        insert.BindInt(3, task.iActionType);
        insert.BindInt(4, seq);
    });
}

} // namespace Recordings
