// The map window's model is kept in parts that report their own changes: a change made through
// the window's methods, as the exports make it, is painted on a coming tick without anyone
// marking it, and the frame drawn next shows what was drawn from the part.
#include "MapTestSupport.h"

#include "WaitUntil.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

TEST(ModelParts, ChangesMadeThroughTheWindowAreNotedAndDrawn)
{
    MapFixture f(300, 200);
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 16));
    f.map->show();

    const QPoint blockCorners[2] = {QPoint(2000, 2000), QPoint(5000, 4000)};
    struct Change
    {
        const char* what;
        bool drawn;  // the frame shows it
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"area block", true,
         [&] {
             EMapAreaBlockDef def;
             def.nCount = 2;
             def.strName = "B1";
             def.pPoints = blockCorners;
             f.map->SetMapAreaBlock({{"B1", def}});
         }},
        {"area block selected", true, [&] { f.map->EditAreaBlock("B1").bSelected = true; }},
        {"blocked points", true,
         [&] {
             const int xs[2] = {7000, 8000}, ys[2] = {5000, 6000};
             f.map->SetMapBlock(0, xs, ys, 2, 2);
         }},
        {"background area", true,
         [&] {
             EMapArea area;
             area.r = 20;
             area.points = {QPoint(6000, 1000), QPoint(9000, 1000), QPoint(9000, 3000)};
             f.map->EditBackAreas().push_back(area);
         }},
        {"traffic block", false,
         [&] {
             EMapTrpAreaBlock block;  // an empty one is what the map starts with: no change
             block.strText = "A1";
             block.nValues[0] = 7;
             f.map->SetTrpAreaBlock(block);
         }},
        {"cell content", false, [&] { f.map->SetMapPosContent(5, "C5"); }},
        {"crossing", false, [&] { f.map->EditCrosses()[6].qrcode = "X6"; }},
        {"QR code", false, [&] { f.map->SetMainQRCode("Q1"); }},
        {"selected robots", false, [&] { f.map->SetSelectedHosts({3}); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(WaitUntil([&] { return f.map->PaintCount() > 0 && !f.map->HasPendingChange(); }, 60000));
        f.Frame();
        const QImage before = f.image.copy();
        change.apply();
        EXPECT_TRUE(f.map->HasPendingChange());
        f.Frame();
        EXPECT_EQ(f.image != before, change.drawn);
    }
}

TEST(ModelParts, UndoTakesBackOnlyTheAreasDrawn)
{
    MapFixture f(300, 200);
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 16));
    EMapArea loaded;
    loaded.strName = "loaded";
    loaded.points = {QPoint(1000, 1000), QPoint(3000, 1000), QPoint(3000, 3000)};
    f.map->EditBackAreas().push_back(loaded);
    f.map->SetMapMode(6);
    f.map->SetMapOperMode(5);
    f.map->show();
    ASSERT_TRUE(WaitUntil([&] { return f.map->PaintCount() > 0; }, 60000));

    const auto drawRectangle = [&f] {
        QTest::mousePress(f.map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 60));
        QTest::mouseMove(f.map.get(), QPoint(200, 120));
        QTest::mouseRelease(f.map.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 120));
    };
    const auto undo = [&f] { QTest::keyClick(f.map.get(), Qt::Key_Z, Qt::ControlModifier); };

    // Drawn with the area tool, then Ctrl+Z twice: the drawn one goes, the map's own stays.
    drawRectangle();
    ASSERT_EQ(f.map->BackAreas().size(), 2u);
    undo();
    undo();
    ASSERT_EQ(f.map->BackAreas().size(), 1u);
    EXPECT_EQ(f.map->BackAreas().front().strName, "loaded");

    // A drawn area deleted is no longer there to take back.
    drawRectangle();
    ASSERT_EQ(f.map->BackAreas().size(), 2u);
    f.map->EditBackAreas().back().bSelected = true;
    QTest::keyClick(f.map.get(), Qt::Key_Delete);
    ASSERT_EQ(f.map->BackAreas().size(), 1u);
    undo();
    ASSERT_EQ(f.map->BackAreas().size(), 1u);
    EXPECT_EQ(f.map->BackAreas().front().strName, "loaded");

    // Nor is one drawn on the map before it was loaded again.
    drawRectangle();
    ASSERT_EQ(f.map->BackAreas().size(), 2u);
    f.map->ClearContent();
    f.map->EditBackAreas().push_back(loaded);
    undo();
    ASSERT_EQ(f.map->BackAreas().size(), 1u);
}
