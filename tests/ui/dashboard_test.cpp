// The dashboard page and its blocks (offscreen): bars, the ring's geometry and pointer
// tracking, the page's sections by platform type, robot, task, work-state, storage and
// battery figures, and the hover coupling between the ring and its legend.
#include "ControlCenter/Dashboard/DashboardBlocks.h"
#include "ControlCenter/Dashboard/DashboardWidget.h"

#include "DisplayBoardControl.h"
#include "ElementControl.h"
#include "TaskControl/TaskControl.h"

#include <QApplication>
#include <QConicalGradient>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using Qarvel::CDashboardBarGraph;
using Qarvel::CDashboardNumWidget;
using Qarvel::CDashboardRingGraph;
using Qarvel::CDashboardSources;
using Qarvel::CDashboardWidget;

namespace {

// Plain values that the fake sources read on every call, so a test can change them between page
// updates and see the new figures.
struct Figures
{
    int online = 0, exclude = 0, offline = 0, abnormal = 0, maintain = 0;
    int tasks[4] = {0, 0, 0, 0};
    int platform = 1;
};

// The returned lambdas capture f by reference, so f must outlive every page built from these
// sources.
CDashboardSources SourcesOf(Figures& f)
{
    CDashboardSources s;
    // The out-parameters are filled in the order online, exclude, offline, abnormal, maintain.
    s.robotStatusCount = [&f](int& on, int& ex, int& off, int& ab, int& ma) {
        on = f.online;
        ex = f.exclude;
        off = f.offline;
        ab = f.abnormal;
        ma = f.maintain;
    };
    // tasks[0] to tasks[3] go to the four out-pointers in order.
    s.taskCount = [&f](int* a, int* b, int* c, int* d) {
        *a = f.tasks[0];
        *b = f.tasks[1];
        *c = f.tasks[2];
        *d = f.tasks[3];
    };
    s.platformType = [&f] { return f.platform; };
    return s;
}

template <typename T>
T* Find(QWidget* parent, const char* name)
{
    // This returns nullptr when no descendant has that object name.
    return parent->findChild<T*>(QString::fromLatin1(name));
}

void MoveTo(QWidget* w, QPoint p)
{
    // This is a button-less move at the widget-local point with its matching global position.
    // sendEvent delivers it synchronously, so hover state is already updated when MoveTo returns.
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

TEST(DashboardBlocks, BarNumberTextsAndSlider)
{
    CDashboardBarGraph bar;
    // Each row gives a text, a maximum and the slider value expected. The text is shown verbatim.
    // Empty or non-numeric text gives 0, "150" under a maximum of 99 stops at 99, and "7" under 5
    // stops at 5.
    const struct { const char* text; int max; int value; } rows[] = {
        {"42", 99, 42}, {"", 99, 0}, {"abc", 99, 0}, {"150", 99, 99}, {"7", 5, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        bar.OnSetMaxNum(QString::number(row.max));
        bar.OnSetNum(QString::fromLatin1(row.text));
        EXPECT_EQ(bar.GetNumText(), QString::fromLatin1(row.text));
        EXPECT_EQ(bar.Slider()->value(), row.value);
    }
    // A non-numeric maximum leaves the slider with a maximum of 0.
    bar.OnSetMaxNum(QStringLiteral("x"));
    EXPECT_EQ(bar.Slider()->maximum(), 0);
}

TEST(DashboardBlocks, BarHoverOnlyWhenEnabled)
{
    CDashboardBarGraph bar;
    // Enter and leave each emit the same signal once hover is enabled, which is why the count
    // reaches 2 after both.
    QSignalSpy hover(&bar, &CDashboardBarGraph::SignalHoverEvent);
    const QFont before = bar.NumFont();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(hover.count(), 0);
    EXPECT_EQ(bar.NumFont(), before);
    bar.SetHoverEnabled(true);
    QApplication::sendEvent(&bar, &enter);
    EXPECT_EQ(hover.count(), 1);
    // Entering raises the number's font weight to 75, and leaving returns it to 50.
    EXPECT_EQ(bar.NumFont().weight(), 75);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(hover.count(), 2);
    EXPECT_EQ(bar.NumFont().weight(), 50);
}

TEST(DashboardBlocks, RingGeometryAndPointer)
{
    CDashboardRingGraph ring;
    // In a 118 by 118 box the centre is at 59, and the radius comes out 6 less, at 53.
    ring.resize(118, 118);
    EXPECT_EQ(ring.Radius(), 53);
    ring.OnSetHoverNum(1);
    // The hovered sector is drawn in the full 118 box around the centre, while the others use the
    // 106 box of the radius.
    EXPECT_EQ(ring.SectorRect(1), QRect(-59, -59, 118, 118));
    EXPECT_EQ(ring.SectorRect(0), QRect(-53, -53, 106, 106));

    QSignalSpy hovered(&ring, &CDashboardRingGraph::SignalHover);
    // Angles run counterclockwise from three o'clock, with widget y growing downward. For example,
    // (100, 60) is 41 right of and 1 below the centre, which gives 360 minus about 1.4 degrees, or
    // 358.6. (115, 59) is 56 from the centre, beyond the radius of 53.
    const struct { QPoint at; double angle; int sector; } rows[] = {
        {QPoint(59, 20), 90.0, 0},    // above the centre: end of the first quarter, the earlier sector
        {QPoint(20, 59), 180.0, 1},   // left
        {QPoint(59, 100), 270.0, 2},  // below
        {QPoint(100, 60), 358.6, 3},  // just below three o'clock
        {QPoint(115, 59), 0.0, -1},   // beyond the radius
    };
    for (const auto& row : rows) {
        MoveTo(&ring, row.at);
        EXPECT_NEAR(ring.MouseAngle(), row.angle, 0.1);
        EXPECT_EQ(ring.HoverIndex(), row.sector) << row.at.x() << "," << row.at.y();
    }
    // The five moves produced four emissions.
    EXPECT_EQ(hovered.count(), 4);
    // Between the radius and the enlarged rim of the hovered sector counts as outside.
    MoveTo(&ring, QPoint(100, 60));
    // This point lies 56 px right of centre: beyond the radius of 53 but within the 59 px rim that
    // the sector hovered by the previous move is drawn with.
    MoveTo(&ring, QPoint(59 + 56, 59));
    EXPECT_EQ(ring.HoverIndex(), -1);

    // A sector of span 0 is hovered only at its exact start when no earlier one ends there.
    ring.ClearSectors();
    // Sectors are laid end to end from 0 degrees. Red covers 0 to 90, blue is empty at 90, and
    // green covers 90 to 360.
    ring.AddSector(90.0, QBrush(Qt::red));
    ring.AddSector(0.0, QBrush(Qt::blue));
    ring.AddSector(270.0, QBrush(Qt::green));
    // This point sits at exactly 90 degrees, where red ends, so index 0 is expected rather than
    // the empty blue sector.
    MoveTo(&ring, QPoint(59, 20));
    EXPECT_EQ(ring.HoverIndex(), 0);

    ring.ClearSectors();
    // With no sectors, even the centre point hovers nothing.
    MoveTo(&ring, QPoint(60, 60));
    EXPECT_EQ(ring.HoverIndex(), -1);
    // A box too small for a ring gives a radius of 0.
    ring.resize(10, 30);
    EXPECT_EQ(ring.Radius(), 0);
    QSignalSpy left(&ring, &CDashboardRingGraph::SignalHoverLeave);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&ring, &leave);
    EXPECT_EQ(left.count(), 1);
    // An index beyond the sector list is still stored as given.
    ring.OnSetHoverNum(7);
    EXPECT_EQ(ring.HoverIndex(), 7);
    ring.grab();   // paints with any hover index and no sectors
}

TEST(DashboardPage, SectionsByPlatformType)
{
    // Each row lists which sections a platform type shows, plus the label of the total. The any
    // flag gates the device area and the sections inside it; order visibility does not depend on
    // it. Type 6 hides the device area entirely.
    const struct { int type; bool bin, order, maintain, platformBars, waitIssued, any; const char* totalName; } rows[] = {
        {1, true, false, true, true, true, true, "Total Bin"},
        {2, false, false, true, true, false, true, ""},
        {3, true, true, false, false, false, true, "Hole Number"},
        {5, true, false, true, true, false, true, "Total Parking Number"},
        {7, true, false, true, true, true, true, ""},
        {6, true, false, true, true, false, false, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        Figures f;
        f.platform = row.type;
        CDashboardWidget page(nullptr, SourcesOf(f));
        page.resize(384, 900);
        // isVisible is true only once the window is shown, so each page is shown before its
        // sections are checked.
        page.show();
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetBin")->isVisible(), row.bin && row.any);
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetOrder")->isVisible(), row.order);
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetMaintainDev")->isVisible(), row.maintain && row.any);
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetTaskPlatform")->isVisible(), row.platformBars && row.any);
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetWaitIssuedTask")->isVisible(), row.waitIssued && row.any);
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetDevice")->isVisible(), row.any);
        EXPECT_EQ(Find<QLabel>(&page, "m_pLabelTotalBinName")->text(), QString::fromLatin1(row.totalName));
        // Only platform type 2 gives the energy block a style sheet.
        EXPECT_EQ(Find<QWidget>(&page, "m_pWidgetEnergy")->styleSheet().isEmpty(), row.type != 2);
    }
}

TEST(DashboardPage, RobotFiguresAndTheRing)
{
    Figures f;
    f.platform = 3;
    CDashboardWidget page(nullptr, SourcesOf(f));
    auto* ring = Find<CDashboardRingGraph>(&page, "m_pWidgetRingGraph");
    page.OnRobotInfo();   // a total of 0 keeps the four default quarters
    ASSERT_EQ(ring->Sectors().size(), 4u);
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetTotalDev")->Value(), QStringLiteral("0"));

    f.online = 3;
    f.offline = 1;
    // The total still includes these robots: 3 online plus 1 offline plus 9 maintained gives 13.
    f.maintain = 9;   // not counted on platform type 3
    page.OnRobotInfo();
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetTotalDev")->Value(), QStringLiteral("13"));
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetOnlineDev")->GetNumText(), QStringLiteral("3"));
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetMaintainDev")->GetNumText(), QString());
    ASSERT_EQ(ring->Sectors().size(), 5u);
    // The ring's spans leave the maintained robots out. With 3 online and 1 offline out of 4, the
    // spans come to 270, then 90, then 0 for the next figure.
    EXPECT_DOUBLE_EQ(ring->Sectors()[0].dSpan, 270.0);
    EXPECT_DOUBLE_EQ(ring->Sectors()[1].dSpan, 90.0);
    EXPECT_DOUBLE_EQ(ring->Sectors()[2].dSpan, 0.0);

    // Each non-zero count adds a start stop and a stop 0.01 short of its band's end. Here 3 of 4
    // gives a band from 0 to 0.74, and 1 of 4 gives a band from 0.75 to 0.99.
    const QBrush brush = CDashboardWidget::MakeRingBrush({3, 1, 0, 0, 0});
    const QGradientStops stops = brush.gradient()->stops();
    ASSERT_EQ(stops.size(), 4);
    EXPECT_DOUBLE_EQ(stops[0].first, 0.0);
    EXPECT_NEAR(stops[1].first, 0.74, 1e-9);
    EXPECT_NEAR(stops[2].first, 0.75, 1e-9);
    EXPECT_NEAR(stops[3].first, 0.99, 1e-9);
    EXPECT_EQ(stops[0].second, QColor(13, 167, 255));
    EXPECT_EQ(stops[3].second, QColor(255, 166, 0));
    // A single non-zero count gives one band of two stops in that count's colour.
    const QGradientStops single = CDashboardWidget::MakeRingBrush({0, 0, 5, 0, 0}).gradient()->stops();
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single[0].second, QColor(255, 90, 36));
    EXPECT_NEAR(single[1].first, 0.99, 1e-9);
}

TEST(DashboardPage, TaskWorkStateStorageAndBattery)
{
    Figures f;
    f.platform = 1;
    // The counts are 2 executing, 0 waiting to execute, 1 waiting to be issued and 1 waiting for
    // retransmission. Their sum of 4 becomes every task bar's maximum.
    f.tasks[0] = 2;
    f.tasks[2] = 1;
    f.tasks[3] = 1;
    CDashboardWidget page(nullptr, SourcesOf(f));
    page.OnTaskInfo();
    for (const char* name : {"m_pWidgetExecuteTask", "m_pWidgetWaitExecuteTask", "m_pWidgetWaitIssuedTask",
                             "m_pWidgetWaitRetransmissionTask"})
        EXPECT_EQ(Find<CDashboardBarGraph>(&page, name)->Slider()->maximum(), 4) << name;
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetExecuteTask")->Slider()->value(), 2);
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetWaitIssuedTask")->GetNumText(), QStringLiteral("1"));

    page.OnSetDevExecute(QStringLiteral("3"));
    page.OnSetDevWait(QStringLiteral("1"));
    page.OnSetDevCharge(QStringLiteral("x"));
    // The maximum is 3 plus 1, with the non-numeric charge text counting as 0, while that text is
    // still shown verbatim.
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetDevExecute")->Slider()->maximum(), 4);
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetDevExecute")->Slider()->value(), 3);
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetDevCharge")->GetNumText(), QStringLiteral("x"));

    auto* level = Find<QSlider>(&page, "m_pSliderBarGraph");
    page.OnSetTotalBin(QStringLiteral("500"));
    page.OnSetUsableBin(QStringLiteral("120"));
    EXPECT_EQ(level->maximum(), 500);
    // The level shows the used part, 500 minus 120, which is 380.
    EXPECT_EQ(level->value(), 380);
    page.OnSetUsableBin(QStringLiteral("600"));
    // If more is usable than the total, the level shows 0 rather than a negative value.
    EXPECT_EQ(level->value(), 0);
    page.OnSetTotalBin(QStringLiteral("-5"));
    EXPECT_EQ(level->maximum(), 0);

    page.OnSetEnergyValue(QStringLiteral("57"));
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetEnergy")->Value(), QStringLiteral("57%"));
    page.OnSetEnergyValue(QStringLiteral("n/a"));
    // The percent sign is appended to any text, numeric or not.
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetEnergy")->Value(), QStringLiteral("n/a%"));
    // For type 1, 4 maps to the 0 icon, 5 to the 5 icon, 6 to 19 to one icon and 20 to the next.
    // Type 2 uses the carry icons: 100 gets its own, and -3 falls to 0. Text that cannot be read
    // as a number falls to the 0 icon.
    const struct { int type; const char* text; const char* file; } icons[] = {
        {1, "4", "storage_0.png"}, {1, "5", "storage_5.png"}, {1, "6", "storage_6-19.png"},
        {1, "19", "storage_6-19.png"}, {1, "20", "storage_20-49.png"}, {5, "99", "storage_80-99.png"},
        {2, "100", "carry_100.png"}, {2, "-3", "carry_0.png"}, {3, "abc", "storage_0.png"},
    };
    for (const auto& row : icons)
        EXPECT_TRUE(CDashboardWidget::BatteryIconPath(row.type, QString::fromLatin1(row.text))
                        .endsWith(QStringLiteral("statistics_battery_") + QString::fromLatin1(row.file)))
            << row.text;
}

TEST(DashboardPage, OrdersOnPlatformTypeThree)
{
    Figures f;
    f.platform = 3;
    CDashboardWidget page(nullptr, SourcesOf(f));
    page.OnSetTotalOrder(QStringLiteral("40"));
    page.OnSetOrderTaskNum(QStringLiteral("10"));
    auto* orders = Find<QSlider>(&page, "m_pSliderOrderBarGraph");
    // The order slider's maximum is the total order count, and its value is the count of order
    // tasks.
    EXPECT_EQ(orders->maximum(), 40);
    EXPECT_EQ(orders->value(), 10);
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetTotalOrder")->Value(), QStringLiteral("40"));
    // With nothing reported for abnormal orders, that bar reads 0.
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetAbnormityOrder")->GetNumText(), QStringLiteral("0"));
}

TEST(DashboardPage, RingAndLegendHighlightEachOther)
{
    Figures f;
    f.online = 2;
    f.offline = 2;
    CDashboardWidget page(nullptr, SourcesOf(f));
    page.resize(384, 900);
    page.show();
    page.OnRobotInfo();
    auto* ring = Find<CDashboardRingGraph>(&page, "m_pWidgetRingGraph");
    auto* online = Find<CDashboardBarGraph>(&page, "m_pWidgetOnlineDev");
    auto* offline = Find<CDashboardBarGraph>(&page, "m_pWidgetOfflineDev");
    // Sector index 1 corresponds to the offline bar, so hovering it bolds that bar and enlarges
    // sector 1 on the ring.
    page.OnSetHoverNum(1);
    EXPECT_EQ(page.HoverBar(), offline);
    EXPECT_EQ(offline->NumFont().weight(), 75);
    EXPECT_EQ(ring->HoverIndex(), 1);   // the bar's enter enlarges its sector
    // Switching to another sector returns the previous bar to weight 50 and bolds the new one.
    page.OnSetHoverNum(0);
    EXPECT_EQ(offline->NumFont().weight(), 50);
    EXPECT_EQ(online->NumFont().weight(), 75);
    // An index with no matching bar clears both the hovered bar and the ring's hover index.
    page.OnSetHoverNum(9);
    EXPECT_EQ(page.HoverBar(), nullptr);
    EXPECT_EQ(ring->HoverIndex(), -1);
    page.OnSetHoverNum(0);
    page.OnSetHoverLeave();
    EXPECT_EQ(page.HoverBar(), nullptr);
    EXPECT_EQ(online->NumFont().weight(), 50);

    // The total floats centred over the ring.
    auto* total = Find<CDashboardNumWidget>(&page, "m_pWidgetTotalDev");
    page.OnSetToltalDevPosition();
    // The centres are compared after integer halving, so for example x values of 100 and 101 both
    // give 50.
    EXPECT_EQ(total->geometry().center().x() / 2, ring->geometry().center().x() / 2);
}

TEST(DashboardPage, ControllersFeedThePageWhileShown)
{
    Figures f;
    f.platform = 1;
    f.online = 4;
    // The three controllers serve here only as senders of the signals that the page connects to.
    CElementControl elements;
    CTaskControl tasks;
    CDisplayBoardControl board;
    CDashboardSources sources = SourcesOf(f);
    sources.elementControl = &elements;
    sources.taskControl = &tasks;
    sources.displayBoard = &board;
    CDashboardWidget page(nullptr, sources);
    auto* online = Find<CDashboardBarGraph>(&page, "m_pWidgetOnlineDev");
    // The robot signal reaches the page only while it is shown, so before show and after hide the
    // online bar keeps its previous text.
    emit elements.SignalRobotInfo();   // hidden: not connected
    EXPECT_EQ(online->GetNumText(), QString());
    page.show();
    emit elements.SignalRobotInfo();
    EXPECT_EQ(online->GetNumText(), QStringLiteral("4"));
    page.hide();
    f.online = 5;
    emit elements.SignalRobotInfo();
    EXPECT_EQ(online->GetNumText(), QStringLiteral("4"));

    f.tasks[0] = 6;
    emit tasks.SignalTaskInfo();   // connected shown or not
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetExecuteTask")->GetNumText(), QStringLiteral("6"));
    emit board.SignalSetEnergyInfo(QStringLiteral("81"));
    emit board.SignalSetTotalBinInfo(QStringLiteral("10"));
    emit board.SignalSetUsableBinInfo(QStringLiteral("4"));
    emit board.SignalSetDevWait(QStringLiteral("2"));
    EXPECT_EQ(Find<CDashboardNumWidget>(&page, "m_pWidgetEnergy")->Value(), QStringLiteral("81%"));
    // The level is the total of 10 minus the 4 usable, which gives 6.
    EXPECT_EQ(Find<QSlider>(&page, "m_pSliderBarGraph")->value(), 6);
    EXPECT_EQ(Find<CDashboardBarGraph>(&page, "m_pWidgetDevWait")->GetNumText(), QStringLiteral("2"));
}
