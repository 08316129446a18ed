/*
 * Implements the play timer over a Clock that the test shares and winds by hand. Start stores the
 * period and callback, resets elapsed time and counts the start. Advance then walks time one
 * millisecond at a time and calls the callback on each whole multiple of the period while the
 * clock is running. Kill and a failed Start only clear running, which stops Advance part way
 * through. The shared pointer lets the test steer and read the clock after the timer has been
 * handed to its owner.
 */
#pragma once
// A replay timer driven by a hand-wound clock: it fires when the test advances time, on the
// test's own thread, once per whole period passed.

#include "Tovrel/Controller/PlayController.h"

#include <functional>
#include <memory>

namespace PlayerTest {

class ManualPlayTimer : public Tovrel::IPlayTimer
{
public:
    struct Clock
    {
        unsigned int period = 0;
        std::function<void()> tick;
        bool running = false;
        bool failNextStart = false;
        long long elapsed = 0;
        int starts = 0;

        // Steps one millisecond at a time, so a tick that kills or restarts the timer takes effect
        // at once. With period 200, Advance(1000) ticks at 200, 400, 600, 800 and 1000, which is
        // five calls. A zero period never ticks.
        void Advance(long long ms)
        {
            for (long long step = 0; step < ms; ++step) {
                if (!running)
                    return;
                ++elapsed;
                if (period && elapsed % period == 0)
                    tick();
            }
        }
    };

    explicit ManualPlayTimer(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}
    bool Start(unsigned int periodMs, std::function<void()> tick) override
    {
        // This is a one-shot failure: the flag clears itself so the next Start succeeds, and the
        // failed start leaves period, callback and starts untouched.
        if (m_clock->failNextStart) {
            m_clock->failNextStart = false;
            m_clock->running = false;
            return false;
        }
        m_clock->period = periodMs;
        m_clock->tick = std::move(tick);
        m_clock->running = true;
        // Elapsed restarts at zero, so the first tick comes one full period after each start, even
        // in the middle of an Advance.
        m_clock->elapsed = 0;
        ++m_clock->starts;
        return true;
    }
    void Kill() override { m_clock->running = false; }
    bool IsRunning() const override { return m_clock->running; }

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace PlayerTest
