#include "toolkit/Button/SwitchButton.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace QarvelGUIToolKit;

namespace {

const QColor kBg(250, 250, 250);
const QColor kSlider(0, 0, 255);

// A switch of the given style and size with plain colours, driven tick by tick: the test
// never spins the event loop while it steps, so the 5 ms timer only runs when the test
// calls the step itself.
struct SwitchFixture
{
    SwitchButton button;
    QTimer* timer = button.findChild<QTimer*>();

    SwitchFixture(SwitchButton::ButtonStyle style, int width, int height = 30)
    {
        button.setButtonStyle(style);
        button.setBgColor(kBg, kBg);
        button.setSliderColor(kSlider, kSlider);
        button.resize(width, height);
        // Shown, so that no resize is pending that a later render would deliver.
        button.show();
    }

    void Press()
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&button, &press);
    }

    void Tick() { QMetaObject::invokeMethod(&button, "updateValue", Qt::DirectConnection); }

    // Left edge of the drawn slider on the middle row, minus the style's inset.
    int SliderX(int inset)
    {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const int row = button.height() / 2;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, row);
            // More slider than track.
            if (c.blue() > 200 && c.red() < 125)
                return x - inset;
        }
        return -1000;
    }

    // Ticks until the timer stops; returns the number of ticks (the last one settles).
    int RunToRest(QList<int>* positions = nullptr, int inset = 0)
    {
        int ticks = 0;
        while (timer->isActive() && ticks < 10000) {
            Tick();
            ++ticks;
            if (positions)
                *positions << SliderX(inset);
        }
        return ticks;
    }
};

} // namespace

TEST(SwitchButton, StartsUncheckedInThePictureLook)
{
    SwitchButton button;
    EXPECT_FALSE(button.getChecked());
    EXPECT_EQ(button.getButtonStyle(), SwitchButton::Picture);
    EXPECT_EQ(button.getSliderColorOn(), QColor(100, 184, 255));
    EXPECT_EQ(button.getImageOn(), QStringLiteral(":/Qarvel/Public/Images/Qarvel/Public/switch_on.png"));
    EXPECT_EQ(button.getSpace(), 2);
    EXPECT_EQ(button.getRectRadius(), 5);
}

TEST(SwitchButton, SlideTravelsAStepPerTick)
{
    SwitchFixture f(SwitchButton::SlidingBlock, 100);
    QSignalSpy changed(&f.button, &SwitchButton::checkedChanged);
    f.Press();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    ASSERT_TRUE(f.timer->isActive());
    EXPECT_EQ(f.timer->interval(), 5);
    QList<int> positions;
    const int ticks = f.RunToRest(&positions, 2);
    // 25 steps of 2 px to 50, then one tick that settles and stops the timer.
    EXPECT_EQ(ticks, 26);
    ASSERT_GE(positions.size(), 3);
    EXPECT_EQ(positions.at(0), 2);
    EXPECT_EQ(positions.at(1), 4);
    EXPECT_EQ(positions.at(24), 50);
    EXPECT_EQ(positions.last(), 50);

    f.Press();
    EXPECT_FALSE(f.button.getChecked());
    positions.clear();
    EXPECT_EQ(f.RunToRest(&positions, 2), 26);
    EXPECT_EQ(positions.at(0), 48);
    EXPECT_EQ(positions.last(), 0);
}

TEST(SwitchButton, EveryLookSettlesOnItsEnd)
{
    const struct
    {
        const char* name;
        SwitchButton::ButtonStyle style;
        int width;
        int space;
        int inset; // slider's left edge relative to the position
        int end;
        int ticks; // to arrive, plus the settling tick
    } rows[] = {
        {"sliding block", SwitchButton::SlidingBlock, 100, 2, 2, 50, 26},
        // 101 px: target 51, step 2; the last step passes it by 1 px, the next tick settles.
        {"odd width", SwitchButton::SlidingBlock, 101, 2, 2, 51, 27},
        {"capsule", SwitchButton::CapsuleKnob, 100, 2, 2, 70, 36},
        {"overhang", SwitchButton::OverhangKnob, 100, 2, 0, 72, 37},
        // Narrower than 50 px: at least 1 px per tick, so it still arrives.
        {"narrow", SwitchButton::SlidingBlock, 40, 2, 2, 20, 21},
    };
    for (const auto& row : rows) {
        SwitchFixture f(row.style, row.width);
        f.button.setSpace(row.space);
        f.Press();
        EXPECT_EQ(f.RunToRest(), row.ticks) << row.name;
        EXPECT_FALSE(f.timer->isActive()) << row.name;
        // The circles' antialiased edge may land one pixel either side.
        EXPECT_NEAR(f.SliderX(row.inset), row.end, row.style == SwitchButton::SlidingBlock ? 0 : 1) << row.name;
    }
}

TEST(SwitchButton, PressWhileMovingTurnsBack)
{
    SwitchFixture f(SwitchButton::SlidingBlock, 100);
    f.Press();
    for (int i = 0; i < 10; ++i)
        f.Tick();
    EXPECT_EQ(f.SliderX(2), 20);
    f.Press();
    EXPECT_EQ(f.RunToRest(), 11);
    EXPECT_EQ(f.SliderX(2), 0);
}

TEST(SwitchButton, PictureLookSwapsAtOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage off(20, 10, QImage::Format_ARGB32);
    off.fill(Qt::red);
    QImage on(20, 10, QImage::Format_ARGB32);
    on.fill(Qt::green);
    const QString offPath = dir.filePath(QStringLiteral("off.png"));
    const QString onPath = dir.filePath(QStringLiteral("on.png"));
    ASSERT_TRUE(off.save(offPath));
    ASSERT_TRUE(on.save(onPath));

    SwitchFixture f(SwitchButton::Picture, 60);
    f.button.setImage(offPath, onPath);
    const auto centre = [&f] {
        QImage image(f.button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        f.button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixelColor(f.button.width() / 2, f.button.height() / 2);
    };
    EXPECT_EQ(centre(), QColor(Qt::red));
    f.Press();
    EXPECT_EQ(centre(), QColor(Qt::green));
    EXPECT_EQ(f.RunToRest(), 1);
    // Drawn at its own size, centred: the corners stay clear.
    QImage image(f.button.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    f.button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(20, 10), QColor(Qt::green));
}

TEST(SwitchButton, ProgramSettersAnnounceOnlyWhenAsked)
{
    SwitchFixture f(SwitchButton::SlidingBlock, 100);
    QSignalSpy changed(&f.button, &SwitchButton::checkedChanged);
    f.button.setChecked(true);
    f.button.setChecked(true);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(f.timer->isActive());
    // The slider keeps its old place until the next press or resize.
    EXPECT_EQ(f.SliderX(2), 0);
    f.button.setCheckedNoSignal(false);
    f.button.setCheckedNoSignal(true);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(f.button.getChecked());
}

TEST(SwitchButton, ResizeJumpsToTheEnd)
{
    SwitchFixture f(SwitchButton::SlidingBlock, 100);
    f.Press();
    f.RunToRest();
    f.button.resize(120, 30);
    EXPECT_EQ(f.SliderX(2), 60);
}

TEST(SwitchButton, TextsSitInTheirHalves)
{
    SwitchFixture f(SwitchButton::SlidingBlock, 200, 40);
    f.button.setSliderColor(kBg, kBg);
    f.button.setTextColor(QColor(255, 0, 0), QColor(0, 160, 0));
    f.button.setText(QStringLiteral("OFF"), QStringLiteral("ON"));
    const auto inkColumns = [&f](const QColor& ink) {
        QImage image(f.button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        f.button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - ink.red()) < 60 && qAbs(c.green() - ink.green()) < 60 && c.blue() < 100) {
                    if (first < 0)
                        first = x;
                    last = x;
                }
            }
        return qMakePair(first, last);
    };
    const auto off = inkColumns(QColor(255, 0, 0));
    ASSERT_GE(off.first, 0);
    EXPECT_GE(off.first, 100);
    // Centred in (100, 0, 98, 40): its middle is near 149.
    EXPECT_NEAR((off.first + off.second) / 2.0, 149, 3);
    f.Press();
    f.RunToRest();
    const auto on = inkColumns(QColor(0, 160, 0));
    ASSERT_GE(on.first, 0);
    // Centred in (0, 0, 104, 40).
    EXPECT_NEAR((on.first + on.second) / 2.0, 51.5, 3);
}
