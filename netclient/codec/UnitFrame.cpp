/*
 * Encodes and decodes unit message bodies: a 72-byte header, then the payload. Only the header's
 * first eight bytes carry values. ReadHeader and WriteHeader convert the header byte by byte, so
 * the payload length is little-endian whatever the host. DecodeBody reads the header first and
 * checks sizes before it sets a payload pointer. The vector form of EncodeBody sizes its buffer
 * and hands the work to the buffer form. The two formatters fill fixed XML documents.
 */
#include "UnitFrame.h"

#include <cstdio>
#include <cstring>

namespace UnitFrame {

Header ReadHeader(const void* body, std::size_t size)
{
    // Zero-filled so that a null body, or one shorter than eight bytes, reads its missing bytes as
    // zero; at most eight bytes are copied.
    std::uint8_t bytes[8] = {};
    if (body)
        std::memcpy(bytes, body, size < sizeof bytes ? size : sizeof bytes);
    Header header;
    header.type = bytes[0];
    header.flag = bytes[1];
    header.reserved2 = static_cast<std::int8_t>(bytes[2]);
    header.reserved3 = static_cast<std::int8_t>(bytes[3]);
    header.payloadLength = std::uint32_t(bytes[4]) | std::uint32_t(bytes[5]) << 8 |
                           std::uint32_t(bytes[6]) << 16 | std::uint32_t(bytes[7]) << 24;
    return header;
}

void WriteHeader(const Header& header, void* out)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    // Bytes 8 to 71 stay zero.
    std::memset(bytes, 0, kHeaderSize);
    bytes[0] = header.type;
    bytes[1] = header.flag;
    bytes[2] = static_cast<std::uint8_t>(header.reserved2);
    bytes[3] = static_cast<std::uint8_t>(header.reserved3);
    bytes[4] = static_cast<std::uint8_t>(header.payloadLength);
    bytes[5] = static_cast<std::uint8_t>(header.payloadLength >> 8);
    bytes[6] = static_cast<std::uint8_t>(header.payloadLength >> 16);
    bytes[7] = static_cast<std::uint8_t>(header.payloadLength >> 24);
}

DecodeStatus DecodeBody(const void* body, std::size_t size, DecodedBody& out, std::size_t capacity)
{
    out = DecodedBody();
    // A null body counts as empty: the header reads as all zeros and decoding returns Ok with no
    // payload.
    if (!body)
        size = 0;
    out.header = ReadHeader(body, size);
    // The header is already in out, so a caller can still see the type of an oversized body.
    if (size > capacity)
        return DecodeStatus::BodyTooLong;
    // An 80-byte body holds 8 payload bytes. A header announcing 10 gives PayloadBeyondBody; one
    // announcing 8 or fewer gives Ok.
    const std::size_t received = size > kHeaderSize ? size - kHeaderSize : 0;
    if (out.header.payloadLength > received)
        return DecodeStatus::PayloadBeyondBody;
    out.payloadLength = out.header.payloadLength;
    if (out.payloadLength > 0)
        out.payload = static_cast<const std::uint8_t*>(body) + kHeaderSize;
    return DecodeStatus::Ok;
}

std::size_t EncodeBody(std::uint8_t type, const void* payload, std::size_t length, void* out,
                       std::size_t capacity)
{
    // capacity is checked against kHeaderSize first, so the subtraction cannot wrap.
    if (!out || capacity < kHeaderSize || length > capacity - kHeaderSize)
        return 0;
    Header header;
    header.type = type;
    header.payloadLength = static_cast<std::uint32_t>(length);
    WriteHeader(header, out);
    if (length > 0) {
        // A null payload with a nonzero length gives a zero-filled payload of that length.
        if (payload)
            std::memcpy(static_cast<std::uint8_t*>(out) + kHeaderSize, payload, length);
        else
            std::memset(static_cast<std::uint8_t*>(out) + kHeaderSize, 0, length);
    }
    return kHeaderSize + length;
}

std::vector<std::uint8_t> EncodeBody(std::uint8_t type, const void* payload, std::size_t length)
{
    // Bounding by kMaxPayload keeps the body within kBodyCapacity, and the buffer is sized
    // exactly, so the call below always fits and its result goes unchecked.
    if (length > kMaxPayload)
        return {};
    std::vector<std::uint8_t> body(kHeaderSize + length);
    EncodeBody(type, payload, length, body.data(), body.size());
    return body;
}

std::string FormatUnitStart(const std::string& text)
{
    // snprintf cuts the document to 127 characters plus its terminator.
    char buffer[kDocumentCapacity];
    std::snprintf(buffer, sizeof buffer, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>%s</UnitStart>",
                  text.c_str());
    return buffer;
}

std::string FormatUnitOffline(const std::string& endpoint)
{
    char buffer[kDocumentCapacity];
    std::snprintf(buffer, sizeof buffer,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>%s</UnitOffline>", endpoint.c_str());
    return buffer;
}

const char* DecodeStatusText(DecodeStatus status)
{
    switch (status) {
    case DecodeStatus::Ok: return "ok";
    case DecodeStatus::BodyTooLong: return "body longer than the buffer";
    case DecodeStatus::PayloadBeyondBody: return "payload length beyond the body";
    }
    return "unknown";
}

} // namespace UnitFrame
