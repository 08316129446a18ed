// The paint frame, the point map's layers, elements, areas and the rendered images.
#include "MapTestSupport.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawPoint.h"
#include "maplib/DrawWordObject.h"
#include "maplib/EMapElement.h"
#include "maplib/EmapImage.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>

// With no map loaded the frame clears, then paints three horizontal bands a third of the 300 px
// height each (0-100, 100-200, then the bottom one), and ends with the compass bitmap.
TEST(PaintFrame, NoMapShowsBandsAndCompass)
{
    MapFixture f(400, 300);
    const auto& calls = f.Frame();
    // Guards the indexing of the first four calls below, which would otherwise read past a shorter
    // vector.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, QStringLiteral("Clear"));
    EXPECT_EQ(calls[1].brush, QStringLiteral("topband"));
    EXPECT_EQ(calls[1].rect, QRectF(QPointF(0, 0), QPointF(400, 100)));
    EXPECT_EQ(calls[2].color, QColor(218, 224, 232));
    EXPECT_EQ(calls[2].rect, QRectF(QPointF(0, 100), QPointF(400, 200)));
    EXPECT_EQ(calls[3].brush, QStringLiteral("bottomband"));
    // The compass is the final call, a 60 px square in the top-right corner: x = 400 - 60 = 340.
    const CDrawCall& last = calls.back();
    EXPECT_EQ(last.op, QStringLiteral("DrawBitmap"));
    EXPECT_EQ(last.text, QStringLiteral("compass"));
    EXPECT_EQ(last.rect, QRectF(340, 0, 60, 60));
}

// The default operation mode must draw nothing in the band colour; after switching to mode 5 the
// band is set again and must be drawn.
TEST(PaintFrame, RubberBandOnlyOutsideFreeMode)
{
    MapFixture f;
    f.map->SetRubberBand(QPoint(50, 80), QPoint(10, 20));
    f.Frame();
    for (const CDrawCall& c : f.calls)
        EXPECT_NE(c.color, QColor(0x56, 0x6E, 0xA2));
    f.map->SetMapOperMode(5);
    f.map->SetRubberBand(QPoint(50, 80), QPoint(10, 20));
    f.Frame();
    const auto rects = f.CallsOf(QStringLiteral("DrawRectangle"));
    ASSERT_FALSE(rects.empty());
    // The corners come bottom-right first; the drawn rectangle is normalised to left 10, top 20,
    // width 50 - 10 = 40, height 80 - 20 = 60. back() is used because other rectangles may come
    // before it.
    EXPECT_EQ(rects.back().rect, QRectF(10, 20, 40, 60));
    EXPECT_EQ(rects.back().color, QColor(0x56, 0x6E, 0xA2));
    EXPECT_FLOAT_EQ(rects.back().width, 2.0f);
}

TEST(PaintFrame, TextBoxFitsItsText)
{
    MapFixture f;
    f.map->SetMapOperMode(6);
    f.map->SetTextInfo("Dock");
    // A wide box: one line whose height is close to the box keeps the box.
    f.map->ShowTracker(CMapRect{20, 30, 620, 130});
    f.Frame();
    auto texts = f.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, QRectF(20, 30, 600, 100));
    EXPECT_FLOAT_EQ(texts[0].width, 80.0f);  // 0.8 x the smaller side
    // The single line fits the 600 x 100 box, so the tracker's logical rectangle stays as given.
    EXPECT_EQ(f.map->Tracker().GetLogicalRect(), (CMapRect{20, 30, 620, 130}));

    // A narrow box wraps the text: the logical box takes the laid-out height.
    f.map->ShowTracker(CMapRect{20, 30, 120, 130});
    f.Frame();
    // The laid-out height is read from the draw object after the frame; requiring it to lie more
    // than 20 px from 100 keeps the next check from passing with the old box height.
    const float height = f.map->Draw()->GetTextMetrics().height;
    ASSERT_GT(std::fabs(height - 100), 20.0f);
    EXPECT_EQ(f.map->Tracker().GetLogicalRect(), (CMapRect{20, 30, 120, 30 + static_cast<int>(height)}));

    f.map->SetTextInfo("");  // empty text: tracker only
    f.Frame();
    EXPECT_TRUE(f.CallsOf(QStringLiteral("DrawText")).empty());
    // The count of 9 rectangle calls pins what the tracker draws for this box when there is no
    // text.
    EXPECT_EQ(f.CallsOf(QStringLiteral("DrawRectangle")).size(), 9u);
}

TEST(PointMap, PointsTextsBlocksAndTrafficBlock)
{
    MapFixture f(400, 300);
    // As the checks below show, the second and third numbers of an entry are x and y in metres and
    // the last is the point's value.
    f.LoadPoints({{{7, 2, 2, 11}}, {{8, 5, 4, 15}}});
    // 10 x 8 m at zoom 1: 250 x 200 px centred: (75,50)-(325,250); 25 px per metre.
    ASSERT_EQ(f.map->MapRect(), (CMapRect{75, 50, 325, 250}));
    // The raw pointer is set up before ownership passes to the map through the unique_ptr; the
    // corners are in millimetres.
    auto* text = new CDrawWordObject();
    text->SetText(L"Dock A");
    text->SetCorners(1000, 7000, 4000, 6000);
    f.map->AddTextObject(1, std::unique_ptr<CDrawWordObject>(text));
    // The block sits at (5000, 4000) mm, which is (5, 4) m: x = 75 + 5 x 25 = 200, y = 250 - 4 x
    // 25 = 150, the grey point's centre.
    const int mx[] = {5000}, my[] = {4000};
    f.map->SetMapBlock(0, mx, my, 1, 2);
    f.Frame();

    const auto fills = f.CallsOf(QStringLiteral("FillRectangle"));
    // Searches every fill for this exact colour and rectangle, so the order among fills is not
    // checked here.
    auto has = [&](const QColor& colour, const QRectF& rect) {
        for (const CDrawCall& c : fills)
            if (c.color == colour && c.rect == rect)
                return true;
        return false;
    };
    // Battery point at (2, 2) m, 1 m square: centre (125, 200); its symbol square (113, 188, 135, 210).
    EXPECT_TRUE(has(QColor(83, 140, 105), QRectF(QPointF(113, 188), QPointF(135, 210))));
    // Grey point (value 15) at (5, 4) m: centre (200, 150).
    EXPECT_TRUE(has(QColor(125, 125, 125), QRectF(QPointF(188, 138), QPointF(210, 160))));
    // Blocked position: a square of the scale (1) around (200, 150), drawn after the points.
    EXPECT_TRUE(has(QColor(255, 0, 0), QRectF(QPointF(199, 149), QPointF(201, 151))));
    const auto texts = f.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("Dock A"));
    // The text's corner (1000, 7000) mm is 1 m right of the left edge and 7 m up from the bottom:
    // x = 75 + 25 = 100, y = 250 - 7 x 25 = 75.
    EXPECT_EQ(texts[0].rect.topLeft(), QPointF(100, 75));
}

TEST(Elements, AddMoveSelectTrack)
{
    MapFixture f;
    f.LoadGrid(4, 3, std::vector<int>(12, 0));
    // After the image path come the element index (1) and its column and row (1, 2); the second
    // add reuses index 1.
    ASSERT_TRUE(f.map->AddMapEle(501, L"R1", L"", L"/robot/zord_online.png", 1, 1, 2, 0, 0, 1, 1));
    // The duplicate add still returns true, so success alone does not show the element was stored.
    ASSERT_TRUE(f.map->AddMapEle(502, L"R2", L"", L"/robot/offline.png", 1, 3, 0, 0, 0, 1, 1));
    ASSERT_EQ(f.map->ElementCount(), 1u);  // same id keeps the first
    CEMapElement* e = f.map->Element(1);
    EXPECT_EQ(e->GetHostId(), 501);
    // Column 1, row 2 of (150,112)-(250,187): centre (187, 124), radius 12.
    EXPECT_EQ(e->GetScreenPoint(), QPoint(187, 124));
    // Cells are 25 px: column 1's centre is 150 + 25 + 12 = 187; row 2 is the top row because row
    // 0 is at the bottom, so y = 112 + 12 = 124; the radius is half a cell.
    EXPECT_EQ(e->GetRadius(), 12);

    // Re-setting the unchanged rectangle leaves the element where it was, so the next check sees
    // only the move's effect.
    f.map->SetMapRect(f.map->MapRect());  // same rectangle
    // The move is 0.005 in x; the call still reports 1.
    EXPECT_EQ(f.map->MoveMapEle(1, 1.005f, 2, 90), 1);
    EXPECT_EQ(e->GetScreenPoint(), QPoint(187, 124));  // below 0.01: not repositioned
    EXPECT_FLOAT_EQ(e->GetHeading(), 90.0f);           // but turned
    // An index with no element returns 0.
    EXPECT_EQ(f.map->MoveMapEle(99, 0, 0, 0), 0);

    EXPECT_EQ(f.map->SelectMapEle(1, 0, false), 0);
    // The getter reports the host id 501, not the index 1 that was selected.
    EXPECT_EQ(f.map->GetSelectMapEle(), 501);
    // Selecting an index without an element still returns 0 and drops the current selection.
    EXPECT_EQ(f.map->SelectMapEle(42, 0, false), 0);
    EXPECT_EQ(f.map->SelectedElement(), nullptr);
    EXPECT_EQ(f.map->GetSelectMapEle(), -1);

    std::vector<int> xs(500, 1), ys(500, 1);
    // A 499-point track is accepted with 1; 500 points are refused with 0 and the 499-point track
    // stays in place.
    EXPECT_EQ(f.map->SetMapEleTrack(1, xs.data(), ys.data(), 499, true), 1);
    EXPECT_EQ(f.map->SetMapEleTrack(1, xs.data(), ys.data(), 500, true), 0);
    EXPECT_EQ(e->GetTrack().size(), 499u);
    // An unknown element index gives -1, apart from the 0 of a too-long track.
    EXPECT_EQ(f.map->SetMapEleTrack(7, xs.data(), ys.data(), 1, true), -1);
    EXPECT_FALSE(e->GetShowTrack());  // every track is hidden first

    // Giving the image the element already has returns false; a different image returns true.
    EXPECT_FALSE(f.map->ChangeMapEle(1, L"", L"/robot/zord_online.png"));
    EXPECT_TRUE(f.map->ChangeMapEle(1, L"", L"/robot/zord_alarm.png"));

    f.map->SelectMapEle(1, 0, false);
    f.map->DelMapEle(1);
    // Deleting the selected element also clears the selection.
    EXPECT_EQ(f.map->SelectedElement(), nullptr);
    EXPECT_EQ(f.map->ElementCount(), 0u);
    EXPECT_EQ(f.map->MoveMapEle(1, 2, 2, 0), 0);  // gone, not the deleted element moved

    // The same id again, and after the whole set is dropped.
    ASSERT_TRUE(f.map->AddMapEle(503, L"R3", L"", L"/robot/offline.png", 1, 0, 0, 0, 0, 1, 1));
    EXPECT_EQ(f.map->MoveMapEle(0x10001, 3, 0, 0), 1);  // ids count in their low 16 bits
    // The move with id 0x10001 reached index 1 and set its world position to column 3, row 0.
    EXPECT_EQ(f.map->Element(1)->GetWorldPos(), QPointF(3, 0));
    f.map->DeleteAllElements();
    // After DeleteAllElements no index is found any more.
    EXPECT_EQ(f.map->MoveMapEle(1, 2, 2, 0), 0);
}

TEST(Elements, TrackDrawnWithGradientAndDiamond)
{
    MapFixture f;
    f.LoadGrid(4, 3, std::vector<int>(12, 0));
    // The image is named without a path or extension; the element is index 3 at column 0, row 0.
    f.map->AddMapEle(501, L"R1", L"", L"zord_online", 3, 0, 0, 0, 0, 1, 1);
    const int xs[] = {0, 2}, ys[] = {0, 1};
    f.map->SetMapEleTrack(3, xs, ys, 2, true);
    f.Frame();
    const CDrawCall* track = nullptr;
    // The loop keeps the last call drawn with the track brush.
    for (const CDrawCall& c : f.calls)
        if (c.brush == QLatin1String("track"))
            track = &c;
    ASSERT_NE(track, nullptr);
    // Cell centres (0,0) -> (162, 175) and (2,1) -> (212, 150); width 12 / 2 = 6.
    EXPECT_EQ(track->points, Poly({QPointF(162, 175), QPointF(212, 150)}));
    EXPECT_FLOAT_EQ(track->width, 6.0f);
    // The diamond's first vertex lies 6 px above the track's last point (212, 150): 150 - 6 = 144,
    // so it is drawn at that point.
    bool diamond = false;
    for (const CDrawCall& c : f.calls)
        diamond = diamond || (c.color == QColor(0x1E, 0xB9, 0xE0) && c.points.size() == 4
                              && c.points[0] == QPointF(212, 144));
    EXPECT_TRUE(diamond);
}

TEST(Areas, BlockedAreasKeepSelection)
{
    MapFixture f;
    const QPoint corners[] = {QPoint(0, 0), QPoint(2000, 1000)};
    std::map<std::string, EMapAreaBlockDef> areas;
    // The area is given two opposite corners, (0, 0) and (2000, 1000); the map expands them to
    // four points with the second corner at index 2.
    areas["a"] = EMapAreaBlockDef{2, "", corners};
    f.map->SetMapAreaBlock(areas);
    ASSERT_EQ(f.map->AreaBlocks().at("a").points.size(), 4u);
    EXPECT_EQ(f.map->AreaBlocks().at("a").points[2], QPoint(2000, 1000));
    // The selection flag is set through the editable reference; setting the same areas again must
    // keep it.
    f.map->EditAreaBlock("a").bSelected = true;
    f.map->SetMapAreaBlock(areas);
    EXPECT_TRUE(f.map->AreaBlocks().at("a").bSelected);
    // An empty map removes every area.
    f.map->SetMapAreaBlock({});
    EXPECT_TRUE(f.map->AreaBlocks().empty());
}

TEST(Background, MissingPictureStillLoadsTheMap)
{
    MapFixture f;
    // A picture that cannot be read still counts as a loaded background, and a copy named after
    // the map is written into the folder.
    EXPECT_TRUE(f.map->LoadBackground(1, L"hall", L"nowhere.jpg"));
    EXPECT_TRUE(f.map->MapLoaded());
    EXPECT_EQ(f.map->MapName(), "hall");
    ASSERT_NE(f.map->BackImage(), nullptr);
    EXPECT_TRUE(QFile::exists(f.folder.path() + "/hall.jpg"));
    // A name that climbs out of the folder still loads; the check below confirms no copy landed
    // beside the folder.
    EXPECT_TRUE(f.map->LoadBackground(2, L"../escape", L"nowhere.jpg"));  // loads, writes nothing outside
    EXPECT_FALSE(QFile::exists(QDir(f.folder.path()).absoluteFilePath("../escape.jpg")));
}

TEST(Background, CopyThatCannotBeWrittenLeavesTheGivenPicture)
{
    MapFixture f;
    QImage given(40, 20, QImage::Format_RGB32);
    given.fill(Qt::darkCyan);
    const QString path = f.folder.path() + "/given.png";
    ASSERT_TRUE(given.save(path));
    // A folder named hall.jpg makes writing the copy fail.
    ASSERT_TRUE(QDir(f.folder.path()).mkdir("hall.jpg"));  // a folder where the copy would go
    // A 4 x 2 grid: at 5 px per cell the copy becomes 20 x 10.
    f.map->SetMaxValue(4, 2, 0);
    EXPECT_TRUE(f.map->LoadBackground(1, L"hall", path.toStdWString()));
    EXPECT_TRUE(f.map->MapLoaded());
    ASSERT_NE(f.map->BackImage(), nullptr);
    // Without a written copy the picture keeps its own 40 x 20 size.
    EXPECT_EQ(f.map->BackImage()->size(), QSize(40, 20));
    // Once the copy can be written it is resampled to 5 px per cell.
    ASSERT_TRUE(QDir(f.folder.path()).rmdir("hall.jpg"));
    EXPECT_TRUE(f.map->LoadBackground(1, L"hall", path.toStdWString()));
    EXPECT_EQ(f.map->BackImage()->size(), QSize(20, 10));
}

// One rendered image per map kind, for a person to look at.
TEST(RenderedImages, GridAndPointMaps)
{
    // Images go next to the test executable; only the save's success is checked, not the pixels.
    const QString out = QCoreApplication::applicationDirPath();
    {
        MapFixture f(640, 420);
        std::vector<int> values;
        // Thirty cell kinds repeat over the 14 x 10 = 140 cells, cell i taking kinds[i % 30].
        const int kinds[] = {16, 16, 2, 3, 4, 16, 1, 20, 10, 11, 12, 13, 17, 19, 21, 22,
                             23, 24, 25, 26, 27, 28, 31, -1, 40, 41, 42, 1011, 2011, 16};
        for (int i = 0; i < 14 * 10; ++i)
            values.push_back(kinds[i % 30]);
        f.LoadGrid(14, 10, values);
        // The last cell's cross entry is replaced with a default-constructed one.
        f.map->EditCrosses()[values.size() - 1] = MapCrossPoint{};
        f.map->AddMapEle(1, L"R1", L"", L"/robot/zord_online.png", 1, 2, 3, 0, 0, 1, 1);
        f.map->AddMapEle(2, L"R2", L"", L"/robot/zord_alarm.png", 2, 7, 5, 90, 0, 1, 1);
        f.map->AddMapEle(3, L"R3", L"", L"/robot/zord_charging.png", 3, 11, 8, 180, 0, 1, 1);
        const int xs[] = {2, 3, 4, 5, 6}, ys[] = {3, 3, 3, 4, 5};
        // The five-point track belongs to element index 2.
        f.map->SetMapEleTrack(2, xs, ys, 5, true);
        f.map->SelectMapEle(1, 0, false);
        f.map->SetPosDetails(60, "Task 17", "Pod P-204", "", "");
        f.map->ShowPosDetails(true);
        f.Frame();
        EXPECT_TRUE(f.image.save(out + "/maplib_grid_map.png"));
    }
    {
        MapFixture f(640, 420);
        // Eight points with several different values, so the image shows their different symbols.
        f.LoadPoints({{{1, 1, 1, 11}}, {{2, 3, 1, 16}}, {{3, 5, 1, 2}}, {{4, 7, 1, 22}}, {{5, 9, 1, 40}},
                      {{6, 1, 4, 10}}, {{7, 5, 4, 1}}, {{8, 9, 7, 20}}});
        f.map->AddMapEle(1, L"R1", L"", L"/robot/online.png", 1, 3, 4, 45, 0, 1, 1);
        f.Frame();
        EXPECT_TRUE(f.image.save(out + "/maplib_point_map.png"));
    }
}
