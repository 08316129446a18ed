#pragma once
// Shared pieces of the recording tests: a plain SQLite reader of finished files, clock
// readings for a wanted recording stamp, and a small fleet in the robot store.

#include "robot/robot_hash/RobotHash.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "krt/krt.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <ctime>
#include <string>
#include <vector>

namespace RecordingTest {

using Row = std::vector<std::string>;   // NULL reads as "<null>"

// Reads a recording through its own connection, as the playback program would.
class RcdReader
{
public:
    explicit RcdReader(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(m_db);
            m_db = nullptr;
        }
        if (m_db)
            sqlite3_busy_timeout(m_db, 5000);
    }
    ~RcdReader() { sqlite3_close(m_db); }
    RcdReader(const RcdReader&) = delete;
    RcdReader& operator=(const RcdReader&) = delete;

    bool IsOpen() const { return m_db != nullptr; }

    // `quiet`: a statement that cannot run gives no rows without failing the test.
    std::vector<Row> Rows(const std::string& sql, bool quiet = false) const
    {
        std::vector<Row> rows;
        sqlite3_stmt* stmt = nullptr;
        if (!m_db || sqlite3_prepare_v2(m_db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            if (!quiet)
                ADD_FAILURE() << sql << ": " << (m_db ? sqlite3_errmsg(m_db) : "no file");
            sqlite3_finalize(stmt);
            return rows;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "<null>");
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    std::string Value(const std::string& sql, bool quiet = false) const
    {
        const std::vector<Row> rows = Rows(sql, quiet);
        return rows.empty() || rows[0].empty() ? std::string("<none>") : rows[0][0];
    }

    long long Count(const std::string& table, const std::string& where = "") const
    {
        return std::stoll(Value("select count(*) from " + table + (where.empty() ? "" : " where " + where)));
    }

    std::vector<std::string> Columns(const std::string& table) const
    {
        std::vector<std::string> names;
        for (const Row& row : Rows("PRAGMA table_info(" + table + ")"))
            names.push_back(row.at(1));
        return names;
    }

    // A statement of our own, as another program would run it; the SQLite result code.
    int Exec(const std::string& sql) const { return sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
};

// The machine clock reading (µs) whose recording stamp (clock + 8 h) is the given time.
inline KRT_TIME ClockForStamp(int year, int month, int day, int hour, int minute, int second, int micros = 0)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    const KRT_TIME seconds = static_cast<KRT_TIME>(timegm(&tm));
    return seconds * 1000000 + micros - 28800000000LL;
}

inline std::vector<std::string> RcdFiles(const std::string& folder)
{
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(folder)).entryList({"*.rcd"}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

// A robot of `mapCode` in the robot store with a path of `points` points and `boxes` boxes.
inline void PutRobot(int id, const std::string& mapCode, int x, int y, int points = 0, int boxes = 0,
                     const std::string& podCode = "", const std::string& taskId = "")
{
    _ROBOT_DATA data;
    data.iRobotId = id;
    data.strMapCode = mapCode;
    data.iXpos = x;
    data.iYpos = y;
    data.strPodId = podCode;
    data.iOnline = 1;
    data.strIp = "10.0.0." + std::to_string(id % 250);
    CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
    CRobotHash::Instance().do_something_to_one(id, [&](robot_unit& unit) {
        CXovRobot& robot = *unit.robot;
        _ROBOT_PATH path;
        path.strMapCode = mapCode;
        path.iRobotId = points > 0 ? id : 0;
        path.iCount = points;
        for (int i = 0; i < points && i < kRobotPathPoints; ++i) {
            path.aX[i] = x + i;
            path.aY[i] = y;
        }
        robot.stPath = path;
        robot.stBox = _BOX_DATA();
        robot.stBox.iCount = boxes;
        for (int slot = 1; slot <= boxes; ++slot)
            robot.stBox.mapBoxId[slot] = "B" + std::to_string(id) + "-" + std::to_string(slot);
        if (!taskId.empty()) {
            robot.stTask.strTaskId = taskId;
            robot.stTask.iRobotId = id;
            robot.stTask.iActionType = 3;
        }
        return 0;
    });
}

} // namespace RecordingTest
