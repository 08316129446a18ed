#pragma once
// What the task list, task card and re-send dialog tests share: a site simulator with users
// of different rights, a login on a chosen platform type, tasks fed to the real task
// manager in the documents its servers send, and the operator's answers to question boxes.

#include "SimSiteSupport.h"
#include "SiteSimulator.h"
#include "SimTaskPlatformServer.h"
#include "SimWebService.h"

#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "LoginManage/LoginManage.h"
#include "MapView/MapEventMrg.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"
#include "Monitor/TaskList/TaskResendWidget.h"
#include "task/TaskMgr.h"

#include "base/Digest.h"
#include "toolkit/Dialog/HoverDialog.h"
#include "toolkit/Dialog/WarnDialog.h"
#include "webservice/WebServer.h"

#include "CallThreads.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

inline const char* TaskListScenario()
{
    return R"({
      "seed": 17,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" },
                 { "name": "boss", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002,900201" },
                 { "name": "prio", "password": "secret", "mapRights": "ALL", "authCodes": "9001,900201" },
                 { "name": "viewer", "password": "secret", "mapRights": "ALL", "authCodes": "9001" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 } ],
      "data": { "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" } }
    })";
}

// The operator: answers question boxes in order (missing answers decline) and remembers
// what was asked.
using TaskOperator = sim_site::Operator;

// The last toast as "text|ok" or "text|fail"; empty when none came since ClearTaskToast.
inline QString TaskToast()
{
    return sim_site::Toast();
}

inline void ClearTaskToast()
{
    sim_site::ClearToast();
}

// One task as the test wants it shown.
struct TaskSpec
{
    std::string id;
    int state;            // 1 executing, 2 waiting, 3 waiting for issue, 4 waiting for re-send
    int robot = 0;        // 0: none bound
    std::string pod = "";
    int startX = 1, startY = 2, stopX = 3, stopY = 4;
};

class TaskSiteFixture : public sim_site::SiteTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartSite(m_scenarioText));
        // The map event relay the lists and dialogs connect to when they are built.
        Qarvel::CMapEventMrg::CreateInstance(nullptr);
        ClearTasks();
        op.Install();
        ClearTaskToast();
    }

    void TearDown() override
    {
        EXPECT_TRUE(WaitForCalls());
        TaskOperator::Uninstall();
        if (QWidget* resend = Qarvel::CDetailsDialogMgr::Instance()->GetTaskResend())
            resend->hide();
        ClearTasks();
        StopSite();
    }

    void ClearTasks()
    {
        const int type = CLoginManage::Instance().GetPlatformType();
        for (const std::string& id : m_orderIds) {   // order system tasks leave as finished
            CLoginManage::Instance().SetPlatformType(2);
            Finish(id);
        }
        CLoginManage::Instance().SetPlatformType(type);
        m_orderIds.clear();
        Qarvel::CTaskMgr::Instance().ClearTpsTasks();
        Qarvel::CElementManage::Instance().ClearTaskRobotMap();
        std::vector<Qarvel::PlatTask> changed;
        Qarvel::CTaskMgr::Instance().GetChangedTaskList(changed);
    }

    // Logs in as the user (through the task platform's login on type 1, the order system's
    // on the others), then takes the platform type; the map A1 becomes the current one.
    void LogIn(const std::string& user, int platformType)
    {
        CLoginManage::Instance().SetPlatformType(platformType == 1 ? 1 : 2);
        ASSERT_NO_FATAL_FAILURE(LogInToSite(user, platformType != 1));
        CLoginManage::Instance().SetPlatformType(platformType);
    }

    // Puts the task into the real task manager as its server would: TASK_INFO_PUB
    // documents on platform type 1, order system rows on the others.
    void Put(const TaskSpec& t)
    {
        Qarvel::CTaskMgr& tasks = Qarvel::CTaskMgr::Instance();
        Qarvel::CElementManage& elements = Qarvel::CElementManage::Instance();
        if (CLoginManage::Instance().GetPlatformType() == 1) {
            auto doc = [&](int status) {
                return CSimTaskPlatformServer::TaskInfoDoc("A1", "T-" + t.id, t.pod, t.id, 0, status, t.startX, t.startY,
                                                           t.stopX, t.stopY);
            };
            switch (t.state) {
            case 1:
                tasks.ProcTpsTask(doc(2));
                break;
            case 2:
                elements.SetTaskRobot(t.id, 0);
                tasks.ProcTpsTask(doc(2));
                tasks.ProcTpsTask(doc(2));
                break;
            case 3:
                tasks.ProcTpsTask(doc(1));
                break;
            default:
                tasks.ProcTpsTask(doc(8));
                break;
            }
        } else {
            // Order system: a bound robot means executing, status 5 waiting for re-send.
            if (t.state == 1 && t.robot <= 0)
                ADD_FAILURE() << "an executing order system task needs a robot";
            const int status = t.state == 4 ? 5 : 2;
            m_orderIds.push_back(t.id);
            tasks.ProcEcsTask("<rows><row><subTaskId>" + t.id + "</subTaskId><mapCode>A1</mapCode><podCode>" + t.pod +
                              "</podCode><taskStatus>" + std::to_string(status) + "</taskStatus><startX>" +
                              std::to_string(t.startX) + "</startX><startY>" + std::to_string(t.startY) +
                              "</startY><endX>" + std::to_string(t.stopX) + "</endX><endY>" + std::to_string(t.stopY) +
                              "</endY></row></rows>");
        }
        elements.SetTaskRobot(t.id, t.robot);
    }

    // Takes the task away as its server would.
    static void Finish(const std::string& id)
    {
        if (CLoginManage::Instance().GetPlatformType() == 1)
            Qarvel::CTaskMgr::Instance().ProcTpsTask(
                CSimTaskPlatformServer::TaskInfoDoc("A1", "T-" + id, "", id, 0, 3, 1, 2, 3, 4));
        else
            Qarvel::CTaskMgr::Instance().ProcEcsTask("<rows><row><subTaskId>" + id +
                                                     "</subTaskId><mapCode>A1</mapCode><taskStatus>5</taskStatus>"
                                                     "<cancelType>1</cancelType></row></rows>");
    }

    const char* m_scenarioText = TaskListScenario();
    TaskOperator op;
    std::vector<std::string> m_orderIds;
};

// The same site with the program's own re-send dialog registered with the details dialog
// manager, built afresh for each test.
class TaskResendSiteFixture : public TaskSiteFixture
{
protected:
    void SetUp() override
    {
        TaskSiteFixture::SetUp();
        delete Qarvel::CDetailsDialogMgr::Instance()->GetTaskResend();
        Qarvel::CTaskResendWidget::RegisterWithDetailsDialogMgr();
    }
    void TearDown() override
    {
        delete Qarvel::CDetailsDialogMgr::Instance()->GetTaskResend();
        TaskSiteFixture::TearDown();
    }
};
