// Replaying recordings in the playback program: loading a recording, seeking to any tick and
// steady playback at 16 times speed (one tick every 31 ms of a 500 ms recording).
//
// Two recordings, each at the recorder's row limit of one file (480,000 status rows):
//  - fleet: 5,000 robots for 96 ticks (48 s), a path change every 4 ticks per robot, boxes
//    and tasks;
//  - long: 400 robots for 1,200 ticks (10 minutes), the same shape.
// A 10-minute recording of 5,000 robots (6,000,000 status rows) spans 13 such files; the
// player opens one file at a time, so a seek costs what it costs in one file.
//
// Seek: ReplaySeq of a random tick after every robot left the store (the controller clears
// the robots before it shows another place). Play16x: ReplaySeq of consecutive ticks.

#include "Tovrel/Controller/PlayController.h"
#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace {

struct Shape
{
    const char* name;
    int robots;
    int ticks;
};

constexpr Shape kFleet{"fleet", 5000, 96};
constexpr Shape kLong{"long", 400, 1200};

std::string MakeRecording(const Shape& shape)
{
    char pattern[] = "/tmp/bench_player_XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string file = std::string(made ? made : "/tmp") + "/" + shape.name + ".rcd";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
                 "create table config(name text, value text);"
                 "create table mapconfig(mapindex text, zorIP text, groundtypecode text, SysType integer, unit_height "
                 "integer, unit_width integer, typeCode integer, orgType integer, leftbottomposx integer, "
                 "leftbottomposy integer, mapname text, content text);"
                 "create table MapPoint(MapPoint text); create table Shelf(shelf text); create table Lift(Lift text);"
                 "create table Space(Space text); create table Hole(Hole text); create table Charging(Charging text);"
                 "create table DisplayBizEleTyp(displaybizeletyp text);"
                 "create table RobotData(robotid integer, size text);"
                 "create table Task(taskid text, robotid integer, actiontype integer, seq integer);"
                 "create table PalyTime(seq integer, PalyTime text);"
                 "create table robot(robotid integer, devicestatus integer, state integer, status integer, online "
                 "integer, x integer, y integer, direction integer, value1 integer, value2 integer, podcode text, "
                 "poddirection integer, hascar integer, battery integer, ip text, seq integer, action integer);"
                 "create table box(robotid integer, count integer, box text, seq integer);"
                 "create table path(robotid integer, path text, seq integer);"
                 "create table blockpath(robotid integer, path text, seq integer);"
                 "insert into config values('interval','500');"
                 "insert into mapconfig values('B1','127.0.0.1','',2,1000,1000,1,0,0,0,'Bench',"
                 "'<MapContent><Row>200</Row><Col>250</Col></MapContent>');"
                 "begin;",
                 nullptr, nullptr, nullptr);
    const std::string seq = "insert into config values('seq','" + std::to_string(shape.ticks) + "')";
    sqlite3_exec(db, seq.c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* robot = nullptr;
    sqlite3_stmt* path = nullptr;
    sqlite3_stmt* box = nullptr;
    sqlite3_stmt* task = nullptr;
    sqlite3_stmt* time = nullptr;
    sqlite3_prepare_v2(db, "insert into robot values(?,1,0,2,1,?,?,90,0,0,?,0,0,80,'10.0.0.1',?,0)", -1, &robot, nullptr);
    sqlite3_prepare_v2(db, "insert into path values(?,?,?)", -1, &path, nullptr);
    sqlite3_prepare_v2(db, "insert into box values(?,2,?,?)", -1, &box, nullptr);
    sqlite3_prepare_v2(db, "insert into Task values(?,?,3,?)", -1, &task, nullptr);
    sqlite3_prepare_v2(db, "insert into PalyTime values(?,?)", -1, &time, nullptr);
    const auto run = [](sqlite3_stmt* stmt) {
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
    };
    for (int tick = 1; tick <= shape.ticks; ++tick) {
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "2026-03-01 12:%02d:%02d.%04d", tick / 120, tick / 2 % 60, tick % 2 * 5000);
        sqlite3_bind_int(time, 1, tick);
        sqlite3_bind_text(time, 2, stamp, -1, SQLITE_TRANSIENT);
        run(time);
        for (int id = 1; id <= shape.robots; ++id) {
            const int x = (id * 7 + tick) % 250;
            const int y = id % 200;
            sqlite3_bind_int(robot, 1, id);
            sqlite3_bind_int(robot, 2, x);
            sqlite3_bind_int(robot, 3, y);
            sqlite3_bind_text(robot, 4, id % 3 == 0 ? "POD12345" : "", -1, SQLITE_STATIC);
            sqlite3_bind_int(robot, 5, tick);
            run(robot);
            if ((tick + id) % 4 == 0) {
                std::string points;
                for (int i = 0; i < 20; ++i)
                    points += std::to_string(x + i) + "," + std::to_string(y) + ";";
                sqlite3_bind_int(path, 1, id);
                sqlite3_bind_text(path, 2, points.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(path, 3, tick);
                run(path);
            }
            if ((tick + id) % 8 == 0) {
                const std::string boxes = "BX" + std::to_string(id) + "-" + std::to_string(tick) + ",BY,";
                sqlite3_bind_int(box, 1, id);
                sqlite3_bind_text(box, 2, boxes.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(box, 3, tick);
                run(box);
            }
            if ((tick + id) % 16 == 0) {
                const std::string taskId = "T" + std::to_string(id) + "-" + std::to_string(tick);
                sqlite3_bind_text(task, 1, taskId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(task, 2, id);
                sqlite3_bind_int(task, 3, tick);
                run(task);
            }
        }
    }
    for (sqlite3_stmt* stmt : {robot, path, box, task, time})
        sqlite3_finalize(stmt);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

double ResidentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One loaded reader per shape, kept for the benchmarks after the load benchmark.
Tovrel::CDbModule& Loaded(const Shape& shape)
{
    static Tovrel::CDbModule fleet;
    static Tovrel::CDbModule longer;
    static bool fleetLoaded = false;
    static bool longLoaded = false;
    Tovrel::CDbModule& reader = &shape == &kFleet ? fleet : longer;
    bool& loaded = &shape == &kFleet ? fleetLoaded : longLoaded;
    if (!loaded) {
        const std::string path = MakeRecording(shape);
        int interval = 0;
        int last = 0;
        if (reader.OpenRcdFile(path.c_str(), &interval, &last) != 0) {
            std::fprintf(stderr, "load of %s failed: %s\n", path.c_str(), reader.GetErrorText().toUtf8().constData());
            std::exit(1);
        }
        loaded = true;
    }
    return reader;
}

void Load(benchmark::State& state, const Shape* shape)
{
    const std::string path = MakeRecording(*shape);
    const double before = ResidentMiB();
    for (auto _ : state) {
        Tovrel::CDbModule reader;
        int interval = 0;
        int last = 0;
        if (reader.OpenRcdFile(path.c_str(), &interval, &last) != 0)
            state.SkipWithError("load failed");
        state.counters["rows"] = static_cast<double>(reader.RobotRowCount());
        state.counters["MiB"] = ResidentMiB() - before;
    }
    unlink(path.c_str());
}

void Seek(benchmark::State& state, const Shape* shape)
{
    Tovrel::CDbModule& reader = Loaded(*shape);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> ticks(1, shape->ticks);
    std::string playTime;
    for (auto _ : state) {
        state.PauseTiming();
        CRobotHash::Instance().Init();
        state.ResumeTiming();
        reader.ReplaySeq(ticks(random), playTime);
    }
    state.counters["robots"] = static_cast<double>(CRobotHash::Instance().Table().GetCount());
}

void Play16x(benchmark::State& state, const Shape* shape)
{
    Tovrel::CDbModule& reader = Loaded(*shape);
    CRobotHash::Instance().Init();
    std::string playTime;
    int tick = 1;
    for (auto _ : state) {
        reader.ReplaySeq(tick, playTime);
        tick = tick % shape->ticks + 1;
    }
    // At 16 times speed a 500 ms recording plays one tick every 31 ms.
    state.counters["budget_ms"] = 31.0;
}

// A timer that never fires: the loop below steps the controller itself.
class IdleTimer : public Tovrel::IPlayTimer
{
public:
    bool Start(unsigned int, std::function<void()>) override { return running = true; }
    void Kill() override { running = false; }
    bool IsRunning() const override { return running; }
    bool running = false;
};

// One timer tick of the replay controller: the state check, the step and the replay.
void ControllerTick(benchmark::State& state, const Shape* shape)
{
    Tovrel::CDbModule& reader = Loaded(*shape);
    CRobotHash::Instance().Init();
    Tovrel::CPlayController controller(std::make_unique<IdleTimer>(),
                                       [&reader](int seq, std::string& playTime) { reader.ReplaySeq(seq, playTime); });
    controller.Load(500, shape->ticks);
    controller.SetSpeed(0);
    controller.Start();
    for (auto _ : state) {
        controller.PlayOneTick();
        if (controller.GetState() == Tovrel::CPlayController::Idle)
            controller.Start();
    }
    state.counters["budget_ms"] = 31.0;
}

} // namespace

BENCHMARK_CAPTURE(ControllerTick, fleet, &kFleet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, fleet, &kFleet)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Load, long, &kLong)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Seek, fleet, &kFleet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Seek, long, &kLong)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Play16x, fleet, &kFleet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Play16x, long, &kLong)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    Bench::ShippedLogging("tovrel.log4cxx.properties");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
