// Cell marks that depend on the cell's size on screen, point-information marks, and
// cells that lie outside the window.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The cell layer's calls: after the clear and the three bands, before the
// area-block selection rectangle that always follows the cells.
std::vector<CDrawCall> CellLayer(const std::vector<CDrawCall>& calls)
{
    std::vector<CDrawCall> layer;
    for (size_t i = 4; i < calls.size(); ++i) {
        if (calls[i].color == QColor(150, 125, 125, 80))
            break;
        layer.push_back(calls[i]);
    }
    return layer;
}

QStringList Ops(const std::vector<CDrawCall>& layer)
{
    QStringList ops;
    for (const CDrawCall& c : layer)
        ops << c.op;
    return ops;
}

} // namespace

struct SizeCase
{
    int value;
    float zoom;  // 0.1: square of 6 x 6 px; 0.2: 8 x 8 px
    QStringList expected;
};

TEST(CellMarks, SelectedDotFollowsTheCellSize)
{
    const SizeCase cases[] = {
        // A grey cell this small is finished before its marks.
        {40, 0.1f, {}},
        {40, 0.2f, {"FillRectangle", "DrawRectangle", "FillEllipse"}},
        // A vector painter shows only its fill, but the marks still follow.
        {16, 0.1f, {"FillRectangle", "FillEllipse"}},
        {16, 0.2f, {"FillRectangle", "DrawRectangle", "FillEllipse"}},
    };
    for (const SizeCase& c : cases) {
        MapFixture f;
        f.LoadGrid(1, 1, {c.value});
        f.map->SetZoom(c.zoom);
        f.map->SetMapPosType(0, 1, "", "", true);
        EXPECT_EQ(Ops(CellLayer(f.Frame())), c.expected) << "value " << c.value << " zoom " << c.zoom;
    }
}

TEST(CellMarks, SmallCellShowsOneArrowWithoutHead)
{
    MapFixture f;
    f.LoadGrid(1, 1, {0});
    const int dirs[] = {1111};  // all four directions
    f.map->SetMapDir(dirs, 1);
    f.map->ShowMapDir(true);
    f.map->EditPointInfo()[0] = MapCrossPoint{0, 0, 1.0f, 1.0f, ""};
    f.map->SetZoom(0.5f);  // square of 14 px: below 15
    EXPECT_EQ(Ops(CellLayer(f.Frame())), QStringList({"DrawLine"}));
    f.map->SetZoom(1.0f);  // square of 22 px
    EXPECT_EQ(Ops(CellLayer(f.Frame())),
              QStringList({"DrawLine", "FillGeometry", "DrawLine", "FillGeometry", "DrawLine", "FillGeometry",
                           "DrawLine", "FillGeometry", "FillRectangle", "FillRectangle"}));
}

TEST(CellMarks, PointInformationMovesTheMarkPerAxis)
{
    struct InfoCase
    {
        float fx, fy;
        std::vector<QRectF> expected;
    };
    // Cell (187,137)-(212,162), square (188,138)-(210,160), mark (195,145)-(203,153).
    const InfoCase cases[] = {
        {1, -1, {QRectF(QPointF(197, 145), QPointF(205, 153)), QRectF(QPointF(197, 147), QPointF(205, 155))}},
        {-1, 1, {QRectF(QPointF(195, 143), QPointF(203, 151)), QRectF(QPointF(193, 143), QPointF(201, 151))}},
        {0, 0, {}},
    };
    for (const InfoCase& c : cases) {
        MapFixture f;
        f.LoadGrid(1, 1, {0});
        f.map->EditPointInfo()[0] = MapCrossPoint{0, 0, c.fx, c.fy, ""};
        const auto layer = CellLayer(f.Frame());
        std::vector<QRectF> rects;
        for (const CDrawCall& call : layer) {
            EXPECT_EQ(call.color.rgb(), qRgb(0, 0, 0));
            EXPECT_NEAR(call.color.alphaF(), 0.75, 0.01);
            rects.push_back(call.rect);
        }
        EXPECT_EQ(rects, c.expected) << "fx " << c.fx << " fy " << c.fy;
    }
}

TEST(CellMarks, PointInformationLeftOutInSimpleDrawing)
{
    MapFixture f;
    f.LoadGrid(1, 1, {0});
    f.map->EditPointInfo()[0] = MapCrossPoint{0, 0, 1.0f, 1.0f, ""};
    f.map->SetMapMode(1);
    EXPECT_TRUE(CellLayer(f.Frame()).empty());
}

TEST(CellMarks, CellsOutsideTheWindowAreNotPainted)
{
    MapFixture f;
    f.LoadGrid(3, 1, {11, 16, 1011});
    f.map->SetZoom(20.0f);  // cells of 405 px in a 400 px window
    const CMapRect map = f.map->MapRect();
    f.map->CenterOn(map.left + map.Width() / 2, map.top + map.Height() / 2);
    ASSERT_LT(f.map->MapRect().left + map.Width() / 3, 0);                    // the first cell ends left of the window
    ASSERT_GT(f.map->MapRect().left + 2 * (map.Width() / 3), f.map->width()); // the last begins right of it
    const auto layer = CellLayer(f.Frame());
    ASSERT_FALSE(layer.empty());
    for (const CDrawCall& call : layer)
        EXPECT_NE(call.color, QColor(83, 140, 105)) << "battery drawn";
    EXPECT_EQ(layer.front().color, QColor(200, 210, 229));  // only the highway
    EXPECT_EQ(Ops(layer), QStringList({"FillRectangle", "DrawRectangle"}));
}
