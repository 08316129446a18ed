/*
 * Records the site simulator's fleet through the real client stack. RecordSimulatorFleet loads a
 * scenario, starts the simulator, logs in through the simulator's web port, loads base data and
 * map elements, selects the map and connects the message queue to the map's control server. It
 * then waits until every robot of the map has reported, optionally with a mix of busy and idle
 * robots. Next it records with a clock that runs faster than the machine's until the file holds
 * enough ticks, and stops. The client's global singletons are used throughout: the current map
 * code is saved and restored, and the robot store, control object and client session are torn down
 * on every path, including failures.
 */
#include "SimRecording.h"

#include "SimFixture.h"

#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include "krt/krt_time.h"

#include <QDir>

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace PlayerTest {

namespace {

// The machine clock reading whose recording stamp (clock + 8 h) is 2026-03-01 12:00:00.
KRT_TIME NoonStamp()
{
    // tm_year counts from 1900 and tm_mon from 0; timegm reads the fields as UTC.
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    // Seconds times 1000000 give microseconds; 28800000000 is 8 hours in microseconds.
    return static_cast<KRT_TIME>(timegm(&tm)) * 1000000 - 28800000000LL;
}

// The ticks the recording in folder holds so far; 0 while the recorder holds the file.
int TicksIn(const std::string& folder)
{
    const QStringList names = QDir(QString::fromStdString(folder)).entryList({"*.rcd"}, QDir::Files);
    // With no .rcd file, or with more than one, there is no single recording to count, so the
    // result is 0.
    if (names.size() != 1)
        return 0;
    const std::string file = folder + "/" + names.first().toStdString();
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    int ticks = 0;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "select count(*) from PalyTime", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        ticks = sqlite3_column_int(stmt, 0);
    // Both calls run on every path, also with null handles, which sqlite treats as no-ops.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return ticks;
}

bool SomeRobotsAtWork()
{
    std::vector<_ROBOT_TASK> tasks;
    CRobotHash::Instance().do_something_to_all(CollectTask(tasks));
    std::size_t atWork = 0;
    for (const _ROBOT_TASK& task : tasks)
        atWork += task.strTaskId.empty() ? 0 : 1;
    // True only for a mix. With three tasks of which one has an id, the result is true; with none
    // or all three, it is false.
    return atWork > 0 && atWork < tasks.size();
}

} // namespace

std::string RecordSimulatorFleet(const std::string& folder, int ticks, std::string& error, const SimSite& site)
{
    SimScenario scenario;
    // An empty scenario text falls back to the integration tests' scenario.
    if (!scenario.Load(site.scenario.empty() ? std::string(TestScenarioText()) : site.scenario, error))
        return std::string();
    CSiteSimulator sim(scenario);
    if (!sim.Start(SimPorts())) {
        error = "the simulator did not start";
        return std::string();
    }
    WS_Init(1);
    WS_SetLoginModeType(2, 0);
    // Saved so the client's current map can be restored after recording.
    const std::string oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
    // Drops any control object left from earlier use before this session connects.
    Qarvel::DestroyZorObject();
    CLoginManage::Instance().SetPlatformType(2);
    CRobotHash::Instance().Init();

    std::string path;
    std::string zorIp;
    int pubPort = 0;
    const std::string address = "127.0.0.1:" + std::to_string(sim.Ports().iWeb);
    // A nonzero result is a failure; the login fills error, and the message gets a prefix here.
    if (WS_Login_Wms("op", Base::MD5Encode("secret"), address, &error) != 0) {
        error = "login failed: " + error;
    } else if (CWebMgr::Instance()->Init()) {
        error = "the base data did not load";
    } else if (!Qarvel::CElementManage::Instance().Init()) {
        error = "the map elements did not load";
    } else {
        CMapInfoMgr::Instance().SetCurMapCode(site.mapCode);
        const MapConfigInfo map = CMapInfoMgr::Instance().GetCurMapConfig();
        // Kept outside the branch so the cleanup below closes the queue only when this branch was
        // reached with a nonzero port.
        zorIp = map.zorIP;
        pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
        // Every robot of the map reports before the recording starts (and some are at work,
        // when the site asks for that).
        std::size_t robots = 0;
        // Counts the scenario's robots placed on the recorded map; the wait below expects exactly
        // that many status records.
        for (const SimRobotStart& robot : sim.Scenario().vecRobots)
            robots += robot.strMapCode == site.mapCode ? 1 : 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            std::vector<_ROBOT_DATA> stored;
            CRobotHash::Instance().do_something_to_all(CollectRobotData(stored));
            const bool ready = stored.size() == robots && (!site.someAtWork || SomeRobotsAtWork());
            // After 20 s the recording starts anyway, and a fleet that is not ready is not
            // reported as an error.
            if (ready || std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The recording clock runs twelve times faster than the machine's.
        const KRT_TIME realStart = KRT_TimeNow();
        Qarvel::CDbModuleSources sources;
        // The recording clock starts at NoonStamp and runs twelve times faster, so 2 real seconds
        // advance it 24 s.
        sources.clock = [realStart] { return NoonStamp() + (KRT_TimeNow() - realStart) * 12; };
        sources.recordingFolder = [folder] { return folder; };
        Qarvel::CDbModule recorder(sources);
        recorder.StartOrStopVedio(true);
        // Until the file holds the ticks (two a second on an idle machine), before the
        // recording's clock reaches the next file's ten minutes (50 s).
        const auto recorded = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        // Ends at the requested tick count or at the deadline, whichever comes first; falling
        // short of the count is not reported.
        while (TicksIn(folder) < ticks && std::chrono::steady_clock::now() < recorded)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        recorder.StartOrStopVedio(false);
        const QStringList names = QDir(QString::fromStdString(folder)).entryList({"*.rcd"}, QDir::Files);
        // Exactly one file counts as success; any other count becomes the error text.
        if (names.size() == 1)
            path = folder + "/" + names.first().toStdString();
        else
            error = "recordings made: " + std::to_string(names.size());
    }
    if (pubPort != 0)
        Qarvel::CZmqMgr::Instance().CloseMq(zorIp, pubPort);
    Qarvel::DestroyZorObject();
    CMapInfoMgr::Instance().SetCurMapCode(oldMapCode);
    // Empties the shared robot store and ends the client session for later tests.
    CRobotHash::Instance().Init();
    WS_Fini();
    return path;
}

} // namespace PlayerTest
