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
//
// Hostile loads, through the player's window (offscreen, the map library behind it), as the
// open button starts them, with the shipped budget and deadline, first in the run:
//  - box_bound: the box table at its bound, 120,000 rows, each a text of 511 commas (511 empty
//    box ids, 40 KB parsed: 4.9 GB for the table);
//  - huge_content: a map content of 255 MiB, 3.3 million topology points after a small map;
//  - fleet: the ordinary recording above, beside them.
// WindowLoad: the time from the open to the recording shown (or its box), and the peak of this
// process's resident memory during it (the high-water mark, reset before), beside the plain
// baseline: SQLite stepping every row of every table of the same file. EscAtHalf: Esc on the
// loading dialog at half the load's time, and the time from Esc to the load's end.
// BoxIdsCharged: what a load charges for 10,000 of those box rows beside what the heap grew.
// ContentJudged: what the judge of a map content says its reading takes, beside the heap the
// reader's document of it holds plus its copy of the text while it reads, for a grid map of
// 500 x 500 cells with directions, 300,000 topology points and a million empty elements.

#include "Tovrel/Controller/PlayController.h"
#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Public/robot/robot_hash.h"

#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "BenchLogging.h"
#include "HostileRows.h"
#include "base/MarkupSTL.h"
#include "toolkit/Dialog/LoadingDialog.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <memory>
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

// A new recording's file in a folder of its own, with the recorder's tables.
std::string NewRecording(const std::string& name, sqlite3** db)
{
    char pattern[] = "/tmp/bench_player_XXXXXX";
    const char* made = mkdtemp(pattern);
    const std::string file = std::string(made ? made : "/tmp") + "/" + name + ".rcd";
    sqlite3_open(file.c_str(), db);
    sqlite3_exec(*db,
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
                 "create table blockpath(robotid integer, path text, seq integer);",
                 nullptr, nullptr, nullptr);
    return file;
}

// Removes a recording NewRecording made, and its folder.
void RemoveRecording(const std::string& file)
{
    unlink(file.c_str());
    rmdir(file.substr(0, file.rfind('/')).c_str());
}

std::string MakeRecording(const Shape& shape)
{
    sqlite3* db = nullptr;
    const std::string file = NewRecording(shape.name, &db);
    sqlite3_exec(db,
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

// The high-water mark of this process's resident memory, and its reset to what is resident now.
double PeakMiB()
{
    double kib = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %lf kB", &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib / 1024.0;
}

void ResetPeak()
{
    if (FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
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
    RemoveRecording(path);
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

// The two hostile recordings: robot 7 for 3 ticks and a small map, then the hostile part.
std::string MakeHostile(const std::string& name)
{
    sqlite3* db = nullptr;
    const std::string file = NewRecording(name, &db);
    std::string sql = "insert into config values('interval','500'); insert into config values('seq','3');"
          "insert into mapconfig values('B1','127.0.0.1','',2,1000,1000,1,0,0,0,'Bench',"
          "'<Map><Row>2</Row><Col>3</Col></Map>');";
    for (int tick = 1; tick <= 3; ++tick)
        sql += "insert into robot values(7,1,0,4,1," + std::to_string(1000 * tick) + ",1000,0,0,0,'',0,0,80,'10.0.0.1',"
            + std::to_string(tick) + ",0);";
    if (name == "box_bound")
        sql += PlayerTest::CommaBoxRows(120000, 500);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if (name == "huge_content")
        PlayerTest::SetMapContent(file, PlayerTest::HugeContent());
    return file;
}

const std::string& Recording(const std::string& name)
{
    static std::map<std::string, std::string> made;
    static const bool removedAtExit = std::atexit([] {
        for (const auto& entry : made)
            RemoveRecording(entry.second);
    }) == 0;
    (void)removedAtExit;
    std::string& path = made[name];
    if (path.empty())
        path = name == "fleet" ? MakeRecording(kFleet) : MakeHostile(name);
    return path;
}

// The player's window, its boxes noted and answered.
struct Player
{
    Player()
    {
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([this](QarvelGUIToolKit::CWarnDialog* box) {
            prompts.push_back(box->GetTitle().toStdString());
            box->accept();
        });
        window = std::make_unique<Tovrel::CMainWindow>(nullptr);
    }
    // Opens the recording as the open button does; `escAtMs` >= 0 presses Esc on the loading
    // dialog that many ms after the open. The time from the open (or from Esc) to the end.
    double Open(const std::string& path, qint64 escAtMs = -1)
    {
        prompts.clear();
        Tovrel::CDbModule::Instance().ClearRcdData();
        malloc_trim(0);
        ResetPeak();
        QElapsedTimer clock;
        clock.start();
        window->OpenRecording(QString::fromStdString(path));
        qint64 escAt = -1;
        while (window->IsLoading()) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            if (escAtMs >= 0 && escAt < 0 && clock.elapsed() >= escAtMs) {
                if (QWidget* dialog = QApplication::activeModalWidget()) {
                    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(dialog, &esc);
                    escAt = clock.elapsed();
                }
            }
        }
        const qint64 end = clock.elapsed();
        return static_cast<double>(escAtMs >= 0 ? (escAt < 0 ? -1 : end - escAt) : end) / 1000.0;
    }
    std::unique_ptr<Tovrel::CMainWindow> window;
    std::vector<std::string> prompts;
};

Player& ThePlayer()
{
    static Player player;
    return player;
}

// The plain baseline: every row of every table of the file stepped by SQLite, every value read.
double RawRead(const std::string& path, double* bytes)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    *bytes = 0;
    for (const char* table : {"config", "mapconfig", "PalyTime", "robot", "Task", "path", "RobotData", "blockpath",
                              "box", "MapPoint", "Shelf", "Lift", "Charging", "Hole", "Space", "DisplayBizEleTyp"}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("select * from ") + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                    sqlite3_column_text(stmt, column);
                    *bytes += sqlite3_column_bytes(stmt, column);
                }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return static_cast<double>(clock.elapsed()) / 1000.0;
}

// What each load must have done: the ordinary one shows its recording without a word, each
// hostile one shows its recording with a box that names what it left out.
const char* Outcome(const std::string& name, const Player& player)
{
    const bool opened = Tovrel::CDbModule::Instance().IsOpened();
    const std::string said = player.prompts.empty() ? std::string() : player.prompts.front();
    if (name == "fleet")
        return opened && player.prompts.empty() ? nullptr : "the fleet recording did not open without a word";
    if (name == "box_bound")
        return opened && said.find("The table box is left out") == 0 ? nullptr : "no box naming the box table";
    return opened && said.find("The map of the recording cannot be drawn: reading its content") == 0
        ? nullptr
        : "no box naming the map content";
}

std::map<std::string, double> g_loadSeconds;

void WindowLoad(benchmark::State& state, const char* name)
{
    const std::string& path = Recording(name);
    Player& player = ThePlayer();
    for (auto _ : state) {
        const double seconds = player.Open(path);
        const double peak = PeakMiB();
        if (const char* wrong = Outcome(name, player))
            state.SkipWithError(wrong);
        g_loadSeconds[name] = seconds;
        state.SetIterationTime(seconds);
        state.counters["seconds"] = seconds;
        state.counters["peak_MiB"] = peak;
        malloc_trim(0);
        ResetPeak();
        double bytes = 0;
        state.counters["raw_seconds"] = RawRead(path, &bytes);
        state.counters["raw_peak_MiB"] = PeakMiB();
        state.counters["raw_MiB_read"] = bytes / (1024.0 * 1024.0);
    }
    Tovrel::CDbModule::Instance().ClearRcdData();
}

void EscAtHalf(benchmark::State& state, const char* name)
{
    const std::string& path = Recording(name);
    Player& player = ThePlayer();
    for (auto _ : state) {
        const qint64 half = static_cast<qint64>(g_loadSeconds[name] * 500.0);
        const double seconds = player.Open(path, half);
        if (seconds < 0)
            state.SkipWithError("the load ended before Esc");
        else if (player.prompts.empty() || player.prompts.front().find("cancelled") == std::string::npos
                 || Tovrel::CDbModule::Instance().IsOpened())
            state.SkipWithError("Esc did not end the load");
        state.SetIterationTime(std::max(seconds, 0.0));
        state.counters["esc_at_ms"] = static_cast<double>(half);
        state.counters["seconds_to_end"] = seconds;
        state.counters["peak_MiB"] = PeakMiB();
    }
}

// What a load charges for box ids beside what the heap grew while it held them.
void BoxIdsCharged(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const std::string file = NewRecording("boxes", &db);
    const std::string sql = std::string("insert into config values('interval','500'); insert into config values('seq','1');"
                                        "insert into mapconfig values('B1','','',2,1000,1000,1,0,0,0,'Bench','');"
                                        "insert into robot values(7,1,0,4,1,1,1,0,0,0,'',0,0,80,'',1,0);")
        + PlayerTest::CommaBoxRows(10000, 10000);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (auto _ : state) {
        Tovrel::CDbModule reader;
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        int interval = 0;
        int last = 0;
        if (reader.OpenRcdFile(file.c_str(), &interval, &last) != 0 || reader.HeldRowCount() != 10000)
            state.SkipWithError("the box rows did not load");
        const struct mallinfo2 after = mallinfo2();
        const double grown = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
        state.counters["charged_MiB"] = static_cast<double>(reader.ChargedBytes()) / (1024.0 * 1024.0);
        state.counters["heap_grew_MiB"] = grown / (1024.0 * 1024.0);
        state.counters["charged_per_grown"] = static_cast<double>(reader.ChargedBytes()) / grown;
    }
    RemoveRecording(file);
}

void ContentJudged(benchmark::State& state, const char* shape)
{
    std::string content;
    if (std::string(shape) == "grid") {
        content = "<Map><Row>500</Row><Col>500</Col>";
        for (int row = 0; row < 500; ++row) {
            content += "<RowInfo>";
            for (int col = 0; col < 500; ++col)
                content += "<Mask Direction=\"15\">1</Mask>";
            content += "</RowInfo>";
        }
        content += "</Map>";
    } else {
        content = PlayerTest::FloodedContent(std::string(shape) == "points" ? 300000 : 1000000,
                                             std::string(shape) == "points" ? PlayerTest::kFloodPoint : "<Junk/>");
    }
    for (auto _ : state) {
        const std::int64_t judged = CRcdMapInfo::ReadingBytes(content);
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        double held = 0;
        {
            Base::CMarkupSTL doc;
            if (!doc.SetDoc(content))
                state.SkipWithError("the content did not read");
            const struct mallinfo2 after = mallinfo2();
            held = static_cast<double>((after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd));
        }
        const double taken = held + static_cast<double>(content.size());
        state.counters["judged_MiB"] = static_cast<double>(judged) / (1024.0 * 1024.0);
        state.counters["taken_MiB"] = taken / (1024.0 * 1024.0);
        state.counters["judged_per_taken"] = static_cast<double>(judged) / taken;
    }
}

} // namespace

BENCHMARK_CAPTURE(WindowLoad, box_bound, "box_bound")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(WindowLoad, huge_content, "huge_content")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(WindowLoad, fleet, "fleet")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(EscAtHalf, box_bound, "box_bound")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_CAPTURE(EscAtHalf, huge_content, "huge_content")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();
BENCHMARK_CAPTURE(EscAtHalf, fleet, "fleet")->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(BoxIdsCharged)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentJudged, grid, "grid")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentJudged, points, "points")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentJudged, empty_elements, "empty")->Unit(benchmark::kMillisecond)->Iterations(1);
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The window goes before the application.
    ThePlayer().window.reset();
    return 0;
}
