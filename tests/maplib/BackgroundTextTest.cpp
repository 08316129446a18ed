// Texts in the map background: a long unbroken one is laid out only in its first part and only
// when it changes, so frames with it finish; the map's document keeps the whole text. A map
// only shown, at any window size and zoom, gives its texts back as it was given them; a text
// the operator places or gives another font size gets a box that fits it.
#include "MapTestSupport.h"
#include "ShownMapDialog.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawWordObject.h"
#include "maplib/Emap.h"
#include "maplib/StaticMapWnd.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>

namespace {

// One background text (map millimetres, y upwards) over a 12 x 8 grid of 1 m cells.
std::string BackgroundWith(const std::string& text)
{
    return "<MapRetCfg><RetName start_x=\"1000\" start_y=\"7000\" end_x=\"5000\" end_y=\"5000\" size=\"16\" "
           "font=\"Arial\" font_color_a=\"255\" font_color_r=\"0\" font_color_g=\"0\" font_color_b=\"0\">"
           + text + "</RetName></MapRetCfg>";
}

void LoadSite(MapFixture& f, const std::string& text)
{
    f.LoadGrid(12, 8, std::vector<int>(12 * 8, 16));
    ASSERT_EQ(f.map->SetMapRetCfg(BackgroundWith(text).c_str()), 0);
}

QImage Plain(MapFixture& f)
{
    QImage image(f.image.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    f.map->RenderTo(image);
    return image;
}

// Fails the test when `frames` does not finish within the deadline: a frame stuck in the GUI
// thread cannot be abandoned, so the watchdog ends the program with the failure.
void WithinDeadline(int seconds, const char* what, const std::function<void()>& frames)
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> hold(lock);
        if (!finished.wait_for(hold, std::chrono::seconds(seconds), [&] { return done; })) {
            std::fprintf(stderr, "FAILED: %s did not finish within %d s\n", what, seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    frames();
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
}

// The map library in a shown host window, as the client's map panel holds it: a 20 x 20 grid
// of 1 m cells loaded through the exported functions.
struct ShownMap : ShownMapDialog
{
    ShownMap(int width, int height) : ShownMapDialog(width, height)
    {
        EXPECT_GT(Emap_AddMap("site", 0), 0);
        EXPECT_EQ(Emap_SetMaxValue(20, 20, 0), 0);
        // Highways along the edges; cells drawn lie over the texts.
        std::vector<int> values(400, 0);
        for (int i = 0; i < 20; ++i)
            values[i] = values[380 + i] = values[20 * i] = values[20 * i + 19] = 16;
        EXPECT_EQ(Emap_SetMapValue(values.data(), 400, 1000, 1000, 0), 0);
    }

    // Lets the window draw `frames` frames, the first with every change made so far.
    bool Frames(int frames = 3)
    {
        for (int i = 0; i < frames; ++i) {
            const quint64 before = Ctrl()->PaintCount();
            Ctrl()->update();
            if (!WaitUntil([&] { return Ctrl()->PaintCount() > before; }, 60000))
                return false;
        }
        return true;
    }
    // Wheel notches over the map's middle: positive zoom in, negative out.
    void Wheel(int notches)
    {
        const QPointF at(Ctrl()->width() / 2, Ctrl()->height() / 2);
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent wheel(at, QPointF(Ctrl()->mapToGlobal(at.toPoint())), QPoint(),
                              QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(Ctrl(), &wheel);
        }
    }
    // The zoom as the host reads it.
    static float Zoom()
    {
        float zoom = 0, x = 0, y = 0;
        EXPECT_EQ(Emap_GetCenter(&zoom, &x, &y), 0);
        return zoom;
    }
    // Clicks the middle of a text's box (millimetres); true when that selected it.
    bool SelectText(const std::array<int, 4>& box)
    {
        const QPoint start = Ctrl()->MmToScreen(box[0], box[1]);
        const QPoint end = Ctrl()->MmToScreen(box[2], box[3]);
        QTest::mouseClick(Ctrl(), Qt::LeftButton, Qt::NoModifier, (start + end) / 2);
        char selected = 0;
        return Emap_GetBackObjectSelected(&selected) == 0 && selected != 0;
    }
    // Saves a picture of the host window into the build folder's "screenshots/map-texts".
    void Picture(const QString& name)
    {
        const QString folder = QStringLiteral(QARVEL_SCREENSHOT_DIR) + QStringLiteral("/map-texts");
        QDir().mkpath(folder);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        EXPECT_TRUE(host.grab().toImage().save(file)) << file.toStdString();
    }
    // The document the map editing saves.
    static std::string Saved()
    {
        const char* document = Emap_GetMapBk();
        return document != nullptr ? document : std::string();
    }
};

// The corners (start x, start y, end x, end y) of each text of a saved document, in order.
std::vector<std::array<int, 4>> Corners(const std::string& document)
{
    std::vector<std::array<int, 4>> corners;
    const QRegularExpression corner(
        QStringLiteral("start_x=\"(-?\\d+)\" start_y=\"(-?\\d+)\" end_x=\"(-?\\d+)\" end_y=\"(-?\\d+)\""));
    auto found = corner.globalMatch(QString::fromStdString(document));
    while (found.hasNext()) {
        const QRegularExpressionMatch m = found.next();
        corners.push_back(
            {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt()});
    }
    return corners;
}

// A text as the map editing stores it (map millimetres, y upwards).
std::string RetName(const char* text, int x1, int y1, int x2, int y2, const char* size, const char* font,
                    const char* colour)
{
    return std::string("<RetName start_x=\"") + std::to_string(x1) + "\" start_y=\"" + std::to_string(y1)
           + "\" end_x=\"" + std::to_string(x2) + "\" end_y=\"" + std::to_string(y2) + "\" size=\"" + size
           + "\" font=\"" + font + "\" " + colour + ">" + text + "</RetName>";
}

} // namespace

TEST(BackgroundText, LongUnbrokenTextIsLaidOutInPartAndOnce)
{
    MapFixture f(400, 300);
    const std::string text(128 * 1024, 'W');
    LoadSite(f, text);

    f.Frame();
    const std::vector<CDrawCall> drawn = f.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, QString::fromStdString(text.substr(0, CDrawD2D::kMaxLaidOutChars)));

    // Frames that change nothing lay nothing out again.
    Plain(f);
    const quint64 made = f.map->Draw()->TextLayoutsMade();
    for (int i = 0; i < 3; ++i)
        Plain(f);
    f.Frame();
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made);

    // A zoom step (another size and box) and another text are laid out anew.
    f.map->SetZoom(2.0f);
    Plain(f);
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made + 1);
    Plain(f);
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made + 1);
    f.map->TextObjects().begin()->second->SetText(std::wstring(2000, L'M'));
    Plain(f);
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made + 2);
    f.map->TextObjects().begin()->second->SetFontName(L"Tahoma");
    Plain(f);
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made + 3);

    // What the host stores keeps the whole text.
    ASSERT_EQ(f.map->SetMapRetCfg(BackgroundWith(text).c_str()), 0);
    EXPECT_NE(std::string(f.map->GetMapRetCfg()).find(">" + text + "</RetName>"), std::string::npos);
}

TEST(BackgroundText, ShortTextsAreDrawnWhole)
{
    MapFixture f(400, 300);
    const std::string text(CDrawD2D::kMaxLaidOutChars, 'a');
    LoadSite(f, text);
    f.Frame();
    const std::vector<CDrawCall> drawn = f.CallsOf(QStringLiteral("DrawText"));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, QString::fromStdString(text));
}

TEST(BackgroundText, FramesWithAMebibyteOfUnbrokenTextFinish)
{
    MapFixture f(400, 300);
    LoadSite(f, std::string(1024 * 1024, 'W'));
    WithinDeadline(120, "frames with a 1 MiB background text", [&] {
        Plain(f);
        f.map->SetZoom(2.0f);
        Plain(f);
        f.Frame();
    });
    EXPECT_EQ(f.CallsOf(QStringLiteral("DrawText")).size(), 1u);
}

// A background loaded, shown in windows of the usual sizes, fitted or zoomed, and saved without
// an edit comes back as it was given: no text's box moves on its own.
TEST(BackgroundText, ShownAtAnySizeAndZoomIsSavedUnchanged)
{
    const char* black = "font_color_a=\"255\" font_color_r=\"0.000000\" font_color_g=\"0.000000\" "
                        "font_color_b=\"0.000000\"";
    const char* purple = "font_color_a=\"1\" font_color_r=\"0.501961\" font_color_g=\"0.000000\" "
                         "font_color_b=\"1.000000\"";
    const std::string background
        = "<MapRetCfg>"
          "<MapRet><Point xpos=\"1000\" ypos=\"1000\"/><Point xpos=\"6000\" ypos=\"1000\"/>"
          "<Point xpos=\"6000\" ypos=\"4000\"/><Area color_a=\"255\" color_r=\"218\" color_g=\"220\" "
          "color_b=\"223\"/></MapRet>"
          // a tall box with one short line: its text lies well inside it
          + RetName("Charging zone", 11000, 5000, 14000, 3000, "16.000000", "Arial", black)
          // a small box whose text wraps over several lines, beyond the box
          + RetName("Aisle 7 south exit keep clear at all times", 1000, 19000, 4000, 18000, "16.000000",
                    "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", black)
          + RetName("\xE5\x85\x85\xE7\x94\xB5\xE5\x8C\xBA", 6000, 12000, 9000, 11000, "24.000000",
                    "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91", purple)
          + RetName("Dock", 2000, 9000, 10000, 2000, "12.000000", "Tahoma", black) + "</MapRetCfg>";

    struct View
    {
        const char* name;
        int notches;  // wheel notches after the fit: in when positive, out when negative
    };
    const View views[] = {{"fitted", 0}, {"zoomed in", 3}, {"zoomed out", -2}};
    const QSize windows[] = {{800, 600}, {1366, 768}, {1920, 1080}};
    for (const QSize& window : windows) {
        for (const View& view : views) {
            SCOPED_TRACE(testing::Message() << window.width() << " x " << window.height() << ", " << view.name);
            ShownMap m(window.width(), window.height());
            ASSERT_TRUE(m.Frames(1));
            ASSERT_EQ(Emap_SetMapBk(background.c_str()), 0);
            const std::string loaded = ShownMap::Saved();  // before any frame shows the texts
            ASSERT_EQ(Corners(loaded), (std::vector<std::array<int, 4>>{{11000, 5000, 14000, 3000},
                                                                        {1000, 19000, 4000, 18000},
                                                                        {6000, 12000, 9000, 11000},
                                                                        {2000, 9000, 10000, 2000}}));
            ASSERT_TRUE(m.Frames());
            // The operator opens the background editing and looks around.
            ASSERT_EQ(Emap_SetMapMode(6), 0);
            ASSERT_EQ(Emap_SetMapOperMode(-10), 0);
            ASSERT_TRUE(m.Frames());
            const float fitted = ShownMap::Zoom();
            m.Wheel(view.notches);
            ASSERT_TRUE(m.Frames());
            if (view.notches > 0) {
                ASSERT_GT(ShownMap::Zoom(), fitted);
            } else if (view.notches < 0) {
                ASSERT_LT(ShownMap::Zoom(), fitted);
            }
            m.Picture(QStringLiteral("%1x%2-%3").arg(window.width()).arg(window.height()).arg(
                QString::fromLatin1(view.name).replace(QLatin1Char(' '), QLatin1Char('-'))));
            const std::string saved = ShownMap::Saved();
            EXPECT_EQ(Corners(saved), Corners(loaded));
            EXPECT_TRUE(saved == loaded) << "saved:\n" << saved << "\nloaded:\n" << loaded;
        }
    }
}

// The box follows a text the operator edits: one placed with the text tool takes the height of
// its laid-out lines once, and keeps it through a zoom; given a larger font, it grows again.
TEST(BackgroundText, EditedTextGetsABoxThatFitsIt)
{
    ShownMap m(800, 600);
    ASSERT_TRUE(m.Frames(1));
    ASSERT_EQ(Emap_SetMapMode(6), 0);
    ASSERT_EQ(Emap_SetMapOperMode(6), 0);
    CEMapCtrl30* ctrl = m.Ctrl();
    // The first press shows the box, 100 pixels wide; the text wraps in it over several lines.
    QTest::mouseClick(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    ASSERT_TRUE(ctrl->TextToolArmed());
    ASSERT_EQ(Emap_SetTextInfo("Aisle 7 south exit keep clear at all times"), 0);
    ASSERT_TRUE(m.Frames(1));
    const CMapRect box = ctrl->Tracker().m_rect;
    // The next press beside the box places the text.
    QTest::mouseClick(ctrl, Qt::LeftButton, Qt::NoModifier, QPoint(500, 450));
    ASSERT_EQ(ctrl->TextObjects().size(), 1u);
    const QPoint placedStart = ctrl->TextObjects().begin()->second->GetStart();
    const QPoint placedEnd = ctrl->TextObjects().begin()->second->GetEnd();
    ASSERT_TRUE(m.Frames());
    std::vector<std::array<int, 4>> saved = Corners(ShownMap::Saved());
    ASSERT_EQ(saved.size(), 1u);
    const int placedHeight = placedStart.y() - placedEnd.y();
    ASSERT_GT(placedHeight, 0);
    EXPECT_GT(saved[0][1] - saved[0][3], 2 * placedHeight)
        << "the box of " << box.Height() << " pixels did not take the height of its lines";
    m.Picture(QStringLiteral("placed-text"));

    // Fitted once, the box stays as the view changes.
    m.Wheel(2);
    ASSERT_TRUE(m.Frames());
    EXPECT_EQ(Corners(ShownMap::Saved()), saved);

    // A font three times larger: the box grows with its lines.
    ASSERT_EQ(Emap_SetMapOperMode(-10), 0);
    ASSERT_TRUE(m.SelectText(saved[0]));
    EMapBackObjAttr attr;
    ASSERT_EQ(Emap_GetBackObjectAttr(&attr), 0);
    attr.fFontSize *= 3;
    ASSERT_EQ(Emap_SetMapBackObjAttr(attr), 0);
    ASSERT_TRUE(m.Frames());
    const std::vector<std::array<int, 4>> larger = Corners(ShownMap::Saved());
    ASSERT_EQ(larger.size(), 1u);
    EXPECT_GT(larger[0][1] - larger[0][3], 2 * (saved[0][1] - saved[0][3]));
    m.Picture(QStringLiteral("placed-text-larger-font"));
}

// The colour dialog sends a loaded text's colour, font and size back together: only a new
// font or size lets its box follow it.
TEST(BackgroundText, OnlyANewFontOrSizeMovesALoadedTextsBox)
{
    // One short line in a box far taller than it.
    const std::array<int, 4> stored{2000, 9000, 10000, 2000};
    const std::string background
        = "<MapRetCfg>"
          + RetName("Dock", stored[0], stored[1], stored[2], stored[3], "12.000000", "Tahoma",
                    "font_color_a=\"255\" font_color_r=\"0.000000\" font_color_g=\"0.000000\" "
                    "font_color_b=\"0.000000\"")
          + "</MapRetCfg>";
    struct Case
    {
        const char* name;
        std::function<void(EMapBackObjAttr&)> edit;
        bool boxMoves;
    };
    const Case cases[] = {
        {"colour", [](EMapBackObjAttr& a) { a.nRed = 200; a.nBlue = 40; }, false},
        {"the same font and size", [](EMapBackObjAttr&) {}, false},
        {"a larger size", [](EMapBackObjAttr& a) { a.fFontSize = 36; }, true},
        {"another font", [](EMapBackObjAttr& a) { a.strFontName = L"Consolas"; }, true},
    };
    ShownMap m(800, 600);
    ASSERT_EQ(Emap_SetMapMode(6), 0);
    ASSERT_EQ(Emap_SetMapOperMode(-10), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Emap_SetMapBk(background.c_str()), 0);
        ASSERT_TRUE(m.Frames());
        ASSERT_TRUE(m.SelectText(stored));
        EMapBackObjAttr attr;
        ASSERT_EQ(Emap_GetBackObjectAttr(&attr), 0);
        ASSERT_EQ(attr.nKind, 0);
        c.edit(attr);
        ASSERT_EQ(Emap_SetMapBackObjAttr(attr), 0);
        ASSERT_TRUE(m.Frames());
        const std::vector<std::array<int, 4>> saved = Corners(ShownMap::Saved());
        ASSERT_EQ(saved.size(), 1u);
        if (c.boxMoves) {
            // The box shrinks to the line's height.
            EXPECT_LT(saved[0][1] - saved[0][3], (stored[1] - stored[3]) / 2);
        } else {
            EXPECT_EQ(saved[0], stored);
        }
    }
}
