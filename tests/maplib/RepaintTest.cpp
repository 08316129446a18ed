// The map window paints on its repaint tick only after something changed, and at a device
// pixel ratio of 2 the cells still come from the kept layer.
#include "MapTestSupport.h"

#include "maplib/EMapElement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Lets the event loop run until the repaint timer ticked `ticks` more times (or, should it
// have stopped, a generous deadline passed).
bool RunTicks(const CEMapCtrl30& map, quint64 ticks, int ms = 30000)
{
    const quint64 until = map.RepaintTicks() + ticks;
    QElapsedTimer clock;
    clock.start();
    while (map.RepaintTicks() < until && clock.elapsed() < ms)
        QTest::qWait(10);
    return map.RepaintTicks() >= until;
}

// Waits (generously) until the window painted at least once more than `count`.
bool PaintedAfter(const CEMapCtrl30& map, quint64 count, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (map.PaintCount() <= count && clock.elapsed() < ms)
        QTest::qWait(10);
    return map.PaintCount() > count;
}

int MaxDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            worst = qMax(worst, qAbs(qAlpha(pa) - qAlpha(pb)));
            worst = qMax(worst, qAbs(qRed(pa) - qRed(pb)));
            worst = qMax(worst, qAbs(qGreen(pa) - qGreen(pb)));
            worst = qMax(worst, qAbs(qBlue(pa) - qBlue(pb)));
        }
    }
    return worst;
}

QImage ScaledImage(const QSize& logical, qreal ratio)
{
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(Repaint, UnchangedMapIsNotPaintedAgain)
{
    MapFixture f(300, 200);
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 16));
    f.map->show();
    ASSERT_TRUE(PaintedAfter(*f.map, 0));
    ASSERT_TRUE(RunTicks(*f.map, 3));  // the first frames settle
    const quint64 idle = f.map->PaintCount();
    ASSERT_TRUE(RunTicks(*f.map, 8));
    EXPECT_EQ(f.map->PaintCount(), idle);
    EXPECT_TRUE(f.map->IsRepaintTimerActive());  // the cadence stays

    // A change of any kind is painted on a coming tick, and once.
    struct Change { const char* what; std::function<void()> apply; };
    const Change changes[] = {
        {"cell value", [&f] { f.map->SetMapPosValue(20, 11); }},
        {"element added", [&f] { f.map->AddMapEle(7, L"", L"", L"zord_online", 1, 3, 3, 0, 0, 1, 1); }},
        {"element moved", [&f] { f.map->MoveMapEle(1, 4, 3, 90); }},
        {"zoom", [&f] { f.map->SetZoom(2.0f); }},
        {"map mode", [&f] { f.map->SetMapMode(1); }},
        {"direct model write", [&f] {
             f.map->EditCell(3).dwFlags |= kCellSelected;
             f.map->MarkChanged();
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const quint64 before = f.map->PaintCount();
        change.apply();
        EXPECT_TRUE(PaintedAfter(*f.map, before));
        ASSERT_TRUE(RunTicks(*f.map, 3));
        const quint64 after = f.map->PaintCount();
        ASSERT_TRUE(RunTicks(*f.map, 6));
        EXPECT_EQ(f.map->PaintCount(), after);
    }
}

TEST(Repaint, KeptCellLayerUsedAtPixelRatioTwo)
{
    MapFixture f(400, 300);
    std::vector<int> values(12 * 8, 16);
    for (size_t i = 0; i < values.size(); i += 5)
        values[i] = (i % 2) ? 2 : 11;
    f.LoadGrid(12, 8, values);
    QImage plain = ScaledImage(QSize(400, 300), 2.0);
    for (int i = 0; i < 3; ++i)
        f.map->RenderTo(plain);  // the pictures load, the layer is drawn
    const quint64 rebuilds = f.map->CellLayerRebuilds();
    const quint64 reuses = f.map->CellLayerReuses();
    ASSERT_GE(rebuilds, 1u);
    plain.fill(Qt::transparent);
    f.map->RenderTo(plain);
    plain.fill(Qt::transparent);
    f.map->RenderTo(plain);
    EXPECT_EQ(f.map->CellLayerRebuilds(), rebuilds);
    EXPECT_EQ(f.map->CellLayerReuses(), reuses + 2);

    // Shape by shape (recording draws every shape) at the same ratio: the same picture.
    f.image = ScaledImage(QSize(400, 300), 2.0);
    f.Frame();
    EXPECT_LE(MaxDifference(plain, f.image), 2);

    // One changed cell is brought up to date in the layer, and looks like a whole redraw.
    const quint64 updates = f.map->CellLayerUpdates();
    f.map->SetMapPosValue(31, 11);  // a highway becomes a battery
    plain.fill(Qt::transparent);
    f.map->RenderTo(plain);
    EXPECT_EQ(f.map->CellLayerUpdates(), updates + 1);
    EXPECT_EQ(f.map->CellLayerRebuilds(), rebuilds);
    f.Frame();
    EXPECT_LE(MaxDifference(plain, f.image), 2);

    // Back to ratio 1: the layer is drawn again at that size.
    QImage single = ScaledImage(QSize(400, 300), 1.0);
    f.map->RenderTo(single);
    EXPECT_EQ(f.map->CellLayerRebuilds(), rebuilds + 1);
    f.image = ScaledImage(QSize(400, 300), 1.0);
    f.Frame();
    EXPECT_LE(MaxDifference(single, f.image), 2);
}

namespace {
// Mean difference of all channels over a rectangle of two images of one size.
double MeanDifference(const QImage& a, const QImage& b, const QRect& area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
            sum += qAbs(qRed(pa) - qRed(pb)) + qAbs(qGreen(pa) - qGreen(pb)) + qAbs(qBlue(pa) - qBlue(pb));
            n += 3;
        }
    }
    return n == 0 ? 0 : sum / n;
}
} // namespace

TEST(Repaint, TurnedElementsAtPixelRatioTwoLieWhereTheyDoAtOne)
{
    MapFixture f(400, 300);
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 0));
    for (int heading : {0, 45, 90, 135}) {
        SCOPED_TRACE(heading);
        f.map->DeleteAllElements();
        ASSERT_TRUE(f.map->AddMapEle(1, L"", L"", L"/robot/zord_online.png", 1, 5, 4, static_cast<float>(heading), 0, 1, 1));
        QImage single = ScaledImage(QSize(400, 300), 1.0);
        QImage twice = ScaledImage(QSize(400, 300), 2.0);
        for (int i = 0; i < 2; ++i) {
            f.map->RenderTo(single);
            f.map->RenderTo(twice);
        }
        const CMapRect r = f.map->Element(1)->GetScreenRect();
        const QRect area = QRect(r.left, r.top, r.Width(), r.Height()).adjusted(-4, -4, 4, 4) & single.rect();
        ASSERT_FALSE(area.isEmpty());
        twice.setDevicePixelRatio(1.0);
        const QImage down = twice.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        EXPECT_LT(MeanDifference(single, down, area), 12.0);
    }
}
