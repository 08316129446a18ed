/*
 * Builds and reads the task platform's frames. Build writes the marker, the payload's length in
 * four big-endian bytes, then the payload. Scan looks for the first marker in a receive buffer and
 * tells the caller whether a whole frame follows, how many leading bytes it may drop, and where
 * the frame or a bad header ends. The caller calls Scan again after each read and after removing
 * everything before end.
 */
#include "Net/TpsFrame.h"

#include <algorithm>
#include <cstring>

namespace TpsFrame {

namespace {
const char kMagic[4] = {'Q', 'V', 'R', 'M'};
}

std::vector<char> Build(const std::string& payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::vector<char> frame(kHeaderSize + payload.size());
    std::memcpy(frame.data(), kMagic, sizeof kMagic);
    // Most significant byte first: a 300-byte payload gives bytes 4 to 7 as 0, 0, 1, 44.
    frame[4] = static_cast<char>(length >> 24);
    frame[5] = static_cast<char>(length >> 16);
    frame[6] = static_cast<char>(length >> 8);
    frame[7] = static_cast<char>(length);
    if (!payload.empty())
        std::memcpy(frame.data() + kHeaderSize, payload.data(), payload.size());
    return frame;
}

ScanResult Scan(const char* data, std::size_t size, std::size_t capacity, std::size_t& start, std::size_t& end)
{
    start = end = 0;
    std::size_t at = 0;
    for (; at + sizeof kMagic <= size; ++at)
        if (std::memcmp(data + at, kMagic, sizeof kMagic) == 0)
            break;
    if (at + sizeof kMagic > size) {
        // The longest tail that is a beginning of the marker.
        start = size;
        // Tries the longest partial marker first: data ending in "xQV" fails at keep 3, matches at
        // keep 2, and start becomes size - 2.
        for (std::size_t keep = std::min(size, sizeof kMagic - 1); keep > 0; --keep) {
            if (std::memcmp(data + size - keep, kMagic, keep) == 0) {
                start = size - keep;
                break;
            }
        }
        return ScanResult::NoMagic;
    }
    start = at;
    // A whole header with a length of 0 is a complete (empty) frame.
    if (size - at < kHeaderSize)
        return ScanResult::NeedMore;
    const auto* p = reinterpret_cast<const unsigned char*>(data + at + 4);
    // Widened to 64 bits, so length + kHeaderSize cannot wrap even for a length of 0xFFFFFFFF.
    const std::uint64_t length = std::uint64_t(p[0]) << 24 | std::uint64_t(p[1]) << 16 | std::uint64_t(p[2]) << 8 | p[3];
    if (length + kHeaderSize > capacity) {
        // Only the header is passed over, so the next scan resumes in the announced payload's
        // bytes.
        end = at + kHeaderSize;
        return ScanResult::TooLong;
    }
    if (size - at < length + kHeaderSize)
        return ScanResult::NeedMore;
    end = at + kHeaderSize + static_cast<std::size_t>(length);
    return ScanResult::Complete;
}

} // namespace TpsFrame
