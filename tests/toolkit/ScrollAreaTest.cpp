/*
 * Exercises CScrollArea's flick inertia, one-finger touch scrolling and event forwarding. It also
 * checks that CScrollArea, CTableWidget and CTextEdit carry the toolkit's own scroll bars and
 * headers. SlideProbe lets rows of displacement and duration be fed straight to InertiaSliding.
 * AreaFixture builds a freshly scrolled area for each case and sends synthetic touch events to its
 * viewport. Each assertion reads bar values and QSignalSpy arguments right after a single call, so
 * sliding and signalling are expected to finish inside that call.
 */
#include "toolkit/Input/HeaderView.h"
#include "toolkit/Input/TextEdit.h"
#include "toolkit/Scroll/ScrollArea.h"
#include "toolkit/Scroll/ScrollBar.h"
#include "toolkit/Scroll/TableWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTouchEvent>

using namespace QarvelGUIToolKit;

namespace {

// The using-declaration republishes InertiaSliding, so tests call it with chosen displacements and
// durations instead of timing real touches.
struct SlideProbe : CScrollArea
{
    using CScrollArea::InertiaSliding;
};

// A 200 x 200 area over 2000 x 10000 content, scrolled to the middle.
struct AreaFixture
{
    SlideProbe area;
    // Events are processed after showing so both bars take their ranges from the content before
    // any value is set, since QScrollBar clamps a value to its current range.
    AreaFixture()
    {
        auto* content = new QWidget;
        content->setFixedSize(2000, 10000);
        area.setWidget(content);
        area.resize(200, 200);
        area.show();
        QApplication::processEvents();
        area.verticalScrollBar()->setValue(5000);
        area.horizontalScrollBar()->setValue(1000);
    }
    QScrollBar* ver() { return area.verticalScrollBar(); }
    QScrollBar* hor() { return area.horizontalScrollBar(); }

    // Sends one touch event to the viewport with a point per entry of starts, all pressed, moved
    // or released according to type; positions must be at least as long as starts, and the result
    // is whether the event was handled.
    bool Touch(QEvent::Type type, QList<QPointF> starts, QList<QPointF> positions)
    {
        // Static, so a single registered touch device serves every call.
        static QTouchDevice* device = QTest::createTouchDevice();
        QList<QTouchEvent::TouchPoint> points;
        Qt::TouchPointStates states;
        const Qt::TouchPointState state = type == QEvent::TouchBegin ? Qt::TouchPointPressed
                                        : type == QEvent::TouchEnd   ? Qt::TouchPointReleased
                                                                     : Qt::TouchPointMoved;
        for (int i = 0; i < starts.size(); ++i) {
            QTouchEvent::TouchPoint point(i);
            point.setStartPos(starts.at(i));
            point.setPos(positions.at(i));
            point.setState(state);
            points << point;
            states |= state;
        }
        QTouchEvent event(type, device, Qt::NoModifier, states, points);
        return QApplication::sendEvent(area.viewport(), &event);
    }
};

} // namespace

// Speed is distance over time, slide time is speed over the deceleration, and slide distance is
// v·t + a·t²/2. For 1500 px in 1000 ms at -0.004: v = 1.5, t = 375, s = 562.5 - 281.25 = 281.25,
// kept as 281. Speeds of 1 px/ms or less do not slide.
TEST(ScrollArea, InertiaSlidesByTheFlickSpeed)
{
    const struct
    {
        const char* name;
        int dx, dy, time;
        double acceleration;
        int verDelta, horDelta;
        int signalled; // -1: no SignalDistance, else the distance
        // Speed arrives as ten times the px/ms figure, so 2 px/ms is reported as 20.
        int speed, slideTime;
    } rows[] = {
        // 2 px/ms upwards: t = 500 ms, s = 1000 - 500 = 500 px further down the content.
        {"flick up", 0, -1000, 500, -0.004, +500, 0, 500, 20, 500},
        {"flick down", 0, 1000, 500, -0.004, -500, 0, 500, 20, 500},
        {"double deceleration halves", 0, -1000, 500, -0.008, +250, 0, 250, 20, 250},
        {"1 px/ms does not slide", 0, -500, 500, -0.004, 0, 0, -1, 0, 0},
        {"slow drag", 0, 90, 300, -0.004, 0, 0, -1, 0, 0},
        // Horizontal slides give no signal; dx < 0 scrolls right.
        {"flick left", -1000, 0, 500, -0.004, 0, +500, -1, 0, 0},
        {"flick right", 1500, 0, 1000, -0.004, 0, -281, -1, 0, 0},
        // A touch of 0 ms counts as 1 ms: 3 px/ms gives t = 750, s = 1125.
        {"zero milliseconds", 0, -3, 0, -0.004, +1125, 0, 1125, 30, 750},
    };
    // A fresh fixture per row restarts the bars at 5000 and 1000, the bases of verDelta and
    // horDelta.
    for (const auto& row : rows) {
        AreaFixture fixture;
        fixture.area.SetAcceleration(row.acceleration);
        QSignalSpy distance(&fixture.area, &CScrollArea::SignalDistance);
        fixture.area.InertiaSliding(row.dx, row.dy, row.time);
        EXPECT_EQ(fixture.ver()->value(), 5000 + row.verDelta) << row.name;
        EXPECT_EQ(fixture.hor()->value(), 1000 + row.horDelta) << row.name;
        if (row.signalled < 0) {
            EXPECT_EQ(distance.count(), 0) << row.name;
        } else {
            ASSERT_EQ(distance.count(), 1) << row.name;
            EXPECT_EQ(distance.at(0).at(0).toInt(), row.signalled) << row.name;
            EXPECT_EQ(distance.at(0).at(1).toInt(), row.speed) << row.name;
            EXPECT_EQ(distance.at(0).at(2).toInt(), row.slideTime) << row.name;
        }
    }
}

// A million pixels in 0 ms (counted as 1 ms) would carry far past either end; the bar must stop at
// its maximum, then at zero going back.
TEST(ScrollArea, SlideStaysWithinTheBar)
{
    AreaFixture fixture;
    fixture.area.InertiaSliding(0, -1000000, 0);
    EXPECT_EQ(fixture.ver()->value(), fixture.ver()->maximum());
    fixture.area.InertiaSliding(0, 1000000, 0);
    EXPECT_EQ(fixture.ver()->value(), 0);
}

// The bars move opposite to the finger's offset from its start: an offset of (-30, +40) gives 5000
// - 40 = 4960 vertically and 1000 + 30 = 1030 horizontally.
TEST(ScrollArea, OneFingerDragFollowsTheFinger)
{
    AreaFixture fixture;
    QSignalSpy start(&fixture.area, &CScrollArea::SignalStart);
    fixture.Touch(QEvent::TouchBegin, {{100, 100}}, {{100, 100}});
    // TouchBegin emits SignalStart once, carrying the vertical value at the press.
    ASSERT_EQ(start.count(), 1);
    EXPECT_EQ(start.at(0).at(0).toInt(), 5000);

    EXPECT_TRUE(fixture.Touch(QEvent::TouchUpdate, {{100, 100}}, {{70, 140}}));
    EXPECT_EQ(fixture.ver()->value(), 4960);
    EXPECT_EQ(fixture.hor()->value(), 1030);

    // Two fingers: consumed, nothing scrolls.
    EXPECT_TRUE(fixture.Touch(QEvent::TouchUpdate, {{100, 100}, {150, 100}}, {{100, 0}, {150, 0}}));
    EXPECT_EQ(fixture.ver()->value(), 4960);

    // A slow finger (well below 1 px/ms) stops where it leaves.
    QThread::msleep(150);
    EXPECT_TRUE(fixture.Touch(QEvent::TouchEnd, {{100, 100}}, {{100, 40}}));
    // The end offset (0, -60) is applied to the values at the press, not to 4960: 5000 + 60 =
    // 5060, and the horizontal bar returns to 1000.
    EXPECT_EQ(fixture.ver()->value(), 5060);
    EXPECT_EQ(fixture.hor()->value(), 1000);
}

TEST(ScrollArea, QuickFlickSlidesOn)
{
    AreaFixture fixture;
    QSignalSpy distance(&fixture.area, &CScrollArea::SignalDistance);
    fixture.Touch(QEvent::TouchBegin, {{100, 190}}, {{100, 190}});
    // 180 px at once: far above 1 px/ms unless the machine stalls for 180 ms.
    fixture.Touch(QEvent::TouchEnd, {{100, 190}}, {{100, 10}});
    ASSERT_EQ(distance.count(), 1);
    EXPECT_GT(distance.at(0).at(0).toInt(), 0);
    // The 180 px lift moves the bar to 5180 at once; the slide then adds the signalled distance,
    // capped at the bar's maximum.
    EXPECT_EQ(fixture.ver()->value(), qMin(5180 + distance.at(0).at(0).toInt(), fixture.ver()->maximum()));
}

// SignalEvent must forward both a custom User event sent directly and the Show that show()
// produces.
TEST(ScrollArea, EveryEventOfTheAreaIsSignalled)
{
    CScrollArea area;
    QList<QEvent::Type> seen;
    QObject::connect(&area, &CScrollArea::SignalEvent, [&seen](const QEvent* e) { seen << e->type(); });
    QEvent event(QEvent::User);
    QApplication::sendEvent(&area, &event);
    area.resize(120, 80);
    area.show();
    EXPECT_TRUE(seen.contains(QEvent::User));
    EXPECT_TRUE(seen.contains(QEvent::Show));
}

TEST(ScrollArea, UsesTheToolkitLooks)
{
    CScrollArea area;
    EXPECT_NE(qobject_cast<CVerScrollBar*>(area.verticalScrollBar()), nullptr);
    EXPECT_NE(qobject_cast<CHorScrollBar*>(area.horizontalScrollBar()), nullptr);
    EXPECT_EQ(area.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(area.alignment(), Qt::AlignLeft | Qt::AlignTop);
    EXPECT_TRUE(area.viewport()->testAttribute(Qt::WA_AcceptTouchEvents));
    // The skin selects the bars as "QarvelGUIToolKit--CVerScrollBar" and "--CHorScrollBar".
    EXPECT_STREQ(area.verticalScrollBar()->metaObject()->className(), "QarvelGUIToolKit::CVerScrollBar");
    EXPECT_STREQ(area.horizontalScrollBar()->metaObject()->className(), "QarvelGUIToolKit::CHorScrollBar");
    EXPECT_EQ(area.verticalScrollBar()->width(), 16);
    EXPECT_EQ(area.verticalScrollBar()->orientation(), Qt::Vertical);
    EXPECT_EQ(area.horizontalScrollBar()->orientation(), Qt::Horizontal);
    CScrollBar plain;
    EXPECT_TRUE(plain.testAttribute(Qt::WA_TranslucentBackground));
}

// Both the empty and the sized constructor must install toolkit bars and CHeaderView headers in
// each orientation.
TEST(TableWidget, UsesToolkitBarsAndHeaders)
{
    CTableWidget empty;
    CTableWidget table(50, 20);
    for (CTableWidget* t : {&empty, &table}) {
        EXPECT_NE(qobject_cast<CVerScrollBar*>(t->verticalScrollBar()), nullptr);
        EXPECT_NE(qobject_cast<CHorScrollBar*>(t->horizontalScrollBar()), nullptr);
        auto* horizontal = qobject_cast<CHeaderView*>(t->horizontalHeader());
        auto* vertical = qobject_cast<CHeaderView*>(t->verticalHeader());
        ASSERT_NE(horizontal, nullptr);
        ASSERT_NE(vertical, nullptr);
        EXPECT_EQ(horizontal->orientation(), Qt::Horizontal);
        EXPECT_EQ(vertical->orientation(), Qt::Vertical);
    }
    EXPECT_EQ(table.rowCount(), 50);
    EXPECT_EQ(table.columnCount(), 20);
    EXPECT_EQ(table.horizontalHeader()->count(), 20);

    // Scrolling the overflowing table moves the toolkit's bar.
    table.resize(300, 200);
    table.show();
    QApplication::processEvents();
    EXPECT_GT(table.verticalScrollBar()->maximum(), 0);
    // scrollToItem needs an item; one in the last row must bring the vertical bar to its maximum
    // once 50 rows overflow 200 px.
    table.setItem(49, 0, new QTableWidgetItem(QStringLiteral("last")));
    table.scrollToItem(table.item(49, 0));
    EXPECT_EQ(table.verticalScrollBar()->value(), table.verticalScrollBar()->maximum());
}

TEST(TextEdit, OverflowShowsTheToolkitBars)
{
    // Two hundred paragraphs overflow a 100 px tall edit, so the toolkit's vertical bar must show
    // with a positive range; the empty edit only checks bar types.
    CTextEdit edit(QStringLiteral("<p>line</p>").repeated(200));
    CTextEdit empty;
    EXPECT_NE(qobject_cast<CVerScrollBar*>(empty.verticalScrollBar()), nullptr);
    EXPECT_NE(qobject_cast<CHorScrollBar*>(empty.horizontalScrollBar()), nullptr);
    auto* bar = qobject_cast<CVerScrollBar*>(edit.verticalScrollBar());
    ASSERT_NE(bar, nullptr);
    edit.resize(200, 100);
    edit.show();
    QApplication::processEvents();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
}
