#include "mq/MsgDispatcher.h"

#include "base/CodePage.h"
#include "base/MarkupSTL.h"

#include <cstring>
#include <mutex>
#include <string>

namespace Qarvel {

namespace {

bool IsAscii(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p >= 0x80)
            return false;
    return true;
}

// The local code page is ASCII-compatible, so plain ASCII needs no conversion.
std::string ToLocalCodePage(const char* text)
{
    return IsAscii(text) ? std::string(text) : Base::u82mb(text);
}

} // namespace

void CMsgDispatcher::SetHandler(EMsgRoute route, Handler handler)
{
    const auto index = static_cast<std::size_t>(route);
    if (index >= m_handlers.size())
        return;
    HandlerPtr ptr = handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_handlers[index] = std::move(ptr);
}

void CMsgDispatcher::SetStatusHook(std::function<void()> hook)
{
    auto ptr = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_statusHook = std::move(ptr);
}

CMsgDispatcher::HandlerPtr CMsgDispatcher::HandlerOf(EMsgRoute route) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_handlers[static_cast<std::size_t>(route)];
}

void CMsgDispatcher::Call(EMsgRoute route, const char* text, int length, void* user) const
{
    if (HandlerPtr handler = HandlerOf(route))
        (*handler)(text, length, user);
}

void CMsgDispatcher::Dispatch(const char* text, int length, void* user) const
{
    if (!text)
        return;
    const std::string converted = ToLocalCodePage(text);
    Base::CMarkupSTL xml;
    const bool wellFormed = xml.SetDoc(converted);

    if (wellFormed && xml.FindElem("AlarmMessage")) {
        Call(EMsgRoute::AlarmMessage, text, length, user);
        return;
    }
    // The priority reply is recognised by its text alone: it need not be XML.
    if (std::strstr(text, "SET_TASK_PRIORITY_RSP"))
        Call(EMsgRoute::TaskPriorityRsp, converted.c_str(), static_cast<int>(converted.size()), user);

    if (!wellFormed)
        return;
    xml.ResetPos();
    if (!xml.FindElem("Message") || !xml.IntoElem() || !xml.FindElem("Type"))
        return;
    const std::string type = xml.GetData();
    for (const MsgTypeRow& row : MsgTypeTable()) {
        if (type != row.type)
            continue;
        if (row.stampsStatusTime) {
            std::shared_ptr<const std::function<void()>> hook;
            {
                std::shared_lock<std::shared_mutex> lock(m_lock);
                hook = m_statusHook;
            }
            if (hook)
                (*hook)();
        }
        Call(row.route, text, length, user);
        return;
    }
}

} // namespace Qarvel
