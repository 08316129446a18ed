// The point selector of the workbench and key point lists as an operator meets it
// (offscreen): the three-entry window around the selected point, pressing entries, the
// popup with every point, and the popup kept inside the screen.
#include "Common/IconWidget.h"
#include "Monitor/WorkbenchList/WorkbenchHeadWidget.h"
#include "Monitor/WorkbenchList/WorkbenchWidget.h"

#include "toolkit/Label/Label.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using Qarvel::CIconWidget;
using Qarvel::CWorkbenchHeadWidget;
using Qarvel::CWorkbenchLabel;
using Qarvel::CWorkbenchWidget;
using Qarvel::WorkbenchPoint;

namespace {

// Style sheets are compared as exact strings, so any change in spacing or order breaks the
// highlight checks.
const QString kNormal = QStringLiteral("font:Normal 14px Helvetica; color: rgb(211,217,230);");
const QString kSelected = QStringLiteral("font:Bold 16px Helvetica; color: rgb(242,242,242);");

// Point i sits at (10+i, 20+3i), has index i and is named T(i+1). For example, i=3 gives T4 at
// (13,29), the point several tests below aim at.
std::vector<WorkbenchPoint> Points(int count)
{
    std::vector<WorkbenchPoint> points;
    for (int i = 0; i < count; ++i) {
        WorkbenchPoint p;
        p.iX = 10 + i;
        p.iY = 20 + i * 3;
        p.iIndex = i;
        p.strName = QStringLiteral("T%1").arg(i + 1);
        points.push_back(p);
    }
    return points;
}

CIconWidget* Entry(CWorkbenchHeadWidget& head, int place)
{
    // place must be 0, 1 or 2, for the left, middle and right entries.
    static const char* names[] = {"m_pWidgetLeft", "m_pWidgetMiddle", "m_pWidgetRight"};
    return head.findChild<CIconWidget*>(QLatin1String(names[place]));
}

bool LineShown(CIconWidget* entry)
{
    QWidget* line = entry->findChild<QWidget*>(QStringLiteral("m_pLine"));
    // isHidden reads the line's own hide flag, so the answer does not depend on whether its
    // ancestors are visible yet.
    return line && !line->isHidden();
}

struct Head
{
    Head()
    {
        // Each Head is shown and has its events processed before a test sets points, so the layout
        // checks see a realised widget.
        head.resize(400, 80);
        head.show();
        QApplication::processEvents();
    }
    CWorkbenchHeadWidget head;
};

} // namespace

TEST(CWorkbenchHeadWidget, EntriesShownFollowTheNumberOfPoints)
{
    struct Case { int points; bool left, middle, right; };
    // Entries fill from the left, one per point, up to three. From three points onward, all three
    // are shown.
    const Case cases[] = {{0, false, false, false}, {1, true, false, false}, {2, true, true, false},
                          {3, true, true, true}, {6, true, true, true}};
    for (const Case& c : cases) {
        Head h;
        h.head.SetPoints(Points(c.points));
        SCOPED_TRACE(c.points);
        EXPECT_EQ(!Entry(h.head, 0)->isHidden(), c.left);
        EXPECT_EQ(!Entry(h.head, 1)->isHidden(), c.middle);
        EXPECT_EQ(!Entry(h.head, 2)->isHidden(), c.right);
    }
}

TEST(CWorkbenchHeadWidget, WindowOfThreeAroundTheSelectedPoint)
{
    struct Case { int position; QStringList names; int highlighted; };
    // The selected point sits in the middle entry except at the ends of the list. Position 4 shows
    // T4 to T6 with T5 highlighted, while position 6, the last of seven, shows T5 to T7 with the
    // right entry highlighted.
    const Case cases[] = {
        {0, {"T1", "T2", "T3"}, 0},
        {1, {"T1", "T2", "T3"}, 1},
        {4, {"T4", "T5", "T6"}, 1},
        {6, {"T5", "T6", "T7"}, 2},
    };
    for (const Case& c : cases) {
        Head h;
        h.head.SetPoints(Points(7));
        h.head.SetCurrentIndex(c.position, false);
        SCOPED_TRACE(c.position);
        for (int place = 0; place < 3; ++place) {
            CIconWidget* entry = Entry(h.head, place);
            EXPECT_EQ(entry->GetIconText(), c.names[place]);
            // An entry's name yields its point index, e.g. "T5" gives 4, whose cell text is
            // "(14,32)".
            const int point = c.names[place].mid(1).toInt() - 1;
            EXPECT_EQ(entry->GetIndex(), point);
            EXPECT_EQ(entry->GetText(), QStringLiteral("(%1,%2)").arg(10 + point).arg(20 + point * 3));
            EXPECT_EQ(entry->styleSheet(), place == c.highlighted ? kSelected : kNormal);
            EXPECT_EQ(LineShown(entry), place == c.highlighted);
        }
    }
}

TEST(CWorkbenchHeadWidget, PressingAnEntrySelectsThePointItShows)
{
    Head h;
    h.head.SetPoints(Points(7));
    h.head.SetCurrentIndex(4, false);   // entries show points 3, 4, 5
    QSignalSpy spy(&h.head, &CWorkbenchHeadWidget::SignalWorkbench);
    QSignalSpy index(&h.head, &CWorkbenchHeadWidget::SignalIndex);

    // The right entry holds point 5 at (15,35). A click reports x, y and true, and SignalIndex
    // gives 5.
    QTest::mouseClick(Entry(h.head, 2), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 15);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 35);
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_EQ(index.at(0).at(0).toInt(), 5);
    EXPECT_EQ(h.head.GetCurrentIndex(), 5);

    // The point already selected is reported again.
    QTest::mouseClick(Entry(h.head, 1), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(h.head.GetCurrentIndex(), 5);
}

TEST(CWorkbenchHeadWidget, SetPointsSelectsTheFirstWithoutAClickAndEmptyListIsSilent)
{
    Head h;
    QSignalSpy spy(&h.head, &CWorkbenchHeadWidget::SignalWorkbench);
    h.head.SetPoints(Points(3));
    h.head.SetCurrentIndex(2, true);
    spy.clear();

    // Even though point 2 still exists in the four-point list, SetPoints moves to point 0 at x 10.
    // It emits once with the click flag false and builds the popup.
    h.head.SetPoints(Points(4));   // the selected point is in the new list too
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 10);
    EXPECT_FALSE(spy.at(0).at(2).toBool());
    EXPECT_EQ(h.head.GetCurrentIndex(), 0);
    ASSERT_NE(h.head.GetPopup(), nullptr);

    spy.clear();
    // An empty list removes the popup and emits nothing. The index stays 0, and selecting 0
    // afterwards stays silent.
    h.head.SetPoints({});
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(h.head.GetPopup(), nullptr);
    EXPECT_EQ(h.head.GetCurrentIndex(), 0);
    h.head.SetCurrentIndex(0, true);
    EXPECT_EQ(spy.count(), 0);
}

TEST(CWorkbenchHeadWidget, SelectPointByCell)
{
    Head h;
    h.head.SetPoints(Points(5));
    QSignalSpy spy(&h.head, &CWorkbenchHeadWidget::SignalWorkbench);
    // Cell 13,29 matches point 3 and selects it, emitting once even with the flag false. The
    // unmatched cells 13,30 and -1,-1 return false, emit nothing and leave index 3.
    EXPECT_TRUE(h.head.SelectPoint(13, 29, false));
    EXPECT_EQ(h.head.GetCurrentIndex(), 3);
    EXPECT_FALSE(h.head.SelectPoint(13, 30, true));
    EXPECT_FALSE(h.head.SelectPoint(-1, -1, true));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(h.head.GetCurrentIndex(), 3);
}

TEST(CWorkbenchHeadWidget, PopupListsEveryPointAndPicksOne)
{
    Head h;
    h.head.SetPoints(Points(5));
    CWorkbenchWidget* popup = h.head.GetPopup();
    ASSERT_NE(popup, nullptr);
    // The popup holds one label per point, five here, in point order.
    const QList<CWorkbenchLabel*> labels = popup->findChildren<CWorkbenchLabel*>();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(popup->width(), 315);

    CWorkbenchLabel* fourth = labels.at(3);
    auto* name = fourth->findChild<QarvelGUIToolKit::CLabel*>(QStringLiteral("m_pLabelLeft"));
    auto* cell = fourth->findChild<QarvelGUIToolKit::CLabel*>(QStringLiteral("m_pLabelRight"));
    ASSERT_TRUE(name && cell);
    EXPECT_EQ(name->text(), QStringLiteral("T4"));
    // The popup writes the cell as "(13, 29)" with a space, unlike the entries' "(13,29)". The
    // tooltip joins the name and the cell.
    EXPECT_EQ(cell->text(), QStringLiteral("(13, 29)"));
    EXPECT_EQ(cell->toolTip(), QStringLiteral("T4(13, 29)"));
    EXPECT_TRUE(labels.at(0)->property("selected").toBool());

    QSignalSpy spy(&h.head, &CWorkbenchHeadWidget::SignalWorkbench);
    // Clicking the name label selects point 3 with the click flag true, and moves the "selected"
    // property from the first label to this one.
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 13);
    EXPECT_TRUE(spy.at(0).at(2).toBool());
    EXPECT_TRUE(fourth->property("selected").toBool());
    EXPECT_FALSE(labels.at(0)->property("selected").toBool());

    // SetHover only sets the bHover property, which the test reads back.
    fourth->SetHover(true);
    EXPECT_TRUE(fourth->property("bHover").toBool());
}

TEST(CWorkbenchHeadWidget, PopupStaysTenPixelsInsideTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    CWorkbenchHeadWidget head;
    head.resize(300, 60);
    // The head sits at the screen's bottom-right corner so that a 30-point popup would spill past
    // the screen's bottom edge if left below it.
    head.move(screen.right() - 300, screen.bottom() - 60);
    head.SetPoints(Points(30));
    head.show();
    QApplication::processEvents();

    auto* button = head.findChild<QToolButton*>(QStringLiteral("m_pBtnDropDown"));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    CWorkbenchWidget* popup = head.GetPopup();
    ASSERT_TRUE(popup && popup->isVisible());
    EXPECT_GT(popup->height(), 50);
    // The popup is moved so its bottom lies 10 pixels above screen.bottom(), giving y = bottom −
    // height − 10, with its right edge still on screen.
    EXPECT_EQ(popup->y(), screen.bottom() - popup->height() - 10);
    EXPECT_LE(popup->x() + popup->width(), screen.right());
    // The popup is hidden so it does not stay open during later tests.
    popup->hide();
}
