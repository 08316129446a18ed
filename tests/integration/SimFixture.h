/*
 * Builds a site simulator from a fixed JSON scenario, starts it, then brings up the web-service
 * layer so that each test starts with a live server to call. SetUp loads and checks the scenario
 * before constructing the simulator, and only starts the web-service layer once the simulator is
 * running. TearDown undoes these steps in reverse order: the service layer is shut down while the
 * simulator still exists, then the simulator is destroyed. Login signs in as the scenario's "op"
 * user against the simulator's web port and returns the code from WS_Login_Wms.
 */
#pragma once
// A site simulator on free loopback ports and the web-service layer pointed at it.

#include "SiteSimulator.h"
#include "SimWebService.h"

#include "base/Digest.h"
#include "webservice/WebServer.h"
#include "webservice/WsSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// User "op" holds rights to A1 and B2 only. A10 starts with "A1", so a right check that matched
// prefixes instead of whole codes would wrongly grant it. B2 is a point map with a non-ASCII name.
// The "data" block holds the answers the simulator gives, keyed by map code, pod code or subtask.
inline const char* TestScenarioText()
{
    return R"({
      "seed": 7,
      "rates": { "tickMs": 50 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "A1,B2", "authCodes": "9002" } ],
      "maps": [
        { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "leftBottomX": 1, "leftBottomY": 1, "robots": 3,
          "chargers": [ { "x": 2, "y": 2 } ],
          "shelves": [ { "x": 4, "y": 5, "name": "S1", "podCode": "P1", "text3": "C9", "text4": "alias" } ],
          "spaces": [ { "x": 6, "y": 6, "name": "SP1", "param1": 3, "param2": 0 } ],
          "holes": [ { "x": 7, "y": 7, "name": "H1", "param1": 1, "param2": 2 } ],
          "liftLinks": [ { "x": 9, "y": 9, "name": "L1" } ],
          "bufferLinks": [ { "x": 1, "y": 3, "podCode": "P7" } ],
          "endCrosses": [ { "x": 1, "y": 4 } ], "passageways": [ { "x": 1, "y": 5 } ],
          "temporaryStorages": [ { "x": 1, "y": 6 } ], "mapDates": [ { "x": 1, "y": 7, "name": "D1" } ],
          "workbench": [ { "index": 0, "x": 3, "y": 0, "value": 0, "fx": 0, "fy": 0, "qrcode": "", "code": "WB" } ] },
        { "code": "A10", "name": "Annex", "rows": 2, "columns": 2, "robots": 0 },
        { "code": "B2", "name": "一号库", "kind": "point", "rows": 2, "columns": 2, "robots": 1,
          "topology": [ { "index": 0, "x": 100, "y": 200, "value": 16, "fx": 1.5, "fy": 2.5, "qrcode": "Q", "code": "T" } ] }
      ],
      "data": {
        "platformVersion": "9.9",
        "displayBizEleTyp": "1,2",
        "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "brokerKey": "mq1",
        "broker": { "user": "u", "exchange": "ex", "host": "127.0.0.1", "port": "5672", "password": "pw" },
        "alarmTypes": { "mainTypes": [ { "module": 1, "mainType": 2, "name": "Robot" } ],
                        "subTypes": [ { "module": 1, "mainType": 2, "subType": 3, "value1": 4, "value2": 5, "name": "Bump" } ] },
        "spectaculars": { "A1": { "text1": "t1", "text2": "t2", "value": 1.5, "value1": 11, "totalBin": 12, "value3": 13,
                                  "abnormityOrder": 14, "totalOrder": 15, "value6": 16 } },
        "berths": { "A1": { "totalBin": "120", "usableBin": "87" } },
        "inRepair": { "A1": [ { "text1": "x", "device": "AGV-3", "description": "wheel", "robotId": 3, "state": 5 } ] },
        "removed": { "A1": [ { "text1": "", "device": "AGV-2", "description": "", "robotId": 2, "state": 2 } ] },
        "carNums": { "P1": "C9" },
        "subTasks": [ { "mapCode": "A1", "subTaskId": "ST1", "podCode": "P1", "taskStatus": 1, "subTaskStatus": 2,
                        "startX": 4, "startY": 5, "stopX": 3, "stopY": 1 } ]
      }
    })";
}

class SimFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SimScenario scenario;
        std::string error;
        // If this fatal assertion fails, SetUp returns and sim stays null. gtest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(scenario.Load(TestScenarioText(), error)) << error;
        sim = std::make_unique<CSiteSimulator>(scenario);
        ASSERT_TRUE(sim->Start(SimPorts()));
        WS_Init(1);
        WS_SetLoginModeType(2, 0);
    }

    void TearDown() override
    {
        WS_Fini();
        sim.reset();
    }

    // Reads the web port from sim, so it is only valid after SetUp has succeeded.
    std::string Address() const { return "127.0.0.1:" + std::to_string(sim->Ports().iWeb); }

    // The password is sent as its MD5 digest. The default matches the scenario's "secret", so any
    // other argument tests a rejected login. A result of 0 means success.
    int Login(const std::string& password = "secret")
    {
        std::string error;
        return WS_Login_Wms("op", Base::MD5Encode(password), Address(), &error);
    }

    std::unique_ptr<CSiteSimulator> sim;
};
