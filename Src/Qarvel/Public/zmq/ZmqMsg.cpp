/*
 * Holds one unit message in a heap buffer of capacity plus one byte, with the header fields
 * mirrored in members. Two reusable zmq parts receive the identity and the body. Create or
 * CreateDefault must run first: SetType and SetUsrMsg then build an outgoing body through
 * UnitFrame::EncodeBody, and Send hands the identity and body to UnitCore::SendUnitMessage. Recv
 * reads the parts without waiting, and Decode checks them and copies the body into the buffer.
 * m_dirty bounds how much of the buffer may be non-zero, so Reset only clears that prefix.
 */
#include "zmq/ZmqMsg.h"

#include "UnitConnection.h"
#include "UnitFrame.h"
#include "base/Log.h"

#include <algorithm>
#include <cstring>
#include <new>

CZmqMsg::CZmqMsg() = default;

CZmqMsg::~CZmqMsg() = default;

void CZmqMsg::Allocate(unsigned capacity)
{
    // The spare byte keeps a full-size payload terminated for callers that read text.
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[std::size_t(capacity) + 1]());
    if (!buffer)
        return;
    m_buffer = std::move(buffer);
    m_capacity = capacity;
    m_dirty = 0;
    std::memset(m_identity, 0, sizeof m_identity);
    m_identityLen = 0;
    // A fresh message is a body of header only, with an empty payload.
    m_totalLen = UnitFrame::kHeaderSize;
    ClearHeader();
}

void CZmqMsg::ClearHeader()
{
    m_type = 0;
    m_reserved1 = 0;
    m_reserved2 = 0;
    m_reserved3 = 0;
    m_usrMsgLen = 0;
}

void CZmqMsg::CreateDefault()
{
    Allocate(kDefaultCapacity);
    // When no buffer of the default capacity is held, the identity flag is left unchanged.
    if (m_buffer && m_capacity == kDefaultCapacity)
        m_identityFlag = 0;
}

void CZmqMsg::Create(unsigned capacity, int identityFlag)
{
    Allocate(capacity);
    if (!m_buffer || m_capacity != capacity)
        return;
    try {
        // Empties the body part, so a body received earlier is not read again. A failure is only
        // logged, and creation goes on.
        m_bodyPart.rebuild();
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "message rebuild error[%d]: %s", e.num(), e.what());
    }
    m_identityFlag = identityFlag;
}

void CZmqMsg::Reset()
{
    ClearHeader();
    std::memset(m_identity, 0, sizeof m_identity);
    // Bytes past m_dirty are still zero, so this clears the whole buffer.
    if (m_buffer)
        std::memset(m_buffer.get(), 0, std::min(m_dirty, m_capacity));
    m_dirty = 0;
}

void CZmqMsg::SetType(char type)
{
    // Kept in the member and also written at once into the body's first byte.
    m_type = static_cast<unsigned char>(type);
    if (m_buffer && m_capacity > 0) {
        m_buffer[0] = m_type;
        m_dirty = std::max(m_dirty, 1u);
    }
}

void CZmqMsg::SetIdentity(const char* identity, int length)
{
    std::memset(m_identity, 0, sizeof m_identity);
    if (!identity || length < 0)
        length = 0;
    // An identity longer than kIdentitySize (36) is cut to 36 bytes. A null pointer or a negative
    // length gives an empty identity.
    length = std::min(length, kIdentitySize);
    if (length > 0)
        std::memcpy(m_identity, identity, length);
    m_identityLen = length;
}

bool CZmqMsg::SetUsrMsg(const char* text, unsigned length)
{
    // With the default capacity of 65536 and a 72-byte header, a payload of up to 65464 bytes
    // fits.
    if (!m_buffer || std::size_t(length) + UnitFrame::kHeaderSize > m_capacity) {
        QLOG_ERROR("Qarvel", "message is too long to deliver");
        return false;
    }
    const std::size_t bodySize = UnitFrame::EncodeBody(m_type, text, length, m_buffer.get(), m_capacity);
    if (bodySize == 0) {
        QLOG_ERROR("Qarvel", "message is too long to deliver");
        return false;
    }
    // bodySize is at most the capacity, and the buffer has one spare byte, so this terminator
    // always lands inside it. m_dirty then covers it.
    m_buffer[bodySize] = 0;
    m_usrMsgLen = length;
    m_totalLen = static_cast<unsigned>(bodySize);
    m_dirty = std::max(m_dirty, m_totalLen + 1);
    return true;
}

const char* CZmqMsg::GetUsrMsg() const
{
    // Points just after the header even when the payload is empty; the byte there is then zero.
    return m_buffer ? reinterpret_cast<const char*>(m_buffer.get() + UnitFrame::kHeaderSize) : nullptr;
}

bool CZmqMsg::MoreFollows(zmq::socket_t& socket, bool& more)
{
    try {
        // Returns false only when reading the option throws; `more` then keeps its old value.
        more = socket.get(zmq::sockopt::rcvmore) != 0;
        return true;
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "message getsockopt error[%d]: %s", e.num(), e.what());
        return false;
    }
}

// Drains the remaining parts of a multipart message, so the next Recv starts at a new message. It
// stops at the last part, or when no part is ready.
void CZmqMsg::DiscardRest(zmq::socket_t& socket)
{
    bool more = true;
    while (more) {
        zmq::message_t scratch;
        try {
            if (!socket.recv(scratch, zmq::recv_flags::dontwait))
                return;
        } catch (const zmq::error_t&) {
            return;
        }
        if (!MoreFollows(socket, more))
            return;
        if (more)
            QLOG_ERROR("Qarvel", "message recv error, redundant message");
    }
}

int CZmqMsg::Recv(zmq::socket_t& socket)
{
    // Reset comes first, so any failure below leaves type 0 and an empty payload.
    Reset();
    bool identityArrived = false;
    bool bodyArrived = false;
    try {
        // The do/while(false) lets each failed step break straight to Decode with whatever
        // arrived. In server mode the identity must be followed by a body part.
        do {
            if (m_identityFlag) {
                if (!socket.recv(m_identityPart, zmq::recv_flags::dontwait))
                    break;
                identityArrived = true;
                bool more = false;
                if (!MoreFollows(socket, more))
                    break;
                if (!more) {
                    QLOG_ERROR("Qarvel", "message recv error, incomplete message");
                    break;
                }
            }
            if (!socket.recv(m_bodyPart, zmq::recv_flags::dontwait))
                break;
            bodyArrived = true;
            bool more = false;
            if (!MoreFollows(socket, more))
                break;
            if (more) {
                QLOG_ERROR("Qarvel", "message recv error, redundant message");
                DiscardRest(socket);
            }
        } while (false);
    } catch (const zmq::error_t& e) {
        QLOG_ERROR("Qarvel", "message recv error[%d]: %s", e.num(), e.what());
    }
    return Decode(identityArrived, bodyArrived) ? 1 : 0;
}

bool CZmqMsg::Decode(bool identityArrived, bool bodyArrived)
{
    const zmq::message_t& identityPart = m_identityPart;
    const zmq::message_t& bodyPart = m_bodyPart;
    // An oversized identity rejects the whole message. A valid identity is stored even when no
    // body follows.
    if (m_identityFlag && identityArrived) {
        if (identityPart.size() > std::size_t(kIdentitySize)) {
            QLOG_ERROR("Qarvel", "message recv error, identity of %zu bytes dropped", identityPart.size());
            return false;
        }
        SetIdentity(static_cast<const char*>(identityPart.data()), static_cast<int>(identityPart.size()));
    }
    if (!bodyArrived || !m_buffer)
        return false;

    const std::size_t size = bodyPart.size();
    // A body shorter than the header is refused before any decoding.
    if (size < UnitFrame::kHeaderSize) {
        QLOG_ERROR("Qarvel", "message recv error, body of %zu bytes is shorter than its header", size);
        return false;
    }
    UnitFrame::DecodedBody decoded;
    // DecodeBody is given m_capacity as its bound. Only an Ok status lets the copy below run.
    const UnitFrame::DecodeStatus status = UnitFrame::DecodeBody(bodyPart.data(), size, decoded, m_capacity);
    if (status != UnitFrame::DecodeStatus::Ok) {
        QLOG_ERROR("Qarvel", "message recv error, %s: body %zu bytes, payload length %u dropped",
                   UnitFrame::DecodeStatusText(status), size, decoded.header.payloadLength);
        return false;
    }
    std::memcpy(m_buffer.get(), bodyPart.data(), size);
    // Bytes after the announced payload are not part of the text.
    m_buffer[UnitFrame::kHeaderSize + decoded.payloadLength] = 0;
    // Size plus one, so Reset also clears the terminator's position.
    m_dirty = static_cast<unsigned>(size) + 1;
    m_totalLen = static_cast<unsigned>(size);
    m_type = decoded.header.type;
    // The header's flag is kept in m_reserved1.
    m_reserved1 = decoded.header.flag;
    m_reserved2 = decoded.header.reserved2;
    m_reserved3 = decoded.header.reserved3;
    m_usrMsgLen = static_cast<std::uint32_t>(decoded.payloadLength);
    return true;
}

int CZmqMsg::Send(zmq::socket_t& socket)
{
    if (!m_buffer)
        return -1;
    // Identity and body go out together or not at all, also when a signal interrupts.
    return UnitCore::SendUnitMessage(socket.handle(), m_identityFlag != 0, m_identity, std::size_t(m_identityLen),
                                     m_buffer.get(), std::size_t(m_totalLen));
}

// After this, SetUsrMsg fails and Recv returns 0 until Create runs again; m_capacity is kept.
void CZmqMsg::FreeBuffer()
{
    m_buffer.reset();
    m_dirty = 0;
}
