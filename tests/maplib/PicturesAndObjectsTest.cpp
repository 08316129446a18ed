// Pictures, painters, text objects, skinned buttons and the small utilities.
#include "MapTestSupport.h"

#include "maplib/ButtonSTPTZ.h"
#include "maplib/DrawD2D.h"
#include "maplib/DrawImage.h"
#include "maplib/DrawObject.h"
#include "maplib/DrawWordObject.h"
#include "maplib/MapMath.h"
#include "maplib/MapTranslation.h"
#include "maplib/MapUtil.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Test surface: a 200 by 200 image bound as the target of a CDrawD2D, whose recorder collects
// every draw call into calls so tests can count and inspect them. The image is declared before
// draw, so it is built first and outlives it, and the constructor binds the target before creating
// resources because CreateDeviceResources returns non-zero without one.
struct Surface
{
    QImage image{200, 200, QImage::Format_ARGB32_Premultiplied};
    CDrawD2D draw;
    std::vector<CDrawCall> calls;
    Surface()
    {
        draw.SetTargetImage(&image);
        // The result is not checked here; each test that needs pictures finds out through Find or
        // m_bLoaded.
        draw.CreateDeviceResources();
        // Calls accumulate across paints; tests clear the vector before each paint they measure.
        draw.SetRecorder(&calls);
    }
};

} // namespace

// Loading needs a bound target: without one nothing loads and Find gives null; with one all 49
// built-in entries are valid.
TEST(Pictures, LoadOnlyWithATarget)
{
    CDrawD2D unbound;
    CDrawImage pictures(&unbound);
    pictures.LoadPictures();
    EXPECT_FALSE(pictures.m_bLoaded);
    EXPECT_EQ(pictures.Find("compass"), nullptr);

    Surface s;
    CDrawImage loaded(&s.draw);
    loaded.LoadPictures();
    EXPECT_TRUE(loaded.m_bLoaded);
    ASSERT_EQ(loaded.m_mapImages.size(), 49u);
    for (const auto& entry : loaded.m_mapImages)
        EXPECT_TRUE(entry.second && entry.second->IsValid()) << entry.first;
    EXPECT_EQ(loaded.Find("Rest"), nullptr);  // keys are case-sensitive
}

// A key added from a file survives ReleasePictures, and LoadPictures reloads it from that path, so
// its size stays 33 by 17.
TEST(Pictures, FileKeyReloadsItsOwnFileAfterRelease)
{
    QTemporaryDir folder;
    const std::string path = (folder.path() + "/robot.png").toStdString();
    QImage robot(33, 17, QImage::Format_ARGB32);
    robot.fill(Qt::red);
    ASSERT_TRUE(robot.save(QString::fromStdString(path)));

    Surface s;
    CDrawImage pictures(&s.draw);
    pictures.LoadFileImage(path);
    ASSERT_NE(pictures.Find(path), nullptr);
    pictures.ReleasePictures();
    EXPECT_EQ(pictures.Find(path), nullptr);
    pictures.LoadPictures();
    ASSERT_NE(pictures.Find(path), nullptr);
    EXPECT_EQ(pictures.Find(path)->Size(), QSize(33, 17));  // not the compass

    // A missing file still gets an entry under its path, but Find returns null for it.
    pictures.LoadFileImage(folder.path().toStdString() + "/missing.png");
    EXPECT_EQ(pictures.m_mapImages.count(folder.path().toStdString() + "/missing.png"), 1u);
    EXPECT_EQ(pictures.Find(folder.path().toStdString() + "/missing.png"), nullptr);
}

TEST(Painters, MinimumWidthsAndDetailThresholds)
{
    Surface s;
    CDrawImage p(&s.draw);
    // Clears the recorded calls, paints once at w by h and returns how many calls that paint made.
    auto count = [&](auto paint, int w, int h) {
        s.calls.clear();
        paint(w, h);
        return s.calls.size();
    };
    // DrawBarrier draws nothing below 5 by 5 and one call at 5.
    EXPECT_EQ(count([&](int w, int h) { p.DrawBarrier(0, 0, w, h); }, 4, 4), 0u);
    EXPECT_EQ(count([&](int w, int h) { p.DrawBarrier(0, 0, w, h); }, 5, 5), 1u);
    // Each of these painters draws nothing at 9 by 9 and exactly one call at 10 by 10.
    for (auto paint : {&CDrawImage::DrawTurnning, &CDrawImage::DrawRest, &CDrawImage::DrawMapCross,
                       &CDrawImage::DrawCorridor, &CDrawImage::DrawSpin}) {
        EXPECT_EQ(count([&](int w, int h) { (p.*paint)(0, 0, w, h, 1); }, 9, 9), 0u);
        EXPECT_EQ(count([&](int w, int h) { (p.*paint)(0, 0, w, h, 1); }, 10, 10), 1u);
    }
    EXPECT_EQ(count([&](int w, int h) { p.DrawHighway(0, 0, w, h); }, 6, 6), 1u);   // fill only
    EXPECT_EQ(count([&](int w, int h) { p.DrawHighway(0, 0, w, h); }, 7, 6), 2u);   // with frame
    // Width alone crosses the detail threshold: 10 wide gives one call, 11 wide gives five.
    EXPECT_EQ(count([&](int w, int h) { p.DrawSpinType3(0, 0, w, h); }, 10, 10), 1u);
    EXPECT_EQ(count([&](int w, int h) { p.DrawSpinType3(0, 0, w, h); }, 11, 10), 5u);
}

TEST(Painters, SelectionFrameWidth)
{
    Surface s;
    CDrawImage p(&s.draw);
    // The second call is the frame stroke; its width steps from 1 up to side 19, to 2 at side 20
    // and 5 at side 200.
    for (auto [side, width] : {std::pair{10, 1.0f}, {19, 1.0f}, {20, 2.0f}, {200, 5.0f}}) {
        s.calls.clear();
        p.DrawSelectFrame(0, 0, side, side);
        ASSERT_EQ(s.calls.size(), 2u);
        EXPECT_FLOAT_EQ(s.calls[1].width, width) << side;
    }
}

TEST(Painters, BatteryBoltRoundsHalvesTowardZero)
{
    Surface s;
    CDrawImage p(&s.draw);
    p.DrawBattery(0, 0, 10, 10);
    // One call for the cell fill, then one for the bolt polygon.
    ASSERT_EQ(s.calls.size(), 2u);
    // 12 x 10 / 20 = 6; 4 x 10 / 20 = 2; 7 x 10 / 20 = 3.5 -> 3; 11 x 10 / 20 = 5.5 -> 5.
    const QPolygonF bolt = Poly({QPointF(6, 2), QPointF(3, 5), QPointF(5, 5), QPointF(4, 8),
                            QPointF(7, 4), QPointF(5, 4)});
    EXPECT_EQ(s.calls[1].points, bolt);
    EXPECT_EQ(s.calls[1].color, QColor(206, 219, 211));
}

TEST(Surface, PolygonAndContainment)
{
    CDrawD2D draw;
    const QPointF square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The four corners give four path elements.
    const QPainterPath& path = draw.BuildPolygon(square, 4);
    EXPECT_EQ(path.elementCount(), 4);  // the repeated start adds no segment
    EXPECT_EQ(path.fillRule(), Qt::WindingFill);
    EXPECT_TRUE(draw.GeometryContainsPoint(path, QTransform(), QPointF(5, 5)));
    // Translated by 20 the square covers x from 20 to 30, so (5, 5) lies outside.
    EXPECT_FALSE(draw.GeometryContainsPoint(path, QTransform::fromTranslate(20, 0), QPointF(5, 5)));
    EXPECT_NE(draw.CreateDeviceResources(), 0);  // no target yet
}

// One dash-dot frame call, then eight 2 by 2 handles centred on corners and edge midpoints: call 1
// at (10, 20), call 5 at the right midpoint (30, 40), call 8 at (30, 60).
TEST(Surface, TrackerHandles)
{
    Surface s;
    CD2DRectTracker tracker;
    tracker.SetDraw(&s.draw);
    tracker.m_rect = CMapRect{10, 20, 30, 60};
    tracker.DrawD2D();
    ASSERT_EQ(s.calls.size(), 9u);
    EXPECT_EQ(s.calls[0].brush, QStringLiteral("dashdot"));
    EXPECT_EQ(s.calls[1].rect, QRectF(9, 19, 2, 2));
    EXPECT_EQ(s.calls[5].rect, QRectF(29, 39, 2, 2));
    EXPECT_EQ(s.calls[8].rect, QRectF(29, 59, 2, 2));
}

TEST(DrawObjects, WordObjectDefaultsAndHitTest)
{
    CDrawWordObject word;
    EXPECT_EQ(word.GetFontName(), L"微软雅黑");
    EXPECT_FLOAT_EQ(word.GetFontSize(), 16.0f);
    EXPECT_EQ(word.GetIndex(), -1);
    EXPECT_FALSE(word.HitTest(QPoint(0, 0)));  // before the first paint
    // The hits below fit the rect truncated to 10, 20, 30, 40 with its right and bottom edges
    // excluded: (10, 20) hits, while (30, 25) and (15, 40) miss.
    word.SetDrawnRect(10.7f, 20.2f, 30.9f, 40.5f);
    EXPECT_TRUE(word.HitTest(QPoint(10, 20)));
    EXPECT_TRUE(word.IsSelected());
    EXPECT_FALSE(word.HitTest(QPoint(30, 25)));
    EXPECT_FALSE(word.IsSelected());  // a miss clears the selection
    EXPECT_FALSE(word.HitTest(QPoint(15, 40)));
}

TEST(DrawObjects, MoveRectAndRounding)
{
    // The box spanning both points, grown by 50 on each side: x from 40 - 50 to 100 + 50, y from
    // 100 - 50 to 160 + 50.
    const CMapRect r = CDrawObject::MoveRect(QPoint(100, 100), QPoint(40, 160));
    EXPECT_EQ(r, (CMapRect{-10, 50, 150, 210}));
    // Exact halves round toward zero in both signs; anything past the half rounds away.
    EXPECT_EQ(RoundToInt(2.5), 2);
    EXPECT_EQ(RoundToInt(-2.5), -2);
    EXPECT_EQ(RoundToInt(2.51), 3);
    EXPECT_EQ(RoundToInt(-2.51), -3);
}

// Mode 0 shows the zoom with three decimals after the translated label, mode 2 a restore tip, and
// mode 3 the angle with one decimal; the translation table is cleared at both ends so its entries
// do not reach other tests.
TEST(SkinnedButtons, ZoomRotationAndRestoreTips)
{
    EMapClearTranslation();
    QWidget panel;
    CButtonST_PTZ button(&panel);
    EXPECT_TRUE(button.TipText().isEmpty());
    button.SetValue(1.5f, 0);
    EXPECT_EQ(button.TipText(), QStringLiteral(" 1.500"));
    EMapSetTranslation({{"Amplification", "Zoom"}, {":", ":"}});
    EXPECT_EQ(button.TipText(), QStringLiteral("Zoom: 1.500"));
    button.SetValue(3.0f, 2);
    EXPECT_EQ(button.TipText(), QStringLiteral("伸缩还原"));
    button.SetValue(1.0f, 3);
    button.SetAngle(90);
    EXPECT_EQ(button.TipText(), QStringLiteral("旋转地图：90.0"));
    EMapClearTranslation();
}

TEST(SkinnedButtons, PressAndReleaseNotifyTheParent)
{
    QWidget panel;
    // Watches the messages the panel receives.
    struct Filter : QObject {
        std::vector<CWinMsg> seen;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (CWinMsgEvent* m = CWinMsgEvent::From(e))
                seen.push_back(m->msg);
            return false;
        }
    } filter;
    panel.installEventFilter(&filter);
    CButtonST_PTZ button(&panel);
    button.SetControlId(13111);
    button.resize(30, 30);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    // Press and release each send one message carrying the control id in wParam; lParam is 0 for
    // the press and 1 for the release.
    ASSERT_EQ(filter.seen.size(), 2u);
    EXPECT_EQ(filter.seen[0].message, 2024u);
    EXPECT_EQ(filter.seen[0].wParam, 13111u);
    EXPECT_EQ(filter.seen[0].lParam, 0);
    EXPECT_EQ(filter.seen[1].lParam, 1);

    // Ctrl+A sent straight to the button ends accepted.
    QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(&button, &ctrlA);
    EXPECT_TRUE(ctrlA.isAccepted());
}

// Hover pictures are used only when both are given; a pressed button falls back to the normal
// background without them and shows the hover background and icon with them.
TEST(SkinnedButtons, HoverSkinOnlyWithHoverPictures)
{
    QImage normal(4, 4, QImage::Format_ARGB32), hover(4, 4, QImage::Format_ARGB32);
    CButtonST_Skin button;
    button.SetSkin(&normal, &normal, nullptr, nullptr);
    EXPECT_FALSE(button.HasHoverSkin());
    button.setDown(true);
    EXPECT_EQ(button.CurrentBackground(), &normal);
    button.SetSkin(&normal, &normal, &hover, &hover);
    EXPECT_TRUE(button.HasHoverSkin());
    EXPECT_EQ(button.CurrentBackground(), &hover);
    EXPECT_EQ(button.CurrentIcon(), &hover);
}

TEST(MapUtil, ResizeImageFile)
{
    QTemporaryDir folder;
    const QString file = folder.path() + "/back.png";
    QImage(100, 50, QImage::Format_ARGB32).save(file);
    ASSERT_TRUE(ResizeImageFile(file.toStdString(), 200, 100));
    const QImage resized(file);
    EXPECT_EQ(resized.size(), QSize(200, 100));
    // The saved file carries no alpha channel, or is 24-bit.
    EXPECT_EQ(resized.depth() == 24 || !resized.hasAlphaChannel(), true);

    // A missing source fails and no file is created in its place.
    EXPECT_FALSE(ResizeImageFile((folder.path() + "/none.png").toStdString(), 10, 10));
    EXPECT_FALSE(QFile::exists(folder.path() + "/none.png"));

    // Readable but not writable in its own format: the failed save is reported.
    const QString odd = folder.path() + "/back.unknownformat";
    // QImage reads the copy by its contents, but saving fails because the suffix names no format
    // it can write.
    QFile::copy(file, odd);
    EXPECT_FALSE(ResizeImageFile(odd.toStdString(), 20, 10));
}
