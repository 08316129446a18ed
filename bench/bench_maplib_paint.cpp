// Milliseconds per frame (the Time column) of the map: a 200 x 200 grid with 2,000 robots and 6,000 shelves drawn
// into a 1920 x 1080 image, the whole site and zoomed in. The ...CellChanges cases change one cell before
// every frame, so the kept cell layer is brought up to date each time (the cost of a frame after a change).
// The ...Ratio2 cases draw into an image of twice the pixels at device pixel ratio 2, as on a scaled screen.
// The PointMap... cases draw a topology map of 3,000 points and 6,000 roads with direction arrows and 1,000
// robots into 1920 x 1080, the whole map and zoomed in.
#include "maplib/EMapCtrl30.h"

#include <string>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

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

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
