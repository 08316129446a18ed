#pragma once
// The unit protocol's body frame: a 72-byte header (type, flag, two reserved
// bytes, little-endian payload length, zeros) followed by the payload.
// Pure functions over bytes; shared by the message client library and the
// client's own ZeroMQ connections. Nothing here reads past the bytes given.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace UnitFrame {

constexpr std::size_t kHeaderSize = 72;
constexpr std::size_t kBodyCapacity = 65536;
constexpr std::size_t kMaxPayload = kBodyCapacity - kHeaderSize; // 65,464
constexpr std::size_t kIdentityCapacity = 36;
// Registration and offline documents are formatted into this many bytes.
constexpr std::size_t kDocumentCapacity = 128;

enum MessageType : std::uint8_t {
    TypeRegister = 1,
    TypeControl = 2,
    TypeOffline = 3,
    TypeKeepAlive = 4,
    TypePublished = 6,
    TypeRequest = 8,
    TypeAck = 9,
};

struct Header
{
    std::uint8_t type = 0;
    std::uint8_t flag = 0;
    std::int8_t reserved2 = 0;
    std::int8_t reserved3 = 0;
    std::uint32_t payloadLength = 0;
};

enum class DecodeStatus {
    Ok,
    BodyTooLong,       // the frame is larger than the receiver's body capacity
    PayloadBeyondBody, // the header announces more payload than arrived
};

struct DecodedBody
{
    Header header;
    const std::uint8_t* payload = nullptr; // points into the decoded body; null when empty
    std::size_t payloadLength = 0;
};

// Reads the header of a body of `size` bytes; bytes missing from a short body read as zero.
Header ReadHeader(const void* body, std::size_t size);

// Writes a 72-byte header at out.
void WriteHeader(const Header& header, void* out);

// Decodes a received body. On anything but Ok, `out` holds the header only
// (no payload), so a caller that ignores the status still reads nothing foreign.
// Bytes after the announced payload are ignored.
DecodeStatus DecodeBody(const void* body, std::size_t size, DecodedBody& out,
                        std::size_t capacity = kBodyCapacity);

// Writes header and payload into out (capacity bytes): the body size, or 0
// when 72 + length does not fit.
std::size_t EncodeBody(std::uint8_t type, const void* payload, std::size_t length, void* out,
                       std::size_t capacity);

// The same into a fresh vector; empty when the payload is longer than kMaxPayload.
std::vector<std::uint8_t> EncodeBody(std::uint8_t type, const void* payload, std::size_t length);

// A routing identity that fits the receiver's identity field.
inline bool IdentityFits(std::size_t length) { return length > 0 && length <= kIdentityCapacity; }

// "<?xml ...?><UnitStart>%s</UnitStart>", cut at 127 characters as the peers expect.
std::string FormatUnitStart(const std::string& text);
// "<?xml ...?><UnitOffline>%s</UnitOffline>", cut at 127 characters.
std::string FormatUnitOffline(const std::string& endpoint);

const char* DecodeStatusText(DecodeStatus status);

} // namespace UnitFrame
