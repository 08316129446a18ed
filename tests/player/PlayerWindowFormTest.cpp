// The form of the player's window as an operator meets it (offscreen): the named controls
// and where they sit, their start texts, tool tips and visibility, the title bar, the seek
// slider's place and the map options panel.

#include "ManualPlayTimer.h"
#include "MapCallRecorder.h"
#include "PlayerWindowFixture.h"
#include "WaitUntil.h"

#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"
#include "Tovrel/UI/MainWindow/ParamSetUpWidget.h"
#include "Tovrel/UI/MainWindow/SliderClick.h"
#include "Tovrel/UI/MainWindow/WindowTitle.h"

#include "toolkit/Button/ToolButton.h"
#include "toolkit/Dialog/WarnDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using Tovrel::CMainWindow;

namespace {

// Unlike the shared player fixture, this one uses no folder or file chooser. It notes each box's
// title in asked, and answers every box with accept or reject according to answerYes.
class PlayerWindowForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Empties the robot store before the window is built, so no earlier test's robots show up.
        CRobotHash::Instance().Init();
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook([this](QarvelGUIToolKit::CWarnDialog* box) {
            asked << box->GetTitle();
            if (answerYes)
                box->accept();
            else
                box->reject();
        });
        // The window draws through the recorder, and its replay timer runs only when the shared
        // clock is wound.
        window = std::make_unique<CMainWindow>(nullptr, &calls, std::make_unique<PlayerTest::ManualPlayTimer>(clock));
    }
    // The window goes first. Its closing asks the application to quit, and TakeTheQuit takes that
    // quit, so later tests' dialogs and loops still run.
    void TearDown() override
    {
        window.reset();
        PlayerTest::TakeTheQuit();
        QarvelGUIToolKit::CWarnDialog::SetAnswerHook(nullptr);
        CRobotHash::Instance().Init();
    }
    // Gives the first child with that name, or nullptr when there is none.
    QWidget* Named(const QString& name) const { return window->findChild<QWidget*>(name); }

    PlayerTest::MapCallRecorder calls;
    std::shared_ptr<PlayerTest::ManualPlayTimer::Clock> clock = std::make_shared<PlayerTest::ManualPlayTimer::Clock>();
    std::unique_ptr<CMainWindow> window;
    QStringList asked;
    // Off by default, so any box, such as the close question, is refused unless the test says yes.
    bool answerYes = false;
};

// Each named control exists once, has its class and lies within its panel.
TEST_F(PlayerWindowForm, EveryNamedControlIsOfItsKindAndInItsPanel)
{
    // name, class, the named widget it lies in (the window itself when empty)
    struct Case { const char* name; const char* className; const char* within; };
    const Case cases[] = {
        {"m_pTitleWindow", "Tovrel::CWindowTitle", ""},
        {"m_pWidgetMap", "Tovrel::CMapWidget", ""},
        {"widget", "QWidget", ""},
        {"m_pBtnShowFileIco", "QPushButton", "widget"},
        {"m_pBtnSelectFile", "QPushButton", "widget"},
        {"widget_2", "QWidget", ""},
        {"m_pWidgetRobotStatus", "QWidget", "widget_2"},
        {"m_pLbDevText", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pEdtRobotIndex", "QLineEdit", "m_pWidgetRobotStatus"},
        {"m_pBtnRobotLocate", "QPushButton", "m_pWidgetRobotStatus"},
        {"m_pLbRobotStatus", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevCode", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevStatus", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbRobotBattery", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevPowerValue", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevPowerValue_2", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevName", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevNameValue", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbRobotListName", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevIP", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pLbDevIPValue", "QLabel", "m_pWidgetRobotStatus"},
        {"m_pTbwRobotStatus", "QTableWidget", "widget_2"},
        {"widget_3", "QWidget", ""},
        {"widget_5", "QWidget", "widget_3"},
        {"m_pLbFileNameHead", "QLabel", "widget_5"},
        {"m_pBtnAddFile", "QPushButton", "widget_5"},
        {"m_pBtnDelFile", "QPushButton", "widget_5"},
        {"m_pBtnClearFile", "QPushButton", "widget_5"},
        {"m_pTbwFileName", "QTableWidget", "widget_3"},
        {"m_pSlider", "QSlider", ""},
        {"m_pSliderClick", "Tovrel::SliderClick", ""},
        {"widget_4", "QWidget", ""},
        {"m_pLabelTime", "QLabel", "widget_4"},
        {"m_pCbxSpeed", "QComboBox", "widget_4"},
        {"m_pBtnNormalRun", "QPushButton", "widget_4"},
        {"m_pBtnBackRun", "QPushButton", "widget_4"},
        {"m_pBtnLastPlay", "QPushButton", "widget_4"},
        {"m_pBtnStartPlay", "QPushButton", "widget_4"},
        {"m_pBtnStopPlay", "QPushButton", "widget_4"},
        {"m_pBtnNextPlay", "QPushButton", "widget_4"},
        {"m_pBtnExitRun", "QPushButton", "widget_4"},
        {"m_pBtnParamSet", "QPushButton", "widget_4"},
        {"m_pBtnDevDetail", "QPushButton", "widget_4"},
        {"m_pBtnFileDetail", "QPushButton", "widget_4"},
        {"m_pLabel", "QLabel", "m_pTitleWindow"},
    };
    EXPECT_EQ(QStringLiteral("CMainWindow"), window->objectName());
    for (const Case& c : cases) {
        // findChildren instead of findChild, so a second widget with the same name fails the test
        // instead of being hidden.
        const QList<QWidget*> found = window->findChildren<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_EQ(1, found.size()) << c.name;
        QWidget* w = found.first();
        // The class name from the meta-object includes its namespace, as in Tovrel::SliderClick.
        EXPECT_STREQ(c.className, w->metaObject()->className()) << c.name;
        // An empty within means the window itself.
        QWidget* within = *c.within ? Named(QString::fromLatin1(c.within)) : window.get();
        ASSERT_NE(nullptr, within) << c.within;
        // isAncestorOf holds at any depth, so a control may sit in nested layouts or widgets
        // inside its panel.
        EXPECT_TRUE(within->isAncestorOf(w)) << c.name << " in " << c.within;
    }
}

// Start texts, tool tips and visibility, plus the speed list and the window size.
TEST_F(PlayerWindowForm, StartTextsToolTipsAndVisibility)
{
    struct Case { const char* name; const char* property; QString value; };
    const Case cases[] = {
        {"m_pLbRobotListName", "text", "Live Data"},
        {"m_pLbDevText", "text", "Device"},
        {"m_pEdtRobotIndex", "text", ""},
        {"m_pBtnSelectFile", "text", "Open File"},
        {"m_pBtnStartPlay", "toolTip", "Normal Play"},
        {"m_pBtnStopPlay", "toolTip", "Pause Play"},
        {"m_pBtnLastPlay", "toolTip", "Last Play"},
        {"m_pBtnNextPlay", "toolTip", "Next Play"},
        {"m_pBtnExitRun", "toolTip", "Exit Play"},
        {"m_pBtnNormalRun", "toolTip", "Broadcast Play"},
        {"m_pBtnBackRun", "toolTip", "Back Play"},
        {"m_pBtnParamSet", "toolTip", "Param SetUp"},
        {"m_pBtnDevDetail", "toolTip", "Device Details"},
        {"m_pBtnFileDetail", "toolTip", "File Detail"},
        {"m_pLbDevCode", "text", "0000"},
        {"m_pLbDevIPValue", "text", "0.0.0.0"},
        {"m_pLbDevStatus", "text", "Device Status"},
        {"m_pLbDevPowerValue", "text", "0"},   // the reset after the start texts
        {"m_pLbDevPowerValue_2", "text", "Energy Status"},
        {"m_pLbDevName", "text", "Device Name"},
        {"m_pLbDevIP", "text", "Device IP"},
        {"m_pLbFileNameHead", "text", "PlayFileList"},
        {"m_pBtnAddFile", "toolTip", "Add File"},
        {"m_pBtnDelFile", "toolTip", "Del File"},
        {"m_pBtnClearFile", "toolTip", "Clear"},
        {"m_pLabelTime", "text", "Show Play Time:"},
        {"m_pLabel", "text", ""},
    };
    for (const Case& c : cases) {
        QWidget* w = Named(QString::fromLatin1(c.name));
        ASSERT_NE(nullptr, w) << c.name;
        // The property is read by its name and compared as a string. A name that does not exist
        // gives an empty string, which matches only the empty expected values.
        EXPECT_EQ(c.value, w->property(c.property).toString()) << c.name << "." << c.property;
    }
    // Shown first, because isVisible is false for every widget until its window is shown.
    window->show();
    for (const char* hidden : {"widget_2", "widget_3", "m_pWidgetMap", "m_pBtnStopPlay", "m_pBtnBackRun",
                               "m_pLbDevName", "m_pLbDevNameValue", "m_pSlider"})
        EXPECT_FALSE(Named(QString::fromLatin1(hidden))->isVisible()) << hidden;
    for (const char* shown : {"m_pTitleWindow", "widget", "widget_4", "m_pBtnStartPlay", "m_pBtnNormalRun",
                              "m_pSliderClick", "m_pBtnSelectFile", "m_pCbxSpeed"})
        EXPECT_TRUE(Named(QString::fromLatin1(shown))->isVisible()) << shown;
    auto* speed = window->findChild<QComboBox*>(QStringLiteral("m_pCbxSpeed"));
    // Fastest first. Each item's data is its own index.
    const QStringList items = {"16.0 X", "8.0 X", "4.0 X", "2.0 X", "1.0 X", "1/2 X", "1/4 X", "1/8 X", "1/16 X"};
    ASSERT_EQ(items.size(), speed->count());
    for (int index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items.at(index), speed->itemText(index));
        EXPECT_EQ(index, speed->itemData(index).toInt());
    }
    // The fifth item, at normal speed, is current at the start.
    EXPECT_EQ(QStringLiteral("1.0 X"), speed->currentText());
    EXPECT_EQ(QSize(1366, 768), window->size());
    EXPECT_EQ(QSize(1366, 768), window->minimumSize());
}

// The robot number field takes at most five characters.
TEST_F(PlayerWindowForm, TheRobotNumberTakesAtMostFiveCharacters)
{
    auto* edit = window->findChild<QLineEdit*>(QStringLiteral("m_pEdtRobotIndex"));
    // The window is shown and the field focused, so the typed keys reach the field.
    window->show();
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("123456"));
    // The sixth key is dropped, not the first.
    EXPECT_EQ(QStringLiteral("12345"), edit->text());
}

// Where the seek slider, the title bar and the controls sit in the main grid layout.
TEST_F(PlayerWindowForm, TheSeekSliderTakesTheThirdRowAndTheFormsSliderStaysHidden)
{
    auto* grid = window->findChild<QGridLayout*>(QStringLiteral("gridLayout_7"));
    ASSERT_NE(nullptr, grid);
    auto* seek = window->findChild<Tovrel::SliderClick*>(QStringLiteral("m_pSliderClick"));
    // The outputs are reused for each widget looked up below.
    int row = -1, column = -1, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(seek), &row, &column, &rows, &columns);
    EXPECT_EQ(2, row);
    EXPECT_EQ(0, column);
    EXPECT_EQ(Qt::Horizontal, seek->orientation());
    EXPECT_EQ(1, seek->pageStep());
    // The row of controls sits two rows below the seek slider.
    grid->getItemPosition(grid->indexOf(Named(QStringLiteral("widget_4"))), &row, &column, &rows, &columns);
    EXPECT_EQ(4, row);
    grid->getItemPosition(grid->indexOf(Named(QStringLiteral("m_pTitleWindow"))), &row, &column, &rows, &columns);
    EXPECT_EQ(0, row);
}

// The close button asks before the window closes, and the title bar has no menu button.
TEST_F(PlayerWindowForm, TheTitleBarAsksBeforeItClosesAndHasNoMenu)
{
    auto* title = window->findChild<Tovrel::CWindowTitle*>(QStringLiteral("m_pTitleWindow"));
    ASSERT_NE(nullptr, title);
    // The title bar has no menu button at all.
    EXPECT_EQ(nullptr, title->findChild<QWidget*>(QStringLiteral("m_pBtnMenu")));
    window->show();
    auto* close = title->findChild<QarvelGUIToolKit::CToolButton*>(QStringLiteral("m_pBtnClose"));
    ASSERT_NE(nullptr, close);
    // The first click is refused by the hook, since answerYes is still false, so exactly one box
    // is asked and the window stays.
    close->click();
    ASSERT_EQ(1, asked.size());
    EXPECT_EQ(QStringLiteral("Are you sure close the client?"), asked.first());
    EXPECT_TRUE(window->isVisible());
    // The second click is accepted.
    answerYes = true;
    close->click();
    // The window closes once the reader has let go behind the loading dialog.
    EXPECT_TRUE(WaitUntil([this] { return !window->isVisible(); }, 120000));
}

// The options panel opens at a fixed size, centred on the button.
TEST_F(PlayerWindowForm, TheOptionsButtonShowsThePanelCentredAboveIt)
{
    window->show();
    auto* button = window->findChild<QPushButton*>(QStringLiteral("m_pBtnParamSet"));
    button->click();
    Tovrel::CParamSetUpWidget* panel = Tovrel::CParamSetUpWidget::Instance();
    EXPECT_TRUE(panel->isVisible());
    // The panel is shown at 160 x 180 whatever the window's size.
    EXPECT_EQ(QSize(160, 180), panel->size());
    // The top centre of the button, in screen coordinates.
    const QPoint buttonCentre = button->mapToGlobal(QPoint(button->width() / 2, 0));
    EXPECT_NEAR(buttonCentre.x(), panel->pos().x() + panel->width() / 2, 1);
    const QPoint windowBottom = window->mapToGlobal(QPoint(0, window->height()));
    // The panel's bottom edge lies 10 pixels above a line one button height above the window's
    // bottom edge.
    EXPECT_EQ(windowBottom.y() - button->height() - 10, panel->pos().y() + panel->height());
    // The panel is a single shared instance, so it is hidden again for the tests that follow.
    panel->hide();
}

} // namespace
