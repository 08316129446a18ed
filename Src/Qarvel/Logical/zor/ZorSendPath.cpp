/*
 * Keeps an optional replacement send function behind a mutex; each send copies the shared_ptr
 * under the lock and calls it outside, falling back to the connection manager when none is set.
 */
#include "zor/ZorSendPath.h"

#include "mq/ZmqMgr.h"

#include <memory>
#include <mutex>

namespace Qarvel {

namespace {

std::mutex g_sendLock;
std::shared_ptr<const ZorSendFunction> g_send;

} // namespace

void SetZorSendFunction(ZorSendFunction send)
{
    auto ptr = send ? std::make_shared<const ZorSendFunction>(std::move(send)) : nullptr;
    std::lock_guard<std::mutex> lock(g_sendLock);
    g_send = std::move(ptr);
}

int ZorSendControlMsg(std::string& doc, const std::string& address, int ctrlPort)
{
    std::shared_ptr<const ZorSendFunction> send;
    {
        std::lock_guard<std::mutex> lock(g_sendLock);
        send = g_send;
    }
    if (send)
        return (*send)(doc, address, ctrlPort);
    return CZmqMgr::Instance().SendControMsg(doc, address, ctrlPort);
}

} // namespace Qarvel
