/*
 * Tests how CWidgetSizeFactory moves frameless widgets between normal, maximized and full-screen
 * states. The tests show that ShowMaximized and ShowFullScreen save the normal geometry, in screen
 * coordinates, in a property on the widget. ShowNormal puts that geometry back and then clears the
 * property. The state is read from the widget, so separate factories agree about it. A Move in
 * normal state only records the target, and the next ShowNormal applies it.
 */
#include "toolkit/Window/WidgetSizeFactory.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace QarvelGUIToolKit;

namespace {

// The area a maximized widget is expected to fill: the primary screen minus what the desktop
// reserves.
QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The geometry the factory keeps on the widget; a null rect when nothing is saved.
QRect SavedGeometry(const QWidget& widget)
{
    return widget.property(CWidgetSizeFactory::GeometryProperty).toRect();
}

} // namespace

TEST(WidgetSizeFactory, FreshWidgetIsNormal)
{
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    CWidgetSizeFactory factory;
    EXPECT_FALSE(factory.IsMaximized(&widget));
    EXPECT_FALSE(factory.IsFullScreen(&widget));
    // A null widget is answered as not maximized rather than dereferenced.
    EXPECT_FALSE(factory.IsMaximized(nullptr));
    widget.resize(300, 200);
    // With nothing saved and an empty size, ShowNormal keeps the current size and does not show
    // the widget.
    factory.ShowNormal(&widget, QSize());
    EXPECT_EQ(widget.size(), QSize(300, 200));
    EXPECT_FALSE(widget.isVisible());
}

TEST(WidgetSizeFactory, MaximizeAndRestoreRoundTrip)
{
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    widget.setGeometry(40, 50, 300, 200);
    CWidgetSizeFactory factory;
    const QRect normal(widget.mapToGlobal(QPoint(0, 0)), widget.size());

    factory.ShowMaximized(&widget);
    EXPECT_TRUE(factory.IsMaximized(&widget));
    EXPECT_EQ(widget.size(), Available().size());
    EXPECT_TRUE(widget.isVisible());
    EXPECT_EQ(SavedGeometry(widget), normal);

    // A move while maximized leaves the saved normal geometry alone.
    factory.Move(&widget, QPoint(5, 6));
    EXPECT_EQ(widget.pos(), QPoint(5, 6));
    EXPECT_EQ(SavedGeometry(widget), normal);

    factory.ShowNormal(&widget, QSize());
    EXPECT_FALSE(factory.IsMaximized(&widget));
    EXPECT_EQ(widget.pos(), normal.topLeft());
    EXPECT_EQ(widget.size(), normal.size());
    // The restore uses up the saved geometry, so a second ShowNormal has nothing to apply and
    // keeps the 111 x 99 set by hand.
    EXPECT_TRUE(SavedGeometry(widget).isNull());

    widget.resize(111, 99);
    factory.ShowNormal(&widget, QSize());
    EXPECT_EQ(widget.size(), QSize(111, 99));
}

TEST(WidgetSizeFactory, RestoreWithAGivenSizeKeepsThePlace)
{
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    widget.setGeometry(40, 50, 300, 200);
    CWidgetSizeFactory factory;
    const QPoint place = widget.mapToGlobal(QPoint(0, 0));
    factory.ShowMaximized(&widget);
    // A given size replaces the saved 300 x 200 but the saved top-left stays.
    factory.ShowNormal(&widget, QSize(320, 240));
    EXPECT_EQ(widget.pos(), place);
    EXPECT_EQ(widget.size(), QSize(320, 240));
}

TEST(WidgetSizeFactory, FullScreenTakesTheWholeScreenAndStatesAgreeAcrossFactories)
{
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    widget.setGeometry(10, 10, 200, 100);
    CWidgetSizeFactory first;
    CWidgetSizeFactory second;
    first.ShowFullScreen(&widget);
    EXPECT_TRUE(second.IsFullScreen(&widget));
    EXPECT_FALSE(second.IsMaximized(&widget));
    // Full screen covers the whole screen geometry, reserved areas included, unlike maximize.
    EXPECT_EQ(widget.geometry(), QGuiApplication::primaryScreen()->geometry());
    second.ShowNormal(&widget, QSize());
    EXPECT_FALSE(first.IsFullScreen(&widget));
    EXPECT_EQ(widget.size(), QSize(200, 100));
}

TEST(WidgetSizeFactory, MoveInNormalStateIsAppliedByTheNextRestore)
{
    QWidget widget{nullptr, Qt::FramelessWindowHint};
    widget.resize(150, 120);
    CWidgetSizeFactory factory;
    factory.Move(&widget, QPoint(33, 44));
    // In normal state Move does not wait for a restore to record anything: it saves (33, 44) with
    // the current 150 x 120, and the restore later undoes the manual move to (0, 0).
    EXPECT_EQ(SavedGeometry(widget), QRect(33, 44, 150, 120));
    widget.move(0, 0);
    factory.ShowNormal(&widget, QSize());
    EXPECT_EQ(widget.pos(), QPoint(33, 44));
    EXPECT_TRUE(SavedGeometry(widget).isNull());
}
