/*
 * Widget tests for the toolkit's base dialog and its variant with a bottom bar. They check the
 * object names that style sheets rely on, which title buttons show and in what order, how the size
 * button renames itself as the window maximises and restores, that keys never close the dialog,
 * how a graphics effect enlarges a fixed size, and how the drop shadow is turned on and off. The
 * tests on the bottom variant check that Enter confirms only while Confirm is visible, the button
 * texts, and that a confirm link can be replaced. Dialogs are found and inspected by object name
 * through the Named helper.
 */
#include "toolkit/Button/PushButton.h"
#include "toolkit/Dialog/BaseDialog.h"
#include "toolkit/Dialog/BaseDialogWithBottom.h"
#include "toolkit/Dialog/DropShadow.h"
#include "toolkit/Title/TitleWidget.h"
#include "toolkit/Window/Frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace QarvelGUIToolKit;

namespace {

QWidget* Named(QWidget* dialog, const char* name)
{
    // findChild searches all descendants and returns null when no child carries the name.
    return dialog->findChild<QWidget*>(QLatin1String(name));
}

} // namespace

TEST(BaseDialog, FormCarriesTheSkinNames)
{
    CBaseDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CBaseDialogClass"));
    // Each of these names must exist, because the skin addresses the parts by name.
    for (const char* name : {"m_pNoBottomWidget", "m_pTitleWidget", "m_pContentFrame", "m_pDialogCloseBtn",
                             "m_pDialogMinBtn", "m_pFullSizeBtn"})
        EXPECT_NE(Named(&dialog, name), nullptr) << name;
    EXPECT_EQ(dialog.GetSetUpUiWidget(), Named(&dialog, "m_pContentFrame"));
    EXPECT_EQ(Named(&dialog, "m_pTitleWidget")->property("DropShadow").toBool(), true);
}

TEST(BaseDialog, OnlyCloseShowsUntilAskedThenMinimiseAndSizeLeftOfIt)
{
    CBaseDialog dialog;
    dialog.resize(500, 300);
    dialog.show();
    CPushButton* close = dialog.GetCloseBtn();
    CPushButton* size = dialog.GetSizeBtn();
    QWidget* minimise = Named(&dialog, "m_pDialogMinBtn");
    EXPECT_TRUE(close->isVisible());
    // By default only the close button is visible.
    EXPECT_FALSE(size->isVisible());
    EXPECT_FALSE(minimise->isVisible());

    dialog.SetMinBtnVisible(true);
    dialog.SetSizeBtnVisible(true);
    // Processes events so the title layout places the buttons it just showed before their x
    // positions are read.
    QApplication::processEvents();
    // Left to right the order is minimise, size, close.
    EXPECT_LT(minimise->x(), size->x());
    EXPECT_LT(size->x(), close->x());
}

TEST(BaseDialog, SizeButtonFollowsTheSizeState)
{
    CBaseDialog dialog;
    dialog.SetSizeBtnVisible(true);
    dialog.SetTitleDoubleClickEnable(true);
    dialog.show();
    CPushButton* size = dialog.GetSizeBtn();
    EXPECT_EQ(size->objectName(), QStringLiteral("m_pFullSizeBtn"));
    EXPECT_EQ(size->toolTip(), QStringLiteral("Maximize"));

    // Each click toggles maximisation and swaps the button's object name between m_pFullSizeBtn
    // and m_pNormalSizeBtn, so a skin keyed on names restyles it.
    size->click();
    EXPECT_TRUE(dialog.IsMaximize());
    EXPECT_EQ(size->objectName(), QStringLiteral("m_pNormalSizeBtn"));
    EXPECT_EQ(size->toolTip(), QStringLiteral("Restore Down"));

    size->click();
    EXPECT_FALSE(dialog.IsMaximize());
    EXPECT_EQ(size->objectName(), QStringLiteral("m_pFullSizeBtn"));
}

TEST(BaseDialog, KeysNeverCloseButTheCloseButtonRejects)
{
    CBaseDialog dialog;
    dialog.show();
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Escape, Return, Enter and Select are all sent straight to the dialog; none of them may
    // accept or reject it.
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Select}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &press);
    }
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(rejected.count() + accepted.count(), 0);

    // The close button rejects the dialog and hides it.
    dialog.GetCloseBtn()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(rejected.count(), 1);
}

TEST(BaseDialog, FixedSizeAddsSixOnlyForAnEffectOnTheDialogItself)
{
    CBaseDialog dialog;
    dialog.setFixedSize(400, 300);
    // Without an effect the fixed size is kept as given.
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    dialog.setGraphicsEffect(new QGraphicsDropShadowEffect);
    // With an effect on the dialog itself, 6 is added to each dimension: 400×300 becomes 406×306,
    // and a fixed height of 100 becomes 106.
    dialog.setFixedSize(QSize(400, 300));
    EXPECT_EQ(dialog.size(), QSize(406, 306));
    dialog.setFixedHeight(100);
    EXPECT_EQ(dialog.height(), 106);
}

TEST(BaseDialog, ShadowOffRemovesEffectMarginsAndProperty)
{
    CBaseDialogWithBottom dialog;
    // Turning the shadow off stops the shadow effect, clears translucency, zeroes the grid margins
    // and sets the DropShadow property of the three frames to false.
    dialog.SetDropShadowVisible(false);
    CDropShadow* shadow = CDropShadow::Of(dialog.GetWidget());
    ASSERT_NE(shadow, nullptr);
    EXPECT_FALSE(shadow->IsCast());
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    auto* grid = dialog.findChild<QGridLayout*>(QStringLiteral("m_pGLayout"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->contentsMargins(), QMargins(0, 0, 0, 0));
    for (const char* name : {"m_pTitleWidget", "m_pWithBottomFrame", "m_pBottomFrame"})
        EXPECT_EQ(Named(&dialog, name)->property("DropShadow").toBool(), false) << name;

    dialog.SetDropShadowVisible(true);
    // Turning it back on reuses the same shadow object and restores margins of 4 on every side.
    EXPECT_EQ(CDropShadow::Of(dialog.GetWidget()), shadow);
    EXPECT_TRUE(shadow->IsCast());
    EXPECT_EQ(grid->contentsMargins(), QMargins(4, 4, 4, 4));
}

TEST(BaseDialog, NullContentIsRefused)
{
    CBaseDialog dialog;
    // A null content widget is ignored, so no layout is put on the content frame.
    dialog.SetContentWnd(nullptr);
    EXPECT_EQ(dialog.GetSetUpUiWidget()->layout(), nullptr);
    auto* content = new QWidget;
    dialog.SetContentWnd(content);
    // A real content widget is reparented into the content frame.
    EXPECT_EQ(content->parentWidget(), dialog.GetSetUpUiWidget());
}

TEST(BaseDialogWithBottom, EnterConfirmsOnlyWhileConfirmIsVisible)
{
    CBaseDialogWithBottom dialog;
    dialog.setFixedSize(400, 300);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // As on the base dialog, Escape does not close the dialog.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    dialog.SetConfirmBtnVisible(false);
    // With Confirm hidden, Return neither accepts nor closes.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(dialog.isVisible());

    dialog.SetConfirmBtnVisible(true);
    // Once Confirm is visible again, Enter accepts exactly once.
    QTest::keyClick(&dialog, Qt::Key_Enter);
    EXPECT_EQ(accepted.count(), 1);
}

TEST(BaseDialogWithBottom, ButtonsAndDefaultHeight)
{
    CBaseDialogWithBottom dialog;
    // Before any resize the dialog is 37 pixels high.
    EXPECT_EQ(dialog.height(), 37);
    EXPECT_EQ(dialog.GetConfirmBtn()->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(dialog.GetCancelBtn()->text(), QStringLiteral("Cancel"));
    // Swaps the button texts to Yes and No.
    dialog.SetYesAndNoText();
    EXPECT_EQ(dialog.GetConfirmBtn()->text(), QStringLiteral("Yes"));
    EXPECT_EQ(dialog.GetCancelBtn()->text(), QStringLiteral("No"));
    EXPECT_TRUE(dialog.BottomIsVisible());

    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.GetCancelBtn()->click();
    EXPECT_EQ(rejected.count(), 1);
}

TEST(BaseDialogWithBottom, ReConnectReplacesTheConfirmLink)
{
    CBaseDialogWithBottom dialog;
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    // Relinks the confirm button's clicked signal to reject. A click that then rejects without
    // accepting shows the old link to accept was removed.
    CBaseDialogWithBottom::ReConnect(dialog.GetConfirmBtn(), SIGNAL(clicked()), &dialog, SLOT(reject()),
                                     Qt::DirectConnection);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.GetConfirmBtn()->click();
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(rejected.count(), 1);
}
