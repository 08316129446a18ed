// The operate panel of the Control tab against the site simulator: its form and page switch,
// the map events it follows, and its pages (knock-off points, timed boot and shut-down,
// picking orifices, running parameters) with what the servers received.
#include "ControlCenterSite.h"

#include "ControlCenter/ControlOperate/ControlOperateWidget.h"

#include "Controller/ElementControl.h"
#include "MapView/MapEventMrg.h"
#include "Controller/SetupControl/SetupControl.h"
#include "Controller/SignalControlMrg.h"
#include "base/FileUtil.h"
#include "base/StringUtil.h"
#include "toolkit/Button/SwitchButton.h"
#include "toolkit/Scroll/TableWidget.h"

#include "CallThreads.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

using Qarvel::CControlOperateWidget;

namespace {

template <typename T = QWidget>
T* Child(QWidget* panel, const char* name)
{
    T* w = panel->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(nullptr, w) << name;
    return w;
}

QString KnockOffCount(CControlOperateWidget& panel)
{
    QTableWidgetItem* item = panel.Form().m_pTbwKnockOffList->item(1, 1);
    return item ? item->text() : QString();
}

class OperatePanel : public ControlCenterSite
{
};

// Right after construction the camera page is current and the title empty; each page shows
// its title and the edit toolbar buttons it needs.
TEST_F(OperatePanel, PagesAndToolbarFollowThePageSwitch)
{
    LogIn("op", 3, false);
    CControlOperateWidget panel;
    EXPECT_EQ(QStringLiteral("m_pPageCameraEdit"), panel.Form().m_pStaWgtControlOperate->currentWidget()->objectName());
    EXPECT_EQ(QString(), panel.Form().m_pLbTitle->text());
    EXPECT_EQ(-1, panel.GetOperatePage());
    QWidget* toolbar = Child(&panel, "m_pMapEditModeWidget");
    struct Case
    {
        unsigned int index;
        const char* page;
        const char* title;
        bool toolbar;
        std::vector<const char*> shown;
    };
    const std::vector<const char*> buttons = {"m_pBtnEditMode", "m_pBtnFreeMode", "m_pBtnDeleteMode",
                                              "m_pBtnTextMode", "m_pBtnPolygonMode"};
    for (const Case& c :
         {Case{1, "m_pPageBookBootEdit", "Book Boot", true, {"m_pBtnEditMode", "m_pBtnFreeMode"}},
          Case{2, "m_pPagePickingOrificeSwitchEdit", "Set PickingOrifice Switch", true,
               {"m_pBtnEditMode", "m_pBtnFreeMode"}},
          Case{3, "m_pPageRuningParamEdit", "RuningParam Set", false, {}},
          Case{4, "m_pPageCameraEdit", "Edit Camera", true, {"m_pBtnDeleteMode"}},
          Case{0, "m_pPageKnockOff", "Edit KnockOff", true, {"m_pBtnEditMode", "m_pBtnFreeMode"}}}) {
        SCOPED_TRACE(c.index);
        panel.SetOperatePage(c.index);
        EXPECT_EQ(static_cast<int>(c.index), panel.GetOperatePage());
        EXPECT_EQ(QString::fromLatin1(c.page), panel.Form().m_pStaWgtControlOperate->currentWidget()->objectName());
        EXPECT_EQ(QString::fromLatin1(c.title), panel.Form().m_pLbTitle->text());
        EXPECT_EQ(c.toolbar, !toolbar->isHidden());
        if (!c.toolbar)
            continue;
        for (const char* name : buttons) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), std::string(name)) != c.shown.end();
            EXPECT_EQ(expected, !Child(toolbar, name)->isHidden()) << name;
        }
    }
    // Any index is stored; past the last page nothing else changes.
    panel.SetOperatePage(7);
    EXPECT_EQ(7, panel.GetOperatePage());
    EXPECT_EQ(QStringLiteral("m_pPageKnockOff"), panel.Form().m_pStaWgtControlOperate->currentWidget()->objectName());
    EXPECT_EQ(QStringLiteral("Edit KnockOff"), panel.Form().m_pLbTitle->text());
}

// The knock-off summary counts the change since the page was entered; "Save" writes the file
// that the settings read back, "Clean Up" empties the map's list.
TEST_F(OperatePanel, KnockOffPointsFollowTheMarkedCells)
{
    LogIn("op", 2, false);
    auto points = [](std::vector<std::pair<int, int>> cells) {
        std::vector<_CLIENT_POINT> out;
        for (const auto& c : cells) {
            _CLIENT_POINT p;
            p.x = c.first;
            p.y = c.second;
            p.th = 90;
            out.push_back(p);
        }
        return out;
    };
    CXmlParamOperate::Instance().SetKnockOffInfo(
        {{"A1", points({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}})}, {"B2", points({{1, 2}})}});
    CControlOperateWidget panel;
    mapLib.Clear();
    panel.SetOperatePage(0);
    EXPECT_EQ(QStringLiteral("5"), KnockOffCount(panel));
    const std::vector<std::string> marks = {"SetMapPosType 0 1   1", "SetMapPosType 1 1   1",
                                            "SetMapPosType 2 1   1", "SetMapPosType 3 1   1",
                                            "SetMapPosType 4 1   1"};
    EXPECT_EQ(marks, mapLib.Of("SetMapPosType"));

    auto release = [&panel](std::vector<std::pair<int, int>> cells, ControlMapLib& lib) {
        lib.Mark(cells);
        emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2028, 0, 0);
        return KnockOffCount(panel);
    };
    ASSERT_NE(nullptr, Qarvel::CMapEventMrg::Instance());
    struct Step
    {
        std::vector<std::pair<int, int>> marked;
        QString shown;
    };
    for (const Step& s : {Step{{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}, "5+2"},
                          Step{{{1, 1}, {2, 1}}, "5-3"},
                          Step{{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, "5"},
                          Step{{}, "5-5"}})
        EXPECT_EQ(s.shown, release(s.marked, mapLib));

    // Outside free mode a cell no robot can reach does not enter the list.
    panel.OnMapEditMode();
    EXPECT_EQ(QStringLiteral("5-4"), release({{1, 1}, {40, 40}}, mapLib));
    panel.OnMapFreeMode();
    EXPECT_EQ(QStringLiteral("5-3"), release({{1, 1}, {40, 40}}, mapLib));

    // Save keeps every map's list, new points without heading.
    panel.OnSaveKnockOffInfo();
    CXmlParamOperate reread(Base::FileUtil::GetCurExeDir());
    reread.ReadKnockOffInfo();
    CXmlParamOperate::PointTable saved;
    reread.GetKnockOffInfo(saved);
    ASSERT_EQ(2u, saved["A1"].size());
    EXPECT_EQ(40, saved["A1"][1].x);
    EXPECT_EQ(-1000, saved["A1"][0].th);
    ASSERT_EQ(1u, saved["B2"].size());
    EXPECT_EQ(90, saved["B2"][0].th);
    // The summary still counts from the entry.
    EXPECT_EQ(QStringLiteral("5-3"), KnockOffCount(panel));

    mapLib.Clear();
    panel.OnClearKnockOffInfo();
    EXPECT_EQ(QStringLiteral("0"), KnockOffCount(panel));
    EXPECT_EQ((std::vector<std::string>{"SetMapPosType 0 1   0"}), mapLib.Of("SetMapPosType"));
    EXPECT_EQ(0u, panel.KnockOffInfo().count("A1"));

    // Cancel drops the edits and asks to leave.
    int left = 0;
    QObject::connect(&panel, &CControlOperateWidget::SignalGoback, [&left] { ++left; });
    panel.OnCancelKnockOffInfo();
    EXPECT_EQ(1, left);
    EXPECT_EQ(2u, panel.KnockOffInfo()["A1"].size());
}

// Other map messages and releases on pages without a selection change nothing.
TEST_F(OperatePanel, MapEventsReachOnlyThePagesThatUseThem)
{
    LogIn("op", 3, false);
    CControlOperateWidget panel;
    mapLib.Mark({{1, 1}});
    for (unsigned int page : {3u, 4u, 2u}) {
        panel.SetOperatePage(page);
        mapLib.Clear();
        for (quint32 message : {2026u, 2036u, 2028u})
            emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(message, 5, 6);
        EXPECT_TRUE(mapLib.calls.empty()) << page;
    }
    EXPECT_EQ(0u, panel.KnockOffInfo().count("A1"));
    // Without the camera option a map click is not even remembered.
    panel.SetOperatePage(0);
    emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2027, 5, 6);
    EXPECT_EQ(0, panel.LastClick().x);
    // Declining the delete mode keeps the mode.
    panel.OnMapAddRect();
    op.answers = {false};
    panel.OnMapDeleteMode();
    EXPECT_EQ(QStringList{"Please make sure that all the cameras are deleted?"}, op.asked);
    EXPECT_EQ(3, panel.GetMapOperMode());
}

// Selected spaces are switched by name; the service's message is shown, its answer painted.
TEST_F(OperatePanel, PickingOrificesOfTheSelectionSwitchByName)
{
    LogIn("op", 3, false);
    ASSERT_EQ(0, Qarvel::CElementManage::Instance().LoadSpaces("A1"));
    CControlOperateWidget panel;
    panel.SetOperatePage(2);

    mapLib.Mark({});
    panel.Form().m_pBtnPickingOrificeSwitchOn->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"Please select picking orifice"}, op.asked);
    EXPECT_TRUE(Requests({"SwitchSpace"}).empty());

    // Three cells, one of them no space: its name goes as an empty one.
    mapLib.Mark({{3, 5}, {5, 5}, {6, 6}});
    struct Case
    {
        QPushButton* button;
        QString message;
        int painted;
    };
    for (const Case& c : {Case{panel.Form().m_pBtnPickingOrificeSwitchOn, "2 picking orifices opened.", 40},
                          Case{panel.Form().m_pBtnPickingOrificeSwitchOff, "2 picking orifices closed.", 42}}) {
        op.asked.clear();
        mapLib.Clear();
        c.button->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ(QStringList{c.message}, op.asked);
        EXPECT_EQ((std::vector<std::string>{"SetMapPosValue " + std::to_string(Cell(3, 5)) + " " +
                                                std::to_string(c.painted),
                                            "SetMapPosValue " + std::to_string(Cell(5, 5)) + " " +
                                                std::to_string(c.painted)}),
                  mapLib.Of("SetMapPosValue"));
        EXPECT_EQ(3u, panel.SelectedSpaces().size());
    }
    EXPECT_EQ(2u, Requests({"SwitchSpace"}).size());

    sim->Web().SetFailure("SwitchSpace", -1, "");
    op.asked.clear();
    panel.Form().m_pBtnPickingOrificeSwitchOff->click();
    ASSERT_TRUE(WaitForCalls());
    EXPECT_EQ(QStringList{"The picking orifices closed failed"}, op.asked);
}

class BookBootPage : public ControlCenterSite
{
protected:
    // Selects the robots standing on their cells through a release of the left button.
    // The simulator's robots keep moving: one may leave its cell between the look at the
    // positions and the release, and then the cells are marked again from fresh positions.
    std::vector<int> SelectAllRobots(CControlOperateWidget& panel)
    {
        std::vector<int> ids;
        for (int attempt = 0; attempt < 20; ++attempt) {
            std::vector<RobotInfo> robots;
            CElementControl::Instance().GetRobotInfoList(robots, 1);
            const MapConfigInfo config = CMapInfoMgr::Instance().GetCurMapConfig();
            std::vector<std::pair<int, int>> cells;
            ids.clear();
            for (const RobotInfo& r : robots) {
                cells.push_back(
                    {Base::GetLatestInt(static_cast<float>(r.iXpos) / static_cast<float>(config.unitWidth)),
                     Base::GetLatestInt(static_cast<float>(r.iYpos) / static_cast<float>(config.unitHeight))});
                ids.push_back(r.iRobotId);
            }
            mapLib.Mark(cells);
            emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2028, 0, 0);
            if (ids == panel.SelectedRobots())
                break;
        }
        EXPECT_EQ(ids, panel.SelectedRobots());
        return ids;
    }
};

// The booking counts seconds (shut-down) and tenths of an hour (start-up) from now; a time
// already passed today asks and counts to tomorrow; "Current Time" shuts down at once.
TEST_F(BookBootPage, BookingsCountFromNow)
{
    LogIn("op", 3);
    ASSERT_TRUE(WaitForRobots(3));
    CControlOperateWidget panel;
    panel.SetClock([] { return QDateTime(QDate(2026, 12, 14), QTime(10, 0, 0)); });
    panel.SetOperatePage(1);

    // Nothing chosen.
    panel.Form().m_pBtnBookBootOk->click();
    EXPECT_EQ(QStringList{"Please select robot"}, op.asked);

    std::vector<int> ids;
    for (int attempt = 0; attempt < 100 && ids.size() != 3; ++attempt) {
        QTest::qWait(100);
        std::vector<RobotInfo> robots;
        CElementControl::Instance().GetRobotInfoList(robots, 1);
        if (robots.size() == 3)
            ids = SelectAllRobots(panel);
    }
    ASSERT_EQ(3u, ids.size());
    struct Case
    {
        const char* what;
        QTime shutDown;   // null: "Current Time"
        QTime boot;       // null: "Cancel Time"
        std::vector<bool> answers;
        QStringList asked;
        int appointment;   // -1: nothing sent
        int hibernation;
    };
    const QString lateShut = QStringLiteral("Warn:Shut-down time over 12 hours");
    const QString lateBoot = QStringLiteral("Warn:Start-up time over 12 hours");
    const std::vector<Case> cases = {
        {"now, no start-up", QTime(), QTime(), {}, {}, 0, 0},
        {"exactly now", QTime(10, 0, 0), QTime(), {}, {}, 0, 0},
        {"half an hour", QTime(10, 30, 0), QTime(), {}, {}, 1800, 0},
        {"a second ago, confirmed", QTime(9, 59, 59), QTime(), {true}, {lateShut}, 86399, 0},
        {"a second ago, declined", QTime(9, 59, 59), QTime(), {false}, {lateShut}, -1, 0},
        {"start-up in a minute", QTime(), QTime(10, 1, 0), {}, {}, 0, 0},
        {"start-up in an hour", QTime(), QTime(11, 0, 30), {}, {}, 0, 10},
        {"start-up a minute ago", QTime(), QTime(9, 59, 0), {true}, {lateBoot}, 0, 239},
        {"start-up a minute ago, declined", QTime(), QTime(9, 59, 0), {false}, {lateBoot}, -1, 0},
    };
    const auto& form = panel.Form();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (c.shutDown.isNull() ? form.m_pRdbShutDownpCurTime : form.m_pRdbShutDownTimeSet)->setChecked(true);
        if (!c.shutDown.isNull())
            form.m_pTimeEdtShutDown->setTime(c.shutDown);
        (c.boot.isNull() ? form.m_pRdbBootStrapCancel : form.m_pRdbBootStrapTimeSet)->setChecked(true);
        if (!c.boot.isNull())
            form.m_pTimeEdtBootStrap->setTime(c.boot);
        const std::size_t before = Requests({"CLOSE_ROBOT_REQ"}).size();
        op.asked.clear();
        op.answers = c.answers;
        ClearControlToast();
        form.m_pBtnBookBootOk->click();
        EXPECT_EQ(c.asked, op.asked);
        if (c.appointment < 0) {
            QTest::qWait(200);
            EXPECT_EQ(before, Requests({"CLOSE_ROBOT_REQ"}).size());
            continue;
        }
        EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
        std::string expected = "CLOSE_ROBOT_REQ count=3";
        for (int id : ids)
            expected += " " + std::to_string(id) + "/1/" + std::to_string(c.appointment) + "/" +
                        std::to_string(c.hibernation);
        const std::vector<std::string> all = WaitRequests({"CLOSE_ROBOT_REQ"}, before + 1);
        ASSERT_EQ(before + 1, all.size());
        EXPECT_EQ(expected, all.back());
    }
}

class RunningParamPage : public ControlCenterSite
{
protected:
    struct Field
    {
        QLineEdit* edit;
        const char* text;
    };
    // Fills every field with a valid value.
    static void FillValid(CControlOperateWidget& panel)
    {
        const auto& f = panel.Form();
        const Field fields[] = {{f.m_pEdtAutoChargeThreshold, "30"},  {f.m_pEdtGoRestThreshold, "40"},
                                {f.m_pEdtElectricQuantity, "20"},     {f.m_pEdtMaxSpeed, "1500"},
                                {f.m_pEdtAutoShutDownTimeBegin, "6"}, {f.m_pEdtAutoShutDownTimeEnd, "8"},
                                {f.m_pEdtAutoShutDownThreshold, "10"}, {f.m_pEdtAbnormalShutDownTime, "600"},
                                {f.m_pEdtWeightThreshold, "250"},     {f.m_pEdtParcelsOverTime, "700"},
                                {f.m_pEdtArmOverTime, "800"}};
        for (const Field& field : fields)
            field.edit->setText(QString::fromLatin1(field.text));
        f.m_pTimeEdtRunParamBootStrap->setTime(QTime(7, 5));
    }
};

// Save sends one parameter per request in key order: all twelve with the switch on, the seven
// that do not belong to auto shut-down with it off.
TEST_F(RunningParamPage, SaveSendsTheParametersTheSwitchCovers)
{
    LogIn("op", 3);
    CControlOperateWidget panel;
    panel.SetOperatePage(3);
    FillValid(panel);
    panel.AutoShutDownSwitch()->setChecked(false);
    panel.Form().m_pBtnRunningParamSave->click();
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    const std::vector<std::string> off = {"CONFIG_PARA para=1 value=30",   "CONFIG_PARA para=4 value=40",
                                          "CONFIG_PARA para=5 value=20",   "CONFIG_PARA para=7 value=800",
                                          "CONFIG_PARA para=8 value=700",  "CONFIG_PARA para=12 value=250",
                                          "CONFIG_PARA para=13 value=1500"};
    EXPECT_EQ(off, WaitRequests({"CONFIG_PARA"}, off.size()));

    panel.AutoShutDownSwitch()->setChecked(true);
    ClearControlToast();
    panel.Form().m_pBtnRunningParamSave->click();
    EXPECT_EQ(QStringLiteral("Operate success|ok"), sim_site::ToastOnceAnswered());
    std::vector<std::string> on = off;
    for (const char* line : {"CONFIG_PARA para=1 value=30", "CONFIG_PARA para=4 value=40",
                             "CONFIG_PARA para=5 value=20", "CONFIG_PARA para=6 value=10",
                             "CONFIG_PARA para=7 value=800", "CONFIG_PARA para=8 value=700",
                             "CONFIG_PARA para=9 value=6", "CONFIG_PARA para=10 value=8",
                             "CONFIG_PARA para=11 value=600", "CONFIG_PARA para=12 value=250",
                             "CONFIG_PARA para=13 value=1500", "CONFIG_PARA para=15 value=705"})
        on.push_back(line);
    EXPECT_EQ(on, WaitRequests({"CONFIG_PARA"}, on.size()));

    // Without the control server the save is reported as failed.
    Disconnect();
    Qarvel::DestroyZorObject();
    ClearControlToast();
    panel.Form().m_pBtnRunningParamSave->click();
    EXPECT_EQ(QStringLiteral("Operate failed|fail"), sim_site::ToastOnceAnswered());
}

// The first failing field is reported and focused; nothing is sent.
TEST_F(RunningParamPage, TheFirstFailingFieldIsReported)
{
    LogIn("op", 3);
    CControlOperateWidget panel;
    panel.show();
    panel.SetOperatePage(3);
    const auto& f = panel.Form();
    struct Case
    {
        std::vector<Field> change;
        const char* message;
        QLineEdit* focus;
    };
    const std::vector<Case> cases = {
        {{{f.m_pEdtAutoChargeThreshold, ""}, {f.m_pEdtMaxSpeed, ""}}, "Auto Charging Threshold cannot be null",
         f.m_pEdtAutoChargeThreshold},
        {{{f.m_pEdtGoRestThreshold, ""}}, "Go Resting Threshold cannot be null", f.m_pEdtGoRestThreshold},
        {{{f.m_pEdtElectricQuantity, ""}}, "Electric Quantity Threshold cannot be null", f.m_pEdtElectricQuantity},
        {{{f.m_pEdtMaxSpeed, ""}}, "Max speed cannot be null", f.m_pEdtMaxSpeed},
        {{{f.m_pEdtMaxSpeed, "50"}}, "Max speed input error:[100,5000]", f.m_pEdtMaxSpeed},
        {{{f.m_pEdtAutoShutDownTimeBegin, ""}}, "Auto shutdown time cannot be null", f.m_pEdtAutoShutDownTimeBegin},
        {{{f.m_pEdtAutoShutDownTimeEnd, ""}}, "Auto shutdown time cannot be null", f.m_pEdtAutoShutDownTimeEnd},
        {{{f.m_pEdtAutoShutDownTimeBegin, "8"}, {f.m_pEdtAutoShutDownTimeEnd, "6"}},
         "Auto shutdown end-time can not later than start-time", f.m_pEdtAutoShutDownTimeEnd},
        {{{f.m_pEdtAutoShutDownThreshold, ""}}, "Auto shutdown threshold cannot be null",
         f.m_pEdtAutoShutDownThreshold},
        {{{f.m_pEdtAbnormalShutDownTime, ""}}, "Abnormal shutdown time cannot be null", f.m_pEdtAbnormalShutDownTime},
        {{{f.m_pEdtAbnormalShutDownTime, "0"}}, "Abnormal shutdown time input error:[10,15000]",
         f.m_pEdtAbnormalShutDownTime},
        {{{f.m_pEdtWeightThreshold, ""}}, "Weight threshold cannot be null", f.m_pEdtWeightThreshold},
        {{{f.m_pEdtWeightThreshold, "301"}}, "Weight threshold input error:[10,300]", f.m_pEdtWeightThreshold},
        {{{f.m_pEdtParcelsOverTime, ""}}, "Parcels overtime cannot be null", f.m_pEdtParcelsOverTime},
        {{{f.m_pEdtParcelsOverTime, "499"}}, "Parcels overtime input cannot be less than 500", f.m_pEdtParcelsOverTime},
        {{{f.m_pEdtArmOverTime, ""}}, "Arm overtime cannot be null", f.m_pEdtArmOverTime},
        {{{f.m_pEdtArmOverTime, "499"}}, "Arm overtime input cannot be less than 500", f.m_pEdtArmOverTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FillValid(panel);
        for (const Field& field : c.change)
            field.edit->setText(QString::fromLatin1(field.text));
        op.asked.clear();
        panel.Form().m_pBtnRunningParamSave->click();
        EXPECT_EQ(QStringList{c.message}, op.asked);
        EXPECT_EQ(c.focus, panel.focusWidget());
    }
    // Hidden auto shut-down fields are checked too.
    panel.AutoShutDownSwitch()->setChecked(false);
    FillValid(panel);
    f.m_pEdtAutoShutDownTimeBegin->setText("");
    op.asked.clear();
    panel.Form().m_pBtnRunningParamSave->click();
    EXPECT_EQ(QStringList{"Auto shutdown time cannot be null"}, op.asked);
    // Boundaries that pass.
    FillValid(panel);
    f.m_pEdtAutoShutDownTimeEnd->setText("6");
    f.m_pEdtParcelsOverTime->setText("500");
    op.asked.clear();
    EXPECT_TRUE(panel.CheckRunningParamInput());
    EXPECT_TRUE(op.asked.isEmpty());
    QTest::qWait(200);
    EXPECT_TRUE(Requests({"CONFIG_PARA"}).empty());
}

// The server's parameters arrive from the notification thread and fill the page; the switch
// hides its rows but not the weight, parcels and arm rows.
TEST_F(RunningParamPage, ParametersFromTheServerFillThePage)
{
    LogIn("op", 3, false);
    CControlOperateWidget panel;
    const auto& f = panel.Form();
    auto deliver = [](std::map<int, int> params) {
        std::thread sender([params] { emit Qarvel::CSetupControl::Instance().SignalZorParam(params); });
        sender.join();
        QTest::qWait(50);
        QCoreApplication::processEvents();
    };
    deliver({{1, 30}, {4, 40}, {5, 20}, {13, 1500}, {9, 6}, {10, 8}, {6, 10}, {12, 250}, {8, 700}, {7, 800},
             {15, 2330}});
    EXPECT_EQ(QStringLiteral("30"), f.m_pEdtAutoChargeThreshold->text());
    EXPECT_EQ(QStringLiteral("1500"), f.m_pEdtMaxSpeed->text());
    EXPECT_EQ(QStringLiteral("800"), f.m_pEdtArmOverTime->text());
    EXPECT_EQ(QStringLiteral("0"), f.m_pEdtAbnormalShutDownTime->text());   // missing key
    EXPECT_EQ(QTime(23, 30), f.m_pTimeEdtRunParamBootStrap->time());
    deliver({{15, 2460}});
    EXPECT_EQ(QTime(23, 30), f.m_pTimeEdtRunParamBootStrap->time());
    EXPECT_EQ(QStringLiteral("0"), f.m_pEdtMaxSpeed->text());
    deliver({});
    EXPECT_EQ(QTime(0, 0), f.m_pTimeEdtRunParamBootStrap->time());

    panel.AutoShutDownSwitch()->setChecked(false);
    for (QWidget* w : {static_cast<QWidget*>(f.m_pEdtAutoShutDownTimeBegin), static_cast<QWidget*>(f.m_pLbLine),
                       static_cast<QWidget*>(f.m_pTimeEdtRunParamBootStrap),
                       static_cast<QWidget*>(f.m_pEdtAbnormalShutDownTime)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    for (QWidget* w : {static_cast<QWidget*>(f.m_pEdtWeightThreshold), static_cast<QWidget*>(f.m_pEdtParcelsOverTime),
                       static_cast<QWidget*>(f.m_pEdtArmOverTime)})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    panel.AutoShutDownSwitch()->setChecked(true);
    EXPECT_FALSE(f.m_pEdtAutoShutDownTimeBegin->isHidden());
    EXPECT_EQ(0, f.verticalLayout_RunParam->stretch(5));
    EXPECT_EQ(2, f.verticalLayout_RunParam->stretch(9));
}

// The camera page as the frame sees it: what it was asked to do.
class RecordingCameraPage : public QWidget, public Qarvel::CCameraPageSeam
{
public:
    QStringList done;
    void EnterCameraPage() override { done << "enter"; }
    void ShowCameraAt(int x, int y) override { done << QStringLiteral("at %1,%2").arg(x).arg(y); }
    void ShowCameraItem(const CameraItem& camera) override
    {
        done << QStringLiteral("show %1").arg(QString::fromStdString(camera.strName));
    }
    void DeleteAllCameras() override { done << "delete all"; }
    void PlayCamera(const CameraItem& camera) override
    {
        done << QStringLiteral("play %1").arg(QString::fromStdString(camera.strName));
    }
};

// The frame hands the camera page its map events only while it is shown, with positions read
// back as signed numbers.
TEST_F(OperatePanel, CameraEventsGoToTheCameraPage)
{
    LogIn("op", 2, false);
    CMapInfoMgr::Instance().SetCurMapCode("B2");
    CameraItem gate;
    gate.strName = "Gate";
    gate.iX = -3;
    gate.iY = 4;
    gate.iPlayHandle = 12;
    CXmlParamOperate::Instance().SetCameraInfo({{"B2", {gate}}});
    CControlOperateWidget panel;
    auto* camera = new RecordingCameraPage;
    panel.SetCameraPage(camera, camera);
    EXPECT_EQ(camera, panel.Form().m_pStaWgtControlOperate->widget(4));
    EXPECT_EQ(QStringLiteral("m_pPageCameraEdit"), camera->objectName());
    EXPECT_EQ(camera, panel.Form().m_pStaWgtControlOperate->currentWidget());

    Qarvel::CMapEventMrg* events = Qarvel::CMapEventMrg::Instance();
    // Not shown: nothing reaches the page.
    panel.SetOperatePage(1);
    emit events->SignalMapEvent(2024, 12, 0);
    emit events->SignalMapEvent(2027, 5, 6);
    EXPECT_TRUE(camera->done.isEmpty());

    panel.SetOperatePage(4);
    emit events->SignalMapEvent(2024, 12, 0);
    emit events->SignalMapEvent(2025, 0, 0);
    emit events->SignalMapEvent(2027, static_cast<quintptr>(static_cast<unsigned int>(-3000)), -4000);
    op.answers = {true};
    panel.OnMapDeleteMode();
    EXPECT_EQ((QStringList{"enter", "show Gate", "play Gate", "at -3000,-4000", "delete all"}), camera->done);
    EXPECT_EQ(-3000, panel.LastClick().x);
    EXPECT_EQ(2, panel.GetMapOperMode());
    QFile::remove(QString::fromStdString(Base::FileUtil::GetCurExeDir() + "camera_info_B2.xml"));
    CMapInfoMgr::Instance().SetCurMapCode("A1");
}

// A change of map re-enters the page shown on the new map: free mode, the page's map mode,
// and for the knock-off page the new map's points.
TEST_F(OperatePanel, AChangeOfMapReentersThePage)
{
    LogIn("op", 3, false);
    CControlOperateWidget panel;
    struct Case
    {
        unsigned int page;
        std::vector<std::string> modes;
    };
    for (const Case& c : {Case{1, {"SetMapMode 4"}}, Case{2, {"SetMapMode 3"}}, Case{3, {}}, Case{0, {"SetMapMode 2"}}}) {
        SCOPED_TRACE(c.page);
        panel.SetOperatePage(c.page);
        panel.OnMapEditMode();
        mapLib.Clear();
        emit CSignalControlMrg::Instance()->SignalCurrentSelected("A1");
        if (c.page == 0) {   // after the map library's pause
            ASSERT_TRUE(WaitUntil([&] { return !mapLib.Of("SetMapMode").empty(); }, 10000));
        }
        EXPECT_EQ(static_cast<int>(c.page), panel.GetOperatePage());
        EXPECT_EQ(c.modes, mapLib.Of("SetMapMode"));
        EXPECT_EQ(c.page == 3 ? 1 : 0, panel.GetMapOperMode());
    }
    // No page shown: nothing.
    panel.SetOperatePageIndex(-1);
    mapLib.Clear();
    emit CSignalControlMrg::Instance()->SignalCurrentSelected("A1");
    EXPECT_TRUE(mapLib.calls.empty());
}

// On the knock-off page the new map gets its pause before the page comes back, and the GUI
// thread serves its events meanwhile: free mode, the map mode, then the page's marks, in
// that order. A page left during the pause does not come back.
TEST_F(OperatePanel, KnockOffPageComesBackAfterThePauseWithoutHoldingTheGuiThread)
{
    LogIn("op", 3, false);
    CControlOperateWidget panel;
    panel.SetOperatePage(0);
    panel.OnMapEditMode();
    mapLib.Clear();
    emit CSignalControlMrg::Instance()->SignalCurrentSelected("A1");
    EXPECT_TRUE(mapLib.calls.empty());   // returned at once, nothing done yet

    int ticksMeanwhile = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (mapLib.calls.empty())
            ++ticksMeanwhile;
    });
    ticker.start(10);
    ASSERT_TRUE(WaitUntil([&] { return !mapLib.Of("SetMapMode").empty(); }, 10000));
    ticker.stop();
    EXPECT_GT(ticksMeanwhile, 0);
    // Free mode (the toolbar's button and the panel both set it), then the map mode.
    const auto mode = std::find(mapLib.calls.begin(), mapLib.calls.end(), std::string("SetMapMode 2"));
    ASSERT_NE(mapLib.calls.end(), mode);
    ASSERT_NE(mapLib.calls.begin(), mode);
    for (auto it = mapLib.calls.begin(); it != mode; ++it)
        EXPECT_EQ("SetMapOperMode -10", *it);
    EXPECT_EQ(0, panel.GetOperatePage());
    EXPECT_EQ(0, panel.GetMapOperMode());

    // Left during the pause: nothing more.
    mapLib.Clear();
    emit CSignalControlMrg::Instance()->SignalCurrentSelected("A1");
    panel.SetOperatePageIndex(-1);
    WaitUntil([] { return false; }, CControlOperateWidget::kKnockOffReenterMs + 500);
    EXPECT_TRUE(mapLib.calls.empty());
}

} // namespace
