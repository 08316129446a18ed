// The client's own unit message container receiving any frames, as a client (body only)
// and as a server (identity, then body).

#include "ZmqPair.h"

#include "zmq/ZmqMsg.h"

#include <cstring>

namespace {
constexpr unsigned kHeaderSize = 72;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Fuzz::ZmqPair pair;
    Fuzz::Reader reader(data, size);
    const std::uint8_t mode = reader.Byte();
    const bool routed = mode & 1;
    // The receivers' capacity, or a small one.
    const unsigned capacity = (mode & 2) ? CZmqMsg::kDefaultCapacity : kHeaderSize + (mode >> 2) * 8u;
    const std::vector<std::string> frames = Fuzz::ZmqPair::Frames(reader);

    CZmqMsg msg;
    msg.Create(capacity, routed ? 1 : 0);
    pair.Send(frames);
    const int received = msg.Recv(pair.Receiver());
    pair.Drain();

    FUZZ_CHECK(received == 0 || received == 1);
    if (received == 1) {
        const unsigned length = msg.GetUsrMsgLen();
        FUZZ_CHECK(kHeaderSize + length <= capacity);
        // The body as received: header, payload and any bytes after it, within the capacity.
        FUZZ_CHECK(msg.GetTotalLen() >= kHeaderSize + length && msg.GetTotalLen() <= capacity);
        // The payload and the zero byte after it are readable.
        const char* payload = msg.GetUsrMsg();
        FUZZ_CHECK(payload != nullptr && payload[length] == '\0');
        FUZZ_CHECK(std::strlen(payload) <= length);
        FUZZ_CHECK(msg.GetIdentityLen() >= 0 && msg.GetIdentityLen() <= CZmqMsg::kIdentitySize);
    } else {
        FUZZ_CHECK(msg.GetType() == 0);
    }

    // A received payload goes out again whole.
    if (received == 1) {
        CZmqMsg reply;
        reply.Create(capacity, 0);
        reply.SetType(static_cast<char>(msg.GetType()));
        FUZZ_CHECK(reply.SetUsrMsg(msg.GetUsrMsg(), msg.GetUsrMsgLen()));
        FUZZ_CHECK(reply.GetUsrMsgLen() == msg.GetUsrMsgLen());
        FUZZ_CHECK(std::memcmp(reply.GetUsrMsg(), msg.GetUsrMsg(), msg.GetUsrMsgLen()) == 0);
    }
    return 0;
}
