// The task list (offscreen): its filter bar and columns per platform type, rows that follow
// the task manager in place, the card under a clicked row, sorting by value, the "ReSend"
// buttons, and tasks of the simulator's task platform server coming and going.
#include "TaskListSupport.h"

#include "Common/LabelCopyWidget.h"
#include "Common/IconWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"
#include "Monitor/TaskList/TaskListWidget.h"
#include "Monitor/TaskList/TaskResendWidget.h"
#include "Monitor/TaskList/TaskUnfoldWidget.h"
#include "MapView/MapEventMrg.h"
#include "TaskControl/TaskControl.h"
#include "mq/RabbitMqMgr.h"
#include "mq/ZmqMgr.h"

#include "SimBrokerPublisher.h"
#include "SimBrokerSupport.h"

#include "base/UuidUtil.h"

#include "CallThreads.h"

#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <functional>

using Qarvel::CDetailsDialogMgr;
using Qarvel::CTaskListWidget;
using Qarvel::CTaskUnfoldWidget;

namespace {

// Helpers that show a task list on map A1 and read its table back as plain text, so each test can
// compare whole row sequences, visible columns and filter-bar texts with one EXPECT.
class TaskListWidgetTest : public TaskResendSiteFixture
{
protected:
    // The list is shown, and its events processed, before the map is set. A hidden list does not
    // follow the task manager (see RowsFollowTheTaskManagerInPlace), so OnMapChanged("A1") fills
    // the rows only once the list is visible.
    std::unique_ptr<CTaskListWidget> Shown()
    {
        auto list = std::make_unique<CTaskListWidget>();
        list->resize(600, 800);
        list->show();
        QApplication::processEvents();
        list->OnMapChanged("A1");
        return list;
    }
    // Emits the signal the list listens to for task changes. The tests check the table right after
    // calling this, after each Put, Finish or robot change.
    static void Refresh() { emit CTaskControl::Instance().SignalTaskInfo(); }

    // Yields null when the head widget is not a CHeadWidget, which is why callers ASSERT_NE on the
    // result before using the filter bar.
    static Qarvel::CHeadWidget* Head(CTaskListWidget& list)
    {
        return qobject_cast<Qarvel::CHeadWidget*>(list.GetHeadWidget());
    }
    static bool IsCardRow(CTaskListWidget& list, int row)
    {
        return qobject_cast<CTaskUnfoldWidget*>(list.Table()->cellWidget(row, CTaskListWidget::ColIndex)) != nullptr;
    }
    // The task rows as "id rack device", in table order; card rows as "card:<task>".
    static QStringList Rows(CTaskListWidget& list)
    {
        // The card row is recognised by the CTaskUnfoldWidget in its index column. It is checked
        // first because that row has no items in columns 0 to 2 to read.
        QStringList out;
        QTableWidget* t = list.Table();
        for (int row = 0; row < t->rowCount(); ++row) {
            if (auto* card = qobject_cast<CTaskUnfoldWidget*>(t->cellWidget(row, CTaskListWidget::ColIndex))) {
                out << "card:" + card->GetTaskId();
                continue;
            }
            // Columns 0, 1 and 2 hold the task id, rack and device. Put({"A", 1, 7, "12"}) reads
            // back as "A 12 7", and a task with no robot and no pod reads back as "B -- --".
            out << t->item(row, 0)->text() + " " + t->item(row, 1)->text() + " " + t->item(row, 2)->text();
        }
        return out;
    }
    // Header texts of the columns not hidden, joined by commas, to compare with the "all", "one"
    // and "resend" strings of the filter test.
    static QString VisibleColumns(CTaskListWidget& list)
    {
        QStringList out;
        for (int c = 0; c < list.Table()->columnCount(); ++c)
            if (!list.Table()->isColumnHidden(c))
                out << list.Table()->horizontalHeaderItem(c)->text();
        return out.join(',');
    }
    // Clicks the centre of the row's rack-number cell on the table viewport, so the list's own
    // click handling runs. An ASSERT failing here returns only from this helper, which is why
    // callers go on to check the rows themselves.
    static void ClickRow(CTaskListWidget& list, const QString& id)
    {
        const int row = list.RowOf(id);
        ASSERT_GE(row, 0) << id.toStdString();
        QTableWidgetItem* item = list.Table()->item(row, CTaskListWidget::ColRackNo);
        QTest::mouseClick(list.Table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list.Table()->visualItemRect(item).center());
    }
    // Polls every 50 ms and emits Refresh before each check, so the list pulls the task manager's
    // latest state each round. A 15000 ms timeout gives 300 rounds, plus one last check after the
    // deadline.
    static bool WaitFor(const std::function<bool()>& done, int timeoutMs)
    {
        for (int waited = 0; waited < timeoutMs; waited += 50) {
            Refresh();
            if (done())
                return true;
            QTest::qWait(50);
        }
        return done();
    }
};

// For each platform type, the bar's captions and counts are checked, and then every filter index
// is tried against the expected status, visible columns and row order.
TEST_F(TaskListWidgetTest, FilterBarColumnsAndCountsPerPlatformType)
{
    // One click on the bar: the index clicked, the CurrentStatus expected after it, the visible
    // columns, and the task ids in table order.
    struct Filter
    {
        int index;
        int state;
        QString columns;
        QStringList ids;
    };
    // One platform type: its bar captions, the tasks put (id, status, robot), the count under each
    // caption and the filters to try.
    struct Case
    {
        int platformType;
        QStringList captions;
        std::vector<TaskSpec> tasks;
        QStringList counts;
        std::vector<Filter> filters;
    };
    // Under "All" the status column shows. Under a single status it is swapped for the task
    // number, and under "Wait Resend" the device column gives way to Operation.
    const QString all = "Rack No,Device No,Task Type,Task Status";
    const QString one = "Rack No,Device No,Task Type,Task No";
    const QString resend = "Rack No,Task Type,Task No,Operation";
    // Platform 1 has five statuses. A to E have statuses 1, 2, 3, 4, 4, which gives counts 5, 1,
    // 1, 1, 2. Platform 2 has no "Wait Issue", so bar index 3 selects state 4. Index 5 lies beyond
    // its four items and leaves state 4 in place.
    const Case cases[] = {
        {1,
         {"All", "Executing", "Wait Execute", "Wait Issue", "Wait Resend"},
         {{"A", 1, 3}, {"B", 2}, {"C", 3}, {"D", 4}, {"E", 4}},
         {"5", "1", "1", "1", "2"},
         {{0, 0, all, {"A", "B", "C", "D", "E"}},
          {1, 1, one, {"A"}},
          {2, 2, one, {"B"}},
          {3, 3, one, {"C"}},
          {4, 4, resend, {"D", "E"}}}},
        {2,
         {"All", "Executing", "Wait Execute", "Wait Resend"},
         {{"F", 1, 3}, {"G", 2}, {"H", 4}},
         {"3", "1", "1", "1"},
         {{0, 0, all, {"F", "G", "H"}},
          {1, 1, one, {"F"}},
          {2, 2, one, {"G"}},
          {3, 4, resend, {"H"}},
          {5, 4, resend, {"H"}}}},   // outside the bar: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformType);
        // Each case logs in with its own platform type before any task is put, so the bar is built
        // for that type.
        LogIn("op", c.platformType);
        for (const TaskSpec& t : c.tasks)
            Put(t);
        auto list = Shown();
        EXPECT_EQ(QStringLiteral("Task List"), list->GetListTitle());
        EXPECT_EQ(Qarvel::CAbstractList::Task, list->GetListType());
        Qarvel::CHeadWidget* head = Head(*list);
        ASSERT_NE(head, nullptr);
        // ASSERT, because the loops below index the head items up to ItemCount.
        ASSERT_EQ(c.captions.size(), head->ItemCount());
        QStringList captions, counts;
        for (int i = 0; i < head->ItemCount(); ++i) {
            captions << head->Item(i)->GetIconText();
            counts << head->Item(i)->GetText();
        }
        EXPECT_EQ(c.captions, captions);
        EXPECT_EQ(c.counts, counts);
        for (const Filter& f : c.filters) {
            SCOPED_TRACE(f.index);
            list->OnTaskStatus(f.index);
            EXPECT_EQ(f.state, list->CurrentStatus());
            EXPECT_EQ(f.columns, VisibleColumns(*list));
            QStringList ids;
            for (int row = 0; row < list->Table()->rowCount(); ++row)
                ids << list->Table()->item(row, 0)->text();
            EXPECT_EQ(f.ids, ids);
            // Under a single status, the task number column holds a copyable label. It is checked
            // on row 0 against the first expected id.
            if (f.state != 0) {
                auto* number = qobject_cast<Qarvel::CLabelCopyWidget*>(
                    list->Table()->cellWidget(0, CTaskListWidget::ColTaskNo));
                ASSERT_NE(number, nullptr);
                EXPECT_EQ(f.ids.at(0), number->GetText());
            }
        }
        // Empties the task manager so the next case's counts start from zero.
        ClearTasks();
    }
}

// Rows are updated in place, appended, removed as tasks finish, and frozen while the list is
// hidden.
TEST_F(TaskListWidgetTest, RowsFollowTheTaskManagerInPlace)
{
    LogIn("op", 1);
    Put({"A", 1, 7, "12"});
    Put({"B", 1, 0, ""});
    auto list = Shown();
    EXPECT_EQ((QStringList{"A 12 7", "B -- --"}), Rows(*list));
    // Keeps A's item pointer so that the item can be shown to be the same object after the update,
    // not a new row.
    QTableWidgetItem* itemA = list->Table()->item(list->RowOf("A"), 0);

    // A changes robot, C arrives: A's row is updated where it stands, C is appended.
    Put({"C", 1, 4, "5"});
    // Only A's robot changes, from 7 to 9. Its rack stays 12, and C, put just before, comes after
    // B.
    Qarvel::CElementManage::Instance().SetTaskRobot("A", 9);
    Refresh();
    EXPECT_EQ((QStringList{"A 12 9", "B -- --", "C 5 4"}), Rows(*list));
    EXPECT_EQ(itemA, list->Table()->item(list->RowOf("A"), 0));

    // B is done: its row leaves; then everything is done.
    Finish("B");
    Refresh();
    EXPECT_EQ((QStringList{"A 12 9", "C 5 4"}), Rows(*list));
    Finish("A");
    Finish("C");
    Refresh();
    EXPECT_EQ(0, list->Table()->rowCount());

    // Hidden, the list does not follow; shown again, it does.
    list->hide();
    Put({"D", 1, 2, "3"});
    Refresh();
    EXPECT_EQ(0, list->Table()->rowCount());
    list->show();
    Refresh();
    EXPECT_EQ(QStringList{"D 3 2"}, Rows(*list));
}

// The card opens below a clicked row, spans the table, and moves, closes or follows map robot
// clicks. It leaves with its task.
TEST_F(TaskListWidgetTest, CardOpensUnderItsRowMovesAndCloses)
{
    LogIn("op", 1);
    Put({"A", 1, 7, "1"});
    Put({"B", 1, 8, "2"});
    Put({"C", 1, 0, "3"});
    auto list = Shown();
    // Spies on the list's robot-selection signal (named as declared) to count selections and read
    // the robot id each one carries.
    QSignalSpy robots(list.get(), &CTaskListWidget::SignalRobtoInfo);

    // A, B and C get robots 7, 8 and none, with pods 1, 2 and 3. C therefore shows "--" as its
    // device.
    ClickRow(*list, "A");
    EXPECT_EQ((QStringList{"A 1 7", "card:A", "B 2 8", "C 3 --"}), Rows(*list));
#ifdef QARVEL_SCREENSHOT_DIR
    QDir().mkpath(QStringLiteral(QARVEL_SCREENSHOT_DIR));
    list->grab().save(QStringLiteral(QARVEL_SCREENSHOT_DIR "/task_list_card.png"));
#endif
    ASSERT_NE(list->UnfoldWidget(), nullptr);
    // The card row takes the card's own height, and column 0 spans every column of the table.
    EXPECT_EQ(list->UnfoldWidget()->GetHeight(), list->Table()->rowHeight(1));
    EXPECT_EQ(list->Table()->columnCount(), list->Table()->columnSpan(1, 0));
    EXPECT_EQ(7, list->UnfoldWidget()->GetRobotId());
    ASSERT_EQ(1, robots.count());
    EXPECT_EQ(7, robots.at(0).at(0).toInt());

    ClickRow(*list, "A");   // the same row closes it
    EXPECT_EQ((QStringList{"A 1 7", "B 2 8", "C 3 --"}), Rows(*list));
    ClickRow(*list, "A");
    // Count 3 comes from the clicks A, A, A, C. C's card has robot -1, since C has none.
    ClickRow(*list, "C");   // another row moves it; no robot, nothing selected
    EXPECT_EQ((QStringList{"A 1 7", "B 2 8", "C 3 --", "card:C"}), Rows(*list));
    EXPECT_EQ(-1, list->UnfoldWidget()->GetRobotId());
    EXPECT_EQ(3, robots.count());
    ClickRow(*list, "A");
    // Clicking A while C's card is open moves the card to A, and B then moves it again. This makes
    // 5 signals, the last one carrying B's robot 8.
    ClickRow(*list, "B");   // the card above closes, the robot of the clicked row is selected
    EXPECT_EQ((QStringList{"A 1 7", "B 2 8", "card:B", "C 3 --"}), Rows(*list));
    ASSERT_EQ(5, robots.count());
    EXPECT_EQ(8, robots.at(4).at(0).toInt());

    // A header click closes the card before sorting.
    emit list->Table()->horizontalHeader()->sectionClicked(CTaskListWidget::ColRackNo);
    // 3 rows means the card row is gone, so the sort acts only on task rows.
    EXPECT_EQ(3, list->Table()->rowCount());
    EXPECT_EQ(nullptr, list->UnfoldWidget());
    EXPECT_FALSE(Rows(*list).join(' ').contains("card"));

    // A robot clicked on the map opens its task's card; again keeps it; an unknown robot
    // closes it and clears the selection.
    auto mapClick = [](qintptr robot) { emit Qarvel::CMapEventMrg::Instance()->SignalMapEvent(2024, 0, robot); };
    mapClick(8);
    EXPECT_EQ(QStringLiteral("B"), list->UnfoldTask());
    EXPECT_EQ(list->RowOf("B"), list->Table()->currentRow());
    mapClick(8);
    EXPECT_EQ(QStringLiteral("B"), list->UnfoldTask());
    // 4 rows: the three tasks plus the one card. A second click on the same robot neither adds a
    // card nor closes it.
    EXPECT_EQ(4, list->Table()->rowCount());
    mapClick(99);
    EXPECT_TRUE(list->UnfoldTask().isEmpty());
    EXPECT_EQ(3, list->Table()->rowCount());
    EXPECT_EQ(nullptr, list->Table()->currentItem());

    // A task that goes while its card is open takes the card with it.
    mapClick(7);
    ASSERT_EQ(QStringLiteral("A"), list->UnfoldTask());
    Finish("A");
    Refresh();
    EXPECT_EQ(nullptr, list->UnfoldWidget());
    // Sorted before comparing, because the header sort above leaves the row order open.
    QStringList left = Rows(*list);
    left.sort();
    EXPECT_EQ((QStringList{"B 2 8", "C 3 --"}), left);
}

// Pods and robots 10, 9 and 100 would sort as "10", "100", "9" by text. Either direction by value
// gives 9, 10, 100 or its reverse. Two clicks per column try both directions without fixing which
// comes first.
TEST_F(TaskListWidgetTest, NumbersSortByValue)
{
    LogIn("op", 1);
    Put({"A", 1, 10, "10"});
    Put({"B", 1, 9, "9"});
    Put({"C", 1, 100, "100"});
    auto list = Shown();
    for (int column : {CTaskListWidget::ColRackNo, CTaskListWidget::ColDeviceNo}) {
        for (int click = 0; click < 2; ++click) {
            SCOPED_TRACE(std::to_string(column) + "/" + std::to_string(click));
            emit list->Table()->horizontalHeader()->sectionClicked(column);
            QStringList order;
            for (int row = 0; row < list->Table()->rowCount(); ++row)
                order << list->Table()->item(row, column)->text();
            EXPECT_TRUE(order == (QStringList{"9", "10", "100"}) || order == (QStringList{"100", "10", "9"}))
                << order.join(' ').toStdString();
            // The rows still find their items after sorting.
            EXPECT_EQ(QStringLiteral("A"), list->Table()->item(list->RowOf("A"), 0)->text());
        }
    }
}

// The same task with status 4 is shown to a viewer and to an operator. Only the operator's ReSend
// button is enabled, and clicking it opens the dialog for that task.
TEST_F(TaskListWidgetTest, ResendButtonsCarryTheirTaskAndTheRight)
{
    for (const char* user : {"viewer", "op"}) {
        SCOPED_TRACE(user);
        LogIn(user, 1);
        // Status 4 is "Wait Resend", with start 5,6 and target 7,8, so the Operation column holds
        // a button.
        Put({"R1", 4, 0, "P1", 5, 6, 7, 8});
        auto list = Shown();
        // Bar index 4 is "Wait Resend" on platform 1, the only filter that shows the Operation
        // column.
        list->OnTaskStatus(4);
        ASSERT_EQ(1, list->Table()->rowCount());
        QWidget* holder = list->Table()->cellWidget(0, CTaskListWidget::ColOperation);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(QSize(50, 36), holder->size());
        auto* button = holder->findChild<QPushButton*>(QStringLiteral("ReSend"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(QStringLiteral("ReSend"), button->text());
        EXPECT_EQ(QStringLiteral("R1"), button->property("taskid").toString());
        EXPECT_EQ(std::string(user) == "op", button->isEnabled());
        if (button->isEnabled()) {
            // A position is set before the click. After the dialog shows, the manager's position
            // reads null, so the position has been taken by the opening.
            CDetailsDialogMgr::Instance()->SetPosition(QPoint(400, 400));
            button->click();
            auto* dialog = qobject_cast<Qarvel::CTaskResendWidget*>(CDetailsDialogMgr::Instance()->GetTaskResend());
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QStringLiteral("R1"), dialog->GetTaskId());
            EXPECT_TRUE(CDetailsDialogMgr::Instance()->GetPosition().isNull());
        }
        // Clears the task so the next user's list again has exactly one row.
        ClearTasks();
    }
}

// Whether the rack column is titled "Rack No" or "Box No" follows the pod codes only when
// OnMapChanged rebuilds the table. A Refresh adds the long-code row but keeps the old title.
TEST_F(TaskListWidgetTest, BoxHeaderChangesOnlyOnARebuild)
{
    LogIn("op", 1);
    Put({"S", 1, 0, "P1"});   // a short pod code: rack numbers
    auto list = Shown();
    auto header = [&] { return list->Table()->horizontalHeaderItem(CTaskListWidget::ColRackNo)->text(); };
    EXPECT_EQ(QStringLiteral("Rack No"), header());
    Put({"L", 1, 0, "PODLONG1"});
    Refresh();
    EXPECT_EQ(QStringLiteral("Rack No"), header());
    EXPECT_GE(list->RowOf("L"), 0);
    list->OnMapChanged("A1");
    EXPECT_EQ(QStringLiteral("Box No"), header());
    Put({"S2", 1, 0, "P2"});   // back to rack numbers for whoever comes next
}

// Simulator scenario: one user "op" with all map rights, map A1 with 2 robots, and two sub-tasks
// on pods P1 and P2 for the task platform server to publish.
const char* PublishingScenario()
{
    return R"({
      "seed": 23,
      "rates": { "tickMs": 100 },
      "users": [ { "name": "op", "password": "secret", "mapRights": "ALL", "authCodes": "9001,9002" } ],
      "maps": [ { "code": "A1", "name": "Hall", "rows": 10, "columns": 12, "robots": 2 } ],
      "data": {
        "brokerInLogin": { "user": "", "exchange": "", "host": "", "port": "", "password": "" },
        "subTasks": [ { "mapCode": "A1", "subTaskId": "ST_PUB_1", "podCode": "P1", "taskStatus": 1, "subTaskStatus": 2,
                        "startX": 4, "startY": 5, "stopX": 3, "stopY": 1 },
                      { "mapCode": "A1", "subTaskId": "ST_PUB_2", "podCode": "P2", "taskStatus": 1, "subTaskStatus": 2,
                        "startX": 6, "startY": 5, "stopX": 2, "stopY": 1 } ]
      }
    })";
}

// The scenario is set in the constructor, so it is in place before gtest calls SetUp.
class TaskListSite : public TaskListWidgetTest
{
protected:
    TaskListSite() { m_scenarioText = PublishingScenario(); }
};

TEST_F(TaskListSite, PublishedTasksAppearAndLeaveWhenCancelled)
{
    LogIn("op", 1);
    auto list = Shown();
    EXPECT_EQ(0, list->Table()->rowCount());
    const SimPorts ports = sim->Ports();
    // Subscribes to the simulator's task platform publish and control ports. The sub-tasks then
    // reach the task manager without any Put.
    Qarvel::CZmqMgr::Instance().StartMq("127.0.0.1", ports.iTpsPub, ports.iTpsCtrl, nullptr);
    ASSERT_TRUE(Qarvel::CTaskMgr::Instance().Init());   // the server's address for requests
    const bool appeared = WaitFor([&] { return list->RowOf("ST_PUB_1") >= 0 && list->RowOf("ST_PUB_2") >= 0; }, 15000);
    EXPECT_TRUE(appeared);
    if (appeared) {
        // Cancelled from its card: the server publishes it as cancelled, and it leaves.
        ClickRow(*list, "ST_PUB_1");
        ASSERT_NE(list->UnfoldWidget(), nullptr);
        // Confirms the cancel and declines re-executing, so the task is cancelled for good and
        // leaves the list.
        op.answers = {true, false};
        list->UnfoldWidget()->findChild<QPushButton*>("m_pBtnCancelTask")->click();
        ASSERT_TRUE(WaitForCalls());
        EXPECT_EQ((QStringList{"make sure Cancel Task?", "Cancel Task Success, ReExcuting Task?"}), op.asked);
        EXPECT_TRUE(WaitFor([&] { return list->RowOf("ST_PUB_1") < 0; }, 15000));
        EXPECT_EQ(nullptr, list->UnfoldWidget());
        EXPECT_GE(list->RowOf("ST_PUB_2"), 0);
        // With ST_PUB_1 gone, the "All" count in the bar drops to the one task left.
        EXPECT_EQ("1", Head(*list)->Item(0)->GetText().toStdString());
    }
    // Closes the subscription so later tests get no more published tasks.
    Qarvel::CZmqMgr::Instance().CloseMq("127.0.0.1", ports.iTpsPub);
}

TEST_F(TaskListSite, OrderSystemTasksFromTheBrokerComeAndGo)
{
    SimBrokerAccount account;
    // Without a broker account the test stops here and prints why.
    ASSERT_TRUE(SimBrokerTest::Account("tasklist-", account)) << SimBrokerTest::kNoBroker;
    ASSERT_TRUE(sim->StartBroker(account));

    // The program's chain: the order system's login hands its broker account to the
    // consumer, which feeds the task manager the published rows.
    CLoginManage::Instance().SetPlatformType(2);
    Qarvel::CRabbitmqMgr::AttachToLogin(CLoginManage::Instance());
    std::string error;
    RabbitmqInfoDef handed;
    ASSERT_EQ(0, CLoginManage::Instance().Login(true, "op", Base::MD5Encode("secret"), "127.0.0.1",
                                                std::to_string(sim->Ports().iWeb), &error, &handed))
        << error;
    EXPECT_EQ(account.strExchange, handed.strExchange);
    std::vector<WsMapInfo> maps;
    std::map<std::string, std::vector<WsMapPoint>> topo, cross, points, workbench;
    // Loads the maps from the simulator's web service and makes A1 current, the map the list is
    // shown on and the broker's rows name.
    ASSERT_EQ(0, WS_GetAllMap(maps, topo, cross, points, workbench));
    CMapInfoMgr::Instance().AddMaps(maps);
    CMapInfoMgr::Instance().SetCurMapCode("A1");

    auto list = Shown();
    // The simulator's broker publishes this task on pod POD-0 and later removes it. Each wait
    // gives it up to 30 s.
    const QString generated = QStringLiteral("ECS-A1-0");
    const bool appeared = WaitFor([&] { return list->RowOf(generated) >= 0; }, 30000);
    EXPECT_TRUE(appeared);
    if (appeared) {
        EXPECT_EQ(QStringLiteral("POD-0"), list->Table()->item(list->RowOf(generated), 1)->text());
        EXPECT_TRUE(WaitFor([&] { return list->RowOf(generated) < 0; }, 30000));
    }
    // Stops the consumer, detaches the login's account sink and stops the broker, in that order.
    // Leftover rows are then finished so the task manager is empty for the next test.
    Qarvel::CRabbitmqMgr::Instance().StopMq();
    CLoginManage::Instance().SetBrokerAccountSink(nullptr);
    sim->Broker().Stop();
    // The rows the broker left behind leave with the test.
    Qarvel::CTaskMgr::TaskTable left;
    Qarvel::CTaskMgr::Instance().GetTaskMap(left, 0);
    for (const auto& entry : left)
        Finish(entry.first);
}

} // namespace
