// The monitor lists' table kit and status filter bar as an operator meets them (offscreen):
// the visible column bounds handed to header and delegate, the header's export button
// that counts only the release, and the filter bar's current item.
#include "Common/IconWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"
#include "Monitor/MonitorCommon/HeadWidget.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

using Qarvel::CCommonListItemDelegate;
using Qarvel::CCommonListWidget;
using Qarvel::CExportHeaderView;
using Qarvel::CHeadWidget;
using Qarvel::CIconWidget;

namespace {

// Gives the table's horizontal header cast to the export view, or null for any other header kind;
// the first test asserts it is not null.
CExportHeaderView* Header(CCommonListWidget& table)
{
    return qobject_cast<CExportHeaderView*>(table.horizontalHeader());
}

// The tab's underline as the operator sees it.
bool LineShown(QWidget* item)
{
    // Finds the line by object name; a missing line counts as not shown.
    QFrame* line = item->findChild<QFrame*>(QStringLiteral("m_pLine"));
    return line && !line->isHidden();
}

// Gives the table's delegate cast to the list delegate, or null for any other kind.
CCommonListItemDelegate* Delegate(CCommonListWidget& table)
{
    return qobject_cast<CCommonListItemDelegate*>(table.itemDelegate());
}

// A table of four 100 px columns whose header carries the button in section `exportSection`.
struct ExportTable
{
    // Saves the cursor position before anything moves it, so the destructor can put it back.
    explicit ExportTable(int exportSection) : pointer(QCursor::pos())
    {
        table.resize(600, 200);
        Header(table)->SetExportSection(exportSection);
        table.setColumnCount(4);
        table.setHorizontalHeaderLabels({"No", "State", "Battery", "Task"});
        // Turns off stretch so the last column keeps its 100 px: the sections start at 0, 100, 200
        // and 300, which the click positions below rely on.
        table.horizontalHeader()->setStretchLastSection(false);
        for (int i = 0; i < 4; ++i)
            table.setColumnWidth(i, 100);
        table.UpdateVisibleColumns();
        table.show();
        // Processing events lays the header out; ExportButtonRect and the mouse positions need
        // that geometry.
        QApplication::processEvents();
    }

    // Presses and releases at header positions; the button is hit by the global cursor,
    // which follows each event as a real pointer would.
    void Send(QEvent::Type type, QPoint at)
    {
        CExportHeaderView* header = Header(table);
        // Moves the global cursor before the event is sent, because the button is hit-tested by
        // cursor position, not only by the event's position.
        QCursor::setPos(header->mapToGlobal(at));
        // A press lists the left button among the held buttons; a release lists none, as a real
        // release does.
        QMouseEvent event(type, at, header->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &event);
    }

    // The const_cast is only needed because Header takes a non-const table; nothing is changed.
    QPoint OnButton() const { return Header(const_cast<CCommonListWidget&>(table))->ExportButtonRect().center(); }

    // The pointer goes back where it was, out of the way of windows shown later.
    ~ExportTable() { QCursor::setPos(pointer); }
    // Copying is deleted: a copy would restore the cursor twice, and the QObject table cannot be
    // copied.
    ExportTable(const ExportTable&) = delete;
    ExportTable& operator=(const ExportTable&) = delete;

    const QPoint pointer;
    CCommonListWidget table;
};

} // namespace

// Checks the defaults every list builds on: no export section (-1), single row selection, no
// editing, no grid, no vertical header, a stretched last section, and the delegate's grid colour
// read through its property.
TEST(MonitorListKit, TableIsBuiltAsTheListsExpect)
{
    CCommonListWidget table;
    EXPECT_EQ(QStringLiteral("CCommonListWidget"), table.objectName());
    ASSERT_NE(nullptr, Header(table));
    ASSERT_NE(nullptr, Delegate(table));
    EXPECT_EQ(-1, Header(table)->GetExportSection());
    EXPECT_EQ(QStringLiteral("pCommonListItemDelegate"), Delegate(table)->objectName());
    EXPECT_EQ(QAbstractItemView::SelectRows, table.selectionBehavior());
    EXPECT_EQ(QAbstractItemView::SingleSelection, table.selectionMode());
    EXPECT_EQ(QAbstractItemView::NoEditTriggers, table.editTriggers());
    EXPECT_FALSE(table.showGrid());
    EXPECT_FALSE(table.verticalHeader()->isVisible());
    EXPECT_TRUE(table.horizontalHeader()->stretchLastSection());
    EXPECT_EQ(QColor(221, 224, 232), Delegate(table)->property("m_gridColor").value<QColor>());
}

TEST(MonitorListKit, VisibleColumnBoundsReachHeaderAndDelegate)
{
    struct Case
    {
        const char* what;
        int columns;
        std::vector<int> hidden;
        int first;
        int last;
    };
    // With no visible column, both bounds are 0, not -1. For example, six columns with 0, 1 and 5
    // hidden leave columns 2 to 4 as the bounds.
    const Case cases[] = {
        {"no columns", 0, {}, 0, 0},
        {"all hidden", 3, {0, 1, 2}, 0, 0},
        {"all shown", 5, {}, 0, 4},
        {"hidden at both ends", 6, {0, 1, 5}, 2, 4},
        {"one shown in the middle", 5, {0, 1, 3, 4}, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCommonListWidget table;
        // Bounds left over from an earlier set of columns must not survive.
        table.setColumnCount(9);
        table.UpdateVisibleColumns();
        table.setColumnCount(c.columns);
        // Unhides every column first, so that only c.hidden decides what is hidden.
        for (int column = 0; column < c.columns; ++column)
            table.setColumnHidden(column, false);
        for (int column : c.hidden)
            table.setColumnHidden(column, true);
        table.UpdateVisibleColumns();
        EXPECT_EQ(c.first, table.GetFirstColumn());
        EXPECT_EQ(c.last, table.GetLastColumn());
        EXPECT_EQ(c.first, Header(table)->GetFirstSection());
        EXPECT_EQ(c.last, Header(table)->GetLastSection());
        EXPECT_EQ(c.first, Delegate(table)->GetFirstColumn());
        EXPECT_EQ(c.last, Delegate(table)->GetLastColumn());
    }
}

// A delegate whose parent is not a table ignores SetVisibleColumns(2, 5) and keeps 0 and 0.
TEST(MonitorListKit, DelegateWithoutTableKeepsZeroBounds)
{
    QObject owner;
    CCommonListItemDelegate delegate(&owner);
    delegate.SetVisibleColumns(2, 5);
    EXPECT_EQ(0, delegate.GetFirstColumn());
    EXPECT_EQ(0, delegate.GetLastColumn());
}

// The separator at the bottom of row 0 is in the grid colour at 5 px and at 11 px inside the last
// column's edges. At 3 px from the right edge the pixel has the other colour (248, 249, 251)
// instead.
TEST(MonitorListKit, RowSeparatorStopsTenPixelsBeforeTheEnd)
{
    CCommonListWidget table;
    table.resize(420, 200);
    table.setColumnCount(2);
    table.setRowCount(2);
    table.setItem(0, 0, new QTableWidgetItem("1"));
    table.setItem(0, 1, new QTableWidgetItem("Online"));
    table.setCellWidget(1, 0, new QWidget());   // a row carried by one widget
    table.setSpan(1, 0, 1, 2);
    table.UpdateVisibleColumns();
    table.show();
    QApplication::processEvents();

    // Grabs the viewport itself, so pixel positions match visualRect's viewport coordinates.
    const QImage image = table.viewport()->grab().toImage();
    const QRect lastCell = table.visualRect(table.model()->index(0, 1));
    const int y = lastCell.bottom();
    EXPECT_EQ(QColor(221, 224, 232), image.pixelColor(lastCell.left() + 5, y));
    EXPECT_EQ(QColor(221, 224, 232), image.pixelColor(lastCell.right() - 11, y));
    EXPECT_EQ(QColor(248, 249, 251), image.pixelColor(lastCell.right() - 3, y));
}

// A click is counted only on a release over the button, wherever the press was. A press on the
// button that is released elsewhere only clears the pressed state.
TEST(MonitorListKit, ExportClickCountsOnTheReleaseOnly)
{
    ExportTable t(2);
    QSignalSpy clicked(Header(t.table), &CExportHeaderView::SignalBtnClicked);
    const QPoint button = t.OnButton();
    const QPoint elsewhere(30, button.y());   // section 0

    // Press elsewhere, release on the button: one click.
    t.Send(QEvent::MouseButtonPress, elsewhere);
    t.Send(QEvent::MouseButtonRelease, button);
    EXPECT_EQ(1, clicked.count());

    // Press on the button, release outside it: none.
    t.Send(QEvent::MouseButtonPress, button);
    EXPECT_TRUE(Header(t.table)->IsPressed());
    t.Send(QEvent::MouseButtonRelease, elsewhere);
    EXPECT_EQ(1, clicked.count());
    EXPECT_FALSE(Header(t.table)->IsPressed());

    // A press inside the export section leaves the sort indicator alone.
    const int sortBefore = t.table.horizontalHeader()->sortIndicatorSection();
    // Section 2 spans 200 to 299 and its button starts at 271 (200 + 71, as in the geometry test).
    // So x 205 is in the export section but off the button: no click, and the sort indicator must
    // not move.
    t.Send(QEvent::MouseButtonPress, QPoint(205, button.y()));
    t.Send(QEvent::MouseButtonRelease, QPoint(205, button.y()));
    EXPECT_EQ(sortBefore, t.table.horizontalHeader()->sortIndicatorSection());
    EXPECT_EQ(1, clicked.count());

    // A full click on the button.
    t.Send(QEvent::MouseButtonPress, button);
    t.Send(QEvent::MouseButtonRelease, button);
    EXPECT_EQ(2, clicked.count());
}

TEST(MonitorListKit, NoExportSectionNoClick)
{
    // With no export section, a press and release at section start plus 71 in each of the four
    // sections, where a button would sit, emits nothing.
    ExportTable t(-1);
    QSignalSpy clicked(Header(t.table), &CExportHeaderView::SignalBtnClicked);
    for (int x : {71, 171, 271, 371}) {
        t.Send(QEvent::MouseButtonPress, QPoint(x, 17));
        t.Send(QEvent::MouseButtonRelease, QPoint(x, 17));
    }
    EXPECT_EQ(0, clicked.count());
}

TEST(MonitorListKit, ExportButtonGeometryFollowsTheSections)
{
    // 171 is 100 + 71, which puts the 24 px button 5 px inside section 1's right edge at 200.
    // Widening column 0 to 150 shifts the section by 50, so the button moves to 221.
    ExportTable t(1);
    EXPECT_EQ(QRect(171, 5, 24, 24), Header(t.table)->ExportButtonRect());
    t.table.setColumnWidth(0, 150);
    EXPECT_EQ(QRect(221, 5, 24, 24), Header(t.table)->ExportButtonRect());
}

TEST(MonitorFilterBar, EmptyBarHasNoCurrentItem)
{
    // A count of zero or below builds no items and leaves no current item (-1).
    for (int count : {0, -3}) {
        CHeadWidget bar;
        bar.InitItems(count);
        EXPECT_EQ(0, bar.ItemCount());
        EXPECT_EQ(-1, bar.GetCurrentSelected());
    }
}

TEST(MonitorFilterBar, NamesValuesAndRanges)
{
    CHeadWidget bar;
    // A new bar makes item 0 current. Names fill the items in order, items without a name keep
    // empty text, and names past the sixth item are dropped.
    bar.InitItems(6);
    EXPECT_EQ(0, bar.GetCurrentSelected());
    bar.SetNames({"All", "Online"});
    EXPECT_EQ(QStringLiteral("All"), bar.Item(0)->GetIconText());
    EXPECT_EQ(QStringLiteral("Online"), bar.Item(1)->GetIconText());
    EXPECT_EQ(QString(), bar.Item(2)->GetIconText());
    bar.SetNames({"A", "B", "C", "D", "E", "F", "G", "H"});
    EXPECT_EQ(QStringLiteral("F"), bar.Item(5)->GetIconText());
    EXPECT_EQ(6, bar.ItemCount());

    bar.OnSetValue(2, "17");
    EXPECT_EQ(QStringLiteral("17"), bar.Item(2)->GetText());
    bar.OnSetValue(6, "99");    // one past the last item
    // Indices outside 0 to 5 are ignored by both setters, as the loop below checks for every item.
    bar.OnSetValue(-1, "99");
    bar.OnSetName(6, "Z");
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(QStringLiteral("99"), bar.Item(i)->GetText());
        EXPECT_NE(QStringLiteral("Z"), bar.Item(i)->GetIconText());
    }
    bar.OnSetName(3, "Abnormal");
    EXPECT_EQ(QStringLiteral("Abnormal"), bar.Item(3)->GetIconText());
}

TEST(MonitorFilterBar, ClicksMoveTheCurrentItem)
{
    CHeadWidget bar;
    bar.InitItems(4);
    bar.show();
    QSignalSpy clicked(&bar, &CHeadWidget::SignalClicked);
    bar.OnSetCurrentSelected(0);   // as owners do right after building the bar
    EXPECT_TRUE(bar.Item(0)->IsSelected());
    EXPECT_TRUE(LineShown(bar.Item(0)));
    EXPECT_EQ(0, clicked.count());

    // A click on another item emits that item's index once and moves the selection and underline.
    // The new item's style holds "Bold 16px" and the old one's "Normal 14px".
    QTest::mouseClick(bar.Item(2), Qt::LeftButton);
    ASSERT_EQ(1, clicked.count());
    EXPECT_EQ(2, clicked.at(0).at(0).toInt());
    EXPECT_EQ(2, bar.GetCurrentSelected());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(i == 2, bar.Item(i)->IsSelected()) << i;
        EXPECT_EQ(i == 2, LineShown(bar.Item(i))) << i;
    }
    EXPECT_TRUE(bar.Item(2)->styleSheet().contains("Bold 16px"));
    EXPECT_TRUE(bar.Item(0)->styleSheet().contains("Normal 14px"));

    // The current item again: nothing.
    QTest::mouseClick(bar.Item(2), Qt::LeftButton);
    EXPECT_EQ(1, clicked.count());
    EXPECT_EQ(2, bar.GetCurrentSelected());

    // Chosen by the owner: no signal, and the same index again keeps it current.
    bar.OnSetCurrentSelected(3);
    bar.OnSetCurrentSelected(3);
    // Index 9 is out of range for four items, so item 3 stays current.
    bar.OnSetCurrentSelected(9);
    EXPECT_EQ(1, clicked.count());
    EXPECT_EQ(3, bar.GetCurrentSelected());
    EXPECT_TRUE(bar.Item(3)->IsSelected());
    EXPECT_TRUE(bar.Item(3)->styleSheet().contains("Bold 16px"));
    EXPECT_FALSE(bar.Item(2)->IsSelected());
    EXPECT_TRUE(bar.Item(2)->styleSheet().contains("Normal 14px"));
}
