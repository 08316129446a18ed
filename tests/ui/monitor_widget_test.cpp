// The Monitor tab's frame (offscreen): which lists each platform type gets, the "List
// Switch" menu an operator opens, the title and the export button per list.
#include "Monitor/MonitorWidget.h"

#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/TaskList/TaskListWidget.h"

#include "LoginManage/LoginManage.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using Qarvel::CAbstractList;
using Qarvel::CMonitorWidget;

namespace {

// Sets the CLoginManage singleton's platform type for the scope's lifetime and restores the
// earlier value on destruction, even when an ASSERT leaves the test early. Later tests therefore
// see the original type.
class PlatformTypeScope
{
public:
    explicit PlatformTypeScope(int type) : m_old(CLoginManage::Instance().GetPlatformType())
    {
        CLoginManage::Instance().SetPlatformType(type);
    }
    ~PlatformTypeScope() { CLoginManage::Instance().SetPlatformType(m_old); }

private:
    // The type read before the change, written back by the destructor.
    int m_old;
};

// What the opened menu showed: entry texts in menu order, with separators counted apart.
struct MenuSeen
{
    QStringList entries;
    int separators = 0;
};

// Opens the menu as an operator does, reads it and picks the entry (none: closes it).
MenuSeen OpenMenu(CMonitorWidget& monitor, const QString& pick)
{
    MenuSeen seen;
    // Without the "List Switch" button there is no menu to read.
    auto* button = monitor.findChild<QPushButton*>(QStringLiteral("m_pBtnSelect"));
    EXPECT_NE(button, nullptr);
    // The missing button is already recorded as a failure by EXPECT_NE; an empty record is
    // returned.
    if (!button)
        return seen;
    // The timer is queued before the click because the popup only exists while the click runs its
    // event loop. The lambda captures seen, pick and button by reference, so it must run before
    // OpenMenu returns.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // A failing ASSERT here only returns from the lambda, leaving the menu open.
        ASSERT_NE(menu, nullptr);
        EXPECT_GE(menu->minimumWidth(), 104);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                ++seen.separators;
                continue;
            }
            seen.entries << action->text();
            // When several entries match, the last one wins. With an empty pick nothing matches,
            // so chosen stays null.
            if (action->text() == pick)
                chosen = action;
        }
        // Its right edge lines up with the button's.
        EXPECT_NEAR(menu->geometry().right(), button->mapToGlobal(QPoint(button->width(), 0)).x() - 1, 2)
            << pick.toStdString() << " " << menu->geometry().width() << " " << menu->sizeHint().width();
        // Clicking the entry's centre triggers it as an operator would; closing instead picks
        // nothing and leaves the shown list as it is.
        if (chosen)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(chosen).center());
        else
            menu->close();
    });
    button->click();
    return seen;
}

QString Title(CMonitorWidget& monitor)
{
    // The label is dereferenced unchecked, so it must exist under that name.
    return monitor.findChild<QLabel*>(QStringLiteral("m_pLabelListName"))->text();
}

QPushButton* ExportButton(CMonitorWidget& monitor)
{
    return monitor.findChild<QPushButton*>(QStringLiteral("m_pBtnDeviceListExport"));
}

} // namespace

TEST(MonitorWidget, ListsAndMenuFollowThePlatformType)
{
    // The full set of each platform type; the lists built into this program are a subset.
    struct Case
    {
        int platformType;
        std::vector<CAbstractList::enumMonitorType> lists;
    };
    // Types 1, 2, 3 and 5 with their full list sets in menu order; type 3 lacks Task, and only
    // type 1 has Workbench.
    const Case cases[] = {
        {1, {CAbstractList::Device, CAbstractList::Task, CAbstractList::ChargingPile, CAbstractList::Workbench,
             CAbstractList::KeyPoint}},
        {2, {CAbstractList::Device, CAbstractList::Task, CAbstractList::ChargingPile, CAbstractList::KeyPoint}},
        {3, {CAbstractList::Device, CAbstractList::ChargingPile, CAbstractList::KeyPoint}},
        {5, {CAbstractList::Device, CAbstractList::Task, CAbstractList::ChargingPile, CAbstractList::KeyPoint}},
    };
    // Menu labels per list type, used to build the expected menu text.
    const std::map<CAbstractList::enumMonitorType, QString> menuText = {
        {CAbstractList::Device, "Device"},          {CAbstractList::Task, "Task"},
        {CAbstractList::ChargingPile, "Charging Pile"}, {CAbstractList::Workbench, "Workbench"},
        {CAbstractList::KeyPoint, "Key Point"}};
    // The kinds compiled into the program. Device and Task must be among them because later checks
    // look both up.
    std::set<CAbstractList::enumMonitorType> built;
    for (const CMonitorWidget::ListKind& kind : CMonitorWidget::ListKinds())
        built.insert(kind.eType);
    ASSERT_EQ(1u, built.count(CAbstractList::Device));
    ASSERT_EQ(1u, built.count(CAbstractList::Task));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.platformType);
        // The scope is created before the monitor so its constructor sees this case's type; the
        // old type returns at the end of each iteration.
        PlatformTypeScope scope(c.platformType);
        CMonitorWidget monitor;
        monitor.setGeometry(200, 10, 583, 576);   // room on the screen for the menu left of the button
        monitor.show();
        QApplication::processEvents();

        std::vector<CAbstractList::enumMonitorType> expected;
        QStringList expectedMenu;
        // The case's list filtered to the built kinds, keeping order. For example, type 1 without
        // Workbench built would expect Device, Task, Charging Pile and Key Point.
        for (CAbstractList::enumMonitorType type : c.lists)
            if (built.count(type)) {
                expected.push_back(type);
                expectedMenu << menuText.at(type);
            }
        std::vector<CAbstractList::enumMonitorType> keys;
        // Lists() must yield the lists in the platform's order, and each key must match its list's
        // own type.
        for (const auto& entry : monitor.Lists()) {
            keys.push_back(entry.first);
            EXPECT_EQ(entry.first, entry.second->GetListType());
        }
        EXPECT_EQ(expected, keys);
        // A Task list exists exactly when the type is not 3.
        EXPECT_EQ(c.platformType != 3, monitor.GetList(CAbstractList::Task) != nullptr);
        if (auto* tasks = monitor.GetList(CAbstractList::Task)) {
            EXPECT_NE(dynamic_cast<Qarvel::CTaskListWidget*>(tasks), nullptr);
        }
        EXPECT_NE(dynamic_cast<Qarvel::CDeviceListWidget*>(monitor.GetList(CAbstractList::Device)), nullptr);

        // The list and its head sit at the same place of their stacks.
        auto* lists = monitor.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetList"));
        auto* heads = monitor.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetHead"));
        // One page per expected list, and as many heads as lists.
        ASSERT_EQ(static_cast<int>(expected.size()), lists->count());
        ASSERT_EQ(lists->count(), heads->count());
        // The nth entry of Lists() sits at index n in both stacks, so switching one stack index
        // moves list and head together.
        int index = 0;
        for (const auto& entry : monitor.Lists()) {
            EXPECT_EQ(index, lists->indexOf(entry.second->GetListWidget()));
            EXPECT_EQ(index, heads->indexOf(entry.second->GetHeadWidget()));
            ++index;
        }

        // Built showing the robots, their title and the export button.
        EXPECT_EQ(lists->currentWidget(), monitor.GetList(CAbstractList::Device)->GetListWidget());
        EXPECT_EQ(QStringLiteral("Device List"), Title(monitor));
        EXPECT_TRUE(ExportButton(monitor)->isVisible());
        // Tooltips are compared as shown text, so translations would change these expectations.
        EXPECT_EQ(QStringLiteral("Export"), ExportButton(monitor)->toolTip());
        EXPECT_EQ(QStringLiteral("List Switch"), monitor.findChild<QPushButton*>("m_pBtnSelect")->toolTip());

        // An empty pick matches no entry, so the menu is only read and closed.
        const MenuSeen seen = OpenMenu(monitor, QString());
        EXPECT_EQ(expectedMenu, seen.entries);
        // Separators lie only between entries: four entries give three separators.
        EXPECT_EQ(expectedMenu.size() - 1, seen.separators);
    }
}

TEST(MonitorWidget, SwitchingListsMovesTitleHeadAndExportButton)
{
    // Type 2 has a Task list, so the switch can be tried.
    PlatformTypeScope scope(2);
    CMonitorWidget monitor;
    monitor.setGeometry(200, 10, 583, 576);
    monitor.show();
    QApplication::processEvents();
    auto* lists = monitor.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetList"));
    auto* heads = monitor.findChild<QStackedWidget*>(QStringLiteral("m_pStackedWidgetHead"));
    CAbstractList* tasks = monitor.GetList(CAbstractList::Task);
    CAbstractList* robots = monitor.GetList(CAbstractList::Device);
    ASSERT_NE(tasks, nullptr);

    // Through the menu, as the operator switches.
    OpenMenu(monitor, QStringLiteral("Task"));
    EXPECT_EQ(tasks->GetListWidget(), lists->currentWidget());
    EXPECT_EQ(tasks->GetHeadWidget(), heads->currentWidget());
    EXPECT_EQ(QStringLiteral("Task List"), Title(monitor));
    // The export button belongs to the robot list only and hides for tasks.
    EXPECT_FALSE(ExportButton(monitor)->isVisible());
    EXPECT_TRUE(tasks->GetListWidget()->isVisible());
    EXPECT_FALSE(robots->GetListWidget()->isVisible());

    // The entry of the list already shown changes nothing; a type without list neither.
    OpenMenu(monitor, QStringLiteral("Task"));
    EXPECT_EQ(tasks->GetListWidget(), lists->currentWidget());
    // 7: no kind, yet a value the type holds (9 would lie outside it, undefined behaviour).
    for (CAbstractList::enumMonitorType missing : {CAbstractList::Workbench, static_cast<CAbstractList::enumMonitorType>(7)}) {
        // Types the platform does have are skipped; only absent ones are tried.
        if (monitor.GetList(missing))
            continue;
        // Selecting a type without a list must leave list, head, title and button as they were.
        monitor.OnSelectedType(missing);
        EXPECT_EQ(tasks->GetListWidget(), lists->currentWidget());
        EXPECT_EQ(tasks->GetHeadWidget(), heads->currentWidget());
        EXPECT_EQ(QStringLiteral("Task List"), Title(monitor));
        EXPECT_FALSE(ExportButton(monitor)->isVisible());
    }

    // Switching back to Device restores its title and shows the export button again.
    OpenMenu(monitor, QStringLiteral("Device"));
    EXPECT_EQ(robots->GetListWidget(), lists->currentWidget());
    EXPECT_EQ(QStringLiteral("Device List"), Title(monitor));
    EXPECT_TRUE(ExportButton(monitor)->isVisible());
}

TEST(MonitorWidget, TasksAreNoListOnPlatformTypeThree)
{
    PlatformTypeScope scope(3);
    CMonitorWidget monitor;
    monitor.show();
    QApplication::processEvents();
    EXPECT_EQ(nullptr, monitor.GetList(CAbstractList::Task));
    // No task list widget is built at all on type 3, not merely hidden.
    EXPECT_EQ(nullptr, monitor.findChild<Qarvel::CTaskListWidget*>());
    // Asking for tasks where none exist keeps the robot list with its title and export button.
    monitor.OnSelectedType(CAbstractList::Task);
    EXPECT_EQ(QStringLiteral("Device List"), Title(monitor));
    EXPECT_TRUE(ExportButton(monitor)->isVisible());
}
