// Signal relay: what it pushes into the map library when the map bar announces fresh robot
// information, recorded call by call.

#include "ControllerSupport.h"

#include "SignalControlMrg.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sstream>

using Qarvel::CElementManage;

namespace {

// Records every map-library call as one line of text.
class MapLibRecorder
{
public:
    // Each callback appends one text line and returns 0. The lambdas hold this, so the recorder
    // has to outlive every relay given the library.
    CSignalMapLib Lib()
    {
        CSignalMapLib lib;
        lib.ClearMapBlckCoor = [this](int kind) {
            calls.push_back("clear " + std::to_string(kind));
            return 0;
        };
        // Records the element, the kind and the points in the form built by Points, for example
        // "block 12 kind 0 [4:4]".
        lib.SetMapBlock = [this](int element, const int* xs, const int* ys, int count, int kind) {
            calls.push_back("block " + std::to_string(element) + " kind " + std::to_string(kind) + Points(xs, ys, count));
            return 0;
        };
        lib.SetMapAreaBlock = [this](const std::map<std::string, SignalAreaBlock>& areas) {
            std::ostringstream text;
            text << "areas";
            for (const auto& entry : areas)
                text << " " << entry.first << "=" << entry.second.strArea << "/" << entry.second.iPointCount << "("
                     << entry.second.aCorners[0] << "," << entry.second.aCorners[1] << ","
                     << entry.second.aCorners[2] << "," << entry.second.aCorners[3] << ")";
            calls.push_back(text.str());
            return 0;
        };
        // Also recorded as "select?", so the tests can see whether the relay asked for the
        // selection at all, and at which point.
        lib.GetSelectMapEle = [this] {
            calls.push_back("select?");
            return selected;
        };
        lib.SetTrpAreaBlock = [this](const SignalTrpBlock& b) {
            std::ostringstream text;
            text << "trp " << b.strMapCode << " " << b.iRobotId << " " << b.iForm << " " << b.iWidth << " "
                 << b.iLength << " " << b.iX << " " << b.iY << " " << b.iTh;
            calls.push_back(text.str());
            return 0;
        };
        lib.SetMapEleTrack = [this](int element, const int* xs, const int* ys, int count, bool show) {
            calls.push_back("track " + std::to_string(element) + (show ? " show" : " hide") + Points(xs, ys, count));
            return 0;
        };
        return lib;
    }

    // Writes the points as "x:y" separated by spaces inside brackets: {1,1} and {2,1} give " [1:1
    // 2:1]", and a count of 0 gives " []".
    static std::string Points(const int* xs, const int* ys, int count)
    {
        std::string text = " [";
        for (int i = 0; i < count; ++i)
            text += (i ? " " : "") + std::to_string(xs[i]) + ":" + std::to_string(ys[i]);
        return text + "]";
    }

    std::vector<std::string> calls;
    // The value GetSelectMapEle returns: a robot id set by the tests, -1 until then.
    int selected = -1;
};

// Appends each pair at index iCount and then advances it, so the points keep their order and
// iCount ends as their count.
_ROBOT_PATH Path(std::initializer_list<std::pair<int, int>> points)
{
    _ROBOT_PATH path;
    for (const auto& p : points) {
        path.aX[path.iCount] = p.first;
        path.aY[path.iCount] = p.second;
        ++path.iCount;
    }
    return path;
}

class SignalRelay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseControllerMap("SR1");
        ASSERT_TRUE(dir.isValid());
        // The settings live in a temporary directory, with a slash added to its path, so the map
        // option written by ShowMapGrid stays inside it.
        settings = std::make_unique<CXmlParamOperate>(dir.path().toStdString() + "/");
        // The recorder's library and the settings are handed to the fixture's relay before any
        // signal is emitted.
        relay.SetMapLib(recorder.Lib());
        relay.SetSettings(settings.get());

        // The map-wide blocked path, which the expectations show as "block 0 kind 1 [1:1 2:1]".
        CRobotHash::Instance().do_something_to_one(kMapBlockRobotId, WriteBlockPath(Path({{1, 1}, {2, 1}})));
        _AREA_BLOCK area;
        area.strArea = "A7";
        area.iPointCount = 2;
        area.iAx = 10;
        area.iAy = 20;
        area.iBx = 30;
        area.iBy = 40;
        // One area A7 with two points, recorded as "A7=A7/2(10,20,30,40)".
        CElementManage::Instance().SetAreaBlocks({{"A7", area}});
    }
    void TearDown() override { CElementManage::Instance().SetAreaBlocks({}); }

    // Robot 5 with map element 12, blocked cells, a TRP area, a path and a laser scan.
    void SelectedRobot()
    {
        PutRobot(RobotOn("SR1", 5));
        // Every robot-specific call names map element 12, not the robot id 5.
        CElementManage::Instance().SetRobotMapEle(5, 12);
        CRobotHash& store = CRobotHash::Instance();
        store.do_something_to_one(5, WriteBlockPath(Path({{4, 4}})));
        store.do_something_to_one(5, WritePath(Path({{5, 5}, {5, 6}, {5, 7}})));
        _TRP_BLOCK_DATA trp;
        trp.strMapCode = "SR1";
        trp.iRobotId = 5;
        trp.iForm = 1;
        trp.iWidth = 800;
        trp.iLength = 1200;
        trp.iX = 5000;
        trp.iY = 6000;
        trp.iTh = 90;
        store.do_something_to_one(5, WriteTrpBlock(trp));
        auto laser = std::make_unique<_SLAM_LASER_DATA>();
        laser->iPointNum = 2;
        laser->aX[0] = 100;
        laser->aY[0] = 200;
        laser->aX[1] = 101;
        laser->aY[1] = 201;
        store.do_something_to_one(5, WriteLaser(*laser));
        // The library reports robot id 5 as the selection; the relay then resolves it to element
        // 12.
        recorder.selected = 5;
    }

    void ShowMapGrid(bool on) { settings->SetMapOption({MapOption_ShowMapGrid, on}); }

    QTemporaryDir dir;
    std::unique_ptr<CXmlParamOperate> settings;
    MapLibRecorder recorder;
    // Declared after the recorder and the settings, so it is destroyed first and never calls into
    // them after they are gone.
    CSignalControlMrg relay;
};

// The three calls every announcement starts with, whatever its argument.
const std::vector<std::string> kMapWide = {
    "clear 1",
    "block 0 kind 1 [1:1 2:1]",
    "areas A7=A7/2(10,20,30,40)",
};

std::vector<std::string> MapWideThen(std::vector<std::string> more)
{
    std::vector<std::string> calls = kMapWide;
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

TEST_F(SignalRelay, WithoutSelectionOnlyTheMapWideBlocksAndAreas)
{
    SelectedRobot();
    ShowMapGrid(true);
    // With an argument of 0, and below with -4, the relay does not even ask for the selection.
    emit relay.SignalRobtoInfo(0);
    EXPECT_EQ(kMapWide, recorder.calls);
    recorder.calls.clear();
    emit relay.SignalRobtoInfo(-4);
    EXPECT_EQ(kMapWide, recorder.calls);
}

TEST_F(SignalRelay, GridOnPushesTheSelectedRobotsBlocksTrpPathAndLaser)
{
    SelectedRobot();
    ShowMapGrid(true);
    // Trace with the grid on: the selection, the kind 0 blocks and the TRP area, then the path as
    // a shown track, then the laser scan cleared and written as kind 2 blocks.
    emit relay.SignalRobtoInfo(1);
    EXPECT_EQ(MapWideThen({
                  "select?",
                  "clear 0",
                  "block 12 kind 0 [4:4]",
                  "trp SR1 5 1 800 1200 5000 6000 90",
                  "track 12 show [5:5 5:6 5:7]",
                  "clear 2",
                  "block 12 kind 2 [100:200 101:201]",
              }),
              recorder.calls);
}

TEST_F(SignalRelay, GridOffLeavesTheRobotsBlocksAndTrpButPushesPathAndLaser)
{
    SelectedRobot();
    ShowMapGrid(false);
    // With the grid off, the kind 0 clear and block and the TRP area are left out; the rest comes
    // in the same order.
    emit relay.SignalRobtoInfo(3);
    EXPECT_EQ(MapWideThen({
                  "select?",
                  "track 12 show [5:5 5:6 5:7]",
                  "clear 2",
                  "block 12 kind 2 [100:200 101:201]",
              }),
              recorder.calls);
}

TEST_F(SignalRelay, ARobotWithoutLaserScanGetsAnEmptyLaserList)
{
    PutRobot(RobotOn("SR1", 6));
    CElementManage::Instance().SetRobotMapEle(6, 13);
    recorder.selected = 6;
    emit relay.SignalRobtoInfo(1);
    // Without a path or a scan, the track and laser calls still come, with empty point lists.
    EXPECT_EQ(MapWideThen({"select?", "track 13 show []", "clear 2", "block 13 kind 2 []"}), recorder.calls);
}

TEST_F(SignalRelay, ASelectionThatIsNoRobotWithAnElementStopsAndCreatesNoRobot)
{
    ShowMapGrid(true);
    PutRobot(RobotOn("SR1", 7));   // a robot without a map element (-1)
    // -1 and 0 are no robot, 7 is a robot without a map element, and 31337 is unknown; each stops
    // right after "select?".
    const int selections[] = {-1, 0, 7, 31337};
    for (int selected : selections) {
        recorder.calls.clear();
        recorder.selected = selected;
        emit relay.SignalRobtoInfo(1);
        EXPECT_EQ(MapWideThen({"select?"}), recorder.calls) << selected;
    }
    // Resolving the unknown selection adds no robot to the store.
    EXPECT_FALSE(RobotStored(31337));
}

TEST_F(SignalRelay, WithoutAMapLibraryNothingIsCalledAndNothingBreaks)
{
    SelectedRobot();
    // This relay was never given a library or settings, so it must call nothing; the recorder
    // belongs to the fixture's relay only.
    CSignalControlMrg bare;
    emit bare.SignalRobtoInfo(1);
    EXPECT_TRUE(recorder.calls.empty());
}

} // namespace
