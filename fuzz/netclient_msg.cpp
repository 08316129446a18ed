// The message library's unit message container receiving any frames, as a client
// (body only) and as a server (identity, then body).

#include "ZmqPair.h"

#include "ZmqMsg.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::ZmqPair pair;
    Fuzz::Reader reader(data, size);
    const bool routed = reader.Byte() & 1;
    const std::vector<std::string> frames = Fuzz::ZmqPair::Frames(reader);

    ZorNet::CZmqMsg msg;
    msg.Create(static_cast<int>(UnitFrame::kBodyCapacity), routed ? 1 : 0);
    pair.Send(frames);
    const int received = msg.Recv(pair.Receiver());
    pair.Drain();

    FUZZ_CHECK(received == 0 || received == 1);
    if (received == 1) {
        const int length = msg.GetUsrMsgLen();
        FUZZ_CHECK(length >= 0 && static_cast<std::size_t>(length) <= UnitFrame::kMaxPayload);
        FUZZ_CHECK(msg.GetTotalLength() == static_cast<int>(UnitFrame::kHeaderSize) + length);
        // Every byte handed on is readable.
        const char* payload = msg.GetUsrMsg();
        unsigned sum = 0;
        for (int i = 0; i < length; ++i)
            sum += static_cast<unsigned char>(payload[i]);
        (void)sum;
        FUZZ_CHECK(msg.GetIdentity().size() <= UnitFrame::kIdentityCapacity);
    } else {
        FUZZ_CHECK(msg.GetType() == 0);
    }
    return 0;
}
