// Every web-service function through the real HTTP path against the simulator, with the
// fields of its records.
#include "SimFixture.h"

#include "webservice/WsAlarmRecords.h"
#include "webservice/WsMapRecords.h"

#include "base/CodePage.h"

#include <QTextCodec>

TEST_F(SimFixture, LoginsKeepTheSessionAndFetchTheBroker)
{
    // Preset so that a successful login is seen to clear the text.
    std::string error = "stale";
    EXPECT_EQ(0, WS_Login_Wms("op", Base::MD5Encode("secret"), Address(), &error));
    EXPECT_EQ("", error);

    WsRabbitMqInfo broker;
    std::string key, note;
    // The ECS login brings back only the key ("mq1") and leaves the broker's host empty; the host,
    // port and password come from the separate WS_GetRabbitMqInfo call below.
    ASSERT_EQ(0, WS_Login_Ecs("op", Base::StrSHA256("secret", 6, nullptr), Address(), &error, &broker, &key, &note));
    EXPECT_EQ("", broker.strHost);
    EXPECT_EQ("mq1", key);
    ASSERT_EQ(0, WS_GetRabbitMqInfo(broker));
    EXPECT_EQ("127.0.0.1", broker.strHost);
    EXPECT_EQ("5672", broker.strPort);
    EXPECT_EQ("pw", broker.strPassword);

    std::string codes, rights, name, version;
    EXPECT_EQ(0, WS_GetAuthCodesInfo(codes));
    EXPECT_EQ("9002", codes);
    EXPECT_EQ(0, WS_GetElcMapAuthCodesInfo(rights));
    EXPECT_EQ("A1,B2", rights);
    EXPECT_EQ(0, WS_GetPlatformInfo(name, version));
    EXPECT_EQ("9.9", version);
}

TEST_F(SimFixture, BaseDataArrivesFieldByField)
{
    ASSERT_EQ(0, Login());
    std::map<std::string, _ECS_INFO_DEF> ecs;
    EXPECT_EQ(0, WS_GetAllEcs(ecs));
    ASSERT_EQ(1u, ecs.size());
    EXPECT_EQ("127.0.0.1", ecs.begin()->second.strIp);
    EXPECT_EQ(sim->Ports().iWeb, ecs.begin()->second.iPort);

    std::map<std::string, _ZOR_INFO_DEF> zor;
    EXPECT_EQ(0, WS_GetAllZor(zor));
    // Three ZOR records, keyed by map code.
    EXPECT_EQ(3u, zor.size());
    EXPECT_EQ(sim->Ports().iZorCtrl, zor["A1"].iCtrlPort);

    std::vector<WsMapInfo> maps;
    WsMapPointTable topology, cross, pointInfo, workbench;
    ASSERT_EQ(0, WS_GetAllMap(maps, topology, cross, pointInfo, workbench));
    ASSERT_EQ(3u, maps.size());
    // Maps arrive in the server's order, with A1 first.
    const WsMapInfo& a1 = maps[0];
    EXPECT_EQ("A1", a1.strMapCode);
    EXPECT_EQ("127.0.0.1", a1.strZorIp);
    EXPECT_EQ(sim->Ports().iZorPub, a1.iPubPort);
    EXPECT_EQ(10, a1.iRows);
    EXPECT_EQ(12, a1.iColumns);
    EXPECT_EQ(-1, a1.iMapHandle);
    EXPECT_EQ(1, a1.iTypeCode);
    // 10 rows by 12 columns gives 120 cells.
    EXPECT_EQ(120, a1.iCellCount);
    ASSERT_NE(nullptr, a1.pCellValues);
    // Cells are row-major and 1-based: row 2, column 2 is index 1 * 12 + 1 = 13.
    EXPECT_EQ(11, a1.pCellValues[(2 - 1) * 12 + (2 - 1)]);   // the charger's cell
    EXPECT_EQ(1111, a1.pCellDirections[0]);
    EXPECT_EQ(2, maps[2].iTypeCode);
    ASSERT_EQ(1u, topology["B2"].size());
    // A point keeps an integer and a float coordinate side by side: iY 200 and fY 2.5 both arrive.
    EXPECT_EQ(200, topology["B2"][0].iY);
    EXPECT_DOUBLE_EQ(2.5, topology["B2"][0].fY);
    EXPECT_EQ("Q", topology["B2"][0].strQrCode);
    ASSERT_EQ(1u, workbench["A1"].size());
    EXPECT_EQ("WB", workbench["A1"][0].strCode);

    std::map<int, _ROBOT_INFO_DEF> robots;
    EXPECT_EQ(0, WS_GetAllRobots(robots));
    ASSERT_EQ(4u, robots.size());
    EXPECT_EQ("A1", robots[1].strMapCode);
    EXPECT_EQ("AGV-1", robots[1].strName);
    EXPECT_FLOAT_EQ(1.0f, robots[4].fSize2);

    std::string types;
    EXPECT_EQ(0, WS_FindDisplayBizEleTyp(types));
    EXPECT_EQ("1,2", types);
}

TEST_F(SimFixture, ElementLoadersAppendTheMapsRecords)
{
    ASSERT_EQ(0, Login());
    using Loader = int (*)(std::string, std::vector<_ELEMENT_INFO_DEF>&);
    const struct { Loader load; int x; int y; } table[] = {
        {WS_GetAllBufferLinkPoint, 1, 3}, {WS_GetAllWlEndCrossPoint, 1, 4}, {WS_GetAllWlPassagewayPoint, 1, 5},
        {WS_GetAllWlTemporaryStoragePoint, 1, 6}, {WS_GetSelShelf, 4, 5}, {WS_GetAllHole, 7, 7},
        {WS_GetAllSpace, 6, 6}, {WS_GetAllLiftLinkPoint, 9, 9}, {WS_GetMapDateInfo, 1, 7},
    };
    for (const auto& row : table) {
        // With one record already there, success shows as size 2 and the new record sits at index
        // 1.
        std::vector<_ELEMENT_INFO_DEF> list(1);   // kept: loaders append
        EXPECT_EQ(0, row.load("A1", list));
        ASSERT_EQ(2u, list.size());
        // Each loader's expected coordinates come from the simulator's records for A1.
        EXPECT_EQ(row.x, list[1].iX);
        EXPECT_EQ(row.y, list[1].iY);
        EXPECT_EQ("A1", list[1].strMapCode);
    }
    std::vector<_ELEMENT_INFO_DEF> shelves, holes, none;
    // These lists start empty, so index 0 is the arrived record.
    WS_GetSelShelf("A1", shelves);
    EXPECT_EQ("P1", shelves[0].strPodCode);
    EXPECT_EQ("C9", shelves[0].strText3);
    EXPECT_EQ("alias", shelves[0].strText4);
    WS_GetAllHole("A1", holes);
    EXPECT_EQ(1, holes[0].iParam1);
    EXPECT_EQ(2, holes[0].iParam2);
    // An unknown map code is no error: the result is 0 and nothing is appended.
    EXPECT_EQ(0, WS_GetSelShelf("NOPE", none));
    EXPECT_TRUE(none.empty());

    std::string car;
    EXPECT_EQ(0, WS_GetCarNumUsingPodCode("P1", car));
    EXPECT_EQ("C9", car);

    std::vector<ElementPointInfo> switched;
    std::string message;
    EXPECT_EQ(0, WS_SwitchSpace("127.0.0.1", {"SP1", ""}, 1, "op", &switched, &message));
    ASSERT_EQ(1u, switched.size());
    // X 6 matches the space that WS_GetAllSpace returns for A1.
    EXPECT_EQ(6, switched[0].iX);
    EXPECT_EQ(1, switched[0].iParam2);
    EXPECT_FALSE(message.empty());
}

TEST_F(SimFixture, TaskDashboardMaintenanceAndAlarmCalls)
{
    ASSERT_EQ(0, Login());
    std::map<std::string, _TPS_INFO_DEF> tps;
    EXPECT_EQ(0, WS_GetAllTps(tps));
    EXPECT_EQ(sim->Ports().iTps, tps["A1"].iTcpPort);
    std::map<std::string, std::map<std::string, _SUB_TASK_INFO_DEF>> subTasks;
    // Keyed first by map code, then by sub task id.
    EXPECT_EQ(0, WS_GetAllSubTasks(subTasks));
    EXPECT_EQ("P1", subTasks["A1"]["ST1"].strPodCode);
    EXPECT_EQ(3, subTasks["A1"]["ST1"].iStopX);

    std::string error = "stale";
    EXPECT_EQ(0, WS_CancelTask("ST1", error));
    EXPECT_EQ("", error);
    // The same error text is reused; only the result is checked here.
    EXPECT_EQ(0, WS_ReExcuteTask(_RE_EXCUTE_TASK_DEF{"ST1", "4", "5", ""}, error));

    _SPECTACULARS_INFO_DEF figures;
    EXPECT_EQ(0, WS_GetSpectacularsInfo("A1", figures));
    EXPECT_EQ("t2", figures.strText2);
    EXPECT_FLOAT_EQ(1.5f, figures.fValue);
    EXPECT_EQ(12, figures.iTotalBin);
    EXPECT_EQ(15, figures.iTotalOrder);
    // iValue6 holds the same 16 that the dashboard reads as its task number.
    EXPECT_EQ(16, figures.iValue6);
    _EMPTY_BERTH_NUM_DEF bins;
    EXPECT_EQ(0, WS_GetEmptyBerthNum("A1", bins));
    EXPECT_EQ("87", bins.strUsableBin);

    std::string a1 = "A1";
    std::map<int, _FIND_AGV_REPAIRE_DEF> repair, removed;
    EXPECT_EQ(0, WS_FindAgvInRepairing(&a1, repair));
    EXPECT_EQ("wheel", repair[3].strDescription);
    EXPECT_EQ(5, repair[3].iState);
    EXPECT_EQ(0, WS_FindRemoveAgv(&a1, removed));
    EXPECT_EQ("AGV-2", removed[2].strDevice);

    EXPECT_EQ(0, WS_CreateReOrder(_CREATE_RE_ORDER_DEF{3, "wheel", "AGV-3"}, error));
    // The repair record fetched above is sent back unchanged as the update.
    EXPECT_EQ(0, WS_UpdateDeviceState(repair[3], error));
    EXPECT_EQ(0, WS_InsertClientOperLog(_CLIENT_OPER_LOG_DEF{"127.0.0.1", "op", "901", "P1", "", ""}, error));

    std::map<std::string, AmsServerInfo> servers;
    EXPECT_EQ(0, WS_GetAllAlarmInfo(&servers));
    ASSERT_EQ(1u, servers.size());
    EXPECT_EQ(sim->Ports().iAlarmPub, servers.begin()->second.iPubPort);
    EXPECT_EQ(sim->Ports().iAlarmCtrl, servers.begin()->second.iCtrlPort);
    std::map<int, std::map<int, std::string>> mainTypes;
    std::map<int, std::map<int, std::map<int, AlarmSubTypeRecord>>> subTypes;
    // Main types are keyed by two levels, sub types by three; [1][2][3] is the simulator's one sub
    // type under main type [1][2].
    EXPECT_EQ(0, WS_FindAlarmTypList(&mainTypes, &subTypes));
    EXPECT_EQ("Robot", mainTypes[1][2]);
    EXPECT_EQ("Bump", subTypes[1][2][3].strName);
    EXPECT_EQ(5, subTypes[1][2][3].i2);
}

TEST_F(SimFixture, TextsCrossTheCodePageAtTheLayersEdge)
{
    // GBK may be missing from the Qt build, hence the assertion before it is used.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    ASSERT_NE(nullptr, gbk);
    Base::SetLocalCodec(gbk);
    ASSERT_EQ(0, Login());
    std::vector<WsMapInfo> maps;
    WsMapPointTable a, b, c, d;
    ASSERT_EQ(0, WS_GetAllMap(maps, a, b, c, d));
    // The expected bytes are the UTF-8 name re-encoded as GBK: the layer converts the server's
    // texts into the local code page.
    const QByteArray expected = gbk->fromUnicode(QString::fromUtf8("一号库"));
    EXPECT_EQ(expected.toStdString(), maps[2].strMapName);
    Base::SetLocalCodec(nullptr);
}

TEST_F(SimFixture, AMapOf2000By1000CellsArrivesWhole)
{
    SimScenario scenario;
    std::string error;
    ASSERT_TRUE(scenario.Load(R"({"seed": 3, "users": [ { "name": "op", "password": "secret" } ],
        "maps": [ { "code": "BIG", "rows": 1000, "columns": 2000, "cells": "random" } ] })", error)) << error;
    // Replacing the fixture's simulator with one running this scenario; the earlier one is
    // released here.
    sim = std::make_unique<CSiteSimulator>(scenario);
    ASSERT_TRUE(sim->Start(SimPorts()));
    ASSERT_EQ(0, Login());

    std::vector<WsMapInfo> maps;
    WsMapPointTable a, b, c, d;
    ASSERT_EQ(0, WS_GetAllMap(maps, a, b, c, d));
    ASSERT_EQ(1u, maps.size());
    // 1000 rows by 2000 columns gives 2,000,000 cells.
    ASSERT_EQ(2000000, maps[0].iCellCount);
    const std::vector<std::int32_t>& sent = sim->Scenario().vecMaps[0].vecCellValues;
    // Every cell is compared against the scenario's own generated values, so no cell value needs
    // to be known in advance.
    EXPECT_TRUE(std::equal(sent.begin(), sent.end(), maps[0].pCellValues));
    // Index 1999999 is the last cell, so the directions arrived to the very end.
    EXPECT_EQ(1111, maps[0].pCellDirections[1999999]);
}
