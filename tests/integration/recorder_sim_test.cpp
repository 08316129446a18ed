// The run recorder in the client without windows against the simulator: log in, load the
// base data, connect to the current map's robot control server and record a minute of the
// recording clock (running twelve times faster than the machine's, with the real 500 ms
// ticks); the file holds the robots as the simulator moved them.
#include "SimFixture.h"

#include "SimRobotServer.h"
#include "SqliteRows.h"

#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include <pugixml.hpp>

#include <QDir>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <map>
#include <set>
#include <thread>
#include <tuple>

namespace {

using Position = std::pair<int, int>;

// Every position each robot's ROBOT_STATUS carried in the first `steps` steps of the fleet.
std::map<int, std::set<Position>> PublishedPositions(const SimScenario& scenario, long long steps)
{
    CSimRequestLog log;
    CSimRobotServer replay(scenario, log);
    std::map<int, std::set<Position>> positions;
    for (long long step = 0; step < steps; ++step) {
        for (const std::string& text : replay.Tick()) {
            pugi::xml_document doc;
            if (!doc.load_string(text.c_str()))
                continue;
            const pugi::xml_node message = doc.child("Message");
            if (std::string(message.child_value("Type")) != "ROBOT_STATUS")
                continue;
            const pugi::xml_node robot = message.child("Robot");
            const pugi::xml_node pos = robot.child("Pos");
            positions[std::atoi(robot.child_value("Id"))].emplace(pos.attribute("x").as_int(), pos.attribute("y").as_int());
        }
    }
    return positions;
}

using TestSqlite::QueryRows;

// The machine clock reading whose recording stamp (clock + 8 h) is 2026-03-01 12:00:00.
KRT_TIME NoonStamp()
{
    std::tm tm{};
    tm.tm_year = 126;
    tm.tm_mon = 2;
    tm.tm_mday = 1;
    tm.tm_hour = 12;
    return static_cast<KRT_TIME>(timegm(&tm)) * 1000000 - 28800000000LL;
}

class RecorderAgainstSim : public SimFixture
{
protected:
    void SetUp() override
    {
        SimFixture::SetUp();
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        m_connectionsBefore = Qarvel::CZmqMgr::Instance().ConnectionCount();
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(2);
        CRobotHash::Instance().Init();
    }

    void TearDown() override
    {
        if (m_pubPort != 0)
            Qarvel::CZmqMgr::Instance().CloseMq(m_zorIp, m_pubPort);
        EXPECT_EQ(m_connectionsBefore, Qarvel::CZmqMgr::Instance().ConnectionCount());
        Qarvel::DestroyZorObject();
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CRobotHash::Instance().Init();
        SimFixture::TearDown();
    }

    void Connect(const MapConfigInfo& map)
    {
        m_zorIp = map.zorIP;
        m_pubPort = map.pubPort;
        Qarvel::CZmqMgr::Instance().StartMq(map.zorIP, map.pubPort, map.ctrlPort, nullptr);
    }

private:
    std::string m_oldMapCode;
    std::size_t m_connectionsBefore = 0;
    std::string m_zorIp;
    int m_pubPort = 0;
};

} // namespace

TEST_F(RecorderAgainstSim, ARecordedMinuteHoldsTheRobotsTheSimulatorMoved)
{
    ASSERT_EQ(0, Login());
    ASSERT_FALSE(CWebMgr::Instance()->Init());
    ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
    CMapInfoMgr::Instance().SetCurMapCode("A1");
    Connect(CMapInfoMgr::Instance().GetCurMapConfig());

    std::set<int> expected;
    for (const SimRobotStart& robot : sim->Scenario().vecRobots)
        if (robot.strMapCode == "A1")
            expected.insert(robot.iId);
    ASSERT_EQ(3u, expected.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        std::vector<_ROBOT_DATA> stored;
        CRobotHash::Instance().do_something_to_all(CollectRobotData(stored));
        if (stored.size() == expected.size() || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Twelve times the machine's, from noon at its first reading (the first tick, however
    // late a loaded machine takes it).
    auto firstReading = std::make_shared<std::atomic<KRT_TIME>>(0);
    Qarvel::CDbModuleSources sources;
    sources.clock = [firstReading] {
        const KRT_TIME now = KRT_TimeNow();
        KRT_TIME unset = 0;
        firstReading->compare_exchange_strong(unset, now);
        return NoonStamp() + (now - firstReading->load()) * 12;
    };
    sources.recordingFolder = [folder] { return folder; };
    Qarvel::CDbModule recorder(sources);
    recorder.StartOrStopVedio(true);
    // Until the file holds a minute of the recording's clock in 8 ticks at least, before
    // that clock reaches the next file's ten minutes (50 s).
    const auto recordedEnough = [&folder] {
        const QStringList names = QDir(QString::fromStdString(folder)).entryList({"*.rcd"}, QDir::Files);
        if (names.size() != 1)
            return false;
        sqlite3* db = nullptr;
        const std::string file = folder + "/" + names[0].toStdString();
        bool enough = false;
        sqlite3_stmt* stmt = nullptr;
        // The recorder may hold the file or have made no table yet: looked at again later.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "select count(*), max(PalyTime) from PalyTime", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* last = sqlite3_column_text(stmt, 1);
            enough = sqlite3_column_int(stmt, 0) >= 8 && last &&
                     std::string(reinterpret_cast<const char*>(last)) >= "2026-03-01 12:01:00";
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return enough;
    };
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!recordedEnough() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    recorder.StartOrStopVedio(false);
    const long long steps = sim->Robots().Fleet().Steps();

    const QStringList names = QDir(dir.path()).entryList({"*.rcd"}, QDir::Files);
    ASSERT_EQ(QStringList{"Hall--202603011200.rcd"}, names);
    const std::string file = folder + "/" + names[0].toStdString();

    const auto times = QueryRows(file, "select PalyTime from PalyTime order by seq");
    ASSERT_GE(times.size(), 8u);
    EXPECT_LE(times.front()[0], "2026-03-01 12:00:10");
    EXPECT_GE(times.back()[0], "2026-03-01 12:01:00");
    EXPECT_EQ((std::vector<std::vector<std::string>>{{"A1", "Hall"}}), QueryRows(file, "select mapindex, mapname from mapconfig"));

    // Every tick holds the three robots, each at a place the simulator published for it.
    const auto perTick = QueryRows(file, "select count(*) from robot group by seq");
    EXPECT_EQ(times.size(), perTick.size());
    for (const auto& row : perTick)
        EXPECT_EQ("3", row[0]);
    const std::map<int, std::set<Position>> published = PublishedPositions(sim->Scenario(), steps);
    std::map<int, std::set<Position>> recorded;
    for (const auto& row : QueryRows(file, "select robotid, x, y from robot")) {
        const int id = std::stoi(row[0]);
        ASSERT_EQ(1u, expected.count(id)) << id;
        const Position position{std::stoi(row[1]), std::stoi(row[2])};
        EXPECT_EQ(1u, published.at(id).count(position)) << id << " at " << position.first << "," << position.second;
        recorded[id].insert(position);
    }
    EXPECT_EQ(expected.size(), recorded.size());
    std::size_t moved = 0;
    for (const auto& entry : recorded)
        moved += entry.second.size() > 1 ? 1 : 0;
    EXPECT_GE(moved, 1u) << "the recording shows robots moving";
    EXPECT_FALSE(QueryRows(file, "select * from path").empty()) << "the planned paths are recorded";
}
