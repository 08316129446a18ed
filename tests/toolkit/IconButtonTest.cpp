/*
 * Checks how CToolIconButton shows one of eight icons chosen by its checked, hover, pressed and
 * enabled state. It also checks CIconButton, which paints only a centred pixmap and fades its
 * opacity in and out. Icons are told apart by cacheKey, and hover, press and release are sent as
 * synthetic events so each state step can be checked in turn.
 */
#include "toolkit/Button/IconButtons.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QPropertyAnimation>
#include <QTest>

using namespace QarvelGUIToolKit;

namespace {

// An 8 by 8 pixmap of one colour. The colours only make distinct icons, since the comparisons use
// cacheKey and not pixels.
QIcon Swatch(const QColor& colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

struct EightIcons
{
    QIcon normal = Swatch(QColor(1, 0, 0));
    QIcon hover = Swatch(QColor(2, 0, 0));
    QIcon pressed = Swatch(QColor(3, 0, 0));
    QIcon disabled = Swatch(QColor(4, 0, 0));
    QIcon checkedNormal = Swatch(QColor(5, 0, 0));
    QIcon checkedHover = Swatch(QColor(6, 0, 0));
    QIcon checkedPressed = Swatch(QColor(7, 0, 0));
    QIcon checkedDisabled = Swatch(QColor(8, 0, 0));

    // Sets the eight icons in a fixed order. The last setter, checkedDisabled, is shown at once
    // until the next state event.
    void Give(CToolIconButton& button) const
    {
        button.SetNormalIcon(normal);
        button.SetHoverIcon(hover);
        button.SetPressedIcon(pressed);
        button.SetDisabledIcon(disabled);
        button.SetCheckedNormalIcon(checkedNormal);
        button.SetCheckedHoverIcon(checkedHover);
        button.SetCheckedPressedIcon(checkedPressed);
        button.SetCheckedDisabledIcon(checkedDisabled);
    }
};

// Copies of a QIcon share its cacheKey, so this holds only for the very icon handed to the setter.
bool Shows(const QAbstractButton& button, const QIcon& icon)
{
    return button.icon().cacheKey() == icon.cacheKey();
}

void Hover(QWidget& widget, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(5, 5), QPointF(-1, -1));
    QApplication::sendEvent(&widget, &event);
}

} // namespace

TEST(ToolIconButton, CheckableButtonWalksItsIcons)
{
    EightIcons icons;
    CToolIconButton button;
    button.setCheckable(true);
    // Lets the button receive hover events.
    button.setAttribute(Qt::WA_Hover);
    button.resize(40, 30);
    icons.Give(button);
    EXPECT_TRUE(Shows(button, icons.checkedDisabled)); // the last setter shows at once
    button.show();
    // Showing the button replaces the last-set icon with the one for its state, which is unchecked
    // and unhovered.
    EXPECT_TRUE(Shows(button, icons.normal));

    Hover(button, QEvent::HoverEnter);
    EXPECT_TRUE(Shows(button, icons.hover));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(Shows(button, icons.pressed));
    // The release toggles the check. While the pointer is still over the button, the checked hover
    // icon follows.
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_TRUE(button.isChecked());
    EXPECT_TRUE(Shows(button, icons.checkedHover));
    Hover(button, QEvent::HoverLeave);
    EXPECT_TRUE(Shows(button, icons.checkedNormal));

    Hover(button, QEvent::HoverEnter);
    EXPECT_TRUE(Shows(button, icons.checkedHover));
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(Shows(button, icons.checkedPressed));
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_FALSE(button.isChecked());
    EXPECT_TRUE(Shows(button, icons.hover));
}

TEST(ToolIconButton, DisabledButtonKeepsItsIcon)
{
    EightIcons icons;
    CToolIconButton button;
    button.setCheckable(true);
    button.setChecked(true);
    button.setAttribute(Qt::WA_Hover);
    icons.Give(button);
    button.show();
    button.setEnabled(false);
    EXPECT_TRUE(Shows(button, icons.checkedDisabled));
    Hover(button, QEvent::HoverEnter);
    // The press and release on the disabled button change neither the state nor the icon.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    EXPECT_TRUE(Shows(button, icons.checkedDisabled));
    button.setEnabled(true);
    EXPECT_TRUE(Shows(button, icons.checkedNormal));
    button.setChecked(false);
    button.setEnabled(false);
    EXPECT_TRUE(Shows(button, icons.disabled));

    // A setter shows its picture until the next state event.
    button.setEnabled(true);
    button.SetPressedIcon(icons.pressed);
    EXPECT_TRUE(Shows(button, icons.pressed));
    // The stored checked-hover icon can be read through the property system, and stays stored
    // while another icon is shown.
    EXPECT_EQ(button.property("m_checkedHoverIcon").value<QIcon>().cacheKey(), icons.checkedHover.cacheKey());
}

// The 16 by 16 pixmap is centred in 40 by 30 at ((40 - 16) / 2, (30 - 16) / 2) = (12, 7).
TEST(IconButton, DrawsOnlyTheCentredPixmap)
{
    CIconButton button;
    EXPECT_EQ(button.focusPolicy(), Qt::NoFocus);
    EXPECT_FLOAT_EQ(button.GetIconOpacity(), 1.0f);
    EXPECT_FALSE(button.IsOpenAnimation());
    button.resize(40, 30);
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 0, 255));
    button.SetPixmap(pixmap);
    button.SetIconOpacity(0.2f);
    const auto render = [&button] {
        QImage image(button.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        // Only DrawChildren is passed, with no window background, so the white fill shows around
        // the pixmap.
        button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    QImage image = render();
    // At (12, 7) to (27, 22); the opacity has no effect while the animation is off.
    EXPECT_EQ(image.pixelColor(12, 7), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(27, 22), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(11, 7), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(28, 22), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(12, 6), QColor(Qt::white));

    // With the animation on, opacity 0.2 blends blue over white: red = 255 × (1 - 0.2) = 204, and
    // blue stays 255.
    button.SetOpenAnimation(true);
    image = render();
    const QColor faded = image.pixelColor(20, 15);
    EXPECT_NEAR(faded.red(), 204, 3);
    EXPECT_NEAR(faded.blue(), 255, 1);
}

// AnimateShow(false) drives the opacity to 0 over at least 120 ms, and AnimateShow(true) brings it
// back to 1. Each wait is capped at 30 s.
TEST(IconButton, FadeOutTakesAboutAShortBeat)
{
    CIconButton button;
    button.SetOpenAnimation(true);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::black);
    button.SetPixmap(pixmap);
    button.AnimateShow(false);
    auto* animation = button.findChild<QPropertyAnimation*>();
    EXPECT_EQ(animation, nullptr) << "the animation has no parent";
    QElapsedTimer clock;
    clock.start();
    while (button.GetIconOpacity() > 0.0f && clock.elapsed() < 30000)
        QTest::qWait(10);
    EXPECT_FLOAT_EQ(button.GetIconOpacity(), 0.0f);
    EXPECT_GE(clock.elapsed(), 120);
    button.AnimateShow(true);
    clock.restart();
    while (button.GetIconOpacity() < 1.0f && clock.elapsed() < 30000)
        QTest::qWait(10);
    EXPECT_FLOAT_EQ(button.GetIconOpacity(), 1.0f);
}

TEST(IconButton, FadeEndsQuietlyWhenTheButtonGoes)
{
    auto* button = new CIconButton;
    button->SetOpenAnimation(true);
    button->AnimateShow(false);
    QTest::qWait(20);
    // The button is deleted halfway through the fade.
    delete button;
    // The running animation loses its target and stops; nothing touches the dead button.
    QTest::qWait(250);
    // This test passes simply by getting here without crashing.
    SUCCEED();
}
