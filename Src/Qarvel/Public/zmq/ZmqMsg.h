#pragma once
// One unit-protocol message: a body of a 72-byte header and a text payload,
// optionally preceded by a routing identity frame (server role).
// Used by one thread at a time.

#include <zmq.hpp>

#include <cstdint>
#include <memory>

class CZmqMsg
{
public:
    static constexpr unsigned kDefaultCapacity = 65536;
    static constexpr int kIdentitySize = 36;

    CZmqMsg();
    ~CZmqMsg();
    CZmqMsg(const CZmqMsg&) = delete;
    CZmqMsg& operator=(const CZmqMsg&) = delete;

    void CreateDefault();
    void Create(unsigned capacity, int identityFlag);
    void Reset();

    void SetType(char type);
    void SetIdentity(const char* identity, int length);
    // False (and nothing changed) when 72 + length exceeds the capacity.
    bool SetUsrMsg(const char* text, unsigned length);

    unsigned char GetType() const { return m_type; }
    unsigned GetUsrMsgLen() const { return m_usrMsgLen; }
    // The payload, always followed by a zero byte; null without a buffer.
    const char* GetUsrMsg() const;
    const char* GetIdentity() const { return m_identity; }
    int GetIdentityLen() const { return m_identityLen; }
    unsigned GetTotalLen() const { return m_totalLen; }
    const unsigned char* GetBody() const { return m_buffer.get(); }

    // 1 when a well-formed body arrived; otherwise 0 and the message reads as type 0.
    // Never waits: callers poll first.
    int Recv(zmq::socket_t& socket);
    // 0 when every frame was accepted; -1 otherwise. Never blocks: a peer that is not
    // there, or a full queue, fails the send.
    int Send(zmq::socket_t& socket);

    void FreeBuffer();

private:
    void Allocate(unsigned capacity);
    void ClearHeader();
    bool Decode(bool identityArrived, bool bodyArrived);
    bool MoreFollows(zmq::socket_t& socket, bool& more);
    void DiscardRest(zmq::socket_t& socket);

    // One spare byte past the capacity stays zero, so the payload is always terminated.
    std::unique_ptr<unsigned char[]> m_buffer;
    unsigned m_capacity = kDefaultCapacity;
    unsigned m_dirty = 0;   // bytes that may be non-zero since the last reset
    unsigned char m_type = 0;
    unsigned char m_reserved1 = 0;
    int m_reserved2 = 0;
    int m_reserved3 = 0;
    char m_identity[kIdentitySize] = {};
    int m_identityLen = 0;
    int m_identityFlag = 0;
    unsigned m_totalLen = 72;
    std::uint32_t m_usrMsgLen = 0;
    zmq::message_t m_identityPart;
    zmq::message_t m_bodyPart;
};
