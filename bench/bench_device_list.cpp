// The robot list of the Monitor tab with 5,000 robots, on screen (offscreen platform):
//  - Refresh: one refresh as the element controller's signal brings it, with a quarter of
//    the robots changed (battery, action, run status) and the table painted afterwards;
//  - RefreshUnchanged: one refresh in which no robot changed;
//  - Build: a filter change that builds all 5,000 rows anew.
// Aim: a refresh in at most 10 ms of the GUI thread.

#include "ElementControl.h"
#include "Monitor/DeviceList/DeviceListWidget.h"
#include "Monitor/MonitorCommon/CommonListWidget.h"

#include "BenchLogging.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRobots = 5000;

// Each robot keeps the same device status for the whole run, so the list's filters see stable
// groups; only the fields Change touches move between refreshes.
struct Fleet
{
    std::vector<RobotInfo> robots;
    int tick = 0;

    Fleet()
    {
        // Ids run from 1 to 5,000, and device status cycles 2, 3, 1 (robot 1 gets 2, robot 3 gets
        // 1), so each filter from 1 to 3 holds about a third of the fleet.
        for (int i = 1; i <= kRobots; ++i) {
            RobotInfo r;
            r.iRobotId = i;
            r.iDeviceStatus = 1 + i % 3;
            r.iBattery = i % 101;
            r.iAction = i % 5;
            r.strAction = QStringLiteral("move to %1").arg(i % 40);
            r.strStatus = QStringLiteral("task execute");
            robots.push_back(r);
        }
    }

    // Each call advances the tick and changes every fourth robot, starting at index tick % 4: tick
    // 1 touches indices 1, 5, 9, … (1,250 robots), so four calls change each robot once.
    void Change()
    {
        ++tick;
        for (size_t i = tick % 4; i < robots.size(); i += 4) {
            RobotInfo& r = robots[i];
            r.iBattery = (r.iBattery + 1) % 101;
            r.iAction = (r.iAction + 1) % 5;
            r.strAction = QStringLiteral("move to %1").arg((tick + i) % 40);
            // The status text flips with the tick's parity, so a changed robot's status cell
            // differs from the last refresh.
            r.strStatus = tick % 2 ? QStringLiteral("task execute") : QStringLiteral("task idle");
        }
    }

    Qarvel::CDeviceListSources Sources()
    {
        Qarvel::CDeviceListSources s;
        // Copies the robots whose device status equals `state`, or all of them when `state` is 0;
        // the lambda captures the fleet's address, so the fleet must outlive and stay put for the
        // widget.
        s.robotList = [this](std::vector<RobotInfo>& out, int state) {
            out.clear();
            for (const RobotInfo& r : robots)
                if (state == 0 || r.iDeviceStatus == state)
                    out.push_back(r);
        };
        s.deviceStatusText = [](int state) {
            static const QString names[] = {QString(), QStringLiteral("Online"), QStringLiteral("Offline"),
                                            QStringLiteral("Abnormal"), QStringLiteral("Exclude"),
                                            QStringLiteral("Maintain")};
            // Codes outside 1 to 5 get an empty text.
            return state >= 1 && state <= 5 ? names[state] : QString();
        };
        s.robotStatusCount = [](int& on, int& ex, int& off, int& ab, int& ma) {
            // Fixed counts that do not follow the fleet; they sum to 5,000.
            on = 1700, ex = 0, off = 1650, ab = 1650, ma = 0;
        };
        s.platformType = [] { return 1; };
        return s;
    }
};

struct Screen
{
    Fleet fleet;
    // Declared after `fleet`, so the fleet exists before its sources are handed to the widget.
    Qarvel::CDeviceListWidget list{nullptr, fleet.Sources()};

    Screen()
    {
        list.resize(480, 900);
        list.show();
        // An initial build with filter 0 and one refresh, then pending events run, all before any
        // timing starts.
        list.OnRobotStatus(0);
        list.OnRobotInfo();
        QApplication::processEvents();
    }
};

void Refresh(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        screen.fleet.Change();
        QElapsedTimer timer;
        timer.start();
        screen.list.OnRobotInfo();
        // The repaint paints at once, so painting is inside the timed span.
        screen.list.Table()->viewport()->repaint();
        // Manual time counts only the refresh and paint; Change stays outside the measure.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["rows"] = screen.list.Table()->rowCount();
}

void RefreshUnchanged(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        screen.list.OnRobotInfo();
        screen.list.Table()->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

void Build(benchmark::State& state)
{
    Screen screen;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The same filter 0 each run, so every iteration repeats one full build.
        screen.list.OnRobotStatus(0);
        screen.list.Table()->viewport()->repaint();
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
}

} // namespace

BENCHMARK(Refresh)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RefreshUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Build)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the QApplication is made, so the offscreen platform is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::ShippedLogging();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
