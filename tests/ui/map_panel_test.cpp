// The map panel offscreen, against the real map library behind a recorder: the host widget
// relays map messages and follows the full-screen button, the map bar loads grid maps with
// the map library's calls in their order and changes to a map it added before, and keeps
// robots, charging piles and alarm blinking current from the robot store.
#include "MapBarWait.h"
#include "MapLibRecorder.h"

#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapWidget.h"
#include "MapPanel/SelectRobotOnMap.h"

#include "ElementControl.h"
#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "DbModule/DbModule.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"

#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Qarvel::CElementManage;
using Qarvel::CMapEventMrg;
using Qarvel::CMapTitleWidget;
using Qarvel::CMapWidget;

namespace {

// A grid map of columns x rows cells of unit x unit mm, left-bottom cell (1, 1).
void AddGridMap(const std::string& code, const std::string& name, int columns, int rows, int unit)
{
    // Static so that every grid buffer stays alive after this function returns, since the map
    // information keeps only a pointer into it. Moving the outer vector when it grows keeps each
    // inner buffer where it is.
    static std::vector<std::vector<std::int32_t>> grids;   // the map information copies them
    // Every cell gets the same value, 16. A 20 x 30 map gives 600 cells, which is the count the
    // grid-load test expects in SetMapValue and SetMapDir.
    grids.emplace_back(static_cast<std::size_t>(columns * rows), 16);
    WsMapInfo info;
    info.strMapCode = code;
    info.strMapName = name;
    info.strZorIp = "127.0.0.1";
    info.iPubPort = 1;   // nobody listens there
    info.iCtrlPort = 1;
    info.iTypeCode = 1;
    info.iColumns = columns;
    info.iRows = rows;
    info.iCellCount = columns * rows;
    // The same buffer serves as both the cell values and the cell directions.
    info.pCellValues = grids.back().data();
    info.pCellDirections = grids.back().data();
    info.iUnitWidth = unit;
    info.iUnitHeight = unit;
    info.iLeftBottomX = 1;
    info.iLeftBottomY = 1;
    // The map is registered with the shared map manager for the rest of the run. This is why each
    // test gives its maps their own codes.
    CMapInfoMgr::Instance().AddMaps({info});
}

// Point lists of the web service: none.
CElementWebCalls NoWebPoints()
{
    // Each call leaves the output vector empty and returns 0, so a map load finds no buffer,
    // passage, shelf, hole, space or lift points.
    CElementWebCalls calls;
    auto none = [](std::string, std::vector<_ELEMENT_INFO_DEF>&) { return 0; };
    calls.getAllBufferLinkPoint = none;
    calls.getAllWlEndCrossPoint = none;
    calls.getAllWlPassagewayPoint = none;
    calls.getAllWlTemporaryStoragePoint = none;
    calls.getSelShelf = none;
    calls.getMapDateInfo = none;
    calls.getAllHole = none;
    calls.getAllSpace = none;
    calls.getAllLiftLinkPoint = none;
    return calls;
}

// Positions are in millimetres. On a grid map with 1000 mm cells, the defaults of 3000 and 4000
// show up as cell 3 4. On a point map, 2500 and 1500 show up as 2.5 1.5. The merge goes through
// the robot store, so the robot exists there afterwards.
void PutRobot(int id, int online, const std::string& mapCode, int x = 3000, int y = 4000)
{
    _ROBOT_DATA data;
    data.iRobotId = id;
    data.iOnline = online;
    data.strMapCode = mapCode;
    data.iXpos = x;
    data.iYpos = y;
    CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
}

// Each test builds a fresh host, map widget and recorder. The singletons it touches (robot store,
// element store, map manager, login and warning dialog hook) are reset in SetUp and TearDown, so
// one test does not leave state for the next.
class MapPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The signal control singleton outlives the tests, so it is created only on the first
        // SetUp.
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
        // Init runs here and again in TearDown, so robots from one test never reach the next.
        CRobotHash::Instance().Init();
        CElementManage::Instance().SetWebCalls(NoWebPoints());
        // Each test starts with platform type 3. The pod test switches to 5 itself.
        CLoginManage::Instance().SetPlatformType(3);
        // An empty current code lets SetMapList pick a map itself. With an empty choice the grid
        // test sees the first entry taken.
        CMapInfoMgr::Instance().SetCurMapCode("");
        host.resize(800, 600);
        // The map widget is a child of the host and has the same size, so resizing it is what the
        // resize test measures.
        map = std::make_unique<CMapWidget>(&host);
        map->resize(800, 600);
    }
    void TearDown() override
    {
        // The bar and the map widget are destroyed before the last map's connection is left and
        // the current code is cleared.
        bar.reset();
        map.reset();
        Qarvel::CMapSwitch::LeaveMap();   // the connection the last map opened
        CMapInfoMgr::Instance().SetCurMapCode("");
        CRobotHash::Instance().Init();
        // Later users of the element store load their points through the web service again.
        CElementManage::Instance().SetWebCalls(CElementWebCalls::WebService());
        // A default hook drops the auto-reject used by the recording test, so later dialogs are
        // not answered by it.
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook(QarvelGUIToolKit::CWarnDialog::AnswerHook());
    }

    // A map bar that runs only when the test calls it.
    CMapTitleWidget& MakeBar()
    {
        // Any earlier bar is destroyed by this assignment.
        bar = std::make_unique<CMapTitleWidget>();
        // Every connection from the element control and the task control to the bar is removed.
        // The bar's slots then run only when a test calls them directly.
        QObject::disconnect(&CElementControl::Instance(), nullptr, bar.get(), nullptr);
        QObject::disconnect(&CTaskControl::Instance(), nullptr, bar.get(), nullptr);
        return *bar;
    }

    // Declared first, so the recorder is built before the host and the map widget, and it is
    // destroyed after them.
    MapLibRecorder lib;
    QWidget host;
    std::unique_ptr<CMapWidget> map;
    std::unique_ptr<CMapTitleWidget> bar;
};

} // namespace

// Only the rows marked true make HandleMapMessage return true, and each of those reaches
// SignalMapEvent exactly once with its own type. All other rows emit nothing.
TEST_F(MapPanel, HostRelaysTheMapLibrarysHundredMessagesOnly)
{
    CMapEventMrg* relay = CMapEventMrg::Instance();
    ASSERT_NE(nullptr, relay);
    // CreateInstance returns the existing relay instead of making a new one.
    EXPECT_EQ(relay, CMapEventMrg::CreateInstance(nullptr));   // never a second relay
    std::vector<quint32> relayed;
    // The lambdas are tied to this local object. Their connections to the singleton relay
    // therefore end when the test returns, before the captured locals go away.
    QObject scope;
    QObject::connect(relay, &CMapEventMrg::SignalMapEvent, &scope,
                     [&](quint32 type, quintptr, qintptr) { relayed.push_back(type); });
    const struct { quint32 message; bool relayed; } table[] = {
        {2023, false}, {2024, true}, {2123, true}, {2124, false}, {528, false},
    };
    for (const auto& row : table) {
        // Failures are labelled with the message being checked.
        SCOPED_TRACE(row.message);
        relayed.clear();
        EXPECT_EQ(row.relayed, map->HandleMapMessage(CWinMsg{row.message, 5, 6}));
        EXPECT_EQ(row.relayed ? std::vector<quint32>{row.message} : std::vector<quint32>{}, relayed);
    }

    // Posted as the library posts: a pointer-wide parameter arrives whole.
    quintptr carried = 0;
    // The first connection is still live and keeps appending to relayed. Only carried is checked
    // here.
    QObject::connect(relay, &CMapEventMrg::SignalMapEvent, &scope, [&](quint32, quintptr w, qintptr) { carried = w; });
    // On a 64-bit build the high and low halves differ. If the parameter were cut to 32 bits,
    // carried would hold only the low half and the comparison would fail.
    const quintptr wide = (quintptr(0x12345678) << 32) | 0x9abcdef0u;
    // The message is queued, not handled at once. It arrives only when processEvents runs the
    // event loop.
    PostMessage(map.get(), 2030, wide, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(wide, carried);
}

TEST_F(MapPanel, FullScreenButtonTogglesAndEscapeReturns)
{
    host.show();
    std::vector<bool> fullAtSignal;
    QObject scope;
    QObject::connect(map.get(), &CMapWidget::SignalMapEvent, &scope,
                     [&](quint32 type, quintptr, qintptr) { if (type == 2033) fullAtSignal.push_back(map->IsFullScreen()); });
    map->OnExitMapFull();   // embedded: nothing
    EXPECT_FALSE(map->IsFullScreen());
    map->HandleMapMessage(CWinMsg{2033, 0, 0});
    EXPECT_TRUE(map->IsFullScreen());
    map->HandleMapMessage(CWinMsg{2033, 0, 0});
    EXPECT_FALSE(map->IsFullScreen());
    EXPECT_EQ((std::vector<bool>{true, false}), fullAtSignal);
    // A third toggle enters full screen again, so that OnExitMapFull has something to leave.
    map->HandleMapMessage(CWinMsg{2033, 0, 0});
    map->OnExitMapFull();
    EXPECT_FALSE(map->IsFullScreen());
}

TEST_F(MapPanel, ResizeKeepsTheLibrarysWindowOverTheWholeHost)
{
    host.show();
    // The calls made while building the widget are dropped, so only the resize's own calls are
    // checked.
    lib.Clear();
    map->resize(640, 480);
    // The resize reaches the library only after pending events are processed. The window is placed
    // at the host's origin with the new size.
    QCoreApplication::processEvents();
    EXPECT_TRUE(lib.Has("MoveWindow 0 0 640 480"));
}

TEST_F(MapPanel, SelectingARobotNeedsItsElement)
{
    CMapEventMrg* relay = CMapEventMrg::Instance();
    std::vector<int> selected;
    QObject scope;
    QObject::connect(relay, &CMapEventMrg::SignalSelectMapEle, &scope, [&](int id) { selected.push_back(id); });
    // The recorder answers SelectMapEle with 0 until the script changes it to -6 further down.
    lib.scripted["SelectMapEle"] = 0;

    // Robot 41 was never put, so selection fails before any library call.
    EXPECT_FALSE(Qarvel::SelectRobotOnMap(41));
    EXPECT_EQ(0, CRobotHash::Instance().IsRobotExist(41));   // the lookup made no robot
    EXPECT_TRUE(lib.Of("SelectMapEle").empty());

    PutRobot(42, 1, "X");
    // Element 7 is assigned by hand. The library call names the element, while the signal carries
    // the robot id.
    CElementManage::Instance().SetRobotMapEle(42, 7);
    EXPECT_TRUE(Qarvel::SelectRobotOnMap(42));
    EXPECT_EQ(std::vector<int>{42}, selected);   // the robot, not the element
    EXPECT_TRUE(lib.Has("SelectMapEle 7 1 1"));

    lib.scripted["SelectMapEle"] = -6;
    // When the library refuses, selection returns false and no further signal is emitted.
    EXPECT_FALSE(Qarvel::SelectRobotOnMap(42));
    EXPECT_EQ(1u, selected.size());
}

TEST_F(MapPanel, GridMapLoadsInOrderAndAVisitedMapIsChangedTo)
{
    AddGridMap("MPA", "Hall A", 20, 30, 1000);
    AddGridMap("MPB", "Hall B", 4, 4, 1000);
    CMapTitleWidget& title = MakeBar();
    std::vector<std::string> announced;
    QObject scope;
    QObject::connect(&title, &CMapTitleWidget::SignalCurrentSelected, &scope,
                     [&](const std::string& code) { announced.push_back(code); });
    lib.Clear();
    // With no code given, the first entry is chosen and the combo shows index 0.
    title.SetMapList({{"MPA", "Hall A"}, {"MPB", "Hall B"}}, "");
    // Loading finishes asynchronously. WaitForMap must return true before the calls are compared.
    ASSERT_TRUE(WaitForMap(title));
    EXPECT_EQ("MPA", CMapInfoMgr::Instance().GetCurMapCode());
    EXPECT_EQ(0, title.MapCombo()->currentIndex());

    const std::vector<std::string> expected = {
        "AddMap Hall A 0",
        "SetMaxValue 20 30 0",
        "SetMapValue 600 1000 1000 3",
        "SetMapNegPos 1 1",
        "SetMapDir 600",
        "SetMapCross",
        "SetAllQRCodes",
        "SetMapPoint 3",
        "SetDisplayBizEleTyp",
        "SetToolBarMapMsg Hall A ZOR\xEF\xBC\x9A" "127.0.0.1 20x30 1000x1000",
        "SetMapBk",
        "SetCenter 1 0.5 0.5",
    };
    // The calls must match in full and in this order. The 600 is 20 x 30 cells, and 1000 is the
    // cell width and height. The toolbar text carries the name, the address, 20x30 and 1000x1000.
    EXPECT_EQ(expected, lib.calls);
    // The handle of the first map is kept so that returning to it can be checked.
    const int handleA = CMapInfoMgr::Instance().GetCurMapConfig().GetMapHandle();
    EXPECT_GT(handleA, 0);

    // MPB has not been shown before, so it is loaded with AddMap.
    title.OnActivated(1);
    ASSERT_TRUE(WaitForMap(title));
    EXPECT_EQ("MPB", CMapInfoMgr::Instance().GetCurMapCode());
    lib.Clear();
    // Returning to MPA reuses the handle from its first load through ChangeMap. It makes no AddMap
    // but still recentres the view.
    title.OnActivated(0);
    ASSERT_TRUE(WaitForMap(title));
    EXPECT_EQ(std::vector<std::string>{"ChangeMap " + std::to_string(handleA)}, lib.Of("ChangeMap"));
    EXPECT_TRUE(lib.Of("AddMap").empty());
    EXPECT_TRUE(lib.Has("SetCenter 1 0.5 0.5"));
    // Each selection is announced, including the return to MPA.
    EXPECT_EQ((std::vector<std::string>{"MPA", "MPB", "MPA"}), announced);

    // Out of range: nothing happens.
    lib.Clear();
    // Both indexes lie outside the two-entry list, and neither one makes any library call.
    title.OnActivated(-1);
    title.OnActivated(2);
    EXPECT_TRUE(lib.calls.empty());
}

TEST_F(MapPanel, DeclinedRecordingQuestionKeepsTheMap)
{
    AddGridMap("MRA", "Rec A", 4, 4, 1000);
    AddGridMap("MRB", "Rec B", 4, 4, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MRA", "Rec A"}, {"MRB", "Rec B"}}, "MRA");
    ASSERT_TRUE(WaitForMap(title));
    // While recording is on, changing the map asks a question through the warning dialog. The hook
    // rejects every such dialog.
    Qarvel::CDbModule::Instance().SetRecording(true);
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook([](QarvelGUIToolKit::CWarnDialog* box) { box->reject(); });
    // The combo is moved first, as an operator's choice would move it. After the decline it must
    // go back to index 0.
    title.MapCombo()->setCurrentIndex(1);   // as the operator's choice shows it
    lib.Clear();
    title.OnActivated(1);
    ASSERT_TRUE(WaitForMap(title));
    // Recording is turned off again, so the shared database module does not carry it into other
    // tests.
    Qarvel::CDbModule::Instance().SetRecording(false);
    EXPECT_EQ("MRA", CMapInfoMgr::Instance().GetCurMapCode());
    EXPECT_EQ(0, title.MapCombo()->currentIndex());
    // A declined switch makes no library call at all.
    EXPECT_TRUE(lib.calls.empty());
}

TEST_F(MapPanel, PresenceStatesAddMoveAndRemoveElements)
{
    AddGridMap("MPR", "Robots", 10, 10, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPR", "Robots"}}, "MPR");
    ASSERT_TRUE(WaitForMap(title));
    PutRobot(101, 1, "MPR");    // new: added
    PutRobot(102, 1, "MPR");    // will leave the map (-1)
    PutRobot(103, 1, "MPR");    // will be forgotten (-2)
    PutRobot(104, -1, "MPR");   // never on the map
    lib.Clear();
    title.OnRobotInfo();
    // Robots 101 to 103 are online and get elements. Robot 104, with state -1, gets none.
    EXPECT_EQ(3u, lib.Of("AddMapEle").size());
    // 3000 and 4000 mm on 1000 mm cells give cell 3 4, shown with the online image.
    EXPECT_TRUE(lib.Has("AddMapEle 101 3 4 0 0 1 1 /robot/online.png"));
    std::map<int, int> element;
    for (int id : {101, 102, 103, 104})
        element[id] = CElementManage::Instance().GetRobotMapEle(id);
    EXPECT_GT(element[101], 0);
    EXPECT_GT(element[102], 0);
    EXPECT_EQ(-1, element[104]);

    // Next tick: moved and coloured.
    lib.Clear();
    // Robots that already have an element are moved and re-imaged, not added again.
    title.OnRobotInfo();
    EXPECT_TRUE(lib.Has("MoveMapEle " + std::to_string(element[101]) + " 3 4 0 0 0"));
    EXPECT_TRUE(lib.Has("ChangeMapEle " + std::to_string(element[101]) + " /robot/online.png"));
    EXPECT_TRUE(lib.Of("AddMapEle").empty());

    // State 0 only changes 101's image to offline. State -1 deletes 102's element and clears its
    // track. State -2 deletes 103's element.
    PutRobot(101, 0, "MPR");
    PutRobot(102, -1, "MPR");
    PutRobot(103, -2, "MPR");
    lib.Clear();
    title.OnRobotInfo();
    EXPECT_TRUE(lib.Has("ChangeMapEle " + std::to_string(element[101]) + " /robot/offline.png"));
    EXPECT_TRUE(lib.Has("DelMapEle " + std::to_string(element[102])));
    EXPECT_TRUE(lib.Has("DelMapEle " + std::to_string(element[103])));
    EXPECT_TRUE(lib.Has("SetMapEleTrack " + std::to_string(element[102]) + " 0 0"));
    EXPECT_EQ(2u, lib.Of("DelMapEle").size());   // robot 4 had no element: untouched
    // Robot 102 loses its element but stays in the store. Robot 103 is removed from the store.
    EXPECT_EQ(-1, CElementManage::Instance().GetRobotMapEle(102));
    EXPECT_EQ(1, CRobotHash::Instance().IsRobotExist(102));
    EXPECT_EQ(0, CRobotHash::Instance().IsRobotExist(103));
    EXPECT_EQ(1, CRobotHash::Instance().IsRobotExist(104));
}

TEST_F(MapPanel, RefusedElementIsAskedForAgain)
{
    AddGridMap("MPE", "Refused", 10, 10, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPE", "Refused"}}, "MPE");
    ASSERT_TRUE(WaitForMap(title));
    PutRobot(109, 1, "MPE");
    // With AddMapEle answering -5, the robot keeps no element.
    lib.scripted["AddMapEle"] = -5;
    title.OnRobotInfo();
    EXPECT_EQ(-1, CElementManage::Instance().GetRobotMapEle(109));
    // Once the script is removed, the next tick asks again for exactly one element for robot 109.
    lib.scripted.erase("AddMapEle");
    lib.Clear();
    title.OnRobotInfo();
    EXPECT_EQ(1u, lib.Of("AddMapEle 109").size());
    EXPECT_GT(CElementManage::Instance().GetRobotMapEle(109), 0);
}

TEST_F(MapPanel, PileCellsGetTheirValueOnce)
{
    AddGridMap("MPP", "Piles", 10, 10, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPP", "Piles"}}, "MPP");
    ASSERT_TRUE(WaitForMap(title));
    // Each row gives a pile's column, state and enable flag, and the cell value the bar is
    // expected to send for them.
    const struct { const char* name; int x; int state; int enable; int value; } piles[] = {
        {"MPP-abnormal", 2, 3, 1, 2011}, {"MPP-on", 3, 1, 1, 11}, {"MPP-off", 4, 2, 0, 1011},
    };
    for (const auto& row : piles) {
        ChargingPileElement pile;
        pile.strName = row.name;
        pile.strMapCode = "MPP";
        pile.iXpos = row.x;
        pile.iYpos = 1;
        pile.iState = row.state;
        pile.iEnable = static_cast<std::uint8_t>(row.enable);
        CElementManage::Instance().UpdateChargePile(pile);
    }
    lib.Clear();
    title.OnChargingPileInfo();
    for (const auto& row : piles) {
        int cell = -1;
        // Each pile sits in row 1, and its cell index comes from the map manager.
        CMapInfoMgr::Instance().GetCellIndex(row.x, 1, cell);
        EXPECT_TRUE(lib.Has("SetMapPosValue " + std::to_string(cell) + " " + std::to_string(row.value))) << row.name;
    }
    EXPECT_EQ(3u, lib.Of("SetMapPosValue").size());
    lib.Clear();
    // A second pass with nothing changed sends no value.
    title.OnChargingPileInfo();
    EXPECT_TRUE(lib.Of("SetMapPosValue").empty());
}

TEST_F(MapPanel, AlarmTipDecidesWhoBlinks)
{
    AddGridMap("MPL", "Alarms", 10, 10, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPL", "Alarms"}}, "MPL");
    ASSERT_TRUE(WaitForMap(title));
    // Module 1 writes a device alarm and any other module writes a server alarm. Robot 121 has a
    // level 2 device alarm, 122 a level 3 device alarm and 123 a level 3 server alarm.
    auto alarm = [](int id, int level, int module) {
        PutRobot(id, 1, "MPL");
        _ALARM_DATA data;
        data.iAlarmStatus = 1;
        data.iAlarmModule = module;
        data.iAlarmLevel = level;
        if (module == 1)
            CRobotHash::Instance().do_something_to_one(id, WriteDeviceAlarm(data));
        else
            CRobotHash::Instance().do_something_to_one(id, WriteServerAlarm(data));
    };
    alarm(121, 2, 1);
    alarm(122, 3, 1);
    alarm(123, 3, 2);
    // The whole setup is read and written back, so only the alarm tip changes.
    auto setTip = [](int tip) {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        setup.iAlarmTip = tip;
        CXmlParamOperate::Instance().SetParamSetup(setup);
    };
    // Tip 2 blinks only the level 3 robots, tip 1 blinks all three, and tip 0 blinks none. Whole
    // maps are compared, so robots that are absent are not in the blink state.
    const struct { int tip; std::map<int, bool> blink; } table[] = {
        {2, {{122, true}, {123, true}}},
        {2, {{122, false}, {123, false}}},   // the phase alternates
        {1, {{121, true}, {122, true}, {123, true}}},
        {0, {}},
    };
    for (const auto& row : table) {
        setTip(row.tip);
        title.OnTimer();
        EXPECT_EQ(row.blink, title.AlarmBlink()) << "tip " << row.tip;
    }
    setTip(1);
    title.OnTimer();
    // Clearing empties the blink state at once. The next timer tick finds no alarm to restore.
    title.OnClearAlarmInfo();
    EXPECT_TRUE(title.AlarmBlink().empty());
    title.OnTimer();
    EXPECT_TRUE(title.AlarmBlink().empty());   // the alarms were forgotten
    // The test leaves the tip at 2 when it ends.
    setTip(2);
}

TEST_F(MapPanel, ClickOnARobotSelectsItWithoutMovingTheView)
{
    AddGridMap("MPC", "Click", 10, 10, 1000);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPC", "Click"}}, "MPC");
    ASSERT_TRUE(WaitForMap(title));
    PutRobot(131, 1, "MPC");
    title.OnRobotInfo();
    const int element = CElementManage::Instance().GetRobotMapEle(131);
    ASSERT_GT(element, 0);
    lib.Clear();
    // The click message carries the element and the robot id. MakeBar cut only the element and
    // task control connections, so the bar still hears it.
    map->HandleMapMessage(CWinMsg{2024, static_cast<quintptr>(element), 131});
    EXPECT_EQ(131, title.SelectedRobot());
    // The SelectMapEle arguments differ from those used by SelectRobotOnMap in its own test.
    EXPECT_TRUE(lib.Has("SelectMapEle " + std::to_string(element) + " 1 0"));
    EXPECT_TRUE(lib.Has("ClearMapBlckCoor 0"));
    EXPECT_TRUE(lib.Has("ClearMapBlckCoor 2"));
}

TEST_F(MapPanel, LiftedPodLeavesItsCellAndAtMostTwoStaleShelves)
{
    // Platform type 5 is set before the map loads, so the shelves are fetched with it.
    CLoginManage::Instance().SetPlatformType(5);
    AddGridMap("MPK", "Pods", 10, 10, 1000);
    CElementWebCalls calls = NoWebPoints();
    // Four shelves of pod P7 are returned: one at cell 3 4 and three on the diagonal at 5 5, 6 6
    // and 7 7.
    calls.getSelShelf = [](std::string mapCode, std::vector<_ELEMENT_INFO_DEF>& out) {
        for (int xy : {3, 5, 6, 7}) {
            _ELEMENT_INFO_DEF shelf;
            shelf.iX = xy;
            shelf.iY = xy == 3 ? 4 : xy;
            shelf.strMapCode = mapCode;
            shelf.strPodCode = "P7";
            out.push_back(shelf);
        }
        return 0;
    };
    CElementManage::Instance().SetWebCalls(calls);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MPK", "Pods"}}, "MPK");
    ASSERT_TRUE(WaitForMap(title));
    std::vector<_ELEMENT_DATA> shelves;
    CElementManage::Instance().GetShelfList("MPK", shelves);
    ASSERT_EQ(4u, shelves.size());

    // 3000 and 4000 mm put the robot on cell 3 4, the same cell as one of the P7 shelves.
    PutRobot(141, 1, "MPK", 3000, 4000);
    title.OnRobotInfo();   // added
    title.OnRobotInfo();   // no pod yet: remembered
    _ROBOT_DATA lifting;
    lifting.iRobotId = 141;
    lifting.iOnline = 1;
    lifting.strMapCode = "MPK";
    lifting.iXpos = 3000;
    lifting.iYpos = 4000;
    lifting.strPodId = "P7";
    CRobotHash::Instance().do_something_to_one(141, MergeRobotData(lifting));
    lib.Clear();
    // Only this tick, with pod P7 now reported, may clear cells.
    title.OnRobotInfo();

    std::vector<std::string> cleared;
    for (const auto& cell : {std::make_pair(3, 4), std::make_pair(5, 5), std::make_pair(6, 6)}) {
        int index = -1;
        CMapInfoMgr::Instance().GetCellIndex(cell.first, cell.second, index);
        // The expected order is the robot's own cell first, then two stale shelf cells.
        cleared.push_back("SetMapPosType " + std::to_string(index) + " 0   0");
    }
    EXPECT_EQ(cleared, lib.Of("SetMapPosType"));
    shelves.clear();
    CElementManage::Instance().GetShelfList("MPK", shelves);
    // After the lift only the shelf at 7 7 is left in the list.
    ASSERT_EQ(1u, shelves.size());   // the third stale shelf waits for the next lift
    EXPECT_EQ(7, shelves[0].iX);
    // The robot's element takes the shelf-carrying image.
    EXPECT_TRUE(lib.Has("ChangeMapEleByStatus " + std::to_string(CElementManage::Instance().GetRobotMapEle(141)) +
                        " /robot/zord_shelf.png 0 0 0"));
}

TEST_F(MapPanel, PointMapLoadsItsTopologyWithoutGridCalls)
{
    WsMapInfo info;
    info.strMapCode = "MPT";
    info.strMapName = "Points";
    info.strZorIp = "127.0.0.1";
    info.iPubPort = 1;
    info.iCtrlPort = 1;
    // Type code 2 with MapType 3 in the content gives a map without rows, columns or cell arrays.
    info.iTypeCode = 2;
    info.iUnitWidth = 1000;
    info.iUnitHeight = 1000;
    info.strContent = "<MapCfg><MapType>3</MapType></MapCfg>";
    CMapInfoMgr::Instance().AddMaps({info});
    CMapTitleWidget& title = MakeBar();
    lib.Clear();
    title.SetMapList({{"MPT", "Points"}}, "MPT");
    ASSERT_TRUE(WaitForMap(title));
    const std::vector<std::string> expected = {
        "AddMap Points 0", "TPSetMapValue 1000 1000", "ShowMapDir 0", "SetAllQRCodes", "SetDisplayBizEleTyp",
    };
    // The size is checked first so that the slice below stays within the recorded calls.
    ASSERT_GE(lib.calls.size(), expected.size());
    EXPECT_EQ(expected, std::vector<std::string>(lib.calls.begin(), lib.calls.begin() + expected.size()));
    // A point map makes none of the grid calls that a grid load makes.
    EXPECT_TRUE(lib.Of("SetMaxValue").empty());
    EXPECT_TRUE(lib.Of("SetMapValue").empty());

    // Robots on a point map stand at their position in metres.
    PutRobot(151, 1, "MPT", 2500, 1500);
    title.OnRobotInfo();
    // 2500 and 1500 mm become 2.5 and 1.5.
    EXPECT_TRUE(lib.Has("AddMapEle 151 2.5 1.5 0 0 1 1 /robot/online.png"));
}
