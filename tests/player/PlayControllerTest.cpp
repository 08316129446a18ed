// The replay's state machine, speeds, seeking and stepping, driven by a hand-wound clock:
// the timer fires when the test advances time, on the test's own thread.
#include "ManualPlayTimer.h"
#include "Tovrel/Controller/PlayController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using Tovrel::CPlayController;

namespace {

// Records what the controller reports to the view: the sequence of each tick shown, and how many
// times play ended.
struct View : Tovrel::IPlayView
{
    std::vector<int> shown;
    int ended = 0;
    void OnTickShown(int seq, const std::string&) override { shown.push_back(seq); }
    void OnPlayEnded() override { ++ended; }
};

// Each test builds a fresh fixture. The clock is shared with the timer the controller owns, so the
// test can wind time and read the period after handing the timer over.
struct Fixture
{
    std::shared_ptr<PlayerTest::ManualPlayTimer::Clock> clock = std::make_shared<PlayerTest::ManualPlayTimer::Clock>();
    std::vector<int> replayed;
    View view;
    // The replay callback records each sequence replayed and answers the time label "t<seq>",
    // which the seeking test reads back.
    CPlayController controller{std::make_unique<PlayerTest::ManualPlayTimer>(clock),
                               [this](int seq, std::string& time) {
                                   replayed.push_back(seq);
                                   time = "t" + std::to_string(seq);
                               },
                               &view};

    void Advance(long long ms) { clock->Advance(ms); }
};

} // namespace

TEST(PlayController, SpeedIndexesGiveTheirPeriods)
{
    // Speed indexes 0 to 8 give periods that double each step. Index 4 (500 ms) is the 1.0 X
    // speed.
    const int expected[] = {31, 62, 125, 250, 500, 1000, 2000, 4000, 8000};
    for (int index = 0; index < 9; ++index)
        EXPECT_EQ(expected[index], CPlayController::PeriodForSpeed(index)) << index;
    // An index outside the table falls back to the 1.0 X period.
    EXPECT_EQ(500, CPlayController::PeriodForSpeed(42));
    EXPECT_STREQ("1.0 X", CPlayController::SpeedTable().at(4).first);
}

TEST(PlayController, SpeedsStepTheTickAtTheirPeriodWithTheInjectedClock)
{
    struct Case { int index; long long ms; int ticks; };
    // Each case is a speed index, a span of wound time and the tick expected from 0. Index 2 has a
    // 125 ms period, so 1000 ms gives 8 ticks. Index 4 at 499 ms stays at 0 because its first tick
    // comes at 500.
    const Case cases[] = {{0, 310, 10}, {2, 1000, 8}, {4, 1000, 2}, {4, 499, 0}, {5, 3000, 3}, {8, 16000, 2}};
    for (const Case& c : cases) {
        Fixture f;
        f.controller.Load(200, 100);
        ASSERT_EQ(CPlayController::Done, f.controller.Start());
        ASSERT_EQ(CPlayController::Done, f.controller.SetSpeed(c.index));
        f.Advance(c.ms);
        EXPECT_EQ(c.ticks, f.controller.GetCurSeq()) << "speed index " << c.index;
    }
}

TEST(PlayController, RightAfterOpeningTheRecordingIntervalIsThePeriod)
{
    Fixture f;
    f.controller.Load(200, 100);
    f.controller.Start();
    // Before any speed is chosen, the period is Load's first number. So 1000 ms at 200 ms replays
    // ticks 1 to 5.
    EXPECT_EQ(200u, f.clock->period);
    f.Advance(1000);
    EXPECT_EQ(5, f.controller.GetCurSeq());
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), f.replayed);
}

TEST(PlayController, CommandsMoveTheStateAsTheTableSays)
{
    using C = CPlayController;
    // Each row gives the state to start in, the command as a member pointer, the state expected
    // after it and the result it must return.
    struct Case { int from; C::Result (C::*command)(); int to; C::Result result; };
    const Case cases[] = {
        {C::Idle, &C::Start, C::Forward, C::Done},
        {C::Forward, &C::Start, C::Forward, C::Ignored},
        {C::PausedForward, &C::Start, C::Forward, C::Done},
        {C::PausedBackward, &C::Start, C::Backward, C::Done},
        {C::Forward, &C::Pause, C::PausedForward, C::Done},
        {C::Backward, &C::Pause, C::PausedBackward, C::Done},
        {C::Idle, &C::Pause, C::Idle, C::Ignored},
        {C::Idle, &C::NormalRun, C::Idle, C::NotStarted},
        {C::Forward, &C::NormalRun, C::Backward, C::Done},
        {C::PausedForward, &C::NormalRun, C::PausedBackward, C::Done},
        {C::Backward, &C::BackRun, C::Forward, C::Done},
        {C::PausedBackward, &C::BackRun, C::PausedForward, C::Done},
        {C::Idle, &C::BackRun, C::Idle, C::Ignored},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.controller.Load(500, 10);
        // Reach the starting state through commands.
        switch (c.from) {
        case C::Forward: f.controller.Start(); break;
        // Backward is reached by starting forward, then reversing with NormalRun.
        case C::Backward: f.controller.Start(); f.controller.NormalRun(); break;
        case C::PausedForward: f.controller.Start(); f.controller.Pause(); break;
        case C::PausedBackward: f.controller.Start(); f.controller.NormalRun(); f.controller.Pause(); break;
        default: break;
        }
        ASSERT_EQ(c.from, f.controller.GetState());
        EXPECT_EQ(c.result, (f.controller.*c.command)()) << c.from << " -> " << c.to;
        EXPECT_EQ(c.to, f.controller.GetState()) << c.from << " -> " << c.to;
        // Running states need a running timer and paused states a stopped one. Idle is not
        // checked, because the timer may still run there, as the end-of-play test shows.
        const bool running = c.to == C::Forward || c.to == C::Backward;
        if (running) {
            EXPECT_TRUE(f.controller.IsTimerRunning());
        }
        if (c.to == C::PausedForward || c.to == C::PausedBackward) {
            EXPECT_FALSE(f.controller.IsTimerRunning());
        }
    }
}

TEST(PlayController, PauseAndStartResumeFromThePausedTickInTheLastDirection)
{
    Fixture f;
    f.controller.Load(100, 20);
    f.controller.Start();
    f.Advance(500);
    EXPECT_EQ(5, f.controller.GetCurSeq());
    f.controller.Pause();
    f.Advance(1000);
    EXPECT_EQ(5, f.controller.GetCurSeq());
    f.controller.NormalRun();   // remembered direction: backward
    f.controller.Start();
    EXPECT_EQ(CPlayController::Backward, f.controller.GetState());
    f.Advance(200);
    // Backward from tick 5 for 200 ms at a 100 ms period steps down twice, to 3.
    EXPECT_EQ(3, f.controller.GetCurSeq());
}

TEST(PlayController, ForwardReplayEndsAfterTheLastTickAndReturnsToIdle)
{
    Fixture f;
    f.controller.Load(100, 3);
    f.controller.Start();
    f.Advance(300);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), f.view.shown);
    EXPECT_EQ(0, f.view.ended);
    f.Advance(100);
    EXPECT_EQ(1, f.view.ended);
    EXPECT_EQ(CPlayController::Idle, f.controller.GetState());
    // Reaching the end resets the tick to 0 and the interval to 500, the 1.0 X period.
    EXPECT_EQ(0, f.controller.GetCurSeq());
    EXPECT_EQ(500, f.controller.GetInterval());
    f.Advance(1000);   // the timer still runs but its ticks do nothing
    EXPECT_EQ(1, f.view.ended);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), f.replayed);
}

TEST(PlayController, BackwardReplayFromTickOneEndsOnTheNextTick)
{
    Fixture f;
    f.controller.Load(100, 10);
    f.controller.Start();
    f.Advance(100);
    // The replay sits on tick 1; reversing and stepping once goes below it, which ends play.
    EXPECT_EQ(1, f.controller.GetCurSeq());
    f.controller.NormalRun();
    f.Advance(100);
    EXPECT_EQ(1, f.view.ended);
    EXPECT_EQ(CPlayController::Idle, f.controller.GetState());
}

TEST(PlayController, SeekingReplaysTheTickAndHoldingTheSliderStopsStepping)
{
    Fixture f;
    f.controller.Load(100, 50);
    f.controller.Start();
    std::string time;
    // LocateAt truncates 12.9 to tick 12, replays it through the callback and hands back its time
    // label.
    EXPECT_TRUE(f.controller.LocateAt(12.9, time));
    EXPECT_EQ(12, f.controller.GetCurSeq());
    EXPECT_EQ("t12", time);
    // While the slider is held the timer does not step: 500 ms passes and the tick stays at 12.
    f.controller.SliderPressed();
    f.Advance(500);
    EXPECT_EQ(12, f.controller.GetCurSeq());
    EXPECT_TRUE(f.controller.SliderMoved(30, time));
    // Releasing at 31 seeks there and lets forward stepping go on, so one more period lands on 32.
    EXPECT_TRUE(f.controller.SliderReleased(31, time));
    EXPECT_FALSE(f.controller.SliderMoved(40, time));   // not held any more
    f.Advance(100);
    EXPECT_EQ(32, f.controller.GetCurSeq());
    EXPECT_EQ(CPlayController::Forward, f.controller.GetState());
    // After SetExit, seeks are refused and the tick stays where it was.
    f.controller.SetExit();
    EXPECT_FALSE(f.controller.LocateAt(3, time));
    EXPECT_EQ(32, f.controller.GetCurSeq());
}

TEST(PlayController, ATimerThatFailsToStartIsReportedAndNotShownAsPlaying)
{
    Fixture f;
    f.controller.Load(100, 10);
    // The clock refuses this one start. The controller reports TimerFailed, stays Idle and wants
    // no refresh; the next Start goes through.
    f.clock->failNextStart = true;
    EXPECT_EQ(CPlayController::TimerFailed, f.controller.Start());
    EXPECT_EQ(CPlayController::Idle, f.controller.GetState());
    EXPECT_FALSE(f.controller.WantsRefresh());
    EXPECT_EQ(CPlayController::Done, f.controller.Start());
    EXPECT_TRUE(f.controller.WantsRefresh());
}

TEST(PlayController, RefreshIsWantedWhileRunningOrWhileDraggingWhenPaused)
{
    Fixture f;
    f.controller.Load(100, 10);
    EXPECT_FALSE(f.controller.WantsRefresh());
    f.controller.Start();
    EXPECT_TRUE(f.controller.WantsRefresh());
    f.controller.Pause();
    EXPECT_FALSE(f.controller.WantsRefresh());
    // Dragging the slider while paused makes refresh wanted again.
    f.controller.SliderPressed();
    EXPECT_TRUE(f.controller.WantsRefresh());
}

// The real timer thread steps the tick while the GUI seeks: every replayed tick is one the
// controller held at that moment, and killing the timer waits for a running tick.
TEST(PlayControllerThreads, SeeksRaceTheTimerWithoutTornTicks)
{
    // inReplay counts callbacks in progress. Any entry that finds one already inside counts as an
    // overlap.
    std::atomic<int> inReplay{0};
    std::atomic<int> overlaps{0};
    std::atomic<int> replays{0};
    // The real timer runs on its own thread here, with a 1 ms period over 1000 ticks, so its steps
    // interleave with the seeks below.
    CPlayController controller(std::make_unique<Tovrel::CKrtPlayTimer>(), [&](int seq, std::string&) {
        if (inReplay.fetch_add(1) != 0)
            overlaps.fetch_add(1);
        EXPECT_GE(seq, 0);
        EXPECT_LE(seq, 1000);
        replays.fetch_add(1);
        // Sleeping inside the callback widens the window in which a second caller would overlap.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        inReplay.fetch_sub(1);
    });
    controller.Load(1, 1000);
    ASSERT_EQ(CPlayController::Done, controller.Start());
    std::string time;
    // Makes 300 seeks from the test thread, each replaying once, so a count above 300 shows the
    // timer replayed too.
    for (int i = 0; i < 300; ++i) {
        controller.LocateAt(i % 900, time);
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    // The timer has replayed beside the seeks (each seek replays once itself).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Waits up to a minute for the timer's replays to push the count past the seeks' 300.
    while (replays.load() <= 300 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Killing must wait for a tick in progress. Right after it, no callback is inside, and 20 ms
    // later the count has not moved.
    controller.KillTimer();
    const int after = replays.load();
    EXPECT_EQ(0, inReplay.load());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(after, replays.load());
    EXPECT_EQ(0, overlaps.load());
    EXPECT_GT(after, 300);
}
