// Display-board controller: when it refreshes, what it emits and in which order, when it
// asks the web service, and the answers it passes on.

#include "ControllerSupport.h"

#include "DisplayBoardControl.h"

#include "BasicParamManage/XmlParamOperate.h"
#include "ElementManage/ElementManage.h"
#include "LoginManage/LoginManage.h"
#include "task/TaskMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every signal of the board, as "Name=text" in emission order.
class BoardJournal : public QObject
{
public:
    // Connects in the constructor, so only signals emitted after construction are recorded.
    explicit BoardJournal(CDisplayBoardControl& board) { Connect(board); }

    std::vector<std::string> entries;

private:
    void Connect(CDisplayBoardControl& board)
    {
        using B = CDisplayBoardControl;
        // Each of the 21 signals carries one QString and is paired with the name that prefixes its
        // entry.
        const std::pair<const char*, void (B::*)(const QString&)> figures[] = {
            {"Total", &B::SignalSetTotalInfo},
            {"OnLine", &B::SignalSetOnLineInfo},
            {"OffLine", &B::SignalSetOffLineInfo},
            {"UnUsual", &B::SignalSetUnUsualInfo},
            {"Remove", &B::SignalSetRemoveInfo},
            {"Repair", &B::SignalSetRepairInfo},
            {"Energy", &B::SignalSetEnergyInfo},
            {"TotalBin", &B::SignalSetTotalBinInfo},
            {"UsableBin", &B::SignalSetUsableBinInfo},
            {"TotalOrder", &B::SignalSetTotalOrderInfo},
            {"AbnormityOrder", &B::SignalSetAbnormityOrderInfo},
            {"TaskNum", &B::SignalSetTaskNumInfo},
            {"Execute", &B::SignalSetExecuteTask},
            {"WaitExecute", &B::SignalSetWaitExecuteTask},
            {"WaitIssued", &B::SignalSetWaitIssuedTask},
            {"WaitRetransmission", &B::SignalSetWaitRetransmission},
            {"DevExecute", &B::SignalSetDevExecute},
            {"DevWait", &B::SignalSetDevWait},
            {"DevCharge", &B::SignalSetDevCharge},
            {"GetSpectaculars", &B::SignalGetSpectaculars},
            {"GetStorageLocation", &B::SignalGetStorageLocation},
        };
        for (const auto& s : figures) {
            const std::string name = s.first;
            // The name is captured by value because s goes out of scope after the loop; the
            // journal is the context object, so the connections end with it.
            QObject::connect(&board, s.second, this,
                             [this, name](const QString& text) { entries.push_back(name + "=" + text.toStdString()); });
        }
    }
};

class DisplayBoard : public ::testing::Test
{
protected:
    // Each test starts from an empty robot store, current map DB1, no TPS tasks, the dashboard tab
    // saved and platform type 3.
    void SetUp() override
    {
        CRobotHash::Instance().Init();
        UseControllerMap("DB1");
        Qarvel::CTaskMgr::Instance().ClearTpsTasks();
        SetTab(CDisplayBoardControl::kDashboardTab);
        CLoginManage::Instance().SetPlatformType(3);
    }
    // Tab 0 is saved afterwards so that later tests do not inherit the dashboard tab.
    void TearDown() override { SetTab(0); }

    // Reads the whole saved setup and writes it back with only the current map's tab changed.
    static void SetTab(int tab)
    {
        ParamSetupInfo setup;
        CXmlParamOperate::Instance().GetParamSetup(setup);
        setup.curMap.iTab = tab;
        CXmlParamOperate::Instance().SetParamSetup(setup);
    }

    // Counts the entries whose text starts with prefix; for example, "Get" matches both request
    // signals.
    static int Count(const std::vector<std::string>& entries, const std::string& prefix)
    {
        int count = 0;
        for (const std::string& e : entries)
            count += e.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(DisplayBoard, ARefreshEmitsEveryFigureInOrder)
{
    // Robots 1 to 6 have batteries 10 to 60, and 210 / 6 gives Energy=35; work states 2, 2, 3, 1,
    // 1, 1 give DevExecute=2, DevCharge=1 and DevWait=3.
    const int devices[] = {DeviceOnline, DeviceOnline, DeviceOffline, DeviceAbnormal, DeviceExclude, DeviceMaintain};
    for (int i = 0; i < 6; ++i) {
        _ROBOT_DATA data = RobotOn("DB1", i + 1);
        data.iDeviceStatus = devices[i];
        data.iBattery = 10 * (i + 1);
        data.iWorkState = i < 2 ? 2 : i == 2 ? 3 : 1;
        PutRobot(data);
    }
    // Robot 9 sits on DB2, so Total counts only 6.
    PutRobot(RobotOn("DB2", 9));   // another map
    // Platform type 1 makes the refresh ask for storage locations instead of the spectaculars
    // figures.
    CLoginManage::Instance().SetPlatformType(1);
    UseControllerMap("DB1");
    // WaitIssued=1 counts this one sub-task with status 1 on DB1.
    Qarvel::CTaskMgr::Instance().ProcTpsTask(
        "<Message><MapCode>DB1</MapCode><Task><PodIndex>P1</PodIndex><SubTask><SubTaskId>S1</SubTaskId>"
        "<SubTaskStatus>1</SubTaskStatus><Pos/></SubTask></Task></Message>");

    CDisplayBoardControl board;
    BoardJournal journal(board);
    board.RefreshBoardInfo();
    EXPECT_EQ((std::vector<std::string>{
                  "Total=6", "OnLine=2", "OffLine=1", "UnUsual=1", "Remove=1", "Repair=1", "Energy=35",
                  "GetStorageLocation=DB1", "Execute=0", "WaitExecute=0", "WaitIssued=1", "WaitRetransmission=0",
                  "DevExecute=2", "DevWait=3", "DevCharge=1"}),
              journal.entries);
}

TEST_F(DisplayBoard, NothingAtAllUnlessTheDashboardTabIsSaved)
{
    SetTab(1);
    CDisplayBoardControl board;
    BoardJournal journal(board);
    // Seventy refreshes exceed the 60-refresh period, so a request would have shown up if the tab
    // were ignored.
    for (int i = 0; i < 70; ++i)
        board.RefreshBoardInfo();
    EXPECT_TRUE(journal.entries.empty());

    // The counter stayed: the first refresh on the dashboard asks at once.
    SetTab(CDisplayBoardControl::kDashboardTab);
    board.RefreshBoardInfo();
    EXPECT_EQ(1, Count(journal.entries, "GetSpectaculars=DB1"));
}

TEST_F(DisplayBoard, WebFiguresOnTheFirstRefreshThenEverySixtieth)
{
    struct Case
    {
        int platformType;
        const char* request;
    };
    // Platform type 3 asks for spectaculars, types 1 and 5 ask for storage locations, and types 2
    // and 7 ask for nothing.
    const Case cases[] = {{3, "GetSpectaculars=DB1"}, {1, "GetStorageLocation=DB1"}, {5, "GetStorageLocation=DB1"},
                          {2, nullptr}, {7, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformType);
        CLoginManage::Instance().SetPlatformType(c.platformType);
        CDisplayBoardControl board;
        BoardJournal journal(board);
        std::vector<int> asked;
        // 122 refreshes cover three requests, on the 1st, 61st and 121st refresh, and show that
        // refresh 122 does not ask again.
        for (int refresh = 1; refresh <= 122; ++refresh) {
            // Cleared each time so that a request is credited to the refresh that emitted it.
            journal.entries.clear();
            board.RefreshBoardInfo();
            if (Count(journal.entries, "Get") > 0)
                asked.push_back(refresh);
        }
        if (c.request) {
            EXPECT_EQ((std::vector<int>{1, 61, 121}), asked);
        } else {
            EXPECT_TRUE(asked.empty());
        }
    }
}

TEST_F(DisplayBoard, AnswersGoOutAsFiguresWithTheTaskNumber)
{
    CDisplayBoardControl board;
    BoardJournal journal(board);
    SpectacularsInfoDef figures;
    figures.iTotalBin = 120;
    figures.iAbnormityOrder = 1;
    figures.iTotalOrder = 42;
    figures.iTaskNum = 17;
    // The answer is passed on as four figures in a fixed order, with iTaskNum going out as
    // TaskNum.
    board.OnReturnGetSpectaculars(figures);
    EXPECT_EQ((std::vector<std::string>{"TotalOrder=42", "AbnormityOrder=1", "TaskNum=17", "TotalBin=120"}),
              journal.entries);

    ScopedCodePage gbk("GBK");
    journal.entries.clear();
    StorageLocationInfo bins;
    bins.strTotalBin = "300";
    // The usable count arrives in the local multibyte code page, converted from UTF-8 by u82mb.
    bins.strUsableBin = Base::u82mb("二十");
    board.OnReturnGetStorageLocation(bins);
    // Getting the UTF-8 text back shows that the board converts the local text exactly once.
    EXPECT_EQ((std::vector<std::string>{"TotalBin=300", "UsableBin=二十"}), journal.entries);
}

} // namespace
