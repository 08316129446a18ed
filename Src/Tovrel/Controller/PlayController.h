#pragma once
// The replay of the open recording: which tick is shown, the direction, the pause, the speed
// and seeking. The controller steps the tick on a periodic timer and hands each tick to the
// replay (which writes it into the robot store). It touches no widget: what a tick means for
// the window reaches the window through its view, called on the timer thread, which passes
// the work on to the GUI thread.

#include "krt/krt.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Tovrel {

// A periodic timer with its own callback thread. Kill returns only after a running
// callback has ended.
class IPlayTimer
{
public:
    virtual ~IPlayTimer() = default;
    // false when the timer could not be started.
    virtual bool Start(unsigned int periodMs, std::function<void()> tick) = 0;
    virtual void Kill() = 0;
    virtual bool IsRunning() const = 0;
};

// The runtime's timer (KRT_SetTimer / KRT_KillTimer).
class CKrtPlayTimer : public IPlayTimer
{
public:
    ~CKrtPlayTimer() override;
    bool Start(unsigned int periodMs, std::function<void()> tick) override;
    void Kill() override;
    bool IsRunning() const override { return m_iTimerId != -1; }

private:
    static int OnTimer(void* context);
    int m_iTimerId = -1;
    std::function<void()> m_tick;
};

// What the controller tells the window. Called on the thread that caused it: the timer
// thread for ticks and the end of the recording, the caller's thread otherwise.
class IPlayView
{
public:
    virtual ~IPlayView() = default;
    // A tick has been replayed; playTime is empty when the tick carries no time text.
    virtual void OnTickShown(int seq, const std::string& playTime) = 0;
    // The replay has run past its first or last tick: the state is idle at tick 0 already.
    virtual void OnPlayEnded() = 0;
};

class CPlayController
{
public:
    enum State { Idle = 0, Backward = 1, Forward = 2, PausedForward = 3, PausedBackward = 4 };
    enum Result { Done, Ignored, NotStarted, TimerFailed };

    using ReplayFn = std::function<void(int seq, std::string& playTime)>;

    CPlayController(std::unique_ptr<IPlayTimer> timer, ReplayFn replay, IPlayView* view = nullptr);
    ~CPlayController();

    // The speed combo's items: text and factor by index; the start index is 4 ("1.0 X").
    static const std::map<int, std::pair<const char*, float>>& SpeedTable();
    static constexpr int kNormalSpeedIndex = 4;
    // (int)(500 / factor) in single precision, factor 1.0 for an unknown index.
    static int PeriodForSpeed(int index);

    // A recording was opened: its snapshot interval and last tick. Idle at tick 0.
    void Load(int interval, int lastSeq);
    // Unloaded: no ticks, idle at tick 0, timer stopped.
    void Unload();

    Result Start();
    Result Pause();
    Result NormalRun();   // reverses the direction (forward <-> backward)
    Result BackRun();     // back to forward
    // A new speed index: the timer restarts with the new period in every state.
    Result SetSpeed(int index);
    // Back to idle at tick 0, period 500; the timer keeps running (its ticks do nothing).
    void Reset();
    void KillTimer();

    // Seeking with the slider.
    void SliderPressed() { m_bSliderHeld = true; }
    // These return false when nothing was replayed (exiting, or the slider not held).
    bool SliderMoved(int seq, std::string& playTime);
    bool SliderReleased(int seq, std::string& playTime);
    bool LocateAt(double position, std::string& playTime);

    // One timer tick (also called by the timer thread).
    void PlayOneTick();
    // Replays one tick under the replay lock (tick 0 after the end of a recording).
    void ReplayTick(int seq, std::string& playTime);

    void SetExit() { m_bExit = 1; }
    bool IsExiting() const { return m_bExit != 0; }

    int GetState() const;
    int GetCurSeq() const { return m_iCurSeq; }
    int GetLastSeq() const { return m_iLastSeq; }
    int GetInterval() const { return m_iInterval; }
    bool IsSliderHeld() const { return m_bSliderHeld; }
    bool IsTimerRunning() const { return m_timer->IsRunning(); }
    // The refresh wakes the window only while the replay runs or the slider is dragged.
    bool WantsRefresh() const;

private:
    bool RestartTimer();
    void SetState(int state);

    std::unique_ptr<IPlayTimer> m_timer;
    ReplayFn m_replay;
    IPlayView* m_pView;
    mutable KRT_Mutex m_mutexState;
    int m_iPlayState = Idle;
    // Serialises the stepping and replay of a tick between the timer and the seek slots.
    std::mutex m_mutexReplay;
    std::atomic<int> m_iCurSeq{0};
    std::atomic<int> m_iLastSeq{0};
    std::atomic<int> m_iInterval{500};
    std::atomic<int> m_bExit{0};
    std::atomic<bool> m_bSliderHeld{false};
};

} // namespace Tovrel
