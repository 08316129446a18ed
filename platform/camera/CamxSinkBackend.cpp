/*
 * Sinks are created and deleted only on the GUI thread. Any thread can end a play through the
 * stopped flag and m_plays.
 */
#include "camera/CamxSinkBackend.h"

#include "camera/CamxVideoSink.h"

namespace Camx {

void CSinkBackend::StartSink(const std::shared_ptr<Play>& play, int windowId, std::function<void(CVideoSink*)> feed)
{
    RunOnGuiThread([play, windowId, feed = std::move(feed)]() {
        if (play->stopped)
            return;
        QWidget* window = FindPlayWindow(windowId);
        if (window == nullptr)
            return;
        // Any play that held this sink in its QPointer then sees null, so a later stop of that
        // play deletes nothing.
        delete SinkOf(window);   // one picture per window: the newest play draws
        auto* sink = new CVideoSink(window);
        play->sink = sink;
        feed(sink);
    });
}

void CSinkBackend::StopRealPlay(int realHandle)
{
    std::shared_ptr<Play> play;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto found = m_plays.find(realHandle);
        if (found == m_plays.end())
            return;
        play = found->second;
        m_plays.erase(found);
    }
    // Set before the delete is posted. A start that runs after this point returns without creating
    // a sink.
    play->stopped = true;
    RunOnGuiThread([play]() { delete play->sink.data(); });
}

} // namespace Camx
