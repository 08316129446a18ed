// The details dialog manager with stand-in dialogs plugged in: one instance per kind,
// refilled on each show, placed inside the screen's right and bottom edges, and the robot,
// charging pile and workbench dialogs excluding one another.
#include "Monitor/ChargingPileList/ChargingPileDetailsWidget.h"
#include "Monitor/DeviceList/DeviceDetailsWidget.h"
#include "Monitor/DeviceList/DeviceExcludeWidget.h"
#include "Monitor/MonitorCommon/DetailsDialogMgr.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <vector>

using Qarvel::CDetailsDialogMgr;

namespace {

struct Filled
{
    std::vector<QString> values;
    int made = 0;
};

// Plugs plain dialogs of fixed sizes into the manager and records what they were given.
class DetailsDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mgr = CDetailsDialogMgr::Instance();
        mgr->SetPosition(QPoint());
        // Dialogs other tests left with the manager would be reused in place of these.
        DeleteDialogs();
        auto maker = [](Filled& filled, QSize size) {
            return [&filled, size](QWidget* parent) {
                ++filled.made;
                auto* dialog = new QDialog(parent);
                dialog->resize(size);
                return dialog;
            };
        };
        mgr->SetDeviceDetailsDialog(maker(robot, {300, 200}), [this](QWidget*, int id) {
            robot.values.push_back(QString::number(id));
        });
        mgr->SetChargingPileDetailsDialog(maker(pile, {250, 150}), [this](QWidget*, QString code) {
            pile.values.push_back(code);
        });
        mgr->SetWorkbenchDetailsDialog(maker(bench, {200, 120}), [this](QWidget*, int type, int x, int y) {
            bench.values.push_back(QStringLiteral("%1:%2,%3").arg(type).arg(x).arg(y));
        });
        mgr->SetTaskResendDialog(maker(resend, {220, 180}), [this](QWidget*, QString id) {
            resend.values.push_back(id);
        });
    }
    void TearDown() override
    {
        // The stand-ins and their fillers refer to this test: take them away, and give the
        // charging pile back the dialog the manager plugs in itself.
        DeleteDialogs();
        mgr->SetDeviceDetailsDialog(nullptr, nullptr);
        mgr->SetWorkbenchDetailsDialog(nullptr, nullptr);
        mgr->SetTaskResendDialog(nullptr, nullptr);
        Qarvel::CChargingPileDetailsWidget::Register(mgr);
        mgr->SetPosition(QPoint());
    }

    void DeleteDialogs()
    {
        for (QWidget* dialog : {mgr->GetDeviceDetails(), mgr->GetChargingPileDetails(), mgr->GetWorkbenchDetails(),
                                mgr->GetTaskResend()})
            delete dialog;
    }

    static QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

    CDetailsDialogMgr* mgr = nullptr;
    Filled robot, pile, bench, resend;
};

TEST_F(DetailsDialogs, OneDialogPerKindRefilledOnEachShow)
{
    mgr->ShowDeviceDetails(5);
    QWidget* first = mgr->GetDeviceDetails();
    ASSERT_NE(nullptr, first);
    mgr->ShowDeviceDetails(9);
    EXPECT_EQ(first, mgr->GetDeviceDetails());
    EXPECT_EQ(1, robot.made);
    EXPECT_EQ((std::vector<QString>{"5", "9"}), robot.values);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first, mgr->GetCurrentDialog());

    mgr->ShowWorkbenchDetails(4, 12, 7);
    EXPECT_EQ((std::vector<QString>{"4:12,7"}), bench.values);
}

TEST_F(DetailsDialogs, RobotPileAndWorkbenchExcludeOneAnother)
{
    mgr->ShowDeviceDetails(3);
    mgr->ShowTaskResend(QStringLiteral("ST1"));
    EXPECT_TRUE(mgr->GetDeviceDetails()->isVisible());   // the re-send dialog hides nothing
    EXPECT_TRUE(mgr->GetTaskResend()->isVisible());
    EXPECT_EQ(mgr->GetTaskResend(), mgr->GetCurrentDialog());

    mgr->ShowChargingPileDetails(QStringLiteral("CP-1"));
    EXPECT_FALSE(mgr->GetDeviceDetails()->isVisible());
    EXPECT_TRUE(mgr->GetChargingPileDetails()->isVisible());
    EXPECT_TRUE(mgr->GetTaskResend()->isVisible());

    mgr->ShowWorkbenchDetails(3, 1, 1);
    EXPECT_FALSE(mgr->GetChargingPileDetails()->isVisible());
    EXPECT_TRUE(mgr->GetWorkbenchDetails()->isVisible());

    mgr->ShowDeviceDetails(3);
    EXPECT_FALSE(mgr->GetWorkbenchDetails()->isVisible());
    EXPECT_TRUE(mgr->GetDeviceDetails()->isVisible());

    mgr->HideCurrent();
    EXPECT_FALSE(mgr->GetDeviceDetails()->isVisible());
    EXPECT_TRUE(mgr->GetTaskResend()->isVisible());
}

TEST_F(DetailsDialogs, PlacementStaysInsideTheRightAndBottomEdges)
{
    const QRect screen = Screen();
    mgr->ShowDeviceDetails(1);
    QWidget* dialog = mgr->GetDeviceDetails();
    const QSize size = dialog->size();

    // Crossing the right edge: the right side ends 10 px inside it, and that stays stored.
    mgr->SetPosition(QPoint(screen.right() - 50, screen.top() + 40));
    mgr->ShowDeviceDetails(1);
    const int correctedX = screen.right() - size.width() - 10;
    EXPECT_EQ(QPoint(correctedX, screen.top() + 40), dialog->pos());
    EXPECT_EQ(QPoint(correctedX, screen.top() + 40), mgr->GetPosition());

    // Crossing the bottom edge as well.
    mgr->SetPosition(QPoint(screen.left() + 20, screen.bottom() - 5));
    mgr->ShowDeviceDetails(1);
    EXPECT_EQ(QPoint(screen.left() + 20, screen.bottom() - size.height() - 10), dialog->pos());

    // Left of and above the screen: used unchanged.
    mgr->SetPosition(QPoint(screen.left() - 40, screen.top() - 30));
    mgr->ShowDeviceDetails(1);
    EXPECT_EQ(QPoint(screen.left() - 40, screen.top() - 30), dialog->pos());

    // The null point leaves the dialog where it is and stays null.
    dialog->move(screen.left() + 33, screen.top() + 44);
    mgr->SetPosition(QPoint());
    mgr->ShowDeviceDetails(2);
    EXPECT_EQ(QPoint(screen.left() + 33, screen.top() + 44), dialog->pos());
    EXPECT_TRUE(mgr->GetPosition().isNull());

    // A point exactly at the edge fits: x + width == right is not past it.
    mgr->SetPosition(QPoint(screen.right() - size.width(), screen.top() + 1));
    mgr->ShowDeviceDetails(2);
    EXPECT_EQ(screen.right() - size.width(), dialog->pos().x());
}

TEST_F(DetailsDialogs, ExcludeDialogIsOneObjectSetForEachUse)
{
    Qarvel::CDeviceExcludeWidget* first = mgr->GetDeviceExcludeWidget(0, 5);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(5, first->GetRobotId());
    EXPECT_EQ(0, first->GetMode());
    Qarvel::CDeviceExcludeWidget* second = mgr->GetDeviceExcludeWidget(2, 7);
    EXPECT_EQ(first, second);
    EXPECT_EQ(7, second->GetRobotId());
    EXPECT_EQ(2, second->GetMode());
    EXPECT_NE(static_cast<QWidget*>(second), mgr->GetCurrentDialog());
    EXPECT_NE(nullptr, mgr->GetControlMsg());
}

} // namespace
