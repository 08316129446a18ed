// What the cell layer draws: the painter chosen per cell value, mode and platform,
// the marks, and the detail boxes, checked through the recording surface.
#include "MapTestSupport.h"

#include <gtest/gtest.h>

namespace {

QString ColourText(const QColor& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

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

QString FirstCall(const std::vector<CDrawCall>& layer)
{
    if (layer.empty())
        return QString();
    const CDrawCall& c = layer.front();
    if (c.op == QLatin1String("DrawBitmap"))
        return QStringLiteral("picture ") + c.text;
    return c.op + QLatin1Char(' ') + ColourText(c.color);
}

struct PainterCase
{
    int value;
    int mapMode;
    int platform;
    quint32 flags;
    const char* expected;
};

} // namespace

TEST(CellLayer, PainterChosenByValueModeAndPlatform)
{
    const PainterCase cases[] = {
        {16, 0, 0, 0, "FillRectangle 200,210,229"},
        {16, 1, 0, 0, ""},  // simple drawing leaves highways out
        {16, 2, 0, 0, ""},
        {-1, 0, 0, 0, "picture barrier"},
        {-1, 2, 0, 0, "picture barrier"},
        {-1, 3, 0, 0, ""},
        {11, 2, 0, 0, "FillRectangle 83,140,105"},
        {11, 3, 0, 0, ""},
        {1011, 0, 0, 0, "FillRectangle 179,181,180"},
        {2011, 0, 0, 0, "FillRectangle 201,81,86"},
        {40, 0, 0, 0, "FillRectangle 125,125,125"},
        {41, 0, 0, 0, "FillRectangle 225,225,225"},
        {42, 0, 0, 0, "FillRectangle 200,200,200"},
        {43, 0, 0, 0, "FillRectangle 175,175,175"},
        {44, 0, 0, 0, "FillRectangle 150,150,150"},
        {40, 1, 0, 0, ""},
        {10, 3, 0, 0, "picture work"},
        {10, 3, 3, 0, "FillRectangle 65,114,82"},
        {10, 2, 3, 0, ""},
        {21, 3, 3, 0, "FillRectangle 165,168,172"},
        {21, 3, 0, 0, ""},
        {21, 0, 0, 0, "FillRectangle 82,103,173"},
        {28, 1, 3, 0, ""},
        {1, 1, 3, 0, ""},
        {27, 1, 3, 0, ""},
        {27, 0, 3, 0, "picture repair"},
        {27, 0, 0, 0, "picture corridor"},
        {13, 0, 3, 0, "FillRectangle 197,166,134"},
        {13, 0, 0, 0, "picture spin"},
        {13, 1, 0, 0, ""},
        {14, 0, 0, 0, ""},
        {29, 0, 3, 0, "FillRectangle 199,174,175"},
        {2, 0, 0, 0, "FillRectangle 75,102,144"},
        {16, 0, 0, 0x08, "FillRectangle 75,102,144"},  // flagged as holding a shelf
        {0, 0, 0, 0, ""},
        {100, 0, 0, 0, ""},
    };
    for (const PainterCase& c : cases) {
        MapFixture f;
        f.LoadGrid(1, 1, {c.value}, c.platform);
        f.map->SetMapMode(c.mapMode);
        f.map->SetMapPosType(0, static_cast<int>(c.flags), "", "", c.flags != 0);
        EXPECT_EQ(FirstCall(CellLayer(f.Frame())), QString::fromLatin1(c.expected))
            << "value " << c.value << " mode " << c.mapMode << " platform " << c.platform;
    }
}

TEST(CellLayer, CellSquareAndGreyOutline)
{
    MapFixture f;
    f.LoadGrid(4, 3, {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // 4 x 3 cells of 25 px centred in 400 x 300: the map is (150,112)-(250,187).
    ASSERT_EQ(f.map->MapRect(), (CMapRect{150, 112, 250, 187}));
    const auto layer = CellLayer(f.Frame());
    ASSERT_EQ(layer.size(), 2u);
    // Cell 0 is the bottom-left cell; its square is centred and shrunk by 1/15.
    EXPECT_EQ(layer[0].rect, QRectF(QPointF(151, 163), QPointF(173, 185)));
    EXPECT_EQ(layer[1].op, QStringLiteral("DrawRectangle"));
    EXPECT_EQ(layer[1].color, QColor(157, 169, 184));
    EXPECT_FLOAT_EQ(layer[1].width, 2.0f);  // scale 1 at zoom 1
}

TEST(CellLayer, MarksInOrder)
{
    MapFixture f;
    f.LoadGrid(2, 1, {16, 16});
    f.map->SetMapPosType(0, 1, "", "", true);  // selected
    f.map->SetClickedCell(0);
    const int xs[] = {0}, ys[] = {0};
    f.map->SetMapBlock(0, xs, ys, 1, 0);
    f.map->SetMapBlock(0, xs, ys, 1, 1);
    const auto layer = CellLayer(f.Frame());
    QStringList ops;
    for (const CDrawCall& c : layer)
        ops << c.op + QLatin1Char(' ') + ColourText(c.color) + QLatin1Char(' ') + QString::number(c.color.alpha());
    const QStringList expected = {
        "FillRectangle 200,210,229 255", "DrawRectangle 157,169,184 255",  // highway
        "FillRectangle 255,26,236 128", "DrawRectangle 220,0,223 255",     // clicked cell frame
        "FillEllipse 255,0,0 200",                                         // selected dot
        "FillRectangle 0,0,0 128", "FillRectangle 150,20,20 128",          // block kinds 0 and 1
        "FillRectangle 200,210,229 255", "DrawRectangle 157,169,184 255",  // second cell
    };
    EXPECT_EQ(ops, expected);
    // The dot's radius is a third of the square's side (22 / 3 = 7).
    EXPECT_EQ(layer[4].rect.width(), 14.0);
    // Block marks cover the whole cell rectangle.
    // 2 x 1 cells of 25 px centred in 400 x 300: the map is (175,137)-(225,162).
    EXPECT_EQ(layer[5].rect, QRectF(QPointF(175, 137), QPointF(200, 162)));
}

TEST(CellLayer, BlockMarksHiddenInMapModesTwoToFour)
{
    MapFixture f;
    f.LoadGrid(1, 1, {0});
    const int xs[] = {0}, ys[] = {0};
    f.map->SetMapBlock(0, xs, ys, 1, 0);
    for (int mode : {0, 1, 5}) {
        f.map->SetMapMode(mode);
        EXPECT_EQ(CellLayer(f.Frame()).size(), 1u) << mode;
    }
    f.map->SetMapMode(3);
    EXPECT_TRUE(CellLayer(f.Frame()).empty());
}

TEST(CellLayer, GridLinesInMapModeTwo)
{
    MapFixture f;
    f.LoadGrid(3, 2, std::vector<int>(6, 0));
    f.map->SetMapMode(2);
    const auto layer = CellLayer(f.Frame());
    ASSERT_EQ(layer.size(), 3u);  // one horizontal, two vertical
    // The map is (162,125)-(237,175): rows of 25 px counted up from the bottom.
    EXPECT_EQ(layer[0].points, Poly({QPointF(162, 150), QPointF(237, 150)}));
    EXPECT_EQ(layer[1].points, Poly({QPointF(187, 125), QPointF(187, 175)}));
    EXPECT_EQ(layer[2].points, Poly({QPointF(212, 125), QPointF(212, 175)}));
    EXPECT_EQ(layer[0].color.rgb(), qRgb(0x7D, 0x7D, 0x7D));
    EXPECT_NEAR(layer[0].color.alphaF(), 0.5, 0.01);
}

TEST(CellLayer, DirectionArrows)
{
    MapFixture f;
    f.LoadGrid(1, 1, {0});
    const int dirs[] = {1001};  // right and up
    f.map->SetMapDir(dirs, 1);
    f.map->ShowMapDir(true);
    const auto layer = CellLayer(f.Frame());
    // Cell (187,137)-(212,162); square (188,138)-(210,160); D (190,140)-(208,158),
    // centre (199,149); a sixth of D is 3.
    ASSERT_EQ(layer.size(), 4u);
    EXPECT_EQ(layer[0].op, QStringLiteral("DrawLine"));
    EXPECT_EQ(layer[0].points, Poly({QPointF(199, 149), QPointF(205, 149)}));
    EXPECT_EQ(layer[1].op, QStringLiteral("FillGeometry"));
    EXPECT_EQ(layer[1].points, Poly({QPointF(208, 149), QPointF(205, 152), QPointF(205, 146)}));
    EXPECT_EQ(layer[2].points, Poly({QPointF(199, 149), QPointF(199, 143)}));
    EXPECT_EQ(layer[0].color, QColor(0x48, 0x52, 0x64));
}

namespace {
std::vector<CDrawCall> DetailBoxes(const std::vector<CDrawCall>& calls)
{
    std::vector<CDrawCall> boxes;
    for (const CDrawCall& c : calls) {
        if (c.op == QLatin1String("FillGeometry") && c.color == QColor(67, 80, 114, 216))
            boxes.push_back(c);
    }
    return boxes;
}
} // namespace

TEST(CellLayer, DetailBoxAboveTheCell)
{
    MapFixture f(400, 400);
    f.LoadGrid(1, 3, {0, 0, 0});
    f.map->SetPosDetails(0, "T12", "P3", "", "");
    f.map->ShowPosDetails(true);
    const auto boxes = DetailBoxes(f.Frame());
    ASSERT_EQ(boxes.size(), 1u);
    // Map (187,162)-(212,237); cell 0 is (187,212)-(212,237). u = 10, width max(10 x 3, 50),
    // two lines of 15 stacked up from 4 px above the cell, a pointer to its top edge.
    EXPECT_EQ(boxes[0].points, Poly({QPointF(174.5, 208), QPointF(196.5, 208), QPointF(199.5, 212),
                                     QPointF(202.5, 208), QPointF(224.5, 208), QPointF(224.5, 178),
                                     QPointF(174.5, 178)}));
    const auto texts = f.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("T12"));
    EXPECT_EQ(texts[0].rect, QRectF(174.5, 193, 50, 15));
    EXPECT_EQ(texts[1].rect, QRectF(174.5, 178, 50, 15));
    EXPECT_EQ(texts[0].color, QColor(255, 255, 255));
}

TEST(CellLayer, DetailBoxBelowWhenAboveLeavesTheMap)
{
    MapFixture f(400, 400);
    f.LoadGrid(1, 1, {0});
    f.map->SetMapPosContent(0, "Gate");
    f.map->ShowPosNameDetails(true);
    const auto boxes = DetailBoxes(f.Frame());
    ASSERT_EQ(boxes.size(), 1u);
    // Cell (187,187)-(212,212): one line would end at 168, above the map's top.
    EXPECT_EQ(boxes[0].points, Poly({QPointF(174.5, 216), QPointF(196.5, 216), QPointF(199.5, 212),
                                     QPointF(202.5, 216), QPointF(224.5, 216), QPointF(224.5, 231),
                                     QPointF(174.5, 231)}));
}

TEST(CellLayer, DetailBoxesHiddenBelowHalfScale)
{
    MapFixture f(400, 400);
    f.LoadGrid(1, 3, {0, 0, 0});
    f.map->SetPosDetails(0, "T12", "P3", "", "");
    f.map->ShowPosDetails(true);
    f.map->SetZoom(0.1f);  // scale 0.28
    EXPECT_TRUE(DetailBoxes(f.Frame()).empty());
    EXPECT_TRUE(f.CallsOf(QStringLiteral("DrawText")).empty());
}
