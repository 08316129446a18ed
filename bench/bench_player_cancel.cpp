// Esc during the load of a large recording left with a hot journal (its writer died while
// committing a tick): the player reads such a file from a private copy in the temporary
// folder, and the copy of a 1.26 GB recording takes seconds. The operator presses Esc 0.2 s
// after the load began.
//
// EscToEnd: the shipped load (CDbModule::OpenRcdFile on a thread of its own, the shipped
// logging) cancelled 0.2 s after it began; the figure is the time from the cancel to the end
// of the load (goal: under 1 s; longest_ms the longest of the runs). It checks that the
// load ended cancelled and left no copy.
// WholeCopy (baseline): a plain copy of the same file into the same folder, the time a load
// whose copy cannot be stopped keeps the operator waiting.

#include "Tovrel/Logical/DbModule/DbModule.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPaddingMiB = 1200;   // with the recording's own pages: 1.26 GB

struct Recording
{
    std::string folder;
    std::string hot;     // the recording left with its hot journal
    std::string temp;    // the temporary folder of the copies
};

void Exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::exit(2);
    }
}

// A recording of the player's tables and 1.2 GB of recorded ticks, copied in the middle of
// committing one more tick.
const Recording& LargeHotRecording()
{
    static Recording made = [] {
        char pattern[] = "/tmp/bench_player_cancel_XXXXXX";
        Recording r;
        r.folder = mkdtemp(pattern) ? pattern : "/tmp";
        r.temp = r.folder + "/tmp";
        fs::create_directories(r.temp);
        const std::string whole = r.folder + "/whole.rcd";
        sqlite3* db = nullptr;
        sqlite3_open(whole.c_str(), &db);
        Exec(db, "PRAGMA synchronous=OFF;"
                 "create table config(name text, value text);"
                 "create table mapconfig(mapindex text, zorIP text, groundtypecode text, SysType integer, "
                 "unit_height integer, unit_width integer, typeCode integer, orgType integer, leftbottomposx "
                 "integer, leftbottomposy integer, mapname text, content text);"
                 "create table PalyTime(seq integer, PalyTime text);"
                 "create table robot(robotid integer, devicestatus integer, state integer, status integer, online "
                 "integer, x integer, y integer, direction integer, value1 integer, value2 integer, podcode text, "
                 "poddirection integer, hascar integer, battery integer, ip text, seq integer, action integer);"
                 "create table RobotData(robotid integer, size text);"
                 "insert into config values('interval','500'), ('seq','1');"
                 "insert into mapconfig values('M1','10.1.1.1','GT',2,1000,1000,1,0,0,0,'Map',"
                 "'<Map><Row>2</Row><Col>3</Col></Map>');"
                 "insert into robot values(1,1,0,4,1,1000,1000,0,0,0,'',0,0,80,'10.0.0.1',1,0);");
        const std::string padding = "insert into RobotData with recursive n(i) as (select 1 union all select i + 1 "
                                    "from n where i < " + std::to_string(kPaddingMiB) + ") select i, zeroblob(1048576) from n;";
        Exec(db, padding.c_str());
        // A small page cache, so that pages of the interrupted tick reach the file itself.
        Exec(db, "PRAGMA cache_size = 2; begin; update config set value = value + 1 where name = 'seq';"
                 "insert into robot with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000) "
                 "select i + 100, 1, 0, 0, 1, i, i, 0, 0, 0, 'POD', 0, 0, 50, '10.0.0.1', 2, 0 from n;");
        r.hot = r.folder + "/hot.rcd";
        fs::copy_file(whole, r.hot);
        fs::copy_file(whole + "-journal", r.hot + "-journal");
        Exec(db, "rollback");
        sqlite3_close(db);
        fs::remove(whole);
        setenv("TMPDIR", r.temp.c_str(), 1);
        return r;
    }();
    // Made after the recording, so gone before it: the files go when the benchmark ends.
    static const struct Remover
    {
        ~Remover()
        {
            std::error_code ignored;
            fs::remove_all(made.folder, ignored);
        }
    } remover;
    return made;
}

void EscToEnd(benchmark::State& state)
{
    const Recording& recording = LargeHotRecording();
    Tovrel::CDbModule& reader = Tovrel::CDbModule::Instance();
    double longest = 0;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        int result = 0;
        Clock::time_point ended;
        std::thread load([&] {
            int interval = 0;
            int lastSeq = 0;
            result = reader.OpenRcdFile(recording.hot.c_str(), &interval, &lastSeq, &cancel);
            ended = Clock::now();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Clock::time_point esc = Clock::now();
        cancel.store(true);
        load.join();
        const double seconds = std::chrono::duration<double>(ended - esc).count();
        state.SetIterationTime(seconds);
        longest = std::max(longest, seconds * 1000);
        reader.ClearRcdData();
        const bool copyGone = fs::is_empty(recording.temp);
        if (result != -1 || reader.GetErrorText() != Tovrel::CDbModule::CancelledText() || !copyGone) {
            state.SkipWithError("the load did not end cancelled without its copy");
            break;
        }
    }
    state.counters["longest_ms"] = longest;
    state.counters["goal_ms"] = 1000.0;
}

void WholeCopy(benchmark::State& state)
{
    const Recording& recording = LargeHotRecording();
    const std::string copy = recording.temp + "/plain-copy.rcd";
    std::vector<char> piece(std::size_t(1) << 20);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        {
            std::ifstream in(recording.hot, std::ios::binary);
            std::ofstream out(copy, std::ios::binary);
            while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
                out.write(piece.data(), in.gcount());
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (fs::file_size(copy) != fs::file_size(recording.hot)) {
            state.SkipWithError("the copy is not whole");
            break;
        }
        fs::remove(copy);
    }
}

} // namespace

BENCHMARK(EscToEnd)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(WholeCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    Bench::ShippedLogging("tovrel.log4cxx.properties");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
