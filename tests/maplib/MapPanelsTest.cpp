// The map's own panels: the navigation panel's repetition and slider, the zoom and rotate
// buttons' stepping, the legend's rows and swatches, and the toolbar button.
#include "MapTestSupport.h"

#include "maplib/ButtonSTPTZ.h"
#include "maplib/DrawD2D.h"
#include "maplib/EmapImage.h"
#include "maplib/EmapNivagationWnd.h"
#include "maplib/EmapToolBarWnd.h"
#include "maplib/EmapZoomInOutWnd.h"
#include "maplib/MapTranslation.h"
#include "maplib/StaticMapWnd.h"
#include <QFont>
#include <QFontMetricsF>
#include <QPushButton>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Collects the (wParam, lParam) pair of every WM_EMAPCTRL_NAVIGATE message the catcher holds, in
// arrival order, and skips all other messages, so each pair reads as (command, value).
std::vector<std::pair<int, int>> Commands(const CMessageCatcher& catcher)
{
    std::vector<std::pair<int, int>> found;
    for (const CWinMsg& m : catcher.messages) {
        if (m.message == WM_EMAPCTRL_NAVIGATE)
            found.emplace_back(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
    }
    return found;
}

// The panel is created as a child of parent and is destroyed along with it. Every test using this
// fixture relies on the 0.1 to 20 zoom range: in the expected values a zoom appears in tenths, so
// the maximum shows up as 200 and the minimum as 1.
struct NavFixture
{
    QWidget parent;
    CEmapNivagationWnd* nav = new CEmapNivagationWnd(&parent);
    CMessageCatcher target;
    NavFixture()
    {
        nav->SetZoomRange(0.1f, 20.0f);
        nav->SetTarget(&target);
    }
    // An element click with lParam 0 means the button went down. Release sends the same id with
    // lParam 1.
    void Press(int id) { SendMessage(nav, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(id), 0); }
    void Release(int id) { SendMessage(nav, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(id), 1); }
    // Calls OnRepeat directly instead of waiting for the timer, then flushes posted events so that
    // posted commands reach the catcher. The result holds every command caught since the fixture
    // was built, not only those from this call.
    std::vector<std::pair<int, int>> Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            nav->OnRepeat();
        QCoreApplication::sendPostedEvents();
        return Commands(target);
    }
};

} // namespace

TEST(NavigationPanel, HeldButtonsRepeatTheirCommands)
{
    // Each sent list is exact after one tick per entry. For example, zoom in from 18.0 gives 190
    // (19.0), then 200 at the 20.0 maximum, and stays at 200. Zoom out from 1.5 gives 5 (0.5),
    // then 1 at the 0.1 minimum.
    struct Case { int button; float from; std::vector<std::pair<int, int>> sent; };
    const Case cases[] = {
        {8001, 1.0f, {{1001, 0}, {1001, 0}}},
        {8004, 1.0f, {{1004, 0}}},
        {8005, 1.0f, {{1007, 0}}},
        {8006, 18.0f, {{1005, 190}, {1005, 200}, {1005, 200}}},  // up to the maximum, then kept
        {8007, 1.5f, {{1006, 5}, {1006, 1}, {1006, 1}}},         // down to the minimum 0.1
    };
    for (const Case& c : cases) {
        // A new fixture per case keeps commands from earlier cases out of the comparison.
        NavFixture f;
        f.nav->ShowZoom(c.from);
        f.Press(c.button);
        EXPECT_TRUE(f.nav->IsRepeating());
        EXPECT_EQ(f.Ticks(static_cast<int>(c.sent.size())), c.sent) << c.button;
        f.Release(c.button);
        EXPECT_FALSE(f.nav->IsRepeating());
    }
    // Zoom in from 1.0 posts 20, 30, ... 200 and then 200 again.
    NavFixture f;
    f.nav->ShowZoom(1.0f);
    f.Press(8006);
    const auto sent = f.Ticks(21);
    ASSERT_EQ(sent.size(), 21u);
    // From 1.0 the first 19 ticks rise one tenth-step each, from 20 at index 0 to 200 at index 18.
    // After that the value is held at 200.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(sent[static_cast<size_t>(i)].second, 20 + 10 * i);
    EXPECT_EQ(sent[19].second, 200);
    EXPECT_EQ(sent[20].second, 200);
}

TEST(NavigationPanel, RealTimerRepeatsUntilTheRelease)
{
    NavFixture f;
    // With a 5 ms interval the loop below normally sees three commands quickly. The 5 s limit only
    // stops the test on a stalled timer.
    f.nav->SetRepeatInterval(5);
    f.Press(8002);
    QElapsedTimer clock;
    clock.start();
    while (Commands(f.target).size() < 3 && clock.elapsed() < 5000)
        QTest::qWait(5);
    f.Release(8002);
    QCoreApplication::sendPostedEvents();
    const size_t count = Commands(f.target).size();
    EXPECT_GE(count, 3u);
    // Thirty milliseconds cover about six intervals, so a timer still running after the release
    // would have added commands.
    QTest::qWait(30);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Commands(f.target).size(), count);  // nothing after the release
    // Button 8002 repeats command 1002 with nothing else interleaved.
    for (const auto& c : Commands(f.target))
        EXPECT_EQ(c.first, 1002);
}

TEST(NavigationPanel, SliderMapping)
{
    struct Case { int position; int sent; };
    // Positions run opposite to the sent value: 0 sends the 200 maximum and 100 sends the 1
    // minimum.
    const Case cases[] = {{0, 200}, {75, 51}, {100, 1}, {50, 101}};
    for (const Case& c : cases) {
        NavFixture f;
        SendMessage(f.nav, WM_EMAP_SLIDER, CEmapNivagationWnd::kSliderId, c.position);
        // Only kSliderId is handled. The single command asserted below proves that the id 9999
        // message sent nothing.
        SendMessage(f.nav, WM_EMAP_SLIDER, 9999, c.position);  // another id: ignored
        QCoreApplication::sendPostedEvents();
        const auto sent = Commands(f.target);
        ASSERT_EQ(sent.size(), 1u) << c.position;
        EXPECT_EQ(sent[0], std::make_pair(1008, c.sent)) << c.position;
    }
    NavFixture f;
    // A zoom inside the range moves the slider and returns true. A zoom of 25.0 is above the 20
    // maximum, returns false and leaves the slider at 91.
    EXPECT_TRUE(f.nav->ShowZoom(2.0f));
    EXPECT_EQ(f.nav->SliderPosition(), 91);
    EXPECT_EQ(f.nav->Slider()->objectName(), QStringLiteral("NavZoomSlider"));
    EXPECT_FALSE(f.nav->ShowZoom(25.0f));  // outside the range: the slider stays
    EXPECT_EQ(f.nav->SliderPosition(), 91);
}

TEST(NavigationPanel, ButtonPressedWithTheMouse)
{
    NavFixture f;
    // The parent is sized and shown so the button has geometry that can take the real mouse press.
    f.parent.resize(200, 300);
    f.parent.show();
    // A one-minute interval keeps the timer from firing during the test, so only the pressed state
    // is checked.
    f.nav->SetRepeatInterval(1000 * 60);
    CButtonST_PTZ* up = f.nav->findChild<CButtonST_PTZ*>(QStringLiteral("NavUpButton"));
    ASSERT_NE(up, nullptr);
    QTest::mousePress(up, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(f.nav->IsRepeating());
    EXPECT_EQ(f.nav->PressedId(), 8001);
    QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_FALSE(f.nav->IsRepeating());
}

TEST(ZoomButtons, SteppingRestoreAndRotate)
{
    struct Case { int kind; float from; int ticks; std::vector<int> values; };
    // Pressing sends nothing and each tick sends one 1005 command. Zoom in stops sending once it
    // reaches 200, while zoom out keeps sending 1 at the minimum. From 3.0, one zoom-out tick
    // gives 28, that is 2.8.
    const Case cases[] = {
        {CEmapZoomInOutWnd::KindZoomIn, 1.0f, 4, {11, 13, 15, 17}},
        {CEmapZoomInOutWnd::KindZoomIn, 19.9f, 3, {200}},  // then nothing more
        {CEmapZoomInOutWnd::KindZoomOut, 1.0f, 11, {9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 1}},
        {CEmapZoomInOutWnd::KindZoomOut, 3.0f, 1, {28}},
    };
    for (const Case& c : cases) {
        QWidget parent;
        auto* window = new CEmapZoomInOutWnd(c.kind, &parent);
        CMessageCatcher target;
        window->SetTarget(&target);
        window->ShowZoomValue(c.from, 0);
        SendMessage(window, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(window->Button()->ControlId()), 0);
        EXPECT_TRUE(window->IsHeld());
        for (int i = 0; i < c.ticks; ++i)
            window->OnRepeat();
        SendMessage(window, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(window->Button()->ControlId()), 1);
        EXPECT_FALSE(window->IsHeld());
        std::vector<int> values;
        for (const auto& command : Commands(target)) {  // sent, so already here
            EXPECT_EQ(command.first, 1005);
            values.push_back(command.second);
        }
        EXPECT_EQ(values, c.values) << c.kind << " from " << c.from;
    }
    // Restore and rotate send one command for a press and release, 1009 or 1010 with value 0, and
    // OnRepeat adds none.
    for (int kind : {CEmapZoomInOutWnd::KindRestore, CEmapZoomInOutWnd::KindRotate}) {
        QWidget parent;
        auto* window = new CEmapZoomInOutWnd(kind, &parent);
        CMessageCatcher target;
        window->SetTarget(&target);
        window->ShowZoomValue(3.0f, 0);
        SendMessage(window, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(window->Button()->ControlId()), 0);
        window->OnRepeat();  // no stepping for these kinds
        SendMessage(window, WM_EMAP_ELEMENT_CLICKED, static_cast<quintptr>(window->Button()->ControlId()), 1);
        const auto sent = Commands(target);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], std::make_pair(kind == CEmapZoomInOutWnd::KindRestore ? 1009 : 1010, 0));
    }
}

// The map tells the zoom windows and the panel of its zoom; their next step starts there.
TEST(ZoomButtons, FollowTheMapsZoom)
{
    MapFixture f;
    // A 40 x 30 grid is 1200 cells, all set to value 16.
    f.LoadGrid(40, 30, std::vector<int>(1200, 16));
    QWidget parent;
    auto* nav = new CEmapNivagationWnd(&parent);
    nav->SetZoomRange(0.1f, 20.0f);
    auto* out = new CEmapZoomInOutWnd(CEmapZoomInOutWnd::KindZoomOut, &parent);
    auto* rotate = new CEmapZoomInOutWnd(CEmapZoomInOutWnd::KindRotate, &parent);
    f.map->SetViewWindows(nav, nullptr, out, rotate);
    f.map->ZoomTo(3.0f);
    EXPECT_NEAR(out->Zoom(), 3.0f, 1e-5);
    EXPECT_NEAR(nav->CurrentZoom(), 3.0f, 1e-5);
    // The catcher is attached only after ZoomTo, so the single command counted below comes from
    // the tick alone.
    CMessageCatcher target;
    out->SetTarget(&target);
    out->OnRepeat();
    ASSERT_EQ(Commands(target).size(), 1u);
    EXPECT_EQ(Commands(target)[0].second, 28);
    // After a quarter turn the rotate button's tip shows the angle with one decimal.
    f.map->Rotate90();
    EXPECT_EQ(rotate->Button()->TipText(), QString::asprintf("旋转地图：%.1f", 90.0));

    // The commands reach the map through its view command message.
    SendMessage(f.map.get(), WM_EMAPCTRL_NAVIGATE, 1005, 15);
    // Value 15 is in tenths, so the map's zoom becomes 1.5 and the panel follows it.
    EXPECT_NEAR(f.map->ViewFrame()->GetZoom(), 1.5f, 1e-5);
    EXPECT_NEAR(nav->CurrentZoom(), 1.5f, 1e-5);
}

// A row's caption stays on one line in its column: a long type name is drawn smaller, a short
// one keeps the legend's size.
TEST(Legend, RowCaptionsFitTheirColumnOnOneLine)
{
    // The division is done on ints before the result becomes a float: 280 / 3 is 93, and 93 − 25
    // gives a 68-pixel column.
    const float column = (290 - 10) / 3 - 25;
    for (const char* caption : {"Recovercross", "Bufferelevate", "Buffercross", "Bin", "Barrier"}) {
        // Starting from 12 px, the size must bring the caption's rounded width within 68 px. A
        // caption that already fits at 12 px must keep exactly 12.
        const float size = CEmapToolBarElementWnd::RowCaptionSize(caption, 12, column);
        QFont font(QStringLiteral("微软雅黑"));
        font.setPixelSize(static_cast<int>(std::lround(size)));
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(caption)), column) << caption;
        font.setPixelSize(12);
        if (QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(caption)) <= column) {
            EXPECT_EQ(size, 12.0f) << caption;
        }
    }
}

TEST(Legend, RowsAccumulateWithFixedRowsFirst)
{
    EMapSetTranslation({{"Barrier", "Barrier"}, {"Buffer", "Buffer"}});
    CEmapToolBarElementWnd legend;
    // An empty list still yields the 8 fixed rows. Their codes come back in ascending order.
    EXPECT_EQ(legend.SetTypeList({}), 8);
    std::vector<int> codes;
    for (const auto& row : legend.Rows())
        codes.push_back(row.first);
    EXPECT_EQ(codes, (std::vector<int>{-1, 11, 12, 13, 16, 17, 19, 28}));
    EXPECT_EQ(legend.Rows().at(-1), "Barrier");
    // Code 17 has no entry in the translation table set above, so its name is empty.
    EXPECT_EQ(legend.Rows().at(17), "");  // not translated by the host
    // Rows of each platform's type list stay; a host name replaces a fixed row's.
    EXPECT_EQ(legend.SetTypeList({{0, {12, "Queue"}}, {1, {2, "Shelf"}}}), 9);
    EXPECT_EQ(legend.Rows().at(12), "Queue");
    // Code 2 from the previous list is kept and 40 is added, giving 10 rows. Code 12 reverts to
    // its translated fixed name "Buffer".
    EXPECT_EQ(legend.SetTypeList({{0, {40, "Space"}}}), 10);
    EXPECT_EQ(legend.Rows().at(12), "Buffer");  // the fixed rows come back first, then the entries
    EXPECT_EQ(legend.Rows().count(2), 1u);

    // Three to a line; a 310 pixel client puts the columns 100 pixels apart.
    EXPECT_EQ(CEmapToolBarElementWnd::RowPlace(0, 310), QPoint(10, 105));
    EXPECT_EQ(CEmapToolBarElementWnd::RowPlace(1, 310), QPoint(110, 105));
    EXPECT_EQ(CEmapToolBarElementWnd::RowPlace(5, 310), QPoint(210, 130));
    // Clears the table so that later tests do not see these names.
    EMapClearTranslation();
}

TEST(Legend, Swatches)
{
    using S = CEmapToolBarElementWnd::Swatch;
    // For code 15, 1500 % 125 is 0, so the expected grey is 125. Code 14 gets a swatch only in
    // mode 3. Code 1 gets a painter in either mode.
    struct Case { int code; int mode; S swatch; int grey; };
    const Case cases[] = {
        {7, 0, S::Grey, 200},          {15, 0, S::Grey, (1500 % 125) + 125},
        {14, 3, S::ModeThreePainter, 0}, {14, 0, S::None, 0},
        {1, 3, S::ModeThreePainter, 0},  {1, 0, S::Painter, 0},
        {2011, 0, S::Painter, 0},        {150, 0, S::None, 0},
        {-5, 0, S::None, 0},
    };
    for (const Case& c : cases) {
        // Starts at 0 in each case, because cases without a grey swatch expect 0 afterwards.
        int grey = 0;
        EXPECT_EQ(CEmapToolBarElementWnd::SwatchOf(c.code, c.mode, &grey), c.swatch) << c.code << " " << c.mode;
        EXPECT_EQ(grey, c.grey) << c.code;
    }
    // Drawn: the grey square of code 7 inside its row's square (a 320 pixel box lays its rows
    // out in 310, less its right margin).
    CEmapToolBarElementWnd legend;
    legend.resize(320, 200);
    // Code 7 sorts after the fixed row −1, so it takes row index 1 at (110, 105). Its grey square,
    // from (111, 106) to (134, 129), starts one pixel inside that row's square.
    legend.SetTypeList({{0, {7, "Seven"}}});
    legend.SetCaptions("Map A", "server", "10x8", "1000");
    std::vector<CDrawCall> calls;
    legend.Draw()->SetRecorder(&calls);
    QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
    legend.RenderTo(image);
    // The recorder is detached so that later paints do not append to calls.
    legend.Draw()->SetRecorder(nullptr);
    bool grey = false, caption = false;
    for (const CDrawCall& call : calls) {
        if (call.op == QStringLiteral("FillRectangle") && call.color == QColor(200, 200, 200))
            grey = call.rect == QRectF(QPointF(111, 106), QPointF(134, 129));  // the second row
        if (call.op == QStringLiteral("DrawText") && call.text == QStringLiteral("Map A"))
            caption = true;
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(caption);
}

TEST(Legend, ToolbarButtonTogglesTheLegendThroughTheDialog)
{
    QWidget host;
    host.resize(800, 600);
    CStaticMapWnd dialog(&host);
    dialog.resize(800, 600);
    // The host is shown so that the visibility checks below apply to a live dialog.
    host.show();
    auto* legend = dialog.findChild<CEmapToolBarElementWnd*>(QStringLiteral("EmapToolBarElementWnd"));
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("EmapToolBarButton"));
    ASSERT_NE(legend, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(legend->isHidden());
    // Each click is followed by a flush of posted events, because the toggle is checked right
    // after. Two clicks must return the legend to hidden.
    button->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(legend->isHidden());
    button->click();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(legend->isHidden());

    // The dialog's panels are in place: navigation hidden, zoom buttons shown, rotate hidden.
    auto* nav = dialog.findChild<CEmapNivagationWnd*>(QStringLiteral("EmapNivagationWnd"));
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->isHidden());
    // The panel has its 84 x 228 geometry at the origin even while it is hidden.
    EXPECT_EQ(nav->geometry(), QRect(0, 0, 84, 228));
    EXPECT_FALSE(dialog.findChild<QWidget*>(QStringLiteral("EmapZoomInWnd"))->isHidden());
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("EmapRotateWnd"))->isHidden());
    // SetMapMode returns 0 here and hands the mode on to the legend.
    EXPECT_EQ(dialog.SetMapMode(3), 0);
    EXPECT_EQ(legend->Mode(), 3);
    // Captions are indexed in argument order, from 0 for the map name to 3 for the last value.
    dialog.SetToolBarMapMsg("Map A", "server", "10x8", "1000");
    EXPECT_EQ(legend->Caption(0), "Map A");
    EXPECT_EQ(legend->Caption(3), "1000");
}
