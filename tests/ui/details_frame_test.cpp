// The details dialogs' head (offscreen): the title state looks, the stop row, the blocks'
// texts and the close signal.
#include "ControlCenter/Dashboard/DashboardBlocks.h"
#include "Monitor/MonitorCommon/DetailsWidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using Qarvel::CDashboardNumWidget;
using Qarvel::CDetailsWidget;

// Runs through every state in the table and checks the label's colour and the ring's picture for
// each. It then checks that states outside the table are still stored but leave both stylesheets
// exactly as they were.
TEST(DetailsFrame, TitleStates)
{
    CDetailsWidget frame;
    auto* label = frame.findChild<QLabel*>(QStringLiteral("m_pLabel"));
    auto* ring = frame.findChild<QToolButton*>(QStringLiteral("m_pBtnTitle"));
    ASSERT_TRUE(label && ring);
    // A new frame already reports state 1, but its ring has no stylesheet yet. The ring's look is
    // applied only once SetTitleState is called.
    EXPECT_EQ(frame.GetTitleState(), 1);
    EXPECT_TRUE(ring->styleSheet().isEmpty());

    // States 1, 4 and 5 share one label colour. States 1 and 5 also share one ring picture, so
    // state 5 is expected to look exactly like state 1.
    const struct { int state; const char* colour; const char* picture; } rows[] = {
        {1, "rgb(242,242,242)", "model_circle_on line.svg"},
        {2, "rgb(136,137,137)", "model_circle_off-line.svg"},
        {3, "rgb(234,31,31)", "model_circle_unusual.svg"},
        {4, "rgb(242,242,242)", "model_circle_service.svg"},
        {5, "rgb(242,242,242)", "model_circle_on line.svg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        frame.SetTitleState(row.state);
        EXPECT_EQ(frame.GetTitleState(), row.state);
        EXPECT_TRUE(label->styleSheet().contains(QLatin1String(row.colour)));
        EXPECT_TRUE(ring->styleSheet().contains(QLatin1String(row.picture)));
    }
    // Unknown states are kept but change nothing on screen.
    frame.SetTitleState(3);
    const QString labelLook = label->styleSheet();
    const QString ringLook = ring->styleSheet();
    // 0 lies just below the table's range of 1 to 5, and 6 just above it.
    for (int state : {0, 6}) {
        frame.SetTitleState(state);
        EXPECT_EQ(frame.GetTitleState(), state);
        EXPECT_EQ(label->styleSheet(), labelLook);
        EXPECT_EQ(ring->styleSheet(), ringLook);
    }
}

TEST(DetailsFrame, RowsBlocksAndClose)
{
    CDetailsWidget frame;
    // The frame is shown so that the final isVisible reports on the frame itself.
    frame.show();
    auto* stopRow = frame.findChild<QWidget*>(QStringLiteral("m_pWidgetStop"));
    auto* object = frame.findChild<CDashboardNumWidget*>(QStringLiteral("m_pWidgetObject"));
    auto* energy = frame.findChild<CDashboardNumWidget*>(QStringLiteral("m_pWidgetEnergy"));
    ASSERT_TRUE(stopRow && object && energy);
    EXPECT_TRUE(stopRow->isHidden());
    frame.OnSetStopBtnVisible(true);
    EXPECT_FALSE(stopRow->isHidden());
    // Called without an argument, OnSetStopBtnVisible hides the row, while OnSetEnergyVisible
    // below shows the block.
    frame.OnSetStopBtnVisible();
    EXPECT_TRUE(stopRow->isHidden());
    frame.OnSetStopBtnText(QStringLiteral("Disable"));
    EXPECT_EQ(frame.GetStopBtnText(), QStringLiteral("Disable"));

    frame.OnSetObject(QStringLiteral("Robot"), QStringLiteral("12"));
    frame.OnSetEnergy(QStringLiteral("Energy"), QStringLiteral("80%"));
    EXPECT_EQ(object->Name(), QStringLiteral("Robot"));
    EXPECT_EQ(object->Value(), QStringLiteral("12"));
    EXPECT_EQ(energy->Value(), QStringLiteral("80%"));
    frame.OnSetEnergyVisible(false);
    EXPECT_TRUE(energy->isHidden());
    frame.OnSetEnergyVisible();
    EXPECT_FALSE(energy->isHidden());

    QSignalSpy closed(&frame, &CDetailsWidget::SignalCloseClicked);
    QSignalSpy stopped(&frame, &CDetailsWidget::SignalStopClicked);
    // Clicking close only emits SignalCloseClicked, and the frame stays visible, so hiding is left
    // to whoever connects to the signal.
    QTest::mouseClick(frame.findChild<QPushButton*>(QStringLiteral("m_pBtnClose")), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_TRUE(frame.isVisible());
}
