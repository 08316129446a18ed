#pragma once
// The task platform's TCP frame: "QVRM", a big-endian 32-bit payload length, the payload.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TpsFrame {

constexpr std::size_t kHeaderSize = 8;

std::vector<char> Build(const std::string& payload);

enum class ScanResult {
    NeedMore,   // a frame has started but is not complete yet
    NoMagic,    // no frame start in the bytes (the last bytes may begin one, see start)
    Complete,   // [start, end) holds one whole frame
    TooLong,    // the announced frame cannot fit the buffer: drop it
};

// Looks for the first frame in data[0, size); capacity is the reassembly buffer's size.
// On NoMagic, start is where a marker cut off by the end of the data may begin (size when
// none can): the bytes from there on must be kept.
ScanResult Scan(const char* data, std::size_t size, std::size_t capacity, std::size_t& start, std::size_t& end);

} // namespace TpsFrame
