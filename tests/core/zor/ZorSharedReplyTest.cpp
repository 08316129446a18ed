// The replies every generation shares: running parameters to the observers, and the
// take-offline reply against the pending requests.

#include "zor/ZorTestSupport.h"

#include "base/MessageLoop.h"
#include "base/Singleton.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "zor/ZorB.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

namespace {

using Qarvel::CZorManagerObserver;

// Copies each Param it is notified with. The mutex guards m_seen between OnNotify and Seen.
class CParamRecorder : public CZorManagerObserver
{
public:
    void OnNotify(const Param& param) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_seen.push_back(param);
    }
    // Returns a copy, so the caller reads it without holding the lock.
    std::vector<Param> Seen()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seen;
    }

private:
    std::mutex m_mutex;
    std::vector<Param> m_seen;
};

bool WaitForNotifications()
{
    // Notifications pass through this message loop. A false result means it was not idle within
    // the 5000 limit, and the caller's ASSERT then fails.
    return Base::CSingleton<Base::CMessageLoopForNotify>::Instance().WaitIdle(5000);
}

TEST(ZorParams, ReportedParametersReachTheObservers)
{
    struct Row
    {
        const char* name;
        const char* doc;
        bool notified;
        std::map<int, int> params;
    };
    // TYPE 4 comes twice, with 40 and then 41, and the map keeps 41. A Type without Params still
    // notifies, with an empty map. Rows with no Type, or with a root other than Message, notify
    // nothing.
    const Row rows[] = {
        {"parameters, a repeated TYPE keeps the last",
         "<Message><Type>CONFIG_PARA</Type><Params Count=\"3\"><Param TYPE=\"4\" VALUE=\"40\"/>"
         "<Param TYPE=\"2\" VALUE=\"20\"/><Param TYPE=\"4\" VALUE=\"41\"/></Params></Message>",
         true,
         {{2, 20}, {4, 41}}},
        {"Type without Params", "<Message><Type>CONFIG_PARA</Type></Message>", true, {}},
        {"no Type", "<Message><Params><Param TYPE=\"1\" VALUE=\"1\"/></Params></Message>", false, {}},
        {"no Message", "<Other><Type>CONFIG_PARA</Type></Other>", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new adapter and observer for each row keep the counts of one row apart from the next.
        Qarvel::CZorB zor;
        CParamRecorder observer;
        zor.AddObserver(&observer);
        zor.ProcParams(row.doc, 0);
        ASSERT_TRUE(WaitForNotifications());
        const std::vector<CZorManagerObserver::Param> seen = observer.Seen();
        ASSERT_EQ(seen.size(), row.notified ? 1u : 0u);
        if (row.notified) {
            EXPECT_EQ(seen[0].type, 0);
            EXPECT_EQ(seen[0].params, row.params);
        }
        // The observer is removed before it is destroyed at the end of the iteration.
        zor.RemoveObserver(&observer);
    }
}

TEST(ZorTakeOffline, SuccessCompletesEveryPendingRequestOnce)
{
    CRobotHash::Instance().Init();
    UseMap("ZT1");
    Qarvel::CZorB zor;
    {
        // Each of the three calls, robot 0 included, leaves a pending request. The recorder's
        // scope ends here, which clears the send function.
        SentDocs sent;
        ASSERT_EQ(zor.TakeOffline(0), 0);
        ASSERT_EQ(zor.TakeOffline(61), 0);
        ASSERT_EQ(zor.TakeOffline(62), 0);
    }
    _ROBOT_DATA online;
    online.iRobotId = 61;
    online.iOnline = 1;
    online.strMapCode = "ZT1";
    CRobotHash::Instance().do_something_to_one(61, MergeRobotData(online));
    // Map element 9 is set so the test can later check that going offline keeps it.
    CRobotHash::Instance().do_something_to_one(61, WriteMapEleId(9));

    const std::string noResult = "<Message><Type>TAKE_OFFLINE_RSP</Type><Uuid>x</Uuid></Message>";
    // A reply with no Result completes nothing; all three requests stay pending.
    zor.ProcTakeOfflineRsp(noResult.c_str(), 0);
    EXPECT_EQ(zor.PendingOfflineRequests().size(), 3u);

    const std::string success =
        "<Message ReqCode=\"r\"><Type>TAKE_OFFLINE_RSP</Type><Uuid>x</Uuid><Result><Status>1</Status></Result></Message>";
    // Status 1 completes every pending request. Robot 62 has no record merged beforehand, yet it
    // is still read as offline on ZT1 below.
    zor.ProcTakeOfflineRsp(success.c_str(), 0);
    EXPECT_TRUE(zor.PendingOfflineRequests().empty());
    for (int id : {61, 62}) {
        _ROBOT_DATA data;
        CRobotHash::Instance().do_something_to_one(id, ReadRobotDataWithAction(data));
        EXPECT_EQ(data.iDeviceStatus, DeviceOffline) << id;
        EXPECT_EQ(data.iOnline, -1) << id;
        EXPECT_EQ(data.strMapCode, "ZT1") << id;
    }
    int mapEle = 0;
    CRobotHash::Instance().do_something_to_one(61, ReadMapEleId(mapEle));
    EXPECT_EQ(mapEle, 9);

    // Robot 61 reports again; a second success finds nothing pending and changes nothing.
    CRobotHash::Instance().do_something_to_one(61, MergeRobotData(online));
    zor.ProcTakeOfflineRsp(success.c_str(), 0);
    _ROBOT_DATA data;
    CRobotHash::Instance().do_something_to_one(61, ReadRobotDataWithAction(data));
    // After robot 61 reports online again, the second success finds nothing pending, so iOnline
    // stays 1.
    EXPECT_EQ(data.iOnline, 1);
}

} // namespace
