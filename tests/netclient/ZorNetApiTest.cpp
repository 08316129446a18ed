// The exported functions: argument checks, configuration codes, and the export list.
#include "NetTestSupport.h"
#include "ZorNetHandle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>

// Each call breaks one precondition and must return -1: a null out-pointer, mode 3, an out-pointer
// that already holds a handle, a null or empty handle for Fini and ReInit, and a null info array
// or handle.
TEST(ZorNetApi, RefusesNullAndWrongArguments)
{
    DeliveryCollector collector;
    ZOR_NET_PARAM param = MakeParam(3, "c", &collector);
    ZOR_NET_HANDLE handle = nullptr;
    EXPECT_EQ(ZOR_NET_Init(&param, nullptr), -1);
    // Mode 3 is refused even with a usable out-pointer, and the refused Init must leave the handle
    // null.
    EXPECT_EQ(ZOR_NET_Init(&param, &handle), -1); // mode 3
    EXPECT_EQ(handle, nullptr);
    // Only the non-null value matters here: Init must refuse to overwrite an out-pointer that
    // already holds something, even with mode 2.
    ZOR_NET_HANDLE occupied = &collector;
    param.nMode = 2;
    EXPECT_EQ(ZOR_NET_Init(&param, &occupied), -1);
    EXPECT_EQ(ZOR_NET_Fini(nullptr), -1);
    EXPECT_EQ(ZOR_NET_Fini(&handle), -1);
    EXPECT_EQ(ZOR_NET_ReInit(&param, &handle), -1);
    // GetMsgInfo fills two ints, info[0] and info[1], as the UDP pool test reads them.
    int info[2] = {};
    EXPECT_EQ(ZOR_NET_GetMsgInfo(info, nullptr), -1);
    EXPECT_EQ(ZOR_NET_Send_Msg("x", 1, 0, nullptr), -1);
}

// One row of the table: the mode, the server address, whether a callback is set, the three nParam
// values, and the code Init must return for that combination.
struct ConfigureCase
{
    const char* name;
    int mode;
    const char* address;
    bool callback;
    unsigned p1, p2, p3;
    int expected;
};

class ZorNetConfigure : public ::testing::TestWithParam<ConfigureCase>
{
};

// Init must return the code of the first check that fails and leave the handle null. The row
// UdpBadAddressBeforeCallback shows the address is checked before the callback.
TEST_P(ZorNetConfigure, ReturnsTheFirstFailingCheck)
{
    const ConfigureCase& c = GetParam();
    DeliveryCollector collector;
    ZOR_NET_PARAM param = MakeParam(c.mode, "configure-test", &collector);
    // Copies at most size-1 bytes, so the field's last byte is never overwritten.
    std::strncpy(param.szServerIP, c.address, sizeof param.szServerIP - 1);
    if (!c.callback)
        param.pfnRecvCallback = nullptr;
    param.nPort = 1; // nothing listens; nothing is sent to it before the check fails
    param.nParam1 = c.p1;
    param.nParam2 = c.p2;
    param.nParam3 = c.p3;
    ZOR_NET_HANDLE handle = nullptr;
    // Streaming the row name into each expectation labels a failure with its row.
    EXPECT_EQ(ZOR_NET_Init(&param, &handle), c.expected) << c.name;
    EXPECT_EQ(handle, nullptr) << c.name;
}

// The UDP rows (mode 2) check the address, then the callback, then each of nParam1..3 against the
// range 1 to 10. static_cast<unsigned>(-1) shows that a wrapped negative value counts as too many.
// The ZeroMQ rows (mode 1) check the callback, then nParam2 against the same range. The last
// argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Codes, ZorNetConfigure,
    ::testing::Values(
        ConfigureCase{"UdpBadAddress", 2, "not-an-address", true, 1, 1, 1, -2090004},
        ConfigureCase{"UdpBadAddressBeforeCallback", 2, "300.1.1.1", false, 1, 1, 1, -2090004},
        ConfigureCase{"UdpNoCallback", 2, "127.0.0.1", false, 0, 0, 0, -2160005},
        ConfigureCase{"UdpNoSendThreads", 2, "127.0.0.1", true, 0, 1, 1, -2380007},
        ConfigureCase{"UdpTooManySendThreads", 2, "127.0.0.1", true, 11, 1, 1, -2430007},
        ConfigureCase{"UdpNegativeSendThreads", 2, "127.0.0.1", true, static_cast<unsigned>(-1), 1, 1, -2430007},
        ConfigureCase{"UdpNoReceiveThreads", 2, "127.0.0.1", true, 1, 0, 1, -2480007},
        ConfigureCase{"UdpTooManyReceiveThreads", 2, "127.0.0.1", true, 1, 11, 1, -2530007},
        ConfigureCase{"UdpNoDispatchThreads", 2, "127.0.0.1", true, 1, 1, 0, -2580007},
        ConfigureCase{"UdpTooManyDispatchThreads", 2, "127.0.0.1", true, 1, 1, 11, -2630007},
        ConfigureCase{"ZmqNoCallback", 1, "127.0.0.1", false, 2, 0, 0, -1420005},
        ConfigureCase{"ZmqNoWorkers", 1, "127.0.0.1", true, 2, 0, 0, -1620007},
        ConfigureCase{"ZmqTooManyWorkers", 1, "127.0.0.1", true, 2, 11, 0, -1670007}),
    [](const ::testing::TestParamInfo<ConfigureCase>& info) { return std::string(info.param.name); });

// The send limit is 2048 bytes: 2049 is refused with its own code and 2048 is accepted. Null data
// is refused when a length is given, but accepted when the length is zero.
TEST(ZorNetApi, SendRefusesOverlongAndMissingData)
{
    DeliveryCollector collector;
    TestUdpSocket server;
    ZOR_NET_PARAM param = MakeParam(2, "send-checks", &collector);
    param.nPort = server.Port();
    // One send, one receive and one dispatch thread, so every range check passes.
    param.nParam1 = param.nParam2 = param.nParam3 = 1;
    ZOR_NET_HANDLE handle = nullptr;
    ASSERT_EQ(ZOR_NET_Init(&param, &handle), 0);
    std::string big(2049, 'b');
    EXPECT_EQ(ZOR_NET_Send_Msg(big.data(), 2049, 0, handle), -1590009);
    EXPECT_EQ(ZOR_NET_Send_Msg(nullptr, 10, 0, handle), -1);
    EXPECT_EQ(ZOR_NET_Send_Msg(big.data(), 2048, 0, handle), 0);
    EXPECT_EQ(ZOR_NET_Send_Msg(nullptr, 0, 0, handle), 0);
    // A successful Fini also clears the caller's handle.
    EXPECT_EQ(ZOR_NET_Fini(&handle), 0);
    EXPECT_EQ(handle, nullptr);
}

// A mode 1 handle refuses sends. After ReInit with mode 2, a second send is still refused, and the
// send pool's free count is unchanged, so no slot was taken.
TEST(ZorNetApi, ZeroMqHandleNeverQueuesSendsEvenWithAUdpRecord)
{
    DeliveryCollector collector;
    ZOR_NET_PARAM param = MakeParam(1, "zmq-send", &collector);
    param.nPort = 1;
    // As in the ZeroMQ tests, nParam1 is the control port and nPort the publish port. Nothing
    // listens on either, and Init still succeeds.
    param.nParam1 = 2;
    param.nParam2 = 1;
    ZOR_NET_HANDLE handle = nullptr;
    ASSERT_EQ(ZOR_NET_Init(&param, &handle), 0);
    EXPECT_EQ(ZOR_NET_Send_Msg("abc", 3, 0, handle), -1);
    param.nMode = 2; // the handle stays a ZeroMQ handle: nothing would drain its send pool
    ASSERT_EQ(ZOR_NET_ReInit(&param, &handle), 0);
    // The cast relies on ZOR_NET_HANDLE pointing at a CZorNetHandle. It gives the test access to
    // the send pool.
    auto* base = static_cast<ZorNet::CZorNetHandle*>(handle);
    ZorNet::NetMsgPool::Info before;
    base->SendPool().GetInfo(before);
    EXPECT_EQ(ZOR_NET_Send_Msg("abc", 3, 0, handle), -1);
    ZorNet::NetMsgPool::Info after;
    base->SendPool().GetInfo(after);
    EXPECT_EQ(after.free, before.free);
    EXPECT_EQ(ZOR_NET_Fini(&handle), 0);
}

namespace {
// A handle whose Start fails with -7, while Stop and Configure succeed and the send pool is not
// drained.
class FailingStartHandle : public ZorNet::CZorNetHandle
{
public:
    int Start() override { return -7; }
    int Stop() override { return 0; }
    int Configure(const ZOR_NET_PARAM&) override { return 0; }

protected:
    bool DrainsSendPool() const override { return false; }
};
} // namespace

// Restart must pass Start's result back unchanged.
TEST(ZorNetHandle, RestartReportsTheStartResult)
{
    FailingStartHandle handle;
    EXPECT_EQ(handle.Restart(), -7);
}

#ifdef ZOR_NET_CLIENT_SO
// Lists the dynamic symbols the shared library defines. The set of names must equal these five
// exactly, so any extra export fails the test.
TEST(ZorNetExports, ExactlyTheFiveFunctions)
{
    const std::string command = std::string("nm -D --defined-only '") + ZOR_NET_CLIENT_SO + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        fields >> address >> kind >> name;
        if (name.empty()) // "A" lines have no address column in some nm versions
            name = kind;
        names.insert(name);
    }
    // A zero status means nm ran and exited normally, so an empty name set is not mistaken for a
    // pass.
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"ZOR_NET_Fini", "ZOR_NET_GetMsgInfo", "ZOR_NET_Init",
                                            "ZOR_NET_ReInit", "ZOR_NET_Send_Msg"}));
}

// The library has no logger to write into its host's output with.
TEST(ZorNetExports, NoLoggerLinked)
{
    // Combines the undefined dynamic symbols with objdump's private headers. Seeing NEEDED proves
    // objdump's output arrived, so the three absence checks below mean something.
    const std::string command = std::string("nm -D --undefined-only '") + ZOR_NET_CLIENT_SO + "'; objdump -p '" +
                                ZOR_NET_CLIENT_SO + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe))
        output += line;
    ASSERT_EQ(::pclose(pipe), 0);
    EXPECT_NE(output.find("NEEDED"), std::string::npos);
    EXPECT_EQ(output.find("libBase"), std::string::npos) << output;
    EXPECT_EQ(output.find("log4cxx"), std::string::npos) << output;
    EXPECT_EQ(output.find("CLog"), std::string::npos) << output;
}
#endif
