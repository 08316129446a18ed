#pragma once
// Shared pieces of the player tests: hand-made recordings with the recorder's tables, and
// reading a robot's records back out of the player's robot store.

#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "HostileRows.h"
#include "HotJournal.h"
#include "SqliteRows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QtGlobal>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace PlayerTest {

// A recording made by hand: the schema, an interval of 500 ms, the last tick and a small
// grid map, then whatever statements the test adds.
class HandRecording
{
public:
    HandRecording(const std::string& path, int lastSeq, const std::string& extra = std::string())
    {
        sqlite3* db = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
        const std::string sql = std::string(RecordingSchema())
            + "insert into config values('interval','500');"
              "insert into config values('seq','"
            + std::to_string(lastSeq)
            + "');"
              "insert into mapconfig values('HM1','10.1.1.1','GT',2,1000,1000,1,0,0,0,'Hand map',"
              "'<Map><Row>2</Row><Col>3</Col></Map>');"
            + extra;
        char* error = nullptr;
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error)) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
};

// Drops the table and puts an endless view of the given columns in its place.
inline std::string EndlessView(const std::string& name, const std::string& columns)
{
    return "drop table " + name + "; create view " + name
        + " as with recursive n(i) as (select 1 union all select i + 1 from n) select " + columns + " from n;";
}

using HotJournal::LeaveHotJournal;

// The same, with the file grown to `bytes` by a hole after its pages: as long to copy as a
// recording of that size, without its cost on disk until it is copied.
inline void LeaveLargeHotJournal(const std::string& from, const std::string& to, long long bytes)
{
    LeaveHotJournal(from, to);
    ASSERT_EQ(0, truncate(to.c_str(), bytes));
}

// What this process (or the process `pid`) has written so far, into the page cache included
// (/proc/<pid>/io).
inline long long BytesWritten(long long pid = 0)
{
    std::ifstream io(pid > 0 ? "/proc/" + std::to_string(pid) + "/io" : std::string("/proc/self/io"));
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:")
            return value;
    ADD_FAILURE() << "no wchar in /proc/self/io";
    return 0;
}

// The temporary folder of the programs (TMPDIR) for a test's scope.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const QByteArray& folder) : m_saved(qgetenv("TMPDIR")), m_hadOne(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", folder);
    }
    ~TemporaryFolder()
    {
        if (m_hadOne)
            qputenv("TMPDIR", m_saved);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

private:
    QByteArray m_saved;
    bool m_hadOne;
};

inline std::string RobotRow(int id, int tick, int x = 1, int y = 1)
{
    return "insert into robot values(" + std::to_string(id) + ",1,0,4,1," + std::to_string(x) + ","
        + std::to_string(y) + ",0,0,0,'',0,0,80,'10.0.0.1'," + std::to_string(tick) + ",0);";
}

inline _ROBOT_DATA StoredData(int id)
{
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_if_exist(id, [&data](robot_unit& unit) { return get_robot_data(unit, data); });
    return data;
}

inline _ROBOT_PATH StoredPath(int id)
{
    _ROBOT_PATH path;
    CRobotHash::Instance().do_something_if_exist(id, [&path](robot_unit& unit) { return get_robot_path(unit, path); });
    return path;
}

inline _ROBOT_PATH StoredBlockPath(int id)
{
    _ROBOT_PATH path;
    CRobotHash::Instance().do_something_if_exist(id, [&path](robot_unit& unit) {
        return get_robot_block_path(unit, path);
    });
    return path;
}

inline _ROBOT_TASK StoredTask(int id)
{
    std::vector<_ROBOT_TASK> tasks;
    CRobotHash::Instance().do_something_to_all([&tasks](robot_unit& unit) { get_all_robot_task(unit, tasks); return 0; });
    for (const _ROBOT_TASK& task : tasks)
        if (task.iRobotId == id)
            return task;
    return _ROBOT_TASK();
}

// "x,y;" per stored point.
inline std::string PointsText(const _ROBOT_PATH& path)
{
    std::string text;
    for (int i = 0; i < path.StoredPoints(); ++i)
        text += std::to_string(path.aiPointX[i]) + "," + std::to_string(path.aiPointY[i]) + ";";
    return text;
}

// The rows a query gives on a recording, every column as text.
using TestSqlite::QueryRows;

} // namespace PlayerTest
