// The map driven as an operator drives it: clicks, drags, the wheel and the keys on an
// offscreen map; the view's geometry and zoom steps; where elements lie after a view change.
#include "MapTestSupport.h"

#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"
#include "maplib/MapTranslation.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void Deliver()
{
    QCoreApplication::sendPostedEvents();
}

std::vector<CWinMsg> Of(const CMessageCatcher& catcher, quint32 message)
{
    std::vector<CWinMsg> found;
    for (const CWinMsg& m : catcher.messages) {
        if (m.message == message)
            found.push_back(m);
    }
    return found;
}

QPoint CellMiddle(CEMapCtrl30& map, int index)
{
    const CMapRect r = map.CellRect(index);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Mouse events delivered straight to the map, as the window system hands them over.
void Send(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &e);
}

void Press(QWidget* w, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
}

void Move(QWidget* w, const QPoint& at, bool held = true)
{
    Send(w, QEvent::MouseMove, at, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
}

void Release(QWidget* w, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Send(w, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Click(QWidget* w, const QPoint& at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Press(w, at, modifiers);
    Release(w, at, modifiers);
}

void DoubleClick(QWidget* w, const QPoint& at)
{
    Click(w, at);
    Send(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    Release(w, at);
}

void Drag(QWidget* w, const QPoint& from, const QPoint& to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    Press(w, from, modifiers);
    Move(w, (from + to) / 2);
    Move(w, to);
    Release(w, to, modifiers);
}

} // namespace

// Cell size, effective zoom and the drawn rectangle per zoom; the cell under a point.
TEST(ViewGeometry, CellSizeEffectiveZoomAndCellAtPoint)
{
    struct Case { float zoom; int cell; float scale; };
    const Case cases[] = {{1.0f, 25, 1.0f}, {0.1f, 7, 0.28f}, {20.0f, 405, 16.2f}, {2.0f, 45, 1.8f}};
    for (const Case& c : cases) {
        MapFixture f(400, 300);
        f.LoadGrid(10, 10, std::vector<int>(100, 16));
        f.map->ZoomTo(c.zoom);
        CMapRect d;
        ASSERT_TRUE(f.map->GetMapRect(d));
        EXPECT_EQ(d.Width(), 10 * c.cell) << c.zoom;
        EXPECT_EQ(d.Height(), 10 * c.cell) << c.zoom;
        EXPECT_NEAR(f.map->Scale(), c.scale, 1e-5) << c.zoom;
    }

    MapFixture f(400, 300);
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    CMapRect d;
    ASSERT_TRUE(f.map->GetMapRect(d));
    ASSERT_EQ(d.Width(), 250);
    struct Pick { QPoint at; bool inside; int column, row; };
    const Pick picks[] = {
        {QPoint(d.left, d.bottom - 1), true, 0, 0},        // bottom row is row 0
        {QPoint(d.left + 25, d.bottom - 26), true, 1, 1},
        {QPoint(d.right - 1, d.top + 1), true, 9, 7},
        {QPoint(d.right, d.top + 1), false, 10, 7},        // right of the grid
        {QPoint(d.left + 5, d.top), false, 0, 8},          // the top pixel row counts above
    };
    for (const Pick& p : picks) {
        int column = -1, row = -1;
        EXPECT_EQ(f.map->CellAt(p.at, column, row), p.inside);
        EXPECT_EQ(column, p.column);
        EXPECT_EQ(row, p.row);
    }
    // A 3-column grid: cells 333 wide, column 2's centre at D.left + 832.
    MapFixture wide(1000, 400);
    wide.LoadGrid(3, 1, std::vector<int>(3, 16));
    wide.map->m_rcMap = CMapRect{0, 0, 1000, 333};
    EXPECT_EQ(wide.map->CellCenter(2, 0).x(), 832);
    EXPECT_EQ(wide.map->CellRect(1).left, 333);
}

TEST(ViewGeometry, ZoomSteps)
{
    struct Case { int columns, rows; float from; bool in; float to; };
    const Case cases[] = {
        {40, 30, 1.0f, true, 1.2f},    // the map fills the window: +0.2
        {4, 4, 1.0f, true, 2.0f},      // smaller than half the window: doubled
        {10, 8, 0.35f, false, 0.15f},  // -0.2
        {10, 8, 0.3f, false, 0.3f},    // 0.1 would be reached: refused
        {40, 30, 19.9f, true, 19.9f},  // beyond 20: refused
        {400, 400, 4.0f, false, 2.0f}, // far larger than the window: halved
    };
    for (const Case& c : cases) {
        MapFixture f(400, 300);
        f.LoadGrid(c.columns, c.rows, std::vector<int>(static_cast<size_t>(c.columns * c.rows), 16));
        f.map->ZoomTo(c.from);
        if (c.in)
            f.map->ZoomIn();
        else
            f.map->ZoomOut();
        EXPECT_NEAR(f.map->ViewFrame()->GetZoom(), c.to, 1e-4) << c.columns << " from " << c.from;
    }
}

TEST(ViewGeometry, RotationPostsItsAngleFourTimesRound)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    for (int i = 0; i < 4; ++i)
        f.map->Rotate90();
    Deliver();
    const auto posted = Of(f.dialog, WM_EMAP_CROSS_OR_ROTATE);
    ASSERT_EQ(posted.size(), 4u);
    const int angles[] = {90, 180, -90, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<int>(posted[i].wParam), angles[i]);
        EXPECT_EQ(posted[i].lParam, 0);
    }
}

TEST(ViewGeometry, ZeroCentreOnlyZoomsAndTellsNoHost)
{
    MapFixture f;
    f.LoadGrid(40, 30, std::vector<int>(1200, 16));
    f.map->SetView(2.0f, 0.0f, 0.0f);
    Deliver();
    EXPECT_NEAR(f.map->ViewFrame()->GetZoom(), 2.0f, 1e-5);
    EXPECT_TRUE(Of(f.host, WM_EMAP_VIEW_CHANGED).empty());
}

// A click on two overlapping elements reports exactly one: the first in the table's order.
TEST(MapInput, ClickOnOverlappingElementsPostsOneElementMessage)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    f.map->show();
    ASSERT_TRUE(f.map->AddMapEle(501, L"", L"", L"/robot/zord_online.png", 7, 3, 2, 0, 0, 1, 1));
    ASSERT_TRUE(f.map->AddMapEle(502, L"", L"", L"zord_online", 9, 3, 2, 0, 0, 1, 1));
    Click(f.map.get(), CellMiddle(*f.map, 3 + 2 * 10));
    Deliver();
    const auto picked = Of(f.dialog, WM_EMAP_ELEMENT_PICKED);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].wParam, 7u);
    EXPECT_EQ(picked[0].lParam, 501);
    EXPECT_TRUE(Of(f.dialog, WM_EMAP_CELL_PICKED).empty());  // no map click under an element
    EXPECT_EQ(Of(f.host, WM_EMAP_LBUTTON_UP).size(), 1u);
    EXPECT_TRUE(f.map->m_mapElements.at(7)->IsSelected());
    EXPECT_FALSE(f.map->m_mapElements.at(9)->IsSelected());

    // Beside the elements the click picks the cell, reported with the host's offsets.
    ASSERT_EQ(f.map->SetMapNegPos(-5, -3), 0);
    Click(f.map.get(), CellMiddle(*f.map, 6 + 4 * 10));
    Deliver();
    const auto cells = Of(f.dialog, WM_EMAP_CELL_PICKED);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(static_cast<int>(cells[0].wParam), 6 - 5);
    EXPECT_EQ(cells[0].lParam, 4 - 3);
    EXPECT_EQ(f.map->m_nClickedCell, 6 + 4 * 10);
}

// Rectangle selections of the grid modes toggle only the cell types their mode names.
TEST(MapInput, GridRectangleSelectionTogglesOnlyTheNamedTypes)
{
    const std::vector<int> kinds = {-1, 11, 1011, 2011, 16, 10, 21, 2};
    std::vector<int> values(80);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = kinds[i % kinds.size()];
    struct Case { int mode, oper; std::vector<int> toggled; };
    const Case cases[] = {
        {2, 2, {16, 10, 21, 2}},
        {3, 1, {10, 21}},
        {3, 2, {}},
        {4, 2, kinds},
        {5, 5, kinds},
    };
    for (const Case& c : cases) {
        MapFixture f;
        f.LoadGrid(10, 8, values);
        f.map->show();
        f.map->SetMapMode(c.mode);
        f.map->SetMapOperMode(c.oper);
        CMapRect d;
        f.map->GetMapRect(d);
        Drag(f.map.get(), QPoint(d.left + 1, d.top + 1), QPoint(d.right - 2, d.bottom - 2));
        for (int i = 0; i < 80; ++i) {
            const bool expected = std::find(c.toggled.begin(), c.toggled.end(), values[i]) != c.toggled.end();
            EXPECT_EQ((f.map->m_pCells[i].dwFlags & 1u) != 0, expected)
                << "mode " << c.mode << " oper " << c.oper << " cell " << i << " type " << values[i];
        }
    }
}

TEST(MapInput, ZeroSizeRectangleTogglesTheCellUnderTheRelease)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    f.map->show();
    f.map->SetMapMode(4);
    f.map->SetMapOperMode(2);
    const QPoint at = CellMiddle(*f.map, 25);
    Click(f.map.get(), at);
    for (int i = 0; i < 80; ++i)
        EXPECT_EQ((f.map->m_pCells[i].dwFlags & 1u) != 0, i == 25) << i;
    // Another operation mode keeps the selection; a map mode change clears it.
    f.map->SetMapOperMode(5);
    EXPECT_TRUE(f.map->m_pCells[25].dwFlags & 1u);
    f.map->SetMapMode(2);
    EXPECT_FALSE(f.map->m_pCells[25].dwFlags & 1u);
}

TEST(MapInput, RectangleToolCreatesAreasOnlyFromTenPixels)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    f.map->show();
    f.map->SetMapMode(6);
    f.map->SetMapOperMode(5);
    Deliver();
    f.host.messages.clear();
    Drag(f.map.get(), QPoint(100, 100), QPoint(109, 91));  // under 10 both ways
    Drag(f.map.get(), QPoint(100, 100), QPoint(95, 105));
    Deliver();
    EXPECT_TRUE(f.map->m_vecBackAreas.empty());
    EXPECT_TRUE(Of(f.host, WM_EMAP_LBUTTON_UP).empty());

    Drag(f.map.get(), QPoint(100, 100), QPoint(150, 90));
    Deliver();
    ASSERT_EQ(f.map->m_vecBackAreas.size(), 1u);
    const EMapArea& area = f.map->m_vecBackAreas[0];
    ASSERT_EQ(area.points.size(), 4u);
    EXPECT_EQ(area.points[0], f.map->ScreenToMm(100, 100));
    EXPECT_EQ(area.points[1], f.map->ScreenToMm(150, 100));
    EXPECT_EQ(area.points[2], f.map->ScreenToMm(150, 90));
    EXPECT_EQ(area.points[3], f.map->ScreenToMm(100, 90));
    EXPECT_EQ(area.r, 218);
    EXPECT_EQ(Of(f.host, WM_EMAP_LBUTTON_UP).size(), 1u);

    // Ctrl+Z takes it back; a click inside another selects it and Delete removes it.
    QTest::keyClick(f.map.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(f.map->m_vecBackAreas.empty());
    Drag(f.map.get(), QPoint(100, 100), QPoint(200, 200));
    f.map->SetMapOperMode(-10);
    Click(f.map.get(), QPoint(150, 150));
    ASSERT_EQ(f.map->m_vecBackAreas.size(), 1u);
    EXPECT_TRUE(f.map->m_vecBackAreas[0].bSelected);
    EXPECT_TRUE(f.map->BackObjectSelected());
    EXPECT_EQ(f.map->BackObjectAttr().nKind, 1);
    QTest::keyClick(f.map.get(), Qt::Key_Delete);
    EXPECT_TRUE(f.map->m_vecBackAreas.empty());
}

TEST(MapInput, PolygonToolClosesNearTheFirstVertex)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    f.map->show();
    f.map->SetMapMode(6);
    f.map->SetMapOperMode(4);
    // Closed at once: no area, the vertices are gone.
    Click(f.map.get(), QPoint(100, 100));
    Click(f.map.get(), QPoint(101, 100));
    EXPECT_TRUE(f.map->m_vecBackAreas.empty());
    EXPECT_TRUE(f.map->m_areaDrawing.points.empty());
    // A triangle; Shift locks the second vertex to the first one's row.
    Click(f.map.get(), QPoint(100, 100));
    Click(f.map.get(), QPoint(200, 104), Qt::ShiftModifier);
    EXPECT_EQ(f.map->m_areaDrawing.points[1].y(), f.map->m_areaDrawing.points[0].y());
    Click(f.map.get(), QPoint(150, 200));
    Click(f.map.get(), QPoint(101, 101));
    ASSERT_EQ(f.map->m_vecBackAreas.size(), 1u);
    EXPECT_EQ(f.map->m_vecBackAreas[0].points.size(), 3u);
}

// A drag pans a map larger than the window; the content follows the mouse and the views hear.
TEST(MapInput, DragPansAndTellsTheViews)
{
    MapFixture f;
    f.LoadGrid(40, 30, std::vector<int>(1200, 16));
    f.map->show();
    CMapRect before;
    f.map->GetMapRect(before);
    ASSERT_GT(before.Width(), 400);
    Drag(f.map.get(), QPoint(200, 150), QPoint(170, 130));
    Deliver();
    CMapRect after;
    f.map->GetMapRect(after);
    EXPECT_EQ(after.left - before.left, -30);
    EXPECT_EQ(after.top - before.top, -20);
    EXPECT_FALSE(Of(f.host, WM_EMAP_VIEW_CHANGED).empty());
    EXPECT_FALSE(Of(f.overview, WM_EMAP_OVERVIEW_REFRESH).empty());
    EXPECT_EQ(Of(f.dialog, WM_EMAP_CELL_PICKED).size(), 1u);  // the press also picked its cell

    // A map that fits the window does not move.
    MapFixture small;
    small.LoadGrid(10, 8, std::vector<int>(80, 16));
    small.map->show();
    small.map->GetMapRect(before);
    Drag(small.map.get(), QPoint(200, 150), QPoint(170, 130));
    Deliver();
    small.map->GetMapRect(after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(Of(small.host, WM_EMAP_VIEW_CHANGED).empty());
}

TEST(MapInput, ArrowKeysAndWheel)
{
    MapFixture f;
    f.LoadGrid(20, 15, std::vector<int>(300, 16));  // 500 x 375 in a 400 x 300 window
    f.map->show();
    CMapRect before, after;
    f.map->GetMapRect(before);
    ASSERT_EQ(before.left, 0);  // the view starts at the map's top left corner
    QTest::keyClick(f.map.get(), Qt::Key_Right);  // the content moves left
    f.map->GetMapRect(after);
    EXPECT_EQ(after.left - before.left, -50);
    QTest::keyClick(f.map.get(), Qt::Key_Left);
    f.map->GetMapRect(after);
    EXPECT_EQ(after.left, before.left);
    // Right and Down held together: Down replaces Right.
    QTest::keyPress(f.map.get(), Qt::Key_Right);
    f.map->GetMapRect(before);
    QTest::keyPress(f.map.get(), Qt::Key_Down);
    f.map->GetMapRect(after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top - before.top, -50);
    QTest::keyRelease(f.map.get(), Qt::Key_Down);
    QTest::keyRelease(f.map.get(), Qt::Key_Right);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(Of(f.host, WM_EMAP_VIEW_CHANGED).empty());

    const float zoom = f.map->ViewFrame()->GetZoom();
    QWheelEvent up(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.map.get(), &up);
    EXPECT_NEAR(f.map->ViewFrame()->GetZoom(), zoom + 0.2f, 1e-5);
    QWheelEvent down(QPointF(200, 150), QPointF(200, 150), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.map.get(), &down);
    EXPECT_NEAR(f.map->ViewFrame()->GetZoom(), zoom, 1e-5);
}

TEST(MapInput, DoubleClicksReportedOnlyInModesZeroAndSimplified)
{
    MapFixture f;
    f.LoadGrid(10, 8, std::vector<int>(80, 16));
    f.map->show();
    ASSERT_TRUE(f.map->AddMapEle(501, L"", L"", L"/robot/zord_online.png", 7, 3, 2, 0, 0, 1, 1));
    const QPoint empty = CellMiddle(*f.map, 0);
    DoubleClick(f.map.get(), empty);
    DoubleClick(f.map.get(), CellMiddle(*f.map, 23));
    Deliver();
    ASSERT_EQ(Of(f.host, WM_EMAP_HOST_DBLCLICK).size(), 2u);
    EXPECT_EQ(static_cast<int>(Of(f.host, WM_EMAP_HOST_DBLCLICK)[0].wParam), empty.x());
    EXPECT_EQ(Of(f.host, WM_EMAP_AREA_CLICKED).size(), 1u);        // on nothing
    EXPECT_EQ(Of(f.host, WM_EMAP_ELEMENT_DBLCLICKED).size(), 1u);  // on the element

    f.host.messages.clear();
    f.map->SetMapMode(2);
    DoubleClick(f.map.get(), empty);
    Deliver();
    EXPECT_TRUE(Of(f.host, WM_EMAP_HOST_DBLCLICK).empty());
    EXPECT_TRUE(Of(f.host, WM_EMAP_AREA_CLICKED).empty());
    f.map->SetMapMode(1);
    f.map->SetMapMode(2);  // simplified display stays: double clicks are reported again
    DoubleClick(f.map.get(), empty);
    Deliver();
    EXPECT_EQ(Of(f.host, WM_EMAP_AREA_CLICKED).size(), 1u);
}

TEST(MapInput, DoubleClickOnACrossCellFillsTheCrossBuffer)
{
    std::vector<int> values(80, 16);
    values[12] = 26;
    MapFixture f;
    f.LoadGrid(10, 8, values);
    f.map->show();
    MapCrossPoint cross;
    cross.qrcode = "QR-0123456789-ABCDEF";  // longer than the buffer's 15 characters
    f.map->m_mapCross[12] = cross;
    DoubleClick(f.map.get(), CellMiddle(*f.map, 12));
    Deliver();
    const auto posted = Of(f.dialog, WM_EMAP_CROSS_OR_ROTATE);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].wParam, 0u);
    const auto* buffer = reinterpret_cast<const EMapCrossInfo*>(posted[0].lParam);
    ASSERT_EQ(buffer, f.map->CrossBuffer());
    EXPECT_EQ(buffer->nId, 12);
    EXPECT_STREQ(buffer->szName, "QR-0123456789-A");
    EXPECT_TRUE(Of(f.host, WM_EMAP_AREA_CLICKED).empty());
}

// After a pan or a zoom every element is drawn where the new view shows it, in that frame.
TEST(MapView, ElementsFollowAViewChangeInTheSameFrame)
{
    MapFixture f;
    f.LoadGrid(40, 30, std::vector<int>(1200, 16));
    f.map->show();
    ASSERT_TRUE(f.map->AddMapEle(501, L"", L"", L"/robot/zord_online.png", 1, 5, 25, 0, 0, 1, 1));
    f.Frame();
    const auto expected = [&f] {
        CMapRect d;
        f.map->GetMapRect(d);
        const int w = d.Width(), h = d.Height();
        return QPoint(d.left + w * 5 / 40 + w / 40 / 2, d.top + h * (30 - 1 - 25) / 30 + h / 30 / 2);
    };
    const auto drawnAt = [&f] {
        for (const CDrawCall& call : f.calls) {
            if (call.text == QStringLiteral("zord_online"))
                return call.rect.center().toPoint();
        }
        return QPoint(-1000, -1000);
    };
    EXPECT_EQ(drawnAt(), expected());

    f.map->Pan(37, 21);
    f.Frame();
    EXPECT_EQ(f.map->m_mapElements.at(1)->GetScreenPoint(), expected());
    EXPECT_LE((drawnAt() - expected()).manhattanLength(), 1);

    f.map->ZoomTo(2.0f);
    f.Frame();
    EXPECT_EQ(f.map->m_mapElements.at(1)->GetScreenPoint(), expected());
    EXPECT_LE((drawnAt() - expected()).manhattanLength(), 1);
    // And a click where it now lies hits it.
    Click(f.map.get(), expected());
    Deliver();
    EXPECT_EQ(Of(f.dialog, WM_EMAP_ELEMENT_PICKED).size(), 1u);
}

// Elements moved while the view was elsewhere lie right when the view comes back before a frame.
TEST(MapView, ElementsMovedInAnotherViewLieRightWhenItComesBack)
{
    MapFixture f;
    f.LoadGrid(40, 30, std::vector<int>(1200, 16));
    ASSERT_TRUE(f.map->AddMapEle(501, L"", L"", L"/robot/zord_online.png", 1, 5, 25, 0, 0, 1, 1));
    ASSERT_TRUE(f.map->AddMapEle(502, L"", L"", L"/robot/zord_online.png", 2, 9, 3, 0, 0, 1, 1));
    f.Frame();
    const auto expected = [&f](int column, int row) {
        CMapRect d;
        f.map->GetMapRect(d);
        const int w = d.Width(), h = d.Height();
        return QPoint(d.left + w * column / 40 + w / 40 / 2, d.top + h * (30 - 1 - row) / 30 + h / 30 / 2);
    };
    f.map->Pan(37, 21);
    f.map->MoveMapEle(1, 12, 20, 0);  // placed in the panned view
    f.map->Pan(-37, -21);
    f.Frame();
    EXPECT_EQ(f.map->m_mapElements.at(1)->GetScreenPoint(), expected(12, 20));
    EXPECT_EQ(f.map->m_mapElements.at(2)->GetScreenPoint(), expected(9, 3));
}

// The coordinate tool tip's texts; the labels come from the host's translation table.
TEST(MapToolTip, Texts)
{
    EMapSetTranslation({{"Coordinate", "Coordinate"},
                        {"Relative Coordinate", "Relative Coordinate"},
                        {"Rack No", "Rack No"},
                        {":", ":"},
                        {"Barrier", "Barrier"}});
    {
        std::vector<int> values(80, 16);
        values[0] = -1;
        MapFixture f;
        f.LoadGrid(10, 8, values);
        f.map->RefreshCellTypeNames({});
        ASSERT_EQ(f.map->SetMapNegPos(-5, -3), 0);
        EXPECT_EQ(f.map->ToolTipText(CellMiddle(*f.map, 0)), "Coordinate(-5,-3) \r\nBarrier");
        EXPECT_EQ(f.map->ToolTipText(CellMiddle(*f.map, 79)), "Coordinate(4,4) ");  // last column and row
        CMapRect d;
        f.map->GetMapRect(d);
        EXPECT_EQ(f.map->ToolTipText(QPoint(d.right + 3, d.top + 3)), "");
        f.map->m_mapCellContent[1][0] = L"A1";
        f.map->m_mapCellContent[1][3] = L"0";
        EXPECT_EQ(f.map->ToolTipText(CellMiddle(*f.map, 1)), "Coordinate(-4,-3)  (A1 )");
        f.map->m_mapCellContent[1][3] = L"R7";
        EXPECT_EQ(f.map->ToolTipText(CellMiddle(*f.map, 1)), "Coordinate(-4,-3)  (A1 )\r\nRack No:R7");

        // The pointer moving over the map, no button held, updates the tip.
        EXPECT_TRUE(f.map->hasMouseTracking());
        Move(f.map.get(), CellMiddle(*f.map, 1), false);
        EXPECT_EQ(f.map->ToolTipShown(), QStringLiteral("Coordinate(-4,-3)  (A1 )\nRack No:R7"));
        // Leaving the drawn map empties the tip; coming back to the same text leaves it empty.
        f.map->UpdateToolTip(CellMiddle(*f.map, 2));
        EXPECT_EQ(f.map->ToolTipShown(), QStringLiteral("Coordinate(-3,-3) "));
        f.map->UpdateToolTip(QPoint(d.right + 3, d.top + 3));
        EXPECT_TRUE(f.map->ToolTipShown().isEmpty());
        f.map->UpdateToolTip(CellMiddle(*f.map, 2));
        EXPECT_TRUE(f.map->ToolTipShown().isEmpty());
        f.map->UpdateToolTip(CellMiddle(*f.map, 3));
        EXPECT_EQ(f.map->ToolTipShown(), QStringLiteral("Coordinate(-2,-3) "));
    }
    for (int unit : {1000, 50}) {
        MapFixture f;
        f.LoadPoints({{{1, 2.5f, 3.25f, 16}}});
        f.map->m_nCellWidth = f.map->m_nCellHeight = unit;
        f.Frame();  // points learn where they are drawn
        auto* point = static_cast<CDrawPoint*>(f.map->m_vecObjects[0]);
        point->SetPointSize(1, 1);
        f.Frame();
        const QPoint at = point->ScreenRect(f.map->m_rcMap).Centre();
        const std::string expected = unit == 1000 ? "Coordinate(2.500,3.250) "
                                                  : "Relative Coordinate(50,65) Coordinate(2.500,3.250) ";
        EXPECT_EQ(f.map->ToolTipText(at), expected) << unit;
    }
    // Away from any point the map position under the cursor.
    MapFixture f;
    f.LoadPoints({});
    CMapRect d;
    f.map->GetMapRect(d);
    EXPECT_EQ(f.map->ToolTipText(QPoint(d.left, d.bottom)), "Coordinate(0.000,0.000) ");
    EMapClearTranslation();
}

// A text placed with the text tool takes its key from the counter the map documents use, so
// texts placed by hand and texts read from a document never share a key.
TEST(TextTool, PlacedTextTakesTheSharedTextId)
{
    MapFixture f;
    f.LoadGrid(12, 8, std::vector<int>(96, 16));
    f.map->SetMapMode(6);
    f.map->SetMapOperMode(6);
    QTest::mouseClick(f.map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    ASSERT_TRUE(f.map->TextToolArmed());
    f.map->SetTextInfo("Dock");
    QTest::mouseClick(f.map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    ASSERT_EQ(f.map->m_mapTextObjects.size(), 1u);
    const int id = f.map->m_mapTextObjects.begin()->first;
    EXPECT_EQ(f.map->m_mapTextObjects.begin()->second->GetIndex(), id);
    EXPECT_EQ(CEMapCtrl30::NextTextId(), id + 1);
}
