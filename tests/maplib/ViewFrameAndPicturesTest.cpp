// The zoomable view frame's geometry, the library's pictures and folder, picture files and
// where a printed picture goes on the page.
#include "maplib/EmapImage.h"
#include "maplib/Picture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A 10 x 10 grid in a 1000 x 800 view (a picture gives the frame a size).
CEmapImage Grid(int columns = 10, int rows = 10)
{
    CEmapImage frame;
    frame.SetPicture(QImage(100, 100, QImage::Format_RGB32));
    frame.SetMapGrid(static_cast<float>(columns), static_cast<float>(rows), 1.0f, 5);
    const CMapRect view{0, 0, 1000, 800};
    frame.SetViewRect(&view, 2);
    return frame;
}

} // namespace

TEST(ViewFrame, CellSizeGrowsWithTheZoom)
{
    CEmapImage frame = Grid();
    ASSERT_TRUE(frame.SetZoomChecked(1.0f));
    EXPECT_EQ(frame.DrawRect().Width(), 250);  // cells of 25 pixels
    EXPECT_EQ(frame.DrawRect().Height(), 250);
    EXPECT_EQ(frame.DrawRect().left, (1000 - 250) / 2);  // narrower than the view: centred
    float fx = 1, fy = 1;
    frame.GetCentre(fx, fy);
    EXPECT_EQ(fx, 0.0f);
    ASSERT_TRUE(frame.SetZoomChecked(0.1f));
    EXPECT_EQ(frame.DrawRect().Width(), 70);  // cells of 7 pixels
    EXPECT_FLOAT_EQ(frame.GetScale(), 0.28f);
    EXPECT_TRUE(frame.SetZoomChecked(20.0f));
    EXPECT_FLOAT_EQ(frame.GetScale(), 16.2f);
}

TEST(ViewFrame, RefusedAndClampedValues)
{
    CEmapImage frame = Grid();
    ASSERT_TRUE(frame.SetZoomChecked(1.0f));
    const CMapRect before = frame.DrawRect();
    EXPECT_FALSE(frame.SetZoomChecked(25.0f));
    EXPECT_EQ(frame.DrawRect(), before);
    EXPECT_TRUE(frame.SetZoomClamped(25.0f));
    EXPECT_EQ(frame.GetZoom(), 20.0f);
    EXPECT_FALSE(frame.SetCentre(1.5f, 0.5f));

    CEmapImage small = Grid();
    small.SetZoomChecked(1.0f);
    EXPECT_TRUE(small.IsWhollyVisible());
    EXPECT_FALSE(small.MoveBy(10, 10));  // the whole map is visible

    // A centre near the left edge snaps the map's left edge to the view's.
    CEmapImage wide = Grid(100, 10);
    wide.SetZoomChecked(1.0f);
    ASSERT_TRUE(wide.SetCentre(0.01f, 0.5f));
    EXPECT_EQ(wide.DrawRect().left, 0);
    float fx = 0, fy = 0;
    wide.GetCentre(fx, fy);
    EXPECT_FLOAT_EQ(fx, 500.0f / 2500.0f);
    EXPECT_TRUE(wide.MoveBy(-100, 0));

    // Fitting resets the centre and shows the whole map.
    const CMapRect view{0, 0, 1000, 800};
    wide.SetViewRect(&view, 3);
    EXPECT_TRUE(wide.IsWhollyVisible());
    wide.GetCentre(fx, fy);
    EXPECT_EQ(fx, 0.0f);
    EXPECT_EQ(fy, 0.0f);
}

// Fitting draws the whole map with the largest whole cell the view holds, centred; a map too
// large for the view even at the smallest zoom is drawn at that zoom.
TEST(ViewFrame, FittingShowsTheWholeMapAsLargeAsTheViewHoldsIt)
{
    struct Case { int columns, rows; float aspect; int viewWidth, viewHeight; int cell; };
    const Case cases[] = {
        {100, 10, 1.0f, 1000, 800, 10},   // as wide as the view
        {80, 60, 1.0f, 1366, 660, 11},    // the demo's grid in the player's window
        {10, 10, 1.0f, 1000, 800, 80},    // as high as the view
        {20, 10, 1.5f, 600, 600, 20},     // wide cells: 20 x 1.5 x 20 = 600
        {500, 300, 1.0f, 1000, 800, 7},   // too large: the smallest zoom's 7-pixel cells
    };
    for (const Case& c : cases) {
        CEmapImage frame;
        frame.SetPicture(QImage(100, 100, QImage::Format_RGB32));
        frame.SetMapGrid(static_cast<float>(c.columns), static_cast<float>(c.rows), c.aspect, 5);
        ASSERT_TRUE(frame.SetZoomChecked(2.0f));
        const CMapRect view{0, 0, c.viewWidth, c.viewHeight};
        frame.SetViewRect(&view, 3);
        const CMapRect drawn = frame.DrawRect();
        const int across = c.aspect > 1 ? static_cast<int>(c.cell * c.columns * c.aspect) : c.cell * c.columns;
        EXPECT_EQ(drawn.Width(), across) << c.columns << "x" << c.rows;
        EXPECT_EQ(drawn.Height(), c.cell * c.rows) << c.columns << "x" << c.rows;
        if (c.cell > 7) {
            EXPECT_TRUE(frame.IsWhollyVisible()) << c.columns << "x" << c.rows;
            EXPECT_EQ(drawn.left, (c.viewWidth - drawn.Width()) / 2);
            EXPECT_EQ(drawn.top, (c.viewHeight - drawn.Height()) / 2);
            // One cell more would not fit.
            EXPECT_TRUE(drawn.Width() + c.columns > c.viewWidth || drawn.Height() + c.rows > c.viewHeight);
        } else {
            EXPECT_FLOAT_EQ(frame.GetZoom(), 0.1f);
        }
    }
}

TEST(Pictures, FilesResourcesAndTheLibraryFolder)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.jpg"));
    QFile(empty).open(QIODevice::WriteOnly);
    CPicture picture;
    EXPECT_FALSE(picture.Load(empty.toStdString()));
    EXPECT_FALSE(picture.Load(folder.filePath(QStringLiteral("missing.jpg")).toStdString()));
    const QString real = folder.filePath(QStringLiteral("real.png"));
    QImage(30, 20, QImage::Format_RGB32).save(real);
    ASSERT_TRUE(picture.Load(real.toStdString()));
    EXPECT_EQ(picture.GetWidth(), 30);
    EXPECT_EQ(picture.GetHeight(), 20);
    picture.Release();
    EXPECT_EQ(picture.GetWidth(), 0);

    CFileReader reader;
    ASSERT_TRUE(reader.Open(real.toStdString(), 1));
    const size_t size = reader.Size();
    EXPECT_EQ(size, static_cast<size_t>(QFileInfo(real).size()));
    std::vector<char> bytes(size);
    EXPECT_TRUE(reader.Read(bytes.data(), size));
    EXPECT_FALSE(reader.Read(bytes.data(), 1));  // nothing left

    for (int id : {441, 442, 453, 454, 455, 456})
        EXPECT_EQ(CResourceLoader::Instance().LoadPng(id).size(), QSize(32, 28)) << id;
    EXPECT_TRUE(CResourceLoader::Instance().LoadPng(1).isNull());

    // The library's own folder, where its "MapBK/back.jpg" lies.
    const std::string library = GetLibraryFolder();
    ASSERT_FALSE(library.empty());
    EXPECT_EQ(library.back(), '/');
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(library + "MapBK/back.jpg")));
}

TEST(Printing, PlacementOnThePage)
{
    // 96 dpi screen, 600 dpi printer: ratio 6. Too wide: 200 pixels of margin, a whole-number scale.
    CPrintPlacement p = CPrintPicture::Place(QSize(1000, 500), 4960, 7016, 6, 6);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.x, 200);
    EXPECT_EQ(p.width, 4560);
    EXPECT_EQ(p.height, 2000);  // 500 x 4
    EXPECT_EQ(p.y, (7016 - 2000) / 2);
    // Fits: at the ratio, centred.
    p = CPrintPicture::Place(QSize(400, 300), 4960, 7016, 6, 6);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.width, 2400);
    EXPECT_EQ(p.height, 1800);
    EXPECT_EQ(p.x, (4960 - 2400) / 2);
    EXPECT_EQ(p.y, (7016 - 1800) / 2);
    // Wider than the page less its margins: no whole-number scale, nothing printed.
    EXPECT_FALSE(CPrintPicture::Place(QSize(5000, 100), 4960, 7016, 6, 6).valid);
}
