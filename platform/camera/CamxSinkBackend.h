#pragma once
// What the backends share about plays: each play draws into a sink laid over the window it
// was given (one picture per window: the newest play draws), and stopping a play removes its
// sink. The backend's own part is how the sink gets its frames.

#include "camera/camx.h"

#include <QPointer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Camx {

class CVideoSink;

class CSinkBackend : public Backend
{
public:
    void StopRealPlay(int realHandle) override;

protected:
    struct Play
    {
        std::atomic<bool> stopped{false};
        QPointer<CVideoSink> sink;   // GUI thread only; owns what feeds it
    };

    // On the GUI thread, unless the play was stopped first or the window is gone: replaces
    // the window's sink with a new one for play and lets feed start its frames.
    static void StartSink(const std::shared_ptr<Play>& play, int windowId, std::function<void(CVideoSink*)> feed);

    std::mutex m_lock;   // guards m_plays and the backend's own maps
    std::map<int, std::shared_ptr<Play>> m_plays;
};

} // namespace Camx
