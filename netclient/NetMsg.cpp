/*
 * Fills a pooled message's payload using the length stored beforehand, so SetLength must come
 * before SetData.
 */
#include "NetMsg.h"

#include <cstring>

namespace ZorNet {

int CNetMsg::SetData(const void* data)
{
    if (m_length <= 0 || m_length > kPayloadCapacity)
        return -1;
    if (data)
        std::memcpy(m_payload, data, static_cast<std::size_t>(m_length));
    else
        std::memset(m_payload, 0, static_cast<std::size_t>(m_length));
    return 0;
}

} // namespace ZorNet
