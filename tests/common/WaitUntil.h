#pragma once
// Lets the event loop run until a condition holds, for tests of windows, timers and servers.

#include <QElapsedTimer>
#include <QTest>

#include <functional>

// True as soon as `done` holds; false once `timeoutMs` passed without it.
inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
