// One recording tick of 5,000 robots with paths and boxes as the recorder's insert thread
// writes it (one transaction: sequence number, play time, robot, path and box rows), beside
// a raw loop of prepared inserts of the same rows into the same schema in the same run.
// Prints milliseconds per tick, rows per second and the ratio of the two rates. The files go to
// the run's folder under the temporary folder (TMPDIR, else /tmp), removed when the run ends.

#include "DbModule/DbModule.h"
#include "Recordings/RcdFormat.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "Recordings/sqlite3_db_helper.h"

#include "base/Log.h"

#include "BenchLogging.h"
#include "BenchRunFolder.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kRobots = 5000;
constexpr int kBoxSlots = 4;
// Each robot adds one robot row, one path row and one box row, and each tick adds one play-time
// row, so 5,000 robots give 3 × 5000 + 1 = 15,001 rows.
constexpr long long kRowsPerTick = 3LL * kRobots + 1;   // robot, path, box rows and the play time

// Sums the timed seconds and counts the ticks of one benchmark over all its iterations, so that
// main can report a per-tick mean after both have run.
struct Measured
{
    double seconds = 0.0;
    long long ticks = 0;
};
// Filled by BM_RecorderTick and read by main only after the benchmarks have finished.
Measured g_recorder;
Measured g_raw;

// One tick's input. The boxes sit in a std::map keyed by robot id, so walking it always goes in
// ascending id order.
struct Tick
{
    std::vector<_ROBOT_DATA> robots;
    std::vector<_ROBOT_PATH> paths;
    std::map<int, _BOX_DATA> boxes;
};

const Tick& SampleTick()
{
    static const Tick tick = [] {
        Tick t;
        for (int id = 1; id <= kRobots; ++id) {
            _ROBOT_DATA robot;
            robot.iRobotId = id;
            robot.strMapCode = "BM";
            robot.iXpos = 100000 + id * 37;
            robot.iYpos = 200000 + id * 11;
            robot.iDirection = 90;
            robot.iBattery = 80;
            robot.iOnline = 1;
            robot.strPodId = "POD" + std::to_string(id);
            robot.strIp = "10.1." + std::to_string(id / 250) + "." + std::to_string(id % 250);
            t.robots.push_back(robot);
            _ROBOT_PATH path;
            path.iRobotId = id;
            path.iCount = 40;
            // Each path has 40 points that step 1000 along x from the robot's position and keep
            // its y.
            for (int i = 0; i < path.iCount; ++i) {
                path.aX[i] = robot.iXpos + i * 1000;
                path.aY[i] = robot.iYpos;
            }
            t.paths.push_back(path);
            _BOX_DATA box;
            box.iCount = kBoxSlots;
            // Slots are numbered 1 to 4, and robot 7 gets the box ids BOX71 to BOX74.
            for (int slot = 1; slot <= kBoxSlots; ++slot)
                box.mapBoxId[slot] = "BOX" + std::to_string(id * 10 + slot);
            t.boxes[id] = box;
        }
        return t;
    }();
    return tick;
}

// Registers a one-cell map under the code "BM" and makes it current, the same code every sample
// robot carries.
void BM_RecorderTick(benchmark::State& state)
{
    WsMapInfo info;
    info.strMapCode = "BM";
    info.strMapName = "Bench";
    info.iColumns = info.iRows = 1;
    info.iCellCount = 1;
    // Kept static so that the single cell the map info points to, used for both values and
    // directions, lives beyond this function.
    static const std::vector<std::int32_t> cells(1, 1);
    info.pCellValues = info.pCellDirections = cells.data();
    CMapInfoMgr::Instance().AddMaps({info});
    CMapInfoMgr::Instance().SetCurMapCode("BM");

    // Static because sources keeps only its address, which must stay valid while the recorder
    // runs.
    static Qarvel::CElementManage elements;   // no elements: the ticks alone are measured
    const std::string folder = Bench::NewRunSubfolder("recorder");
    Qarvel::CDbModuleSources sources;
    // The clock always returns the same instant, so every tick gets the same time.
    sources.clock = [] { return KRT_TIME(1767225600000000LL); };
    sources.recordingFolder = [folder] { return folder; };
    sources.elements = &elements;
    // Set to the largest value, far above the 200,000 robot rows that 40 ticks write, so no row
    // count in this run reaches them.
    sources.fullRobotRows = sources.fullPathRows = std::numeric_limits<std::int64_t>::max();
    Qarvel::CDbModule recorder(sources);
    // Sent before the loop, so opening the file is not part of any timed tick.
    recorder.InsertLetter(new Qarvel::CLetter);   // opens the file

    const Tick& tick = SampleTick();
    for (auto _ : state) {
        // The letter is filled before the clock starts, so only InsertLetter is timed.
        auto* letter = new Qarvel::CLetter;
        letter->SetRobots(tick.robots);
        letter->SetPaths(tick.paths);
        letter->SetBoxes(tick.boxes);
        const auto start = std::chrono::steady_clock::now();
        recorder.InsertLetter(letter);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_recorder.seconds += seconds;
        ++g_recorder.ticks;
    }
    // Google Benchmark multiplies 15,001 by the iteration count and divides by the measured time,
    // which gives rows per second.
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRowsPerTick), benchmark::Counter::kIsIterationInvariantRate);
    // Called only after the last tick has been inserted.
    recorder.Stop();
}
BENCHMARK(BM_RecorderTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

// The same rows with their texts made beforehand, bound into three prepared statements in
// one transaction per tick, on a file made by the same schema file and settings.
void BM_RawPreparedInserts(benchmark::State& state)
{
    // Uses a subfolder of its own, so this file does not share a folder with the recorder's file.
    const std::string path = Bench::NewRunSubfolder("raw") + "/raw.rcd";
    {
        // Builds the tables from the schema file. A nonzero result means that file could not be
        // used, and the benchmark is skipped.
        CDBHelper schema("Qarvel");
        if (schema.CreatDB(path.c_str()) != 0) {
            state.SkipWithError("schema file zor_sql.xml not beside the program");
            return;
        }
        // Closed before the file is reopened below, so only the raw connection uses it.
        schema.Close();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA synchronous = OFF; ", nullptr, nullptr, nullptr);

    const Tick& tick = SampleTick();
    // The texts are made outside the timed loop. A path text shares its index with tick.paths, and
    // box texts are stored in map order.
    std::vector<std::string> pathTexts;
    std::vector<std::string> boxTexts;
    for (const _ROBOT_PATH& p : tick.paths)
        pathTexts.push_back(Recordings::RcdFormat::PathText(p.aX, p.aY, p.iCount));
    for (const auto& entry : tick.boxes)
        boxTexts.push_back(Recordings::RcdFormat::BoxText(entry.second));

    sqlite3_stmt* robot = nullptr;
    sqlite3_stmt* pathInsert = nullptr;
    sqlite3_stmt* box = nullptr;
    sqlite3_stmt* time = nullptr;
    // Return codes are not checked here. The 17 placeholders match the robot columns in order.
    sqlite3_prepare_v2(db, "insert into robot values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &robot, nullptr);
    sqlite3_prepare_v2(db, "insert into path(robotid, path, seq) values(?, ?, ?)", -1, &pathInsert, nullptr);
    sqlite3_prepare_v2(db, "insert into box(robotid, count, box, seq) values(?, ?, ?, ?)", -1, &box, nullptr);
    sqlite3_prepare_v2(db, "insert into PalyTime(seq, PalyTime) values (?, ?)", -1, &time, nullptr);
    // Incremented before each tick, so the first tick is written as seq 1.
    int seq = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ++seq;
        sqlite3_exec(db, "begin transaction", nullptr, nullptr, nullptr);
        // The one play-time row per tick, which is the "+ 1" in kRowsPerTick.
        sqlite3_bind_int(time, 1, seq);
        sqlite3_bind_text(time, 2, "2026-01-01 08:00:00.0000", -1, SQLITE_TRANSIENT);
        sqlite3_step(time);
        sqlite3_reset(time);
        for (const _ROBOT_DATA& r : tick.robots) {
            // These ten values go to placeholders 1 to 10. The texts and the remaining integers
            // follow at 11 to 17, with seq at 16.
            const int values[] = {r.iRobotId, r.iDeviceStatus, r.iFlags, r.iStatus, r.iOnline, r.iXpos, r.iYpos,
                                  r.iDirection, r.iAuxValue1, r.iAuxValue2};
            for (int i = 0; i < 10; ++i)
                sqlite3_bind_int(robot, i + 1, values[i]);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text before the call returns.
            sqlite3_bind_text(robot, 11, r.strPodId.data(), static_cast<int>(r.strPodId.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(robot, 12, r.iPodDirection);
            sqlite3_bind_int(robot, 13, r.iHasCar);
            sqlite3_bind_int(robot, 14, r.iBattery);
            sqlite3_bind_text(robot, 15, r.strIp.data(), static_cast<int>(r.strIp.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(robot, 16, seq);
            sqlite3_bind_int(robot, 17, r.iAction);
            sqlite3_step(robot);
            // A reset is needed before the statement can be stepped again. Every parameter is
            // bound anew for each row.
            sqlite3_reset(robot);
        }
        for (std::size_t i = 0; i < tick.paths.size(); ++i) {
            sqlite3_bind_int(pathInsert, 1, tick.paths[i].iRobotId);
            sqlite3_bind_text(pathInsert, 2, pathTexts[i].data(), static_cast<int>(pathTexts[i].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(pathInsert, 3, seq);
            sqlite3_step(pathInsert);
            sqlite3_reset(pathInsert);
        }
        std::size_t i = 0;
        // Walks the map in the same order that filled boxTexts, so boxTexts[i] belongs to entry.
        for (const auto& entry : tick.boxes) {
            sqlite3_bind_int(box, 1, entry.first);
            sqlite3_bind_int(box, 2, entry.second.iCount);
            sqlite3_bind_text(box, 3, boxTexts[i].data(), static_cast<int>(boxTexts[i].size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(box, 4, seq);
            sqlite3_step(box);
            sqlite3_reset(box);
            ++i;
        }
        // Each tick is a single transaction, so its 15,001 rows are committed together.
        sqlite3_exec(db, "commit transaction", nullptr, nullptr, nullptr);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_raw.seconds += seconds;
        ++g_raw.ticks;
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(kRowsPerTick), benchmark::Counter::kIsIterationInvariantRate);
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has unfinalized statements.
    for (sqlite3_stmt* stmt : {robot, pathInsert, box, time})
        sqlite3_finalize(stmt);
    sqlite3_close(db);
}
BENCHMARK(BM_RawPreparedInserts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);


} // namespace

int main(int argc, char** argv)
{
    Bench::ShippedLogging();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The comparison is printed only when both benchmarks ran, so it is skipped when a filter
    // selects just one.
    if (g_recorder.ticks > 0 && g_raw.ticks > 0) {
        // For example, 40 ticks totalling 0.6 s give 15 ms per tick and 15001 / 0.015 ≈ 1,000,067
        // rows per second.
        const double recorderMs = 1000.0 * g_recorder.seconds / static_cast<double>(g_recorder.ticks);
        const double rawMs = 1000.0 * g_raw.seconds / static_cast<double>(g_raw.ticks);
        const double recorderRate = static_cast<double>(kRowsPerTick) / (recorderMs / 1000.0);
        const double rawRate = static_cast<double>(kRowsPerTick) / (rawMs / 1000.0);
        std::printf("\none tick of %d robots with paths and boxes (%lld rows)\n", kRobots, kRowsPerTick);
        std::printf("recorder: %.2f ms/tick, %.0f rows/s (aim: at most 20 ms)\n", recorderMs, recorderRate);
        std::printf("raw prepared inserts: %.2f ms/tick, %.0f rows/s\n", rawMs, rawRate);
        // Both sides write the same rows, so this ratio equals rawMs / recorderMs. A recorder at
        // 15 ms against raw inserts at 10 ms gives 0.67, which falls short of 0.70.
        std::printf("ratio recorder/raw rows per second: %.2f (aim: at least 0.70)\n", recorderRate / rawRate);
    }
    return 0;
}
