// The map bar's search and popups offscreen, against the real map library behind a recorder:
// robots and pods found on this map or, after the operator agrees, on another; the search
// chooser; the option rows that write the settings file and switch the map's overlays.
#include "MapBarWait.h"
#include "MapLibRecorder.h"
#include "SimSiteSupport.h"
#include "WaitUntil.h"

#include "MainWindow/Title/MapTitle/MapPopups.h"
#include "MainWindow/Title/MapTitle/MapTitleWidget.h"
#include "MapView/MapEventMrg.h"
#include "MapView/MapWidget.h"

#include "ElementControl.h"
#include "SignalControlMrg.h"
#include "TaskControl/TaskControl.h"

#include "BasicParamManage/CameraItem.h"
#include "BasicParamManage/ParamSetupInfo.h"
#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "ElementManage/MapInfoMgr.h"
#include "ElementManage/MapSwitch.h"
#include "LoginManage/LoginManage.h"
#include "robot/robot_hash/RobotVisitors.h"
#include "webservice/WsRecords.h"

#include "toolkit/Dialog/WarnDialog.h"
#include "toolkit/Input/CoordinateEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

using Qarvel::CElementManage;
using Qarvel::CMapTitleWidget;
using Qarvel::CMapWidget;
using QarvelGUIToolKit::CWarnDialog;

namespace {

// The recorder, also writing down the calls of the search and the overlays.
class SearchRecorder : public MapLibRecorder
{
public:
    // Writes the coordinates and the centre flag as one line, so a centred pick of (4, 5) is
    // recorded as "SetSelPos 4 5 1", and returns whatever the test scripted for this call.
    int SetSelPos(float x, float y, bool centre) override
    {
        std::ostringstream line;
        line << "SetSelPos " << x << ' ' << y << ' ' << centre;
        return Scripted("SetSelPos", line.str());
    }
    // std::to_string turns the bool into 0 or 1, so the options test can match "ShowEleDetails 1"
    // exactly.
    void ShowEleDetails(bool show) override { calls.push_back("ShowEleDetails " + std::to_string(show)); }
    void ShowPosDetails(bool show) override { calls.push_back("ShowPosDetails " + std::to_string(show)); }
    void ShowPosNameDetails(bool show) override { calls.push_back("ShowPosNameDetails " + std::to_string(show)); }
    // The mode is recorded and the scripted result is returned, so a test can make a mode switch
    // fail without any change to the recorder.
    int SetMapMode(int mode) override { return Scripted("SetMapMode", "SetMapMode " + std::to_string(mode)); }

private:
    // Every overridden call that returns a value comes through here: the line is recorded first,
    // then the result scripted under the call's name is returned, or 0 if nothing was scripted.
    // Setting scripted["SetSelPos"] = -6 is how the coordinate test makes the map refuse a point.
    int Scripted(const char* name, const std::string& line)
    {
        calls.push_back(line);
        auto found = scripted.find(name);
        return found != scripted.end() ? found->second : 0;
    }
};

// Builds a square grid map through the site support and moves its left-bottom corner to (1, 1)
// before registering it with the map manager, so later map switches can find it by code.
void AddGridMap(const std::string& code, const std::string& name, int columns, int rows)
{
    WsMapInfo info = sim_site::GridMapInfo(code, name, columns, rows);
    info.iLeftBottomX = 1;
    info.iLeftBottomY = 1;
    CMapInfoMgr::Instance().AddMaps({info});
}

// Every point loader answers 0 with an empty list, so loading a map's elements in these tests
// never reaches the web service; TearDown puts the web service calls back.
CElementWebCalls NoWebPoints()
{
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

// The robot in the store and in the robot list of all maps.
void PutRobot(int id, const std::string& mapCode)
{
    // The record is handed to the element store as a table holding only this robot.
    _ROBOT_INFO_DEF record;
    record.iRobotId = id;
    record.strMapCode = mapCode;
    CElementManage::Instance().SetAllRobots({{id, record}});

    // The live data marks the robot online at (3000, 4000) on the given map, and it is merged into
    // the robot hash.
    _ROBOT_DATA data;
    data.iRobotId = id;
    data.iOnline = 1;
    data.strMapCode = mapCode;
    data.iXpos = 3000;
    data.iYpos = 4000;
    CRobotHash::Instance().do_something_to_one(id, MergeRobotData(data));
}

class MapBarSearch : public ::testing::Test
{
protected:
    // The signal manager is created only when an earlier test has not made it already. Platform
    // type 2 is the case in which the chooser shows the pod search.
    void SetUp() override
    {
        if (!CSignalControlMrg::Instance())
            CSignalControlMrg::CreateInstance(nullptr);
        CRobotHash::Instance().Init();
        CElementManage::Instance().SetWebCalls(NoWebPoints());
        CLoginManage::Instance().SetPlatformType(2);
        CMapInfoMgr::Instance().SetCurMapCode("");
        // The map widget is a child of a host of the bar's size, so the bar's map calls have a
        // widget to reach.
        host.resize(800, 600);
        map = std::make_unique<CMapWidget>(&host);
        map->resize(800, 600);
        // Every warning box is answered at once, with its title recorded in asked, so no prompt
        // blocks the test; answerYes decides whether it is accepted or rejected.
        CWarnDialog::SetAnswerHook([this](CWarnDialog* box) {
            asked << box->GetTitle();
            if (answerYes)
                box->accept();
            else
                box->reject();
        });
    }
    // The bar goes before the map widget it works with, and only then is the map left and the
    // current code cleared, so the next test starts on no map.
    void TearDown() override
    {
        bar.reset();
        map.reset();
        Qarvel::CMapSwitch::LeaveMap();
        CMapInfoMgr::Instance().SetCurMapCode("");
        CRobotHash::Instance().Init();
        // Later users of the element store load their points through the web service again.
        CElementManage::Instance().SetWebCalls(CElementWebCalls::WebService());
        // A default-built hook is installed, taking the answering hook away again.
        CWarnDialog::SetAnswerHook(CWarnDialog::AnswerHook());
    }

    // The bar's connections from the element and task control singletons are cut, so only what the
    // test itself drives reaches the bar.
    CMapTitleWidget& MakeBar()
    {
        bar = std::make_unique<CMapTitleWidget>();
        QObject::disconnect(&CElementControl::Instance(), nullptr, bar.get(), nullptr);
        QObject::disconnect(&CTaskControl::Instance(), nullptr, bar.get(), nullptr);
        return *bar;
    }

    // Goes the way an operator does: choose the search kind, type the text, press the search
    // button; any prompt this raises lands in asked through the hook.
    void Search(int type, const QString& text)
    {
        bar->OnMapSearchSelect(type);
        bar->findChild<QLineEdit*>("m_pEdtMapSearchInfo")->setText(text);
        bar->findChild<QPushButton*>("m_pBtnMapSearch")->click();
    }

    // Constructed before the widgets, so the map library calls they make are recorded from the
    // start.
    SearchRecorder lib;
    QWidget host;
    std::unique_ptr<CMapWidget> map;
    std::unique_ptr<CMapTitleWidget> bar;
    // Titles of every prompt shown, in order.
    QStringList asked;
    // The answer the hook gives; false means each prompt is rejected.
    bool answerYes = false;
};

TEST_F(MapBarSearch, RobotOnThisMapOnAnotherMapAndNowhere)
{
    AddGridMap("MSA", "Search A", 10, 10);
    AddGridMap("MSB", "Search B", 10, 10);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MSA", "Search A"}, {"MSB", "Search B"}}, "MSA");
    ASSERT_TRUE(WaitForMap(title));
    QSignalSpy robotIds(&title, SIGNAL(SignalCurrentRobotId(int)));
    QSignalSpy params(&title, SIGNAL(SignalSearchParam(int, const QString&)));
    // Selecting an element succeeds, so a found robot goes on to be reported.
    lib.scripted["SelectMapEle"] = 0;
    // Robot ids no other test uses: the robot store and element lists live for the whole run.

    // on this map, with its element: selected and centred
    PutRobot(8812, "MSA");
    // Element 7 belongs to robot 8812, which the selection call is expected to carry as
    // "SelectMapEle 7 1 1".
    CElementManage::Instance().SetRobotMapEle(8812, 7);
    // Only the calls of the search below are kept.
    lib.Clear();
    Search(0, "8812");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(lib.Has("SelectMapEle 7 1 1"));
    ASSERT_EQ(1, robotIds.count());
    EXPECT_EQ(8812, robotIds[0][0].toInt());
    ASSERT_EQ(1, params.count());
    EXPECT_EQ(0, params[0][0].toInt());
    EXPECT_EQ(QString("8812"), params[0][1].toString());

    // on this map without an element yet, and nowhere at all
    PutRobot(8813, "MSA");
    // A robot known on this map but without an element is answered like an unknown id, and an
    // empty input gets its own prompt.
    Search(0, "8813");
    Search(0, "8899");
    Search(0, "");
    EXPECT_EQ((QStringList{"device is not exsist.", "device is not exsist.", "input is empty."}), asked);

    // on another map: No keeps this map
    PutRobot(8814, "MSB");
    asked.clear();
    robotIds.clear();
    answerYes = false;
    // The prompt names the other map, and rejecting it leaves MSA current with no robot reported.
    Search(0, "8814");
    EXPECT_EQ(QStringList{"Device id belong to [Search B],ake sure change map?"}, asked);
    EXPECT_EQ("MSA", CMapInfoMgr::Instance().GetCurMapCode());
    EXPECT_EQ(0, robotIds.count());

    // Yes loads that map and selects the robot once its element exists
    asked.clear();
    // This time the change of map is accepted.
    answerYes = true;
    // the live updates of the new map give the robot its element a little later
    QObject scope;
    // The connection lives as long as scope, so the lambda is gone when the test ends. Each map
    // selection arranges for the robot to get element 9 250 ms later.
    QObject::connect(&title, &CMapTitleWidget::SignalCurrentSelected, &scope, [](const std::string&) {
        QTimer::singleShot(250, [] {
            PutRobot(8814, "MSB");
            CElementManage::Instance().SetRobotMapEle(8814, 9);
        });
    });
    Search(0, "8814");
    EXPECT_EQ("MSB", CMapInfoMgr::Instance().GetCurMapCode());
    ASSERT_TRUE(WaitForMap(title));
    // The combo follows the switch to MSB, the second entry.
    EXPECT_EQ(1, title.MapCombo()->currentIndex());
    // The bar tries again every 100 ms on its timer, not in a wait of its own: the search
    // has returned before the robot has its element.
    EXPECT_EQ(0, robotIds.count());
    // The bar's retries are given up to 5 seconds to find the element; the robot must then be
    // reported once, with its element 9 selected.
    EXPECT_TRUE(WaitUntil([&] { return robotIds.count() > 0; }, 5000));
    ASSERT_EQ(1, robotIds.count());
    EXPECT_EQ(8814, robotIds[0][0].toInt());
    EXPECT_TRUE(lib.Has("SelectMapEle 9 1 1"));
}

TEST_F(MapBarSearch, EmptyInputsAndCoordinates)
{
    AddGridMap("MSC", "Search C", 10, 10);
    CMapTitleWidget& title = MakeBar();
    title.SetMapList({{"MSC", "Search C"}}, "MSC");
    ASSERT_TRUE(WaitForMap(title));
    // Type 1 and type 2 each answer an empty input with the same prompt.
    for (int type : {1, 2}) {
        asked.clear();
        Search(type, "");
        EXPECT_EQ(QStringList{"input is empty."}, asked) << type;
    }
    asked.clear();
    // Text that names no point is refused with its own prompt.
    Search(2, "no such point");
    EXPECT_EQ(QStringList{"Query Condition is not exsist."}, asked);

    asked.clear();
    // Type 3 swaps the text field for the coordinate input.
    title.OnMapSearchSelect(3);
    EXPECT_FALSE(title.findChild<QLineEdit*>("m_pEdtMapSearchInfo")->isVisibleTo(&title));
    EXPECT_TRUE(title.CoordinateInput()->isVisibleTo(&title));
    title.findChild<QPushButton*>("m_pBtnMapSearch")->click();
    EXPECT_EQ(QStringList{"input is empty."}, asked);

    asked.clear();
    lib.Clear();
    // "4,5" reaches the map as x 4, y 5, with centring on, and with no prompt.
    title.CoordinateInput()->setText("4,5");
    title.findChild<QPushButton*>("m_pBtnMapSearch")->click();
    EXPECT_EQ((std::vector<std::string>{"SetSelPos 4 5 1"}), lib.Of("SetSelPos"));
    EXPECT_TRUE(asked.isEmpty());
    // The map now refuses the point, and the operator is told the coordinate does not exist.
    lib.scripted["SetSelPos"] = -6;
    title.findChild<QPushButton*>("m_pBtnMapSearch")->click();
    EXPECT_EQ(QStringList{"Coordinateis not exsist."}, asked);
}

TEST_F(MapBarSearch, OneEnterGivesOneSearch)
{
    AddGridMap("MSD", "Search D", 10, 10);
    QWidget window;
    window.resize(900, 600);
    // The bar sits in a real window that is shown and made active, so key presses go through the
    // same focus and event path as an operator's.
    bar = std::make_unique<CMapTitleWidget>(&window);
    bar->SetMapList({{"MSD", "Search D"}}, "MSD");
    ASSERT_TRUE(WaitForMap(*bar));
    window.show();
    QLineEdit* edit = bar->findChild<QLineEdit*>("m_pEdtMapSearchInfo");
    edit->setFocus();
    QApplication::setActiveWindow(&window);

    // One Return press in the empty field gives exactly one prompt, not two.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(QStringList{"input is empty."}, asked);

    // with a popup open the whole application is filtered as well
    bar->findChild<QPushButton*>("m_pBtnMapOption")->setChecked(true);
    ASSERT_NE(nullptr, bar->OptionPopup());
    EXPECT_TRUE(bar->OptionPopup()->isVisible());
    asked.clear();
    // Return and Enter each still give exactly one search while the popup is open.
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Enter);
    EXPECT_EQ((QStringList{"input is empty.", "input is empty."}), asked);

    // Enter in the coordinate input, with the popup open: one search as well
    bar->OnMapSearchSelect(3);
    asked.clear();
    // The coordinate input is made of several line edits, and each one is tried.
    const QList<QLineEdit*> parts = bar->CoordinateInput()->findChildren<QLineEdit*>();
    ASSERT_FALSE(parts.isEmpty());
    for (QLineEdit* part : parts) {
        QApplication::setActiveWindow(&window);   // back from the last prompt box
        part->setFocus();
        ASSERT_EQ(part, QApplication::focusWidget());
        QTest::keyClick(part, Qt::Key_Return);
    }
    // One prompt per part means each Return started exactly one search.
    EXPECT_EQ(parts.size(), asked.size());

    // a press outside the popup and its button closes it
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(890, 590));
    EXPECT_FALSE(bar->OptionPopup()->isVisible());
    EXPECT_FALSE(bar->findChild<QPushButton*>("m_pBtnMapOption")->isChecked());
    // The bar is destroyed here, before the window that is its parent.
    bar.reset();
}

TEST_F(MapBarSearch, ChooserHidesRackOnTypeThreeAndClosesBeforeTelling)
{
    struct Case { int platform; bool rack; };
    // Platform 3 hides the pod search and its line; platform 2 shows both.
    for (const Case& c : {Case{3, false}, Case{2, true}}) {
        CLoginManage::Instance().SetPlatformType(c.platform);
        QWidget window;
        Qarvel::CMapSearchWidget chooser(&window);
        window.show();
        chooser.show();
        EXPECT_EQ(c.rack, chooser.findChild<QPushButton*>("m_pBtnSearchPod")->isVisible()) << c.platform;
        EXPECT_EQ(c.rack, chooser.findChild<QFrame*>("m_pLineSearchPod")->isVisible()) << c.platform;
        // The chooser keeps the same size on both platforms.
        EXPECT_EQ(QSize(100, 120), chooser.size());
        std::vector<std::pair<int, bool>> told;
        // The chooser's visibility is recorded at the moment the signal arrives, so {3, false}
        // shows it has closed before telling which kind was picked.
        QObject::connect(&chooser, &Qarvel::CMapSearchWidget::SignalMapSearchSelect, &chooser,
                         [&](int type) { told.emplace_back(type, chooser.isVisible()); });
        chooser.findChild<QPushButton*>("m_pBtnSearchCoordinate")->click();
        EXPECT_EQ((std::vector<std::pair<int, bool>>{{3, false}}), told);
    }
}

TEST_F(MapBarSearch, ChooserSetsTheSearchKind)
{
    AddGridMap("MSE", "Search E", 10, 10);
    QWidget window;
    bar = std::make_unique<CMapTitleWidget>(&window);
    window.show();
    // The bar starts on the device search.
    QPushButton* kind = bar->findChild<QPushButton*>("m_pBtnMapSearchSelect");
    EXPECT_EQ(QString("Device"), kind->text());
    kind->setChecked(true);
    ASSERT_NE(nullptr, bar->SearchChooser());
    EXPECT_TRUE(bar->SearchChooser()->isVisible());
    bar->SearchChooser()->findChild<QPushButton*>("m_pBtnSearchOthers")->click();
    // Others is search type 2, and choosing it renames the kind button, unchecks it and changes
    // the field's placeholder.
    EXPECT_EQ(2, bar->SearchType());
    EXPECT_EQ(QString("Others"), kind->text());
    EXPECT_FALSE(kind->isChecked());
    EXPECT_EQ(QString("Please Input Key Point Id"),
              bar->findChild<QLineEdit*>("m_pEdtMapSearchInfo")->placeholderText());
    // The bar is destroyed before its parent window.
    bar.reset();
}

TEST_F(MapBarSearch, ShowMapPathIsWrittenAndPassedToTheMap)
{
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    // The stored value is kept so it can be put back at the end, since the settings file outlives
    // the test.
    const bool before = settings.GetMapOption(MapOption_ShowMapPath);
    settings.SetMapOption(std::make_pair(MapOption_ShowMapPath, false));
    settings.SetMapOption(std::make_pair(MapOption_EnableSimpleness, false));
    QWidget window;
    Qarvel::CMapOptionWidget popup(&window);
    // The popup is built at a fixed size.
    EXPECT_EQ(QSize(160, 248), popup.size());
    lib.Clear();
    auto* row = popup.findChild<Qarvel::COptionWidget*>("m_pWidgetShowMapPath");
    ASSERT_NE(nullptr, row);
    // Switching the row on reaches the map as one ShowMapDir call, stores the option and writes it
    // to the settings file as a 1.
    row->SetCheckState(true);
    EXPECT_EQ(std::vector<std::string>{"ShowMapDir 1"}, lib.Of("ShowMapDir"));
    EXPECT_TRUE(settings.GetMapOption(MapOption_ShowMapPath));
    QFile file(QString::fromStdString(settings.SettingsFilePath()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<ShowMapPath>1</ShowMapPath>"));
    file.close();
    // A second switch to the same state makes no further map call.
    row->SetCheckState(true);   // no change, nothing done
    EXPECT_EQ(1u, lib.Of("ShowMapDir").size());

    // Simple mode on is passed to the map as mode 1; it is switched off again afterwards.
    popup.findChild<Qarvel::COptionWidget*>("m_pWidgetEnableSimpleness")->SetCheckState(true);
    EXPECT_EQ(std::vector<std::string>{"SetMapMode 1"}, lib.Of("SetMapMode"));
    popup.findChild<Qarvel::COptionWidget*>("m_pWidgetEnableSimpleness")->SetCheckState(false);
    settings.SetMapOption(std::make_pair(MapOption_ShowMapPath, before));
}

TEST_F(MapBarSearch, GlobalInfoRowsFollowTheStoredOptions)
{
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    // The three options behind the global info rows.
    const enumMapOption options[] = {MapOption_ShowDeviceInfo, MapOption_ShowTaskInfo, MapOption_ShowKeyPointInfo};
    for (enumMapOption o : options)
        settings.SetMapOption(std::make_pair(o, true));
    lib.Clear();
    {
        QWidget window;
        Qarvel::CMapGlobalInfoWidget info(&window);
        // With all three stored as on, building the popup switches each overlay on, in this order,
        // and checks each row.
        EXPECT_EQ((std::vector<std::string>{"ShowEleDetails 1", "ShowPosDetails 1", "ShowPosNameDetails 1"}), lib.calls);
        for (const char* name : {"m_pWidgetShowDeviceInfo", "m_pWidgetShowTaskInfo", "m_pWidgetShowKeyPointInfo"})
            EXPECT_TRUE(info.findChild<Qarvel::COptionWidget*>(name)->IsChecked()) << name;
    }
    // With all three stored as off, building the popup makes no map call at all.
    for (enumMapOption o : options)
        settings.SetMapOption(std::make_pair(o, false));
    lib.Clear();
    QWidget window;
    Qarvel::CMapGlobalInfoWidget info(&window);
    EXPECT_TRUE(lib.calls.empty());
}

TEST_F(MapBarSearch, CamerasFollowTheOptionOnGridAndPointMaps)
{
    AddGridMap("MCG", "Cameras grid", 10, 10);
    AddGridMap("MCP", "Cameras points", 10, 10);
    // the second map as a point map
    CMapInfoMgr::Instance().AddMaps({sim_site::GridMapInfo("MCP", "Cameras points", 10, 10, 2)});
    CXmlParamOperate& settings = CXmlParamOperate::Instance();
    CameraItem camera;
    camera.iX = 3;
    camera.iY = 4;
    camera.strImgPath = "cam.png";
    // The point map's camera is given in the larger units of that map: (3000, 4500) is expected to
    // be placed at 3 and 4.5, that is divided by 1000.
    CameraItem pointCamera = camera;
    pointCamera.iX = 3000;
    pointCamera.iY = 4500;
    CMapInfoMgr::Instance().SetCurMapCode("MCG");
    settings.SetCameraInfo({{"MCG", {camera}}, {"MCP", {pointCamera}}});
    settings.SetMapOption(std::make_pair(MapOption_ShowCamera, true));
    // Each added element gets handle 5 and each deletion succeeds.
    lib.scripted["AddMapEle"] = 5;
    lib.scripted["DelMapEle"] = 0;
    lib.Clear();

    QWidget window;
    Qarvel::CMapOptionWidget popup(&window);
    // the row's toggle places the camera, then loading the options places it afresh
    std::vector<std::string> elements;
    for (const std::string& line : lib.calls)
        if (line.rfind("AddMapEle", 0) == 0 || line.rfind("DelMapEle", 0) == 0)
            elements.push_back(line);
    EXPECT_EQ((std::vector<std::string>{"DelMapEle -1", "AddMapEle 0 3 4 360 0 1 1 cam.png", "DelMapEle 5",
                                        "AddMapEle 0 3 4 360 0 1 1 cam.png"}),
              elements);

    lib.Clear();
    CMapInfoMgr::Instance().SetCurMapCode("MCP");
    // A selection of the point map places that map's camera at its scaled position.
    emit CSignalControlMrg::Instance()->SignalCurrentSelected("MCP");
    EXPECT_EQ(std::vector<std::string>{"AddMapEle 0 3 4.5 360 0 1 1 cam.png"}, lib.Of("AddMapEle"));

    // switched off: the camera element goes, its handle with it
    lib.Clear();
    // Switching the option off deletes the element by its handle 5, stores the option as off and
    // resets the camera's play handle to -1.
    popup.findChild<Qarvel::COptionWidget*>("m_pWidgetShowCamera")->SetCheckState(false);
    EXPECT_EQ(std::vector<std::string>{"DelMapEle 5"}, lib.Of("DelMapEle"));
    EXPECT_FALSE(settings.GetMapOption(MapOption_ShowCamera));
    CXmlParamOperate::CameraTable table;
    settings.GetCameraInfo(table);
    EXPECT_EQ(-1, table["MCP"].at(0).iPlayHandle);

    // a map without cameras: only the option is stored
    CMapInfoMgr::Instance().SetCurMapCode("MSX");
    lib.Clear();
    popup.findChild<Qarvel::COptionWidget*>("m_pWidgetShowCamera")->SetCheckState(true);
    EXPECT_TRUE(lib.Of("AddMapEle").empty());
    EXPECT_TRUE(lib.Of("DelMapEle").empty());
    popup.findChild<Qarvel::COptionWidget*>("m_pWidgetShowCamera")->SetCheckState(false);
    // The camera table is emptied and each map's camera file, kept beside the settings file, is
    // removed, so later runs start without cameras.
    settings.SetCameraInfo({});
    for (const char* code : {"MCG", "MCP"})
        QFile::remove(QString::fromStdString(settings.SettingsFilePath()).replace("param_setup.xml", "")
                      + "camera_info_" + code + ".xml");
}

TEST_F(MapBarSearch, EditMapRoadAsksForTheRoadBlockToolbar)
{
    QWidget window;
    Qarvel::CMapOptionWidget popup(&window);
    window.show();
    popup.show();
    QSignalSpy edit(CSignalControlMrg::Instance(), SIGNAL(SignalShowEditWidget(int)));
    lib.Clear();
    // The road edit button closes the popup, puts the map into mode 5 and asks for edit toolbar 1
    // through the signal manager.
    popup.findChild<QPushButton*>("m_pBtnEditMapRoad")->click();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(std::vector<std::string>{"SetMapMode 5"}, lib.Of("SetMapMode"));
    ASSERT_EQ(1, edit.count());
    EXPECT_EQ(1, edit[0][0].toInt());
}

} // namespace
