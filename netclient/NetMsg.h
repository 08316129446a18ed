#pragma once

#include "krt/krt_socket.h"

#include <cstdint>

namespace ZorNet {

// One pooled message: 2084 bytes placed at the start of a pool buffer.
class CNetMsg
{
public:
    static constexpr int kPayloadCapacity = 2048;

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetLength() const { return m_length; }
    void SetLength(int length) { m_length = length; }
    char* GetData() { return m_payload; }
    const char* GetData() const { return m_payload; }
    static int GetCapacity() { return kPayloadCapacity; }
    void SetPeer(const KRT_SOCKADDR& peer) { m_peer = peer; }
    const KRT_SOCKADDR& GetPeer() const { return m_peer; }

    // Copies the stored length's bytes from data. -1 when that length is not
    // within 1..2048. A null data zero-fills, so old buffer bytes never leave.
    int SetData(const void* data);

    // A message whose bytes may be handed on: 1..2048 stored bytes.
    bool HasDeliverablePayload() const { return m_length > 0 && m_length <= kPayloadCapacity; }

private:
    std::int32_t m_type = -1;
    std::int32_t m_length = 0;
    KRT_SOCKADDR m_peer = {};
    char m_payload[kPayloadCapacity];
};

static_assert(sizeof(CNetMsg) == 2084, "a pooled message is 2084 bytes");

} // namespace ZorNet
