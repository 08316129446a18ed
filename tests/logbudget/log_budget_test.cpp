// The client's log under its shipped configuration on the full site of the demo (500
// robots, tools/sitesim/scenarios/site.json): logged in and loaded from the simulator's
// web service, a minute of the site's robot control and task platform documents goes
// through the client's receive path. The rotation of the shipped configuration must hold
// a working day (8 hours) of that, and raising the logger in the properties file brings
// every received message back into the log.

#include "SiteSimulator.h"
#include "SimRobotServer.h"
#include "SimTaskPlatformServer.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "base/Digest.h"
#include "base/Log.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "task/TaskMgr.h"
#include "web/WebMgr.h"
#include "webservice/WebServer.h"
#include "zor/ZorFactory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <log4cxx/basicconfigurator.h>
#include <log4cxx/logmanager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double kWorkingDayHours = 8.0;

qint64 FolderBytes(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// "20MB", "512KB", "1000" as log4cxx reads a file size.
qint64 SizeOf(QString text)
{
    text = text.trimmed().toUpper();
    qint64 factor = 1;
    if (text.endsWith(QStringLiteral("KB")))
        factor = 1024;
    else if (text.endsWith(QStringLiteral("MB")))
        factor = 1024 * 1024;
    else if (text.endsWith(QStringLiteral("GB")))
        factor = 1024LL * 1024 * 1024;
    if (factor != 1)
        text.chop(2);
    return text.toLongLong() * factor;
}

// What the rolling file appender of a configuration keeps: the file and its backups.
qint64 RotationBytes(const QString& properties)
{
    QFile file(properties);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    qint64 fileSize = 10 * 1024 * 1024;   // log4cxx's defaults
    qint64 backups = 1;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QStringLiteral("log4j.appender.file.MaxFileSize=")))
            fileSize = SizeOf(line.section('=', 1));
        else if (line.startsWith(QStringLiteral("log4j.appender.file.MaxBackupIndex=")))
            backups = line.section('=', 1).trimmed().toLongLong();
    }
    return fileSize * (backups + 1);
}

class LogBudget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        if (const char* programDir = std::getenv("QARVEL_PROGRAM_DIR")) {
            m_hadProgramDir = true;
            m_oldProgramDir = programDir;
        }
        std::string error;
        ASSERT_TRUE(scenario.LoadFile(QARVEL_SITE_SCENARIO, error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        // Replays of the site's servers, drawn as the simulator drew its own.
        robots = std::make_unique<CSimRobotServer>(sim->Scenario(), requests);
        tasks = std::make_unique<CSimTaskPlatformServer>(sim->Scenario(), requests);
        WS_Init(1);
        WS_SetLoginModeType(2, 0);
        m_oldMapCode = CMapInfoMgr::Instance().GetCurMapCode();
        Qarvel::DestroyZorObject();
        CLoginManage::Instance().SetPlatformType(2);   // generation B, as the demo runs
        CRobotHash::Instance().Init();
        const SimUser& user = scenario.vecUsers.front();
        ASSERT_EQ(0, WS_Login_Wms(user.strName, Base::MD5Encode(user.strPassword),
                                  "127.0.0.1:" + std::to_string(sim->Ports().iWeb), &error))
            << error;
        ASSERT_FALSE(CWebMgr::Instance()->Init());
        ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
        Qarvel::CTaskMgr::Instance();   // its handlers join the dispatcher
        CMapInfoMgr::Instance().SetCurMapCode(scenario.vecMaps.front().strCode);
    }

    void TearDown() override
    {
        // The tests after this one in the process log as before: unconfigured, to the console.
        log4cxx::LogManager::resetConfiguration();
        log4cxx::BasicConfigurator::configure();
        if (m_hadProgramDir)
            ::setenv("QARVEL_PROGRAM_DIR", m_oldProgramDir.c_str(), 1);
        else
            ::unsetenv("QARVEL_PROGRAM_DIR");
        Qarvel::DestroyZorObject();
        CMapInfoMgr::Instance().SetCurMapCode(m_oldMapCode);
        CRobotHash::Instance().Init();
        WS_Fini();
        tasks.reset();
        robots.reset();
        sim.reset();
    }

    // The client's logging read from a configuration file, its log folder in this test's.
    void Configure(const QString& properties)
    {
        const QString programDir = folder.path() + QStringLiteral("/program/");
        QDir().mkpath(programDir);
        ::setenv("QARVEL_PROGRAM_DIR", programDir.toLocal8Bit().constData(), 1);
        ASSERT_TRUE(Base::CSingleton<Base::CLog>::Instance().Configure(properties.toLocal8Bit().constData()));
        logFolder = programDir + QStringLiteral("log");
    }

    // `ticks` of the site (every robot's documents, the task platform's at its rate), as
    // the receivers hand them to the dispatcher.
    void PlayTicks(int ticks)
    {
        auto& dispatcher = Qarvel::CZmqMgr::Instance().Dispatcher();
        auto dispatch = [&](const std::string& text) {
            dispatcher.Dispatch(text.c_str(), static_cast<int>(text.size()), nullptr);
        };
        for (int tick = 0; tick < ticks; ++tick) {
            for (const std::string& text : robots->Tick())
                dispatch(text);
            if (tick % scenario.rates.iTaskEvery == 0)
                for (const std::string& text : tasks->Tick())
                    dispatch(text);
        }
    }

    QTemporaryDir folder;
    SimScenario scenario;
    std::unique_ptr<CSiteSimulator> sim;
    CSimRequestLog requests;
    std::unique_ptr<CSimRobotServer> robots;
    std::unique_ptr<CSimTaskPlatformServer> tasks;
    QString logFolder;

private:
    std::string m_oldMapCode;
    bool m_hadProgramDir = false;
    std::string m_oldProgramDir;
};

TEST_F(LogBudget, TheShippedRotationHoldsAWorkingDayOfTheSite)
{
    const QString shipped = QStringLiteral(QARVEL_LOG_CONFIG);
    const qint64 rotation = RotationBytes(shipped);
    ASSERT_GT(rotation, 0) << "no rotation read from " << shipped.toStdString();
    ASSERT_NO_FATAL_FAILURE(Configure(shipped));

    const int ticksPerMinute = 60000 / scenario.rates.iTickMs;
    const qint64 before = FolderBytes(logFolder);
    PlayTicks(ticksPerMinute);
    const qint64 perMinute = FolderBytes(logFolder) - before;
    const double perDay = static_cast<double>(perMinute) * 60 * kWorkingDayHours;
    std::printf("shipped configuration: %lld bytes for a minute of the site, %.1f MB for 8 hours; the rotation "
                "holds %.1f MB\n",
                static_cast<long long>(perMinute), perDay / 1e6, rotation / 1e6);
    EXPECT_LE(perDay, static_cast<double>(rotation));
}

TEST_F(LogBudget, RaisingTheLoggerInThePropertiesLogsEveryMessageAgain)
{
    QFile shipped(QStringLiteral(QARVEL_LOG_CONFIG));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    const QString raised = folder.filePath(QStringLiteral("raised.log4cxx.properties"));
    QFile copy(raised);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(shipped.readAll() + "\nlog4j.logger.Qarvel=DEBUG\n");
    copy.close();
    ASSERT_NO_FATAL_FAILURE(Configure(raised));

    PlayTicks(scenario.rates.iTaskEvery);
    QString text;
    QDirIterator it(logFolder, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    for (const char* line : {"[Qarvel::CZorB::ProcRobotStatus]<?xml", "[Qarvel::CTaskMgr::ProcTpsTask]ProcTpsTask: <"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
}

} // namespace
