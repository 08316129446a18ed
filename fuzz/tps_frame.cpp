// The task platform's TCP frames: any received bytes, looked for frames the way the
// receive thread does, in chunks through a reassembly buffer of a chosen size.

#include "FuzzSupport.h"

#include "Net/TpsFrame.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The promises of one scan over data[0, size).
void CheckScan(const char* data, std::size_t size, std::size_t capacity)
{
    std::size_t start = 0;
    std::size_t end = 0;
    switch (TpsFrame::Scan(data, size, capacity, start, end)) {
    case TpsFrame::ScanResult::NoMagic:
        break;
    case TpsFrame::ScanResult::NeedMore:
        FUZZ_CHECK(start < size);
        FUZZ_CHECK(std::memcmp(data + start, "QVRM", std::min<std::size_t>(4, size - start)) == 0);
        break;
    case TpsFrame::ScanResult::TooLong:
        FUZZ_CHECK(start < end && end <= size);
        break;
    case TpsFrame::ScanResult::Complete: {
        FUZZ_CHECK(start + TpsFrame::kHeaderSize <= end && end <= size);
        FUZZ_CHECK(end - start <= capacity);
        FUZZ_CHECK(std::memcmp(data + start, "QVRM", 4) == 0);
        const auto* p = reinterpret_cast<const unsigned char*>(data + start + 4);
        const std::size_t length = std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16 | std::size_t(p[2]) << 8 | p[3];
        FUZZ_CHECK(end - start == TpsFrame::kHeaderSize + length);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Fuzz::Reader reader(data, size);
    const std::size_t capacity = 16 + reader.Byte() * 4u;
    const std::size_t chunk = 1 + reader.Byte() % 64u;
    const std::string stream = reader.Rest();

    CheckScan(stream.data(), stream.size(), capacity);

    // The stream arrives in chunks into a buffer of `capacity` bytes; whole frames and
    // bad headers are taken off the front, bytes before a frame start are dropped.
    std::vector<char> buffer(capacity);
    std::size_t fill = 0;
    std::size_t at = 0;
    int idle = 0;
    while ((at < stream.size() || idle == 0) && idle < 2) {
        const std::size_t take = std::min({chunk, capacity - fill, stream.size() - at});
        std::memcpy(buffer.data() + fill, stream.data() + at, take);
        fill += take;
        at += take;
        idle = take == 0 ? idle + 1 : 0;
        CheckScan(buffer.data(), fill, capacity);
        std::size_t start = 0;
        std::size_t end = 0;
        switch (TpsFrame::Scan(buffer.data(), fill, capacity, start, end)) {
        case TpsFrame::ScanResult::NoMagic:
            if (fill >= capacity)
                fill = 0;
            continue;
        case TpsFrame::ScanResult::NeedMore:
            if (start > 0) {
                std::memmove(buffer.data(), buffer.data() + start, fill - start);
                fill -= start;
                idle = 0;
            }
            continue;
        case TpsFrame::ScanResult::TooLong:
        case TpsFrame::ScanResult::Complete:
            std::memmove(buffer.data(), buffer.data() + end, fill - end);
            fill -= end;
            idle = 0;
            continue;
        }
    }

    // A frame built from any payload is found whole.
    if (!stream.empty()) {
        const std::vector<char> frame = TpsFrame::Build(stream);
        std::size_t start = 0;
        std::size_t end = 0;
        FUZZ_CHECK(TpsFrame::Scan(frame.data(), frame.size(), frame.size(), start, end) ==
                   TpsFrame::ScanResult::Complete);
        FUZZ_CHECK(start == 0 && end == frame.size());
    }
    return 0;
}
