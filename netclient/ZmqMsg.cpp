/*
 * Carries one unit-protocol message between a ZeroMQ socket and a byte buffer that holds the
 * header followed by the payload. Create or CreateDefault must run first: until then, and after
 * Destroy, there is no buffer, so Recv gives 0, Send gives -1 and SetUsrMsg gives false. Recv
 * clears the message, reads the identity frame (routed only) and the body frame into zmq messages,
 * drains any extra frames, and then lets Parse check and copy them. On the sending side, SetType
 * and SetUsrMsg encode into the buffer, and Send passes identity and body to the connection core.
 */
#include "ZmqMsg.h"

#include "UnitConnection.h"

#include <cstring>
#include <new>

namespace ZorNet {

namespace {

// A zmq error reads as "no more frames", so the drain loop in Recv stops instead of throwing.
bool MoreFramesFollow(zmq::socket_t& socket)
{
    try {
        return socket.get(zmq::sockopt::rcvmore) != 0;
    } catch (const zmq::error_t&) {
        return false;
    }
}

// Any zmq error becomes false, so Recv returns 0 instead of propagating the exception.
bool ReceiveFrame(zmq::socket_t& socket, zmq::message_t& frame)
{
    try {
        return socket.recv(frame, zmq::recv_flags::none).has_value();
    } catch (const zmq::error_t&) {
        return false;
    }
}

} // namespace

CZmqMsg::CZmqMsg() = default;
CZmqMsg::~CZmqMsg() = default;

void CZmqMsg::ClearHeaderFields()
{
    m_type = 0;
    m_flag = 0;
    m_headerByte2 = 0;
    m_headerByte3 = 0;
    m_payloadLength = 0;
}

void CZmqMsg::CreateDefault()
{
    Create(static_cast<int>(UnitFrame::kBodyCapacity), 0);
}

void CZmqMsg::Create(int size, int routed)
{
    std::memset(m_identity, 0, sizeof m_identity);
    m_identityLength = 0;
    // A size below the header size is raised to it, so every buffer holds at least a full header.
    if (size < static_cast<int>(UnitFrame::kHeaderSize))
        size = static_cast<int>(UnitFrame::kHeaderSize);
    // With nothrow, a failed allocation leaves m_buffer null and m_capacity 0, and Parse, Send and
    // SetUsrMsg then refuse the message.
    m_buffer.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)]());
    m_totalLength = static_cast<int>(UnitFrame::kHeaderSize);
    m_capacity = m_buffer ? size : 0;
    ClearHeaderFields();
    m_routed = routed;
}

void CZmqMsg::Reset()
{
    ClearHeaderFields();
    std::memset(m_identity, 0, sizeof m_identity);
    m_identityLength = 0;
    m_totalLength = static_cast<int>(UnitFrame::kHeaderSize);
    if (m_buffer)
        std::memset(m_buffer.get(), 0, static_cast<std::size_t>(m_capacity));
}

int CZmqMsg::Recv(zmq::socket_t& socket)
{
    // Clearing first means any early return leaves type 0, no identity and a header-only length.
    Reset();
    bool identityArrived = false;
    bool bodyArrived = false;
    if (m_routed) {
        identityArrived = ReceiveFrame(socket, m_identityFrame);
        if (!identityArrived)
            return 0;
        // When routed, the identity is the first frame; if nothing follows it, no body arrived.
        if (!MoreFramesFollow(socket))
            return 0; // a unit message without a body
    }
    bodyArrived = ReceiveFrame(socket, m_bodyFrame);
    if (!bodyArrived)
        return 0;
    // Frames after the body are read and dropped.
    while (MoreFramesFollow(socket)) {
        zmq::message_t extra;
        if (!ReceiveFrame(socket, extra))
            break;
    }
    return Parse(identityArrived, bodyArrived) ? 1 : 0;
}

bool CZmqMsg::Parse(bool identityArrived, bool bodyArrived)
{
    if (m_routed && identityArrived) {
        const std::size_t size = m_identityFrame.size();
        // An identity over the capacity rejects the whole message; m_identityLength stays 0 from
        // Reset.
        if (!UnitFrame::IdentityFits(size))
            return false;
        std::memcpy(m_identity, m_identityFrame.data(), size);
        m_identityLength = static_cast<int>(size);
    }
    if (!bodyArrived || !m_buffer)
        return false;
    UnitFrame::DecodedBody decoded;
    // DecodeBody checks the body against this buffer's capacity before any byte is copied.
    const UnitFrame::DecodeStatus status = UnitFrame::DecodeBody(
        m_bodyFrame.data(), m_bodyFrame.size(), decoded, static_cast<std::size_t>(m_capacity));
    if (status != UnitFrame::DecodeStatus::Ok)
        return false;
    const std::size_t used = UnitFrame::kHeaderSize + decoded.payloadLength;
    // Only header plus declared payload is copied: with a payload length of 20, the copy stops at
    // header size + 20 even if the frame is longer.
    const std::size_t copied = m_bodyFrame.size() < used ? m_bodyFrame.size() : used;
    std::memcpy(m_buffer.get(), m_bodyFrame.data(), copied);
    m_totalLength = static_cast<int>(used);
    m_type = decoded.header.type;
    m_flag = decoded.header.flag;
    m_headerByte2 = decoded.header.reserved2;
    m_headerByte3 = decoded.header.reserved3;
    m_payloadLength = decoded.header.payloadLength;
    return true;
}

int CZmqMsg::Send(zmq::socket_t& socket)
{
    if (!m_buffer)
        return -1;
    // Identity and body go out together or not at all, also when a signal interrupts.
    return UnitCore::SendUnitMessage(socket.handle(), m_routed != 0, m_identity,
                                     static_cast<std::size_t>(m_identityLength), m_buffer.get(),
                                     static_cast<std::size_t>(m_totalLength));
}

void CZmqMsg::SetType(std::uint8_t type)
{
    m_type = type;
    // Keeps the buffer's first byte in step with m_type.
    if (m_buffer)
        m_buffer[0] = type;
}

void CZmqMsg::SetIdentity(const char* bytes, int length)
{
    std::memset(m_identity, 0, sizeof m_identity);
    // A negative length counts as 0, and an overlong identity is cut to the capacity.
    if (length < 0)
        length = 0;
    if (length > static_cast<int>(sizeof m_identity))
        length = static_cast<int>(sizeof m_identity);
    if (bytes && length > 0)
        std::memcpy(m_identity, bytes, static_cast<std::size_t>(length));
    m_identityLength = length;
}

bool CZmqMsg::SetUsrMsg(const char* bytes, int length)
{
    if (!m_buffer || length < 0)
        return false;
    // EncodeBody writes the current m_type, so SetType should come first; a result of 0 means the
    // body did not fit.
    const std::size_t body = UnitFrame::EncodeBody(m_type, bytes, static_cast<std::size_t>(length), m_buffer.get(),
                                                   static_cast<std::size_t>(m_capacity));
    if (body == 0)
        return false;
    m_payloadLength = static_cast<std::uint32_t>(length);
    m_totalLength = static_cast<int>(body);
    return true;
}

const char* CZmqMsg::GetUsrMsg() const
{
    // Points just past the header inside the buffer; it stays valid until Create or Destroy
    // replaces the buffer.
    return m_buffer ? reinterpret_cast<const char*>(m_buffer.get() + UnitFrame::kHeaderSize) : nullptr;
}

void CZmqMsg::Destroy()
{
    m_buffer.reset();
    // A zero capacity keeps later calls from treating the freed buffer as usable.
    m_capacity = 0;
}

} // namespace ZorNet
