// The unit protocol's body frame as the receivers decode it: any bytes, any capacity.

#include "FuzzSupport.h"

#include "UnitFrame.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The receivers' capacity, and a smaller one chosen by the input's last byte.
    const std::size_t capacities[] = {UnitFrame::kBodyCapacity,
                                      size > 0 ? UnitFrame::kHeaderSize + data[size - 1] * 16u : 0};
    for (std::size_t capacity : capacities) {
        UnitFrame::DecodedBody decoded;
        const UnitFrame::DecodeStatus status = UnitFrame::DecodeBody(data, size, decoded, capacity);
        FUZZ_CHECK(UnitFrame::DecodeStatusText(status) != nullptr);
        if (status != UnitFrame::DecodeStatus::Ok) {
            FUZZ_CHECK(decoded.payload == nullptr && decoded.payloadLength == 0);
            continue;
        }
        FUZZ_CHECK(decoded.payloadLength == decoded.header.payloadLength);
        FUZZ_CHECK(size <= capacity);
        // A body shorter than the header decodes with no payload: its readers check the size.
        FUZZ_CHECK(decoded.payloadLength == 0 || UnitFrame::kHeaderSize + decoded.payloadLength <= size);
        if (decoded.payloadLength > 0) {
            FUZZ_CHECK(decoded.payload == data + UnitFrame::kHeaderSize);
            // Encoding the decoded payload again gives the same type and payload back.
            std::vector<std::uint8_t> again =
                UnitFrame::EncodeBody(decoded.header.type, decoded.payload, decoded.payloadLength);
            FUZZ_CHECK(!again.empty());
            UnitFrame::DecodedBody round;
            FUZZ_CHECK(UnitFrame::DecodeBody(again.data(), again.size(), round) == UnitFrame::DecodeStatus::Ok);
            FUZZ_CHECK(round.header.type == decoded.header.type);
            FUZZ_CHECK(round.payloadLength == decoded.payloadLength);
            FUZZ_CHECK(std::memcmp(round.payload, decoded.payload, decoded.payloadLength) == 0);
        }
    }

    const UnitFrame::Header header = UnitFrame::ReadHeader(data, size);
    std::uint8_t written[UnitFrame::kHeaderSize];
    UnitFrame::WriteHeader(header, written);
    FUZZ_CHECK(UnitFrame::ReadHeader(written, sizeof written).payloadLength == header.payloadLength);

    // The registration and offline documents are cut to what the peers read.
    const std::string text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(UnitFrame::FormatUnitStart(text).size() < UnitFrame::kDocumentCapacity);
    FUZZ_CHECK(UnitFrame::FormatUnitOffline(text).size() < UnitFrame::kDocumentCapacity);
    return 0;
}
