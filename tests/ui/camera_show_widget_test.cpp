// The camera style chooser: one popup for the program, eleven picture buttons, each hiding
// the popup and naming its style; a click outside closes it without a choice.

#include "ControlCenter/Camera/CameraFolder.h"
#include "ControlCenter/Camera/CameraShowWidget.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Qarvel::CCameraShowWidget;

TEST(CameraShowWidget, EachButtonHidesThePopupAndNamesItsStyle)
{
    CCameraShowWidget* chooser = CCameraShowWidget::Instance();
    // Instance hands back the same object on every call, so this test and the click-outside test
    // below work on one shared chooser.
    ASSERT_EQ(chooser, CCameraShowWidget::Instance());
    // The popup window flag is what lets a press outside the widget close it.
    EXPECT_TRUE(chooser->windowFlags() & Qt::Popup);
    QSignalSpy chosen(chooser, &CCameraShowWidget::SignalSelectCamera);
    // Styles run from 1 through kStyles, and each button's object name ends in its style number.
    for (int style = 1; style <= CCameraShowWidget::kStyles; ++style) {
        QPushButton* button = chooser->findChild<QPushButton*>(QStringLiteral("m_pBtnCamraImg_%1").arg(style));
        ASSERT_NE(button, nullptr) << style;
        EXPECT_FALSE(button->icon().isNull()) << "picture " << Qarvel::CameraFolder::StylePicturePath(style);
        EXPECT_EQ(button->iconSize(), QSize(48, 48));
        // Shown again before each click, because every click hides it.
        chooser->show();
        button->click();
        EXPECT_FALSE(chooser->isVisible()) << style;
        // The spy keeps counting across the loop, so after style n it holds n signals; for
        // example, after style 3 the count is 3.
        ASSERT_EQ(chosen.count(), style);
        EXPECT_EQ(chosen.last().at(0).toInt(), style);
    }
}

TEST(CameraShowWidget, StylePicturesAreNumberedWithTwoDigits)
{
    // Numbers get two digits, so style 1 maps to pic_01.png.
    EXPECT_EQ(Qarvel::CameraFolder::StylePicturePath(1), Qarvel::CameraFolder::PicturePath("pic_01.png"));
    EXPECT_EQ(Qarvel::CameraFolder::StylePicturePath(11), Qarvel::CameraFolder::PicturePath("pic_11.png"));
    // Numbers outside 1 to 11 give an empty path.
    EXPECT_TRUE(Qarvel::CameraFolder::StylePicturePath(0).empty());
    EXPECT_TRUE(Qarvel::CameraFolder::StylePicturePath(12).empty());
}

TEST(CameraShowWidget, ClickOutsideClosesWithoutAChoice)
{
    CCameraShowWidget* chooser = CCameraShowWidget::Instance();
    // A fresh spy, so signals from the earlier test on the shared chooser are not counted here.
    QSignalSpy chosen(chooser, &CCameraShowWidget::SignalSelectCamera);
    chooser->move(100, 100);
    chooser->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chooser));
    // The point is relative to the widget, so at position 100,100 it lands at 50,50 on screen,
    // which is outside the popup.
    QTest::mouseClick(chooser, Qt::LeftButton, Qt::NoModifier, QPoint(-50, -50));
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(chosen.count(), 0);
}

} // namespace
