// Milliseconds per frame (the Time column) of the map: a 200 x 200 grid with 2,000 robots and 6,000 shelves drawn
// into a 1920 x 1080 image, the whole site and zoomed in. The ...CellChanges cases change one cell before
// every frame, so the kept cell layer is brought up to date each time (the cost of a frame after a change).
// The ...Ratio2 cases draw into an image of twice the pixels at device pixel ratio 2, as on a scaled screen.
// The PointMap... cases draw a topology map of 3,000 points and 6,000 roads with direction arrows and 1,000
// robots into 1920 x 1080, the whole map and zoomed in.
// The Live... cases hold a live site (5,000 robots with the client's picture names, a quarter carrying a
// shelf, 6,000 shelves, 200 x 200 grid, 1920 x 1080): every robot moved before each frame, a pan by 50 px
// per frame or a zoom step per frame, the whole site and zoomed in; each beside a Plain... baseline drawn
// with QPainter alone (the kept cells blitted, or every shown cell filled again, plus the same robot
// pictures turned beforehand and placed where the map places them); a table at the end puts each beside
// its baseline. Every live and plain case first checks that its robots show (pixels changed against
// the frame without robots); the program fails when they do not.
#include "maplib/DrawBitmap.h"
#include "maplib/DrawImage.h"
#include "maplib/EMapCtrl30.h"

#include <string>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>

namespace {

// Per frame of each live and plain case: wall and thread CPU milliseconds, the best run kept,
// printed side by side at the end (the CPU figure holds on a loaded machine).
std::map<std::string, std::pair<double, double>> g_frameMs;

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FrameClock
{
public:
    FrameClock(const benchmark::State& state, std::string name)
        : m_state(state), m_name(std::move(name)), m_wall(std::chrono::steady_clock::now()), m_cpu(ThreadCpuSeconds())
    {
    }
    ~FrameClock()
    {
        const double frames = static_cast<double>(m_state.iterations());
        if (frames <= 0)
            return;
        const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_wall).count() / frames;
        const double cpu = (ThreadCpuSeconds() - m_cpu) * 1000.0 / frames;
        auto found = g_frameMs.find(m_name);
        if (found == g_frameMs.end())
            g_frameMs[m_name] = {wall, cpu};
        else
            found->second = {std::min(found->second.first, wall), std::min(found->second.second, cpu)};
    }

private:
    const benchmark::State& m_state;
    std::string m_name;
    std::chrono::steady_clock::time_point m_wall;
    double m_cpu;
};

void PrintBesideBaselines()
{
    const char* const pairs[][2] = {{"LiveRobotsMovingWholeSite", "PlainKeptCellsWholeSite"},
                                    {"LiveRobotsMovingZoomedIn", "PlainKeptCellsZoomedIn"},
                                    {"LivePanWholeSite", "PlainCellRedrawWholeSite"},
                                    {"LivePanZoomedIn", "PlainCellRedrawZoomedIn"},
                                    {"LiveZoomStepWholeSite", "PlainCellRedrawWholeSite"},
                                    {"LiveZoomStepZoomedIn", "PlainCellRedrawZoomedIn"}};
    std::printf("\n%-28s %9s %9s   %-26s %9s %9s   %6s %6s\n", "case (ms per frame)", "wall", "cpu", "baseline", "wall",
                "cpu", "x wall", "x cpu");
    for (const auto& pair : pairs) {
        auto a = g_frameMs.find(pair[0]), b = g_frameMs.find(pair[1]);
        if (a == g_frameMs.end() || b == g_frameMs.end())
            continue;
        std::printf("%-28s %9.2f %9.2f   %-26s %9.2f %9.2f   %6.1f %6.1f\n", pair[0], a->second.first, a->second.second,
                    pair[1], b->second.first, b->second.second, a->second.first / b->second.first,
                    a->second.second / b->second.second);
    }
    std::printf("aim: every case at most 16 ms and at most 3 x its baseline\n");
}

std::unique_ptr<CEMapCtrl30> MakeSite(float zoom)
{
    auto map = std::make_unique<CEMapCtrl30>();
    map->resize(1920, 1080);
    map->LoadBackground(1, L"bench", L"missing.jpg");
    map->SetMaxValue(200, 200, 0);
    std::vector<int> values(200 * 200, 16);
    std::mt19937 random(7);
    for (int i = 0, shelves = 0; shelves < 6000; ++i) {
        const int cell = static_cast<int>(random() % values.size());
        if (values[cell] == 16) {
            values[cell] = 2;
            ++shelves;
        }
    }
    for (int i = 0; i < 40000; i += 997)
        values[i] = 11;
    map->SetMapValue(values.data(), static_cast<int>(values.size()), 1000, 1000, 0);
    map->SetZoom(zoom);
    // Robots are drawn from pictures named with their file type.
    const wchar_t* pictures[] = {L"/robot/zord_online.png", L"/robot/zord_offline.png", L"/robot/zord_charging.png",
                                 L"/robot/zord_alarm.png"};
    for (int id = 1; id <= 2000; ++id)
        map->AddMapEle(id, L"", L"", pictures[id % 4], id, static_cast<float>(random() % 200),
                       static_cast<float>(random() % 200), static_cast<float>(random() % 360), 0, 1, 1);
    return map;
}

QImage Target(qreal ratio)
{
    QImage image(QSize(1920, 1080) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    return image;
}

void Frame(benchmark::State& state, float zoom, qreal ratio = 1.0)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    auto map = MakeSite(zoom);
    QImage image = Target(ratio);
    map->RenderTo(image);  // pictures rasterised once
    for (auto _ : state)
        map->RenderTo(image);
}

void FrameWithCellChange(benchmark::State& state, float zoom, qreal ratio = 1.0)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    auto map = MakeSite(zoom);
    QImage image = Target(ratio);
    map->RenderTo(image);
    int value = 16;
    for (auto _ : state) {
        value = value == 16 ? 17 : 16;
        map->SetMapPosValue(200 * 100 + 100, value);  // a cell in the middle, seen at both zooms
        map->RenderTo(image);
    }
}

// A 60 x 50 lattice of points 2 m apart; each point has a road to its right and to its upper
// neighbour (wrapping at the edges): 3,000 points, 6,000 roads.
std::string PointMapText()
{
    constexpr int columns = 60, rows = 50;
    const int types[] = {16, 16, 16, 10, 11, 19, 2, 15};
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<MapCfg><MapType>0</MapType>";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const int id = r * columns + c;
            text += "<PointInfo><id>" + std::to_string(id) + "</id><xpos>" + std::to_string(2 * c) + "</xpos><ypos>"
                    + std::to_string(2 * r) + "</ypos><value>" + std::to_string(types[id % 8])
                    + "</value><NeighbInfo><id>" + std::to_string(r * columns + (c + 1) % columns)
                    + "</id><Speed>1.0</Speed><id>" + std::to_string(((r + 1) % rows) * columns + c)
                    + "</id><Speed>1.0</Speed></NeighbInfo></PointInfo>";
        }
    }
    return text + "</MapCfg>";
}

std::unique_ptr<CEMapCtrl30> MakePointSite(float zoom)
{
    auto map = std::make_unique<CEMapCtrl30>();
    map->resize(1920, 1080);
    map->LoadBackground(1, L"bench-points", L"missing.jpg");
    map->SetMapCfg(PointMapText().c_str(), 1000, 1000);
    map->ShowMapDir(true);
    map->SetZoom(zoom);
    std::mt19937 random(11);
    const wchar_t* pictures[] = {L"/robot/zord_online.png", L"/robot/zord_offline.png", L"/robot/zord_charging.png",
                                 L"/robot/zord_alarm.png"};
    for (int id = 1; id <= 1000; ++id)
        map->AddMapEle(id, L"", L"", pictures[id % 4], id, static_cast<float>(random() % 118),
                       static_cast<float>(random() % 98), static_cast<float>(random() % 360), 0, 1, 1);
    return map;
}

void PointMapFrame(benchmark::State& state, float zoom)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    auto map = MakePointSite(zoom);
    QImage image = Target(1.0);
    map->RenderTo(image);
    for (auto _ : state)
        map->RenderTo(image);
}

void PointMapWhole(benchmark::State& state) { PointMapFrame(state, 0.1f); }
void PointMapZoomedIn(benchmark::State& state) { PointMapFrame(state, 2.0f); }

void WholeSite(benchmark::State& state) { Frame(state, 0.1f); }
void ZoomedIn(benchmark::State& state) { Frame(state, 2.0f); }
void WholeSiteCellChanges(benchmark::State& state) { FrameWithCellChange(state, 0.1f); }
void ZoomedInCellChanges(benchmark::State& state) { FrameWithCellChange(state, 2.0f); }
void WholeSiteRatio2(benchmark::State& state) { Frame(state, 0.1f, 2.0); }
void ZoomedInRatio2(benchmark::State& state) { Frame(state, 2.0f, 2.0); }
void WholeSiteCellChangesRatio2(benchmark::State& state) { FrameWithCellChange(state, 0.1f, 2.0); }

// A live site: 5,000 ZOR-D robots on the grid with the pictures the client hands the map library
// (online, offline, in alarm; a quarter online carrying a shelf), their map positions kept for
// moving them.
const char* const kOnline = "/robot/zord_online.png";
const char* const kOffline = "/robot/zord_offline.png";
const char* const kAlarm = "/robot/zord_alarm.png";
const char* const kShelf = "/robot/zord_shelf.png";
constexpr int kLiveRobots = 5000;

// Robot i's base picture and whether it carries a shelf.
const char* RobotPicture(int i) { return i % 4 == 1 ? kOffline : i % 4 == 2 ? kAlarm : kOnline; }
bool CarriesShelf(int i) { return i % 4 == 3; }

std::wstring Wide(const char* text) { return QString::fromLatin1(text).toStdWString(); }

struct LiveSite
{
    std::unique_ptr<CEMapCtrl30> map;
    std::vector<int> values;
    std::vector<std::array<float, 3>> robots;  // x, y, heading
};

LiveSite MakeLiveSite(float zoom, bool withRobots = true)
{
    LiveSite site;
    site.map = std::make_unique<CEMapCtrl30>();
    CEMapCtrl30& map = *site.map;
    map.resize(1920, 1080);
    map.LoadBackground(1, L"bench", L"missing.jpg");
    map.SetMaxValue(200, 200, 0);
    site.values.assign(200 * 200, 16);
    std::mt19937 random(11);
    for (int shelves = 0; shelves < 6000;) {
        const int cell = static_cast<int>(random() % site.values.size());
        if (site.values[cell] == 16) {
            site.values[cell] = 2;
            ++shelves;
        }
    }
    for (int i = 0; i < 40000; i += 997)
        site.values[i] = 11;
    map.SetMapValue(site.values.data(), static_cast<int>(site.values.size()), 1000, 1000, 0);
    map.SetZoom(zoom);
    for (int id = 1; id <= kLiveRobots; ++id) {
        const std::array<float, 3> r{static_cast<float>(random() % 200), static_cast<float>(random() % 200),
                                     static_cast<float>(random() % 360)};
        site.robots.push_back(r);
        if (!withRobots)
            continue;
        // As the client does: the element is added as an online robot, then its status applied.
        map.AddMapEle(id, L"", L"", Wide(kOnline), id, r[0], r[1], r[2], 0, 1, 1);
        map.ChangeMapEle(id, L"", Wide(RobotPicture(id)));
        if (CarriesShelf(id))
            map.ChangeMapEleByStatus(id, Wide(kShelf), r[2], 0, 0);
    }
    return site;
}

// The robots must show: every pixel that differs from the same frame without robots is counted,
// and each robot whose picture lies in the window must change some pixel of its own square.
struct DrawnCheck
{
    qint64 changedPixels = 0;
    int inWindow = 0;
    int shown = 0;
    bool Passed() const { return inWindow > 0 && shown * 100 >= inWindow * 95; }
};
std::map<std::string, DrawnCheck> g_drawn;
bool g_drawnFailed = false;

// The square each robot's picture covers at this view (as the map places its elements).
QRect RobotSquare(const CMapRect& drawn, const std::array<float, 3>& r)
{
    const int w = drawn.Width(), h = drawn.Height();
    const int x = static_cast<int>(drawn.left + w * r[0] / 200 + w / 200 / 2);
    const int y = static_cast<int>(drawn.top + h * (200 - 1 - r[1]) / 200 + h / 200 / 2);
    const int half = qMax(1, static_cast<int>(w * 0.9 / 200 / 2));
    return QRect(x - half, y - half, 2 * half, 2 * half);
}

void PrintDrawnChecks()
{
    std::printf("\n%-28s %14s %18s\n", "robots drawn", "pixels changed", "robots in window");
    for (const auto& entry : g_drawn)
        std::printf("%-28s %14lld %8d of %7d%s\n", entry.first.c_str(), static_cast<long long>(entry.second.changedPixels),
                    entry.second.shown, entry.second.inWindow, entry.second.Passed() ? "" : "   NOT DRAWN");
}

bool CheckRobotsDrawn(benchmark::State& state, const std::string& name, const QImage& with, const QImage& without,
                      const CMapRect& drawn, const std::vector<std::array<float, 3>>& robots)
{
    DrawnCheck check;
    const QRect window = with.rect();
    for (int y = 0; y < with.height(); ++y) {
        const auto* a = reinterpret_cast<const quint32*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const quint32*>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x)
            check.changedPixels += a[x] != b[x];
    }
    for (const auto& r : robots) {
        const QRect square = RobotSquare(drawn, r).intersected(window);
        if (square.width() < square.height() / 2 + 1 || square.height() < square.width() / 2 + 1)
            continue;  // mostly outside the window
        ++check.inWindow;
        bool changed = false;
        for (int y = square.top(); y <= square.bottom() && !changed; ++y) {
            const auto* a = reinterpret_cast<const quint32*>(with.constScanLine(y));
            const auto* b = reinterpret_cast<const quint32*>(without.constScanLine(y));
            for (int x = square.left(); x <= square.right() && !changed; ++x)
                changed = a[x] != b[x];
        }
        check.shown += changed;
    }
    g_drawn[name] = check;
    if (check.Passed())
        return true;
    g_drawnFailed = true;
    state.SkipWithError(("robots not drawn: " + std::to_string(check.shown) + " of " + std::to_string(check.inWindow)
                         + " in the window").c_str());
    return false;
}

// The live site's frame beside the same frame without robots.
bool CheckLiveSite(benchmark::State& state, LiveSite& site, float zoom, const std::string& name)
{
    QImage with = Target(1.0), without = Target(1.0);
    site.map->RenderTo(with);
    LiveSite empty = MakeLiveSite(zoom, false);
    empty.map->RenderTo(without);
    CMapRect drawn;
    site.map->GetMapRect(drawn);
    return CheckRobotsDrawn(state, name, with, without, drawn, site.robots);
}

void LiveRobotsMoving(benchmark::State& state, float zoom, const char* name)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    LiveSite site = MakeLiveSite(zoom);
    if (!CheckLiveSite(state, site, zoom, name))
        return;
    QImage image = Target(1.0);
    site.map->RenderTo(image);
    float step = 0.25f;
    FrameClock clock(state, name);
    for (auto _ : state) {
        step = -step;
        for (size_t i = 0; i < site.robots.size(); ++i) {
            const auto& r = site.robots[i];
            site.map->MoveMapEle(static_cast<int>(i + 1), r[0] + step, r[1], r[2] + step * 20);
        }
        site.map->RenderTo(image);
    }
}

void LivePan(benchmark::State& state, float zoom, const char* name)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    LiveSite site = MakeLiveSite(zoom);
    if (!CheckLiveSite(state, site, zoom, name))
        return;
    QImage image = Target(1.0);
    site.map->RenderTo(image);
    int delta = 50;
    FrameClock clock(state, name);
    for (auto _ : state) {
        delta = -delta;  // back and forth, so the view never reaches an edge
        site.map->Pan(delta, delta);
        site.map->RenderTo(image);
    }
}

void LiveZoomStep(benchmark::State& state, float zoom, const char* name)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    LiveSite site = MakeLiveSite(zoom);
    if (!CheckLiveSite(state, site, zoom, name))
        return;
    QImage image = Target(1.0);
    site.map->RenderTo(image);
    bool in = false;
    FrameClock clock(state, name);
    for (auto _ : state) {
        in = !in;
        site.map->SetZoom(in ? zoom + 0.2f : zoom);
        site.map->RenderTo(image);
    }
}

// The plain QPainter frames draw the same robot pictures at the same places and sizes: the map's
// artwork rasterised and turned beforehand, one sprite per picture and whole degree, placed
// untransformed; robots outside the window are skipped.
struct PlainSite
{
    QImage cells;                 // the kept cells of the first frame (bands, cells, compass)
    std::vector<QImage> sprites;  // picture x 360 + degree
    std::vector<QPoint> places;   // the sprite's top left
    std::vector<int> robot;       // per robot: its base sprite
    std::vector<int> shelf;       // per robot: its shelf sprite, or -1
    std::vector<std::array<float, 3>> robots;
    CMapRect drawn;
    int cellSize = 0;
    int side = 0;
};

// The picture of the map's artwork named, rasterised at w x h device pixels.
QImage Artwork(const char* name, int w, int h)
{
    QSvgRenderer svg(CDrawBitmap::ResourcePath(CDrawImage::ResourceIdOf(name)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    svg.render(&painter, QRectF(0, 0, w, h));
    return image;
}

PlainSite MakePlainSite(float zoom)
{
    PlainSite plain;
    LiveSite site = MakeLiveSite(zoom, false);
    plain.cells = Target(1.0);
    site.map->RenderTo(plain.cells);
    site.map->GetMapRect(plain.drawn);
    plain.robots = site.robots;
    plain.cellSize = plain.drawn.Width() / 200;
    // The element's picture: 0.9 of a cell, turned about its centre into a square of whole pixels.
    const double size = plain.drawn.Width() * 0.9 / 200;
    const int raster = qMax(1, static_cast<int>(std::ceil(size)));
    plain.side = 2 * static_cast<int>(std::ceil(std::hypot(size, size) / 2 + 2));
    for (const char* picture : {"zord_online", "zord_offline", "zord_alarm", "zord_shelf"}) {
        const QImage art = Artwork(picture, raster, raster);
        for (int a = 0; a < 360; ++a) {
            QImage sprite(plain.side, plain.side, QImage::Format_ARGB32_Premultiplied);
            sprite.fill(Qt::transparent);
            QPainter p(&sprite);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.translate(plain.side / 2.0, plain.side / 2.0);
            p.rotate(-a);
            p.drawImage(QRectF(-size / 2, -size / 2, size, size), art);
            plain.sprites.push_back(sprite);
        }
    }
    const int w = plain.drawn.Width(), h = plain.drawn.Height();
    for (size_t i = 0; i < site.robots.size(); ++i) {
        const auto& r = site.robots[i];
        const int id = static_cast<int>(i + 1);
        const int x = static_cast<int>(plain.drawn.left + w * r[0] / 200 + w / 200 / 2);
        const int y = static_cast<int>(plain.drawn.top + h * (200 - 1 - r[1]) / 200 + h / 200 / 2);
        plain.places.emplace_back(x - plain.side / 2, y - plain.side / 2);
        const int degree = (static_cast<int>(r[2]) % 360 + 360) % 360;
        const int picture = RobotPicture(id) == kOffline ? 1 : RobotPicture(id) == kAlarm ? 2 : 0;
        plain.robot.push_back(picture * 360 + degree);
        plain.shelf.push_back(CarriesShelf(id) ? 3 * 360 + degree : -1);
    }
    return plain;
}

void DrawSprites(QPainter& painter, const PlainSite& plain, int dx = 0)
{
    const QRect window(0, 0, 1920, 1080);
    for (size_t i = 0; i < plain.places.size(); ++i) {
        const QPoint at = plain.places[i] + QPoint(dx, 0);
        if (!window.intersects(QRect(at, QSize(plain.side, plain.side))))
            continue;
        painter.drawImage(at, plain.sprites[static_cast<size_t>(plain.robot[i])]);
        if (plain.shelf[i] >= 0)
            painter.drawImage(at, plain.sprites[static_cast<size_t>(plain.shelf[i])]);
    }
}

// The plain frame draws its robots too.
bool CheckPlainSite(benchmark::State& state, const PlainSite& plain, const std::string& name)
{
    QImage with = plain.cells;
    {
        QPainter painter(&with);
        DrawSprites(painter, plain);
    }
    return CheckRobotsDrawn(state, name, with, plain.cells, plain.drawn, plain.robots);
}

void PlainKeptCells(benchmark::State& state, float zoom, const char* name)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    PlainSite plain = MakePlainSite(zoom);
    if (!CheckPlainSite(state, plain, name))
        return;
    QImage image = Target(1.0);
    int dx = 1;
    FrameClock clock(state, name);
    for (auto _ : state) {
        dx = -dx;
        QPainter painter(&image);
        painter.drawImage(0, 0, plain.cells);
        DrawSprites(painter, plain, dx);
    }
}

// Every shown cell filled again (shelves darker), then the sprites.
void PlainCellRedraw(benchmark::State& state, float zoom, const char* name)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    PlainSite plain = MakePlainSite(zoom);
    if (!CheckPlainSite(state, plain, name))
        return;
    QImage image = Target(1.0);
    const int cell = qMax(1, plain.cellSize);
    int shift = 0;
    FrameClock clock(state, name);
    for (auto _ : state) {
        shift = shift == 0 ? 25 : 0;
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::white);
        for (int row = 0; row < 200; ++row) {
            const int y = row * cell - shift;
            if (y + cell < 0 || y > 1080)
                continue;
            for (int column = 0; column < 200; ++column) {
                const int x = column * cell - shift;
                if (x + cell < 0 || x > 1920)
                    continue;
                painter.fillRect(x + 1, y + 1, cell - 2, cell - 2,
                                 (row * 200 + column) % 7 == 0 ? QColor(75, 102, 144) : QColor(200, 210, 229));
            }
        }
        DrawSprites(painter, plain, shift);
    }
}

void LiveRobotsMovingWholeSite(benchmark::State& state) { LiveRobotsMoving(state, 0.1f, "LiveRobotsMovingWholeSite"); }
void LiveRobotsMovingZoomedIn(benchmark::State& state) { LiveRobotsMoving(state, 2.0f, "LiveRobotsMovingZoomedIn"); }
void LivePanWholeSite(benchmark::State& state) { LivePan(state, 0.1f, "LivePanWholeSite"); }
void LivePanZoomedIn(benchmark::State& state) { LivePan(state, 2.0f, "LivePanZoomedIn"); }
void LiveZoomStepWholeSite(benchmark::State& state) { LiveZoomStep(state, 0.1f, "LiveZoomStepWholeSite"); }
void LiveZoomStepZoomedIn(benchmark::State& state) { LiveZoomStep(state, 2.0f, "LiveZoomStepZoomedIn"); }
void PlainKeptCellsWholeSite(benchmark::State& state) { PlainKeptCells(state, 0.1f, "PlainKeptCellsWholeSite"); }
void PlainKeptCellsZoomedIn(benchmark::State& state) { PlainKeptCells(state, 2.0f, "PlainKeptCellsZoomedIn"); }
void PlainCellRedrawWholeSite(benchmark::State& state) { PlainCellRedraw(state, 0.1f, "PlainCellRedrawWholeSite"); }
void PlainCellRedrawZoomedIn(benchmark::State& state) { PlainCellRedraw(state, 2.0f, "PlainCellRedrawZoomedIn"); }

} // namespace

BENCHMARK(WholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSiteCellChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedInCellChanges)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSiteRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(ZoomedInRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeSiteCellChangesRatio2)->Unit(benchmark::kMillisecond);
BENCHMARK(PointMapWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(PointMapZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveRobotsMovingWholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveRobotsMovingZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainKeptCellsWholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainKeptCellsZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(LivePanWholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(LivePanZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveZoomStepWholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveZoomStepZoomedIn)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCellRedrawWholeSite)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCellRedrawZoomedIn)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintBesideBaselines();
    PrintDrawnChecks();
    return g_drawnFailed ? 1 : 0;
}
