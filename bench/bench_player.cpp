// Replaying recordings in the playback program: loading a recording, seeking to any tick and
// steady playback at 16 times speed (one tick every 31 ms of a 500 ms recording).
//
// Two recordings, each at the recorder's row limit of one file (480,000 status rows):
//  - fleet: 5,000 robots for 96 ticks (48 s), a path change every 4 ticks per robot, boxes
//    and tasks (a file of about 60 MB);
//  - long: 400 robots for 1,200 ticks (10 minutes), the same shape.
// A 10-minute recording of 5,000 robots (6,000,000 status rows) spans 13 such files; the
// player opens one file at a time, so a seek costs what it costs in one file.
//
// Seek: ReplaySeq of a random tick after every robot left the store (the controller clears
// the robots before it shows another place). Play16x: ReplaySeq of consecutive ticks.
//
// Loads through the player's window (offscreen, the map library behind it), each in a process
// of its own (this program, started again for one recording), as the open button starts them,
// with the shipped budget and deadline: the ordinary recordings, fleet and grid (a 1000 x 1000
// grid map of a 78 MB content, 480,000 status and 120,000 path rows), beside the hostile
// recordings found so far (HostileRows.h, HostileShapes). WindowLoad: the recording opened,
// then played for 60 s (--play_seconds=N for a quick run; play starts again whenever the
// recording ends): the time from the open to the recording shown (or its box), the peak of the
// process's resident memory from the open to the end of play (the high-water mark, reset at
// the open), its resident memory before the open, the longest time the GUI thread went without
// handling events while it opened and while it played (the longest gap between two beats of a
// 10 ms timer on that thread, its period included), whether it stayed within 1.3 GB, 1 s and
// an open of 10 s, and what the box said; beside the plain baseline, SQLite stepping every row
// of every table of the same file and reading every value (its own process too). Esc: Esc on
// the loading dialog at half the load's time, and the time from Esc to the load's end (1 s at
// most).
// IndexShare: the point index's share of an open of a point map of 500,000 points with four
// lists of as many entries (the index built as the load builds it, then a position found for
// every entry), for each arrangement of the points: its build and its 2,000,000 queries at the
// player's tolerance (50, strict), against a goal of 2 s, and the same queries at the client's
// (20 and 10 strict, 10 inclusive); beside the plain walk over the list, affordable on 10,000
// points (the index on the same points and queries beside it). Answers are checked against
// the walk.
// LoadCharged: what a load's account holds for 10,000 ordinary box rows beside what the heap
// grew. ContentCounted: what the account counts while a content is read into its document
// (the XML library's allocations) beside what the heap grew, for a grid of 500 x 500 cells with
// directions, 300,000 topology points and a million empty elements.
//
// Every recording is made under the temporary folder (TMPDIR, else the system's), in a folder
// of this run's, removed when the run ends, also when it fails.

#include "Tovrel/Controller/PlayController.h"
#include "Tovrel/Logical/DbModule/DbModule.h"
#include "Tovrel/Logical/MapInfo/RcdMapInfo.h"
#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"

#include "MapView/PointIndex.h"

#include "BenchLogging.h"
#include "HostileRows.h"
#include "base/MarkupSTL.h"
#include "base/MemoryAccount.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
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

// ---- the run's folder -----------------------------------------------------------------------

// The load's process running now, which a run that is ended ends too.
volatile sig_atomic_t g_child = 0;

void KillChild()
{
    if (g_child > 0)
        kill(static_cast<pid_t>(g_child), SIGKILL);
}

// The recordings go into the run's folder, which goes however the run ends.
void MakeRunFolder()
{
    Bench::SetStopHook(&KillChild);
    // The windows' runtime folder goes with the rest when there is none.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::string runtime = Bench::RunFolder() + "/runtime";
        if (mkdir(runtime.c_str(), 0700) == 0)
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    std::printf("recordings: %s\n", Bench::RunFolder().c_str());
}

std::string InRunFolder(const std::string& name)
{
    return Bench::RunFolder() + "/" + name + ".rcd";
}

// ---- the recordings -------------------------------------------------------------------------

// A new recording's file with the recorder's tables.
std::string NewRecording(const std::string& name, sqlite3** db)
{
    const std::string file = InRunFolder(name);
    std::remove(file.c_str());
    sqlite3_open(file.c_str(), db);
    sqlite3_exec(*db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(*db, PlayerTest::RecordingSchema(), nullptr, nullptr, nullptr);
    return file;
}

// `ticks` ticks of `robots` robots on a map of `mapSql`'s content: status rows, a path change
// every 4 ticks per robot (or every `pathEvery`), boxes and tasks.
std::string MakeRecording(const std::string& name, int robots, int ticks, int pathEvery = 4)
{
    sqlite3* db = nullptr;
    const std::string file = NewRecording(name, &db);
    sqlite3_exec(db,
                 "insert into config values('interval','500');"
                 "insert into mapconfig values('B1','127.0.0.1','',2,1000,1000,1,0,0,0,'Bench',"
                 "'<MapContent><Row>200</Row><Col>250</Col></MapContent>');"
                 "begin;",
                 nullptr, nullptr, nullptr);
    const std::string seq = "insert into config values('seq','" + std::to_string(ticks) + "')";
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
    for (int tick = 1; tick <= ticks; ++tick) {
        char stamp[32];
        std::snprintf(stamp, sizeof(stamp), "2026-03-01 12:%02d:%02d.%04d", tick / 120 % 60, tick / 2 % 60,
                      tick % 2 * 5000);
        sqlite3_bind_int(time, 1, tick);
        sqlite3_bind_text(time, 2, stamp, -1, SQLITE_TRANSIENT);
        run(time);
        for (int id = 1; id <= robots; ++id) {
            const int x = (id * 7 + tick) % 250;
            const int y = id % 200;
            sqlite3_bind_int(robot, 1, id);
            sqlite3_bind_int(robot, 2, x);
            sqlite3_bind_int(robot, 3, y);
            sqlite3_bind_text(robot, 4, id % 3 == 0 ? "POD12345" : "", -1, SQLITE_STATIC);
            sqlite3_bind_int(robot, 5, tick);
            run(robot);
            if ((tick + id) % pathEvery == 0) {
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

// An ordinary site's large grid map: 1000 x 1000 cells with directions, QR codes and offsets
// (78 MB), 480,000 status rows (1,000 robots, 480 ticks) and 120,000 path rows.
std::string MakeGridRecording()
{
    const std::string file = MakeRecording("grid", 1000, 480, 4);
    std::string content = "<Map><MapName>Grid hall</MapName><Row>1000</Row><Col>1000</Col>";
    content.reserve(std::size_t(80) << 20);
    char cell[128];
    for (int row = 0; row < 1000; ++row) {
        content += "<RowInfo>";
        for (int col = 0; col < 1000; ++col) {
            std::snprintf(cell, sizeof cell,
                          "<Mask Direction=\"%d\" QRCode=\"Q%03d%03d\" fXpos=\"0.125\" fYpos=\"0.25\">%d</Mask>",
                          1111 * (col % 10), row, col, (row * 7 + col) % 30 == 0 ? 26 : 1);
            content += cell;
        }
        content += "</RowInfo>";
    }
    content += "</Map>";
    PlayerTest::SetMapContent(file, content);
    return file;
}

const std::string& Recording(const std::string& name)
{
    static std::map<std::string, std::string> made;
    std::string& path = made[name];
    if (!path.empty())
        return path;
    if (name == "fleet") {
        path = MakeRecording(kFleet.name, kFleet.robots, kFleet.ticks);
    } else if (name == "long") {
        path = MakeRecording(kLong.name, kLong.robots, kLong.ticks);
    } else if (name == "grid") {
        path = MakeGridRecording();
    } else {
        path = InRunFolder(name);
        const PlayerTest::HostileShape* shape = PlayerTest::FindShape(name);
        if (!shape || !shape->make(path, 1.0)) {
            std::fprintf(stderr, "the recording %s could not be made\n", name.c_str());
            std::exit(1);
        }
    }
    return path;
}

// ---- the goals each load is held to ---------------------------------------------------------

constexpr double kMostPeakMiB = 1.3e9 / (1024.0 * 1024.0);
constexpr double kMostGapMs = 1000.0;
constexpr double kMostOpenSeconds = 10.0;
constexpr double kMostEscMs = 1000.0;

// How long each recording plays after its open (--play_seconds=N).
int g_playSeconds = 60;

// ---- this process's memory ------------------------------------------------------------------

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

// ---- one load through the window, in a process of its own ------------------------------------

// Beats every 10 ms on the GUI thread: the longest time between two beats is the longest the
// thread went without handling events (a beat late by a handler that held it), its period
// included.
class Heartbeat
{
public:
    Heartbeat()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Beat(); });
        m_clock.start();
        m_timer.start();
    }
    // The longest time between beats since the last call (or the start).
    double TakeLongestMs()
    {
        Beat();
        const qint64 longest = m_longest;
        m_longest = 0;
        return static_cast<double>(longest);
    }

private:
    void Beat()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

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
    // Plays the open recording for `seconds` as the play button does, pressing it again
    // whenever the recording has played to its end.
    void Play(int seconds)
    {
        auto* play = window->findChild<QPushButton*>(QStringLiteral("m_pBtnStartPlay"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < seconds * 1000) {
            if (play && window->Controller().GetState() == Tovrel::CPlayController::Idle)
                play->click();
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        }
    }
    std::unique_ptr<Tovrel::CMainWindow> window;
    std::vector<std::string> prompts;
};

// The child: one load of `path` through a window, then `playSeconds` of play (or Esc at
// `escAtMs`); one line of figures on the standard output.
int WindowLoadChild(const std::string& path, qint64 escAtMs, int playSeconds)
{
    Player player;
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double before = ResidentMiB();
    Heartbeat heartbeat;
    ResetPeak();
    heartbeat.TakeLongestMs();
    const double seconds = player.Open(path, escAtMs);
    const double openGap = heartbeat.TakeLongestMs();
    const bool opened = Tovrel::CDbModule::Instance().IsOpened();
    if (opened && escAtMs < 0)
        player.Play(playSeconds);
    const double playGap = heartbeat.TakeLongestMs();
    std::string said = player.prompts.empty() ? std::string() : player.prompts.front();
    std::replace(said.begin(), said.end(), '\n', ' ');
    std::printf("seconds=%.3f peak_mib=%.1f base_mib=%.1f open_gap_ms=%.0f play_gap_ms=%.0f opened=%d said=%s\n",
                seconds, PeakMiB(), before, openGap, playGap, opened ? 1 : 0, said.c_str());
    std::fflush(stdout);
    player.window.reset();
    return 0;
}

// The plain baseline, in a child too: every row of every table of the file stepped by SQLite,
// every value read.
int RawReadChild(const std::string& path)
{
    malloc_trim(0);
    ResetPeak();
    QElapsedTimer clock;
    clock.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    double bytes = 0;
    for (const char* table : {"config", "mapconfig", "PalyTime", "robot", "Task", "path", "RobotData", "blockpath",
                              "box", "MapPoint", "Shelf", "Lift", "Charging", "Hole", "Space", "DisplayBizEleTyp"}) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, (std::string("select * from ") + table).c_str(), -1, &stmt, nullptr) == SQLITE_OK)
            while (sqlite3_step(stmt) == SQLITE_ROW)
                for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
                    sqlite3_column_text(stmt, column);
                    bytes += sqlite3_column_bytes(stmt, column);
                }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    std::printf("seconds=%.3f peak_mib=%.1f base_mib=0 open_gap_ms=0 play_gap_ms=0 opened=1 said=%.0f MiB read\n",
                static_cast<double>(clock.elapsed()) / 1000.0, PeakMiB(), bytes / (1024.0 * 1024.0));
    return 0;
}

struct ChildFigures
{
    bool ran = false;
    double seconds = 0;
    double peakMiB = 0;
    double baseMiB = 0;
    double openGapMs = 0;
    double playGapMs = 0;
    bool opened = false;
    std::string said;
};

ChildFigures RunChild(const QStringList& arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // What the window writes beside itself (map pictures) stays in the run's folder.
    child.setWorkingDirectory(QString::fromStdString(Bench::RunFolder()));
    child.start(QCoreApplication::applicationFilePath(), arguments);
    g_child = static_cast<sig_atomic_t>(child.processId());
    ChildFigures figures;
    const bool ended = child.waitForFinished(600000 + 1000 * g_playSeconds);
    g_child = 0;
    if (!ended || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figures;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        int opened = 0;
        if (std::sscanf(line.constData(), "seconds=%lf peak_mib=%lf base_mib=%lf open_gap_ms=%lf play_gap_ms=%lf opened=%d",
                        &figures.seconds, &figures.peakMiB, &figures.baseMiB, &figures.openGapMs, &figures.playGapMs,
                        &opened)
            == 6) {
            figures.ran = true;
            figures.opened = opened != 0;
            const int said = line.indexOf("said=");
            figures.said = line.mid(said + 5).toStdString();
        }
    }
    return figures;
}

// What each load is to have done: the recording open, and an ordinary one without a word.
bool Ordinary(const std::string& name)
{
    return name == "fleet" || name == "grid";
}

// Whether a load stayed within every goal: its peak, its GUI thread's gaps, its open.
bool WithinGoals(const ChildFigures& load)
{
    return load.peakMiB <= kMostPeakMiB && load.openGapMs <= kMostGapMs && load.playGapMs <= kMostGapMs
        && load.seconds <= kMostOpenSeconds;
}

std::map<std::string, ChildFigures> g_loads;
std::map<std::string, ChildFigures> g_escs;

void WindowLoad(benchmark::State& state, const char* name)
{
    const std::string& path = Recording(name);
    for (auto _ : state) {
        const ChildFigures load = RunChild({QStringLiteral("--window-load"), QString::fromStdString(path),
                                            QStringLiteral("--play-seconds"), QString::number(g_playSeconds)});
        const ChildFigures raw = RunChild({QStringLiteral("--raw-read"), QString::fromStdString(path)});
        g_loads[name] = load;
        if (!load.ran)
            state.SkipWithError("the load's process failed");
        else if (!load.opened)
            state.SkipWithError("the recording did not open");
        else if (Ordinary(name) && !load.said.empty())
            state.SkipWithError("an ordinary recording did not load whole");
        state.SetIterationTime(std::max(load.seconds, 1e-6));
        state.counters["seconds"] = load.seconds;
        state.counters["peak_MiB"] = load.peakMiB;
        state.counters["before_open_MiB"] = load.baseMiB;
        state.counters["open_gap_ms"] = load.openGapMs;
        state.counters["play_gap_ms"] = load.playGapMs;
        state.counters["within_goals"] = WithinGoals(load) ? 1 : 0;
        state.counters["raw_seconds"] = raw.seconds;
        state.counters["raw_peak_MiB"] = raw.peakMiB;
        state.SetLabel(load.said.empty() ? "loaded whole" : load.said);
    }
}

void EscAtHalf(benchmark::State& state, const char* name)
{
    const std::string& path = Recording(name);
    for (auto _ : state) {
        const qint64 half = static_cast<qint64>(g_loads[name].seconds * 500.0);
        const ChildFigures esc = RunChild({QStringLiteral("--window-load"), QString::fromStdString(path),
                                           QStringLiteral("--esc-at-ms"), QString::number(half)});
        // A load that ends before Esc could be pressed leaves nothing to cancel.
        const bool before = esc.ran && esc.seconds < 0;
        if (!esc.ran)
            state.SkipWithError("the load's process failed");
        else if (before)
            state.SetLabel("the load ended before Esc");
        else if (esc.opened || esc.said.find("cancelled") == std::string::npos)
            state.SkipWithError("Esc did not end the load");
        state.SetIterationTime(std::max(esc.seconds, 1e-6));
        if (!before)
            g_escs[name] = esc;
        state.counters["esc_at_ms"] = static_cast<double>(half);
        state.counters["esc_to_end_ms"] = before ? 0 : esc.seconds * 1000.0;
        state.counters["within_1s"] = before || esc.seconds * 1000.0 <= kMostEscMs ? 1 : 0;
        state.counters["peak_MiB"] = esc.peakMiB;
        state.counters["open_gap_ms"] = esc.openGapMs;
    }
}

// ---- the reader's figures -------------------------------------------------------------------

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
        const std::string& path = Recording(shape.name);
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
    const std::string& path = Recording(shape->name);
    const double before = ResidentMiB();
    for (auto _ : state) {
        Tovrel::CDbModule reader;
        int interval = 0;
        int last = 0;
        if (reader.OpenRcdFile(path.c_str(), &interval, &last) != 0)
            state.SkipWithError("load failed");
        state.counters["rows"] = static_cast<double>(reader.RobotRowCount());
        state.counters["MiB"] = ResidentMiB() - before;
        state.counters["held_MiB"] = static_cast<double>(reader.ChargedBytes()) / (1024.0 * 1024.0);
        state.counters["peak_held_MiB"] = static_cast<double>(reader.PeakBytes()) / (1024.0 * 1024.0);
    }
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

double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// What a load's account holds for ordinary box rows beside what the heap grew while it held them.
void LoadCharged(benchmark::State& state)
{
    sqlite3* db = nullptr;
    const std::string file = NewRecording("boxes", &db);
    const std::string sql = std::string("insert into config values('interval','500'); insert into config values('seq','1');"
                                        "insert into mapconfig values('B1','','',2,1000,1000,1,0,0,0,'Bench','');"
                                        "insert into robot values(7,1,0,4,1,1,1,0,0,0,'',0,0,80,'',1,0);")
        + PlayerTest::OrdinaryBoxRows(10000, 10000);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (auto _ : state) {
        Tovrel::CDbModule reader;
        malloc_trim(0);
        const double before = HeapInUse();
        int interval = 0;
        int last = 0;
        if (reader.OpenRcdFile(file.c_str(), &interval, &last) != 0 || reader.HeldRowCount() != 10000)
            state.SkipWithError("the box rows did not load");
        const double grown = HeapInUse() - before;
        state.counters["held_MiB"] = static_cast<double>(reader.ChargedBytes()) / (1024.0 * 1024.0);
        state.counters["heap_grew_MiB"] = grown / (1024.0 * 1024.0);
        state.counters["held_per_grown"] = static_cast<double>(reader.ChargedBytes()) / grown;
    }
}

// What an account counts while a content is read into its document, beside what the heap grew.
void ContentCounted(benchmark::State& state, const char* shape)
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
        malloc_trim(0);
        const double before = HeapInUse();
        double grown = 0;
        Base::CMemoryAccount account(std::int64_t(1) << 40);
        {
            Base::CMemoryAccountScope scope(account);
            Base::CMarkupSTL doc;
            if (!doc.SetDoc(content))
                state.SkipWithError("the content did not read");
            grown = HeapInUse() - before;
        }
        state.counters["counted_MiB"] = static_cast<double>(account.Peak()) / (1024.0 * 1024.0);
        state.counters["heap_grew_MiB"] = grown / (1024.0 * 1024.0);
        state.counters["counted_per_grown"] = static_cast<double>(account.Peak()) / grown;
    }
}

// ---- the point index's share of an open --------------------------------------------------------

struct Position
{
    std::int32_t x;
    std::int32_t y;
};

// An arrangement of a point map's points, and the positions its lists' entries ask for.
struct PointShape
{
    const char* name;
    // The i-th of `count` points.
    RcdTopoPoint (*point)(int i, int count, std::mt19937& random);
    // An entry's position, given the points.
    Position (*entry)(const std::vector<RcdTopoPoint>& points, std::mt19937& random);
};

int Uniform(std::mt19937& random, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(random);
}

RcdTopoPoint TopoPoint(int i, std::int32_t x, std::int32_t y)
{
    RcdTopoPoint point;
    point.index = i + 1;
    point.x = x;
    point.y = y;
    return point;
}

// Beside a point, within reach or just beyond on either axis.
Position NearAPoint(const std::vector<RcdTopoPoint>& points, std::mt19937& random)
{
    const int last = static_cast<int>(points.size()) - 1;
    const RcdTopoPoint& near = points[static_cast<std::size_t>(Uniform(random, 0, last))];
    return Position{near.x + Uniform(random, -60, 60), near.y + Uniform(random, -60, 60)};
}

const PointShape kPointShapes[] = {
    {"line", [](int i, int, std::mt19937&) { return TopoPoint(i, i, 0); }, NearAPoint},
    {"line_spaced", [](int i, int, std::mt19937&) { return TopoPoint(i, 51 * i, 100); }, NearAPoint},
    {"spot", [](int i, int, std::mt19937&) { return TopoPoint(i, 1500, 2500); }, NearAPoint},
    // Every entry just out of the points' reach.
    {"edge", [](int i, int, std::mt19937&) { return TopoPoint(i, 0, 0); },
     [](const std::vector<RcdTopoPoint>&, std::mt19937& random) {
         const Position sides[] = {{50, 0}, {-50, 0}, {0, 50}, {0, -50}};
         return sides[Uniform(random, 0, 3)];
     }},
    {"diagonal", [](int i, int, std::mt19937&) { return TopoPoint(i, 7 * i, 7 * i); }, NearAPoint},
    {"crossing_lines",
     [](int i, int count, std::mt19937&) {
         return i % 2 == 0 ? TopoPoint(i, i - count / 2, 0) : TopoPoint(i, 0, i - count / 2);
     },
     NearAPoint},
    {"lattice_raster",
     [](int i, int count, std::mt19937&) {
         const int side = static_cast<int>(std::sqrt(static_cast<double>(count)));
         return TopoPoint(i, i % side, i / side);
     },
     NearAPoint},
    {"random",
     [](int i, int, std::mt19937& random) {
         return TopoPoint(i, Uniform(random, 0, 20000), Uniform(random, 0, 20000));
     },
     NearAPoint},
    {"clusters",
     [](int i, int, std::mt19937& random) {
         return TopoPoint(i, (i % 50) * 5000 + Uniform(random, -200, 200), (i % 7) * 5000 + Uniform(random, -200, 200));
     },
     NearAPoint},
    {"duplicates",
     [](int i, int, std::mt19937& random) {
         return TopoPoint(i, Uniform(random, 0, 31) * 30, Uniform(random, 0, 31) * 30);
     },
     NearAPoint},
};

constexpr int kIndexPoints = 500000;
constexpr int kWalkPoints = 10000;
constexpr double kMostIndexShareMs = 2000.0;

// The walk the index stands for.
std::int64_t WalkFirst(const std::vector<RcdTopoPoint>& points, Position at, std::int64_t tolerance, bool inclusive)
{
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::int64_t dx = std::llabs(std::int64_t(at.x) - points[i].x);
        const std::int64_t dy = std::llabs(std::int64_t(at.y) - points[i].y);
        if (inclusive ? (dx <= tolerance && dy <= tolerance) : (dx < tolerance && dy < tolerance))
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

struct IndexFigures
{
    double buildMs = 0;
    double queryMs[4] = {};   // 50, 20 and 10 strict, 10 inclusive
    double found = 0;         // of the entries at 50
    double smallIndexMs = 0;
    double smallWalkMs = 0;
    bool agreed = true;
};

constexpr std::pair<int, bool> kTolerances[] = {{50, false}, {20, false}, {10, false}, {10, true}};

std::map<std::string, IndexFigures> g_indexShares;

double MsSince(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void IndexShare(benchmark::State& state, const PointShape* shape)
{
    for (auto _ : state) {
        IndexFigures figures;
        for (const int count : {kIndexPoints, kWalkPoints}) {
            std::mt19937 random(73);
            std::vector<RcdTopoPoint> points;
            points.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                points.push_back(shape->point(i, count, random));
            std::vector<Position> entries;
            for (int i = 0; i < 4 * count; ++i)
                entries.push_back(shape->entry(points, random));
            // Built as the load builds it, asked whether to stop now and then.
            MapView::CPointIndex index;
            auto start = std::chrono::steady_clock::now();
            const auto at = [&points](std::size_t i) -> const RcdTopoPoint& { return points[i]; };
            const bool built = index.Build(points.size(), at, [] { return false; });
            const double buildMs = MsSince(start);
            if (!built)
                state.SkipWithError("the index was not built");
            std::int64_t sum = 0;
            std::int64_t found = 0;
            for (std::size_t t = 0; t < std::size(kTolerances); ++t) {
                if (count == kWalkPoints && t > 0)
                    break;
                start = std::chrono::steady_clock::now();
                for (const Position& at : entries) {
                    const std::int64_t first = index.First(at.x, at.y, kTolerances[t].first, kTolerances[t].second);
                    sum += first;
                    found += t == 0 && first >= 0 ? 1 : 0;
                }
                const double ms = MsSince(start);
                if (count == kIndexPoints)
                    figures.queryMs[t] = ms;
                else
                    figures.smallIndexMs = buildMs + ms;
            }
            if (count == kIndexPoints) {
                figures.buildMs = buildMs;
                figures.found = static_cast<double>(found) / static_cast<double>(entries.size());
                // A sample against the walk, every tolerance.
                for (std::size_t q = 0; q < 200; ++q)
                    for (const auto& [tolerance, inclusive] : kTolerances)
                        figures.agreed = figures.agreed
                            && index.First(entries[q].x, entries[q].y, tolerance, inclusive)
                                == WalkFirst(points, entries[q], tolerance, inclusive);
            } else {
                start = std::chrono::steady_clock::now();
                std::int64_t walked = 0;
                for (const Position& at : entries)
                    walked += WalkFirst(points, at, 50, false);
                figures.smallWalkMs = MsSince(start);
                figures.agreed = figures.agreed && walked == sum;
            }
            benchmark::DoNotOptimize(sum);
        }
        if (!figures.agreed)
            state.SkipWithError("the index answered otherwise than the walk");
        g_indexShares[shape->name] = figures;
        const double share = figures.buildMs + figures.queryMs[0];
        state.SetIterationTime(share / 1000.0);
        state.counters["build_ms"] = figures.buildMs;
        state.counters["queries_ms"] = figures.queryMs[0];
        state.counters["share_ms"] = share;
        state.counters["within_2s"] = share <= kMostIndexShareMs ? 1 : 0;
        state.counters["found"] = figures.found;
        state.counters["walk_10k_ms"] = figures.smallWalkMs;
        state.counters["index_10k_ms"] = figures.smallIndexMs;
    }
}

// The point index's figures, one line a shape, against the goal of 2 s for its share.
void PrintIndexShares()
{
    if (g_indexShares.empty())
        return;
    std::printf("\nthe point index's share of an open: %d points, %d entries; goal: build and queries at 50 within "
                "%.0f ms\n",
                kIndexPoints, 4 * kIndexPoints, kMostIndexShareMs);
    std::printf("%-15s %9s %11s %9s %6s %8s %8s %8s %7s   %-22s\n", "points", "build ms", "queries ms", "share ms",
                "goal", "20 ms", "10 ms", "10 incl", "found", "10,000: walk / index ms");
    for (const PointShape& shape : kPointShapes) {
        const auto figures = g_indexShares.find(shape.name);
        if (figures == g_indexShares.end())
            continue;
        const IndexFigures& f = figures->second;
        const double share = f.buildMs + f.queryMs[0];
        std::printf("%-15s %9.1f %11.1f %9.1f %6s %8.1f %8.1f %8.1f %6.0f%%   %9.1f / %.1f\n", shape.name, f.buildMs,
                    f.queryMs[0], share, share <= kMostIndexShareMs ? "met" : "MISSED", f.queryMs[1], f.queryMs[2],
                    f.queryMs[3], 100.0 * f.found, f.smallWalkMs, f.smallIndexMs);
    }
}

// The figures of the window loads, one line each, for the reader of the run: each against its
// goals (peak within 1.3 GB, no gap of the GUI thread over 1 s, an open within 10 s, Esc taking
// effect within 1 s).
void PrintLoads()
{
    if (g_loads.empty())
        return;
    std::printf("\nplayed %d s after each open; goals: peak <= %.0f MiB, gaps <= %.0f ms, open <= %.0f s, Esc <= %.0f ms\n",
                g_playSeconds, kMostPeakMiB, kMostGapMs, kMostOpenSeconds, kMostEscMs);
    std::printf("%-19s %8s %10s %11s %11s %8s %7s  %s\n", "recording", "open (s)", "peak (MiB)", "open gap ms",
                "play gap ms", "Esc (ms)", "goals", "the box said");
    for (const auto& [name, load] : g_loads) {
        const auto esc = g_escs.find(name);
        // No figure where the load ended before Esc could be pressed.
        const std::string escMs = esc == g_escs.end() ? "-" : std::to_string(std::lround(esc->second.seconds * 1000.0));
        const bool escWithin = esc == g_escs.end() || esc->second.seconds * 1000.0 <= kMostEscMs;
        std::printf("%-19s %8.2f %10.0f %11.0f %11.0f %8s %7s  %s\n", name.c_str(), load.seconds, load.peakMiB,
                    load.openGapMs, load.playGapMs, escMs.c_str(), WithinGoals(load) && escWithin ? "met" : "MISSED",
                    load.said.empty() ? "-" : load.said.c_str());
    }
}

} // namespace

#define WINDOW_LOADS(name)                                                                                      \
    BENCHMARK_CAPTURE(WindowLoad, name, #name)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime(); \
    BENCHMARK_CAPTURE(EscAtHalf, name, #name)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime()
WINDOW_LOADS(fleet);
WINDOW_LOADS(grid);
WINDOW_LOADS(code_points);
WINDOW_LOADS(long_code);
WINDOW_LOADS(long_texts);
WINDOW_LOADS(empty_points);
WINDOW_LOADS(qr_cells);
WINDOW_LOADS(point_map);
WINDOW_LOADS(declared_rows);
WINDOW_LOADS(rowless_texts);
WINDOW_LOADS(utf16_texts);
WINDOW_LOADS(declared_boxes);
WINDOW_LOADS(declared_boxes_50m);
WINDOW_LOADS(comma_boxes);
WINDOW_LOADS(comma_boxes_20k);
WINDOW_LOADS(comma_boxes_robots);
WINDOW_LOADS(point_entries);
WINDOW_LOADS(point_entries_50k);
WINDOW_LOADS(points_line);
WINDOW_LOADS(points_spot);
WINDOW_LOADS(points_edge);
BENCHMARK(LoadCharged)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentCounted, grid, "grid")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentCounted, points, "points")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ContentCounted, empty_elements, "empty")->Unit(benchmark::kMillisecond)->Iterations(1);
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
    // A child run: one recording of the parent's.
    if (argc >= 3 && (std::strcmp(argv[1], "--window-load") == 0 || std::strcmp(argv[1], "--raw-read") == 0)) {
        QApplication app(argc, argv);
        if (std::strcmp(argv[1], "--raw-read") == 0)
            return RawReadChild(argv[2]);
        qint64 escAt = -1;
        int playSeconds = g_playSeconds;
        for (int at = 3; at + 1 < argc; at += 2) {
            if (std::strcmp(argv[at], "--esc-at-ms") == 0)
                escAt = std::atoll(argv[at + 1]);
            else if (std::strcmp(argv[at], "--play-seconds") == 0)
                playSeconds = std::atoi(argv[at + 1]);
        }
        return WindowLoadChild(argv[2], escAt, playSeconds);
    }
    // Ours, before the benchmark library reads the rest.
    for (int at = 1; at < argc; ++at) {
        if (std::strncmp(argv[at], "--play_seconds=", 15) != 0)
            continue;
        g_playSeconds = std::max(0, std::atoi(argv[at] + 15));
        std::copy(argv + at + 1, argv + argc, argv + at);
        --argc;
        break;
    }
    MakeRunFolder();
    QApplication app(argc, argv);
    for (const PointShape& shape : kPointShapes)
        benchmark::RegisterBenchmark((std::string("IndexShare/") + shape.name).c_str(), IndexShare, &shape)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseManualTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintLoads();
    PrintIndexShares();
    return 0;
}
