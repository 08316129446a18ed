#pragma once
// A site for the Control tab's tests: the simulator's web service and robot control server
// on free loopback ports, a login as an operator with or without the operate right, the map
// library behind a recorder whose marked cells the test gives, and the operator's answers.

#include "MapLibRecorder.h"
#include "SimSiteSupport.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "Controller/SignalControlMrg.h"
#include "MapView/MapEventMrg.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "mq/ZmqMgr.h"
#include "robot/robot_hash/RobotHash.h"
#include "web/WebMgr.h"
#include "zor/ZorFactory.h"

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const char* ControlScenario()
{
    return R"({
      "seed": 7,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" },
                 { "name": "viewer", "password": "secret", "mapRights": "ALL", "authCodes": "9001" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 3,
          "chargers": [ { "x": 2, "y": 2 }, { "x": 4, "y": 2 } ],
          "spaces": [ { "x": 3, "y": 5, "name": "SP1", "param2": 0 }, { "x": 5, "y": 5, "name": "SP2", "param2": 1 } ],
          "holes": [ { "x": 7, "y": 5, "name": "H1", "param1": 1, "param2": 0 },
                     { "x": 8, "y": 5, "name": "H2", "param1": 0, "param2": 1 },
                     { "x": 9, "y": 5, "name": "H3", "param1": 0, "param2": 0 } ] },
        { "code": "B2", "name": "Annex", "rows": 4, "columns": 4, "robots": 0 }
      ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// Cell index of (x, y) on map A1 (12 columns, grid starting at 1, 1).
inline int Cell(int x, int y)
{
    return (y - 1) * 12 + (x - 1);
}

// The recorder, with the map modes and a selection of marked cells the test sets.
class ControlMapLib : public MapLibRecorder
{
public:
    std::vector<EMapPoint> marked;

    int SetMapMode(int mode) override
    {
        calls.push_back("SetMapMode " + std::to_string(mode));
        return 0;
    }
    int SetMapOperMode(int mode) override
    {
        calls.push_back("SetMapOperMode " + std::to_string(mode));
        return 0;
    }
    int GetMapBlckCoor(std::vector<EMapPoint>& points, std::vector<std::string>*) override
    {
        calls.push_back("GetMapBlckCoor");
        points = marked;
        return 0;
    }
    void Mark(std::vector<std::pair<int, int>> cells)
    {
        marked.clear();
        for (const auto& c : cells) {
            EMapPoint p;
            p.x = c.first;
            p.y = c.second;
            marked.push_back(p);
        }
    }
};

// What the operator was asked or told, and how the questions are answered.
using ControlOperator = sim_site::Operator;

// The last toast as "text|ok" or "text|fail"; empty when none came since ClearControlToast.
inline QString ControlToast()
{
    return sim_site::Toast();
}

inline void ClearControlToast()
{
    sim_site::ClearToast();
}

class ControlCenterSite : public sim_site::SiteTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSite(ScenarioText()));
        CXmlParamOperate::Instance().GetKnockOffInfo(m_oldKnockOff);
        CRobotHash::Instance().Init();
        // The relays the pages connect to when they are built.
        Qarvel::CMapEventMrg::CreateInstance(nullptr);
        CSignalControlMrg::CreateInstance(nullptr);
        op.Install();
        ClearControlToast();
    }

    void TearDown() override
    {
        ControlOperator::Uninstall();
        Disconnect();
        Qarvel::DestroyZorObject();
        CRobotHash::Instance().Init();
        CXmlParamOperate::Instance().SetKnockOffInfo(m_oldKnockOff);
        StopSite();
    }

    virtual const char* ScenarioText() const { return ControlScenario(); }

    // Logs in as the user on the platform type and connects to map A1's control server.
    void LogIn(const std::string& user, int platformType, bool connect = true)
    {
        CLoginManage::Instance().SetPlatformType(platformType);
        ASSERT_NO_FATAL_FAILURE(LogInToSite(user, platformType != 1));
        Qarvel::DestroyZorObject();
        if (!connect)
            return;
        ASSERT_TRUE(Qarvel::CElementManage::Instance().Init());
        ConnectToMapServer();
    }

    // Waits until the robot store reports this many robots that count.
    bool WaitForRobots(int count, int timeoutMs = 20000)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < timeoutMs) {
            if (Qarvel::CElementManage::Instance().GetRobotCountAll() == count)
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QTest::qWait(50);
        }
        return Qarvel::CElementManage::Instance().GetRobotCountAll() == count;
    }

    // Requests of these names as "name detail", in arrival order.
    std::vector<std::string> Requests(const std::vector<std::string>& names)
    {
        std::vector<std::string> out;
        for (const SimRequest& r : sim->RequestLog().Snapshot())
            for (const std::string& n : names)
                if (r.strName == n)
                    out.push_back(r.strName + (r.strDetail.empty() ? "" : " " + r.strDetail));
        return out;
    }

    // Waits until `count` requests of these names arrived (or the time is up), then a little
    // longer so that a surplus shows.
    std::vector<std::string> WaitRequests(const std::vector<std::string>& names, std::size_t count,
                                          int timeoutMs = 5000)
    {
        QElapsedTimer waited;
        waited.start();
        while (Requests(names).size() < count && waited.elapsed() < timeoutMs)
            QTest::qWait(20);
        QTest::qWait(200);
        return Requests(names);
    }

    ControlOperator op;
    ControlMapLib mapLib;

private:
    CXmlParamOperate::PointTable m_oldKnockOff;
};
