// Texts in the map background: a long unbroken one is laid out only in its first part and only
// when it changes, so frames with it finish; the map's document keeps the whole text.
#include "MapTestSupport.h"

#include "maplib/DrawD2D.h"
#include "maplib/DrawWordObject.h"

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
    f.map->m_mapTextObjects.begin()->second->SetText(std::wstring(2000, L'M'));
    Plain(f);
    EXPECT_EQ(f.map->Draw()->TextLayoutsMade(), made + 2);
    f.map->m_mapTextObjects.begin()->second->SetFontName(L"Tahoma");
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
