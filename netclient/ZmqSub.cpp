#include "ZmqSub.h"

namespace ZorNet {

CZmqSub::CZmqSub() = default;

CZmqSub::~CZmqSub()
{
    m_core.Fini();
}

int CZmqSub::Init()
{
    UnitCore::UnitHandlers handlers;
    handlers.control = [this](const char* data, std::size_t length, void* third) {
        if (m_callback)
            m_callback(data, static_cast<int>(length), third);
    };
    handlers.published = [this](const char* data, std::size_t length, void* user) {
        // an empty payload carries nothing to deliver
        if (m_callback && length > 0)
            m_callback(data, static_cast<int>(length), user);
    };
    // No log sink: the library writes nothing to its host's output.
    handlers.keepAlive = true;
    // The owner hears of every silence: also of a server that is down or never answered.
    handlers.offlineRule = UnitCore::UnitHandlers::OfflineRule::EverySilence;
    m_core.SetHandlers(std::move(handlers));
    return m_core.Init();
}

void CZmqSub::Fini()
{
    m_core.Fini();
}

} // namespace ZorNet
