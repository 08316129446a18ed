#pragma once

#include "UnitFrame.h"

#include <zmq.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace ZorNet {

// One unit-protocol message while it is received or sent: an optional
// identity frame (ROUTER side only) and the body frame. Received frames that
// do not fit (identity over 36 bytes, body over the capacity, payload length
// beyond the body) are dropped silently and read as type 0.
class CZmqMsg
{
public:
    CZmqMsg();
    ~CZmqMsg();
    CZmqMsg(const CZmqMsg&) = delete;
    CZmqMsg& operator=(const CZmqMsg&) = delete;

    void CreateDefault();
    void Create(int size, int routed);
    void Reset();

    // 1 when a usable body was received, 0 otherwise (the message then reads as type 0).
    int Recv(zmq::socket_t& socket);
    // 0 when every frame was accepted, -1 otherwise. Never blocks.
    int Send(zmq::socket_t& socket);

    void SetType(std::uint8_t type);
    void SetIdentity(const char* bytes, int length);
    // false, and nothing changed, when 72 + length exceeds the capacity.
    bool SetUsrMsg(const char* bytes, int length);

    const char* GetUsrMsg() const;
    int GetUsrMsgLen() const { return static_cast<int>(m_payloadLength); }
    std::uint8_t GetType() const { return m_type; }
    std::uint8_t GetFlag() const { return m_flag; }
    std::string GetIdentity() const { return std::string(m_identity, static_cast<std::size_t>(m_identityLength)); }
    int GetTotalLength() const { return m_totalLength; }
    void Destroy();

private:
    bool Parse(bool identityArrived, bool bodyArrived);
    void ClearHeaderFields();

    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::uint8_t m_type = 0;
    std::uint8_t m_flag = 0;
    char m_identity[UnitFrame::kIdentityCapacity] = {};
    int m_routed = 0;
    int m_identityLength = 0;
    int m_totalLength = static_cast<int>(UnitFrame::kHeaderSize);
    int m_capacity = static_cast<int>(UnitFrame::kBodyCapacity);
    int m_headerByte2 = 0;
    int m_headerByte3 = 0;
    std::uint32_t m_payloadLength = 0;
    zmq::message_t m_identityFrame;
    zmq::message_t m_bodyFrame;
};

} // namespace ZorNet
