#pragma once
// Waits until the client's web-service call threads have answered every call handed to them
// (their answers delivered on this thread), for tests of windows whose requests run there.

#include "WaitUntil.h"

#include "web/WebServerCall.h"

inline bool WaitForCalls(int timeoutMs = 20000)
{
    return WaitUntil([] { return CWebServerCall::Pending() == 0; }, timeoutMs);
}
