#include "zmq/ZmqSub.h"

#include "base/Log.h"
#include "tools/RequestLog.h"

#include <cstring>

CZmqSub::CZmqSub()
{
    UnitCore::UnitHandlers handlers;
    handlers.control = [this](const char* text, std::size_t length, void* third) {
        if (m_callback)
            m_callback(text, static_cast<int>(length), third);
    };
    // Published documents are text: what follows a zero byte is not part of them.
    handlers.published = [this](const char* text, std::size_t, void* user) {
        if (m_callback)
            m_callback(text, static_cast<int>(std::strlen(text)), user);
    };
    // Set before the start: a request to a connection that never started is logged too.
    handlers.log = [](UnitCore::LogLevel level, const char* text) {
        if (level == UnitCore::LogLevel::Info)
            QLOG_INFO("Qarvel", "%s", text);
        else if (level == UnitCore::LogLevel::Refusal)
            QLOG_REQUEST_REFUSED("%s", text);
        else if (level == UnitCore::LogLevel::Warn)
            QLOG_WARN("Qarvel", "%s", text);
        else
            QLOG_ERROR("Qarvel", "%s", text);
    };
    handlers.keepAlive = false;
    // An operator's command goes only over a connection the server answered: one pressed
    // while the connection is new waits for the answer, one the server would ignore is
    // refused.
    handlers.requestsAwaitAnswer = true;
    m_core.SetHandlers(std::move(handlers));
}

CZmqSub::~CZmqSub()
{
    m_core.Fini();
}

int CZmqSub::Init()
{
    return m_core.Init();
}

void CZmqSub::Fini(const std::string& why)
{
    m_core.Fini(why);
}

int CZmqSub::SendCtrlMsg(const char* text, unsigned type, const std::string* identity)
{
    if (!text)
        return -1;
    return m_core.SendCtrlMsg(text, std::strlen(text), type, identity);
}
