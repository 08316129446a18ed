// Map elements: picture choice, status pictures, tracks, headings and what one element
// draws, checked through the recording drawing context.
#include "MapTestSupport.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/EMapElement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Canvas records each draw call made on a white 1024 x 1024 image into calls, with a picture cache
// that draws through the same context, and keeps one draw open from construction to destruction.
struct Canvas
{
    QImage image{1024, 1024, QImage::Format_ARGB32_Premultiplied};
    CDrawD2D draw;
    CDrawImage pictures{&draw};
    std::vector<CDrawCall> calls;
    // d covers the whole image; it is the view each element is given and the rectangle each test
    // passes to Draw.
    const CMapRect d{0, 0, 1024, 1024};

    // The target image is set before the device resources are created, and the recorder is
    // attached before BeginDraw so later calls are captured.
    Canvas()
    {
        image.fill(Qt::white);
        draw.SetTargetImage(&image);
        draw.CreateDeviceResources();
        draw.SetRecorder(&calls);
        draw.BeginDraw();
    }
    ~Canvas() { draw.EndDraw(); }

    // A 40 x 40 pixel element at (100, 100) (picture rectangle (80, 80, 120, 120)).
    std::unique_ptr<CEMapElement> Element(const wchar_t* picture, QPoint at = QPoint(100, 100), int mapType = 0)
    {
        auto e = std::make_unique<CEMapElement>();
        e->SetPictureCache(&pictures);
        EXPECT_TRUE(e->SetImage(L"", L"", picture, &draw, 1));
        e->SetViewRect(d);
        e->SetScreenPoint(at);
        // Fractions of 40 / 1024 of the 1024-pixel view give the 40 x 40 pixel size.
        e->SetSizeFractions(40.0f / 1024, 40.0f / 1024);
        e->SetMapType(mapType);
        return e;
    }
    // Of keeps the recorded calls with the given operation name, in the order they were drawn.
    std::vector<CDrawCall> Of(const char* op) const
    {
        std::vector<CDrawCall> found;
        for (const CDrawCall& c : calls)
            if (c.op == QLatin1String(op))
                found.push_back(c);
        return found;
    }
    QStringList Bitmaps() const
    {
        QStringList names;
        for (const CDrawCall& c : Of("DrawBitmap"))
            names << c.text;
        return names;
    }
};

// Edges builds a rectangle from its four edges instead of from a corner and a size.
QRectF Edges(double l, double t, double r, double b)
{
    return QRectF(QPointF(l, t), QPointF(r, b));
}

} // namespace

TEST(ElementPictures, BaseAndOverlayChoiceByName)
{
    struct Case { const wchar_t* picture; const char* overlay; QStringList drawn; int kind; };
    // Each case holds the element's picture, the overlay text given to ChangeStatus, the picture
    // names expected in draw order and the kind the element reports.
    const Case cases[] = {
        {L"\\robot\\zord_offline.png", "", {"zord_offline"}, 1},
        {L"\\robot\\offline.png", "", {"offline"}, 1},
        {L"/robot/alarm_offline.BMP", "", {"offline"}, 0},  // offline is tried before alarm
        {L"zord_online", "", {}, 10},                        // no extension: not drawn
        {L"/robot/zord_online.gif", "", {}, 10},
        {L"/robot/zord_online.png", "\\robot\\unusal_post.png", {"zord_online", "unusal_post"}, 1},
        {L"/robot/zord_online.png", "\\robot\\anything.png", {"zord_online", "post"}, 1},
        {L"/robot/zord_online.png", "zord_car", {"zord_online", "zord_car"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromWCharArray(c.picture).toStdString() + " " + c.overlay);
        Canvas canvas;
        auto e = canvas.Element(c.picture);
        EXPECT_EQ(e->GetPictureKind(), c.kind);
        e->ChangeStatus(c.overlay, 0, 0, 0);
        e->Draw(canvas.d);
        EXPECT_EQ(canvas.Bitmaps(), c.drawn);
    }
    // A changed picture of kind gif is known as 3 (and still not drawn).
    Canvas canvas;
    auto e = canvas.Element(L"/robot/online.png");
    // Changing to the path already held returns false; a new path returns true and sets the kind
    // again, gif now reporting 3 where SetImage gave 10.
    EXPECT_FALSE(e->ChangeImage(L"/robot/online.png"));
    EXPECT_TRUE(e->ChangeImage(L"/robot/online.gif"));
    EXPECT_EQ(e->GetPictureKind(), 3);
    CEMapElement orphan;
    EXPECT_FALSE(orphan.SetImage(L"", L"", L"/robot/online.png", &canvas.draw, 2));  // no picture cache
}

TEST(ElementPictures, UpperLayerPrecedence)
{
    struct Case { const wchar_t* picture; int flags; int rollers; const char* overlay; QStringList drawn; };
    // From these rows: flag 4 draws exclude rather than stop when 8 is also set, and with flag 8
    // or the shelf overlay no roller pictures are drawn though a roller code is set.
    const Case cases[] = {
        {L"/r/zord_online.png", 6, 0, "", {"zord_online", "zord_charging"}},
        {L"/r/online.png", 4 | 8, 0, "", {"online", "exclude"}},
        {L"/r/online.png", 8, 41010, "", {"online", "stop"}},
        {L"/r/online.png", 16, 20001, "", {"online", "roller2_empty", "roller2_full"}},
        {L"/r/online.png", 2, 41010, "shelf", {"online", "shelf"}},
        {L"/r/online.png", 0, 30000, "", {"online"}},
        {L"/r/online.png", 0, 41010, "", {"online", "roller4_full", "roller4_empty", "roller4_full", "roller4_empty"}},
    };
    for (const Case& c : cases) {
        // Flags and roller code are packed into one trace number, 16 and 20001 giving 1620001.
        SCOPED_TRACE(c.flags * 100000 + c.rollers);
        Canvas canvas;
        auto e = canvas.Element(c.picture);
        e->ChangeStatus(c.overlay, 0, c.flags, c.rollers);
        e->Draw(canvas.d);
        EXPECT_EQ(canvas.Bitmaps(), c.drawn);
    }
    // The four rollers lie in their cells: Q shrunk to (86, 88, 114, 112), centre (100, 100).
    Canvas canvas;
    auto e = canvas.Element(L"/r/online.png");
    e->ChangeStatus("", 0, 0, 41010);
    e->Draw(canvas.d);
    const auto bitmaps = canvas.Of("DrawBitmap");
    // The base picture comes first, then one picture per roller.
    ASSERT_EQ(bitmaps.size(), 5u);
    EXPECT_EQ(bitmaps[1].rect, Edges(102, 90, 112, 98));   // d1: upper right, loaded
    EXPECT_EQ(bitmaps[2].rect, Edges(102, 102, 112, 110));  // d2: lower right, empty
    EXPECT_EQ(bitmaps[3].rect, Edges(91, 90, 100, 98));     // d3: upper left, loaded
    EXPECT_EQ(bitmaps[4].rect, Edges(91, 102, 100, 110));   // d4: lower left, empty
}

TEST(ElementState, TrackLimitsAndHeadings)
{
    CEMapElement e;
    std::vector<int> xs(600, 3), ys(600, 4);
    // A track of 499 points is taken; 500 points and a negative count are refused, and null arrays
    // with a count of 0 clear it.
    EXPECT_TRUE(e.SetTrack(xs.data(), ys.data(), 499, true));
    EXPECT_EQ(e.GetTrack().size(), 499u);
    EXPECT_FALSE(e.SetTrack(xs.data(), ys.data(), 500, false));
    EXPECT_EQ(e.GetTrack().size(), 499u);  // kept
    EXPECT_FALSE(e.GetShowTrack());        // but the shown flag was taken
    EXPECT_FALSE(e.SetTrack(xs.data(), ys.data(), -1, true));
    EXPECT_TRUE(e.SetTrack(nullptr, nullptr, 0, true));
    EXPECT_TRUE(e.GetTrack().empty());

    // MoveTo keeps the heading negated and returns false when both the place and the heading are
    // unchanged.
    EXPECT_TRUE(e.MoveTo(1.0f, 2.0f, 30));
    EXPECT_EQ(e.GetStoredHeading(), -30);
    EXPECT_FALSE(e.MoveTo(1.0f, 2.0f, 30));
    EXPECT_TRUE(e.MoveTo(1.0f, 2.0f, 31));  // same place, another heading
    // ChangeStatus stores the roller code as given.
    EXPECT_TRUE(e.ChangeStatus("", 90, 0, 40000));
    EXPECT_EQ(e.GetRollerCode(), 40000);
}

TEST(ElementDraw, HaloHitRectangleAndMarks)
{
    // Map type 5 is drawn as well as type 0 to compare the halo rings under the selected element.
    for (int mapType : {0, 5}) {
        SCOPED_TRACE(mapType);
        Canvas canvas;
        auto e = canvas.Element(L"/r/online.png", QPoint(100, 100), mapType);
        e->SetSelected(true);
        e->SetMarked(true);
        e->ChangeStatus("", 0, 16, 0);
        e->Draw(canvas.d);
        // Hit rectangle: (80, 80, 120, 120) shrunk by 40 / 8: R = 15.
        EXPECT_EQ(e->GetHitRect(), (CMapRect{85, 85, 115, 115}));
        EXPECT_TRUE(e->HitTest(QPoint(85, 85)));
        EXPECT_FALSE(e->HitTest(QPoint(115, 100)));
        std::vector<float> radii;
        // Each radius is half the width of an ellipse's bounding rectangle, taken in draw order,
        // so halo rings come before the marking dot.
        for (const CDrawCall& c : canvas.Of("FillEllipse"))
            radii.push_back(static_cast<float>(c.rect.width() / 2));
        // Map type 5 leaves out the outermost ring of radius 45 and keeps 27 and 18.
        const std::vector<float> halo = mapType == 5 ? std::vector<float>{27, 18} : std::vector<float>{45, 27, 18};
        std::vector<float> expected = halo;
        expected.push_back(10);  // the marking dot: 40 / 4
        ASSERT_EQ(radii.size(), expected.size());
        for (size_t i = 0; i < radii.size(); ++i)
            EXPECT_NEAR(radii[i], expected[i], 0.01);
        const auto fills = canvas.Of("FillRectangle");
        ASSERT_EQ(fills.size(), 1u);  // the red mark: the square shrunk by a third
        EXPECT_EQ(fills[0].rect, Edges(93, 93, 107, 107));
    }
    // Wholly left of the window: nothing drawn, the hit rectangle still follows.
    Canvas canvas;
    // At x -30 the picture spans -50..-10, all left of the window's 0.
    auto e = canvas.Element(L"/r/online.png", QPoint(-30, 100));
    e->Draw(canvas.d);
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(e->GetHitRect(), (CMapRect{-45, 85, -15, 115}));
}

TEST(ElementDraw, BoxAndDetailsPanels)
{
    struct Case { std::wstring line; float scale; int width; };
    // Each case gives a box line, a picture scale and the text width expected, 0 meaning no text
    // is drawn at that scale.
    for (const Case& c : {Case{L"abc", 1.0f, 50}, Case{L"abcdefgh", 1.0f, 80}, Case{L"abcdefgh", 2.0f, 96},
                          Case{L"abcdefgh", 0.4f, 0}}) {
        SCOPED_TRACE(c.width);
        Canvas canvas;
        canvas.pictures.m_fPictureScale = c.scale;
        auto e = canvas.Element(L"/r/online.png", QPoint(100, 200));
        e->SetBoxDetails({{0, c.line}});
        e->SetShowDetails(true);  // the box wins over the details
        e->SetDetails(std::string("d"), "", "", "");
        e->Draw(canvas.d);
        const auto texts = canvas.Of("DrawText");
        if (c.width == 0) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, QString::fromStdWString(c.line));
        EXPECT_EQ(texts[0].rect.width(), c.width);
        // Box lines are red, unlike the white detail lines further down.
        EXPECT_EQ(texts[0].color, QColor(255, 0, 0));
        EXPECT_EQ(texts[0].rect.bottom(), 176);  // above: the element's top 180 - 4
    }
    {
        Canvas canvas;  // near the top of the view: the box goes below, key 0 nearest
        auto e = canvas.Element(L"/r/online.png", QPoint(100, 30));
        e->SetBoxDetails({{0, L"first"}, {1, L"second"}});
        e->Draw(canvas.d);
        const auto texts = canvas.Of("DrawText");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, QStringLiteral("first"));
        EXPECT_EQ(texts[0].rect.top(), 54);  // the element's bottom 50 + 4
        // Each line is 15 px high, so the second begins at 54 + 15 = 69.
        EXPECT_EQ(texts[1].rect.top(), 69);
        bool outline = false;
        // The outline is a seven-point shape whose third point, the pointer tip, sits on the
        // element's bottom edge at its centre, (100, 50).
        for (const CDrawCall& g : canvas.Of("FillGeometry"))
            outline = outline || (g.points.size() == 7 && g.points[2] == QPointF(100, 50));
        EXPECT_TRUE(outline);
    }
    {
        Canvas canvas;  // details: empty texts take no line; the second text nearest
        auto e = canvas.Element(L"/r/online.png", QPoint(100, 200));
        e->SetShowDetails(true);
        e->SetDetails(std::string(), "second", "", "fourth");
        e->Draw(canvas.d);
        const auto texts = canvas.Of("DrawText");
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].text, QStringLiteral("second"));
        EXPECT_EQ(texts[0].rect.bottom(), 176);
        EXPECT_EQ(texts[1].text, QStringLiteral("fourth"));
        EXPECT_EQ(texts[0].color, QColor(255, 255, 255));
        e->SetShowDetails(false);
        // Clearing the record leaves only the second draw to check.
        canvas.calls.clear();
        e->Draw(canvas.d);
        EXPECT_TRUE(canvas.Of("DrawText").empty());
    }
}

TEST(ElementDraw, ControlAddsAndDrawsRobotsOnAPointMap)
{
    MapFixture f(400, 300);
    f.map->LoadBackground(1, L"points", L"missing.jpg");
    // With the background file missing, SetMapCfg still returns 0 and sets map type 5 with two
    // points.
    ASSERT_EQ(f.map->SetMapCfg("<MapCfg><MapType>5</MapType><PointInfo><id>1</id><xpos>2</xpos><ypos>2</ypos>"
                               "</PointInfo><PointInfo><id>2</id><xpos>8</xpos><ypos>6</ypos></PointInfo></MapCfg>",
                               1000, 1000),
              0);
    ASSERT_TRUE(f.map->AddMapEle(7, L"", L"", L"/robot/zord_online.png", 1, 2, 2, 90, 0, 1, 1));
    // The element is reached by key 1 here and in Element(1); its new picture zord_shelf is drawn
    // alongside zord_online.
    f.map->ChangeMapEleByStatus(1, L"/robot/zord_shelf.png", 90, 0, 0);
    f.Frame();
    QStringList drawn;
    for (const CDrawCall& c : f.CallsOf(QStringLiteral("DrawBitmap")))
        drawn << c.text;
    EXPECT_TRUE(drawn.contains(QStringLiteral("zord_online")));
    EXPECT_TRUE(drawn.contains(QStringLiteral("zord_shelf")));
    // A heading of 90 is stored negated, as with MoveTo.
    EXPECT_EQ(f.map->Element(1)->GetStoredHeading(), -90);
}
