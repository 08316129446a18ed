// Frames drawn from the kept cell layer and from turned pictures look like frames drawn
// shape by shape, and every change of what the cells show reaches the next frame.
#include "MapTestSupport.h"

#include "maplib/DrawBitmap.h"
#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/ImageBlend.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

// Largest difference of one channel between two images of one size.
int MaxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* la = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = qMax(worst, qAbs(qAlpha(la[x]) - qAlpha(lb[x])));
            worst = qMax(worst, qAbs(qRed(la[x]) - qRed(lb[x])));
            worst = qMax(worst, qAbs(qGreen(la[x]) - qGreen(lb[x])));
            worst = qMax(worst, qAbs(qBlue(la[x]) - qBlue(lb[x])));
        }
    }
    return worst;
}

// A frame as the window gets it (not recorded, so kept layers are used).
QImage Plain(MapFixture& f);

// The first frames load the pictures; after them the cell layer is kept.
void Settle(MapFixture& f)
{
    for (int i = 0; i < 3; ++i)
        Plain(f);
}

QImage Plain(MapFixture& f)
{
    QImage image(f.image.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    f.map->RenderTo(image);
    return image;
}

// A frame drawn shape by shape (recording draws every shape).
QImage Direct(MapFixture& f)
{
    f.Frame();
    return f.image;
}

// Rounding of blending a kept layer instead of each shape: one or two steps at most.
constexpr int kRounding = 2;

std::vector<int> MixedGrid()
{
    std::vector<int> values(12 * 8, 16);
    const int kinds[] = {-1, 1, 2, 10, 11, 12, 13, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 40, 41, 0, 1011};
    for (size_t i = 0; i < values.size(); i += 3)
        values[i] = kinds[(i / 3) % (sizeof(kinds) / sizeof(kinds[0]))];
    return values;
}

// A large site of highways with every n-th cell of the mixed kinds in turn.
std::vector<int> HighwaysWithEvery(int cells, int n)
{
    std::vector<int> values(static_cast<size_t>(cells), 16);
    const std::vector<int> mixed = MixedGrid();
    for (size_t i = 0; i < values.size(); i += static_cast<size_t>(n))
        values[i] = mixed[(i / static_cast<size_t>(n)) % mixed.size()];
    return values;
}

QPoint CentreOf(MapFixture& f, int cell)
{
    const CMapRect r = f.map->CellRect(cell);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

} // namespace

TEST(PaintCache, KeptCellLayerLooksLikeDirectDrawing)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    f.map->m_nClickedCell = 5;
    f.map->m_pCells[7].dwFlags |= kCellSelected;
    f.map->m_pCells[9].dwFlags |= kCellBlocked0;
    Settle(f);
    const QImage first = Plain(f);
    const QImage second = Plain(f);  // from the kept layer
    EXPECT_EQ(MaxDifference(first, second), 0);
    EXPECT_LE(MaxDifference(second, Direct(f)), kRounding);
}

TEST(PaintCache, CellValueChangeReachesTheNextFrame)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 16));
    const int cell = 30;
    const QPoint centre = CentreOf(f, cell);
    Settle(f);
    const QImage before = Plain(f);
    ASSERT_EQ(f.map->SetMapPosValue(cell, 11), 0);  // a highway becomes a battery
    const QImage after = Plain(f);
    EXPECT_NE(before.pixel(centre), after.pixel(centre));
    EXPECT_LE(MaxDifference(after, Direct(f)), kRounding);

    // Written straight into the model, as the rest of the library does.
    f.map->m_pCells[cell].nValue = 16;
    EXPECT_EQ(MaxDifference(Plain(f), before), 0);
}

TEST(PaintCache, FlagsMarksAndModesReachTheNextFrame)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    Settle(f);
    const auto same = [&f] { return MaxDifference(Plain(f), Direct(f)) <= kRounding; };

    f.map->m_pCells[14].dwFlags |= kCellBlocked1;
    EXPECT_TRUE(same());
    f.map->m_nClickedCell = 20;
    EXPECT_TRUE(same());
    const std::vector<int> dirs(12 * 8, 1010);
    f.map->SetMapDir(dirs.data(), static_cast<int>(dirs.size()));
    EXPECT_TRUE(same());
    f.map->ShowMapDir(true);
    EXPECT_TRUE(same());
    f.map->m_pCells[40].nDir = 101;
    EXPECT_TRUE(same());
    MapCrossPoint info;
    info.fx = 1;
    info.fy = -1;
    f.map->m_mapPointInfo[22] = info;
    EXPECT_TRUE(same());
    f.map->m_mapPointInfo[22].fx = -1;
    EXPECT_TRUE(same());
    for (int mode : {1, 2, 3, 5, 0}) {
        f.map->SetMapMode(mode);
        EXPECT_TRUE(same()) << "map mode " << mode;
    }
    f.map->m_nPlatformType = 3;
    EXPECT_TRUE(same());
    f.map->ImageCache()->m_bSimple = true;
    EXPECT_TRUE(same());
}

TEST(PaintCache, ViewChangesReachTheNextFrame)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    Settle(f);
    const QImage whole = Plain(f);
    f.map->SetZoom(3.0f);
    const QImage zoomed = Plain(f);
    EXPECT_GT(MaxDifference(whole, zoomed), kRounding);
    EXPECT_LE(MaxDifference(zoomed, Direct(f)), kRounding);
    f.map->Pan(37, -21);
    const QImage panned = Plain(f);
    EXPECT_GT(MaxDifference(zoomed, panned), kRounding);
    EXPECT_LE(MaxDifference(panned, Direct(f)), kRounding);

    // A window of another size.
    f.map->resize(320, 240);
    f.image = QImage(320, 240, QImage::Format_ARGB32_Premultiplied);
    EXPECT_LE(MaxDifference(Plain(f), Direct(f)), kRounding);
}

TEST(PaintCache, ReleasedPicturesAreDrawnAgain)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    Settle(f);
    const QImage before = Plain(f);
    f.map->DiscardDeviceResources();
    EXPECT_EQ(MaxDifference(Plain(f), before), 0);
    EXPECT_LE(MaxDifference(Plain(f), Direct(f)), kRounding);
}

TEST(PaintCache, ElementsLieOverTheKeptLayer)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    for (int id = 1; id <= 12; ++id)
        f.map->AddMapEle(id, L"", L"", id % 2 ? L"/robot/zord_online.png" : L"/robot/zord_alarm.png", id, id % 12, id % 8, id * 31.0f,
                         0, 1, 1);
    Settle(f);
    const QImage kept = Plain(f);
    EXPECT_LE(MaxDifference(kept, Direct(f)), kRounding);
    f.map->MoveMapEle(3, 6, 4, 200.0f);
    EXPECT_LE(MaxDifference(Plain(f), Direct(f)), kRounding);
}

namespace {

void AddRobots(MapFixture& f)
{
    for (int id = 1; id <= 12; ++id)
        f.map->AddMapEle(id, L"", L"", id % 2 ? L"/robot/zord_online.png" : L"/robot/zord_alarm.png", id, id % 12,
                         id % 8, id * 31.0f, 0, 1, 1);
}

} // namespace

TEST(PaintCache, KeptBackgroundLooksLikeTheFrameDrawnWhole)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    AddRobots(f);
    Settle(f);
    const quint64 kept = f.map->KeptBackdropFrames();
    const QImage still = Plain(f);
    EXPECT_EQ(f.map->KeptBackdropFrames(), kept + 1);
    f.map->DiscardDeviceResources();  // the next frame draws the bands and the cells afresh
    EXPECT_EQ(MaxDifference(still, Plain(f)), 0);

    // Robots moving over the kept background leave nothing behind.
    Settle(f);
    for (int id = 1; id <= 12; ++id)
        f.map->MoveMapEle(id, (id + 5) % 12, (id + 3) % 8, id * 47.0f);
    const QImage moved = Plain(f);
    EXPECT_GT(f.map->KeptBackdropFrames(), kept + 1);
    f.map->DiscardDeviceResources();
    EXPECT_EQ(MaxDifference(moved, Plain(f)), 0);
    EXPECT_LE(MaxDifference(moved, Direct(f)), kRounding);
}

TEST(PaintCache, AreasAndTextsBelowTheCellsReachTheNextFrame)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    Settle(f);
    const QImage before = Plain(f);
    const std::vector<std::string> backgrounds = {
        "<MapRetCfg><MapRet><Point xpos=\"-2000\" ypos=\"-2000\"/><Point xpos=\"14000\" ypos=\"-2000\"/>"
        "<Point xpos=\"14000\" ypos=\"10000\"/><Area color_a=\"255\" color_r=\"200\" color_g=\"30\" "
        "color_b=\"30\"/></MapRet></MapRetCfg>",
        "<MapRetCfg><RetName start_x=\"-1500\" start_y=\"9000\" end_x=\"13000\" end_y=\"-1000\" size=\"60\" "
        "font=\"Arial\" font_color_a=\"255\" font_color_r=\"1\" font_color_g=\"0\" font_color_b=\"0\">"
        "Dock Dock Dock Dock</RetName></MapRetCfg>",
    };
    for (const std::string& background : backgrounds) {
        ASSERT_EQ(f.map->SetMapRetCfg(background.c_str()), 0);
        const QImage shown = Plain(f);
        EXPECT_GT(MaxDifference(before, shown), kRounding) << background;
        EXPECT_LE(MaxDifference(shown, Direct(f)), kRounding) << background;
        EXPECT_EQ(MaxDifference(shown, Plain(f)), 0) << background;
        ASSERT_EQ(f.map->SetMapRetCfg("<MapRetCfg/>"), 0);
        EXPECT_EQ(MaxDifference(before, Plain(f)), 0) << background;
        Settle(f);
        EXPECT_EQ(MaxDifference(before, Plain(f)), 0) << background;
    }
}

TEST(PaintCache, PicturesBlendAsThePainterBlendsThem)
{
    std::mt19937 random(5);
    QImage picture(37, 23, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Runs of clear, opaque and partly covering pixels, as turned pictures have.
            const int kind = static_cast<int>(random() % 3);
            const int alpha = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<int>(random() % 256);
            const auto channel = [&] { return alpha == 0 ? 0 : static_cast<int>(random() % (alpha + 1)); };
            line[x] = qRgba(channel(), channel(), channel(), alpha);
        }
    }
    QImage under(64, 48, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < under.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(under.scanLine(y));
        for (int x = 0; x < under.width(); ++x)
            line[x] = qRgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                           static_cast<int>(random() % 256));
    }
    for (const QPoint& at : {QPoint(5, 7), QPoint(-3, 30), QPoint(40, -9)}) {
        QImage mine = under.copy(), theirs = under.copy();
        MapBlend::BlendOnto(mine, picture, picture.rect(), at);
        {
            QPainter painter(&theirs);
            painter.drawImage(at, picture);
        }
        EXPECT_LE(MaxDifference(mine, theirs), 1) << at.x() << "," << at.y();
    }
}

TEST(PaintCache, TurnedPictureLooksLikeTheRasterDrawnTurned)
{
    MapFixture f(120, 120);  // pictures need a bound target
    QImage mine(120, 120, QImage::Format_ARGB32_Premultiplied);
    mine.fill(Qt::white);
    CDrawD2D draw;
    draw.SetTargetImage(&mine);
    ASSERT_EQ(draw.CreateDeviceResources(), 0);
    CDrawImage pictures(&draw);
    pictures.LoadPictures();
    CDrawBitmap* robot = pictures.Find("zord_online");
    ASSERT_NE(robot, nullptr);
    const QRectF target(40, 44, 30, 30);  // centre (55, 59)
    QTransform turn;
    turn.translate(55, 59);
    turn.rotate(-37);
    turn.translate(-55, -59);
    std::vector<CDrawCall> calls;
    draw.SetRecorder(&calls);
    ASSERT_TRUE(draw.BeginDraw());
    draw.SetTransform(turn);
    EXPECT_EQ(robot->Draw(draw, target, QStringLiteral("zord_online")), 0);
    // Another off the target: recorded, and nothing painted.
    EXPECT_EQ(robot->Draw(draw, target.translated(500, 0), QStringLiteral("zord_online")), 0);
    draw.SetTransform(QTransform());
    draw.EndDraw();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2].op, QStringLiteral("DrawBitmap"));
    EXPECT_EQ(calls[calls.size() - 2].rect, target);
    EXPECT_EQ(calls.back().rect, target.translated(500, 0));

    // The same raster (rasterised at the size it covers on the device) drawn turned with a painter.
    const int side = static_cast<int>(std::ceil(30 * std::hypot(turn.m11(), turn.m12())));
    QImage raster(side, side, QImage::Format_ARGB32_Premultiplied);
    raster.fill(Qt::transparent);
    {
        QPainter painter(&raster);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QSvgRenderer svg(CDrawBitmap::ResourcePath(CDrawImage::ResourceIdOf("zord_online")));
        svg.render(&painter, QRectF(0, 0, side, side));
    }
    QImage theirs(120, 120, QImage::Format_ARGB32_Premultiplied);
    theirs.fill(Qt::white);
    {
        QPainter painter(&theirs);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.setTransform(turn);
        painter.drawImage(target, raster);
    }
    EXPECT_NE(mine.pixel(55, 59), qRgb(255, 255, 255));
    EXPECT_LE(MaxDifference(mine, theirs), kRounding);
}

namespace {

const int kKinds[] = {-1, 1, 2, 10, 11, 12, 13, 14, 16, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31,
                      40, 41, 0, 1011, 2011};

// The frame after a change, from the kept layer, against a direct drawing and against the
// layer drawn whole (releasing the pictures redraws it whole; once they are loaded again the
// layer is kept).
void ExpectLikeWholeRedraw(MapFixture& f, const std::string& what)
{
    const QImage kept = Plain(f);
    EXPECT_LE(MaxDifference(kept, Direct(f)), kRounding) << what;
    f.map->DiscardDeviceResources();
    EXPECT_EQ(MaxDifference(kept, Plain(f)), 0) << what;
    Settle(f);
}

// A cell cut by the edge of the client area, or -1.
int CellAcrossTheEdge(MapFixture& f, bool horizontal)
{
    const int width = f.image.width(), height = f.image.height();
    for (int i = 0; i < f.map->m_nRows * f.map->m_nCols; ++i) {
        const CMapRect r = f.map->CellRect(i);
        const bool acrossX = (r.left < 0 && r.right > 0) || (r.left < width && r.right > width);
        const bool acrossY = (r.top < 0 && r.bottom > 0) || (r.top < height && r.bottom > height);
        if (horizontal ? acrossX && r.top > 0 && r.bottom < height : acrossY && r.left > 0 && r.right < width)
            return i;
    }
    return -1;
}

// The cell under the middle of the client area, or -1.
int CellInTheMiddle(MapFixture& f)
{
    const QPoint middle(f.image.width() / 2, f.image.height() / 2);
    for (int i = 0; i < f.map->m_nRows * f.map->m_nCols; ++i) {
        const CMapRect r = f.map->CellRect(i);
        if (r.left <= middle.x() && middle.x() < r.right && r.top <= middle.y() && middle.y() < r.bottom)
            return i;
    }
    return -1;
}

} // namespace

TEST(PaintCache, OneChangedCellLooksLikeAWholeRedraw)
{
    for (int platform : {0, 3}) {
        for (float zoom : {1.0f, 4.0f}) {
            MapFixture f(400, 300);
            f.LoadGrid(12, 8, MixedGrid(), platform);
            f.map->SetZoom(zoom);
            const int cell = CellInTheMiddle(f);
            ASSERT_GE(cell, 0);
            Settle(f);
            for (int kind : kKinds) {
                f.map->m_pCells[cell].nValue = kind;
                ExpectLikeWholeRedraw(f, "platform " + std::to_string(platform) + " zoom "
                                             + std::to_string(zoom) + " kind " + std::to_string(kind));
            }
            // Marks drawn over the cell come and go with it.
            f.map->ShowMapDir(true);
            Plain(f);
            f.map->m_pCells[cell].nDir = 1111;
            f.map->m_pCells[cell].dwFlags |= kCellSelected | kCellBlocked1;
            ExpectLikeWholeRedraw(f, "marks on");
            f.map->m_pCells[cell].nDir = 0;
            f.map->m_pCells[cell].dwFlags = 0;
            ExpectLikeWholeRedraw(f, "marks off");
        }
    }
}

TEST(PaintCache, ScatteredChangedCellsLookLikeAWholeRedraw)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    Settle(f);
    const QImage before = Plain(f);
    const int cells[] = {0, 11, 27, 45, 50, 84, 95};
    for (size_t k = 0; k < sizeof(cells) / sizeof(cells[0]); ++k) {
        f.map->m_pCells[cells[k]].nValue = kKinds[(k * 5) % (sizeof(kKinds) / sizeof(kKinds[0]))];
        f.map->m_pCells[cells[k]].dwFlags ^= k % 2 ? kCellBlocked0 : kCellSelected;
    }
    MapCrossPoint info;
    info.fx = 1;
    f.map->m_mapPointInfo[60] = info;
    f.map->m_nClickedCell = 73;
    f.map->m_pCells[33].nX += 2;  // drawn elsewhere: both places change
    ExpectLikeWholeRedraw(f, "scattered");

    // Several frames in a row, each changing a little, then everything put back.
    for (size_t k = 0; k < sizeof(cells) / sizeof(cells[0]); ++k) {
        f.map->m_pCells[cells[k]].nValue = MixedGrid()[cells[k]];
        f.map->m_pCells[cells[k]].dwFlags = 0;
        EXPECT_LE(MaxDifference(Plain(f), Direct(f)), kRounding) << "put back " << k;
    }
    f.map->m_mapPointInfo.erase(60);
    f.map->m_nClickedCell = -1;
    f.map->m_pCells[33].nX -= 2;
    EXPECT_EQ(MaxDifference(Plain(f), before), 0);
}

TEST(PaintCache, ChangedCellAtTheViewEdgeLooksLikeAWholeRedraw)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    f.map->SetZoom(3.0f);
    f.map->Pan(-13, 17);  // the edges cut through cells
    Settle(f);
    for (bool horizontal : {true, false}) {
        const int cell = CellAcrossTheEdge(f, horizontal);
        ASSERT_GE(cell, 0);
        for (int kind : {11, 0, 17, 40, -1}) {
            f.map->m_pCells[cell].nValue = kind;
            f.map->m_nClickedCell = kind == 0 ? cell : -1;
            ExpectLikeWholeRedraw(f, "edge cell " + std::to_string(cell) + " kind " + std::to_string(kind));
        }
    }
}

TEST(PaintCache, ChangedCellNextToAnOverlappingOneLooksLikeAWholeRedraw)
{
    // The clicked cell's frame lies on its edge, so it covers part of its neighbours; the
    // neighbours' own drawing lies under it and must not end up over it.
    for (float zoom : {1.0f, 3.0f}) {
        MapFixture f(400, 300);
        f.LoadGrid(12, 8, std::vector<int>(12 * 8, 11));
        f.map->SetZoom(zoom);
        const int clicked = CellInTheMiddle(f);
        ASSERT_GE(clicked, 13);
        ASSERT_LT(clicked, 12 * 7 - 1);
        f.map->m_nClickedCell = clicked;
        Settle(f);
        for (int neighbour : {clicked - 1, clicked + 1, clicked - 12, clicked + 12}) {
            for (int kind : {-1, 40, 0, 21, 16}) {
                f.map->m_pCells[neighbour].nValue = kind;
                f.map->m_pCells[neighbour].dwFlags ^= kCellBlocked1;
                ExpectLikeWholeRedraw(f, "zoom " + std::to_string(zoom) + " neighbour " + std::to_string(neighbour)
                                             + " kind " + std::to_string(kind));
            }
        }
        // The frame moves to a neighbour and back: both cells are drawn again.
        f.map->m_nClickedCell = clicked + 1;
        ExpectLikeWholeRedraw(f, "click moved");
        f.map->m_nClickedCell = clicked;
        ExpectLikeWholeRedraw(f, "click back");
    }
}

TEST(PaintCache, ChangedCellOverGridLinesLooksLikeAWholeRedraw)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, MixedGrid());
    f.map->SetMapMode(2);  // grid lines under the cells
    Settle(f);
    for (int kind : {-1, 11, 10, 0}) {
        f.map->m_pCells[40].nValue = kind;
        f.map->m_pCells[41].dwFlags ^= kCellSelected;
        ExpectLikeWholeRedraw(f, "grid kind " + std::to_string(kind));
    }
}

// Pans in a row, without a whole redraw between them, wrap the kept layer round in every
// direction; each frame is the one a map drawn afresh at the same view gives, a changed cell
// on the way included.
TEST(PaintCache, PansInARowLookLikeAFreshMap)
{
    constexpr int columns = 240, rows = 180;
    const std::vector<int> values = HighwaysWithEvery(columns * rows, 5);
    MapFixture kept(1200, 900), fresh(1200, 900);
    for (MapFixture* f : {&kept, &fresh}) {
        f->LoadGrid(columns, rows, values);
        f->map->SetMapMode(2);
        f->map->SetZoom(2.0f);
        Settle(*f);
    }
    const quint64 rebuilds = kept.map->CellLayerRebuilds();
    const QPoint walk[] = {{50, 50}, {50, 50}, {-37, 21}, {-50, -50}, {-50, -50}, {-50, -50},
                           {13, -29}, {50, 0}, {50, 0}, {0, 50}, {0, 50}, {24, -48}};
    int step = 0;
    for (const QPoint& by : walk) {
        ++step;
        if (step == 6) {
            const int cell = CellInTheMiddle(kept);
            ASSERT_GE(cell, 0);
            for (MapFixture* f : {&kept, &fresh})
                f->map->m_pCells[cell].nValue = f->map->m_pCells[cell].nValue == 2 ? 16 : 2;
        }
        kept.map->Pan(by.x(), by.y());
        fresh.map->Pan(by.x(), by.y());
        const QImage frame = Plain(kept);
        fresh.map->DiscardDeviceResources();
        EXPECT_EQ(MaxDifference(frame, Plain(fresh)), 0) << "after pan " << step;
    }
    EXPECT_EQ(rebuilds, kept.map->CellLayerRebuilds());   // every pan moved the kept cells
}

// A pan moves the kept cells and draws only what it uncovers; the frame is the one a whole
// redraw gives, in every direction, with grid lines, and with a cell changed at the same time.
TEST(PaintCache, PannedLayerLooksLikeAWholeRedraw)
{
    // Small cells in a large window, as a site is seen: a pan uncovers a small part of it.
    constexpr int columns = 240, rows = 180;
    const std::vector<int> values = HighwaysWithEvery(columns * rows, 7);
    for (int platform : {0, 3}) {
        for (int mode : {0, 2}) {
            MapFixture f(1200, 900);
            f.LoadGrid(columns, rows, values, platform);
            f.map->SetMapMode(mode);
            f.map->SetZoom(2.0f);
            Settle(f);
            const std::string what = "platform " + std::to_string(platform) + " mode " + std::to_string(mode);
            for (const QPoint& by : {QPoint(37, -21), QPoint(-50, 0), QPoint(0, 50), QPoint(-13, 29)}) {
                CMapRect before, after;
                f.map->GetMapRect(before);
                const quint64 rebuilds = f.map->CellLayerRebuilds();
                f.map->Pan(by.x(), by.y());
                f.map->GetMapRect(after);
                ASSERT_FALSE(before == after) << what;
                const QImage kept = Plain(f);
                EXPECT_EQ(rebuilds, f.map->CellLayerRebuilds()) << what;   // moved, not drawn again
                EXPECT_LE(MaxDifference(kept, Direct(f)), kRounding) << what;
                f.map->DiscardDeviceResources();
                EXPECT_EQ(MaxDifference(kept, Plain(f)), 0) << what << " pan " << by.x() << "," << by.y();
                Settle(f);
            }
            const int cell = CellInTheMiddle(f);
            ASSERT_GE(cell, 0);
            f.map->m_pCells[cell].nValue = f.map->m_pCells[cell].nValue == 2 ? 16 : 2;
            f.map->Pan(-21, 17);
            ExpectLikeWholeRedraw(f, what + " pan and a changed cell");
        }
    }
}

// Zoom steps in a row draw the cells straight onto the frame instead of a layer thrown away by
// the next step; each frame looks like a map drawn afresh at that zoom, and once the zoom holds
// the layer is kept again.
TEST(PaintCache, ZoomStepsInARowLookLikeAFreshMap)
{
    constexpr int columns = 120, rows = 90;
    const std::vector<int> values = HighwaysWithEvery(columns * rows, 5);
    for (int mode : {0, 2}) {
        MapFixture kept(1200, 900), fresh(1200, 900);
        for (MapFixture* f : {&kept, &fresh}) {
            f->LoadGrid(columns, rows, values);
            f->map->SetMapMode(mode);
            f->map->m_nClickedCell = 3 * columns + 7;  // drawn shape by shape, not from a tile
            Settle(*f);
        }
        const quint64 unkept = kept.map->CellLayerUnkept();
        const float zooms[] = {1.2f, 1.4f, 1.6f, 1.4f, 2.0f};
        for (float zoom : zooms) {
            for (MapFixture* f : {&kept, &fresh})
                f->map->SetZoom(zoom);
            const QImage frame = Plain(kept);
            fresh.map->DiscardDeviceResources();
            Plain(fresh);  // its own steps were in a row too: the second frame is drawn from a layer
            EXPECT_LE(MaxDifference(frame, Plain(fresh)), kRounding) << "mode " << mode << " zoom " << zoom;
        }
        EXPECT_EQ(kept.map->CellLayerUnkept(), unkept + 4) << "mode " << mode;  // the first step keeps a layer
        const quint64 rebuilds = kept.map->CellLayerRebuilds();
        const QImage still = Plain(kept);
        EXPECT_EQ(kept.map->CellLayerRebuilds(), rebuilds + 1) << "mode " << mode;
        EXPECT_EQ(MaxDifference(still, Plain(fresh)), 0) << "mode " << mode;
        Plain(kept);
        EXPECT_EQ(kept.map->CellLayerRebuilds(), rebuilds + 1) << "mode " << mode;
    }
}
