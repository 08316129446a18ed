// The player's robot panel during a replay: one update of the selected robot's row in the
// robot status table (offscreen platform), with the store holding a whole fleet whose every
// robot has a task. Each update walks the store once and copies the task records, so the
// cost grows with the fleet; the refresh asks for one update about every 300 ms.
//
// Update/N: N robots in the store, 9-column layout, the table kept below its row limit.

#include "Tovrel/Public/robot/robot_hash.h"
#include "Tovrel/UI/MainWindow/MainWindow.h"
#include "Tovrel/UI/MainWindow/PlayerMapRobots.h"

#include "toolkit/Dialog/WarnDialog.h"

#include "BenchLogging.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <memory>
#include <string>

namespace {

// Draws nothing: the table alone is measured.
class NoMap : public Tovrel::CPlayerMapCalls
{
};

void FillStore(int robots)
{
    CRobotHash::Instance().Init();
    for (int id = 1; id <= robots; ++id) {
        ROBOT_DATA data;
        data.iRobotId = id;
        data.iOnline = 1;
        data.iXpos = 1000 * (id % 200);
        data.iYpos = 1000 * (id / 200);
        CRobotDataSetter::Instance().SetRobotData(data);
        _ROBOT_TASK task;
        task.iRobotId = id;
        task.strTaskId = "T-" + std::to_string(id) + "-20260301120000";
        CRobotDataSetter::Instance().SetRobotTask(task);
    }
}

void Update(benchmark::State& state)
{
    const int robots = static_cast<int>(state.range(0));
    FillStore(robots);
    NoMap calls;
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook([](QarvelGUIToolKit::CWarnDialog* box) { box->accept(); });
    Tovrel::CMainWindow window(nullptr, &calls);
    ROBOT_DATA selected;
    selected.iRobotId = robots / 2;
    selected.iBattery = 64;
    int updates = 0;
    for (auto _ : state) {
        // Stays below the row limit, where the table is emptied at once: the play button
        // rebuilds the empty table (and, with no recording open, asks for one).
        if (++updates % (Tovrel::CMainWindow::kMaxStatusRows - 1) == 0)
            window.OnSlotStartPlay();
        QElapsedTimer timer;
        timer.start();
        emit window.SignalRobotStatusRcd(selected);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        ++selected.iXpos;
    }
    state.counters["robots"] = robots;
    QarvelGUIToolKit::CWarnDialog::SetAnswerHook(nullptr);
    CRobotHash::Instance().Init();
}

} // namespace

BENCHMARK(Update)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Bench::ShippedLogging("tovrel.log4cxx.properties");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
