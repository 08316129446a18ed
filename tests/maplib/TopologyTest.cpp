// Topology points and lines: symbols, marks, labels, roads, arrows and hit tests, checked
// through the recording drawing context.
#include "MapTestSupport.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawLine.h"
#include "maplib/DrawPoint.h"
#include "maplib/Emap.h"
#include "maplib/PreparedMap.h"

#include "base/MarkupSTL.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

namespace {

// A drawing context on an image that records every call.
struct Canvas
{
    // The picture every call draws into, white before any call, so pixels a call leaves untouched
    // stay white.
    QImage image;
    CDrawD2D draw;
    // Built from &draw in its declaration, so draw has to stay declared above pictures: members
    // start in declaration order, and pictures would otherwise get a context not yet set up.
    CDrawImage pictures{&draw};
    // Filled by draw as the recorder set in the constructor. Cases that expect an empty list after
    // drawing rely on setup adding nothing to it.
    std::vector<CDrawCall> calls;
    // The layout rectangle, the image's full size; points are placed in it and size fractions are
    // taken against it.
    const CMapRect d;

    // Points are tested on a square of 1024 pixels, where their size fractions are exact.
    explicit Canvas(int width = 1024, int height = 1024)
        : image(width, height, QImage::Format_ARGB32_Premultiplied), d{0, 0, width, height}
    {
        image.fill(Qt::white);
        // Target, device resources, recorder, then BeginDraw: every call from here until EndDraw
        // lands in calls.
        draw.SetTargetImage(&image);
        draw.CreateDeviceResources();
        draw.SetRecorder(&calls);
        draw.BeginDraw();
    }
    // Ends the frame BeginDraw opened, so each Canvas is one open frame for its whole life.
    ~Canvas() { draw.EndDraw(); }

    // A point at a screen position with a size in pixels, laid out in d.
    std::unique_ptr<CDrawPoint> Point(int type, QPoint at, int w, int h, int mapType = 0)
    {
        // The point draws through draw and takes its pictures from pictures, so flags set on
        // pictures, such as m_bSimple, reach it.
        auto p = std::make_unique<CDrawPoint>(&draw, &pictures);
        p->SetPointValue(type);
        // Map position (1, 1) by default; cases that need a point without a position set x to -1
        // afterwards.
        p->SetPointPos(1, 1);
        p->SetScreenPos(at);
        p->SetViewRect(d);
        // Pixels over d's size: 24 px on 1024 gives 0.0234375, exact in float; 10 x 8 px on a 1000
        // x 800 canvas gives 0.01 and 0.01.
        p->SetSizeFractions(static_cast<float>(w) / d.Width(), static_cast<float>(h) / d.Height());
        p->SetClientRect(d);
        p->SetMapType(mapType, 0);
        return p;
    }

    // Copies of the matching calls in recorded order, so [0] is the first call of that op in the
    // frame.
    std::vector<CDrawCall> Of(const char* op) const
    {
        std::vector<CDrawCall> found;
        for (const CDrawCall& c : calls)
            if (c.op == QLatin1String(op))
                found.push_back(c);
        return found;
    }
    // True when any call of op has this colour (compared by Same) and exactly this rectangle.
    bool Has(const char* op, const QColor& colour, const QRectF& rect) const
    {
        for (const CDrawCall& c : Of(op))
            if (Same(c.color, colour) && c.rect == rect)
                return true;
        return false;
    }
    static bool Same(const QColor& a, const QColor& b)
    {
        // RGB must match exactly, alpha within 0.01, so an alpha given as a fraction such as 0.7
        // still matches once stored in 8 bits.
        return a.rgb() == b.rgb() && std::fabs(a.alphaF() - b.alphaF()) < 0.01;
    }
    bool HasBitmap(const char* name) const
    {
        // Matched on the call's text: callers pass the bare name ("rest", "zord_shelf"), not the
        // path the point was given.
        for (const CDrawCall& c : Of("DrawBitmap"))
            if (c.text == QLatin1String(name))
                return true;
        return false;
    }
};

// Built from corners, so Edges(89, 89, 111, 111) is 22 x 22; QRectF(x, y, w, h) would read the
// last two as a size.
QRectF Edges(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace

TEST(TopologyPoint, SymbolByTypeAndFlags)
{
    // F = (88, 88, 112, 112) for a 24 px point at (100, 100); Sq = (89, 89, 111, 111).
    const QRectF sq = Edges(89, 89, 111, 111);
    {
        Canvas c;
        auto rest = c.Point(19, QPoint(100, 100), 24, 24);
        // Flag 8 makes type 19 draw a filled rectangle in the shelf colour in place of the rest
        // bitmap.
        rest->SetPointFlags(8);  // a shelf stands on it: the Shelf symbol, not Rest
        rest->Draw(c.d);
        EXPECT_FALSE(c.HasBitmap("rest"));
        ASSERT_FALSE(c.Of("FillRectangle").empty());
        EXPECT_EQ(c.Of("FillRectangle")[0].color, QColor(75, 102, 144));
    }
    {
        Canvas c;
        c.Point(19, QPoint(100, 100), 24, 24)->Draw(c.d);
        EXPECT_TRUE(c.HasBitmap("rest"));
    }
    struct Grey { int type; int level; };
    // Types 15 and 41 fill Sq with grey levels 125 and 225 and frame it in one blue-grey; in
    // simple mode neither draws a fill.
    for (const Grey& g : {Grey{15, 125}, Grey{41, 225}}) {
        SCOPED_TRACE(g.type);
        Canvas c;
        c.Point(g.type, QPoint(100, 100), 24, 24)->Draw(c.d);
        EXPECT_TRUE(c.Has("FillRectangle", QColor(g.level, g.level, g.level), sq));
        EXPECT_TRUE(c.Has("DrawRectangle", QColor(157, 169, 184), sq));
        Canvas simple;
        simple.pictures.m_bSimple = true;
        simple.Point(g.type, QPoint(100, 100), 24, 24)->Draw(simple.d);
        EXPECT_TRUE(simple.Of("FillRectangle").empty());
    }
    {
        Canvas c;  // bin of map type 5 fills the whole point rectangle
        // Type 1 on map type 5 fills all of F, 88 to 112, not the inset Sq.
        c.Point(1, QPoint(100, 100), 24, 24, 5)->Draw(c.d);
        EXPECT_TRUE(c.Has("FillRectangle", QColor(173, 177, 180), Edges(88, 88, 112, 112)));
    }
    {
        Canvas c;  // holes and spaces only on map type 3
        // Type 29 on map type 0 records no call at all.
        c.Point(29, QPoint(100, 100), 24, 24, 0)->Draw(c.d);
        EXPECT_TRUE(c.calls.empty());
    }
}

TEST(TopologyPoint, MarksAndSmallPoints)
{
    {
        Canvas c;  // a barrier has no symbol but its marks
        auto p = c.Point(-1, QPoint(100, 100), 24, 24);
        p->SetPointFlags(1);
        p->Draw(c.d);
        const auto circles = c.Of("FillEllipse");
        ASSERT_EQ(circles.size(), 1u);
        // 24 - 2 = 22, and 22 / 3 truncates to 7, so the circle runs 93 to 107 on both axes.
        EXPECT_EQ(circles[0].rect, Edges(93, 93, 107, 107));  // radius 22 / 3 = 7 about (100, 100)
        EXPECT_TRUE(Canvas::Same(circles[0].color, QColor(255, 0, 0, 200)));
    }
    {
        // An 8 px point records a single call: its name and the flag-1 mark are left out at this
        // size.
        Canvas c;  // 6 x 6: only the grey fill
        auto p = c.Point(15, QPoint(100, 100), 8, 8);
        p->SetPointFlags(1);
        p->SetName(std::string("P1"));
        p->SetShowName(true);
        p->Draw(c.d);
        ASSERT_EQ(c.calls.size(), 1u);
        EXPECT_EQ(c.calls[0].op, QStringLiteral("FillRectangle"));
    }
    for (int type : {10, 26}) {
        SCOPED_TRACE(type);
        Canvas c;  // no position: a small red frame, not on a map cross
        auto p = c.Point(type, QPoint(100, 100), 24, 24);
        // x = -1 means no map position: type 10 then draws an 8 px red frame, 96 to 104, and type
        // 26 does not.
        p->SetPointPos(-1, 3);
        p->Draw(c.d);
        const bool frame = c.Has("DrawRectangle", QColor(255, 0, 0), Edges(96, 96, 104, 104));
        EXPECT_EQ(frame, type == 10);
    }
}

TEST(TopologyPoint, NameInsideOnMapType5AndLabelsPanelElsewhere)
{
    {
        Canvas c;
        auto p = c.Point(15, QPoint(100, 100), 40, 20, 5);
        p->SetName(std::string("A-1"));
        p->SetShowName(true);
        p->Draw(c.d);
        const auto texts = c.Of("DrawText");
        ASSERT_EQ(texts.size(), 1u);  // inside the point, no panel
        // A 40 x 20 point at (100, 100) spans 80 to 120 by 90 to 110; on map type 5 the name fills
        // exactly that rectangle.
        EXPECT_EQ(texts[0].rect, Edges(80, 90, 120, 110));
        EXPECT_FLOAT_EQ(texts[0].width, 10.0f);
    }
    {
        Canvas c;
        auto p = c.Point(15, QPoint(100, 100), 24, 24, 0);
        p->SetName(std::string("A-1"));
        p->SetLabels("first detail", "", "", "");
        p->SetShowName(true);
        p->SetShowDetails(true);
        p->Draw(c.d);
        const auto texts = c.Of("DrawText");
        // Name and first detail only: the empty strings add no line.
        ASSERT_EQ(texts.size(), 2u);  // the empty second detail takes no line
        // unit 10, 12 characters: 120 wide about x 100; lines 15 high above F.top - 4 = 84.
        EXPECT_EQ(texts[0].rect, Edges(40, 69, 160, 84));
        EXPECT_EQ(texts[1].rect, Edges(40, 54, 160, 69));
        bool panel = false;
        for (const CDrawCall& g : c.Of("FillGeometry"))
            panel = panel || (g.color == QColor(67, 80, 114, 216) && g.points.size() == 7 && g.points[2] == QPointF(100, 88));
        EXPECT_TRUE(panel);
    }
}

TEST(TopologyPoint, HitTestEdgesAndRotation)
{
    // No drawing context or pictures: hit tests here use only the view rect, screen position and
    // fractions.
    CDrawPoint p(nullptr, nullptr);
    const CMapRect d{0, 0, 1000, 1000};
    p.SetViewRect(d);
    p.SetScreenPos(QPoint(100, 100));
    // 0.04 x 1000 = 40 wide and 0.02 x 1000 = 20 high about (100, 100), so x 80 to 120 and y 90 to
    // 110. The cases show left and top edges hit, right and bottom edges miss.
    p.SetSizeFractions(0.04f, 0.02f);  // 40 x 20
    struct Case { QPoint at; int rotation; bool hit; };
    const Case cases[] = {
        {{80, 100}, 0, true}, {{120, 100}, 0, false}, {{119, 109}, 0, true}, {{100, 110}, 0, false},
        {{100, 90}, 0, true},
        // Turned by 90: the centre goes to (100, 900) and the point is 20 wide, 40 high.
        {{90, 880}, 90, true}, {{110, 900}, 90, false}, {{100, 919}, 90, true}, {{100, 920}, 90, false},
        {{100, 100}, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y() << " @" << c.rotation);
        EXPECT_EQ(p.HitTest(c.at, d, c.rotation), c.hit);
    }
    // Rescaled into a drawing rectangle twice as large.
    EXPECT_TRUE(p.HitTest(QPoint(200, 200), CMapRect{0, 0, 2000, 2000}, 0));
    CDrawPoint unplaced(nullptr, nullptr);
    // A point never placed has no view rect and hits nothing, not even the origin.
    EXPECT_FALSE(unplaced.HitTest(QPoint(0, 0), d, 0));
}

TEST(TopologyLine, WidthLengtheningAndArrow)
{
    Canvas c(1000, 800);
    auto a = c.Point(15, QPoint(100, 100), 10, 8);  // fractions 0.01, 0.01
    auto b = c.Point(15, QPoint(100, 300), 20, 16);  // 0.02, 0.02
    CDrawLine line(&c.draw);
    line.SetPoints(a.get(), b.get());
    line.Draw(c.d);
    auto lines = c.Of("DrawLine");
    ASSERT_EQ(lines.size(), 1u);
    // The recorded width is 4, half of w = 8.
    EXPECT_FLOAT_EQ(lines[0].width, 4.0f);  // w = min(1000 x 0.01, 800 x 0.01) = 8
    // Each end reaches 2 px past its point's centre, half the width: 100 - 2 = 98 and 300 + 2 =
    // 302.
    EXPECT_EQ(lines[0].points, Poly({QPointF(100, 98), QPointF(100, 302)}));
    EXPECT_TRUE(Canvas::Same(lines[0].color, QColor::fromRgbF(1, 1, 1, 0.7)));

    // A diagonal road keeps its ends.
    c.calls.clear();
    // Moving b makes the road diagonal; its ends then stay on the centres, with no lengthening.
    b->SetScreenPos(QPoint(300, 300));
    line.Draw(c.d);
    EXPECT_EQ(c.Of("DrawLine")[0].points, Poly({QPointF(100, 100), QPointF(300, 300)}));

    // Width 30: an arrow of size 10 with its apex at the middle, its base 5 back towards the start.
    c.calls.clear();
    // 0.03 x 1000 and 0.0375 x 800 are both 30, so w = 30 with a and b alike.
    a->SetSizeFractions(0.03f, 0.0375f);
    b->SetSizeFractions(0.03f, 0.0375f);
    b->SetScreenPos(QPoint(100, 300));
    line.DrawDirection(c.d);
    auto arrows = c.Of("FillGeometry");
    ASSERT_EQ(arrows.size(), 1u);
    // Apex at the midpoint (100, 200) of the vertical road, base corners 5 back and 5 to either
    // side.
    EXPECT_EQ(arrows[0].points, Poly({QPointF(95, 195), QPointF(100, 200), QPointF(105, 195)}));
    EXPECT_TRUE(Canvas::Same(arrows[0].color, QColor(0, 0, 0, 200)));
    c.calls.clear();
    // With the path hidden, DrawDirection records nothing.
    line.SetShowPath(false);
    line.DrawDirection(c.d);
    EXPECT_TRUE(c.calls.empty());
}

TEST(TopologyLine, HitTestAnswersOnTheStartHalf)
{
    Canvas c(1000, 800);
    auto top = c.Point(15, QPoint(50, 10), 10, 10);
    auto bottom = c.Point(15, QPoint(50, 90), 10, 10);
    // The map positions decide the line's start half; screen positions 10 and 90 decide where that
    // half lies on screen.
    top->SetPointPos(5, 10);
    bottom->SetPointPos(5, 2);
    CDrawLine down(&c.draw), up(&c.draw);
    down.SetPoints(top.get(), bottom.get());  // (5, 10) to (5, 2)
    up.SetPoints(bottom.get(), top.get());
    EXPECT_TRUE(down.HitTest(QPoint(52, 30), c.d, 0));
    // y 70 lies on the end half of down, which answers false there; up, starting at the bottom,
    // answers true there.
    EXPECT_FALSE(down.HitTest(QPoint(52, 70), c.d, 0));
    EXPECT_TRUE(up.HitTest(QPoint(52, 70), c.d, 0));
    EXPECT_FALSE(up.HitTest(QPoint(52, 30), c.d, 0));
    // The box reaches x = 56 (57 misses) and up to y = 7, above the start point's centre.
    EXPECT_TRUE(down.HitTest(QPoint(56, 7), c.d, 0));   // widened box, edges included
    EXPECT_FALSE(down.HitTest(QPoint(57, 30), c.d, 0));
    // Both points at one map position: never hit.
    bottom->SetPointPos(5, 10);
    EXPECT_FALSE(down.HitTest(QPoint(50, 30), c.d, 0));
    CDrawLine loose(&c.draw);
    // A line with no points answers false.
    EXPECT_FALSE(loose.HitTest(QPoint(50, 30), c.d, 0));
}

TEST(TopologyMap, LoadedMapIsLaidOutAndDrawn)
{
    MapFixture f(400, 300);
    // The background file does not exist; the layout below still needs a loaded map with this id.
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    const char* text = "<MapCfg><PointInfo><id>1</id><xpos>0</xpos><ypos>0</ypos><value>15</value>"
                       "<NeighbInfo><id>2</id></NeighbInfo></PointInfo>"
                       "<PointInfo><id>2</id><xpos>10</xpos><ypos>0</ypos><value>15</value></PointInfo>"
                       "<PointInfo><id>3</id><xpos>-1</xpos><ypos>4</ypos><value>15</value></PointInfo></MapCfg>";
    ASSERT_EQ(f.map->SetMapCfg(text, 1000, 1000), 0);
    // Extent: x -5..15, y -5..5 (the point at x = -1 is left out).
    EXPECT_FLOAT_EQ(f.map->World().width, 20.0f);
    EXPECT_FLOAT_EQ(f.map->World().height, 10.0f);
    const CMapRect d = f.map->MapRect();
    ASSERT_FALSE(d.IsEmpty());
    // Objects 0 and 2 are points 1 and 3, in the config's order.
    auto* p1 = static_cast<CDrawPoint*>(f.map->Objects()[0]);
    auto* p3 = static_cast<CDrawPoint*>(f.map->Objects()[2]);
    EXPECT_EQ(p1->GetViewRect(), d);
    EXPECT_EQ(p1->GetScreenPos(),
              QPoint(static_cast<int>(d.left + 5 * (d.Width() / 20.0f)), static_cast<int>(d.bottom - 5 * (d.Height() / 10.0f))));
    EXPECT_FLOAT_EQ(p1->GetSizeFractions().x(), 0.05f);
    EXPECT_TRUE(p3->GetViewRect().IsEmpty());  // never laid out: drawn nowhere
    f.Frame();
    // One line, from point 1 to its neighbour 2.
    EXPECT_EQ(f.CallsOf(QStringLiteral("DrawLine")).size(), 1u);
    int greys = 0;
    for (const CDrawCall& c : f.CallsOf(QStringLiteral("FillRectangle")))
        greys += c.color == QColor(125, 125, 125) ? 1 : 0;
    // Only points 1 and 2 are filled grey; point 3 has no view rect.
    EXPECT_EQ(greys, 2);
}

TEST(TopologyMap, PodsStandOnMapType5Points)
{
    MapFixture f(400, 300);
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    ASSERT_EQ(f.map->SetMapCfg("<MapCfg><MapType>5</MapType><PointInfo><id>1</id><xpos>2</xpos><ypos>2</ypos>"
                               "<width>2.000</width><height>1.000</height><value>15</value></PointInfo></MapCfg>",
                               1000, 1000),
              0);
    // The last argument shows (true) or hides (false) the shelf bitmap on point 1.
    ASSERT_EQ(f.map->SetMapPosType(1, 4, "/robot/zord_shelf.png", "S", true), 0);
    const auto shelves = [&f] {
        int n = 0;
        for (const CDrawCall& c : f.CallsOf(QStringLiteral("DrawBitmap")))
            n += c.text == QLatin1String("zord_shelf") ? 1 : 0;
        return n;
    };
    f.Frame();
    EXPECT_EQ(shelves(), 1);
    ASSERT_EQ(f.map->SetMapPosType(1, 4, "/robot/zord_shelf.png", "S", false), 0);
    f.Frame();
    EXPECT_EQ(shelves(), 0);
}

// A point's details reach every point of its id (a map may repeat one), and no other.
TEST(TopologyMap, DetailsGoToEveryPointOfTheirId)
{
    MapFixture f(400, 300);
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    ASSERT_EQ(f.map->SetMapCfg("<MapCfg><PointInfo><id>7</id><xpos>0</xpos><ypos>0</ypos><value>15</value></PointInfo>"
                               "<PointInfo><id>8</id><xpos>5</xpos><ypos>0</ypos><value>15</value></PointInfo>"
                               "<PointInfo><id>7</id><xpos>10</xpos><ypos>0</ypos><value>15</value></PointInfo></MapCfg>",
                               1000, 1000),
              0);
    ASSERT_EQ(f.map->SetPosDetails(7, "Task 3", "Pod P-1", "", ""), 0);
    const auto detail = [&f](int object) { return static_cast<CDrawPoint*>(f.map->Objects()[object])->GetDetail(0); };
    EXPECT_EQ(detail(0), L"Task 3");
    EXPECT_EQ(detail(1), L"");
    // Objects 0 and 2 both carry id 7 and both get the detail; object 1, id 8, keeps none.
    EXPECT_EQ(detail(2), L"Task 3");
    // An id on no point still returns 0 and changes nothing.
    EXPECT_EQ(f.map->SetPosDetails(9, "nowhere", "", "", ""), 0);
}

// A map built on a load's thread and handed in is the map the same text read here gives:
// laid out and drawn alike, its ids found; the next one handed in takes its place whole.
TEST(TopologyMap, APreparedMapIsShownAndFoundAsTheSameTextReadHere)
{
    const std::vector<std::string> texts = {
        "<MapCfg><PointInfo><id>7</id><xpos>0</xpos><ypos>0</ypos><value>15</value>"
        "<NeighbInfo><id>8</id></NeighbInfo></PointInfo>"
        "<PointInfo><id>8</id><xpos>5</xpos><ypos>2</ypos><value>15</value></PointInfo>"
        "<PointInfo><id>7</id><xpos>10</xpos><ypos>0</ypos><value>15</value></PointInfo>"
        "<PointInfo><id>9</id><xpos>-1</xpos><ypos>4</ypos><value>15</value></PointInfo></MapCfg>",
        "<MapCfg><PointInfo><id>20</id><xpos>2</xpos><ypos>2</ypos><value>15</value></PointInfo>"
        "<PointInfo><id>21</id><xpos>6</xpos><ypos>3</ypos><value>15</value>"
        "<NeighbInfo><id>20</id></NeighbInfo></PointInfo></MapCfg>",
    };
    const auto prepare = [](const std::string& text) {
        std::shared_ptr<EMapPreparedMap> map;
        // Built on another thread and joined before returning, so the captured text and map
        // outlive it and map is set by then; if the text fails to parse, map stays empty and the
        // ASSERT below stops the case.
        std::thread([&text, &map] {
            Base::CMarkupSTL document;
            if (document.SetDoc(text))
                Emap_PrepareTPMap(&document, &map);
        }).join();
        return map;
    };
    const auto ids = [](MapFixture& f) {
        std::vector<int> found;
        for (CDrawObject* object : f.map->Objects())
            found.push_back(object->IsPoint() ? static_cast<CDrawPoint*>(object)->GetPointId() : -1);
        return found;
    };
    MapFixture read(400, 300);
    MapFixture handed(400, 300);
    read.map->LoadBackground(1, L"points", L"missing.jpg");
    handed.map->LoadBackground(1, L"points", L"missing.jpg");
    // Both fixtures are reused for both texts, so the second pass also checks that the new map
    // replaces the first whole, with no object kept over.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_EQ(read.map->SetMapCfg(text.c_str(), 1000, 1000), 0);
        std::shared_ptr<EMapPreparedMap> map = prepare(text);
        ASSERT_TRUE(map);
        // Handing in moves the built objects out of the prepared map; the next line checks they
        // are gone from it.
        ASSERT_EQ(handed.map->ApplyMapCfg(map->topology, map->built, 1000, 1000), 0);
        EXPECT_TRUE(map->built.objects.All().empty());
        EXPECT_EQ(ids(handed), ids(read));
        EXPECT_FLOAT_EQ(handed.map->World().width, read.map->World().width);
        EXPECT_FLOAT_EQ(handed.map->World().height, read.map->World().height);
        EXPECT_EQ(handed.map->MapRect(), read.map->MapRect());
        // Bounded by both sizes so a count mismatch, already reported by the id comparison, never
        // reads past either list.
        for (std::size_t i = 0; i < read.map->Objects().size() && i < handed.map->Objects().size(); ++i) {
            if (!read.map->Objects()[i]->IsPoint())
                continue;
            const auto* a = static_cast<CDrawPoint*>(read.map->Objects()[i]);
            const auto* b = static_cast<CDrawPoint*>(handed.map->Objects()[i]);
            EXPECT_EQ(b->GetViewRect(), a->GetViewRect()) << i;
            EXPECT_EQ(b->GetScreenPos(), a->GetScreenPos()) << i;
            EXPECT_EQ(b->GetSizeFractions(), a->GetSizeFractions()) << i;
        }
        const std::vector<CDrawCall> expected = read.Frame();
        const std::vector<CDrawCall> drawn = handed.Frame();
        ASSERT_EQ(drawn.size(), expected.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].op, expected[i].op) << i;
            EXPECT_EQ(drawn[i].rect, expected[i].rect) << i;
            EXPECT_EQ(drawn[i].points, expected[i].points) << i;
            EXPECT_EQ(drawn[i].text, expected[i].text) << i;
        }
        // The neighbour in each text yields a line, so an empty frame would not pass as equal.
        EXPECT_FALSE(handed.CallsOf(QStringLiteral("DrawLine")).empty());
        // Every point is found by its id, those of the former map no more.
        for (int id : {7, 8, 9, 20, 21})
            ASSERT_EQ(handed.map->SetPosDetails(id, ("Task " + std::to_string(id)).c_str(), "", "", ""), 0);
        for (CDrawObject* object : handed.map->Objects()) {
            if (!object->IsPoint())
                continue;
            const auto* point = static_cast<CDrawPoint*>(object);
            // Each point holds the detail of its own id only: the same id shared by two points
            // gets one text, and details sent to ids of the former map are not on it.
            EXPECT_EQ(point->GetDetail(0), L"Task " + std::to_wstring(point->GetPointId()));
        }
    }
}
