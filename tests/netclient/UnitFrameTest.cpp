// The unit frame codec: what goes on the wire, and hostile bodies.
#include "UnitFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Lays out a 72-byte all-zero header followed by payloadBytes of 'x'. The type goes in byte 0 and
// the declared length goes little-endian in bytes 4 to 7. For example, a declaredLength of 1000
// gives byte 4 = 0xE8 and byte 5 = 0x03, with bytes 6 and 7 zero.
std::vector<std::uint8_t> Body(std::uint8_t type, std::uint32_t declaredLength, std::size_t payloadBytes)
{
    std::vector<std::uint8_t> body(72 + payloadBytes, 'x');
    std::memset(body.data(), 0, 72);
    body[0] = type;
    body[4] = declaredLength & 0xFF;
    body[5] = (declaredLength >> 8) & 0xFF;
    body[6] = (declaredLength >> 16) & 0xFF;
    body[7] = (declaredLength >> 24) & 0xFF;
    return body;
}

} // namespace

// Type 4 with the payload "HB" gives 72 header bytes plus 2 payload bytes. The length 2 sits in
// byte 4 and the payload starts right after the header, at byte 72.
TEST(UnitFrame, KeepAliveEncodesAs74ByteBody)
{
    const std::vector<std::uint8_t> body = UnitFrame::EncodeBody(UnitFrame::TypeKeepAlive, "HB", 2);
    std::vector<std::uint8_t> expected(74, 0);
    expected[0] = 4;
    expected[4] = 2;
    expected[72] = 'H';
    expected[73] = 'B';
    EXPECT_EQ(body, expected);
}

// 65464 is 65536 minus the 72-byte header, so a full body is exactly 65536 bytes. One byte more is
// refused by both overloads. The buffer overload still has room for 65536 bytes, so the zero it
// returns comes from the payload limit, not from the buffer size.
TEST(UnitFrame, PayloadLimitIs65464Bytes)
{
    std::vector<char> payload(65465, 'p');
    EXPECT_EQ(UnitFrame::EncodeBody(6, payload.data(), 65464).size(), 65536u);
    EXPECT_TRUE(UnitFrame::EncodeBody(6, payload.data(), 65465).empty());
    std::vector<std::uint8_t> out(65536);
    EXPECT_EQ(UnitFrame::EncodeBody(6, payload.data(), 65465, out.data(), out.size()), 0u);
}

// Bytes 1 to 3 and 8 to 71 carry junk, yet the type and the 3-byte payload decode unchanged. 0x80
// reading back as -128 and 0x7F as 127 show the reserved bytes are kept as signed values.
TEST(UnitFrame, ReservedBytesDoNotChangeDecoding)
{
    std::vector<std::uint8_t> body = Body(6, 3, 3);
    body[1] = 0xFF;
    body[2] = 0x80;
    body[3] = 0x7F;
    std::memset(body.data() + 8, 0xAB, 64);
    UnitFrame::DecodedBody decoded;
    ASSERT_EQ(UnitFrame::DecodeBody(body.data(), body.size(), decoded), UnitFrame::DecodeStatus::Ok);
    EXPECT_EQ(decoded.header.type, 6);
    EXPECT_EQ(decoded.header.reserved2, -128);
    EXPECT_EQ(decoded.header.reserved3, 127);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded.payload), decoded.payloadLength), "xxx");
}

// bodySize is how many bytes the decoder is told about. declaredLength is written into the header.
// expected and payloadLength are the status and payload size the decoder must report.
struct HostileBody
{
    const char* name;
    std::size_t bodySize;
    std::uint32_t declaredLength;
    UnitFrame::DecodeStatus expected;
    std::size_t payloadLength;
};

class UnitFrameHostile : public ::testing::TestWithParam<HostileBody>
{
};

TEST_P(UnitFrameHostile, NeverReachesBeyondTheBody)
{
    const HostileBody& c = GetParam();
    // An exact-size heap copy: AddressSanitizer reports any read past it.
    std::vector<std::uint8_t> full = Body(6, c.declaredLength, c.bodySize > 72 ? c.bodySize - 72 : 0);
    // Cutting the full body down to bodySize can leave the header itself incomplete when bodySize
    // is below 72.
    std::vector<std::uint8_t> body(full.begin(), full.begin() + static_cast<long>(c.bodySize));
    // An empty body still gets one byte, so the pointer is valid while the decoder is told the
    // size is 0.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[body.size() ? body.size() : 1]);
    if (!body.empty())
        std::memcpy(exact.get(), body.data(), body.size());
    UnitFrame::DecodedBody decoded;
    EXPECT_EQ(UnitFrame::DecodeBody(exact.get(), c.bodySize, decoded), c.expected) << c.name;
    EXPECT_EQ(decoded.payloadLength, c.payloadLength) << c.name;
    if (decoded.payload) {
        // The payload must end inside the bytes handed over, not merely inside the allocation.
        EXPECT_LE(decoded.payload + decoded.payloadLength, exact.get() + c.bodySize) << c.name;
    }
}

// The 8-byte case holds a whole length field, but 72 + 5 exceeds 8. For 0xFFFFFFFF, adding the
// header size must not wrap around to a small number. With 100 bytes and length 10, the 18 extra
// bytes are ignored. Anything over 65536 bytes is BodyTooLong whatever length it declares.
INSTANTIATE_TEST_SUITE_P(
    Bodies, UnitFrameHostile,
    ::testing::Values(
        HostileBody{"empty", 0, 0, UnitFrame::DecodeStatus::Ok, 0},
        HostileBody{"three bytes", 3, 0, UnitFrame::DecodeStatus::Ok, 0},
        HostileBody{"bare header", 72, 0, UnitFrame::DecodeStatus::Ok, 0},
        HostileBody{"short header announcing payload", 8, 5, UnitFrame::DecodeStatus::PayloadBeyondBody, 0},
        HostileBody{"length beyond body", 82, 1000, UnitFrame::DecodeStatus::PayloadBeyondBody, 0},
        HostileBody{"length 4 GiB", 82, 0xFFFFFFFFu, UnitFrame::DecodeStatus::PayloadBeyondBody, 0},
        HostileBody{"trailing bytes ignored", 100, 10, UnitFrame::DecodeStatus::Ok, 10},
        HostileBody{"body over capacity", 65537, 65465, UnitFrame::DecodeStatus::BodyTooLong, 0},
        HostileBody{"exact capacity", 65536, 65464, UnitFrame::DecodeStatus::Ok, 65464}),
    [](const ::testing::TestParamInfo<HostileBody>& info) {
        // gtest accepts only alphanumerics and underscores in parameter names, so "length 4 GiB"
        // becomes "length_4_GiB". The unsigned char cast keeps isalnum defined for negative chars.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// Only the type byte is present; every missing header byte, the length field included, reads as
// zero, so the result is Ok with no payload.
TEST(UnitFrame, ShortBodyReadsZerosPastItsEnd)
{
    const std::uint8_t body[] = {4};
    UnitFrame::DecodedBody decoded;
    ASSERT_EQ(UnitFrame::DecodeBody(body, sizeof body, decoded), UnitFrame::DecodeStatus::Ok);
    EXPECT_EQ(decoded.header.type, 4);
    EXPECT_EQ(decoded.header.payloadLength, 0u);
}

// With a 200-character id the document is cut to 127 characters, losing the closing tag, so only
// its prefix is checked.
TEST(UnitFrame, DocumentsAreCutAt127Characters)
{
    EXPECT_EQ(UnitFrame::FormatUnitStart("unit-1"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>unit-1</UnitStart>");
    EXPECT_EQ(UnitFrame::FormatUnitOffline("tcp://10.0.0.1:5001"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitOffline>tcp://10.0.0.1:5001</UnitOffline>");
    const std::string cut = UnitFrame::FormatUnitStart(std::string(200, 'i'));
    EXPECT_EQ(cut.size(), 127u);
    EXPECT_EQ(cut.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><UnitStart>iii", 0), 0u);
}

// Accepted identity lengths run from 1 to 36.
TEST(UnitFrame, IdentityLimit)
{
    EXPECT_TRUE(UnitFrame::IdentityFits(36));
    EXPECT_FALSE(UnitFrame::IdentityFits(37));
    EXPECT_FALSE(UnitFrame::IdentityFits(0));
}
