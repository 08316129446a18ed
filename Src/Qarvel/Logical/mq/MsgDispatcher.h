#pragma once
// Routes every received document by its top-level element and the text of
// Message/Type. Handlers are plugged in by the parts that own them; a route without a
// handler drops its documents. Handlers run on the connections' receive and worker
// threads, several at a time, and get the received bytes unchanged (valid during the
// call), except the priority reply, which gets the converted text.

#include "mq/MsgRoute.h"

#include <array>
#include <functional>
#include <memory>
#include <shared_mutex>

namespace Qarvel {

class CMsgDispatcher
{
public:
    using Handler = std::function<void(const char* text, int length, void* user)>;

    // An empty handler unplugs the route.
    void SetHandler(EMsgRoute route, Handler handler);
    // Called before the handler of a row that stamps the status time.
    void SetStatusHook(std::function<void()> hook);

    void Dispatch(const char* text, int length, void* user) const;

private:
    using HandlerPtr = std::shared_ptr<const Handler>;
    HandlerPtr HandlerOf(EMsgRoute route) const;
    void Call(EMsgRoute route, const char* text, int length, void* user) const;

    mutable std::shared_mutex m_lock;
    std::array<HandlerPtr, static_cast<std::size_t>(EMsgRoute::Count)> m_handlers;
    std::shared_ptr<const std::function<void()>> m_statusHook;
};

} // namespace Qarvel
