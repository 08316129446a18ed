/*
 * Starts a site simulator for each test from a fixed JSON scenario, points the login manager at
 * its web port and gives the test a temporary folder. Helpers make the network manager's
 * asynchronous transfers synchronous by running the event loop until the completion callback fills
 * an Answer. Further helpers read and write local files, list the file requests the simulator
 * logged, and log in to the web service. SetUp must run before any helper that uses sim. TearDown
 * drops cached connections before the simulator is destroyed.
 */
#pragma once
// A site simulator with an update folder on free loopback ports, the login pointed at its
// web port (which also serves the files), and a private folder for local files.

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "WaitUntil.h"

#include "LoginManage/LoginManage.h"
#include "NetworkAccessManager/NetworkAccessManager.h"
#include "base/Digest.h"
#include "webservice/WebServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Qarvel::CNetworkAccessManager;

// Two 4x4 maps. Robot 3 is in the repair list of both, while each map has its own removed robot (2
// on A1, 5 on A2). Tests use this difference to see which map's answers came back.
inline const char* ServerFilesScenario()
{
    return R"({
      "seed": 3,
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9002" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 4, "columns": 4, "robots": 0 },
                { "code": "A2", "name": "Annex", "rows": 4, "columns": 4, "robots": 0 } ],
      "data": {
        "inRepair": { "A1": [ { "text1": "x", "device": "AGV-3", "description": "wheel", "robotId": 3, "state": 5 },
                              { "text1": "", "device": "AGV-7", "description": "lift", "robotId": 7, "state": 5 } ],
                      "A2": [ { "text1": "x", "device": "AGV-3", "description": "wheel", "robotId": 3, "state": 5 } ] },
        "removed": { "A1": [ { "text1": "", "device": "AGV-2", "description": "", "robotId": 2, "state": 2 } ],
                     "A2": [ { "text1": "", "device": "AGV-5", "description": "", "robotId": 5, "state": 2 } ] },
        "updateFolder": {
          "files": [ { "name": "MapBK/Background_A1.xml", "text": "<Background code=\"A1\"/>" },
                     { "name": "bin/data.bin", "base64": "AAEC/f7/DQoNCgA=" } ],
          "update": [ { "name": "Qarvel", "text": "client build 2" },
                      { "name": "translations/qarvel_zh.qm", "text": "zh texts 2" },
                      { "name": "libZandor.so", "text": "map library 2", "md5": "00000000000000000000000000000000" } ],
          "notes": [ "1. 修复了地图刷新", "2. Faster lists" ]
        }
      }
    })";
}

class ServerFilesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        // A scenario that fails to load stops the test, with the loader's error text.
        ASSERT_TRUE(scenario.Load(ServerFilesScenario(), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        ASSERT_TRUE(folder.isValid());
        CLoginManage::Instance().SetServerIP("127.0.0.1");
        CLoginManage::Instance().SetServerPort(sim->Ports().iWeb);
        // The network manager is process-wide, so its idle limit is set back to the default in
        // both SetUp and TearDown. A limit one test changes must not reach the next.
        Net().SetIdleLimit(CNetworkAccessManager::kIdleLimitMs);
    }

    void TearDown() override
    {
        Net().SetIdleLimit(CNetworkAccessManager::kIdleLimitMs);
        // A kept-alive connection would hold the server's stop until it times out.
        Net().clearConnectionCache();
        QCoreApplication::processEvents();
        // Destroying the simulator stops its servers.
        sim.reset();
    }

    static CNetworkAccessManager& Net() { return CNetworkAccessManager::Instance(); }

    // A transfer's answer, taken on this thread.
    struct Answer
    {
        bool bDone = false;
        bool bOk = false;
        QString strError;
    };
    // The callback holds the Answer by reference, so the Answer must stay alive until the transfer
    // reports.
    static CNetworkAccessManager::Done Into(Answer& answer)
    {
        return [&answer](bool ok, const QString& error) {
            answer.bDone = true;
            answer.bOk = ok;
            answer.strError = error;
        };
    }
    // A transfer of hundreds of megabytes under the sanitizers on a loaded machine takes minutes.
    static bool Await(const Answer& answer, int timeoutMs = 300000)
    {
        // The default wait is five minutes.
        return WaitUntil([&answer] { return answer.bDone; }, timeoutMs);
    }
    // Starts a transfer and lets the event loop run until it answers; its result.
    static bool Download(const QString& path, const QString& local, QString& error,
                         const CNetworkAccessManager::DownloadOptions& options = CNetworkAccessManager::DownloadOptions())
    {
        // A stack object that is passed to the transfer as its context.
        QObject context;
        Answer answer;
        Net().StartDownloadFiles(path, local, &context, Into(answer), options);
        // EXPECT rather than ASSERT lets the helper return. On timeout it reports false, with
        // whatever error text the Answer holds.
        EXPECT_TRUE(Await(answer)) << "no answer";
        error = answer.strError;
        return answer.bOk;
    }
    static bool Upload(const QString& remote, const QString& local, QString& error)
    {
        QObject context;
        Answer answer;
        Net().StartUploadFiles(remote, local, &context, Into(answer));
        EXPECT_TRUE(Await(answer)) << "no answer";
        error = answer.strError;
        return answer.bOk;
    }
    CSimFileService& Files() { return sim->Web().Files(); }

    QString Local(const QString& name) const { return folder.filePath(name); }
    std::string LocalPath(const std::string& name) const { return Local(QString::fromStdString(name)).toStdString(); }

    // Returns "<missing>" when the file cannot be opened, so a comparison fails with readable
    // text. The explicit size keeps embedded zero bytes.
    static std::string ReadAll(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        const QByteArray bytes = file.readAll();
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    }

    static void WriteAll(const QString& path, const std::string& bytes)
    {
        // Creates the parent folders first, since the target may sit in a subfolder that does not
        // exist yet.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // On failure the ASSERT leaves only this helper; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // Requests of the file side the simulator logged, as "GET name" / "UPLOAD name".
    std::vector<std::string> FileRequests()
    {
        std::vector<std::string> out;
        for (const SimRequest& r : sim->RequestLog().Snapshot()) {
            if (r.strServer == "http")
                out.push_back(r.strName + " " + r.strDetail);
        }
        return out;
    }

    int LoginToWebService()
    {
        WS_Init(1);
        WS_SetLoginModeType(2, 0);
        std::string error;
        // The password is sent as the MD5 of the scenario user's password, and the address is the
        // loopback host with the simulator's web port. The login's result is returned; callers
        // treat 0 as success.
        return WS_Login_Wms("op", Base::MD5Encode("secret"), "127.0.0.1:" + std::to_string(sim->Ports().iWeb), &error);
    }

    std::unique_ptr<CSiteSimulator> sim;
    // Each test gets its own folder, which is removed when the fixture is destroyed.
    QTemporaryDir folder;
};
