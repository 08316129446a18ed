/*
 * Checks CPushButton's rule for fitting an icon beside its text, its text handling and its pointer
 * signals, and CDelayButton. CDelayButton emits SignalDelayRelease once, a response time after the
 * last of several quick releases, and holds it back while a checkable button stays checked. The
 * timing tests use real waits, so their bounds leave slack for coarse timers.
 */
#include "toolkit/Button/DelayButton.h"
#include "toolkit/Button/PushButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

using namespace QarvelGUIToolKit;

TEST(PushButton, IconFitRule)
{
    // The icon fits only when contents is at least pixmap + text + 5: 16 + 50 + 5 = 71 fits and 70
    // does not, and 0 + 0 fits from 5.
    const struct { int pixmap; int text; int contents; bool fits; } rows[] = {
        {16, 50, 70, false}, {16, 50, 71, true}, {0, 0, 4, false}, {0, 0, 5, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CPushButton::IconFitsBesideText(row.pixmap, row.text, row.contents), row.fits)
            << row.pixmap << "+" << row.text << " in " << row.contents;
}

TEST(PushButton, AmpersandIsDrawnButTextPropertyStays)
{
    CPushButton button(QStringLiteral("Save & Exit"));
    button.resize(160, 30);
    QImage image(button.size(), QImage::Format_ARGB32);
    // Rendering runs the paint path with the ampersand, and text() still holds the ampersand
    // unchanged.
    button.render(&image);
    EXPECT_EQ(button.text(), QStringLiteral("Save & Exit"));
}

TEST(PushButton, NoToolTipAndPointerSignals)
{
    CPushButton button(QStringLiteral("Go"));
    button.setToolTip(QStringLiteral("tip"));
    button.show();
    QSignalSpy entered(&button, &CPushButton::SignalMouseEnter);
    QSignalSpy left(&button, &CPushButton::SignalMouseLeave);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&button, &enter);
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), button.mapToGlobal(QPoint(2, 2)));
    // A tooltip is set and the help event is taken, yet none is shown.
    EXPECT_TRUE(QApplication::sendEvent(&button, &help));
    EXPECT_FALSE(QToolTip::isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&button, &leave);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);
}

TEST(DelayButton, ManyQuickReleasesGiveOneSignalAfterTheLast)
{
    CDelayButton button(QStringLiteral("Stop"));
    button.SetResponseTime(500);
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QSignalSpy released(&button, &CDelayButton::SignalDelayRelease);
    QElapsedTimer timer;
    timer.start();
    qint64 lastClick = 0;
    // Three clicks 150 ms apart, with lastClick recorded after each; all three come as plain
    // clicked signals.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(150);
        QTest::mouseClick(&button, Qt::LeftButton);
        lastClick = timer.elapsed();
    }
    EXPECT_EQ(clicked.count(), 3);
    ASSERT_TRUE(released.wait(5000));
    // Timed from the last release (from the first it would be about 200 ms); coarse timers
    // may fire 5% early.
    EXPECT_GE(timer.elapsed() - lastClick, 420);
    // Waiting past one more response time shows that no second delayed signal follows.
    QTest::qWait(600);
    EXPECT_EQ(released.count(), 1);
}

TEST(DelayButton, CheckedButtonWaitsUntilUnchecked)
{
    CDelayButton button(QStringLiteral("Hold"));
    button.setCheckable(true);
    button.SetResponseTime(100);
    QSignalSpy released(&button, &CDelayButton::SignalDelayRelease);
    QTest::mouseClick(&button, Qt::LeftButton);
    ASSERT_TRUE(button.isChecked());
    // 350 ms is more than three response times, yet nothing is emitted while the button is
    // checked. Unchecking it starts the delay.
    QTest::qWait(350);
    EXPECT_EQ(released.count(), 0);
    button.setChecked(false);
    EXPECT_TRUE(released.wait(2000));
    EXPECT_EQ(released.count(), 1);
}
