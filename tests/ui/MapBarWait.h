#pragma once
// Waits for the map bar's switch under way: every map, the first one too, is prepared on the
// thread pool and goes into the map library on this thread afterwards.

#include "WaitUntil.h"

#include "MainWindow/Title/MapTitle/MapTitleWidget.h"

inline bool WaitForMap(const Qarvel::CMapTitleWidget& bar, int timeoutMs = 20000)
{
    return WaitUntil([&bar] { return !bar.IsSwitching(); }, timeoutMs);
}
