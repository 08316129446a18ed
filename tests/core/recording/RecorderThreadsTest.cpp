// The recorder with its own timer and insert thread while another thread moves the robots,
// and a recording client killed with SIGKILL.

#include "RecorderFixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

extern char** environ;

using RecordingTest::RcdFiles;
using RecordingTest::RcdReader;
using RecordingTest::Row;

namespace {

using RecorderThreads = RecorderFixture;

constexpr int kChildRobots = 1500;

// Every tick of the file has its play time and all `robots` robot rows; the tick count.
long long CheckCompleteTicks(const RcdReader& rcd, int robots)
{
    const long long seq = std::stoll(rcd.Value("select value from config where name='seq'"));
    EXPECT_EQ(seq, rcd.Count("PalyTime"));
    EXPECT_EQ(seq, std::stoll(rcd.Value("select count(distinct seq) from robot")));
    EXPECT_EQ(0, rcd.Count("(select seq from robot group by seq having count(*) <> " + std::to_string(robots) + ")"));
    return seq;
}

void MoveFleet(int robots, int step, const std::string& mapCode)
{
    for (int id = 1; id <= robots; ++id)
        RecordingTest::PutRobot(id, mapCode, id + step % 7, id, 20, 2);
}

} // namespace

TEST_F(RecorderThreads, EveryTickIsCompleteWhileAnotherThreadMovesTheRobots)
{
    constexpr int kRobots = 60;
    MoveFleet(kRobots, 0, kMap);
    sources.clock = nullptr;   // the machine clock
    auto recorder = NewRecorder();

    std::atomic<bool> stop{false};
    std::thread mover([&stop] {
        for (int step = 1; !stop.load(); ++step) {
            MoveFleet(kRobots, step, kMap);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    recorder->StartOrStopVedio(true);
    EXPECT_TRUE(recorder->IsRecording());
    // Records until the file holds a few ticks (one every 500 ms on an idle machine).
    long long written = 0;
    for (int i = 0; i < 600 && written < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<std::string> files = RcdFiles(folder);
        if (files.empty())
            continue;
        const std::string value = RcdReader(folder + "/" + files.back()).Value("select value from config where name='seq'", true);
        if (value != "<none>")
            written = std::stoll(value);
    }
    recorder->StartOrStopVedio(false);
    stop = true;
    mover.join();

    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(0, recorder->GetQueueSize());
    EXPECT_EQ("", recorder->CurrentFilePath()) << "a stop closes the file";
    long long ticks = 0;
    for (const std::string& name : RcdFiles(folder)) {
        RcdReader rcd(folder + "/" + name);
        ticks += CheckCompleteTicks(rcd, kRobots);
    }
    EXPECT_GE(ticks, 3) << "the recorder stopped ticking";

    recorder->SetRecording(true);   // only the flag
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_EQ(0, recorder->GetQueueSize());
}

// Runs only inside the child process that the next test starts and kills.
TEST(RecorderKillChild, RecordsUntilKilled)
{
    const char* folder = std::getenv("QARVEL_RCD_KILL_DIR");
    if (!folder)
        GTEST_SKIP() << "the child of RecorderKillThreads.AKilledRecorderLosesAtMostTheTickItWasWriting";
    CRobotHash::Instance().Init();
    UseMap("RK1");
    MoveFleet(kChildRobots, 0, "RK1");
    Qarvel::CDbModuleSources sources;
    const std::string path = folder;
    sources.recordingFolder = [path] { return path; };
    Qarvel::CDbModule recorder(sources);
    recorder.StartOrStopVedio(true);
    for (int step = 1; step < 3000; ++step) {   // a minute at most
        MoveFleet(kChildRobots, step, "RK1");   // paths and positions change every tick
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    recorder.StartOrStopVedio(false);
    FAIL() << "was not killed";
}

TEST(RecorderKillThreads, AKilledRecorderLosesAtMostTheTickItWasWriting)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
        env.emplace_back(*entry);
    env.push_back("QARVEL_RCD_KILL_DIR=" + folder);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = "tst_core";
    std::string filter = "--gtest_filter=RecorderKillChild.RecordsUntilKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execve("/proc/self/exe", argv, envp.data());
        _exit(127);
    }

    // Watch the file from outside until a few ticks are committed.
    long long seen = 0;
    std::string file;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (seen < 4 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<std::string> files = RcdFiles(folder);
        if (files.empty())
            continue;
        file = folder + "/" + files.back();
        RcdReader rcd(file);
        const std::string value = rcd.Value("select value from config where name='seq'", true);   // perhaps not made yet
        if (value != "<none>")
            seen = std::stoll(value);
    }
    // Kill at a random point of the tick period, perhaps in the middle of a write.
    std::mt19937 random(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 499)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
    ASSERT_GE(seen, 4) << "the child recorded too few ticks";

    // A 10-minute boundary may have started a second file meanwhile: every file is whole.
    for (const std::string& name : RcdFiles(folder)) {
        SCOPED_TRACE(name);
        RcdReader rcd(folder + "/" + name);
        ASSERT_TRUE(rcd.IsOpen());
        EXPECT_EQ("ok", rcd.Value("PRAGMA integrity_check"));
        const long long ticks = CheckCompleteTicks(rcd, kChildRobots);
        if (folder + "/" + name == file) {
            EXPECT_GE(ticks, seen) << "every tick committed before the kill is in the file";
        }
    }
}
