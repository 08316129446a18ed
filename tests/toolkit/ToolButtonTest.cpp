/*
 * Tests the toolkit's three tool buttons. For CToolButton it checks the click guard, which drops a
 * click arriving within a set interval of an accepted one, and its visible property. None of the
 * three shows tooltips. CDelayMouseEnterToolButton reports an arrival only after the pointer has
 * rested, and checks the real cursor position at that time. CIconStatusButton swaps its icon on
 * hover and press. Icons are compared by cache key, so a check passes only when the button holds
 * the very icon that was set.
 */
#include "toolkit/Button/ToolButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace QarvelGUIToolKit;

namespace {

// A solid 8 x 8 icon; each test uses a different colour for each role.
QIcon Swatch(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

bool Shows(const QAbstractButton& button, const QIcon& icon)
{
    // Copies of one QIcon share a cache key, while separately built icons differ, even with the
    // same picture.
    return button.icon().cacheKey() == icon.cacheKey();
}

} // namespace

TEST(ToolButton, ClickGuardDropsClicksWithinTheInterval)
{
    // Times in ms after the first click; the guard holds for `interval` ms after an accepted
    // click. A quick click lies far inside its interval, so that a loaded machine's late
    // clicks still fall in it; clicks after the interval only come later on a loaded machine.
    const struct
    {
        const char* name;
        bool guard;
        int interval;
        QList<int> clicksAt;
        // How many clicks are expected to reach clicked and pressed.
        int delivered;
    } rows[] = {
        {"guard on, quick second click", true, 60000, {0, 300}, 1},
        {"guard on, after the interval", true, 1000, {0, 1400}, 2},
        {"guard off", false, 60000, {0, 50, 100}, 3},
    };
    for (const auto& row : rows) {
        CToolButton button;
        button.resize(40, 30);
        button.SetClickInterval(row.interval);
        button.SetClickIntervalEnable(row.guard);
        QSignalSpy clicked(&button, &QToolButton::clicked);
        QSignalSpy pressed(&button, &QToolButton::pressed);
        QElapsedTimer clock;
        clock.start();
        for (int at : row.clicksAt) {
            // The wait is measured from the clock, so time spent handling earlier clicks is taken
            // off; a click that is already late is sent at once.
            const qint64 wait = at - clock.elapsed();
            if (wait > 0)
                QTest::qWait(static_cast<int>(wait));
            QTest::mouseClick(&button, Qt::LeftButton);
        }
        EXPECT_EQ(clicked.count(), row.delivered) << row.name;
        // A dropped click is dropped whole, press included.
        EXPECT_EQ(pressed.count(), row.delivered) << row.name;
        // No dropped press may leave the button held down.
        EXPECT_FALSE(button.isDown()) << row.name;
    }
}

TEST(ToolButton, NoToolTipsOnAnyKind)
{
    CToolButton plain;
    CDelayMouseEnterToolButton delayed;
    CIconStatusButton status;
    // Each is cast to QWidget* so that the initializer list has a single element type.
    for (QWidget* button : {static_cast<QWidget*>(&plain), static_cast<QWidget*>(&delayed), static_cast<QWidget*>(&status)}) {
        button->setToolTip(QStringLiteral("tip"));
        button->show();
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
        // sendEvent returns true: the help event counts as handled, yet no tooltip appears.
        EXPECT_TRUE(QApplication::sendEvent(button, &help));
        EXPECT_FALSE(QToolTip::isVisible());
    }
}

TEST(ToolButton, VisibleProperty)
{
    QWidget host;
    auto* button = new CToolButton(&host);
    host.show();
    EXPECT_TRUE(button->property("visible").toBool());
    // Going through the property system, setting "visible" to false hides the button.
    button->setProperty("visible", false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(button->property("visible").toBool());
    button->setIconSize(QSize(20, 18));
    EXPECT_EQ(button->iconSize(), QSize(20, 18));
}

TEST(DelayMouseEnterToolButton, ArrivalOnlyAfterResting)
{
    CDelayMouseEnterToolButton button;
    button.resize(40, 30);
    button.move(100, 100);
    button.show();
    // Waits until the window is on screen, so cursor positions map onto a shown button.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QSignalSpy entered(&button, &CDelayMouseEnterToolButton::SignalMouseEnter);
    QSignalSpy left(&button, &CDelayMouseEnterToolButton::SignalMouseLeave);

    // Passing over, gone before the delay could end (no event is handled in between): only
    // the departure. The pointer's own arrival is handled first.
    QCursor::setPos(button.mapToGlobal(QPoint(20, 15)));
    QCoreApplication::processEvents();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    // The leave came before the delay could end, so only the leave is reported.
    QTest::qWait(500);
    EXPECT_EQ(entered.count(), 0);
    EXPECT_EQ(left.count(), 1);

    // Resting: one arrival about 500 ms after entering.
    QElapsedTimer clock;
    clock.start();
    QApplication::sendEvent(&button, &enter);
    // The 30 s limit only allows for a loaded machine; the lower bound of 450 ms checks the delay
    // itself.
    ASSERT_TRUE(entered.wait(30000));
    EXPECT_GE(clock.elapsed(), 450);
    // Another 200 ms shows the arrival is not reported twice.
    QTest::qWait(200);
    EXPECT_EQ(entered.count(), 1);

    // Entered, but the pointer has gone elsewhere by the time the delay ends.
    QApplication::sendEvent(&button, &leave);
    QApplication::sendEvent(&button, &enter);
    // (200, 200) lies outside the 40 x 30 button, so when the delay ends the pointer is not in and
    // nothing is reported.
    QCursor::setPos(button.mapToGlobal(QPoint(200, 200)));
    QTest::qWait(700);
    EXPECT_EQ(entered.count(), 1);
}

TEST(DelayMouseEnterToolButton, MouseInIncludesTheEdges)
{
    CDelayMouseEnterToolButton button;
    button.resize(40, 30);
    button.move(100, 100);
    button.show();
    const QPoint origin = button.mapToGlobal(QPoint(0, 0));
    // For a 40 x 30 button the inside columns are 0 to 39 and rows 0 to 29; (40, 15), (-1, 0) and
    // (10, 30) are each one pixel past an edge.
    const struct { QPoint at; bool in; } rows[] = {
        {{0, 0}, true}, {{39, 29}, true}, {{20, 15}, true}, {{40, 15}, false}, {{-1, 0}, false}, {{10, 30}, false},
    };
    for (const auto& row : rows) {
        QCursor::setPos(origin + row.at);
        EXPECT_EQ(button.IsMouseIn(), row.in) << row.at.x() << "," << row.at.y();
    }
}

TEST(IconStatusButton, IconFollowsThePointer)
{
    CIconStatusButton button;
    button.setAttribute(Qt::WA_Hover);
    button.resize(40, 30);
    const QIcon normal = Swatch(Qt::gray);
    const QIcon hover = Swatch(Qt::blue);
    const QIcon selected = Swatch(Qt::green);
    const QIcon disabled = Swatch(Qt::darkGray);
    button.SetDisabledIcon(disabled);
    // With only the disabled picture set, the button shows it; setting the normal picture later
    // replaces it.
    EXPECT_TRUE(Shows(button, disabled));
    button.SetSelectedIcon(selected);
    button.SetHoverIcon(hover);
    button.SetNormalIcon(normal);
    EXPECT_TRUE(Shows(button, normal));
    button.show();

    // Sent directly, which WA_Hover above makes the button react to.
    QHoverEvent hoverEnter(QEvent::HoverEnter, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(&button, &hoverEnter);
    EXPECT_TRUE(Shows(button, hover));
    QTest::mousePress(&button, Qt::LeftButton);
    // The press shows the selected picture; the release goes back to normal, not to hover.
    EXPECT_TRUE(Shows(button, selected));
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(Shows(button, normal));
    QApplication::sendEvent(&button, &hoverEnter);
    QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(5, 5));
    QApplication::sendEvent(&button, &hoverLeave);
    // A hover enter followed by a leave ends on the normal picture.
    EXPECT_TRUE(Shows(button, normal));
    // Disabling does not switch to the disabled picture; the checked pictures stay null.
    button.setEnabled(false);
    EXPECT_TRUE(Shows(button, normal));
    EXPECT_TRUE(button.CheckedNormalIcon().isNull());
    EXPECT_TRUE(button.CheckedHoverIcon().isNull());
    EXPECT_TRUE(button.CheckedDisabledIcon().isNull());
    // The hover picture can also be read through the property system as m_hoverIcon.
    EXPECT_EQ(button.property("m_hoverIcon").value<QIcon>().cacheKey(), hover.cacheKey());
}
