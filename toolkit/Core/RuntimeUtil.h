#pragma once

#include "toolkit/QarvelGUIToolKitGlobal.h"

class QObject;

namespace QarvelGUIToolKit {

// Debug builds warn when the object does not live on the GUI thread; no effect otherwise.
QARVELGUITOOLKIT_EXPORT void CheckGUIThread(QObject* object);
// Blocks the calling thread.
QARVELGUITOOLKIT_EXPORT void qSleep(int milliseconds);
// Keeps the calling thread's events flowing for the given time; always runs one pass
// and one 10 ms sleep, also for 0 or less.
QARVELGUITOOLKIT_EXPORT void qWait(int milliseconds);

} // namespace QarvelGUIToolKit
