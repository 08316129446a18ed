/*
 * Runs the replay of a recording. CKrtPlayTimer wraps the runtime's periodic timer, and
 * CPlayController moves between idle, forward, backward and the two paused states, starting or
 * stopping that timer as each command needs. Each timer tick calls PlayOneTick, which steps the
 * current tick under the replay lock, replays it and then tells the view. The slider and locate
 * calls set the tick under the same lock, so a step and a seek never interleave. The play state
 * sits behind its own runtime mutex, while the counters are atomics read without a lock.
 */
#include "Tovrel/Controller/PlayController.h"

#include "base/Log.h"

#include <cmath>
#include <utility>

namespace Tovrel {

namespace {
const char kLogger[] = "Tovrel";
// This is a macro rather than a function so that __FILE__ and __LINE__ name the place of the
// failure; each caller passes its own function text.
#define PLAY_LOG_ERROR(function, ...) \
    ::Base::CSingleton<::Base::CLog>::Instance().Error(kLogger, __FILE__, function, __LINE__, __VA_ARGS__)
} // namespace

CKrtPlayTimer::~CKrtPlayTimer()
{
    Kill();
}

bool CKrtPlayTimer::Start(unsigned int periodMs, std::function<void()> tick)
{
    // Killing first ends any running callback before m_tick is replaced, because Kill waits for
    // that callback.
    Kill();
    m_tick = std::move(tick);
    int id = -1;
    if (KRT_SetTimer(&CKrtPlayTimer::OnTimer, this, periodMs, &id, 0) != 0) {
        m_iTimerId = -1;
        return false;
    }
    m_iTimerId = id;
    return true;
}

void CKrtPlayTimer::Kill()
{
    if (m_iTimerId != -1) {
        KRT_KillTimer(m_iTimerId);
        m_iTimerId = -1;
    }
}

int CKrtPlayTimer::OnTimer(void* context)
{
    auto* self = static_cast<CKrtPlayTimer*>(context);
    if (self && self->m_tick)
        self->m_tick();
    return 0;
}

CPlayController::CPlayController(std::unique_ptr<IPlayTimer> timer, ReplayFn replay, IPlayView* view)
    : m_timer(std::move(timer)), m_replay(std::move(replay)), m_pView(view)
{
}

CPlayController::~CPlayController()
{
    // The exit flag is set before the timer is killed, so a tick that fires in between finds the
    // flag set and returns without stepping.
    m_bExit = 1;
    m_timer->Kill();
}

const std::map<int, std::pair<const char*, float>>& CPlayController::SpeedTable()
{
    static const std::map<int, std::pair<const char*, float>> table = {
        {0, {"16.0 X", 16.0f}}, {1, {"8.0 X", 8.0f}}, {2, {"4.0 X", 4.0f}},   {3, {"2.0 X", 2.0f}},
        {4, {"1.0 X", 1.0f}},   {5, {"1/2 X", 0.5f}}, {6, {"1/4 X", 0.25f}}, {7, {"1/8 X", 0.125f}},
        {8, {"1/16 X", 0.0625f}}};
    return table;
}

// Example: index 0 gives 500/16 = 31 ms, index 8 gives 500/0.0625 = 8000 ms, and an index missing
// from the table, such as 9, gives 500 ms.
int CPlayController::PeriodForSpeed(int index)
{
    const auto& table = SpeedTable();
    const auto found = table.find(index);
    const float factor = found == table.end() ? 1.0f : found->second.second;
    return static_cast<int>(500.0f / factor);
}

int CPlayController::GetState() const
{
    KRT_Guard guard(m_mutexState);
    return m_iPlayState;
}

void CPlayController::SetState(int state)
{
    KRT_Guard guard(m_mutexState);
    m_iPlayState = state;
}

bool CPlayController::WantsRefresh() const
{
    const int state = GetState();
    if (state == Idle)
        return false;
    // A paused replay still wants refreshing while the slider is dragged, because seeking replays
    // ticks without the timer.
    if ((state == PausedForward || state == PausedBackward) && !m_bSliderHeld)
        return false;
    return true;
}

bool CPlayController::RestartTimer()
{
    m_timer->Kill();
    const int period = m_iInterval > 0 ? m_iInterval.load() : 500;
    return m_timer->Start(static_cast<unsigned int>(period), [this] {
        if (!m_bExit)
            PlayOneTick();
    });
}

void CPlayController::Load(int interval, int lastSeq)
{
    m_timer->Kill();
    SetState(Idle);
    m_iCurSeq = 0;
    m_iLastSeq = lastSeq;
    // Example: Load(0, 120) leaves the replay idle at tick 0 with a 500 ms period and 120 as the
    // last tick.
    m_iInterval = interval > 0 ? interval : 500;
}

void CPlayController::Unload()
{
    m_timer->Kill();
    m_iLastSeq = 0;
    // Reset takes the replay lock, so a tick being stepped on the timer thread finishes before the
    // tick goes back to 0.
    Reset();
}

void CPlayController::Reset()
{
    std::lock_guard<std::mutex> replay(m_mutexReplay);
    m_iCurSeq = 0;
    SetState(Idle);
    m_iInterval = 500;
}

void CPlayController::KillTimer()
{
    m_timer->Kill();
}

// A timer that cannot start leaves the state as it was: the window reports the failure
// instead of showing a replay that never steps.
CPlayController::Result CPlayController::Start()
{
    // Idle and PausedForward start forward and PausedBackward starts backward; a replay that is
    // already running is Ignored.
    const int state = GetState();
    int next = state;
    if (state == Idle || state == PausedForward)
        next = Forward;
    else if (state == PausedBackward)
        next = Backward;
    else
        return Ignored;
    if (!RestartTimer()) {
        PLAY_LOG_ERROR("Tovrel::CMainWindow::OnSlotStartPlay", "Create Play Robot Date Thread timer fail.");
        return TimerFailed;
    }
    SetState(next);
    return Done;
}

CPlayController::Result CPlayController::Pause()
{
    const int state = GetState();
    if (state != Forward && state != Backward)
        return Ignored;
    // The timer is killed before the state changes, and Kill waits for a running tick, so no step
    // happens after Pause returns.
    m_timer->Kill();
    SetState(state == Forward ? PausedForward : PausedBackward);
    return Done;
}

CPlayController::Result CPlayController::NormalRun()
{
    // Idle gives NotStarted. Forward restarts the timer and turns to Backward. A paused replay
    // stays paused as PausedBackward and does not start the timer. Backward is Ignored.
    switch (GetState()) {
    case Idle:
        return NotStarted;
    case Forward:
        if (!RestartTimer()) {
            PLAY_LOG_ERROR("Tovrel::CMainWindow::OnSlotNormalRun", "Create Play Robot Date Thread timer fail.");
            return TimerFailed;
        }
        SetState(Backward);
        return Done;
    case PausedForward:
    case PausedBackward:
        SetState(PausedBackward);
        return Done;
    default:
        return Ignored;
    }
}

CPlayController::Result CPlayController::BackRun()
{
    // Backward restarts the timer and turns to Forward; a paused replay becomes PausedForward;
    // Idle and Forward are Ignored.
    switch (GetState()) {
    case Backward:
        if (!RestartTimer()) {
            PLAY_LOG_ERROR("Tovrel::CMainWindow::OnSlotBackRun", "Create Play Robot Date Thread timer fail.");
            return TimerFailed;
        }
        SetState(Forward);
        return Done;
    case PausedForward:
    case PausedBackward:
        SetState(PausedForward);
        return Done;
    default:
        return Ignored;
    }
}

CPlayController::Result CPlayController::SetSpeed(int index)
{
    // The timer restarts even when the replay is idle or paused; its ticks then return from
    // PlayOneTick without stepping.
    m_iInterval = PeriodForSpeed(index);
    if (!RestartTimer()) {
        PLAY_LOG_ERROR("Tovrel::CMainWindow::OnSystemIndexChanged", "Create Play Robot Date Thread timer fail.");
        return TimerFailed;
    }
    return Done;
}

void CPlayController::ReplayTick(int seq, std::string& playTime)
{
    std::lock_guard<std::mutex> replay(m_mutexReplay);
    if (m_replay)
        m_replay(seq, playTime);
}

void CPlayController::PlayOneTick()
{
    if (m_bSliderHeld || m_bExit)
        return;
    std::string playTime;
    int seq = 0;
    {
        std::lock_guard<std::mutex> replay(m_mutexReplay);
        // The state is read and changed under the replay lock too, so that a seek or a
        // reset cannot slip between the step and the replay of that step.
        const int state = GetState();
        // Example: at tick 1, stepping backward gives seq 0, which is below 1, so the replay ends
        // instead of showing tick 0.
        if (state == Backward) {
            seq = m_iCurSeq - 1;
            if (seq < 1) {
                m_iCurSeq = 0;
                SetState(Idle);
                m_iInterval = 500;
                seq = -1;
            }
        } else if (state == Forward) {
            // Example: with 120 as the last tick, tick 119 steps to 120, and the next tick finds
            // 120 >= 120 and ends the replay. With 0 as the last tick, the first forward tick ends
            // it.
            if (m_iCurSeq >= m_iLastSeq) {
                m_iCurSeq = 0;
                SetState(Idle);
                m_iInterval = 500;
                seq = -1;
            } else {
                seq = m_iCurSeq + 1;
            }
        } else {
            return;
        }
        if (seq >= 0) {
            m_iCurSeq = seq;
            if (m_replay)
                m_replay(seq, playTime);
        }
    }
    // The view is told after the replay lock is released, so its hand-off to the GUI thread never
    // holds up a seek.
    if (!m_pView)
        return;
    if (seq < 0)
        m_pView->OnPlayEnded();
    else
        m_pView->OnTickShown(seq, playTime);
}

bool CPlayController::SliderMoved(int seq, std::string& playTime)
{
    if (m_bExit || !m_bSliderHeld)
        return false;
    std::lock_guard<std::mutex> replay(m_mutexReplay);
    m_iCurSeq = seq;
    if (m_replay)
        m_replay(seq, playTime);
    return true;
}

bool CPlayController::SliderReleased(int seq, std::string& playTime)
{
    m_bSliderHeld = false;
    if (m_bExit)
        return false;
    std::lock_guard<std::mutex> replay(m_mutexReplay);
    m_iCurSeq = seq;
    if (m_replay)
        m_replay(seq, playTime);
    return true;
}

bool CPlayController::LocateAt(double position, std::string& playTime)
{
    m_bSliderHeld = false;
    if (m_bExit)
        return false;
    // Truncates toward zero, so 12.9 gives tick 12; the play state is left unchanged.
    const int seq = static_cast<int>(std::trunc(position));
    std::lock_guard<std::mutex> replay(m_mutexReplay);
    m_iCurSeq = seq;
    if (m_replay)
        m_replay(seq, playTime);
    return true;
}

} // namespace Tovrel
