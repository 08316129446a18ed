// Sends SIGUSR1 to one thread as fast as it can while it lives; the handler is installed
// without SA_RESTART, so the thread's system calls fail with EINTR.
#pragma once

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace TestSupport {

class SignalStorm
{
public:
    explicit SignalStorm(pthread_t target) : m_target(target)
    {
        struct sigaction action = {};
        action.sa_handler = &Ignore;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(SIGUSR1, &action, nullptr);
        m_thread = std::thread([this] {
            while (!m_stop.load()) {
                pthread_kill(m_target, SIGUSR1);
                ++signalsSent;
            }
        });
    }
    // The handler stays: a signal sent last can still be pending at the target, and
    // SIGUSR1's default action would end the test program when it arrives.
    ~SignalStorm()
    {
        m_stop = true;
        m_thread.join();
    }
    SignalStorm(const SignalStorm&) = delete;
    SignalStorm& operator=(const SignalStorm&) = delete;

    std::atomic<long> signalsSent{0};

private:
    static void Ignore(int) {}

    pthread_t m_target;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace TestSupport
